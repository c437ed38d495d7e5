// OpenOCD, which nobody here wrote, reads a Rendal CPLD that zentrel_pgm
// programmed: a hand-written SVF file enters ISP mode, addresses word line
// 2 and word line 0 one-hot and reads their word-line data registers
// through the model behind simbitbang. Word line 2 must hold the file's
// row 2 in the register's three zones, word line 0 the program-done column.
#include "pgm_programming_data.h"
#include "pgm_rendal_constants.h"
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SVF hexadecimal of bits, bit 0 the lowest bit of the last digit.
std::string hex(const std::vector<bool>& bits)
{
    std::string text;
    for (size_t d = (bits.size() + 3) / 4; d-- > 0;)
    {
        unsigned digit = 0;
        for (unsigned b = 0; b < 4; ++b)
            if (d * 4 + b < bits.size() && bits[d * 4 + b])
                digit |= 1u << b;
        text += "0123456789ABCDEF"[digit];
    }
    return text;
}

// The word-line data register of a ZB3032A (16 columns, 4 interconnect bits,
// plain column blocks): zone A the upper columns, block h - 1 - i for column
// h + i; zone B the interconnect bits, last first; zone C the lower columns.
std::vector<bool> register_of(const PGM_RENDAL_CANDIDATE& c, const std::vector<uint32_t>& words)
{
    const unsigned h = c.n_col / 2;
    std::vector<bool> bits(c.register_bits());
    for (unsigned k = 0; k < 80; ++k)
        for (unsigned i = 0; i < h; ++i)
        {
            bits[80 * (h - 1 - i) + 79 - k] = (words[k] >> (h + i)) & 1;
            bits[80 * h + c.n_gia + 80 * i + 79 - k] = (words[k] >> i) & 1;
        }
    for (unsigned j = 0; j < c.n_gia; ++j)
        bits[80 * h + c.n_gia - 1 - j] = (words[80 + c.gia_run(j)] & c.get_gia_mask(j)) != 0;
    return bits;
}

// The database's CPLD codes: 5 (0x2CC) enters ISP, 7 (0x201) leaves it, 10
// (0x203) the 10-bit one-hot address, 15 (0x205) the word-line register.
std::string svf_reading(const PGM_RENDAL_CANDIDATE& c, const std::vector<bool>& line2,
                        const std::vector<bool>& line0)
{
    auto address = [&c](unsigned w) {
        std::vector<bool> bits(c.n_addr);
        bits[c.n_addr - 1 - w] = true;
        return hex(bits);
    };
    const std::string length = std::to_string(c.register_bits());
    const std::string zeros = hex(std::vector<bool>(c.register_bits()));
    const std::string all = hex(std::vector<bool>(c.register_bits(), true));
    std::string svf = "! Rendal: word lines 2 and 0\n"
                      "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
                      "SIR 10 TDI (2CC);\nRUNTEST 16 TCK;\n";
    for (const auto& [w, bits] : {std::pair{2u, line2}, std::pair{0u, line0}})
        svf += "SIR 10 TDI (203);\nSDR " + std::to_string(c.n_addr) + " TDI (" + address(w) +
               ");\nSIR 10 TDI (205);\nSDR " + length + " TDI (" + zeros + ") TDO (" + hex(bits) + ") MASK (" +
               all + ");\n";
    return svf + "SIR 10 TDI (201);\nRUNTEST 16 TCK;\n";
}

// The test's board file is its own, written by the test.
class PgmeRendalPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmeRendalPeer() : ZENTREL_BOARD_TEST("pgme_rendal_peer_", "") {}
};

TEST_F(PgmeRendalPeer, OpenocdReadsTheProgrammedWordLines)
{
    const fs::path& dir = m_dir;
    const fs::path board = dir / "one.json";
    std::ofstream(board) << R"({"name": "one", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61},
        "devices": [{"name": "ZB3032A", "model": "rendal", "n_col": 16, "n_gia": 4, "n_addr": 10,
        "silicon_id": "ZB3032A", "silicon_code": "0x00032A01"}]})";
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    const auto tool = [&](std::vector<std::string> arguments) {
        arguments[0] = zentrel_program(arguments[0]);
        return zentrel_run_in(dir, arguments);
    };
    tool({"pgmfile", "make", "--device", "ZB3032A", "--seed", "3", "-o", "small.pof"});
    const ZENTREL_PROGRAM_RUN run = tool({"zentrel_pgm", "-c", "1", "-m", "JTAG", "-o", "pv;small.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const PGM_RENDAL_CANDIDATE& c = pgm_rendal_candidates(738)->front();
    PGMIO_BITFIELD data;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((dir / "small.pof").string(), data, nullptr, true));
    std::vector<uint32_t> row(c.row_words());
    const uint8_t* bytes = data.get_cff_base_address();
    for (unsigned k = 0; k < c.row_words(); ++k)
        for (unsigned b = 0; b < 4; ++b)
            row[k] |= uint32_t(bytes[(2 * c.row_words() + k) * 4 + b]) << (8 * b);
    // The done column: column 0 of every word programmed, the rest of the
    // columns erased, the interconnect cells programmed with the zero words.
    std::vector<uint32_t> done(c.row_words(), 0);
    for (unsigned k = 0; k < 80; ++k)
        done[k] = c.word_mask(k) & ~1u;
    const std::vector<bool> line2 = register_of(c, row), line0 = register_of(c, done);
    std::vector<bool> wrong = line2;
    wrong[700] = !wrong[700];

    const fs::path good = dir / "good.svf", bad = dir / "wrong.svf";
    std::ofstream(good) << svf_reading(c, line2, line0);
    std::ofstream(bad) << svf_reading(c, wrong, line0);
    for (const auto& [file, plays] : {std::pair{good, true}, std::pair{bad, false}})
    {
        SCOPED_TRACE(file.string());
        std::string output;
        EXPECT_EQ(simbitbang_svf_plays(board.string(), file.string(), &output), plays) << output;
    }
}

}  // namespace
