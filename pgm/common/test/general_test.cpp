#include "internal_error.h"
#include "pgm_common_export.h"

#include "genutil.h"
#include "version.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(GetZentrelVersion, PackedVersions)
{
    struct CASE
    {
        const char* text;
        DWORD packed;
        const char* condition;
    } cases[] = {
        {"7.2", 0x07200000, NO_INTERNAL_ERROR},
        {"7.2.1", 0x07210000, NO_INTERNAL_ERROR},
        {"255.15.15", 0xFFFF0000, NO_INTERNAL_ERROR},
        {"2.16", 0, "temp < 16"},
        {"256.1", 0, "temp < 256"},
        {"7.2.16", 0, "temp < 16"},
        {"0x7.2", 0, "major.size() != 0 && major.find(\"0x\") != 0 && major.find(\"b\") != 0"},
        {"b1.2", 0, "major.size() != 0 && major.find(\"0x\") != 0 && major.find(\"b\") != 0"},
        {".2", 0, "major.size() != 0 && major.find(\"0x\") != 0 && major.find(\"b\") != 0"},
        {"7.", 0, "minor.size() != 0 && minor.find(\"0x\") != 0 && minor.find(\"b\") != 0"},
        {"7.0x2", 0, "minor.size() != 0 && minor.find(\"0x\") != 0 && minor.find(\"b\") != 0"},
        {"7.2.b1", 0, "update.find(\"0x\") != 0 && update.find(\"b\") != 0"},
        {"7", 0, "index < version_string.size()"},
        {"", 0, "version_string.size() != 0"},
        {"7.x", 0, "Invalid string \"x\" to qword conversion"},
    };
    for (const CASE& c : cases)
    {
        DWORD packed = 0;
        EXPECT_EQ(internal_error_of([&] { packed = PGM_COMMON::get_zentrel_version(c.text); }), c.condition) << c.text;
        EXPECT_EQ(packed, c.packed) << c.text;
    }
}

TEST(GetZentrelFullVersion, SuiteVersionAndIndexNumber)
{
    struct CASE
    {
        const char* text;
        unsigned index_number;
        DWORD packed;
        const char* condition;
    } cases[] = {
        {"7.2", 222u << 8, 0x072000DE, NO_INTERNAL_ERROR},
        {"7.2.1", (222u << 8) | 2u, 0x072120DE, NO_INTERNAL_ERROR},
        {"25.1", (4095u << 8) | 15u, 0x1910FFFF, NO_INTERNAL_ERROR},
        {"", 0, 0, "ver_string.size() != 0"},
        {"25", 0, 0, "index < ver_string.size()"},
        {"0x19.1", 0, 0, "year.size() != 0 && year.find(\"0x\") != 0 && year.find(\"b\") != 0"},
        {"25.b1", 0, 0, "release.size() != 0 && release.find(\"0x\") != 0 && release.find(\"b\") != 0"},
        {"25.1.0x1", 0, 0, "update.find(\"0x\") != 0 && update.find(\"b\") != 0"},
        {"300.1", 0, 0, "temp < 256"},
        {"25.1", 16u, 0, "service_pack < 16"},
        {"25.1", 4096u << 8, 0, "build_version < 4096"},
    };
    for (const CASE& c : cases)
    {
        VER_TEST_OVERRIDE version(c.text, c.index_number);
        DWORD packed = 0;
        EXPECT_EQ(internal_error_of([&] { packed = PGM_COMMON::get_zentrel_full_version(); }), c.condition) << c.text;
        EXPECT_EQ(packed, c.packed) << c.text;
    }
    VER_TEST_OVERRIDE version("7.2.1", (222u << 8) | 2u);
    EXPECT_EQ(PGM_COMMON::get_zentrel_full_version_string(), "7.2.1 SP 2 Build 222");
}

TEST(GetZentrelFullVersionString, Formats)
{
    EXPECT_EQ(PGM_COMMON::get_zentrel_full_version_string(0x07200000), "7.2");
    EXPECT_EQ(PGM_COMMON::get_zentrel_full_version_string(0x072120DE), "7.2.1 SP 2 Build 222");
    EXPECT_EQ(PGM_COMMON::get_zentrel_full_version_string(0x07200001), "7.2 Build 1");
    EXPECT_EQ(PGM_COMMON::get_zentrel_full_version_string(0x072000DE), "7.2 Build 222");
    EXPECT_EQ(PGM_COMMON::get_zentrel_full_version_string(0x07203000), "7.2 SP 3");
}

class VirtualClock : public ::testing::Test
{
protected:
    void SetUp() override { gen_clock_use_virtual(true); }
    void TearDown() override { gen_clock_use_virtual(false); }
};

TEST_F(VirtualClock, TimesAreOneWallClockInFourUnits)
{
    QWORD nano = PGM_COMMON::get_nano_time();
    EXPECT_EQ(PGM_COMMON::get_micro_time(), nano / 1000);
    EXPECT_EQ(PGM_COMMON::get_mili_time(), nano / 1000000);
    EXPECT_EQ(PGM_COMMON::get_time(), nano / 1000000000);
    gen_sleep_ms(2500);
    EXPECT_EQ(PGM_COMMON::get_mili_time() - nano / 1000000, 2500u);
}

TEST(Time, FollowsTheSystemWallClock)
{
    QWORD before = QWORD(std::time(nullptr));
    QWORD seconds = PGM_COMMON::get_time();
    EXPECT_GE(seconds + 1, before);
    // time() reads the coarse clock, which may still show the last second
    // for a few milliseconds after the fine clock turned.
    EXPECT_LE(seconds, QWORD(std::time(nullptr)) + 1);
}

TEST_F(VirtualClock, ReseededRandomValuesRepeatWithinOneSecond)
{
    DWORD first = PGM_COMMON::get_random_dword(true);
    gen_sleep_ms(300);
    EXPECT_EQ(PGM_COMMON::get_random_dword(true), first);
    DWORD next = PGM_COMMON::get_random_dword(false);
    EXPECT_NE(next, first);

    // The same value again from a generator seeded with the clock's seconds.
    GEN_RAND generator{QWORD(gen_get_seconds())};
    generator.get_rand();
    DWORD a = DWORD(generator.get_rand()), b = DWORD(generator.get_rand());
    DWORD c = DWORD(generator.get_rand()), d = DWORD(generator.get_rand());
    EXPECT_EQ(first, (a << 16) | (b & 0xFFFF));
    EXPECT_EQ(next, (c << 16) | (d & 0xFFFF));

    gen_sleep_ms(1000);
    EXPECT_NE(PGM_COMMON::get_random_dword(true), first);
}

TEST_F(VirtualClock, TrueRandomValuesDoNotRepeatWithinASecond)
{
    std::set<DWORD> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(PGM_COMMON::get_true_random_dword(false));
    EXPECT_GT(seen.size(), 60u);
}

TEST_F(VirtualClock, UniqueInformationDigestsProcessThreadHostAndTime)
{
    std::unique_ptr<BYTE[]> plain(PGM_COMMON::get_unique_info(false));
    std::unique_ptr<BYTE[]> again(PGM_COMMON::get_unique_info(false));
    EXPECT_EQ(std::memcmp(plain.get(), again.get(), 32), 0);

    std::unique_ptr<BYTE[]> timed(PGM_COMMON::get_unique_info(true));
    gen_clock_advance_us(1);
    std::unique_ptr<BYTE[]> later(PGM_COMMON::get_unique_info(true));
    EXPECT_NE(std::memcmp(timed.get(), later.get(), 32), 0);

    std::unique_ptr<BYTE[]> other_thread;
    std::thread([&] { other_thread.reset(PGM_COMMON::get_unique_info(false)); }).join();
    EXPECT_NE(std::memcmp(plain.get(), other_thread.get(), 32), 0);
}

TEST(GetThreadCount, RequestsAndMachineCounts)
{
    struct CASE
    {
        int request;
        bool logical;
        int expected;
    } cases[] = {
        {40, true, 16},
        {16, true, 16},
        {1, false, 1},
        {0, true, int(GEN_MACHINE_INFO::get_logical_cpu_count())},
        {-3, false, int(GEN_MACHINE_INFO::get_core_cpu_count())},
    };
    for (const CASE& c : cases)
    {
        int count = c.request;
        PGM_COMMON::get_thread_count(count, c.logical);
        EXPECT_EQ(count, c.expected) << c.request;
    }
}

std::vector<BYTE> raw_inflate(const BYTE* data, DWORD size, size_t expected_size, int window_bits)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    EXPECT_EQ(inflateInit2(&stream, window_bits), Z_OK);
    std::vector<BYTE> out(expected_size + 16);
    stream.next_in = const_cast<BYTE*>(data);
    stream.avail_in = size;
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(ZlibCompress, RawFixedCodeStreamWithHeadRoom)
{
    std::mt19937 generator(1);
    std::vector<BYTE> input(1000);
    for (BYTE& b : input)
        b = BYTE(generator() % 16);
    DWORD size = 0;
    std::unique_ptr<BYTE[]> packed(PGM_COMMON::zlib_compress(input.data(), 1000, size, 4));
    ASSERT_NE(packed, nullptr);
    ASSERT_GT(size, 4u);
    EXPECT_LE(size, 1254u);
    for (DWORD i = size - 4; i < size; ++i)
        EXPECT_EQ(packed[i], 0) << i;
    // The block header of the first block: final bit set, type 01 (fixed codes).
    EXPECT_EQ(packed[0] & 0x07, 0x03);
    for (int window_bits : {-13, -15})
        EXPECT_EQ(raw_inflate(packed.get(), size - 4, input.size(), window_bits), input);
}

TEST(ZlibCompress, SmallIncompressibleInputsFit)
{
    for (DWORD length : {1u, 2u, 5u, 17u, 40u})
    {
        std::vector<BYTE> input(length, 0xFF);
        for (DWORD i = 0; i < length; ++i)
            input[i] = BYTE(0x90 + i * 37);
        DWORD size = 1;
        std::unique_ptr<BYTE[]> packed;
        EXPECT_EQ(internal_error_of([&] { packed.reset(PGM_COMMON::zlib_compress(input.data(), length, size, 0)); }),
                  NO_INTERNAL_ERROR)
            << length;
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(raw_inflate(packed.get(), size, length, -15), input) << length;
    }
}

TEST(ZlibCompress, RefusedInputs)
{
    BYTE byte = 1;
    DWORD size = 7;
    struct CASE
    {
        const BYTE* data;
        DWORD data_size;
        DWORD head_room;
        const char* condition;
    } cases[] = {
        {nullptr, 10, 0, "data != NULL && data_size > 0"},
        {&byte, 0, 0, "data != NULL && data_size > 0"},
        {&byte, PGM_ZLIB_COMPRESS_MAX_SIZE + 1, 0, "data_size <= PGM_ZLIB_COMPRESS_MAX_SIZE"},
        {&byte, DWORD(-1), 0, "data_size <= PGM_ZLIB_COMPRESS_MAX_SIZE"},
        {&byte, 1, DWORD(-1), "head_room <= DWORD(-1) - capacity"},
    };
    for (const CASE& c : cases)
    {
        size = 7;
        EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::zlib_compress(c.data, c.data_size, size, c.head_room); }),
                  c.condition)
            << c.data_size;
        EXPECT_EQ(size, 0u);
    }
}

}  // namespace
