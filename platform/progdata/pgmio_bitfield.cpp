/*
 * Holds the content of a programming file in memory: names, data sections, option bits, key
 * material and a few numbers. Writers fill it through the setters and add_section, and readers
 * look sections up by index or by kind. The checksum is a CRC-32 over the section bytes alone,
 * computed on demand and kept. Therefore the methods that change sections, or hand out a writable
 * one, drop the kept value, while the setters of other fields leave it alone.
 */
#include "pgm_programming_data.h"
#include "progdata_msgs.h"

#include <zlib.h>

#include <algorithm>

PGMIO_FILE_KIND PGMIO_BITFIELD::get_file_kind() const
{
    return m_kind;
}

void PGMIO_BITFIELD::set_file_kind(PGMIO_FILE_KIND kind)
{
    m_kind = kind;
}

const std::string& PGMIO_BITFIELD::get_device_name() const
{
    return m_device_name;
}

void PGMIO_BITFIELD::set_device_name(const std::string& name)
{
    m_device_name = name;
}

const std::string& PGMIO_BITFIELD::get_flash_device_name() const
{
    return m_flash_device_name;
}

void PGMIO_BITFIELD::set_flash_device_name(const std::string& name)
{
    m_flash_device_name = name;
}

const std::string& PGMIO_BITFIELD::get_text() const
{
    return m_text;
}

void PGMIO_BITFIELD::set_text(const std::string& text)
{
    m_text = text;
}

unsigned PGMIO_BITFIELD::get_n_sections() const
{
    return static_cast<unsigned>(m_sections.size());
}

const PGMIO_SECTION* PGMIO_BITFIELD::get_section(unsigned i) const
{
    // An index past the end gives null, so a caller can probe without asking for the count first.
    return i < m_sections.size() ? &m_sections[i] : nullptr;
}

PGMIO_SECTION* PGMIO_BITFIELD::get_section(unsigned i)
{
    // The caller may write through the returned pointer, and the cache cannot see that. The kept
    // checksum is dropped here, when the pointer is handed out, so fetch the pointer again before
    // a change that follows a get_checksum.
    m_checksum.forget();
    return i < m_sections.size() ? &m_sections[i] : nullptr;
}

const PGMIO_SECTION* PGMIO_BITFIELD::find_section(uint32_t kind) const
{
    // With several sections of one kind the first one added wins; the others are reached by index
    // only.
    for (const PGMIO_SECTION& section : m_sections)
        if (section.kind == kind)
            return &section;
    return nullptr;
}

void PGMIO_BITFIELD::add_section(uint32_t kind, uint32_t address, PGM_BIT_ARRAY data)
{
    m_checksum.forget();
    m_sections.push_back({kind, address, std::move(data)});
}

// Turns the object into a POF with a single configuration section at address 0. Earlier sections
// are lost, while usercode, option bits, key data and a text already set stay as they were.
void PGMIO_BITFIELD::init_sec_bitfield(uint64_t bits, const std::string& device_name, const uint8_t* bytes)
{
    // The section length is an unsigned, so the cast below would cut off the upper part of a
    // larger count.
    if (bits > 0xFFFFFFFFu)
        PROGDATA_INTERNAL_ERROR("bits <= 0xFFFFFFFF");
    set_file_kind(PGMIO_FILE_POF);
    set_device_name(device_name);
    if (get_text().empty())
        set_text("Programmer");
    m_checksum.forget();
    m_sections.clear();
    m_sections.push_back({PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(bytes, unsigned(bits))});
}

void PGMIO_BITFIELD::remove_sections(uint32_t kind)
{
    m_checksum.forget();
    // Erases all sections of the kind and closes the gaps in order. Later sections move to lower
    // indexes, so indexes and section pointers taken before the call no longer hold.
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(),
                                    [kind](const PGMIO_SECTION& section) { return section.kind == kind; }),
                     m_sections.end());
}

const uint8_t* PGMIO_BITFIELD::get_sec_base_address(unsigned i) const
{
    // Goes through the const get_section, which leaves the kept checksum in place; reading an
    // address changes nothing.
    const PGMIO_SECTION* section = get_section(i);
    return section != nullptr ? section->data.get_data() : nullptr;
}

const uint8_t* PGMIO_BITFIELD::get_cff_base_address() const
{
    // Looks up by kind, so the configuration data need not be section 0, unlike in
    // get_base_address.
    const PGMIO_SECTION* section = find_section(PGM_POF_BLOCK_CONFIG);
    return section != nullptr ? section->data.get_data() : nullptr;
}

uint64_t PGMIO_BITFIELD::get_cff_bit_count() const
{
    const PGMIO_SECTION* section = find_section(PGM_POF_BLOCK_CONFIG);
    return section != nullptr ? section->data.n_bits() : 0;
}

const uint8_t* PGMIO_BITFIELD::get_base_address() const
{
    return get_sec_base_address(0);
}

const uint8_t* PGMIO_BITFIELD::get_unvm_base_address() const
{
    const PGMIO_SECTION* section = find_section(PGM_POF_BLOCK_UFM0);
    return section != nullptr ? section->data.get_data() : nullptr;
}

uint64_t PGMIO_BITFIELD::get_unvm_bit_count() const
{
    const PGMIO_SECTION* section = find_section(PGM_POF_BLOCK_UFM0);
    return section != nullptr ? section->data.n_bits() : 0;
}

uint32_t PGMIO_BITFIELD::get_cpld_options() const
{
    return m_cpld_options;
}

void PGMIO_BITFIELD::set_cpld_options(uint32_t options)
{
    m_cpld_options = options;
}

// Hands out the bits for editing in place. They are not part of the checksum, so nothing has to be
// dropped here.
PGM_BIT_ARRAY& PGMIO_BITFIELD::get_option_bits()
{
    return m_option_bits;
}

const PGM_BIT_ARRAY& PGMIO_BITFIELD::get_option_bits() const
{
    return m_option_bits;
}

uint32_t PGMIO_BITFIELD::get_usercode() const
{
    return m_usercode;
}

void PGMIO_BITFIELD::set_usercode(uint32_t usercode)
{
    m_usercode = usercode;
}

uint32_t PGMIO_BITFIELD::get_tck_freq() const
{
    return m_tck_freq;
}

void PGMIO_BITFIELD::set_tck_freq(uint32_t hz)
{
    m_tck_freq = hz;
}

uint32_t PGMIO_BITFIELD::get_jam_device_type() const
{
    return m_device_type;
}

void PGMIO_BITFIELD::set_jam_device_type(uint32_t type)
{
    m_device_type = type;
}

const uint8_t* PGMIO_BITFIELD::get_key_data_base_address() const
{
    // Null stands for "no key set", so callers can test the pointer alone; fuses and both IVs
    // follow the same rule.
    return m_key.n_bits() != 0 ? m_key.get_data() : nullptr;
}

unsigned PGMIO_BITFIELD::get_n_key_bits() const
{
    return m_key.n_bits();
}

const uint8_t* PGMIO_BITFIELD::get_fuse_data_base_address() const
{
    return m_fuses.n_bits() != 0 ? m_fuses.get_data() : nullptr;
}

unsigned PGMIO_BITFIELD::get_n_fuse_bits() const
{
    return m_fuses.n_bits();
}

void PGMIO_BITFIELD::set_key_data(const PGM_BIT_ARRAY& key)
{
    m_key = key;
}

void PGMIO_BITFIELD::set_fuse_data(const PGM_BIT_ARRAY& fuses)
{
    m_fuses = fuses;
}

const uint8_t* PGMIO_BITFIELD::get_init_iv_data_base_address() const
{
    return m_iv.n_bits() != 0 ? m_iv.get_data() : nullptr;
}

const uint8_t* PGMIO_BITFIELD::get_swizzled_iv_data_base_address() const
{
    return m_swizzled_iv.n_bits() != 0 ? m_swizzled_iv.get_data() : nullptr;
}

// Both forms are set together so that they stay a pair; nothing here derives or checks one against
// the other.
void PGMIO_BITFIELD::set_iv_data(const PGM_BIT_ARRAY& initial, const PGM_BIT_ARRAY& swizzled)
{
    m_iv = initial;
    m_swizzled_iv = swizzled;
}

uint32_t PGMIO_BITFIELD::get_checksum() const
{
    // The kept value is 64 bits wide, which leaves room for a marker outside the 32-bit range of a
    // real checksum.
    if (const uint64_t kept = m_checksum.get(); kept != CHECKSUM_CACHE::UNKNOWN)
        return uint32_t(kept);
    uLong crc = crc32(0L, Z_NULL, 0);
    bool any = false;
    // The CRC runs on from section to section, so their order counts, but their kinds and
    // addresses do not. Empty sections are skipped: zlib's crc32 returns its start value when
    // given a null buffer, which would throw away the CRC so far.
    for (const PGMIO_SECTION& section : m_sections)
        if (section.data.n_bytes() != 0)
        {
            crc = crc32(crc, section.data.get_data(), section.data.n_bytes());
            any = true;
        }
    const uint32_t checksum = any ? static_cast<uint32_t>(crc) : 0;
    m_checksum.set(checksum);
    return checksum;
}
