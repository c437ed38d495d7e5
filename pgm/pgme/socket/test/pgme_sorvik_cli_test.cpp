// A Sorvik CPLD (ZK7032S) in the socket of the simulated programming unit
// (board "socket_unit_sorvik"), driven through zentrel_pgm -m SD as a child
// process: what the run says, the rows that reached the device and the
// margin supplies it was read at (simboard show), and how the device's and
// the unit's faults fail the run.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned DATA_BYTES = 5504;  // 44032 bits: 160 columns

size_t occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

unsigned column_words(unsigned c)
{
    return c < 4 ? 80 : 16;
}

bool has_data(unsigned c)
{
    return c < 152 || c > 155;
}

class PgmeSorvikCli : public ZENTREL_BOARD_TEST
{
protected:
    explicit PgmeSorvikCli(const std::string& board = "socket_unit_sorvik")
        : ZENTREL_BOARD_TEST("pgme_sorvik_", board), m_board(board)
    {
    }

    // A pattern with the bits a read cannot give back erased: the
    // ignore-data bit (column 10 word 2 bit 15) and the SBI cell of device
    // 404 (column 151 word 3 bit 9).
    std::vector<uint8_t> image() const
    {
        std::vector<uint8_t> bytes(DATA_BYTES);
        for (unsigned i = 0; i < DATA_BYTES; ++i)
            bytes[i] = uint8_t(i * 53 + 7);
        for (unsigned bit : {word_bit(10, 2) + 15, word_bit(151, 3) + 9})
            bytes[bit / 8] |= uint8_t(1u << (bit % 8));
        return bytes;
    }
    // The first data bit of a column's word.
    static unsigned word_bit(unsigned column, unsigned word)
    {
        unsigned bit = 0;
        for (unsigned c = 0; c < column; ++c)
            bit += has_data(c) ? column_words(c) * 16 : 0;
        return bit + word * 16;
    }
    // A row as simboard shows it: a 16-word column's word i at position 5i,
    // the other positions erased.
    static std::string row_text(const std::vector<uint8_t>& bytes, unsigned column)
    {
        std::vector<unsigned> positions(80, 0xFFFF);
        for (unsigned w = 0; w < column_words(column); ++w)
        {
            const unsigned at = word_bit(column, w) / 8;
            positions[column_words(column) == 80 ? w : 5 * w] = unsigned(bytes[at] | bytes[at + 1] << 8);
        }
        std::string text;
        for (unsigned p = 0; p < 80; ++p)
        {
            char word[8];
            std::snprintf(word, sizeof word, "%s%04X", p ? " " : "", positions[p]);
            text += word;
        }
        return text;
    }
    void make_pof(const std::vector<uint8_t>& bytes, const std::string& device = "ZK7032S",
                  const std::string& name = "s") const
    {
        std::ofstream((m_dir / (name + ".raw")).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const ZENTREL_PROGRAM_RUN made =
            tool("pgmfile", {"make", "--device", device, "--input", name + ".raw", "-o", name + ".pof"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }
    ZENTREL_PROGRAM_RUN pgm(const std::string& operation) const
    {
        return tool("zentrel_pgm", {"-c", "MasterLancer", "-m", "SD", "-o", operation});
    }
    // A line of the unit's state, or of the chain's device (device 2).
    std::string shown(const std::string& what, const std::string& device = "socket_unit") const
    {
        return shown_on(m_board, device, what);
    }
    void fault(const std::string& name, const std::string& value) const
    {
        const ZENTREL_PROGRAM_RUN set = tool("simboard", {"fault", m_board, "socket_unit", name, value});
        ASSERT_EQ(set.status, 0) << set.out << set.err;
    }

    std::string m_board;
};

// The same devices in a JTAG chain beside a Rendal CPLD (board
// "sorvik_chain": ZB3032A, ZK7032S, ZK7064S), through generated STAPL files
// in the test's temporary folder.
class PgmeSorvikJtagCli : public PgmeSorvikCli
{
protected:
    PgmeSorvikJtagCli() : PgmeSorvikCli("sorvik_chain")
    {
        std::filesystem::create_directories(m_dir / "tmp");
        ::setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
    }
    ~PgmeSorvikJtagCli() override { ::unsetenv("TMPDIR"); }
    ZENTREL_PROGRAM_RUN jtag(const std::vector<std::string>& operations) const
    {
        std::vector<std::string> arguments = {"-c", "ByteLancer II [USB-47]", "-m", "JTAG"};
        for (const std::string& operation : operations)
            arguments.insert(arguments.end(), {"-o", operation});
        return tool("zentrel_pgm", arguments);
    }
    // The STAPL files the runs left in the temporary folder.
    std::string left_behind() const
    {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir / "tmp"))
            if (entry.path().extension() == ".jbc")
                names += entry.path().filename().string() + " ";
        return names;
    }
};

// Erase, blank-check, program row by row, verify at the margin supplies and
// the security columns: the rows equal the file, each security column
// programmed its own bit, and a verify alone reads at the single margin.
TEST_F(PgmeSorvikCli, ProgramAndVerifyWriteTheRowsOfTheFile)
{
    const std::vector<uint8_t> bytes = image();
    make_pof(bytes);
    const ZENTREL_PROGRAM_RUN run = pgm("pvbl;s.pof");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"Info (209018): Device 1 silicon ID is ABCDEFGH (A)", "Info (209020): Blank-checking device 1",
                             "Info (209024): Programming device 1", "Info (209022): Performing verification on device 1",
                             "Info (209011): Successfully performed operation(s)"})
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    for (unsigned c : {0u, 3u, 4u, 10u, 88u, 89u, 151u, 159u})
        EXPECT_EQ(shown("row " + std::to_string(c)), row_text(bytes, c)) << "column " << c;
    EXPECT_EQ(shown("row 152"), "") << "a column without data is not programmed";
    // Each security column starts from zeros: row 201 takes its own bit.
    EXPECT_EQ(shown("row 200").substr(0, 9), "FFFE FFFF");
    EXPECT_EQ(shown("row 201").substr(0, 9), "FFFD FFFF");
    // Verify at word 14 to column 88 and at word 15 (5500 mV, 5541 set) from
    // column 89; the silicon id at the programming set's 5000 mV.
    EXPECT_EQ(shown("read mV"), "0-88 4500, 89-151 5541, 156-159 5541, 250 5000");
    EXPECT_EQ(shown("erase pulses"), "1 taken, 0 refused");
    EXPECT_EQ(shown("program pulses"), "158 taken, 0 refused");

    const ZENTREL_PROGRAM_RUN again = pgm("v;s.pof");
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(shown("read mV"), "0-151 5000, 156-159 5000, 250 5000") << "a Verify-only mask reads at word 19";
}

// Faults of the device and the unit fail the run with the message that
// names them; what the device would refuse never reports success.
TEST_F(PgmeSorvikCli, FaultsFailTheRun)
{
    struct CASE
    {
        const char* fault;
        const char* value;
        const char* operation;
        const char* message;
    };
    // A cell of column 12's word 1 (position 5) that the file programs.
    const std::vector<uint8_t> bytes = image();
    unsigned bit = 0;
    while (bytes[(word_bit(12, 1) + bit) / 8] >> ((word_bit(12, 1) + bit) % 8) & 1)
        ++bit;
    const std::string stuck = "12:5:" + std::to_string(bit);
    const CASE cases[] = {
        {"open_pin", "38", "p;s.pof", "Error (209058): Device has pin continuity failure"},
        {"unknown_siid", "1", "p;s.pof", "Error (209025): Can't recognize silicon ID for device 1."},
        // The first differing word is named before the family's verify error.
        {"stuck_cell", stuck.c_str(), "pv;s.pof",
         "Error (209048): Verify (column 12, address 0x03C1: read 0x26F3, expected 0x26F1; words differing: 1) "
         "failure on device number 1\nError (209027): Verification failed for device number 1"},
        // Every batch refused: the silicon id was never read.
        {"failing_param", "77", "p;s.pof", "Error (209025): Can't recognize silicon ID for device 1."},
    };
    make_pof(bytes);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(tool("simboard", {"reset", "socket_unit_sorvik"}).status, 0);
        fault(c.fault, c.value);
        const ZENTREL_PROGRAM_RUN run = pgm(c.operation);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, c.message)) << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        fault(c.fault, "0");
    }
}

// A file for another Sorvik device of the adapter: the silicon id tells,
// and the refusal names both devices; a silicon id of no device of the
// family is not recognized.
TEST_F(PgmeSorvikCli, AFileForAnotherDeviceIsRefusedByItsSiliconId)
{
    make_pof(std::vector<uint8_t>(DATA_BYTES, 0xFF), "ZK7064S", "other");
    const ZENTREL_PROGRAM_RUN run = pgm("p;other.pof");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_EQ(occurrences(run.err, "Error (209089): Can't complete the operation on device 1: the file is for "
                                   "ZK7064S, but the device in the socket answers with silicon ID ABCDEFGH (A), "
                                   "that of ZK7032S\n"),
              1u)
        << run.err;
    EXPECT_FALSE(has(run.err, "Error (209025)")) << run.err;
    EXPECT_EQ(shown("erase pulses"), "0 taken, 0 refused");

    fault("unknown_siid", "1");
    const ZENTREL_PROGRAM_RUN unknown = pgm("p;other.pof");
    EXPECT_EQ(unknown.status, 3) << unknown.out;
    EXPECT_TRUE(has(unknown.err, "Error (209025): Can't recognize silicon ID for device 1.")) << unknown.err;
    EXPECT_FALSE(has(unknown.err, "Error (209089)")) << unknown.err;
}

// A file that holds 0 at the ignore-data cell (its read is not data): the
// verify leaves that bit out, in the socket as in a chain.
TEST_F(PgmeSorvikCli, TheIgnoreDataCellIsNotVerified)
{
    std::vector<uint8_t> bytes = image();
    const unsigned bit = word_bit(10, 2) + 15;
    bytes[bit / 8] &= uint8_t(~(1u << (bit % 8)));
    make_pof(bytes);
    const ZENTREL_PROGRAM_RUN run = pgm("pv;s.pof");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown("row 11"), row_text(bytes, 11));
}

// A programmed device is not blank; a blank check after an erase is.
TEST_F(PgmeSorvikCli, BlankCheckFindsTheProgrammedCells)
{
    make_pof(image());
    ASSERT_EQ(pgm("p;s.pof").status, 0);
    const ZENTREL_PROGRAM_RUN blank = pgm("b;s.pof");
    EXPECT_EQ(blank.status, 3) << blank.out;
    EXPECT_TRUE(has(blank.err, "Error (209026): Blank-Check failed on device 1")) << blank.err;
    EXPECT_EQ(pgm("pb;s.pof").status, 0) << "programming erases first";
}

// Program and verify of the second device through the STAPL player: its
// rows equal the file, the other devices are left alone, the temporary
// file is gone; a blank-check-only device gets a pass of its own.
TEST_F(PgmeSorvikJtagCli, TheGeneratedStaplFileProgramsAndVerifies)
{
    const std::vector<uint8_t> bytes = image();
    make_pof(bytes);
    make_pof(std::vector<uint8_t>(DATA_BYTES, 0xFF), "ZK7064S", "t");
    const ZENTREL_PROGRAM_RUN run = jtag({"pv;s.pof@2", "b;t.pof@3"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(occurrences(run.out, "Successfully performed operation(s)"), 1u) << "one run, one outcome\n" << run.out;
    EXPECT_EQ(left_behind(), "");
    for (unsigned c : {0u, 10u, 89u, 159u})
        EXPECT_EQ(shown("row " + std::to_string(c), "2"), row_text(bytes, c)) << "column " << c;
    EXPECT_EQ(shown("jtag steps", "2"), "1 erases, 156 rows programmed, 0 refused");
    EXPECT_EQ(shown("jtag steps", "3"), "0 erases, 0 rows programmed, 0 refused");
    // The player posts the file's texts: the device, the step, the result.
    for (const char* text : {"Device 3 (ZK7064S): Blank-check the rows", "Device 3 (ZK7064S): blank",
                             "Device 2 (ZK7032S): Bulk erase", "Device 2 (ZK7032S): erased",
                             "Device 2 (ZK7032S): Program the rows", "Device 2 (ZK7032S): programmed",
                             "Device 2 (ZK7032S): Verify the rows", "Device 2 (ZK7032S): verified"})
        EXPECT_TRUE(has(run.out, std::string("Info (209006): ") + text + "\n")) << text << "\n" << run.out;
    EXPECT_LT(run.out.find("Device 3 (ZK7064S): blank"), run.out.find("Device 2 (ZK7032S): Bulk erase"))
        << "the blank-check pass runs first";
    // Device 2 is no longer blank.
    const ZENTREL_PROGRAM_RUN blank = jtag({"b;s.pof@2"});
    EXPECT_EQ(blank.status, 3) << blank.out;
    EXPECT_TRUE(has(blank.err, "Error (209002)")) << blank.err;
    EXPECT_EQ(left_behind(), "");
}

// A cell that will not program: the verify that runs with the programming
// finds it.
TEST_F(PgmeSorvikJtagCli, TheVerifyAskedWithProgramRuns)
{
    const std::vector<uint8_t> bytes = image();
    make_pof(bytes);
    unsigned bit = 0;
    while (bytes[(word_bit(12, 1) + bit) / 8] >> ((word_bit(12, 1) + bit) % 8) & 1)
        ++bit;
    ASSERT_EQ(tool("simboard", {"fault", m_board, "2", "stuck_cell", "12:5:" + std::to_string(bit)}).status, 0);
    EXPECT_EQ(jtag({"p;s.pof@2"}).status, 0) << "programming alone does not read back";
    const ZENTREL_PROGRAM_RUN run = jtag({"pv;s.pof@2"});
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_TRUE(has(run.err, "Error (209000): Can't verify device")) << run.err;
    EXPECT_TRUE(has(run.out, "Info (209006): Device 2 (ZK7032S): programmed")) << run.out;
    EXPECT_FALSE(has(run.out, "Device 2 (ZK7032S): verified")) << run.out;
    EXPECT_EQ(left_behind(), "");
}

// A file for another device of the chain's position, or a Sorvik file at
// the Rendal CPLD's position: the ID codes tell before anything is erased.
TEST_F(PgmeSorvikJtagCli, AFileForAnotherPositionIsRefusedByTheIdCodes)
{
    make_pof(image());
    make_pof(std::vector<uint8_t>(DATA_BYTES, 0), "ZK7064S", "t");
    for (const char* operation : {"pv;t.pof@2", "pv;s.pof@1"})
    {
        SCOPED_TRACE(operation);
        const ZENTREL_PROGRAM_RUN run = jtag({operation});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Error (209001): JTAG ID code specified in JEDEC STAPL Format File does not match"))
            << run.err;
        // The ID codes read from the chain name the device found there.
        const std::string named = std::string(operation) == "pv;t.pof@2"
                                      ? "Error (209089): Can't complete the operation on device 2: the file is for "
                                        "ZK7064S (JTAG ID code 0x02B51EFD), but the chain of the board sorvik_chain "
                                        "holds ZK7032S (JTAG ID code 0x02B50EFD) there\n"
                                      : "Error (209089): Can't complete the operation on device 1: the file is for "
                                        "ZK7032S (JTAG ID code 0x02B50EFD), but the chain of the board sorvik_chain "
                                        "holds ZB3032A (JTAG ID code 0x02B02EFD) there\n";
        EXPECT_TRUE(has(run.err, "the device chain. The cable is on the board sorvik_chain.\n")) << run.err;
        EXPECT_EQ(occurrences(run.err, named), 1u) << run.err;
        EXPECT_EQ(occurrences(run.err, "Error (209089)"), 1u) << "the other positions hold what the chain says";
        EXPECT_FALSE(has(run.out, "ID codes match")) << run.out;
        for (const char* device : {"2", "3"})
            EXPECT_EQ(shown("jtag steps", device), "0 erases, 0 rows programmed, 0 refused") << device;
        EXPECT_EQ(left_behind(), "");
    }
}

// A ZK7032S whose silicon id asks for 200 ms program pulses, where its
// record's ids ask for 24 ms at most: the file waits what the record says,
// the device refuses every row and the verify fails the run.
class PgmeSorvikSlowDeviceCli : public PgmeSorvikJtagCli
{
protected:
    void SetUp() override
    {
        PgmeSorvikJtagCli::SetUp();
        std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/sorvik_chain.json");
        std::string board((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string device = "\"device\": 404";
        ASSERT_NE(board.find(device), std::string::npos);
        board.replace(board.find(device), device.size(),
                      device + ", \"silicon_id\": [65, 66, 67, 68, 69, 70, 71, 72, 31, 96]");
        std::ofstream(m_dir / "sorvik_chain.json") << board;
        ::setenv("ZENTREL_SIM_BOARDS", std::filesystem::absolute(m_dir / "sorvik_chain.json").c_str(), 1);
    }
};

TEST_F(PgmeSorvikSlowDeviceCli, RowsShorterThanTheDevicesPulseAreRefused)
{
    make_pof(image());
    const ZENTREL_PROGRAM_RUN run = jtag({"pv;s.pof@2"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
    EXPECT_EQ(shown("jtag steps", "2"), "1 erases, 0 rows programmed, 156 refused");
    EXPECT_EQ(left_behind(), "");
}

}  // namespace
