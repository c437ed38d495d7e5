// What the programmer window attaches to an element besides its own file:
// the encryption key programming file, and the data of a flash-memory .pof
// put on one of the CFI flashes behind the element's parallel flash loader.
#include "pgm_chain_element.h"

#include "filepaths.h"
#include "progdata_util.h"

#include <zlib.h>

#include <vector>

bool PGM_CHAIN_ELEMENT::set_ekp_path(const std::string& path, std::string* error_text)
{
    if (path.empty())
    {
        m_ekp_filename.clear();
        return true;
    }
    // The file must be a key programming file of this very device, with the
    // key bits its key area takes.
    PGM_CHAIN_ELEMENT probe(m_device);
    if (m_device == nullptr ||
        !create_chain_element(&probe, false, &path, true, PGMIO_PS_X1, true, false, error_text) || !probe.is_ekp(true))
    {
        if (error_text != nullptr && error_text->empty())
            *error_text = "File " + path + " is no key programming file of this device";
        return false;
    }
    m_ekp_filename = path;
    return true;
}

uint32_t PGM_CHAIN_ELEMENT::get_fuse_checksum() const
{
    const std::string& path = get_key_filename();
    if (path.empty())
        return 0;
    std::vector<uint8_t> bytes;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, PROGDATA_MAX_FILE_BYTES, bytes, refused))
        return 0;
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

bool PGM_CHAIN_ELEMENT::place_cfi_flash_data(const PGMIO_BITFIELD& file_data, unsigned flash)
{
    const unsigned child = get_n_page_before_flash_index(flash);
    if (m_bitfield == nullptr || child >= m_children.size() || m_children[child].device == nullptr)
        return false;
    const uint64_t start = get_cfi_flash_start(flash);
    const uint64_t end = start + m_children[child].device->get_memory_size_bytes();
    for (unsigned i = 0; i < file_data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *file_data.get_section(i);
        if (block.address + (uint64_t(block.data.n_bits()) + 7) / 8 > end - start)
            return false;
    }
    // The flash's old blocks go; those of the other flashes stay as they were.
    std::vector<PGMIO_SECTION> kept;
    for (unsigned i = 0; i < m_bitfield->get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *m_bitfield->get_section(i);
        if (block.kind == PGM_POF_BLOCK_FLASH && (block.address < start || block.address >= end))
            kept.push_back(block);
    }
    m_bitfield->remove_sections(PGM_POF_BLOCK_FLASH);
    for (const PGMIO_SECTION& block : kept)
        m_bitfield->add_section(block.kind, block.address, block.data);
    for (unsigned i = 0; i < file_data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *file_data.get_section(i);
        m_bitfield->add_section(PGM_POF_BLOCK_FLASH, uint32_t(start + block.address), block.data);
    }
    return true;
}
