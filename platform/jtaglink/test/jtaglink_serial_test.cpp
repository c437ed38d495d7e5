// Pin control, the active-serial port and passive-serial download, with
// small models registered by the test.
#include "jtaglink_fixture.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_model_registry.h"

#include <cstring>

namespace {

// A serial flash's status register that is busy for its first reads, and
// a three-byte ID.
class STATUS_FLASH : public SIM_SPI_TARGET
{
public:
    // The count comes from the board description and only goes down, so the flash is busy once and
    // then stays idle.
    explicit STATUS_FLASH(unsigned busy_reads) : m_busy(busy_reads) {}
    void transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits) override
    {
        // Fewer than 8 bits hold no complete command, and the read buffer is left as it was.
        if (write_bits < 8)
            return;
        // Each status read uses up one busy answer. With a count of 3 the answers are 0x03, 0x03,
        // 0x03 and from then on 0x00.
        if (write[0] == 0x05 && read_bits >= 8)
            read[0] = m_busy ? (--m_busy, 0x03) : 0x00;  // bits: busy, write enabled
        else if (write[0] == 0x9F && read_bits >= 24)
        {
            read[0] = 0xEF;
            read[1] = 0x40;
            read[2] = 0x18;
        }
    }

private:
    unsigned m_busy;
};

// A passive-serial device that takes a number of bits, or refuses at one.
class PS_DEVICE : public SIM_TAP_DEVICE
{
public:
    // A `refuses_at` of 0 means that the device never refuses; otherwise it is the number of bits
    // after which it does.
    PS_DEVICE(size_t wants, size_t refuses_at) : SIM_TAP_DEVICE("PSDEV", 10), m_wants(wants), m_refuses_at(refuses_at)
    {
        set_idcode(0x0ABCDEFD);
    }
    bool ps_capable() const override { return true; }
    // Starts the count again for a new download.
    void ps_reset() override { m_taken = 0; }
    SIM_PS_STEP ps_data(const uint8_t* bits, size_t first, size_t n) override
    {
        SIM_PS_STEP step;
        // Takes no more than is still missing and leaves the rest for the next device. Offered
        // 3000 bits, a device that wants 1000 takes 1000.
        step.taken = std::min(n, m_wants - m_taken);
        // The step is cut so that the total stops exactly at the refusal. With 1500 as the limit,
        // an offer of 2000 bits to an empty device counts as 1500 taken.
        if (m_refuses_at && m_taken + step.taken >= m_refuses_at)
        {
            step.taken = m_refuses_at - m_taken;
            step.refused = true;
        }
        m_first_bit = m_taken == 0 && step.taken ? sim_bits::get(bits, first) : m_first_bit;
        m_taken += step.taken;
        step.done = m_taken == m_wants;
        return step;
    }
    bool conf_done() const override { return m_taken == m_wants; }

private:
    size_t m_wants, m_refuses_at, m_taken = 0;
    bool m_first_bit = false;
};

// Registered while the program starts, before a test runs, so that a board description can name
// the model. Without a "busy" entry the flash is idle from the start.
SIM_MODEL_REGISTRATION flash_kind("test_status_flash", "a status register for the tests",
                                  SIM_SPI_FACTORY([](const nlohmann::json& entry, std::string&) {
                                      return std::make_unique<STATUS_FLASH>(entry.value("busy", 0u));
                                  }));
// Missing entries count as 0: a device without "refuses_at" takes all it wants.
SIM_MODEL_REGISTRATION ps_kind("test_ps_device", "a passive-serial device for the tests",
                               SIM_MODEL_FACTORY([](const SIM_MODEL_CONTEXT& context, std::string&) {
                                   return std::unique_ptr<SIM_TAP_DEVICE>(std::make_unique<PS_DEVICE>(
                                       context.entry.value("wants", 0u), context.entry.value("refuses_at", 0u)));
                               }));

// `devices` is one or more JSON objects separated by commas, without the brackets, which are added
// here.
std::string ps_board(const char* devices)
{
    return std::string(R"({"cable": {"name": "ByteLancer II", "port": "USB-0"}, "devices": [)") + devices + "]}";
}

using JtaglinkSerial = JTAGLINK_FIXTURE;

TEST_F(JtaglinkSerial, ActiveSerialCommandsReachTheFlashAndRepeatUntilReady)
{
    use_boards(write_board("as.json", R"({
      "cable": {"name": "ByteLancer II", "port": "USB-0", "features": "0x2000"},
      "devices": [{"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10}],
      "active_serial": {"model": "test_status_flash", "busy": 3}})"));
    VJI_OPEN* as = open_chain(find(), VJI_CHAIN_ACTIVE_SERIAL);
    ASSERT_EQ(vji_lock(as, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    // One command byte each, sent as 8 bits ahead of the bits to be read.
    const unsigned char read_id = 0x9F, read_status = 0x05;
    unsigned char id[3] = {};
    ASSERT_EQ(vji_active_serial_command(as, 8, &read_id, 24, id), VJI_NO_ERROR);
    EXPECT_EQ(id[0], 0xEF);
    EXPECT_EQ(id[2], 0x18);
    const unsigned char busy_mask = 0x01, idle = 0x00, none = 0x00;
    unsigned char status = 0;
    // Busy for three reads: two are too few, ten are enough.
    EXPECT_EQ(vji_active_serial_command_repeat(as, 8, &read_status, 8, &status, &busy_mask, &idle, &none, &none, 2),
              VJI_NOT_RESPONDING);
    // The flash goes on counting from the failed call, so at most the rest of the three busy
    // answers comes before the idle one.
    EXPECT_EQ(vji_active_serial_command_repeat(as, 8, &read_status, 8, &status, &busy_mask, &idle, &none, &none, 10),
              VJI_NO_ERROR);
    // The buffer holds the status of the last read, the one that ended the poll.
    EXPECT_EQ(status, 0x00);
    vji_close_device(as);

    use_boards(m_three);  // nothing on the port: the data line reads high
    as = open_chain(find(), VJI_CHAIN_ACTIVE_SERIAL);
    ASSERT_EQ(vji_lock(as, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    ASSERT_EQ(vji_active_serial_command(as, 8, &read_id, 24, id), VJI_NO_ERROR);
    EXPECT_EQ(id[1], 0xFF);
}

// The sample board's configuration flash answers on the active-serial port
// and keeps a page programmed by one program run for the next.
TEST_F(JtaglinkSerial, TheSampleBoardsSerialFlashKeepsWhatARunProgrammed)
{
    const unsigned char read_id = 0x9F, write_enable = 0x06, read_status = 0x05;
    // Seven bytes make the 56 bits sent below: the command, three address bytes with the highest
    // first, and three bytes of data.
    const unsigned char program[7] = {0x02, 0x00, 0x01, 0x00, 0xC0, 0xFF, 0xEE};  // page program at 0x100
    const unsigned char read[4] = {0x03, 0x00, 0x01, 0x00};
    const unsigned char busy_mask = 0x01, idle = 0x00, none = 0x00;
    // Only the first run programs the page. The second one just reads, so its data can only come
    // from what the first left behind.
    for (int run = 0; run < 2; ++run)
    {
        use_boards("sample");  // a new hardware list, as in the next program run
        VJI_OPEN* as = open_chain(find(), VJI_CHAIN_ACTIVE_SERIAL);
        ASSERT_EQ(vji_lock(as, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
        // The flash answers while nCONFIG holds the FPGA off its lines.
        ASSERT_EQ(vji_direct_pin_control(as, VJI_PIN_NCONFIG, 0, nullptr), VJI_NO_ERROR);
        unsigned char id[3] = {};
        ASSERT_EQ(vji_active_serial_command(as, 8, &read_id, 24, id), VJI_NO_ERROR);
        EXPECT_EQ(id[0], 0x20);
        EXPECT_EQ(id[2], 0x15);
        if (run == 0)
        {
            // A serial flash takes a page program only after a write enable, which is a command of
            // its own.
            ASSERT_EQ(vji_active_serial_command(as, 8, &write_enable, 0, nullptr), VJI_NO_ERROR);
            ASSERT_EQ(vji_active_serial_command(as, 56, program, 0, nullptr), VJI_NO_ERROR);
            // A page program keeps the flash busy for many status reads.
            unsigned char status = 0xFF;
            // Has to come before the read, because a serial flash does not give out its data while
            // it is programming.
            EXPECT_EQ(vji_active_serial_command_repeat(as, 8, &read_status, 8, &status, &busy_mask, &idle, &none,
                                                       &none, 10000),
                      VJI_NO_ERROR);
        }
        unsigned char data[3] = {};
        ASSERT_EQ(vji_active_serial_command(as, 32, read, 24, data), VJI_NO_ERROR);
        EXPECT_EQ(data[0], 0xC0) << "run " << run;
        EXPECT_EQ(data[2], 0xEE) << "run " << run;
        vji_close_device(as);
    }
}

// Overwrites the value, so that after a download it holds the last total reported, or the initial
// 0 if there was no report.
void keep_last(void* context, unsigned bits)
{
    *static_cast<unsigned*>(context) = bits;
}

TEST_F(JtaglinkSerial, PassiveSerialDownloadsTellHowFarTheyGot)
{
    // The first two cases send 1000 + 2000 = 3000 and 1000 + 1500 = 2500 bits. In the third all
    // 3000 bits are taken but the device still waits for 1000 more. The fourth has no device that
    // takes passive-serial data.
    const struct
    {
        const char* devices;
        VJI_ERROR expected;
        unsigned sent;
        bool conf_done;  // a line no device pulls down reads high
    } cases[] = {
        {R"({"name": "A", "model": "test_ps_device", "wants": 1000},
            {"name": "B", "model": "test_ps_device", "wants": 2000})", VJI_NO_ERROR, 3000, true},
        {R"({"name": "A", "model": "test_ps_device", "wants": 1000},
            {"name": "B", "model": "test_ps_device", "wants": 2000, "refuses_at": 1500})", VJI_DOWNLOAD_REFUSED, 2500, false},
        {R"({"name": "A", "model": "test_ps_device", "wants": 4000})", VJI_NOT_RESPONDING, 3000, false},
        {R"({"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10})", VJI_DOWNLOAD_REFUSED, 0, true},
    };
    // 375 bytes are exactly the 3000 bits that each case offers.
    std::vector<unsigned char> bitstream(375, 0xA5);
    for (const auto& c : cases)
    {
        use_boards(write_board("ps.json", ps_board(c.devices)));
        VJI_CHAIN* chain = find();
        VJI_OPEN* ps = open_chain(chain, VJI_CHAIN_PASSIVE_SERIAL);
        // `sent` starts at a value that no case expects, so the case with 0 bits shows that the
        // call really wrote it.
        unsigned sent = 12345, progress = 0;
        // The download needs the lock, which is why it is tried once before the lock is taken.
        EXPECT_EQ(vji_passive_serial_download(ps, bitstream.data(), 3000, &sent), VJI_NOT_LOCKED);
        ASSERT_EQ(vji_lock(ps, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
        vji_register_progress_callback(ps, keep_last, &progress);
        EXPECT_EQ(vji_passive_serial_download(ps, bitstream.data(), 3000, &sent), c.expected) << c.devices;
        EXPECT_EQ(sent, c.sent) << c.devices;
        // The progress has to stop at the bits actually taken, also when a device refuses halfway.
        EXPECT_EQ(progress, c.sent) << c.devices;
        unsigned pins = 0;
        // Pulls nCONFIG low and reads the pins back in the same call, which also shows the state
        // of CONF_DONE after the download.
        ASSERT_EQ(vji_direct_pin_control(ps, VJI_PIN_NCONFIG, 0, &pins), VJI_NO_ERROR);
        EXPECT_EQ(pins & VJI_PIN_NCONFIG, 0u);
        EXPECT_EQ((pins & VJI_PIN_CONF_DONE) != 0, c.conf_done) << c.devices;
        vji_close_device(ps);
    }
}

}  // namespace
