// The processor boot-fuse information of one burn entry, and the table of
// the named fields of the boot fuse word.
#pragma once

#include <cstdint>
#include <vector>

struct HPS_FUSE_INFO_TYPE
{
    // The kak_key bytes: byte 0 of the key is the low byte of word 0.
    std::vector<uint64_t> key_words;
    uint32_t key_size = 0;  // 64-bit words: 0 without a key, else 4, 6 or 8
    uint32_t uaf_lockout = 0;  // 0 to 3
    uint32_t boot_fuse = 0;

    // Overwrites the key words before they are let go, so no copy of the
    // key stays behind in freed memory.
    void release_key();
};

// One field of the boot fuse word.
struct HPS_BOOT_FUSE_FIELD
{
    const char* name;
    uint32_t first_bit;
    uint32_t width;
};

// 23 rows; the last three have an empty name and width 0 and match no key.
constexpr unsigned HPS_BOOT_FUSE_FIELD_COUNT = 23;
extern const HPS_BOOT_FUSE_FIELD HPS_BOOT_FUSE_INFO_DATA[HPS_BOOT_FUSE_FIELD_COUNT];
