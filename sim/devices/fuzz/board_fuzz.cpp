// Board files: the text read into a board, its state kept in a folder of
// this process that the reading never needs.
#include "sim_board.h"
#include "zentrel_fuzz.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string state_root = zentrel_fuzz::input_file(nullptr, 0, ".state");
    zentrel_fuzz::guarded([&] {
        std::string error;
        SIM_BOARD::load(text, "fuzz", state_root, error);
    });
    return 0;
}
