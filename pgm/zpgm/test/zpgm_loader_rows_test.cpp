// Runs of the built zentrel_pgm on the shipped boards around the flash
// loaders: two examines that would write one file, the checksum a loader's
// .pof is shown with, and the custom flash database folder, which only a
// run that reads a serial configuration flash takes.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

const std::string CUSTOM_DB_REFUSED =
    "Error (213041): Can't run Programmer (zentrel_pgm) -- option \"custom_db_dir\" is illegal or missing";

class ZpgmLoaderRows : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmLoaderRows() : ZENTREL_BOARD_TEST("zpgm_loader_rows_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    void use_board(const std::string& board) const
    {
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        fs::remove_all(m_dir / "state");
    }
    std::string text_of(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// Two examines of one run that go to one file (the flashes behind two
// loaders both go to flash_examine.pof; two devices' own data to the name
// both strings give) are refused naming both devices and the file before
// any device is run: the second would replace what the first wrote. The
// file there is left as it was; examines to files of their own are written.
TEST_F(ZpgmLoaderRows, TwoExaminesOfOneFileAreRefusedBeforeTheDevicesAreRun)
{
    const struct
    {
        const char* board;
        std::vector<std::string> operations;
        const char* file;
        const char* devices;
    } rows[] = {
        {"npfl_pair", {"e;a.pof@1", "e;b.pof@2"}, "flash_examine.pof",
         "NAND_64Mb at position 1 and of device NAND_64Mb at position 2"},
        {"npfl_pair", {"e;a.pof;NAND_64Mb@2", "e;b.pof;NAND_64Mb@1"}, "flash_examine.pof",
         "NAND_64Mb at position 1 and of device NAND_64Mb at position 2"},
        {"marrel2", {"e;x.pof;ZM2P32@1", "e;x.pof;ZM2P32@3"}, "x.pof",
         "ZM2P32 at position 1 and of device ZM2P32 at position 3"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.board) + " " + row.operations[0]);
        use_board(row.board);
        std::ofstream(m_dir / row.file) << "an older file";
        std::vector<std::string> arguments;
        for (const std::string& operation : row.operations)
            arguments.insert(arguments.end(), {"-o", operation});
        const ZENTREL_PROGRAM_RUN r = pgm(arguments);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_NE(r.err.find("Error (16109): Unable to write to file " + (m_dir / row.file).string() +
                             ": the examined data of device " + row.devices +
                             " would both go there, the second replacing the first"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("Info (209060)"), std::string::npos) << "the devices were run:\n" << r.out;
        EXPECT_EQ(text_of(row.file), "an older file");
    }

    const struct
    {
        const char* board;
        std::vector<std::string> operations;
        std::vector<std::string> written;
    } kept[] = {
        {"npfl_pair", {"e;a.pof@2"}, {"flash_examine.pof"}},
        {"marrel2", {"e;x.pof;ZM2P32@1", "e;y.pof;ZM2P32@3"}, {"x.pof", "y.pof"}},
    };
    for (const auto& row : kept)
    {
        SCOPED_TRACE(std::string(row.board) + " " + row.operations[0]);
        use_board(row.board);
        std::vector<std::string> arguments;
        for (const std::string& operation : row.operations)
            arguments.insert(arguments.end(), {"-o", operation});
        for (const std::string& file : row.written)
            std::ofstream(m_dir / file) << "an older file";
        const ZENTREL_PROGRAM_RUN r = pgm(arguments);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        for (const std::string& file : row.written)
        {
            EXPECT_NE(text_of(file), "an older file") << file;
            EXPECT_EQ(tool("pgmfile", {"print", file}).status, 0) << file;
        }
    }
}

// The checksum a run shows for a loader's .pof is the file's own (the CRC-32
// over its blocks in order, as pgmfile prints it), whatever its pages: several
// (which the run lays into one image), one away from byte 0, or beside a
// NAND flash's reserved area.
TEST_F(ZpgmLoaderRows, TheChecksumShownIsTheFilesOwn)
{
    const struct
    {
        const char* board;
        std::vector<std::string> make;
    } rows[] = {
        {"npfl", {"--flash", "NAND_512Mb", "--pages", "0:65536,0x2000000:4096"}},
        {"npfl", {"--flash", "NAND_512Mb", "--pages", "0x1000:4096"}},
        {"npfl", {"--flash", "NAND_512Mb", "--pages", "0:4096", "--rba", "0x03EA0000"}},
        {"npfl", {"--flash", "NAND_512Mb", "--pages", "0:4096"}},
        {"qpfl_pair", {"--flash", "QSPI_512Mb", "--pages", "0:4096,0x2000000:4096"}},
        {"qpfl", {"--flash", "QSPI_128Mb", "--pages", "0x10:4096,0x10000:4096"}},
        {"pfl", {"--flash", "CFI_512Mb,CFI_512Mb", "--size", "4096"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.board) + " " + row.make[1] + " " + row.make[3]);
        use_board(row.board);
        std::vector<std::string> arguments = {"--device", "ZT1A", "--seed", "3", "-o", "flash.pof"};
        arguments.insert(arguments.end(), row.make.begin(), row.make.end());
        fs::remove(m_dir / "flash.pof");
        pgmfile_make(arguments);
        const std::string crc = checksum("flash.pof");
        ASSERT_EQ(crc.size(), 8u);
        const ZENTREL_PROGRAM_RUN r = pgm({"-o", "b;flash.pof@1"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Info (213011): Using programming file " + (m_dir / "flash.pof").string() +
                             " with checksum 0x" + crc + " for device ZT1A@1"),
                  std::string::npos)
            << r.out;
    }
}

// The custom flash database folder names serial configuration flashes: a
// run of one (active serial, a .jic behind the serial flash loader) takes
// it; a run that reads none (an FPGA's own image over JTAG or passive
// serial, the quad-SPI loader's flashes, the cable list) and an empty name
// are refused naming the option before any device is touched.
TEST_F(ZpgmLoaderRows, ACustomDatabaseFolderIsTakenOnlyByARunThatReadsASerialFlash)
{
    fs::create_directories(m_dir / "flashdb");
    pgmfile_make({"--device", "ZT1A", "--seed", "7", "-o", "design.sof"});
    pgmfile_make({"--device", "ZS16", "--seed", "1", "-o", "flash.pof"});
    pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--seed", "9", "--size", "4096", "-o", "boot.jic"});
    pgmfile_make({"--device", "ZT1A", "--flash", "QSPI_128Mb", "--seed", "3", "--size", "4096", "-o", "qspi.pof"});
    pgmfile_make({"--device", "ZD5A20", "--seed", "5", "-o", "f1.sof"});
    pgmfile_make({"--device", "ZN1F40", "--seed", "6", "-o", "f2.sof"});
    pgmfile_make({"--device", "ZO2G60", "--seed", "7", "-o", "f3.sof"});
    const struct
    {
        const char* board;
        std::vector<std::string> arguments;  // after -c 1 (none for -l)
        bool taken;
    } rows[] = {
        {"sample", {"-m", "JTAG", "--custom_db_dir=flashdb", "-o", "p;design.sof@1"}, false},
        {"sample", {"-m", "JTAG", "--custom_db_dir=", "-o", "p;design.sof@1"}, false},
        {"passive_serial", {"-m", "PS", "--custom_db_dir=flashdb", "-o", "f1.sof", "-o", "f2.sof", "-o", "f3.sof"},
         false},
        {"qpfl", {"-m", "JTAG", "--custom_db_dir=flashdb", "-o", "b;qspi.pof@1"}, false},
        {"sample", {"-l", "--custom_db_dir=flashdb"}, false},
        {"sample", {"-m", "AS", "--custom_db_dir=flashdb", "-o", "pv;flash.pof"}, true},
        {"sfl", {"-m", "JTAG", "--custom_db_dir=flashdb", "-o", "pvi;boot.jic@1"}, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.board) + " " + row.arguments[0] + " " + row.arguments.back());
        use_board(row.board);
        std::vector<std::string> arguments = row.arguments;
        if (arguments[0] != "-l")
            arguments.insert(arguments.begin(), {"-c", "1"});
        const ZENTREL_PROGRAM_RUN r = tool("zentrel_pgm", arguments);
        if (row.taken)
        {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        EXPECT_NE(r.err.find(CUSTOM_DB_REFUSED), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Started Programmer operation"), std::string::npos) << r.out;
    }
}

}  // namespace
