// A device on a simulated JTAG chain as IEEE 1149.1 describes it: an
// instruction register whose capture ends in the bits 01, and the standard
// data registers BYPASS, IDCODE, USERCODE and the boundary-scan register
// with SAMPLE/PRELOAD, EXTEST, CLAMP and HIGHZ.
//
// Models of particular kinds derive from it and add their own instructions,
// each selecting a SIM_DATA_REGISTER (capture, shift and update hooks), and
// may react to an instruction becoming current, to the cable's pins and to
// a passive-serial download. Opcodes without a register select BYPASS, as
// the standard asks.
//
// What must outlive the process (the USERCODE, the boundary-scan latches,
// a model's memories) lives in regions of the board's state store, mapped
// by attach(); until then the device keeps it in memory.
//
// Fault switches make a device misbehave on purpose; each model lists the
// ones it knows (fault_switches()). The standard ones of every device:
// "tdo_stuck" (low or high), "wrong_idcode" (the value IDCODE captures
// instead), "ir_capture" (the value the instruction register captures
// instead of ...01), "no_idcode" (the device acts as one without IDCODE)
// and "idcode_flip" (from the k-th IDCODE capture on, bit 31 of the code
// captured is turned: a chain that reads consistently, then does not).
#pragma once

#include "sim_bit_buffer.h"
#include "sim_shift_register.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class SIM_STATE_STORE;

struct SIM_FAULT_SWITCH
{
    std::string name;
    std::string help;
    // The values the switch takes (none: any), so the board tool refuses a
    // value the model could not read instead of leaving the fault off.
    std::function<bool(const std::string& value)> accepts = {};
};
using SIM_FAULTS = std::map<std::string, std::string>;
// A switch value as a number: decimal or 0x hex, no sign, within 64 bits.
std::optional<uint64_t> sim_fault_value_number(const std::string& value);
// The accepts of a switch that takes a number up to most.
std::function<bool(const std::string& value)> sim_fault_number_up_to(uint64_t most);
// "what: value" lines that describe a device's state for people.
using SIM_STATE_LINES = std::vector<std::pair<std::string, std::string>>;

enum SIM_STD_INSTRUCTION
{
    SIM_INSTR_BYPASS,
    SIM_INSTR_IDCODE,
    SIM_INSTR_USERCODE,
    SIM_INSTR_SAMPLE,  // SAMPLE/PRELOAD
    SIM_INSTR_EXTEST,
    SIM_INSTR_CLAMP,
    SIM_INSTR_HIGHZ
};

// One step of a passive-serial download into a device.
struct SIM_PS_STEP
{
    size_t taken = 0;      // bits the device took
    bool refused = false;  // nSTATUS went low: the data was refused
    bool done = false;     // CONF_DONE rose: the device has all it needs
};

class SIM_TAP_DEVICE
{
public:
    SIM_TAP_DEVICE(std::string name, unsigned ir_length);
    virtual ~SIM_TAP_DEVICE();
    SIM_TAP_DEVICE(const SIM_TAP_DEVICE&) = delete;
    SIM_TAP_DEVICE& operator=(const SIM_TAP_DEVICE&) = delete;

    const std::string& name() const { return m_name; }
    unsigned ir_length() const { return m_ir_length; }
    // The IDCODE the device answers with after a reset; none for a device
    // whose reset instruction is BYPASS.
    std::optional<uint32_t> reset_idcode() const;
    // The IDCODE the device was made with, whatever its fault switches say.
    std::optional<uint32_t> idcode() const { return m_idcode; }

    // ------------------------------------------------ configuration
    void set_idcode(uint32_t idcode);
    void set_usercode(uint32_t usercode);
    void set_boundary_length(size_t cells);
    size_t boundary_length() const { return m_boundary_length; }
    void define_instruction(SIM_STD_INSTRUCTION kind, uint64_t code);
    // A model's own instruction; the register stays the model's.
    void define_instruction(uint64_t code, const std::string& name, SIM_DATA_REGISTER* reg);
    std::string instruction_name(uint64_t code) const;
    // Every opcode the device defines, with its name, by opcode.
    std::map<uint64_t, std::string> instruction_table() const;
    // What the pins show while no boundary-scan instruction drives them.
    void set_core_pins(const SIM_BIT_BUFFER& pins);

    // ------------------------------------------------ the chain's calls
    void tap_reset();
    void capture_ir();
    void shift_ir(const uint8_t* in, uint8_t* out, size_t n);
    // shift_ir() and shift_dr() of n <= 64 bits as numbers.
    uint64_t shift_ir_word(uint64_t in, size_t n);
    uint64_t shift_dr_word(uint64_t in, size_t n);
    // A whole data scan of n <= 64 bits from Run-Test/Idle back to it, as
    // this device sees the chain walk it: an idle clock on leaving,
    // Capture-DR, the shift, Update-DR. Its output bits as a number.
    uint64_t dr_scan_word(uint64_t in, size_t n);
    // A batch of such scans (sim_scan_batch.h): the same calls to the
    // device and its register, scan by scan, as dr_scan_word and the idle
    // clocks and time between them give; the selected register takes the
    // words whole when it can.
    virtual void dr_scan_words(SIM_DR_BATCH& batch);
    // dr_scan_words with the gaps a caller gives: the chain's, when the
    // batch runs on a longer chain (every device's idle clocks and time), or
    // a model's own, whose idle clocks and time go to a counter it keeps.
    void scan_selected(SIM_DR_BATCH& batch, SIM_SCAN_GAPS& gaps);
    // BYPASS selected and TDO not stuck: a data scan only delays the bits by
    // one, so the chain may take a batch of scans past the device.
    bool holds_bypass() const { return m_selected == &m_bypass && !m_tdo_stuck; }
    // The BYPASS register's part of a data scan of n <= 64 bits: the bits
    // delayed by one (a 0 captured first), the last one that came in kept.
    uint64_t bypass_word(uint64_t in, size_t n)
    {
        m_bypass.bits().set(0, (in >> (n - 1)) & 1);
        return (in << 1) & sim_bits::all_ones(unsigned(n));
    }
    bool shift_ir_bit(bool in);
    bool ir_next_out() const;
    void update_ir();
    void capture_dr();
    void shift_dr(const uint8_t* in, uint8_t* out, size_t n);
    bool shift_dr_bit(bool in);
    bool dr_next_out() const;
    void update_dr();
    uint64_t instruction() const { return m_instruction; }
    // Makes an instruction current without a scan (state kept between runs).
    void restore_instruction(uint64_t code);
    size_t selected_length() const { return m_selected->length(); }

    // ------------------------------------------------ the board's calls
    virtual std::vector<SIM_FAULT_SWITCH> fault_switches() const;
    void set_faults(const SIM_FAULTS& faults);
    const SIM_FAULTS& faults() const { return m_faults; }
    // The switches changed (set_faults): a model that reads one on every
    // scan reads it here once instead.
    virtual void on_faults() {}
    // Maps the device's persistent regions under the name prefix; false
    // when the store cannot give them.
    virtual bool attach(SIM_STATE_STORE& store, const std::string& prefix);
    virtual void describe_state(SIM_STATE_LINES& lines) const;
    // Clocks spent in Run-Test/Idle (programming and start-up steps count
    // them).
    virtual void on_idle(uint64_t clocks) { (void)clocks; }
    // Time passed on the board's virtual clock: the cable's waits and the
    // time its clocks took. Models that need a wait (initialisation, erase,
    // program) count it here.
    virtual void on_time(uint64_t microseconds) { (void)microseconds; }
    // The cable drives its control pins (the VJI_PIN_* bits).
    virtual void on_cable_pins(uint32_t pins) { (void)pins; }
    // Open-drain outputs the cable reads back (wired-AND over the chain).
    virtual bool conf_done() const { return true; }
    virtual bool nstatus() const { return true; }
    // Passive serial: capable, nCONFIG pulse, data (bits [first, first + n)
    // of the download).
    virtual bool ps_capable() const { return false; }
    virtual void ps_reset() {}
    virtual SIM_PS_STEP ps_data(const uint8_t* bits, size_t first, size_t n);

    // The boundary-scan latches as a hexadecimal number, highest cell first.
    std::string boundary_text() const;
    uint32_t usercode() const;

protected:
    // The value Capture-IR loads; a model with status bits in its
    // instruction capture overrides it (the low bits must stay 01).
    virtual uint64_t ir_capture_value() const { return 1; }
    // The boundary-scan latches took an update (SAMPLE/PRELOAD or EXTEST).
    virtual void on_boundary_update(const SIM_BIT_BUFFER& bits) { (void)bits; }
    // Called after an instruction became current (scan, reset or restore).
    virtual void on_instruction(uint64_t code) { (void)code; }
    // The value of a fault switch that is on; null when it is off. Models
    // ask on every bit they take: a device without switches answers here.
    const std::string* fault(const std::string& name) const
    {
        return m_faults.empty() ? nullptr : find_fault(name);
    }
    // A fault switch read as a number (decimal or 0x hexadecimal).
    std::optional<uint64_t> fault_number(const std::string& name) const
    {
        return m_faults.empty() ? std::nullopt : find_fault_number(name);
    }
    void store_usercode(uint32_t usercode);
    // An IDCODE capture of the value: counted, and with bit 31 turned once
    // "idcode_flip" says so. A model with an IDCODE register of its own
    // captures through it, so that the board fault reaches that register too.
    uint64_t counted_idcode_capture(uint64_t value);
    // The pins as they are now: the latches while EXTEST or CLAMP drive
    // them, all high in HIGHZ, else what the core drives.
    void pin_values(SIM_BIT_BUFFER& pins) const;

private:
    const std::string* find_fault(const std::string& name) const;
    std::optional<uint64_t> find_fault_number(const std::string& name) const;
    enum KIND
    {
        KIND_BYPASS,
        KIND_IDCODE,
        KIND_USERCODE,
        KIND_SAMPLE,
        KIND_EXTEST,
        KIND_CLAMP,
        KIND_HIGHZ,
        KIND_MODEL
    };
    struct INSTRUCTION
    {
        KIND kind;
        std::string name;
        SIM_DATA_REGISTER* reg;
    };

    void select(uint64_t code);
    uint64_t stuck_word(uint64_t out, size_t n) const
    {
        return !m_tdo_stuck ? out : *m_tdo_stuck ? sim_bits::all_ones(unsigned(n)) : 0;
    }
    const INSTRUCTION* lookup(uint64_t code) const;
    // What an IDCODE capture loads (fault switches applied); counts the capture.
    uint64_t captured_idcode() { return counted_idcode_capture(m_wrong_idcode ? *m_wrong_idcode : m_idcode.value_or(0)); }
    uint8_t* boundary_latch() const;

    std::string m_name;
    unsigned m_ir_length;
    uint64_t m_bypass_code;
    std::optional<uint32_t> m_idcode;
    uint32_t m_default_usercode = 0xFFFFFFFF;
    size_t m_boundary_length = 0;
    std::unordered_map<uint64_t, INSTRUCTION> m_instructions;
    uint64_t m_instruction;
    KIND m_kind = KIND_BYPASS;
    SIM_DATA_REGISTER* m_selected;
    SIM_FAULTS m_faults;
    // The standard switches, read once when they are set: captures happen
    // on every scan.
    std::optional<bool> m_tdo_stuck;
    std::optional<uint64_t> m_forced_ir_capture;
    std::optional<uint64_t> m_wrong_idcode;
    bool m_no_idcode = false;
    std::optional<uint64_t> m_idcode_flip_from;
    uint64_t m_idcode_captures = 0;

    SIM_SHIFT_REGISTER m_ir;
    SIM_SHIFT_REGISTER m_bypass;
    SIM_SHIFT_REGISTER m_idcode_register;
    SIM_SHIFT_REGISTER m_usercode_register;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_boundary;
    SIM_BIT_BUFFER m_core_pins;
    // USERCODE (4 bytes) then the boundary latches; in memory until attach.
    std::vector<uint8_t> m_local_persist;
    uint8_t* m_persist;
};
