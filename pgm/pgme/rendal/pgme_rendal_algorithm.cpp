#include "pgme_rendal_algorithm.h"

#include "pgme_algorithm_step.h"
#include "pgme_rendal_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace pgme_rendal;

constexpr unsigned ADDRESS_WAIT = PGM_RENDAL_ADDRESS_WAIT_US;

}  // namespace

PGME_RENDAL_ALGORITHM::PGME_RENDAL_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                             VJI_CHAIN* chain)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "Rendal", "JTAG ISP multi-device Rendal programming algorithm",
                          "1.0", false)
{
    const size_t n = device_chain()->size();
    m_descriptions.resize(n);
    m_data.resize(n, PGM_BIT_ARRAY(1));
    m_capture.resize(n, PGM_BIT_ARRAY(1));
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (element->get_position() < n && element->get_device() != nullptr)
            m_descriptions[element->get_position()] =
                PGME_RENDAL_DESCRIPTION(unsigned(element->get_device()->get_die_type()), element->get_bitfield());
    set_family_mask(DEV_FAMILY_BRELK7000AE);
    set_family_mask(DEV_FAMILY_BRELK7000B);
    set_family_mask(DEV_FAMILY_BRELK3000A);
    reset_flags();
}

PGME_RENDAL_ALGORITHM::~PGME_RENDAL_ALGORITHM() = default;

unsigned PGME_RENDAL_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_RENDAL, PGM_JTAG, *device_chain(), mask, index);
}

// ------------------------------------------------------------ tables

PGM_RENDAL_WORD_LINE PGME_RENDAL_ALGORITHM::word_line_of(const PGM_CHAIN_ELEMENT* element) const
{
    const PGME_RENDAL_DESCRIPTION& description = m_descriptions.at(element->get_position());
    return PGM_RENDAL_WORD_LINE(unsigned(element->get_device()->get_die_type()), description.selected(),
                                description.candidate(0));
}

const PGM_RENDAL_CANDIDATE* PGME_RENDAL_ALGORITHM::selected(const PGM_CHAIN_ELEMENT* element)
{
    return m_descriptions.at(element->get_position()).selected();
}

// ------------------------------------------------------------ selection

void PGME_RENDAL_ALGORITHM::set_active_device(unsigned position, unsigned operations)
{
    const bool every = position == PGME_ALL_DEVICES;
    if (every)
        m_n_active = 0;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const PGM_DEVICE* device = element->get_device();
        if (device == nullptr || element->get_operation_mask() == 0 ||
            !m_family_mask->is_set(device->get_user_family_type()))
            continue;
        const bool chosen = every || element->get_position() == position;
        const unsigned m = element->get_operation_mask() & operations;
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        flags.set(0, chosen && m != 0);
        flags.set(1, chosen);
        flags.set(2, chosen);
        if (m & PGM_OP_PROGRAM)
        {
            flags.set(4, chosen);
            flags.set(7, chosen);
        }
        if (m & PGM_OP_BLANK_CHECK)
            flags.set(flags.get(4) ? 5 : 6, chosen);
        if (m & PGM_OP_VERIFY)
        {
            const bool after_program = flags.get(7);
            flags.set(after_program ? 8 : 9, chosen);
            flags.set(after_program ? 10 : 11, chosen);
        }
        if (m & PGM_OP_EXAMINE)
            flags.set(12, chosen);
        if (m & PGM_OP_SECURITY)
            flags.set(13, chosen);
        m_n_active += every ? 1 : 0;
    }
    m_jtag_chain->set_padding(PGME_ALL_DEVICES);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = position;
}

void PGME_RENDAL_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, ALL_OPERATIONS);
}

// ------------------------------------------------------------ client

VJI_ERROR PGME_RENDAL_ALGORITHM::delay(unsigned microseconds)
{
    return vji_delay(first_open_id(), microseconds);
}

bool PGME_RENDAL_ALGORITHM::wait(unsigned microseconds)
{
    return client_ok(delay(microseconds));
}

VJI_OPEN* PGME_RENDAL_ALGORITHM::handle_of(unsigned position)
{
    // Nothing is open after a failure closed every device.
    if (get_n_open() == 0)
        return nullptr;
    const int slot = get_id_index(position);
    return slot < 0 ? nullptr : get_open_id(unsigned(slot));
}

bool PGME_RENDAL_ALGORITHM::lock_handle(VJI_OPEN* handle)
{
    return handle != nullptr && client_ok(vji_lock(handle, LOCK_WAIT_MS, VJI_PACK_STREAM));
}

bool PGME_RENDAL_ALGORITHM::unlock_handle(VJI_OPEN* handle)
{
    return handle != nullptr && client_ok(vji_unlock(handle));
}

bool PGME_RENDAL_ALGORITHM::release_device_lock(unsigned position)
{
    set_active_device(position, ALL_OPERATIONS);
    return unlock(true);
}

std::vector<unsigned> PGME_RENDAL_ALGORITHM::instruction_codes(const PGM_CHAIN_ELEMENT* element) const
{
    std::vector<unsigned> codes;
    for (unsigned name = 0; element != nullptr && name < PGM_INSTR_COUNT; ++name)
    {
        const unsigned code = element->instr(PGM_INSTR_NAME(name)).get_data_in_dword(0, 10);
        if (code != PGM_INSTR_ABSENT)
            codes.push_back(code);
    }
    return codes;
}

bool PGME_RENDAL_ALGORITHM::shift_all()
{
    PGME_JTAG_CHAIN::BIT_ARRAYS bits;
    for (const PGM_BIT_ARRAY& data : m_data)
        bits.push_back(&data);
    return m_jtag_chain->load_dr(bits, 0, m_open_ids, 1);
}

bool PGME_RENDAL_ALGORITHM::read_all(unsigned idle)
{
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS bits;
    for (PGM_BIT_ARRAY& capture : m_capture)
        bits.push_back(&capture);
    return m_jtag_chain->read_dr(bits, false, 0, m_open_ids, idle);
}

void PGME_RENDAL_ALGORITHM::size_captures(bool active_length)
{
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const PGM_RENDAL_CANDIDATE* c = selected(element);
        const bool full = active_length && is_active(element) && c != nullptr;
        m_capture[element->get_position()] = PGM_BIT_ARRAY(full ? c->register_bits() : 1);
    }
}

unsigned PGME_RENDAL_ALGORITHM::largest_row_count()
{
    unsigned n = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (PGME_RENDAL_IMAGE* image = m_descriptions[element->get_position()].selected_image())
            n = std::max(n, unsigned(image->rows.size()));
    return n;
}

void PGME_RENDAL_ALGORITHM::progress(unsigned percent)
{
    if (m_programmer != nullptr)
        m_programmer->set_percent_complete(percent);
}

bool PGME_RENDAL_ALGORITHM::stopped()
{
    return m_programmer != nullptr && m_programmer->get_user_stop();
}

// ------------------------------------------------------------ word lines

void PGME_RENDAL_ALGORITHM::pgme_rendal_isp_select_wl(unsigned word_line)
{
    // After a read the device points at the next word line by itself.
    if (m_last_word_line >= 2 && int(word_line) == m_last_word_line + 1 && m_auto_increment)
        return;
    if (load(ADDRESS))
    {
        for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        {
            const PGM_RENDAL_CANDIDATE* c = selected(element);
            PGM_BIT_ARRAY& data = m_data[element->get_position()];
            if (!is_active(element) || c == nullptr)
            {
                data = PGM_BIT_ARRAY(1);
                continue;
            }
            const std::vector<bool> address = PGM_RENDAL_WORD_LINE::address_of(word_line, c->n_addr);
            data = PGM_BIT_ARRAY(c->n_addr);
            for (unsigned i = 0; i < c->n_addr; ++i)
                data[i] = address[i];
        }
        shift_all();
    }
    wait(ADDRESS_WAIT);
}

void PGME_RENDAL_ALGORITHM::pgme_rendal_isp_read_wl(uint32_t* words, const PGM_CHAIN_ELEMENT* element)
{
    const PGM_BIT_ARRAY& reg = m_capture[element->get_position()];
    word_line_of(element).read_words([&reg](unsigned i) { return i < reg.n_bits() && reg[i]; }, words);
}

void PGME_RENDAL_ALGORITHM::pgme_rendal_program_wl(const uint32_t* words, unsigned, const PGM_CHAIN_ELEMENT* element)
{
    const PGM_RENDAL_CANDIDATE* c = selected(element);
    PGM_BIT_ARRAY& data = m_data[element->get_position()];
    if (c == nullptr)
    {
        data = PGM_BIT_ARRAY(1);
        return;
    }
    const std::vector<bool> bits = word_line_of(element).register_of(words);
    data = PGM_BIT_ARRAY(unsigned(bits.size()));
    for (unsigned i = 0; i < bits.size(); ++i)
        data[i] = bits[i];
}

uint8_t PGME_RENDAL_ALGORITHM::pgme_rendal_isp_read_msrwl(unsigned index, const PGM_CHAIN_ELEMENT* element)
{
    uint32_t words[BUFFER_WORDS] = {};
    pgme_rendal_isp_read_wl(words, element);
    const PGM_RENDAL_CANDIDATE* c = selected(element);
    const unsigned n_col = c != nullptr ? c->n_col : 0;
    const unsigned s = msr_word(index, n_col);
    const unsigned b = msr_bit(unsigned(element->get_device()->get_die_type()), index, n_col);
    uint8_t value = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (s + 5 * i < BUFFER_WORDS && ((words[s + 5 * i] >> b) & 1))
            value |= uint8_t(0x80 >> i);
    return value;
}

void PGME_RENDAL_ALGORITHM::pgme_rendal_copy_buffer(const PGM_CHAIN_ELEMENT* element, unsigned candidate)
{
    PGME_RENDAL_IMAGE* image = m_descriptions.at(element->get_position()).image(candidate);
    if (image == nullptr)
        return;
    for (PGME_RENDAL_ROW& row : image->rows)
        if (row.has_file)
            std::copy(row.read_back.begin(), row.read_back.begin() + row.word_count, row.file.begin());
}

void PGME_RENDAL_ALGORITHM::process_ignore_data_locations(bool file_side, const PGM_CHAIN_ELEMENT* element)
{
    PGME_RENDAL_DESCRIPTION& description = m_descriptions.at(element->get_position());
    const PGM_RENDAL_CANDIDATE* c = description.selected();
    PGME_RENDAL_IMAGE* image = description.selected_image();
    if (c == nullptr || image == nullptr)
        return;
    const bool one = (c->flags & PGM_RENDAL_FORCE_IGNORED) != 0 || c->erased_value == 1;
    for (const PGM_RENDAL_REGION& region : c->regions)
    {
        if (region.kind != PGM_RENDAL_REGION_IGNORED)
            continue;
        for (unsigned r = region.first_row; r < unsigned(region.first_row) + region.row_count; ++r)
        {
            if (r >= image->rows.size())
                break;
            PGME_RENDAL_ROW& row = image->rows[r];
            std::vector<uint32_t>& words = file_side ? row.file : row.read_back;
            for (unsigned col = region.first_column; col < unsigned(region.first_column) + region.column_count; ++col)
            {
                const unsigned k = col - row.first_column;
                if (col < row.first_column || k >= words.size())
                    continue;
                words[k] = one ? (words[k] | region.mask) : (words[k] & ~region.mask);
            }
        }
    }
}

unsigned PGME_RENDAL_ALGORITHM::count_fails(bool verify, const PGM_CHAIN_ELEMENT* element)
{
    PGME_RENDAL_DESCRIPTION& description = m_descriptions.at(element->get_position());
    const PGM_RENDAL_CANDIDATE* c = description.selected();
    PGME_RENDAL_IMAGE* image = description.selected_image();
    if (c == nullptr || image == nullptr)
        return 0;
    unsigned count = 0;
    bool file_data = false, device_data = false;
    for (unsigned w = 0; w < image->rows.size(); ++w)
    {
        const PGME_RENDAL_ROW& row = image->rows[w];
        if (!row.has_file)
            continue;
        const std::vector<uint32_t>* compare = verify ? &row.verify_mask : &row.blank_mask;
        for (unsigned k = 0; k < row.word_count; ++k)
        {
            const uint32_t m = (*compare)[k];
            if (((row.file[k] ^ row.read_back[k]) & m) != 0 && count++ == 0)
                m_first_fail = {.where = "word line " + std::to_string(w) + ", column " +
                                         std::to_string(row.first_column + k),
                                .read = row.read_back[k] & m,
                                .expected = row.file[k] & m};
            if (file_data || device_data)
                continue;
            const uint32_t blank = row.blank_mask[k];
            if (c->erased_value == 1)
            {
                file_data = (row.file[k] & blank) != blank;
                device_data = (row.read_back[k] & blank) != blank;
            }
            else
            {
                file_data = (row.file[k] & blank) != 0;
                device_data = (row.read_back[k] & blank) != 0;
            }
            compare = &row.blank_mask;
        }
    }
    // Differences only where both the file and the device are blank.
    return count != 0 && !file_data && !device_data ? 0 : count;
}

// ------------------------------------------------------------ read-back pass

bool PGME_RENDAL_ALGORITHM::program_exam(unsigned position)
{
    pgme_msg_debug("initial verify for device %d", int(position + 1));
    m_last_word_line = 0;
    m_pulse_time = 0;
    size_captures(true);
    const unsigned n = largest_row_count();
    bool result = true;
    for (unsigned w = 2; w < n; ++w)
    {
        pgme_rendal_isp_select_wl(w);
        if (m_last_word_line < 3)
            result = load(m_read_instruction);
        m_last_word_line = int(w);
        result = result && read_all(1);
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            PGME_RENDAL_IMAGE* image = m_descriptions[element->get_position()].selected_image();
            if (!result || image == nullptr || w >= image->rows.size())
                continue;
            uint32_t words[BUFFER_WORDS] = {};
            pgme_rendal_isp_read_wl(words, element);
            PGME_RENDAL_ROW& row = image->rows[w];
            for (unsigned k = 0; k < row.word_count && k < BUFFER_WORDS; ++k)
                row.read_back[k] = words[k] & row.blank_mask[k];
        }
        progress(w * 100 / n);
        if (!result)
            break;
        if (stopped())
        {
            result = false;
            break;
        }
    }
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        process_ignore_data_locations(false, element);
    return result;
}

// ------------------------------------------------------------ identification

bool PGME_RENDAL_ALGORITHM::compare_silicon_id(const uint32_t* words, const PGM_CHAIN_ELEMENT* element)
{
    const PGM_RENDAL_CANDIDATE* c = selected(element);
    if (c == nullptr)
        return false;
    const bool last_optional = (c->flags & PGM_RENDAL_LAST_ID_WORD_OPTIONAL) && c->erased_value == 1;
    std::vector<uint32_t> masks;
    for (const PGM_RENDAL_SIID_READ& read : c->siid_reads)
        masks.insert(masks.end(), read.masks.begin(), read.masks.end());
    const unsigned n_id = c->n_id();
    for (unsigned a = 0; a < c->n_alternatives; ++a)
    {
        char text[256] = {};
        bool pass = true;
        for (unsigned k = 0; k < n_id && k < masks.size() && k < sizeof text; ++k)
        {
            const unsigned at = a * n_id + k;
            const uint32_t e = at < c->siid.size() ? c->siid[at] : 0;
            text[k] = char((e & masks[k]) & 0xFF);
            if (((e ^ words[k]) & masks[k]) != 0 && !(last_optional && k == n_id - 1))
            {
                pass = false;
                break;
            }
        }
        if (!pass)
            continue;
        const uint8_t* code = reinterpret_cast<const uint8_t*>(text + 8);
        const uint32_t value = uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 |
                               uint32_t(code[3]) << 24;
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.8s (%X)", text, value);
        pgme_post(MSG_PGME::I::DISPLAY_SIID(int(element->get_position() + 1), shown));
        return true;
    }
    return false;
}

void PGME_RENDAL_ALGORITHM::pgm_get_msr_parameters(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_RENDAL_CANDIDATE* c = selected(element);
    for (const PGM_CHAIN_ELEMENT* other : *device_chain())
        m_capture[other->get_position()] =
            PGM_BIT_ARRAY(other == element && c != nullptr ? c->register_bits() : 1);
    const unsigned base = element->get_device()->get_family_type();
    uint8_t b8 = 0, b9 = 0;
    if ((base == 40 || base == 41) && c != nullptr && !c->siid_reads.empty())
    {
        pgme_rendal_isp_select_wl(c->siid_reads.front().word_line);
        if (load(m_read_instruction) && read_all(0))
        {
            b8 = pgme_rendal_isp_read_msrwl(8, element);
            b9 = pgme_rendal_isp_read_msrwl(9, element);
        }
    }
    const unsigned t = b8 & 31, e = b8 >> 5, v = b9 >> 5;
    m_vpp = 11250 + 250 * v;
    m_program_time = PGM_RENDAL_TPROGRAM_TENTHS[t];
    m_erase_time = PGM_RENDAL_TERASE_MS[e];
    pgme_msg_debug("Using %s tables", "ZIDAZ");
    pgme_msg_debug("Vpp = %u.%u%uv (%u)", m_vpp / 1000, (m_vpp / 100) % 10, (m_vpp / 10) % 10, v);
    pgme_msg_debug("Tprogram = %u.%ums (%u)", m_program_time / 10, m_program_time % 10, t);
    pgme_msg_debug("Terase = %u.0ms (%u)", m_erase_time, e);
    if (c == nullptr || (c->flags & PGM_RENDAL_MSR_TIMING) == 0)
    {
        m_program_time = PGM_RENDAL_ISP_PROGRAM_TENTHS;
        m_erase_time = PGM_RENDAL_ISP_ERASE_MS;
        pgme_msg_debug("Using ISP Tprogram of 10.0ms");
        pgme_msg_debug("Using ISP Terase of 100.0ms");
    }
    m_program_time /= 10;
}

unsigned PGME_RENDAL_ALGORITHM::read_silicon_id(unsigned position)
{
    VJI_OPEN* handle = handle_of(position);
    const bool locked = lock_handle(handle);
    set_active_device(position, ALL_OPERATIONS);
    size_captures(true);
    m_pulse_time = 0;
    const PGM_CHAIN_ELEMENT* target = nullptr;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (element->get_position() == position)
            target = element;
    unsigned matched = 0;
    bool scanned = true;
    PGME_RENDAL_DESCRIPTION* description = target != nullptr ? &m_descriptions[position] : nullptr;
    for (unsigned i = description != nullptr ? description->n_candidates() : 0; locked && scanned && i-- > 0;)
    {
        description->set_selected(i);
        size_captures(true);
        uint32_t words[BUFFER_WORDS] = {};
        unsigned n = 0;
        for (const PGM_RENDAL_SIID_READ& read : description->selected()->siid_reads)
            for (unsigned j = 0; scanned && j < read.masks.size(); ++j)
            {
                pgme_rendal_isp_select_wl(read.word_line);
                if (m_last_word_line < 3)
                    scanned = load(m_read_instruction);
                scanned = scanned && read_all(1);
                if (scanned && n < BUFFER_WORDS)
                    words[n++] = uint16_t(pgme_rendal_isp_read_msrwl(read.first_index + j, target) & read.masks[j]);
            }
        if (scanned && compare_silicon_id(words, target))
        {
            pgm_get_msr_parameters(target);
            process_ignore_data_locations(true, target);
            matched = 1;
            break;
        }
    }
    if (!locked || matched == 0)
    {
        pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(position + 1)));
        if (locked)
            vji_unlock(handle);
        unlock(true);
        return 0;
    }
    if (!unlock_handle(handle))
    {
        unlock(true);
        return 0;
    }
    return matched;
}

// ------------------------------------------------------------ set-up

bool PGME_RENDAL_ALGORITHM::clamp_io(bool& clamping)
{
    clamping = false;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned p = element->get_position();
        m_capture[p] = PGM_BIT_ARRAY(1);
        if (!is_active(element))
            continue;
        std::string error;
        if (!element->get_ips_filename().empty() && !element->read_ips_file(element->get_ips_filename(), &error))
        {
            pgme_post(MSG_PGME::E::PROCESSING_ERROR(error));
            return false;
        }
        const PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
        if (bsr != nullptr && bsr->use_isp_clamp())
        {
            m_capture[p] = PGM_BIT_ARRAY(PGM_JTAG_BSR::BITS_PER_CELL * bsr->n_bsr_cells());
            clamping = true;
        }
    }
    return true;
}

bool PGME_RENDAL_ALGORITHM::init(unsigned position)
{
    const PGM_CHAIN_ELEMENT* target = nullptr;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (element->get_position() == position)
            target = element;
    const std::vector<unsigned> codes = instruction_codes(target);
    set_active_device(position, ALL_OPERATIONS);
    if (!lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM))
        return fail_all();
    VJI_OPEN* handle = handle_of(position);
    if (!lock_handle(handle))
        return fail_all();
    set_active_device(position, PGM_OP_ISP_CLAMP);
    bool clamping = false;
    bool ok = clamp_io(clamping);
    if (ok && clamping)
    {
        ok = load(SAMPLE) && read_all(1);
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            PGM_BIT_ARRAY& vector = m_capture[element->get_position()];
            if (ok && element->get_jtag_bsr() != nullptr && element->get_jtag_bsr()->use_isp_clamp())
                element->get_jtag_bsr()->make_bsr_vector(vector, false);
        }
        for (const PGM_CHAIN_ELEMENT* element : *device_chain())
            m_data[element->get_position()] = m_capture[element->get_position()];
        ok = ok && shift_all();
    }
    set_active_device(position, ALL_OPERATIONS);
    if (ok)
    {
        ok = load(ENABLE_ISP);
        if (ok && delay(ISP_WAIT) != VJI_NO_ERROR)
        {
            pgme_post(MSG_PGME::E::PROCESSING_ERROR("Unable to delay"));
            ok = false;
        }
    }
    ok = unlock_handle(handle) && ok;
    m_last_word_line = 0;
    return ok || fail_all();
}
