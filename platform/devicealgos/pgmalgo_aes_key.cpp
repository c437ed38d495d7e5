#include "devicealgos.h"

namespace {

constexpr uint32_t AES_KEY_PROGRAM = 0x040;
constexpr size_t KEY_BYTES = 32;

}  // namespace

bool PGMALGO_AES_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    if (element().get_key() == nullptr || element().get_key_size() != KEY_BYTES)
        return fail("The element holds no 256-bit encryption key");
    if (stopped())
        return fail("Stopped by the user");
    // Storage 1, 2 and 3 for the engine types 8, 9 and 10.
    std::vector<uint32_t> arguments =
        arguments_with({get_engine_type() - PGMALGO_ENGINE_AES_KEY_VOLATILE + 1}, element().get_key(), KEY_BYTES);
    std::vector<uint32_t> data;
    const bool sent = command(AES_KEY_PROGRAM, data, 0, arguments);
    std::fill(arguments.begin(), arguments.end(), 0);
    if (sent)
        progress(100);
    return sent;
}
