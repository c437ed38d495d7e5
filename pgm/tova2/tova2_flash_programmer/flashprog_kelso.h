// FLASHPROG_KELSO: the flash kind for a serial configuration flash behind
// the soft-CPU system's SPI controller. prepare finds the controller's
// registers near the base address, identifies the flash by its signature
// and JEDEC identifier and takes the sector layout from override data;
// every read, erase and program is one SPI transfer of the serial flash
// monitor. Flashes above 16 MiB are addressed with 4 bytes; an operation
// whose switch into 4-byte mode failed sends nothing, since its 4-byte
// addresses would land elsewhere in a flash still taking 3, and one whose
// switch back failed counts as failed (the flash is left in a mode its
// other users do not expect).
#pragma once

#include "flashprog_tova2.h"

#include <cstdint>
#include <vector>

class FLASHPROG_KELSO : public FLASHPROG
{
public:
    static constexpr uint32_t SEARCH = 0xFFFFFFFF;

    // controller_offset SEARCH: look for the registers near base.
    FLASHPROG_KELSO(TOVA2FLASH* flash, uint32_t base, uint32_t controller_offset);

    int prepare() override;
    unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) override;
    unsigned get_flags() const override;
    int erase_block(uint32_t offset) override;
    unsigned program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data,
                           uint32_t length) override;

    int validate_registers(uint32_t address);
    int enter_4_byte_address_mode();
    int exit_4_byte_address_mode();

    uint32_t base;
    uint32_t controller;
    uint32_t four_byte = 0;

private:
    bool find_controller();
    bool check_slave_select(uint32_t address);
    int switch_address_mode(unsigned char opcode, const char* failure);
    bool layout_from_override(const char* name);
    std::vector<unsigned char> addressed(unsigned char opcode, uint32_t offset) const;
    int command(const std::vector<unsigned char>& send, unsigned char* receive, uint32_t receive_count,
                bool write_enable, bool wait);
};
