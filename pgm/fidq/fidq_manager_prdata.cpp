// The partial-reconfiguration frame data of the frame-based generations:
// command blocks with their CRC-16, the 28nm and 20nm injection streams and
// the 20nm scrub streams, built from the chain element's bitstream blocks.
#include "fidq_manager.h"

#include "pgm_common_export.h"
#include "pgm_ddb_npcf_names.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {

static_assert(std::endian::native == std::endian::little, "frame data words are CRC'd as their little-endian bytes");

constexpr uint32_t CMD_OPEN = 0x193B0;
constexpr uint32_t CMD_OPEN2 = 0x3276;
constexpr uint32_t CMD_SKIP = 0xAD34;
constexpr uint32_t CMD_FRAME_WRITE = 0x1C52A;
constexpr uint32_t CMD_WRITE_COUNT = 0x64EC;
constexpr uint32_t CMD_END = 0xFBAE;
constexpr uint32_t CMD_SCRUB_END = 0x2B4D;
constexpr uint32_t MARKER_FIRST = 0x1A1C6;
constexpr uint32_t MARKER_HLC4 = 0x2C907;
constexpr uint32_t MARKER_LAST = 0x9F42;
constexpr uint32_t PADDING_FRAME = 0xFFFFFFFC;

const uint16_t CRC16_START = 0xFFFF;
const uint16_t CRC16_POLYNOMIAL = 0xA001;
const uint32_t MINIMUM_PR_FRAME_COUNT = 3;

std::vector<uint32_t> words_of(const PGMIO_BIT_VECTOR& block)
{
    std::vector<uint32_t> words(block.get_n_bits() / 32);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = block.get_word(i);
    return words;
}

// The first word of frame j of a window.
uint32_t window_marker(uint32_t frame, uint32_t frame_count)
{
    return frame == 0 ? MARKER_FIRST : frame == frame_count - 1 ? MARKER_LAST : 0;
}

// A frame block of a stream: from the marker on, CRC'd over its words and
// the low half of its CRC word.
void close_frame_block(std::vector<uint32_t>& data, uint32_t& data_size, size_t marker_at)
{
    data.push_back(0);
    const DWORD bits = DWORD(data.size() - 1 - marker_at) * 32 + 16;
    FIDQ_MANAGER::put_back_crc16(data, FIDQ_MANAGER::calculate_crc16(data, DWORD(marker_at), bits, CRC16_START));
    data_size = uint32_t(data.size());
}

}  // namespace

// ---------------------------------------------------------------- CRC and blocks

uint16_t FIDQ_MANAGER::calculate_crc16(const std::vector<uint32_t>& data, uint32_t start_index, uint32_t bit_count,
                                       uint16_t start_value)
{
    if (bit_count == 0)
        return start_value;
    const DWORD dword_index = (bit_count - 1) / 32;
    FIDQ_MANAGER_ASSERT((start_index + dword_index) < DWORD(data.size()));
    const BYTE* bytes = reinterpret_cast<const BYTE*>(data.data() + start_index);
    return PGM_COMMON::calculate_crc16(bytes, 0, bit_count, start_value, CRC16_POLYNOMIAL);
}

void FIDQ_MANAGER::put_back_crc16(std::vector<uint32_t>& data, uint16_t crc)
{
    FIDQ_MANAGER_ASSERT(data.size() > 0);
    data.back() |= uint32_t(crc) << 16;
}

void FIDQ_MANAGER::flip_data_bit(std::vector<uint32_t>& data, uint32_t dword_index, uint32_t bit_index)
{
    FIDQ_MANAGER_ASSERT(dword_index < DWORD(data.size()) && bit_index < 32);
    data[dword_index] ^= 1u << bit_index;
}

void FIDQ_MANAGER::create_basic_prdata(std::vector<uint32_t>& data, uint32_t& data_size, uint32_t command,
                                       bool has_second, uint32_t second, uint32_t leading_zeros, bool crc,
                                       uint32_t trailing_zeros)
{
    const DWORD start_index = DWORD(data.size());
    data.push_back(command);
    if (has_second)
        data.push_back(second);
    data.insert(data.end(), leading_zeros, 0);
    if (crc)
    {
        data.push_back(0);
        const DWORD bits = (DWORD(data.size()) - 1 - start_index) * 32 + 16;
        put_back_crc16(data, calculate_crc16(data, start_index, bits, CRC16_START));
    }
    data.insert(data.end(), trailing_zeros, 0);
    const DWORD size = DWORD(data.size()) - start_index;
    data_size += size;
    FIDQ_MANAGER_ASSERT(((DWORD)(data.size()) == (start_index + size)));
}

void FIDQ_MANAGER::create_basic_prdata(std::vector<uint32_t>& data, uint32_t& data_size, std::vector<uint32_t>& list)
{
    data.insert(data.end(), list.begin(), list.end());
    data_size += uint32_t(list.size());
    list.clear();
}

// ---------------------------------------------------------------- sizes

uint32_t FIDQ_MANAGER::get_element_read_size(const PGM_CHAIN_ELEMENT* element)
{
    FIDQ_MANAGER_ASSERT(element->get_device() != NULL);
    if (!fidq_is_device_supported(element->get_device()))
        MSG_INTERNAL_ERROR::report("Invalid device", "FIDQ_COMMON", "fidq_manager", __LINE__);
    return element->get_pr_read_count();
}

uint32_t FIDQ_MANAGER::get_element_write_size(const PGM_CHAIN_ELEMENT* element)
{
    FIDQ_MANAGER_ASSERT(element->get_device() != NULL);
    if (!fidq_is_device_supported(element->get_device()))
        MSG_INTERNAL_ERROR::report("Invalid device", "FIDQ_COMMON", "fidq_manager", __LINE__);
    return element->get_pr_write_count();
}

// ---------------------------------------------------------------- entry

std::vector<uint32_t> FIDQ_MANAGER::get_element_frame_prdata(uint32_t active, uint32_t edcrc_frame, bool& hlc4,
                                                             uint32_t error_count, const uint32_t* edcrc_errors,
                                                             bool scrub, bool whole_device)
{
    FIDQ_MANAGER_ASSERT(active < m_device_chain.size());
    const PGM_CHAIN_ELEMENT* element = m_device_chain[active];
    FIDQ_MANAGER_ASSERT(element != NULL);
    FIDQ_MANAGER_ASSERT(element->get_bitfield() != NULL);
    const PGM_DEVICE* device = element->get_device();
    FIDQ_MANAGER_ASSERT(device != NULL);
    FIDQ_MANAGER_ASSERT(fidq_is_device_supported(device));
    const std::vector<PGMIO_BIT_VECTOR>& blocks = *element->get_cram_bit_vector_list();
    const FIDQ_ASSISTANT* assistant = get_assistant(active);
    const uint32_t write_count = get_element_write_size(element);
    // A 28nm frame is written whole: it carries the upsets it holds too.
    std::vector<uint32_t> bs_errors(std::max(error_count, FIDQ_MAX_ERROR), 0);
    for (uint32_t i = 0; i < error_count; ++i)
        bs_errors[i] = assistant->convert_edcrc_to_bs_bit(edcrc_errors[i]);
    const uint32_t bs_frame = assistant->convert_edcrc_to_bs_frame(edcrc_frame);
    std::vector<uint32_t> data;
    if (device->has_feature(PGM_FAMILY_FEATURE::FRAME_DATA_20NM))
    {
        hlc4 = false;
        FIDQ_MANAGER_ASSERT(error_count <= FIDQ_MAX_ERROR);
        if (scrub)
            data = whole_device ? create_20nm_ext_scrub_device(active, blocks)
                                : create_20nm_ext_scrub_data(active, blocks, bs_frame);
        else
        {
            // The second bit of a pair may lie in the next frame: its
            // frame rides in the third entry.
            if (error_count == 2)
                bs_errors[2] = assistant->convert_edcrc_to_bs_frame(edcrc_errors[2]);
            data = create_20nm_frame_prdata(active, blocks, bs_frame, get_element_read_size(element), write_count,
                                            error_count, bs_errors.data(), edcrc_errors,
                                            element->get_cram_pr_fail_to_write_last_frame(), MINIMUM_PR_FRAME_COUNT);
        }
    }
    else
        data = create_28nm_frame_prdata(blocks, bs_frame, write_count, hlc4, error_count, bs_errors.data());
    FIDQ_MANAGER_ASSERT(data.size() > 0);
    return data;
}

// ---------------------------------------------------------------- 28nm

std::vector<uint32_t> FIDQ_MANAGER::create_28nm_frame_prdata(const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                                             uint32_t bs_frame, uint32_t write_count, bool& hlc4,
                                                             uint32_t error_count, const uint32_t* bs_errors)
{
    hlc4 = false;
    uint32_t marker = MARKER_FIRST;
    uint32_t padding = 192;
    std::vector<uint32_t> data;
    uint32_t data_size = 0;
    uint32_t frame = 0;
    uint64_t first_words = 0;
    bool found = false;
    for (auto iter = blocks.begin(); iter != blocks.end() && !found; ++iter)
    {
        const uint32_t type = iter->get_frame_type();
        if (type != PGMIO_CORE_FRAME && type != PGMIO_CORE_HLC4_FRAME)
            continue;
        const uint64_t bit_size = iter->get_n_bits();
        FIDQ_MANAGER_ASSERT(bit_size > 288 && (bit_size % 32) == 0);
        if (frame == 0)
        {
            FIDQ_MANAGER_ASSERT((*iter).get_frame_type() == PGMIO_CORE_FRAME);
            first_words = bit_size / 32;
        }
        if (frame++ != bs_frame)
            continue;
        found = true;
        if (type == PGMIO_CORE_HLC4_FRAME)
            hlc4 = true, marker = MARKER_HLC4, padding = 128;
        create_basic_prdata(data, data_size, CMD_OPEN, true, 0, 0, true, 0);
        create_basic_prdata(data, data_size, CMD_OPEN2, true, 0, 0, true, 0);
        if (bs_frame > 0)
            create_basic_prdata(data, data_size, CMD_SKIP, true, bs_frame, 0, true, bs_frame);
        create_basic_prdata(data, data_size, CMD_FRAME_WRITE, false, 0, uint32_t(first_words - 2), true, 0);
        const size_t marker_at = data.size();
        data.push_back(marker);
        const std::vector<uint32_t> words = words_of(*iter);
        data.insert(data.end(), words.begin() + 1, words.end() - 1);
        for (uint32_t i = 0; i < error_count; ++i)
        {
            FIDQ_MANAGER_ASSERT(bs_errors[i] >= padding);
            FIDQ_MANAGER_ASSERT(bs_errors[i] < (bit_size - 96));
            flip_data_bit(data, DWORD(marker_at + 1 + bs_errors[i] / 32), bs_errors[i] % 32);
        }
        close_frame_block(data, data_size, marker_at);
        create_basic_prdata(data, data_size, CMD_WRITE_COUNT, false, 0, write_count, true, 0);
        create_basic_prdata(data, data_size, CMD_END, false, 0, 4, true, 0);
        FIDQ_MANAGER_ASSERT(DWORD(data.size()) == data_size);
    }
    FIDQ_MANAGER_ASSERT(found);
    FIDQ_MANAGER_ASSERT(data.size() > 0);
    return data;
}

// ---------------------------------------------------------------- 20nm

namespace {

const uint32_t CHECK_POLYNOMIAL = 0x88010000;

void copy_block(std::vector<uint32_t>& data, uint32_t& data_size, const PGMIO_BIT_VECTOR& block)
{
    std::vector<uint32_t> words = words_of(block);
    FIDQ_MANAGER::create_basic_prdata(data, data_size, words);
}

void check_bit_size(const PGMIO_BIT_VECTOR& block)
{
    const uint64_t bit_size = block.get_n_bits();
    FIDQ_MANAGER_ASSERT(bit_size != 0 && (bit_size % 32) == 0);
}

// An EMODE2 block's stand-in: 0, 0, the mode word, 2.
void replace_emode2(std::vector<uint32_t>& data, uint32_t& data_size, const PGMIO_BIT_VECTOR& block, uint32_t mode)
{
    const uint64_t dword_size = block.get_n_bits() / 32;
    FIDQ_MANAGER_ASSERT(dword_size == 4);
    std::vector<uint32_t> words{0, 0, mode, 2};
    FIDQ_MANAGER::create_basic_prdata(data, data_size, words);
}

// Bits 2i and 2i + 1 of the value to bits 4i + 3 and 4i + 2.
uint64_t spread_check_value(uint32_t value)
{
    uint64_t spread = 0;
    for (unsigned i = 0; i < 16; ++i)
    {
        spread |= uint64_t((value >> (2 * i)) & 1) << (4 * i + 3);
        spread |= uint64_t((value >> (2 * i + 1)) & 1) << (4 * i + 2);
    }
    return spread;
}

}  // namespace

void FIDQ_MANAGER::get_20nm_window_geometry(uint32_t active, const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                            uint32_t bs_frame, uint32_t frame_count, WINDOW_20NM& w) const
{
    const FIDQ_FID* fid = get_fid(active);
    FIDQ_MANAGER_ASSERT(fid->algo_type <= 2);
    FIDQ_MANAGER_ASSERT(get_fid(active)->type1 != NULL);
    const uint32_t frames = fid->type1->bs_frame_size;
    w.first = bs_frame + frame_count - 1 <= frames ? bs_frame : frames - (frame_count - 1);
    uint32_t dra0 = 0, e = 0;
    get_20nm_frame_header_info(blocks, dra0, w.dra123, w.c, w.d, e, w.f);
    FIDQ_MANAGER_ASSERT((get_fid(active)->type1->bs_bit_size / 128) == dra0);
    FIDQ_MANAGER_ASSERT(w.dra123 <= dra0);
    w.dra0 = dra0;
    w.bs_bit_size = fid->type1->bs_bit_size;
}

std::vector<uint32_t> FIDQ_MANAGER::get_20nm_frame_footer_info(const std::vector<PGMIO_BIT_VECTOR>& blocks)
{
    const PGMIO_BIT_VECTOR* previous = nullptr;
    bool found = false;
    for (const PGMIO_BIT_VECTOR& block : blocks)
    {
        check_bit_size(block);
        if (block.get_block_type() == NPCF_BLOCK_ERAM)
        {
            found = true;
            break;
        }
        previous = &block;
    }
    FIDQ_MANAGER_ASSERT(found);
    const uint32_t block_type = previous != nullptr ? previous->get_block_type() : 0;
    FIDQ_MANAGER_ASSERT(block_type == NPCF_BLOCK_CRAM);
    const std::vector<uint32_t> w = words_of(*previous);
    const size_t bit_size = w.size();
    FIDQ_MANAGER_ASSERT(bit_size > 4);
    const size_t frame_size = get_20nm_frame_size(w.data());
    FIDQ_ASSERT_TEXT_IN("fidq_manager", bit_size > frame_size + 8, "bit_size > (frame_size + 4)");
    found = false;
    size_t start = frame_size + 4;
    for (; start < bit_size && !found; ++start)
        found = w[start] == CMD_WRITE_COUNT;
    FIDQ_MANAGER_ASSERT(found);
    --start;
    FIDQ_ASSERT_TEXT_IN("fidq_manager", start + 1 < bit_size, "frame_size < bit_size");
    const uint32_t write_count = w[start + 1];
    FIDQ_ASSERT_TEXT_IN("fidq_manager", write_count != 0, "frame_size < bit_size && write_count != 0");
    FIDQ_ASSERT_TEXT_IN("fidq_manager", start + 3 + write_count <= bit_size, "frame_size < bit_size");
    return std::vector<uint32_t>(w.begin() + long(start), w.begin() + long(start + 3 + write_count));
}

void FIDQ_MANAGER::set_20nm_error_bit(std::vector<uint32_t>& data, size_t marker_at, const WINDOW_20NM& w,
                                      uint64_t frame_bits, uint32_t bs_error)
{
    FIDQ_MANAGER_ASSERT(bs_error < (frame_bits - 128));
    FIDQ_ASSERT_TEXT_IN("fidq_manager", bs_error < w.bs_bit_size - 32,
                        "bs_error < (get_fid(active)->type1->bs_bit_size - 32)");
    const uint32_t q = bs_error / (w.dra0 * 32), r = bs_error % (w.dra0 * 32);
    const size_t data_index = marker_at + 3 + size_t(q) * 2 * w.dra123 + r / 16;
    FIDQ_MANAGER_ASSERT(data_index < DWORD(data.size()));
    flip_data_bit(data, DWORD(data_index), 4 * ((r % 16) / 2) + (r % 2 == 0 ? 3 : 2));
}

uint32_t FIDQ_MANAGER::edcrc_check_change(const WINDOW_20NM& w, uint32_t edcrc_bit)
{
    std::vector<BYTE> bytes(w.bs_bit_size / 8, 0);
    if (edcrc_bit / 8 < bytes.size())
        bytes[edcrc_bit / 8] = BYTE(1u << (edcrc_bit % 8));
    return PGM_COMMON::lsb_calculate_crc32(bytes.data(), 0, w.bs_bit_size - 32, 0, CHECK_POLYNOMIAL, false, true);
}

std::vector<uint32_t> FIDQ_MANAGER::create_20nm_frame_prdata(uint32_t active,
                                                             const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                                             uint32_t bs_frame, uint32_t read_count,
                                                             uint32_t write_count, uint32_t error_count,
                                                             const uint32_t* bs_errors, const uint32_t* edcrc_errors,
                                                             bool last_frame, uint32_t frame_count)
{
    (void)last_frame;
    FIDQ_MANAGER_ASSERT(error_count < 3);
    const bool two_frames = error_count == 2 && bs_errors[2] != bs_frame;
    WINDOW_20NM w;
    get_20nm_window_geometry(active, blocks, bs_frame, frame_count, w);
    std::vector<FRAME_ERROR_20NM> errors;
    if (two_frames)
        errors = {{bs_frame, bs_errors[0], edcrc_errors[0]}, {bs_errors[2], bs_errors[1], edcrc_errors[1]}};
    else
        for (uint32_t k = 0; k < error_count; ++k)
            errors.push_back({bs_frame, bs_errors[k], edcrc_errors[k]});
    std::vector<uint32_t> data;
    uint32_t data_size = 0;
    walk_20nm_blocks(blocks, w.first, error_count > 0 ? 48 : 16, true, data, data_size, [&](size_t at) {
        return write_20nm_window(data, data_size, blocks, at, w, read_count, write_count, frame_count, errors);
    });
    return data;
}

void FIDQ_MANAGER::walk_20nm_blocks(const std::vector<PGMIO_BIT_VECTOR>& blocks, uint32_t first, uint32_t emode2,
                                    bool injection, std::vector<uint32_t>& data, uint32_t& data_size,
                                    const std::function<uint32_t(size_t)>& window)
{
    uint32_t cram_index = 0;
    bool header_found = false, footer_found = false, found = false;
    for (size_t i = 0; i < blocks.size();)
    {
        const PGMIO_BIT_VECTOR& block = blocks[i];
        check_bit_size(block);
        const uint32_t type = block.get_block_type();
        if (type == NPCF_BLOCK_CB_HEADER2)
        {
            FIDQ_MANAGER_ASSERT(!header_found && !footer_found);
            header_found = true;
            copy_block(data, data_size, block);
        }
        else if (!header_found)
        {
        }
        else if (type == NPCF_BLOCK_CRAM)
        {
            if (injection)
            {
                FIDQ_MANAGER_ASSERT(header_found && !footer_found);
                FIDQ_MANAGER_ASSERT(block.get_n_bits() > 256);
            }
            else
                FIDQ_MANAGER_ASSERT(header_found);
            if (cram_index == first)
            {
                found = true;
                // The walk goes on after the window's last CRAM frame.
                const uint32_t window_crams = window(i);
                cram_index += window_crams;
                i += window_crams;
                continue;
            }
            ++cram_index;
        }
        else if (type == NPCF_BLOCK_DYN_OB_PAD && !footer_found)
        {
            if (injection)
                FIDQ_MANAGER_ASSERT(header_found && !footer_found);
            else
                FIDQ_MANAGER_ASSERT(header_found);
            footer_found = true;
            copy_block(data, data_size, block);
        }
        else if (footer_found)
            copy_block(data, data_size, block);
        else if (cram_index == 0)
        {
            if (type == NPCF_BLOCK_EMODE2)
                replace_emode2(data, data_size, block, emode2);
            else
                copy_block(data, data_size, block);
        }
        ++i;
    }
    FIDQ_MANAGER_ASSERT(header_found && found && footer_found);
    FIDQ_MANAGER_ASSERT(data.size() > 0);
}

uint32_t FIDQ_MANAGER::write_20nm_window(
    std::vector<uint32_t>& data, uint32_t& data_size, const std::vector<PGMIO_BIT_VECTOR>& blocks, size_t at,
    const WINDOW_20NM& w, uint32_t read_count, uint32_t write_count, uint32_t frame_count,
    const std::vector<FRAME_ERROR_20NM>& errors)
{
    open_20nm_stream(data, data_size, w.first);
    create_basic_prdata(data, data_size, CMD_FRAME_WRITE, true, w.d << 16 | read_count, 0, true, read_count);
    uint32_t crams = 0;
    for (uint32_t frame = 0; frame < frame_count; ++frame)
    {
        FIDQ_ASSERT_TEXT_IN("fidq_manager", at + frame < blocks.size(), "iter < bit_vector_list->end()");
        const PGMIO_BIT_VECTOR& block = blocks[at + frame];
        check_window_block(block, frame);
        crams += block.get_block_type() == NPCF_BLOCK_CRAM;
        const bool last = frame == frame_count - 1;
        const size_t marker_at = data.size();
        data.push_back(window_marker(frame, frame_count));
        data.push_back((last ? w.c : w.d) << 4 | 6);
        data.push_back(w.f);
        data.insert(data.end(), w.d, 0);
        uint32_t check = 0;
        for (const FRAME_ERROR_20NM& error : errors)
            if (error.frame == w.first + frame)
            {
                set_20nm_error_bit(data, marker_at, w, block.get_n_bits(), error.bs_bit);
                check ^= edcrc_check_change(w, error.edcrc_bit);
            }
        if (check != 0)
        {
            const uint64_t spread = spread_check_value(check);
            data[marker_at + 3 + w.d - 2] = uint32_t(spread);
            data[marker_at + 3 + w.d - 1] = uint32_t(spread >> 32);
        }
        close_frame_block(data, data_size, marker_at);
    }
    create_basic_prdata(data, data_size, CMD_WRITE_COUNT, true, write_count, 0, true, write_count);
    create_basic_prdata(data, data_size, CMD_END, true, 4, 0, true, 4);
    create_basic_prdata(data, data_size, CMD_OPEN, true, 0, 0, true, 0);
    FIDQ_MANAGER_ASSERT(DWORD(data.size()) == data_size);
    return crams;
}

void FIDQ_MANAGER::open_20nm_stream(std::vector<uint32_t>& data, uint32_t& data_size, uint32_t first)
{
    create_basic_prdata(data, data_size, CMD_OPEN, true, 0, 0, true, 0);
    create_basic_prdata(data, data_size, CMD_OPEN2, true, 0, 0, true, 0);
    if (first > 0)
        create_basic_prdata(data, data_size, CMD_SKIP, true, first, 0, true, first);
}

void FIDQ_MANAGER::check_window_block(const PGMIO_BIT_VECTOR& block, uint32_t frame)
{
    const uint32_t block_type = block.get_block_type();
    FIDQ_MANAGER_ASSERT(block_type == NPCF_BLOCK_CRAM ||
                        ((block_type == NPCF_BLOCK_ERAM || block_type == NPCF_BLOCK_DYN_OB_PAD) &&
                         (frame == (MINIMUM_PR_FRAME_COUNT - 1))));
}

// ---------------------------------------------------------------- 20nm scrub

void FIDQ_MANAGER::write_20nm_scrub_frame(std::vector<uint32_t>& data, uint32_t& data_size,
                                          const PGMIO_BIT_VECTOR& block, uint32_t cram_index, uint32_t frame,
                                          uint32_t bs_frame, const WINDOW_20NM& w)
{
    const size_t marker_at = data.size();
    const uint32_t marker = window_marker(frame, MINIMUM_PR_FRAME_COUNT);
    if (block.get_block_type() != NPCF_BLOCK_CRAM)
    {
        // A padding frame stands in for the block that follows the frames.
        const uint32_t frame_pos = w.first + frame;
        FIDQ_MANAGER_ASSERT(frame_pos != bs_frame);
        data.insert(data.end(), {MARKER_LAST, PADDING_FRAME, w.dra0 << 18 | w.dra0 << 4});
        data.insert(data.end(), 4 * size_t(w.dra0), 0);
        close_frame_block(data, data_size, marker_at);
        return;
    }
    const std::vector<uint32_t> words = words_of(block);
    const size_t dword_size = words.size();
    const size_t offset = cram_index == 0 ? 3 : 0;
    FIDQ_MANAGER_ASSERT(dword_size > (offset + 4));
    const size_t frame_size = get_20nm_frame_size(words.data() + offset);
    FIDQ_MANAGER_ASSERT((offset + frame_size + 4) <= dword_size);
    data.insert(data.end(), {marker, words[offset + 1], words[offset + 2]});
    data.insert(data.end(), words.begin() + long(offset + 3), words.begin() + long(offset + 3 + frame_size));
    close_frame_block(data, data_size, marker_at);
}

std::vector<uint32_t> FIDQ_MANAGER::create_20nm_ext_scrub_data(uint32_t active,
                                                               const std::vector<PGMIO_BIT_VECTOR>& blocks,
                                                               uint32_t bs_frame)
{
    WINDOW_20NM w;
    get_20nm_window_geometry(active, blocks, bs_frame, MINIMUM_PR_FRAME_COUNT, w);
    std::vector<uint32_t> WRITE_DATA = get_20nm_frame_footer_info(blocks);
    FIDQ_MANAGER_ASSERT(WRITE_DATA.size() > 3);
    std::vector<uint32_t> data;
    uint32_t data_size = 0;
    walk_20nm_blocks(blocks, w.first, 8, false, data, data_size, [&](size_t at) {
        open_20nm_stream(data, data_size, w.first);
        uint32_t crams = 0;
        for (uint32_t frame = 0; frame < MINIMUM_PR_FRAME_COUNT; ++frame)
        {
            FIDQ_ASSERT_TEXT_IN("fidq_manager", at + frame < blocks.size(), "iter < bit_vector_list->end()");
            check_window_block(blocks[at + frame], frame);
            write_20nm_scrub_frame(data, data_size, blocks[at + frame], w.first + frame, frame, bs_frame, w);
            crams += blocks[at + frame].get_block_type() == NPCF_BLOCK_CRAM;
        }
        create_basic_prdata(data, data_size, WRITE_DATA);
        create_basic_prdata(data, data_size, CMD_END, true, 4, 0, true, 4);
        create_basic_prdata(data, data_size, CMD_OPEN, true, 0, 0, true, 0);
        create_basic_prdata(data, data_size, CMD_SCRUB_END, false, 0, 0, true, 4);
        FIDQ_MANAGER_ASSERT(DWORD(data.size()) == data_size);
        return crams;
    });
    return data;
}

std::vector<uint32_t> FIDQ_MANAGER::create_20nm_ext_scrub_device(uint32_t active,
                                                                 const std::vector<PGMIO_BIT_VECTOR>& blocks)
{
    (void)active;
    std::vector<uint32_t> data;
    uint32_t data_size = 0;
    bool header_found = false, footer_found = false, skipping = false;
    for (const PGMIO_BIT_VECTOR& block : blocks)
    {
        check_bit_size(block);
        const uint32_t type = block.get_block_type();
        if (type == NPCF_BLOCK_CB_HEADER2)
        {
            FIDQ_MANAGER_ASSERT(!header_found && !footer_found);
            header_found = true;
            copy_block(data, data_size, block);
        }
        else if (!header_found)
        {
        }
        else if (type == NPCF_BLOCK_ERAM && !footer_found)
        {
            FIDQ_MANAGER_ASSERT(header_found && !footer_found);
            skipping = true;
        }
        else if (type == NPCF_BLOCK_DYN_OB_PAD && !footer_found)
        {
            FIDQ_MANAGER_ASSERT(header_found && !footer_found);
            footer_found = true;
            create_basic_prdata(data, data_size, CMD_OPEN, true, 0, 0, true, 0);
            create_basic_prdata(data, data_size, CMD_SCRUB_END, false, 0, 0, true, 4);
            copy_block(data, data_size, block);
        }
        else if (skipping && !footer_found)
        {
        }
        else if (type == NPCF_BLOCK_EMODE2)
            replace_emode2(data, data_size, block, 0);
        else
            copy_block(data, data_size, block);
    }
    FIDQ_MANAGER_ASSERT(header_found && footer_found);
    FIDQ_MANAGER_ASSERT(data.size() > 0);
    return data;
}
