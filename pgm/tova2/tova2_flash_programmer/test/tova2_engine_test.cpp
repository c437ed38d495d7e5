// Runs of the engine against the simulated soft-CPU system.
#include "tova2_test_system.h"

#include "messaging.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t NONE = 0xFFFFFFFF;
TEST_FLASH_KIND* s_kind = nullptr;
unsigned s_kind_flags = 1;
unsigned s_stop_after = 0;
bool s_lie = false;
unsigned s_fail_checksum_call = 0;

FLASHPROG* make_kind(const TOVA2_PROGRAMMER_ENGINE&, TOVA2FLASH* flash)
{
    s_kind = new TEST_FLASH_KIND(flash, {{0, 16, TEST_SIM_BLOCK}}, s_kind_flags);
    s_kind->stop_after_erases = s_stop_after;
    s_kind->lie_on_program = s_lie;
    s_kind->fail_checksum_call = s_fail_checksum_call;
    return s_kind;
}

struct RUN
{
    const char* file = nullptr;
    uint32_t sidp = NONE;
    uint32_t id = 0;
    uint32_t timestamp = 0;
    bool id_given = false;
    bool timestamp_given = false;
    bool accept_bad_sysid = false;
    bool verify = false;
    bool kelso = false;
    bool kelsq = false;
    bool go = false;
    bool keep_nearby = true;
    uint32_t erase_start = 0;
    uint32_t erase_size = 0;
    const char* read_file = nullptr;
    uint32_t read_start = 0;
    uint32_t read_size = 0;
};

class EngineRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_kind_flags = 1;
        s_stop_after = 0;
        s_lie = false;
        s_fail_checksum_call = 0;
        TOVA2_PROGRAMMER_ENGINE::set_flash_kind_factory(&make_kind);
    }
    void TearDown() override { TOVA2_PROGRAMMER_ENGINE::set_flash_kind_factory(nullptr); }

    std::string write_image(const std::string& name, uint32_t address, const std::vector<unsigned char>& data)
    {
        MEMAREA area;
        area.insert_data(address, data.data(), static_cast<uint32_t>(data.size()));
        const std::string path = std::string(::testing::TempDir()) + name;
        area.write_file(path.c_str());
        return path;
    }

    unsigned run(const RUN& r)
    {
        TOVA2_PROGRAMMER_ENGINE engine;
        engine.arguments_parser(nullptr, r.read_file, nullptr, TEST_FLASH_BASE, NONE, r.erase_start, r.erase_size,
                                r.read_start, r.read_size, r.sidp, r.timestamp, r.id, -1, -1, 0, false, r.kelso, false, r.kelsq, false,
                                false, false, false, false, r.verify, r.keep_nearby, r.go, false, r.timestamp_given,
                                r.id_given, r.accept_bad_sysid, false, false, false, false, false);
        if (r.file != nullptr)
            engine.process_file_input(r.file);
        return engine.execute();
    }

    TEST_SYSTEM sim;
};

std::vector<unsigned char> pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(i * 13 + seed);
    return data;
}

}  // namespace

TEST_F(EngineRun, ProgramsOnlyTheChangedBlocksAndKeepsNearbyBytes)
{
    // Old contents everywhere, so kept bytes are visible.
    auto& flash = sim.flash->contents();
    const std::vector<unsigned char> old = pattern(flash.size(), 99);
    flash = old;
    const std::vector<unsigned char> image = pattern(3 * TEST_SIM_BLOCK - 100, 1);
    std::vector<unsigned char> expected = old;
    std::copy(image.begin(), image.end(), expected.begin() + 50);
    const std::string file = write_image("engine_a.srec", 50, image);
    {
        MSG_CAPTURE capture;
        EXPECT_EQ(run({.file = file.c_str()}), 0u);
        const auto infos = capture.texts(MSG_KIND_INFO);
        EXPECT_TRUE(has(infos, "Device contents checksummed OK"));
        // Progress goes out as messages, block by block.
        EXPECT_TRUE(has(infos, "00000000 ( 0%): Erasing"));
        EXPECT_TRUE(has(infos, "00002000 (66%): Erasing"));
        EXPECT_TRUE(has(infos, "00001000 (33%): Programming"));
        EXPECT_EQ(flash, expected);
        for (uint32_t b = 0; b < 16; ++b)
            EXPECT_EQ(sim.flash->erase_count(b), b < 3 ? 1u : 0u) << b;
    }
    // The same image again: nothing to do.
    sim.flash->reset_counts();
    {
        MSG_CAPTURE capture;
        EXPECT_EQ(run({.file = file.c_str()}), 0u);
        EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "Erase not required"));
        EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "No change to device contents"));
        EXPECT_EQ(TEST_FLASH_KIND::last_program_calls, 0u);
        for (uint32_t b = 0; b < 16; ++b)
            EXPECT_EQ(sim.flash->erase_count(b), 0u);
    }
    // One byte changed in the second block: only that block is redone.
    std::vector<unsigned char> changed = image;
    changed[TEST_SIM_BLOCK + 7] ^= 0x5A;
    const std::string file2 = write_image("engine_b.srec", 50, changed);
    expected[50 + TEST_SIM_BLOCK + 7] ^= 0x5A;
    sim.flash->reset_counts();
    EXPECT_EQ(run({.file = file2.c_str()}), 0u);
    EXPECT_EQ(flash, expected);
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(sim.flash->erase_count(b), b == 1 ? 1u : 0u) << b;
    // The processor is left paused with the registers refilled and the PC at
    // the reset vector.
    uint32_t pc = 0, r5 = 0;
    ASSERT_TRUE(sim.system.reg_read(32, pc));
    ASSERT_TRUE(sim.system.reg_read(5, r5));
    EXPECT_EQ(pc, 0x100u);
    EXPECT_EQ(r5, 0xDEADBEEFu);
}

TEST_F(EngineRun, ExitStatuses)
{
    const std::string file = write_image("engine_c.srec", 0, pattern(600, 3));
    struct CASE
    {
        const char* name;
        RUN run;
        int open_result;
        int open_error;
        unsigned status;
    };
    const CASE cases[] = {
        {"success", {.file = file.c_str()}, 0, 0, 0},
        {"id mismatch refused", {.file = file.c_str(), .sidp = TEST_SYSID_BASE, .id = 7, .id_given = true}, 0, 0, 1},
        {"timestamp mismatch accepted",
         {.file = file.c_str(), .sidp = TEST_SYSID_BASE, .id = 0x1234ABCD, .timestamp = 5, .timestamp_given = true,
          .accept_bad_sysid = true},
         0, 0, 1},
        {"id verified", {.file = file.c_str(), .sidp = TEST_SYSID_BASE, .id = 0x1234ABCD, .id_given = true}, 0, 0, 0},
        {"no processor", {.file = file.c_str()}, -10, 256, 2},
        {"target busy", {.file = file.c_str()}, -6, 0, 4},
        {"several cables", {.file = file.c_str()}, -10, 1, 8},
        {"chain trouble", {.file = file.c_str()}, -3, 0, 8},
        {"two flash kinds", {.file = file.c_str(), .kelso = true, .kelsq = true}, 0, 0, 16},
        {"verify without files", {.verify = true}, 0, 0, 16},
    };
    for (const CASE& c : cases)
    {
        sim.open_result = c.open_result;
        sim.open_error = c.open_error;
        MSG_CAPTURE capture;
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(c.run), c.status) << c.name;
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(EngineRun, FinalChecksumMismatchGivesFive)
{
    s_lie = true;
    const std::string file = write_image("engine_d.srec", 0, pattern(5000, 4));
    MSG_CAPTURE capture;
    EXPECT_EQ(run({.file = file.c_str()}), 5u);
    EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Verify failed at offset 0"));
    EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Verify failed at offset 1000"));
}

TEST_F(EngineRun, FailedFinalChecksumIsAFailure)
{
    // An erase-only run whose final checksum request fails: the blocks it
    // erased are not taken for checked.
    s_fail_checksum_call = 2;
    sim.flash->contents().assign(sim.flash->size(), 0);
    MSG_CAPTURE capture;
    EXPECT_EQ(run({.erase_start = 0, .erase_size = 2 * TEST_SIM_BLOCK}), 5u);
    EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Verify failed at offset 0"));
    EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Verify failed at offset 1000"));
    EXPECT_FALSE(has(capture.texts(MSG_KIND_INFO), "Device contents checksummed OK"));
    EXPECT_EQ(sim.flash->contents()[0], 0xFF);
}

TEST_F(EngineRun, StopDuringEraseEndsWith127)
{
    s_stop_after = 1;
    sim.flash->contents().assign(sim.flash->size(), 0);
    const std::string file = write_image("engine_e.srec", 0, pattern(3 * TEST_SIM_BLOCK, 5));
    MSG_CAPTURE capture;
    EXPECT_EQ(run({.file = file.c_str()}), 127u);
    EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "Erase cancelled"));
    EXPECT_EQ(TEST_FLASH_KIND::last_program_calls, 0u);
    EXPECT_EQ(sim.flash->erase_count(1), 0u);
}

TEST_F(EngineRun, MonitorTimeoutAndDeadMonitorFailTheEraseWithoutHanging)
{
    const std::string file = write_image("engine_f.srec", 0, pattern(100, 6));
    for (SOFTCPU_FAULT fault : {SOFTCPU_FAULT_COMMAND_TIMEOUT, SOFTCPU_FAULT_MONITOR_DIES})
    {
        sim.flash->contents().assign(sim.flash->size(), 0);  // every block needs an erase
        MSG_CAPTURE capture;
        // The fault hits the first command after the checksums.
        s_kind_flags = 0;
        sim.system.set_fault(fault);
        const unsigned long before = gen_get_tick_count();
        EXPECT_EQ(run({.file = file.c_str()}), 1u) << fault;
        EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Erase failed at offset 0"));
        EXPECT_GE(gen_get_tick_count() - before, 20000ul);  // the erase time-out ran on the virtual clock
    }
}

TEST_F(EngineRun, FailedDebugMemoryReadIsAnError)
{
    const std::string file = write_image("engine_g.srec", 0, pattern(100, 7));
    sim.flash->contents().assign(sim.flash->size(), 0);
    s_kind_flags = 0;
    sim.system.set_fault(SOFTCPU_FAULT_READ_FAILS);
    MSG_CAPTURE capture;
    // The monitor start reads the ready word: the failed read makes the
    // erase fail instead of taking a stale word as an answer.
    EXPECT_NE(run({.file = file.c_str()}), 0u);
    EXPECT_FALSE(capture.texts(MSG_KIND_ERROR).empty());
}

TEST_F(EngineRun, ReadsTheFlashIntoAFile)
{
    auto& flash = sim.flash->contents();
    flash = pattern(flash.size(), 8);
    const std::string out = std::string(::testing::TempDir()) + "engine_read.srec";
    MSG_CAPTURE capture;
    EXPECT_EQ(run({.read_file = out.c_str()}), 0u);
    MEMAREA back;
    ASSERT_EQ(back.read_file(out.c_str()), MEMAREA_OK);
    EXPECT_EQ(back.total(), flash.size());
    uint32_t found = 0, length = 0;
    const unsigned char* bytes = nullptr;
    ASSERT_TRUE(back.extract_data(0x3000, 16, found, length, bytes));
    EXPECT_TRUE(std::equal(bytes, bytes + 16, flash.begin() + 0x3000));
}

// A read range that runs past the flash's end is refused; no short or
// empty file stands for bytes the flash does not have.
TEST_F(EngineRun, AReadRangePastTheFlashEndIsRefused)
{
    const uint32_t size = static_cast<uint32_t>(sim.flash->contents().size());
    const std::string out = std::string(::testing::TempDir()) + "engine_read_past.srec";
    const std::pair<uint32_t, uint32_t> ranges[] = {{size - 16, 256}, {size, 16}, {size + 0x1000, 0}};
    for (const auto& [start, length] : ranges)
    {
        SCOPED_TRACE(start);
        std::remove(out.c_str());
        MSG_CAPTURE capture;
        EXPECT_EQ(run({.read_file = out.c_str(), .read_start = start, .read_size = length}), 8u);
        EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Can't read past end of device"));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_EQ(run({.read_file = out.c_str(), .read_start = size - 16, .read_size = 16}), 0u);
    MEMAREA back;
    ASSERT_EQ(back.read_file(out.c_str()), MEMAREA_OK);
    EXPECT_EQ(back.total(), 16u);
}

// The handler is main's to install; a run leaves the process's alone, and a
// read file that cannot be written fails the run.
TEST_F(EngineRun, ARunLeavesTheInterruptHandlerAloneAndChecksItsReadFile)
{
    const auto mine = [](int) {};
    const auto before = std::signal(SIGINT, mine);
    const std::string out = std::string(::testing::TempDir()) + "no_such_folder/engine_read.srec";
    MSG_CAPTURE capture;
    EXPECT_EQ(run({.read_file = out.c_str()}), 4u);
    EXPECT_TRUE(has(capture.texts(MSG_KIND_ERROR), "Unable to write to file " + out));
    EXPECT_EQ(std::signal(SIGINT, before), static_cast<void (*)(int)>(mine));
}

std::vector<unsigned> g_first_percents;
std::vector<unsigned> g_second_percents;

// Each engine reports its own changes of percentage.
TEST(EngineRunProgress, TwoEnginesReportTheirOwnPercentages)
{
    TOVA2_PROGRAMMER_ENGINE first;
    TOVA2_PROGRAMMER_ENGINE second;
    first.set_progress_func([](unsigned percent) { g_first_percents.push_back(percent); });
    second.set_progress_func([](unsigned percent) { g_second_percents.push_back(percent); });
    first.set_percent_complete(40);
    second.set_percent_complete(40);
    second.set_percent_complete(40);
    first.set_percent_complete(70);
    EXPECT_EQ(g_first_percents, (std::vector<unsigned>{40, 70}));
    EXPECT_EQ(g_second_percents, std::vector<unsigned>{40});
}

TEST_F(EngineRun, GoLetsTheProcessorRun)
{
    const std::string file = write_image("engine_h.srec", 0, pattern(64, 9));
    MSG_CAPTURE capture;
    EXPECT_EQ(run({.file = file.c_str(), .go = true}), 0u);
    EXPECT_TRUE(sim.system.running());
    EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "Starting processor at reset vector (0x00000100)"));
}
