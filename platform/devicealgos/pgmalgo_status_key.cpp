#include "devicealgos.h"

namespace {

constexpr uint32_t GET_STATUS = 0x001;
constexpr uint32_t CONFIG_STATUS = 0x004;

}  // namespace

bool PGMALGO_STATUS_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    std::vector<uint32_t> data;
    if (get_engine_type() == PGMALGO_ENGINE_CONFIGURATION)
    {
        if (element().get_flags() & PGMALGO_FLAG_SKIP_CONF_DONE)
            return true;
        if (!command(CONFIG_STATUS, data, 4))
            return false;
        return (data[3] & 1) != 0 || fail("CONF_DONE is low after configuration");
    }
    if (!command(GET_STATUS, data, 1))
        return false;
    return data[0] == 0 || fail("The secure device manager reports status " + std::to_string(data[0]));
}
