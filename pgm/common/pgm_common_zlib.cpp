// Raw-deflate compression of a buffer (PGM_COMMON::zlib_compress).
#include "pgm_common_export.h"
#include "memtrack.h"
#include "pgm_common_report.h"

#include "deflatewrap.h"

#include <algorithm>
#include <cstring>
#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

constexpr int LEVEL = 9;
constexpr int METHOD_DEFLATE = 8;
constexpr int RAW_WINDOW_8K = -13;
constexpr int MEMORY_LEVEL = 8;
constexpr int STRATEGY_FIXED = 4;

// Room for the stream: a quarter more than the input, which holds any
// fixed-code stream of a few dozen bytes or more. Below that a fixed-code
// stream can outgrow it (9-bit literals, block header and end code), so it
// is never less than that worst case: 9 bits per byte plus 10 bits per
// block of up to 16384 symbols, and a byte of slack.
DWORD stream_capacity(DWORD data_size)
{
    DWORD quarter_more = DWORD((QWORD(data_size) * 125 + 99) / 100);
    QWORD worst_fixed_bits = QWORD(data_size) * 9 + 10 * (QWORD(data_size) / 16384 + 1);
    return std::max(quarter_more, DWORD((worst_fixed_bits + 7) / 8 + 1));
}

}  // namespace

BYTE* PGM_COMMON::zlib_compress(const BYTE* data, DWORD data_size, DWORD& compressed_size, DWORD head_room)
{
    compressed_size = 0;
    PGM_COMMON_CHECK(data != nullptr && data_size > 0, "data != NULL && data_size > 0");
    // Larger inputs would overflow the 32-bit capacity; they are refused.
    PGM_COMMON_CHECK(data_size <= PGM_ZLIB_COMPRESS_MAX_SIZE, "data_size <= PGM_ZLIB_COMPRESS_MAX_SIZE");
    const DWORD capacity = stream_capacity(data_size);
    PGM_COMMON_CHECK(head_room <= DWORD(-1) - capacity, "head_room <= DWORD(-1) - capacity");
    std::unique_ptr<BYTE[]> compressed_data(new BYTE[size_t(capacity) + head_room]());
    PGM_COMMON_CHECK(compressed_data != nullptr, "compressed_data != NULL");

    ZLIB_STREAM stream;
    std::memset(&stream, 0, sizeof(stream));
    if (zlib_deflateInit2(&stream, LEVEL, METHOD_DEFLATE, RAW_WINDOW_8K, MEMORY_LEVEL, STRATEGY_FIXED) != ZLIB_OK)
        return nullptr;
    stream.next_in = const_cast<BYTE*>(data);
    stream.avail_in = data_size;
    stream.next_out = compressed_data.get();
    stream.avail_out = capacity;
    zlib_deflate(&stream, ZLIB_NO_FLUSH);
    int err = zlib_deflate(&stream, ZLIB_FINISH);
    const uLong total_out = stream.total_out;
    zlib_deflateEnd(&stream);
    PGM_COMMON_CHECK(err == ZLIB_STREAM_END, "err == ZLIB_STREAM_END");
    PGM_COMMON_CHECK(total_out <= capacity, "stream.total_out <= compressed_size");

    std::memset(compressed_data.get() + total_out, 0, head_room);
    compressed_size = DWORD(total_out) + head_room;
    return compressed_data.release();
}
