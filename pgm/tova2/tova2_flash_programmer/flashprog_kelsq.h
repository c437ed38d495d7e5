// FLASHPROG_KELSQ: the flash kind for a quad serial configuration flash
// behind the soft-CPU system's serial flash controller. The controller maps
// the flash for reading at the base address and has a control and status
// register block at the CSR address; prepare checks the block, reads the
// flash's identifier code from it and takes the sector count from override
// data. Reads go straight through the memory window; erase and program run
// on the quad serial flash monitor (the second variant, kelsq2, also
// watches the flag status register).
#pragma once

#include "flashprog_tova2.h"

#include <cstdint>
#include <string>

namespace T2FP_KELSQ_CONST {
enum KELSQ_CSR
{
    RD_STATUS,
    RD_SID,
    RD_RDID,
    MEM_OP,
    ISR,
    IMR,
    CHIP_SELECT,
    FLAG_STATUS,
    CSR_COUNT
};
extern const char* const KELSQ_CSR_NAME[CSR_COUNT];
extern const uint32_t CSR_RESERVED_MASK[CSR_COUNT];
}  // namespace T2FP_KELSQ_CONST

class FLASHPROG_KELSQ : public FLASHPROG
{
public:
    FLASHPROG_KELSQ(TOVA2FLASH* flash, uint32_t base, uint32_t csr, bool second_monitor);

    int prepare() override;
    unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) override;
    unsigned get_flags() const override;
    int erase_block(uint32_t offset) override;
    unsigned program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data,
                           uint32_t length) override;

    bool validate_csr();
    bool get_flash_identifier(std::string& name);
    bool get_override_parameters(const std::string& name, uint32_t& sector_count);
    bool print_flash_status();

    uint32_t base;
    uint32_t csr;
    bool second_monitor;
};
