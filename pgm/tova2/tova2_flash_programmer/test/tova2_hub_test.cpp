// The engine over the debug hub: the built-in board "softcpu" holds the
// soft-CPU system as a hub node, reached through the JTAG client.
#include "tova2_test_system.h"

#include "debughub.h"
#include "messaging.h"
#include "zentrel_sim_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Runs the engine from settings to exit status against a simulated board: program an image,
// program it again, read it back, then ask for an instance that isn't there. run makes a new
// engine each time, so what one run passes to the next is the content of the flash. The fixture
// installs make_kind as the engine's flash factory before the test and removes it afterwards.
constexpr uint32_t NONE = 0xFFFFFFFF;

FLASHPROG* make_kind(const TOVA2_PROGRAMMER_ENGINE&, TOVA2FLASH* flash)
{
    return new TEST_FLASH_KIND(flash, {{0, 16, TEST_SIM_BLOCK}}, 1);
}

// Pass either file to program or read_file to read. The read range is 0x2000 bytes from 0, enough
// for an image that ends at 0x10 + 5000 = 0x1398. An instance of -1 leaves the choice to the
// engine.
unsigned run(const char* file, const char* read_file, int instance)
{
    TOVA2_PROGRAMMER_ENGINE engine;
    engine.arguments_parser("USB-3", read_file, nullptr, TEST_FLASH_BASE, NONE, 0, 0, 0, 0x2000, TEST_SYSID_BASE,
                            1700000000, 0x1234ABCD, -1, instance, 0, false, false, false, false, false, false, false,
                            false, false, false, true, false, false, true, true, false, false, false, false, false,
                            false);
    if (file != nullptr)
        engine.process_file_input(file);
    return engine.execute();
}

// The flash keeps what a run wrote: the state folder of the test's own
// starts it erased.
class HubRun : public ZENTREL_SIM_TEST
{
protected:
    HubRun() : ZENTREL_SIM_TEST("tova2_", "softcpu:sample") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        TOVA2_PROGRAMMER_ENGINE::set_flash_kind_factory(&make_kind);
    }
    void TearDown() override
    {
        // The factory is static state of the engine class; left in place, it would serve later
        // tests too.
        TOVA2_PROGRAMMER_ENGINE::set_flash_kind_factory(nullptr);
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
};

}  // namespace

TEST_F(HubRun, ProgramsReadsBackAndFindsNoChange)
{
    std::vector<unsigned char> data(5000);
    // Neighbouring bytes differ, so data shifted by one byte wouldn't compare equal.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 3 + 1);
    MEMAREA image;
    image.insert_data(0x10, data.data(), 5000);
    const std::string file = (m_dir / "hub_image.srec").string();
    image.write_file(file.c_str());
    {
        // Each run has its own capture, so a text found below comes from that run alone.
        MSG_CAPTURE capture;
        EXPECT_EQ(run(file.c_str(), nullptr, -1), 0u);
        const auto infos = capture.texts(MSG_KIND_INFO);
        // The settings gave -1 for device and instance; the message shows what the engine picked.
        EXPECT_TRUE(has(infos, "Using cable \"ByteLancer II [USB-3]\", device 1, instance 0x00"));
        EXPECT_TRUE(has(infos, "verified"));
        EXPECT_TRUE(has(infos, "Device contents checksummed OK"));
    }
    {
        MSG_CAPTURE capture;
        // Instance 0 names the node that the first run found by itself, so the same image is
        // already there.
        EXPECT_EQ(run(file.c_str(), nullptr, 0), 0u);
        EXPECT_TRUE(has(capture.texts(MSG_KIND_INFO), "No change to device contents"));
    }
    const std::string out = (m_dir / "hub_read.srec").string();
    {
        MSG_CAPTURE capture;
        EXPECT_EQ(run(nullptr, out.c_str(), -1), 0u);
    }
    MEMAREA back;
    ASSERT_EQ(back.read_file(out.c_str()), MEMAREA_OK);
    uint32_t found = 0, length = 0;
    const unsigned char* bytes = nullptr;
    ASSERT_TRUE(back.extract_data(0x10, 5000, found, length, bytes));
    EXPECT_EQ(found, 0x10u);
    EXPECT_TRUE(std::equal(bytes, bytes + 100, data.begin()));
    {
        MSG_CAPTURE capture;
        EXPECT_EQ(run(file.c_str(), nullptr, 5), 2u);  // no such instance
    }
}
