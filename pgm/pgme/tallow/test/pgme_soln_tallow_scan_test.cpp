// The whole-chain scans of the Tallow algorithm as they reach the simulated
// TAP: a probe device as long as the chain records every instruction and
// data scan (bit 0 first, the device nearest TDO first), the clocks spent
// in Run-Test/Idle between them and the waits, and answers each capture
// with the bits a test queued. The chain elements are database devices
// (ZT4, ZTS4: 10-bit instruction registers) in front of the probe.
#include "pgme_sim_fixture.h"
#include "pgme_soln_tallow_algorithm.h"

#include "messaging.h"
#include "sim_model_registry.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class PROBE;
PROBE* g_probe = nullptr;

// Every instruction selects a data path of any length that keeps what is
// shifted in and shifts out the next queued answer (0s when none is left).
class PROBE : public SIM_TAP_DEVICE
{
public:
    explicit PROBE(unsigned ir_length) : SIM_TAP_DEVICE("probe", ir_length), m_path(*this) { g_probe = this; }
    ~PROBE() override
    {
        if (g_probe == this)
            g_probe = nullptr;
    }

    // "IR bits", "DR bits", "IDLE n" (clocks in Run-Test/Idle, not counting
    // the one that leaves it for the next scan), "WAIT us".
    std::vector<std::string> events;
    std::deque<std::string> answers;

    void on_idle(uint64_t clocks) override { m_idle += clocks; }
    void on_time(uint64_t microseconds) override
    {
        flush_idle(false);
        if (microseconds >= 100)
            events.push_back("WAIT " + std::to_string(microseconds));
    }
    std::vector<std::string> scans(char kind) const
    {
        std::vector<std::string> found;
        for (const std::string& event : events)
            if (event[0] == kind && event[1] == 'R')
                found.push_back(event.substr(3));
        return found;
    }

protected:
    void on_instruction(uint64_t code) override
    {
        flush_idle(true);
        std::string bits;
        for (unsigned i = 0; i < ir_length(); ++i)
            bits += ((code >> i) & 1) ? '1' : '0';
        events.push_back("IR " + bits);
        if (m_defining)
            return;
        // Every value selects the recording path.
        m_defining = true;
        define_instruction(code, "PATH", &m_path);
        restore_instruction(code);
        events.pop_back();
        m_defining = false;
    }

private:
    class PATH : public SIM_DATA_REGISTER
    {
    public:
        explicit PATH(PROBE& probe) : m_probe(probe) {}
        void capture() override
        {
            m_probe.flush_idle(true);
            m_in.clear();
            m_out.clear();
            m_at = 0;
            if (!m_probe.answers.empty())
            {
                m_out = m_probe.answers.front();
                m_probe.answers.pop_front();
            }
        }
        void shift(const uint8_t* in, uint8_t* out, size_t n) override
        {
            for (size_t k = 0; k < n; ++k)
            {
                const bool bit = (in[k / 8] >> (k % 8)) & 1;
                const bool leaving = next_out();
                out[k / 8] = uint8_t(leaving ? out[k / 8] | (1u << (k % 8)) : out[k / 8] & ~(1u << (k % 8)));
                m_in += bit ? '1' : '0';
                ++m_at;
            }
        }
        bool next_out() const override { return m_at < m_out.size() && m_out[m_at] == '1'; }
        void update() override { m_probe.events.push_back("DR " + m_in); }
        size_t length() const override { return 0; }

    private:
        PROBE& m_probe;
        std::string m_in, m_out;
        size_t m_at = 0;
    };

    // leaving: a scan follows, whose first clock left Run-Test/Idle and
    // was counted with the idle clocks; it is no wait of the algorithm's.
    void flush_idle(bool leaving)
    {
        const uint64_t clocks = leaving && m_idle > 0 ? m_idle - 1 : m_idle;
        if (clocks > 0)
            events.push_back("IDLE " + std::to_string(clocks));
        m_idle = 0;
    }

    PATH m_path;
    uint64_t m_idle = 0;
    bool m_defining = false;
};

SIM_MODEL_REGISTRATION registration("tallow_probe", "records the whole-chain scans of the Tallow tests",
                                    [](const SIM_MODEL_CONTEXT& context, std::string&) {
                                        return std::unique_ptr<SIM_TAP_DEVICE>(
                                            new PROBE(context.entry.value("ir_length", 10u)));
                                    });

// The algorithm with its chain knowledge set by the test.
class TESTED : public PGME_SOLN_TALLOW_ALGORITHM
{
public:
    using PGME_SOLN_TALLOW_ALGORITHM::PGME_SOLN_TALLOW_ALGORITHM;
    void kinds(const std::vector<bool>& hosted)
    {
        for (size_t p = 0; p < hosted.size(); ++p)
        {
            m_soln_tallow[p] = hosted[p] ? 1 : 0;
            m_chain_got_soln_tallow = m_chain_got_soln_tallow || hosted[p];
            m_chain_got_tallow = m_chain_got_tallow || !hosted[p];
        }
    }
    // Runs the client's queue, so that every scan reached the probe.
    void flush() { vji_flush(m_entire_chain); }
    void silicon_ids(uint16_t id)
    {
        for (uint16_t& each : m_siid)
            each = id;
    }
    void activate(const std::vector<bool>& active)
    {
        for (size_t p = 0; p < active.size(); ++p)
            m_op_mask[p].set(0, active[p]);
    }
};

std::string bits_of(unsigned value, unsigned count)
{
    std::string bits;
    for (unsigned i = 0; i < count; ++i)
        bits += ((value >> i) & 1) ? '1' : '0';
    return bits;
}

const std::string ONES(10, '1');

class PgmeSolnTallowScans : public PGME_SIM_FIXTURE
{
protected:
    // A probe as long as the elements' instruction registers, and the
    // algorithm over the elements with the whole chain opened.
    void open(const std::vector<std::string>& devices, const std::vector<bool>& hosted)
    {
        use_board(R"({"name": "probe", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 91}, "devices": [)"
                  R"({"name": "probe", "model": "tallow_probe", "ir_length": )" +
                  std::to_string(10 * devices.size()) + "}]}");
        ASSERT_TRUE(m_engine.set_hardware(91));
        make_chain(devices, PGM_OP_PROGRAM);
        m_scan_layer = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm = std::make_unique<TESTED>(&m_engine, m_scan_layer.get(), m_engine.get_chain_id(), false);
        m_algorithm->kinds(hosted);
        ASSERT_TRUE(m_algorithm->initialize_chain());
        ASSERT_NE(g_probe, nullptr);
        g_probe->events.clear();
    }
    void TearDown() override
    {
        m_algorithm.reset();
        PGME_SIM_FIXTURE::TearDown();
    }
    // What reached the probe so far.
    const std::vector<std::string>& events()
    {
        m_algorithm->flush();
        return g_probe->events;
    }
    std::vector<std::string> scans(char kind)
    {
        m_algorithm->flush();
        return g_probe->scans(kind);
    }

    std::unique_ptr<PGME_JTAG_CHAIN> m_scan_layer;
    std::unique_ptr<TESTED> m_algorithm;
};

// An instruction scan over three 10-bit registers of which only the
// middle one has data shifts ones, the code, ones.
TEST_F(PgmeSolnTallowScans, AnInstructionScanShiftsBypassAroundTheCode)
{
    open({"ZT4", "ZT4", "ZT4"}, {false, false, false});
    m_algorithm->reset_chain_element();
    m_chain[1]->pdata().init_array(false, 10);
    m_chain[1]->pdata().set_data_in_dword(0, 10, 0x2CC);
    ASSERT_TRUE(m_algorithm->send_jtag_data(true, 0));
    EXPECT_EQ(scans('I'), std::vector<std::string>{ONES + bits_of(0x2CC, 10) + ONES});
}

// load_instruction for plain-only, hosted-only and mixed chains, in modes
// 1 (16 idle clocks after scans that reach plain devices) and 2.
TEST_F(PgmeSolnTallowScans, InstructionsReachPlainDevicesDirectlyAndHostedOnesThroughTheHub)
{
    const std::string user1 = bits_of(0x00E, 10), user0 = bits_of(0x00C, 10), code = bits_of(0x2F4, 10);
    const std::string virtual_code = bits_of(0x2F4 | 0x400, 11);
    struct ROW
    {
        std::vector<bool> hosted;
        unsigned mode;
        std::vector<std::string> events;
    };
    const ROW rows[] = {
        {{false, false}, 1, {"IR " + code + code, "IDLE 16"}},
        {{false, false}, 2, {"IR " + code + code}},
        // Never 16 idle clocks after the last scan of a hosted-only chain.
        {{true}, 1, {"IR " + user1, "DR " + virtual_code, "IDLE 16", "IR " + user0}},
        {{true}, 2, {"IR " + user1, "DR " + virtual_code, "IR " + user0}},
        // The device nearest TDO comes first: plain, hosted, plain.
        {{false, true, false},
         1,
         {"IR " + ONES + user1 + ONES, "DR 0" + virtual_code + "0", "IDLE 16", "IR " + code + user0 + code, "IDLE 16"}},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.hosted.size() * 10 + row.mode);
        std::vector<std::string> names;
        for (bool hosted : row.hosted)
            names.push_back(hosted ? "ZTS4" : "ZT4");
        open(names, row.hosted);
        m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
        ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_ISC_PROGRAM, row.mode));
        EXPECT_EQ(events(), row.events);
        m_algorithm.reset();
        vji_test_reset();
    }
}

// A block read of two active devices of three: 2048 captures of 37 bits,
// one raw sequence with no instruction scan between, each capture 1 bypass
// bit of position 2, then 18 bits of position 1, then 18 of position 0
// (busy, ready, the word).
TEST_F(PgmeSolnTallowScans, ABlockReadCapturesEveryActiveDeviceInOneSequence)
{
    open({"ZT4", "ZT4", "ZT4"}, {false, false, false});
    m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
    m_algorithm->activate({true, true, false});
    // The read instruction leaves the TAPs in Run-Test/Idle, where the
    // sequence starts.
    ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_ISC_READ, 1));
    events();
    g_probe->events.clear();
    const std::string first = "1" + ("01" + bits_of(0x1234, 16)) + ("01" + bits_of(0xABCD, 16));
    g_probe->answers.push_back(first);
    std::vector<std::vector<uint8_t>> buffers(3);
    buffers[0].assign(4096, 0);
    buffers[1].assign(4096, 0);
    ASSERT_TRUE(m_algorithm->scan_block_data_with_special_code(buffers));
    const std::vector<std::string> data = scans('D');
    ASSERT_EQ(data.size(), 2048u);
    for (const std::string& scan : data)
        ASSERT_EQ(scan.size(), 37u);
    EXPECT_TRUE(scans('I').empty());
    // One raw sequence: its clocks pass as one stretch of cable time, after
    // the last capture (2048 x 42 clocks at the board's 24 MHz).
    ASSERT_EQ(g_probe->events.size(), 2049u) << "no idle clocks or waits between the captures";
    EXPECT_EQ(g_probe->events.back(), "WAIT 3584");
    EXPECT_EQ(buffers[1][0] | buffers[1][1] << 8, 0x1234);
    EXPECT_EQ(buffers[0][0] | buffers[0][1] << 8, 0xABCD);
    EXPECT_EQ(buffers[0][2], 0) << "later captures read 0s";
}

// Polling: 6 waits of 10 ms before each poll for a wait of 6,000,000, none
// for 1500; status 11 fails at once although another device is busy; the
// 100 polls running out fail.
TEST_F(PgmeSolnTallowScans, PollsWaitAsTheirCountSaysAndFailOnAnErrorOrBusyToTheEnd)
{
    struct ROW
    {
        unsigned wait;
        std::vector<std::string> answers;  // status of the device nearest TDO first
        bool ready;
        size_t polls;
        size_t waits;
    };
    const std::string busy = "10", ready = "01", error = "11";
    const ROW rows[] = {
        {6000000, {busy + ready, ready + busy, ready + ready}, true, 3, 18},
        {1500, {busy + busy, ready + ready}, true, 2, 0},
        {6000000, {busy + error}, false, 1, 6},
        {6000000, {ready + "00"}, false, 1, 6},
        {400, std::vector<std::string>(100, busy + busy), false, 100, 0},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.wait);
        open({"ZT4", "ZT4"}, {false, false});
        m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
        ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_ISC_PROGRAM, 2));
        events();
        g_probe->events.clear();
        for (const std::string& answer : row.answers)
            g_probe->answers.push_back(answer.substr(0, 2) + std::string(14, '0') + answer.substr(2) +
                                       std::string(14, '0'));
        EXPECT_EQ(m_algorithm->poll_status(row.wait, false, PGME_ALL_DEVICES, false), row.ready);
        EXPECT_EQ(scans('D').size(), row.polls);
        size_t waits = 0;
        for (const std::string& event : events())
            waits += event == "WAIT 10000" ? 1 : 0;
        EXPECT_EQ(waits, row.waits);
        m_algorithm.reset();
        vji_test_reset();
    }
}

// In the second pass a good poll after an erase leaves ISP mode and enters
// it again in mode 2, through the hub; an erase poll's captures are 23 bits.
TEST_F(PgmeSolnTallowScans, ASecondPassErasePollEntersIspAgain)
{
    open({"ZTS4"}, {true});
    m_algorithm->set_second_pass(true);
    m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, false);
    ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_ERASE, 2));
    events();
    g_probe->events.clear();
    // The poll, the virtual instructions to leave and to enter, the mode.
    g_probe->answers = {"01" + std::string(21, '0'), "", "", "01"};
    EXPECT_TRUE(m_algorithm->poll_status(6000000, false, PGME_ALL_DEVICES, true));
    const std::vector<std::string> data = scans('D');
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[0].size(), 23u) << "the erase register";
    EXPECT_EQ(data[1], bits_of(0x201 | 0x400, 11)) << "leave ISP";
    EXPECT_EQ(data[2], bits_of(0x2CC | 0x400, 11)) << "enter ISP";
    EXPECT_EQ(data[3], "01") << "mode 2, bit 0 first";
}

// enable_isp(3) sends the enter-ISP instruction and 2 idle clocks, no data
// scan, and checks no ready bit.
TEST_F(PgmeSolnTallowScans, EnteringIspToReadTakesNoDataScan)
{
    open({"ZT4"}, {false});
    m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
    EXPECT_TRUE(m_algorithm->enable_isp(PGME_SOLN_TALLOW_ALGORITHM::MODE_READ));
    EXPECT_EQ(events(), (std::vector<std::string>{"IR " + bits_of(0x2CC, 10), "IDLE 2", "WAIT 1000"}));
    // Mode 1 must see the ready bit.
    MSG_CAPTURE capture;
    g_probe->events.clear();
    g_probe->answers.push_back("00");
    EXPECT_FALSE(m_algorithm->enable_isp(PGME_SOLN_TALLOW_ALGORITHM::MODE_ERASE));
    EXPECT_EQ(scans('D'), std::vector<std::string>{"10"});
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Device 1 did not show ready after entering ISP mode"});
}

// In the Marrele pass each device enters ISP mode and has its blocks that
// hold data set up alone: every instruction scan of the unlock reaches one
// device, the other in BYPASS.
TEST_F(PgmeSolnTallowScans, EachHostedDeviceIsUnlockedAlone)
{
    open({"ZTS4", "ZTS4"}, {true, true});
    // Data in block 0 of the first device, in block 2 (word 32768) of the
    // second.
    for (unsigned p : {0u, 1u})
    {
        std::vector<uint8_t> bytes(524288, 0xFF);
        bytes[p == 0 ? 10 : 2 * 32768 + 10] = 0x12;
        auto* data = new PGMIO_BITFIELD();
        data->set_device_name("ZTS4");
        data->add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(bytes.data(), unsigned(bytes.size() * 8)));
        m_chain[p]->set_bitfield(data);
    }
    m_algorithm->silicon_ids(0x0410);
    m_algorithm->set_second_pass(true);
    ASSERT_TRUE(m_algorithm->set_active_device(PGME_ALL_DEVICES, PGM_OP_PROGRAM, false));
    // Per device: the virtual enter-ISP, the mode (ready), the virtual
    // erase instruction, the block's address. The device nearest TDO (the
    // second) is bit 0.
    g_probe->answers = {"", "001", "", "", "", "010", "", ""};
    ASSERT_TRUE(m_algorithm->unlock_program_block(PGME_ALL_DEVICES));
    const std::string user1_first = ONES + bits_of(0x00E, 10), user1_second = bits_of(0x00E, 10) + ONES;
    std::vector<std::string> instructions = scans('I');
    ASSERT_EQ(instructions.size(), 8u) << "USER1 and USER0 for the ISP entry and the set-up of each";
    for (size_t k = 0; k < 8; k += 2)
        EXPECT_EQ(instructions[k], k < 4 ? user1_first : user1_second) << k;
    const std::vector<std::string> data = scans('D');
    ASSERT_EQ(data.size(), 8u);
    EXPECT_EQ(data[3], "0" + bits_of(0, 23)) << "the first device's block 0";
    EXPECT_EQ(data[7], bits_of(32768, 23) + "0") << "the second device's block 2";
    EXPECT_TRUE(m_algorithm->set_active_device(PGME_ALL_DEVICES, PGM_OP_PROGRAM, false)) << "both active again";

    // The first device shows no ready bit: a good entry of the second does
    // not hide that failure.
    g_probe->answers = {"", "000", "", "010", "", ""};
    EXPECT_FALSE(m_algorithm->unlock_program_block(PGME_ALL_DEVICES));
}

// A block write ends at the first word whose status poll fails, with
// false: words written past a failed one would report a block as done; a
// user stop ends it before the next word.
TEST_F(PgmeSolnTallowScans, ABlockWriteStopsAtTheFirstFailedPoll)
{
    open({"ZT4"}, {false});
    m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
    ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_ISC_PROGRAM, 2));
    events();
    g_probe->events.clear();
    // The first word's scan and poll pass, the second word's poll reads 11.
    g_probe->answers = {"", "01", "", "11"};
    EXPECT_FALSE(m_algorithm->program_with_polling(PGME_ALL_DEVICES, 0));
    EXPECT_EQ(scans('D').size(), 4u) << "two words and their polls, then nothing";

    // A stop asked before the first word writes nothing.
    g_probe->events.clear();
    m_engine.set_user_stop(true);
    EXPECT_FALSE(m_algorithm->program_with_polling(PGME_ALL_DEVICES, 0));
    EXPECT_FALSE(m_algorithm->program_with_delay(PGME_ALL_DEVICES, 0));
    EXPECT_TRUE(scans('D').empty());
    m_engine.set_user_stop(false);
}

// compare posts one message for each device that differs, naming the
// image address of its first differing byte.
TEST_F(PgmeSolnTallowScans, CompareNamesEveryDifferingDevice)
{
    open({"ZT4", "ZT4", "ZT4"}, {false, false, false});
    m_algorithm->set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES, true);
    std::vector<std::vector<uint8_t>> read(3, std::vector<uint8_t>(16, 0xFF)), expected = read;
    read[0][3] = 0;
    read[0][9] = 0;
    read[2][15] = 0x7F;
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_algorithm->compare(read, expected, 16, 0x2000, false));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"Verify (address 0x00002003) failure on device number 1",
                                        "Verify (address 0x0000200F) failure on device number 3"}));
    capture.clear();
    EXPECT_TRUE(m_algorithm->compare(read, expected, 3, 0, true)) << "only the first bytes count";
}

}  // namespace
