// The file words of zentrel_cpf and post_check_arguments: which conversion
// an output's extension chooses, which inputs it admits, the words each run
// takes, and the device and configuration-mode checks.
#include "zcpg_cmd.h"
#include "zcpg_framework.h"
#include "zcpg_test_files.h"

#include <cstring>

namespace {

using namespace zcpg_test;

ZCPG_FRAMEWORK& fresh()
{
    ZCPG_FRAMEWORK& f = ZCPG_FRAMEWORK::instance();
    f.reset_state();
    return f;
}

bool give(const char* name, const char* value = nullptr)
{
    for (const ZEXE_OPTION_DEFINITION* row = zcpg_option_def; row->long_name != nullptr; ++row)
        if (std::strcmp(row->long_name, name) == 0)
            return row->handler(row->kind, value);
    ADD_FAILURE() << name;
    return false;
}

uint32_t mask_of(std::initializer_list<uint32_t> types)
{
    uint32_t mask = 0;
    for (uint32_t t : types)
        mask |= 1u << t;
    return mask;
}

TEST(ZcpgFileArguments, TheOutputExtensionChoosesTheConversion)
{
    const struct
    {
        const char* output;
        uint32_t output_type;
        uint32_t inputs;
    } cases[] = {
        {"out.RBF", ZCPG_OUT_RBF, mask_of({2, 8, 13, 14})},
        {"out.pof", ZCPG_OUT_POF, mask_of({2})},
        {"out.hexout", ZCPG_OUT_HEXOUT, mask_of({2, 3, 6})},
        {"out.svf", ZCPG_OUT_SVF, mask_of({1, 2, 3, 4, 7})},
        {"out.smh", ZCPG_OUT_SMH, mask_of({2})},
        {"out.ebin", ZCPG_OUT_EBIN, mask_of({11, 12})},
        {"out.rbfv", ZCPG_OUT_RBF_VARIANT, mask_of({2, 8})},
        {"out.sof", ZCPG_OUT_SOF, mask_of({2})},
        // A PPB output: its inner extension chooses, as written.
        {"out.rbf.ppb", ZCPG_OUT_RBF, mask_of({2, 8, 9, 13, 14})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        ZCPG_FRAMEWORK& f = fresh();
        ASSERT_TRUE(give("convert"));
        ASSERT_TRUE(f.process_file_argument("in.sof"));
        EXPECT_TRUE(f.process_file_argument(c.output));
        EXPECT_EQ(f.m_output_type, c.output_type);
        EXPECT_EQ(f.m_accepted_input_mask, c.inputs | 1u);  // convert admits input type 0
    }
    const struct
    {
        const char* output;
        const char* text;
    } refused[] = {{"out.xyz", "Output programming file xyz has"}, {"out.RBF.ppb", "Output programming file ppb has"}};
    for (const auto& r : refused)
    {
        ZCPG_FRAMEWORK& f = fresh();
        give("convert");
        f.process_file_argument("in.sof");
        MSG_CAPTURE capture;
        EXPECT_FALSE(f.process_file_argument(r.output));
        ASSERT_EQ(capture.texts(MSG_KIND_ERROR).size(), 1u);
        EXPECT_NE(capture.texts(MSG_KIND_ERROR)[0].find(r.text), std::string::npos) << capture.texts(MSG_KIND_ERROR)[0];
        EXPECT_EQ(f.m_output_file.filename(), r.output);
    }
}

TEST(ZcpgFileArguments, TheWordsOfEachRun)
{
    const struct
    {
        std::vector<const char*> options;
        std::vector<const char*> words;
        std::string refusal;  // of the last word; empty: all taken
    } cases[] = {
        {{}, {"in.sof", "out.rbf"}, "Command-line arguments missing convert option"},
        {{"convert"}, {"in.sof", "out.rbf", "third.rbf"}, "Argument third.rbf is illegal -- argument unknown"},
        {{"write"}, {"opt.txt", "second.txt"}, "Can't use option write and convert together"},
        {{"info"}, {"in.sof", "second.sof"}, "Can't use option info and convert together"},
        {{"gen_ekp", "cvp"}, {"in.sof", "out.ekp"}, "Command-line arguments missing convert option"},
        {{"gen_ekp"}, {"in.sof"}, ""},
        {{"key"}, {"in.sof", "out.ekp"}, ""},
    };
    for (const auto& c : cases)
    {
        ZCPG_FRAMEWORK& f = fresh();
        for (const char* option : c.options)
            ASSERT_TRUE(give(option, std::strcmp(option, "key") == 0 ? "k.txt:K1" : nullptr));
        for (size_t i = 0; i + 1 < c.words.size(); ++i)
            ASSERT_TRUE(f.process_file_argument(c.words[i]));
        MSG_CAPTURE capture;
        EXPECT_EQ(f.process_file_argument(c.words.back()), c.refusal.empty()) << c.words.back();
        if (!c.refusal.empty())
        {
            EXPECT_NE(capture.texts(MSG_KIND_ERROR).at(0).find(c.refusal), std::string::npos);
        }
        EXPECT_EQ(f.m_input_file.filename(), c.words[0]);
    }
    ZCPG_FRAMEWORK& f = fresh();
    give("write");
    f.process_file_argument("opt.txt");
    EXPECT_EQ(f.m_output_file.filename(), "opt.txt");
}

TEST(ZcpgFileArguments, MergeAndPmsfRunsTakeTheirFiles)
{
    const fs::path dir = zentrel_test_folder("zcpg_args_");
    for (const char* name : {"a.msf", "b.msf", "c.msf", "in.sof", "m.msf"})
        write_text(dir / name, "x");
    ZCPG_FRAMEWORK& f = fresh();
    ASSERT_TRUE(give("merge_msf", "3"));
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(f.process_file_argument((dir / "a.pmsf").c_str()));
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 213057));
    }
    for (const char* name : {"b.msf", "c.msf", "out.msf"})
        EXPECT_TRUE(f.process_file_argument((dir / name).c_str())) << name;
    MSG_CAPTURE capture;
    EXPECT_FALSE(f.process_file_argument((dir / "fifth.msf").c_str()));
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 12400));

    ZCPG_FRAMEWORK& p = fresh();
    ASSERT_TRUE(give("genpmsf", (dir / "m.msf").c_str()));
    EXPECT_TRUE(p.process_file_argument((dir / "in.sof").c_str()));
    EXPECT_TRUE(p.process_file_argument("out.pmsf"));
    EXPECT_TRUE(p.process_file_argument("out2.pmsf"));
    EXPECT_EQ(p.m_output_file.filename(), "out2.pmsf");
}

TEST(ZcpgFileArguments, PpbAndInvarianceRunsTakeTheirFiles)
{
    const fs::path dir = zentrel_test_folder("zcpg_args_");
    for (const char* name : {"in.sof", "pr.sof", "m.msf", "bits.psm"})
        write_text(dir / name, "x");
    ZCPG_FRAMEWORK& ppb = fresh();
    ASSERT_TRUE(give("genppb", (dir / "bits.psm").c_str()));
    EXPECT_TRUE(ppb.process_file_argument((dir / "in.sof").c_str()));
    EXPECT_TRUE(ppb.process_file_argument("out.hexout.ppb"));
    EXPECT_EQ(ppb.m_output_type, ZCPG_OUT_HEXOUT);
    EXPECT_EQ(ppb.m_accepted_input_mask, mask_of({2, 8, 9}));
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(ppb.process_file_argument("out.RBF.ppb"));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR).at(0), "Output programming file ppb.RBF has illegal file extension");
    }
    ZCPG_FRAMEWORK& invariance = fresh();
    ASSERT_TRUE(give("verify_invariance", (dir / "m.msf").c_str()));
    MSG_CAPTURE capture;
    EXPECT_TRUE(invariance.process_file_argument((dir / "in.sof").c_str()));
    EXPECT_TRUE(invariance.process_file_argument((dir / "pr.sof").c_str()));
    EXPECT_TRUE(invariance.process_file_argument("ignored.txt"));
    EXPECT_EQ(invariance.m_pr_sof_file.filename(), "pr.sof");
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
}

TEST(ZcpgFileArguments, PostCheckRefusesDeviceAndModeThatDoNotFit)
{
    const struct
    {
        std::vector<std::pair<const char*, const char*>> options;
        const char* output;
        std::string refusal;
    } cases[] = {
        {{{"device", "ZT1A"}}, "out.rbf", "Can't use option '--device' and '.sof to .rbf' conversion together"},
        {{{"configuration_mode", "FPP"}}, "out.pof", "'--configuration_mode' and '.sof to .pof' conversion"},
        {{{"configuration_mode", "FPP"}}, "out.RBF", ""},
        {{{"configuration_mode", "ASx1"}}, "out.pof", "'--configuration_mode'"},
        {{{"device", "ZS128"}, {"configuration_mode", "PS"}}, "out.pof", "'--configuration_mode'"},
        {{{"configuration_mode", "PS"}, {"device", "ZS128"}}, "out.pof", ""},
        {{{"device", "ZS128"}}, "out.jic", ""},
        {{{"device", "ZT1A"}}, "out.pof", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        ZCPG_FRAMEWORK& f = fresh();
        ASSERT_TRUE(give("convert"));
        for (const auto& [option, value] : c.options)
            ASSERT_TRUE(give(option, value));
        ASSERT_TRUE(f.process_file_argument("in.sof"));
        ASSERT_TRUE(f.process_file_argument(c.output));
        MSG_CAPTURE capture;
        EXPECT_EQ(f.post_check_arguments(), c.refusal.empty());
        if (!c.refusal.empty())
        {
            EXPECT_NE(capture.texts(MSG_KIND_ERROR).at(0).find(c.refusal), std::string::npos)
                << capture.texts(MSG_KIND_ERROR).at(0);
        }
    }
}

TEST(ZcpgFileArguments, TheInputCheckClassifiesByExtension)
{
    const fs::path dir = zentrel_test_folder("zcpg_args_");
    write_text(dir / "in.cof.gz", "x");
    write_text(dir / "in.pof", "x");
    const struct
    {
        std::string input;  // empty: no file word
        const char* output;
        uint32_t input_type;
        std::string error;
    } cases[] = {
        {"", "out.rbf", ZCPG_IN_NONE, "The input file is missing from the command-line arguments"},
        {(dir / "in.cof.gz").string(), "out.rbf", ZCPG_IN_NONE, "Input file " + (dir / "in.cof.gz").string() + " is incompatible"},
        {(dir / "in.pof").string(), "out.rbf", ZCPG_IN_POF, "Input file " + (dir / "in.pof").string() + " is incompatible"},
        {(dir / "gone.sof.gz").string(), "out.rbf", ZCPG_IN_SOF, (dir / "gone.sof.gz").string()},
        {(dir / "in.pof").string(), "out.rpd", ZCPG_IN_POF, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        ZCPG_FRAMEWORK& f = fresh();
        give("convert");
        if (c.input.empty())
            f.m_accepted_input_mask |= 1u << ZCPG_IN_SOF;
        else
        {
            f.process_file_argument(c.input.c_str());
            ASSERT_TRUE(f.process_file_argument(c.output));
        }
        MSG_CAPTURE capture;
        EXPECT_EQ(f.check_input_file(), c.error.empty());
        EXPECT_EQ(f.m_input_type, c.input_type);
        if (!c.error.empty())
        {
            EXPECT_NE(capture.texts(MSG_KIND_ERROR).at(0).find(c.error), std::string::npos)
                << capture.texts(MSG_KIND_ERROR).at(0);
        }
    }
}

}  // namespace
