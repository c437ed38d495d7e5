// The CFI parallel flash kind through the engine on the simulated soft-CPU
// system, with the CFI flash model in a flash slot.
#include "tova2_test_system.h"

#include "cfi_flash.h"
#include "flashprog_cfi.h"
#include "messaging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr uint32_t CFI_BASE = 0x200000;

// Names of this process alone, so that runs side by side keep apart.
std::string temp_path(const std::string& name)
{
    return std::string(::testing::TempDir()) + std::to_string(getpid()) + "_" + name;
}

std::vector<unsigned char> pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(i * 7 + seed);
    return data;
}

class CfiKind : public ::testing::Test
{
protected:
    // Each case gets a system of its own; the last one built is the one
    // the engine's link reaches.
    std::shared_ptr<CFI_FLASH> attach(const CFI_FLASH_CONFIG& config)
    {
        sim.reset();
        sim = std::make_unique<TEST_SYSTEM>();
        auto flash = std::make_shared<CFI_FLASH>(config);
        sim->system.add_flash(CFI_BASE, flash);
        return flash;
    }

    std::string write_image(const std::string& name, const std::vector<unsigned char>& data)
    {
        MEMAREA area;
        area.insert_data(0, data.data(), static_cast<uint32_t>(data.size()));
        const std::string path = temp_path(name);
        area.write_file(path.c_str());
        return path;
    }

    unsigned run(const char* file, const char* read_file = nullptr, const char* override_file = nullptr,
                 int width = 0)
    {
        TOVA2_PROGRAMMER_ENGINE engine;
        engine.arguments_parser(nullptr, read_file, override_file, CFI_BASE, NONE, 0, 0, 0, 0, NONE, 0, 0, -1, -1,
                                width, false, false, false, false, false, false, false, false, false, false, true,
                                false, false, false, false, false, false, false, false, false, false);
        if (file != nullptr)
            engine.process_file_input(file);
        return engine.execute();
    }

    void TearDown() override
    {
        sim.reset();
        TOVA2FLASH::bMode_1616 = false;
    }

    std::unique_ptr<TEST_SYSTEM> sim;
};

CFI_FLASH_CONFIG layout(uint32_t chip_bytes, uint32_t command_set, uint16_t interface_code)
{
    CFI_FLASH_CONFIG c;
    c.chip_bytes = chip_bytes;
    c.command_set = command_set;
    c.interface_code = interface_code;
    c.block_size = 0x2000 * chip_bytes;
    c.block_count = 8;
    return c;
}

CFI_FLASH_CONFIG paired(uint32_t command_set)
{
    CFI_FLASH_CONFIG c = layout(2, command_set, 2);
    c.chips = 2;
    c.block_size = 0x4000;
    return c;
}

}  // namespace

TEST_F(CfiKind, FindsProgramsVerifiesAndReadsBackEachBusLayout)
{
    struct CASE
    {
        const char* name;
        CFI_FLASH_CONFIG config;
        uint32_t log2_width;
    } cases[] = {
        {"x8 command set 2", layout(1, 2, 0), 3},
        {"x16 command set 2", layout(2, 2, 2), 4},
        {"x32 command set 2", layout(4, 2, 3), 5},
        {"x16 command set 1", layout(2, 1, 1), 4},
        {"two x16 chips, command set 2", paired(2), 5},
        {"two x16 chips, command set 1", paired(1), 5},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CFI_FLASH> flash = attach(c.config);
        const std::vector<unsigned char> image = pattern(flash->size() - 0x300, c.log2_width);
        const std::string file = write_image("cfi_image.srec", image);
        MSG_CAPTURE capture;
        ASSERT_EQ(run(file.c_str()), 0u);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash->contents().begin()));
        // The bytes after the image stay erased.
        EXPECT_EQ(flash->contents().back(), 0xFF);

        // A second run finds the flash already holding the image.
        flash->reset_counts();
        ASSERT_EQ(run(file.c_str()), 0u);
        for (uint32_t block = 0; block < c.config.block_count; ++block)
            EXPECT_EQ(flash->erase_count(block) + flash->program_count(block), 0u) << block;

        const std::string out = temp_path("cfi_back.srec");
        ASSERT_EQ(run(nullptr, out.c_str()), 0u);
        MEMAREA back;
        ASSERT_EQ(back.read_file(out.c_str()), MEMAREA_OK);
        EXPECT_EQ(back.total(), flash->size());
        for (uint32_t at = 0; at < image.size();)
        {
            uint32_t found = 0, length = 0;
            const unsigned char* bytes = nullptr;
            ASSERT_TRUE(back.extract_data(at, static_cast<uint32_t>(image.size()) - at, found, length, bytes));
            ASSERT_EQ(found, at);
            ASSERT_TRUE(std::equal(bytes, bytes + length, image.begin() + at)) << at;
            at += length;
        }
    }
}

TEST_F(CfiKind, ProbeFindsTheWidthOfEachLayout)
{
    struct CASE
    {
        CFI_FLASH_CONFIG config;
        uint32_t log2_width;
    } cases[] = {{layout(1, 2, 0), 3}, {layout(2, 2, 2), 4}, {layout(4, 2, 3), 5}, {layout(2, 3, 1), 4}, {paired(2), 5}};
    for (const CASE& c : cases)
    {
        const std::shared_ptr<CFI_FLASH> flash = attach(c.config);
        TOVA2FLASH* host = nullptr;
        int jtag_error = 0;
        ASSERT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &host, &jtag_error), 0);
        FLASHPROG_CFI kind(host, CFI_BASE, 0);
        MSG_CAPTURE capture;
        EXPECT_EQ(kind.prepare(), 0);
        EXPECT_EQ(kind.log2_width, c.log2_width);
        EXPECT_EQ(TOVA2FLASH::bMode_1616, c.config.chips == 2);
        EXPECT_EQ(kind.device_size, flash->size());
        EXPECT_EQ(kind.command_set, c.config.command_set);
        ASSERT_EQ(kind.regions.size(), 1u);
        EXPECT_EQ(kind.regions[0].size, c.config.block_size);
        delete host;
    }
}

TEST_F(CfiKind, OverrideSuppliesTheTableOfAFlashWithoutQuery)
{
    CFI_FLASH_CONFIG config = layout(2, 2, 1);
    config.has_query = false;
    config.manufacturer = 0x00BF;
    config.device = 0x2789;
    const std::shared_ptr<CFI_FLASH> flash = attach(config);
    const std::string overrides = temp_path("cfi_override");
    std::ofstream(overrides) << "[FLASH-00BF-2789]\nCFI[0x13] = 2\nCFI[0x14] = 0\nCFI[0x27] = 17\n"
                                "CFI[0x28] = 1\nCFI[0x29] = 0\nCFI[0x2A] = 0\nCFI[0x2C] = 1\nCFI[0x2D] = 7\n"
                                "CFI[0x2E] = 0\nCFI[0x2F] = 64\nCFI[0x30] = 0\n";
    const std::vector<unsigned char> image = pattern(5000, 3);
    const std::string file = write_image("cfi_override.srec", image);
    {
        MSG_CAPTURE capture;
        // Without the override data there is nothing to go by.
        EXPECT_EQ(run(file.c_str()), 8u);
    }
    testing::internal::CaptureStdout();
    MSG_CAPTURE capture;
    EXPECT_EQ(run(file.c_str(), nullptr, overrides.c_str()), 0u);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("No CFI table found at address 0x00200000\n"), std::string::npos);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash->contents().begin()));
}

TEST_F(CfiKind, WidthGivenByTheUserThatTheTableRefusesIsReported)
{
    attach(layout(1, 2, 0));
    testing::internal::CaptureStdout();
    MSG_CAPTURE capture;
    EXPECT_EQ(run(nullptr, nullptr, nullptr, 16), 8u);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Ignored CFI table which claims support for 8 because command line includes \"--width "
                           "16\"\n"),
              std::string::npos);
}

TEST_F(CfiKind, PairedChipsFailWhenEitherChipReportsAnError)
{
    CFI_FLASH_CONFIG config = layout(2, 1, 1);
    config.chips = 2;
    config.block_size = 0x4000;
    const std::shared_ptr<CFI_FLASH> flash = attach(config);
    TOVA2FLASH* host = nullptr;
    int jtag_error = 0;
    ASSERT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &host, &jtag_error), 0);
    TOVA2FLASH::bMode_1616 = true;
    ASSERT_TRUE(host->select_cfi_flash(CFI_BASE, 1, 5, 0, flash->size(), 100, 0));
    host->set_host_mode(true);
    const unsigned char word[4] = {0x12, 0x34, 0x56, 0x78};
    MSG_CAPTURE capture;
    EXPECT_EQ(host->program(CFI_BASE, 0, 0, word, 4), 4);
    // Only the second chip holds zeros where ones are wanted: its program
    // error alone fails the word.
    flash->contents()[0x12] = 0x00;
    EXPECT_EQ(host->program(CFI_BASE, 0, 0x10, word, 4), 0);
    TOVA2FLASH::bMode_1616 = false;
    delete host;
}
