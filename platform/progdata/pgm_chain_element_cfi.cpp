// The CFI flash children of an element whose FPGA runs a parallel flash
// loader: flash pages (flash-map type PGM_FLASH_MAP_PAGE), one per flash
// behind the loader.
#include "pgm_chain_element.h"

#include "progdata_msgs.h"

#include <sstream>

namespace {

constexpr unsigned MAX_CFI_FLASHES = 16;
constexpr unsigned DENSITY_RECORD_BASE = 385;  // CFI_1Mb; 385 + log2(Mbit)

// The density record of exactly `bytes`, else the smallest that holds them.
const PGM_DEVICE* density_holding(uint64_t bytes)
{
    for (unsigned k = 0; k < 12; ++k)
        if (const PGM_DEVICE* density = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM(DENSITY_RECORD_BASE + k));
            PGM_CHAIN_ELEMENT::is_cfi_flash(density) && density->get_memory_size_bytes() >= bytes)
            return density;
    return nullptr;
}

std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> names;
    std::stringstream list(text);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// A file that records no flash names (written before it did): each block is
// a flash reaching to the next block's start; the last flash is as large as
// the one before it when its block fits there, else the smallest density
// that holds the block.
std::vector<std::string> names_from_blocks(const std::vector<const PGMIO_SECTION*>& blocks)
{
    std::vector<std::string> names;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const uint64_t end = uint64_t(blocks[b]->address) + blocks[b]->data.n_bits() / 8;
        uint64_t size = b + 1 < blocks.size() ? uint64_t(blocks[b + 1]->address) - blocks[b]->address
                                              : end - blocks[b]->address;
        const PGM_DEVICE* before = names.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(names.back());
        if (b + 1 == blocks.size() && before != nullptr && before->get_memory_size_bytes() >= size)
            size = before->get_memory_size_bytes();
        const PGM_DEVICE* density = density_holding(size);
        names.push_back(density != nullptr ? density->get_name() : std::string());
    }
    return names;
}

// The blocks an FPGA's .pof of flash pages holds for one of its flashes,
// from that flash's start.
PGMIO_BITFIELD pages_of_flash(const PGM_CHAIN_ELEMENT& file, unsigned flash)
{
    PGMIO_BITFIELD pages;
    const PGM_DEVICE* density = file.get_sec_device(file.get_n_page_before_flash_index(flash));
    const uint64_t start = file.get_cfi_flash_start(flash);
    const uint64_t end = start + (density != nullptr ? density->get_memory_size_bytes() : 0);
    for (unsigned i = 0; i < file.get_bitfield()->get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *file.get_bitfield()->get_section(i);
        if (block.kind == PGM_POF_BLOCK_FLASH && block.address >= start && block.address < end)
            pages.add_section(PGM_POF_BLOCK_FLASH, uint32_t(block.address - start), block.data);
    }
    return pages;
}

}  // namespace

// The quad-SPI flash groups and the NAND flashes share the family.
bool PGM_CHAIN_ELEMENT::is_cfi_flash(const PGM_DEVICE* device)
{
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH) &&
           device->get_memory_size_bytes() != 0 && !is_qspi_flash_group(device) && !is_nand_flash_group(device);
}

bool PGM_CHAIN_ELEMENT::read_cfi_pages(const PGMIO_BITFIELD& data, const PGM_DEVICE& device, const std::string& path,
                                       const PROGDATA_STATUS& status, bool& is_pages,
                                       std::vector<std::string>& flashes)
{
    std::vector<const PGMIO_SECTION*> blocks;
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
        if (data.get_section(i)->kind == PGM_POF_BLOCK_FLASH)
            blocks.push_back(data.get_section(i));
    flashes = data.get_flash_device_name().empty() ? names_from_blocks(blocks)
                                                   : split_names(data.get_flash_device_name());
    // Known flashes of other kinds (quad-SPI, NAND) are another loader's pages.
    const PGM_DEVICE* first = flashes.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(flashes.front());
    is_pages = data.get_file_kind() == PGMIO_FILE_POF && device.get_configuration_bit_count() != 0 &&
               !blocks.empty() && (first == nullptr || is_cfi_flash(first));
    if (!is_pages)
        return true;
    for (const std::string& name : flashes)
        if (!is_cfi_flash(PGM_DEVICE_INDEX::lookup_device(name)))
            return status.fail(PROGDATA_MSG_FILE_UNKNOWN_DEVICE,
                               "Programming file " + path + " names the flash \"" + name +
                                   "\", which is no CFI flash density (CFI_1Mb to CFI_2Gb)");
    if (flashes.empty() || flashes.size() > MAX_CFI_FLASHES)
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "Programming file " + path + " names " + std::to_string(flashes.size()) +
                               " flashes behind the parallel flash loader; 1 to 16 fit");
    std::vector<bool> taken(flashes.size(), false);
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *data.get_section(i);
        const uint64_t start = block.address;
        const uint64_t end = start + (uint64_t(block.data.n_bits()) + 7) / 8;
        bool fits = false;
        uint64_t flash_start = 0;
        for (size_t f = 0; !fits && f < flashes.size(); ++f)
        {
            const uint64_t size = PGM_DEVICE_INDEX::lookup_device(flashes[f])->get_memory_size_bytes();
            fits = block.kind == PGM_POF_BLOCK_FLASH && block.data.n_bits() % 8 == 0 && start >= flash_start &&
                   end <= flash_start + size && !taken[f];
            taken[f] = taken[f] || fits;
            flash_start += size;
        }
        if (!fits)
            return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                               "Programming file " + path + " holds a block of " + std::to_string(block.data.n_bits()) +
                                   " bits at byte " + std::to_string(block.address) +
                                   " that no flash behind the parallel flash loader of device " + device.get_name() +
                                   " has room for");
    }
    return true;
}

// One CFI child per flash the file names, each with the file.
void PGM_CHAIN_ELEMENT::build_cfi_children(const std::vector<std::string>& flashes, const std::string& file)
{
    std::vector<PGM_CHAIN_CHILD> old;
    old.swap(m_children);
    for (const std::string& name : flashes)
    {
        setup_cfi_child_device(name, 0, false);
        m_children.back().filename = file;
        // A reread keeps the masks the user gave the flashes.
        const size_t f = m_children.size() - 1;
        if (f < old.size() && old[f].flash_map_type == PGM_FLASH_MAP_PAGE && old[f].device_name == name)
            m_children.back().operation_mask = old[f].operation_mask;
    }
}

bool PGM_CHAIN_ELEMENT::setup_cfi_child_device(const std::string& device_name, uint32_t mask, bool replace)
{
    if (!setup_child_device(device_name, mask, replace))
        return false;
    m_children.back().flash_map_type = PGM_FLASH_MAP_PAGE;
    has_pfl_child = true;
    return true;
}

// All or none: a name the index does not know leaves the children as they were.
bool PGM_CHAIN_ELEMENT::setup_cfi_child_devices(const std::vector<std::string>& device_names, uint32_t mask,
                                                unsigned count)
{
    if (count == 0 || count > MAX_CFI_FLASHES || device_names.size() < count)
        return false;
    std::vector<PGM_CHAIN_CHILD> kept;
    kept.swap(m_children);
    for (unsigned i = 0; i < count; ++i)
        if (!setup_cfi_child_device(device_names[i], mask, false))
        {
            m_children.swap(kept);
            return false;
        }
    return true;
}

bool PGM_CHAIN_ELEMENT::is_multiple_flash() const
{
    unsigned pages = 0;
    for (const PGM_CHAIN_CHILD& child : m_children)
        pages += child.flash_map_type == PGM_FLASH_MAP_PAGE ? 1 : 0;
    return pages > 1;
}

uint64_t PGM_CHAIN_ELEMENT::get_cfi_flash_start(unsigned flash) const
{
    uint64_t start = 0;
    unsigned seen = 0;
    for (const PGM_CHAIN_CHILD& child : m_children)
        if (child.flash_map_type == PGM_FLASH_MAP_PAGE && seen++ < flash && child.device != nullptr)
            start += child.device->get_memory_size_bytes();
    return start;
}

bool PGM_CHAIN_ELEMENT::merge_cfi_bitfield()
{
    if (m_cfi_examined.empty())
        return false;
    auto data = std::make_unique<PGMIO_BITFIELD>();
    data->set_file_kind(PGMIO_FILE_POF);
    data->set_device_name(m_device_name);
    std::string names;
    for (const PGM_CHAIN_CHILD& child : m_children)
        if (child.flash_map_type == PGM_FLASH_MAP_PAGE)
            names += (names.empty() ? "" : ",") + child.device_name;
    data->set_flash_device_name(names);
    for (const auto& [flash, bits] : m_cfi_examined)
        data->add_section(PGM_POF_BLOCK_FLASH, uint32_t(get_cfi_flash_start(flash)), bits);
    m_cfi_examined.clear();
    m_bitfield = std::move(data);
    return true;
}

bool PGM_CHAIN_ELEMENT::merge_flash_mapping(const PGMIO_BITFIELD* image, unsigned first)
{
    if (image == nullptr || m_bitfield == nullptr)
        return false;
    const unsigned n_flashes = get_n_children(PGM_POF_BLOCK_FLASH);
    auto flash_of = [&](uint64_t address) {
        for (unsigned f = 0; f < n_flashes; ++f)
            if (address < get_cfi_flash_start(f + 1))
                return f;
        return n_flashes;
    };
    std::vector<bool> held(n_flashes + 1, false);
    for (unsigned i = 0; i < m_bitfield->get_n_sections(); ++i)
        if (m_bitfield->get_section(i)->kind == PGM_POF_BLOCK_FLASH)
            held[flash_of(m_bitfield->get_section(i)->address)] = true;
    for (unsigned i = 0; i < image->get_n_sections(); ++i)
    {
        const PGMIO_SECTION& block = *image->get_section(i);
        const unsigned f = flash_of(block.address);
        if (block.kind == PGM_POF_BLOCK_FLASH && f >= first && f < n_flashes && !held[f])
            m_bitfield->add_section(block.kind, block.address, block.data);
    }
    return true;
}

// ---- Programmer window: a file put on a flash child row (a .jic on the
// serial flash, a flash-memory .pof on a CFI flash's first page).
bool PGM_CHAIN_ELEMENT::load_child_data(const std::string& path, bool serial_flash, unsigned flash)
{
    PGM_CHAIN_ELEMENT file;
    if (!create_chain_element(&file, true, &path, true, PGMIO_PS_X1, true, false) || !file.get_device())
        return false;
    if (serial_flash)
    {
        if (m_children.empty())
            return false;
        set_child_filename(0, path);
        return true;
    }
    const unsigned child = get_n_page_before_flash_index(flash);
    const PGMIO_BITFIELD* data = file.get_bitfield();
    PGMIO_BITFIELD own_pages;
    if (file.get_device() == m_device && file.is_pfl())
    {
        if (flash >= file.get_number_of_flash_device())
            return false;
        own_pages = pages_of_flash(file, flash);
        data = &own_pages;
    }
    else if (!file.get_device()->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
        return false;
    if (child >= m_children.size() || data == nullptr || !place_cfi_flash_data(*data, flash))
        return false;
    set_child_filename(child, path);
    return true;
}
