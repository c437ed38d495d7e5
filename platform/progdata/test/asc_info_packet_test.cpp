// The active-serial information of a .jic: what the writer puts in is what
// the reader and the chain element give back; a .jic without it reads as
// one flash of 256-byte pages and 64 KiB sectors; values out of range are
// refused with the reason.
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"

#include <gtest/gtest.h>

namespace {

PGMIO_BITFIELD small_jic(const PGMIO_ASC_SETTINGS& settings)
{
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_JIC);
    data.set_device_name("ZT1A");
    data.set_flash_device_name("ZS16");
    data.add_section(PGM_POF_BLOCK_FLASH, 0, PGM_BIT_ARRAY(8 * 4096));
    data.set_asc_settings(settings);
    return data;
}

bool read_back(const PGMIO_BITFIELD& written, PGMIO_BITFIELD& read, std::string& error)
{
    const std::vector<uint8_t> image = PGMIO_CONTAINER::build(written);
    return PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_JIC, read, error);
}

TEST(AscInfoPacket, WhatIsWrittenReadsBackOnTheChainElement)
{
    PGMIO_ASC_SETTINGS settings;
    settings.mode_word = 0x120D;
    settings.cascaded_count = 3;
    settings.info = {512, 4};
    PGMIO_BITFIELD read;
    std::string error;
    ASSERT_TRUE(read_back(small_jic(settings), read, error)) << error;
    EXPECT_EQ(read.get_asc_settings().mode_word, 0x120Du);
    EXPECT_EQ(read.get_sec_bit_size(0), 8u * 4096);
    EXPECT_EQ(read.get_sec_bit_size(1), 0u);

    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    element.set_bitfield(new PGMIO_BITFIELD(read));
    EXPECT_EQ(element.get_asc_mode_info(), 0x120Du);
    EXPECT_EQ(element.get_asc_dev_info(), 3u);
    const PGMIO_PCF_FILE_INFO info = element.get_sec_file_info();
    EXPECT_EQ(info.get_device_bit_count(), 8u * 4096);
    ASSERT_NE(info.get_asc_info(), nullptr);
    EXPECT_EQ(info.get_asc_info()->page_bytes, 512);
    EXPECT_EQ(info.get_asc_info()->sector_kib, 4);

    // Without the packet (the defaults write none): one flash, mode 0.
    ASSERT_TRUE(read_back(small_jic(PGMIO_ASC_SETTINGS()), read, error)) << error;
    element.set_bitfield(new PGMIO_BITFIELD(read));
    EXPECT_EQ(element.get_asc_dev_info(), 1u);
    EXPECT_EQ(element.get_asc_mode_info(), 0u);
    EXPECT_EQ(element.get_sec_file_info().get_asc_info()->page_bytes, 256);
    PGM_CHAIN_ELEMENT empty(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
    EXPECT_EQ(empty.get_asc_dev_info(), 1u);
}

TEST(AscInfoPacket, OutOfRangeValuesAreRefused)
{
    struct ROW
    {
        const char* name;
        PGMIO_ASC_SETTINGS settings;
    } rows[] = {
        {"no flash", {0, 0, {256, 64}}},
        {"four flashes", {0, 4, {256, 64}}},
        {"no page", {0, 1, {0, 64}}},
        {"pages past 4 KiB", {0, 1, {4097, 64}}},
        {"mode word past 13 bits", {0x2000, 1, {256, 64}}},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        PGMIO_BITFIELD read;
        std::string error;
        EXPECT_FALSE(read_back(small_jic(row.settings), read, error));
        EXPECT_EQ(error, "the active-serial information is out of range");
    }
}

}  // namespace
