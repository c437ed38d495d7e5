// What the programmer window's file dialogs ask of an element: its
// checksum with or without the user code, its file on disk, and the option
// bits address of a flash child.
#include "pgm_chain_element.h"

#include "filepaths.h"

#include <sys/stat.h>

uint32_t PGM_CHAIN_ELEMENT::get_checksum(bool with_usercode) const
{
    if (m_bitfield == nullptr)
        return 0;
    const uint32_t checksum = m_bitfield->get_checksum();
    return with_usercode ? checksum : checksum - m_bitfield->get_usercode();
}

int64_t PGM_CHAIN_ELEMENT::get_file_time() const
{
    struct stat record = {};
    return FIO_FILE_SYSTEM::status(m_filename, &record) ? int64_t(record.st_mtime) : 0;
}

uint64_t PGM_CHAIN_ELEMENT::get_file_size() const
{
    struct stat record = {};
    return FIO_FILE_SYSTEM::status(m_filename, &record) && S_ISREG(record.st_mode) ? uint64_t(record.st_size) : 0;
}

bool PGM_CHAIN_ELEMENT::in_nand_reserved_blocks(uint32_t address) const
{
    // The area the file was made for, else the loader's own first blocks.
    uint32_t start = 0, size = PGM_NAND_RESERVED_BYTES;
    get_nrb_info(start, size, 0);
    return address >= start && address - start < size;
}

int PGM_CHAIN_ELEMENT::set_child_option_address(unsigned child, uint32_t address, bool verify, int reserved)
{
    constexpr int STORED = 0, REFUSED = 1, IN_NAND_RESERVED_BLOCKS = 2;
    if (reserved != 0 || child >= m_children.size() || m_children[child].device == nullptr)
        return REFUSED;
    PGM_CHAIN_CHILD& flash = m_children[child];
    const uint64_t size = flash.device->get_memory_size_bytes();
    if (size == 0 || address % PGM_OPTION_ADDRESS_UNIT != 0 || address >= size)
        return REFUSED;
    if (flash.device->get_name().rfind("NAND_", 0) == 0 && in_nand_reserved_blocks(address))
        return IN_NAND_RESERVED_BLOCKS;
    flash.has_option_address = true;
    flash.option_address = address;
    flash.verify_option_address = verify;
    return STORED;
}

void PGM_CHAIN_ELEMENT::restore_child_option_address(unsigned child, const PGM_CHAIN_CHILD& saved)
{
    if (child >= m_children.size())
        return;
    PGM_CHAIN_CHILD& flash = m_children[child];
    flash.has_option_address = saved.has_option_address;
    flash.option_address = saved.option_address;
    flash.verify_option_address = saved.verify_option_address;
}
