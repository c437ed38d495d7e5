/*
 * The general utilities are tested through their public functions: clock, numbers, text, folders,
 * random numbers, host id and the removal of temporary files on a signal. The virtual clock, the
 * program folder and the network folder are settings of the whole process, so the tests that
 * switch them put them back for those that follow. Files and folders are made under the temporary
 * folder and removed again. The signal test raises its signal in a forked child, so the test
 * program outlives it.
 */
#include "genutil.h"
#include "gen_temp_cleanup.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// TearDown also runs after a failed assertion, so no later test is left on the virtual clock.
class GenUtilVirtualClock : public ::testing::Test
{
protected:
    void SetUp() override { gen_clock_use_virtual(true); }
    void TearDown() override { gen_clock_use_virtual(false); }
};

TEST_F(GenUtilVirtualClock, ASixtySecondWaitPassesOnTheVirtualClock)
{
    unsigned long ticks_before = gen_get_tick_count();
    time_t seconds_before = gen_get_seconds();

    // Nothing else moves the virtual clock, which is why the checks can ask for exact differences.
    gen_sleep_ms(60000);

    EXPECT_EQ(gen_get_tick_count() - ticks_before, 60000u);
    // The sleep is a whole number of seconds, so the difference is 60 whatever fraction the clock
    // started with.
    EXPECT_EQ(gen_get_seconds() - seconds_before, 60);
}

TEST_F(GenUtilVirtualClock, TimeStandsStillUntilSomethingAdvancesIt)
{
    uint64_t before = gen_get_tick_count_us();
    EXPECT_EQ(gen_get_tick_count_us(), before);
    gen_clock_advance_us(1500);
    EXPECT_EQ(gen_get_tick_count_us(), before + 1500);
}

TEST_F(GenUtilVirtualClock, StopwatchCountsOnlyWhileRunning)
{
    GEN_STOPWATCH watch;
    EXPECT_FALSE(watch.is_running());
    watch.reset();
    watch.start();
    gen_sleep_ms(2500);
    // The fraction is dropped: 2500 ms count as 2 seconds.
    EXPECT_EQ(watch.lap_sec(), 2u);
    watch.stop();
    // These ten seconds pass while the watch is stopped and must not show in the lap.
    gen_sleep_ms(10000);
    EXPECT_EQ(watch.lap_ms(), 2500u);
    watch.reset();
    EXPECT_EQ(watch.lap_ms(), 0u);
}

TEST(GenUtilNumbers, LocaleFreeReadersTakeWhatTheTextHolds)
{
    // consumed is how far the end pointer must have moved from the start of the text.
    struct CASE { const char* text; int base; unsigned long value; size_t consumed; };
    // Skipped blanks and the prefix count as consumed, so "  42xyz" ends at 4. Base 0 takes 16
    // from "0x" and 8 from a leading 0, making "017" 15. Text without a number consumes nothing,
    // and "0xZZ" yields just its 0, with the end left on the x.
    for (const CASE& c : std::initializer_list<CASE>{
             {"1234", 10, 1234, 4}, {"  42xyz", 10, 42, 4}, {"0x1F", 16, 31, 4}, {"1f", 16, 31, 2},
             {"0x1F", 0, 31, 4}, {"017", 0, 15, 3}, {"abc", 10, 0, 0}, {"", 10, 0, 0},
             {"0xZZ", 16, 0, 1}, {"ffffffff", 16, 0xFFFFFFFFul, 8}})
    {
        char* end = nullptr;
        EXPECT_EQ(gen_local_strtoul(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
    }
    EXPECT_EQ(gen_local_atoi("-17"), -17);
    // Past int's range: the nearest end, never a wrapped number.
    EXPECT_EQ(gen_local_atoi("4294967298"), INT_MAX);
    // Both ends of the range are read exactly, and a number too long even for 64 bits still stops
    // at the nearest end.
    EXPECT_EQ(gen_local_atoi("2147483647"), INT_MAX);
    EXPECT_EQ(gen_local_atoi("-2147483648"), INT_MIN);
    EXPECT_EQ(gen_local_atoi("-99999999999999999999999"), INT_MIN);
    EXPECT_EQ(gen_local_atoi(" +12x"), 12);
    EXPECT_EQ(gen_local_atoi("no number"), 0);
    EXPECT_EQ(gen_local_atoi(nullptr), 0);
    EXPECT_DOUBLE_EQ(gen_local_atof("3.3"), 3.3);
    EXPECT_DOUBLE_EQ(gen_local_atof("x"), 0.0);
    // The end pointer may be null when the caller does not need it.
    EXPECT_EQ(gen_local_strtoQWORD("0xFFFFFFFFFFFFFFFF", nullptr, 16), ~0ull);
}

TEST(GenUtilNumbers, ItoaWritesTheRadix)
{
    EXPECT_EQ(gen_itoa(255, 16), "ff");
    EXPECT_EQ(gen_itoa(-5, 10), "-5");
    EXPECT_EQ(gen_itoa(-1, 16), "ffffffff");
    EXPECT_EQ(gen_itoa(5, 2), "101");
    EXPECT_EQ(gen_itoa(0, 10), "0");
    // A radix below 2 gives empty text.
    EXPECT_EQ(gen_itoa(1, 1), "");
}

TEST(GenUtilText, ComparesCasesAndTrims)
{
    EXPECT_EQ(gen_stricmp("Up", "uP"), 0);
    EXPECT_NE(gen_strcmp("Up", "uP"), 0);
    EXPECT_EQ(gen_strnicmp("ABCdef", "abcXYZ", 3), 0);
    std::string text = " \t padded \r\n";
    gen_remove_leading_and_trailing_white_spaces(text);
    EXPECT_EQ(text, "padded");
    // Only spaces go here: the tab stops the trim from the right and stays.
    std::string spaces = "  tab\t ";
    gen_remove_leading_and_trailing_spaces(spaces);
    EXPECT_EQ(spaces, "tab\t");
    EXPECT_EQ(stl_toupper("mixed Case 1"), "MIXED CASE 1");
    EXPECT_EQ(stl_sprintf("%s=%04X", "id", 0xBEEF), "id=BEEF");
    // The result is far longer than a typical fixed buffer, so this fails if the length is not
    // measured first.
    EXPECT_EQ(stl_sprintf("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

TEST(GenUtilFolders, TemporaryFilesAreNewAndCarryPrefixAndExtension)
{
    std::string first = gen_create_temp_file_with_extension(gen_get_temp_path(), "JAM", ".jbc");
    // Folder, prefix and extension are the same as before, so only the generated middle part can
    // tell the two files apart.
    std::string second = gen_create_temp_file_with_extension(gen_get_temp_path(), "JAM", ".jbc");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    std::filesystem::path path(first);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(path.extension(), ".jbc");
    EXPECT_EQ(path.filename().string().rfind("JAM", 0), 0u);
    std::remove(first.c_str());
    std::remove(second.c_str());
    // A missing folder is not created; the call fails with an empty path.
    EXPECT_EQ(gen_create_temp_file_with_extension("/no/such/folder", "x", ".y"), "");
}

TEST(GenUtilFolders, ModulePathIsTheProgramsFolder)
{
    // This ties the test to the name of its own program: renaming the program means changing it
    // here and below.
    EXPECT_EQ(std::filesystem::path(gen_get_module_filename()).filename(), "genutil_test");
    EXPECT_EQ(std::filesystem::path(gen_get_module_filename()).parent_path(), gen_get_module_path());
}

TEST(GenUtilFolders, TestHookMovesTheProgramFolderAndTheInstallationRoot)
{
    const std::string own = gen_get_module_path();
    // The variable would win over the program's folder and hide what the hook does to the
    // installation root.
    unsetenv("ZENTREL_ROOTDIR");
    gen_test_set_program_folder("/elsewhere/bin");
    EXPECT_EQ(gen_get_module_path(), "/elsewhere/bin");
    EXPECT_EQ(gen_get_install_path(), "/elsewhere");
    // The hook moves the folder only; the file name is still that of the real program.
    EXPECT_EQ(std::filesystem::path(gen_get_module_filename()).filename(), "genutil_test");
    gen_test_set_program_folder("");
    EXPECT_EQ(gen_get_module_path(), own);
}

TEST_F(GenUtilVirtualClock, WallTimeInNanosecondsMovesWithTheVirtualClock)
{
    uint64_t before = gen_get_wall_time_ns();
    // The clock stands still between the two reads, so no second can tick over and make them
    // differ.
    EXPECT_EQ(before / 1000000000ull, static_cast<uint64_t>(gen_get_seconds()));
    gen_sleep_ms(1500);
    EXPECT_EQ(gen_get_wall_time_ns() - before, 1500000000ull);
}

TEST(GenUtilClock, WallTimeIsTheSystemClock)
{
    uint64_t ns = gen_get_wall_time_ns();
    uint64_t system = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    // ns was read first, so it cannot be the later one unless the machine's clock is set back. The
    // unsigned difference below relies on that order; its five seconds leave room for a slow
    // machine.
    EXPECT_LE(ns, system);
    EXPECT_LT(system - ns, 5000000000ull);
}

TEST(GenUtilRandom, OperatingSystemSourceFillsTheBuffer)
{
    unsigned char a[64] = {}, b[64] = {};
    ASSERT_TRUE(gen_get_os_random(a, sizeof(a)));
    ASSERT_TRUE(gen_get_os_random(b, sizeof(b)));
    // Both buffers start as zeros, so a source that reported success without writing would leave
    // them equal and fail here.
    EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
}

TEST(GenUtilRandom, TheSameStateGivesTheSameSequence)
{
    GEN_RAND a(0), b(0), c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        int32_t x = a.get_rand();
        EXPECT_EQ(x, b.get_rand());
        // One difference in a hundred draws is enough, as two sequences may agree on a single
        // value by chance.
        differs |= x != c.get_rand();
        EXPECT_LT(a.get_rand_below(62), 62u);
        // b must draw as often as a, or the next round would compare different places of the same
        // sequence.
        b.get_rand_below(62);
    }
    EXPECT_TRUE(differs);
    // The seed replaces the whole state, so the draws made before do not matter.
    a.set_seed(7);
    b.set_seed(7);
    EXPECT_EQ(a.get_rand64(), b.get_rand64());
    EXPECT_GT(GEN_MACHINE_INFO::get_logical_cpu_count(), 0u);
    EXPECT_GT(GEN_MACHINE_INFO::get_core_cpu_count(), 0u);
}

struct ADAPTER
{
    const char* name;
    const char* address;
    bool device;
};

// Lays out a network folder like the kernel's: one folder per adapter with
// its address file, and a "device" entry for adapters that are hardware.
void make_network_folder(const std::filesystem::path& folder, const std::vector<ADAPTER>& adapters)
{
    // Adapters of the previous case would otherwise still be found. With an empty list the folder
    // is not made again, so that case also covers a missing folder.
    std::filesystem::remove_all(folder);
    for (const ADAPTER& adapter : adapters)
    {
        std::filesystem::create_directories(folder / adapter.name);
        std::ofstream(folder / adapter.name / "address") << adapter.address << "\n";
        if (adapter.device)
            std::filesystem::create_directories(folder / adapter.name / "device");
    }
}

TEST(GenUtilHostId, NetworkAdapterAddressPrefersHardwareAdapters)
{
    // The cases in turn: hardware is taken over loopback; hardware is taken even when a software
    // adapter sorts first (br0 before eth1); without hardware the first name wins, not the first
    // listed (vnet0); an all-zero address does not count; no adapters give empty text.
    struct CASE
    {
        std::vector<ADAPTER> adapters;
        const char* expected;
    } cases[] = {
        {{{"lo", "00:00:00:00:00:00", false}, {"eth0", "02:fc:00:00:00:01", true}}, "02FC00000001"},
        {{{"br0", "aa:bb:cc:dd:ee:01", false}, {"eth1", "02:fc:00:00:00:02", true}}, "02FC00000002"},
        {{{"vnet1", "aa:bb:cc:dd:ee:02", false}, {"vnet0", "aa:bb:cc:dd:ee:01", false}}, "AABBCCDDEE01"},
        {{{"lo", "00:00:00:00:00:00", false}, {"eth0", "00:00:00:00:00:00", true}}, ""},
        {{}, ""},
    };
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "genutil_net_test";
    for (const CASE& c : cases)
    {
        make_network_folder(folder, c.adapters);
        gen_test_set_network_folder(folder.string());
        EXPECT_EQ(gen_get_host_id(GEN_HOST_ID_NETWORK_ADAPTER), c.expected);
        // An unknown kind gives nothing, whichever adapters are present.
        EXPECT_EQ(gen_get_host_id(1), "");
    }
    gen_test_set_network_folder("");
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// A child process holds two temporary files for removal, gives one back and
// is ended by SIGINT: the held one is gone, the one given back stays, and
// the parent still sees the child end by the signal.
TEST(GenUtilTempCleanup, ASignalRemovesTheFilesHeldForItAndStillEndsTheProcess)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string held = gen_create_temp_file_with_extension(folder, "gen_held_", ".jbc");
    const std::string given_back = gen_create_temp_file_with_extension(folder, "gen_kept_", ".jbc");
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(given_back.empty());
    // The child has its own copy of the slots and signal handlers, so registering there leaves the
    // parent's handling of SIGINT alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const bool ok = gen_remove_on_signal(held) && gen_remove_on_signal(given_back);
        gen_keep_after_signal(given_back);
        // The raise does not come back when all works. If registration failed or the process
        // survived, the exit with 9 shows the parent a normal end and fails the test; _exit also
        // keeps the child from running the test program's own exit work.
        if (ok)
            ::raise(SIGINT);
        ::_exit(9);
    }
    int status = 0;
    // The files can be judged only once the child has ended.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_FALSE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::exists(given_back));
    // The held file is normally gone by now; removing a missing file is no error.
    std::filesystem::remove(held);
    std::filesystem::remove(given_back);
    // An empty path is refused before any handler is installed, so this is harmless in the parent.
    EXPECT_FALSE(gen_remove_on_signal("")) << "nothing to hold";
}

}  // namespace
