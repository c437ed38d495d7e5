// The engine's error choice: the weight table of the error kinds, the kind
// of the next injection, and the choice of the next error of a device (a
// sweep's position, the user's fault, or a weighted random choice).
#include "fidq_engine.h"

#include "messaging.h"
#include "settings.h"

#include <algorithm>
#include <memory>

namespace {

enum : int
{
    CFG_SINGLE_ERROR_WEIGHT = 91,
    CFG_DOUBLE_ERROR_WEIGHT = 92,
    CFG_UNCORRECTABLE_ERROR_WEIGHT = 93,
};
const uint32_t DEFAULT_WEIGHTS[3] = {70, 20, 10};
const uint32_t TABLE_SLOTS = 100;
const uint64_t TABLE_RANDOM_STATE = 100;
// Passes after the first before the choice gives up (101 in all).
const uint32_t MAX_EXTRA_PASSES = 99;
const uint32_t DA_KINDS_20NM = 7;

// The sequential slot counter of the process: reset by a random draw.
uint8_t g_sequential_slot = 0;

bool valid_weights(const uint32_t* w)
{
    return w[0] <= 100 && w[1] <= 100 && w[2] <= 100 && w[0] + w[1] + w[2] == 100;
}

uint32_t index_of(int32_t r, uint32_t count)
{
    return uint32_t(uint64_t(int64_t(r)) % count);
}

}  // namespace

void FIDQ_ENGINE::calculate_error_weights()
{
    std::fill(std::begin(m_error_type_table), std::end(m_error_type_table), 0);
    uint32_t w[3];
    const int read[3] = {cfg_get_user_ini_int_value(CFG_SINGLE_ERROR_WEIGHT, -1),
                         cfg_get_user_ini_int_value(CFG_DOUBLE_ERROR_WEIGHT, -1),
                         cfg_get_user_ini_int_value(CFG_UNCORRECTABLE_ERROR_WEIGHT, -1)};
    const bool in_range = std::all_of(std::begin(read), std::end(read), [](int v) { return v >= 0 && v <= 100; });
    for (int i = 0; i < 3; ++i)
        w[i] = in_range ? uint32_t(read[i]) : DEFAULT_WEIGHTS[i];
    if (!in_range || !valid_weights(w))
    {
        std::copy(std::begin(DEFAULT_WEIGHTS), std::end(DEFAULT_WEIGHTS), w);
        cfg_set_user_ini_int_value(CFG_SINGLE_ERROR_WEIGHT, int(w[0]));
        cfg_set_user_ini_int_value(CFG_DOUBLE_ERROR_WEIGHT, int(w[1]));
        cfg_set_user_ini_int_value(CFG_UNCORRECTABLE_ERROR_WEIGHT, int(w[2]));
        cfg_write_user_ini_file();
    }
    if (valid_weights(m_error_weights))
        std::copy(std::begin(m_error_weights), std::end(m_error_weights), w);
    GEN_RAND random(TABLE_RANDOM_STATE);
    for (uint8_t type : {uint8_t(1), uint8_t(2)})
        for (uint32_t placed = 0; placed < w[type - 1]; ++placed)
        {
            uint32_t slot;
            do
                slot = index_of(random.get_rand(), TABLE_SLOTS);
            while (m_error_type_table[slot] != 0);
            m_error_type_table[slot] = type;
        }
    uint32_t count = 0;
    const uint32_t weight3 = w[2];
    for (uint8_t& slot : m_error_type_table)
        if (slot == 0)
            slot = 3, ++count;
    FIDQ_ENGINE_ASSERT(count == weight3);
}

uint32_t FIDQ_ENGINE::get_device_error_type(uint32_t active, bool random)
{
    uint64_t r = g_sequential_slot;
    if (random)
    {
        g_sequential_slot = 0;
        r = uint64_t(int64_t(m_manager->m_randomizer.get_rand()));
    }
    const uint32_t slot = uint32_t(r % TABLE_SLOTS);
    uint32_t kind = m_error_type_table[slot];
    const uint16_t algo = m_manager->get_fid(active)->algo_type;
    if (algo == 2 && kind == FIDQ_ERROR_TYPE_DOUBLE_ERROR)
        kind = FIDQ_INT_ERROR_TYPE_DA_V1_ERROR + slot % DA_KINDS_20NM;
    else if (algo == 3)
        kind = FIDQ_ERROR_TYPE_SINGLE_ERROR;
    if (!random)
        ++g_sequential_slot;
    return kind;
}

bool FIDQ_ENGINE::check_dword_exist(std::vector<uint32_t> list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool FIDQ_ENGINE::choose_weighted_error(uint32_t active, bool first_pass, std::vector<uint32_t>& tried,
                                        uint32_t& sector_index, uint32_t& edcrc_frame, uint32_t& n_error,
                                        uint32_t* edcrc_errors)
{
    const uint8_t kind = uint8_t(get_device_error_type(active, first_pass));
    uint32_t count = 0;
    if (m_manager->get_fid(active)->algo_type == 3)
    {
        // A pass that finds no sector ends without a choice rather than
        // take the sector a previous choice left in the output.
        std::unique_ptr<uint32_t[]> sectors(
            m_manager->get_effective_sector_index(active, count, kind, FID_SMH_NO_KEY, 0, nullptr));
        if (count == 0)
            return false;
        sector_index = sectors[index_of(m_manager->m_randomizer.get_rand(), count)];
        n_error = 1;
        std::unique_ptr<uint32_t[]> frames(
            m_manager->get_effective_edcrc_frames(active, sector_index, count, kind, FID_SMH_NO_KEY, 0, nullptr));
        if (count > 0)
            edcrc_frame = frames[index_of(m_manager->m_randomizer.get_rand(), count)];
        m_manager->get_effective_edcrc_bit(active, sector_index, edcrc_frame, kind, n_error, edcrc_errors);
        return true;
    }
    if (check_dword_exist(tried, kind))
        return true;
    // The first pass avoids the frames that hold an error already, the
    // second those whose error's bits are not known: a 28nm injection
    // rewrites its frame and could not keep them.
    std::vector<uint16_t> skip;
    const FIDQ_ERROR_INFO& held = m_error_info[active];
    const bool rewrites_frames = m_manager->get_fid(active)->algo_type < 2;
    for (uint32_t i = 0; i < held.total_error; ++i)
    {
        const bool bits_known = held.h_type[i] == FIDQ_ERROR_TYPE_SINGLE_ERROR || held.h_type[i] == FIDQ_ERROR_TYPE_DOUBLE_ERROR;
        if (first_pass || (rewrites_frames && !bits_known))
            skip.push_back(held.frame_array[i]);
    }
    std::unique_ptr<uint32_t[]> frames(m_manager->get_effective_edcrc_frames(
        active, count, kind, FID_SMH_NO_KEY, uint32_t(skip.size()), skip.data()));
    if (count > 0)
    {
        edcrc_frame = frames[index_of(m_manager->m_randomizer.get_rand(), count)];
        m_manager->get_effective_edcrc_bit(active, edcrc_frame, kind, n_error, edcrc_errors);
    }
    // A kind the first pass found no frame for may have one among the
    // frames it skipped.
    if (!first_pass)
        tried.push_back(kind);
    return true;
}

bool FIDQ_ENGINE::get_effective_edcrc_error(uint32_t given_frame, uint32_t given_bit, uint32_t active,
                                            uint32_t& sector_index, uint32_t& edcrc_frame, uint32_t& n_error,
                                            uint32_t* edcrc_errors)
{
    const FIDQ_FID* fid = m_manager->get_fid(active);
    FIDQ_ASSERT_TEXT_IN("fidq_engine", fid->algo_type <= 3,
                        "m_manager->get_fid(active)->algo_type == 0 || m_manager->get_fid(active)->algo_type == 1 || "
                        "m_manager->get_fid(active)->algo_type == 2 || m_manager->get_fid(active)->algo_type == 3");
    FIDQ_ASSERT_TEXT_IN("fidq_engine", fid->type1 != nullptr || fid->type2 != nullptr,
                        "m_manager->get_fid(active)->type1 != NULL || m_manager->get_fid(active)->type2 != NULL");
    n_error = 0;
    const bool sector_family = fid->algo_type == 3;
    const uint32_t frames = sector_family ? 0 : fid->type1->edcrc_frame_size;
    const uint32_t bits = sector_family ? 0 : fid->type1->edcrc_bit_size;
    std::vector<uint32_t> tried;
    bool first_pass = true, stop = false, first_of_all = true;
    for (uint32_t pass = 0;;)
    {
        // A sector-family device has no device-wide frames to sweep: it
        // takes the weighted choice.
        if (given_frame != FIDQ_NO_USER_FAULT && given_bit != FIDQ_NO_USER_FAULT && !sector_family)
        {
            edcrc_frame = given_frame % frames;
            edcrc_errors[0] = given_bit % bits;
            n_error = m_manager->get_assistant(active)->valid_edcrc_to_img_bit(edcrc_errors[0]) ? 1 : 0;
        }
        else
        {
            uint32_t frame = 0, bit = 0, sector = 0;
            uint8_t type = 0;
            get_user_fault(frame, bit, sector, type);
            if (frame != FIDQ_NO_USER_FAULT && bit != FIDQ_NO_USER_FAULT && (!sector_family || sector != FIDQ_NO_USER_FAULT))
                stop = !choose_user_error(active, frame, bit, sector, type, sector_index, edcrc_frame, n_error,
                                          edcrc_errors);
            else
            {
                choose_weighted_error(active, first_pass, tried, sector_index, edcrc_frame, n_error, edcrc_errors);
                if (!sector_family)
                    first_pass = false;
            }
        }
        if (stop || n_error != 0)
            return n_error > 0;
        const bool counted = !first_of_all;
        first_of_all = false;
        if (counted && ++pass > MAX_EXTRA_PASSES)
        {
            fidq_post(MSG_FIDQ_COMMON::E::NO_EFFECTIVE_ERROR(int(active + 1)));
            return false;
        }
    }
}

bool FIDQ_ENGINE::choose_user_error(uint32_t active, uint32_t frame, uint32_t bit, uint32_t sector, uint8_t type,
                                    uint32_t& sector_index, uint32_t& edcrc_frame, uint32_t& n_error,
                                    uint32_t* edcrc_errors)
{
    const uint8_t user_fault_type = type;
    FIDQ_ENGINE_ASSERT(user_fault_type == FIDQ_ERROR_TYPE_SINGLE_ERROR ||
                       user_fault_type == FIDQ_ERROR_TYPE_DOUBLE_ERROR ||
                       user_fault_type == FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR);
    const FIDQ_FID* fid = m_manager->get_fid(active);
    const FIDQ_ASSISTANT* assistant = m_manager->get_assistant(active);
    const int device = int(active + 1);
    const uint16_t algo = fid->algo_type;
    uint32_t frames = 0, bits = 0;
    if (algo == 3)
    {
        const FIDQ_SECTOR_INFO* info = assistant->convert_sector_index_to_sector(sector);
        if (info == nullptr)
            return fidq_post(MSG_FIDQ_COMMON::W::UNSUPPORTED_SECTOR_INJECTION(device)), false;
        frames = info->frames;
        bits = info->bits_per_frame;
    }
    else
    {
        frames = fid->type1->edcrc_frame_size;
        bits = fid->type1->edcrc_bit_size;
    }
    bool in_range = true;
    if (frame >= frames)
        fidq_post(MSG_FIDQ_COMMON::W::EXCEED_TOTAL_FRAME_RANGE(device, int(frames))), in_range = false;
    if (bit >= bits)
        fidq_post(MSG_FIDQ_COMMON::W::EXCEED_TOTAL_BIT_RANGE(device, int(bits))), in_range = false;
    if (!in_range)
        return false;
    if (algo == 3)
    {
        if (cfg_is_on("FIDQ_CHECK_PHANTOM_BIT", true))
        {
            if (!assistant->is_cram_bit(sector, frame, bit, false))
                return fidq_post(MSG_FIDQ_COMMON::W::UNSUPPORTED_PHANTOM_BIT_INJECTION(device)), false;
            if (!assistant->is_cram_bit(sector, frame, bit, true))
                return fidq_post(MSG_FIDQ_COMMON::W::UNSUPPORTED_FRAME_INJECTION(device)), false;
        }
    }
    else
    {
        if (!assistant->valid_edcrc_to_img_bit(bit))
            return fidq_post(MSG_FIDQ_COMMON::W::UNSUPPORTED_PHANTOM_BIT_INJECTION(device)), false;
        if (!assistant->is_cram_bit(frame, bit, true))
            return fidq_post(MSG_FIDQ_COMMON::W::UNSUPPORTED_FRAME_INJECTION(device)), false;
    }
    sector_index = sector;
    edcrc_frame = frame;
    edcrc_errors[0] = bit;
    n_error = 1;
    if (type == FIDQ_ERROR_TYPE_DOUBLE_ERROR)
        return choose_user_double(active, n_error, edcrc_frame, edcrc_errors);
    if (type == FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR)
        choose_user_uncorrectable(active, n_error, edcrc_frame, edcrc_errors);
    return true;
}

bool FIDQ_ENGINE::choose_user_double(uint32_t active, uint32_t& n_error, uint32_t edcrc_frame, uint32_t* edcrc_errors)
{
    bool found = false;
    if (m_manager->get_fid(active)->algo_type <= 1)
        found = m_manager->get_28nm_double_adjacent_error(active, edcrc_frame, edcrc_errors[0], edcrc_errors[1], true,
                                                          false) ||
                m_manager->get_28nm_double_adjacent_error(active, edcrc_frame, edcrc_errors[0], edcrc_errors[1], true,
                                                          true);
    else
    {
        bool tried[DA_KINDS_20NM] = {};
        for (uint32_t attempt = 0; attempt < DA_KINDS_20NM && !found; ++attempt)
        {
            uint32_t k = index_of(m_manager->m_randomizer.get_rand(), DA_KINDS_20NM);
            while (tried[k])
                k = (k + 1) % DA_KINDS_20NM;
            tried[k] = true;
            uint32_t second_frame = 0, second_bit = 0;
            found = m_manager->get_20nm_double_adjacent_error(active, edcrc_frame, edcrc_errors[0],
                                                              uint8_t(FIDQ_INT_ERROR_TYPE_DA_V1_ERROR + k),
                                                              second_frame, second_bit, true, false);
            if (found)
            {
                edcrc_errors[1] = second_bit;
                edcrc_errors[2] = second_frame;
            }
        }
    }
    if (!found)
    {
        fidq_post(MSG_FIDQ_COMMON::W::NO_ADJACENT_PARTNER(int(active + 1)));
        n_error = 0;
        return false;
    }
    n_error = 2;
    return true;
}

void FIDQ_ENGINE::choose_user_uncorrectable(uint32_t active, uint32_t& n_error, uint32_t edcrc_frame,
                                            uint32_t* edcrc_errors)
{
    std::vector<uint32_t> bit_list =
        m_manager->get_effective_edcrc_bit_list(active, edcrc_frame, FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR, false);
    const bool is_28nm = m_manager->get_fid(active)->algo_type <= 1;
    if (bit_list.empty())
        return;
    FIDQ_ENGINE_ASSERT(bit_list.size() > 1);
    if (bit_list.size() == 2)
    {
        if (bit_list[0] != edcrc_errors[0] && bit_list[1] != edcrc_errors[0])
            MSG_INTERNAL_ERROR::report("Invalid Uncorrectable Error searching", "FIDQ_COMMON", "fidq_engine", __LINE__);
        edcrc_errors[1] = bit_list[0] == edcrc_errors[0] ? bit_list[1] : bit_list[0];
        n_error = 2;
        if (is_28nm)
            FIDQ_ENGINE_ASSERT(!m_manager->is_28nm_double_adjacent_error(active, edcrc_errors[0], edcrc_errors[1]));
        else
            FIDQ_ENGINE_ASSERT(!m_manager->is_20nm_double_adjacent_error(active, edcrc_errors[0], edcrc_errors[1]));
        return;
    }
    if (is_28nm)
        m_manager->get_28nm_uncorrectable_error(active, n_error, edcrc_errors, bit_list);
    else
        m_manager->get_20nm_uncorrectable_error(active, n_error, edcrc_errors, bit_list);
}
