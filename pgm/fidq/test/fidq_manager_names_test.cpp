// The manager without hardware: multiple device names and the core's debug
// lines, on the debug channel and in the regression output file.
#include "fidq_manager.h"

#include "pgm_ddb_npcf_names.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <sys/stat.h>

namespace {

// Checks the manager's static helpers and its debug output with literal input and temporary files.
// The helpers for names, frame headers and keys are called directly, and a broken precondition
// shows as a false return of msg_run_guarded together with a captured internal error whose text is
// the failed condition. The debug tests share a fixture that holds the settings and the regression
// file. There the file settings must be in place before a manager is constructed, while the debug
// mode and the extra-message setting also take effect later.
TEST(FidqManagerNames, FirstNameOfAMultipleName)
{
    // The name ends at the first slash, or takes the first alternative in the parentheses and
    // drops what follows: "ZB(2|V).1" gives ZB2. A dot ends the alternative too, so "X(Y.Z|W)"
    // gives XY.
    const struct
    {
        const char* name;
        const char* first;
    } cases[] = {
        {"AB/CD", "AB"}, {"AB(C|D)", "ABC"}, {"A/B(C|D)", "A"}, {"ZB(2|V).1", "ZB2"}, {"X(Y.Z|W)", "XY"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(FIDQ_MANAGER::is_device_name_multiple(c.name));
        EXPECT_EQ(FIDQ_MANAGER::get_first_device_name(c.name), c.first);
    }
    EXPECT_FALSE(FIDQ_MANAGER::is_device_name_multiple("ZN1F40"));
}

TEST(FidqManagerNames, AFirstNameOfASingleNameIsABrokenInvariant)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { FIDQ_MANAGER::get_first_device_name("ZN1F40"); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].module, "FIDQ_COMMON");
}

// Holds one regression file per process: the process id in its name keeps test programs running at
// the same time from sharing it. The file is removed before and after each test, so its existence
// or its lines come from the running test alone.
class FidqDebugLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = (std::filesystem::temp_directory_path() / ("fidq-regtest-" + std::to_string(getpid()) + ".txt"))
                     .string();
        std::filesystem::remove(m_file);
    }
    void TearDown() override { std::filesystem::remove(m_file); }

    // Call this before constructing the manager, which looks at both settings while it is built.
    void use_regtest_file()
    {
        m_settings.set("FID_REGTEST_OUTPUT", "on");
        m_settings.set("FID_REGTEST_OUTPUT_FILE", m_file);
    }
    // A file that does not exist gives an empty list, not a failure.
    std::vector<std::string> file_lines() const
    {
        std::ifstream in(m_file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> debug_texts(const MSG_CAPTURE& capture)
    {
        std::vector<std::string> texts;
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
            texts.push_back(line.text);
        return texts;
    }

    std::string m_file;
    CFG_TEST_OVERRIDE m_settings;
};

TEST_F(FidqDebugLines, NothingIsWrittenWithoutDebugModeOrRegressionFile)
{
    // The capture takes debug lines too, so an empty list means that none was posted.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    FIDQ_MANAGER manager;
    manager.post_debug_message(true, true, "line %d", 1);
    EXPECT_TRUE(debug_texts(capture).empty());
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

TEST_F(FidqDebugLines, DebugModeWritesShownLinesAndExtraLinesOnlyWhenAskedFor)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    FIDQ_MANAGER manager;
    manager.m_debug_mode = true;
    // The first argument false hides a line whatever the second says. With the first true, the
    // second false marks an extra line, which also needs FID_SHOW_EXTRA_MSG.
    manager.post_debug_message(false, true, "hidden");
    manager.post_debug_message(true, false, "extra %d", 1);
    manager.post_debug_message(true, true, "always %d", 2);
    // Set after the manager was built: the setting counts from the next message on.
    m_settings.set("FID_SHOW_EXTRA_MSG", "on");
    manager.post_debug_message(true, false, "extra %d", 3);
    EXPECT_EQ(debug_texts(capture), (std::vector<std::string>{"always 2", "extra 3"}));
    EXPECT_EQ(capture.of_kind(MSG_KIND_DEBUG)[0].module, "FIDQ_COMMON");
}

TEST_F(FidqDebugLines, RegressionFileNamesItselfAndKeepsLinesUpTo4095Characters)
{
    use_regtest_file();
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    {
        // The manager is gone before the file is read, so the check does not depend on when it
        // flushes or closes its output.
        FIDQ_MANAGER manager;
        // The regression file does not turn extra lines on: without FID_SHOW_EXTRA_MSG this one
        // reaches neither the file nor the channel.
        manager.post_debug_message(true, false, "not written");
        manager.post_debug_message(true, true, "%s", std::string(5000, 'x').c_str());
        // Formatting must happen just once. A second pass over "100% of bits" would read "% o" as
        // a conversion.
        manager.post_debug_message(true, true, "100%% of %s", "bits");
    }
    const std::vector<std::string> lines = file_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "FID Regtest output file: " + m_file);
    EXPECT_EQ(lines[1], std::string(4095, 'x'));
    EXPECT_EQ(lines[2], "100% of bits");
    // The channel gets the formatted text as it is, the percent sign too.
    const std::vector<std::string> texts = debug_texts(capture);
    // The line naming the file goes to the channel as well, and the regression file alone opens
    // the channel, as debug mode is off here.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], "100% of bits");
}

// A regression file that cannot be written, or that is no regular file
// (opening a FIFO waits for a reader), is said naming it, and the manager
// keeps no output (a path of the user's settings was an internal error).
TEST_F(FidqDebugLines, AnUnwritableRegressionFileIsSaidAndNotKept)
{
    // The fixture removes only m_file, so this test unlinks the FIFO itself at its end.
    const std::string fifo = m_file + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {"/nonexistent-folder/out.txt", "it cannot be opened to write"},
        {fifo, "it is no regular file"},
    };
    for (const auto& [file, why] : cases)
    {
        SCOPED_TRACE(file);
        m_settings.set("FID_REGTEST_OUTPUT", "on");
        m_settings.set("FID_REGTEST_OUTPUT_FILE", file);
        MSG_CAPTURE capture;
        // Constructing the manager is enough to get the warning; no message has to be posted.
        EXPECT_TRUE(msg_run_guarded([] { FIDQ_MANAGER manager; }));
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
        ASSERT_EQ(capture.of_kind(MSG_KIND_WARNING).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_WARNING)[0].text, "The regression-test output file " + file +
                                                                 " of the setting FID_REGTEST_OUTPUT_FILE is not "
                                                                 "written: " + why + ".");
    }
    ::unlink(fifo.c_str());
}

}  // namespace

namespace {

TEST(FidqManagerFrames, FrameSizeCountsMaskedArraysTwice)
{
    // The third word holds one array's size from bit 18, the size shared by three more from bit 4,
    // and four mask bits at the bottom. With 10, 3 and mask 0x5 the large array and one small one
    // count twice: 20 + 6 + 3 + 3 = 32.
    const uint32_t header[3] = {0, 0, (10u << 18) | (3u << 4) | 0x5};
    EXPECT_EQ(FIDQ_MANAGER::get_20nm_frame_size(header), 32u);
    // The first two words are all ones to show that they do not enter the size.
    const uint32_t plain[3] = {0xFFFFFFFF, 0xFFFFFFFF, (7u << 18) | (2u << 4)};
    EXPECT_EQ(FIDQ_MANAGER::get_20nm_frame_size(plain), 7u + 3 * 2);
}

// A frame of 32-bit words of a block type; word `at` holds the header word.
PGMIO_BIT_VECTOR frame_of(uint32_t block_type, unsigned words, unsigned at, uint32_t header)
{
    // The other words stay zero, so a header looked for in the wrong word has no mask bits and is
    // not taken.
    std::vector<uint32_t> data(words, 0);
    data[at] = header;
    PGMIO_BIT_VECTOR frame;
    frame.append(reinterpret_cast<const uint8_t*>(data.data()), 32ull * words);
    frame.set_block_type(block_type);
    return frame;
}

// The first CRAM frame keeps its header in word 5, later ones in word 2; a
// header without mask bits is passed over, frames of other blocks too.
TEST(FidqManagerFrames, HeaderInfoComesFromTheFirstMaskedCramHeader)
{
    const uint32_t header = (10u << 18) | (3u << 4) | 0x5;
    // Only the last frame may be taken. The first is of another block, and the second has sizes
    // but no mask bits. The third has all ones in word 5, which would be picked up if later CRAM
    // frames were read there instead of in word 2.
    const std::vector<PGMIO_BIT_VECTOR> frames = {
        frame_of(NPCF_BLOCK_CB_HEADER2, 8, 2, header),
        frame_of(NPCF_BLOCK_CRAM, 9, 5, 7u << 18),
        frame_of(NPCF_BLOCK_CRAM, 9, 5, 0xFFFFFFFF),
        frame_of(NPCF_BLOCK_CRAM, 9, 2, header),
    };
    uint32_t dra0 = 0, dra123 = 0, c = 0, d = 0, e = 0, f = 0;
    FIDQ_MANAGER::get_20nm_frame_header_info(frames, dra0, dra123, c, d, e, f);
    EXPECT_EQ(dra0, 10u);
    EXPECT_EQ(dra123, 3u);
    // c and d are the frame sizes that the headers e and f stand for: 10 + 3 * 10 = 40 without
    // mask bits, and 2 * (10 + 3 * 3) = 38 with all four set.
    EXPECT_EQ(c, 40u);
    EXPECT_EQ(d, 2u * (9 + 10));
    EXPECT_EQ(e, (10u << 18) | (10u << 4));
    EXPECT_EQ(f, (10u << 18) | (3u << 4) | 15);

    MSG_CAPTURE capture;
    const std::vector<PGMIO_BIT_VECTOR> unmasked = {frame_of(NPCF_BLOCK_CRAM, 9, 5, 7u << 18)};
    // Eight words are exactly 256 bits, one word too few for the size check; the nine-word frames
    // above pass it with 288.
    const std::vector<PGMIO_BIT_VECTOR> short_cram = {frame_of(NPCF_BLOCK_CRAM, 8, 5, header)};
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::get_20nm_frame_header_info(unmasked, dra0, dra123, c, d, e, f); }));
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::get_20nm_frame_header_info(short_cram, dra0, dra123, c, d, e, f); }));
    std::vector<std::string> conditions;
    for (const MSG_CAPTURED& error : capture.of_kind(MSG_KIND_INTERNAL_ERROR))
        conditions.push_back(error.text);
    EXPECT_EQ(conditions, (std::vector<std::string>{"found", "bit_size > 256"}));
}

TEST(FidqManagerFrames, UniqueKeyRaisesRepeatedCharacters)
{
    // A repeated character is raised by the number of times it came before in the input, so
    // sixteen ones run from "1" up to "@". In the second key the three spaces become a space, "!"
    // and a double quote, while upper and lower case count as different characters.
    EXPECT_EQ(FIDQ_MANAGER::unique_the_key("1111111111111111"), "123456789:;<=>?@");
    EXPECT_EQ(FIDQ_MANAGER::unique_the_key("AAB cd  zZ019abc"), "ABB cd!\"zZ019abd");
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { FIDQ_MANAGER::unique_the_key("short"); }));
    // This key has the required 16 characters, so it gets past the length check and fails on the
    // "-", which is no letter, digit or space.
    EXPECT_FALSE(msg_run_guarded([] { FIDQ_MANAGER::unique_the_key("123456789012345-"); }));
    const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "key.size() == 16");
    EXPECT_EQ(errors[1].text, "*c == ' '");
}

}  // namespace
