// The serial NOR flash model driven by whole transactions.
#include "spi_nor_board_config.h"
#include "spi_nor_flash.h"

#include <gtest/gtest.h>

namespace {

struct HOST
{
    SPI_NOR_FLASH& flash;
    std::vector<uint8_t> send(std::vector<uint8_t> bytes, size_t answer = 0)
    {
        std::vector<uint8_t> back;
        flash.transfer(bytes, back, answer);
        return back;
    }
    void wait()
    {
        while (send({0x05}, 1)[0] & 1)
            ;
    }
};

}  // namespace

TEST(SpiNorFlash, WriteEnableProgramEraseAndStatus)
{
    SPI_NOR_FLASH flash(SPI_NOR_CONFIG{});
    HOST host{flash};
    EXPECT_EQ(host.send({0x9F}, 3), (std::vector<uint8_t>{0x20, 0xBA, 0x14}));
    // Without the write-enable latch a program changes nothing.
    host.send({0x02, 0x00, 0x01, 0x00, 0x12});
    EXPECT_EQ(flash.contents()[0x100], 0xFF);
    host.send({0x06});
    EXPECT_EQ(host.send({0x05}, 1)[0], 0x02);
    host.send({0x02, 0x00, 0x01, 0x00, 0x12, 0x34});
    // Busy for the configured number of polls, then the latch is clear.
    EXPECT_EQ(host.send({0x05}, 1)[0] & 0x03, 0x01);
    host.send({0x06});  // ignored while busy
    host.wait();
    EXPECT_EQ(host.send({0x05}, 1)[0], 0x00);
    EXPECT_EQ(host.send({0x03, 0x00, 0x01, 0x00}, 2), (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(host.send({0x0B, 0x00, 0x01, 0x00, 0x00}, 2), (std::vector<uint8_t>{0x12, 0x34}));
    // Program only clears bits.
    host.send({0x06});
    host.send({0x02, 0x00, 0x01, 0x00, 0xF0});
    host.wait();
    EXPECT_EQ(flash.contents()[0x100], 0x10);
    host.send({0x06});
    host.send({0x20, 0x00, 0x01, 0x00});
    host.wait();
    EXPECT_EQ(flash.contents()[0x100], 0xFF);
    EXPECT_EQ(host.send({0x70}, 1)[0], 0x80);
}

// Past a page, the bytes sent first are dropped from the page buffer, not
// laid over the ones that follow them.
TEST(SpiNorFlash, AProgramLongerThanAPageKeepsItsLastPage)
{
    SPI_NOR_FLASH flash(SPI_NOR_CONFIG{});
    HOST host{flash};
    std::vector<uint8_t> program = {0x02, 0x00, 0x00, 0x10};
    program.insert(program.end(), 16, 0x00);
    program.insert(program.end(), 256, 0xA5);
    host.send({0x06});
    host.send(program);
    host.wait();
    std::vector<uint8_t> page;
    for (size_t at = 0; at < 256; ++at)
        page.push_back(flash.contents()[at]);
    EXPECT_EQ(page, std::vector<uint8_t>(256, 0xA5));
    EXPECT_EQ(flash.contents()[256], 0xFF);
}

TEST(SpiNorFlash, ProtectedSectorsRefuseEraseAndFlagTheError)
{
    SPI_NOR_FLASH flash(SPI_NOR_CONFIG{});
    HOST host{flash};
    host.send({0x06});
    host.send({0x01, 0x04});  // protect the top sector
    host.wait();
    host.send({0x06});
    flash.contents()[0xF0000] = 0;
    host.send({0xD8, 0x0F, 0x00, 0x00});
    EXPECT_EQ(flash.contents()[0xF0000], 0x00);
    EXPECT_EQ(host.send({0x70}, 1)[0] & 0x22, 0x22);
    host.send({0x50});
    EXPECT_EQ(host.send({0x70}, 1)[0], 0x80);
}

// Protection bits that so many status writes leave set (a flash whose
// protection clears on the programmer's second rewrite, or never); other
// values of the key are refused.
TEST(SpiNorFlash, ProtectionThatClearsOnlyAfterSoManyStatusWrites)
{
    const struct
    {
        const char* value;
        int clearing_write;  // 0: none of five
    } rows[] = {{"false", 1}, {"1", 2}, {"\"0x3\"", 4}, {"true", 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.value);
        SPI_NOR_CONFIG config;
        std::string error;
        ASSERT_TRUE(spi_nor_config_from_json(
            nlohmann::json::parse(std::string(R"({"status": "0x1C", "protection_stuck": )") + row.value + "}"), config,
            error))
            << error;
        SPI_NOR_FLASH flash(config);
        HOST host{flash};
        int cleared = 0;
        for (int write = 1; write <= 5 && cleared == 0; ++write)
        {
            host.send({0x06});
            host.send({0x01, 0x00});
            host.wait();
            cleared = (host.send({0x05}, 1)[0] & 0x1C) == 0 ? write : 0;
        }
        EXPECT_EQ(cleared, row.clearing_write);
    }
    for (const char* refused : {"\"often\"", "-1", "4294967295", "[1]"})
    {
        SPI_NOR_CONFIG config;
        std::string error;
        EXPECT_FALSE(spi_nor_config_from_json(
            nlohmann::json::parse(std::string(R"({"protection_stuck": )") + refused + "}"), config, error))
            << refused;
        EXPECT_NE(error.find("protection_stuck"), std::string::npos) << error;
    }
}

TEST(SpiNorFlash, FourByteAddressingAndDeepPowerDown)
{
    SPI_NOR_CONFIG config;
    config.size = 0x2000000;
    SPI_NOR_FLASH flash(config);
    HOST host{flash};
    host.send({0xB7});
    EXPECT_TRUE(flash.four_byte_mode());
    host.send({0x06});
    host.send({0x02, 0x01, 0x00, 0x00, 0x10, 0x5A});
    host.wait();
    EXPECT_EQ(flash.contents()[0x1000010], 0x5A);
    // Out of 4-byte mode, the 4-byte opcodes still take four address bytes.
    host.send({0xE9});
    EXPECT_FALSE(flash.four_byte_mode());
    EXPECT_EQ(host.send({0x13, 0x01, 0x00, 0x00, 0x10}, 1)[0], 0x5A);
    EXPECT_EQ(host.send({0x03, 0x00, 0x00, 0x10}, 1)[0], 0xFF);
    host.send({0xB9});
    EXPECT_EQ(host.send({0x9F}, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(host.send({0xAB, 0, 0, 0}, 1)[0], 0xFF);  // releases; the answer needs the flash awake
    EXPECT_EQ(host.send({0x9F}, 1)[0], 0x20);
}

TEST(SpiNorFlash, BankRegisterConfigurationRegisterAndWordSequences)
{
    SPI_NOR_CONFIG config;
    config.size = 0x2000000;
    SPI_NOR_FLASH flash(config);
    HOST host{flash};
    // The bank register's extended-address bit switches 4-byte addressing.
    host.send({0x17, 0x80});
    EXPECT_TRUE(flash.four_byte_mode());
    EXPECT_EQ(host.send({0x16}, 1)[0], 0x80);
    host.send({0x17, 0x00});
    EXPECT_FALSE(flash.four_byte_mode());
    // The second configuration register needs the write-enable latch.
    host.send({0x3E, 0x80});
    EXPECT_EQ(host.send({0x3F}, 1)[0], 0x00);
    host.send({0x06});
    host.send({0x3E, 0x80});
    host.wait();
    EXPECT_EQ(host.send({0x3F}, 1)[0], 0x80);
    // Auto-address-increment: address and two bytes, then two bytes a
    // frame, until a write disable ends the sequence.
    host.send({0x06});
    host.send({0xAD, 0x00, 0x01, 0x00, 0x11, 0x22});
    host.wait();
    EXPECT_EQ(host.send({0x05}, 1)[0] & 0x02, 0x02);  // the latch stays set
    host.send({0xAD, 0x33, 0x44});
    host.wait();
    host.send({0x04});
    host.send({0xAD, 0x55, 0x66});  // no sequence runs any more
    host.wait();
    EXPECT_EQ(host.send({0x03, 0x00, 0x01, 0x00}, 6),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF}));
    EXPECT_EQ(host.send({0x05}, 1)[0] & 0x02, 0x00);
}

// An opcode the part does not have is ignored: no answer, and the latch,
// the address mode and the array stay as they were (0x00 too, and 0x21,
// a 4-byte subsector erase this part lacks).
TEST(SpiNorFlash, AnOpcodeThePartDoesNotHaveIsIgnored)
{
    for (uint8_t opcode : {0x00, 0x21, 0x5A, 0xC4, 0xFF})
    {
        SCOPED_TRACE(int(opcode));
        SPI_NOR_FLASH flash(SPI_NOR_CONFIG{});
        HOST host{flash};
        host.send({0x06});
        host.send({0x02, 0x00, 0x00, 0x00, 0x00});
        host.wait();
        host.send({0x06});
        EXPECT_EQ(host.send({opcode, 0x00, 0x00, 0x00, 0x00}, 4), std::vector<uint8_t>(4, 0xFF));
        EXPECT_EQ(host.send({0x05}, 1)[0], 0x02);
        EXPECT_FALSE(flash.four_byte_mode());
        EXPECT_FALSE(flash.powered_down());
        EXPECT_EQ(flash.contents()[0], 0x00);
    }
}
