#include "devicealgos.h"

namespace {

constexpr uint32_t GET_STATUS = 0x001;

}  // namespace

PGMALGO_SDM_STATUS::PGMALGO_SDM_STATUS(VJI_CHAIN* chain, unsigned index)
    : PGMALGO(PGMALGO_ENGINE_SDM_STATUS, chain, index)
{
}

bool PGMALGO_SDM_STATUS::named_command(const std::string& name, PGMALGO_PARAM_LIST params)
{
    if (name != "cb_status_check")
        return PGMALGO::named_command(name, params);
    if (!shaped(params, "ddbb"))
        return fail("cb_status_check takes two dwords and two bools");
    if (!started())
        return fail("The engine is not started");
    std::vector<uint32_t> data;
    if (!command(GET_STATUS, data, 1))
        return false;
    params[0]->set_dword(data[0]);
    return data[0] == 0 || fail("The secure device manager reports status " + std::to_string(data[0]));
}
