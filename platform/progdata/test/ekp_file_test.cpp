// Key-programming files (.ekp): what the writer and the file maker put in
// reads back whole, what the reader refuses, and the devices that take one.
#include "progdata.h"
#include "zentrel_test_oracles.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PACKET
{
    uint16_t tag;
    std::vector<uint8_t> data;
};

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

PACKET word(uint16_t tag, uint32_t value)
{
    PACKET packet{tag, {}};
    put32(packet.data, value);
    return packet;
}

PACKET text(uint16_t tag, const std::string& value)
{
    PACKET packet{tag, std::vector<uint8_t>(value.begin(), value.end())};
    packet.data.push_back(0);
    return packet;
}

PACKET bits(uint16_t tag, uint32_t count, size_t bytes)
{
    PACKET packet{tag, {}};
    put32(packet.data, count);
    for (size_t i = 0; i < bytes; ++i)
        packet.data.push_back(uint8_t(0xA5 ^ i));
    return packet;
}

// CRC-16/X-25 as the layout documents it.
uint16_t crc16_x25(const std::vector<uint8_t>& bytes)
{
    return uint16_t(~zentrel_crc16_reflected(bytes.data(), bytes.size(), 0xFFFF, 0x8408));
}

// A file of the packets with the magic, the count and a correct CRC.
std::vector<uint8_t> image(const char* magic, const std::vector<PACKET>& packets)
{
    std::vector<uint8_t> out(magic, magic + 3);
    out.push_back(0);
    put32(out, 1);
    put32(out, uint32_t(packets.size() + 1));
    for (const PACKET& packet : packets)
    {
        out.push_back(uint8_t(packet.tag));
        out.push_back(uint8_t(packet.tag >> 8));
        put32(out, uint32_t(packet.data.size()));
        out.insert(out.end(), packet.data.begin(), packet.data.end());
    }
    out.insert(out.end(), {8, 0, 2, 0, 0, 0});
    const uint16_t crc = crc16_x25(out);
    out.push_back(uint8_t(crc));
    out.push_back(uint8_t(crc >> 8));
    return out;
}

std::vector<PACKET> good_packets()
{
    return {text(1, "test"), text(2, "ZN1F40"), bits(50, 256, 32), bits(51, 12, 2), word(52, 0x80), word(53, 1000000)};
}

TEST(EkpFile, WhatTheMakerWritesReadsBackWhole)
{
    const std::filesystem::path folder = scratch_folder("ekp_round_trip");
    const std::string file = (folder / "key.ekp").string();
    ASSERT_EQ(run_pgmfile("make --kind ekp --device ZG7P12 --seed 5 --device-type 0x80 --tck 2500000 "
                          "--fuse-bits 20 -o " + file),
              0);
    PGMIO_BITFIELD data;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(file, data));
    EXPECT_EQ(data.get_file_kind(), PGMIO_FILE_EKP);
    EXPECT_EQ(data.get_device_name(), "ZG7P12");
    EXPECT_EQ(data.get_n_key_bits(), 256u);
    EXPECT_EQ(data.get_n_fuse_bits(), 20u);
    EXPECT_EQ(data.get_jam_device_type(), 0x80u);
    EXPECT_EQ(data.get_tck_freq(), 2500000u);
    EXPECT_EQ(data.get_n_sections(), 0u);

    // The writer gives the same image back, key and fuse bits included.
    const std::vector<uint8_t> again = PGMIO_CONTAINER::build(data);
    PGMIO_BITFIELD back;
    std::string error;
    ASSERT_TRUE(PGMIO_CONTAINER::parse(again.data(), again.size(), PGMIO_FILE_UNKNOWN, back, error)) << error;
    EXPECT_EQ(std::memcmp(back.get_key_data_base_address(), data.get_key_data_base_address(), 32), 0);
    EXPECT_EQ(std::memcmp(back.get_fuse_data_base_address(), data.get_fuse_data_base_address(), 3), 0);

    // The chain element takes it for a key device, not for another.
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZG7P12"));
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, true, false));
    EXPECT_TRUE(element.is_ekp(true));
    EXPECT_EQ(element.get_bitfield()->get_n_key_bits(), 256u);
}

TEST(EkpFile, ReaderRefusesBrokenFiles)
{
    struct ROW
    {
        const char* what;
        std::vector<uint8_t> file;
        const char* error;
    };
    std::vector<PACKET> short_key = good_packets();
    short_key[2] = bits(50, 256, 31);
    std::vector<PACKET> no_key = good_packets();
    no_key[2] = bits(50, 0, 0);
    std::vector<PACKET> long_key = good_packets();
    long_key[2] = bits(50, 4104, 513);
    std::vector<PACKET> no_tck = good_packets();
    no_tck.pop_back();
    std::vector<PACKET> twice = good_packets();
    twice.push_back(word(52, 0));
    std::vector<PACKET> block = good_packets();
    block.push_back(bits(20, 0, 8));
    std::vector<PACKET> wrong_word = good_packets();
    wrong_word[4] = bits(52, 8, 1);
    std::vector<PACKET> lone_iv = good_packets();
    lone_iv.push_back(bits(54, 128, 16));
    std::vector<PACKET> uneven_iv = lone_iv;
    uneven_iv.push_back(bits(55, 64, 8));
    const ROW rows[] = {
        {"a .sof as a key file", image("SOF", good_packets()), "is a SRAM Object File, not a Key Programming File"},
        {"a key shorter than its count", image("EKP", short_key), "bit count does not match its length"},
        {"a key of no bits", image("EKP", no_key), "bit count does not match its length"},
        {"a key longer than any", image("EKP", long_key), "bit count does not match its length"},
        {"no TCK frequency", image("EKP", no_tck), "lacks its key, fuse, device-type or TCK-frequency packet"},
        {"a device type twice", image("EKP", twice), "holds a key-programming packet twice"},
        {"a memory block", image("EKP", block), "a packet of another kind"},
        {"a device type of 5 bytes", image("EKP", wrong_word), "word packet has the wrong length"},
        {"a vector without its swizzled form", image("EKP", lone_iv), "differ in length"},
        {"vectors of two lengths", image("EKP", uneven_iv), "differ in length"},
    };
    for (const ROW& row : rows)
    {
        PGMIO_BITFIELD data;
        std::string error;
        EXPECT_FALSE(PGMIO_CONTAINER::parse(row.file.data(), row.file.size(), PGMIO_FILE_EKP, data, error))
            << row.what;
        EXPECT_NE(error.find(row.error), std::string::npos) << row.what << ": " << error;
    }
    PGMIO_BITFIELD data;
    std::string error;
    const std::vector<uint8_t> good = image("EKP", good_packets());
    EXPECT_TRUE(PGMIO_CONTAINER::parse(good.data(), good.size(), PGMIO_FILE_EKP, data, error)) << error;
}

// A device without design security takes no key file, and the maker makes
// none for it.
TEST(EkpFile, ADeviceWithoutDesignSecurityRefusesTheFile)
{
    const std::filesystem::path folder = scratch_folder("ekp_refused");
    const std::string file = (folder / "key.ekp").string();
    EXPECT_EQ(run_pgmfile("make --kind ekp --device ZE7H50 --seed 1 -o " + file), 2);
    std::vector<PACKET> packets = good_packets();
    packets[1] = text(2, "ZE7H50");
    const std::vector<uint8_t> bytes = image("EKP", packets);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZE7H50"));
    std::string error;
    EXPECT_FALSE(
        PGM_CHAIN_ELEMENT::create_chain_element(&element, true, &file, true, PGMIO_PS_X1, true, false, &error));
    EXPECT_NE(error.find("which takes no design-security key"), std::string::npos) << error;
}

}  // namespace
