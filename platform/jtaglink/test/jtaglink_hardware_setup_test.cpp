// The hardware setup over a simulated bench: every cable listed with the
// server-only records, cables added from the bench and removed, remote
// servers and their passwords, the remote-clients switch, and cable
// parameters that are read-only or missing.
#include "jtaglink.h"
#include "jtaglink_test_bench.h"
#include "jtaglink_user_store.h"

#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class JtaglinkHardwareSetup : public ZENTREL_SIM_TEST
{
protected:
    JtaglinkHardwareSetup() : ZENTREL_SIM_TEST("jtaglink_setup_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        m_bench = std::make_unique<JTAGLINK_TEST_BENCH>(m_dir.string());
    }
    void TearDown() override
    {
        m_bench.reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    std::vector<VJI_HARDWARE> listed(VJI_ERROR expected = VJI_NO_ERROR, unsigned timeout_ms = 0)
    {
        unsigned count = 0;
        const VJI_ERROR sizing = vji_get_hardware(&count, nullptr, timeout_ms);
        EXPECT_EQ(sizing, count ? VJI_BUFFER_TOO_SMALL : VJI_NO_ERROR);
        std::vector<VJI_HARDWARE> records(count);
        EXPECT_EQ(vji_get_hardware(&count, records.data(), timeout_ms), expected);
        records.resize(count);
        return records;
    }
    static std::string printed(const VJI_HARDWARE& record)
    {
        if (!record.hw_name)
            return std::string("(") + record.server + ": " + record.port + ")";
        std::string name = record.hw_name;
        if (record.server)
            name += std::string(" on ") + record.server;
        return name + " [" + record.port + "]";
    }
    std::vector<std::string> names(VJI_ERROR expected = VJI_NO_ERROR, unsigned timeout_ms = 0)
    {
        std::vector<std::string> result;
        for (const VJI_HARDWARE& record : listed(expected, timeout_ms))
            result.push_back(printed(record));
        return result;
    }
    static std::string file_text(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Two ByteLancer ports and a MasterLancer port on the bench, one server
    // with two cables, one that cannot be reached.
    void standard_bench(const std::string& faults = "{}")
    {
        const std::string usb0 = m_bench->board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})");
        const std::string usb1 = m_bench->board("usb1", R"({"name": "ByteLancer II", "port": "USB-1"})");
        const std::string com = m_bench->board("com1", R"({"name": "MasterLancer", "port": "COM1"})");
        const std::string mv = m_bench->board("mv", R"({"name": "ByteLancer", "port": "USB-2"})");
        const std::string fixed = m_bench->board("fixed", R"({"name": "On-Board", "port": "JTAG", "features": 2})");
        const std::string remote_a = m_bench->board("ra", R"({"name": "ByteLancer", "port": "USB-0"})");
        const std::string remote_b = m_bench->board("rb", R"({"name": "ByteLancer II", "port": "USB-1"})");
        m_bench->list(usb0 + ":" + fixed);
        m_bench->bench(R"({"ports": [)"
                       R"({"kind": "ByteLancer II", "port": "USB-0", "board": ")" + usb0 + R"("},)"
                       R"({"kind": "ByteLancer II", "port": "USB-1", "board": ")" + usb1 + R"("},)"
                       R"({"kind": "MasterLancer", "port": "COM1", "board": ")" + com + R"("},)"
                       R"({"kind": "ByteLancerMV or ByteLancer II", "port": "USB-2", "reports": "ByteLancer", "board": ")" + mv + R"("}],)"
                       R"("servers": [)" + JTAGLINK_TEST_BENCH::server("hostA", "s3cret", "\"" + remote_a + "\", \"" + remote_b + "\"") +
                       R"(, {"name": "hostB", "reachable": false}], "faults": )" + faults + "}");
    }
    static VJI_ERROR add(const char* kind, const char* port)
    {
        VJI_HARDWARE record{};
        record.hw_name = kind;
        record.device_name = kind;
        record.port = port;
        return vji_add_hardware(&record);
    }
    static VJI_HARDWARE find(const char* name)
    {
        VJI_HARDWARE record{};
        EXPECT_EQ(vji_find_hardware(name, &record, 0), VJI_NO_ERROR) << name;
        return record;
    }

    std::unique_ptr<JTAGLINK_TEST_BENCH> m_bench;
};

TEST_F(JtaglinkHardwareSetup, CablesAreAddedFromTheBenchPersistAndAreRemoved)
{
    standard_bench();
    EXPECT_EQ(names(), (std::vector<std::string>{"ByteLancer II [USB-0]", "On-Board [JTAG]"}));

    // USB-0 is in use already: the bench offers the other three ports.
    unsigned count = 0;
    ASSERT_EQ(vji_get_potential_hardware(&count, nullptr), VJI_BUFFER_TOO_SMALL);
    std::vector<VJI_HARDWARE> free_ports(count);
    ASSERT_EQ(vji_get_potential_hardware(&count, free_ports.data()), VJI_NO_ERROR);
    std::vector<std::string> offered;
    for (const VJI_HARDWARE& record : free_ports)
        offered.push_back(printed(record));
    EXPECT_EQ(offered, (std::vector<std::string>{"ByteLancer II [USB-1]", "MasterLancer [COM1]",
                                                 "ByteLancerMV or ByteLancer II [USB-2]"}));

    EXPECT_EQ(add("ByteLancer II", "USB-1"), VJI_NO_ERROR);
    EXPECT_EQ(add("MasterLancer", "COM1@115200"), VJI_NO_ERROR);
    EXPECT_EQ(add("ByteLancerMV or ByteLancer II", "USB-2"), VJI_NO_ERROR);
    const struct
    {
        const char* kind;
        const char* port;
        VJI_ERROR code;
    } refused[] = {{"ByteLancer II", "USB-1", VJI_CHAIN_IN_USE},
                   {"MasterLancer", "COM1@9600", VJI_CHAIN_IN_USE},
                   {"ByteLancer II", "USB-7", VJI_INVALID_ARGUMENT},
                   {"NoSuchLancer", "USB-1", VJI_INVALID_ARGUMENT}};
    for (const auto& row : refused)
        EXPECT_EQ(add(row.kind, row.port), row.code) << row.kind << " " << row.port;
    const std::vector<std::string> all = {"ByteLancer II [USB-0]", "On-Board [JTAG]", "ByteLancer II [USB-1]",
                                          "MasterLancer [COM1@115200]", "ByteLancer [USB-2]"};
    EXPECT_EQ(names(), all);
    // An added cable is a real board: its chain scans.
    VJI_HARDWARE serial = find("MasterLancer");
    EXPECT_EQ(vji_scan_device_chain(serial.chain_id), VJI_NO_ERROR);

    // Kept for the user, in a file only the user reads: a new client finds them.
    struct stat info{};
    ASSERT_EQ(::stat(JTAGLINK_USER_STORE::path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    vji_test_reset();
    EXPECT_EQ(names(), all);

    EXPECT_EQ(vji_remove_hardware(find("On-Board").chain_id), VJI_INVALID_ARGUMENT);
    serial = find("MasterLancer");
    EXPECT_EQ(vji_remove_hardware(serial.chain_id), VJI_NO_ERROR);
    EXPECT_EQ(vji_remove_hardware(find("USB-0").chain_id), VJI_NO_ERROR);
    EXPECT_EQ(names(), (std::vector<std::string>{"On-Board [JTAG]", "ByteLancer II [USB-1]", "ByteLancer [USB-2]"}));
    EXPECT_EQ(vji_remove_hardware(serial.chain_id), VJI_BAD_HANDLE);

    // An added cable whose board went away frees its port; adding it again
    // keeps one cable, not two.
    const std::string usb1 = (m_dir / "usb1.json").string();
    const std::string text = file_text(usb1);
    std::filesystem::remove(usb1);
    EXPECT_EQ(names(), (std::vector<std::string>{"On-Board [JTAG]", "ByteLancer [USB-2]"}));
    EXPECT_EQ(add("ByteLancer II", "USB-1"), VJI_NO_ERROR);
    std::ofstream(usb1) << text;
    EXPECT_EQ(names(), (std::vector<std::string>{"On-Board [JTAG]", "ByteLancer [USB-2]", "ByteLancer II [USB-1]"}));
}

TEST_F(JtaglinkHardwareSetup, FaultSwitchesFailTheCallsWithTheirCodes)
{
    const struct
    {
        const char* call;
        unsigned code;
    } rows[] = {{"get_hardware", 81}, {"get_potential_hardware", 83}, {"add_hardware", 82}, {"add_remote_server", 81},
                {"remote_clients", 82}};
    for (const auto& row : rows)
    {
        standard_bench(std::string("{\"") + row.call + "\": " + std::to_string(row.code) + "}");
        unsigned count = 0;
        bool enabled = false;
        const VJI_ERROR codes[] = {vji_get_hardware(&count, nullptr, 0), vji_get_potential_hardware(&count, nullptr),
                                   add("ByteLancer II", "USB-1"), vji_add_remote_server("hostA", "s3cret"),
                                   vji_get_remote_clients_enabled(&enabled)};
        int failed = 0;
        for (VJI_ERROR code : codes)
            if (code == row.code)
                ++failed;
        EXPECT_EQ(failed, 1) << row.call;
        std::remove(JTAGLINK_USER_STORE::path().c_str());
    }
}

TEST_F(JtaglinkHardwareSetup, RemoteServersListTheirCablesOrTheirStatus)
{
    standard_bench();
    EXPECT_EQ(vji_add_remote_server("hostB", "any"), VJI_NO_ERROR);
    EXPECT_EQ(vji_add_remote_server("hostA", "wrong"), VJI_NO_ERROR);
    EXPECT_EQ(vji_add_remote_server("HOSTA", "s3cret"), VJI_ALREADY_DEFINED);
    EXPECT_EQ(names(), (std::vector<std::string>{"ByteLancer II [USB-0]", "On-Board [JTAG]", "(hostB: Unable to connect)",
                                                 "(hostA: Invalid password)"}));
    // Removing the server's record is removing the server; then the right password.
    JTAGLINK_USER_STORE store = JTAGLINK_USER_STORE::load();
    store.servers.pop_back();
    ASSERT_TRUE(store.save());
    EXPECT_EQ(vji_add_remote_server("hostA", "s3cret"), VJI_NO_ERROR);
    EXPECT_EQ(names(), (std::vector<std::string>{"ByteLancer II [USB-0]", "On-Board [JTAG]", "(hostB: Unable to connect)",
                                                 "ByteLancer on hostA [USB-0]", "ByteLancer II on hostA [USB-1]"}));
    EXPECT_EQ(vji_remove_hardware(find("ByteLancer II on hostA [USB-1]").chain_id), VJI_NO_ERROR);
    EXPECT_EQ(names(), (std::vector<std::string>{"ByteLancer II [USB-0]", "On-Board [JTAG]", "(hostB: Unable to connect)"}));
    EXPECT_EQ(vji_remove_remote_server("hostB"), VJI_NO_ERROR);
    EXPECT_EQ(vji_remove_remote_server("hostB"), VJI_UNKNOWN_HARDWARE);
    EXPECT_EQ(names(), (std::vector<std::string>{"ByteLancer II [USB-0]", "On-Board [JTAG]"}));
    // A name typed in another encoding is kept, not a reason to fail.
    EXPECT_EQ(vji_add_remote_server("caf\xe9", "pw"), VJI_NO_ERROR);
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_EQ(file_text(JTAGLINK_USER_STORE::path()).find("s3cret"), std::string::npos);

    // A server that answered when added and cannot be reached now says so.
    ASSERT_EQ(vji_add_remote_server("hostA", "s3cret"), VJI_NO_ERROR);
    m_bench->bench(R"({"servers": [{"name": "hostA", "reachable": false}]})");
    EXPECT_EQ(names().back(), "(hostA: Unable to connect)");
}

TEST_F(JtaglinkHardwareSetup, ProgramsAddingServersAtOnceLoseNone)
{
    // Each program loads the per-user store, adds to it and replaces it:
    // without a lock between them, one program's save drops the other's.
    const int programs = 4;
    const int each = 15;
    std::vector<pid_t> children;
    for (int program = 0; program < programs; ++program)
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            int failed = 0;
            for (int i = 0; i < each; ++i)
                failed += vji_add_remote_server(("host" + std::to_string(program) + "-" + std::to_string(i)).c_str(), "pw") != VJI_NO_ERROR;
            std::_Exit(failed);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children)
    {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(JTAGLINK_USER_STORE::load().servers.size(), size_t(programs * each));
}

TEST_F(JtaglinkHardwareSetup, AStoreFileThatIsNoStoreIsKeptNotOverwritten)
{
    standard_bench();
    const std::string path = JTAGLINK_USER_STORE::path();
    // A hand edit that broke the file: the servers in it are still the user's.
    const std::string broken = R"({"servers": [{"name": "hostA", "status": "OK"},], "added": [)";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << broken;
    EXPECT_EQ(names(), (std::vector<std::string>{"ByteLancer II [USB-0]", "On-Board [JTAG]"}));
    const VJI_ERROR codes[] = {add("ByteLancer II", "USB-1"), vji_add_remote_server("hostB", "pw"),
                               vji_remove_remote_server("hostA"), vji_enable_remote_clients(true, "pw"),
                               vji_remove_hardware(find("USB-0").chain_id)};
    for (VJI_ERROR code : codes)
        EXPECT_EQ(code, VJI_SERVER_ERROR);
    EXPECT_EQ(file_text(path), broken);
    // An empty file holds nothing to lose.
    std::ofstream(path) << "\n";
    EXPECT_EQ(vji_add_remote_server("hostB", "pw"), VJI_NO_ERROR);
}

TEST_F(JtaglinkHardwareSetup, ASilentServerCostsTheTimeOutAndTheRecordsStillCome)
{
    const std::string remote = m_bench->board("ra", R"({"name": "ByteLancer", "port": "USB-0"})");
    m_bench->list(m_bench->board("usb0", R"({"name": "ByteLancer II", "port": "USB-0"})"));
    m_bench->bench(R"({"servers": [)" +
                   JTAGLINK_TEST_BENCH::server("hostA", "pw", "\"" + remote + "\"", ", \"answers\": false") + "]}");
    ASSERT_EQ(vji_add_remote_server("hostA", "pw"), VJI_NO_ERROR);
    const uint64_t before = gen_get_tick_count();
    EXPECT_EQ(names(VJI_NOT_RESPONDING, 20000),
              (std::vector<std::string>{"ByteLancer II [USB-0]", "ByteLancer on hostA [USB-0]"}));
    EXPECT_GE(gen_get_tick_count() - before, 20000u);
}

TEST_F(JtaglinkHardwareSetup, RemoteClientsPasswordIsKeptOnlyAsASaltedHash)
{
    bool enabled = true;
    ASSERT_EQ(vji_get_remote_clients_enabled(&enabled), VJI_NO_ERROR);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(vji_enable_remote_clients(true, ""), VJI_INVALID_ARGUMENT);
    ASSERT_EQ(vji_enable_remote_clients(true, "clientpass"), VJI_NO_ERROR);
    const std::string first = file_text(JTAGLINK_USER_STORE::path());
    ASSERT_EQ(vji_enable_remote_clients(true, "clientpass"), VJI_NO_ERROR);
    EXPECT_NE(file_text(JTAGLINK_USER_STORE::path()), first);  // a fresh salt every time
    EXPECT_EQ(file_text(JTAGLINK_USER_STORE::path()).find("clientpass"), std::string::npos);
    ASSERT_EQ(vji_get_remote_clients_enabled(&enabled), VJI_NO_ERROR);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(vji_enable_remote_clients(false, nullptr), VJI_NO_ERROR);
    ASSERT_EQ(vji_get_remote_clients_enabled(&enabled), VJI_NO_ERROR);
    EXPECT_FALSE(enabled);
}

TEST_F(JtaglinkHardwareSetup, ClockParametersCanBeReadOnlyOrMissing)
{
    m_bench->list(m_bench->board("ro", R"({"name": "A", "port": "P0", "params": {"JtagClock": "read_only"}})") + ":" +
                  m_bench->board("no", R"({"name": "B", "port": "P1", "params": {"JtagClock": "missing",
                                          "JtagClockAutoAdjust": "read_only"}})"));
    const struct
    {
        const char* cable;
        const char* parameter;
        VJI_ERROR read;
        VJI_ERROR write;
    } rows[] = {{"A", "JtagClock", VJI_NO_ERROR, VJI_NOT_SUPPORTED},
                {"A", "JtagClockAutoAdjust", VJI_NO_ERROR, VJI_NO_ERROR},
                {"B", "JtagClock", VJI_NOT_SUPPORTED, VJI_NOT_SUPPORTED},
                {"B", "JtagClockAutoAdjust", VJI_NO_ERROR, VJI_NOT_SUPPORTED}};
    for (const auto& row : rows)
    {
        VJI_CHAIN* chain = find(row.cable).chain_id;
        ASSERT_EQ(vji_lock_chain(chain, 0), VJI_NO_ERROR);
        unsigned value = 0;
        EXPECT_EQ(vji_get_parameter(chain, row.parameter, &value), row.read) << row.cable << row.parameter;
        EXPECT_EQ(vji_set_parameter(chain, row.parameter, 1000000), row.write) << row.cable << row.parameter;
        EXPECT_EQ(vji_unlock_chain(chain), VJI_NO_ERROR);
    }
}

}  // namespace
