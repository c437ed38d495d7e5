// Partial reconfiguration through zentrel_pgm as a child process on the
// board "pr" and on boards of the tests' own: what the run says, what
// reached the simulated PR controller (simboard show) and how a faulty
// controller fails the run.
#include "pgme_pr_streams.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class PgmePrCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmePrCli() : ZENTREL_BOARD_TEST("pgme_pr_", "pr") {}

    // A board of the test's own, holding this hub node.
    void use_board(const std::string& node)
    {
        m_board = "prtest";
        std::ofstream(m_dir / "prtest.json") << pr_board(node, true);
        ::setenv("ZENTREL_SIM_BOARDS", (m_dir / "prtest.json").c_str(), 1);
    }
    void setting(const std::string& line)
    {
        std::ofstream(m_dir / "pr.ini") << line << "\n";
        ::setenv("ZENTREL_INI", (m_dir / "pr.ini").c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN reconfigure(const PR_WORDS& words) const
    {
        pr_write((m_dir / "region.rbf").string(), words);
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--pr=region.rbf@1"});
    }
    // The value of a line of `simboard show` for the controller ("region").
    std::string shown(const std::string& what) const
    {
        const std::string text = tool("simboard", {"show", m_board, "1"}).out;
        const size_t at = text.find("node 1 " + what + " ");
        if (at == std::string::npos)
            return "";
        const size_t from = text.find_first_not_of(' ', at + what.size() + 8);
        return text.substr(from, text.find('\n', from) - from);
    }
    static std::string region_text(const PR_WORDS& words)
    {
        const std::vector<uint8_t> bytes = pr_bytes(words);
        char text[64];
        std::snprintf(text, sizeof(text), "%zu words, CRC-32 0x%08lX", words.size(),
                      zlib_crc(bytes.data(), bytes.size()));
        return text;
    }
    static unsigned long zlib_crc(const uint8_t* data, size_t size)
    {
        return crc32(crc32(0L, Z_NULL, 0), data, uInt(size));
    }

    std::string m_board = "pr";
};

TEST_F(PgmePrCli, ReconfiguresTheRegionAndTheBoardKeepsItsCrc)
{
    const PR_WORDS words = pr_with(pr_filler(300), pr_plain_done, {200});
    for (int run_number = 1; run_number <= 2; ++run_number)
    {
        SCOPED_TRACE(run_number);
        const ZENTREL_PROGRAM_RUN run = reconfigure(words);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        for (const char* text : {"Info (12898): Performing Partial Reconfiguration at device index 1",
                                 "Partial Reconfiguration status: Detected PR Ipmodule is configured as Internal Host",
                                 "Partial Reconfiguration status: Detected PR_DONE goes high during operation",
                                 "Partial Reconfiguration status: Successfully performed Partial Reconfiguration "
                                 "operation at device index 1"})
            EXPECT_TRUE(has(run, text)) << text << "\n" << run.out;
        EXPECT_EQ(shown("region"), region_text(words));
    }
}

// An image of an odd number of bytes ends in half a word: the stream's
// last word is that byte and a zero, never a byte from past the data.
TEST_F(PgmePrCli, AnOddLengthImageEndsInAZeroPaddedWord)
{
    PR_WORDS words = pr_with(pr_filler(61), pr_plain_done, {40});
    words.back() &= 0x00FF;
    std::vector<uint8_t> bytes = pr_bytes(words);
    bytes.pop_back();
    std::ofstream(m_dir / "odd.rbf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--pr=odd.rbf@1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown("region"), region_text(words));
}

// The double cycle: armed for two PR_DONE instructions (or by the
// setting), and the controller sees the 5,000 idle clocks after word
// pr_done_word + 15 (+ 8 for the compressed instruction), that is once
// that many words plus one were sent.
TEST_F(PgmePrCli, DoubleCycleWaitsAfterTheFirstPrDone)
{
    const struct
    {
        const char* name;
        PR_WORDS words;
        const char* ini;
        bool two_found;
        bool armed;
        std::string wait;  // "" for none
    } cases[] = {
        {"two plain", pr_with(pr_filler(200), pr_plain_done, {40, 120}), "", true, true, "after 56 words"},
        {"two compressed", pr_with(pr_filler(200), pr_compressed_done, {30, 100}), "", true, true, "after 39 words"},
        {"one, setting off", pr_with(pr_filler(200), pr_plain_done, {40}), "pgme_pr_double_cycle = off", false, false,
         ""},
        {"one, setting on", pr_with(pr_filler(200), pr_plain_done, {40}), "pgme_pr_double_cycle = on", false, true,
         ""},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        setting(test.ini);
        const ZENTREL_PROGRAM_RUN run = reconfigure(test.words);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(has(run, "Found 2 PR_DONE instructions in the specified bitstream"), test.two_found);
        EXPECT_EQ(has(run, "Configuring Partial Reconfiguration Ipmodule to handle double PR cycle"), test.armed);
        EXPECT_EQ(shown("double cycle wait"), test.wait);
        EXPECT_EQ(shown("region"), region_text(test.words));
    }
}

// An enhanced-compressed stream fills the controller's 32-word FIFO: the
// run waits for it to empty before word 0 and every 32nd word, or the
// controller reports PR_ERROR. With decompression off it is refused.
TEST_F(PgmePrCli, EnhancedCompressedStreamsWaitForTheFifo)
{
    PR_WORDS words = pr_with(pr_filler(260), pr_compressed_done, {240});
    words[0] = 0x0200;
    words[1] = 0x0000;
    use_board(R"({"kind": "pr"})");
    ZENTREL_PROGRAM_RUN run = reconfigure(words);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown("region"), region_text(words));

    fs::remove_all(m_dir / "state");
    use_board(R"({"kind": "pr", "enhanced_decompression": false})");
    run = reconfigure(words);
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run, "Partial Reconfiguration status: This bitstream is enhanced compressed, but enhanced "
                         "decompression isn't enabled in the PR IP."))
        << run.out << run.err;
    EXPECT_EQ(shown("region"), "not reconfigured");
}

TEST_F(PgmePrCli, FaultsFailTheRunWithTheirReason)
{
    const PR_WORDS good = pr_with(pr_filler(120), pr_plain_done, {80});
    const struct
    {
        const char* node;
        PR_WORDS words;
        const char* text;
    } cases[] = {
        {R"({"kind": "pr", "crc_error": 1})", good, "Detected CRC_ERROR goes high during operation"},
        {R"({"kind": "pr", "pr_error": "on"})", good, "Detected PR_ERROR goes high during operation"},
        {R"({"kind": "pr", "incompatible": true})", good, "Detected incompatible PR bitstream during operation"},
        {R"({"kind": "test", "id": 1})", good,
         "Partial Reconfiguration status: Can't recognize Partial Reconfiguration ipmodule in the device chain"},
        {R"({"kind": "pr", "pr_error": 1, "reset_never_completes": 1})", good,
         "Partial Reconfiguration status: Can't reset the PR ipmodule. This issue occured because the design was "
         "corrupted by an incompatible PR bitstream in the previous PR operation. You must reconfigure the device "
         "with a good design."},
        {R"({"kind": "pr"})", pr_filler(120), "Partial Reconfiguration status: Timed out waiting for PR_DONE."},
        {R"({"kind": "pr", "no_answer": 1})", good, "Failed to perform Partial Reconfiguration operation"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.node);
        use_board(test.node);
        const ZENTREL_PROGRAM_RUN run = reconfigure(test.words);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run, test.text)) << run.out << run.err;
        EXPECT_FALSE(has(run, "Successfully performed"));
        EXPECT_EQ(shown("region").find("CRC-32"), std::string::npos) << shown("region");
    }
}

// The FPGA holds no design with a hub: the controller is not there.
TEST_F(PgmePrCli, NoHubMeansNoController)
{
    ASSERT_EQ(tool("simboard", {"fault", "pr", "1", "no_hub", "1"}).status, 0);
    const ZENTREL_PROGRAM_RUN run = reconfigure(pr_with(pr_filler(60), pr_plain_done, {20}));
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run, "Can't recognize Partial Reconfiguration ipmodule in the device chain")) << run.err;
}

// A chain description's PrFile is read as the option pr reads its file:
// one that is missing, no regular file or of another kind is refused with
// the option's errors (status 2) before the controller is asked for
// anything, and no internal error; a good one reconfigures the region as
// the option's run does.
TEST_F(PgmePrCli, AChainDescriptionsPrFileIsReadAsTheOptionReadsIt)
{
    fs::create_directory(m_dir / "folder.rbf");
    ASSERT_EQ(::mkfifo((m_dir / "fifo.rbf").c_str(), 0600), 0);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZN1F40", "--seed", "3", "-o", "base.sof"}).status, 0);
    const auto from_cdf = [this](const std::string& file) {
        std::ofstream(m_dir / "pr.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\n"
                                           "UserDevice \"ZS3C\" IR 8 ID 0x0C0D4EFD/0xFFFFFFFF;\n"
                                           "Device \"ZN1F40\" {\n    PrFile \""
                                        << file << "\" 0x1;\n}\nDevice \"ZS3C\" { }\n";
        return tool("zentrel_pgm", {"-c", "1", "pr.cdf"});
    };
    const auto errors = [](const ZENTREL_PROGRAM_RUN& run) {
        std::string lines;
        std::istringstream text(run.out + run.err);
        for (std::string line; std::getline(text, line);)
            if (line.rfind("Error (", 0) == 0)
                lines += line + "\n";
        return lines;
    };
    for (const char* file : {"missing.rbf", "fifo.rbf", "folder.rbf", "base.sof"})
    {
        SCOPED_TRACE(file);
        const ZENTREL_PROGRAM_RUN option =
            tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", std::string("--pr=") + file + "@1"});
        EXPECT_EQ(option.status, 2) << option.out << option.err;
        const ZENTREL_PROGRAM_RUN run = from_cdf(file);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(errors(run), "");
        EXPECT_EQ(errors(run), errors(option));
        EXPECT_TRUE(has(run, file)) << run.err;
        EXPECT_FALSE(has(run, "Performing Partial Reconfiguration")) << run.out;
        EXPECT_FALSE(has(run, "Internal Error")) << run.err;
        EXPECT_EQ(shown("instruction writes"), "0");
    }
    const PR_WORDS words = pr_with(pr_filler(300), pr_plain_done, {200});
    pr_write((m_dir / "region.rbf").string(), words);
    const ZENTREL_PROGRAM_RUN run = from_cdf("region.rbf");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown("region"), region_text(words));
}

}  // namespace
