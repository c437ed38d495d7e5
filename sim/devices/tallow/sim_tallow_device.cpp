/*
 * Joins a generic JTAG device to a memory core: the instruction codes defined here select the
 * core's registers, and attaching, state and faults go through both parts. Creation reads the
 * board entry first and defines the instructions last. From then on m_codes turns a loaded code
 * back into the number the core works with.
 */
#include "sim_tallow_device.h"

namespace {

SIM_MODEL_REGISTRATION registration("tallow",
                                    "a Tallow configuration device: 16-bit words in blocks, programmed in system "
                                    "over JTAG, its memory kept in the board's state",
                                    SIM_MODEL_FACTORY(&SIM_TALLOW_DEVICE::create));

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_TALLOW_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_TALLOW_DEVICE>(context.name, ir_length);
    // If the generic part refuses the entry, the core never reads it; the half-built device is
    // freed on return.
    if (!device->read_entry(context, error) || !device->m_core.read_entry(context.entry, error))
        return nullptr;
    for (const auto& [number, fallback] : SIM_TALLOW_CORE::default_codes())
    {
        const uint64_t code = context.database_code(number).value_or(fallback);
        device->m_codes.emplace_back(number, code);
        device->define_instruction(code, "I" + std::to_string(number), device->m_core.register_of(number));
    }
    return device;
}

// The callback captures this, so a moved or copied device would leave the core asking the old one
// for its faults.
SIM_TALLOW_DEVICE::SIM_TALLOW_DEVICE(const std::string& name, unsigned ir_length)
    : SIM_GENERIC_DEVICE(name, ir_length), m_core([this](const std::string& key) { return fault(key); }, false)
{
}

SIM_TALLOW_DEVICE::~SIM_TALLOW_DEVICE() = default;

bool SIM_TALLOW_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    return SIM_GENERIC_DEVICE::attach(store, prefix) && m_core.attach(store, prefix);
}

void SIM_TALLOW_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_GENERIC_DEVICE::describe_state(lines);
    m_core.describe_state(lines);
}

std::vector<SIM_FAULT_SWITCH> SIM_TALLOW_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_GENERIC_DEVICE::fault_switches();
    SIM_TALLOW_CORE::add_fault_switches(switches);
    return switches;
}

void SIM_TALLOW_DEVICE::on_instruction(uint64_t code)
{
    // A code that m_codes doesn't hold reaches the core as 0.
    unsigned number = 0;
    for (const auto& [known_number, known] : m_codes)
        if (known == code)
            number = known_number;
    m_core.on_instruction(number);
}
