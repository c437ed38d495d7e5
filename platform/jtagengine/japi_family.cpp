// JAPI::get_family_jtag_instruction: a family's instruction table, from the
// device database the device models take their codes from as well.
#include "jtagengine.h"

#include "pgm_device.h"

#include <map>
#include <mutex>

const JAPI_FAMILY_INSTRUCTION* JAPI::get_family_jtag_instruction(unsigned family)
{
    static std::mutex lock;
    static std::map<unsigned, JAPI_FAMILY_INSTRUCTION> tables;
    std::lock_guard<std::mutex> guard(lock);
    const auto known = tables.find(family);
    if (known != tables.end())
        return &known->second;
    // The family's first device with a TAP describes the family.
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        const PGM_JTAG_INFO* jtag = device->get_jtag_info();
        if (unsigned(device->get_family_type()) != family || device->is_user_device() || jtag == nullptr ||
            jtag->get_ir_length() == 0)
            continue;
        JAPI_FAMILY_INSTRUCTION& table = tables[family];
        table.ir_length = jtag->get_ir_length();
        table.entries.resize(PGM_INSTR_COUNT);
        for (uint32_t name = 0; name < PGM_INSTR_COUNT; ++name)
        {
            const uint32_t code = device->get_instruction_code(PGM_INSTR_NAME(name));
            // An absent instruction is all ones: BYPASS.
            table.entries[name] = {code == PGM_INSTR_ABSENT ? (1u << table.ir_length) - 1 : code};
        }
        return &table;
    }
    return nullptr;
}
