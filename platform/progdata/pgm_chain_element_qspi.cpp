// The quad-SPI flash group behind an FPGA's quad-SPI flash loader (and the
// NAND flash behind the NAND flash loader, laid out alike): the
// group's child stands for all of its data, each flash block of the .pof
// for a page; the loader writes one image, so the pages are laid into one.
#include "pgm_chain_element.h"

#include <algorithm>
#include <vector>

bool PGM_CHAIN_ELEMENT::is_qspi_flash_group(const PGM_DEVICE* device)
{
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH) &&
           device->get_name().rfind("QSPI_", 0) == 0;
}

bool PGM_CHAIN_ELEMENT::is_nand_flash_group(const PGM_DEVICE* device)
{
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH) &&
           device->get_name().rfind("NAND_", 0) == 0;
}

uint64_t PGM_CHAIN_ELEMENT::get_child_start_addr(unsigned i, uint32_t block_kind) const
{
    check_child(i);
    return block_kind == PGM_POF_BLOCK_FLASH ? m_children[i].start_address : 0;
}

uint64_t PGM_CHAIN_ELEMENT::get_child_bitstream_size(unsigned i, uint32_t block_kind) const
{
    check_child(i);
    return block_kind == PGM_POF_BLOCK_FLASH ? m_children[i].bit_size : 0;
}

void PGM_CHAIN_ELEMENT::set_child_range(unsigned i, uint64_t start_address, uint64_t bit_size)
{
    check_child(i);
    m_children[i].start_address = start_address;
    m_children[i].bit_size = bit_size;
}

bool PGM_CHAIN_ELEMENT::setup_qspi_child_device(const std::string& device_name, uint32_t mask)
{
    const PGM_DEVICE* group = PGM_DEVICE_INDEX::lookup_device(device_name);
    const bool nand = is_nand_flash_group(group);
    if ((!is_qspi_flash_group(group) && !nand) || !setup_child_device(device_name, mask, true))
        return false;
    m_children.back().flash_map_type = PGM_FLASH_MAP_PAGE;
    m_children.back().bit_size = group->get_memory_size_bytes() * 8;
    (nand ? has_npfl_child : has_qpfl_child) = true;
    return true;
}

bool PGM_CHAIN_ELEMENT::get_nrb_info(uint32_t& start, uint32_t& size, unsigned flash) const
{
    const PGMIO_SECTION* area =
        flash == 0 && m_bitfield != nullptr ? m_bitfield->find_section(PGM_POF_BLOCK_NAND_RBA) : nullptr;
    if (area == nullptr || area->data.n_bits() != 64)
        return false;
    const uint8_t* b = area->data.get_data();
    start = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    size = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    return true;
}

namespace {

// The pages laid into one image of end bytes, erased (0xFF) between them;
// each page's bits are given up once they are in. A single page from byte
// 0 is the image already and is moved, not copied: a NAND image is as large
// as its file.
PGM_BIT_ARRAY merged_flash_image(const std::vector<PGMIO_SECTION*>& pages, uint64_t end)
{
    if (pages.size() == 1 && pages[0]->address == 0)
    {
        PGM_BIT_ARRAY image = std::move(pages[0]->data);
        image.resize(unsigned(end * 8));
        return image;
    }
    std::vector<uint8_t> image(end, 0xFF);
    for (PGMIO_SECTION* page : pages)
    {
        std::copy_n(page->data.get_data(), page->data.n_bytes(), image.begin() + page->address);
        page->data.erase();
    }
    return PGM_BIT_ARRAY(std::move(image), unsigned(end * 8));
}

}  // namespace

void PGM_CHAIN_ELEMENT::build_qspi_children(PGMIO_BITFIELD& data, const PGM_DEVICE* group, const std::string& file)
{
    std::vector<PGM_CHAIN_CHILD> old;
    old.swap(m_children);
    auto add = [&](const PGM_DEVICE* device, const std::string& name, uint64_t start, uint64_t bits) {
        PGM_CHAIN_CHILD child;
        child.device = device;
        child.device_name = device->get_name();
        child.filename = file;
        child.user_display_name = name;
        child.flash_map_type = PGM_FLASH_MAP_PAGE;
        child.start_address = start;
        child.bit_size = bits;
        for (const PGM_CHAIN_CHILD& before : old)
            if (before.user_display_name == name)
                child.operation_mask = before.operation_mask;
        m_children.push_back(child);
    };
    uint64_t end = 0;
    std::vector<PGMIO_SECTION*> pages;
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
        if (data.get_section(i)->kind == PGM_POF_BLOCK_FLASH)
        {
            pages.push_back(data.get_section(i));
            end = std::max<uint64_t>(end, pages.back()->address + (pages.back()->data.n_bits() + 7ull) / 8);
        }
    // The NAND flash's child covers the whole flash (its erase is the
    // device's); a quad-SPI group's the file's data.
    add(group, group->get_name(), 0, (is_nand_flash_group(group) ? group->get_memory_size_bytes() : end) * 8);
    for (unsigned page = 0; page < pages.size(); ++page)
        add(group, "Page_" + std::to_string(page), pages[page]->address, pages[page]->data.n_bits());
    PGM_BIT_ARRAY image = merged_flash_image(pages, end);
    data.remove_sections(PGM_POF_BLOCK_FLASH);
    data.add_section(PGM_POF_BLOCK_FLASH, 0, std::move(image));
    if (is_nand_flash_group(group))
        has_npfl_child = true;
    else
        has_qpfl_child = true;
}
