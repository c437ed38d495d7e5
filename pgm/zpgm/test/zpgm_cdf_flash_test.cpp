// Flash rows of a chain description file, run through the built zentrel_pgm:
// the flash behind the FPGA's loader holds the row's file afterwards, a row
// whose file cannot go there refuses the run before the board is touched.
#include "progdata.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A family-14 SRAM FPGA that takes the loader design over JTAG; its hub's
// parallel flash loader (node 0) holds an erased 2-Mbit x16 CFI flash.
const char* const LOADER_BOARD = R"({"name": "cdfflash", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
 "devices": [{"name": "ZT4A016", "model": "sram_fpga", "config_bits": 7648, "boundary_length": 864,
   "conf_done_cell": 123, "prepad_bits": 0, "chain_pad_bits": 0, "startup_clocks": 200, "init_wait_us": 1000,
   "instructions": {"USER0": {"code": "0x00C", "length": 32}, "USER1": {"code": "0x00E", "length": 32}},
   "hub": {"nodes": [{"kind": "pfl", "version": 6, "flashes": [{"width": 16, "size": 262144, "block_size": 65536,
     "command_set": 1, "manufacturer": 137, "device": 35090}]}]}}]})";
constexpr size_t FLASH_BYTES = 262144;

class ZpgmCdfFlash : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmCdfFlash() : ZENTREL_BOARD_TEST("zpgm_cdf_flash_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    void board(const std::string& json)
    {
        std::filesystem::remove_all(m_dir / "state");
        m_board = (m_dir / "board.json").string();
        std::ofstream(m_board) << json;
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }
    // One element with its file and mask and one flash row.
    ZENTREL_PROGRAM_RUN run_cdf(const std::string& device, const std::string& file, unsigned mask,
                                const std::string& flash, const std::string& flash_file, unsigned flash_mask) const
    {
        std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"" << device
                                           << "\" {\n    File \"" << file << "\";\n    Operation " << mask
                                           << ";\n    Child \"" << flash << "\" {\n        File \"" << flash_file
                                           << "\";\n        Operation " << flash_mask << ";\n    }\n}\n";
        return tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
    }
    // The board's flash lines as simboard shows them.
    std::string flash_lines() const
    {
        std::istringstream text(tool("simboard", {"show", m_board}).out);
        std::string lines;
        for (std::string line; std::getline(text, line);)
            if (line.find(" flash ") != std::string::npos && line.find("CRC-32") != std::string::npos)
                lines += line.substr(line.find_first_not_of(' ')) + "\n";
        return lines;
    }
    // The flash line simboard shows when the flash holds the file's first
    // flash block at its start and erased bytes after it (all erased
    // without a file).
    static std::string flash_line_of(const std::string& file)
    {
        std::vector<uint8_t> flash(FLASH_BYTES, 0xFF);
        PGMIO_BITFIELD data;
        if (!file.empty() && PGMIO_CONTAINER::read_file(file, data))
        {
            const PGMIO_SECTION* block = data.get_section(0);
            std::copy(block->data.get_data(), block->data.get_data() + block->data.n_bytes(), flash.begin());
        }
        char line[80];
        std::snprintf(line, sizeof line, "flash 1 %zu bytes, CRC-32 0x%08X", FLASH_BYTES, zentrel_crc32(flash));
        return line;
    }

    std::string m_board;
};

// The board-test's shape: the loader design on the FPGA and the card's
// content on the CFI flash row, in one run. The content may be the FPGA's
// .pof of flash pages or a .pof of the flash itself. A verify of a blank flash fails, the
// program that follows writes it, and with the loader design running a
// row alone reaches the flash too.
TEST_F(ZpgmCdfFlash, AFlashRowProgramsTheFlashBehindTheLoaderItsElementConfigures)
{
    board(LOADER_BOARD);
    pgmfile_make({"--device", "ZT4A016", "--seed", "3", "--hub", "1", "-o", "loader.sof"});
    pgmfile_make({"--kind", "pof", "--device", "ZT4A016", "--flash", "CFI_2Mb", "--size", "4096", "--seed", "9", "-o",
          "pages.pof"});
    pgmfile_make({"--kind", "pof", "--device", "CFI_2Mb", "--size", "4096", "--seed", "11", "-o", "flash.pof"});
    struct ROW
    {
        const char* what;
        unsigned own;
        const char* flash;
        const char* file;
        unsigned flash_mask;
        int status;
        const char* line;
    } rows[] = {
        {"verify of the blank flash", 1, "CFI_2Mb", "pages.pof", 2, 3, "Error (209048): Verify (flash ZCF2P, address 0x00000000)"},
        {"program and verify the pages", 1, "CFI_2Mb", "pages.pof", 3, 0, "Info (209023): Programming device(s)"},
        {"verify them again", 1, "CFI_2Mb", "pages.pof", 2, 0, "Info (209021): Performing verification"},
        {"the flash's own .pof, the design running", 0, "CFI_2Mb", "flash.pof", 3, 0,
         "Info (209023): Programming device(s)"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        const ZENTREL_PROGRAM_RUN run = run_cdf("ZT4A016", "loader.sof", row.own, row.flash, row.file, row.flash_mask);
        EXPECT_EQ(run.status, row.status) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(row.line), std::string::npos) << run.out << run.err;
        EXPECT_EQ(run.out.find("Configuration succeeded -- 1 device(s) configured") != std::string::npos,
                  row.own != 0)
            << run.out;
        EXPECT_EQ(flash_lines(), "node 1 " + flash_line_of(row.status != 0 ? "" : (m_dir / row.file).string()) + "\n");
    }
}

// A flash row whose file is missing, is for another device or holds more
// than its flash, one for another density than the element's file made, and
// a serial flash row with a file beside the FPGA's own image (its data would
// have nowhere to go): each refuses the run with its message before
// anything reaches the board.
TEST_F(ZpgmCdfFlash, AFlashRowThatCannotBeServedRefusesTheRun)
{
    board(LOADER_BOARD);
    pgmfile_make({"--device", "ZT4A016", "--seed", "3", "--hub", "1", "-o", "loader.sof"});
    pgmfile_make({"--device", "ZT1A", "--seed", "3", "-o", "other.sof"});
    pgmfile_make({"--kind", "pof", "--device", "CFI_4Mb", "--size", "300000", "--seed", "9", "-o", "large.pof"});
    pgmfile_make({"--kind", "pof", "--device", "ZT4A016", "--flash", "CFI_4Mb", "--size", "4096", "--seed", "9", "-o",
          "pages4.pof"});
    pgmfile_make({"--kind", "jic", "--device", "ZT4A016", "--flash", "ZS16", "--size", "4096", "--seed", "6", "-o",
          "boot.jic"});
    struct ROW
    {
        const char* own;
        unsigned own_mask;
        const char* flash;
        const char* file;
        const char* message;
    } rows[] = {
        {"loader.sof", 1, "CFI_2Mb", "gone.pof", "Error (213009): File name \"gone.pof\" does not exist or can't be read"},
        {"loader.sof", 1, "CFI_2Mb", "other.sof",
         "Error (213003): Device CFI_2Mb doesn't match device ZT1A from programming file"},
        {"loader.sof", 1, "CFI_2Mb", "large.pof",
         "Error (213003): Device CFI_2Mb doesn't match device CFI_4Mb from programming file"},
        {"pages4.pof", 0, "CFI_2Mb", "pages4.pof",
         "Error (213003): Device CFI_2Mb doesn't match device CFI_4Mb from programming file"},
        {"loader.sof", 1, "ZS16", "boot.jic",
         "Error (20612): Programming the flash ZS16 behind device 1 from boot.jic beside the device's own file "
         "loader.sof in this version of the Programmer is not enabled."},
    };
    const std::string before = tool("simboard", {"show", m_board}).out;
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.file);
        const ZENTREL_PROGRAM_RUN run = run_cdf("ZT4A016", row.own, row.own_mask, row.flash, row.file, 3);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Started Programmer operation"), std::string::npos) << run.out;
    }
    EXPECT_EQ(tool("simboard", {"show", m_board}).out, before);
}

// The rows a chain description file holds for elements of operation strings
// (the element's file on its flash row, the element's own mask 0): the
// serial flash behind the loader of a .jic and the quad-SPI flash group of
// a .pof are programmed, as "pv;<file>@1" programs them.
TEST_F(ZpgmCdfFlash, RowsThatNameTheElementsFileProgramItsFlash)
{
    struct ROW
    {
        const char* board;
        const char* flash;
        std::vector<std::string> make;
    } rows[] = {
        {"sfl_loaded", "ZS16", {"--device", "ZT1A", "--flash", "ZS16", "--size", "4096", "--seed", "6", "-o", "flash.jic"}},
        {"qpfl", "QSPI_128Mb",
         {"--kind", "pof", "--device", "ZT1A", "--flash", "QSPI_128Mb", "--size", "4096", "--seed", "6", "-o",
          "flash.pof"}},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.board);
        std::filesystem::remove_all(m_dir / "state");
        m_board = row.board;
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        pgmfile_make(row.make);
        const std::string file = row.make.back();
        const std::string before = flash_lines();
        const ZENTREL_PROGRAM_RUN run = run_cdf("ZT1A", file, 0, row.flash, file, 3);
        const ZENTREL_PROGRAM_RUN by_string = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;" + file + "@1"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Successfully performed operation(s)"), std::string::npos) << run.out;
        EXPECT_NE(flash_lines(), before);
        EXPECT_EQ(by_string.status, 0) << "the operation string's verify passes over what the row wrote\n"
                                       << by_string.out << by_string.err;
    }
}

// An element whose file is a loader's .pof (NAND flash, parallel flash
// pages, a quad-SPI group) and whose own Operation asks the work, with no
// flash row: the operations are the flashes', as those of "pv;<file>@1".
// A verify of the blank flash fails, program and verify write it, and the
// operation string's verify passes over it.
TEST_F(ZpgmCdfFlash, AnElementsOwnOperationOnALoadersPofIsItsFlashes)
{
    const struct
    {
        const char* board;
        const char* flash;
    } rows[] = {{"npfl", "NAND_512Mb"}, {"pfl", "CFI_512Mb"}, {"qpfl", "QSPI_128Mb"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.board);
        std::filesystem::remove_all(m_dir / "state");
        m_board = row.board;
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        pgmfile_make({"--device", "ZT1A", "--flash", row.flash, "--seed", "3", "--size", "4096", "-o", "flash.pof"});
        const auto run_own = [this](unsigned mask) {
            std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File "
                                                  "\"flash.pof\";\n    Operation "
                                               << mask << ";\n}\n";
            return tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
        };
        const ZENTREL_PROGRAM_RUN blank = run_own(2);
        EXPECT_EQ(blank.status, 3) << blank.out << blank.err;
        const ZENTREL_PROGRAM_RUN run = run_own(3);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Successfully performed operation(s)"), std::string::npos) << run.out;
        const ZENTREL_PROGRAM_RUN by_string = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;flash.pof@1"});
        EXPECT_EQ(by_string.status, 0) << by_string.out << by_string.err;
    }
}

}  // namespace

// An element's Operation a NAND loader's flash does not take is refused
// naming all of it: the letters, and the bits no letter names as their
// number (read-checksum 0x20 has none; the refusal named only "V").
TEST_F(ZpgmCdfFlash, AnOperationTheLoadersFlashDoesNotTakeIsRefusedNamingAllOfIt)
{
    const struct
    {
        unsigned mask;
        const char* named;
    } rows[] = {{18, "Programming option VL is illegal"}, {34, "Programming option V+0x20 is illegal"},
                {32, "Programming option 0x20 is illegal"}};
    m_board = "npfl";
    ::setenv("ZENTREL_SIM_BOARDS", "npfl", 1);
    pgmfile_make({"--device", "ZT1A", "--flash", "NAND_512Mb", "--seed", "3", "--size", "4096", "-o", "flash.pof"});
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mask);
        std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File "
                                              "\"flash.pof\";\n    Operation "
                                           << row.mask << ";\n}\n";
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(row.named), std::string::npos) << run.out << run.err;
        EXPECT_EQ(run.out.find("Successfully performed"), std::string::npos) << run.out;
    }
}
