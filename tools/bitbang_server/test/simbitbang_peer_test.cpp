// OpenOCD against a simulated board through simbitbang: its scan of the chain,
// its instruction and data scans, and an SVF file it plays, whose result the
// JTAG client then reads back from the board.
#include "jtaglink.h"
#include "simbitbang_openocd.h"
#include "zentrel_sim_test.h"
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs a command through the shell; its exit status, -1 when it did not
// exit, with all it printed in output.
int exit_status_of(const std::string& command, std::string& output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The board files leave to the device database what it holds, as the
// programs that load them do.
const bool g_device_database = (sim_use_device_database(), true);

class SimbitbangPeer : public ZENTREL_SIM_TEST
{
protected:
    SimbitbangPeer() : ZENTREL_SIM_TEST("simbitbang_", "sample") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        start_server();
    }

    void TearDown() override
    {
        m_openocd.reset();
        ZENTREL_SIM_TEST::TearDown();
    }

    void start_server()
    {
        m_openocd = std::make_unique<SIMBITBANG_OPENOCD>();
        m_openocd->start("sample");
    }

    std::string openocd(const std::vector<std::string>& commands, int* status = nullptr)
    {
        return m_openocd->run(commands, status);
    }

    std::unique_ptr<SIMBITBANG_OPENOCD> m_openocd;
};

TEST_F(SimbitbangPeer, OpenocdFindsTheDevicesOfTheBoardFile)
{
    SIM_BOARD_SOURCE source;
    std::string error;
    ASSERT_TRUE(SIM_BOARD_LIST::source("sample", source, error));
    std::unique_ptr<SIM_BOARD> board = SIM_BOARD::load(source.text, source.default_name, "", error);
    ASSERT_TRUE(board) << error;

    std::string output = openocd({"scan_chain"});
    // " 0 auto0.tap  Y  0x0c0d4efd 0x00000000  8 0x01 0x03": OpenOCD counts
    // its taps from the TDO end.
    std::regex row(R"(\s(\d+) auto\d+\.tap\s+Y\s+0x([0-9a-f]{8}) 0x[0-9a-f]{8}\s+(\d+) 0x01\s+0x03)");
    std::vector<std::pair<uint32_t, unsigned>> found;
    for (std::sregex_iterator it(output.begin(), output.end(), row), end; it != end; ++it)
        found.emplace_back(uint32_t(std::stoul((*it)[2], nullptr, 16)), unsigned(std::stoul((*it)[3])));
    ASSERT_EQ(found.size(), board->device_count()) << output;
    for (size_t tap = 0; tap < found.size(); ++tap)
    {
        size_t device = board->device_count() - 1 - tap;
        EXPECT_EQ(found[tap].first, board->device(device).idcode().value_or(0)) << output;
        EXPECT_EQ(found[tap].second, board->device(device).ir_length()) << output;
    }
}

TEST_F(SimbitbangPeer, InstructionAndDataScansAnswerAsTheStandardSays)
{
    // IDCODE and USERCODE of the TDI-end device, IDCODE of the TDO-end one,
    // then BYPASS: the byte comes out behind one captured 0 per device
    // (three one-bit registers, OpenOCD's two padding bits first).
    std::string output = openocd({"irscan auto2.tap 0x006", "echo \"A [drscan auto2.tap 32 0]\"",
                                  "irscan auto2.tap 0x007", "echo \"B [drscan auto2.tap 32 0]\"",
                                  "irscan auto0.tap 0x10", "echo \"C [drscan auto0.tap 32 0]\"",
                                  "irscan auto2.tap 0x3FF", "echo \"D [drscan auto2.tap 8 0xA5]\""});
    EXPECT_NE(output.find("A 020b1efd"), std::string::npos) << output;
    EXPECT_NE(output.find("B ffffffff"), std::string::npos) << output;
    EXPECT_NE(output.find("C 0c0d4efd"), std::string::npos) << output;
    EXPECT_NE(output.find("D 28"), std::string::npos) << output;
}

TEST_F(SimbitbangPeer, AnSvfBoundaryPatternIsReadBackThroughTheClient)
{
    // EXTEST into ZT1A (the TDI end) and BYPASS into the other two, then the
    // 64 boundary cells behind the two bypass bits; the second shift checks
    // that the first one's pattern was captured.
    std::string svf = (m_dir / "extest.svf").string();
    std::ofstream(svf) << "! A boundary pattern through EXTEST\n"
                          "TRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
                          "SIR 24 TDI (03FFFF);\n"
                          "SDR 66 TDI (32BFBC0377AB6FBBC);\n"
                          "SDR 66 TDI (32BFBC0377AB6FBBC) TDO (32BFBC0377AB6FBBC) MASK (3FFFFFFFFFFFFFFFF);\n"
                          "RUNTEST 10 TCK;\n";
    // A server of one session: run returns when it has let the board go, so
    // the client's lock below does not race the server's release (on the
    // virtual clock a lock's wait passes at once).
    m_openocd = std::make_unique<SIMBITBANG_OPENOCD>();
    m_openocd->start("sample", true);
    int status = -1;
    std::string output = openocd({"svf " + svf + " quiet"}, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("svf file programmed successfully"), std::string::npos) << output;

    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware("1", &hardware, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock_chain(hardware.chain_id, 10000), VJI_NO_ERROR);
    ASSERT_EQ(vji_scan_device_chain(hardware.chain_id), VJI_NO_ERROR);
    VJI_CLAIM extest = {VJI_CLAIM_INSTRUCTION, 0x00F};
    VJI_OPEN* zt1a = nullptr;
    ASSERT_EQ(vji_open_device(hardware.chain_id, 0, &zt1a, &extest, 1, "Peer Check"), VJI_NO_ERROR);
    ASSERT_EQ(vji_unlock_chain(hardware.chain_id), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock(zt1a, 10000, VJI_PACK_STREAM), VJI_NO_ERROR);
    ASSERT_EQ(vji_access_ir(zt1a, 0x00F, nullptr, 0), VJI_NO_ERROR);
    unsigned char cells[8] = {};
    ASSERT_EQ(vji_access_dr(zt1a, 64, 0, 0, 0, nullptr, 0, 64, cells), VJI_NO_ERROR);
    uint64_t pattern = 0;
    for (int i = 7; i >= 0; --i)
        pattern = (pattern << 8) | cells[i];
    EXPECT_EQ(pattern, 0xCAFEF00DDEADBEEFull);
    ASSERT_EQ(vji_close_device(zt1a), VJI_NO_ERROR);

    // A wrong expectation is caught: OpenOCD reads what the board holds.
    std::ofstream(svf) << "SIR 24 TDI (03FFFF);\nSDR 66 TDI (0) TDO (32BFBC0377AB6FBBD) MASK (3FFFFFFFFFFFFFFFF);\n";
    m_openocd = std::make_unique<SIMBITBANG_OPENOCD>();
    m_openocd->start("sample", true);
    output = openocd({"svf " + svf + " quiet"}, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("tdo check error"), std::string::npos) << output;
    EXPECT_NE(output.find("READ = 0x0"), std::string::npos) << output;  // the client shifted 0s in above
}

// Every built-in board, as OpenOCD sees it: its scan finds every device, and
// after BYPASS everywhere and a Test-Logic-Reset one data scan of the whole
// chain reads each device's IDCODE (one 0 bit of BYPASS for a device that has
// none).
TEST_F(SimbitbangPeer, EveryBuiltInBoardAnswersWithItsIdcodesAfterAReset)
{
    for (const std::string& name : SIM_BOARD_LIST::builtin_names())
    {
        SCOPED_TRACE(name);
        std::string error;
        std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load(name, error);
        ASSERT_TRUE(board) << name << ": " << error;
        if (board->follows())
            continue;  // its chain is empty until the board it follows connects devices
        m_openocd = std::make_unique<SIMBITBANG_OPENOCD>();
        m_openocd->start(name);

        const std::string scanned = openocd({"scan_chain"});
        const std::regex row(R"(\s\d+ auto\d+\.tap\s+Y\s)");
        EXPECT_EQ(size_t(std::distance(std::sregex_iterator(scanned.begin(), scanned.end(), row),
                                       std::sregex_iterator())),
                  board->device_count())
            << scanned;

        std::vector<bool> ones, expected;
        for (size_t i = board->device_count(); i-- > 0;)
        {
            ones.insert(ones.end(), board->device(i).ir_length(), true);
            const std::optional<uint32_t> idcode = board->device(i).reset_idcode();
            for (unsigned bit = 0; bit < (idcode ? 32u : 1u); ++bit)
                expected.push_back(idcode && ((*idcode >> bit) & 1));
        }
        const std::string svf = (m_dir / (name + ".svf")).string();
        std::ofstream(svf) << "TRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE IDLE;\n"
                           << "SIR " << ones.size() << " TDI (" << svf_hex(ones) << ");\n"
                           << "STATE RESET;\nSTATE IDLE;\n"
                           << "SDR " << expected.size() << " TDI (0) TDO (" << svf_hex(expected) << ") MASK ("
                           << svf_hex(std::vector<bool>(expected.size(), true)) << ");\n";
        int status = -1;
        const std::string played = openocd({"svf " + svf + " quiet"}, &status);
        EXPECT_EQ(status, 0) << played;
        EXPECT_NE(played.find("svf file programmed successfully"), std::string::npos) << played;
    }
}

// The trace option's failure rows, the program run as a child process.
TEST(SimbitbangTrace, ATraceThatCannotBeWrittenIsRefused)
{
    setenv("ZENTREL_SIM_BOARDS", "sample", 1);
    const std::string program = std::string(ZENTREL_BINARY_DIR) + "/bin/simbitbang";
    const std::string fifo = "/tmp/simbitbang_fifo_" + std::to_string(getpid());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = fifo + ".folder";
    std::filesystem::create_directory(folder);
    struct CASE
    {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::vector<CASE> cases = {
        {"--trace", 2, "Usage: simbitbang"},
        {"--trace ''", 2, "Usage: simbitbang"},
        {"--trace /nonexistent/folder/trace.txt --idle-timeout 1", 3,
         "simbitbang: cannot write the trace /nonexistent/folder/trace.txt"},
        // The header is written at once, so a full device is refused before any client.
        {"--trace /dev/full --idle-timeout 1", 3, "simbitbang: cannot write the trace /dev/full"},
        {"--idle-timeout 1 --port-file /tmp/simbitbang_same.txt --trace /tmp/../tmp/simbitbang_same.txt", 2,
         "Usage: simbitbang"},
        // A FIFO that nobody reads is refused at once, not waited on past the idle time-out.
        {"--trace " + fifo + " --idle-timeout 1", 3, "simbitbang: cannot write the trace " + fifo},
        {"--port-file " + fifo + " --idle-timeout 1", 3, "simbitbang: cannot write the port file " + fifo},
        {"--port-file " + folder + " --idle-timeout 1", 3, "simbitbang: cannot write the port file " + folder},
    };
    for (const CASE& c : cases)
    {
        std::string output;
        const int status = exit_status_of(program + " --board sample --port 0 " + c.arguments + " 2>&1", output);
        EXPECT_EQ(status, c.status) << c.arguments << "\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << "\n" << output;
    }
    std::remove(fifo.c_str());
    std::filesystem::remove(folder);
}

std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A port file or trace that is a link to the board file, given on the
// command line or in the hardware list, would write the port number over
// the board: both servers refuse it before listening, naming the board file,
// and the board file stays as it was.
TEST(SimbitbangTrace, AnOutputOverTheBoardFileIsRefusedNamingIt)
{
    const std::filesystem::path dir = "/tmp/simbitbang_board_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string text = text_of(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/sample.json");
    const std::string board = (dir / "own.json").string(), link = (dir / "port.txt").string();
    std::ofstream(board) << std::regex_replace(std::regex_replace(text, std::regex("\"sample\""), "\"own\""),
                                               std::regex("USB-0"), "USB-70");
    std::filesystem::create_symlink(board, link);
    const std::string before = text_of(board);
    const char* const state_before = std::getenv("ZENTREL_SIM_STATE");
    const std::string state = state_before ? state_before : "";
    setenv("ZENTREL_SIM_STATE", (dir / "state").c_str(), 1);
    const struct
    {
        const char* program;
        std::string list, arguments;
    } cases[] = {
        {"simbitbang", "sample", "--board " + board + " --port-file " + link},
        {"simbitbang", "sample", "--board " + board + " --trace " + link},
        {"simbitbang", board, "--port-file " + link},
        {"simserprog", board, "--port-file " + link},
    };
    for (const auto& c : cases)
    {
        setenv("ZENTREL_SIM_BOARDS", c.list.c_str(), 1);
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/" + c.program + " --port 0 --idle-timeout 1 " +
                                    c.arguments + " 2>&1";
        std::string output;
        EXPECT_EQ(exit_status_of(command, output), 3) << command << "\n" << output;
        EXPECT_NE(output.find("would be written over the board file " + board), std::string::npos) << command << "\n"
                                                                                                  << output;
        EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
        EXPECT_EQ(text_of(board), before) << command;
    }
    unsetenv("ZENTREL_SIM_BOARDS");
    if (state.empty())
        unsetenv("ZENTREL_SIM_STATE");
    else
        setenv("ZENTREL_SIM_STATE", state.c_str(), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
