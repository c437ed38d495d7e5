// The design-security key storage of an SRAM FPGA: part of the "sram_fpga"
// model when its board entry has a "key" object.
//
//   "key": {"kind": 4,          // key-programming family 0 to 5 of the device
//           "key_bits": 256,     // bits of a key
//           "fuse_bits": 32,     // bits of the fuse row (family 0)
//           "lead_bit": true,    // family 4: the status bit ahead of the state
//           "instructions": {"33": "0x1D5"},  // optional: codes by number
//           "transport_key": "5A45..."}  // optional: 32 hexadecimal digits
//
// A key scan 64 bits longer than the key carries the key wrapped as a
// key-programming file holds it (platform/progdata/pgmio_ekp_key_wrap.h);
// the storage unwraps it with its transport key (by default the
// programming-data layer's) and keeps the key. A scan of the key's length
// is a plain key.
//
// Instruction numbers (codes from the device database's record of the
// device; "instructions" only for a device it does not hold or a code the
// board moves; 12, 22 and 40 from "sram_instructions", else the record): 28 key-state
// access preparation, 29 fuse row, 30 non-volatile key preparation, 31
// non-volatile key, 32 volatile key, 33 key-state register, 34 and 35 the
// non-volatile and volatile exclusive-secure fuse, 36 the tamper-protection
// fuse, 37 key mode, 52 fuse preparation, 53 security-fuse preparation, 54
// security fuse; 12 (key program enable), 22 (I/O configuration) and 40
// (factory) are the SRAM instructions of the same number, watched here.
//
// The key-state register (33) is 4, 4, 6, 4, 9 or 21 bits by kind and reads
// what the device holds, coded as the programmer decodes it:
//   kind 0   fuse key 8, with exclusive-secure 12, with tamper too 14
//   kind 1   fuse key 10, exclusive-secure 14; volatile key 1
//   kind 2,4 fuse key 10, exclusive-secure 14; volatile key 1, exclusive 17
//   kind 3   volatile key 1
//   kind 5   volatile key 0x1, fuse key 0xA, security (tamper) fuse 0x10
// A kind-4 device with the lead bit reports, in the first read after an
// exclusive-secure instruction (34, 35), that operation's status ahead of
// the state (0: done).
//
// A key is kept only when its sequence gave what the device needs: the
// preparation (28) and its wait (500 us for kind 4, 1000 us for kind 5,
// 100000 us for the others), then 22 and its wait (2500 us; kind 5 100000
// idle clocks and 10000 us), instruction 12 (kinds 0 to 3) and 37 (kinds 1
// to 5), 30 before 31 (non-volatile key of kinds 1, 2 and 4),
// 52 before 31 (kind 5), at least 100 idle clocks (2000 for kind 5) between
// the key instruction and the key's data scan, and the idle clocks after it
// (256 for kind 0, 1024 for kinds 1 to 4, 1000 for a kind-5 volatile key);
// kind 0 with the auxiliary pins at 0x10 (of mask 0x18) during the key and
// fuse scans. Kind 5's non-volatile key takes 264 data scans, each followed
// by 10000 idle clocks and 100 us, of which only scan 1 (counting from 0)
// carries the key and the others one bit. The exclusive-secure and tamper
// fuses take 100 idle clocks under their instruction (kind 0 with the pins
// at 0x10), kind 5's security fuse 10000 us under 53 and then 10000 idle
// clocks under 54.
//
// Volatile key, fuse key, fuse row and fuses live in the state region "key",
// so they outlive the run; the board tool shows each key as a CRC-32, never
// its bits, and the idle clocks of the last stretch in BYPASS (all ones)
// that had any, which the programmer's start-up gives.
//
// Fault switches: "key_not_kept" (no key is kept; the register reads 0),
// "state_read_fails" (the status bit ahead of the state reads 1),
// "tamper_programmed" (the tamper-protection fuse is programmed),
// "key_state_raw" (the register reads this value), "idcode_until_factory"
// (after a key-state read the IDCODE reads 0 until the factory instruction
// with 100000 us and 100000 idle clocks).
#pragma once

#include "sim_model_registry.h"
#include "sim_shift_register.h"
#include "sim_tap_device.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SIM_STATE_STORE;

// CRC-32 (reflected 0x04C11DB7, the zlib and file-checksum form) of a bit
// range from bit 0.
uint32_t sim_fpga_crc32(const uint8_t* bytes, uint64_t bits);

class SIM_FPGA_KEY_STORAGE
{
public:
    using DEFINE = std::function<void(uint64_t code, const std::string& name, SIM_DATA_REGISTER* reg)>;
    using FAULT_NUMBER = std::function<std::optional<uint64_t>(const std::string& name)>;

    // Reads the entry's "key" object and defines the key instructions; null
    // with error set when they do not fit.
    static std::unique_ptr<SIM_FPGA_KEY_STORAGE> create(const SIM_MODEL_CONTEXT& context, unsigned ir_length,
                                                        const DEFINE& define, FAULT_NUMBER fault,
                                                        std::string& error);
    ~SIM_FPGA_KEY_STORAGE();

    bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    void on_instruction(uint64_t code);
    void on_idle(uint64_t clocks);
    void on_time(uint64_t microseconds);
    void on_cable_pins(uint32_t pins);
    void describe_state(SIM_STATE_LINES& lines) const;
    static std::vector<SIM_FAULT_SWITCH> fault_switches();
    // The IDCODE reads 0 (fault "idcode_until_factory").
    bool idcode_hidden() const;

    // The key the device decrypts a configuration stream with: the volatile
    // key when it holds one, else the fuse key; empty without either.
    std::vector<uint8_t> design_key() const;

    // The key-state register's value as the device reads it now.
    uint32_t state_value() const;

private:
    class DATA_PORT;
    class STATE_PORT;
    struct STATE;
    struct SESSION;

    SIM_FPGA_KEY_STORAGE(unsigned kind, unsigned key_bits, unsigned fuse_bits, bool lead_bit, FAULT_NUMBER fault);
    static std::optional<uint64_t> code_of(const SIM_MODEL_CONTEXT& context, const nlohmann::json& table,
                                           unsigned number);
    static bool given_codes_fit(const nlohmann::json& table, uint64_t limit, std::string& error);
    bool define_instructions(const SIM_MODEL_CONTEXT& context, unsigned ir_length, const DEFINE& define,
                             std::string& error);
    bool fault_on(const std::string& name) const;
    int number_of(uint64_t code) const;
    void key_scan_done(const uint8_t* bits, uint64_t count);
    void fuse_scan_done(const uint8_t* bits, uint64_t count);
    void leave_instruction();
    bool key_sequence_given(unsigned number) const;
    bool key_scans_given(unsigned number) const;
    void fuse_clocks(uint64_t clocks);
    void watch_config_io();
    STATE& state() const;

    unsigned m_kind;
    unsigned m_key_bits;
    unsigned m_fuse_bits;
    bool m_lead_bit;
    uint64_t m_bypass_code = 0;
    FAULT_NUMBER m_fault;
    std::map<unsigned, uint64_t> m_codes;
    std::unique_ptr<SESSION> m_session;
    std::unique_ptr<DATA_PORT> m_key_port;
    std::unique_ptr<DATA_PORT> m_fuse_port;
    std::unique_ptr<STATE_PORT> m_state_port;
    std::vector<uint8_t> m_transport_key;
    std::vector<uint8_t> m_local;
    uint8_t* m_region = nullptr;
};
