// PR bit streams for the tests: filler words with the PR_DONE instruction
// where a test wants it, as the bytes of a raw binary file.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using PR_WORDS = std::vector<uint16_t>;

inline const PR_WORDS pr_plain_done = {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};
inline const PR_WORDS pr_compressed_done = {0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004, 0x0000, 0x000E};

// n words that never form a PR_DONE instruction (none is 0 or 0xFBAE or
// 0xB43C), the first two not an enhanced-compressed header.
inline PR_WORDS pr_filler(size_t n, uint32_t seed = 1)
{
    PR_WORDS words(n);
    for (uint16_t& word : words)
    {
        seed = seed * 1103515245u + 12345u;
        word = uint16_t(0x1000 + (seed >> 16) % 0x9000);
    }
    return words;
}

// The words with a pattern written over them at each offset.
inline PR_WORDS pr_with(PR_WORDS words, const PR_WORDS& pattern, const std::vector<size_t>& offsets)
{
    for (size_t at : offsets)
        for (size_t k = 0; k < pattern.size() && at + k < words.size(); ++k)
            words[at + k] = pattern[k];
    return words;
}

inline std::vector<uint8_t> pr_bytes(const PR_WORDS& words)
{
    std::vector<uint8_t> bytes;
    for (uint16_t word : words)
    {
        bytes.push_back(uint8_t(word));
        bytes.push_back(uint8_t(word >> 8));
    }
    return bytes;
}

inline void pr_write(const std::string& path, const PR_WORDS& words)
{
    const std::vector<uint8_t> bytes = pr_bytes(words);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The board "pr" with another PR controller entry (or another node), with
// or without its plain device, its cable at the clock.
inline std::string pr_board(const std::string& node, bool plain_device, unsigned jtag_clock = 24000000)
{
    const std::string plain = R"(,
    {"name": "ZS3C", "model": "generic", "idcode": "0x0C0D4EFD", "ir_length": 8, "boundary_length": 16,
     "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10", "USERCODE": "0x11", "SAMPLE": "0x12", "EXTEST": "0x13"}})";
    return R"({"name": "prtest", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 11, "jtag_clock": )" +
           std::to_string(jtag_clock) + R"(, "clocks": [)" + std::to_string(jtag_clock) + R"(]},
  "devices": [
    {"name": "ZN1F40", "model": "hub", "idcode": "0x02A01EFD", "ir_length": 10, "usercode": "0x00000000",
     "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USERCODE": "0x007", "USER0": "0x00C", "USER1": "0x00E"},
     "hub": {"nodes": [)" + node + R"(]}})" + (plain_device ? plain : "") + "]}";
}
