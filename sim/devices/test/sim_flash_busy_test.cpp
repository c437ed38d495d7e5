// Every flash model stays busy for its write's time: a host that records
// the usual run (a write, a status poll until ready, the next write) keeps
// both writes; the same run with the poll skipped loses the second write,
// as silicon would. One row per flash kind and path, one per kind of write.
#include "cfi_flash.h"
#include "genutil.h"
#include "nand_flash.h"
#include "sim_asc_port_flash.h"
#include "softcpu_memory_types.h"
#include "spi_nor_flash.h"
#include "tova2_core_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A host of one flash: the first write of the row's kind, a poll until the
// flash is ready, and a page program after it whose bytes show it took.
class HOST
{
public:
    virtual ~HOST() = default;
    virtual void first_write() = 0;
    virtual void poll_until_ready() = 0;
    virtual void program_second() = 0;
    virtual bool second_took() = 0;
};

// A serial flash reached directly (a controller, simserprog): the bytes'
// clocks are the time that passes.
class SPI_HOST : public HOST
{
public:
    SPI_HOST(std::unique_ptr<SPI_NOR_FLASH> flash, std::vector<uint8_t> first) : m_flash(std::move(flash)), m_first(first)
    {
    }
    void first_write() override
    {
        send({0x06});
        send(m_first);
    }
    void poll_until_ready() override
    {
        for (int poll = 0; poll < 1000000 && (send({0x05}, 1)[0] & 1) != 0; ++poll)
            ;
    }
    void program_second() override
    {
        send({0x06});
        send({0x02, 0x01, 0x00, 0x00, 0x5A});
    }
    bool second_took() override
    {
        poll_until_ready();
        return send({0x03, 0x01, 0x00, 0x00}, 1)[0] == 0x5A;
    }

protected:
    virtual std::vector<uint8_t> send(const std::vector<uint8_t>& bytes, size_t answer = 0)
    {
        std::vector<uint8_t> back;
        m_flash->transfer(bytes, back, answer);
        return back;
    }
    std::unique_ptr<SPI_NOR_FLASH> m_flash;
    std::vector<uint8_t> m_first;
};

// The cable's active-serial port: the cable passes each command's time
// after it, as the chain does.
class ASC_HOST : public SPI_HOST
{
public:
    explicit ASC_HOST(std::vector<uint8_t> first)
        : SPI_HOST(std::make_unique<SIM_ASC_PORT_FLASH>(SPI_NOR_CONFIG{}), std::move(first))
    {
        m_flash->on_cable_pins(0);  // the cable holds nCONFIG low
    }

private:
    std::vector<uint8_t> send(const std::vector<uint8_t>& bytes, size_t answer) override
    {
        std::vector<uint8_t> back(answer ? answer : 1);
        m_flash->transaction(bytes.data(), bytes.size() * 8, answer ? back.data() : nullptr, answer * 8);
        m_flash->on_time(1 + bytes.size());
        return back;
    }
};

// A loader's parallel flash, command set 2, on its own clock.
class CFI_HOST : public HOST
{
public:
    CFI_HOST() : m_flash(config()) {}
    void first_write() override { program(0x10, 0x00A5); }
    void poll_until_ready() override
    {
        for (int poll = 0; poll < 1000000 && m_flash.busy(); ++poll)
            m_flash.advance_time(1);
    }
    void program_second() override { program(0x20, 0x005A); }
    bool second_took() override
    {
        poll_until_ready();
        uint8_t bytes[2] = {};
        m_flash.read(0x40, bytes, 2);
        return bytes[0] == 0x5A && bytes[1] == 0x00;
    }

private:
    static CFI_FLASH_CONFIG config()
    {
        CFI_FLASH_CONFIG c;
        c.block_size = 0x2000;
        c.block_count = 4;
        c.timed = true;
        return c;
    }
    void program(uint32_t word, uint16_t value)
    {
        m_flash.write_word(0x555, 0xAA);
        m_flash.write_word(0x2AA, 0x55);
        m_flash.write_word(0x555, 0xA0);
        m_flash.write_word(word, value);
    }
    CFI_FLASH m_flash;
};

// The NAND flash loader's flash, on its own clock.
class NAND_HOST : public HOST
{
public:
    NAND_HOST() : m_flash(config()) {}
    void first_write() override { program(0, 0xA5); }
    void poll_until_ready() override
    {
        m_flash.command(0x70);
        for (int poll = 0; poll < 1000000 && (m_flash.read_data() & 0x40) == 0; ++poll)
            m_flash.elapse(1);
    }
    void program_second() override { program(1, 0x5A); }
    bool second_took() override
    {
        poll_until_ready();
        return m_flash.page(1)[0] == 0x5A;
    }

private:
    static NAND_FLASH_CONFIG config()
    {
        NAND_FLASH_CONFIG c;
        c.blocks = 4;
        return c;
    }
    void program(uint32_t page, uint8_t value)
    {
        m_flash.command(0x00);
        m_flash.command(0x80);
        for (uint8_t cycle : {uint8_t(0), uint8_t(page), uint8_t(0), uint8_t(0)})
            m_flash.address(cycle);
        m_flash.write_data(value);
        m_flash.command(0x10);
    }
    NAND_FLASH m_flash;
};

// The soft CPU's flashes as the board file builds them, on the virtual
// clock that a host's scans move on.
class SOFTCPU_HOST : public HOST
{
public:
    static constexpr uint32_t BASE = 0x100000;
    static constexpr uint32_t CSR = 0x200000;

    explicit SOFTCPU_HOST(const char* memory) : m_was_virtual(gen_clock_is_virtual())
    {
        gen_clock_use_virtual(true);
        nlohmann::json item = nlohmann::json::parse(memory);
        std::string error;
        EXPECT_TRUE(softcpu_memory_builder(item["type"])(m_system, item, BASE, error)) << error;
        m_system.reset_and_pause();
    }
    ~SOFTCPU_HOST() override { gen_clock_use_virtual(m_was_virtual); }
    bool second_took() override
    {
        poll_until_ready();
        unsigned char byte = 0;
        return m_system.bus_read(BASE, &byte, 1) && byte == 0x5A;
    }

protected:
    uint32_t read_word(uint32_t address)
    {
        gen_clock_advance_us(100);  // a scan's time
        unsigned char bytes[4] = {};
        m_system.bus_read(address, bytes, 4);
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }
    void write_word(uint32_t address, uint32_t value)
    {
        const unsigned char bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        m_system.bus_write(address, bytes, 4);
    }
    bool m_was_virtual;
    SOFTCPU_SYSTEM m_system;
};

// The flash programmer's monitor, carried out by the model: each command
// is taken once the host sees the monitor ready again.
class MONITOR_HOST : public SOFTCPU_HOST
{
public:
    MONITOR_HOST(const char* memory, SOFTCPU_MONITOR_KIND kind, uint32_t erase_first, uint32_t erase_second)
        : SOFTCPU_HOST(memory), m_erase{erase_first, erase_second}
    {
        const uint32_t program[2] = {SOFTCPU_MONITOR_MAGIC | kind, 4};
        m_system.dm_write(TOVA2_DM_PROGRAM_START, 2, program);
        m_system.run_dm_program();
        poll_until_ready();
    }
    void first_write() override { command(m_erase[0], m_erase[1], 8); }
    void poll_until_ready() override
    {
        uint32_t ready = 0;
        for (int poll = 0; poll < 100000 && (m_system.dm_read(TOVA2_DM_READY_WORD, 1, &ready), ready != 1); ++poll)
            gen_clock_advance_us(100);
    }
    void program_second() override
    {
        const uint32_t data[4] = {0xFFFFFF5A, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        m_system.dm_write(FLASH_BUFFER_WORD, 4, data);
        command(BASE, BASE, 0x0C | (16u << 16));
    }

private:
    static constexpr uint32_t FLASH_BUFFER_WORD = 125;  // where a program command's bytes start
    void command(uint32_t first, uint32_t second, uint32_t code)
    {
        const uint32_t busy = 0;
        const uint32_t words[3] = {first, second, code};
        m_system.dm_write(TOVA2_DM_READY_WORD, 1, &busy);
        m_system.dm_write(TOVA2_DM_COMMAND_END - 3, 3, words);
    }
    uint32_t m_erase[2];
};

// The on-chip flash driven by bus accesses, as the programmer's host mode
// does: a page erase by the control register, then a word written.
class ONCHIP_BUS_HOST : public SOFTCPU_HOST
{
public:
    ONCHIP_BUS_HOST() : SOFTCPU_HOST(ONCHIP) {}
    void first_write() override { write_word(CSR + 4, 0x00700000 | (2048 / 4)); }
    void poll_until_ready() override
    {
        for (int poll = 0; poll < 100000 && (read_word(CSR) & 3) != 0; ++poll)
            ;
    }
    void program_second() override { write_word(BASE, 0xFFFFFF5A); }

    static constexpr const char* ONCHIP = R"({"type": "onchip", "csr": "0x200000", "page_size": 2048,
                                             "sector_pages": [2, 2, 5, 5, 10]})";
};

constexpr const char* SOFTCPU_CFI = R"({"type": "cfi", "chip_bytes": 2, "block_size": "0x10000", "blocks": 4})";

std::unique_ptr<SPI_NOR_FLASH> serial_flash()
{
    return std::make_unique<SPI_NOR_FLASH>(SPI_NOR_CONFIG{});
}

struct ROW
{
    const char* name;
    std::function<std::unique_ptr<HOST>()> make;
};

const ROW rows[] = {
    {"serial page program", [] { return std::make_unique<SPI_HOST>(serial_flash(), std::vector<uint8_t>{0x02, 0, 0, 0, 0xA5}); }},
    {"serial 4 KiB erase", [] { return std::make_unique<SPI_HOST>(serial_flash(), std::vector<uint8_t>{0x20, 0, 0x20, 0}); }},
    {"serial sector erase", [] { return std::make_unique<SPI_HOST>(serial_flash(), std::vector<uint8_t>{0xD8, 0x02, 0, 0}); }},
    {"serial bulk erase", [] { return std::make_unique<SPI_HOST>(serial_flash(), std::vector<uint8_t>{0xC7}); }},
    {"serial status write", [] { return std::make_unique<SPI_HOST>(serial_flash(), std::vector<uint8_t>{0x01, 0x00}); }},
    {"active-serial page program", [] { return std::make_unique<ASC_HOST>(std::vector<uint8_t>{0x02, 0, 0, 0, 0xA5}); }},
    {"active-serial sector erase", [] { return std::make_unique<ASC_HOST>(std::vector<uint8_t>{0xD8, 0x02, 0, 0}); }},
    {"parallel word program", [] { return std::make_unique<CFI_HOST>(); }},
    {"NAND page program", [] { return std::make_unique<NAND_HOST>(); }},
    {"soft-CPU monitor, parallel flash", [] {
         return std::make_unique<MONITOR_HOST>(SOFTCPU_CFI, SOFTCPU_MONITOR_AMD_16_MW, SOFTCPU_HOST::BASE,
                                               SOFTCPU_HOST::BASE + 0x10000);
     }},
    {"soft-CPU monitor, on-chip flash", [] {
         return std::make_unique<MONITOR_HOST>(ONCHIP_BUS_HOST::ONCHIP, SOFTCPU_MONITOR_ONCHIP, SOFTCPU_HOST::CSR, 2048);
     }},
    {"soft-CPU bus, on-chip flash", [] { return std::make_unique<ONCHIP_BUS_HOST>(); }},
};

TEST(SimFlashBusy, TheNextWriteTakesOnlyAfterAPoll)
{
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<HOST> polled = row.make();
        polled->first_write();
        polled->poll_until_ready();
        polled->program_second();
        EXPECT_TRUE(polled->second_took()) << "a run that polls keeps its writes";

        std::unique_ptr<HOST> skipped = row.make();
        skipped->first_write();
        skipped->program_second();
        EXPECT_FALSE(skipped->second_took()) << "a run that skips the poll must lose the write";
    }
}

}  // namespace
