// Test execution on the simulated rig, end to end: test lines through the
// manager, the default designs turned into raw files by the real
// zentrel_cpf (behind its recording stand-in), the supplies switched by the
// power script through the power host's stand-in, and the data streamed
// into each DUT, which checks it as its silicon would.
#include "pgmd_pltv_manager.h"

#include "messaging.h"
#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const unsigned NO_INDEX = PGMD_PLTV_MANAGER::NO_INDEX;

std::string refused(const std::string& reason)
{
    return "Configuration not started - " + reason;
}

class PgmdPltvExecute : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        make_manager();
    }
    void TearDown() override
    {
        m_manager.reset();
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    void make_manager()
    {
        m_manager = std::make_unique<PGMD_PLTV_MANAGER>();
        select_both_sides(*m_manager->m_engine);
    }
    std::vector<std::string> run(std::vector<std::string> lines)
    {
        testing::internal::CaptureStdout();
        std::vector<std::string> result = m_manager->execute_test(unsigned(lines.size()), lines.data(), false);
        testing::internal::GetCapturedStdout();
        return result;
    }
    // The result lines alone.
    static std::vector<std::string> results(const std::vector<std::string>& lines)
    {
        std::vector<std::string> kept;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                     [](const std::string& line) { return line.rfind("RESULT ", 0) == 0; });
        return kept;
    }
    unsigned converter_runs() const
    {
        const std::vector<std::string> lines = recorded();
        return unsigned(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("run zentrel_cpf", 0) == 0;
        }));
    }
    // A converter stand-in of the test's own in the program folder.
    void use_converter(const std::string& body)
    {
        const std::string folder = m_root + "/programs";
        fs::create_directories(folder);
        std::ofstream(folder + "/zentrel_cpf") << "#!/bin/sh\n" << body << "\n";
        fs::permissions(folder + "/zentrel_cpf", fs::perms::owner_all);
        m_settings->set("PGMD_PLTV_PROGRAM_FOLDER", folder);
    }
    std::unique_ptr<PGMD_PLTV_MANAGER> m_manager;
};

TEST_F(PgmdPltvExecute, PassiveTestsFromTheRigBoard)
{
    MSG_CAPTURE capture;
    const std::vector<std::string> out = run({
        "PROCESS @Generate SOF @HLCVD410X2",
        "CMD @HLCVD410X2 @Passive Serial @1.8 V @- @- !the first",
        "CMD @OMBVD520Y4 @Fast Passive Parallel x8 @2.5 V @- @-",
        "CMD @dv630z6 @fppx16 @3_3v @- @-",
    });
    EXPECT_EQ(results(out), (std::vector<std::string>{
                                "RESULT 0 ==> CMD @HLCVD410X2 @Passive Serial @1.8 V @- @- - Pass",
                                "RESULT 1 ==> CMD @OMBVD520Y4 @Fast Passive Parallel x8 @2.5 V @- @- - Pass",
                                "RESULT 2 ==> CMD @dv630z6 @fppx16 @3_3v @- @- - Pass",
                            }));
    // Each result line is followed by its test's log.
    ASSERT_GT(out.size(), 4u);
    EXPECT_EQ(out[1], "powercntl 1 1.8 2 3.3 3 1.8 4 1.8 5 1.2 6 1.8 7 5");
    EXPECT_THAT(out, Contains("Passive configuration of HLCVD410X2 info: slot 1, width 1, ratio 1, msel 17, "
                              "preload 0xFFFFFFFF"));
    EXPECT_THAT(out, Contains("powercntl 1 1.8 2 3.3 3 1.8 4 2.5 5 1.2 6 1.8 7 5"));
    EXPECT_THAT(out, Contains(HasSubstr("Successfully detect usermode string or JTAG ID - CONST-1")));

    std::vector<std::string> summary;
    for (const MSG_CAPTURED& message : capture.messages())
        if (message.id == 10921 || message.id == 10923)
            summary.push_back(message.text);
    EXPECT_EQ(summary, (std::vector<std::string>{
                           "Pellam Trelvin Test -- RESULT 0 ==> CMD @HLCVD410X2 @Passive Serial @1.8 V @- @- - Pass",
                           "Pellam Trelvin Test -- RESULT 1 ==> CMD @OMBVD520Y4 @Fast Passive Parallel x8 @2.5 V @- "
                           "@- - Pass",
                           "Pellam Trelvin Test -- RESULT 2 ==> CMD @dv630z6 @fppx16 @3_3v @- @- - Pass",
                       }));
    EXPECT_FALSE(capture.contains(MSG_KIND_ERROR, 10923));

    // The board: each DUT took its stream once, every supply is off again.
    for (unsigned slot : {0u, 2u, 3u})
        EXPECT_EQ(configurations(slot), "1") << slot;
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;
    // The converter made each compressed raw file from the default design,
    // every path one argument of its own.
    const std::vector<std::string> runs = recorded();
    EXPECT_THAT(runs, Contains("arg --option=" + std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/cmp_option.txt"));
    EXPECT_THAT(runs, Contains("arg " + std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/dut_HLCVD410X2_cmp.sof"));
    EXPECT_THAT(runs, Contains("arg " + m_work + "/dut_HLCVD410X2_cmp.rbf"));
    EXPECT_EQ(converter_runs(), 3u);
}

// Each refusal posts its message, fails its line, and the next line runs.
TEST_F(PgmdPltvExecute, RefusedTestsFailAndTheNextRuns)
{
    MSG_CAPTURE capture;
    const std::vector<std::string> out = run({
        "CMD @HLCVD410X2 @Passive Serial @3.3 V @- @-",
        "CMD @HLCVD410X2 @Passive Serial @1.8 V @KELSQ @-",
        "CMD @HLCVD410X2 @Active Serial @3.0 V @- @DCLK",
        "CMD @HLCVD410X2 @Active Serial @3.0 V @- @Internal 12.5 Mhz",
        "CMD @HLCVD410X2 @Passive Serial @1.8 V @- @-",
    });
    const std::string jic = m_work + "/jic_HLCVD410X2_asx1_int12_5_3_0v/jic_HLCVD410X2_asx1_int12_5_3_0v_";
    EXPECT_EQ(results(out), (std::vector<std::string>{
                                "RESULT 0 ==> CMD @HLCVD410X2 @Passive Serial @3.3 V @- @- - Fail",
                                "RESULT 1 ==> CMD @HLCVD410X2 @Passive Serial @1.8 V @KELSQ @- - Fail",
                                "RESULT 2 ==> CMD @HLCVD410X2 @Active Serial @3.0 V @- @DCLK - Fail",
                                "RESULT 3 ==> CMD @HLCVD410X2 @Active Serial @3.0 V @- @Internal 12.5 Mhz - Fail",
                                "RESULT 4 ==> CMD @HLCVD410X2 @Passive Serial @1.8 V @- @- - Pass",
                            }));
    for (const std::string& text :
         {refused("Invalid VCCPGM"), refused("Invalid Memory"), refused("Invalid Frequency"),
          refused(jic + "kelso128.jic does not exist"), refused(jic + "kelsq128.jic does not exist"),
          refused(jic + "kelsq256.jic does not exist")})
        EXPECT_THAT(out, Contains(text));
    std::vector<std::string> failed;
    for (const MSG_CAPTURED& message : capture.of_kind(MSG_KIND_ERROR))
        if (message.id == 10923)
            failed.push_back(message.text);
    EXPECT_EQ(failed.size(), 4u);
    EXPECT_EQ(configurations(0), "1");
}

// Only the two Kelsq images are needed: a missing "kelso128" image alone
// does not stop the test, which goes on to the flash detection (these
// images hold no loader design, so it finds no flash).
TEST_F(PgmdPltvExecute, MissingKelso128ImageAloneDoesNotStopTheTest)
{
    const std::string folder = m_work + "/jic_HLCVD410X2_asx1_int12_5_3_0v";
    const std::string jic = folder + "/jic_HLCVD410X2_asx1_int12_5_3_0v.jic";
    fs::create_directories(folder);
    for (const char* flash : {"kelsq128", "kelsq256"})
        std::ofstream(folder + "/jic_HLCVD410X2_asx1_int12_5_3_0v_" + flash + ".jic") << "not a loader image";
    MSG_CAPTURE capture;
    const std::vector<std::string> out = run({"CMD @HLCVD410X2 @Active Serial @3.0 V @- @Internal 12.5 Mhz"});
    EXPECT_EQ(results(out), std::vector<std::string>{
                                "RESULT 0 ==> CMD @HLCVD410X2 @Active Serial @3.0 V @- @Internal 12.5 Mhz - Fail"});
    for (const std::string& line : out)
        EXPECT_EQ(line.find("does not exist"), std::string::npos) << line;
    EXPECT_THAT(out, Contains("Not able to detect any flash"));
    EXPECT_THAT(out, Contains(refused("Fail to program JIC " + jic)));
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
}

TEST_F(PgmdPltvExecute, RefusalsOfTheSingleTestEntry)
{
    struct CASE
    {
        unsigned dut, scheme, vccpgm;
        std::string reason;
    };
    const CASE cases[] = {
        {3, 0, 0, "Invalid DUT"},
        {0, 0, 4, "Invalid VCCPGM"},
        {0, 6, 0, "Invalid Scheme"},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> log;
        bool ready = false;
        EXPECT_FALSE(m_manager->int_configure_dut(c.dut, c.scheme, c.vccpgm, NO_INDEX, NO_INDEX, false, "", false, 0,
                                                  false, &log, ready, true, nullptr, nullptr));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), refused(c.reason));
    }
}

TEST_F(PgmdPltvExecute, DutNotLocated)
{
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_rig.json");
    nlohmann::json rig = nlohmann::json::parse(in);
    rig["devices"][0]["hub"]["nodes"][0]["slots"][2] = 15;
    use_boards(write_board("pltv_rig", rig.dump()) + ":pltv_duts");
    make_manager();
    const std::vector<std::string> out = run({"CMD @OMBVD520Y4 @Passive Serial @1.8 V @- @-"});
    EXPECT_EQ(out, (std::vector<std::string>{"RESULT 0 ==> CMD @OMBVD520Y4 @Passive Serial @1.8 V @- @- - Fail",
                                             refused("Fail to determine DUT location")}));
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;
}

// A power switch the unit does not confirm, or a script folder that is
// missing or others may write to, fails the test with a message naming
// the cause; nothing is configured.
TEST_F(PgmdPltvExecute, AFailedPowerSwitchFailsTheTest)
{
    const std::string open_folder = m_root + "/open/";
    fs::create_directories(open_folder);
    fs::permissions(open_folder, fs::perms::others_write, fs::perm_options::add);
    struct CASE
    {
        std::string folder;
        const char* knob;
        std::string message;
    };
    const std::string unconfirmed = refused("Fail to switch the slot supplies through the power unit");
    const CASE cases[] = {
        {m_root + "/missing/", nullptr,
         "The power script folder " + m_root + "/missing/ does not exist or others may write to it"},
        {open_folder, nullptr, "The power script folder " + open_folder + " does not exist or others may write to it"},
        {m_scripts, "FAIL_RUNS", unconfirmed},
    };
    for (const CASE& c : cases)
    {
        m_settings->set("PGMD_PLTV_SCRIPT_FOLDER", c.folder);
        if (c.knob)
            power_knob(c.knob, "1");
        MSG_CAPTURE capture;
        const std::vector<std::string> out = run({"CMD @HLCVD410X2 @Passive Serial @1.8 V @- @-"});
        if (c.knob)
            unsetenv(("PGMD_POWER_HOST_" + std::string(c.knob)).c_str());
        EXPECT_EQ(results(out), std::vector<std::string>{"RESULT 0 ==> CMD @HLCVD410X2 @Passive Serial @1.8 V @- @- - Fail"})
            << c.message;
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), Contains(c.message));
        EXPECT_TRUE(capture.texts(MSG_KIND_INTERNAL_ERROR).empty()) << c.message;
        EXPECT_EQ(configurations(0), "0") << c.message;
    }
}

TEST_F(PgmdPltvExecute, RawFileFailures)
{
    struct CASE
    {
        const char* converter;
        std::string message;
    };
    const CASE cases[] = {
        {"exit 1", refused("Fail to generate RBF file")},
        {"exit 0", "Can't save or open file " + m_work + "/dut_HLCVD410X2.rbf"},
    };
    for (const CASE& c : cases)
    {
        use_converter(c.converter);
        MSG_CAPTURE capture;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(m_manager->configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, "", false, false, 0, false, nullptr));
        testing::internal::GetCapturedStdout();
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_ERROR);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().text, c.message);
    }
}

// A caller's raw file (any case of its extension) is streamed as it is.
TEST_F(PgmdPltvExecute, CallersRawFileIsUsedAsItIs)
{
    const std::string raw = m_work + "/own.RBF";
    ASSERT_EQ(std::system((std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_cpf -c " + std::string(ZENTREL_BINARY_DIR) +
                           "/unshipped/pgm_db/dut_HLCVD410X2.sof " + raw + " > /dev/null")
                              .c_str()),
              0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m_manager->configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, raw, false, false, 0, false, nullptr));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("RBF: " + raw + "\n"));
    EXPECT_EQ(converter_runs(), 0u);
    EXPECT_EQ(configurations(0), "1");

    // Another device's stream: the DUT refuses it.
    const std::string other = m_work + "/other.rbf";
    ASSERT_EQ(std::system((std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_cpf -c " + std::string(ZENTREL_BINARY_DIR) +
                           "/unshipped/pgm_db/dut_OMBVD520Y4.sof " + other + " > /dev/null")
                              .c_str()),
              0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_manager->configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, other, false, false, 0, false, nullptr));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(configurations(0), "1");
}

// A caller's raw file that is no regular file (a folder, a FIFO nobody
// writes) is a file error: nothing is read or streamed and the call returns.
TEST_F(PgmdPltvExecute, CallersRawFileThatIsNoRegularFile)
{
    const std::string folder = m_work + "/folder.rbf";
    const std::string fifo = m_work + "/fifo.rbf";
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& raw : {folder, fifo})
    {
        MSG_CAPTURE capture;
        testing::internal::CaptureStdout();
        bool configured = true;
        const bool returned = msg_run_guarded([&] {
            configured = m_manager->configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, raw, false, false, 0, false,
                                                  nullptr);
        });
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(returned) << raw;
        EXPECT_FALSE(configured) << raw;
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_ERROR);
        ASSERT_FALSE(errors.empty()) << raw;
        EXPECT_EQ(errors.front().text, "Can't save or open file " + raw);
    }
    EXPECT_EQ(converter_runs(), 0u);
    EXPECT_EQ(configurations(0), "0");
}

// A caller's design: its raw file is named after it in the working folder,
// and every path reaches the converter as one argument, whatever it holds.
TEST_F(PgmdPltvExecute, CallersDesignInFoldersOfAnyName)
{
    const std::string odd = m_root + "/it's a \"$HOME\" `folder`";
    fs::create_directories(odd + "/work");
    const std::string design = odd + "/own design.sof";
    fs::copy_file(std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/dut_HLCVD410X2.sof", design);
    fs::current_path(odd + "/work");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m_manager->configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, design, false, false, 0, false, nullptr));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorded(), (std::vector<std::string>{"run zentrel_cpf 94=0", "arg -c", "arg " + design,
                                                    "arg " + odd + "/work/own design.rbf"}));
    EXPECT_EQ(configurations(0), "1");
}

// Super mode over one scheme and the four VCCPGM values of the DUT, each
// plain and compressed: eight tests, each raw file converted once, the
// rig's slots read once.
TEST_F(PgmdPltvExecute, SuperModeSweepsTheRigBoard)
{
    std::vector<std::string> log;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m_manager->configure_dut(1, 1, NO_INDEX, NO_INDEX, NO_INDEX, false, "", false, true, 0, false, &log));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.front(), "Pellam Passive SuperMode Test");
    const auto sweeps = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("SuperTest Mode ==> Dut: OMBVD520Y4", 0) == 0;
    });
    EXPECT_EQ(sweeps, 8);
    EXPECT_EQ(converter_runs(), 2u);
    EXPECT_EQ(sessions(), 3u + 8u * 3u) << "the slots are read once: three switchings, then three a test";
    EXPECT_EQ(configurations(2), "8");

    MSG_CAPTURE capture;
    EXPECT_FALSE(m_manager->configure_dut(1, 1, NO_INDEX, NO_INDEX, NO_INDEX, false, "", false, true, 0, false,
                                          nullptr));
    ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].text, refused("Super mode needs a log for its results"));
}

// Design security on the model: the DUT holds no key at first, so it
// refuses the encrypted stream of step 1; the faked key file reaches the
// DUT's key storage, and its stream is still refused; the real key file
// replaces it and the DUT takes the stream encrypted with it.
TEST_F(PgmdPltvExecute, DesignSecurityTakesOnlyTheRealKey)
{
    std::vector<std::string> log;
    bool ready = false;
    MSG_CAPTURE capture;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m_manager->int_configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, "", false, 0, true, &log, ready,
                                             true, nullptr, nullptr));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_THAT(printed, HasSubstr("EKP: " + m_work + "/dut_HLCVD410X2_ds.ekp\n"));
    EXPECT_THAT(printed, HasSubstr("Faked EKP: " + m_work + "/dut_HLCVD410X2_ds_faked.ekp\n"));
    const std::string refused_stream = "Trelvin (Passive) configuration failed -- CONDONE failed to go high";
    const std::vector<std::string> expected = {
        "*************************************", "*", "* Testing Design Security", "*",
        "*************************************", "",
        "1. Configure DUT with encrypted configuration data but without programming EKP", "", refused_stream,
        "", "2. Configure DUT with encrypted configuration data but with a faked EKP programmed", "",
        "Successfully programmed EKP file", refused_stream,
        "", "3. Configure DUT with encrypted configuration data with EKP programmed", "",
        "Successfully programmed EKP file", "Successfully detect usermode string or JTAG ID - CONST-0"};
    // The sequence's lines in order, between the engine's own.
    auto at = log.begin();
    for (const std::string& line : expected)
    {
        at = std::find(at, log.end(), line);
        ASSERT_NE(at, log.end()) << line;
        ++at;
    }
    EXPECT_THAT(log, Not(Contains(HasSubstr("Unexpected Design Security behaviour"))));
    EXPECT_EQ(configurations(0), "1");
    // Setting 94's 0x20000 around the key step makes the engine program a
    // volatile key; the setting is back as found.
    const std::string duts = board_text("pltv_duts");
    EXPECT_THAT(duts, HasSubstr("key state      volatile key (register"));
    EXPECT_THAT(duts, HasSubstr("non-volatile key none"));
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
    // The raw file and both key files, each encrypted by its own key file.
    const std::string db = std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/";
    const std::vector<std::string> runs = recorded();
    EXPECT_EQ(converter_runs(), 3u);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "arg --key=" + db + "real_keys.key:Key1:Key2"), 2);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "arg --key=" + db + "faked_keys.key:Key1:Key2"), 1);
}

// A DUT that still holds the real key (its volatile key outlives the power
// cycles) takes the stream of step 1 without any key programmed: the
// sequence ends with its notice and the test fails, though the attempt
// configured the DUT.
TEST_F(PgmdPltvExecute, DesignSecurityFailsWhenTheDutTakesTheStreamWithoutAKey)
{
    std::vector<std::string> log;
    bool ready = false;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_manager->int_configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, "", false, 0, true, &log, ready,
                                             true, nullptr, nullptr));
    bool raw_ready = true;
    EXPECT_FALSE(m_manager->int_configure_dut(0, 0, 0, NO_INDEX, NO_INDEX, false, "", false, 0, true, &log, ready,
                                              true, nullptr, &raw_ready));
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, Contains("Without EKP programmed, we should expect configuration fails and CONDONE fails to go "
                              "high"));
    EXPECT_THAT(log, Not(Contains("2. Configure DUT with encrypted configuration data but with a faked EKP programmed")));
    EXPECT_EQ(configurations(0), "2");
}

// The rig with flash card 1 in slot 1 behind the rig design's flash loader
// (a 512-Mbit x16 CFI flash), the loader design and the flash content where
// the flow looks for them (made here, as the project generation would): page
// 0 the DUT's test design, page 1 its compressed test design.
class PgmdPltvFlashLoader : public PgmdPltvExecute
{
protected:
    void SetUp() override
    {
        PgmdPltvExecute::SetUp();
        use_flash_card_rig();
        make_manager();
        const std::vector<std::string> slots = {"HLCVD410X2", "Flash Card 1", "OMBVD520Y4", "DRVVD630Z6"};
        bool dut_found = false, card_found = false;
        m_loader = m_manager->m_generator->get_pfl_path(0, 2, 0, slots, dut_found, card_found);
        m_content = m_manager->m_generator->get_pfl_pof_path(0);
        make_flash_card_files(m_loader, m_content);
    }
    std::string m_loader, m_content;
};

// Two tests of one DUT and memory over a programmed card: each skips the
// programming, the loader design configures the DUT from page 0 (CONST-0)
// and from page 1 (the compressed stream, CONST-1).
TEST_F(PgmdPltvFlashLoader, BothPagesOfTheCardConfigureTheDut)
{
    program_flash_card(m_loader, m_content);
    const std::string line = "CMD @HLCVD410X2 @Fast Passive Parallel x16 @1.8 V @cfi1 @-";
    testing::internal::CaptureStdout();
    std::vector<std::string> lines{line, line};
    const std::vector<std::string> out = m_manager->execute_test(2, lines.data(), true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(results(out), (std::vector<std::string>{"RESULT 0 ==> " + line + " - Pass",
                                                      "RESULT 1 ==> " + line + " - Pass"}));
    const std::string skip =
        "Skip programming flash because Pellam Trelvin determine the content of the memory is same as previous test "
        "case";
    EXPECT_EQ(std::count(out.begin(), out.end(), skip), 2);
    for (const char* design : {"CONST-0", "CONST-1"})
        EXPECT_EQ(std::count(out.begin(), out.end(), "Successfully detect usermode string or JTAG ID - " +
                                                         std::string(design)),
                  2)
            << design;
    EXPECT_TRUE(recorded().empty()) << "nothing programmed the card";
    EXPECT_EQ(configurations(0), "4") << "two pages in each of two tests";
    EXPECT_THAT(rig_ip("slot 0 dut"), HasSubstr("test design, page 1"));
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;
}

// Two tests of one DUT and memory over an erased card: the first programs
// the card through zentrel_pgm and its chain description files (the verify
// one fails on the erased card, the program one writes it), the second
// reuses the card and logs the skip line; each configures the DUT from both
// pages.
TEST_F(PgmdPltvFlashLoader, TheFirstTestProgramsTheCardTheNextReusesIt)
{
    const std::string line = "CMD @HLCVD410X2 @Fast Passive Parallel x16 @1.8 V @cfi1 @-";
    testing::internal::CaptureStdout();
    std::vector<std::string> lines{line, line};
    const std::vector<std::string> out = m_manager->execute_test(2, lines.data(), false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(results(out), (std::vector<std::string>{"RESULT 0 ==> " + line + " - Pass",
                                                      "RESULT 1 ==> " + line + " - Pass"}));
    const std::string folder = std::filesystem::path(m_loader).parent_path().string() + "/";
    EXPECT_THAT(out, Contains("Succefullly program flash memory -- program flash as defined in " + folder +
                              "prog_flash.cdf"));
    const std::string skip =
        "Skip programming flash because Pellam Trelvin determine the content of the memory is same as previous test "
        "case";
    EXPECT_EQ(std::count(out.begin(), out.end(), skip), 1);
    const std::string cable = std::string("arg --cable=") + rig_name;
    EXPECT_EQ(recorded(), (std::vector<std::string>{"run zentrel_pgm 94=256", cable, "arg " + folder + "verify_flash.cdf",
                                                    "run zentrel_pgm 94=256", cable,
                                                    "arg " + folder + "prog_flash.cdf"}));
    EXPECT_EQ(configurations(0), "4") << "two pages in each of two tests";
    EXPECT_EQ(run_program("zentrel_pgm", {"-c", rig_name, "-m", "JTAG", "-o", "v;" + m_content + "@1"}), 0)
        << "the card holds the content";
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;
}

// A card that holds no stream of the DUT: the loader design runs, the DUT
// stays unconfigured and the test fails at page 0.
TEST_F(PgmdPltvFlashLoader, AnErasedCardLeavesTheDutUnconfigured)
{
    std::vector<std::string> log;
    bool ready = false;
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_manager->int_configure_dut(0, 2, 0, 0, NO_INDEX, false, "", true, 0, false, &log, ready, true,
                                              nullptr, nullptr));
    EXPECT_THAT(log, Contains("Passive (PFL - Page 0 uncompressed bitstream) configuration failed -- CONDONE failed to "
                              "go high"));
    EXPECT_THAT(rig_ip("slot 0 dut"), HasSubstr("refused"));
    EXPECT_EQ(configurations(0), "0");
}

}  // namespace

// The chain set-up powers the rig, reads each placed DUT's JTAG id and
// names it with its slot; a DUT whose id the rig tables do not hold fails
// the set-up with its id, and the other DUTs are still set up.
TEST_F(PgmdPltvExecute, JtagChainSetUpMatchesEachDutById)
{
    const uint8_t positions[4] = {1, 0, 2, 3};  // chain positions by rig slot; slot 2 holds the flash card
    const auto set_up = [&] {
        MSG_CAPTURE capture;
        const bool result = m_manager->m_engine->setup_jtag(positions);
        std::vector<std::string> lines;
        for (const MSG_CAPTURED& message : capture.messages())
            if (message.text.find("JTAG Chain Setup") != std::string::npos)
                lines.push_back((message.kind == MSG_KIND_ERROR ? "E " : "I ") + message.text);
        return std::make_pair(result, lines);
    };
    const auto found = [](unsigned position, unsigned idcode, const char* name, unsigned slot) {
        char id[16];
        std::snprintf(id, sizeof(id), "0x%08X", idcode);
        return "I Pellam Trelvin JTAG Chain Setup -- Device " + std::to_string(position) + " is " + id + " (" +
               name + ") at slot " + std::to_string(slot);
    };
    const auto [matched, lines] = set_up();
    EXPECT_TRUE(matched);
    EXPECT_EQ(lines, (std::vector<std::string>{found(1, dut_idcodes[0], "HLCVD410X2", 1),
                                               found(2, dut_idcodes[1], "OMBVD520Y4", 3),
                                               found(3, dut_idcodes[2], "DRVVD630Z6", 4)}));

    // The Ombrel's board answers with the id of another device.
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_duts.json");
    nlohmann::json duts = nlohmann::json::parse(in);
    duts["slots"][2]["idcode"] = "0x02E0FEFD";  // the rig FPGA's
    m_manager.reset();
    use_boards("pltv_rig:" + write_board("pltv_duts", duts.dump()));
    ready_rig();
    make_manager();
    const auto [mismatched, mismatch_lines] = set_up();
    EXPECT_FALSE(mismatched);
    EXPECT_EQ(mismatch_lines,
              (std::vector<std::string>{found(1, dut_idcodes[0], "HLCVD410X2", 1),
                                        "E Pellam Trelvin failed JTAG Chain Setup -- fail to match 0x02E0FEFD in database",
                                        found(3, dut_idcodes[2], "DRVVD630Z6", 4)}));
}

// A passive test of a DUT that does not configure fails, and its log
// names why; the good rig passes with no error posted.
TEST_F(PgmdPltvExecute, AGoodRigPassesCleanAndADutThatStaysUnconfiguredFails)
{
    const std::string line = "CMD @HLCVD410X2 @Passive Serial @1.8 V @- @-";
    const auto test = [&] {
        MSG_CAPTURE capture;
        const std::vector<std::string> out = run({line});
        return std::make_pair(out, capture.texts(MSG_KIND_ERROR));
    };
    const auto [good, good_errors] = test();
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(good.front(), "RESULT 0 ==> " + line + " - Pass");
    EXPECT_EQ(good_errors, std::vector<std::string>{});

    // The DUT's CONF_DONE never rises.
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_rig.json");
    nlohmann::json rig = nlohmann::json::parse(in);
    rig["devices"][0]["hub"]["nodes"][0]["conf_done"] = "never";
    m_manager.reset();
    use_boards(write_board("pltv_rig", rig.dump()) + ":pltv_duts");
    ready_rig();
    make_manager();
    const auto [out, errors] = test();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "RESULT 0 ==> " + line + " - Fail");
    EXPECT_THAT(out, Contains("Trelvin (Passive) configuration failed -- CONDONE failed to go high"));
    EXPECT_THAT(errors, Contains("Pellam Trelvin Test -- RESULT 0 ==> " + line + " - Fail"));
}

// A DUT fault switched on the running rig with simboard fails the passive
// test and names the check, as the same fault in the board file does.
TEST_F(PgmdPltvExecute, ADutFaultSwitchedOnTheRigFailsThePassiveTest)
{
    const std::string line = "CMD @HLCVD410X2 @Passive Serial @1.8 V @- @-";
    const struct
    {
        const char* name;
        const char* value;
        const char* check;
    } faults[] = {
        {"nstatus_low_at_clock", "1000", "Passive configuration failed -- NSTATUS goes low at 1000 clock cycles"},
        {"nstatus", "stuck_low", "Configuration checkout fail - NSTATUS stays low after NCONFIG was released"},
        {"conf_done", "never", "Trelvin (Passive) configuration failed -- CONDONE failed to go high"},
        {"design_idcode", "0x02E99EFD", "Configuration checkout fail - JTAG atom checking fail"},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        ASSERT_EQ(run_program("simboard", {"clear", "pltv_rig", "1"}), 0);
        ASSERT_EQ(run_program("simboard", {"fault", "pltv_rig", "1", fault.name, fault.value}), 0);
        MSG_CAPTURE capture;
        const std::vector<std::string> out = run({line});
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.front(), "RESULT 0 ==> " + line + " - Fail");
        EXPECT_THAT(out, Contains(fault.check));
        EXPECT_THAT(out, Not(Contains("Configuration failed because of VJI error"))) << "the cable worked";
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), Contains("Pellam Trelvin Test -- RESULT 0 ==> " + line + " - Fail"));
    }
}

// An unpacked project's zentrel.ini would choose the folder whose
// zentrel_pgm and zentrel_cpf the board test starts: it is not applied, and
// says so; the programs stay the installed ones.
TEST(PgmdPltvSettings, AWorkingFolderFileNamingTheProgramFolderIsNotApplied)
{
    const fs::path here = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("pgmd_pltv_settings_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    std::ofstream("zentrel.ini") << "PGMD_PLTV_PROGRAM_FOLDER = " << folder.string() << "/evil\n";
    const char* named = std::getenv("ZENTREL_INI");
    const std::string kept = named ? named : "";
    unsetenv("ZENTREL_INI");
    unsetenv("ZENTREL_INI_SAID");
    testing::internal::CaptureStderr();
    cfg_read_ini_file();
    const std::string program = PGMD_PLTV_ENGINE::program_path("zentrel_cpf");
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(here);
    if (named)
        setenv("ZENTREL_INI", kept.c_str(), 1);
    cfg_read_ini_file();
    fs::remove_all(folder);
    EXPECT_EQ(program.find("/evil"), std::string::npos) << program;
    EXPECT_THAT(said, ::testing::HasSubstr("The setting PGMD_PLTV_PROGRAM_FOLDER of " + (folder / "zentrel.ini").string() +
                                           " is not applied"));
}
