// gmon.out files written from profile descriptors that sit in the RAM of
// the simulated soft-CPU system (board "softcpu"), reached through its
// debug core; gprof reads what was written.
#include "debughub.h"
#include "genutil.h"
#include "threads.h"
#include "tova2_handshake.h"
#include "tova2_profile.h"
#include "tova2debug.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t DESCRIPTOR = 0x100;
constexpr uint32_t BINS = 0x1000;
constexpr uint32_t TABLE = 0x2000;
constexpr uint32_t NODES = 0x3000;

struct WORDS
{
    uint32_t address;
    std::vector<uint32_t> words;
};

class Tova2Profile : public ZENTREL_SIM_TEST
{
protected:
    Tova2Profile() : ZENTREL_SIM_TEST("tova2_profile_", "softcpu") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        m_debug = std::make_unique<TOVA2DEBUG>("", -1, -1);
        int jtag_error = 0;
        ASSERT_EQ(m_debug->open_internal("tova2_profile_test", &jtag_error, true), 0) << jtag_error;
        m_file = (m_dir / "gmon.out").string();
        profile_prepare(m_file.c_str());
        tova2::control_c_received = 0;
    }
    void TearDown() override
    {
        tova2::control_c_received = 0;
        profile_prepare(nullptr);
        m_debug.reset();
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }

    void put(const std::vector<WORDS>& blocks)
    {
        for (const WORDS& block : blocks)
            ASSERT_EQ(m_debug->write_memory(block.address, reinterpret_cast<const unsigned char*>(block.words.data()),
                                            uint32_t(block.words.size() * 4), 0),
                      0);
    }
    // The descriptor: "gmon" (read as bytes), 9 words, then its fields.
    void descriptor(uint32_t histogram, uint32_t low, uint32_t high, uint32_t per_bin, uint32_t start,
                    uint32_t end, uint32_t magic = 0x6E6F6D67, uint32_t words = 9)
    {
        put({{DESCRIPTOR, {magic, words, histogram, low, high, per_bin, 1000, start, end}}});
    }
    // Bin i holds i * 3 + 1.
    void histogram_bins(uint32_t count)
    {
        std::vector<uint32_t> pairs(count / 2);
        for (uint32_t i = 0; i < count / 2; ++i)
            pairs[i] = (2 * i * 3 + 1) | ((2 * i + 1) * 3 + 1) << 16;
        put({{BINS, pairs}});
    }
    // Table of two slots; slot 1 holds a node for function 0x1100 with two
    // arcs (called from 0x1010 7 times and from 0x1210 2 times).
    void call_graph(uint32_t next_arc_of_second = 0)
    {
        put({{TABLE, {0, NODES}},
             {NODES, {0, 0x1100, NODES + 12}},
             {NODES + 12, {NODES + 24, 0x1010, 7}},
             {NODES + 24, {next_arc_of_second, 0x1210, 2}}});
    }

    std::string written() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // profile_write with its standard output.
    int write(std::string& out)
    {
        testing::internal::CaptureStdout();
        const int result = profile_write(m_debug.get(), DESCRIPTOR);
        out = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string m_file;
    std::unique_ptr<TOVA2DEBUG> m_debug;
};

std::string le(uint32_t word)
{
    return std::string(reinterpret_cast<const char*>(&word), 4);
}

TEST_F(Tova2Profile, NoHistogramAndNoArcsIsTheHeaderAlone)
{
    descriptor(0, 0, 0, 0, TABLE, TABLE);
    std::string out;
    EXPECT_EQ(write(out), 0);
    EXPECT_EQ(written(), std::string("gmon\x01\0\0\0", 8) + std::string(12, '\0'));
    EXPECT_EQ(out.rfind("Uploading GMON data:    \rUploaded GMON data: 1K in ", 0), 0u) << out;
}

TEST_F(Tova2Profile, HistogramAndArcsInTheGnuLayout)
{
    descriptor(BINS, 0x1000, 0x2000, 4, TABLE, TABLE + 8);
    histogram_bins(1024);
    call_graph();
    std::string out;
    ASSERT_EQ(write(out), 0) << out;
    const std::string file = written();
    ASSERT_EQ(file.size(), 20u + 33 + 2048 + 2 * 13);
    EXPECT_EQ(file.substr(20, 33), std::string(1, '\0') + le(0x1000) + le(0x2000) + le(1024) + le(1000) +
                                       std::string("seconds\0\0\0\0\0\0\0\0s", 16));
    EXPECT_EQ(file.substr(53, 4), std::string("\x01\0\x04\0", 4));     // bins 0 and 1
    EXPECT_EQ(file.substr(53 + 2046, 2), std::string("\xFE\x0B", 2));  // bin 1023
    EXPECT_EQ(file.substr(2101), "\x01" + le(0x100C) + le(0x1100) + le(7) + "\x01" + le(0x120C) + le(0x1100) + le(2));
    EXPECT_NE(out.find("\b\b\b 0%\b\b\b75%\b\b\b87%"), std::string::npos) << out;
    EXPECT_NE(out.find("\rUploaded GMON data: 3K in "), std::string::npos) << out;
}

// Descriptors that cannot be followed give -1 and no file; a call graph
// that cannot be walked fails and leaves no file.
TEST_F(Tova2Profile, BadDescriptorsAndCallGraphsLeaveNoFile)
{
    struct CASE
    {
        const char* what;
        std::function<void()> setup;
        const char* shown;
    };
    const CASE cases[] = {
        {"wrong magic", [this] { descriptor(0, 0, 0, 0, 0, 0, 0x6E6F6D66); }, ""},
        {"eight words", [this] { descriptor(0, 0, 0, 0, 0, 0, 0x6E6F6D67, 8); }, ""},
        {"no bytes per bin", [this] { descriptor(BINS, 0x1000, 0x2000, 0, 0, 0); }, ""},
        {"high below low", [this] { descriptor(BINS, 0x2000, 0x1000, 4, 0, 0); }, ""},
        {"arcs that loop",
         [this] {
             descriptor(0, 0, 0, 0, TABLE, TABLE + 8);
             call_graph(NODES + 12);
         },
         "\nGMON data upload failed\n"},
        {"a node without arcs",
         [this] {
             descriptor(0, 0, 0, 0, TABLE, TABLE + 8);
             call_graph();
             put({{NODES + 8, {0}}});
         },
         "\nGMON data upload failed\n"},
        {"a misaligned arc",
         [this] {
             descriptor(0, 0, 0, 0, TABLE, TABLE + 8);
             call_graph(NODES + 2);
         },
         "\nGMON data upload failed\n"},
        {"Ctrl-C",
         [this] {
             descriptor(BINS, 0x1000, 0x2000, 4, TABLE, TABLE + 8);
             tova2::control_c_received = 1;
         },
         "\nGMON data upload cancelled\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        tova2::control_c_received = 0;
        c.setup();
        std::string out;
        EXPECT_EQ(write(out), -1);
        EXPECT_FALSE(std::filesystem::exists(m_file));
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    }
    // A device named as the profile file stays after a failed upload (a
    // node like /dev/full in the test's folder: writes to it fail).
    const std::string device = (m_dir / "full").string();
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
    {
        tova2::control_c_received = 0;
        descriptor(0, 0, 0, 0, 0, 0);  // the header alone: only the write can fail
        profile_prepare(device.c_str());
        std::string shown;
        EXPECT_EQ(write(shown), -1);
        EXPECT_NE(shown.find("\nGMON data upload failed\n"), std::string::npos) << shown;
        EXPECT_TRUE(std::filesystem::is_character_file(device));
    }
    // Without a file prepared nothing is read or written.
    profile_prepare(nullptr);
    std::string out;
    EXPECT_EQ(write(out), 0);
    EXPECT_EQ(out, "");
}

// gprof reads the file against a program whose functions sit at the
// histogram's addresses: main at 0x1000, callee at 0x1100, other at 0x1200.
TEST_F(Tova2Profile, GprofReadsSamplesAndArcs)
{
    const std::filesystem::path source = m_dir / "program.s";
    std::ofstream(source) << ".text\n.globl _start, main, callee, other\n"
                             ".type main,@function\n.type callee,@function\n.type other,@function\n"
                             "_start:\nmain:\n.fill 0x100,1,0x90\n"
                             "callee:\n.fill 0x100,1,0x90\n"
                             "other:\n.fill 0xE00,1,0x90\n"
                             ".size main,0x100\n.size callee,0x100\n.size other,0xE00\n";
    const std::string object = (m_dir / "program.o").string(), program = (m_dir / "program").string();
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    ASSERT_TRUE(thr_run_process({"as", "--32", "-o", object, source.string()}, options, result)) << result.error_output;
    ASSERT_EQ(result.status, 0) << result.error_output;
    ASSERT_TRUE(thr_run_process({"ld", "-m", "elf_i386", "-Ttext=0x1000", "-o", program, object}, options, result));
    ASSERT_EQ(result.status, 0) << result.error_output;

    // Samples: 4 bytes a bin; main's bins hold 10 in all, callee's 30.
    descriptor(BINS, 0x1000, 0x2000, 4, TABLE, TABLE + 8);
    std::vector<uint32_t> bins(512, 0);
    bins[0] = 10;  // bin 0 (main)
    bins[32] = 30;  // bin 64 (callee)
    put({{BINS, bins}});
    call_graph();
    std::string out;
    ASSERT_EQ(write(out), 0);
    ASSERT_TRUE(thr_run_process({"gprof", "-b", program, m_file}, options, result));
    ASSERT_EQ(result.status, 0) << result.error_output;
    const std::string& report = result.output;
    // The flat profile: 40 samples at 1000 a second, callee three quarters.
    const auto line_of = [&](const std::string& name) {
        const size_t at = report.find("  " + name + "\n");
        if (at == std::string::npos)
            return std::string();
        const size_t start = report.rfind('\n', at) + 1;
        return report.substr(start, at - start);
    };
    EXPECT_EQ(line_of("callee").rfind(" 75.00      0.03     0.03        9 ", 0), 0u) << report;
    EXPECT_EQ(line_of("main").rfind(" 25.00      0.04     0.01 ", 0), 0u) << report;
    // The call graph: callee called 7 times from main and 2 from other.
    EXPECT_NE(report.find("7/9           callee"), std::string::npos) << report;
    EXPECT_NE(report.find("2/9           callee"), std::string::npos) << report;
}

}  // namespace
