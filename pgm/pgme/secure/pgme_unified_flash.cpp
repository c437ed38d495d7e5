// The flash behind a device for the library: which keys a flash child gets
// (engine types 2, 11, 13 and 16), the quad-SPI flash's or the SD/MMC
// card's description with the element's image, and the examined bytes back
// into the element.
#include "pgme_unified_algorithm.h"

#include "flashdb.h"
#include "pgme_msgs.h"
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string base_name(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string generic_flash_name()
{
    return cfg_get_value("PGM_QSPI_GENERIC_FLASH_NAME");
}

const PGM_DEVICE* flash_device(const PGM_CHAIN_ELEMENT& element)
{
    return element.get_n_children(PGM_POF_BLOCK_FLASH) > 0 ? element.get_sec_device(0) : nullptr;
}

// The bit field's name for its flash (a .jic names it).
std::string bitfield_flash_name(const PGM_CHAIN_ELEMENT& element)
{
    return element.get_bitfield() != nullptr ? element.get_bitfield()->get_flash_device_name() : std::string();
}

// The element's flash image: the .jic's flash section and its index.
PGMIO_SECTION* flash_section(PGM_CHAIN_ELEMENT& element, unsigned* index = nullptr)
{
    PGMIO_BITFIELD* data = element.get_bitfield();
    for (unsigned i = 0; data != nullptr && i < data->get_n_sections(); ++i)
        if (data->get_section(i)->kind == PGM_POF_BLOCK_FLASH)
        {
            if (index)
                *index = i;
            return data->get_section(i);
        }
    if (index)
        *index = data != nullptr ? data->get_n_sections() : 0;
    return nullptr;
}

// A card's partition from flash child i: its place on the card and its size
// in bytes, or, for a child without a range (a .jic's one child), the flash
// image's address and size; 0 bytes for an image the element does not
// hold (an examine reads to the card's end).
PGMALGO_FLASH_PARTITION_INFO child_partition(PGM_CHAIN_ELEMENT& element, unsigned i, uint64_t source)
{
    const uint64_t bits = element.get_child_bitstream_size(i, PGM_POF_BLOCK_FLASH);
    if (bits != 0)
        return {source, element.get_child_start_addr(i, PGM_POF_BLOCK_FLASH), (bits + 7) / 8};
    const PGMIO_SECTION* section = flash_section(element);
    return {source, section ? section->address : 0, section ? section->data.n_bytes() : 0};
}

}  // namespace

bool PGME_UNIFIED_ALGORITHM::library_flash(const PGM_DEVICE& device)
{
    return device.has_feature(PGM_FAMILY_FEATURE::LIBRARY_PROGRAMS_FLASH);
}

void PGME_UNIFIED_ALGORITHM::add_flash_keys(const PGM_CHAIN_ELEMENT& element, const std::string& family,
                                            PGMALGO_KEY_MAP& map)
{
    if (element.get_n_children(PGM_POF_BLOCK_FLASH) == 0)
        return;
    const PGM_DEVICE* flash = flash_device(element);
    const unsigned flash_family = flash != nullptr ? unsigned(flash->get_family_type()) : unsigned(DEV_FAMILY_ASC);
    std::string name;
    if (flash == nullptr)
        name = bitfield_flash_name(element);
    else if (pgm_family_has(DEV_FAMILY_ENUM(flash_family), PGM_FAMILY_FEATURE::LOADER_FLASH))
        name = flash->get_name();
    const bool serial_flash = pgm_family_has(DEV_FAMILY_ENUM(flash_family), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    if (serial_flash && !generic_flash_name().empty())
        name = generic_flash_name();
    if (name.empty())
        return;
    const uint32_t mask = element.get_child_operation_mask(0);
    std::string file;
    element.get_child_filename(0, file);
    pgme_msg_debug("qspi mask = 0x%08x, file = %s", mask, file.c_str());
    const PGM_DEVICE& device = *element.get_device();
    if (library_flash(device))
    {
        const bool behind_manager =
            pgm_family_has(DEV_FAMILY_ENUM(flash_family), PGM_FAMILY_FEATURE::FLASH_BEHIND_SECURE_MANAGER);
        const PGMALGO_ENGINE_TYPE type = serial_flash     ? PGMALGO_ENGINE_QSPI
                                         : behind_manager ? PGMALGO_ENGINE_SDMMC
                                                          : PGMALGO_ENGINE_FLASH;
        PGMALGO::gen_operation_keys(mask, family + ":" + PGMALGO_STRING::get_engine_type_name(type) + ":", type, map);
        return;
    }
    const unsigned device_family = unsigned(device.get_user_family_type());
    // The serial flash loader's elements: a .jic's, or one whose flash
    // child is a serial flash (an examine names no file).
    const bool loader = element.is_sfl() || (flash != nullptr && serial_flash);
    if (device_family < 1 || device_family > 67 || !loader)
        return;
    const GFPDB_QSPI_MGR manager;
    if (manager.device_exist_in_db(name, true) && !manager.device_is_legacy(name, true))
        PGMALGO::gen_operation_keys(mask, std::string("GENERIC:") +
                                              PGMALGO_STRING::get_engine_type_name(PGMALGO_ENGINE_GENERIC_QSPI) + ":",
                                    PGMALGO_ENGINE_GENERIC_QSPI, map);
}

bool PGME_UNIFIED_ALGORITHM::qspi_flash(const PGM_CHAIN_ELEMENT& element, std::string& name, uint64_t& size)
{
    const PGM_DEVICE* flash = flash_device(element);
    name = flash != nullptr ? flash->get_name() : bitfield_flash_name(element);
    if (!generic_flash_name().empty())
        name = generic_flash_name();
    if (name.empty())
    {
        PGME_INTERNAL_ERROR("!flash_name.empty()");
        return false;
    }
    const GFPDB_QSPI_MGR manager;
    if (flash != nullptr)
    {
        const std::vector<PGMIO_PCF_FILE_INFO>* info = PGM_PCF_CONTAINER::get_pcf_file_info(lower(flash->get_name()));
        const uint64_t bits = info != nullptr && !info->empty() ? info->front().get_device_bit_count() : 0;
        if (bits == 0 || bits % 8 != 0)
        {
            PGME_INTERNAL_ERROR("(bv_n_bits % 8) == 0");
            return false;
        }
        size = bits / 8;
        return true;
    }
    if (manager.device_is_legacy(name, true))
    {
        PGME_INTERNAL_ERROR("false");
        return false;
    }
    const GFPDB_QSPI_FLASH* record = manager.get_flash_by_name(name, true);
    if (record == nullptr || record->get_density_in_bytes() == 0)
    {
        PGME_INTERNAL_ERROR("flash");
        return false;
    }
    size = record->get_density_in_bytes();
    return true;
}

bool PGME_UNIFIED_ALGORITHM::prepare_qspi(PGMALGO_ENGINE_TYPE type, uint32_t flags, PGM_CHAIN_ELEMENT* element,
                                          PGMALGO_ELEMENT* algo_element)
{
    std::string name;
    uint64_t size = 0;
    if (!qspi_flash(*element, name, size))
        return false;
    std::string file;
    element->get_child_filename(0, file);
    algo_element->set_name(base_name(file));
    // The design's enhanced serial flash loader holds the flash: the
    // generic keys have the manager take it over.
    if (type == PGMALGO_ENGINE_GENERIC_QSPI && element->enhanced_sfl)
        algo_element->set_flags(algo_element->get_flags() | PGMALGO_FLAG_FLASH_TAKEOVER);
    auto info = std::make_unique<PGMALGO_FLASH_INFO_QSPI>(name, size, nullptr, size, 0);
    if (flags & PGMALGO_DB_INPUT)
    {
        // The image as the file holds it: a shorter image leaves the rest
        // of the flash as it is.
        const PGMIO_SECTION* section =
            element->get_bitfield() != nullptr ? element->get_bitfield()->find_section(PGM_POF_BLOCK_FLASH) : nullptr;
        if (section == nullptr || section->data.n_bytes() == 0)
        {
            PGME_INTERNAL_ERROR("bv");
            return false;
        }
        const size_t bytes = size_t(std::min<uint64_t>(section->data.n_bytes(), size));
        uint8_t* data = new uint8_t[bytes];
        std::memcpy(data, section->data.get_data(), bytes);
        if (type == PGMALGO_ENGINE_QSPI)
            PGMALGO::reverse_data_bytes(data, bytes);
        m_data_buffers.push_back(data);
        info->set_data(data, bytes);
    }
    // One description: the one of the key that runs now.
    algo_element->clear_flash_info();
    algo_element->add_flash_info(info.release());
    return true;
}

bool PGME_UNIFIED_ALGORITHM::read_back_qspi(PGMALGO_ENGINE_TYPE type, PGM_CHAIN_ELEMENT* element,
                                            PGMALGO_ELEMENT* algo_element)
{
    std::string name;
    uint64_t size = 0;
    if (!qspi_flash(*element, name, size))
        return false;
    const PGMALGO_FLASH_INFO_QSPI* info = algo_element->get_flash_info(0);
    if (info == nullptr || info->read_back().size() != size)
    {
        PGME_INTERNAL_ERROR("info");
        return false;
    }
    std::vector<uint8_t> bytes(info->read_back());
    if (type == PGMALGO_ENGINE_QSPI)
        PGMALGO::reverse_data_bytes(bytes.data(), bytes.size());
    element->init_sec_bitfield(bytes.data(), bytes.size(), 0);
    element->set_sfl(true);
    return true;
}

bool PGME_UNIFIED_ALGORITHM::prepare_sdmmc(uint32_t flags, PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    const PGM_DEVICE* card = flash_device(*element);
    if (card == nullptr)
    {
        PGME_INTERNAL_ERROR("dev");
        return false;
    }
    if (card->get_name().empty())
    {
        PGME_INTERNAL_ERROR("!flash_name.empty()");
        return false;
    }
    const std::vector<PGMIO_PCF_FILE_INFO>* info = PGM_PCF_CONTAINER::get_pcf_file_info(lower(card->get_name()));
    if (info == nullptr || info->empty())
    {
        PGME_INTERNAL_ERROR("tree_list");
        return false;
    }
    const uint64_t bits = info->front().get_device_bit_count();
    if (bits % 8 != 0)
    {
        PGME_INTERNAL_ERROR("(flash_size_bits % 8) == 0");
        return false;
    }
    std::string file;
    element->get_child_filename(0, file);
    algo_element->set_name(base_name(file));
    auto description = std::make_unique<PGMALGO_FLASH_INFO_SDMMC>(card->get_name(), bits / 8, nullptr, 0);
    uint64_t offset = 0;
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
    {
        const PGMALGO_FLASH_PARTITION_INFO partition = child_partition(*element, i, offset);
        description->add_partition(partition);
        offset += partition.size;
    }
    if (flags & PGMALGO_DB_INPUT)
    {
        // The partitions' bytes lie one after another in the flash image.
        const PGMIO_SECTION* section = flash_section(*element);
        const uint64_t total = description->get_total_data_bytes();
        if (section == nullptr || total == 0 || section->data.n_bytes() < total)
        {
            PGME_INTERNAL_ERROR("bv");
            return false;
        }
        uint8_t* data = new uint8_t[total];
        std::memcpy(data, section->data.get_data(), total);
        PGMALGO::reverse_data_bytes(data, total);
        m_data_buffers.push_back(data);
        description->set_data(data, total);
    }
    algo_element->clear_flash_info();
    algo_element->add_flash_info(description.release());
    return true;
}

bool PGME_UNIFIED_ALGORITHM::read_back_sdmmc(PGM_CHAIN_ELEMENT* element, PGMALGO_ELEMENT* algo_element)
{
    const PGMALGO_FLASH_INFO_SDMMC* info = algo_element->get_sdmmc_flash_info(0);
    if (info == nullptr || info->read_back().empty())
    {
        PGME_INTERNAL_ERROR("info");
        return false;
    }
    std::vector<uint8_t> bytes(info->read_back());
    PGMALGO::reverse_data_bytes(bytes.data(), bytes.size());
    // The card's partitions take the place of the element's flash image,
    // as the file lays them out.
    unsigned index = 0;
    flash_section(*element, &index);
    element->init_sec_bitfield(bytes.data(), bytes.size(), index);
    return true;
}
