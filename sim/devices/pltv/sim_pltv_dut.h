// The FPGA on a DUT card in one of the rig's slots, as the rig IP sees it:
// configured from the rig's data stream (or from the flash card by the rig
// design's flash loader), then running the rig's DUT test design, whose user-mode words the
// rig IP reads back.
//
// Configuration. An nCONFIG pulse of the rig (its slot configured) clears
// the device and makes it wait for data. The data must arrive at the width
// its MSEL pins select (17 passive serial, 24 to 26 x8, 4 to 6 x16, 12 to 14
// x32, plain, encrypted or compressed; our streams are never compressed, so
// a compressed setting takes a plain stream too; a compressed stream, as
// the converter writes it, is unwrapped once whole) and be a whole raw
// bitstream of this device (a configuration stream of pgm_programming_data.h:
// sync word, its IDCODE, frame CRCs); data after it (0xFF padding) is
// ignored. A wrong width or a broken stream pulls nSTATUS low at that clock
// and keeps CONF_DONE low; CONF_DONE rises once the whole stream arrived
// intact. The design tag of the stream's design word names the design.
//
// Test design (tags dut_test_page0 and dut_test_page1): selector 0 answers
// "CONST-0" or "CONST-1" by the page that runs, 1 "OSC", 2 the IDCODE (or
// the slot's "design_idcode" fault value), 3 starts a remote update to
// page 1; any other design answers 0.
//
// Active serial. A DUT card whose entry names the board of its JTAG side
// ("jtag_board", the rig's DUT cable, whose slot k device is this FPGA)
// has a serial configuration flash behind the serial flash loader of that
// board's slot device (the first loader node with a flash). When the DUT is
// powered but unconfigured (after a power loss) and its MSEL pins select
// active serial (19), it reads its stream from that flash, each byte sent
// most significant bit first as the loader wrote it, and checks it as any
// stream. The flash is read from the other board's state, never written.
//
// Design security. A card whose entry has "key" (the object of
// sim_fpga_key_storage.h, as its JTAG side's entry gives it) decrypts an
// encrypted stream with the key its JTAG side holds, read from that board's
// key storage; without a key (or without "key") it refuses one.
//
// The state (one region per slot) outlives the process.
#pragma once

#include "sim_fpga_key_storage.h"
#include "sim_packed_stream.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SIM_STATE_STORE;

class SIM_PLTV_DUT
{
public:
    struct SETUP
    {
        std::string name;       // the device's name, for people
        uint32_t idcode = 0;
        uint64_t config_bits = 32768;
        uint32_t design_idcode = 0;  // fault: the IDCODE the test design reports instead (0: off)
        std::string jtag_board;      // the board of its JTAG side (empty: none)
    };
    static constexpr unsigned ACTIVE_SERIAL_MSEL = 19;
    explicit SIM_PLTV_DUT(const SETUP& setup);
    ~SIM_PLTV_DUT();

    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    // The key storage of an entry with "key"; false with error set when the
    // object does not fit.
    bool read_key_storage(const nlohmann::json& entry, std::string& error);
    // Where its JTAG side keeps its state: that board's folder and the
    // slot device's prefix there.
    void set_jtag_side(const std::string& folder, const std::string& prefix);
    const SETUP& setup() const { return m_setup; }

    // nCONFIG pulled: the device clears and waits for data.
    void reconfigure();
    void power_off();
    // n stream bits at the rig's data width; fault_clock (0: off) pulls
    // nSTATUS low at that configuration clock.
    void take(const uint8_t* bits, size_t n, unsigned width, unsigned msel, uint64_t fault_clock);

    // Power-up with MSEL at active serial: the stream from the serial flash
    // (an unpowered or configured DUT, or one without a flash, stays as it is).
    void power_up_from_serial_flash();

    bool conf_done() const;
    // Configurations that reached CONF_DONE since the board's power-up,
    // counted through power losses.
    uint64_t configurations() const;
    bool nstatus() const;
    // Configuration clocks up to nSTATUS low, else so far.
    uint64_t clocks() const;
    // The 64-bit user-mode word of a selector; selector 3 starts the remote
    // update.
    // design_idcode: a fault switch's IDCODE the test design reports instead.
    uint64_t usermode_word(unsigned selector, std::optional<uint32_t> design_idcode = std::nullopt);
    // "unconfigured", "waiting for data", "refused at clock N" or the design
    // and its page.
    std::string describe() const;

private:
    struct STATE;
    STATE& state() const;
    uint8_t* stream() const;
    bool runs_test_design() const;
    void take_packed(const uint8_t* bits, size_t n, unsigned width, unsigned msel, uint64_t fault_clock);

    // The first loader's flash of the JTAG side, as far as a stream reaches.
    bool read_serial_flash(std::vector<uint8_t>& bytes) const;

    SETUP m_setup;
    std::unique_ptr<SIM_STATE_STORE> m_jtag_store;
    std::unique_ptr<SIM_FPGA_KEY_STORAGE> m_key;
    std::string m_jtag_prefix;
    uint8_t* m_region = nullptr;
    std::vector<uint8_t> m_local;  // the state until attach
    SIM_PACKED_STREAM m_packed;    // a compressed stream while it arrives
    bool m_packing = false;
    uint64_t m_packed_at = 0;
};
