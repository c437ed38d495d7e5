// CFI identification of the flash behind the loader IP: bus width, query,
// command set, sizes and erase regions, device id, the lookup in the user's
// flashes and the known flashes, and the programming values; the erase-block geometry.
#include "pgme_pfl_algorithm.h"

#include "pgme_msgs.h"

#include "pgm_cfi_flash_list.h"
#include "pgm_user_flash.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned QUERY_BYTES = 576;
constexpr unsigned QUERY_ADDRESS = 0x55;
constexpr unsigned QUERY_COMMAND = 0x98;
constexpr unsigned DENSITY_RECORD_BASE = 385;

unsigned log2_floor(uint64_t value)
{
    unsigned n = 0;
    while (value > 1)
    {
        value >>= 1;
        ++n;
    }
    return n;
}

}  // namespace

void convert_CFI_bytes_to_struct(CFI_struct& cfi, const uint8_t* bytes, unsigned n_bytes)
{
    auto entry = [&](unsigned at) -> uint16_t {
        return at + 1 < n_bytes ? uint16_t(bytes[at] | bytes[at + 1] << 8) : 0;
    };
    for (unsigned w = 0; w < CFI_struct::N_WORDS; ++w)
        cfi.words[w] = entry(2 * w);
    const unsigned start = 2 * cfi.extended_address();
    if (start >= 539)
        pgme_msg_debug("ExtQuery will not unpack completely,  starting offset %d will exceed CFI Query byte size",
                       int(start));
    // Every entry of the table whose bytes lie within the buffer.
    for (unsigned k = 0; k < CFI_struct::N_EXTENDED; ++k)
        cfi.extended[k] = uint64_t(start) + 2 * k + 1 < n_bytes ? entry(start + 2 * k) : 0;
}

// One query probe at the current width; found tells whether "Q" and "R"
// stand at bytes 32 and 34 (after spreading byte-per-address answers of an
// 8-bit flash). A pair is read as two x16 flashes, each into a buffer of
// its own.
bool PGME_PFL_ALGORITHM::probe_query(unsigned position, bool& found)
{
    std::vector<uint8_t>& bytes = m_cfi_bytes[m_flash_index];
    std::fill(bytes.begin(), bytes.end(), 0);
    m_pair_bytes.assign(QUERY_BYTES, 0);
    if (!read_block(m_node, bytes.data(), 0, QUERY_BYTES, QUERY_COMMAND, QUERY_ADDRESS,
                    m_paired_x16 ? m_pair_bytes.data() : nullptr))
        return false;
    if (m_settings.extensive_debug)
        for (unsigned k = 0; k < 96; ++k)
        {
            pgme_msg_debug("Device %d CFI byte 0x%04X: 0x%02X", int(position + 1), k, bytes[k]);
            if (m_paired_x16)
                pgme_msg_debug("Device (Virtual) %d CFI byte 0x%04X: 0x%02X", int(position + 1), k, m_pair_bytes[k]);
        }
    auto signature = [&] { return bytes[32] == 'Q' && bytes[34] == 'R'; };
    found = signature();
    if (current().data_width == 8)
    {
        if (!found)
            for (int k = 127; k >= 0; --k)
                bytes[2 * k] = bytes[k];
        for (unsigned k = 1; k < QUERY_BYTES; k += 2)
            bytes[k] = 0;
        found = signature();
    }
    return true;
}

// Both flashes of a pair give the same query header and primary table.
bool PGME_PFL_ALGORITHM::pair_answers_alike() const
{
    const std::vector<uint8_t>& lower = m_cfi_bytes[m_flash_index];
    const unsigned table = 2 * m_cfi[m_flash_index].extended_address();
    const bool header = std::equal(lower.begin(), lower.begin() + 96, m_pair_bytes.begin());
    const bool primary = table + 20 > QUERY_BYTES ||
                         std::equal(lower.begin() + table, lower.begin() + table + 20, m_pair_bytes.begin() + table);
    return header && primary;
}

// Read mode in either command set, on every lane of a 32-bit bus: a chip
// the probe left answering its query would answer a narrower probe too,
// which no command of that width reaches.
bool PGME_PFL_ALGORITHM::reset_wide_bus()
{
    const bool paired = m_paired_x16;
    m_paired_x16 = true;
    const bool ok = set_address_instruction(m_node, 0, 0xF0) && set_address_instruction(m_node, 0, 0xFF);
    m_paired_x16 = paired;
    return ok;
}

// A rejected pair leaves nothing of its probe: the flash is probed again
// as one 32-bit flash from a fresh record.
void PGME_PFL_ALGORITHM::revert_pairing(unsigned position)
{
    reset_wide_bus();
    m_paired_x16 = false;
    pgme_msg_debug("Device %d: Revert back to 32 bits flow as Virtual 32 bits doesn't match the database -- so this "
                   "device might be UNKNOWN 32 bits",
                   int(position + 1));
    current() = PGME_PFL_FLASH_CONFIG();
    current().data_width = 32;
    m_cfi[m_flash_index] = CFI_struct();
    m_flash_size_bits[m_flash_index] = 0;
    m_g18 = m_m29ew = m_numonyx = m_stmicro_amd = false;
}

// The device code a pair of x16 algorithm 1/3 flashes must show: some codes
// pass as they are, the others by their family bits.
void PGME_PFL_ALGORITHM::check_pair_device_code()
{
    const unsigned d = m_cfi[m_flash_index].word(1);
    if (!m_pair_accepted || d == 0x8900 || d == 0x8901 || d == 0x887E || d == 0x88B0 || d == 0x8961)
        return;
    if ((d & 0xF0) == 0x60 || (d & 0xF0) == 0x90)
        return;
    m_pair_accepted = (d & 0xFEC0) == 0x8800;
}

bool PGME_PFL_ALGORITHM::apply_command_set(unsigned position)
{
    const CFI_struct& q = m_cfi[m_flash_index];
    PGME_PFL_FLASH_CONFIG& flash = current();
    const unsigned low = q.word(0x13), high = q.word(0x14);
    const unsigned manufacturer = q.word(0);
    const uint32_t id_pair = uint32_t(q.word(1)) << 16 | q.word(0);
    flash.command_set = CMD_NONE;
    if (flash.data_width == 32 && m_paired_x16)
    {
        if (low == 0 && high == 2)
        {
            flash.command_set = CMD_ORBISK;
            m_g18 = true;
        }
        else if (low == 1 && manufacturer == 0x89)
            flash.command_set = CMD_ORBISK;
        else if (low == 2 && id_pair == 0x227E0089)
        {
            flash.command_set = CMD_AMD;
            m_m29ew = true;
        }
        if (flash.command_set != CMD_ORBISK && !m_m29ew)
            m_pair_accepted = false;
    }
    else if (flash.data_width == 32)
    {
        if (low == 3 && q.word(0x28) == 3)
        {
            flash.command_set = CMD_ORBISK;
            m_numonyx = true;
        }
    }
    else if (low == 0 && high == 2)
    {
        flash.command_set = CMD_ORBISK;
        m_g18 = true;
    }
    else if (low == 1)
        flash.command_set = CMD_ORBISK;
    else if (low == 3)
    {
        flash.command_set = CMD_ORBISK;
        m_numonyx = manufacturer == 0x20;
    }
    else if (low == 2)
    {
        flash.command_set = CMD_AMD;
        m_stmicro_amd = manufacturer == 0x20;
        m_m29ew = !m_stmicro_amd && id_pair == 0x227E0089;
    }
    else if (low == 4)
        flash.command_set = CMD_AMD;
    if (flash.command_set == CMD_NONE)
    {
        // The 32-bit try before pairing stays silent: the pair may still answer.
        const bool before_pairing = flash.data_width == 32 && (m_paired_x16 || may_pair());
        if (!m_quiet && !before_pairing)
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(position + 1)));
        return false;
    }
    return true;
}

// Size, buffer and regions from the query; sizes in 64 bits, so a 4 Gbit
// flash is not sized 0.
void PGME_PFL_ALGORITHM::compute_sizes()
{
    CFI_struct& q = m_cfi[m_flash_index];
    PGME_PFL_FLASH_CONFIG& flash = current();
    uint64_t bits = uint64_t(8) << (q.word(0x27) & 31);
    flash.dual_die = flash.command_set == CMD_ORBISK && ((q.extended[8] >> 6) & 1) != 0;
    const uint64_t pair = m_paired_x16 ? 2 : 1;
    bits *= pair;
    if (flash.dual_die)
        bits *= 2;
    m_flash_size_bits[m_flash_index] = bits;
    flash.density_mbit = uint32_t(bits >> 20);
    const uint32_t buffer = 1u << (((q.word(0x2B) << 8) | q.word(0x2A)) & 31);
    flash.buffer_size = buffer == 1 ? 0 : buffer * uint32_t(pair);
    q.n_regions = q.word(0x2C);
    for (unsigned r = 0; r < q.n_regions && r < 4; ++r)
    {
        const unsigned w = 0x2D + 4 * r;
        // Region words past 0x2C sit in the raw buffer.
        const std::vector<uint8_t>& b = m_cfi_bytes[m_flash_index];
        auto word = [&](unsigned a) { return uint32_t(b[2 * a]); };
        q.regions[r][0] = ((word(w + 1) << 8) | word(w)) + 1;
        const uint32_t size = ((word(w + 3) << 8) | word(w + 2)) * 256;
        q.regions[r][1] = (size == 0 ? 128 : size) * uint32_t(pair);
    }
    if (flash.dual_die)
        for (unsigned r = 0; r < q.n_regions && r < 4; ++r)
        {
            q.regions[4 + r][0] = q.regions[q.n_regions - 1 - r][0];
            q.regions[4 + r][1] = q.regions[q.n_regions - 1 - r][1];
        }
}

bool PGME_PFL_ALGORITHM::read_autoselect(uint32_t& id, uint32_t& extended)
{
    uint8_t bytes[32] = {}, upper[32] = {};
    const bool ok = set_address_instruction(m_node, 0, 0xF0) && set_address_instruction(m_node, 0x555, 0xAA) &&
                    set_address_instruction(m_node, 0x2AA, 0x55) &&
                    read_block(m_node, bytes, 0, 32, 0x90, 0x555, m_paired_x16 ? upper : nullptr);
    if (current().data_width == 8)
        for (unsigned k = 1; k < 32; k += 2)
            bytes[k] = 0;
    // Both chips of a pair must be the same part.
    if (m_paired_x16 && !std::equal(bytes, bytes + 32, upper))
        m_pair_accepted = false;
    const bool reset = set_address_instruction(m_node, 0, 0xF0);
    auto word = [&](unsigned w) { return uint32_t(bytes[2 * w] | bytes[2 * w + 1] << 8); };
    id = word(0) << 16 | word(1);
    extended = word(14) << 16 | word(15);
    return ok && reset;
}

bool PGME_PFL_ALGORITHM::boot_rules(uint32_t autoselect_device)
{
    CFI_struct& q = m_cfi[m_flash_index];
    bool top = false;
    if (current().command_set == CMD_AMD || (m_numonyx && q.extended_address() == 0x40))
    {
        if (q.extended_address() != 0x40 || !q.has_pri())
            return false;
        const unsigned version = (q.extended[3] & 0xFF) << 8 | (q.extended[4] & 0xFF);
        if (current().command_set == CMD_AMD)
            top = version < 0x3131 ? (!m_stmicro_amd && (autoselect_device & 0x80) != 0) : q.extended[15] == 3;
        else
            top = (q.word(1) & 0xFFFD) == 0x8838;
        pgme_msg_debug("Device %d CFI Flash Boot Type = %s", int(m_flash_index + 1), top ? "Top Boot" : "Bottom Boot");
    }
    if (top)
        std::reverse(q.regions, q.regions + std::min(q.n_regions, 4u));
    return true;
}

void PGME_PFL_ALGORITHM::apply_known(const PGM_CFI_FLASH_RECORD& record)
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    if (record.typ_buffer_us == 0 && record.max_buffer_us == 0)
        flash.buffer_size = 0;
    pgme_msg_debug("MKPCF device %d CFI Flash Boot Type = %s", int(m_flash_index + 1),
                   record.top_boot ? "Top Boot" : "Bottom Boot");
    flash.name = record.name;
    flash.check_status = record.check_status;
    choose_mode();
    const bool enhanced = m_ip_version >= 5 && !m_settings.default_mode;
    if (flash.mode == MOD_BUFF)
    {
        flash.typ_pgm_time_us = m_settings.buff_pgm_pulse_us != 0 ? uint32_t(m_settings.buff_pgm_pulse_us)
                                                                   : record.typ_buffer_us;
        flash.limit_pgm_time_us = record.max_buffer_us;
        if (!enhanced && flash.command_set == CMD_ORBISK && !m_numonyx)
            flash.typ_pgm_time_us = flash.limit_pgm_time_us;
    }
    else
    {
        const uint32_t pulse = uint32_t(m_settings.word_pgm_pulse_us);
        if (!flash.check_status && !enhanced)
            flash.typ_pgm_time_us = pulse != 0 ? pulse : record.max_word_us != 0 ? record.max_word_us : record.typ_word_us;
        else
            flash.typ_pgm_time_us = pulse != 0 ? pulse : record.typ_word_us;
        flash.limit_pgm_time_us = record.max_word_us;
    }
}

void PGME_PFL_ALGORITHM::choose_mode()
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    flash.mode = m_settings.use_word_pgm_mode ? MOD_WORD : flash.buffer_size != 0 ? MOD_BUFF : MOD_WORD;
}

// The user's own flashes come first: an algorithm 1/3 flash matches on its
// id, an AMD-set flash on its id and extended id, both under 0xFF00FF.
bool PGME_PFL_ALGORITHM::lookup_user(uint32_t id, uint32_t extended)
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    const bool orbisk = flash.command_set == CMD_ORBISK;
    unsigned bad_line = 0;
    const std::vector<PGM_USER_FLASH_RECORD> records = PGM_USER_FLASH::get_user_defined_flash(&bad_line);
    if (bad_line != 0 && !m_quiet)
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Ignoring line %u of the user-defined flash list %s", bad_line,
                      PGM_USER_FLASH::path().c_str());
        pgme_post(MSG_PGME::I::JBI_DUMMY_MESSAGE(text));
    }
    for (const PGM_USER_FLASH_RECORD& record : records)
    {
        const uint32_t record_id = record.manufacturer << 16 | record.device;
        const bool match = orbisk ? record.algorithm_1_3 && record_id == id
                                  : !record.algorithm_1_3 && (record_id & 0xFF00FF) == (id & 0xFF00FF) &&
                                        (record.extended_id & 0xFF00FF) == (extended & 0xFF00FF);
        if (!match)
            continue;
        const bool buffered = record.typ_buffer_us != 0 || record.max_buffer_us != 0;
        if (!buffered)
            flash.buffer_size = 0;
        std::snprintf(m_flash_names, sizeof(m_flash_names), "%s", record.name.c_str());
        flash.name = m_flash_names;
        choose_mode();
        flash.typ_pgm_time_us = flash.mode == MOD_BUFF ? record.typ_buffer_us : record.typ_word_us;
        flash.limit_pgm_time_us = flash.mode == MOD_BUFF ? record.max_buffer_us : record.max_word_us;
        return true;
    }
    return false;
}

bool PGME_PFL_ALGORITHM::lookup_known(uint32_t id, uint32_t extended)
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    const uint64_t mbit = m_paired_x16 ? flash.density_mbit / 2 : flash.density_mbit;
    const PGM_DEVICE* density =
        mbit == 0 ? nullptr : PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM(DENSITY_RECORD_BASE + log2_floor(mbit)));
    if (density == nullptr)
        return false;
    for (const PGM_CFI_FLASH_RECORD& record : pgm_cfi_known_flashes(density))
    {
        bool match = false;
        const bool buffer_fits = record.buffer_size == 0 || record.buffer_size == flash.buffer_size ||
                                 (m_paired_x16 && record.buffer_size * 2 == flash.buffer_size);
        if (flash.command_set == CMD_ORBISK)
            match = record.id == id && buffer_fits;
        else
        {
            match = (record.id & 0xFF00FF) == (id & 0xFF00FF);
            if ((id & 0xFF00FF) == 0x1007E || (id & 0xFF00FF) == 0x20007E)
                match = match && (record.extended_id & 0xFF00FF) == (extended & 0xFF00FF) && buffer_fits;
        }
        if (match)
        {
            apply_known(record);
            return true;
        }
    }
    return false;
}

void PGME_PFL_ALGORITHM::apply_defaults()
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    flash.mode = m_numonyx && flash.data_width == 32 ? MOD_BUFF : MOD_WORD;
    flash.typ_pgm_time_us = 200;
    flash.limit_pgm_time_us = 400;
    flash.check_status = false;
    if (!m_quiet)
        pgme_post(MSG_PGME::I::JBI_DUMMY_MESSAGE("Using default flash programming values"));
}

void PGME_PFL_ALGORITHM::report_flash(unsigned position, bool matched) const
{
    const PGME_PFL_FLASH_CONFIG& flash = current();
    if (m_quiet)
        return;
    char text[256];
    const std::string name =
        matched ? flash.name : flash.command_set == CMD_ORBISK ? "Generic ORBISK device" : "Generic AMD device";
    std::snprintf(text, sizeof(text), "Device %u CFI Flash %u is %s (%u bits data bus)", position + 1,
                  m_flash_index + 1, name.c_str(), flash.data_width);
    pgme_post(MSG_PGME::I::JBI_DUMMY_MESSAGE(text));
    const int d = int(position + 1);
    pgme_msg_debug("Device %d CFI Flash device name = %s", d, flash.name.c_str());
    pgme_msg_debug("Device %d CFI Flash programming mode = %s", d,
                   flash.mode == MOD_BUFF ? "buffered programming" : "word programming");
    pgme_msg_debug("Device %d CFI Flash density = %dMbit", d, int(flash.density_mbit));
    pgme_msg_debug("Device %d CFI Flash data width = %d", d, int(flash.data_width));
    pgme_msg_debug("Device %d CFI Flash typical programming time = %dus", d, int(flash.typ_pgm_time_us));
    pgme_msg_debug("Device %d CFI Flash maximum programming time = %dus", d, int(flash.limit_pgm_time_us));
    pgme_msg_debug("Device %d CFI Flash buffer size = %d bytes", d, int(flash.buffer_size));
    pgme_msg_debug("Device %d CFI Flash check program status = %s", d, flash.check_status ? "on" : "off");
    pgme_msg_debug("Device %d CFI Flash dual-die = %s", d, flash.dual_die ? "true" : "false");
    const CFI_struct& q = m_cfi[m_flash_index];
    for (unsigned r = 0; r < q.n_regions && r < 4; ++r)
        pgme_msg_debug("Device %d CFI Flash erase block region %d: %d blocks of size %dKByte", d, int(r),
                       int(q.regions[r][0]), int(q.regions[r][1] / 1024));
}

// Widths 32, 16 and 8 in turn until the query answers. With one flash
// behind the IP, a 32-bit probe that finds no flash the lists can use is
// tried once more as two x16 flashes side by side (each answers in its own
// half of the bus words, so the 32-bit layout shows no signature); a pair
// that answers unlike or is not accepted is probed again as one 32-bit
// flash. True when the flash was identified and recognised (or the id
// mismatch is to be ignored).
bool PGME_PFL_ALGORITHM::identify_flash(unsigned position)
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    flash.data_width = 32;
    m_paired_x16 = false;
    m_pairing_tried = false;
    m_pair_accepted = true;
    for (;;)
    {
        bool found = false;
        if (!probe_query(position, found))
            return false;
        if (found)
        {
            if (identify_found(position) && (!m_paired_x16 || m_pair_accepted))
                return true;
            if (!m_paired_x16 && !may_pair())
                return false;
        }
        if (m_paired_x16)
        {
            revert_pairing(position);
            if (found)
                continue;
        }
        else if (may_pair())
        {
            m_pairing_tried = true;
            m_paired_x16 = true;
            pgme_msg_debug("Device %d: Trying with (Virtual 32 bits) 2x16Bits flow as we can Query but device info "
                           "can't match the database",
                           int(position + 1));
            continue;
        }
        if (flash.data_width == 32 && !reset_wide_bus())
            return false;
        flash.data_width /= 2;
        if (flash.data_width < 8)
        {
            pgme_msg_debug("Device %d PFL CFI query not successful", int(position + 1));
            if (!m_quiet)
                pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(position + 1)));
            return false;
        }
    }
}

// What follows a found query: command set, sizes, id, the lists and the
// programming values.
bool PGME_PFL_ALGORITHM::identify_found(unsigned position)
{
    PGME_PFL_FLASH_CONFIG& flash = current();
    CFI_struct& q = m_cfi[m_flash_index];
    convert_CFI_bytes_to_struct(q, m_cfi_bytes[m_flash_index].data(), QUERY_BYTES);
    if (m_paired_x16 && !pair_answers_alike())
    {
        pgme_msg_debug("Device %d: the two flashes of the pair answer the query differently", int(position + 1));
        return false;
    }
    if (!apply_command_set(position))
        return false;
    compute_sizes();
    if (q.n_regions > 4)
        return false;
    uint32_t id = uint32_t(q.word(0)) << 16 | q.word(1);
    uint32_t extended = 0;
    if (flash.command_set == CMD_AMD)
    {
        if (!read_autoselect(id, extended))
            return false;
        pgme_msg_debug("Device %d Autoselect manufacturer ID = 0x%02X", int(position + 1), unsigned(id >> 16));
        pgme_msg_debug("Device %d Autoselect device ID = 0x%02X", int(position + 1), unsigned(id & 0xFFFF));
    }
    else
    {
        if (m_paired_x16)
            check_pair_device_code();
        if (!shift_flash_instruction(m_node, 0x50) || !q.has_pri())
            return false;
        m_instant_block_lock = ((q.extended[5] >> 5) & 1) != 0;
    }
    pgme_msg_debug("Device %d CFI Flash device ID = 0x%08X", int(position + 1), unsigned(id));
    if (!boot_rules(id & 0xFFFF))
        return false;
    const bool matched = lookup_user(id, extended) || lookup_known(id, extended);
    if (!matched)
    {
        m_flash_default_mode = true;
        m_pair_accepted = false;
    }
    if (m_flash_default_mode)
        apply_defaults();
    if (m_paired_x16 && !m_pair_accepted)
        return false;
    report_flash(position, matched);
    pgme_msg_debug("Flash device id match = %d", matched ? 1 : 0);
    if (!matched && !m_settings.ignore_id_mismatch)
    {
        if (!m_quiet)
            pgme_post(MSG_PGME::E::CANT_RECOGNIZE_FLASH_DEVICE(int(position + 1)));
        return false;
    }
    return true;
}

namespace {

// The region holding a byte address; false past the last region.
bool find_region(const uint32_t (*regions)[2], unsigned n, uint32_t address, unsigned& region, uint64_t& start)
{
    start = 0;
    for (region = 0; region < n; ++region)
    {
        const uint64_t bytes = uint64_t(regions[region][0]) * regions[region][1];
        if (start + bytes > address)
            return true;
        start += bytes;
    }
    return false;
}

}  // namespace

uint32_t PGME_PFL_ALGORITHM::get_flash_block_size(const CFI_struct& cfi, uint32_t address) const
{
    const bool upper = current().dual_die && (address & (current().density_mbit << 16)) != 0;
    const uint32_t(*regions)[2] = upper ? cfi.regions + 4 : cfi.regions;
    if (upper)
        address &= ~(current().density_mbit << 16);
    unsigned region = 0;
    uint64_t start = 0;
    if (!find_region(regions, std::min(cfi.n_regions, 4u), address, region, start))
    {
        PGME_INTERNAL_ERROR("ibri<nbri");
        return 0;
    }
    return regions[region][1];
}

uint32_t PGME_PFL_ALGORITHM::get_flash_next_block_address(const CFI_struct& cfi, uint32_t address) const
{
    const uint32_t die_bit = current().density_mbit << 16;
    const bool upper = current().dual_die && (address & die_bit) != 0;
    const uint32_t(*regions)[2] = upper ? cfi.regions + 4 : cfi.regions;
    if (upper)
        address &= ~die_bit;
    unsigned region = 0;
    uint64_t start = 0;
    if (!find_region(regions, std::min(cfi.n_regions, 4u), address, region, start))
    {
        PGME_INTERNAL_ERROR("ibri<nbri");
        return 0;
    }
    const uint32_t size = regions[region][1];
    const uint64_t next = (uint64_t(address) - start) / size * size + size + start;
    return uint32_t(next + (upper ? die_bit : 0));
}

unsigned PGME_PFL_ALGORITHM::get_flash_block_start_adddres(const CFI_struct& cfi, unsigned block,
                                                           uint32_t& start) const
{
    const unsigned n = std::min(cfi.n_regions, 4u);
    uint64_t at = 0;
    unsigned counted = 0;
    for (unsigned r = 0; r < n; ++r)
    {
        if (counted + cfi.regions[r][0] >= block)
        {
            start = uint32_t(at + uint64_t(block - counted) * cfi.regions[r][1]);
            return r;
        }
        counted += cfi.regions[r][0];
        at += uint64_t(cfi.regions[r][0]) * cfi.regions[r][1];
    }
    PGME_INTERNAL_ERROR("ibri<nbri");
    return n;
}
