// Small fixtures of the converter's tests: a folder of the test's own,
// memory-initialisation and AMIF files written from tables, and the packets
// of an SRAM object file read independently of the updater.
#pragma once

#include "zentrel_test_folder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zcpg_test {

namespace fs = std::filesystem;

inline void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The 1-based numbers of the lines of the text holding the word.
inline std::vector<size_t> lines_with(const std::string& text, const std::string& word)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<size_t> found;
    for (size_t number = 1; std::getline(lines, line); ++number)
        if (line.find(word) != std::string::npos)
            found.push_back(number);
    return found;
}

// The CRC-32 of bytes as simboard shows an image's ("0x1234ABCD").
inline std::string crc_text(const std::string& bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX",
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    return text;
}

// A hexadecimal MIF of the words given (each as hexadecimal digits).
inline std::string mif_text(unsigned width, const std::vector<std::string>& words, const char* radix = "HEX")
{
    std::ostringstream text;
    text << "DEPTH = " << words.size() << ";\nWIDTH = " << width << ";\nADDRESS_RADIX = HEX;\nDATA_RADIX = "
         << radix << ";\nCONTENT BEGIN\n";
    for (size_t w = 0; w < words.size(); ++w)
        text << std::hex << w << " : " << words[w] << ";\n";
    text << "END;\n";
    return text.str();
}

// The configuration bit address of bit i of word w in the AMIF files of
// the tests: spread so every bit has an address of its own.
inline uint32_t mapped_address(unsigned width, uint32_t w, uint32_t i, uint32_t base = 1000)
{
    return base + (w * width + i) * 3;
}

// An AMIF file mapping every bit as mapped_address does.
inline std::string amif_text(const std::string& device, unsigned depth, unsigned width, bool inversion = false,
                             uint32_t base = 1000)
{
    std::ostringstream text;
    text << "-- memory bit map\nDEVICE = " << device << ";\nDEPTH = " << depth << ";\nWIDTH = " << width
         << ";\nDATA_INVERSION = " << (inversion ? "ON" : "OFF") << ";\nCONTENT\nBEGIN\n" << std::hex;
    for (unsigned w = 0; w < depth; ++w)
    {
        text << w << ":";
        for (unsigned i = width; i-- > 0;)
            text << mapped_address(width, w, i, base) << (i > 0 ? "|" : "");
        text << "\n";
    }
    text << "END;\n";
    return text.str();
}

struct SOF_PACKET
{
    uint16_t tag = 0;
    std::string data;
    std::string raw;  // header and data as in the file
};

// The packets of an SRAM object file's bytes (framing only).
inline std::vector<SOF_PACKET> sof_packets(const std::string& bytes)
{
    std::vector<SOF_PACKET> packets;
    size_t offset = 12;
    while (offset + 6 <= bytes.size())
    {
        SOF_PACKET packet;
        packet.tag = uint16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(uint8_t(bytes[offset + 2 + i])) << (8 * i);
        packet.data = bytes.substr(offset + 6, length);
        packet.raw = bytes.substr(offset, 6 + size_t(length));
        packets.push_back(packet);
        offset += 6 + size_t(length);
    }
    return packets;
}

}  // namespace zcpg_test
