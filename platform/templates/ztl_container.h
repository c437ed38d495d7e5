// Layout of the container header (see templates.h).
#pragma once

#include <cstddef>

constexpr char ZTL_MAGIC[4] = {'Z', 'T', 'L', 'Z'};
constexpr unsigned char ZTL_FORMAT = 1;
constexpr size_t ZTL_FIXED_HEADER_SIZE = 8;
constexpr unsigned char ZTL_FLAG_COMPRESSED = 0x01;
constexpr unsigned char ZTL_FLAG_KEYED = 0x02;
constexpr unsigned char ZTL_FLAG_STREAM = 0x04;
constexpr size_t ZTL_BLOCK_SIZE = 65536;
constexpr size_t ZTL_DEFLATE_PIECE_SIZE = size_t(1) << 20;  // a compressed payload's pieces
