// ONCHIP_FLASH_CONTROLLER: the user flash inside a flash FPGA behind its
// on-chip flash controller. The data window (this object, a flash slot of
// page-sized erase blocks, the sectors UFM1, UFM0, CFM2, CFM1, CFM0 back to
// back) reads the flash; bus writes program one word. Its register block
// (csr_block(), at the CSR address):
//   0 status   read-only. Bits 0-1 busy (idle reads 0, an erase 1, a
//              write 2), bit 3 the last
//              write succeeded, bit 4 the last erase succeeded, bits 5-9
//              the sectors UFM1, UFM0, CFM2, CFM1, CFM0 are read-only or
//              hidden, bits 10-31 read as ones.
//   1 control  bits 0-19 page erase address (a word address; all ones: no
//              erase), 20-22 sector erase, 23-27 write protection of the five
//              sectors, bits 28-29 read as ones.
// A page erase starts when the page erase address is written with
// something else than all ones; writes and erases of a protected sector
// fail. The monitor's native erase and program reach the same pages. A
// page erase or a word write keeps the flash busy for its time on the clock
// it follows (none: at once); a write or erase that comes meanwhile is lost
// and clears its success bit.
#pragma once

#include "softcpu_slave.h"

#include <memory>
#include <optional>
#include <vector>

struct ONCHIP_FLASH_CONFIG
{
    uint32_t page_size = 2048;
    std::vector<uint32_t> sector_pages = {2, 2, 5, 5, 10};  // UFM1, UFM0, CFM2, CFM1, CFM0
    uint32_t read_only_sectors = 0;  // bit k: sector k is read-only or hidden (status bit 5 + k)
    bool writable_status = false;    // a faulty block: the status register holds what is written
    uint32_t word_program_us = 2;    // busy times, scaled down from silicon's as the serial flashes' are
    uint32_t page_erase_us = 1000;
};

class ONCHIP_FLASH_CONTROLLER : public SOFTCPU_FLASH
{
public:
    static constexpr uint32_t CSR_BYTES = 8;

    explicit ONCHIP_FLASH_CONTROLLER(const ONCHIP_FLASH_CONFIG& config);

    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    bool erase_block(uint32_t offset) override;
    bool program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed) override;

    bool busy() const override;
    void follow_clock(CLOCK now_us) override { m_now = std::move(now_us); }

    std::shared_ptr<SOFTCPU_SLAVE> csr_block();
    uint32_t status() const;
    uint32_t control() const;

private:
    // The monitor lifts the control register's write protection itself;
    // single bus accesses are held to it.
    bool sector_writable(uint32_t offset, bool by_bus) const;
    void write_control(uint32_t value);
    void write_status(uint32_t value);
    static uint32_t total_pages(const ONCHIP_FLASH_CONFIG& config);
    // The busy bits of the operation under way (0: none).
    uint32_t busy_bits() const;
    void start_busy(uint32_t bits, uint64_t microseconds);

    ONCHIP_FLASH_CONFIG m_config;
    std::optional<uint32_t> m_status_written;  // what the faulty status register holds
    uint32_t m_result_bits = 0;     // bits 3 and 4
    uint32_t m_control = 0xFFFFFFFF;
    std::shared_ptr<SOFTCPU_SLAVE> m_csr;
    CLOCK m_now;  // none: operations end at once
    uint64_t m_busy_until = 0;
    uint32_t m_busy_bits = 0;
    uint32_t m_busy_word = 0xFFFFFFFF;  // the data word a write is busy with
};
