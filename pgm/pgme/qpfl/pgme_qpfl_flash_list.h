// The quad-SPI flash models the loader knows (QSPI_LIST): one row per
// identification, in the order the identification searches them, then an
// end row whose ids and sector size are 0.
#pragma once

#include <cstdint>

struct PGME_QSPI_FLASH
{
    const char* maker;
    const char* name;
    uint32_t gate;             // 0xFFFFFFFF: always; else bits of "PGM_PFL_QSPI_MFC"
    uint32_t mfc_id;
    uint32_t device_id;        // second and third identification bytes, second high
    uint32_t extra_id;         // fifth identification byte (maker 0x01, device 0x2018 or 0x0219 only)
    uint32_t density_mbit;
    uint32_t sector_kib;
    uint32_t page_wait;        // node-delay units after a page program
    uint8_t program_opcode;
    uint32_t dies;
    uint32_t flags;            // byte 0: flag status after program and erase; byte 1: bulk erase by 0xC7
    uint32_t bulk_erase_s;
    uint32_t sector_erase_s;
    uint8_t erase_opcode;
    uint32_t addessing_bit;    // 24 or 32
    uint8_t read_opcode;
    uint32_t read_status_size;
    uint32_t protection_value;
    uint32_t protection_mask;
    uint32_t write_status_size;
    uint32_t unprotect_value;
    uint32_t quad_flags;       // byte 0: needs quad enable; byte 1: set by 0x3E
    uint8_t config_read_opcode;
    uint32_t read_cfg_size;
    uint32_t quad_enable_mask;
    uint32_t config_write_size;
    uint32_t config_write_value;

    uint64_t density_bits() const { return uint64_t(density_mbit) << 20; }
    uint32_t sector_bytes() const { return sector_kib * 1024; }
    bool end_row() const { return mfc_id == 0 && device_id == 0 && sector_kib == 0; }
    // The fifth identification byte tells these flashes apart.
    static bool needs_extra_id(uint32_t mfc, uint32_t device) { return mfc == 0x01 && (device == 0x2018 || device == 0x0219); }
};

extern const PGME_QSPI_FLASH QSPI_LIST[];
extern const unsigned QSPI_LIST_ROWS;  // rows before the end row

// The first eligible row of the ids (gate against the setting's value);
// null when the end row comes first.
const PGME_QSPI_FLASH* pgme_qspi_find(uint32_t mfc, uint32_t device, uint32_t extra, uint32_t mfc_setting);
