// What listens is never decided by a zentrel.ini that merely sits in the
// working folder: tova2-gdb-server, run as a child process in a folder whose
// file opens it to every address, listens on loopback and says why; the file
// named by ZENTREL_INI and the environment still open it.
#include "program_child.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const std::string DATA = std::string(ZENTREL_SOURCE_DIR) + "/pgm/tova2/tova2_gdb_server/test/data/";

// The IPv4 address a socket of this process tree listens on at the port, as
// /proc/net/tcp shows it ("0100007F" is 127.0.0.1); "" when none listens.
std::string listening_address(const std::string& port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        std::istringstream words(line);
        std::string slot, local, remote, state;
        words >> slot >> local >> remote >> state;
        const size_t colon = local.find(':');
        if (state == "0A" && colon != std::string::npos &&
            std::stoul(local.substr(colon + 1), nullptr, 16) == std::stoul(port))
            return local.substr(0, colon);
    }
    return "";
}

class SettingsPrograms : public ZENTREL_BOARD_TEST
{
protected:
    SettingsPrograms() : ZENTREL_BOARD_TEST("settings_programs_", "softcpu") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        // On the virtual clock the server's wait for GDB would pass before
        // its socket is looked at; nothing here waits on the real one.
        ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
        const ZENTREL_PROGRAM_RUN as = tool("softcpu-as", {DATA + "counts.s", "counts.srec", "counts.sym"});
        ASSERT_EQ(as.status, 0) << as.err;
        settings("tova2_gdb_server_listen_address = 0.0.0.0\n");
    }
    void TearDown() override
    {
        ::unsetenv("tova2_gdb_server_listen_address");
        ZENTREL_BOARD_TEST::TearDown();
    }
};

TEST_F(SettingsPrograms, AWorkingFolderFileNeverOpensTheGdbServerBeyondLoopback)
{
    const std::string passed_over = "The setting tova2_gdb_server_listen_address of " + (m_dir / "zentrel.ini").string() +
                                    " is not applied";
    struct CASE
    {
        const char* asked_by;
        std::string zentrel_ini;
        const char* environment;
        std::string address;  // as /proc/net/tcp shows it
        bool says_passed_over;
    };
    const CASE cases[] = {
        {.asked_by = "the working folder", .zentrel_ini = "", .environment = nullptr, .address = "0100007F",
         .says_passed_over = true},
        {.asked_by = "ZENTREL_INI", .zentrel_ini = (m_dir / "zentrel.ini").string(), .environment = nullptr,
         .address = "00000000", .says_passed_over = false},
        {.asked_by = "the environment", .zentrel_ini = "", .environment = "0.0.0.0", .address = "00000000",
         .says_passed_over = false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.asked_by);
        ::setenv("ZENTREL_INI", c.zentrel_ini.c_str(), 1);
        if (c.environment != nullptr)
            ::setenv("tova2_gdb_server_listen_address", c.environment, 1);
        PROGRAM_CHILD server(m_dir, {zentrel_program("tova2-gdb-server"), "--tcpport=auto", "counts.srec"});
        const std::string port = server.read_until("Listening on port ([0-9]+) for connection from GDB: ");
        ASSERT_FALSE(port.empty()) << server.seen();
        EXPECT_EQ(listening_address(port), c.address) << server.seen();
        EXPECT_EQ(server.seen().find(passed_over) != std::string::npos, c.says_passed_over) << server.seen();
        ::unsetenv("tova2_gdb_server_listen_address");
    }
}

// A settings file that ZENTREL_INI names and that cannot be read is said
// once a run, also where the program starts another of the tree's programs
// that reads the settings too (zentrel_pgm -l starts chainprobe).
class SettingsSaidOnce : public ZENTREL_BOARD_TEST
{
protected:
    SettingsSaidOnce() : ZENTREL_BOARD_TEST("settings_said_once_", "sample") {}
};

TEST_F(SettingsSaidOnce, AnUnreadableNamedFileIsSaidOnceByAProgramAndTheProgramsItStarts)
{
    std::filesystem::create_directory(m_dir / "folder.ini");
    const std::string files[] = {(m_dir / "missing.ini").string(), (m_dir / "folder.ini").string()};
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        ::setenv("ZENTREL_INI", file.c_str(), 1);
        const ZENTREL_PROGRAM_RUN listed = tool("zentrel_pgm", {"-l"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("1) ByteLancer II"), std::string::npos) << listed.out;
        const std::string warning = "Warning: The settings file " + file + " that ZENTREL_INI names cannot be read";
        const size_t first = listed.err.find(warning);
        ASSERT_NE(first, std::string::npos) << listed.err;
        EXPECT_EQ(listed.err.find(warning, first + 1), std::string::npos) << "said once: " << listed.err;
    }
}

// The debug channel's setting names a file that lines are appended to: a
// zentrel.ini that merely lies in the working folder does not choose it;
// the file ZENTREL_INI names does.
TEST_F(SettingsSaidOnce, AWorkingFolderFileChoosesNoDebugFile)
{
    const std::filesystem::path log = m_dir / "appended.log";
    settings("MSG_DEBUG = " + log.string() + "\n");
    const ZENTREL_PROGRAM_RUN passed_over = tool("zentrel_pgm", {"-l"});
    EXPECT_EQ(passed_over.status, 0) << passed_over.err;
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_NE(passed_over.err.find("The setting MSG_DEBUG of " + (m_dir / "zentrel.ini").string() + " is not applied"),
              std::string::npos)
        << passed_over.err;

    ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
    const ZENTREL_PROGRAM_RUN named = tool("zentrel_pgm", {"-l"});
    ::unsetenv("ZENTREL_INI");
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_TRUE(std::filesystem::exists(log)) << named.err;
}

}  // namespace
