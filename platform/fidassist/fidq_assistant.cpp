// FIDQ_ASSISTANT: one device's fault-injection data and the sensitivity map
// loaded for its design.
#include "fidassist.h"

#include <algorithm>
#include <tuple>

FIDQ_ASSISTANT::FIDQ_ASSISTANT() = default;

FIDQ_ASSISTANT::FIDQ_ASSISTANT(const std::string& fid_name, const uint8_t* /*cram*/, uint64_t cram_bits, bool is_gui,
                               uint16_t pof_id)
    : m_is_gui(is_gui), m_pof_id(pof_id)
{
    const std::string path = FIDQ_FILES::fid_path(fid_name);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!FIDQ_FILES::read_bytes(path, bytes, &why))
    {
        m_error = "can't read " + path + ": " + why;
        return;
    }
    if (!FIDQ_FILES::parse_fid(bytes.data(), bytes.size(), m_fid, m_type1, m_type2, m_error))
    {
        m_error = path + ": " + m_error;
        m_fid = FIDQ_FID();
        return;
    }
    m_fid.type1 = m_fid.algo_type < 3 ? &m_type1 : nullptr;
    m_fid.type2 = m_fid.algo_type == 3 ? &m_type2 : nullptr;
    // The data describes one configuration image size; an image of another
    // size belongs to another device.
    if (cram_bits != m_fid.config_bits)
    {
        m_error = path + ": the configuration image has " + std::to_string(cram_bits) +
                  " bits; the device's fault-injection data gives " + std::to_string(m_fid.config_bits);
        m_fid = FIDQ_FID();
        return;
    }
    m_fid_valid = true;
}

uint8_t FIDQ_ASSISTANT::set_smh(const std::string& file, uint32_t check_value)
{
    std::vector<uint8_t> bytes;
    std::string why;
    if (!FIDQ_FILES::read_bytes(file, bytes, &why))
    {
        m_error = "can't read " + file + ": " + why;
        return FIDQ_SMH_CANT_OPEN;
    }
    FIDQ_SMH smh;
    if (!FIDQ_FILES::parse_smh(bytes.data(), bytes.size(), smh, m_error))
    {
        m_error = file + ": " + m_error;
        return FIDQ_SMH_DAMAGED;
    }
    if (has_device())
    {
        if (!geometry_holds(smh, m_error))
            return FIDQ_SMH_OTHER_DEVICE;
        if (smh.check_value != check_value)
        {
            m_error = file + ": made for another configuration image";
            return FIDQ_SMH_CRC_MISMATCH;
        }
    }
    m_smh = std::move(smh);
    m_smh_file = file;
    m_smh_loaded = true;
    m_rst_start_index = m_smh.sequence_start;
    m_rst_size = m_smh.sequence_size;
    m_rst_key = m_smh.sequence_key;
    m_targeted_set = false;
    build_mini_map();
    m_error.clear();
    return FIDQ_SMH_OK;
}

bool FIDQ_ASSISTANT::geometry_holds(const FIDQ_SMH& smh, std::string& error) const
{
    if (smh.name != m_fid.name)
        return error = "the map is for device " + smh.name + ", not " + m_fid.name, false;
    for (const FIDQ_SMH_ENTRY& e : smh.entries)
    {
        const bool inside = m_fid.algo_type == 3 ? is_cram_bit(e.sector, e.frame, e.bit, false)
                                                 : e.sector == 0 && is_cram_bit(e.frame, e.bit, false);
        if (!inside)
            return error = "the map names sector " + std::to_string(e.sector) + " frame " + std::to_string(e.frame) +
                           " bit " + std::to_string(e.bit) + ", which is no configuration bit of " + m_fid.name,
                   false;
    }
    return true;
}

bool FIDQ_ASSISTANT::is_phantom(uint32_t bit) const
{
    return std::binary_search(m_type1.phantom_bits.begin(), m_type1.phantom_bits.end(), bit);
}

const FIDQ_SMH_ENTRY* FIDQ_ASSISTANT::find_entry(uint32_t sector, uint32_t frame, uint32_t bit) const
{
    const auto at = std::lower_bound(m_smh.entries.begin(), m_smh.entries.end(), std::make_tuple(sector, frame, bit),
                                     [](const FIDQ_SMH_ENTRY& e, const std::tuple<uint32_t, uint32_t, uint32_t>& key) {
                                         return std::tie(e.sector, e.frame, e.bit) < key;
                                     });
    if (at == m_smh.entries.end() || at->sector != sector || at->frame != frame || at->bit != bit)
        return nullptr;
    return &*at;
}

bool FIDQ_ASSISTANT::is_targeted(const FIDQ_SMH_ENTRY* entry) const
{
    return entry != nullptr && (!m_targeted_set || covers(entry->mask));
}

bool FIDQ_ASSISTANT::frame_is_targeted(uint32_t sector, uint32_t frame) const
{
    auto at = std::lower_bound(m_smh.entries.begin(), m_smh.entries.end(), std::make_tuple(sector, frame),
                               [](const FIDQ_SMH_ENTRY& e, const std::tuple<uint32_t, uint32_t>& key) {
                                   return std::tie(e.sector, e.frame) < key;
                               });
    for (; at != m_smh.entries.end() && at->sector == sector && at->frame == frame; ++at)
        if (is_targeted(&*at))
            return true;
    return false;
}

uint32_t FIDQ_ASSISTANT::get_smh_region(uint32_t frame, uint32_t bit) const
{
    if (!m_smh_loaded)
        return FIDQ_REGION_NONE;
    if (has_device())
    {
        if (m_fid.type1 == nullptr || frame >= m_type1.edcrc_frame_size || bit >= m_type1.edcrc_bit_size)
            return FIDQ_REGION_INVALID;
        if (is_phantom(bit))
            return FIDQ_REGION_PHANTOM;
    }
    const FIDQ_SMH_ENTRY* entry = find_entry(0, frame, bit);
    return entry != nullptr ? entry->mask : FIDQ_REGION_NOT_CRITICAL;
}

uint32_t FIDQ_ASSISTANT::get_smh_region(uint32_t sector, uint32_t frame, uint32_t bit) const
{
    if (!m_smh_loaded)
        return FIDQ_REGION_NONE;
    if (has_device() && !is_cram_bit(sector, frame, bit, false))
        return FIDQ_REGION_INVALID;
    const FIDQ_SMH_ENTRY* entry = find_entry(sector, frame, bit);
    return entry != nullptr ? entry->mask : FIDQ_REGION_NOT_CRITICAL;
}

bool FIDQ_ASSISTANT::is_cram_bit(uint32_t frame, uint32_t bit, bool sensitive) const
{
    if (m_fid.type1 == nullptr || frame >= m_type1.edcrc_frame_size || bit >= m_type1.edcrc_bit_size || is_phantom(bit))
        return false;
    return !sensitive || is_targeted(find_entry(0, frame, bit));
}

bool FIDQ_ASSISTANT::is_cram_bit(uint32_t sector, uint32_t frame, uint32_t bit, bool sensitive) const
{
    const FIDQ_SECTOR_INFO* info = convert_sector_index_to_sector(sector);
    if (info == nullptr || frame >= info->frames || bit >= info->bits_per_frame)
        return false;
    return !sensitive || is_targeted(find_entry(sector, frame, bit));
}

bool FIDQ_ASSISTANT::is_cram_frame(uint32_t frame, bool sensitive) const
{
    if (m_fid.type1 == nullptr || frame >= m_type1.edcrc_frame_size)
        return false;
    return !sensitive || frame_is_targeted(0, frame);
}

bool FIDQ_ASSISTANT::is_cram_frame(uint32_t sector, uint32_t frame, bool sensitive) const
{
    const FIDQ_SECTOR_INFO* info = convert_sector_index_to_sector(sector);
    if (info == nullptr || frame >= info->frames)
        return false;
    return !sensitive || frame_is_targeted(sector, frame);
}

bool FIDQ_ASSISTANT::is_cram_sector(uint32_t index, bool sensitive) const
{
    const FIDQ_SECTOR_INFO* info = convert_sector_index_to_sector(index);
    if (info == nullptr)
        return false;
    for (uint32_t frame = 0; frame < info->frames; ++frame)
        if (is_cram_frame(index, frame, sensitive))
            return true;
    return false;
}

const FIDQ_SECTOR_INFO* FIDQ_ASSISTANT::convert_sector_index_to_sector(uint32_t index) const
{
    if (m_fid.type2 == nullptr)
        return nullptr;
    for (const FIDQ_SECTOR& sector : m_type2.sectors)
        for (const FIDQ_SECTOR_INFO& info : sector.infos)
            if (info.index == index)
                return &info;
    return nullptr;
}

uint32_t FIDQ_ASSISTANT::convert_edcrc_to_img_bit(uint32_t bit, bool /*flag*/) const
{
    if (!valid_edcrc_to_img_bit(bit))
        return 0xFFFFFFFF;
    const auto below = std::lower_bound(m_type1.phantom_bits.begin(), m_type1.phantom_bits.end(), bit);
    return bit - uint32_t(below - m_type1.phantom_bits.begin());
}

uint32_t FIDQ_ASSISTANT::convert_img_to_edcrc_bit(uint32_t bit, bool /*flag*/) const
{
    if (m_fid.type1 == nullptr || bit >= m_type1.img_bit_size)
        return 0xFFFFFFFF;
    // Each phantom position at or below the running EDCRC bit moves it up.
    uint32_t edcrc = bit;
    for (uint32_t phantom : m_type1.phantom_bits)
        if (phantom <= edcrc)
            ++edcrc;
    return edcrc;
}

bool FIDQ_ASSISTANT::valid_edcrc_to_img_bit(uint32_t bit) const
{
    return m_fid.type1 != nullptr && bit < m_type1.edcrc_bit_size && !is_phantom(bit);
}

uint32_t FIDQ_ASSISTANT::convert_edcrc_to_bs_bit(uint32_t bit) const
{
    return valid_edcrc_to_img_bit(bit) ? bit + m_type1.bs_bit_offset : 0xFFFFFFFF;
}

uint32_t FIDQ_ASSISTANT::convert_edcrc_to_bs_frame(uint32_t frame) const
{
    if (m_fid.type1 == nullptr || frame >= m_type1.edcrc_frame_size)
        return 0xFFFFFFFF;
    return frame + m_type1.bs_frame_offset;
}
