/*
 * Simulates an FPGA that takes its configuration bit by bit over passive serial and logs what is
 * shifted into its JTAG programming register. ps_reset() opens a new load, ps_data() appends
 * pieces and checks them as they come, and conf_done() and nstatus() derive the pin levels from
 * the stored count and refusal. All of this progress sits in state regions that attach() provides,
 * so before attach() the device takes no data. A refusal blocks further data until the next
 * ps_reset().
 */
#include "sim_psfpga_device.h"

#include "cfg_stream.h"
#include "sim_bit_buffer.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <algorithm>
#include <cstring>

namespace {

// Both regions begin with their bit count. The reference points into the region, so writing
// through it changes the kept state directly.
uint64_t& count_of(uint8_t* region)
{
    return *reinterpret_cast<uint64_t*>(region);
}

// The "config" region: the bit count, the bits, eight spare bytes, then the
// bytes checked and the refusal (a CFG_STREAM_FAULT, or REFUSED_AT_SWITCH).
constexpr size_t CONFIG_HEADER = 8;
constexpr uint64_t REFUSED_AT_SWITCH = 0x100;

// The bits round up to whole bytes: 4000 bits need 8 + 500 + 8 + 16 = 532 bytes. state_word()
// finds its words from this size, so the two must agree.
size_t config_region_size(uint64_t config_bits)
{
    return CONFIG_HEADER + size_t((config_bits + 7) / 8) + 8 + 16;
}

SIM_MODEL_REGISTRATION registration("psfpga", "an SRAM FPGA configured over passive serial, with a programming log",
                                    SIM_MODEL_FACTORY(&SIM_PSFPGA_DEVICE::create));

}  // namespace

// A shift register of the programming word's length: Capture-DR loads the
// ready status 0b10, and every bit shifted in is also logged, across scans.
class SIM_PSFPGA_DEVICE::PROGRAM_REGISTER : public SIM_DATA_REGISTER
{
public:
    // The capacity comes in bytes and is kept in bits, the unit of the log's count.
    PROGRAM_REGISTER(size_t length, size_t capacity_bytes) : m_bits(length), m_capacity(capacity_bytes * 8) {}
    void bind(uint8_t* region) { m_region = region; }
    void capture() override
    {
        // Bit 0 leaves first, so the host reads a 0 and then a 1.
        m_bits.clear();
        if (m_bits.size() >= 2)
            m_bits.set(1, true);
    }
    // Goes through shift_bit() for each bit, so block shifts are logged just like single ones.
    void shift(const uint8_t* in, uint8_t* out, size_t n) override
    {
        for (size_t i = 0; i < n; ++i)
            sim_bits::set(out, i, shift_bit(sim_bits::get(in, i)));
    }
    bool shift_bit(bool in) override
    {
        // The outgoing bit is saved before the register moves down one place and the new bit
        // enters at the top.
        const bool out = m_bits.get(0);
        for (size_t i = 0; i + 1 < m_bits.size(); ++i)
            m_bits.set(i, m_bits.get(i + 1));
        m_bits.set(m_bits.size() - 1, in);
        if (m_region)
        {
            uint64_t& count = count_of(m_region);
            // A full log drops further bits but goes on counting, so logged() can exceed what is
            // stored.
            if (count < m_capacity)
                sim_bits::set(m_region + 8, size_t(count), in);
            ++count;
        }
        return out;
    }
    bool next_out() const override { return m_bits.get(0); }
    size_t length() const override { return m_bits.size(); }
    uint64_t logged() const { return m_region ? count_of(m_region) : 0; }

private:
    SIM_BIT_BUFFER m_bits;
    size_t m_capacity;
    uint8_t* m_region = nullptr;
};

std::unique_ptr<SIM_TAP_DEVICE> SIM_PSFPGA_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    uint64_t ir_length = 0, idcode = 0, config_bits = 0, refuse_at = 0, program_size = 0, program_length = 0;
    if (!sim_json_number(entry, "ir_length", 10, ir_length, error) ||
        !sim_json_number(entry, "idcode", 0, idcode, error) ||
        !sim_json_number(entry, "config_bits", 0, config_bits, error) ||
        !sim_json_number(entry, "refuse_at", 0, refuse_at, error) ||
        !sim_json_number(entry, "program_size", 8192, program_size, error) ||
        !sim_json_number(entry, "program_length", 16, program_length, error))
        return nullptr;
    // "config_bits" defaults to 0, so leaving it out ends here too.
    if (config_bits == 0 || ir_length < 2 || ir_length > 32 || program_length < 2 || program_length > 4096)
    {
        error = "a psfpga device needs \"config_bits\", an \"ir_length\" of 2 to 32 and a \"program_length\" of 2 "
                "to 4096";
        return nullptr;
    }
    auto device = std::make_unique<SIM_PSFPGA_DEVICE>(context.name, unsigned(ir_length), config_bits, refuse_at,
                                                      size_t(program_length), size_t(program_size));
    // 0, which is also the default, means that the entry gives no IDCODE.
    if (idcode)
        device->set_idcode(uint32_t(idcode));
    const nlohmann::json instructions = entry.value("instructions", nlohmann::json::object());
    uint64_t code = 0;
    if (instructions.contains("IDCODE") && sim_json_to_number(instructions["IDCODE"], code))
        device->define_instruction(SIM_INSTR_IDCODE, code);
    if (instructions.contains("PROGRAM") && sim_json_to_number(instructions["PROGRAM"], code))
        device->define_program_instruction(code);
    return device;
}

SIM_PSFPGA_DEVICE::SIM_PSFPGA_DEVICE(const std::string& name, unsigned ir_length, uint64_t config_bits,
                                     uint64_t refuse_at, size_t program_length, size_t program_bytes)
    : SIM_TAP_DEVICE(name, ir_length),
      m_config_bits(config_bits),
      m_refuse_at(refuse_at),
      m_program_bytes(program_bytes),
      m_program(std::make_unique<PROGRAM_REGISTER>(program_length, program_bytes))
{
}

SIM_PSFPGA_DEVICE::~SIM_PSFPGA_DEVICE() = default;

void SIM_PSFPGA_DEVICE::define_program_instruction(uint64_t code)
{
    // The register is owned by this object and passed as a plain pointer, so it must live as long
    // as the instruction is defined.
    define_instruction(code, "PROGRAM", m_program.get());
}

bool SIM_PSFPGA_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_TAP_DEVICE::attach(store, prefix))
        return false;
    m_config = store.region(prefix + ".config", config_region_size(m_config_bits), {});
    uint8_t* program = store.region(prefix + ".program", 8 + m_program_bytes + 8, {});
    if (!m_config || !program)
        return false;
    // Bound once both regions exist; an unbound register still shifts but logs nothing.
    m_program->bind(program);
    return true;
}

std::vector<SIM_FAULT_SWITCH> SIM_PSFPGA_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_TAP_DEVICE::fault_switches();
    switches.push_back({"refuse_at", "nSTATUS falls once the device took this many bits of its stream",
                        sim_fault_number_up_to(UINT64_MAX)});
    return switches;
}

void SIM_PSFPGA_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    std::string text = std::to_string(taken()) + " of " + std::to_string(m_config_bits) + " bits";
    if (conf_done())
        text += ", CONF_DONE high";
    // refusal() reads the region without a check of its own, so m_config is tested first.
    if (const uint64_t refused = m_config ? refusal() : 0)
        text += std::string(", refused (") +
                (refused == REFUSED_AT_SWITCH ? "refuse_at" : cfg_stream_fault_text(CFG_STREAM_FAULT(refused))) + ")";
    lines.emplace_back("configuration", text);
    lines.emplace_back("programming log", std::to_string(m_program->logged()) + " bits");
}

// The two words behind the stream sit at any byte offset (the stream has
// any length), so they are copied, never read in place.
uint64_t SIM_PSFPGA_DEVICE::state_word(size_t from_end) const
{
    uint64_t word;
    // With 4000 bits the region has 532 bytes, so the bytes checked start at 516 and the refusal
    // at 524.
    std::memcpy(&word, m_config + config_region_size(m_config_bits) - from_end, sizeof word);
    return word;
}

void SIM_PSFPGA_DEVICE::set_state_word(size_t from_end, uint64_t word)
{
    std::memcpy(m_config + config_region_size(m_config_bits) - from_end, &word, sizeof word);
}

uint64_t SIM_PSFPGA_DEVICE::refusal() const
{
    return state_word(REFUSAL_FROM_END);
}

uint64_t SIM_PSFPGA_DEVICE::taken() const
{
    // A count past the stream is a damaged state file: the region holds no more.
    return m_config ? std::min(count_of(m_config), m_config_bits) : 0;
}

uint64_t SIM_PSFPGA_DEVICE::refuse_at() const
{
    // A point at or past the stream's end counts as never: with 4000 bits, 3999 still refuses and
    // 4000 gives 0.
    const uint64_t at = fault_number("refuse_at").value_or(m_refuse_at);
    return at < m_config_bits ? at : 0;
}

void SIM_PSFPGA_DEVICE::ps_reset()
{
    if (!m_config)
        return;
    // The old bits stay in the region; with the count at 0 the next load writes over them.
    // Clearing the refusal is what lets ps_data() take bits again.
    count_of(m_config) = 0;
    set_state_word(CHECKED_FROM_END, 0);
    set_state_word(REFUSAL_FROM_END, 0);
}

SIM_PS_STEP SIM_PSFPGA_DEVICE::ps_data(const uint8_t* bits, size_t first, size_t n)
{
    SIM_PS_STEP step;
    // After a refusal no bits are taken and the refusal is reported again. A device without its
    // region takes nothing either, but reports no refusal.
    if (!m_config || refusal())
    {
        step.refused = m_config != nullptr;
        return step;
    }
    uint64_t& count = count_of(m_config);
    // Stores the clamped count back before it serves as a write position, so a damaged count
    // cannot lead past the stream.
    count = taken();
    const uint64_t at = refuse_at();
    // Bits still accepted, up to the refusal point if there is one, else up to the stream's end.
    // With a refusal at 1500, 1000 bits held and 800 offered, 500 are taken. If the point is
    // already passed, none are taken and the refusal follows at once.
    const uint64_t wanted = at ? (at > count ? at - count : 0) : m_config_bits - count;
    step.taken = size_t(std::min<uint64_t>(n, wanted));
    sim_bits::copy(m_config + CONFIG_HEADER, size_t(count), bits, first, step.taken);
    count += step.taken;
    // The switch wins over the stream check, which does not run for the piece that reaches the
    // refusal point.
    if (at && count >= at)
        set_state_word(REFUSAL_FROM_END, REFUSED_AT_SWITCH);
    else
    {
        // The bytes checked are carried from piece to piece in the state, beside the fault found.
        uint64_t checked = state_word(CHECKED_FROM_END);
        const CFG_STREAM_FAULT fault =
            CFG_STREAM::check(m_config + CONFIG_HEADER, m_config_bits, count, idcode().value_or(0), checked);
        set_state_word(REFUSAL_FROM_END, fault);
        set_state_word(CHECKED_FROM_END, checked);
        // count refers to the kept word, so cutting it back here also shortens the stored stream.
        if (fault != CFG_STREAM_INTACT)
            stop_at_fault(count, step.taken, checked);
    }
    step.refused = refusal() != 0;
    // Needs both a full count and no refusal: a fault in the last piece leaves the load not done.
    step.done = !step.refused && count == m_config_bits;
    return step;
}

// A device pulls nSTATUS low at the end of the unit whose check failed (the
// header, or the frame after the last good one): the bits after it are not
// taken, so the host's count of bits sent ends in the failing device's
// share, whatever the size of the piece it was sent in.
void SIM_PSFPGA_DEVICE::stop_at_fault(uint64_t& count, size_t& taken, uint64_t checked_bytes) const
{
    const uint8_t* stream = m_config + CONFIG_HEADER;
    // No bytes checked means that the header itself failed, so the stop is at its end.
    uint64_t end_bytes = CFG_STREAM::HEADER_BYTES;
    if (checked_bytes != 0)
    {
        uint32_t frame_words = 0;
        std::memcpy(&frame_words, stream + 8, sizeof(frame_words));
        // The failing unit is the frame words at four bytes each plus four more bytes. With 100
        // bytes checked and 10 words a frame, it ends at byte 144, which is bit 1152.
        end_bytes = checked_bytes + uint64_t(frame_words) * 4 + 4;
    }
    // The stop stays within the current piece. With a count of 1300, of which 300 are new, and a
    // unit ending at bit 1152, the count becomes 1152 and 152 bits remain taken.
    const uint64_t stop = std::max(count - taken, std::min(count, end_bytes * 8));
    taken -= size_t(count - stop);
    count = stop;
}

bool SIM_PSFPGA_DEVICE::conf_done() const
{
    return m_config && taken() == m_config_bits && refusal() == 0;
}

bool SIM_PSFPGA_DEVICE::nstatus() const
{
    // Without its region the device shows nSTATUS high, as nothing can have been refused.
    return !m_config || refusal() == 0;
}
