/*
 * Answers JTAG scans by passing capture, shift and update calls to the data register that the
 * current instruction selects. update_ir(), tap_reset() and restore_instruction() go through
 * select(), which sets m_instruction, m_kind and m_selected together; data scans then use
 * m_selected, and pin_values() uses m_kind. set_faults() caches the standard fault switches, which
 * act where values are captured or where TDO leaves, so registers keep working beneath a stuck
 * output. USERCODE and the boundary latches are reached through m_persist, which points at a local
 * buffer until attach() moves it to a mapped region; set_boundary_length() points it back, so it
 * belongs before attach().
 */
#include "sim_tap_device.h"

#include "sim_bits.h"
#include "sim_state_store.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// digits is a minimum width filled with zeros: 5 with 3 digits gives 0x005, while a longer value
// is printed whole.
std::string hex(uint64_t value, unsigned digits)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%0*llX", int(digits), static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::optional<uint64_t> sim_fault_value_number(const std::string& value)
{
    // strtoull would skip leading spaces and take a sign, so the first character has to be a
    // digit.
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])))
        return std::nullopt;
    char* end = nullptr;
    // strtoull leaves errno alone on success, so an ERANGE from earlier would reject a good
    // number.
    errno = 0;
    const unsigned long long number = std::strtoull(value.c_str(), &end, 0);
    // Trailing text fails as well: for "0x" strtoull converts just the 0 and stops at the x.
    if (*end != '\0' || errno == ERANGE)
        return std::nullopt;
    return uint64_t(number);
}

std::function<bool(const std::string& value)> sim_fault_number_up_to(uint64_t most)
{
    return [most](const std::string& value) {
        const std::optional<uint64_t> number = sim_fault_value_number(value);
        return number && *number <= most;
    };
}

// Starts with BYPASS current and an all-ones USERCODE. m_selected takes the address of m_bypass
// before that member is constructed, so nothing may be called through it in this list. The
// register hooks hold this, which ties them to the object's address.
SIM_TAP_DEVICE::SIM_TAP_DEVICE(std::string name, unsigned ir_length)
    : m_name(std::move(name)),
      m_ir_length(ir_length),
      m_bypass_code(sim_bits::all_ones(ir_length)),
      m_instruction(sim_bits::all_ones(ir_length)),
      m_selected(&m_bypass),
      m_ir(ir_length,
           [this](SIM_BIT_BUFFER& bits) {
               // Evaluated at capture, not at construction, so a model's override of
               // ir_capture_value() and a switch set later both take effect.
               sim_bits::from_value(bits.data(), 0, m_forced_ir_capture ? *m_forced_ir_capture : ir_capture_value(),
                                    m_ir_length > 64 ? 64 : m_ir_length);
           }),
      m_bypass(1),
      m_idcode_register(32,
                        [this](SIM_BIT_BUFFER& bits) {
                            sim_bits::from_value(bits.data(), 0, captured_idcode(), 32);
                        }),
      m_usercode_register(32, [this](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, usercode(), 32); }),
      m_local_persist(4, 0xFF),
      m_persist(m_local_persist.data())
{
}

SIM_TAP_DEVICE::~SIM_TAP_DEVICE() = default;

uint64_t SIM_TAP_DEVICE::counted_idcode_capture(uint64_t value)
{
    ++m_idcode_captures;
    // The capture is counted before the test: with a value of 3, captures 1 and 2 keep the code
    // and the third is the first one changed. A value of 0 leaves the flip off.
    if (m_idcode_flip_from && *m_idcode_flip_from > 0 && m_idcode_captures >= *m_idcode_flip_from)
        value ^= 0x80000000u;
    return value;
}

std::optional<uint32_t> SIM_TAP_DEVICE::reset_idcode() const
{
    // idcode_flip plays no part here, and asking does not count as a capture.
    if (!m_idcode || m_no_idcode)
        return std::nullopt;
    return m_wrong_idcode ? uint32_t(*m_wrong_idcode) : *m_idcode;
}

void SIM_TAP_DEVICE::set_idcode(uint32_t idcode)
{
    m_idcode = idcode;
}

// Writes the default that attach() hands to the store and the local buffer used until then. A
// mapped region is not touched, so call this before attach(); store_usercode() is the one that
// writes through m_persist.
void SIM_TAP_DEVICE::set_usercode(uint32_t usercode)
{
    m_default_usercode = usercode;
    std::memcpy(m_local_persist.data(), &usercode, 4);
}

void SIM_TAP_DEVICE::set_boundary_length(size_t cells)
{
    m_boundary_length = cells;
    // Resizing keeps the four USERCODE bytes at the front but may move the buffer, so m_persist
    // has to be taken afresh.
    m_local_persist.resize(4 + sim_bits::bytes_for(cells) + 8, 0);
    m_persist = m_local_persist.data();
    m_core_pins.resize(cells);
    m_boundary = std::make_unique<SIM_SHIFT_REGISTER>(
        cells, [this](SIM_BIT_BUFFER& bits) { pin_values(bits); },
        [this](const SIM_BIT_BUFFER& bits) {
            // SAMPLE/PRELOAD and EXTEST both load the update latches.
            sim_bits::copy(boundary_latch(), 0, bits.data(), 0, m_boundary_length);
            on_boundary_update(bits);
        });
}

void SIM_TAP_DEVICE::define_instruction(SIM_STD_INSTRUCTION kind, uint64_t code)
{
    // Indexed by SIM_STD_INSTRUCTION, so the rows must stay in the order of that enum.
    static const struct
    {
        KIND kind;
        const char* name;
    } standard[] = {{KIND_BYPASS, "BYPASS"}, {KIND_IDCODE, "IDCODE"}, {KIND_USERCODE, "USERCODE"},
                    {KIND_SAMPLE, "SAMPLE/PRELOAD"}, {KIND_EXTEST, "EXTEST"}, {KIND_CLAMP, "CLAMP"},
                    {KIND_HIGHZ, "HIGHZ"}};
    m_instructions[code] = INSTRUCTION{standard[kind].kind, standard[kind].name, nullptr};
}

void SIM_TAP_DEVICE::define_instruction(uint64_t code, const std::string& name, SIM_DATA_REGISTER* reg)
{
    // A null reg makes select() fall back to BYPASS. Defining an opcode again replaces its entry.
    m_instructions[code] = INSTRUCTION{KIND_MODEL, name, reg};
}

std::string SIM_TAP_DEVICE::instruction_name(uint64_t code) const
{
    if (const INSTRUCTION* found = lookup(code))
        return found->name;
    return code == m_bypass_code ? "BYPASS" : "BYPASS (undefined opcode)";
}

void SIM_TAP_DEVICE::set_core_pins(const SIM_BIT_BUFFER& pins)
{
    m_core_pins.resize(m_boundary_length);
    sim_bits::copy(m_core_pins.data(), 0, pins.data(), 0, std::min(pins.size(), m_boundary_length));
}

std::map<uint64_t, std::string> SIM_TAP_DEVICE::instruction_table() const
{
    std::map<uint64_t, std::string> table;
    for (const auto& [code, instruction] : m_instructions)
        table[code] = instruction.name;
    return table;
}

const SIM_TAP_DEVICE::INSTRUCTION* SIM_TAP_DEVICE::lookup(uint64_t code) const
{
    auto found = m_instructions.find(code);
    return found == m_instructions.end() ? nullptr : &found->second;
}

void SIM_TAP_DEVICE::select(uint64_t code)
{
    m_instruction = code;
    // The all-ones code selects BYPASS even if the table has an entry for it.
    const INSTRUCTION* found = code == m_bypass_code ? nullptr : lookup(code);
    m_kind = found ? found->kind : KIND_BYPASS;
    switch (m_kind)
    {
    case KIND_IDCODE:
        m_selected = m_idcode && !m_no_idcode ? &m_idcode_register : &m_bypass;
        break;
    case KIND_USERCODE:
        m_selected = &m_usercode_register;
        break;
    case KIND_SAMPLE:
    case KIND_EXTEST:
        m_selected = m_boundary ? static_cast<SIM_DATA_REGISTER*>(m_boundary.get()) : &m_bypass;
        break;
    case KIND_MODEL:
        m_selected = found->reg ? found->reg : &m_bypass;
        break;
    // CLAMP and HIGHZ also scan through BYPASS; what sets them apart is m_kind, which pin_values()
    // reads.
    default:
        m_selected = &m_bypass;
        break;
    }
    // Called last, so a model's hook finds the new instruction and its kind in place.
    on_instruction(code);
}

void SIM_TAP_DEVICE::tap_reset()
{
    bool idcode = m_idcode && !m_no_idcode;
    // Stays all ones when there is no usable IDCODE, which makes the device reset into BYPASS.
    uint64_t code = m_bypass_code;
    if (idcode)
    {
        for (const auto& [value, instruction] : m_instructions)
        {
            // A model may answer IDCODE with a register of its own.
            if (instruction.kind == KIND_IDCODE || (instruction.kind == KIND_MODEL && instruction.name == "IDCODE"))
                code = value;
        }
    }
    select(code);
    // A device with IDCODE but no opcode for it still answers with it.
    if (idcode && code == m_bypass_code)
        m_selected = &m_idcode_register;
}

void SIM_TAP_DEVICE::restore_instruction(uint64_t code)
{
    // Bits beyond the instruction register are dropped: with a length of 10, 0x1406 becomes 0x006.
    select(code & sim_bits::all_ones(m_ir_length));
}

void SIM_TAP_DEVICE::capture_ir()
{
    m_ir.capture();
}

void SIM_TAP_DEVICE::shift_ir(const uint8_t* in, uint8_t* out, size_t n)
{
    // The register takes the bits even when TDO is stuck, so update_ir() still sees the
    // instruction that was sent.
    m_ir.shift(in, out, n);
    if (m_tdo_stuck)
        sim_bits::fill(out, 0, n, *m_tdo_stuck);
}

uint64_t SIM_TAP_DEVICE::shift_ir_word(uint64_t in, size_t n)
{
    return stuck_word(m_ir.shift_word(in, n), n);
}

bool SIM_TAP_DEVICE::shift_ir_bit(bool in)
{
    bool out = m_ir.shift_bit(in);
    return m_tdo_stuck ? *m_tdo_stuck : out;
}

bool SIM_TAP_DEVICE::ir_next_out() const
{
    return m_tdo_stuck ? *m_tdo_stuck : m_ir.next_out();
}

void SIM_TAP_DEVICE::update_ir()
{
    // Opcodes are 64-bit numbers, so a longer register is decoded from its first 64 bits.
    select(sim_bits::to_value(m_ir.bits().data(), 0, m_ir_length > 64 ? 64 : m_ir_length));
}

void SIM_TAP_DEVICE::capture_dr()
{
    m_selected->capture();
}

void SIM_TAP_DEVICE::shift_dr(const uint8_t* in, uint8_t* out, size_t n)
{
    m_selected->shift(in, out, n);
    if (m_tdo_stuck)
        sim_bits::fill(out, 0, n, *m_tdo_stuck);
}

uint64_t SIM_TAP_DEVICE::shift_dr_word(uint64_t in, size_t n)
{
    return stuck_word(m_selected->shift_word(in, n), n);
}

uint64_t SIM_TAP_DEVICE::dr_scan_word(uint64_t in, size_t n)
{
    on_idle(1);
    // n must be at least 1, since bypass_word() shifts by n - 1. For in 1011 (binary) and n 4 the
    // output is 0110, and the 1 from bit 3 stays in the register.
    if (m_selected == &m_bypass)
    {
        // The register most devices of a chain hold while another is
        // scanned: it captures 0, delays the scan by one bit and keeps the
        // last bit that came in; its update does nothing.
        return stuck_word(bypass_word(in, n), n);
    }
    capture_dr();
    const uint64_t out = shift_dr_word(in, n);
    update_dr();
    return out;
}

void SIM_TAP_DEVICE::dr_scan_words(SIM_DR_BATCH& batch)
{
    SIM_TIMED_GAPS<SIM_TAP_DEVICE> gaps(*this, batch.idle, batch.bits, batch.time);
    scan_selected(batch, gaps);
}

void SIM_TAP_DEVICE::scan_selected(SIM_DR_BATCH& batch, SIM_SCAN_GAPS& gaps)
{
    m_selected->scan_words(batch.in, batch.out, batch.count, batch.bits, gaps);
    // Overwritten once the batch is through, so the register has already gone through its scans
    // with the real input.
    if (m_tdo_stuck)
        for (size_t k = 0; k < batch.count; ++k)
            batch.out[k] = stuck_word(batch.out[k], batch.bits);
}

bool SIM_TAP_DEVICE::shift_dr_bit(bool in)
{
    bool out = m_selected->shift_bit(in);
    return m_tdo_stuck ? *m_tdo_stuck : out;
}

bool SIM_TAP_DEVICE::dr_next_out() const
{
    return m_tdo_stuck ? *m_tdo_stuck : m_selected->next_out();
}

void SIM_TAP_DEVICE::update_dr()
{
    m_selected->update();
}

std::vector<SIM_FAULT_SWITCH> SIM_TAP_DEVICE::fault_switches() const
{
    // set_faults() looks these names up as strings, so a name changed here has to change there
    // too.
    return {
        {"tdo_stuck", "TDO stays low or high (value low or high): the chain is broken",
         [](const std::string& value) { return value == "low" || value == "high" || value == "1"; }},
        {"wrong_idcode", "IDCODE captures this value instead of the device's own", sim_fault_number_up_to(UINT32_MAX)},
        {"ir_capture", "the instruction register captures this value instead of ...01",
         sim_fault_number_up_to(UINT64_MAX)},
        {"no_idcode", "the device acts as one without IDCODE (BYPASS after reset)"},
        {"idcode_flip", "from the k-th IDCODE capture on (value k, from 1) the captured code has bit 31 turned",
         sim_fault_number_up_to(UINT64_MAX)},
    };
}

void SIM_TAP_DEVICE::set_faults(const SIM_FAULTS& faults)
{
    m_faults = faults;
    m_tdo_stuck.reset();
    // Any value other than "high" or "1" means low.
    if (const std::string* stuck = fault("tdo_stuck"))
        m_tdo_stuck = *stuck == "high" || *stuck == "1";
    m_forced_ir_capture = fault_number("ir_capture");
    m_wrong_idcode = fault_number("wrong_idcode");
    m_no_idcode = fault("no_idcode") != nullptr;
    // Captures count from the moment the switch takes a new value.
    const std::optional<uint64_t> flip = fault_number("idcode_flip");
    if (flip != m_idcode_flip_from)
        m_idcode_captures = 0;
    m_idcode_flip_from = flip;
    // The selected register may depend on a switch (no_idcode).
    select(m_instruction);
    // select() has already called on_instruction() by now, so that hook runs before a model
    // refreshes the switches it caches here.
    on_faults();
}

const std::string* SIM_TAP_DEVICE::find_fault(const std::string& name) const
{
    auto found = m_faults.find(name);
    return found == m_faults.end() ? nullptr : &found->second;
}

std::optional<uint64_t> SIM_TAP_DEVICE::find_fault_number(const std::string& name) const
{
    const std::string* text = find_fault(name);
    // Text that is not a number reads as if the switch were off.
    return text ? sim_fault_value_number(*text) : std::nullopt;
}

bool SIM_TAP_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    size_t size = 4 + sim_bits::bytes_for(m_boundary_length);
    uint32_t usercode = m_default_usercode;
    // The callback puts the default USERCODE in the first four bytes, the same layout as the local
    // buffer. Nothing else is carried over from that buffer.
    uint8_t* region = store.region(prefix, size, [usercode](uint8_t* data, size_t) { std::memcpy(data, &usercode, 4); });
    // On failure m_persist still points at the local buffer, so the device keeps working from
    // memory.
    if (!region)
        return false;
    m_persist = region;
    return true;
}

uint8_t* SIM_TAP_DEVICE::boundary_latch() const
{
    return m_persist + 4;
}

uint32_t SIM_TAP_DEVICE::usercode() const
{
    uint32_t value;
    // Copied bytewise because m_persist is a plain byte pointer with no promise of alignment.
    std::memcpy(&value, m_persist, 4);
    return value;
}

void SIM_TAP_DEVICE::store_usercode(uint32_t usercode)
{
    std::memcpy(m_persist, &usercode, 4);
}

void SIM_TAP_DEVICE::pin_values(SIM_BIT_BUFFER& pins) const
{
    pins.resize(m_boundary_length);
    // The boundary register captures through this method too, so a capture under EXTEST reads back
    // the latches, not the core's pins.
    if (m_kind == KIND_EXTEST || m_kind == KIND_CLAMP)
        sim_bits::copy(pins.data(), 0, boundary_latch(), 0, m_boundary_length);
    else if (m_kind == KIND_HIGHZ)
        sim_bits::fill(pins.data(), 0, m_boundary_length, true);
    else
        sim_bits::copy(pins.data(), 0, m_core_pins.data(), 0, m_boundary_length);
}

std::string SIM_TAP_DEVICE::boundary_text() const
{
    if (m_boundary_length == 0)
        return "none";
    std::string text = "0x";
    // Rounded up: 10 cells give 3 digits, and the first one printed covers just cells 8 and 9, so
    // its count is 2.
    size_t digits = (m_boundary_length + 3) / 4;
    for (size_t digit = digits; digit-- > 0;)
    {
        size_t first = digit * 4;
        unsigned count = unsigned(std::min<size_t>(4, m_boundary_length - first));
        text += "0123456789ABCDEF"[sim_bits::to_value(boundary_latch(), first, count)];
    }
    return text;
}

void SIM_TAP_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("instruction", hex(m_instruction, (m_ir_length + 3) / 4) + " " + instruction_name(m_instruction));
    // The code the device was made with, even while wrong_idcode changes what a scan captures.
    if (m_idcode)
        lines.emplace_back("idcode", hex(*m_idcode, 8));
    lines.emplace_back("usercode", hex(usercode(), 8));
    lines.emplace_back("boundary", boundary_text() + " (" + std::to_string(m_boundary_length) + " cells)");
}

SIM_PS_STEP SIM_TAP_DEVICE::ps_data(const uint8_t* bits, size_t first, size_t n)
{
    (void)bits;
    (void)first;
    (void)n;
    // taken stays 0, so a model without passive serial refuses the data without consuming a bit.
    SIM_PS_STEP step;
    step.refused = true;
    return step;
}
