// Error choice: the kinds a device accepts, the EDCRC cycle time, the
// double-adjacent partners of each generation, the effective bits of a
// frame, the shuffles, and the region order and text.
#include "fidq_manager.h"

#include "gen_crc.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Works out which bits of a device can take an injected error of a given kind, and picks or
// shuffles among them. The algo_type of the active device steers the work: 0 and 1 find neighbours
// by image bit, 2 finds them by fixed distances between EDCRC bits, and 3 goes by sector and takes
// single errors. Candidate lists come from the assistant's CRAM queries in ascending scan order
// and then go through randomize_list or a direct draw. Unkeyed picks share m_randomizer, so an
// added, dropped or moved draw changes the picks after it. The regression queries at the end read
// m_regtest_assistant instead of the active device.
const uint32_t EDCRC_CYCLE_20NM_US = 3000000;
// randomize_list picks one of these two for each keyed step by a parity bit, so a change to either
// alters the order that a given key yields.
const uint32_t KEY_POLYNOMIAL_EVEN = 0xE2AD894C;
const uint32_t KEY_POLYNOMIAL_ODD = 0x88010000;

// Both ends belong to the range, because check_range compares with <= on each side.
struct SECTOR_RANGE
{
    uint32_t low, high;
};
const SECTOR_RANGE CORV5_SECTORS[] = {{18, 75},   {91, 94},   {96, 99},   {101, 104}, {106, 109},
                                      {111, 114}, {116, 119}, {121, 124}, {126, 129}, {131, 134},
                                      {136, 139}, {141, 144}, {147, 148}};

// Relies on the partner kinds having consecutive values from V1 to H97. H97 passes this test too,
// although the offset table in get_20nm_double_adjacent_error has no entry for it.
bool is_20nm_partner_kind(uint8_t type)
{
    return type >= FIDQ_INT_ERROR_TYPE_DA_V1_ERROR && type <= FIDQ_INT_ERROR_TYPE_DA_H97_ERROR;
}

}  // namespace

// Guards the code that reads type1, which the kinds 0 to 2 use; kind 3 keeps its layout in type2
// and fails here.
void FIDQ_MANAGER::check_frame_based(uint32_t active) const
{
    FIDQ_MANAGER_ASSERT(get_fid(active)->algo_type == 0 || get_fid(active)->algo_type == 1 ||
                        get_fid(active)->algo_type == 2);
    FIDQ_MANAGER_ASSERT(get_fid(active)->type1 != NULL);
}

// A plain double error is refused for kind 2, which names the direction of the pair instead. Later
// branches lean on this: once the partner kinds, single and double are ruled out, what remains can
// be taken as uncorrectable.
void FIDQ_MANAGER::check_is_valid_error_type(uint32_t active, uint8_t type) const
{
    const uint16_t algo = get_fid(active)->algo_type;
    if (algo == 3)
        FIDQ_MANAGER_ASSERT(type == FIDQ_ERROR_TYPE_SINGLE_ERROR);
    else if (algo == 2)
        FIDQ_MANAGER_ASSERT(type == FIDQ_ERROR_TYPE_SINGLE_ERROR || type == FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR ||
                            type == FIDQ_INT_ERROR_TYPE_DA_V1_ERROR || type == FIDQ_INT_ERROR_TYPE_DA_V31_ERROR ||
                            type == FIDQ_INT_ERROR_TYPE_DA_V32_ERROR || type == FIDQ_INT_ERROR_TYPE_DA_V96_ERROR ||
                            type == FIDQ_INT_ERROR_TYPE_DA_V128_ERROR || type == FIDQ_INT_ERROR_TYPE_DA_H1_ERROR ||
                            type == FIDQ_INT_ERROR_TYPE_DA_H97_ERROR);
    else
        FIDQ_MANAGER_ASSERT(type == FIDQ_ERROR_TYPE_SINGLE_ERROR || type == FIDQ_ERROR_TYPE_DOUBLE_ERROR ||
                            type == FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR);
}

uint32_t FIDQ_MANAGER::get_device_edcrc_full_cycle_us(uint32_t active, uint32_t ratio) const
{
    FIDQ_MANAGER_ASSERT(ratio != 0);
    // Kinds 2 and 3 get the fixed time whatever the ratio; the product below is for kinds 0 and 1,
    // which have the type1 frame count.
    if (get_fid(active)->algo_type > 1)
        return EDCRC_CYCLE_20NM_US;
    FIDQ_MANAGER_ASSERT(get_fid(active)->type1 != NULL);
    // In 64 bits, held at the longest 32-bit wait: a wrapped cycle would read back before detection ends.
    const uint64_t cycle =
        uint64_t(ratio) * get_chain_element(active)->get_minimum_emr_interval() * get_fid(active)->type1->img_frame_size;
    // A product of 5,000,000,000 comes back as 4,294,967,295, where a plain cast would give
    // 705,032,704.
    return uint32_t(std::min<uint64_t>(cycle, UINT32_MAX));
}

// ---------------------------------------------------------------- partners

bool FIDQ_MANAGER::is_28nm_double_adjacent_error(uint32_t active, uint32_t first_edcrc_bit,
                                                 uint32_t second_edcrc_bit) const
{
    // Neighbours are judged by image position, as two bits side by side in the image need not have
    // consecutive EDCRC numbers. Signed 64-bit values let the difference go negative without
    // wrapping; a bit compared with itself gives 0 and is not adjacent.
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    const int64_t a = assistant->convert_edcrc_to_img_bit(first_edcrc_bit, false);
    const int64_t b = assistant->convert_edcrc_to_img_bit(second_edcrc_bit, false);
    return a - b == 1 || b - a == 1;
}

bool FIDQ_MANAGER::is_20nm_double_adjacent_error(uint32_t active, uint32_t first_edcrc_bit,
                                                 uint32_t second_edcrc_bit) const
{
    FIDQ_MANAGER_ASSERT(first_edcrc_bit < get_fid(active)->type1->edcrc_bit_size &&
                        second_edcrc_bit < get_fid(active)->type1->edcrc_bit_size);
    // The distance is taken without sign, so the order of the two arguments does not matter.
    // Distance 0 counts as adjacent here, unlike in the 28nm test.
    const uint32_t d = first_edcrc_bit > second_edcrc_bit ? first_edcrc_bit - second_edcrc_bit
                                                          : second_edcrc_bit - first_edcrc_bit;
    // Distance 97 needs a bit at the end of a 32-bit group: 31 and 128 are adjacent, 32 and 129
    // are not.
    if (d == 97)
        return first_edcrc_bit % 32 == 31 || second_edcrc_bit % 32 == 31;
    return d == 0 || d == 1 || d == 31 || d == 32 || d == 96;
}

bool FIDQ_MANAGER::get_28nm_double_adjacent_error(uint32_t active, uint32_t edcrc_frame, uint32_t edcrc_bit,
                                                  uint32_t& second_edcrc_bit, bool sensitive, bool toward_lower) const
{
    check_frame_based(active);
    FIDQ_MANAGER_ASSERT(edcrc_frame < get_fid(active)->type1->edcrc_frame_size &&
                        edcrc_bit < get_fid(active)->type1->edcrc_bit_size);
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    const uint32_t p = assistant->convert_edcrc_to_img_bit(edcrc_bit, false);
    // At image bit 0 the step down wraps to 0xFFFFFFFF, so the single upper bound test below
    // catches both ends of the frame.
    const uint32_t q = toward_lower ? p - 1 : p + 1;
    // Here second_edcrc_bit is left as the caller had it, so it has no meaning when the result is
    // false.
    if (q >= get_fid(active)->type1->img_bit_size)
        return false;
    second_edcrc_bit = assistant->convert_img_to_edcrc_bit(q, false);
    // The partner lies in the same frame and must itself be a CRAM bit; the first bit is not
    // tested here, so callers check it themselves.
    return assistant->is_cram_bit(edcrc_frame, second_edcrc_bit, sensitive);
}

bool FIDQ_MANAGER::get_20nm_double_adjacent_error(uint32_t active, uint32_t edcrc_frame, uint32_t edcrc_bit,
                                                  uint8_t error_type, uint32_t& second_edcrc_frame,
                                                  uint32_t& second_edcrc_bit, bool sensitive, bool flag) const
{
    (void)flag;
    check_frame_based(active);
    const FIDQ_FID_TYPE1& t = *get_fid(active)->type1;
    FIDQ_MANAGER_ASSERT(edcrc_frame < get_fid(active)->type1->edcrc_frame_size &&
                        edcrc_bit < get_fid(active)->type1->edcrc_bit_size);
    // Both outputs are overwritten even when the result turns out false, and may then hold a
    // position outside the device, so callers must test the result before using them.
    second_edcrc_frame = 0;
    second_edcrc_bit = 0;
    static const uint32_t offsets[] = {1, 31, 32, 96, 128, 1};  // kinds 32 to 37
    // H97 has to be taken first, since is_20nm_partner_kind accepts it as well and the offset
    // table would be read past its end. Its partner stays in the same frame: bit 31 pairs with
    // 128, while bit 30 has none.
    if (error_type == FIDQ_INT_ERROR_TYPE_DA_H97_ERROR)
    {
        second_edcrc_frame = edcrc_frame;
        second_edcrc_bit = edcrc_bit + 97;
        if (edcrc_bit % 32 != 31)
            return false;
    }
    else if (is_20nm_partner_kind(error_type))
    {
        second_edcrc_bit = edcrc_bit + offsets[error_type - FIDQ_INT_ERROR_TYPE_DA_V1_ERROR];
        second_edcrc_frame = edcrc_frame;
        // When the offset carries past the end of a 128-bit group, the partner is in the next
        // frame at the wrapped place of the same group. With offset 31, bit 100 gives 131, and 100
        // >= 3 moves it to bit 3 of the next frame; bit 228 gives 259 and ends at 131. Offset 128
        // leaves the remainder equal, hence >=, and lands on the same bit one frame on.
        if ((edcrc_bit % 128) >= (second_edcrc_bit % 128))
        {
            FIDQ_MANAGER_ASSERT(second_edcrc_bit >= 128);
            second_edcrc_frame = edcrc_frame + 1;
            second_edcrc_bit -= 128;
        }
    }
    else
        MSG_INTERNAL_ERROR::report("Invalid error type", "FIDQ_COMMON", "fidq_manager", __LINE__);
    // Partners beyond the last frame or the last bit are dropped before the assistant is asked
    // about them.
    if (second_edcrc_frame >= t.edcrc_frame_size || second_edcrc_bit >= t.edcrc_bit_size)
        return false;
    return get_assistant(active)->is_cram_bit(second_edcrc_frame, second_edcrc_bit, sensitive);
}

// ---------------------------------------------------------------- effective bits

std::vector<uint32_t> FIDQ_MANAGER::get_effective_edcrc_bit_list(uint32_t active, uint32_t edcrc_frame,
                                                                 uint8_t error_type, bool stop_early) const
{
    // For the pair kinds the result holds just the first bit of each pair; get_effective_edcrc_bit
    // works out the second again. With stop_early the list is cut short and serves to tell whether
    // the frame has a candidate at all.
    check_frame_based(active);
    check_is_valid_error_type(active, error_type);
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    const uint16_t algo = get_fid(active)->algo_type;
    const uint32_t bits = get_fid(active)->type1->edcrc_bit_size;
    std::vector<uint32_t> list;
    // Remembers bits already confirmed as CRAM bits while they were looked up as partners, which
    // spares a second query when the scan reaches them.
    std::vector<bool> partner(bits, false);
    const bool any_bit = error_type == FIDQ_ERROR_TYPE_SINGLE_ERROR || error_type == FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR;
    for (uint32_t b = 0; b < bits; ++b)
    {
        if (!partner[b] && !assistant->is_cram_bit(edcrc_frame, b, true))
            continue;
        if (any_bit)
        {
            list.push_back(b);
            // One bit settles a single error. An uncorrectable one needs three, because the check
            // after the loop may still discard a list of one or two.
            if (stop_early && (error_type == FIDQ_ERROR_TYPE_SINGLE_ERROR || list.size() == 3))
                break;
            continue;
        }
        uint32_t frame2 = edcrc_frame, bit2 = 0;
        const bool found = algo == 2 ? get_20nm_double_adjacent_error(active, edcrc_frame, b, error_type, frame2, bit2,
                                                                      true, false)
                                     : get_28nm_double_adjacent_error(active, edcrc_frame, b, bit2, true, false);
        if (!found)
            continue;
        // A partner in the next frame must not be marked, as its number would then vouch for an
        // untested bit of this frame.
        if (frame2 == edcrc_frame && bit2 < bits)
            partner[bit2] = true;
        list.push_back(b);
        if (stop_early)
            break;
    }
    if (error_type == FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR)
    {
        // One bit, or just two adjacent bits, cannot make an uncorrectable error, so the frame is
        // reported as having no candidates. Lists of three or more are kept without a pair test.
        const bool adjacent = list.size() == 2 && (algo == 2 ? is_20nm_double_adjacent_error(active, list[0], list[1])
                                                             : is_28nm_double_adjacent_error(active, list[0], list[1]));
        if (list.size() == 1 || adjacent)
            list.clear();
    }
    return list;
}

namespace {

// Ranks over n slots, each present or taken: the k-th present slot and
// its removal in log n (a Fenwick tree), so a shuffle of n entries costs
// n log n, not a vector erase per pick.
class RANK_TREE
{
public:
    // Builds the tree in one pass: entry i passes its finished sum to the next entry that covers
    // it, for example 6 to 8. For n = 5 the entries 1 to 5 become 1, 2, 1, 4, 1. Entry 0 is
    // unused.
    explicit RANK_TREE(size_t n) : m_tree(n + 1, 0)
    {
        for (size_t i = 1; i <= n; ++i)
        {
            m_tree[i] += 1;
            if (const size_t parent = i + (i & (~i + 1)); parent <= n)
                m_tree[parent] += m_tree[i];
        }
        // The search starts at the largest power of two not above n, so 4 for n = 5.
        for (m_top = 1; m_top * 2 <= n; m_top *= 2)
        {
        }
    }
    // The slot of the k-th (from 0) present slot, which is taken.
    size_t take(size_t k)
    {
        // Needs k below the number of slots still present. With 5 fresh slots, take(2) skips entry
        // 4 (4 > 2), moves to 2 with k = 0, stops before entry 3 and returns slot 2. A second
        // take(2) finds entry 3 at 0, steps over it and returns slot 3; that is why the comparison
        // is <= and not <.
        size_t at = 0;
        for (size_t step = m_top; step > 0; step /= 2)
            if (at + step < m_tree.size() && m_tree[at + step] <= k)
            {
                at += step;
                k -= m_tree[at];
            }
        // Lowers each entry that covers the slot just taken; slots count from 0 and entries from
        // 1, hence at + 1.
        for (size_t i = at + 1; i < m_tree.size(); i += i & (~i + 1))
            --m_tree[i];
        return at;
    }

private:
    // Entry i counts the present slots in the block ending at i, whose length is the lowest set
    // bit of i.
    std::vector<uint32_t> m_tree;
    size_t m_top = 0;
};

}  // namespace

// ---------------------------------------------------------------- shuffles

uint32_t* FIDQ_MANAGER::randomize_list(std::vector<uint32_t> list, uint32_t& count, const std::string& key,
                                       uint32_t seed)
{
    count = uint32_t(list.size());
    // The caller owns this array and must release it with delete[];
    // get_random_edcrc_error_bits_list does so through unique_ptr.
    uint32_t* result = new uint32_t[count]();
    std::string final_key = key;
    // In a keyed shuffle each pick feeds the next through these two, so the order depends on key,
    // seed and list length and can be repeated.
    uint32_t previous_index = 0, previous_check = 0;
    RANK_TREE remaining(list.size());
    for (size_t left = list.size(); left > 0; --left)
    {
        // With FID_SMH_NO_RANDOM this stays 0, which takes the first remaining entry each time and
        // so keeps the order of the list.
        uint32_t i = 0;
        // Tests the key as passed in, because final_key is rotated as the loop goes on. The value
        // is reduced as 32 bits: a -1 would become 4294967295 and give 3 with 7 left, whereas the
        // 64-bit form used in the error draws would give 1.
        if (key == FID_SMH_NO_KEY)
            i = uint32_t(uint64_t(uint32_t(m_randomizer.get_rand())) % left);
        else if (key != FID_SMH_NO_RANDOM)
        {
            // The CRC below reads 128 bits straight from the string, so a shorter key would be
            // read past its end.
            FIDQ_MANAGER_ASSERT(final_key.size() == 16);
            // With seed 0, a previous index of 3 selects the odd polynomial and 0 or 2 the even
            // one.
            const uint32_t polynomial = ((previous_index ^ seed) & 1) == 0 ? KEY_POLYNOMIAL_EVEN : KEY_POLYNOMIAL_ODD;
            const uint32_t v = PGM_COMMON::lsb_calculate_crc32(reinterpret_cast<const BYTE*>(final_key.data()), 0, 128,
                                                               ~previous_check, polynomial, false, true);
            previous_check = v;
            i = uint32_t((seed ^ v) % left);
            // Rotating through reverse iterators moves the last byte to the front: ABCD becomes
            // DABC.
            std::rotate(final_key.rbegin(), final_key.rbegin() + 1, final_key.rend());
        }
        result[count - left] = list[remaining.take(i)];
        // Keeps the rank among the remaining entries, not the slot or the value that was taken;
        // the keyed order depends on that.
        previous_index = i;
    }
    return result;
}

// ---------------------------------------------------------------- regions

std::vector<uint32_t> FIDQ_MANAGER::reorder_region(std::vector<uint32_t> regions)
{
    auto mirrored = [](uint32_t mask) { return gen_reverse_bits(mask, 16); };
    auto weight = [](uint32_t mask) { return unsigned(__builtin_popcount(mask & 0xFFFF)); };
    std::vector<uint32_t> reordered_regions = regions;
    // Masks with fewer regions come first, and ties go to the mask holding the lower region
    // numbers, since mirroring puts region 1 in the top bit. For example 0x5, 0x2, 0x3, 0x1
    // becomes 0x1, 0x2, 0x3, 0x5. Bits above 15 play no part, and masks that tie fully keep their
    // input order.
    std::stable_sort(reordered_regions.begin(), reordered_regions.end(), [&](uint32_t a, uint32_t b) {
        if (weight(a) != weight(b))
            return weight(a) < weight(b);
        return mirrored(a) > mirrored(b);
    });
    FIDQ_MANAGER_ASSERT(reordered_regions.size() == regions.size());
    return reordered_regions;
}

std::string FIDQ_MANAGER::get_regions_string(uint32_t mask)
{
    // The special values are matched as whole masks, so they have to be tested before the low 16
    // bits are read as region numbers.
    if (mask == FIDQ_REGION_NONE)
        return "";
    if (mask == FIDQ_REGION_PHANTOM)
        return "Phantom Bits";
    if (mask == FIDQ_REGION_INVALID)
        return "Invalid Bits";
    if (mask == FIDQ_REGION_NOT_CRITICAL)
        return "Not critical";
    if ((mask & 0xFFFF) == 0)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Unexpected SMH region - 0x%.8X", mask);
        MSG_INTERNAL_ERROR::report(text, "FIDQ_COMMON", "fidq_manager", __LINE__);
    }
    std::vector<unsigned> numbers;
    // Bit 0 stands for region 1, so mask 0xB gives "ASD region(s) - 1, 2 and 4".
    for (unsigned i = 0; i < 16; ++i)
        if ((mask >> i) & 1)
            numbers.push_back(i + 1);
    std::string text = "ASD region(s) - ";
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (i > 0)
            text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

bool FIDQ_MANAGER::check_range(uint32_t value, uint32_t min_value, uint32_t max_value)
{
    // Reversed bounds are treated as a caller's error instead of an empty range.
    FIDQ_MANAGER_ASSERT(max_value >= min_value);
    return min_value <= value && value <= max_value;
}

// The ranges have gaps: 94 and 96 are accepted, 95 is not.
bool FIDQ_MANAGER::check_corv5_sector(uint32_t sector)
{
    for (const SECTOR_RANGE& range : CORV5_SECTORS)
        if (check_range(sector, range.low, range.high))
            return true;
    return false;
}

// ---------------------------------------------------------------- draws


void FIDQ_MANAGER::get_effective_edcrc_bit(uint32_t active, uint32_t sector, uint32_t edcrc_frame,
                                           uint8_t error_type, uint32_t& n_error, uint32_t* errors)
{
    check_is_valid_error_type(active, error_type);
    FIDQ_MANAGER_ASSERT(get_fid(active)->algo_type == 3);
    FIDQ_MANAGER_ASSERT(get_fid(active)->type2 != NULL);
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    const FIDQ_SECTOR_INFO* sector_info = assistant->convert_sector_index_to_sector(sector);
    FIDQ_MANAGER_ASSERT(sector_info != NULL);
    std::vector<uint32_t> list;
    for (uint32_t b = 0; b < sector_info->bits_per_frame; ++b)
        if (assistant->is_cram_bit(sector, edcrc_frame, b, true))
            list.push_back(b);
    n_error = 0;
    // No candidate is a normal outcome here: n_error is 0 and errors is left untouched. The
    // frame-based overload asserts instead.
    if (list.empty())
        return;
    n_error = 1;
    errors[0] = list[uint64_t(int64_t(m_randomizer.get_rand())) % list.size()];
}

void FIDQ_MANAGER::get_effective_edcrc_bit(uint32_t active, uint32_t edcrc_frame, uint8_t error_type,
                                           uint32_t& n_error, uint32_t* errors)
{
    // Asks for the full list, as stopping early would limit the draw to the first bits of the
    // frame. The call also validates the device and the error type for the branches below.
    std::vector<uint32_t> bit_list = get_effective_edcrc_bit_list(active, edcrc_frame, error_type, false);
    n_error = 0;
    FIDQ_MANAGER_ASSERT(bit_list.size() > 0);
    const uint32_t k = uint32_t(uint64_t(int64_t(m_randomizer.get_rand())) % bit_list.size());
    const uint16_t algo = get_fid(active)->algo_type;
    if (error_type == FIDQ_ERROR_TYPE_SINGLE_ERROR)
    {
        n_error = 1;
        errors[0] = bit_list[k];
    }
    else if (error_type == FIDQ_ERROR_TYPE_DOUBLE_ERROR)
    {
        n_error = 2;
        errors[0] = bit_list[k];
        // The call inside the assertion is what fills errors[1], so the macro must evaluate its
        // argument in each build. The partner exists because the list was built with the same
        // arguments.
        FIDQ_MANAGER_ASSERT(get_28nm_double_adjacent_error(active, edcrc_frame, errors[0], errors[1], true, false));
    }
    else if (is_20nm_partner_kind(error_type))
    {
        n_error = 2;
        errors[0] = bit_list[k];
        // The layout differs from a 28nm error: errors[0] and errors[1] are the two bits and
        // errors[2] is the frame of the second, so the caller must provide room for three values.
        FIDQ_MANAGER_ASSERT(get_20nm_double_adjacent_error(active, edcrc_frame, errors[0], error_type, errors[2],
                                                           errors[1], true, false));
    }
    else
    {
        FIDQ_MANAGER_ASSERT(bit_list.size() > 1);
        if (algo == 2)
        {
            get_20nm_uncorrectable_error(active, n_error, errors, bit_list);
            // Both bits come from one frame, and the slot that holds a partner's frame is filled
            // to say so. In the 28nm branch the same slot may hold a third bit.
            errors[2] = edcrc_frame;
            FIDQ_MANAGER_ASSERT(!is_20nm_double_adjacent_error(active, errors[0], errors[1]));
            FIDQ_MANAGER_ASSERT(n_error == 2);
        }
        else
        {
            get_28nm_uncorrectable_error(active, n_error, errors, bit_list);
            if (n_error == 2)
                FIDQ_MANAGER_ASSERT(!is_28nm_double_adjacent_error(active, errors[0], errors[1]));
            else
                FIDQ_MANAGER_ASSERT(n_error == 3);
        }
    }
}

// Extends the errors already counted in n_error, and uses up the candidates passed in. It may run
// out without reaching a valid error, so the two callers assert the outcome.
void FIDQ_MANAGER::draw_uncorrectable_error(uint32_t active, uint32_t& n_error, uint32_t* errors,
                                            std::vector<uint32_t>& candidates, bool is_20nm)
{
    auto adjacent = [&](uint32_t a, uint32_t b) {
        return is_20nm ? is_20nm_double_adjacent_error(active, a, b) : is_28nm_double_adjacent_error(active, a, b);
    };
    // Caps the number of draws, since the refill below could otherwise start many more rounds.
    const uint32_t limit = get_fid(active)->type1->edcrc_bit_size;
    // A 20nm first bit of our own draw with no bit apart from it among the
    // candidates is given up for another first bit.
    const bool own_first = n_error == 0;
    // Holds the bits that may still serve as first bit, because candidates shrinks with each draw.
    std::vector<uint32_t> firsts = candidates;
    for (uint32_t i = 0; !candidates.empty() && i < limit; ++i)
    {
        // Two bits apart from each other are enough; on 28nm, two adjacent bits need a third,
        // which may lie anywhere.
        if ((n_error == 2 && !adjacent(errors[0], errors[1])) || n_error == 3)
            break;
        const size_t at = uint64_t(int64_t(m_randomizer.get_rand())) % candidates.size();
        const uint32_t c = candidates[at];
        if (n_error == 0)
            errors[n_error++] = c;
        else if (n_error == 1 && c != errors[0] && !(is_20nm && adjacent(errors[0], c)))
            errors[n_error++] = c;  // a 20nm error holds two bits: an adjacent second is drawn again
        else if (n_error == 2 && c != errors[0] && c != errors[1])
            errors[n_error++] = c;
        // A refused bit is removed as well, so it is not drawn twice in one round.
        candidates.erase(candidates.begin() + long(at));
        if (is_20nm && own_first && n_error == 1 && candidates.empty())
        {
            // With 20nm candidates 0, 1 and 97, a first draw of 1 is adjacent to both others and
            // empties the list. Bit 1 is then struck out and the round restarts with 0 and 97,
            // which are not adjacent. Once no first bit is left, candidates stays empty and the
            // loop ends with n_error at 0.
            firsts.erase(std::find(firsts.begin(), firsts.end(), errors[0]));
            candidates = firsts;
            n_error = 0;
        }
    }
}

void FIDQ_MANAGER::get_28nm_uncorrectable_error(uint32_t active, uint32_t& n_error, uint32_t* errors,
                                                std::vector<uint32_t>& candidates)
{
    check_frame_based(active);
    draw_uncorrectable_error(active, n_error, errors, candidates, false);
    // Checked again because the draw can also end by running out of candidates or reaching its
    // limit.
    FIDQ_MANAGER_ASSERT((n_error == 2 && !is_28nm_double_adjacent_error(active, errors[0], errors[1])) ||
                        n_error == 3);
}

void FIDQ_MANAGER::get_20nm_uncorrectable_error(uint32_t active, uint32_t& n_error, uint32_t* errors,
                                                std::vector<uint32_t>& candidates)
{
    check_frame_based(active);
    FIDQ_MANAGER_ASSERT(get_fid(active)->algo_type == 2);
    draw_uncorrectable_error(active, n_error, errors, candidates, true);
    FIDQ_MANAGER_ASSERT((n_error == 2 && !is_20nm_double_adjacent_error(active, errors[0], errors[1])) ||
                        n_error == 3);
}

// ---------------------------------------------------------------- effective lists

uint32_t* FIDQ_MANAGER::get_effective_sector_index(uint32_t active, uint32_t& count, uint8_t error_type,
                                                   const std::string& key, uint32_t skip_count,
                                                   const uint16_t* skip_frames)
{
    (void)skip_count;
    (void)skip_frames;
    check_is_valid_error_type(active, error_type);
    FIDQ_MANAGER_ASSERT(get_fid(active)->algo_type == 3);
    FIDQ_MANAGER_ASSERT(get_fid(active)->type2 != NULL);
    std::vector<uint32_t> list;
    // The order of this walk is the input order of the shuffle, so changing it changes the result
    // even for the same key.
    for (const FIDQ_SECTOR& sector : get_fid(active)->type2->sectors)
    {
        FIDQ_MANAGER_ASSERT(sector.infos.size());
        for (const FIDQ_SECTOR_INFO& info : sector.infos)
            if (get_assistant(active)->is_cram_sector(info.index, true))
                list.push_back(info.index);
    }
    // Needed for the empty case, where randomize_list is not called and the caller gets a null
    // pointer with a count of 0. Otherwise the caller owns the returned array.
    count = 0;
    return list.empty() ? nullptr : randomize_list(list, count, key, 0);
}

uint32_t* FIDQ_MANAGER::get_effective_edcrc_frames(uint32_t active, uint32_t sector, uint32_t& count,
                                                   uint8_t error_type, const std::string& key, uint32_t skip_count,
                                                   const uint16_t* skip_frames)
{
    (void)skip_count;
    (void)skip_frames;
    check_is_valid_error_type(active, error_type);
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    const FIDQ_SECTOR_INFO* sector_info = assistant->convert_sector_index_to_sector(sector);
    FIDQ_MANAGER_ASSERT(sector_info != NULL);
    FIDQ_MANAGER_ASSERT(get_fid(active)->algo_type == 3);
    FIDQ_MANAGER_ASSERT(get_fid(active)->type2 != NULL);
    std::vector<uint32_t> list;
    // Frames are kept by the assistant's answer alone; the error type was checked above but does
    // not filter them.
    for (uint32_t f = 0; f < sector_info->frames; ++f)
        if (assistant->is_cram_frame(sector, f, true))
            list.push_back(f);
    count = 0;
    return list.empty() ? nullptr : randomize_list(list, count, key, 0);
}

uint32_t* FIDQ_MANAGER::get_effective_edcrc_frames(uint32_t active, uint32_t& count, uint8_t error_type,
                                                   const std::string& key, uint32_t skip_count,
                                                   const uint16_t* skip_frames)
{
    check_frame_based(active);
    check_is_valid_error_type(active, error_type);
    std::vector<uint32_t> list;
    for (uint32_t f = 0; f < get_fid(active)->type1->edcrc_frame_size; ++f)
    {
        if (!get_assistant(active)->is_cram_frame(f, true))
            continue;
        // A skip_count of 0 gives an empty range and skips nothing. The entries are 16 bits wide,
        // so frames from 65536 up cannot be excluded.
        if (std::find(skip_frames, skip_frames + skip_count, f) != skip_frames + skip_count)
            continue;
        // Comes last because it scans the bits of the frame, and it stops as soon as the answer is
        // known.
        if (!get_effective_edcrc_bit_list(active, f, error_type, true).empty())
            list.push_back(f);
    }
    count = 0;
    return list.empty() ? nullptr : randomize_list(list, count, key, 0);
}

// ---------------------------------------------------------------- random sequence

std::vector<uint32_t> FIDQ_MANAGER::get_random_edcrc_error_bits_list(uint32_t active, uint8_t error_class,
                                                                     uint8_t error_type, const std::string& key)
{
    check_frame_based(active);
    const FIDQ_FID_TYPE1& t = *get_fid(active)->type1;
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    std::vector<uint32_t> bit_list, frame_bit_index, effective_list, frame_bit_count;
    uint32_t largest = 0;
    for (uint32_t f = 0; f < t.edcrc_frame_size; ++f)
    {
        if (!assistant->is_cram_frame(f, true))
            continue;
        const size_t first = bit_list.size();
        for (uint32_t b = 0; b < t.edcrc_bit_size; ++b)
        {
            if (!assistant->is_cram_bit(f, b, true))
                continue;
            uint32_t frame2 = 0, bit2 = 0;
            // Class 2 stands for pairs: a bit stays if it has a valid partner, whose position is
            // dropped here. On kind 2 the error type must then be one of the partner kinds.
            if (error_class == 2 &&
                !(get_fid(active)->algo_type == 2
                      ? get_20nm_double_adjacent_error(active, f, b, error_type, frame2, bit2, true, false)
                      : get_28nm_double_adjacent_error(active, f, b, bit2, true, false)))
                continue;
            // Packs frame and bit into one number: with 1000 bits per frame, frame 3 bit 5 is
            // 3005.
            bit_list.push_back(f * t.edcrc_bit_size + b);
        }
        if (bit_list.size() == first)
            continue;
        // These three lists run in parallel, one entry per frame that has bits. They are indexed
        // by the running number in effective_list, not by the device's frame number.
        frame_bit_index.push_back(uint32_t(first));
        effective_list.push_back(uint32_t(effective_list.size()));
        frame_bit_count.push_back(uint32_t(bit_list.size() - first));
        largest = std::max(largest, frame_bit_count.back());
    }
    if (bit_list.empty())
    {
        FIDQ_MANAGER_ASSERT(frame_bit_index.size() == 0 && frame_bit_index.size() == effective_list.size() &&
                            frame_bit_index.size() == frame_bit_count.size());
        return bit_list;
    }
    // Without shuffling, the bits go back in ascending order of frame and bit, with no
    // interleaving.
    if (key == FID_SMH_NO_RANDOM)
        return bit_list;
    FIDQ_MANAGER_ASSERT(frame_bit_index.size() > 0 && frame_bit_index.size() == effective_list.size() &&
                        frame_bit_index.size() == frame_bit_count.size());
    uint32_t total_frame = 0;
    std::unique_ptr<uint32_t[]> random_frames(randomize_list(effective_list, total_frame, key, 0));
    FIDQ_MANAGER_ASSERT(DWORD(effective_list.size()) == total_frame);
    // A table with one column per frame and as many rows as the fullest frame has bits; cells that
    // shorter frames leave free keep 0xFFFFFFFF.
    const uint64_t total_memory = uint64_t(total_frame) * largest;
    std::vector<uint32_t> temp(total_memory, 0xFFFFFFFF);
    std::string working_key = key;
    for (uint32_t frame = 0; frame < total_frame; ++frame)
    {
        // Moves the first byte to the end before each frame, so frames of equal size do not all
        // share one bit order.
        std::rotate(working_key.begin(), working_key.begin() + 1, working_key.end());
        FIDQ_MANAGER_ASSERT(random_frames[frame] < total_frame);
        const uint32_t fr = random_frames[frame];
        std::vector<uint32_t> order(frame_bit_count[fr]);
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        uint32_t total_bit = 0;
        std::unique_ptr<uint32_t[]> random_bits(randomize_list(order, total_bit, working_key, 0));
        FIDQ_ASSERT_TEXT_IN("fidq_manager", order.size() == total_bit, "DWORD(effective_list.size()) == total_bit");
        const uint32_t frame_start_index = frame_bit_index[fr];
        for (uint32_t bit = 0; bit < total_bit; ++bit)
        {
            FIDQ_MANAGER_ASSERT(random_bits[bit] < total_bit);
            // Fills column by column: with 3 frames, bit 2 of frame 1 goes to cell 7. Reading
            // along the rows then moves from frame to frame instead of using up one frame first.
            const uint64_t dest_index = frame + uint64_t(bit) * total_frame;
            FIDQ_MANAGER_ASSERT(dest_index < total_memory);
            FIDQ_MANAGER_ASSERT(temp[dest_index] == 0xFFFFFFFF);
            FIDQ_MANAGER_ASSERT((frame_start_index + random_bits[bit]) < DWORD(bit_list.size()));
            temp[dest_index] = bit_list[frame_start_index + random_bits[bit]];
        }
    }
    const size_t original_bit_size = bit_list.size();
    bit_list.clear();
    // Reads the table backwards, so the deepest rows come first. If frame A holds a0, a1 and frame
    // B holds b0, the cells are a0, b0, a1, free, and the result is a1, b0, a0.
    for (auto slot = temp.rbegin(); slot != temp.rend(); ++slot)
        if (*slot != 0xFFFFFFFF)
            bit_list.push_back(*slot);
    // Confirms that no bit was lost or mistaken for a free cell.
    FIDQ_MANAGER_ASSERT(original_bit_size == DWORD(bit_list.size()));
    return bit_list;
}

// ---------------------------------------------------------------- regression queries

uint32_t FIDQ_MANAGER::get_smh_revision() const
{
    // The regression assistant must be set before any of these queries; they do not fall back to
    // the active device.
    FIDQ_MANAGER_ASSERT(m_regtest_assistant != NULL);
    return m_regtest_assistant->get_smh_revision();
}

uint32_t FIDQ_MANAGER::get_smh_region(uint32_t edcrc_frame, uint32_t edcrc_bit) const
{
    FIDQ_MANAGER_ASSERT(m_regtest_assistant != NULL);
    return m_regtest_assistant->get_smh_region(edcrc_frame, edcrc_bit);
}

uint32_t FIDQ_MANAGER::get_smh_region(uint32_t sector, uint32_t frame, uint32_t bit, bool& cram_bit,
                                      bool& sensitive) const
{
    FIDQ_MANAGER_ASSERT(m_regtest_assistant != NULL);
    // The same query is made twice and differs in its last flag, so the caller can tell a plain
    // CRAM bit from a sensitive one.
    cram_bit = m_regtest_assistant->is_cram_bit(sector, frame, bit, false);
    sensitive = m_regtest_assistant->is_cram_bit(sector, frame, bit, true);
    return m_regtest_assistant->get_smh_region(sector, frame, bit);
}

bool FIDQ_MANAGER::get_sector_info(uint32_t sector, uint32_t& frames, uint32_t& bits_per_frame) const
{
    FIDQ_MANAGER_ASSERT(m_regtest_assistant != NULL);
    const FIDQ_SECTOR_INFO* info = m_regtest_assistant->convert_sector_index_to_sector(sector);
    // An unknown sector is an ordinary answer here: both sizes become 0 and the result is false,
    // where the drawing methods assert.
    frames = info != nullptr ? info->frames : 0;
    bits_per_frame = info != nullptr ? info->bits_per_frame : 0;
    return info != nullptr;
}
