// The soft-CPU system's flash controllers over their register blocks, as
// the debug core reaches them one byte at a time.
#include "onchip_flash_controller.h"
#include "quad_spi_controller.h"
#include "spi_controller.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t read_word(SOFTCPU_SLAVE& slave, uint32_t offset)
{
    unsigned char bytes[4] = {};
    EXPECT_TRUE(slave.read(offset, bytes, 4));
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// A word written byte by byte, as the debug core's bus register does.
void write_word(SOFTCPU_SLAVE& slave, uint32_t offset, uint32_t value)
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(value >> (8 * i));
        EXPECT_TRUE(slave.write(offset + i, &byte, 1));
    }
}

std::shared_ptr<SPI_NOR_FLASH> serial_flash()
{
    return std::make_shared<SPI_NOR_FLASH>(SPI_NOR_CONFIG{});
}

}  // namespace

TEST(FlashControllers, SpiControllerSelectsItsFlashThroughSixteenBitRegisters)
{
    SPI_CONTROLLER_CONFIG config;
    config.slaves = 2;
    SPI_CONTROLLER controller(serial_flash(), config);
    unsigned char id[3] = {};
    const unsigned char rdid = 0x9F;
    controller.spi_transfer(&rdid, 1, id, 3);
    EXPECT_EQ(id[0], 0xFF);  // nothing selected: nothing answers
    write_word(controller, 20, 0xFFFFFFFF);
    EXPECT_EQ(read_word(controller, 20), 3u);
    write_word(controller, 12, 0xFFFFFFFF);
    EXPECT_EQ(read_word(controller, 12), 0x7FFu);
    write_word(controller, 20, 1);
    controller.spi_transfer(&rdid, 1, id, 3);
    EXPECT_EQ(id[0], 0x20);
    EXPECT_EQ(read_word(controller, 0), 0x14u);  // the last byte received
    EXPECT_EQ(read_word(controller, 4), 0u);
}

TEST(FlashControllers, QuadSerialWindowAndRegisterBlockReachOneFlash)
{
    auto flash = serial_flash();
    QUAD_SPI_CONTROLLER controller(flash, 0x10000);
    SOFTCPU_SLAVE& csr = *controller.csr_block();
    EXPECT_EQ(read_word(csr, 8), 0x14u);   // RD_RDID: the capacity code
    EXPECT_EQ(read_word(csr, 4), 0x13u);   // RD_SID
    EXPECT_EQ(read_word(csr, 28), 0x80u);  // FLAG_STATUS: ready
    // Host-mode programming: write enable through MEM_OP, then a word into
    // the window.
    write_word(csr, 12, 4);
    const unsigned char word[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_TRUE(controller.write(0x10, word, 4));
    while (read_word(csr, 0) & 1)
        ;
    unsigned char back[4] = {};
    EXPECT_TRUE(controller.read(0x10, back, 4));
    EXPECT_EQ(std::memcmp(back, word, 4), 0);
    // MEM_OP sector erase.
    write_word(csr, 12, 4);
    write_word(csr, 12, (0 << 8) | 2);
    while (read_word(csr, 0) & 1)
        ;
    EXPECT_EQ(flash->contents()[0x10], 0xFF);
    // The monitor's program reports the first byte that did not take.
    uint32_t failed = 0;
    EXPECT_TRUE(controller.program(0x100, word, 4, failed));
    const unsigned char ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(controller.program(0x100, ones, 4, failed));
    EXPECT_EQ(failed, 0x100u);
    EXPECT_TRUE(controller.erase_block(0x100));
}

TEST(FlashControllers, OnChipStatusIsReadOnlyAndProtectionHolds)
{
    ONCHIP_FLASH_CONFIG config;
    config.read_only_sectors = 0x04;  // CFM2
    ONCHIP_FLASH_CONTROLLER controller(config);
    SOFTCPU_SLAVE& csr = *controller.csr_block();
    EXPECT_EQ(read_word(csr, 0), 0xFFFFFC80u);
    EXPECT_EQ(read_word(csr, 4) & 0x30000000u, 0x30000000u);
    write_word(csr, 0, 0);
    EXPECT_EQ(read_word(csr, 0), 0xFFFFFC80u);
    // Host-mode erase of UFM1's first page: refused while the control
    // register protects it, done once the protection is lifted.
    auto& bytes = controller.contents();
    bytes[0] = 0;
    write_word(csr, 4, 0xFFF00000);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(read_word(csr, 0) & 0x10, 0u);
    write_word(csr, 4, 0xF0700000);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(read_word(csr, 0) & 0x10, 0x10u);
    // A read-only sector refuses the monitor's erase and program.
    const uint32_t cfm2 = 4 * config.page_size;
    EXPECT_FALSE(controller.erase_block(cfm2));
    uint32_t failed = 0;
    const unsigned char zero = 0;
    EXPECT_FALSE(controller.program(cfm2, &zero, 1, failed));
    EXPECT_EQ(failed, cfm2);
}
