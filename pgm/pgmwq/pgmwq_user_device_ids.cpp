#include "pgmwq_user_device_ids.h"

#include "jtaglink.h"

#include <vector>

namespace {

VJI_DEVICE client_record(const std::string& name, const PGM_JTAG_INFO& info, unsigned i)
{
    VJI_DEVICE record{};
    record.device_id = info.idcode(i);
    record.mask = ~info.idcode_mask(i);
    record.instruction_length = static_cast<unsigned char>(info.get_ir_length());
    record.device_name = name.c_str();
    return record;
}

}  // namespace

int pgmwq_change_user_device_ids(const std::string& name, const PGM_JTAG_INFO& info, bool define)
{
    const auto change = [define](const VJI_DEVICE& record, bool forward) {
        return forward == define ? vji_define_device(&record) : vji_undefine_device(&record);
    };
    // Pairs the client knew already (its per-user store outlives the
    // process, the device index does not) are taken as they are and left
    // to it on a refusal.
    std::vector<unsigned> changed;
    for (unsigned i = 0; i < info.get_n_idcodes(); ++i)
    {
        const VJI_ERROR refused = change(client_record(name, info, i), true);
        if (refused == VJI_NO_ERROR)
            changed.push_back(i);
        if (refused == VJI_NO_ERROR || (define && refused == VJI_ALREADY_DEFINED))
            continue;
        for (auto done = changed.rbegin(); done != changed.rend(); ++done)
            change(client_record(name, info, *done), false);
        return int(refused);
    }
    return 0;
}
