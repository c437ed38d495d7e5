// The engine's run as a front end drives it on the fiip board: program the
// FPGAs, sign them, mark devices with 0x200, set the operation, run. What
// reached the models is read back from the board tool and the reports; the
// set-up's refusals come from the models' switches.
#include "fidq_sim_fixture.h"

#include "settings.h"

#include <cstdio>
#include <functional>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace {

const uint32_t OP_INJECT = 0x200;

class FidqEngineRun : public FidqManagerFiip
{
protected:
    static constexpr unsigned ZT1A = 0, ZD10SX = 2, ZC10A = 3;

    void TearDown() override
    {
        cfg_set_user_ini_int_value(89, 0);
        FidqManagerFiip::TearDown();
    }
    // Programs both frame-based FPGAs (ZT1A with these options), attaches
    // the sector-family design and signs what was programmed.
    void program_and_sign(const std::string& zt1a_options = "--hub 1")
    {
        attach_for_programming(make_file("ZT1A", "zt1a.sof", zt1a_options), ZT1A);
        attach_for_programming(make_file("ZD10SX", "zd10sx.sof", "--hub 7"), ZD10SX);
        ASSERT_TRUE(m_manager.set_programming_file(ZC10A, FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
        ASSERT_TRUE(m_manager.start_programming(true));
        m_engine.m_manager = &m_manager;
        MSG_CAPTURE capture;
        ASSERT_TRUE(m_engine.set_signature());
        m_signing = capture.texts(MSG_KIND_INFO);
    }
    // Sets board faults as a user would between two runs.
    void fault(const std::string& device, const std::string& what)
    {
        sld_test_reset();
        vji_test_reset();
        board_tool_on("fault fiip " + device + " " + what);
        ASSERT_TRUE(m_manager.set_vji_hardware(FIIP_BOARD_ID));
    }
    uint32_t run(uint32_t operation, std::initializer_list<unsigned> devices, uint32_t iteration = 0)
    {
        for (PGM_CHAIN_ELEMENT* element : m_manager.m_device_chain)
            element->set_operation_mask(0);
        for (unsigned device : devices)
            m_manager.m_device_chain[device]->set_operation_mask(OP_INJECT);
        m_engine.set_engine_operation(false, 0xFFFFFFFF);
        m_engine.set_engine_operation(true, operation);
        m_engine.m_iteration = iteration;
        return m_engine.run();
    }
    std::string shown(const std::string& device, const std::string& what)
    {
        sld_test_reset();
        vji_test_reset();
        const std::string state = board_state(device);
        const size_t at = state.find(what);
        EXPECT_TRUE(m_manager.set_vji_hardware(FIIP_BOARD_ID));
        return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
    }

    FIDQ_ENGINE m_engine;
    std::vector<std::string> m_signing;
};

// Signing writes each design's signature and divisor into its IP; a run
// then reads the arrays of all three generations through the set-up that
// checks those signatures.
TEST_F(FidqEngineRun, SignedDesignsAreReadBackEndToEnd)
{
    program_and_sign();
    EXPECT_EQ(m_signing, (std::vector<std::string>{"Program signature into device 1.", "Program signature into device 3."}));
    m_engine.m_device_chain = &m_manager.m_device_chain;
    char expected[32];
    std::snprintf(expected, sizeof(expected), "signature 0x%08X", m_engine.create_signature(ZT1A));
    EXPECT_EQ(shown("ZT1A", "signature"), expected);

    fault("ZT1A", "flip_bit 0x12:0x345");
    MSG_CAPTURE capture;
    EXPECT_EQ(run(FIDQ_ENGINE_READ_EMR_ARRAY, {ZT1A, ZD10SX, ZC10A}), 0u);
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty()) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    const std::vector<std::string> lines = capture.texts(MSG_KIND_INFO);
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Reading EMR array");
    EXPECT_EQ(lines[1], "1 frame error(s) detected in device 1.");
    EXPECT_EQ(lines[3], "No frame error detected in device 3.");
    EXPECT_EQ(lines.back(), "No frame error detected in device 4.") << "read over its mailbox";
    EXPECT_EQ(m_engine.get_engine_operation(), 0u) << "a simple operation clears its bits";
}

// Each refusal of the set-up with its status and message; nothing runs. A
// mailbox that does not answer is named as such (it was "not in usermode").
TEST_F(FidqEngineRun, TheSetUpRefusesWhatTheModelsShow)
{
    program_and_sign();
    struct CASE
    {
        const char* device;
        const char* fault;  // set before the run, cleared after
        std::initializer_list<unsigned> marked;
        uint32_t status;
        const char* error;
    } const cases[] = {
        {"ZT1A", "array_gap 1", {ZT1A}, FIDQ_ENGINE_EMR_ARRAY_FAILED, "Failed to read EMR cache of device 1."},
        {"ZC10A", "not_configured 1", {ZT1A, ZC10A}, FIDQ_ENGINE_NOT_IN_USER_MODE, "Device 4 is not in usermode. "},
        {"ZC10A", "silent_mailbox 1", {ZC10A}, FIDQ_ENGINE_NOT_IN_USER_MODE,
         "Device 4 does not answer over the mailbox of its secure device manager as its firmware does: whether it "
         "is in user mode cannot be read"},
        {"ZC10A", "short_responses 1", {ZC10A}, FIDQ_ENGINE_NOT_IN_USER_MODE,
         "Device 4 does not answer over the mailbox of its secure device manager as its firmware does: whether it "
         "is in user mode cannot be read"},
        {"cable", "bad_chain 1", {ZT1A}, FIDQ_ENGINE_SETUP_FAILED,
         "Unexpected error in JTAG server -- error code 7"},  // the hub's error
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        fault("ZT1A", "flip_bit 0x12:0x345");
        fault(c.device, c.fault);
        MSG_CAPTURE capture;
        EXPECT_EQ(run(FIDQ_ENGINE_READ_EMR_ARRAY, c.marked), c.status);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        if (*c.error)
        {
            EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
        }
        EXPECT_TRUE(capture.texts(MSG_KIND_INFO).empty() || capture.texts(MSG_KIND_INFO)[0] != "Reading EMR array");
        fault(c.device, std::string(c.fault).substr(0, std::string(c.fault).find(' ')) + " 0");
    }
}

TEST_F(FidqEngineRun, AnotherDesignOrNoIpFailsTheSetUp)
{
    program_and_sign();
    // The design in the device is not the attached one.
    ASSERT_TRUE(m_manager.set_programming_file(ZT1A, FIO_PATH(make_file("ZT1A", "other.sof", "--hub 1 --seed 8"))));
    MSG_CAPTURE capture;
    EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZT1A}, 5), FIDQ_ENGINE_SIGNATURE_MISMATCH);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Signature of device 1 mismatch."});

    // A hub without the IP, and a design without a hub.
    attach_for_programming(make_file("ZD10SX", "test_node.sof", "--hub 1"), ZD10SX);
    attach_for_programming(make_file("ZT1A", "plain.sof", "--hub 0"), ZT1A);
    ASSERT_TRUE(m_manager.start_programming(true));
    MSG_CAPTURE test_node;
    EXPECT_EQ(run(FIDQ_ENGINE_CHECK_EMR, {ZD10SX}), FIDQ_ENGINE_IP_NOT_FOUND);
    EXPECT_EQ(test_node.texts(MSG_KIND_ERROR), std::vector<std::string>{"Fault Injection IP not loaded on device 3"});
    MSG_CAPTURE no_hub;
    EXPECT_EQ(run(FIDQ_ENGINE_CHECK_EMR, {ZT1A}), FIDQ_ENGINE_SETUP_FAILED);
    EXPECT_EQ(no_hub.texts(MSG_KIND_ERROR), std::vector<std::string>{"Fault Injection IP not loaded on device 1"});
}

// Nothing marked, or nothing at all: a clear refusal before anything opens.
TEST_F(FidqEngineRun, ARunWithNothingToInjectIsRefused)
{
    m_engine.m_manager = &m_manager;
    MSG_CAPTURE capture;
    EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {}, 1), FIDQ_ENGINE_NOTHING_TO_RUN);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"No device of the chain is selected for fault injection."});
    // Signing with nothing marked for programming opens nothing and says so.
    MSG_CAPTURE unsigned_run;
    EXPECT_TRUE(m_engine.set_signature());
    EXPECT_EQ(unsigned_run.texts(MSG_KIND_WARNING), std::vector<std::string>{"No device is programmed with signature."});

    m_manager.clear_device_chain();
    MSG_CAPTURE empty;
    EXPECT_EQ(m_engine.run(), FIDQ_ENGINE_NOTHING_TO_RUN);
    EXPECT_EQ(empty.texts(MSG_KIND_ERROR), std::vector<std::string>{
                                               "The device chain is empty: there is no device to run fault injection on."});
}

// The sector family takes its upsets through command 61; a read-back run
// (which waits for their detection) drains them through command 60, a fifth
// past the four-entry list with its warning. The interval between injections
// passes on the virtual clock.
TEST_F(FidqEngineRun, CountedInjectionIntoTheSectorFamilyIsReadBack)
{
    program_and_sign();
    map_sector_family(ZC10A);
    cfg_set_user_ini_int_value(89, 700);
    MSG_CAPTURE capture;
    const uint64_t before = gen_get_tick_count_us();
    EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZC10A}, 5), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    EXPECT_GE(gen_get_tick_count_us() - before, 4 * 700000u) << "four pauses between five injections";
    EXPECT_EQ(capture.texts(MSG_KIND_INFO).front(), "Injects 5 error(s) into device(s)");
    // The board's time passed with the pauses: some may be found already.
    unsigned found = 0, waiting = 0;
    EXPECT_EQ(std::sscanf(shown("ZC10A", "upset queue").c_str(), "upset queue %u found, %u waiting", &found, &waiting),
              2);
    EXPECT_EQ(found + waiting, 5u) << "the board tool sees what this program injected";
    MSG_CAPTURE read;
    EXPECT_EQ(run(FIDQ_ENGINE_READ_EMR_ARRAY, {ZC10A}), 0u);
    const std::vector<std::string> lines = read.texts(MSG_KIND_INFO);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "4 frame error(s) detected in device 4.") << "its list holds four";
    EXPECT_EQ(read.texts(MSG_KIND_WARNING),
              std::vector<std::string>{
                  "Fault injection IP on device 4 does not have enough memory to store frame error."});
    EXPECT_EQ(shown("ZC10A", "upset queue"), "upset queue    0 found, 0 waiting for detection") << "all were read";
}

// The transfer on the controller's switches: each failing row makes three
// attempts, posts the flags of the last once and fails the run with nothing
// written; a CRC error on the first attempt only is retried into success.
TEST_F(FidqEngineRun, FailedTransfersFailTheRun)
{
    program_and_sign();
    attach_with_map(ZT1A, "ZT1A", {{0, 0x12, 0x345, 0x1}}, "--hub 1");  // the programmed design, with its map
    struct CASE
    {
        const char* fault;
        uint32_t status;
        const char* error;  // "" for none
        const char* attempts;
    } const cases[] = {
        {"crc_error_first 3", FIDQ_ENGINE_OPERATION_FAILED,
         "PR operation failed - PR_READY is 1, PR_DONE is 1, PR_ERROR is 0 and CRC_ERROR is 1", "fff"},
        {"pr_error 1", FIDQ_ENGINE_OPERATION_FAILED,
         "PR operation failed - PR_READY is 1, PR_DONE is 0, PR_ERROR is 1 and CRC_ERROR is 0", "fff"},
        // Done already set: no data goes out, so the controller ends a transfer without any.
        {"done_already 1", FIDQ_ENGINE_OPERATION_FAILED,
         "PR operation failed - PR_READY is 1, PR_DONE is 0, PR_ERROR is 1 and CRC_ERROR is 0", "fff"},
        {"ready_never 1", FIDQ_ENGINE_OPERATION_FAILED,
         "PR operation failed - PR_READY is 0, PR_DONE is 0, PR_ERROR is 0 and CRC_ERROR is 0", "fff"},
        // Last: the error it injects is found by the next run's first read.
        {"crc_error_first 1", 0, "", "fs"},
    };
    m_manager.m_debug_mode = true;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        const std::string name = std::string(c.fault).substr(0, std::string(c.fault).find(' '));
        fault("ZT1A", c.fault);
        const std::string before = shown("ZT1A", "differences");
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZT1A}, 1), c.status);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        EXPECT_EQ(errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        std::string attempts;
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
            if (line.text.rfind("Device 1 send PR data", 0) == 0)
                attempts += line.text.find("successfully") != std::string::npos ? "s" : "f";
        EXPECT_EQ(attempts, c.attempts);
        if (c.status != 0)
        {
            EXPECT_EQ(shown("ZT1A", "differences"), before) << "nothing was written";
        }
        fault("ZT1A", name + " 0");
    }
}

// A stream the controller refuses is not written: a changed data word
// without its CRC, two blocks in the wrong order, an end block cut short, in
// the streams of both frame generations.
TEST_F(FidqEngineRun, TheControllerChecksContentCrcAndOrder)
{
    program_and_sign();
    struct DEVICE
    {
        unsigned index;
        const char* name;
        const char* options;
    } const devices[] = {{ZT1A, "ZT1A", "--hub 1"}, {ZD10SX, "ZD10SX", "--hub 7"}};
    const auto at = [](std::vector<uint32_t>& w, uint32_t word) {
        const auto found = std::find(w.begin(), w.end(), word);
        EXPECT_NE(found, w.end());
        return found;
    };
    struct CASE
    {
        const char* what;
        std::function<void(std::vector<uint32_t>&)> change;
        const char* error;
        const char* only = nullptr;  // the one device whose stream has this
    } const cases[] = {
        {"a data bit without its CRC", [&](std::vector<uint32_t>& w) { *(at(w, 0x1A1C6u) + 7) ^= 0x10; },
         "PR operation failed - PR_READY is 1, PR_DONE is 1, PR_ERROR is 0 and CRC_ERROR is 1"},
        {"the opening blocks swapped",
         [&](std::vector<uint32_t>& w) {
             const auto open = at(w, 0x193B0u);
             std::swap_ranges(open, open + 3, open + 3);
         },
         "PR operation failed - PR_READY is 1, PR_DONE is 0, PR_ERROR is 1 and CRC_ERROR is 0"},
        {"the end block cut",
         [&](std::vector<uint32_t>& w) {
             const auto end = at(w, 0xFBAEu);
             w.erase(end + 1, end + 3);
         },
         "PR operation failed - PR_READY is 1, PR_DONE is 0, PR_ERROR is 1 and CRC_ERROR is 0"},
        // The 20nm frame's last check word changed, its block CRC made good again.
        {"a check word that does not match the flipped bit",
         [&](std::vector<uint32_t>& w) {
             const size_t marker = size_t(at(w, 0x1A1C6u) - w.begin());
             const uint32_t header = w[marker + 2];
             const size_t data = 2 * (3 * (header >> 4 & 0x3FFF) + (header >> 18));
             w[marker + 3 + data - 1] ^= 0x8;
             uint32_t& crc = w[marker + 3 + data];
             crc &= 0xFFFF;
             crc |= uint32_t(FIDQ_MANAGER::calculate_crc16(w, uint32_t(marker), uint32_t(data + 3) * 32 + 16, 0xFFFF)) << 16;
         },
         "PR operation failed - PR_READY is 1, PR_DONE is 0, PR_ERROR is 1 and CRC_ERROR is 0", "ZD10SX"},
    };
    for (const DEVICE& d : devices)
    {
        SCOPED_TRACE(d.name);
        attach_with_map(d.index, d.name, {{0, 0x12, 0x345, 0x1}}, d.options);
        ASSERT_EQ(run(FIDQ_ENGINE_CHECK_EMR, {d.index}), 0u) << "marks the FPGA";
        bool hlc4 = false;
        uint32_t bits[3] = {0x345, 0, 0};
        const std::vector<uint32_t> good = m_manager.get_element_frame_prdata(d.index, 0x12, hlc4, 1, bits, false, false);
        ASSERT_TRUE(m_engine.setup_engine(0, true));
        for (const CASE& c : cases)
        {
            if (c.only != nullptr && c.only != std::string(d.name))
                continue;
            SCOPED_TRACE(c.what);
            std::vector<uint32_t> words = good;
            c.change(words);
            MSG_CAPTURE capture;
            EXPECT_FALSE(m_engine.send_prdata(d.index, words, 1, false));
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.error});
        }
        MSG_CAPTURE capture;
        EXPECT_TRUE(m_engine.send_prdata(d.index, good, 1, false)) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        m_engine.setdown_engine();
        EXPECT_EQ(shown(d.name, "differences"), "differences (frame:bit) 1") << "only the intact stream was written";
    }
}

// The frame test: a design without internal scrubbing is refused before any
// injection; on a self-scrubbing design the window of indexes 10 to 14
// injects exactly those bits (the walk goes bit by bit, so the map's bit
// 100 + f of frame 8f gives index f; frames 8f are of the plain layout) and
// finds each in the register; a register that never updates fails at the
// window's first bit.
TEST_F(FidqEngineRun, FrameTestInjectsItsWindowAndFindsEachBit)
{
    std::vector<FIDQ_SMH_ENTRY> entries;
    for (uint32_t f = 0; f < 20; ++f)
        entries.push_back({0, 8 * f, 100 + f, 0x1});
    program_and_sign();
    attach_with_map(ZT1A, "ZT1A", entries, "--hub 1");
    MSG_CAPTURE refused;
    EXPECT_EQ(run(FIDQ_ENGINE_FRAME_TEST, {ZT1A}), FIDQ_ENGINE_OPERATION_FAILED);
    EXPECT_EQ(refused.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Device 1 does not turn on internal scrubbing. FrameTest failed"});

    program_and_sign("--hub 1 --internal-scrubbing 1");
    attach_with_map(ZT1A, "ZT1A", entries, "--hub 1 --internal-scrubbing 1");
    FIDQ_SECURITY window;
    window.overwrite = true;
    window.frame_start = 10;
    window.bit_start = 5;
    m_engine.m_security = &window;
    m_manager.m_debug_mode = true;
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_EQ(run(FIDQ_ENGINE_FRAME_TEST, {ZT1A}), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    std::vector<std::string> tested;
    for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        if (line.text.find(" - FrameTest at ") != std::string::npos)
            tested.push_back(line.text.substr(0, line.text.find(" (")));
    EXPECT_EQ(tested, (std::vector<std::string>{"10) Device 1 - FrameTest at Frame 0x0050 Bit 0x006E",
                                                "11) Device 1 - FrameTest at Frame 0x0058 Bit 0x006F",
                                                "12) Device 1 - FrameTest at Frame 0x0060 Bit 0x0070",
                                                "13) Device 1 - FrameTest at Frame 0x0068 Bit 0x0071",
                                                "14) Device 1 - FrameTest at Frame 0x0070 Bit 0x0072"}));
    EXPECT_EQ(shown("ZT1A", "differences"), "differences (frame:bit) 0") << "the test scrubbed what it injected";

    // The debug file is made exclusively: links of the names the clock may
    // give lead to a file of the user's, which stays as it was.
    const std::string temp = m_root + "/tmp", victim = m_root + "/victim.txt";
    std::filesystem::create_directories(temp);
    std::ofstream(victim) << "mine\n";
    const long now = long(gen_get_seconds());
    for (long second = now; second < now + 120; ++second)
        std::filesystem::create_symlink(victim, temp + "/frame_test_device1_" + std::to_string(second) + ".txt");
    setenv("TMPDIR", temp.c_str(), 1);
    cfg_set_value("FID_SHOW_FRAME_TEST_MSG", "on");
    MSG_CAPTURE to_file(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_EQ(run(FIDQ_ENGINE_FRAME_TEST, {ZT1A}), 0u);
    cfg_set_value("FID_SHOW_FRAME_TEST_MSG", "off");
    unsetenv("TMPDIR");
    std::string named;
    for (const MSG_CAPTURED& line : to_file.of_kind(MSG_KIND_DEBUG))
        if (line.text.rfind("FrameTest debug file: ", 0) == 0)
            named = line.text.substr(std::strlen("FrameTest debug file: "));
    ASSERT_FALSE(named.empty());
    EXPECT_FALSE(std::filesystem::is_symlink(named)) << named;
    std::ifstream written(named);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    for (const char* line : {"10) 0x0050 0x006E\n", "14) 0x0070 0x0072\n"})
    {
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    std::ifstream mine(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(mine)), std::istreambuf_iterator<char>()), "mine\n");

    // A window past the map's twenty bits tests nothing, which is no pass.
    window.frame_start = 20;
    MSG_CAPTURE past;
    EXPECT_EQ(run(FIDQ_ENGINE_FRAME_TEST, {ZT1A}), FIDQ_ENGINE_OPERATION_FAILED);
    EXPECT_EQ(past.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Cannot find any effective error for the specified region for device 1"});
    window.frame_start = 10;

    fault("ZT1A", "emr_stuck 1");
    MSG_CAPTURE missed;
    EXPECT_EQ(run(FIDQ_ENGINE_FRAME_TEST, {ZT1A}), FIDQ_ENGINE_OPERATION_FAILED);
    EXPECT_EQ(missed.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Device 1 - Failed to FrameTest at Frame 0x0050 Bit 0x006E"});
    fault("ZT1A", "emr_stuck 0");
    m_engine.m_security = nullptr;
}

std::vector<int> g_progress;
void record_progress(int value)
{
    g_progress.push_back(value);
}

// The random-sequence test with the map's key of five characters (padded to
// sixteen) and a test size of 3: the three bits read from the end of the
// list the key gives are injected in that order and found, the progress
// runs 0, key, list, percentages and 100. A register that never updates:
// the test still runs to its end with a "Regtest fail" line for each bit,
// and the run fails.
TEST_F(FidqEngineRun, RandomSequenceTestInjectsTheKeysOrder)
{
    std::vector<FIDQ_SMH_ENTRY> entries;
    for (uint32_t f = 0; f < 6; ++f)
        entries.push_back({0, 8 * f, 200 + 3 * f, 0x1});
    program_and_sign();
    attach_with_map(ZT1A, "ZT1A", entries, "--hub 1", [](FIDQ_SMH& map) {
        map.sequence_key = "ABCDE";
        map.sequence_start = 0;
        map.sequence_size = 3;
    });
    std::vector<uint32_t> golden = m_manager.get_random_edcrc_error_bits_list(
        ZT1A, 1, 1, FIDQ_MANAGER::unique_the_key("ABCDE           "));
    ASSERT_EQ(golden.size(), entries.size());
    std::vector<std::string> expected;
    const uint32_t bits = m_manager.get_fid(ZT1A)->type1->edcrc_bit_size;
    for (int k = 0; k < 3; ++k)
    {
        char line[80];
        const uint32_t index = golden[golden.size() - 1 - size_t(k)];
        std::snprintf(line, sizeof(line), "%d) Device 1 - RST at Frame 0x%04X Bit 0x%04X", k, index / bits, index % bits);
        expected.push_back(line);
    }
    m_engine.m_progress_func = &record_progress;
    m_manager.m_debug_mode = true;
    struct CASE
    {
        const char* fault;
        uint32_t status;
        size_t regtest_fails;
    } const cases[] = {{"emr_stuck 0", 0, 0}, {"emr_stuck 1", FIDQ_ENGINE_OPERATION_FAILED, 3}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        fault("ZT1A", c.fault);
        g_progress.clear();
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(run(FIDQ_ENGINE_RANDOM_SEQUENCE_TEST, {ZT1A}), c.status)
            << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        std::vector<std::string> injected;
        size_t fails = 0;
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        {
            if (line.text.find(" - RST at ") != std::string::npos)
                injected.push_back(line.text);
            fails += line.text.rfind("Regtest fail", 0) == 0;
        }
        EXPECT_EQ(injected, expected);
        EXPECT_EQ(fails, c.regtest_fails);
        const std::vector<std::string> infos = capture.texts(MSG_KIND_INFO);
        EXPECT_NE(std::find(infos.begin(), infos.end(), "Device 1 - Random Sequence Test is using ABCDE as sequence key"),
                  infos.end())
            << ::testing::PrintToString(infos);
        EXPECT_EQ(g_progress, (std::vector<int>{0, -1, -2, 16, 33, 50, 100}));
        EXPECT_EQ(shown("ZT1A", "differences"), "differences (frame:bit) 0") << "each bit was scrubbed";
    }
    fault("ZT1A", "emr_stuck 0");
    m_engine.m_progress_func = nullptr;

    // The map's bits stand alone: in double-adjacent mode there is nothing
    // to test, and the run must not say the test passed.
    cfg_set_value("FID_ENABLE_DA_RANDOM_SEQUENCE_TEST", "on");
    MSG_CAPTURE no_pairs;
    EXPECT_EQ(run(FIDQ_ENGINE_RANDOM_SEQUENCE_TEST, {ZT1A}), FIDQ_ENGINE_OPERATION_FAILED);
    cfg_set_value("FID_ENABLE_DA_RANDOM_SEQUENCE_TEST", "off");
    EXPECT_EQ(no_pairs.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Cannot find any effective error for the specified region for device 1"});
}

// Injection into each frame-based generation reaches the model's live
// memory at the bits the engine's debug lines name; the read-back reports
// them one detection cycle later; a scrub run makes the memory golden again.
TEST_F(FidqEngineRun, InjectionReachesTheLiveMemoryAndAScrubRestoresIt)
{
    program_and_sign();
    struct CASE
    {
        unsigned device;
        const char* name;
        const char* options;
        const char* type;  // as the board tool shows an error of one bit
        bool scrubs_first; // the 20nm injection scrubs what the device reported first
    } const cases[] = {{ZT1A, "ZT1A", "--hub 1", "/1", false}, {ZD10SX, "ZD10SX", "--hub 7", "/1,1", true}};
    m_manager.m_debug_mode = true;
    cfg_set_user_ini_int_value(89, 3000);  // each error is found before the next injection scrubs
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        attach_with_map(c.device, c.name,
                        {{0, 0x12, 0x345, 0x1}, {0, 0x30, 0x345, 0x1}, {0, 0x31, 0x300, 0x1}, {0, 0x12, 0x200, 0x1}},
                        c.options);
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        ASSERT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {c.device}, 5), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        // Each frame holds every error injected into it (an older frame is
        // rewritten whole, with the upsets it held); the 20nm device had its
        // earlier errors scrubbed.
        std::map<unsigned, std::string> expected;  // frame: the board tool's entry of a single bit, or ""
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        {
            unsigned device = 0, frame = 0, bit = 0;
            const char* text = line.text.c_str();
            if (std::sscanf(text, "Device %u - Inject fault at Frame 0x%x", &device, &frame) != 2)
                continue;
            if (c.scrubs_first)
                expected.clear();
            const bool single = std::sscanf(text, "Device %u - Inject fault at Frame 0x%x %*s - single bit 0x%x",
                                            &device, &frame, &bit) == 3;
            const std::string entry = single ? std::to_string(frame) + ":" + std::to_string(bit) + c.type : "";
            // A second bit in the frame makes an error of several bits.
            expected[frame] = expected.count(frame) != 0 && expected[frame] != entry ? "" : entry;
        }
        ASSERT_FALSE(expected.empty()) << ::testing::PrintToString(capture.texts(MSG_KIND_DEBUG));
        // A read, as a user makes it, waits for the detection.
        ASSERT_EQ(run(FIDQ_ENGINE_READ_EMR_ARRAY, {c.device}), 0u);
        const std::string errors = shown(c.name, "errors (frame:bit/type)");
        std::set<unsigned> frames;
        for (const char* at = errors.c_str() + std::strlen("errors (frame:bit/type)"); *at == ' '; at = std::strchr(at + 1, ' ') ?: "")
            frames.insert(unsigned(std::strtoul(at + 1, nullptr, 10)));
        std::set<unsigned> injected;
        for (const auto& [frame, entry] : expected)
        {
            injected.insert(frame);
            if (!entry.empty())
            {
                EXPECT_NE(errors.find(" " + entry), std::string::npos) << errors;
            }
        }
        EXPECT_EQ(frames, injected) << errors;

        MSG_CAPTURE scrub;
        EXPECT_EQ(run(FIDQ_ENGINE_SCRUB, {c.device}), 0u) << ::testing::PrintToString(scrub.texts(MSG_KIND_ERROR));
        EXPECT_EQ(shown(c.name, "differences"), "differences (frame:bit) 0") << "the live memory is golden again";
    }
}

// Every frame of an older design takes an injection: the map holds only
// frames that pgmfile lays out as HLC4 frames (bitstream frames 7, 15, 23),
// which no run may stop on.
TEST_F(FidqEngineRun, EveryFrameOfAnOlderDesignTakesAnInjection)
{
    program_and_sign();
    attach_with_map(ZT1A, "ZT1A", {{0, 6, 0x345, 0x1}, {0, 14, 0x345, 0x1}, {0, 22, 0x300, 0x1}}, "--hub 1");
    cfg_set_user_ini_int_value(89, 3000);
    m_manager.m_debug_mode = true;
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZT1A}, 3), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    size_t hlc4 = 0;
    for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        hlc4 += line.text.find("Inject fault at Frame") != std::string::npos && line.text.find("(HLC4)") != std::string::npos;
    EXPECT_EQ(hlc4, 3u);
    EXPECT_NE(shown("ZT1A", "differences"), "differences (frame:bit) 0") << "the upsets reached the live memory";
    EXPECT_EQ(run(FIDQ_ENGINE_SCRUB, {ZT1A}), 0u);
    EXPECT_EQ(shown("ZT1A", "differences"), "differences (frame:bit) 0");
}

// The largest write count (65535 zero words before the block's CRC) is
// taken by the controller in one pass and the frame written.
TEST_F(FidqEngineRun, TheLargestWriteCountReachesTheMemory)
{
    program_and_sign("--hub 1 --pr-write 65535");
    attach_with_map(ZT1A, "ZT1A", {{0, 0x12, 0x345, 0x1}}, "--hub 1 --pr-write 65535");
    MSG_CAPTURE capture;
    EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZT1A}, 1), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
    EXPECT_EQ(shown("ZT1A", "differences"), "differences (frame:bit) 1");
}
}  // namespace

namespace {

// The window's engine thread answers the state callback with the next
// request: an injection, a read of the arrays, then stop.
FIDQ_ENGINE* g_prompted = nullptr;
std::vector<uint32_t> g_requests;
void answer_prompt(int state)
{
    EXPECT_EQ(state, 1) << "the engine waits";
    ASSERT_FALSE(g_requests.empty());
    g_prompted->set_engine_operation(true, g_requests.front());
    g_requests.erase(g_requests.begin());
}

TEST_F(FidqEngineRun, PromptModeRunsWhatTheFrontEndAsksFor)
{
    program_and_sign();
    map_sector_family(ZC10A);
    g_prompted = &m_engine;
    g_requests = {FIDQ_ENGINE_INJECT_FAULT, FIDQ_ENGINE_READ_EMR_ARRAY, FIDQ_ENGINE_STOP};
    m_engine.m_state_func = &answer_prompt;
    MSG_CAPTURE capture;
    EXPECT_EQ(run(FIDQ_ENGINE_PROMPT, {ZC10A}), 0u);
    EXPECT_TRUE(g_requests.empty());
    const std::vector<std::string> lines = capture.texts(MSG_KIND_INFO);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Injects 1 error(s) into device(s)");
    EXPECT_EQ(lines[1], "Reading EMR array");
    m_engine.m_state_func = nullptr;
}

// Unlimited injection until another thread sets the stop bit: the run
// ends after the injection under way; the pauses pass on the virtual clock.
TEST_F(FidqEngineRun, UnlimitedInjectionEndsAfterTheStopBit)
{
    program_and_sign();
    map_sector_family(ZC10A);
    cfg_set_user_ini_int_value(89, 100);
    const uint64_t start = gen_get_tick_count_us();
    std::thread front_end([&] {
        while (gen_get_tick_count_us() < start + 250000)
            std::this_thread::yield();
        m_engine.set_engine_operation(true, FIDQ_ENGINE_STOP);
    });
    MSG_CAPTURE capture;
    EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZC10A}, 0xFFFFFFFF), 0u);
    front_end.join();
    EXPECT_EQ(capture.texts(MSG_KIND_INFO).front(),
              "Starting the multiple fault injections process. Enter q to stop injecting fault.");
    EXPECT_GE(gen_get_tick_count_us() - start, 200000u) << "at least three injections, two pauses";
    EXPECT_TRUE(m_engine.get_engine_operation(FIDQ_ENGINE_STOP)) << "the front end clears it";
}

}  // namespace

namespace {

// Each simple operation posts its message, reaches the IP and clears the
// operation bits (all but stop).
TEST_F(FidqEngineRun, SimpleOperationsOnTheFrameBasedDevice)
{
    program_and_sign();
    struct CASE
    {
        uint32_t operation;
        const char* message;
        const char* board;  // a line of the board tool's view of the IP after it, or ""
    } const cases[] = {
        {FIDQ_ENGINE_CHECK_LOGIC, "Fault Injection IP logic checking", "logic pattern 3"},
        {FIDQ_ENGINE_CHECK_EMR, "Error Message Register (EMR) checking", ""},
        {FIDQ_ENGINE_SCRUB, "External scrubbing", ""},
        {FIDQ_ENGINE_CLEAR_EMR_ARRAY, "Clearing EMR array", ""},
        {FIDQ_ENGINE_READ_EMR_ARRAY, "Reading EMR array", ""},
        {FIDQ_ENGINE_READ_SYSTEM_ERROR, "Read System Error", ""},
        {FIDQ_ENGINE_SYSTEM_RESET, "Reset System", "system reset released"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.message);
        MSG_CAPTURE capture;
        EXPECT_EQ(run(c.operation | FIDQ_ENGINE_STOP, {ZT1A}), 0u) << ::testing::PrintToString(capture.texts(MSG_KIND_ERROR));
        ASSERT_FALSE(capture.texts(MSG_KIND_INFO).empty());
        EXPECT_EQ(capture.texts(MSG_KIND_INFO).front(), c.message);
        EXPECT_EQ(m_engine.get_engine_operation(), uint32_t(FIDQ_ENGINE_STOP));
        if (*c.board)
        {
            EXPECT_EQ(shown("ZT1A", c.board), c.board);
        }
    }
    // A scrub of a device that reports nothing says so and rewrites nothing.
    MSG_CAPTURE scrub;
    EXPECT_EQ(run(FIDQ_ENGINE_SCRUB, {ZT1A}), 0u);
    EXPECT_EQ(scrub.texts(MSG_KIND_INFO),
              (std::vector<std::string>{"External scrubbing", "No frame error detected in device 1."}));
}

}  // namespace

namespace {

// The pause between injections is setting 89, at most 30 s, and a single
// injection does not pause at all.
TEST_F(FidqEngineRun, InjectionIntervalsOnTheVirtualClock)
{
    program_and_sign();
    map_sector_family(ZC10A);
    struct CASE
    {
        int setting_ms;
        uint32_t iteration;
        uint64_t pause_us;  // all the pauses of the run
    } const cases[] = {{700, 1, 0}, {700, 3, 1400000}, {100000, 2, 30000000}, {0, 3, 0},
                        {-1, 3, 0}};  // a negative interval is no pause, not 30 s
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.setting_ms);
        cfg_set_user_ini_int_value(89, c.setting_ms);
        const uint64_t before = gen_get_tick_count_us();
        EXPECT_EQ(run(FIDQ_ENGINE_INJECT_FAULT, {ZC10A}, c.iteration), 0u);
        const uint64_t spent = gen_get_tick_count_us() - before;
        EXPECT_GE(spent, c.pause_us);
        EXPECT_LT(spent, c.pause_us + 500000) << "scans take little time";
    }
}

}  // namespace

namespace {

// Two sector-family FPGAs, the first not configured.
const char* const TWO_MAILBOXES = R"({
  "name": "fidq_mailboxes",
  "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 62},
  "devices": [
    {"name": "ZC10A", "model": "sdm", "sdm": {"status": 0, "configured": false}},
    {"name": "ZC10A", "model": "sdm", "sdm": {"status": 0}}
  ]
})";

// A mailbox device that is not configured fails the set-up even when a
// later one is.
TEST_F(FidqManagerChain, EveryMailboxDeviceMustBeInUserMode)
{
    use_board(TWO_MAILBOXES);
    FIDQ_MANAGER manager;
    ASSERT_TRUE(manager.set_vji_hardware(62));
    ASSERT_EQ(manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    ASSERT_EQ(manager.m_device_chain.size(), 2u);
    const std::string sof = m_root + "/zc10a.sof";
    const std::string command =
        std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZC10A --seed 7 -o " + sof + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int device : {0, 1})
    {
        ASSERT_TRUE(manager.set_programming_file(device, FIO_PATH(sof)));
        manager.m_device_chain[size_t(device)]->set_operation_mask(0x200);
    }
    FIDQ_ENGINE engine;
    engine.m_manager = &manager;
    engine.set_engine_operation(true, FIDQ_ENGINE_READ_EMR_ARRAY);
    MSG_CAPTURE capture;
    EXPECT_EQ(engine.run(), FIDQ_ENGINE_NOT_IN_USER_MODE);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Device 1 is not in usermode. "});
}

}  // namespace
