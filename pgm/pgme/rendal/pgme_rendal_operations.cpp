// The operations of the Rendal algorithm: erase, blank-check, program,
// verify, examine, secure and end. Each locks the device's handle for its
// own duration; a failure closes every opened device.
#include "pgme_rendal_algorithm.h"

#include "pgm_programming_data.h"
#include "pgme_rendal_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace pgme_rendal;

constexpr unsigned FEATURE_KEEP_DEVICES_OPEN = 0x400;
constexpr const char* WRONG_DONE = "wrong program done column";
constexpr const char* WRONG_SECURITY = "wrong security word line";

void internal_error(const char* text)
{
    MSG_INTERNAL_ERROR::report(text, "PGME", "pgme_rendal_algorithm", 0);
}

}  // namespace

bool PGME_RENDAL_ALGORITHM::erase(unsigned position)
{
    VJI_OPEN* handle = handle_of(position);
    if (!lock_handle(handle))
        return false;
    const PGM_CHAIN_ELEMENT* element = nullptr;
    for (const PGM_CHAIN_ELEMENT* e : *device_chain())
        if (e->get_position() == position)
            element = e;
    const PGM_RENDAL_CANDIDATE* c = element != nullptr ? selected(element) : nullptr;
    unsigned parameter = c != nullptr && c->bulk_erase != 0 ? c->bulk_erase : 10;
    if (c != nullptr && (c->flags & PGM_RENDAL_ERASE_PARAM_FORM) == 0)
        parameter |= 0x10000;
    pgme_msg_debug("bulk_erase_params = %u", parameter);
    m_pulse_time = m_program_time;
    pgme_msg_debug("Standard Bulk Erase...");
    set_active_device(position, PGM_OP_PROGRAM | PGM_OP_ERASE);
    bool ok = load(BULK_ERASE);
    // The device is given its erase time even when the instruction failed.
    ok = wait(m_erase_time * 1000) && ok;
    return unlock_handle(handle) && ok;
}

unsigned PGME_RENDAL_ALGORITHM::blank_check(unsigned position)
{
    progress(0);
    VJI_OPEN* handle = handle_of(position);
    const bool locked = lock_handle(handle);
    pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(position + 1)));
    set_active_device(position, PGM_OP_BLANK_CHECK);
    size_captures(true);
    m_pulse_time = 0;
    const unsigned n = locked ? largest_row_count() : 0;
    bool scans = locked, blank = true;
    for (unsigned w = 2; w < n && scans && blank; ++w)
    {
        pgme_rendal_isp_select_wl(w);
        if (m_last_word_line < 3)
            scans = load(m_read_instruction);
        m_last_word_line = int(w);
        scans = scans && read_all(1);
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            PGME_RENDAL_IMAGE* image = m_descriptions[element->get_position()].selected_image();
            if (!scans || !blank || image == nullptr || w >= image->rows.size())
                continue;
            uint32_t words[BUFFER_WORDS] = {};
            pgme_rendal_isp_read_wl(words, element);
            PGME_RENDAL_ROW& row = image->rows[w];
            for (unsigned k = 0; k < row.word_count && blank; ++k)
            {
                row.read_back[k] = words[k];
                if ((words[k] & row.blank_mask[k]) == row.blank_mask[k])
                    continue;
                post_not_blank(element->get_position(), w, row.first_column + k, words[k] & row.blank_mask[k],
                               row.blank_mask[k]);
                pgme_msg_debug("Blank-check failed at address %04X:%04X", w, k);
                blank = false;
            }
        }
        progress(w * 100 / n);
        if (stopped())
            scans = false;
    }
    // A secured part reads its design lines as ones: a blank part also
    // shows its program-done column and its security cells unprogrammed.
    for (unsigned line = 0; line < 2 && scans && blank; ++line)
        blank = special_line_unprogrammed(line, scans);
    bool ok = scans && blank;
    if (locked)
        ok = unlock_handle(handle) && ok;
    return ok ? 1 : unsigned(fail_all());
}

// The first word that reads programmed, by its word line and column: its
// erased bits as read and as an erased part reads them.
void PGME_RENDAL_ALGORITHM::post_not_blank(unsigned position, unsigned word_line, unsigned column, uint32_t read,
                                           uint32_t erased)
{
    const char* const special[] = {" (the program-done column)", " (the security cells)"};
    char values[64];
    std::snprintf(values, sizeof values, ": read 0x%X, erased 0x%X", unsigned(read), unsigned(erased));
    pgme_post_verify_error(position, true,
                           "word line " + std::to_string(word_line) + (word_line < 2 ? special[word_line] : "") +
                               ", column " + std::to_string(column) + values);
}

// Word line 0 (done column) or 1 (security): every cell of the line that
// the programmer's words would program reads erased on every active device.
bool PGME_RENDAL_ALGORITHM::special_line_unprogrammed(unsigned word_line, bool& scans)
{
    pgme_rendal_isp_select_wl(word_line);
    m_last_word_line = int(word_line);
    scans = load(m_read_instruction) && read_all(1);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        PGME_RENDAL_IMAGE* image = m_descriptions[element->get_position()].selected_image();
        if (!scans || image == nullptr)
            continue;
        uint32_t expected[BUFFER_WORDS] = {}, care[BUFFER_WORDS] = {}, actual[BUFFER_WORDS] = {};
        unsigned total = 0;
        if (!gather_segments(word_line == 0 ? image->done_segments : image->security_segments, word_line,
                             word_line == 0 ? WRONG_DONE : WRONG_SECURITY, expected, care, total))
            return false;
        pgme_rendal_isp_read_wl(actual, element);
        const std::vector<uint32_t>& cells = image->rows[word_line].blank_mask;
        for (unsigned k = 0; k < total && k < cells.size(); ++k)
            if (const uint32_t cared = ~expected[k] & care[k] & cells[k]; (~actual[k] & cared) != 0)
            {
                post_not_blank(element->get_position(), word_line, image->rows[word_line].first_column + k,
                               actual[k] & cared, cared);
                pgme_msg_debug("Blank-check failed at address %04X:%04X", word_line, k);
                return false;
            }
    }
    return true;
}

// The security word line (1) read: a programmed cell of it hides the
// design lines (they read as ones), so an examine would write ones for the
// design and a verify would name a difference of the protection's; false
// then (posted) and when the read fails.
bool PGME_RENDAL_ALGORITHM::design_readable(unsigned position, PGME_PROTECTED_READ read)
{
    pgme_rendal_isp_select_wl(1);
    m_last_word_line = 1;
    if (!load(m_read_instruction) || !read_all(1))
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        PGME_RENDAL_IMAGE* image = m_descriptions[element->get_position()].selected_image();
        if (element->get_position() != position || image == nullptr || image->rows.size() < 2)
            continue;
        uint32_t actual[BUFFER_WORDS] = {};
        pgme_rendal_isp_read_wl(actual, element);
        const PGME_RENDAL_ROW& row = image->rows[1];
        for (unsigned k = 0; k < row.word_count && k < BUFFER_WORDS && k < row.blank_mask.size(); ++k)
            if ((~actual[k] & row.blank_mask[k]) != 0)
            {
                pgme_post_read_protected(int(position + 1), "security cells", read);
                if (read == PGME_PROTECTED_READ::VERIFY)
                    pgme_post(MSG_PGME::E::DEVICE_VERIFY_ERROR(int(position + 1)));
                return false;
            }
    }
    return true;
}

bool PGME_RENDAL_ALGORITHM::verify_rows(bool ok)
{
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (const unsigned fails = ok ? count_fails(true, element) : 0; fails != 0)
        {
            pgme_post_verify_error(element->get_position(), false, pgme_word_difference_text(m_first_fail, fails));
            ok = false;
        }
    return ok;
}

unsigned PGME_RENDAL_ALGORITHM::program(unsigned position)
{
    progress(0);
    m_programmed = false;
    VJI_OPEN* handle = handle_of(position);
    // Without the device lock nothing is shifted: another program may be
    // using the cable.
    if (!lock_handle(handle))
        return unsigned(fail_all());
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(position + 1)));
    set_active_device(position, PGM_OP_PROGRAM);
    m_pulse_time = m_program_time;
    const unsigned n = largest_row_count();
    bool ok = load(m_read_instruction);
    for (unsigned w = 2; ok && w < n; ++w)
    {
        for (PGM_CHAIN_ELEMENT* element : *device_chain())
        {
            const unsigned p = element->get_position();
            if (!is_active(element))
            {
                m_data[p] = PGM_BIT_ARRAY(1);
                continue;
            }
            const PGM_RENDAL_CANDIDATE* c = selected(element);
            if (c != nullptr && (c->flags & PGM_RENDAL_NO_AUTO_INCREMENT))
                m_auto_increment = false;
            PGME_RENDAL_IMAGE* image = m_descriptions[p].selected_image();
            if (image != nullptr && w < image->rows.size() && image->rows[w].has_file)
            {
                m_last_word_line = int(w);
                pgme_rendal_program_wl(image->rows[w].file.data(), image->rows[w].word_count, element);
            }
        }
        ok = shift_all();
        pgme_rendal_isp_select_wl(w);
        ok = ok && load(PULSE);
        ok = wait(m_pulse_time * 1000) && ok;
        progress(w * 100 / n);
        if (stopped())
            ok = false;
    }
    m_auto_increment = true;
    if (ok)
        ok = verify_rows(program_exam(position));
    ok = unlock_handle(handle) && ok;
    m_programmed = ok;
    return ok ? 1 : unsigned(fail_all());
}

bool PGME_RENDAL_ALGORITHM::program_verify(unsigned position)
{
    pgme_post(MSG_PGME::I::PERFORMING_VERIFY(""));
    VJI_OPEN* handle = handle_of(position);
    if (!lock_handle(handle))
        return false;
    const bool ok = verify_rows(program_exam(position));
    if (!ok)
    {
        vji_unlock(handle);
        return fail_all();
    }
    return unlock_handle(handle) || fail_all();
}

bool PGME_RENDAL_ALGORITHM::gather_segments(const std::vector<PGM_RENDAL_SEGMENT>& segments, unsigned word_line,
                                            const char* fault, uint32_t* words, uint32_t* care, unsigned& total)
{
    total = 0;
    for (const PGM_RENDAL_SEGMENT& segment : segments)
    {
        if (segment.word_line != word_line)
        {
            internal_error(fault);
            return false;
        }
        const unsigned count = unsigned(segment.data.size());
        if (total + count > BUFFER_WORDS || segment.first_word + count > BUFFER_WORDS)
        {
            internal_error(fault);
            continue;
        }
        for (unsigned k = 0; k < count; ++k)
        {
            words[segment.first_word + k] = segment.data[k];
            if (care != nullptr)
                care[segment.first_word + k] = k < segment.dont_care.size() ? ~segment.dont_care[k] : ~0u;
        }
        total += count;
    }
    return true;
}

bool PGME_RENDAL_ALGORITHM::check_done_column(const PGM_CHAIN_ELEMENT* element)
{
    PGME_RENDAL_IMAGE* image = m_descriptions[element->get_position()].selected_image();
    uint32_t expected[BUFFER_WORDS] = {}, care[BUFFER_WORDS] = {}, actual[BUFFER_WORDS] = {};
    unsigned total = 0;
    if (image == nullptr || !gather_segments(image->done_segments, 0, WRONG_DONE, expected, care, total))
        return false;
    pgme_rendal_isp_read_wl(actual, element);
    for (unsigned k = 0; k < total; ++k)
        if ((expected[k] ^ actual[k]) & care[k])
            return false;
    return true;
}

unsigned PGME_RENDAL_ALGORITHM::verify(unsigned position)
{
    progress(0);
    VJI_OPEN* handle = handle_of(position);
    const bool locked = lock_handle(handle);
    set_active_device(position, PGM_OP_VERIFY);
    pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", int(position + 1)));
    bool ok = locked && design_readable(position, PGME_PROTECTED_READ::VERIFY) && verify_rows(program_exam(position));
    size_captures(true);
    pgme_rendal_isp_select_wl(0);
    if (ok)
        ok = load(m_read_instruction) && read_all(1);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (ok && !check_done_column(element))
        {
            pgme_post_verify_error(element->get_position(), false, "word line 0 (the program-done column)");
            ok = false;
        }
    if (locked && !unlock_handle(handle))
        ok = false;
    return ok && locked ? 1 : unsigned(fail_all());
}

unsigned PGME_RENDAL_ALGORITHM::exam(unsigned position)
{
    progress(0);
    VJI_OPEN* handle = handle_of(position);
    const bool locked = lock_handle(handle);
    set_active_device(position, PGM_OP_EXAMINE);
    pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(position + 1)));
    bool ok = design_readable(position, PGME_PROTECTED_READ::EXAMINE) && program_exam(position);
    PGM_CHAIN_ELEMENT* target = nullptr;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (element->get_position() == position)
            target = element;
    if (ok && target == nullptr)
    {
        internal_error("not a active device");
        ok = false;
    }
    if (ok)
    {
        PGME_RENDAL_DESCRIPTION& description = m_descriptions[position];
        pgme_rendal_copy_buffer(target, description.get_selected());
        description.svf_update_tree(description.get_selected());
        auto* examined = new PGMIO_BITFIELD();
        examined->set_file_kind(PGMIO_FILE_POF);
        examined->set_device_name(target->get_device()->get_name());
        examined->set_text("Programmer");
        examined->add_section(PGM_POF_BLOCK_CONFIG, 0,
                              PGM_BIT_ARRAY(description.bit_image().data(), unsigned(description.bit_count())));
        target->set_bitfield(examined);
    }
    if (locked)
        ok = unlock_handle(handle) && ok;
    return ok && locked ? 1 : unsigned(fail_all());
}

// Shifts the special word line's words into every active device and gives
// it a program pulse.
bool PGME_RENDAL_ALGORITHM::program_special(unsigned word_line, bool done_column, const char* fault)
{
    bool placed = true;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned p = element->get_position();
        PGME_RENDAL_IMAGE* image = m_descriptions[p].selected_image();
        if (!is_active(element) || image == nullptr)
        {
            m_data[p] = PGM_BIT_ARRAY(1);
            continue;
        }
        uint32_t words[BUFFER_WORDS] = {};
        unsigned total = 0;
        placed = gather_segments(done_column ? image->done_segments : image->security_segments, word_line, fault,
                                 words, nullptr, total) &&
                 placed;
        pgme_rendal_program_wl(words, total, element);
    }
    m_pulse_time = m_program_time;
    bool ok = shift_all();
    pgme_rendal_isp_select_wl(word_line);
    m_last_word_line = int(word_line);
    ok = ok && placed && load(PULSE);
    return wait(m_pulse_time * 1000) && ok;
}

unsigned PGME_RENDAL_ALGORITHM::secure(unsigned position)
{
    set_active_device(position, PGM_OP_SECURITY);
    pgme_msg_debug("secure for device %d", int(position + 1));
    VJI_OPEN* handle = handle_of(position);
    // As in program: without the device lock no pulse is given.
    if (!lock_handle(handle))
        return unsigned(fail_all());
    m_pulse_time = m_program_time;
    load(m_read_instruction);
    bool ok = program_special(1, false, WRONG_SECURITY);
    ok = unlock_handle(handle) && ok;
    return ok ? 1 : unsigned(fail_all());
}

unsigned PGME_RENDAL_ALGORITHM::cable_features() const
{
    return m_programmer != nullptr ? m_programmer->get_vji_feautures() : 0;
}

bool PGME_RENDAL_ALGORITHM::end(unsigned position)
{
    set_active_device(position, ALL_OPERATIONS);
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    const std::vector<unsigned> codes = instruction_codes(active.empty() ? nullptr : active.front());
    // A cable that keeps the devices open leaves them to this call.
    if ((cable_features() & FEATURE_KEEP_DEVICES_OPEN) == 0 && !lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM))
    {
        set_active_device(position, ALL_OPERATIONS);
        delay(ISP_WAIT);
        return fail_all();
    }
    VJI_OPEN* first = first_open_id();
    if (first == nullptr || !client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_STREAM)))
    {
        set_active_device(position, ALL_OPERATIONS);
        if (first != nullptr)
            delay(ISP_WAIT);
        return fail_all();
    }
    bool ok = true;
    if (m_programmed)
    {
        // Only the devices the run programmed take the done column: one that
        // was only erased, read or verified keeps its word line 0.
        set_active_device(position, PGM_OP_PROGRAM);
        ok = load(m_read_instruction) && program_special(0, true, WRONG_DONE);
    }
    set_active_device(position, ALL_OPERATIONS);
    ok = ok && load(LEAVE_ISP);
    ok = wait(ISP_WAIT) && ok;
    ok = client_ok(vji_unlock(first)) && ok;
    return unlock(true) && ok;
}
