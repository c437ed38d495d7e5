// FIDQ_ASSISTANT: the viewer's grid of a loaded map (mini map, the bits of
// one tile, the region list) and the targeted selection.
#include "fidassist.h"

#include <algorithm>

namespace {

const uint32_t MIN_TILE_FRAMES = 8;
const uint32_t MIN_TILE_BITS = 16;
const uint32_t MAX_TILES = 256;
const uint64_t MAX_TILE_BITS = 1u << 20;
const uint32_t REGION_BITS = 0xFFFF;

uint32_t ceil_div(uint32_t value, uint32_t unit)
{
    return uint32_t((uint64_t(value) + unit - 1) / unit);
}

bool is_special(uint32_t mask)
{
    return mask == FIDQ_REGION_NONE || mask == FIDQ_REGION_PHANTOM || mask == FIDQ_REGION_INVALID;
}

bool is_single_or_null(uint32_t mask)
{
    return mask == 0 || (mask <= REGION_BITS && (mask & (mask - 1)) == 0);
}

void add_unique(std::vector<uint32_t>& list, uint32_t mask)
{
    if (std::find(list.begin(), list.end(), mask) == list.end())
        list.push_back(mask);
}

}  // namespace

uint32_t FIDQ_ASSISTANT::grid_frames() const
{
    if (m_fid.type1 != nullptr)
        return m_type1.edcrc_frame_size;
    uint32_t frames = 0;
    if (m_fid.type2 != nullptr)
        for (const FIDQ_SECTOR& sector : m_type2.sectors)
            for (const FIDQ_SECTOR_INFO& info : sector.infos)
                frames += info.frames;
    return frames;
}

uint32_t FIDQ_ASSISTANT::grid_bits() const
{
    if (m_fid.type1 != nullptr)
        return m_type1.edcrc_bit_size;
    uint32_t bits = 0;
    if (m_fid.type2 != nullptr)
        for (const FIDQ_SECTOR& sector : m_type2.sectors)
            for (const FIDQ_SECTOR_INFO& info : sector.infos)
                bits = std::max(bits, info.bits_per_frame);
    return bits;
}

bool FIDQ_ASSISTANT::convert_sector_frame_bit_to_gui_frame_bit(uint32_t sector, uint32_t frame, uint32_t bit,
                                                               uint32_t& gui_frame, uint32_t& gui_bit) const
{
    if (m_fid.type2 == nullptr)
        return false;
    uint32_t offset = 0;
    for (const FIDQ_SECTOR& s : m_type2.sectors)
        for (const FIDQ_SECTOR_INFO& info : s.infos)
        {
            if (info.index == sector)
            {
                gui_frame = offset + frame;
                gui_bit = bit;
                return frame < info.frames && bit < info.bits_per_frame;
            }
            offset += info.frames;
        }
    return false;
}

bool FIDQ_ASSISTANT::convert_gui_frame_bit_to_sector_frame_bit(uint32_t gui_frame, uint32_t gui_bit, uint32_t& sector,
                                                               uint32_t& frame, uint32_t& bit,
                                                               uint32_t& sector_frames, uint32_t& sector_bits,
                                                               bool /*flag*/) const
{
    if (m_fid.type2 == nullptr)
        return false;
    uint32_t offset = 0;
    for (const FIDQ_SECTOR& s : m_type2.sectors)
        for (const FIDQ_SECTOR_INFO& info : s.infos)
        {
            if (gui_frame < offset + info.frames)
            {
                sector = info.index;
                frame = gui_frame - offset;
                bit = gui_bit;
                sector_frames = info.frames;
                sector_bits = info.bits_per_frame;
                return gui_bit < info.bits_per_frame;
            }
            offset += info.frames;
        }
    return false;
}

uint32_t FIDQ_ASSISTANT::grid_base_mask(uint32_t gui_frame, uint32_t gui_bit) const
{
    if (m_fid.type1 != nullptr)
    {
        if (gui_frame >= m_type1.edcrc_frame_size || gui_bit >= m_type1.edcrc_bit_size)
            return FIDQ_REGION_INVALID;
        return is_phantom(gui_bit) ? FIDQ_REGION_PHANTOM : FIDQ_REGION_NOT_CRITICAL;
    }
    uint32_t sector = 0, frame = 0, bit = 0, frames = 0, bits = 0;
    return convert_gui_frame_bit_to_sector_frame_bit(gui_frame, gui_bit, sector, frame, bit, frames, bits, true)
               ? FIDQ_REGION_NOT_CRITICAL
               : FIDQ_REGION_INVALID;
}

uint32_t FIDQ_ASSISTANT::grid_mask(uint32_t gui_frame, uint32_t gui_bit) const
{
    const uint32_t base = grid_base_mask(gui_frame, gui_bit);
    if (base != FIDQ_REGION_NOT_CRITICAL)
        return base;
    if (m_fid.type1 != nullptr)
        return get_smh_region(gui_frame, gui_bit);
    uint32_t sector = 0, frame = 0, bit = 0, frames = 0, bits = 0;
    convert_gui_frame_bit_to_sector_frame_bit(gui_frame, gui_bit, sector, frame, bit, frames, bits, true);
    return get_smh_region(sector, frame, bit);
}

// What kinds of bit each row of tiles holds in a run of frames of one width
// (bit 0: a configuration bit, 1: a phantom bit, 2: a position past the
// width), counted per row rather than per bit so that a grid of any size
// costs its tiles only.
std::vector<uint8_t> FIDQ_ASSISTANT::row_kinds(uint32_t width) const
{
    const uint32_t B = m_smh_mini_map_bits_per_row, bits = grid_bits();
    std::vector<uint8_t> kinds(m_smh_mini_map_row_size);
    for (uint32_t r = 0; r < m_smh_mini_map_row_size; ++r)
    {
        const uint32_t first = r * B, end = std::min(first + B, bits);
        const uint32_t inside_end = std::min(end, width);
        uint32_t phantoms = 0;
        if (m_fid.type1 != nullptr && inside_end > first)
            phantoms = uint32_t(std::lower_bound(m_type1.phantom_bits.begin(), m_type1.phantom_bits.end(), inside_end) -
                                std::lower_bound(m_type1.phantom_bits.begin(), m_type1.phantom_bits.end(), first));
        if (inside_end > first + phantoms)
            kinds[r] |= 1;
        if (phantoms > 0)
            kinds[r] |= 2;
        if (end > inside_end)
            kinds[r] |= 4;
    }
    return kinds;
}

void FIDQ_ASSISTANT::build_mini_map()
{
    m_smh_mini_map.clear();
    m_smh_zoom_in_map.clear();
    m_smh_region_list.clear();
    m_smh_mini_map_col_size = m_smh_mini_map_row_size = 0;
    m_smh_mini_map_frames_per_col = m_smh_mini_map_bits_per_row = 0;
    const uint32_t frames = grid_frames(), bits = grid_bits();
    if (!has_device() || frames == 0 || bits == 0)
        return;
    const uint32_t F = std::max(MIN_TILE_FRAMES, ceil_div(frames, MAX_TILES));
    const uint32_t B = std::max(MIN_TILE_BITS, ceil_div(bits, MAX_TILES));
    // A tile that no zoom scene could draw bit by bit: the geometry is no
    // device's.
    if (uint64_t(F) * B > MAX_TILE_BITS)
        return;
    m_smh_mini_map_frames_per_col = F;
    m_smh_mini_map_bits_per_row = B;
    m_smh_mini_map_col_size = ceil_div(frames, F);
    m_smh_mini_map_row_size = ceil_div(bits, B);
    std::vector<std::vector<uint8_t>> kinds(m_smh_mini_map_col_size, std::vector<uint8_t>(m_smh_mini_map_row_size));
    auto add_run = [&](uint32_t offset, uint32_t run_frames, uint32_t width) {
        if (run_frames == 0)
            return;
        const std::vector<uint8_t> rows = row_kinds(width);
        for (uint32_t c = offset / F; c <= (offset + run_frames - 1) / F; ++c)
            for (uint32_t r = 0; r < m_smh_mini_map_row_size; ++r)
                kinds[c][r] |= rows[r];
    };
    if (m_fid.type1 != nullptr)
        add_run(0, frames, bits);
    else
    {
        uint32_t offset = 0;
        for (const FIDQ_SECTOR& sector : m_type2.sectors)
            for (const FIDQ_SECTOR_INFO& info : sector.infos)
            {
                add_run(offset, info.frames, info.bits_per_frame);
                offset += info.frames;
            }
    }
    std::vector<std::vector<uint32_t>> regions(m_smh_mini_map_col_size,
                                               std::vector<uint32_t>(m_smh_mini_map_row_size));
    for (const FIDQ_SMH_ENTRY& e : m_smh.entries)
    {
        uint32_t gf = e.frame, gb = e.bit;
        if (m_fid.type2 != nullptr && !convert_sector_frame_bit_to_gui_frame_bit(e.sector, e.frame, e.bit, gf, gb))
            continue;
        regions[gf / F][gb / B] |= e.mask & REGION_BITS;
        add_unique(m_smh_region_list, e.mask);
    }
    uint8_t all_kinds = 0;
    m_smh_mini_map.assign(m_smh_mini_map_col_size, std::vector<uint32_t>(m_smh_mini_map_row_size));
    for (uint32_t c = 0; c < m_smh_mini_map_col_size; ++c)
        for (uint32_t r = 0; r < m_smh_mini_map_row_size; ++r)
        {
            const uint8_t kind = kinds[c][r];
            all_kinds |= kind;
            m_smh_mini_map[c][r] = regions[c][r] != 0 ? regions[c][r]
                                   : (kind & 1) != 0  ? FIDQ_REGION_NOT_CRITICAL
                                   : (kind & 2) != 0  ? FIDQ_REGION_PHANTOM
                                                      : FIDQ_REGION_INVALID;
        }
    if ((all_kinds & 1) != 0)
        add_unique(m_smh_region_list, FIDQ_REGION_NOT_CRITICAL);
    if ((all_kinds & 2) != 0)
        add_unique(m_smh_region_list, FIDQ_REGION_PHANTOM);
    if ((all_kinds & 4) != 0)
        add_unique(m_smh_region_list, FIDQ_REGION_INVALID);
}

void FIDQ_ASSISTANT::update_mini_zoom_in_map(uint32_t column, uint32_t row, uint32_t& frames, uint32_t& bits)
{
    frames = bits = 0;
    const uint32_t F = m_smh_mini_map_frames_per_col, B = m_smh_mini_map_bits_per_row;
    m_smh_zoom_in_map.assign(F, std::vector<uint32_t>(B, FIDQ_REGION_INVALID));
    if (column >= m_smh_mini_map_col_size || row >= m_smh_mini_map_row_size)
        return;
    const uint32_t f0 = column * F, b0 = row * B;
    frames = std::min(F, grid_frames() - f0);
    bits = std::min(B, grid_bits() - b0);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t j = 0; j < bits; ++j)
            m_smh_zoom_in_map[i][j] = grid_mask(f0 + i, b0 + j);
}

bool FIDQ_ASSISTANT::covers(uint32_t mask) const
{
    if (std::find(m_targeted_regions.begin(), m_targeted_regions.end(), mask) != m_targeted_regions.end())
        return true;
    if (is_special(mask) || mask == FIDQ_REGION_NOT_CRITICAL)
        return false;
    if (!is_single_or_null(mask) && !m_allow_overlap)
        return false;
    for (uint32_t region : m_targeted_regions)
        if ((region & mask & REGION_BITS) != 0)
            return true;
    return false;
}

uint32_t FIDQ_ASSISTANT::get_cram_bit_count(bool targeted) const
{
    if (!targeted)
        return m_fid.config_bits;
    if (!m_smh_loaded)
        return 0;
    uint32_t listed = 0, covered = 0;
    for (const FIDQ_SMH_ENTRY& e : m_smh.entries)
    {
        ++listed;
        if (m_targeted_set ? covers(e.mask) : is_single_or_null(e.mask))
            ++covered;
    }
    const bool plain_targeted = !m_targeted_set || covers(FIDQ_REGION_NOT_CRITICAL);
    return covered + (plain_targeted && m_fid.config_bits > listed ? m_fid.config_bits - listed : 0);
}

void FIDQ_ASSISTANT::set_smh_targeted_region(const std::vector<uint32_t>& regions, bool allow_overlap)
{
    m_targeted_regions = regions;
    m_allow_overlap = allow_overlap;
    m_targeted_set = true;
}
