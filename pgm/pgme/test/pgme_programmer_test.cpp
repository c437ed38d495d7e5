// The facade: hardware selection, the progress filter of each engine, the
// stop flag across threads and the JTAG clock helpers.
#include "pgme_programmer.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::vector<unsigned> seen_a, seen_b;
void record_a(unsigned percent)
{
    seen_a.push_back(percent);
}
void record_b(unsigned percent)
{
    seen_b.push_back(percent);
}

class PgmeProgrammer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seen_a.clear();
        seen_b.clear();
        vji_test_reset();
        gen_clock_use_virtual(true);
    }
    void TearDown() override
    {
        vji_test_reset();
        gen_clock_use_virtual(false);
    }
};

TEST_F(PgmeProgrammer, ProgressFilterPassesOnlyChangedValues)
{
    PGME_PROGRAMMER engine;
    engine.set_progress_func(record_a);
    EXPECT_EQ(engine.get_progress_func(), &record_a);
    for (unsigned percent : {0u, 0u, 5u, 5u, 6u, 100u, 100u, 0u})
        engine.set_percent_complete(percent);
    // The first 0 reaches no callback: the filter starts at 0.
    EXPECT_EQ(seen_a, (std::vector<unsigned>{5, 6, 100, 0}));
}

TEST_F(PgmeProgrammer, TwoEnginesDoNotFilterEachOthersProgress)
{
    PGME_PROGRAMMER window, tool;
    window.set_progress_func(record_a);
    tool.set_progress_func(record_b);
    window.set_percent_complete(40);
    tool.set_percent_complete(40);
    window.set_percent_complete(41);
    tool.set_percent_complete(41);
    EXPECT_EQ(seen_a, (std::vector<unsigned>{40, 41}));
    EXPECT_EQ(seen_b, (std::vector<unsigned>{40, 41}));
}

TEST_F(PgmeProgrammer, ExternalMeterReceivesValuesWithoutCallback)
{
    PGME_PROGRAMMER engine;
    unsigned meter = 999;
    engine.set_external_progress_meter(&meter);
    engine.set_percent_complete(0);
    EXPECT_EQ(meter, 999u);
    engine.set_percent_complete(37);
    EXPECT_EQ(meter, 37u);
}

TEST_F(PgmeProgrammer, ProgressCallbackTurnsWorkIntoPercentAndSurvivesAZeroTotal)
{
    PGME_PROGRAMMER engine;
    engine.set_progress_func(record_a);
    PGME_PROGRAMMER::PROGRESS_CONTEXT context{&engine, 3000000000u};
    PGME_PROGRAMMER::progress_callback(&context, 1500000000u);  // the product needs 64 bits
    PGME_PROGRAMMER::PROGRESS_CONTEXT empty{&engine, 0};
    PGME_PROGRAMMER::progress_callback(&empty, 0);
    EXPECT_EQ(seen_a, (std::vector<unsigned>{50, 100}));
}

TEST_F(PgmeProgrammer, HardwareSelectionByPersistentId)
{
    PGME_PROGRAMMER engine;
    EXPECT_FALSE(engine.request_hardware());
    EXPECT_FALSE(engine.set_hardware(4242));
    EXPECT_EQ(engine.get_vji_feautures(), 0u);
    EXPECT_EQ(engine.get_vji_pid(), 0u);
    EXPECT_EQ(engine.get_chain_id(), nullptr);
    EXPECT_EQ(engine.get_vji_hardware_name(), nullptr);

    // The built-in sample board: persistent id 1, an active-serial cable, fixed.
    ASSERT_TRUE(engine.set_hardware(1));
    EXPECT_EQ(engine.get_vji_pid(), 1u);
    EXPECT_EQ(engine.get_vji_feautures(), unsigned(VJI_FEATURE_ACTIVE_SERIAL | VJI_FEATURE_FIXED));
    EXPECT_STREQ(engine.get_vji_hardware_name(), "ByteLancer II");
    EXPECT_NE(engine.get_chain_id(), nullptr);
    EXPECT_TRUE(engine.request_hardware());
    EXPECT_TRUE(engine.release_hardware());
    EXPECT_EQ(PGME_PROGRAMMER::get_jtagclk(engine.get_chain_id()), 24000000u);
    EXPECT_TRUE(PGME_PROGRAMMER::is_jtagclk_auto_adjust_enabled(engine.get_chain_id()));
    EXPECT_EQ(PGME_PROGRAMMER::get_jtagclk(nullptr), 0u);
    EXPECT_FALSE(PGME_PROGRAMMER::is_jtagclk_auto_adjust_enabled(nullptr));

    EXPECT_FALSE(engine.set_hardware(4242));
    EXPECT_EQ(engine.get_chain_id(), nullptr);
}

TEST_F(PgmeProgrammer, ClockTexts)
{
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, ""}, {6000000, "6 MHz"}, {24000, "24 kHz"}, {1500, "1500 Hz"}, {1000000000, "1000 MHz"},
        {1001, "1001 Hz"}, {1000, "1 kHz"}};
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(PGME_PROGRAMMER::convert_jtagclk_to_string(hz, true), text) << hz;
}

TEST_F(PgmeProgrammer, StopFromAnotherThreadIsSeen)
{
    PGME_PROGRAMMER engine;
    EXPECT_FALSE(engine.get_user_stop());
    std::thread window([&engine] { engine.set_user_stop(true); });
    window.join();
    EXPECT_TRUE(engine.get_user_stop());
    EXPECT_TRUE(*engine.get_user_stop_ptr());
    engine.set_user_stop(false);
    EXPECT_FALSE(*engine.get_user_stop_ptr());
}

TEST_F(PgmeProgrammer, CallbacksAreKept)
{
    PGME_PROGRAMMER engine;
    auto remove = [](PGM_CHAIN_ELEMENT*) {};
    auto done = [](std::vector<PGM_CHAIN_ELEMENT*>) {};
    engine.set_remove_element_callback(remove);
    engine.set_programming_done_device_chain_callback(done);
    EXPECT_EQ(engine.get_remove_element_callback(), static_cast<PGME_PROGRAMMER::REMOVE_ELEMENT_CALLBACK>(remove));
    EXPECT_EQ(engine.get_programming_done_device_chain_callback(),
              static_cast<PGME_PROGRAMMER::PROGRAMMING_DONE_CALLBACK>(done));
    // Each engine owns a soft-CPU flash programmer of its own.
    PGME_PROGRAMMER other;
    EXPECT_NE(engine.get_tova2_engine(), nullptr);
    EXPECT_NE(engine.get_tova2_engine(), other.get_tova2_engine());
}

}  // namespace
