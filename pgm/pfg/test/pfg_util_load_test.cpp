// Loading project files: golden projects load and are repaired, a missing or
// invalid file is refused with its message, and libxml2's xmllint accepts
// and refuses the same files against the project schema. Also the small
// services of the load road: the integrity test of an SRAM object file, the
// family of a project and the address conversion.
#include "pfg_util_test_support.h"

#include "pfg_msgs.h"
#include "pfg_xmllint.h"

#include "bitasm.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

// Joins the name unchecked, so a misspelt one ends as an absent file. The refusal test would then
// see message 19478 where it expects 19504.
std::string golden(const std::string& name)
{
    return std::string(ZENTREL_TEST_DATA_DIR) + "/load/" + name;
}

// Two tests walk these rows: one looks for the reason in the posted message, the other only hands
// the file to xmllint and to the loader.
struct REFUSED_CASE
{
    const char* file;
    const char* reason_fragment;  // a word the validator's reason holds
};

// A row added here must be refused by xmllint as well as by the loader, because both tests below
// run over the whole table. Three rows share one reason about missing XML text, so those files can
// only be told apart by their path in the message.
const REFUSED_CASE REFUSED[] = {
    {"no_version.pfg", "version"},
    {"unknown_element.pfg", "gadgets"},
    {"bad_mode.pfg", "TURBO"},
    {"two_settings.pfg", "settings"},
    {"not_well_formed.pfg", "line 3"},
    {"empty.pfg", "The file holds no text of an XML document."},
    {"broken_container.pfg", "The file holds no text of an XML document."},
    {"default_marker_only.pfg", "The file holds no text of an XML document."},
    {"blank.pfg", "line"},
    {"not_xml.pfg", "line"},
    {"broken_declaration.pfg", "Fatal Error"},  // the parser gives up before any element
};

// These files must satisfy xmllint and the loader alike. The first three also serve the factory
// image test and the last one the helper image test, so changing a sample affects two tests.
const char* const ACCEPTED[] = {
    "factory_extra_below.pfg",
    "factory_extra_kept.pfg",
    "factory_fixed_end.pfg",
    "helper_secondary.pfg",
};

class PfgUtilLoad : public PFG_UTIL_TEST
{
};

TEST_F(PfgUtilLoad, TheSchemaIsTheProgrammerFoldersCopy)
{
    // Only the tail of the path is compared, so the folder in front of it may differ between
    // set-ups.
    const std::string xsd = PFG_UTIL::get_xsd_file();
    EXPECT_EQ(xsd.substr(xsd.size() - std::string("/programmer/xsd/pfg.xsd").size()), "/programmer/xsd/pfg.xsd");
    // The copy the program reads has to equal the source schema character for character, so an
    // edit to just one of them fails here.
    std::ifstream ours(xsd), source(ZENTREL_SOURCE_DIR "/h/xsd/pfg.xsd");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ours), {}),
              std::string(std::istreambuf_iterator<char>(source), {}));
}

TEST_F(PfgUtilLoad, FactoryImageExtraSpaceIsRepairedOnlyOnTheFirstAutoEndedOne)
{
    struct CASE
    {
        const char* file;
        // The value expected in the tree after loading, not the one written in the file.
        DWORD first_extra_space;
    };
    // 262144 is the same extra space that the reserved layout gives FACTORY_IMAGE. The fixed-end
    // row expects 100, well below that, so a repair that ignored the fixed end would be caught.
    for (const CASE& c : {CASE{"factory_extra_below.pfg", 262144}, CASE{"factory_extra_kept.pfg", 262144},
                          CASE{"factory_fixed_end.pfg", 100}})
    {
        SCOPED_TRACE(c.file);
        PFG_PROJECT project = load(golden(c.file));
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(PFG_FILE_ASSISTANT::get_partition_element(project.get(), "F1", "FACTORY_IMAGE")->attribute.extra_space,
                  c.first_extra_space);
        // The second device's factory image is never looked at.
        const DWORD second = PFG_FILE_ASSISTANT::get_partition_element(project.get(), "F2", "FACTORY_IMAGE")
                                 ->attribute.extra_space;
        // 5 is far below 262144, so a repair that went on to the second device would change it and
        // fail here.
        EXPECT_EQ(second, 5u);
    }
}

TEST_F(PfgUtilLoad, AHelperSecondaryFileReadsBackAsTheHelperImage)
{
    PFG_PROJECT project = load(golden("helper_secondary.pfg"));
    ASSERT_NE(project, nullptr);
    // Takes the secondary files of the first output file only; the checks below rely on the list
    // keeping the order of the document.
    const PFG_SECONDARY_FILE_LIST secondary = PFG_FILE_ASSISTANT::get_secondary_file_elements(
        PFG_FILE_ASSISTANT::get_output_file_elements(project.get()).front());
    // Asserted rather than expected, because the next lines index the list.
    ASSERT_EQ(secondary.size(), 2u);
    EXPECT_EQ(secondary[0]->attribute.type, DWORD(PGM_COMMON_XML_ENUM_HELPER_RBF));
    EXPECT_EQ(secondary[1]->attribute.type, DWORD(PGM_COMMON_XML_ENUM_MAP));
}

TEST_F(PfgUtilLoad, AMissingFileIsAnInputOutputErrorWithoutValidation)
{
    const std::string file = folder() + "/absent.pfg";
    PFG_PROJECT project;
    // The project is assigned inside the lambda, so one load yields both the result and the errors
    // it posted.
    const auto errors = posted(MSG_KIND_ERROR, [&] { project = load(file); });
    EXPECT_EQ(project, nullptr);
    // Comparing the whole list also proves that no second error follows, such as a 19504 from a
    // validation of the absent file.
    EXPECT_EQ(errors, (std::vector<std::pair<unsigned, std::string>>{{19478, "Can't save or open file " + file}}));
}

TEST_F(PfgUtilLoad, AnInvalidFileIsCorruptedWithTheValidatorsReason)
{
    for (const REFUSED_CASE& c : REFUSED)
    {
        SCOPED_TRACE(c.file);
        PFG_PROJECT project;
        const auto errors = posted(MSG_KIND_ERROR, [&] { project = load(golden(c.file)); });
        EXPECT_EQ(project, nullptr);
        // Exactly one error is allowed per file, and errors[0] below needs at least that one.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, 19504u);
        const std::string head = "File " + golden(c.file) + " is corrupted. ";
        EXPECT_EQ(errors[0].second.substr(0, head.size()), head);
        // The search starts behind the head because the head holds the file name. For
        // no_version.pfg the fragment "version" would otherwise be found in the path and the check
        // would pass whatever reason was given.
        EXPECT_NE(errors[0].second.find(c.reason_fragment, head.size()), std::string::npos) << errors[0].second;
    }
}

TEST_F(PfgUtilLoad, XmllintAcceptsAndRefusesTheSameFiles)
{
    std::string report;
    for (const char* file : ACCEPTED)
    {
        // The report goes into the failure text, so a disagreement shows what xmllint objected to.
        EXPECT_TRUE(xmllint_accepts(golden(file), report)) << file << "\n" << report;
        EXPECT_NE(load(golden(file)), nullptr) << file;
    }
    for (const REFUSED_CASE& c : REFUSED)
    {
        EXPECT_FALSE(xmllint_accepts(golden(c.file), report)) << c.file;
        // Takes in the errors that the refused load posts; their content is checked in the test
        // above, and here only the null result counts.
        MSG_CAPTURE quiet;
        EXPECT_EQ(load(golden(c.file)), nullptr) << c.file;
    }
}

TEST_F(PfgUtilLoad, IntegrityOfSramObjectFiles)
{
    // The inner expectation checks the result and the outer one that a sound file posts no error
    // at all.
    EXPECT_TRUE(posted(MSG_KIND_ERROR, [] { EXPECT_TRUE(PFG_UTIL::check_integrity(input("SOF"))); }).empty());
    const auto errors = posted(MSG_KIND_ERROR, [] { EXPECT_FALSE(PFG_UTIL::check_integrity(input("BAD"))); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, 20715u);
    // The expected reason is asked from the bitstream layer itself, so its wording may change
    // without breaking this test. The check that it is not empty keeps the comparison from passing
    // without a reason.
    const std::string fault = BITASM_MGR::check_bitstream_integrity(input("BAD"));
    EXPECT_FALSE(fault.empty());
    EXPECT_EQ(errors[0].second, "The programming file integrity check failed. " + fault);
}

TEST_F(PfgUtilLoad, FamilyOfAProjectIsItsFirstInputsDevice)
{
    struct CASE
    {
        const char* inputs;
        DEV_FAMILY_ENUM family;
    };
    // A project without inputs, one with a damaged input and one with a missing input all give the
    // generic family instead of an error.
    for (const CASE& c : {CASE{"", DEV_FAMILY_GENERIC}, CASE{"@SOF@", DEV_FAMILY_EBBERLY},
                          CASE{"@RBF@", DEV_FAMILY_EBBERLY}, CASE{"@D10@", DEV_FAMILY_DRAVEL10GX},
                          CASE{"@BAD@", DEV_FAMILY_GENERIC}, CASE{"@MISSING@", DEV_FAMILY_GENERIC}})
    {
        SCOPED_TRACE(c.inputs);
        // The empty row leaves out the bitstreams element altogether, rather than writing one with
        // an empty path.
        const std::string bitstreams = std::string(c.inputs).empty()
                                           ? ""
                                           : std::string("<bitstreams><bitstream id=\"b1\"><path>") + c.inputs +
                                                 "</path></bitstream></bitstreams>";
        PFG_PROJECT project = load(project_file("family", "<settings mode=\"ASX4\"/>" + bitstreams));
        // Every row has to load, even with a damaged or missing bitstream; such an input shows
        // only in the family.
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(PFG_UTIL::get_family(project.get()), c.family);
    }
}

// What is no project file is refused by its kind or size before a byte is
// read, with the cause named, never as a corrupted project.
TEST_F(PfgUtilLoad, WhatIsNoProjectFileIsRefusedWithItsCause)
{
    // Opening a FIFO for reading waits for a writer, and there is none here. A loader that opened
    // the file before looking at its kind would hang.
    const std::string fifo = folder() + "/pipe.pfg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder() + "/huge.pfg";
    std::ofstream(huge).close();
    // 5 << 30 is 5368709120, the byte count named in the expected message. Growing the file by
    // resizing writes no data, so on file systems with sparse files it takes hardly any disk
    // space.
    std::filesystem::resize_file(huge, 5ull << 30);
    const std::string zero = folder() + "/zero.pfg";
    // The link must be followed to be recognised as a device, and reading /dev/zero to its end
    // would never finish.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::pair<std::string, std::string> cases[] = {
        {folder(), folder() + " (it is a folder, not a regular file)"},
        {fifo, fifo + " (it is a FIFO, not a regular file)"},
        {zero, zero + " (it is a device, not a regular file)"},
        {huge, huge + " (it holds 5368709120 bytes, more than any project file)"},
    };
    for (const auto& [file, named] : cases)
    {
        PFG_PROJECT project;
        const auto errors = posted(MSG_KIND_ERROR, [&] { project = load(file); });
        EXPECT_EQ(project, nullptr) << file;
        EXPECT_EQ(errors, (std::vector<std::pair<unsigned, std::string>>{{19478, "Can't save or open file " + named}}));
    }
}

TEST(PfgUtilMasks, TheDeviceOrTheFamilysFirstDeviceGivesTheMasks)
{
    // Gives the last debug line of the call, or "none" if it wrote none, and expects along the way
    // that no internal error was raised. The masks are judged by that line, not by the three
    // variables.
    auto pcf_line = [](DEV_FAMILY_ENUM family, DEV_DEVICE_ENUM device) {
        unsigned masks[3] = {7, 7, 7};
        std::vector<std::string> lines;
        EXPECT_EQ(internal_error_of([&] {
                      lines = debug_lines_of(
                          [&] { PFG_UTIL::get_family_pcf_info(family, device, masks[0], masks[1], masks[2]); });
                  }).condition,
                  "");
        return lines.empty() ? std::string("none") : lines.back();
    };
    const PGM_DEVICE* zc10a = PGM_DEVICE_INDEX::lookup_device("ZC10A");
    EXPECT_EQ(pcf_line(DEV_FAMILY_CORVANE, zc10a->get_die_type()),
              "Get pcf = zc10a, prog_mode_mask = 0x00702080, virtual_prog_mode_mask = 0x00000000, pfg_file_mask = "
              "0x00000000");
    // 867 is no device: the family's first device answers, as without a device.
    EXPECT_EQ(pcf_line(DEV_FAMILY_CORVANE, DEV_DEVICE_ENUM(867)), pcf_line(DEV_FAMILY_CORVANE, DEV_DEVICE_ENUM(0)));
    // Keeps the comparison above from passing on two calls that both wrote nothing, since "none"
    // equals "none".
    EXPECT_NE(pcf_line(DEV_FAMILY_CORVANE, DEV_DEVICE_ENUM(0)), "none");
    // The condition is compared as source text, so rewording the check in get_family_pcf_info
    // means changing this string too.
    EXPECT_EQ(internal_error_of([] {
                  unsigned a = 0, b = 0, c = 0;
                  PFG_UTIL::get_family_pcf_info(DEV_FAMILY_GENERIC, DEV_DEVICE_ENUM(0), a, b, c);
              }).condition,
              "family != DEV_FAMILY_INVALID && family != DEV_FAMILY_GENERIC");
}

TEST(PfgUtilConvert, AddressTextsAreReadWholeOrRefused)
{
    struct CASE
    {
        const char* text;
        bool reads;
        DWORD value;
    };
    // The limits are those of 32 bits: 4294967295 is the largest value read and 4294967296, one
    // more, is refused. A capital 0X, a leading blank, a sign, trailing letters and a bare 0x are
    // refused as well, so no text is read in part.
    const CASE cases[] = {
        {"0x10", true, 16},          {"16", true, 16},           {"0x1FFFF", true, 0x1FFFF},
        {"4294967295", true, 0xFFFFFFFF}, {"0xFFFFFFFF", true, 0xFFFFFFFF},
        {"0X10", false, 0},          {"0x0040000Z", false, 0},   {"65536abc", false, 0},
        {"0x100010000", false, 0},   {"4294967296", false, 0},   {" 16", false, 0},
        {"-1", false, 0},            {"zzz", false, 0},          {"", false, 0},
        {"0x", false, 0},            {"x10", false, 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        // 77 is no expected value of any row, so finding it afterwards shows that a refusal leaves
        // the caller's variable alone.
        DWORD value = 77;
        EXPECT_EQ(PFG_UTIL::convert_string_to_dword(c.text, value), c.reads);
        EXPECT_EQ(value, c.reads ? c.value : 77u);
        // The form without a result flag gives 0 for a refused text, which is why the refused rows
        // carry the value 0.
        EXPECT_EQ(PFG_UTIL::convert_string_to_dword(std::string(c.text)), c.value);
    }
}

}  // namespace
