// The processor-system fuse model ("model": "hps_fuse"): the one-time fuses
// of the processor system of a processor-system FPGA, programmed over JTAG.
//
//   {"name": "ZR5SX", "model": "hps_fuse",      IDCODE and IR length from
//    "idcode": "0x02A11EFD", "ir_length": 10}   the board file or the database
//
// Instructions (10 bits). The codes come from the device database (IDCODE;
// numbers 51 prepare, 52 boot fuses, 53 and 54 key rows, 55 read-back, 56
// to 58 lockouts, 59 secure read); those shown are the family's, taken for
// a board built without the database:
//   0x006 IDCODE.
//   0x055 prepares fuse writes; the next instruction, when it is 0x375 or a
//         lockout instruction, may blow fuses.
//   0x375 boot fuses: a 64-bit fuse-address register; each Update-DR blows
//         boot fuse bit c of the address (c << 5) + 11.
//   0x134 then 0x0B1 key rows: the same register; each Update-DR blows bit c
//         of row r for the address (c << 4) + r (rows 0 to 15, 64 bits).
//   0x132 key-row read-back: Capture-DR loads the row that the scan before
//         addressed (row bit 63 in register bit 0), Update-DR addresses row
//         (address AND 15).
//   0x36A, 0x376, 0x381 lockouts 1, 2 and 3 (after 0x055): a 1-bit register;
//         Update-DR blows that lockout bit. Any lockout bit refuses later key
//         rows.
//   0x001 ends a lockout sequence (BYPASS).
//   0x013 secure-fuse read: a 20-bit register capturing the lockout bits in
//         bits 0 to 2 and, in bit 3, whether any key row holds a 1.
// The address value is bit-reversed into the register: bit i of the value
// is register bit 63 - i (register bit 0 is shifted first).
//
// Fuses only go from 0 to 1 and live in the state region "fuses" (the boot
// fuse word, 16 rows of 8 bytes, the lockout bits), so a second program run
// reads what the first one blew.
#pragma once

#include "sim_model_registry.h"

#include <array>
#include <memory>
#include <string>

class SIM_HPS_FUSE_DEVICE : public SIM_TAP_DEVICE
{
public:
    static constexpr unsigned KEY_ROWS = 16;

    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    static constexpr size_t FUSE_INSTRUCTIONS = 9;
    // The codes of prepare, boot fuses, the two key-row steps, key read-back,
    // lockouts 1 to 3 and the secure-fuse read.
    using CODES = std::array<uint64_t, FUSE_INSTRUCTIONS>;

    SIM_HPS_FUSE_DEVICE(const std::string& name, unsigned ir_length, const CODES& codes, uint64_t idcode_code);
    ~SIM_HPS_FUSE_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

    uint32_t boot_fuses() const;
    uint64_t key_row(unsigned row) const;
    unsigned lockout_bits() const;

protected:
    void on_instruction(uint64_t code) override;

private:
    struct FUSES;
    enum MODE
    {
        MODE_NONE,
        MODE_BOOT,
        MODE_KEY,
        MODE_LOCKOUT,
    };

    FUSES& fuses() const;
    void on_address(const SIM_BIT_BUFFER& bits);
    void blow_boot_fuse(unsigned column);
    void blow_key_fuse(unsigned column, unsigned row);

    CODES m_codes;
    std::unique_ptr<FUSES> m_local;
    FUSES* m_fuses;
    SIM_SHIFT_REGISTER m_address;    // boot fuses and key rows
    SIM_SHIFT_REGISTER m_read_back;  // key rows
    SIM_SHIFT_REGISTER m_lockout;
    SIM_SHIFT_REGISTER m_secure;
    uint64_t m_last_instruction = 0; // the current one until the next becomes current
    MODE m_mode = MODE_NONE;
    unsigned m_lockout_level = 0;
    unsigned m_read_row = 0;
};
