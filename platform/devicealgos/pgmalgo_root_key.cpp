#include "devicealgos.h"

namespace {

constexpr uint32_t ROOT_KEY_PROGRAM = 0x060;
constexpr size_t HASH_BYTES = 48;

}  // namespace

bool PGMALGO_ROOT_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    if (element().get_key() == nullptr || element().get_key_size() != HASH_BYTES)
        return fail("The element holds no root key hash");
    if (stopped())
        return fail("Stopped by the user");
    const uint32_t storage = get_engine_type() == PGMALGO_ENGINE_VOLATILE_ROOT_KEY ? 1 : 0;
    std::vector<uint32_t> data;
    if (!command(ROOT_KEY_PROGRAM, data, 0, arguments_with({storage}, element().get_key(), HASH_BYTES)))
        return false;
    progress(100);
    return true;
}
