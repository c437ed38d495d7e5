// The hardware list read again when it changes: handles of cables still
// listed stay valid and take their new ids, cables that went are not found
// and their handles are refused.
#include "jtaglink_fixture.h"

#include "genutil.h"
#include "settings.h"
#include "sim_board_list.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

namespace {

using JtaglinkHardwareList = JTAGLINK_FIXTURE;

VJI_HARDWARE found(const char* name)
{
    VJI_HARDWARE hardware{};
    EXPECT_EQ(vji_find_hardware(name, &hardware, 5000), VJI_NO_ERROR) << name;
    return hardware;
}

VJI_ERROR printable(VJI_CHAIN* chain)
{
    char name[128];
    return vji_print_hardware_name(chain, name, sizeof name);
}

TEST_F(JtaglinkHardwareList, CablesStillListedKeepTheirHandlesAndGoneOnesAreRefused)
{
    use_boards(m_three + ":socket_unit");
    const VJI_HARDWARE usb = found("ByteLancer II");
    const VJI_HARDWARE socket = found("MasterLancer");
    EXPECT_EQ(socket.persistent_id, 2u);
    scan(usb.chain_id);
    VJI_OPEN* open = open_device(usb.chain_id, 0);
    ASSERT_NE(open, nullptr);

    // Listed the other way round: the same handles, the socket unit renumbered.
    setenv("ZENTREL_SIM_BOARDS", ("socket_unit:" + m_three).c_str(), 1);
    EXPECT_EQ(found("MasterLancer").chain_id, socket.chain_id);
    EXPECT_EQ(found("MasterLancer").persistent_id, 1u);
    EXPECT_EQ(found("ByteLancer II").chain_id, usb.chain_id);
    EXPECT_EQ(found("ByteLancer II").persistent_id, 7u);  // the board file's id
    ASSERT_EQ(vji_lock(open, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    EXPECT_EQ(vji_unlock(open), VJI_NO_ERROR);

    // The cable unplugged: not found, and what was handed out of it refused.
    setenv("ZENTREL_SIM_BOARDS", "socket_unit", 1);
    VJI_HARDWARE gone{};
    EXPECT_EQ(vji_find_hardware("ByteLancer II", &gone, 5000), VJI_UNKNOWN_HARDWARE);
    EXPECT_EQ(vji_find_hardware(7u, &gone, 5000), VJI_UNKNOWN_HARDWARE);
    EXPECT_EQ(printable(usb.chain_id), VJI_BAD_HANDLE);
    EXPECT_EQ(vji_lock(open, 1000, VJI_PACK_NONE), VJI_BAD_HANDLE);
    EXPECT_EQ(printable(socket.chain_id), VJI_NO_ERROR);

    // Plugged in again it is a new cable; the old handles stay refused.
    setenv("ZENTREL_SIM_BOARDS", (m_three + ":socket_unit").c_str(), 1);
    EXPECT_EQ(printable(found("ByteLancer II").chain_id), VJI_NO_ERROR);
    EXPECT_EQ(printable(usb.chain_id), VJI_BAD_HANDLE);
}

// Unplugged while this program held it and claimed an instruction: the board
// is free and the claim gone, for this program and every other.
TEST_F(JtaglinkHardwareList, ACableUnpluggedWhileHeldLetsItsBoardGo)
{
    use_boards(m_three + ":socket_unit");
    VJI_CHAIN* usb = found("ByteLancer II").chain_id;
    scan(usb);
    ASSERT_EQ(vji_lock_chain(usb, 0), VJI_NO_ERROR);
    VJI_OPEN* open = open_device(usb, 0, {ZT1A_USER0});
    ASSERT_NE(open, nullptr);
    const std::filesystem::path opens = state_root() + "/state/three/opens";
    ASSERT_FALSE(std::filesystem::is_empty(opens));

    setenv("ZENTREL_SIM_BOARDS", "socket_unit", 1);
    found("MasterLancer");
    EXPECT_TRUE(std::filesystem::is_empty(opens));
    EXPECT_NE(inspect(jtaglink_three_devices, "three"), nullptr);  // takes the board lock
    EXPECT_EQ(vji_unlock_chain(usb), VJI_BAD_HANDLE);
}

TEST_F(JtaglinkHardwareList, BoardFilesAndTheSettingAreReadAgainWhenTheyChange)
{
    const std::string text = jtaglink_three_devices;
    const std::string path = write_board("cable.json", text);
    use_boards(path);
    VJI_CHAIN* first = found("1").chain_id;

    // Written again with the same text: the same cable.
    write_board("cable.json", text);
    EXPECT_EQ(found("1").chain_id, first);

    // Another cable in the file: the old one is gone.
    write_board("cable.json", std::regex_replace(text, std::regex("ByteLancer II"), "ByteLancer III"));
    VJI_HARDWARE hardware{};
    EXPECT_EQ(vji_find_hardware("ByteLancer II", &hardware, 0), VJI_UNKNOWN_HARDWARE);
    EXPECT_EQ(printable(found("ByteLancer III").chain_id), VJI_NO_ERROR);
    EXPECT_EQ(printable(first), VJI_BAD_HANDLE);

    // A board file that is missing has no cable until it is there again.
    std::remove(path.c_str());
    EXPECT_EQ(vji_find_hardware("1", &hardware, 0), VJI_UNKNOWN_HARDWARE);
    write_board("cable.json", text);
    EXPECT_EQ(printable(found("ByteLancer II").chain_id), VJI_NO_ERROR);

    // Without the environment variable the setting names the list.
    unsetenv("ZENTREL_SIM_BOARDS");
    CFG_TEST_OVERRIDE settings;
    settings.set("ZENTREL_SIM_BOARDS", "socket_unit");
    EXPECT_EQ(found("1").features, unsigned(VJI_FEATURE_SOCKET_UNIT | VJI_FEATURE_FIXED));
    EXPECT_EQ(vji_find_hardware("ByteLancer II", &hardware, 0), VJI_UNKNOWN_HARDWARE);
}

// A cable the list lacks costs the whole time-out on the virtual clock (the
// server waits for it to come); a listed or ambiguous one answers at once.
TEST_F(JtaglinkHardwareList, AMissingCableIsWaitedForUntilTheTimeOut)
{
    // A second ByteLancer II, on another port of a board of its own.
    const std::string four = write_board(
        "four.json", std::regex_replace(std::regex_replace(std::string(jtaglink_three_devices), std::regex("\"three\""),
                                                           "\"four\""),
                                        std::regex("USB-0"), "USB-4"));
    use_boards(m_three + ":" + four + ":socket_unit");
    struct CASE
    {
        const char* name;  // null: looked up by the id
        unsigned id;
        unsigned timeout_ms;
        VJI_ERROR error;
        uint64_t waited_us;
    };
    const CASE cases[] = {
        {"ByteLancer II [USB-0]", 0, 5000, VJI_NO_ERROR, 0},
        {nullptr, 7, 20000, VJI_NO_ERROR, 0},
        {"ByteLancer II", 0, 5000, VJI_MULTIPLE_HARDWARE, 0},
        {"NoSuchCable", 0, 5000, VJI_UNKNOWN_HARDWARE, 5000000},
        {nullptr, 99, 20000, VJI_UNKNOWN_HARDWARE, 20000000},
        {nullptr, 99, 250, VJI_UNKNOWN_HARDWARE, 250000},
        {"NoSuchCable", 0, ~0u, VJI_UNKNOWN_HARDWARE, uint64_t(~0u) * 1000},  // a negative setting
        {"NoSuchCable", 0, 0, VJI_UNKNOWN_HARDWARE, 0},
    };
    for (const CASE& c : cases)
    {
        VJI_HARDWARE hardware{};
        const uint64_t before = gen_get_tick_count_us();
        const VJI_ERROR error = c.name ? vji_find_hardware(c.name, &hardware, c.timeout_ms)
                                       : vji_find_hardware(c.id, &hardware, c.timeout_ms);
        EXPECT_EQ(error, c.error) << (c.name ? c.name : std::to_string(c.id));
        EXPECT_EQ(gen_get_tick_count_us() - before, c.waited_us) << (c.name ? c.name : std::to_string(c.id));
    }
}

// Two boards of one name would share one state, two cables of one name
// and port cannot be told apart: the later entry gives no cable and is
// said naming both entries; the earlier one stays.
TEST_F(JtaglinkHardwareList, ALaterBoardOrCableOfAnEarlierOnesNameIsRefusedNamingBoth)
{
    const std::string text = jtaglink_three_devices;
    const std::string same_board = write_board("copy.json", std::regex_replace(text, std::regex("USB-0"), "USB-4"));
    const std::string same_cable = write_board("other.json", std::regex_replace(text, std::regex("\"three\""), "\"other\""));
    const std::string own = write_board("own.json", std::regex_replace(std::regex_replace(text, std::regex("\"three\""), "\"own\""),
                                                                       std::regex("USB-0"), "USB-4"));
    const struct
    {
        std::string earlier, later;
        const char* said;
    } cases[] = {
        {m_three, same_board, "two boards named three"},
        {m_three, same_cable, "two cables named ByteLancer II [USB-0]"},
        {"sample", "sample", "two boards named sample"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.later);
        unsetenv("ZENTREL_SIM_BOARDS_PROBLEMS_SAID");
        testing::internal::CaptureStderr();
        use_boards(c.earlier + ":" + c.later);
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware("2", &hardware, 0), VJI_UNKNOWN_HARDWARE);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("\"" + c.earlier + "\" and \"" + c.later + "\""), std::string::npos) << said;
        EXPECT_EQ(printable(found("1").chain_id), VJI_NO_ERROR);
    }

    // Renamed, board and cable, as the board file's README says: two cables.
    use_boards(m_three + ":" + own);
    EXPECT_EQ(printable(found("ByteLancer II [USB-4]").chain_id), VJI_NO_ERROR);
    EXPECT_EQ(printable(found("ByteLancer II [USB-0]").chain_id), VJI_NO_ERROR);
}

// The built-in boards are a set a user may list whole: each has a cable of
// its own name and port, found by that name, and nothing of the list is
// refused.
TEST_F(JtaglinkHardwareList, EveryBuiltInBoardListedTogetherGivesOneCableEach)
{
    std::string all;
    for (const std::string& board : SIM_BOARD_LIST::builtin_names())
        all += (all.empty() ? "" : ":") + board;
    unsetenv("ZENTREL_SIM_BOARDS_PROBLEMS_SAID");
    testing::internal::CaptureStderr();
    use_boards(all);
    std::set<std::string> names;
    for (unsigned place = 1; place <= SIM_BOARD_LIST::builtin_names().size(); ++place)
    {
        const VJI_HARDWARE hardware = found(std::to_string(place).c_str());
        char name[128] = "";
        ASSERT_EQ(vji_print_hardware_name(hardware.chain_id, name, sizeof name), VJI_NO_ERROR) << place;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(found(name).chain_id, hardware.chain_id) << name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
