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
    std::vector<uint32_t> arguments(1 + HASH_BYTES / 4, 0);
    arguments[0] = get_engine_type() == PGMALGO_ENGINE_VOLATILE_ROOT_KEY ? 1 : 0;
    for (size_t i = 0; i < HASH_BYTES; ++i)
        arguments[1 + i / 4] |= uint32_t(element().get_key()[i]) << (8 * (i % 4));
    std::vector<uint32_t> data;
    if (!command(ROOT_KEY_PROGRAM, data, 0, arguments))
        return false;
    progress(100);
    return true;
}
