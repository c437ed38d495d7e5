// The cross-checker's frame comparison of one SRAM object file: the
// programmer's raw bitstream corrected frame by frame (the emulator's
// option section with its extra bytes, the error-detection CRC of each ERAM
// frame filled in, the emulator's 16-bit word and the frame CRC-16 brought
// up to date for it), written beside the SOF file and compared with the
// emulator's over the frames.
//
// The sizes of both files are checked against the bitstream's sections
// before anything is read or written: a stream whose frames reach past the
// emulator's file, or whose sections need more bytes than the programmer's
// file holds, is refused with a message instead of being read or written
// past a buffer.
#include "pgmdq_pof_checker.h"

#include "filepaths.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmdq_internal_error.h"

#include <fstream>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
constexpr uint32_t k_option_kind = PGMIO_OPTION_FRAME;
constexpr uint32_t k_cff_kind = PGMIO_CFF_FRAME;
constexpr uint32_t k_core_kind = PGMIO_CORE_FRAME;
constexpr uint32_t k_core_hlc4_kind = PGMIO_CORE_HLC4_FRAME;

bool is_frame(uint32_t kind)
{
    return kind == k_cff_kind || kind == k_core_kind || kind == k_core_hlc4_kind;
}

// Far above any raw image of a device.
constexpr uint64_t k_most_image_bytes = uint64_t(1) << 30;

// The reader takes a regular file only: a FIFO in its place would block the read.
bool read_whole(const std::string& path, std::vector<unsigned char>& bytes)
{
    FIO_READ_ERROR refused;
    return fio_read_file(path, k_most_image_bytes, bytes, refused);
}

void write_whole(const std::string& path, const unsigned char* bytes, size_t count)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), std::streamsize(count));
}

uint16_t word_at(const std::vector<unsigned char>& bytes, size_t at)
{
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

bool PGMDQ_POF_LAYOUT::is_eram_frame(uint32_t frame) const
{
    for (const auto& range : eram)
        if (frame >= range.first && frame <= range.second)
            return true;
    return false;
}

// Every frame holds its four-byte tail; an ERAM frame's covered rows lie
// within its first B - 8 bytes.
bool PGMDQ_POF_CHECKER::frames_fit(const PGMDQ_POF_LAYOUT& layout)
{
    uint32_t frame_no = 0;
    for (const PGMDQ_POF_SECTION& section : layout.sections)
    {
        if (!is_frame(section.kind))
            continue;
        const uint64_t b = section.bits;
        if (b / 8 < 4)
            return false;
        if (section.kind == k_cff_kind || !layout.is_eram_frame(frame_no++))
            continue;
        const uint64_t w = layout.data_width, k = section.kind == k_core_hlc4_kind ? 2 : 1;
        if (b / 8 < 8 || w < 32 || k * layout.ed_rows * w + 2 * w > b)
            return false;
    }
    return true;
}

// One option section first, then at least one frame, then the closing
// sections: the order the comparison's regions are built on.
bool PGMDQ_POF_CHECKER::stream_ordered(const PGMDQ_POF_LAYOUT& layout)
{
    const auto& sections = layout.sections;
    if (sections.empty() || sections.front().kind != k_option_kind || sections.front().bits < 8)
        return false;
    size_t at = 1;
    while (at < sections.size() && sections[at].kind == k_option_kind)
        ++at;
    const size_t first_frame = at;
    while (at < sections.size() && is_frame(sections[at].kind))
        ++at;
    if (at == first_frame || at == sections.size())
        return false;
    for (; at < sections.size(); ++at)
        if (is_frame(sections[at].kind) || sections[at].kind == k_option_kind)
            return false;
    return true;
}

bool PGMDQ_POF_CHECKER::fits_layout(const PGMDQ_POF_LAYOUT& layout, size_t icd_size, size_t pgm_size, uint32_t extra,
                                    const std::string& sof)
{
    uint64_t icd_needed = 0, out_needed = 0;
    for (const PGMDQ_POF_SECTION& section : layout.sections)
    {
        const uint64_t bytes = section.bits / 8;
        out_needed += bytes;
        if (section.kind == k_option_kind)
        {
            icd_needed += bytes + extra;
            out_needed += extra;
        }
        else if (is_frame(section.kind))
            icd_needed += bytes;
    }
    std::string problem;
    if (!stream_ordered(layout))
        problem = "Bitstream has no frames between its option and closing sections";
    else if (icd_needed > icd_size)
        problem = "ICD RBF is shorter than the bitstream";
    else if (out_needed > uint64_t(pgm_size) + extra)
        problem = "Programmer RBF is shorter than the bitstream";
    else if (!frames_fit(layout))
        problem = "Frames too short for their CRCs";
    if (problem.empty())
        return true;
    update_msg(PGMDQ_MSG_POF_ERROR, problem + " - comparison terminated : " + sof);
    return false;
}

void PGMDQ_POF_CHECKER::compare_rbf(const PGMDQ_POF_LAYOUT& layout, std::string sof)
{
    const std::string stem = sof.substr(0, sof.size() - std::min<size_t>(sof.size(), 3));
    const std::string base = sof.substr(0, sof.size() - std::min<size_t>(sof.size(), 4));
    std::vector<unsigned char> I, P;
    if (!read_whole(stem + "icd.rbf", I) || !read_whole(stem + "rbf", P))
    {
        update_msg(PGMDQ_MSG_POF_ERROR, "Fail to get source file(s) - comparison terminated : " + sof);
        return;
    }
    const uint32_t extra = (PGMDQ_POF_FAMILY_LIST[m_family_index].pad_units * 6) / 8;
    if (!fits_layout(layout, I.size(), P.size(), extra, sof))
        return;
    const uint32_t w = layout.data_width, r = layout.ed_rows;
    std::vector<unsigned char> O(P.size() + extra, 0);
    size_t o = 0, i = 0, p = 0, total = 0, o_start = 0, i_start = 0, o_end = 0, i_end = 0;
    uint32_t frame_no = 0;
    for (const PGMDQ_POF_SECTION& section : layout.sections)
    {
        const uint64_t b = section.bits;
        const size_t B = size_t(b / 8);
        PGMDQ_CHECK(b % 8 == 0, "(bit_size) % 8 == 0", k_source);
        total += B;
        if (section.kind == k_option_kind)
        {
            std::copy_n(I.begin() + long(i), B + extra, O.begin() + long(o));
            o += B + extra;
            i += B + extra;
            p += B;
        }
        else if (is_frame(section.kind))
        {
            if (o_start == 0 && i_start == 0)
            {
                o_start = o;
                i_start = i;
            }
            PGMDQ_CHECK(o_start > 0 && i_start > 0, "icd_cmp_start_index > 0 && pgm_cmp_start_index > 0", k_source);
            bool replace = false;
            uint32_t ed = 0, crc = 0;
            const bool core = section.kind != k_cff_kind;
            std::vector<unsigned char> icd_core, pgm_core;
            if (core)
            {
                if (m_debug_check->isChecked())
                {
                    icd_core.reserve(B);
                    pgm_core.reserve(B);
                }
                if (layout.is_eram_frame(frame_no))
                {
                    const size_t e = p + B;
                    PGMDQ_CHECK(P[e - 8] == 0 && P[e - 7] == 0 && P[e - 6] == 0 && P[e - 5] == 0,
                                "edcrc1 == 0 && edcrc2 == 0 && edcrc3 == 0 && edcrc4 == 0", k_source);
                    const uint32_t k = section.kind == k_core_hlc4_kind ? 2 : 1;
                    const std::vector<unsigned char> T(P.begin() + long(p), P.begin() + long(p + B - 8));
                    ed = calculate_crc32(T.data(), unsigned(b - k * r * w - 2 * w), k * r * w, 1, w, false);
                    crc = recalculate_crc(word_at(P, e - 2), ed & 0xFFFF, unsigned(b - 64), unsigned(b - 16));
                    crc = recalculate_crc(crc, ed >> 16, unsigned(b - 48), unsigned(b - 16));
                    replace = true;
                }
                ++frame_no;
            }
            const bool keep_core = core && m_debug_check->isChecked();
            if (B != 4)
            {
                for (size_t j = 0; j + 4 < B; ++j)
                {
                    if (replace && j + 8 >= B)
                    {
                        O[o + j] = static_cast<unsigned char>(ed & 0xFF);
                        ed >>= 8;
                    }
                    else
                        O[o + j] = P[p + j];
                    if (keep_core)
                    {
                        icd_core.push_back(I[i + j]);
                        pgm_core.push_back(O[o + j]);
                    }
                }
                o += B - 4;
                i += B - 4;
                p += B - 4;
            }
            const uint32_t old = replace ? crc : word_at(P, p + 2);
            const uint32_t updated = recalculate_crc(old, word_at(I, i), unsigned(b - 32), unsigned(b - 16));
            O[o] = I[i];
            O[o + 1] = I[i + 1];
            O[o + 2] = static_cast<unsigned char>(updated & 0xFF);
            O[o + 3] = static_cast<unsigned char>(updated >> 8);
            if (keep_core)
            {
                icd_core.insert(icd_core.end(), I.begin() + long(i), I.begin() + long(i + 4));
                pgm_core.insert(pgm_core.end(), O.begin() + long(o), O.begin() + long(o + 4));
                PGMDQ_CHECK(icd_core.size() == B, "core_index == byte_size", k_source);
                if (icd_core != pgm_core)
                {
                    const std::string n = std::to_string(frame_no - 1);
                    write_whole(base + "_icdcore_" + n + ".rbf", icd_core.data(), B);
                    write_whole(base + "_pgmcore_" + n + ".rbf", pgm_core.data(), B);
                }
            }
            o += 4;
            i += 4;
            p += 4;
        }
        else
        {
            if (o_end == 0 && i_end == 0)
            {
                o_end = o;
                i_end = i;
            }
            PGMDQ_CHECK(o_start > 0 && i_start > 0, "icd_cmp_start_index > 0 && pgm_cmp_start_index > 0", k_source);
            PGMDQ_CHECK(o_end > 0 && i_end > 0, "icd_cmp_end_index > 0 && pgm_cmp_end_index > 0", k_source);
            std::copy_n(P.begin() + long(p), B, O.begin() + long(o));
            o += B;
            p += B;
        }
    }
    PGMDQ_CHECK(o_end - o_start == i_end - i_start,
                "(pgm_cmp_end_index-pgm_cmp_start_index) == (icd_cmp_end_index-icd_cmp_start_index)", k_source);
    PGMDQ_CHECK(o_end > o_start, "(pgm_cmp_end_index-pgm_cmp_start_index) > 0", k_source);
    const bool match = std::equal(O.begin() + long(o_start), O.begin() + long(o_end), I.begin() + long(i_start));
    if (match)
        update_msg(PGMDQ_MSG_INFO, POF_CHECK_PASS_INDICATOR + sof);
    else
        update_msg(PGMDQ_MSG_POF_ERROR, POF_CHECK_FAIL_INDICATOR + sof);
    PGMDQ_CHECK(o == O.size(), "output_index == size", k_source);
    write_whole(stem + "pgm.icd.rbf", O.data(), o);
    PGMDQ_CHECK(total == P.size(), "bitstream_size == (size - extra)", k_source);
}

PGMDQ_POF_LAYOUT PGMDQ_POF_CHECKER::layout_of(const PGM_CHAIN_ELEMENT& element)
{
    PGMDQ_POF_LAYOUT layout;
    unsigned count = 0;
    const std::pair<uint32_t, uint32_t>* ranges = element.get_eram_info(count);
    layout.eram.assign(ranges, ranges + count);
    const PGM_DEVICE* device = element.get_device();
    PGMDQ_CHECK(device != nullptr, "device != NULL", k_source);
    PGMDQ_CHECK(device->get_pcf_info() != nullptr, "device->get_pcf_info() != NULL", k_source);
    const std::vector<PGMIO_PCF_FILE_INFO>* tree_list = device->get_pcf_info()->get_pcf_file_info(device->get_pcf());
    PGMDQ_CHECK(tree_list != nullptr && !tree_list->empty(), "tree_list != NULL", k_source);
    const PGMIO_F2P_CONSTANTS* f2p_constants = tree_list->front().get_f2p_constants();
    PGMDQ_CHECK(f2p_constants != nullptr, "f2p_constants != NULL", k_source);
    layout.data_width = f2p_constants->get_cb_data_width();
    PGMDQ_CHECK(layout.data_width != 0, "m_cb_data_width != 0", k_source);
    layout.ed_rows = f2p_constants->ed_row_count;
    if (const std::vector<PGMIO_BIT_VECTOR>* sections = element.get_bit_vector_list())
        for (const PGMIO_BIT_VECTOR& section : *sections)
            layout.sections.push_back({section.get_type(), section.get_n_bits()});
    return layout;
}

void PGMDQ_POF_CHECKER::modify_crc_pgm_rbf(PGM_CHAIN_ELEMENT* element, std::string sof)
{
    PGMDQ_CHECK(element != nullptr, "element != NULL", k_source);
    compare_rbf(layout_of(*element), std::move(sof));
}
