/*
 * Turns a record of the device index into the description the model registry hands to the models,
 * and installs that lookup as the registry's hook. Codes are first collected by instruction
 * number, and the named ones are then picked from that result.
 */
#include "sim_device_database.h"

#include "pgm_device.h"

#include <array>
#include <mutex>
#include <utility>

namespace {

// The instructions the standard device answers by name.
const std::array<std::pair<PGM_INSTR_NAME, const char*>, 5> standard = {{
    {PGM_INSTR_IDCODE, "IDCODE"},
    {PGM_INSTR_USERCODE, "USERCODE"},
    {PGM_INSTR_SAMPLE_PRELOAD, "SAMPLE"},
    {PGM_INSTR_EXTEST, "EXTEST"},
    {PGM_INSTR_BYPASS, "BYPASS"},
}};

}  // namespace

std::optional<SIM_DEVICE_DESCRIPTION> sim_describe_device(const std::string& name)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
    const PGM_JTAG_INFO* jtag = device ? device->get_jtag_info() : nullptr;
    // The database's dummy bit (a one-bit IR) stands for no device a board
    // can hold: every real TAP has at least two instruction bits.
    if (!jtag || jtag->get_ir_length() < 2)
        return std::nullopt;
    SIM_DEVICE_DESCRIPTION description;
    description.name = device->get_name();
    // Of several IDCODEs only the first is used.
    if (jtag->get_n_idcodes() > 0)
    {
        description.idcode = jtag->idcode(0);
        description.idcode_mask = jtag->idcode_mask(0);
    }
    description.ir_length = jtag->get_ir_length();
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. An IR length of 10
    // gives 0x3FF.
    const uint64_t all_ones = description.ir_length >= 64 ? ~uint64_t(0) : (uint64_t(1) << description.ir_length) - 1;
    for (unsigned number = 0; number < PGM_INSTR_COUNT; ++number)
    {
        const uint32_t code = device->get_instruction_code(PGM_INSTR_NAME(number));
        // The second test matters only when the absent marker equals all ones at this IR length:
        // for BYPASS that is a real code, so it is kept.
        if (code != PGM_INSTR_ABSENT || (number == PGM_INSTR_BYPASS && code == all_ones))
            description.numbered[number] = code;
    }
    for (const auto& [number, text] : standard)
    {
        const auto found = description.numbered.find(number);
        if (found != description.numbered.end())
            description.instructions[text] = found->second;
    }
    return description;
}

void sim_use_device_database()
{
    // The hook is set only once, so a later call does not put it back after another
    // set_device_database has replaced it.
    static std::once_flag once;
    std::call_once(once, [] { SIM_MODEL_REGISTRY::instance().set_device_database(&sim_describe_device); });
}
