// The engine's own family steps on the simulated passive-serial board,
// over recording algorithms registered for every family: the calls each
// step makes, in its family's order, and how their returns feed the run's
// result (golden call traces per scenario).
#include "pgme_recording_algorithm.h"
#include "pgme_sim_fixture.h"

#include "messaging.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PgmeFamilySteps : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        g_trace.clear();
        g_failing.clear();
        g_quenby_speedmode = false;
        g_flash_name.clear();
        register_recording_algorithms();
    }
    void TearDown() override
    {
        for (unsigned step = 0; step < PGME_STEP_COUNT; ++step)
            PGME_FAMILY_REGISTRY::set_algorithm(PGME_RUN_STEP(step), nullptr);
        PGME_SIM_FIXTURE::TearDown();
    }
    struct DEVICE
    {
        const char* name;
        unsigned mask;
        const char* display = "";
    };
    void chain_of(const std::vector<DEVICE>& devices)
    {
        std::vector<std::string> names;
        for (const DEVICE& device : devices)
            names.push_back(device.name);
        make_chain(names);
        for (size_t i = 0; i < devices.size(); ++i)
        {
            m_chain[i]->set_user_display_name(devices[i].display);
            // A loader's FPGA is configured; its own operations go to the
            // key mask the recording loaders read.
            const bool loader = devices[i].display[0] != '\0' && std::string(devices[i].display) != "automotive";
            m_chain[i]->set_operation_mask(loader ? 0 : devices[i].mask);
            m_chain[i]->set_key_operation_mask(loader ? devices[i].mask : 0);
        }
    }
    // The run's trace; its final message is checked too.
    std::vector<std::string> run(PGM_PROGRAMMING_MODE mode, bool expected, const char* outcome)
    {
        g_trace.clear();
        MSG_CAPTURE capture;
        EXPECT_EQ(m_engine.engage(mode, &m_chain, false, nullptr), expected);
        const auto messages = capture.messages();
        EXPECT_GE(messages.size(), 2u);
        if (messages.size() >= 2)
        {
            EXPECT_EQ(messages[messages.size() - 2].text, outcome);
        }
        m_texts.clear();
        for (const MSG_CAPTURED& message : messages)
            m_texts.push_back(message.text);
        return g_trace;
    }
    std::vector<std::string> m_texts;
};

const char* const SUCCESS = "Successfully performed operation(s)";
const char* const FAILED = "Operation failed";

}  // namespace

TEST_F(PgmeFamilySteps, CpldFamiliesRunInTheirOwnOrders)
{
    // CPLD (erase, program, verify), Brelk II (program and verify with the
    // normal read, security), Rendal (a security-only request gains verify).
    chain_of({{"ZM2P32", 0x83}, {"ZBV240", 0x13}, {"ZB3032A", 0x10}});
    m_chain[2]->set_filename("rendal.pof");
    const std::vector<std::string> trace = {
        "RENDAL.init(2)",       "RENDAL.read_silicon_id(2)", "RENDAL.verify(2)",         "RENDAL.secure(2)",
        "RENDAL.release_device_lock(2)",
        "BRELKII.init(all)",    "BRELKII.erase(all)",        "BRELKII.program(all)",     "BRELKII.verify(all,15)",
        "BRELKII.secure(all)",
        "CPLD.init(all)",       "CPLD.erase(all)",           "CPLD.program(all)",        "CPLD.verify(all)",
        "RENDAL.end(all)",      "BRELKII.end(all)",          "CPLD.end(all)",
    };
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    EXPECT_EQ(m_chain[2]->get_operation_mask(), 0x12u);
}

TEST_F(PgmeFamilySteps, RendalTakesEachDeviceByItsOwnMask)
{
    chain_of({{"ZB3032A", 0x2}, {"ZB7128AE", 0x97}, {"ZB7256B", 0}, {"ZB7256B", 0x8}});
    const std::vector<std::string> trace = {
        "RENDAL.init(0)",      "RENDAL.read_silicon_id(0)", "RENDAL.verify(0)", "RENDAL.release_device_lock(0)",
        "RENDAL.init(1)",      "RENDAL.read_silicon_id(1)", "RENDAL.erase(1)",  "RENDAL.blank_check(1)",
        "RENDAL.program(1)",   "RENDAL.program_verify(1)",  "RENDAL.secure(1)", "RENDAL.release_device_lock(1)",
        "RENDAL.init(3)",      "RENDAL.read_silicon_id(3)", "RENDAL.exam(3)",   "RENDAL.release_device_lock(3)",
        "RENDAL.end(all)",
    };
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    // A failing device ends the step: the next is not touched, and the run
    // unlocks the families of its ending order.
    g_failing = {"RENDAL.read_silicon_id(0)"};
    const std::vector<std::string> failed = {
        "RENDAL.init(0)", "RENDAL.read_silicon_id(0)", "RENDAL.unlock(all)", "CPLD.unlock(all)",
        "BRELKII.unlock(all)", "ASC.unlock(all)", "MARREL1.unlock(all)", "EKP.unlock(all)",
    };
    EXPECT_EQ(run(PGM_JTAG, false, FAILED), failed);
}

TEST_F(PgmeFamilySteps, ACountMismatchFailsTheRunAndSkipsTheRest)
{
    chain_of({{"ZM2P32", 0x87}, {"ZM2P32", 0x1}});
    g_failing = {"CPLD.program(all)"};
    const std::vector<std::string> trace = {
        "CPLD.init(all)",     "CPLD.erase(all)",   "CPLD.blank_check(all)",
        "CPLD.program(all)",  "RENDAL.unlock(all)", "CPLD.unlock(all)", "BRELKII.unlock(all)",
        "ASC.unlock(all)",    "MARREL1.unlock(all)", "EKP.unlock(all)",
    };
    // Every family's object of the run exists by its ending, which unlocks
    // them in its own order.
    EXPECT_EQ(run(PGM_JTAG, false, FAILED), trace);
}

TEST_F(PgmeFamilySteps, BrelkStringentVerifyReadsOnlyAutomotiveDevicesWithBothMargins)
{
    cfg_set_value("pgme_brelkii_es_stringent_verify", "on");
    chain_of({{"ZBV240", 0x3}, {"ZBV240", 0x3, "automotive"}});
    const std::vector<std::string> trace = {
        "BRELKII.init(all)",      "BRELKII.erase(all)",      "BRELKII.program(all)",
        "BRELKII.verify(1,14)",   "BRELKII.verify(1,13)",    "BRELKII.end(all)",
    };
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    // Without an automotive device nothing is verified and the run stands.
    m_chain[1]->set_user_display_name("");
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS),
              (std::vector<std::string>{"BRELKII.init(all)", "BRELKII.erase(all)", "BRELKII.program(all)",
                                        "BRELKII.end(all)"}));
    cfg_set_value("pgme_brelkii_es_stringent_verify", "");
}

TEST_F(PgmeFamilySteps, SocketFamiliesRunInSocketMode)
{
    // Sorvik in the socket takes each operation in turn and always ends;
    // active serial in the socket ends with the other families.
    chain_of({{"ZB7064A", 0x13}});
    EXPECT_EQ(run(PGM_IN_SOCKET, true, SUCCESS),
              (std::vector<std::string>{"SORVIK.init()", "SORVIK.erase()", "SORVIK.blank_check()", "SORVIK.program()",
                                        "SORVIK.verify()", "SORVIK.secure()", "SORVIK.end()"}));
    g_failing = {"SORVIK.erase()"};
    std::vector<std::string> got = run(PGM_IN_SOCKET, false, FAILED);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3),
              (std::vector<std::string>{"SORVIK.init()", "SORVIK.erase()", "SORVIK.end()"}));
    // A JTAG run programs through the STAPL program alone.
    g_failing.clear();
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), std::vector<std::string>{"SORVIK.program_with_jam_file()"});
}

TEST_F(PgmeFamilySteps, Marrel1FilesOnAMarrel2DeviceAreRefused)
{
    chain_of({{"ZM1C4", 0x3}});
    // The probe opens the socket's device as a Marrel2 device.
    std::vector<std::string> got = run(PGM_IN_SOCKET, false, FAILED);
    const std::vector<std::string> probe = {"MARREL1.create_cpld_device_chain()", "CPLD~probe.init(all)",
                                            "CPLD~probe.unlock(all)"};
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3), probe);
    EXPECT_NE(std::find(m_texts.begin(), m_texts.end(),
                        "Can't program MARREL2 device with MARREL1 Programmer Object File in current version of the "
                        "Zentrel software"),
              m_texts.end());
    // The probe finds none: the device is programmed and the hardware
    // parameters restored at the end.
    g_failing = {"CPLD~probe.init(all)"};
    const std::vector<std::string> trace = {
        "MARREL1.create_cpld_device_chain()", "CPLD~probe.init(all)", "CPLD~probe.unlock(all)",
        "MARREL1.init(all)", "MARREL1.program(all)", "MARREL1.verify(all)", "MARREL1.finalize()",
    };
    EXPECT_EQ(run(PGM_IN_SOCKET, true, SUCCESS), trace);
}

TEST_F(PgmeFamilySteps, ConfigurationDevicesTakeTheAlgorithmTheSettingNames)
{
    chain_of({{"ZT16", 0x87}});
    // The block-based algorithm: two passes, then the chain unlocked.
    const std::vector<std::string> pass = {"erase(all)", "blank_check(all)", "program(all)", "verify(all)",
                                           "end(all)"};
    std::vector<std::string> trace = {"SOLN.init(all)", "SOLN.pass(1)"};
    for (const std::string& call : pass)
        trace.push_back("SOLN." + call);
    trace.push_back("SOLN.pass(2)");
    for (const std::string& call : pass)
        trace.push_back("SOLN." + call);
    trace.push_back("SOLN.unlock_chain()");
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    // A short count ends the passes without end; the chain is unlocked.
    g_failing = {"SOLN.program(all)"};
    std::vector<std::string> failed = run(PGM_JTAG, false, FAILED);
    const std::vector<std::string> first = {"SOLN.init(all)", "SOLN.pass(1)", "SOLN.erase(all)",
                                            "SOLN.blank_check(all)", "SOLN.program(all)", "SOLN.unlock_chain()"};
    ASSERT_GE(failed.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(failed.begin(), failed.begin() + long(first.size())), first);
    // The older algorithm: examine after program, its end with the others.
    g_failing.clear();
    cfg_set_value("PGME_REVERT_TALLOW_ALGO", "on");
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS),
              (std::vector<std::string>{"TALLOW.init(all)", "TALLOW.erase(all)", "TALLOW.blank_check(all)",
                                        "TALLOW.program(all)", "TALLOW.verify(all)", "TALLOW.end(all)"}));
    cfg_set_value("PGME_REVERT_TALLOW_ALGO", "");
}

TEST_F(PgmeFamilySteps, FlashFpgaProgramsItsConfigurationBitsLast)
{
    chain_of({{"ZQ02SA", 0x83}});
    const std::vector<std::string> trace = {
        "QUENBY.init(all)",        "QUENBY.check_icb_bits()", "QUENBY.check_speedmode()", "QUENBY.erase(all)",
        "QUENBY.program(all,1-5)", "QUENBY.verify(all,15)",   "QUENBY.program(all,0-0)",
        "QUENBY.special_end(done,all)", "QUENBY.end(all)",
    };
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    // The fast mode handles the device whole: no special_end, no end.
    g_quenby_speedmode = true;
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS),
              (std::vector<std::string>{"QUENBY.init(all)", "QUENBY.check_icb_bits()", "QUENBY.check_speedmode()",
                                        "QUENBY.speedmode(all)"}));
    // A failure ends with the done bits left clear.
    g_quenby_speedmode = false;
    g_failing = {"QUENBY.verify(all,15)"};
    std::vector<std::string> failed = run(PGM_JTAG, false, FAILED);
    const std::vector<std::string> first = {
        "QUENBY.init(all)",        "QUENBY.check_icb_bits()", "QUENBY.check_speedmode()", "QUENBY.erase(all)",
        "QUENBY.program(all,1-5)", "QUENBY.verify(all,15)",   "QUENBY.special_end(failed,all)", "QUENBY.end(all)",
    };
    ASSERT_GE(failed.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(failed.begin(), failed.begin() + long(first.size())), first);
}

TEST_F(PgmeFamilySteps, FlashLoadersRunPositionByPosition)
{
    // Two NAND loaders each run once with an object of their own; the
    // quad-SPI loader takes its position's operations; the parallel loader
    // erases and programs with the two passes of program.
    chain_of({{"ZN1F40", 0x3, "QPFL"}, {"ZN1F40", 0x1, "NPFL"}, {"ZN1F40", 0x2, "NPFL"}, {"ZN1F40", 0x5, "PFL"},
              {"ZN1F40", 0x1, "PR"}, {"ZN1F40", 0x1, "EKP"}});
    const std::vector<std::string> trace = {
        "QPFL.init(0)",       "QPFL.erase(0)",      "QPFL.program(0)",       "QPFL.verify(0)",  "QPFL.end(0)",
        "NPFL.init(1)",       "NPFL.erase(1,program)", "NPFL.program(1)",    "NPFL.end(1)",
        "NPFL.init(2)",       "NPFL.verify(2)",     "NPFL.end(2)",
        "PFL.init(3)",        "PFL.erase(3)",       "PFL.blank_check(3)",    "PFL.program(3)",  "PFL.end(3)",
        "PR.init(4)",         "PR.program(4)",      "PR.end(4)",
        "EKP.program(all)",   "EKP.end(all)",
    };
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    // The first NAND loader fails: the second is not run, nor anything after.
    g_failing = {"NPFL.program(1)"};
    std::vector<std::string> failed = run(PGM_JTAG, false, FAILED);
    const std::vector<std::string> until = {"QPFL.init(0)", "QPFL.erase(0)", "QPFL.program(0)", "QPFL.verify(0)",
                                            "QPFL.end(0)",  "NPFL.init(1)",  "NPFL.erase(1,program)",
                                            "NPFL.program(1)", "NPFL.end(1)"};
    ASSERT_GE(failed.size(), until.size());
    EXPECT_EQ(std::vector<std::string>(failed.begin(), failed.begin() + long(until.size())), until);
    for (size_t i = until.size(); i < failed.size(); ++i)
        EXPECT_NE(failed[i].find(".unlock("), std::string::npos) << failed[i];
    // In-socket runs never reach the loaders.
    g_failing.clear();
    chain_of({{"ZM2P32", 0x3, "QPFL"}, {"ZM2P32", 0x1, "SFL"}, {"ZM2P32", 0x1, "PR"}, {"ZM2P32", 0x1, "EKP"}});
    EXPECT_EQ(run(PGM_IN_SOCKET, true, SUCCESS), (std::vector<std::string>{"EKP.program(all)", "EKP.end(all)"}));
}

TEST_F(PgmeFamilySteps, SerialFlashLoaderProgramsOrNamesTheRigFlash)
{
    cfg_set_user_ini_int_value(94, 0);
    chain_of({{"ZN1F40", 0x83, "SFL"}});
    const std::vector<std::string> trace = {"SFL.init(all)", "SFL.erase(all)", "SFL.program(all)", "SFL.verify(all)",
                                            "SFL.end()"};
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS), trace);
    EXPECT_NE(std::find(m_texts.begin(), m_texts.end(), "Start Serial Flash Loader programming"), m_texts.end());
    EXPECT_NE(std::find(m_texts.begin(), m_texts.end(), "End Serial Flash Loader programming"), m_texts.end());
    // A test rig only asks for the flash: its code goes to bits 11 to 13 of
    // setting 94, the other bits stay, nothing is programmed, so the run
    // does not succeed.
    cfg_set_user_ini_int_value(94, 0x400 | 0x3800 | 0x5);
    g_flash_name = "N25Q512";
    const std::vector<std::string> rig = run(PGM_JTAG, false, FAILED);
    ASSERT_FALSE(rig.empty());
    EXPECT_EQ(rig.front(), "SFL.read_jic_silicon_id(0)");
    EXPECT_EQ(std::count_if(rig.begin(), rig.end(), [](const std::string& call) { return call.rfind("SFL.", 0) == 0; }),
              1);
    EXPECT_EQ(cfg_get_user_ini_int_value(94), 0x400 | (4 << 11) | 0x5);
    // A flash outside the table is an internal error.
    g_flash_name = "KELSO4";
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.engage(PGM_JTAG, &m_chain, false, nullptr); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"Unsupported KELSO/KELSQ device for Pellam Trelvin"});
    cfg_set_user_ini_int_value(94, 0);
}

TEST_F(PgmeFamilySteps, ActiveSerialRunEndsOnlyAfterEveryStep)
{
    chain_of({{"ZS16", 0x83}});
    const std::vector<std::string> trace = {
        "AS.init()",  "AS.enable_4byte_addressing()", "AS.kelsq_initialize()",     "AS.check_block_protection()",
        "AS.erase()", "AS.program()",                 "AS.verify()",               "AS.disable_4byte_addressing()",
        "AS.end()",
    };
    EXPECT_EQ(run(PGM_ACTIVE_SERIAL, true, SUCCESS), trace);
    // A protected flash: no erase, no end, the algorithm unlocked.
    g_failing = {"AS.check_block_protection()"};
    EXPECT_EQ(run(PGM_ACTIVE_SERIAL, false, FAILED),
              (std::vector<std::string>{"AS.init()", "AS.enable_4byte_addressing()", "AS.kelsq_initialize()",
                                        "AS.check_block_protection()", "AS.unlock(all)"}));
}

TEST_F(PgmeFamilySteps, KeyStepsEndWhatTheyBegan)
{
    // Flash-FPGA key programming ends after init even when the key fails;
    // the key-programming step ends its devices whatever the count.
    chain_of({{"ZQ02SA", 0x1, "QKEY"}, {"ZN1F40", 0x1, "EKP"}});
    EXPECT_EQ(run(PGM_JTAG, true, SUCCESS),
              (std::vector<std::string>{"QKEY.init(all)", "QKEY.program_key(all)", "QKEY.end(all)",
                                        "EKP.program(all)", "EKP.end(all)"}));
    g_failing = {"QKEY.program_key(all)"};
    std::vector<std::string> failed = run(PGM_JTAG, false, FAILED);
    ASSERT_GE(failed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(failed.begin(), failed.begin() + 3),
              (std::vector<std::string>{"QKEY.init(all)", "QKEY.program_key(all)", "QKEY.end(all)"}));
    EXPECT_EQ(std::count(failed.begin(), failed.end(), "EKP.program(all)"), 0);
    g_failing = {"EKP.program(all)"};
    failed = run(PGM_JTAG, false, FAILED);
    const std::vector<std::string> ekp = {"EKP.program(all)", "EKP.end(all)"};
    EXPECT_NE(std::search(failed.begin(), failed.end(), ekp.begin(), ekp.end()), failed.end());
}
