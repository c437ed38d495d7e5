// The engine's error records: allocation, appending and clearing, the
// backup of the first read, the validity checks of a read list, and the
// small helpers of the reports and the frame test.
#include "fidq_engine.h"

#include "messaging.h"

#include <algorithm>

namespace {

const uint32_t CLEAR_FRAME = 0xFFFFFFFF;
const uint8_t UNCORRECTABLE_V_TYPE = 7;

// The record's arrays sized for n entries, zeroed.
void allocate(FIDQ_ERROR_INFO& info, uint32_t n)
{
    info.total_error = 0;
    info.frame_array.assign(n, 0);
    info.bit_array.assign(n, 0);
    info.sector_array.assign(n, 0);
    info.h_type.assign(n, 0);
    info.v_type.assign(n, 0);
    info.corrected_array.assign(n, false);
    info.emr_text_array.assign(n, "");
}

}  // namespace

void FIDQ_ENGINE::initialize_error_info()
{
    for (uint32_t i = 0; i < m_sld_info.size(); ++i)
    {
        if (!m_sld_info[i].active)
            continue;
        FIDQ_ENGINE_ASSERT(m_ip_info[i].emr_array_size > 0);
        for (FIDQ_ERROR_INFO* info : {&m_error_info[i], &m_backup_error_info[i]})
        {
            FIDQ_ASSERT_TEXT_IN("fidq_engine", info->frame_array.empty(),
                                info == &m_error_info[i] ? "m_error_info[i].frame_array == NULL"
                                                         : "m_backup_error_info[i].frame_array == NULL");
            FIDQ_ASSERT_TEXT_IN("fidq_engine", info->bit_array.empty() && info->h_type.empty() && info->v_type.empty(),
                                info == &m_error_info[i] ? "m_error_info[i].bit_array == NULL"
                                                         : "m_backup_error_info[i].bit_array == NULL");
            allocate(*info, m_ip_info[i].emr_array_size);
        }
    }
}

void FIDQ_ENGINE::update_error_info(uint32_t active, uint32_t frame, uint32_t bit, uint32_t sector, uint8_t h_type,
                                    uint8_t v_type, bool corrected, const std::string& emr_text)
{
    FIDQ_ENGINE_ASSERT(active < m_error_info.size());
    FIDQ_ERROR_INFO& info = m_error_info[active];
    FIDQ_ASSERT_TEXT_IN("fidq_engine", !info.frame_array.empty(), "m_error_info[active].frame_array != NULL");
    const uint32_t size = m_ip_info[active].emr_array_size;
    if (frame == CLEAR_FRAME)
    {
        info.total_error = 0;
        std::fill(info.frame_array.begin(), info.frame_array.begin() + size, 0);
        std::fill(info.bit_array.begin(), info.bit_array.begin() + size, 0);
        std::fill(info.sector_array.begin(), info.sector_array.begin() + size, 0);
        std::fill(info.h_type.begin(), info.h_type.begin() + size, 0);
        std::fill(info.v_type.begin(), info.v_type.begin() + size, 0);
        std::fill(info.corrected_array.begin(), info.corrected_array.begin() + size, false);
        return;
    }
    if (info.total_error >= size)
    {
        if (!info.overflow_warned)
            fidq_post(MSG_FIDQ_COMMON::W::EXCEED_ERROR_ARRAY(int(active + 1)));
        info.overflow_warned = true;
        return;
    }
    const uint32_t at = info.total_error++;
    info.frame_array[at] = uint16_t(frame);
    info.bit_array[at] = bit;
    info.sector_array[at] = sector;
    info.h_type[at] = h_type;
    info.v_type[at] = v_type;
    info.corrected_array[at] = corrected;
    info.emr_text_array[at] = emr_text;
}

void FIDQ_ENGINE::backup_emr_array(uint32_t active)
{
    const uint32_t size = m_ip_info[active].emr_array_size;
    FIDQ_ENGINE_ASSERT(m_ip_info[active].emr_array_size > 0);
    const FIDQ_ERROR_INFO& from = m_error_info[active];
    FIDQ_ERROR_INFO& to = m_backup_error_info[active];
    to.total_error = from.total_error;
    to.frame_array.assign(size, 0);
    to.bit_array.assign(size, 0);
    to.h_type.assign(size, 0);
    to.v_type.assign(size, 0);
    std::copy_n(from.frame_array.begin(), from.total_error, to.frame_array.begin());
    std::copy_n(from.bit_array.begin(), from.total_error, to.bit_array.begin());
    std::copy_n(from.h_type.begin(), from.total_error, to.h_type.begin());
    std::copy_n(from.v_type.begin(), from.total_error, to.v_type.begin());
}

bool FIDQ_ENGINE::valid_emr_type(uint32_t active) const
{
    const FIDQ_ERROR_INFO& info = m_error_info[active];
    FIDQ_ASSERT_TEXT_IN("fidq_engine", !info.frame_array.empty(), "m_error_info[active].frame_array != NULL");
    FIDQ_ENGINE_ASSERT(m_error_info[active].total_error > 0);
    for (uint32_t i = 0; i < info.total_error; ++i)
        if (info.h_type[i] == FIDQ_ERROR_TYPE_NO_ERROR && info.v_type[i] == FIDQ_ERROR_TYPE_NO_ERROR)
            return false;
    return true;
}

bool FIDQ_ENGINE::no_repeated_frame(uint32_t active) const
{
    const FIDQ_ERROR_INFO& info = m_error_info[active];
    FIDQ_ASSERT_TEXT_IN("fidq_engine", !info.frame_array.empty(), "m_error_info[active].frame_array != NULL");
    FIDQ_ENGINE_ASSERT(m_error_info[active].total_error > 0);
    if (m_manager->get_device_fid_algo(active) == 3)
        return true;
    for (uint32_t i = 0; i < info.total_error; ++i)
        for (uint32_t j = i + 1; j < info.total_error; ++j)
            if (info.frame_array[i] == info.frame_array[j])
                return false;
    return true;
}

// ---------------------------------------------------------------- helpers

std::string FIDQ_ENGINE::get_emr_string(const std::string& emr_text)
{
    return emr_text.empty() ? "" : "(" + emr_text + ") ";
}

void FIDQ_ENGINE::reorder_errors(uint32_t n_error, uint32_t* errors)
{
    FIDQ_ENGINE_ASSERT(n_error <= FIDQ_MAX_ERROR);
    // Each step takes the smallest value above the previous pick; a step
    // that finds none repeats the previous pick (so (3, 3, 5) gives 3, 5, 5).
    uint32_t scratch[FIDQ_MAX_ERROR] = {0, 0, 0};
    for (uint32_t step = 0; step < n_error; ++step)
    {
        bool found = false;
        uint32_t pick = 0;
        for (uint32_t i = 0; i < n_error; ++i)
            if ((step == 0 || errors[i] > scratch[step - 1]) && (!found || errors[i] < pick))
                pick = errors[i], found = true;
        scratch[step] = found ? pick : scratch[step - 1];
    }
    std::copy_n(scratch, n_error, errors);
}

uint32_t FIDQ_ENGINE::check_cram_bit(const uint8_t* buffer, uint32_t offset, uint32_t index)
{
    const uint64_t at = uint64_t(offset) + index;
    return (buffer[at / 8] >> (at % 8)) & 1;
}

bool FIDQ_ENGINE::is_error_uncorrectable(uint32_t active, uint8_t h_type, uint8_t v_type) const
{
    (void)h_type;
    return m_manager->get_device_fid_algo(active) == 2 && v_type == UNCORRECTABLE_V_TYPE;
}

uint32_t* FIDQ_ENGINE::reorder_sequence(uint32_t size, uint32_t key)
{
    FIDQ_ENGINE_ASSERT(size > 0 && size != 0xFFFFFFFF);
    FIDQ_ENGINE_ASSERT(key >= 1);
    uint32_t* sequence = new uint32_t[size];
    std::fill(sequence, sequence + size, 0xFFFFFFFF);
    std::vector<bool> checked(size, false);
    uint32_t index = 0;
    auto place = [&](uint32_t dest_index) {
        FIDQ_ENGINE_ASSERT(dest_index < size);
        FIDQ_ENGINE_ASSERT(sequence[index] == 0xFFFFFFFF);
        FIDQ_ENGINE_ASSERT(!checked[dest_index]);
        sequence[index++] = dest_index;
        checked[dest_index] = true;
    };
    place(0);
    uint32_t p = 0, step = key;
    bool increment = false;  // the last look with step 1 failed
    while (index < size)
    {
        bool found = false;
        for (uint64_t next = uint64_t(p) + step; next < size; next += step)
            if (!checked[next])
            {
                place(uint32_t(next));
                p = uint32_t(next);
                step = key;
                found = true;
                increment = false;
                break;
            }
        if (found)
            continue;
        if (step > 1)
            --step;
        else
        {
            FIDQ_ENGINE_ASSERT(!increment);
            increment = true;
        }
        p = 0;
    }
    return sequence;
}
