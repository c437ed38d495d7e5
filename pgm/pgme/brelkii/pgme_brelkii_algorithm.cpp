#include "pgme_brelkii_algorithm.h"

#include "pgme_algorithm_step.h"
#include "pgme_cpld_flags.h"
#include "pgme_msgs.h"

#include "gen_crc.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned WORD_WAIT = 100;
constexpr unsigned ISP_WAIT = 1000;
constexpr unsigned ERASE_WAIT = 500000;
constexpr unsigned ERASE_PULSE_WAIT = 50000;
constexpr unsigned LEAVE_REAL_TIME_WAIT = 500000;
constexpr unsigned BLOCK_BYTES = 1024;
constexpr unsigned FLUSH_PERIOD = 1024;
constexpr unsigned FLUSHED_WORDS = 16;
constexpr unsigned SIID_WORDS = 5;
constexpr unsigned SIID_BUFFER_BYTES = 1024;
constexpr unsigned HUB_READS = 16;
constexpr unsigned HUB_WORD_BITS = 32;
constexpr unsigned REVISION_0_PASSES = 10;
// The operations that ask for each kind of read-back (verify, blank check,
// examine): a programmed device is verified.
constexpr unsigned READ_OPERATIONS[] = {PGM_OP_VERIFY | PGM_OP_PROGRAM, PGM_OP_BLANK_CHECK, PGM_OP_EXAMINE};
constexpr uint32_t SOLLEN_TALLOW_SLD_NODE_ID = 0x03806E00;
constexpr uint32_t SOLLEN_TALLOW_SLD_HUB_VALUE = 0x08086E0A;
// The densities whose configuration-flash sizes bound the read-back blocks.
constexpr unsigned DENSITY_DEVICES[] = {792, 795, 798, 802};

constexpr PGM_INSTR_NAME SAMPLE = PGM_INSTR_SAMPLE_PRELOAD;
constexpr PGM_INSTR_NAME ENTER_ISP = PGM_INSTR_ISC_ENABLE;
constexpr PGM_INSTR_NAME LEAVE_ISP = PGM_INSTR_ISC_DISABLE;
constexpr PGM_INSTR_NAME ADDRESS = PGM_INSTR_ISC_ADDRESS_SHIFT;
constexpr PGM_INSTR_NAME SECTOR_ERASE = PGM_INSTR_ERASE;
constexpr PGM_INSTR_NAME PROGRAM = PGM_INSTR_ISC_PROGRAM;
constexpr PGM_INSTR_NAME READ = PGM_INSTR_ISC_READ;
constexpr PGM_INSTR_NAME HUB_DATA = PGM_INSTR_USER0;
constexpr PGM_INSTR_NAME HUB_INSTRUCTION = PGM_INSTR_USER1;
constexpr PGM_INSTR_NAME ENTER_REAL_TIME_ISP = PGM_INSTR_UFM_ADDRESS;
constexpr PGM_INSTR_NAME LEAVE_REAL_TIME_ISP = PGM_INSTR_UFM_EXIT;
constexpr PGM_INSTR_NAME OVERRIDE = PGM_INSTR_NAME(27);

bool client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

uint16_t reverse16(uint16_t word)
{
    return uint16_t(gen_reverse_bits(word, 16));
}

uint16_t get16(const unsigned char* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

void put16(unsigned char* bytes, uint16_t word)
{
    bytes[0] = uint8_t(word & 0xFF);
    bytes[1] = uint8_t(word >> 8);
}

uint32_t get32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The flash constants of an element's device; null for a device without.
const PGMIO_FLASH_CONSTANTS* lookup_constants(const PGM_CHAIN_ELEMENT* element)
{
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(element->get_device()->get_pcf());
    return pcf != nullptr && !pcf->empty() ? pcf->front().get_flash_constants() : nullptr;
}

unsigned lookup_cfm_words(const PGM_CHAIN_ELEMENT* element)
{
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(element->get_device()->get_pcf());
    if (pcf == nullptr || pcf->empty() || pcf->front().get_flash_constants() == nullptr)
        return 0;
    return unsigned(pcf->front().get_device_bit_count() / 16);
}


uint32_t child_mask(const PGM_CHAIN_ELEMENT* element, unsigned child)
{
    return child < element->get_n_children(PGM_POF_BLOCK_FLASH) ? element->get_child_operation_mask(child) : 0;
}

// What the element asks of a sector: its own operations and those of the
// sector's flash child.
uint32_t sector_mask(const PGM_CHAIN_ELEMENT* element, PGME_BRELKII_ALGORITHM::SECTOR sector)
{
    uint32_t mask = element->get_operation_mask() & ~PGM_OP_TRACE;
    if (sector == PGME_BRELKII_ALGORITHM::SECTOR_CFM)
        return mask | child_mask(element, 0);
    if (sector == PGME_BRELKII_ALGORITHM::SECTOR_UFM1 || sector == PGME_BRELKII_ALGORITHM::SECTOR_UFM2)
        return mask | child_mask(element, 1);
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        mask |= element->get_child_operation_mask(i);
    return mask;
}

uint32_t cpld_options(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* image = element->get_bitfield();
    return image != nullptr ? image->get_cpld_options() : 0;
}

// Image word n of the configuration or user flash; a word past the image's
// end reads erased.
uint16_t image_word(const PGM_CHAIN_ELEMENT* element, unsigned n, bool user_flash)
{
    const PGMIO_BITFIELD* image = element->get_bitfield();
    if (image == nullptr)
        return 0xFFFF;
    const uint8_t* base = user_flash ? image->get_unvm_base_address() : image->get_cff_base_address();
    const uint64_t bits = user_flash ? image->get_unvm_bit_count() : image->get_cff_bit_count();
    if (base == nullptr || (uint64_t(n) + 1) * 16 > bits)
        return 0xFFFF;
    return get16(base + size_t(n) * 2);
}

const char* margin_text(PGM_INSTR_NAME instruction)
{
    if (instruction == PGM_INSTR_ISC_READ_HIGH_MARGIN)
        return "high-margin ";
    if (instruction == PGM_INSTR_ISC_READ_LOW_MARGIN)
        return "low-margin ";
    return "";
}

}  // namespace

PGME_BRELKII_ALGORITHM::PGME_BRELKII_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                               VJI_CHAIN* chain, bool quiet_open)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "BRELKII",
                          "JTAG ISP multi-device BRELKII programming algorithm", "1.0", quiet_open)
{
    set_family_mask(DEV_FAMILY_SOLLEN);
    set_family_mask(DEV_FAMILY_BRELKV);
    for (size_t k = 0; k < m_density_words.size(); ++k)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(DEV_DEVICE_ENUM(DENSITY_DEVICES[k]));
        if (device == nullptr)
        {
            PGME_INTERNAL_ERROR("device != NULL");
            continue;
        }
        const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf());
        const uint64_t count = pcf != nullptr && !pcf->empty() ? pcf->front().get_device_bit_count() : 0;
        if ((count % 16) != 0)
            PGME_INTERNAL_ERROR("(count % 16) == 0");
        m_density_words[k] = unsigned(count / 16);
    }
    const size_t n = device_chain()->size();
    m_data.resize(n, PGM_BIT_ARRAY(1));
    m_read.resize(n);
    m_expected.resize(n);
    m_examined_cfm.resize(n);
    m_examined_ufm.resize(n);
    m_flash.resize(n, nullptr);
    m_element_cfm_words.resize(n, 0);
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (element->get_position() < n)
        {
            m_flash[element->get_position()] = lookup_constants(element);
            m_element_cfm_words[element->get_position()] = lookup_cfm_words(element);
        }
    reset_flags();
    m_background = cfg_is_on("brelkii_background_programming", false);
    m_override = cfg_is_on("brelkii_override", false);
    m_erase_passes.assign(n, 1);
}

PGME_BRELKII_ALGORITHM::~PGME_BRELKII_ALGORITHM() = default;

const PGMIO_FLASH_CONSTANTS* PGME_BRELKII_ALGORITHM::flash_of(const PGM_CHAIN_ELEMENT* element) const
{
    return element->get_position() < m_flash.size() ? m_flash[element->get_position()] : nullptr;
}

unsigned PGME_BRELKII_ALGORITHM::cfm_words_of(const PGM_CHAIN_ELEMENT* element) const
{
    const unsigned p = element->get_position();
    return p < m_element_cfm_words.size() ? m_element_cfm_words[p] : 0;
}

unsigned PGME_BRELKII_ALGORITHM::ufm_words_of(const PGM_CHAIN_ELEMENT* element) const
{
    const PGMIO_FLASH_CONSTANTS* flash = flash_of(element);
    return flash != nullptr ? flash->ufm_bits / 16 : 0;
}

unsigned PGME_BRELKII_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_BRELKII, PGM_JTAG, *device_chain(), mask, index);
}

bool PGME_BRELKII_ALGORITHM::is_automotive_grade(unsigned position)
{
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
        if (element->get_position() == position)
            return (cpld_options(element) & PGMIO_CPLD_AUTOMOTIVE_GRADE) != 0;
    return false;
}

// ------------------------------------------------------------ selection

bool PGME_BRELKII_ALGORITHM::set_active_device(SECTOR sector, unsigned word_index, unsigned position,
                                               unsigned operations)
{
    if (sector == SECTOR_UFM2)
        sector = SECTOR_UFM1;
    const bool every = position == PGME_ALL_DEVICES;
    if (every)
        m_n_active = 0;
    m_address_reload = false;
    bool flash_left = false;
    bool became_active = false;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (!m_family_mask->is_set(element->get_device()->get_user_family_type()))
            continue;
        const uint32_t mask = sector_mask(element, sector);
        bool selected = every || element->get_position() == position;
        if (mask != 0)
        {
            const unsigned words = cfm_words_of(element);
            if (words == word_index)
                m_address_reload = true;
            if (words <= word_index)
                selected = false;
            else
                flash_left = true;
        }
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        pgme_write_cpld_flags(flags, mask & operations, selected);
        became_active = became_active || flags.get(0);
        m_n_active += every ? 1 : 0;
    }
    m_jtag_chain->set_padding(position);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = position;
    return flash_left && became_active;
}

void PGME_BRELKII_ALGORITHM::set_active_device(unsigned position, unsigned operations)
{
    set_active_device(SECTOR_ALL, 0, position, operations);
}

void PGME_BRELKII_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES);
}

// ------------------------------------------------------------ addressing

bool PGME_BRELKII_ALGORITHM::set_address(SECTOR sector, VJI_OPEN** handles, unsigned position, unsigned address)
{
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (position != PGME_ALL_DEVICES && element->get_position() != position)
            continue;
        PGM_BIT_ARRAY& data = m_data[element->get_position()];
        const PGMIO_FLASH_CONSTANTS* flash = flash_of(element);
        if (!is_active(element) || flash == nullptr)
        {
            data = PGM_BIT_ARRAY(1);
            continue;
        }
        uint32_t start = 0;
        if (sector == SECTOR_UFM1)
            start = flash->ufm_start;
        else if (sector == SECTOR_UFM2)
        {
            if ((flash->ufm_bits % 16) != 0)
                PGME_INTERNAL_ERROR("(size % 16) == 0");
            start = flash->ufm_start + (flash->ufm_bits / 16 + 1) / 2;
        }
        else if (sector == SECTOR_SIID)
            start = flash->ufm_start + flash->ufm_bits / 16 + 32;
        const uint32_t value = address != PGME_ALL_DEVICES ? address : start;
        const unsigned length = flash->address_bits;
        data = PGM_BIT_ARRAY(length);
        for (unsigned j = 0; j < length && j < 32; ++j)
            data[length - 1 - j] = ((value >> j) & 1) != 0;
    }
    return load_instruction(ADDRESS, 1, nullptr) && scan_data(handles != nullptr ? handles : m_open_ids);
}

bool PGME_BRELKII_ALGORITHM::scan_data(VJI_OPEN** handles)
{
    PGME_JTAG_CHAIN::BIT_ARRAYS arrays;
    for (const PGM_BIT_ARRAY& data : m_data)
        arrays.push_back(&data);
    return m_jtag_chain->load_dr(arrays, 0, handles, 1);
}

unsigned PGME_BRELKII_ALGORITHM::get_bytes_to_cmp(unsigned word_index) const
{
    for (unsigned size : m_density_words)
        if (size > word_index && size < word_index + BLOCK_BYTES / 2)
            return (size - word_index) * 2;
    return BLOCK_BYTES;
}

void PGME_BRELKII_ALGORITHM::make_first_four_words(const PGM_CHAIN_ELEMENT* element, const unsigned char* src,
                                                   unsigned char* dst, unsigned address, bool clear_done,
                                                   bool clear_security, bool mirrored) const
{
    if (dst == nullptr)
    {
        PGME_INTERNAL_ERROR("dst_ptr != NULL");
        return;
    }
    uint16_t word = get16(src);
    const PGMIO_FLASH_CONSTANTS* flash = flash_of(element);
    const auto apply = [&](unsigned position, bool clear) {
        if (position / 16 != address)
            return;
        const unsigned bit = mirrored ? 15 - position % 16 : position % 16;
        word = clear ? uint16_t(word & ~(1u << bit)) : uint16_t(word | (1u << bit));
    };
    if (flash != nullptr)
    {
        apply(flash->security_bits[0], clear_security);
        apply(flash->security_bits[1], clear_security);
        apply(flash->done_bit, clear_done);
    }
    put16(dst, reverse16(word));
}

// ------------------------------------------------------------ client

bool PGME_BRELKII_ALGORITHM::get_lock(VJI_OPEN** handles)
{
    unsigned k = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        handles[k++] = get_open_id(unsigned(get_id_index(element->get_position())));
    if (k == 0 || handles[0] == nullptr)
        return false;
    return client_ok(vji_lock(handles[0], LOCK_WAIT_MS, VJI_PACK_ALL));
}

bool PGME_BRELKII_ALGORITHM::unlock_device(VJI_OPEN* open)
{
    return open == nullptr || client_ok(vji_unlock(open));
}

bool PGME_BRELKII_ALGORITHM::delay(unsigned n, VJI_OPEN* open)
{
    return m_jtag_chain->jtag_delay(n, open);
}

bool PGME_BRELKII_ALGORITHM::flush(VJI_OPEN* open)
{
    return open != nullptr && client_ok(vji_flush(open));
}

bool PGME_BRELKII_ALGORITHM::get_lock_on_first(VJI_OPEN** handles, VJI_OPEN*& held)
{
    VJI_OPEN* first = nullptr;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        first = get_open_id(unsigned(get_id_index(element->get_position())));
        break;
    }
    if (first != nullptr && first == held)
    {
        unsigned k = 0;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
            handles[k++] = get_open_id(unsigned(get_id_index(element->get_position())));
        return true;
    }
    const bool released = unlock_device(held);
    held = nullptr;
    if (!released || !get_lock(handles))
        return false;
    held = handles[0];
    return true;
}

bool PGME_BRELKII_ALGORITHM::start_sector(SECTOR sector, unsigned position, unsigned address,
                                          PGM_INSTR_NAME instruction, std::vector<VJI_OPEN*>& handles,
                                          VJI_OPEN*& held)
{
    held = nullptr;
    if (!get_lock(handles.data()))
        return false;
    held = handles[0];
    return set_address(sector, handles.data(), position, address) && load_instruction(instruction, 1, nullptr);
}

std::vector<VJI_OPEN*> PGME_BRELKII_ALGORITHM::handle_slots() const
{
    return std::vector<VJI_OPEN*>(std::max<size_t>(1, m_elements->size()), nullptr);
}

unsigned PGME_BRELKII_ALGORITHM::fail()
{
    special_end(PGME_ALL_DEVICES);
    unlock(true);
    return 0;
}

void PGME_BRELKII_ALGORITHM::report_progress(unsigned words) const
{
    if (m_progress_total != 0)
        m_programmer->set_percent_complete(
            unsigned(std::min<uint64_t>(100, uint64_t(words) * 100 / m_progress_total)));
}

// ------------------------------------------------------------ identification

unsigned PGME_BRELKII_ALGORITHM::read_silicon_id(unsigned position)
{
    if (!set_active_device(SECTOR_SIID, 0, PGME_ALL_DEVICES, PGME_ALL_DEVICES) ||
        !set_address(SECTOR_SIID, m_open_ids, position, PGME_ALL_DEVICES) || !load_instruction(READ, 1, nullptr))
        return 0;
    std::vector<uint8_t*> buffers(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        std::vector<unsigned char>& read = m_read[element->get_position()];
        read.assign(is_active(element) ? SIID_BUFFER_BYTES : 1, 0);
        buffers[element->get_position()] = read.data();
    }
    if (!m_jtag_chain->read_dr_loop(buffers.data(), 16, m_open_ids, SIID_WORDS, 0) || m_programmer->get_user_stop())
        return 0;
    unsigned count = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        const PGMIO_FLASH_CONSTANTS* flash = flash_of(element);
        const unsigned n = flash != nullptr ? flash->n_siid : 0;
        if (n == 0)
        {
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(p + 1)));
            return 0;
        }
        if ((flash->siid_bits % n) != 0)
            PGME_INTERNAL_ERROR("(n_total_siid_bits % n_siid) == 0");
        const unsigned entry_bits = flash->siid_bits / n;
        if ((entry_bits % 8) != 0)
            PGME_INTERNAL_ERROR("(n_total_siid_bits/n_siid) % 8 == 0");
        const unsigned entry_bytes = entry_bits / 8;
        const PGM_DEVICE& device = *element->get_device();
        // Flag 1 marks the entries of the devices whose silicon id names
        // their software id.
        const uint8_t own_flag = device.has_feature(PGM_FAMILY_FEATURE::SIID_NAMES_SWID) ? 1 : 0;
        const unsigned char* matched = nullptr;
        for (unsigned k = 0; k < n && matched == nullptr; ++k)
        {
            const unsigned char* entry = flash->siid_table.data() + size_t(k) * entry_bytes;
            const bool compared = device.is_flash_cpld() && flash->siid_flags[k] == own_flag &&
                                  PGME_PROGRAMMER::brelk_siid_fits_swid(device, entry, entry_bytes);
            if (!compared)
                continue;
            std::vector<unsigned char> expected(entry_bytes, 0);
            for (unsigned piece = 0; piece < entry_bytes; piece += 2)
                put16(expected.data() + piece, reverse16(get16(entry + piece)));
            if (std::memcmp(m_read[p].data(), expected.data(), entry_bytes) == 0)
                matched = entry;
        }
        if (matched == nullptr || entry_bytes < 10)
        {
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(p + 1)));
            return 0;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%c%c%c%c%c%c%c%c-%d", matched[0], matched[1], matched[2], matched[3],
                      matched[4], matched[5], matched[6], matched[7], int(matched[9]));
        pgme_post(MSG_PGME::I::DISPLAY_SIID(int(p + 1), text));
        element->set_device_revision_flag(false);
        if (element->get_device()->has_revision_0_erase() && matched[9] == 0)
        {
            m_erase_passes[p] = REVISION_0_PASSES;
            element->set_device_revision_flag(true);
            if ((cpld_options(element) & PGMIO_CPLD_REVISION_0) == 0)
                return 0;
        }
        ++count;
    }
    return count;
}

// The engine's check of the ID codes, but for a device that answers all
// zeros: a device without the IDCODE instruction reads so, and so does
// every device of a chain whose TDO sticks low. Which one it was is told
// once the devices have left ISP mode (post_silent_idcode), as a scan of
// the chain afresh may leave no scan to leave it with.
unsigned PGME_BRELKII_ALGORITHM::read_id_code(unsigned index, bool show, bool report)
{
    if (index != PGME_ALL_DEVICES || !report)
        return PGME_JTAG_ALGORITHM::read_id_code(index, show, report);
    set_active_device(index, PGME_ALL_DEVICES);
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS codes;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        element->get_idcode_bits().resize(is_active(element) ? 32 : 1);
        codes.push_back(&element->get_idcode_bits());
    }
    load_instruction(PGM_INSTR_IDCODE, 1, nullptr);
    m_jtag_chain->read_dr(codes, false, 1, m_open_ids, 1);
    if (!client_ok(vji_flush(first_open_id())))
        return 0;
    unsigned count = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const int position = int(element->get_position()) + 1;
        const uint32_t found = element->get_idcode_bits().get_data_in_dword(0, 32);
        const PGM_JTAG_INFO* info = element->get_device() ? element->get_device()->get_jtag_info() : nullptr;
        if (info != nullptr && info->compare_idcode(found))
        {
            if (show)
                pgme_post(MSG_PGME::I::DISPLAY_IDCODE(position, pgme_idcode_text(found)));
            ++count;
            continue;
        }
        if (found == 0)
            m_silent_position = position;
        else
            post_idcode_mismatch(position, info != nullptr && info->get_n_idcodes() ? info->idcode(0) : 0, found);
        return 0;
    }
    return count;
}

// The device that answered all zeros: a chain that, scanned afresh, no
// longer reads as a list of devices is broken (a TDO stuck low), not a
// device at another place than the chain description's.
void PGME_BRELKII_ALGORITHM::post_silent_idcode()
{
    const unsigned position = m_silent_position;
    m_silent_position = 0;
    if (position == 0)
        return;
    if (vji_scan_device_chain(m_chain) == VJI_BAD_JTAG_CHAIN)
    {
        pgme_post(MSG_PGME::E::BAD_JTAG_CHAIN());
        return;
    }
    const PGM_CHAIN_ELEMENT* element = device_chain()->at(position - 1);
    const PGM_JTAG_INFO* info = element->get_device() ? element->get_device()->get_jtag_info() : nullptr;
    post_idcode_mismatch(int(position), info != nullptr && info->get_n_idcodes() ? info->idcode(0) : 0, 0);
}

unsigned PGME_BRELKII_ALGORITHM::check_soln_tallow(unsigned)
{
    if (!set_active_device(SECTOR_SIID, 0, PGME_ALL_DEVICES, PGME_ALL_DEVICES))
        return 0;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        m_data[element->get_position()] = PGM_BIT_ARRAY(is_active(element) ? HUB_WORD_BITS : 1);
    std::vector<uint8_t*> buffers(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        std::vector<unsigned char>& read = m_read[element->get_position()];
        read.assign(16, 0);
        buffers[element->get_position()] = read.data();
    }
    if (!load_instruction(HUB_INSTRUCTION, 1, nullptr) || !scan_data(m_open_ids) ||
        !load_instruction(HUB_DATA, 1, nullptr) ||
        !m_jtag_chain->read_dr_loop(buffers.data(), 4, m_open_ids, HUB_READS, 0) || m_programmer->get_user_stop())
        return 0;
    unsigned count = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned char* read = m_read[element->get_position()].data();
        const uint32_t first = get32(read), second = get32(read + 4);
        pgme_msg_debug("SLD 0 0x%08X SLD 1 0x%08X", first, second);
        if (second == SOLLEN_TALLOW_SLD_NODE_ID || first == SOLLEN_TALLOW_SLD_HUB_VALUE)
        {
            pgme_post(MSG_PGME::E::SOLLEN_TALLOW_ERROR(int(element->get_position() + 1)));
            return 0;
        }
        ++count;
    }
    return count;
}

bool PGME_BRELKII_ALGORITHM::init(unsigned position)
{
    set_active_device(SECTOR_ALL, 0, position, PGME_ALL_DEVICES);
    std::vector<unsigned> codes;
    bool verify_cfm = false, verify_ufm = false, blank_cfm = false, blank_ufm = false, program_cfm = false,
         program_ufm = false;
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
        if (m_family_mask->is_set(element->get_device()->get_user_family_type()) &&
            sector_mask(element, SECTOR_ALL) != 0 && flash_of(element) == nullptr)
        {
            // A device of the families that the database gives no flash
            // constants: nothing tells its silicon id or its flash.
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(element->get_position() + 1)));
            return false;
        }
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        // Real-time ISP: asked for by the run's background-programming
        // option or by the image's options.
        m_background = m_background || element->get_background_programming() ||
                       (cpld_options(element) & PGMIO_CPLD_REAL_TIME_ISP) != 0;
        m_cfm_words = std::max(m_cfm_words, cfm_words_of(element));
        m_ufm_words = std::max(m_ufm_words, ufm_words_of(element));
        const uint32_t own = element->get_operation_mask();
        const uint32_t cfm = child_mask(element, 0), ufm = child_mask(element, 1);
        const auto plans = [&](uint32_t op, bool& for_cfm, bool& for_ufm) {
            for_cfm = for_cfm || (own & op) != 0 || (cfm & op) != 0;
            for_ufm = for_ufm || (own & op) != 0 || (ufm & op) != 0;
        };
        plans(PGM_OP_VERIFY, verify_cfm, verify_ufm);
        plans(PGM_OP_BLANK_CHECK, blank_cfm, blank_ufm);
        plans(PGM_OP_PROGRAM, program_cfm, program_ufm);
    }
    if (!active.empty())
        for (unsigned name = 0; name < PGM_INSTR_COUNT; ++name)
        {
            const unsigned code = active.front()->instr(PGM_INSTR_NAME(name)).get_data_in_dword(0, 10);
            if (code != PGM_INSTR_ABSENT)
                codes.push_back(code);
        }
    const auto plan = [&](unsigned words, bool blank, bool program, bool verify) {
        m_progress_total += blank ? words : 0;
        m_progress_total += program ? 2 * words : verify ? words : 0;
    };
    plan(m_cfm_words, blank_cfm, program_cfm, verify_cfm);
    plan(m_ufm_words, blank_ufm, program_ufm, verify_ufm);
    if (!lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM))
        return fail();
    std::vector<VJI_OPEN*> handles = handle_slots();
    if (!get_lock(handles.data()))
        return fail();
    bool ok = true;
    if (cfg_is_on("PGM_PREVENT_SOLN_TALLOW_ON_SOLN", true))
        ok = n_active(PGME_ALL_OPERATIONS, false, false, PGME_ALL_DEVICES) == check_soln_tallow(PGME_ALL_DEVICES);
    ok = ok && (m_background || !cfg_is_on("PGM_ENABLE_BRELK2_IO_SAG_WORKAROUND", true) || preload_io(position));
    ok = ok && (m_background || clamp_io(position));
    ok = ok && enter_isp(position);
    set_active_device(SECTOR_ALL, 0, position, PGME_ALL_DEVICES);
    ok = unlock_device(handles[0]) && ok;
    if (ok && get_lock(handles.data()))
    {
        const unsigned n = n_active(PGME_ALL_OPERATIONS, false, false, PGME_ALL_DEVICES);
        ok = delay(ISP_WAIT, handles[0]) && read_id_code(PGME_ALL_DEVICES, true, true) == n &&
             read_silicon_id(PGME_ALL_DEVICES) == n;
        ok = unlock_device(handles[0]) && ok;
    }
    else
        ok = false;
    if (ok)
        return true;
    fail();
    post_silent_idcode();
    return false;
}

// The handle slots filled with the active devices' handles, in chain order.
std::vector<VJI_OPEN*> PGME_BRELKII_ALGORITHM::active_handles()
{
    std::vector<VJI_OPEN*> handles = handle_slots();
    unsigned k = 0;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        handles[k++] = get_open_id(unsigned(get_id_index(element->get_position())));
    return handles;
}

// Against the I/O sag at ISP entry, every asked device whose boundary-scan
// register does not clamp its pins in ISP mode is preloaded with all ones
// (three bits a cell).
bool PGME_BRELKII_ALGORITHM::preload_io(unsigned position)
{
    bool any = false;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned p = element->get_position();
        m_op_mask[p].set(0, false);
        m_data[p] = PGM_BIT_ARRAY(1);
        const PGM_JTAG_BSR* bsr = element->get_device()->get_jtag_bsr();
        // Only the devices the run opened: asked for something, of the families.
        if ((position != PGME_ALL_DEVICES && p != position) ||
            !m_family_mask->is_set(element->get_device()->get_user_family_type()) ||
            sector_mask(element, SECTOR_ALL) == 0 || bsr == nullptr || bsr->use_isp_clamp())
            continue;
        m_op_mask[p].set(0, true);
        m_data[p] = PGM_BIT_ARRAY(3 * bsr->n_bsr_cells());
        for (unsigned i = 0; i < m_data[p].n_bits(); ++i)
            m_data[p][i] = true;
        any = true;
    }
    if (!any)
        return true;
    std::vector<VJI_OPEN*> handles = active_handles();
    return load_instruction(SAMPLE, 1, nullptr) && scan_data(handles.data()) &&
           load_instruction(PGM_INSTR_BYPASS, 1, nullptr);
}

// The ISP clamp: every device asked for it whose boundary-scan register
// clamps its pins has its pins sampled; the samples become its clamp vector
// (the states of its pin-state file, 'S' holding the sampled level), which
// is preloaded so that ISP entry holds the pins there. A device asked for it
// whose register does not clamp stays out of the scans (in BYPASS): a
// 3-bit slot in a longer register would shift every other device's bits.
bool PGME_BRELKII_ALGORITHM::clamp_io(unsigned position)
{
    set_active_device(position, PGM_OP_ISP_CLAMP);
    bool any = false;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned p = element->get_position();
        m_data[p] = PGM_BIT_ARRAY(1);
        if (!is_active(element))
            continue;
        std::string error;
        if (!element->get_ips_filename().empty() && !element->read_ips_file(element->get_ips_filename(), &error))
        {
            pgme_post(MSG_PGME::E::PROCESSING_ERROR(error));
            pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE("ISP Clamp", int(p + 1)));
            return false;
        }
        const PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
        const bool clamps = bsr != nullptr && bsr->use_isp_clamp();
        m_op_mask[p].set(0, clamps);
        if (clamps)
            m_data[p] = PGM_BIT_ARRAY(PGM_JTAG_BSR::BITS_PER_CELL * bsr->n_bsr_cells());
        any = any || clamps;
    }
    if (!any)
        return true;
    std::vector<VJI_OPEN*> handles = active_handles();
    PGME_JTAG_CHAIN::OUT_BIT_ARRAYS arrays;
    for (PGM_BIT_ARRAY& data : m_data)
        arrays.push_back(&data);
    if (!load_instruction(SAMPLE, 1, nullptr) || !m_jtag_chain->read_dr(arrays, false, 0, handles.data(), 1) ||
        !flush(handles[0]))
        return false;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        PGM_BIT_ARRAY& data = m_data[element->get_position()];
        element->get_jtag_bsr()->make_bsr_vector(data, false);
        element->set_isp_clamp_bsr_data(data.get_data(), data.n_bytes());
    }
    return scan_data(handles.data());
}

bool PGME_BRELKII_ALGORITHM::enter_isp(unsigned position)
{
    set_active_device(position, PGME_ALL_DEVICES);
    if (m_override && !load_instruction(OVERRIDE, 1, nullptr))
        return false;
    m_isp_entered = load_instruction(m_background ? ENTER_REAL_TIME_ISP : ENTER_ISP, 1, nullptr);
    return m_isp_entered;
}

// ------------------------------------------------------------ word loops

bool PGME_BRELKII_ALGORITHM::word_loop(unsigned position, PGM_INSTR_NAME instruction, unsigned operations,
                                       WORD_STEP step)
{
    if (!set_active_device(SECTOR_CFM, 0, position, operations))
        return true;
    std::vector<VJI_OPEN*> handles = handle_slots();
    VJI_OPEN* held = nullptr;
    bool ok = start_sector(SECTOR_CFM, position, 0, instruction, handles, held);
    if (held == nullptr)
        return false;
    unsigned w = 0;
    while (ok && w < m_cfm_words && !m_programmer->get_user_stop())
    {
        // The lock sits on the first handle of the devices still in the
        // scans; it moves only when that device leaves them (a lock taken
        // again on the same handle would cost the server a lock file a word).
        const bool left = set_active_device(SECTOR_CFM, w, position, operations);
        if (!left)
            break;
        if (!get_lock_on_first(handles.data(), held))
            return false;
        if (m_address_reload)
            ok = set_address(SECTOR_CFM, handles.data(), position, w) && load_instruction(instruction, 1, nullptr);
        const unsigned moved = ok ? (this->*step)(w, handles.data()) : 0;
        ok = moved != 0;
        w += moved;
    }
    ok = ok && !m_programmer->get_user_stop();
    ok = flush(held != nullptr ? held : first_open_id()) && ok;
    m_progress_done += w;
    return unlock_device(held) && ok;
}

unsigned PGME_BRELKII_ALGORITHM::program_step(unsigned w, VJI_OPEN** handles)
{
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        uint8_t bytes[2];
        put16(bytes, reverse16(image_word(element, w, false)));
        m_data[element->get_position()].init_array(bytes, 16);
    }
    bool ok = scan_data(handles) && delay(WORD_WAIT, handles[0]);
    const unsigned done = w + 1;
    if (ok && done % FLUSH_PERIOD < FLUSHED_WORDS)
    {
        ok = flush(handles[0]);
        report_progress(done + m_progress_done);
    }
    m_programmed = ok;
    return ok ? 1 : 0;
}

unsigned PGME_BRELKII_ALGORITHM::program(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM());
    else
        pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(position + 1)));
    m_programmed = false;
    const bool cfm_asked = set_active_device(SECTOR_CFM, 0, position, PGM_OP_PROGRAM);
    const bool ok = word_loop(position, PROGRAM, PGM_OP_PROGRAM, &PGME_BRELKII_ALGORITHM::program_step);
    // A loop that ran out of devices programmed them all.
    m_programmed = cfm_asked && ok;
    if (!ok || !program_unvm(PGME_ALL_DEVICES))
        return fail();
    return n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES);
}

// Selects the devices asked for the user flash that still have user flash
// at the word: a smaller device's user flash ends before the largest one's,
// and nothing is read or written past it.
bool PGME_BRELKII_ALGORITHM::select_user_flash(unsigned position, unsigned operations, unsigned word)
{
    set_active_device(SECTOR_UFM1, 0, position, operations);
    bool any = false;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        if (flags.get(0) && ufm_words_of(element) <= word)
            flags.set(0, false);
        any = any || flags.get(0);
    }
    return any;
}

bool PGME_BRELKII_ALGORITHM::program_unvm(unsigned position)
{
    if (!select_user_flash(position, PGM_OP_PROGRAM, 0))
        return true;
    std::vector<VJI_OPEN*> handles = handle_slots();
    VJI_OPEN* held = nullptr;
    bool ok = start_sector(SECTOR_UFM1, position, PGME_ALL_DEVICES, PROGRAM, handles, held);
    if (held == nullptr)
        return false;
    unsigned u = 0;
    size_t devices = active_elements().size();
    while (ok && u < m_ufm_words && !m_programmer->get_user_stop())
    {
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            uint8_t bytes[2];
            put16(bytes, reverse16(image_word(element, u, true)));
            m_data[element->get_position()].init_array(bytes, 16);
        }
        ok = scan_data(handles.data()) && delay(WORD_WAIT, held);
        ++u;
        if (ok && u == m_ufm_words / 2 - 1)
        {
            ok = flush(held);
            report_progress(u + m_progress_done);
        }
        if (!ok || u >= m_ufm_words || !select_user_flash(position, PGM_OP_PROGRAM, u) ||
            active_elements().size() == devices)
            continue;
        // A device's user flash ended: the lock moves to the first device left.
        devices = active_elements().size();
        ok = flush(held) && get_lock_on_first(handles.data(), held);
    }
    ok = ok && !m_programmer->get_user_stop() && flush(held);
    report_progress(u + m_progress_done);
    m_progress_done += u;
    return unlock_device(held) && ok;
}

// ------------------------------------------------------------ read-back

void PGME_BRELKII_ALGORITHM::expect_block(PGM_CHAIN_ELEMENT* element, unsigned w, unsigned words, bool user_flash)
{
    const unsigned p = element->get_position();
    std::vector<unsigned char>& expected = m_expected[p];
    expected.assign(size_t(words) * 2, 0xFF);
    if (m_read_kind != READ_VERIFY)
        return;
    const bool programmed = ((element->get_operation_mask() | child_mask(element, 0)) & PGM_OP_PROGRAM) != 0;
    for (unsigned j = 0; j < words; ++j)
    {
        const unsigned address = w + j;
        uint8_t source[2];
        put16(source, image_word(element, address, user_flash));
        if (!user_flash && address <= 3)
            make_first_four_words(element, source, expected.data() + 2 * j, address, !programmed, false, false);
        else
            put16(expected.data() + 2 * j, reverse16(get16(source)));
    }
}

bool PGME_BRELKII_ALGORITHM::read_block(unsigned w, unsigned words, VJI_OPEN** handles, bool user_flash)
{
    std::vector<uint8_t*> buffers(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        std::vector<unsigned char>& read = m_read[element->get_position()];
        read.assign(is_active(element) ? size_t(words) * 2 : 1, 0);
        buffers[element->get_position()] = read.data();
    }
    if (!m_jtag_chain->read_dr_loop(buffers.data(), 16, handles, words, 0))
        return false;
    const std::vector<PGM_CHAIN_ELEMENT*> active = active_elements();
    if (m_read_kind == READ_EXAMINE)
    {
        for (PGM_CHAIN_ELEMENT* element : active)
        {
            const unsigned p = element->get_position();
            if (!user_flash && reads_protected(element, w, words))
            {
                pgme_post_read_protected(int(p + 1), "security bits", PGME_PROTECTED_READ::EXAMINE);
                return false;
            }
            std::vector<unsigned char>& image = user_flash ? m_examined_ufm[p] : m_examined_cfm[p];
            for (unsigned j = 0; j < words && size_t(w + j) * 2 + 1 < image.size(); ++j)
            {
                const unsigned address = w + j;
                if (!user_flash && address <= 3)
                {
                    // The examined image shows the done and security bits
                    // unprogrammed.
                    make_first_four_words(element, m_read[p].data() + 2 * j, image.data() + size_t(address) * 2,
                                          address, false, false, true);
                }
                else
                    put16(image.data() + size_t(address) * 2, reverse16(get16(m_read[p].data() + 2 * j)));
            }
        }
        return true;
    }
    // A secured part's design reads as ones: the difference a compare
    // would name is the protection's, not the design's.
    if (m_read_kind == READ_VERIFY && !user_flash)
        for (const PGM_CHAIN_ELEMENT* element : active)
            if (reads_protected(element, w, words))
            {
                const int position = int(element->get_position() + 1);
                pgme_post_read_protected(position, "security bits", PGME_PROTECTED_READ::VERIFY);
                pgme_post(MSG_PGME::E::DEVICE_VERIFY_ERROR(position));
                return false;
            }
    std::vector<unsigned char*> read(device_chain()->size(), nullptr), expected(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : active)
    {
        expect_block(element, w, words, user_flash);
        read[element->get_position()] = m_read[element->get_position()].data();
        expected[element->get_position()] = m_expected[element->get_position()].data();
    }
    const PGME_READ_BACK where = {.base_address = uint64_t(w) * 2,
                                  .bytes = size_t(words) * 2,
                                  .memory = user_flash ? "user flash" : "configuration flash",
                                  .unit = 2};
    return compare(read.data(), expected.data(), where, m_read_kind == READ_BLANK_CHECK);
}

// Both security bits of the block's first four words read programmed: the
// part hides its design words (they read as ones).
bool PGME_BRELKII_ALGORITHM::reads_protected(const PGM_CHAIN_ELEMENT* element, unsigned w, unsigned words) const
{
    const PGMIO_FLASH_CONSTANTS* flash = flash_of(element);
    if (flash == nullptr)
        return false;
    const std::vector<unsigned char>& read = m_read[element->get_position()];
    for (const unsigned position : flash->security_bits)
    {
        const unsigned address = position / 16;
        if (address < w || address >= w + words || (get16(read.data() + 2 * (address - w)) >> (15 - position % 16) & 1))
            return false;
    }
    return true;
}

unsigned PGME_BRELKII_ALGORITHM::read_step(unsigned w, VJI_OPEN** handles)
{
    unsigned bytes = get_bytes_to_cmp(w);
    if ((bytes % 2) != 0)
        PGME_INTERNAL_ERROR("(bytes_to_cmp % 2) == 0");
    bytes = std::min(bytes, (m_cfm_words - w) * 2);
    if (!read_block(w, bytes / 2, handles, false))
        return 0;
    const unsigned done = w + bytes / 2;
    if (m_read_kind == READ_EXAMINE)
        m_programmer->set_percent_complete(unsigned(uint64_t(done) * 100 / std::max(1u, m_cfm_words + m_ufm_words)));
    else
        report_progress(done + m_progress_done);
    return bytes / 2;
}

// The user flash of the devices read in one block per run of devices that
// still have user flash.
bool PGME_BRELKII_ALGORITHM::read_unvm(unsigned position, PGM_INSTR_NAME instruction)
{
    const unsigned operations = READ_OPERATIONS[m_read_kind];
    if (!select_user_flash(position, operations, 0) ||
        (m_read_kind == READ_VERIFY && cfg_is_on("pgme_ignore_verify_after_programming", false)))
        return true;
    std::vector<VJI_OPEN*> handles = handle_slots();
    VJI_OPEN* held = nullptr;
    bool ok = start_sector(SECTOR_UFM1, position, PGME_ALL_DEVICES, instruction, handles, held);
    if (held == nullptr)
        return false;
    unsigned u = 0;
    while (ok && u < m_ufm_words)
    {
        unsigned end = m_ufm_words;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
            end = std::min(end, ufm_words_of(element));
        ok = read_block(u, end - u, handles.data(), true);
        u = end;
        if (!ok || u >= m_ufm_words || !select_user_flash(position, operations, u))
            break;
        ok = get_lock_on_first(handles.data(), held);
    }
    ok = ok && !m_programmer->get_user_stop();
    if (m_read_kind == READ_EXAMINE)
        m_programmer->set_percent_complete(
            unsigned(uint64_t(u + m_cfm_words) * 100 / std::max(1u, m_cfm_words + m_ufm_words)));
    else
        report_progress(u + m_progress_done);
    m_progress_done += u;
    return unlock_device(held) && ok;
}

unsigned PGME_BRELKII_ALGORITHM::read_back(unsigned position, PGM_INSTR_NAME instruction, READ_KIND kind)
{
    m_read_kind = kind;
    const bool ok = word_loop(position, instruction, READ_OPERATIONS[kind], &PGME_BRELKII_ALGORITHM::read_step) &&
                    read_unvm(position, instruction);
    return ok ? n_active(READ_OPERATIONS[kind], false, false, PGME_ALL_DEVICES) : 0;
}

unsigned PGME_BRELKII_ALGORITHM::verify(unsigned position, PGM_INSTR_NAME instruction)
{
    const char* margin = margin_text(instruction);
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY(margin));
    else
        pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE(margin, int(position + 1)));
    const unsigned asked = PGM_OP_VERIFY | PGM_OP_PROGRAM;
    if (cfg_is_on("pgme_ignore_verify_after_programming", false))
    {
        set_active_device(SECTOR_CFM, 0, position, asked);
        return n_active(asked, false, false, position == PGME_ALL_DEVICES ? PGME_ALL_DEVICES : position);
    }
    unsigned result = read_back(position, instruction, READ_VERIFY);
    if (result != 0 && position != PGME_ALL_DEVICES)
        result = n_active(asked, false, false, position);
    if (result == 0)
    {
        // Devices programmed in this run are erased again.
        if (m_programmed)
            erase(PGME_ALL_DEVICES);
        fail();
    }
    if (m_programmed)
        m_programmed = result != 0;
    return result;
}

unsigned PGME_BRELKII_ALGORITHM::blank_check(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK());
    else
        pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(int(position + 1)));
    const unsigned result = read_back(position, READ, READ_BLANK_CHECK);
    return result != 0 ? result : fail();
}

unsigned PGME_BRELKII_ALGORITHM::exam(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE());
    else
        pgme_post(MSG_PGME::I::PERFORMING_EXAMINE_ON_DEVICE(int(position + 1)));
    m_programmer->set_percent_complete(0);
    set_active_device(SECTOR_ALL, 0, position, PGM_OP_EXAMINE);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const PGMIO_FLASH_CONSTANTS* flash = flash_of(element);
        if (flash != nullptr && (flash->ufm_bits % 16) != 0)
            PGME_INTERNAL_ERROR("(bit_count % 16) == 0");
        m_examined_cfm[element->get_position()].assign(size_t(cfm_words_of(element)) * 2, 0xFF);
        m_examined_ufm[element->get_position()].assign(size_t(ufm_words_of(element)) * 2, 0xFF);
    }
    const unsigned result = read_back(position, READ, READ_EXAMINE);
    if (result == 0)
        return fail();
    store_examined();
    return result;
}

void PGME_BRELKII_ALGORITHM::store_examined()
{
    set_active_device(SECTOR_ALL, 0, m_active_device, PGM_OP_EXAMINE);
    for (PGM_CHAIN_ELEMENT* element : active_elements())
    {
        const unsigned p = element->get_position();
        std::vector<unsigned char>& cfm = m_examined_cfm[p];
        std::vector<unsigned char>& ufm = m_examined_ufm[p];
        if (cfm.empty())
        {
            PGME_INTERNAL_ERROR("data_ptr != NULL");
            continue;
        }
        auto* examined = new PGMIO_BITFIELD();
        examined->set_file_kind(PGMIO_FILE_POF);
        examined->set_device_name(element->get_device()->get_name());
        examined->set_text("Programmer");
        examined->add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(cfm.data(), unsigned(cfm.size() * 8)));
        if (!ufm.empty())
            examined->add_section(PGM_POF_BLOCK_UFM0, 0, PGM_BIT_ARRAY(ufm.data(), unsigned(ufm.size() * 8)));
        // The image is of the silicon revision the device showed.
        examined->set_cpld_options(element->get_device_revision_flag() ? uint32_t(PGMIO_CPLD_REVISION_0) : 0u);
        element->set_bitfield(examined);
        cfm.clear();
        ufm.clear();
    }
}

// ------------------------------------------------------------ erase

bool PGME_BRELKII_ALGORITHM::erase_sector(SECTOR sector, unsigned position, VJI_OPEN*& held)
{
    if (!set_active_device(sector, 0, position, PGME_ERASE_OR_PROGRAM))
        return true;
    unsigned passes = 1;
    unsigned wait = ERASE_WAIT;
    if (sector != SECTOR_CFM)
    {
        passes = 0;
        bool single = false;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            passes = std::max(passes, m_erase_passes[element->get_position()]);
            single = single || m_erase_passes[element->get_position()] == 1;
        }
        wait = single ? ERASE_WAIT : ERASE_PULSE_WAIT;
    }
    std::vector<VJI_OPEN*> handles = handle_slots();
    if (!unlock_device(held))
        return false;
    held = nullptr;
    if (!get_lock(handles.data()))
        return false;
    held = handles[0];
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        bool dropped = false;
        for (PGM_CHAIN_ELEMENT* element : active_elements())
            if (m_erase_passes[element->get_position()] <= pass)
            {
                m_op_mask[element->get_position()].set(0, false);
                dropped = true;
            }
        if (dropped)
        {
            // The lock follows the first device still erased.
            if (!unlock_device(held))
                return false;
            held = nullptr;
            if (!get_lock(handles.data()))
                return false;
            held = handles[0];
        }
        if (!set_address(sector, handles.data(), position, PGME_ALL_DEVICES) ||
            !load_instruction(SECTOR_ERASE, 1, nullptr) || !delay(wait, held) || !flush(held))
            return false;
        wait = ERASE_PULSE_WAIT;
    }
    return confirm_erased(sector, handles.data(), position);
}

// The part shows no status while it erases: once its erase time has passed,
// the sector's first word must read erased, or the erase never ended (a
// part still erasing reads low).
bool PGME_BRELKII_ALGORITHM::confirm_erased(SECTOR sector, VJI_OPEN** handles, unsigned position)
{
    if (!set_address(sector, handles, position, PGME_ALL_DEVICES) || !load_instruction(READ, 1, nullptr))
        return false;
    std::vector<uint8_t*> buffers(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        std::vector<unsigned char>& read = m_read[element->get_position()];
        read.assign(is_active(element) ? 2 : 1, 0);
        buffers[element->get_position()] = read.data();
    }
    if (!m_jtag_chain->read_dr_loop(buffers.data(), 16, handles, 1, 0))
        return false;
    static const char* const names[] = {"configuration flash", "user flash (first sector)",
                                        "user flash (second sector)"};
    bool erased = true;
    for (PGM_CHAIN_ELEMENT* element : active_elements())
        if (get16(m_read[element->get_position()].data()) != 0xFFFF)
        {
            pgme_post(MSG_PGME::E::ERASE_NOT_COMPLETE(int(element->get_position() + 1),
                                                                 sector <= SECTOR_UFM2 ? names[sector] : "flash"));
            erased = false;
        }
    return erased;
}

bool PGME_BRELKII_ALGORITHM::erase(unsigned position)
{
    if (position == PGME_ALL_DEVICES)
        pgme_post(MSG_PGME::I::PERFORMING_ERASE("BRELKII/BRELKV"));
    else
        pgme_post(MSG_PGME::I::PERFORMING_ERASE_ON_DEVICE(int(position + 1)));
    VJI_OPEN* held = nullptr;
    bool ok = true;
    for (SECTOR sector : {SECTOR_UFM2, SECTOR_UFM1, SECTOR_CFM})
        if (ok)
            ok = erase_sector(sector, position, held);
    ok = unlock_device(held) && ok;
    return ok || fail();
}

// ------------------------------------------------------------ secure, end

bool PGME_BRELKII_ALGORITHM::write_first_four_words(unsigned position, bool clear_done, bool clear_security)
{
    std::vector<VJI_OPEN*> handles = handle_slots();
    if (!get_lock(handles.data()))
        return false;
    bool ok = set_address(SECTOR_CFM, handles.data(), position, 0) && load_instruction(PROGRAM, 1, nullptr);
    for (unsigned a = 0; ok && a < 4 && !m_programmer->get_user_stop(); ++a)
    {
        for (PGM_CHAIN_ELEMENT* element : active_elements())
        {
            uint8_t source[2], bytes[2];
            put16(source, image_word(element, a, false));
            make_first_four_words(element, source, bytes, a, clear_done, clear_security, false);
            m_data[element->get_position()].init_array(bytes, 16);
        }
        ok = scan_data(handles.data()) && delay(WORD_WAIT, handles[0]);
    }
    ok = ok && !m_programmer->get_user_stop();
    ok = flush(handles[0]) && ok;
    return unlock_device(handles[0]) && ok;
}

unsigned PGME_BRELKII_ALGORITHM::secure(unsigned position)
{
    if (set_active_device(SECTOR_CFM, 0, position, PGM_OP_SECURITY) &&
        !write_first_four_words(position, false, true))
        return fail();
    m_programmer->set_percent_complete(100);
    return n_active(PGM_OP_SECURITY, false, false, PGME_ALL_DEVICES);
}

// Programs the done bits and reads the first four words back; differs
// tells whether they came back as expected.
bool PGME_BRELKII_ALGORITHM::finalise(unsigned position, bool& differs)
{
    differs = false;
    if (!set_active_device(SECTOR_CFM, 0, position, PGM_OP_PROGRAM))
        return true;
    if (!write_first_four_words(position, true, false))
        return false;
    std::vector<VJI_OPEN*> handles = handle_slots();
    if (!get_lock(handles.data()))
        return false;
    bool ok = set_address(SECTOR_CFM, handles.data(), position, 0) && load_instruction(READ, 1, nullptr);
    std::vector<uint8_t*> buffers(device_chain()->size(), nullptr);
    std::vector<unsigned char*> read(device_chain()->size(), nullptr), expected(device_chain()->size(), nullptr);
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned p = element->get_position();
        m_read[p].assign(is_active(element) ? 8 : 1, 0);
        m_expected[p].assign(8, 0xFF);
        buffers[p] = m_read[p].data();
        read[p] = m_read[p].data();
        expected[p] = m_expected[p].data();
        if (!is_active(element))
            continue;
        const bool secured = (element->get_operation_mask() & PGM_OP_SECURITY) != 0;
        for (unsigned a = 0; a < 4; ++a)
        {
            uint8_t source[2];
            put16(source, image_word(element, a, false));
            make_first_four_words(element, source, m_expected[p].data() + 2 * a, a, true, secured, false);
        }
    }
    ok = ok && m_jtag_chain->read_dr_loop(buffers.data(), 16, handles.data(), 4, 0);
    differs = ok && !compare(read.data(), expected.data(), {.bytes = 8, .memory = "configuration flash", .unit = 2}, false);
    return unlock_device(handles[0]) && ok;
}

bool PGME_BRELKII_ALGORITHM::leave_isp(VJI_OPEN* first)
{
    if (m_background)
        return load_instruction(LEAVE_REAL_TIME_ISP, 1, nullptr) && delay(LEAVE_REAL_TIME_WAIT, first);
    return load_instruction(LEAVE_ISP, 1, nullptr);
}

bool PGME_BRELKII_ALGORITHM::end(unsigned position)
{
    bool ok = true;
    if (m_programmed)
    {
        bool differs = false;
        ok = finalise(position, differs);
        // Devices whose first four words came back wrong are erased again,
        // and the run has failed: they hold no finished design.
        if (ok && differs)
        {
            erase(PGME_ALL_DEVICES);
            ok = false;
        }
    }
    set_active_device(SECTOR_ALL, 0, position, PGME_ALL_DEVICES);
    std::vector<VJI_OPEN*> handles = handle_slots();
    const bool locked = m_isp_entered && get_lock(handles.data());
    if (ok && locked)
    {
        ok = set_address(SECTOR_CFM, handles.data(), position, 0) && load_instruction(READ, 1, nullptr);
        for (PGM_CHAIN_ELEMENT* element : active_elements())
            m_data[element->get_position()] = PGM_BIT_ARRAY(16);
        ok = ok && scan_data(handles.data()) && leave_isp(handles[0]);
        ok = flush(handles[0]) && ok;
        m_isp_entered = m_isp_entered && !ok;
    }
    else
        ok = ok && !m_isp_entered;
    VJI_OPEN* first = locked ? handles[0] : first_open_id();
    if (first != nullptr)
        ok = delay(ISP_WAIT, first) && ok;
    if (locked)
        ok = unlock_device(handles[0]) && ok;
    special_end(PGME_ALL_DEVICES);
    return unlock(true) && ok;
}

void PGME_BRELKII_ALGORITHM::special_end(unsigned position)
{
    if (!m_isp_entered)
        return;
    pgme_msg_debug("Disable for last");
    set_active_device(position, PGME_ALL_DEVICES);
    std::vector<VJI_OPEN*> handles = handle_slots();
    get_lock(handles.data());
    VJI_OPEN* first = handles[0] != nullptr ? handles[0] : first_open_id();
    leave_isp(first);
    flush(first);
    unlock_device(handles[0]);
    m_isp_entered = false;
    unlock(true);
}
