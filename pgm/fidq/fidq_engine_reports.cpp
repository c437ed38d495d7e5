// The engine's error reports: a summary per device with one detail line per
// error (by the device's generation), the report of the errors a device
// corrected by itself, whether to read twice, and the injection debug line.
#include "fidq_engine.h"

#include "messaging.h"

#include <cstdio>

namespace {

// The sector family uses the first two texts and the older layouts the first; the third is for
// 20nm type pairs that match no row of the table below.
const char* const FIDQ_SINGLE_ERROR_STRING = "Single error";
const char* const FIDQ_MULTIBIT_ERROR_STRING = "Multibit error";
const char* const FIDQ_UNCORRECTABLE_ERROR_STRING = "Uncorrectable error";
// In the 20nm layout a vertical pair is counted within columns of this many bits; a second bit
// that leaves its group belongs to the next frame.
const uint32_t SARN_EDCRC_COL_GROUP_BITS = 128;

std::string hex4(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%.4X", value);
    return text;
}

// The type rows of the 20nm generation: the first that holds.
struct TYPE_ROW_20NM
{
    // Here distance is how far the second bit lies from the first, 0 for a single error. If
    // second_now is set, adding it gives the second bit in the same frame; if not, the pair is
    // vertical and may continue in the next frame.
    int h_type, v_type;  // -1: any
    const char* text;
    uint32_t distance;
    bool second_now;
};
// Order matters, because rows with -1 match broadly. Types 2 and 2 must meet the row for both
// before the one for horizontal 2 alone, and types 2 and 3 are reported as horizontal because that
// row comes before the vertical ones.
const TYPE_ROW_20NM TYPE_ROWS_20NM[] = {
    {1, 1, "Single error", 0, false},
    {2, 2, "Double-adjacent error", 1, true},
    {2, -1, "Horizontal double-adjacent error", 1, true},
    {-1, 2, "Vertical double-adjacent error", 1, false},
    {3, -1, "Horizontal double-adjacent 97-bit apart error", 97, true},
    {-1, 3, "Vertical double-adjacent 31-bit apart error", 31, false},
    {-1, 4, "Vertical double-adjacent 32-bit apart error", 32, false},
    {-1, 5, "Vertical double-adjacent 96-bit apart error", 96, false},
    {-1, 6, "Vertical double-adjacent 128-bit apart error", 128, false},
};

}  // namespace

// The report takes ownership of the line; post or the destructor deletes it.
void FIDQ_REPORT::add(MSG_I* line)
{
    m_lines.push_back(line);
}

// Posts the summary before its lines and frees everything, shown or not. Call it once per report:
// afterwards the summary is gone, and a second call would have none to post.
void FIDQ_REPORT::post()
{
    // A suppressed summary takes its lines with it.
    const bool shown = dynamic_cast<MSG_I_NULL*>(m_summary) == nullptr;
    if (shown)
        m_summary->post();
    for (MSG_I* line : m_lines)
    {
        if (shown)
            line->post();
        // Lines of a suppressed summary are deleted too, as nobody else holds them.
        delete line;
    }
    // Emptied, and the summary set to null below, so that the destructor does not delete the same
    // messages again.
    m_lines.clear();
    delete m_summary;
    m_summary = nullptr;
}

// Frees a report that was built but never posted; after post there is nothing left to delete.
FIDQ_REPORT::~FIDQ_REPORT()
{
    for (MSG_I* line : m_lines)
        delete line;
    delete m_summary;
}

// Builds the indented region lines under an error. If the first bit has no region text the result
// is empty, even when the second bit of a pair would have one.
std::string FIDQ_ENGINE::region_detail(uint32_t active, uint32_t frame, uint32_t bit, bool is_double,
                                       uint32_t second_frame, uint32_t second_bit) const
{
    const FIDQ_ASSISTANT* assistant = m_manager->get_assistant(active);
    const uint32_t mask1 = assistant->get_smh_region(frame, bit);
    const std::string text1 = FIDQ_MANAGER::get_regions_string(mask1);
    if (text1.empty())
        return "";
    if (!is_double)
        return "\n\tFirst bit : " + text1;
    const uint32_t mask2 = assistant->get_smh_region(second_frame, second_bit);
    // Equal masks mean equal texts, so both bits share one line.
    if (mask2 == mask1)
        return "\n\tFirst and second bits : " + text1;
    const std::string string = FIDQ_MANAGER::get_regions_string(mask2);
    FIDQ_ENGINE_ASSERT(!string.empty());
    return "\n\tFirst bit : " + text1 + "\n\tSecond bit : " + string;
}

// Adds one detail line to the report and posts nothing itself. The device's algorithm number picks
// the layout: 3 goes by sector, 2 has its own method, and the rest use the horizontal type alone.
// Messages for corrected errors leave out the register text, which is why callers may pass an
// empty one for them.
void FIDQ_ENGINE::print_one_error(FIDQ_REPORT* msg, uint32_t active, uint32_t index, uint32_t edcrc_frame,
                                  uint32_t edcrc_bit, uint32_t sector, uint8_t h_type, uint8_t v_type, bool corrected,
                                  const std::string& emr_text)
{
    FIDQ_ENGINE_ASSERT(msg != NULL);
    // Errors are numbered from 1 for the reader, while index counts from 0.
    const int number = int(index + 1);
    const std::string frame = hex4(edcrc_frame), emr = get_emr_string(emr_text);
    std::string bit = hex4(edcrc_bit);
    const uint16_t algo = m_manager->get_device_fid_algo(active);
    if (algo == 3)
    {
        // A type of 0, which extract_seu_error gives for unknown codes, prints as empty text.
        const char* type = h_type == 1 ? FIDQ_SINGLE_ERROR_STRING : h_type == 2 ? FIDQ_MULTIBIT_ERROR_STRING : "";
        const std::string regions =
            FIDQ_MANAGER::get_regions_string(m_manager->get_assistant(active)->get_smh_region(sector, edcrc_frame, edcrc_bit));
        const std::string detail = regions.empty() ? "" : "\n\tFirst bit : " + regions;
        return msg->add(corrected ? MSG_FIDQ_COMMON::I::CORV_EMR_ERROR_CORRECTED_INFO(number, hex4(sector), type, frame,
                                                                                       bit, detail)
                                  : MSG_FIDQ_COMMON::I::CORV_EMR_ERROR_INFO(number, hex4(sector), type, frame, bit,
                                                                            detail));
    }
    if (algo == 2)
        return print_one_error_20nm(msg, active, number, edcrc_frame, edcrc_bit, h_type, v_type, corrected, emr);
    // For other types the bit location is not reported, only the frame.
    if (h_type != 1 && h_type != 2)
    {
        const char* type = "Uncorrectable multi-bit error";
        return msg->add(corrected ? MSG_FIDQ_COMMON::I::EMR_UNCORRECTABLE_ERROR_CORRECTED_INFO(number, type, frame)
                                  : MSG_FIDQ_COMMON::I::EMR_UNCORRECTABLE_ERROR_INFO(number, emr, type, frame));
    }
    if (h_type == 1)
    {
        const std::string detail = region_detail(active, edcrc_frame, edcrc_bit, false, 0, 0);
        return msg->add(corrected ? MSG_FIDQ_COMMON::I::EMR_ERROR_CORRECTED_INFO(number, FIDQ_SINGLE_ERROR_STRING,
                                                                                  frame, bit, detail)
                                  : MSG_FIDQ_COMMON::I::EMR_ERROR_INFO(number, emr, FIDQ_SINGLE_ERROR_STRING, frame,
                                                                       bit, detail));
    }
    // The device found the pair: its second bit is the first one's image
    // neighbour whatever the map targets (an upset need not be injected).
    uint32_t second_edcrc_bit = 0;
    const char* type = "Double-adjacent error";
    // Two lookups that differ only in the last argument are tried, the second only if the first
    // finds no neighbour. If both fail, the error is still reported as double-adjacent, but with
    // its first bit only.
    if (!m_manager->get_28nm_double_adjacent_error(active, edcrc_frame, edcrc_bit, second_edcrc_bit, false, false) &&
        !m_manager->get_28nm_double_adjacent_error(active, edcrc_frame, edcrc_bit, second_edcrc_bit, false, true))
    {
        const std::string detail = region_detail(active, edcrc_frame, edcrc_bit, false, 0, 0);
        return msg->add(corrected ? MSG_FIDQ_COMMON::I::EMR_ERROR_CORRECTED_INFO(number, type, frame, bit, detail)
                                  : MSG_FIDQ_COMMON::I::EMR_ERROR_INFO(number, emr, type, frame, bit, detail));
    }
    // The same frame is passed for both bits, as this layout has no pairs across frames.
    const std::string detail = region_detail(active, edcrc_frame, edcrc_bit, true, edcrc_frame, second_edcrc_bit);
    msg->add(corrected
                 ? MSG_FIDQ_COMMON::I::EMR_DOUBLE_ERROR_CORRECTED_INFO(number, type, frame, bit, hex4(second_edcrc_bit),
                                                                       detail)
                 : MSG_FIDQ_COMMON::I::EMR_DOUBLE_ERROR_INFO(number, emr, type, frame, bit, hex4(second_edcrc_bit),
                                                             detail));
}

// Finds the type row for the two type values, works out where the second bit lies and picks one of
// three message shapes: single, pair in one frame, pair across two frames.
void FIDQ_ENGINE::print_one_error_20nm(FIDQ_REPORT* msg, uint32_t active, int number, uint32_t edcrc_frame,
                                       uint32_t edcrc_bit, uint8_t h_type, uint8_t v_type, bool corrected,
                                       const std::string& emr)
{
    // With these horizontal types the frame-wide bit number is not used for a vertical pair; the
    // position comes from the column bit, which covers only the low 7 bits of it.
    const bool column_only = h_type == 0 || h_type == 7;
    const TYPE_ROW_20NM* row = nullptr;
    for (const TYPE_ROW_20NM& r : TYPE_ROWS_20NM)
        if ((r.h_type < 0 || r.h_type == h_type) && (r.v_type < 0 || r.v_type == v_type))
        {
            row = &r;
            break;
        }
    const std::string frame = hex4(edcrc_frame);
    // No row fits: an error still present is listed as uncorrectable without a location, while a
    // corrected one adds no line.
    if (row == nullptr)
    {
        if (!corrected)
            msg->add(MSG_FIDQ_COMMON::I::SARN_EMR_UNCORRECTABLE_ERROR_INFO(number, emr, FIDQ_UNCORRECTABLE_ERROR_STRING));
        return;
    }
    uint32_t bit = edcrc_bit, second_edcrc_bit = bit + row->distance;
    std::string bit_text = hex4(bit), second_text = row->second_now ? hex4(second_edcrc_bit) : "", second_frame;
    // Both conditions are needed: the single-error row has second_now false as well, but a
    // distance of 0.
    const bool vertical = row->distance > 0 && !row->second_now;
    if (vertical)
    {
        bool column = false;
        if (column_only)
        {
            // The column bit is read from the register record of the device, not from the
            // arguments, so it belongs to the register decoded last.
            const uint32_t c = m_emr_info[active].column_bit;
            // The four 32-bit words of a column are numbered in reverse, while the bits inside a
            // word keep their order: 5 becomes 3 * 32 + 5 = 101, and 127 becomes 31. A value of
            // 128 or more wraps around and is caught by the check that follows.
            const uint32_t edcrc_bit_c = (3 - c / 32) * 32 + c % 32;
            FIDQ_ASSERT_TEXT_IN("fidq_engine", edcrc_bit_c < SARN_EDCRC_COL_GROUP_BITS,
                                "edcrc_bit < SARN_EDCRC_COL_GROUP_BITS");
            // Moves the second bit along with the first and keeps their distance: with 101 and a
            // distance of 31 it becomes 132. Must come before bit is overwritten, since it still
            // needs the old value.
            second_edcrc_bit = second_edcrc_bit - bit + edcrc_bit_c;
            bit = edcrc_bit_c;
            FIDQ_ASSERT_TEXT_IN("fidq_engine", second_edcrc_bit < (2 * SARN_EDCRC_COL_GROUP_BITS),
                                "second_edcrc_bit < (2 * SARN_EDCRC_COL_GROUP_BITS)");
            char text[16];
            std::snprintf(text, sizeof(text), "0x??%.2X", bit);
            bit_text = text;
            column = true;
        }
        // A second bit in another group wraps to the same column of the next frame. Continuing
        // with 101 and 132, the groups are 0 and 1, so it becomes bit 4 of frame + 1. With a full
        // location, bit 300 and distance 128 give 428, groups 2 and 3, and so bit 300 of the next
        // frame.
        if (bit / SARN_EDCRC_COL_GROUP_BITS != second_edcrc_bit / SARN_EDCRC_COL_GROUP_BITS)
        {
            FIDQ_ENGINE_ASSERT(second_edcrc_bit >= SARN_EDCRC_COL_GROUP_BITS);
            second_edcrc_bit -= SARN_EDCRC_COL_GROUP_BITS;
            second_frame = hex4(edcrc_frame + 1);
        }
        char text[16];
        // Written in the same form as the first bit, so a column position shows its unknown digits
        // here too.
        std::snprintf(text, sizeof(text), column ? "0x??%.2X" : "0x%.4X", second_edcrc_bit);
        second_text = text;
    }
    const bool is_double = row->distance > 0;
    std::string detail;
    // Regions can be looked up only from a full bit number, so errors known by column alone get no
    // region lines.
    if (!column_only)
        detail = region_detail(active, edcrc_frame, bit, is_double, second_frame.empty() ? edcrc_frame : edcrc_frame + 1,
                               second_edcrc_bit);
    if (!is_double)
        return msg->add(corrected ? MSG_FIDQ_COMMON::I::EMR_ERROR_CORRECTED_INFO(number, row->text, frame, bit_text, detail)
                                  : MSG_FIDQ_COMMON::I::EMR_ERROR_INFO(number, emr, row->text, frame, bit_text, detail));
    // An empty second_frame is the sign that both bits lie in the same frame.
    if (second_frame.empty())
        return msg->add(corrected ? MSG_FIDQ_COMMON::I::EMR_DOUBLE_ERROR_CORRECTED_INFO(number, row->text, frame, bit_text,
                                                                                         second_text, detail)
                                  : MSG_FIDQ_COMMON::I::EMR_DOUBLE_ERROR_INFO(number, emr, row->text, frame, bit_text,
                                                                              second_text, detail));
    msg->add(corrected ? MSG_FIDQ_COMMON::I::SARN_EMR_DOUBLE_ERROR_CORRECTED_INFO(number, row->text, frame, bit_text,
                                                                                  second_frame, second_text, detail)
                       : MSG_FIDQ_COMMON::I::SARN_EMR_DOUBLE_ERROR_INFO(number, emr, row->text, frame, bit_text,
                                                                        second_frame, second_text, detail));
}

// Reports the present list of a device, or that it is empty. The arrays are read only up to
// total_error, because entries beyond it are allocated but hold no error.
void FIDQ_ENGINE::print_emr_status(uint32_t active)
{
    FIDQ_ENGINE_ASSERT(m_ip_info[active].emr_array_size > 0);
    const FIDQ_ERROR_INFO& info = m_error_info[active];
    if (info.total_error == 0)
        return fidq_post(MSG_FIDQ_COMMON::I::NO_EMR_ERROR_DETECTED(int(active + 1)));
    // The corrected flag counts only for the sector family; for other devices the errors are
    // printed as present whatever the flag says.
    const bool sector_family = m_manager->get_device_fid_algo(active) == 3;
    FIDQ_REPORT report(MSG_FIDQ_COMMON::I::EMR_ERROR_DETECTED(int(info.total_error), int(active + 1)));
    for (uint32_t i = 0; i < info.total_error; ++i)
        print_one_error(&report, active, i, info.frame_array[i], info.bit_array[i], info.sector_array[i],
                        info.h_type[i], info.v_type[i], sector_family && info.corrected_array[i], info.emr_text_array[i]);
    report.post();
}

void FIDQ_ENGINE::print_read_back(uint32_t active)
{
    print_emr_status(active);
    // The newer layout is read from its register, not an array: earlier
    // errors are there all the same, and the list must not pass for all.
    if (m_manager->get_device_fid_algo(active) == 2 && m_error_info[active].total_error > 0)
        fidq_post(MSG_FIDQ_COMMON::I::EMR_LATEST_ERROR_ONLY(int(active + 1)));
}

// Compares the list read now with the backup taken before it and reports the errors that have
// vanished as corrected by the device. The backup must hold at least one error, so call it only
// after an earlier read that found some.
void FIDQ_ENGINE::compare_and_print_emr_status(uint32_t active)
{
    FIDQ_ENGINE_ASSERT(m_ip_info[active].emr_array_size > 0);
    FIDQ_ENGINE_ASSERT(m_backup_error_info[active].total_error > 0);
    const FIDQ_ERROR_INFO& now = m_error_info[active];
    const FIDQ_ERROR_INFO& before = m_backup_error_info[active];
    const int device = int(active + 1);
    // Nothing is left, so every error of the backup counts as corrected and no comparison is
    // needed.
    if (now.total_error == 0)
    {
        fidq_post(MSG_FIDQ_COMMON::I::NO_EMR_ERROR_DETECTED(device));
        FIDQ_REPORT corrected(MSG_FIDQ_COMMON::I::CORRECTED_EMR_ERROR_DETECTED(int(before.total_error), device));
        for (uint32_t i = 0; i < before.total_error; ++i)
            print_one_error(&corrected, active, i, before.frame_array[i], before.bit_array[i], before.sector_array[i],
                            before.h_type[i], before.v_type[i], true, "");
        return corrected.post();
    }
    FIDQ_REPORT report(MSG_FIDQ_COMMON::I::EMR_ERROR_DETECTED(int(now.total_error), device));
    for (uint32_t i = 0; i < now.total_error; ++i)
        print_one_error(&report, active, i, now.frame_array[i], now.bit_array[i], now.sector_array[i], now.h_type[i],
                        now.v_type[i], false, now.emr_text_array[i]);
    report.post();
    // Vanished errors are looked for only when the list has become shorter; with an equal or
    // larger count the report above is all.
    if (before.total_error <= now.total_error)
        return;
    std::vector<uint32_t> gone;
    for (uint32_t i = 0; i < before.total_error; ++i)
    {
        bool held = false;
        // The same error means the same frame, bit and both types. The inner loop stops at the
        // first match.
        for (uint32_t j = 0; j < now.total_error && !held; ++j)
            held = before.frame_array[i] == now.frame_array[j] && before.bit_array[i] == now.bit_array[j] &&
                   before.h_type[i] == now.h_type[j] && before.v_type[i] == now.v_type[j];
        if (!held)
            gone.push_back(i);
    }
    // This can happen although the count fell: if the backup holds one error twice and the new
    // list holds it once, both entries find their match.
    if (gone.empty())
        return;
    FIDQ_REPORT corrected(MSG_FIDQ_COMMON::I::CORRECTED_EMR_ERROR_DETECTED(int(gone.size()), device));
    for (uint32_t k = 0; k < gone.size(); ++k)
    {
        // Here k numbers the printed lines without gaps, while i finds the entry in the backup.
        // With errors 0 and 2 gone, the report shows them as 1 and 2.
        const uint32_t i = gone[k];
        print_one_error(&corrected, active, k, before.frame_array[i], before.bit_array[i], before.sector_array[i],
                        before.h_type[i], before.v_type[i], true, "");
    }
    corrected.post();
}

// Tells whether the error list has to be read a second time because the device may repair errors
// by itself. At the first check only the device setting decides; later an error must also have
// been found, since with an empty list there is nothing to compare.
bool FIDQ_ENGINE::enable_internal_scrubbing(uint32_t active, bool first_check)
{
    FIDQ_ENGINE_ASSERT(m_sld_info[active].active && m_ip_info[active].emr_array_size > 0);
    const int device = int(active + 1);
    const bool on = (*m_device_chain)[active]->internal_scrubbing_enable();
    if ((!first_check && m_error_info[active].total_error == 0) || !on)
    {
        fidq_common_msg_debug("Device %d does not need to re-evaluate the EMR cache because of Internal Scrubbing",
                              device);
        return false;
    }
    if (first_check)
        fidq_common_msg_debug("Device %d has internal scrubbing feature turned ON", device);
    else
        fidq_common_msg_debug("Device %d has internal scrubbing feature turned ON and error is detected", device);
    return true;
}

// Writes the debug line for an injection. The array edcrc_errors must hold n_error bits and, for
// an adjacent 20nm pair, a third entry with the frame of the second bit. For 28nm pairs and for
// triples the caller's array is put in order as well.
void FIDQ_ENGINE::print_injection_info(uint32_t active, uint32_t sector, uint32_t edcrc_frame, uint32_t n_error,
                                       uint32_t* edcrc_errors, bool hlc4, bool show)
{
    const int device = int(active + 1);
    const char* layout = hlc4 ? "HLC4" : "non-HLC4";
    const uint16_t algo = m_manager->get_device_fid_algo(active);
    if (n_error == 1 && algo == 3)
    {
        const char* format = "Injected Single Bit Error at Device %d Sector Index: 0x%.4X, Frame: 0x%.4X, Bit Location: 0x%.4X";
        m_manager->post_debug_message(show, true, format, device, sector, edcrc_frame, edcrc_errors[0]);
        fidq_common_msg_debug(format, device, sector, edcrc_frame, edcrc_errors[0]);
        return;
    }
    if (n_error == 1)
        return m_manager->post_debug_message(show, true, "Device %d - Inject fault at Frame 0x%04X (%s) - single bit 0x%04X",
                                             device, edcrc_frame, layout, edcrc_errors[0]);
    if (n_error == 2 && algo == 2)
    {
        const bool adjacent = m_manager->is_20nm_double_adjacent_error(active, edcrc_errors[0], edcrc_errors[1]);
        // A second bit that is not above the first can be adjacent only from the next frame, for
        // example bit 300 in frame 7 and bit 300 in frame 8. The third entry must then name that
        // next frame.
        if (adjacent && edcrc_errors[0] >= edcrc_errors[1])
        {
            FIDQ_ENGINE_ASSERT((edcrc_frame + 1) == edcrc_errors[2]);
            return m_manager->post_debug_message(
                show, true, "Device %d - Inject fault at Frame 0x%04X - single bit 0x%04X and Frame 0x%04X - single bit 0x%04X",
                device, edcrc_frame, edcrc_errors[0], edcrc_frame + 1, edcrc_errors[1]);
        }
        if (adjacent)
            FIDQ_ENGINE_ASSERT(edcrc_frame == edcrc_errors[2]);
        // Pairs of this generation are printed in the given order and not sorted, because the
        // order tells which bit belongs to which frame.
        return m_manager->post_debug_message(show, true, "Device %d - Inject fault at Frame 0x%04X - double bits 0x%04X, 0x%04X",
                                             device, edcrc_frame, edcrc_errors[0], edcrc_errors[1]);
    }
    if (n_error == 2)
    {
        // Reorders the caller's own array. The check after it demands a strict order, so the same
        // bit given twice does not pass.
        reorder_errors(2, edcrc_errors);
        FIDQ_ENGINE_ASSERT(edcrc_errors[0] < edcrc_errors[1]);
        return m_manager->post_debug_message(show, true, "Device %d - Inject fault at Frame 0x%04X (%s) - double bits 0x%04X, 0x%04X",
                                             device, edcrc_frame, layout, edcrc_errors[0], edcrc_errors[1]);
    }
    const uint16_t version = algo;
    // Any count other than 1 and 2 arrives here and is handled as three bits, which only
    // algorithms 0 and 1 support.
    FIDQ_ENGINE_ASSERT(version == 0 || version == 1);
    reorder_errors(3, edcrc_errors);
    FIDQ_ENGINE_ASSERT(edcrc_errors[0] < edcrc_errors[1] && edcrc_errors[1] < edcrc_errors[2]);
    m_manager->post_debug_message(show, true, "Device %d - Inject fault at Frame 0x%04X (%s) - tripple bits 0x%04X, 0x%04X, 0x%04X",
                                  device, edcrc_frame, layout, edcrc_errors[0], edcrc_errors[1], edcrc_errors[2]);
}
