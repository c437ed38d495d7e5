// The files a chain description's rows name beside an element's own file,
// run through the built zentrel_pgm on the shipped boards: a row whose file
// cannot be used refuses the run with status 2, naming the file and its
// cause, before anything reaches the board; the board is as it was.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

class ZpgmCdfRows : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmCdfRows() : ZENTREL_BOARD_TEST("zpgm_cdf_rows_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        std::filesystem::create_directory(m_dir / "folder.jic");
        ASSERT_EQ(::mkfifo((m_dir / "fifo.jic").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", m_dir / "zero.jic");
        std::ofstream(m_dir / "text.txt") << "not a programming file\n";
    }
    void board(const std::string& name)
    {
        m_board = name;
        ::setenv("ZENTREL_SIM_BOARDS", name.c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN run_cdf(const std::string& text) const
    {
        std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\n" << text;
        return tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
    }
    std::string shown() const { return tool("simboard", {"show", m_board}).out; }
    // The first error line of the run, "" when none.
    static std::string first_error(const ZENTREL_PROGRAM_RUN& run)
    {
        std::istringstream text(run.out + run.err);
        for (std::string line; std::getline(text, line);)
            if (line.rfind("Error (", 0) == 0)
                return line;
        return "";
    }

    std::string m_board;
};

// The serial flash loader's FPGA with its .jic, and a row of its serial
// flash naming another file: whether the element's own operation asks for
// its file or not, a file that is missing, no regular file, no programming
// file or another device's is refused as a CFI flash row's is, and a file
// that fits the flash has nowhere to go beside the element's own. A row
// that names the element's file, by any name, programs the flash.
TEST_F(ZpgmCdfRows, ASerialFlashRowsOwnFileIsRefusedBeforeTheBoard)
{
    board("sfl");
    pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--size", "65536", "--seed", "5", "-o", "boot.jic"});
    pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--size", "65536", "--seed", "6", "-o", "other.jic"});
    pgmfile_make({"--device", "ZT1A", "--flash", "ZS64", "--size", "65536", "--seed", "6", "-o", "larger.jic"});
    pgmfile_make({"--kind", "pof", "--device", "ZS16", "--size", "4096", "--seed", "7", "-o", "flash.pof"});
    pgmfile_make({"--device", "ZB2C240", "--seed", "2", "-o", "cpld.pof"});
    std::ofstream(m_dir / "huge.jic").close();
    std::filesystem::resize_file(m_dir / "huge.jic", uint64_t(5) << 30);  // sparse: no disk taken
    const struct
    {
        const char* file;
        const char* error;  // the start of the first error
    } rows[] = {
        {"missing.jic", "Error (213009): File name \"missing.jic\" does not exist or can't be read"},
        {"text.txt", "Error (210002): File text.txt is not a programming file"},
        {"folder.jic", "Error (210001): Can't read programming file folder.jic: it is a folder, not a regular file"},
        {"fifo.jic", "Error (210001): Can't read programming file fifo.jic: it is a FIFO, not a regular file"},
        {"zero.jic", "Error (210001): Can't read programming file zero.jic: it is a device, not a regular file"},
        {"huge.jic", "Error (210003): Programming file huge.jic is too large to read"},
        {"cpld.pof", "Error (213003): Device ZS16 doesn't match device ZB2C240 from programming file"},
        {"larger.jic", "Error (213003): Device ZS16 doesn't match device ZS64 from programming file"},
        {"other.jic", "Error (20612): Programming the flash ZS16 behind device 1 from other.jic beside the device's "
                      "own file boot.jic in this version of the Programmer is not enabled."},
        {"flash.pof", "Error (20612): Programming the flash ZS16 behind device 1 from flash.pof beside the device's "
                      "own file boot.jic"},
    };
    const auto chain = [](unsigned own, const std::string& file) {
        return "Device \"ZT1A\" {\n    File \"boot.jic\";\n    Operation " + std::to_string(own) +
               ";\n    Child \"ZS16\" {\n        File \"" + file + "\";\n        Operation 3;\n    }\n}\n";
    };
    const std::string before = shown();
    for (const auto& row : rows)
        for (unsigned own : {1u, 0u})
        {
            SCOPED_TRACE(std::string(row.file) + ", element's operation " + std::to_string(own));
            const ZENTREL_PROGRAM_RUN run = run_cdf(chain(own, row.file));
            EXPECT_EQ(run.status, 2) << run.out << run.err;
            EXPECT_EQ(first_error(run).rfind(row.error, 0), 0u) << run.out << run.err;
            EXPECT_FALSE(has(run, "Started Programmer operation")) << run.out;
            EXPECT_FALSE(has(run, "Successfully performed")) << run.out;
        }
    EXPECT_EQ(shown(), before);
    for (const std::string& same : {std::string("boot.jic"), std::string("./boot.jic"), (m_dir / "boot.jic").string()})
    {
        SCOPED_TRACE(same);
        const ZENTREL_PROGRAM_RUN run = run_cdf(chain(1, same));
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run, "Successfully performed operation(s)")) << run.out;
    }
    EXPECT_NE(shown(), before);
}

// An element's pin-state file (board brelkii) and its key or fuse file
// (board sample, whose FPGA has no secure device manager; board sdm, whose
// FPGA has one) are checked when the chain description is read: a missing
// file, one that is no regular file or one of no kind the run takes is
// refused naming the file and its line, a key file asked of a device that
// takes none as the operation string refuses it, with no internal error and
// before the board. A good fuse file still reaches the fuses.
TEST_F(ZpgmCdfRows, AnElementsPinStateAndKeyFilesAreCheckedAtTheirLines)
{
    pgmfile_make({"--device", "ZB2C240", "--seed", "2", "-o", "cpld.pof"});
    pgmfile_make({"--device", "ZT1A", "--seed", "3", "-o", "design.sof"});
    ASSERT_EQ(::mkfifo((m_dir / "fifo.ips").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_dir / "fifo.zky").c_str(), 0600), 0);
    std::ofstream(m_dir / "root.zky") << "a root key's place\n";
    const auto cpld = [](const std::string& ips) {
        return "Device \"ZB2C240\" {\n    File \"cpld.pof\";\n    Operation 1;\n    IpsFile \"" + ips +
               "\";\n}\nDevice \"ZBV570\" { }\n";
    };
    const auto fpga = [](const std::string& key) {
        return "UserDevice \"ZC2B\" IR 6 ID 0x1A2B3EFD/0xFFFFFFFF;\n"
               "UserDevice \"ZS3C\" IR 8 ID 0x0C0D4EFD/0xFFFFFFFF;\n"
               "Device \"ZT1A\" {\n    File \"design.sof\";\n    Operation 1;\n    KeyFile \"" +
               key + "\" 0x1;\n}\nDevice \"ZC2B\" { }\nDevice \"ZS3C\" { }\n";
    };
    const std::string where = "Error (210010): Chain description file chain.cdf, line ";
    const struct
    {
        const char* board;
        std::string chain;
        std::string error;
    } rows[] = {
        {"brelkii", cpld("nothere.ips"),
         where + "6: I/O pin-state file nothere.ips can't be read: No such file or directory"},
        {"brelkii", cpld("fifo.ips"), where + "6: I/O pin-state file fifo.ips can't be read: it is a FIFO"},
        {"brelkii", cpld("text.txt"), where + "6: I/O pin-state file text.txt is not an I/O pin-state file (.ips)"},
        {"sample", fpga("nothere.zky"), where + "8: key file nothere.zky can't be read: No such file or directory"},
        {"sample", fpga("fifo.zky"), where + "8: key file fifo.zky can't be read: it is a FIFO"},
        {"sample", fpga("nothere.x"),
         where + "8: key file nothere.x is not a root key, encryption key, fuse or certificate file"},
        {"sample", fpga("root.zky"),
         "Error (20305): Target device at device index 1 does not support root key file (.zky)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.error);
        board(row.board);
        const std::string before = shown();
        const ZENTREL_PROGRAM_RUN run = run_cdf(row.chain);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_EQ(first_error(run).rfind(row.error, 0), 0u) << run.out << run.err;
        EXPECT_FALSE(has(run, "Started Programmer operation")) << run.out;
        EXPECT_FALSE(has(run, "Internal Error")) << run.err;
        EXPECT_EQ(shown(), before);
    }
    board("sdm");
    std::ofstream(m_dir / "rows.fuse") << "bank0.rows = \"0x00000005\"\n";
    const ZENTREL_PROGRAM_RUN fused =
        run_cdf("Device \"ZE7H50\" {\n    Operation 0;\n    KeyFile \"rows.fuse\" 0x1;\n}\n");
    EXPECT_EQ(fused.status, 0) << fused.out << fused.err;
    EXPECT_EQ(shown_value(shown(), "virtual fuses"), "bank 0 row 0 0x00000005");
}

}  // namespace
