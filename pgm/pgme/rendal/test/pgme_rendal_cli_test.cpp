// Rendal word-line CPLDs programmed through zentrel_pgm as a child process
// on the simulated board "rendal" (ZB7128AE at 1 and 3 around an FPGA, a
// ZB7256B at 4, a ZB3032A at 5): what the run says, what reached the
// devices' cells (simboard show) and how faulty devices fail the run.
#include "pgm_programming_data.h"
#include "pgm_rendal_constants.h"
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using RUN = ZENTREL_PROGRAM_RUN;

class PgmeRendalCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeRendalCli() : ZENTREL_BOARD_TEST("pgme_rendal", "rendal") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::unsetenv("ZENTREL_DEBUG");
        tool("pgmfile", {"make", "--device", "ZB7128AE", "--seed", "3", "-o", "r.pof"});
        tool("pgmfile", {"make", "--device", "ZB7128AE", "--seed", "4", "-o", "other.pof"});
        tool("pgmfile", {"make", "--device", "ZB3032A", "--seed", "5", "-o", "small.pof"});
    }
    RUN debug_pgm(const std::vector<std::string>& operations) const
    {
        ::setenv("ZENTREL_DEBUG", "1", 1);
        const RUN run = pgm(operations);
        ::unsetenv("ZENTREL_DEBUG");
        return run;
    }
    // A line of `simboard show` for device n ("word lines", "done column").
    std::string shown(unsigned n, const std::string& what, const std::string& board = "rendal") const
    {
        return shown_on(board, std::to_string(n), what);
    }
    void fault(unsigned n, const std::string& name, const std::string& value) const
    {
        tool("simboard", {"fault", "rendal", std::to_string(n), name, value});
    }
    // The CRC-32 that simboard shows for the data word lines holding the
    // column words of the file's rows.
    std::string file_word_lines(const std::string& file, unsigned device_number = 740) const
    {
        PGMIO_BITFIELD data;
        if (!PGMIO_CONTAINER::read_file((m_dir / file).string(), data, nullptr, true))
            return "unreadable";
        const PGM_RENDAL_CANDIDATE& c = pgm_rendal_candidates(device_number)->front();
        const uint8_t* bytes = data.get_cff_base_address();
        std::vector<uint8_t> words;
        for (unsigned w = 2; w < c.n_rows(); ++w)
            for (unsigned k = 0; k < PGM_RENDAL_COLUMN_WORDS; ++k)
                for (unsigned b = 0; b < 4; ++b)
                    words.push_back(bytes[(size_t(w) * c.row_words() + k) * 4 + b] &
                                    uint8_t(c.word_mask(k) >> (8 * b)));
        char text[32];
        std::snprintf(text, sizeof text, "crc32 %08X", zentrel_crc32(words));
        return text;
    }
    // A copy of the board "rendal" named name, a piece of its text replaced.
    std::string board_with(const std::string& name, const std::string& from, const std::string& to) const
    {
        std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/rendal.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        // A board of its own name keeps a state of its own.
        text.replace(text.find("\"rendal\""), 8, "\"" + name + "\"");
        const fs::path board = m_dir / (name + ".json");
        std::ofstream(board) << text;
        return board.string();
    }
};

// Both devices are identified, erased, programmed with verify, the first
// secured; end programs their done columns: the cells hold the file, an
// examine gives it back, a verify-only run passes and another file fails.
TEST_F(PgmeRendalCli, DevicesAtOneAndThreeAreProgrammedInTurn)
{
    const RUN run = pgm({"-o", "pvl;r.pof@1", "-o", "pv;r.pof@3"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> order = {
        "Info (209018): Device 1 silicon ID is ZB7128AE (7128AE1)", "Info (209024): Programming device 1",
        "Info (209021): Performing verification on device(s)",    "Device 3 silicon ID is ZB7128AE (7128AE2)",
        "Info (209024): Programming device 3",                      "Info (209011): Successfully performed operation(s)"};
    size_t at = 0;
    for (const std::string& line : order)
    {
        const size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order in\n" << run.out;
        at = found;
    }
    for (unsigned n : {1u, 3u})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown(n, "word lines"), file_word_lines("r.pof")) << "the cells hold the file's column words";
        EXPECT_EQ(shown(n, "done column"), "80 of 80 programmed");
        EXPECT_EQ(shown(n, "erases"), "1");
        EXPECT_EQ(shown(n, "short pulses"), "0");
    }
    EXPECT_EQ(shown(1, "security"), "2568 of 2568 programmed");
    EXPECT_EQ(shown(3, "security"), "0 of 2568 programmed") << "device 3 was not asked to be secured";
    EXPECT_EQ(shown(2, "word lines"), "") << "the FPGA between them holds no word lines";

    const RUN examine = pgm({"-o", "e;back.pof;ZB7128AE@3"});
    ASSERT_EQ(examine.status, 0) << examine.out << examine.err;
    EXPECT_EQ(checksum("back.pof"), checksum("r.pof"));
    const RUN again = pgm({"-o", "v;r.pof@3"});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    // The secured device reads its design as ones: its verify fails.
    const RUN secured = pgm({"-o", "v;r.pof@1"});
    EXPECT_EQ(secured.status, 3) << secured.out;
    EXPECT_TRUE(has(secured.err, "Error (209027): Verification failed for device number 1")) << secured.err;
    const RUN other = pgm({"-o", "v;other.pof@3"});
    EXPECT_EQ(other.status, 3) << other.out;
    EXPECT_TRUE(has(other.err, "Error (209027): Verification failed for device number 3")) << other.err;
}

// end programs the done column only into the devices the run programmed:
// a device that was only erased, blank-checked or examined keeps its word
// line 0 erased.
TEST_F(PgmeRendalCli, TheDoneColumnGoesOnlyToProgrammedDevices)
{
    for (const char* operation : {"r;r.pof@3", "b;r.pof@3", "e;back.pof;ZB7128AE@3"})
    {
        SCOPED_TRACE(operation);
        tool("simboard", {"reset", "rendal"});
        const RUN run = pgm({"-o", "p;r.pof@1", "-o", operation});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(shown(1, "done column"), "80 of 80 programmed");
        EXPECT_EQ(shown(3, "done column"), "0 of 80 programmed");
    }
}

// The folded (402) and interleaved (401) column blocks: the device's cells
// hold the file where its own wiring puts them, and come back unchanged.
TEST_F(PgmeRendalCli, EveryColumnOrderReachesTheCells)
{
    struct ROW
    {
        const char* device;
        unsigned number;
        unsigned position;
    };
    for (const ROW& row : {ROW{"ZB7032AE", 402, 6}, ROW{"ZB7160B", 401, 7}, ROW{"ZB7256B", 741, 4},
                           ROW{"ZB3032A", 738, 5}})
    {
        SCOPED_TRACE(row.device);
        const std::string file = std::string(row.device) + ".pof", at = "@" + std::to_string(row.position);
        tool("pgmfile", {"make", "--device", row.device, "--seed", "9", "-o", file});
        const RUN run = pgm({"-o", "pv;" + file + at});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(shown(row.position, "word lines"), file_word_lines(file, row.number));
        EXPECT_EQ(shown(row.position, "done column"), "80 of 80 programmed");
        const RUN examine = pgm({"-o", "e;back.pof;" + std::string(row.device) + at});
        ASSERT_EQ(examine.status, 0) << examine.err;
        EXPECT_EQ(checksum("back.pof"), checksum(file));
    }
}

// A verify alone also reads the program-done column: a done cell that would
// not program fails it although every data row is equal.
TEST_F(PgmeRendalCli, VerifyAloneChecksTheDoneColumn)
{
    fault(1, "stuck_cell", "5");  // word line 0, column 0, word 5
    const RUN run = pgm({"-o", "pv;r.pof@1"});
    ASSERT_EQ(run.status, 0) << "program-verify reads the data rows only: " << run.err;
    EXPECT_EQ(shown(1, "done column"), "79 of 80 programmed");
    const RUN verify = pgm({"-o", "v;r.pof@1"});
    EXPECT_EQ(verify.status, 3) << verify.out;
    EXPECT_TRUE(has(verify.err, "Error (209027): Verification failed for device number 1")) << verify.err;
    EXPECT_FALSE(has(verify.out, "Successfully performed operation(s)"));
}

// A secured part reads its design word lines as ones, so a blank check
// also reads the done column and the security cells: a programmed part and
// a secured one are not blank; every column order passes when erased.
TEST_F(PgmeRendalCli, BlankCheckFindsProgrammedAndSecuredParts)
{
    const struct
    {
        const char* device;
        unsigned position;
        const char* before;
    } rows[] = {{"ZB7128AE", 1, "p"}, {"ZB7128AE", 1, "pl"}, {"ZB7032AE", 6, "pl"},
                {"ZB7160B", 7, "pl"}, {"ZB3032A", 5, "pl"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " after " + row.before);
        tool("simboard", {"reset", "rendal"});
        const std::string file = std::string(row.device) + ".pof", at = "@" + std::to_string(row.position);
        tool("pgmfile", {"make", "--device", row.device, "--seed", "9", "-o", file});
        const RUN fresh = pgm({"-o", "b;" + file + at});
        EXPECT_EQ(fresh.status, 0) << fresh.out << fresh.err;
        ASSERT_EQ(pgm({"-o", std::string(row.before) + ";" + file + at}).status, 0);
        const RUN used = pgm({"-o", "b;" + file + at});
        EXPECT_EQ(used.status, 3) << used.out;
        EXPECT_TRUE(has(used.err, "Error (209026): Blank-Check failed on device " + std::to_string(row.position)))
            << used.err;
        EXPECT_FALSE(has(used.out, "Successfully performed operation(s)"));
        ASSERT_EQ(pgm({"-o", "r;" + file + at}).status, 0);
        const RUN erased = pgm({"-o", "b;" + file + at});
        EXPECT_EQ(erased.status, 0) << erased.out << erased.err;
    }
}

// The program and erase times come from the MSR bytes of devices whose
// record takes them; the silicon id is tried from the last candidate down.
TEST_F(PgmeRendalCli, TimesComeFromTheMsrBytes)
{
    struct ROW
    {
        const char* what;
        unsigned device;
        std::vector<const char*> lines;
        const char* file;
        const char* msr_scans;  // address scans of the MSR word line
    };
    const ROW rows[] = {
        {"MSR 8 = 0x1F, 9 = 0xE0", 1,
         {"Vpp = 13.00v (7)", "Tprogram = 200.0ms (31)", "Terase = 10.0ms (0)"}, "r.pof", "15:25"},
        {"MSR 8 = 0xE5, 9 = 0", 3, {"Vpp = 11.25v (0)", "Tprogram = 12.0ms (5)", "Terase = 500.0ms (7)"}, "r.pof",
         "15:25"},
        {"base family 38 reads no MSR bytes", 5,
         {"Vpp = 11.25v (0)", "Tprogram = 2.0ms (0)", "Terase = 10.0ms (0)"}, "small.pof", "9:12"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        const RUN run = debug_pgm({"-o", "b;" + std::string(row.file) + "@" + std::to_string(row.device)});
        EXPECT_EQ(run.status, 0) << run.err;
        for (const char* line : row.lines)
            EXPECT_TRUE(has(run.err, std::string("Debug (PGME): ") + line)) << line << "\n" << run.err;
        EXPECT_TRUE(has(shown(row.device, "address scans"), row.msr_scans)) << shown(row.device, "address scans");
    }
    // A ZB7128AX variant (the last candidate, tried first) keeps the ISP times.
    const std::string board = board_with("variant", "\"ZB7128AE\", \"silicon_code\": \"0x07128AE1\"",
                                         "\"ZB7128AX\", \"silicon_code\": \"0x07128AF1\"");
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    const RUN run = debug_pgm({"-o", "b;r.pof@1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "Device 1 silicon ID is ZB7128AX (7128AF1)")) << run.out;
    EXPECT_TRUE(has(run.err, "Using ISP Tprogram of 10.0ms")) << run.err;
    EXPECT_TRUE(has(run.err, "Using ISP Terase of 100.0ms")) << run.err;
    EXPECT_TRUE(has(shown(1, "address scans", board), "15:13")) << "one candidate's twelve bytes, then the MSR";
}

// With the address advancing after each read, a read-back pass addresses
// word line 2 only and loads the read instruction for word lines 2 and 3;
// the blank check then addresses the done column and the security line.
TEST_F(PgmeRendalCli, AReadBackPassAddressesOnlyItsFirstWordLine)
{
    const RUN run = pgm({"-o", "b;r.pof@1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(shown(1, "address scans"), "0:1 1:1 2:1 15:25");
    EXPECT_EQ(shown(1, "read loads").substr(0, 16), "0:1 1:1 2:1 3:1 ");
}

// A faulty device fails the run with its message (exit status 3) and the
// devices are closed: after the switch is cleared the next run succeeds.
TEST_F(PgmeRendalCli, FaultyDevicesFailTheRun)
{
    struct ROW
    {
        const char* what;
        const char* fault;
        const char* value;
        std::vector<std::string> operations;
        const char* message;
        const char* debug;
    };
    const ROW rows[] = {
        {"no silicon id", "no_silicon_id", "1", {"-o", "pv;r.pof@1"},
         "Error (209025): Can't recognize silicon ID for device 1.", ""},
        {"a code of no alternative", "silicon_code", "0x07128AE7", {"-o", "pv;r.pof@1"},
         "Error (209025): Can't recognize silicon ID for device 1.", ""},
        {"a programmed device blank-checked", "", "", {"-o", "b;r.pof@1"},
         "Error (209026): Blank-Check failed on device 1", "Blank-check failed at address 0002:0000"},
        {"an erase that does not complete", "erase_stuck", "1", {"-o", "pv;other.pof@1"},
         "Error (209027): Verification failed for device number 1", ""},
    };
    ASSERT_EQ(pgm({"-o", "pv;r.pof@1"}).status, 0);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (*row.fault != '\0')
            fault(1, row.fault, row.value);
        const RUN run = debug_pgm(row.operations);
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_TRUE(has(run.err, row.debug)) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)"));
        tool("simboard", {"clear", "rendal", "1"});
        const RUN next = pgm({"-o", "pv;r.pof@1"});
        EXPECT_EQ(next.status, 0) << "the devices were closed: " << next.err;
    }
    EXPECT_EQ(shown(1, "erases"), "5") << "a silicon-id failure erases nothing";
}

// A device that needs a longer pulse than its MSR bytes give keeps its cells
// erased: the read-back after programming finds it.
TEST_F(PgmeRendalCli, APulseShorterThanTheDeviceNeedsProgramsNothing)
{
    const std::string board = board_with("slow", "\"msr8\": \"0xE5\"", "\"msr8\": \"0xE5\", \"program_us\": 50000");
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    const RUN run = pgm({"-o", "pv;r.pof@3"});
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_TRUE(has(run.err, "Error (209027): Verification failed for device number 3")) << run.err;
    EXPECT_EQ(shown(3, "short pulses", board), "13");
    EXPECT_EQ(shown(3, "done column", board), "0 of 80 programmed") << "end left ISP without the done column";
}

// A file whose word lines are not the device's size, or do not start at the
// block's first word, is refused before the run: the missing words would be
// programmed as zeros.
TEST_F(PgmeRendalCli, AFileOfAnotherSizeIsRefused)
{
    PGMIO_BITFIELD data;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "r.pof").string(), data, nullptr, true));
    const PGM_BIT_ARRAY& words = data.find_section(PGM_POF_BLOCK_CONFIG)->data;
    struct ROW
    {
        const char* what;
        uint32_t address;
        unsigned bits;
        const char* message;
    };
    const ROW rows[] = {
        {"half the word lines", 0, words.n_bits() / 2,
         "holds 19680 bits of word lines, but device ZB7128AE takes 39360"},
        {"the word lines after the first word", 4, words.n_bits() - 32,
         "holds a block of 39328 bits at byte 4 that device ZB7128AE has no room for"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        PGMIO_BITFIELD part;
        part.set_file_kind(PGMIO_FILE_POF);
        part.set_device_name("ZB7128AE");
        part.add_section(PGM_POF_BLOCK_CONFIG, row.address, PGM_BIT_ARRAY(words.get_data(), row.bits));
        ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / "part.pof").string(), part, nullptr, true));
        const RUN run = pgm({"-o", "pv;part.pof@1"});
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_EQ(shown(1, "erases"), "0");
    }
}

// A board entry the model cannot take is refused with a message, not a crash.
TEST_F(PgmeRendalCli, BoardEntriesThatDoNotFitAreRefused)
{
    for (const char* keys : {R"("n_col": 7)", R"("n_col": 34)", R"("n_addr": 2)", R"("n_gia": 2000)",
                             R"("column_order": "twisted")", R"("silicon_id": "ZB7128AEXX")", R"("msr8": 300)",
                             R"("silicon_code_at": 1000)"})
    {
        SCOPED_TRACE(keys);
        const fs::path board = m_dir / "bad.json";
        std::ofstream(board) << R"({"name": "bad", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 9},
            "devices": [{"name": "ZB7128AE", "model": "rendal", )"
                             << keys << "}]}";
        const RUN shown_board = tool("simboard", {"show", board.string()});
        EXPECT_EQ(shown_board.status, 3);
        EXPECT_TRUE(has(shown_board.err, "simboard: device 1 (ZB7128AE): ")) << shown_board.err;
    }
}

}  // namespace
