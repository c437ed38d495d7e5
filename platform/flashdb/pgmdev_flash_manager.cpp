#include "flashdb.h"

#include "messaging.h"

#include <algorithm>

namespace {

PGMDEV_SFL_FLASH_INFO record(const char* name, uint32_t id, const char* alias)
{
    PGMDEV_SFL_FLASH_INFO info;
    info.device_name = name;
    info.name = name;
    info.manufacturer_id = uint8_t(id >> 16);
    info.memory_type = uint8_t(id >> 8);
    info.memory_capacity = uint8_t(id);
    info.id_valid = id != 0;
    info.alias = alias;
    return info;
}

// A serial configuration flash of our maker: signature, identity and size.
PGMDEV_SFL_FLASH_INFO kelso(const char* name, uint8_t signature, uint32_t id, uint32_t megabits)
{
    PGMDEV_SFL_FLASH_INFO info = record(name, id, "NONE");
    info.manufacturer_name = "VELMONT";
    info.velmont_id = signature;
    info.device_bit_size = megabits << 20;
    return info;
}

constexpr unsigned NO_MAPPING = 0xFFFFFFFF;

}  // namespace

PGMDEV_FLASH_MANAGER::PGMDEV_FLASH_MANAGER(int serial, int positions, int, int)
    : m_mapping(positions > 0 ? unsigned(positions) : 0u, NO_MAPPING)
{
    if (!serial && !positions)
        return;
    m_flashes = {
        // The configuration flashes answer by their signature only.
        kelso("KELSO16", 0x14, 0, 16),  kelso("KELSO64", 0x16, 0, 64), kelso("KELSO128", 0x18, 0, 128),
        record("KELSQ128", 0xEF4018, "NONE"),  record("KELSQ256", 0xEF4019, "NONE"),
        record("KELSQ512", 0xEF4020, "NONE"),  record("KELSQL1024", 0xEF6021, "NONE"),
        // A second name for the same part: the walk goes on past it.
        record("KELSQ64A", 0xEF4017, "KELSQ64"), record("KELSQ64", 0xEF4017, "NONE"),
    };
    // Serial flash loader: a configuration flash that comes up protected.
    PGMDEV_SFL_FLASH_INFO protected_flash = kelso("KELSO32P", 0x15, 0, 32);
    protected_flash.startup_protected = true;
    m_flashes.push_back(protected_flash);
    // Serial flash loader: quad flashes with a register set-up of their own.
    PGMDEV_SFL_FLASH_INFO micron = record("ZMQ128", 0x20BA18, "NONE");
    micron.manufacturer_name = "ZMICRA";
    micron.device_bit_size = 128u << 20;
    micron.micron_flow = true;
    micron.flag_status = true;
    PGMDEV_SFL_FLASH_INFO spansion = record("ZSP128", 0x012018, "NONE");
    spansion.manufacturer_name = "ZSPANA";
    spansion.device_bit_size = 128u << 20;
    spansion.spansion_flow = true;
    m_flashes.push_back(micron);
    m_flashes.push_back(spansion);
    // Active serial: the same two flows on 256 Mbit flashes, with 4-byte
    // addresses (the Spansion-type one by its bank register).
    PGMDEV_SFL_FLASH_INFO micron256 = micron;
    micron256.device_name = micron256.name = "ZMQ256";
    micron256.memory_capacity = 0x19;
    micron256.device_bit_size = 256u << 20;
    micron256.byte4_addressing = true;
    PGMDEV_SFL_FLASH_INFO spansion256 = spansion;
    spansion256.device_name = spansion256.name = "ZSP256";
    spansion256.memory_type = 0x02;
    spansion256.memory_capacity = 0x19;
    spansion256.device_bit_size = 256u << 20;
    spansion256.byte4_addressing = true;
    m_flashes.push_back(micron256);
    m_flashes.push_back(spansion256);
    // Serial flash loader: an 8 Mbit flash that takes the first half of a
    // 16 Mbit image (the half-size rule).
    PGMDEV_SFL_FLASH_INFO half = record("ZAT8H", 0x1F4501, "NONE");
    half.manufacturer_name = "ZATMELA";
    half.device_bit_size = 8u << 20;
    half.half_size = true;
    m_flashes.push_back(half);
    // Serial flash loader: a 16 Mbit flash that takes auto-address-increment
    // words only.
    PGMDEV_SFL_FLASH_INFO words = record("ZSS16A", 0xBF2541, "NONE");
    words.manufacturer_name = "ZSSTA";
    words.device_bit_size = 16u << 20;
    words.aai_mode = true;
    m_flashes.push_back(words);
    // Serial flash loader: the quad flashes' sizes; from 256 Mbit on they
    // take 4-byte addresses.
    for (PGMDEV_SFL_FLASH_INFO& flash : m_flashes)
        if (flash.device_name.rfind("KELSQ", 0) == 0)
        {
            const unsigned megabits = unsigned(std::stoul(flash.device_name.substr(flash.device_name.find_first_of("0123456789"))));
            flash.device_bit_size = megabits << 20;
            flash.byte4_addressing = megabits >= 256;
        }
}

const PGMDEV_SFL_FLASH_INFO& PGMDEV_FLASH_MANAGER::get_flash(unsigned i) const
{
    if (i >= m_flashes.size())
        MSG_INTERNAL_ERROR::report("i < get_flash_count()", "PGMDEV", __FILE__, __LINE__);
    return m_flashes[i];
}

bool PGMDEV_FLASH_MANAGER::flash_id_database_mapping(bool by_signature, unsigned position, const uint8_t bytes[3])
{
    if (position >= m_mapping.size())
        return false;
    for (unsigned i = 0; i < m_flashes.size(); ++i)
    {
        const PGMDEV_SFL_FLASH_INFO& flash = m_flashes[i];
        const bool match = by_signature ? flash.velmont_id != 0 && flash.velmont_id == bytes[0]
                                        : flash.id_valid && flash.manufacturer_id == bytes[0] &&
                                              flash.memory_type == bytes[1] && flash.memory_capacity == bytes[2];
        if (match)
        {
            m_mapping[position] = i;
            return true;
        }
    }
    return false;
}

unsigned PGMDEV_FLASH_MANAGER::get_flash_mapping_index(unsigned position, bool none_as_all_ones) const
{
    const unsigned index = position < m_mapping.size() ? m_mapping[position] : NO_MAPPING;
    return index == NO_MAPPING && !none_as_all_ones ? 0 : index;
}

void PGMDEV_FLASH_MANAGER::set_flash_mapping_index(unsigned position, unsigned index)
{
    if (position < m_mapping.size())
        m_mapping[position] = index < m_flashes.size() ? index : NO_MAPPING;
}

const PGMDEV_SFL_FLASH_INFO* PGMDEV_FLASH_MANAGER::mapped_flash(unsigned position) const
{
    const unsigned index = get_flash_mapping_index(position, true);
    return index < m_flashes.size() ? &m_flashes[index] : nullptr;
}

std::string PGMDEV_FLASH_MANAGER::sfl_get_device_name(unsigned position) const
{
    const PGMDEV_SFL_FLASH_INFO* flash = mapped_flash(position);
    return flash ? flash->device_name : std::string();
}

std::string PGMDEV_FLASH_MANAGER::sfl_get_manufacturer_name(unsigned position) const
{
    const PGMDEV_SFL_FLASH_INFO* flash = mapped_flash(position);
    return flash ? flash->manufacturer_name : std::string();
}

unsigned PGMDEV_FLASH_MANAGER::sfl_get_chain_longest_program_utime() const
{
    unsigned longest = 0;
    for (unsigned position = 0; position < m_mapping.size(); ++position)
        if (const PGMDEV_SFL_FLASH_INFO* flash = mapped_flash(position))
            longest = std::max(longest, flash->program_utime);
    return longest;
}
