// What the tests of both Tallow algorithms share when they run zentrel_pgm
// as a child process on a simulated board: images of seeded pages, the
// memory a device holds after programming, the tools run in a folder of
// the test's own, `simboard show` lines, fault switches and settings.
#pragma once

#include "cfg_stream.h"
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tallow_cli {

namespace fs = std::filesystem;
using RUN = ZENTREL_PROGRAM_RUN;

constexpr uint32_t CONTROL_WORD = 0x8000;
constexpr uint32_t MBIT_WORDS = 65536;

// A memory image of `words` 16-bit words: blank but for seeded data in the
// given runs of 2048 words and the control word, whose done bit (13) is
// unprogrammed as the programmer expects it.
inline std::vector<uint8_t> image(uint32_t words, const std::vector<uint32_t>& data_blocks, unsigned seed)
{
    std::vector<uint8_t> bytes(size_t(words) * 2, 0xFF);
    std::mt19937 random(seed);
    for (uint32_t first : data_blocks)
        for (uint32_t w = first; w < first + 2048 && w < words; ++w)
        {
            bytes[2 * w] = uint8_t(random());
            bytes[2 * w + 1] = uint8_t(random());
        }
    if (words > CONTROL_WORD)
    {
        bytes[2 * CONTROL_WORD] = 0x5A;
        bytes[2 * CONTROL_WORD + 1] = 0x20 | 0x0C;
    }
    return bytes;
}

// What a device holds after programming: the image, its done bit cleared.
inline std::vector<uint8_t> programmed(std::vector<uint8_t> bytes)
{
    if (bytes.size() > 2 * CONTROL_WORD + 1)
        bytes[2 * CONTROL_WORD + 1] &= uint8_t(~0x20);
    return bytes;
}

inline std::string crc_of(const std::vector<uint8_t>& bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", cfg_stream_crc32c(bytes.data(), bytes.size()));
    return text;
}

class FIXTURE : public ZENTREL_BOARD_TEST
{
protected:
    explicit FIXTURE(std::string board) : ZENTREL_BOARD_TEST("pgme_tallow_", board), m_board(std::move(board)) {}

    // name.pof for the device from m_images[name].
    void make(const std::string& name, const std::string& device)
    {
        const fs::path raw = m_dir / (name + ".bin");
        const std::vector<uint8_t>& bytes = m_images[name];
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const RUN made = tool("pgmfile", {"make", "--device", device, "--input", raw.string(), "-o", name + ".pof"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }
    // name.pof for the device from the first bytes of an image: a file
    // that ends there.
    void make_short(const std::string& name, const std::string& device, const std::vector<uint8_t>& from, size_t bytes)
    {
        std::ofstream(m_dir / (name + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(from.data()), std::streamsize(bytes));
        const RUN made = tool("pgmfile", {"make", "--device", device, "--input", name + ".bin", "--size",
                                          std::to_string(bytes), "-o", name + ".pof"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }
    // A line of `simboard show` for device n ("memory", "tallow memory").
    std::string shown(unsigned n, const std::string& what, const std::string& board = "") const
    {
        return shown_on(board.empty() ? m_board : board, std::to_string(n), what);
    }
    unsigned long count(unsigned n, const std::string& what, const std::string& board = "") const
    {
        const std::string line = shown(n, what, board);
        return line.empty() ? ~0ul : std::stoul(line);
    }
    static std::string crc_in(const std::string& memory_line)
    {
        const size_t at = memory_line.find("crc32c ");
        return at == std::string::npos ? memory_line : memory_line.substr(at + 7, 8);
    }
    void fault(unsigned n, const std::string& name, const std::string& value) const
    {
        tool("simboard", {"fault", m_board, std::to_string(n), name, value});
    }
    void settings(const std::string& text) const
    {
        std::ofstream(m_dir / "zentrel.ini") << text;
        ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
    }

    // An image of the ZT4 at device 1 that ends before the control word:
    // the control word is neither written nor expected, and the runs pass.
    void expect_short_image_leaves_the_control_word()
    {
        make_short("short", "ZT4", m_images["t4"], 8192);
        const RUN run = pgm({"-o", "pv;short.pof@1"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(shown(1, "control word"), "FFFF");
        const RUN again = pgm({"-o", "v;short.pof@1"});
        EXPECT_EQ(again.status, 0) << again.out << again.err;
    }

    std::string m_board;
    std::map<std::string, std::vector<uint8_t>> m_images;
};

}  // namespace tallow_cli
