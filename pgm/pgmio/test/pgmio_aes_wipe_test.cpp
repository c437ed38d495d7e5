// The destructor wipes the round keys before it frees them. The global array
// allocation functions are replaced in this program so the test can look at
// the round-key buffer as it is handed back.
#include "pgmio_non_vol_encryption.h"
#include "pgmio_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Address of the one block to record on release; null means none is watched, and release resets it
// once the block comes through.
const void* g_watched = nullptr;
AES_DWORD g_seen_at_free[128];

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request asks for one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void release(void* p)
{
    // Without the null test, deleting a null pointer would match an idle g_watched. The copy must
    // precede free and reads 128 words, so the watched block must hold at least that many.
    if (p != nullptr && p == g_watched) {
        std::memcpy(g_seen_at_free, p, sizeof g_seen_at_free);
        g_watched = nullptr;
    }
    std::free(p);
}

} // namespace

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete[](void* p) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}

TEST(PgmAesWipeTest, DestructorLeavesNoRoundKeyInTheFreedBuffer)
{
    using namespace pgmio_test;
    // AES-128 uses 10 rounds and one initial key of 4 words each: 4 * (10 + 1) = 44.
    AES_DWORD round_keys[44];
    {
        PGM_AES aes;
        const BYTES key = random_bytes(32);
        const BYTES iv = random_bytes(8);
        const BYTES in = random_bytes(16);
        BYTES out(16);
        AES_DWORD out_bits = 0;
        ASSERT_EQ(aes.do_something(in.data(), out.data(), 128, &out_bits, key.data(), 128,
                                   iv.data(), 64, 0x4),
                  PGM_AES_SUCCESS);
        ASSERT_EQ(aes.m_key->m_rounds, 10);
        std::memcpy(round_keys, aes.m_key->m_rk, sizeof round_keys);
        g_watched = aes.m_key->m_rk;
    }
    ASSERT_EQ(g_watched, nullptr) << "the round-key buffer was not freed";
    for (AES_DWORD word : round_keys) {
        // A zero word would match the wiped buffer itself, so only non-zero words can show a
        // leftover key.
        if (word != 0) {
            EXPECT_EQ(std::count(std::begin(g_seen_at_free), std::end(g_seen_at_free), word), 0)
                << std::hex << word;
        }
    }
    EXPECT_TRUE(std::all_of(std::begin(g_seen_at_free), std::end(g_seen_at_free),
                            [](AES_DWORD w) { return w == 0; }));
}
