// FLASHPROG_ONCHIP: the flash kind for the user flash inside the flash FPGA
// that carries the soft CPU, behind its on-chip flash controller (a data
// window at the base address, a control and status register block at the
// CSR address). prepare identifies the FPGA on the JTAG chain, takes the
// sector sizes from its programming constants and the page size from a
// table, checks the registers and reports each sector's protection; reads
// go through the window, erase and program run on the on-chip flash monitor.
// A device position beyond the devices on the chain fails as an unknown
// device ("Failed to identify device"), programming constants without a
// flash map as "Missing flash sector information"; without a CSR address
// the sectors are reported as read and write.
#pragma once

#include "flashprog_tova2.h"

#include <cstdint>
#include <unordered_map>

namespace T2FP_ONCHIP_CONSTANTS {
constexpr uint32_t STATUS_SECTOR_PROTECT_MASK[5] = {0x20, 0x40, 0x80, 0x100, 0x200};
}

class PGM_DEVICE;

class FLASHPROG_ONCHIP : public FLASHPROG
{
public:
    static constexpr uint32_t NO_CSR = 0xFFFFFFFF;
    // Page size in bytes by the device's DEV_DEVICE_ENUM value.
    static const std::unordered_map<uint32_t, uint32_t> PAGE_SIZE_MAP;

    FLASHPROG_ONCHIP(TOVA2FLASH* flash, uint32_t base, uint32_t csr);

    int prepare() override;
    unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) override;
    unsigned get_flags() const override;
    int erase_block(uint32_t offset) override;
    unsigned program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data,
                           uint32_t length) override;

    int validate_csr();

    uint32_t base;
    uint32_t csr;

private:
    const PGM_DEVICE* find_device();
    bool read_device_ids(std::vector<uint32_t>& ids);
    void report_sectors();
    bool add_sector_regions(const PGM_DEVICE& device, uint32_t page_size);
    void report_layout();
    int fail(const char* text);
};
