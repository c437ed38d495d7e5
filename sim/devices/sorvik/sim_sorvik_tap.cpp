/*
 * Puts the socket model's cell array behind JTAG instructions. create builds the device, its array
 * and a table from opcode to step; the shift registers then collect a row number and row data,
 * while delays and idle clocks add up in m_waited. An erase or program acts late: on_instruction
 * first has finish_step judge the outgoing step by its wait, and only then takes up the new one.
 * The ISP flag, row and pending words belong to the running object, while cells and counts are
 * kept in the state.
 */
#include "sim_sorvik_tap.h"

#include "sim_json.h"
#include "sim_model_registry.h"

namespace {

SIM_MODEL_REGISTRATION registration("sorvik",
                                    "a Sorvik CPLD programmed in system over JTAG, its rows kept in the board's state",
                                    SIM_MODEL_FACTORY(&SIM_SORVIK_TAP::create));

constexpr unsigned ROW_ADDRESS_BITS = 8;

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_SORVIK_TAP::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_SORVIK_TAP>(context.name, ir_length);
    if (!device->read_entry(context, error))
        return nullptr;
    device->m_array = SIM_SORVIK::create(context.entry, error);
    if (!device->m_array)
        return nullptr;
    const std::pair<const char*, std::pair<uint64_t, STEP>> codes[] = {
        {"ISC_ENABLE", {0x2CC, ENABLE}},       {"ISC_DISABLE", {0x201, DISABLE}}, {"ERASE", {0x2F2, ERASE}},
        {"ISC_ADDRESS_SHIFT", {0x203, ADDRESS}}, {"ISC_PROGRAM", {0x2F4, PROGRAM}}, {"ISC_READ", {0x205, READ}}};
    for (const auto& [name, fallback] : codes)
    {
        // The fallback opcode serves only when the database has no code under that name.
        const uint64_t code = context.database_code(std::string(name)).value_or(fallback.first);
        device->m_codes.emplace_back(code, fallback.second);
        // Steps without data of their own get a null register here; they act through
        // on_instruction and finish_step alone.
        SIM_DATA_REGISTER* reg = fallback.second == ADDRESS ? device->m_address.get()
                                 : fallback.second == PROGRAM ? device->m_program.get()
                                 : fallback.second == READ    ? device->m_read.get()
                                                              : nullptr;
        device->define_instruction(code, name, reg);
    }
    device->m_array->set_faults(&device->faults());
    return device;
}

// The words start as ones, which leave cells as they are.
SIM_SORVIK_TAP::SIM_SORVIK_TAP(const std::string& name, unsigned ir_length)
    : SIM_GENERIC_DEVICE(name, ir_length), m_words(SIM_SORVIK::POSITIONS, 0xFFFF),
      m_counts(std::make_unique<SIM_PERSISTENT_BYTES>(3 * sizeof(uint32_t), 0))
{
    // Bit first becomes bit 0 of the result: for position 2 (first = 32), a one at bit 36 gives
    // 0x0010.
    auto value = [](const SIM_BIT_BUFFER& bits, unsigned first, unsigned count) {
        unsigned v = 0;
        for (unsigned i = 0; i < count; ++i)
            v |= unsigned(bits.get(first + i)) << i;
        return v;
    };
    m_address = std::make_unique<SIM_SHIFT_REGISTER>(ROW_ADDRESS_BITS, SIM_SHIFT_REGISTER::CAPTURE(),
                                                     [this, value](const SIM_BIT_BUFFER& b) {
                                                         // The row outlives its instruction and serves later
                                                         // programs and reads until another address scan in
                                                         // ISP mode.
                                                         if (m_isp)
                                                             m_row = value(b, 0, ROW_ADDRESS_BITS);
                                                     });
    m_program = std::make_unique<SIM_SHIFT_REGISTER>(ROW_BITS, SIM_SHIFT_REGISTER::CAPTURE(),
                                                     [this, value](const SIM_BIT_BUFFER& b) {
                                                         if (!m_isp)
                                                             return;
                                                         for (unsigned p = 0; p < SIM_SORVIK::POSITIONS; ++p)
                                                             m_words[p] = uint16_t(value(b, 16 * p, 16));
                                                         // The wait restarts with the data, so time spent
                                                         // under the instruction before this scan does not
                                                         // count. A second scan before the step ends replaces
                                                         // the words of the first.
                                                         m_pending = true;
                                                         m_waited = 0;
                                                     });
    m_read = std::make_unique<SIM_SHIFT_REGISTER>(ROW_BITS, [this](SIM_BIT_BUFFER& b) { capture_row(b); });
}

SIM_SORVIK_TAP::~SIM_SORVIK_TAP() = default;

bool SIM_SORVIK_TAP::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    return SIM_GENERIC_DEVICE::attach(store, prefix) && m_array->attach(store, prefix) &&
           m_counts->attach(store, prefix + "_jtag_counts");
}

std::vector<SIM_FAULT_SWITCH> SIM_SORVIK_TAP::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_GENERIC_DEVICE::fault_switches();
    switches.push_back({"stuck_cell", "a cell that will not program (row:position:bit)"});
    switches.push_back({"unknown_siid", "the silicon id's bytes change"});
    return switches;
}

void SIM_SORVIK_TAP::on_faults()
{
    m_array->set_faults(&faults());
}

void SIM_SORVIK_TAP::on_time(uint64_t microseconds)
{
    m_waited += microseconds;
}

void SIM_SORVIK_TAP::on_idle(uint64_t clocks)
{
    m_waited += clocks;
}

// The step that ends when another instruction becomes current.
void SIM_SORVIK_TAP::finish_step()
{
    // Erase has no scan to mark it, so the mode is tested here; a program needs no such test, as
    // m_pending is set only in ISP mode.
    if (m_step == ERASE && m_isp)
    {
        if (m_waited >= m_array->erase_us())
        {
            m_array->erase_array();
            ++counts()[0];
        }
        else
            ++counts()[2];
    }
    if (m_step == PROGRAM && m_pending)
    {
        if (m_waited >= m_array->program_us())
        {
            m_array->program_words(m_row, m_words.data());
            ++counts()[1];
        }
        else
            ++counts()[2];
        m_pending = false;
    }
}

void SIM_SORVIK_TAP::on_instruction(uint64_t code)
{
    // Has to come first: it needs the old step, its wait and the ISP mode it ran under, which are
    // all overwritten below.
    finish_step();
    // An opcode outside the table leaves NONE, so its wait has no effect on the array.
    m_step = NONE;
    for (const auto& [known, step] : m_codes)
        if (known == code)
            m_step = step;
    if (m_step == ENABLE)
        m_isp = true;
    else if (m_step == DISABLE)
        m_isp = false;
    m_waited = 0;
}

void SIM_SORVIK_TAP::capture_row(SIM_BIT_BUFFER& bits) const
{
    for (unsigned p = 0; p < SIM_SORVIK::POSITIONS; ++p)
    {
        // Outside ISP mode the scan gives all ones, the same as an erased row.
        const uint16_t word = m_isp ? m_array->read_word(m_row, p) : 0xFFFF;
        for (unsigned b = 0; b < 16; ++b)
            bits.set(16 * p + b, (word >> b) & 1);
    }
}

void SIM_SORVIK_TAP::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_GENERIC_DEVICE::describe_state(lines);
    m_array->describe_state(lines);
    // The order is that of finish_step: index 0 erases, 1 rows, 2 steps of either sort that ended
    // too early.
    lines.push_back({"jtag steps", std::to_string(counts()[0]) + " erases, " + std::to_string(counts()[1]) +
                                       " rows programmed, " + std::to_string(counts()[2]) + " refused"});
}
