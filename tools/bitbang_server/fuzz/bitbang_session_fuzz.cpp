// Whatever a client sends the remote_bitbang server, in pieces of any size,
// on the simulated sample board: the session answers each 'R', ends on 'Q'
// and drives the chain without reading or writing out of bounds.
#include "bitbang_session.h"

#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One board for every input: loading it is far dearer than a session.
SIM_BOARD& sample_board()
{
    static std::unique_ptr<SIM_BOARD> board = [] {
        setenv("ZENTREL_SIM_STATE", "/tmp/bitbang_session_fuzz_state", 1);
        sim_use_device_database();
        std::string error;
        std::unique_ptr<SIM_BOARD> loaded = SIM_BOARD_LIST::load("sample", error);
        if (!loaded)
            std::abort();
        return loaded;
    }();
    return *board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SIM_BOARD& board = sample_board();
    board.chain().go_to(SIM_TAP_RESET);
    BITBANG_SESSION session(board.chain());
    std::string replies;
    // The first byte sets the piece size, so splits inside a batch are tried.
    const size_t piece = size > 0 ? size_t(data[0] % 16) + 1 : 1;
    size_t reads = 0;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
    {
        const size_t count = std::min(piece, size - at);
        const char* bytes = reinterpret_cast<const char*>(data + at);
        const bool more = session.feed(bytes, count, replies);
        const size_t end = more ? count : size_t(std::find(bytes, bytes + count, 'Q') - bytes);
        reads += size_t(std::count(bytes, bytes + end, 'R'));
        if (!more)
            break;
    }
    // One answer a read, each a TDO level.
    if (replies.size() != reads || replies.find_first_not_of("01") != std::string::npos)
        std::abort();
    return 0;
}
