// Whatever a client sends the serprog server, in pieces of any size: the
// session answers or ends the connection, and the flash model takes the
// operations, without reading or writing out of bounds.
#include "serprog_session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SPI_NOR_CONFIG config;
    config.size = 0x10000;
    config.sector_size = 0x1000;
    SPI_NOR_FLASH flash(config);
    SERPROG_SESSION session(flash);
    std::string replies;
    // The first byte sets the piece size, so splits inside commands are tried.
    const size_t piece = size > 0 ? size_t(data[0] % 16) + 1 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
        if (!session.feed(data + at, std::min(piece, size - at), replies))
            break;
    return 0;
}
