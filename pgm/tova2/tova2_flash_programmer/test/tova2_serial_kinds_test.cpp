// The serial and quad serial flash kinds on the in-process soft-CPU system,
// with the SPI controller and the quad serial controller models in front of
// the serial NOR flash model.
#include "tova2_test_system.h"

#include "flashprog_kelso.h"
#include "messaging.h"
#include "quad_spi_controller.h"
#include "spi_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr uint32_t SERIAL_BASE = 0x300000;
constexpr uint32_t WINDOW = 0x1000000;
constexpr uint32_t CSR = 0x380000;

size_t count(const std::vector<std::string>& texts, const std::string& text)
{
    return size_t(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& t) { return t.find(text) != std::string::npos; }));
}

std::shared_ptr<SPI_NOR_FLASH> serial_flash(uint32_t size, uint32_t id)
{
    SPI_NOR_CONFIG config;
    config.size = size;
    config.id[0] = uint8_t(id >> 16);
    config.id[1] = uint8_t(id >> 8);
    config.id[2] = uint8_t(id);
    return std::make_shared<SPI_NOR_FLASH>(config);
}

class SerialKinds : public ::testing::Test
{
protected:
    std::shared_ptr<SPI_CONTROLLER> attach_spi(uint32_t address, std::shared_ptr<SPI_NOR_FLASH> flash,
                                               const SPI_CONTROLLER_CONFIG& config = {})
    {
        auto controller = std::make_shared<SPI_CONTROLLER>(std::move(flash), config);
        sim.system.add_spi_controller(address, SPI_CONTROLLER::REGISTER_BYTES, controller);
        return controller;
    }
    std::shared_ptr<QUAD_SPI_CONTROLLER> attach_quad(const QUAD_SPI_CONTROLLER_CONFIG& config)
    {
        auto controller = std::make_shared<QUAD_SPI_CONTROLLER>(serial_flash(0x1000000, 0x20BA18), 0x10000, config);
        sim.system.add_flash(WINDOW, controller, CSR);
        sim.system.add_slave(CSR, QUAD_SPI_CONTROLLER::CSR_BYTES, controller->csr_block());
        return controller;
    }
    static TOVA2_RUN_SETTINGS serial(const char* file = nullptr)
    {
        TOVA2_RUN_SETTINGS s;
        s.file = file;
        s.base = SERIAL_BASE;
        s.kelso = true;
        return s;
    }

    TEST_SYSTEM sim;
};

}  // namespace

TEST_F(SerialKinds, ControllerSearchSkipsOtherRegistersAndRestoresThem)
{
    // RAM at base and base + 0x100 looks like registers, but every select
    // bit holds a value; the controller sits at base + 0x200.
    auto ram = std::make_shared<SOFTCPU_RAM>(0x200);
    ram->contents()[12] = 0x05;  // "SPI_CONTROL"
    ram->contents()[20] = 0x02;  // "SPI_SLAVE_SEL"
    sim.system.add_slave(SERIAL_BASE, 0x200, ram);
    SPI_CONTROLLER_CONFIG config;
    config.control = 0x40;
    auto controller = attach_spi(SERIAL_BASE + 0x200, serial_flash(0x200000, 0x202015), config);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    TOVA2_RUN_SETTINGS read = serial();
    const std::string out = std::string(::testing::TempDir()) + std::to_string(getpid()) + "_kelso_read.srec";
    read.read_file = out.c_str();
    read.read_size = 16;
    ASSERT_EQ(tova2_run(read), 0u);
    const auto debug = capture.texts(MSG_KIND_DEBUG);
    EXPECT_EQ(count(debug, "  Not here: SPI_SLAVE_SEL has 32 valid bits (should be between 1 and 16)"), 2u);
    EXPECT_EQ(count(debug, "Looking for KELSO registers at address 0x00300200 (with 32bit alignment)"), 1u);
    EXPECT_EQ(count(debug, "  Valid registers found"), 1u);
    EXPECT_EQ(count(debug, "Using KELSO size information from section [KELSO-202015]"), 1u);
    EXPECT_EQ(count(debug, "Device size is 2MByte (16Mbit)"), 1u);
    EXPECT_EQ(ram->contents()[12], 0x05);
    EXPECT_EQ(ram->contents()[20], 0x02);
    EXPECT_EQ(controller->slave_select(), 1u);
    EXPECT_EQ(controller->control(), 0u);
}

TEST_F(SerialKinds, SelectBitsMustBeTheLowestOnes)
{
    SPI_CONTROLLER_CONFIG config;
    config.slaves = 3;
    config.stray_select = 0x20;
    attach_spi(SERIAL_BASE, serial_flash(0x200000, 0x202015), config);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_EQ(tova2_run(serial()), 8u);
    EXPECT_EQ(count(capture.texts(MSG_KIND_DEBUG), "  Not here: bit 5 of SPI_SLAVE_SEL works but bit 3 doesn't"), 1u);
    const auto errors = capture.texts(MSG_KIND_ERROR);
    EXPECT_EQ(count(errors, "No KELSO registers found: tried looking at addresses    "), 1u);
    EXPECT_EQ(count(errors, " 0x00300300 and"), 1u);
}

TEST_F(SerialKinds, IdentificationAndLayoutData)
{
    const std::string override_file = std::string(::testing::TempDir()) + std::to_string(getpid()) + "_kelso.txt";
    std::ofstream(override_file) << "[KELSO-123456]\nsector_size = 0x10000\nsector_count = 32\n"
                                    "[KELSO-123457]\nsector_size = 65536\nsector_count = 0\n";
    struct CASE
    {
        const char* name;
        uint32_t id;
        uint8_t signature;
        unsigned status;
        std::vector<std::string> errors;
        const char* debug;
    } cases[] = {
        {"nothing answers", 0xFFFFFF, 0xFF, 8,
         {"KELSO identifier and signature are all ones - please check for data stuck high",
          "No KELSO layout data - looking for section [KELSO-FF]", "Unable to use KELSO device"},
         "KELSO device doesn't support RDID command"},
        {"known by its signature", 0xFFFFFF, 0x13, 0, {}, "Using KELSO size information from section [KELSO-13]"},
        {"sector size not decimal", 0x123456, 0x14, 8, {"KELSO bad sector_size in section [KELSO-123456]"},
         "KELSO identifier is 0x123456"},
        {"no sectors", 0x123457, 0x14, 8, {"KELSO bad sector_count value in section [KELSO-123457]"},
         "KELSO signature is 0x14"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        TEST_SYSTEM own;
        SPI_NOR_CONFIG config;
        config.id[0] = uint8_t(c.id >> 16);
        config.id[1] = uint8_t(c.id >> 8);
        config.id[2] = uint8_t(c.id);
        config.signature = c.signature;
        own.system.add_spi_controller(SERIAL_BASE, SPI_CONTROLLER::REGISTER_BYTES,
                                      std::make_shared<SPI_CONTROLLER>(std::make_shared<SPI_NOR_FLASH>(config)));
        TOVA2_RUN_SETTINGS s = serial();
        s.override_file = override_file.c_str();
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(tova2_run(s), c.status);
        for (const std::string& error : c.errors)
            EXPECT_EQ(count(capture.texts(MSG_KIND_ERROR), error), 1u) << error;
        EXPECT_EQ(count(capture.texts(MSG_KIND_DEBUG), c.debug), 1u);
    }
}

TEST_F(SerialKinds, LargeFlashIsProgrammedWithFourByteAddresses)
{
    auto controller = attach_spi(SERIAL_BASE, serial_flash(0x2000000, 0x20BA19));
    SPI_NOR_FLASH& flash = controller->flash();
    // 300 bytes from page offset 0xF0 above 16 MiB: chunks of 16, 256 and 28.
    const uint32_t at = 0x10000F0;
    const std::vector<unsigned char> image = tova2_pattern(300, 7);
    const std::string file = tova2_write_image("kelso4.srec", at, image);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_EQ(tova2_run(serial(file.c_str())), 0u);
    EXPECT_EQ(count(capture.texts(MSG_KIND_DEBUG), "KELSO identifier is 0x20BA19"), 1u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.contents().begin() + at));
    // Nothing landed where the same address read as three bytes points.
    EXPECT_TRUE(std::all_of(flash.contents().begin(), flash.contents().begin() + 0x20000,
                            [](uint8_t b) { return b == 0xFF; }));
    EXPECT_FALSE(flash.four_byte_mode());
    TOVA2_RUN_SETTINGS verify = serial(file.c_str());
    verify.verify = true;
    EXPECT_EQ(tova2_run(verify), 0u);
}

TEST_F(SerialKinds, FailedSwitchToFourByteModeSendsNothing)
{
    auto controller = attach_spi(SERIAL_BASE, serial_flash(0x2000000, 0x20BA19));
    TOVA2FLASH* opened = nullptr;
    int jtag_error = 0;
    ASSERT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &opened, &jtag_error), 0);
    std::unique_ptr<TOVA2FLASH> host(opened);
    host->setup();
    FLASHPROG_KELSO kind(host.get(), SERIAL_BASE, FLASHPROG_KELSO::SEARCH);
    MSG_CAPTURE capture;
    ASSERT_EQ(kind.prepare(), 0);
    const std::vector<unsigned char> data = tova2_pattern(16, 3);
    // The write enable of the switch times out; the monitor is recovered.
    sim.system.set_fault(SOFTCPU_FAULT_COMMAND_TIMEOUT);
    EXPECT_EQ(kind.program_block(0x1000000, 0x1000000, data.data(), 16), 0xFFFFFFFFu);
    EXPECT_EQ(count(capture.texts(MSG_KIND_ERROR), "KELSO write-enable command to enter 4-byte mode failed."), 1u);
    EXPECT_TRUE(std::all_of(controller->flash().contents().begin(), controller->flash().contents().end(),
                            [](uint8_t b) { return b == 0xFF; }));
    sim.system.set_fault(SOFTCPU_FAULT_COMMAND_TIMEOUT);
    EXPECT_EQ(kind.erase_block(0), -1);
    // The next request goes through as it should.
    EXPECT_EQ(kind.program_block(0x1000000, 0x1000000, data.data(), 16), 16u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), controller->flash().contents().begin() + 0x1000000));
    EXPECT_FALSE(controller->flash().four_byte_mode());
    host->close();
}

TEST_F(SerialKinds, QuadSerialRegisterChecksAndIdentification)
{
    struct CASE
    {
        const char* name;
        QUAD_SPI_CONTROLLER_CONFIG config;
        bool second_monitor;
        unsigned status;
        const char* debug;  // a debug line the run writes
        const char* error;  // an error it posts (null: none)
    } cases[] = {
        {"built-in section", {}, false, 0, "Device size is 16MByte (128Mbit)", nullptr},
        {"identifier without a section", {.rd_rdid = 0x1A}, false, 8, "    RD_RDID: 0000001a",
         "No KELSQ layout data - looking for section [KELSQ-1a]"},
        // The register check comes first: bits above the identifier byte
        // are reserved.
        {"identifier register with reserved bits", {.rd_rdid = 0x118}, false, 8,
         "  Not here: RD_RDID register reserved field is not all zeros", "No CSR found at address 0x00380000"},
        {"interrupt status reserved bit", {.isr = 4}, false, 8,
         "  Not here: ISR register reserved field is not all zeros", "No CSR found at address 0x00380000"},
        {"flag status checked by the second monitor", {.flag_status = 0x180}, true, 8,
         "  Not here: FLAG_STATUS register reserved field is not all zeros", "No CSR found at address 0x00380000"},
        {"flag status not read by the first", {.flag_status = 0x180}, false, 0, "KELSQ status is 00000000", nullptr},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        TEST_SYSTEM own;
        auto controller = std::make_shared<QUAD_SPI_CONTROLLER>(serial_flash(0x1000000, 0x20BA18), 0x10000, c.config);
        own.system.add_flash(WINDOW, controller, CSR);
        own.system.add_slave(CSR, QUAD_SPI_CONTROLLER::CSR_BYTES, controller->csr_block());
        TOVA2_RUN_SETTINGS s;
        s.base = WINDOW;
        s.csr = CSR;
        s.kelsq = !c.second_monitor;
        s.kelsq2 = c.second_monitor;
        const std::string out = std::string(::testing::TempDir()) + std::to_string(getpid()) + "_kelsq_read.srec";
        s.read_file = out.c_str();
        s.read_size = 16;
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_EQ(tova2_run(s), c.status);
        const auto debug = capture.texts(MSG_KIND_DEBUG);
        EXPECT_EQ(count(debug, c.debug), 1u);
        EXPECT_EQ(count(debug, "    FLAG_STATUS: "), c.second_monitor ? 1u : 0u);
        if (c.error != nullptr)
        {
            EXPECT_EQ(count(capture.texts(MSG_KIND_ERROR), c.error), 1u);
        }
    }
}
