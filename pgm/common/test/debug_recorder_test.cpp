#include "debug_recorder_fixture.h"
#include "internal_error.h"

#include "genutil.h"
#include "settings.h"
#include "threads.h"

#include <gtest/gtest.h>

namespace {

class DebugRecorder : public DEBUG_RECORDER_FIXTURE
{
};

TEST_F(DebugRecorder, RecordsUpToTheRecordingLevel)
{
    struct CASE
    {
        const char* stored_level;  // null: the recording switch is off
        DWORD recorded_up_to;      // message levels 0 to this are kept; 200 none
    } cases[] = {{"50", 50}, {"0", 0}, {"100", 100}, {"150", 0}, {"-3", 0}, {"junk", 0}, {nullptr, 200}};
    for (const CASE& c : cases)
    {
        reset_recorder();
        CFG_TEST_OVERRIDE settings;
        if (c.stored_level)
            switch_recording_on(settings, c.stored_level);
        enable(settings, "PGM_ENABLE_G_DEBUG");
        for (DWORD level : {0u, 1u, 50u, 51u, 100u})
            PGM_DEBUG::print_msg("g", "", level, std::to_string(level));
        std::string expected;
        for (DWORD level : {0u, 1u, 50u, 51u, 100u})
            if (c.recorded_up_to != 200 && level <= c.recorded_up_to)
                expected += "G: " + std::to_string(level) + "\n";
        EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_MSG, expected) << (c.stored_level ? c.stored_level : "off");
        EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_LEVEL, c.recorded_up_to);
        // Switched off, not even the group's setting is read.
        if (!c.stored_level)
        {
            EXPECT_TRUE(PGM_DEBUG::PGM_DEBUG_INI.empty());
        }
    }
}

TEST_F(DebugRecorder, LevelIsDecidedOnceAndBadLevelsAreInternalErrors)
{
    CFG_TEST_OVERRIDE settings;
    switch_recording_on(settings, "10");
    enable(settings, "PGM_ENABLE_G_DEBUG");
    EXPECT_EQ(internal_error_of([] { PGM_DEBUG::print_msg("g", "", 101, "x"); }), "level <= 100");
    EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_LEVEL, 0xFFFFFFFFu);
    PGM_DEBUG::print_msg("g", "", 10, "a");
    switch_recording_on(settings, "90");
    PGM_DEBUG::print_msg("g", "", 11, "b");
    EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_MSG, "G: a\n");
    PGM_DEBUG::PGM_DEBUG_LEVEL = 150;
    EXPECT_EQ(internal_error_of([] { PGM_DEBUG::print_msg("g", "", 1, "x"); }),
              "PGM_DEBUG_LEVEL <= 100 || PGM_DEBUG_LEVEL == 200");
}

TEST_F(DebugRecorder, GroupsAndSubGroupsNeedTheirSettings)
{
    CFG_TEST_OVERRIDE settings;
    switch_recording_on(settings, "100");
    const std::string longest(32, 's');
    const std::string names[] = {"PGM_ENABLE_ABC_DEBUG",
                                 "PGM_ENABLE_SUB_GROUP_X",
                                 "PGM_ENABLE__DEBUG",
                                 "PGM_ENABLE_SUB_GROUP_A B",
                                 "PGM_ENABLE_SUB_GROUP_" + stl_toupper(longest),
                                 "PGM_ENABLE_SUB_GROUP_" + stl_toupper(longest) + "S"};
    for (const std::string& name : names)
        enable(settings, name);
    PGM_DEBUG::print_msg("abc", "x", 0, "both on");
    PGM_DEBUG::print_msg("abc", "y", 0, "sub-group off");
    PGM_DEBUG::print_msg("abd", "", 0, "group off");
    PGM_DEBUG::print_msg("abc", "", 0, "no sub-group");
    PGM_DEBUG::print_msg("", "", 0, "empty group");
    PGM_DEBUG::print_msg("abc", longest, 0, "32 characters");
    PGM_DEBUG::print_msg("abc", longest + "s", 0, "33 characters");
    PGM_DEBUG::print_msg("abc", "a b", 0, "a blank");
    PGM_DEBUG::print_msg("abc", "a\tb", 0, "a tab");
    pgm_common_vdebug("Abc", "X", 0, "through the free function");
    EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_MSG, "ABC: X: both on\n"
                                        "ABC: no sub-group\n"
                                        ": empty group\n"
                                        "ABC: " + stl_toupper(longest) + ": 32 characters\n"
                                        "ABC: X: through the free function\n");

    // Each setting is read once: later changes do not count.
    settings.set("PGM_ENABLE_ABC_DEBUG", "off");
    PGM_DEBUG::print_msg("abc", "", 0, "still on");
    EXPECT_TRUE(PGM_DEBUG::check_enable("pgm_enable_abc_debug"));
    EXPECT_TRUE(PGM_DEBUG::check_enable(""));
    size_t abc_entries = 0;
    for (const PGM_DEBUG_ENABLE_INFO& entry : PGM_DEBUG::PGM_DEBUG_INI)
        abc_entries += entry.name == "PGM_ENABLE_ABC_DEBUG";
    EXPECT_EQ(abc_entries, 1u);
    EXPECT_NE(PGM_DEBUG::PGM_DEBUG_MSG.find("still on"), std::string::npos);
}

TEST_F(DebugRecorder, PendingTextIsWrittenBeyondAThousandCharacters)
{
    CFG_TEST_OVERRIDE settings;
    switch_recording_on(settings, "0");
    enable(settings, "PGM_ENABLE_G_DEBUG");
    // "G: " and a line end around each message: 10 lines of 100 characters.
    const std::string message(96, 'm');
    for (int i = 0; i < 10; ++i)
        PGM_DEBUG::print_msg("g", "", 0, message);
    EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_MSG.size(), 1000u);
    EXPECT_FALSE(fs::exists(dbg_file()));
    PGM_DEBUG::print_msg("g", "", 0, "next");
    EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_MSG, "");
    const std::vector<std::string> texts = record_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].size(), 1008u);
    EXPECT_EQ(texts[0].substr(1000), "G: next\n");
    EXPECT_EQ(leftover_files(), std::vector<std::string>{"programmer.dbg"});
}

TEST_F(DebugRecorder, FlushesAppendRecordsBehindAModbusTrailer)
{
    // The CRC-16/MODBUS check value.
    const BYTE digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(PGM_COMMON::calculate_crc16(digits, 0, 72, 0xFFFF, 0xA001), 0x4B37);

    PGM_DEBUG::PGM_DEBUG_MSG = "first record\n";
    PGM_DEBUG::write_msg();
    PGM_DEBUG::PGM_DEBUG_MSG = "second record\n";
    PGM_DEBUG::write_msg();
    PGM_DEBUG::write_msg();  // nothing pending: nothing written
    EXPECT_EQ(record_texts(), (std::vector<std::string>{"first record\n", "second record\n"}));

    const std::string file = read_file(dbg_file());
    DWORD size = 0;
    BYTE* data = nullptr;
    unsigned short crc = 0;
    ASSERT_TRUE(PGM_DEBUG::check_file(dbg_file(), size, data, crc));
    std::unique_ptr<BYTE[]> owned(data);
    EXPECT_EQ(size, file.size() - 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), file.size()), file);
    EXPECT_EQ(crc, modbus(file.substr(0, file.size() - 2)));
    EXPECT_EQ(crc, BYTE(file[file.size() - 2]) | BYTE(file.back()) << 8);

    // read_msg flushes what is pending and prints every record's text.
    PGM_DEBUG::PGM_DEBUG_MSG = "third\n";
    ::testing::internal::CaptureStdout();
    PGM_DEBUG::read_msg();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "first record\nsecond record\nthird\n");
    EXPECT_EQ(leftover_files(), std::vector<std::string>{"programmer.dbg"});

    BYTE* given = data;
    DWORD given_size = 1;
    EXPECT_EQ(internal_error_of([&] { PGM_DEBUG::check_file(dbg_file(), given_size, given, crc); }),
              "data_size == 0 && *data == NULL");
}

TEST_F(DebugRecorder, DamagedFilesAreKeptAsideNotReplaced)
{
    PGM_DEBUG::PGM_DEBUG_MSG = "kept\n";
    PGM_DEBUG::write_msg();
    const std::string good = read_file(dbg_file());
    std::string last_byte_changed = good;
    last_byte_changed.back() = char(last_byte_changed.back() ^ 1);
    std::string cut = good.substr(0, good.size() - 3) + good.substr(good.size() - 2);
    // A right trailer over a record whose length runs past it.
    const std::string overlong = std::string("\x09\0\0\0\x05\0\0\0", 8) + "junk";
    const std::string bad_walk = overlong + char(modbus(overlong) & 0xFF) + char(modbus(overlong) >> 8);
    for (const std::string& damaged : {good.substr(0, 10), last_byte_changed, cut, bad_walk})
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        write_file(dbg_file(), damaged);
        DWORD size = 0;
        BYTE* data = nullptr;
        unsigned short crc = 0;
        EXPECT_FALSE(PGM_DEBUG::check_file(dbg_file(), size, data, crc));
        EXPECT_EQ(data, nullptr);
        if (damaged.size() > 10)
        {
            EXPECT_EQ(crc, modbus(damaged.substr(0, damaged.size() - 2)));
        }
        ::testing::internal::CaptureStdout();
        PGM_DEBUG::read_msg();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

        PGM_DEBUG::PGM_DEBUG_MSG = "new\n";
        PGM_DEBUG::write_msg();
        EXPECT_EQ(record_texts(), std::vector<std::string>{"new\n"});
        EXPECT_EQ(read_file(dbg_file() + ".damaged-1"), damaged);
        // A second damaged file does not replace the first one kept.
        write_file(dbg_file(), damaged + "x");
        PGM_DEBUG::PGM_DEBUG_MSG = "newer\n";
        PGM_DEBUG::write_msg();
        EXPECT_EQ(read_file(dbg_file() + ".damaged-1"), damaged);
        EXPECT_EQ(read_file(dbg_file() + ".damaged-2"), damaged + "x");
    }
}

// The copies kept aside are bounded: with every name taken the newest
// damaged file takes the last one's place, and the write goes on.
TEST_F(DebugRecorder, DamagedCopiesAreBounded)
{
    for (int n = 1; n <= 100; ++n)
        write_file(dbg_file() + ".damaged-" + std::to_string(n), "old");
    write_file(dbg_file(), "damaged");
    PGM_DEBUG::PGM_DEBUG_MSG = "new\n";
    PGM_DEBUG::write_msg();
    EXPECT_EQ(record_texts(), std::vector<std::string>{"new\n"});
    EXPECT_EQ(read_file(dbg_file() + ".damaged-100"), "damaged");
    EXPECT_EQ(read_file(dbg_file() + ".damaged-99"), "old");
    EXPECT_FALSE(fs::exists(dbg_file() + ".damaged-101"));
}

TEST_F(DebugRecorder, RecordsThatDoNotInflateAreReported)
{
    // An intact file whose record holds no zlib stream.
    std::string records = std::string("\x04\0\0\0\x05\0\0\0", 8) + "junk";
    std::string file = records + char(modbus(records) & 0xFF) + char(modbus(records) >> 8);
    write_file(dbg_file(), file);
    ::testing::internal::CaptureStdout();
    PGM_DEBUG::read_msg();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nError in decompressing data\n\nError detected\n");

    fs::remove(dbg_file());
    ::testing::internal::CaptureStdout();
    PGM_DEBUG::read_msg();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(DebugRecorder, UnwritableFolderLosesOnlyThePendingText)
{
    pgm_common_test_set_program_folder((m_dir / "missing").string());
    PGM_DEBUG::PGM_DEBUG_MSG = "lost\n";
    PGM_DEBUG::write_msg();
    EXPECT_EQ(PGM_DEBUG::PGM_DEBUG_MSG, "");
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(DebugRecorder, PendingTextReachesTheFileWhenTheLibraryUnloads)
{
    PGM_DEBUG::PGM_DEBUG_MSG = "from this process\n";
    PGM_DEBUG::write_msg();
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    ASSERT_TRUE(thr_run_process({ZENTREL_BINARY_DIR "/tests/pgm_debug_unload_probe", m_dir.string(), "unloading"},
                                options, result));
    ASSERT_EQ(result.status, 0) << result.error_output << result.error_text;
    EXPECT_EQ(record_texts(), (std::vector<std::string>{"from this process\n", "PROBE: UNLOAD: unloading\n"}));
}

}  // namespace
