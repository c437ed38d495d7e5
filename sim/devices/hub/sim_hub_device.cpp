/*
 * Builds a simulated FPGA from its board-file entry and ties its two user instructions to the
 * registers of a debug hub it owns. create() reads the numbers, builds the hub, wraps it in a
 * device and lets read_instructions() fill the opcode table; a step that fails ends in a null
 * device. After that the class mostly relays: switch lists, state regions and state descriptions
 * come from the base TAP device first, then from the hub. The "no_hub" switch reaches the hub
 * through a flag that the device keeps and the hub reads by pointer.
 */
#include "sim_hub_device.h"

#include "sim_bits.h"
#include "sim_json.h"

#include <algorithm>
#include <map>

namespace {

SIM_MODEL_REGISTRATION registration("hub", "an FPGA whose user instructions reach a debug hub with plug-in nodes",
                                    SIM_MODEL_FACTORY(&SIM_HUB_DEVICE::create));

const struct
{
    const char* name;
    SIM_STD_INSTRUCTION kind;
} standard_names[] = {{"BYPASS", SIM_INSTR_BYPASS}, {"IDCODE", SIM_INSTR_IDCODE}, {"USERCODE", SIM_INSTR_USERCODE}};

}  // namespace

SIM_HUB_DEVICE::SIM_HUB_DEVICE(const std::string& name, unsigned ir_length, std::unique_ptr<SIM_DEBUG_HUB> hub)
    : SIM_TAP_DEVICE(name, ir_length), m_hub(std::move(hub))
{
    // The hub keeps the address of m_no_hub, and the callback below captures this, so the device
    // must not move while its hub lives. The hub is used here at once and must not be null.
    m_hub->set_veto(&m_no_hub);
    m_hub->set_fault_source([this](const std::string& name) { return fault(name); });
}

std::unique_ptr<SIM_TAP_DEVICE> SIM_HUB_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    const SIM_DEVICE_DESCRIPTION* described = context.described ? &*context.described : nullptr;
    uint64_t ir_length = 0, idcode = 0, usercode = 0;
    // Without a device description the fallbacks are 0: a missing "ir_length" then fails the range
    // check below, while a missing "idcode" passes and means no IDCODE.
    if (!sim_json_number(entry, "ir_length", described ? described->ir_length : 0, ir_length, error) ||
        !sim_json_number(entry, "idcode", described ? described->idcode : 0, idcode, error) ||
        !sim_json_number(entry, "usercode", 0xFFFFFFFF, usercode, error))
        return nullptr;
    if (ir_length < 2 || ir_length > 64 || idcode > 0xFFFFFFFF || usercode > 0xFFFFFFFF)
    {
        error = "\"ir_length\" must be 2 to 64, \"idcode\" and \"usercode\" 32-bit numbers";
        return nullptr;
    }
    std::unique_ptr<SIM_DEBUG_HUB> hub =
        SIM_DEBUG_HUB::create(entry.contains("hub") ? entry["hub"] : nlohmann::json::object(), error);
    if (!hub)
        return nullptr;
    auto device = std::make_unique<SIM_HUB_DEVICE>(context.name, unsigned(ir_length), std::move(hub));
    // JTAG fixes bit 0 of an IDCODE at 1, so an even value such as 0 leaves the device without
    // one.
    if (idcode & 1)
        device->set_idcode(uint32_t(idcode));
    device->set_usercode(uint32_t(usercode));
    // Needs the finished device: it checks codes against ir_length() and hands out pointers to the
    // hub's registers.
    if (!device->read_instructions(context, error))
        return nullptr;
    return device;
}

bool SIM_HUB_DEVICE::read_instructions(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    // The database's codes, then the board file's over them; a null code
    // withdraws the database's instruction of that name.
    std::map<std::string, uint64_t> codes;
    if (context.described)
        codes = context.described->instructions;
    if (context.entry.contains("instructions"))
    {
        const nlohmann::json& table = context.entry["instructions"];
        if (!table.is_object())
        {
            error = "\"instructions\" must be an object";
            return false;
        }
        for (const auto& [key, value] : table.items())
        {
            uint64_t code = 0;
            if (value.is_null())
            {
                // A name the database does not have is no error here. Withdrawing USER0 or USER1
                // fails the check after the loop.
                codes.erase(key);
                continue;
            }
            if (!sim_json_to_number(value, code))
            {
                error = "instruction \"" + key + "\" needs an opcode";
                return false;
            }
            // An opcode the file gives is the file's: the record's
            // instruction of that code goes.
            std::erase_if(codes, [&code, &name = key](const auto& entry) {
                // With IDCODE at 0x006 in the database, a file entry "PROBE": "0x006" removes
                // IDCODE and keeps PROBE. Entries of the file itself are treated alike: of two
                // names with one code, the one visited later stays.
                return entry.second == code && entry.first != name;
            });
            codes[key] = code;
        }
    }
    // Tested on the merged table, so each code may come from the database or the file.
    if (!codes.count("USER0") || !codes.count("USER1"))
    {
        error = "a device with a hub needs the opcodes of USER0 and USER1";
        return false;
    }
    // For an IR length of 10 the limit is 0x3FF, so 0x400 is refused. Codes defined before a
    // refusal do no harm, because create() drops the device.
    uint64_t limit = sim_bits::all_ones(ir_length());
    for (const auto& [key, code] : codes)
    {
        if (code > limit)
        {
            error = "instruction \"" + key + "\" does not fit " + std::to_string(ir_length()) + " bits";
            return false;
        }
        if (key == "USER1")
            define_instruction(code, key, m_hub->instruction_register());
        else if (key == "USER0")
            define_instruction(code, key, m_hub->data_register());
        else
        {
            const auto* standard = std::find_if(std::begin(standard_names), std::end(standard_names),
                                                [&key = key](const auto& entry) { return key == entry.name; });
            if (standard != std::end(standard_names))
                define_instruction(standard->kind, code);
            else
                define_instruction(code, key, nullptr);
        }
    }
    return true;
}

void SIM_HUB_DEVICE::on_faults()
{
    // Set before the nodes are told, so a node that reacts to the change already finds the hub's
    // presence up to date.
    m_no_hub = fault("no_hub") != nullptr;
    m_hub->on_faults();
}

std::vector<SIM_FAULT_SWITCH> SIM_HUB_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_TAP_DEVICE::fault_switches();
    switches.push_back({"no_hub", "the debug hub does not answer (the FPGA holds no design with a hub)"});
    for (const SIM_FAULT_SWITCH& node_switch : m_hub->fault_switches())
        switches.push_back(node_switch);
    return switches;
}

bool SIM_HUB_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // The hub is attached only if the base device was, and the ".hub" suffix keeps its region
    // names apart from the device's own.
    return SIM_TAP_DEVICE::attach(store, prefix) && m_hub->attach(store, prefix + ".hub");
}

void SIM_HUB_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_TAP_DEVICE::describe_state(lines);
    m_hub->describe_state(lines);
}
