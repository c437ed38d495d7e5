// Identification of the flashes behind the loaders: the hub's node
// information read with raw user-register scans, the access grant, the
// flash signature mapped to its database record, and the check of the file
// against the flash.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"

#include "debughub.h"
#include "jtaglink.h"
#include "settings.h"

#include <cstdio>

namespace {

constexpr unsigned SIGNATURE_LOAD_BITS = 40;
constexpr unsigned SIGNATURE_PUSH_BITS = 41;
constexpr uint32_t MAX_FLASH_BITS_ANY_FILE = 0x0FFFFFFF;
constexpr unsigned ID_LOAD_BITS = 32;
constexpr unsigned FOUR_BYTE_FLAG = 273;
constexpr unsigned LEAVE_SET_UP = 4095;

unsigned bit_length(unsigned value)
{
    unsigned bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// Why a file for one flash does not fit the flash found: the silicon ID
// error alone would send the user to the cables.
std::string file_misfit(uint64_t file_bits, const PGMDEV_SFL_FLASH_INFO& flash)
{
    char text[192];
    if (file_bits > flash.device_bit_size)
        std::snprintf(text, sizeof(text),
                      "its file holds %llu bits for its serial flash, but the flash found (%s) holds %u",
                      static_cast<unsigned long long>(file_bits), flash.name.c_str(), flash.device_bit_size);
    else
        std::snprintf(text, sizeof(text),
                      "the serial flash found (%s, %u bits) takes only files of more than %u bits, and its file holds "
                      "%llu",
                      flash.name.c_str(), flash.device_bit_size, MAX_FLASH_BITS_ANY_FILE,
                      static_cast<unsigned long long>(file_bits));
    return text;
}

// Why the flash named for a read without a file (an examine or blank check
// of the flash itself) is not the flash found.
std::string named_misfit(const std::string& named, uint64_t named_bits, const PGMDEV_SFL_FLASH_INFO& flash)
{
    char text[192];
    std::snprintf(text, sizeof(text),
                  "the serial flash named for it (%s, %llu bits) is not the flash found (%s, %u bits)", named.c_str(),
                  static_cast<unsigned long long>(named_bits), flash.name.c_str(), flash.device_bit_size);
    return text;
}

}  // namespace

unsigned PGME_SFL_ALGORITHM::read_silicon_id(unsigned)
{
    m_expected_flash_count.assign(n_devices(), 0);
    m_detected_flash_count.assign(n_devices(), 0);
    m_asc_mode_info.assign(n_devices(), 0);
    m_lane_recovery_allowed.assign(n_devices(), false);
    for (unsigned i = 0; i < n_devices(); ++i)
        m_asc_mode_info[i] = element(i)->get_asc_mode_info();
    for (unsigned i = 0; i < n_devices(); ++i)
        if (element(i)->get_device_name() == "PGM_DUMMY_PART")
            pgme_post(MSG_PGME::I::DUMMY_PART(int(i + 1)));
    if (!determine_sld_node_info() || !determine_sfl_granted())
        return 0xFFFFFFFF;
    set_sfl_active_device(0, PGME_ALL_DEVICES, 0, 0xFFFFFFFF);
    if (!m_enhanced_sfl)
        return read_plain_silicon_ids();
    // A flag an earlier run left set (one that ended before its release)
    // would make the loader count 4-byte addresses for any flash.
    enable_4byte_addressing(false);
    if (!read_enhanced_sfl_siid())
        return 0;
    // A failed switch fails the identification: pages would go to 3-byte
    // addresses of a 4-byte flash.
    if (!m_reading_jic_id && !set_up_4byte_addressing())
        return 0;
    return 1;
}

// The hub's information word of the device: eight 4-bit captures.
bool PGME_SFL_ALGORITHM::read_hub_word(unsigned device, uint32_t& word)
{
    ARRAYS arrays = bypass_arrays();
    arrays[device] = PGM_BIT_ARRAY(4);
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    const unsigned header = n_devices() - 1 - device;
    word = 0;
    for (unsigned k = 0; k < 8; ++k)
    {
        std::vector<uint8_t> captured;
        if (!scan_dr(stream, n_bits, &captured))
            return false;
        for (unsigned j = 0; j < 4; ++j)
            word |= uint32_t((captured[(header + j) / 8] >> ((header + j) % 8)) & 1) << (4 * k + j);
    }
    return true;
}

bool PGME_SFL_ALGORITHM::determine_sld_node_info()
{
    m_node_address_bits.assign(n_devices(), 0);
    m_node_address.assign(n_devices(), 0);
    m_hub_ir_length.assign(n_devices(), 0);
    for (unsigned d = 0; d < n_devices(); ++d)
    {
        if (!active(d))
            continue;
        if (!load_jtag_instruction(PGM_INSTR_USER1, true, d))
            return false;
        ARRAYS arrays = bypass_arrays();
        arrays[d] = PGM_BIT_ARRAY(64);
        unsigned n_bits = 0;
        const std::vector<uint8_t> select = last_to_first(arrays, n_bits);
        if (!scan_dr(select, n_bits, nullptr) ||
            !load_jtag_instruction(PGM_INSTR_USER0, true, d))
            return false;
        uint32_t hub = 0;
        if (!read_hub_word(d, hub))
            return false;
        const SLD_HUB_WORD hub_info = sld_decode_hub_word(hub);
        const unsigned nodes = hub_info.node_count;
        if (nodes == 0)
            return false;
        m_hub_ir_length[d] = hub_info.ir_length;
        m_node_address_bits[d] = bit_length(nodes);
        bool found = false;
        for (unsigned k = 0; k < nodes && !found; ++k)
        {
            uint32_t node = 0;
            if (!read_hub_word(d, node))
                return false;
            const SLD_NODE_INFO node_info = sld_decode_node_word(node);
            found = node_info.node_id == LOADER_NODE_ID && hub_info.manufacturer == SLD_MANUFACTURER_ID;
            if (found)
                m_node_address[d] = k + 1;
            if (found && m_opened_for_jic)
            {
                const unsigned version = node_info.version;
                m_sfl_ip_version.resize(n_devices(), 0);
                m_sfl_ip_version[d] = version;
                m_enhanced_sfl = version >= 1 && version <= 3;
                m_speed_mode_sfl = version == 2 || version == 3;
            }
        }
        if (!found)
            return false;
        pgme_msg_debug("Device %d has %d nodes (extra %d bits), which SFL active at node %d, hub ir length is %d",
                       int(d + 1), int(nodes), int(m_node_address_bits[d]), int(m_node_address[d]),
                       int(m_hub_ir_length[d]));
    }
    return true;
}

// The signature of the selected flash of the device, mapped to its record.
bool PGME_SFL_ALGORITHM::push_signature(unsigned device)
{
    PGM_BIT_ARRAY load(SIGNATURE_LOAD_BITS), push(SIGNATURE_PUSH_BITS), captured;
    make_frame(load, 0xAB, 0, 0, nullptr, 0);
    make_frame(push, 0xAB, 0, 0, nullptr, 0);
    if (!read_frame(2, 32, load, push, device, captured))
        return false;
    const uint8_t bytes[3] = {byte_ending_at(captured, SIGNATURE_PUSH_BITS - 1), 0, 0};
    m_memory_info = uint32_t(bytes[0]) << 16;
    pgme_msg_debug("Memory info 0x%X, 0x%X, 0x%X", 0u, 0u, unsigned(bytes[0]));
    return m_flash_manager->flash_id_database_mapping(true, device, bytes) || push_identification(device);
}

// The selected flash of the device identified; one that does not answer
// single-lane commands is taken out of its dual or quad I/O mode first when
// the loader allows it.
bool PGME_SFL_ALGORITHM::identify_flash(unsigned device, unsigned ncs)
{
    bool known = set_device_ncso(device, ncs) && push_signature(device);
    for (unsigned lanes : {4u, 2u})
        if (!known && m_lane_recovery_allowed[device])
        {
            initial_numonyx_quad_spi_recovery(lanes);
            known = push_signature(device);
            if (known)
                initial_numonyx_quad_spi(device);
        }
    if (!known)
    {
        if (!m_reading_jic_id && m_detected_flash_count[device] == 0)
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(device + 1)));
        return false;
    }
    if (m_detected_flash_count[device] == 0)
        post_silicon_id(device);
    return true;
}

// The identification bytes (maker, memory type, capacity) of the selected
// flash, mapped to its record.
bool PGME_SFL_ALGORITHM::push_identification(unsigned device)
{
    PGM_BIT_ARRAY load(ID_LOAD_BITS), push(ID_LOAD_BITS + 1), captured;
    make_frame(load, 0x9F, 0, 0, nullptr, 0);
    make_frame(push, 0x9F, 0, 0, nullptr, 0);
    if (!read_frame(1024, 2048, load, push, device, captured))
        return false;
    return map_identification(device, captured, ID_LOAD_BITS);
}

// The three answer bytes end the captured bits: the last byte (capacity)
// first in the memory information, the maker last; the database takes them
// in the order the flash sent them.
bool PGME_SFL_ALGORITHM::map_identification(unsigned device, const PGM_BIT_ARRAY& captured, unsigned last)
{
    const uint8_t byte1 = byte_ending_at(captured, last);
    const uint8_t byte2 = byte_ending_at(captured, last - 8);
    const uint8_t byte3 = byte_ending_at(captured, last - 16);
    m_memory_info = uint32_t(byte1) << 16 | uint32_t(byte2) << 8 | byte3;
    pgme_msg_debug("Memory info 0x%X, 0x%X, 0x%X", unsigned(byte3), unsigned(byte2), unsigned(byte1));
    const uint8_t sent[3] = {byte3, byte2, byte1};
    return m_flash_manager->flash_id_database_mapping(false, device, sent);
}

// A flash that takes 4-byte addresses needs a version-3 loader; behind one,
// the loader's flag and the flash both switch to 4-byte addresses.
bool PGME_SFL_ALGORITHM::set_up_4byte_addressing()
{
    bool any = false;
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        const PGMDEV_SFL_FLASH_INFO* flash = active(i) ? m_flash_manager->mapped_flash(i) : nullptr;
        if (flash == nullptr || !flash->byte4_addressing)
            continue;
        if (loader_version(i) != 3)
        {
            pgme_msg_debug("Device %d must be loaded with SFL version 3", int(i + 1));
            pgme_post(MSG_PGME::E::INCOMPATIBLE_SFL_IP(256, int(i + 1)));
            return false;
        }
        any = true;
    }
    return !any || (enable_4byte_addressing(true) && write_4byte_addressing(true));
}

// The loaders' 4-byte flag: one bit per device, set for the active
// devices whose flash takes 4-byte addresses when `enable`.
bool PGME_SFL_ALGORITHM::enable_4byte_addressing(bool enable)
{
    ARRAYS arrays = bypass_arrays();
    for (unsigned i = 0; i < n_devices(); ++i)
        arrays[i].set_data_in_dword(0, 1, enable && active(i) && four_byte(i) ? 1 : 0);
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    if (!load_asc_instruction(FOUR_BYTE_FLAG) || !load_jtag_instruction(PGM_INSTR_USER0, false) ||
        !scan_dr(stream, n_bits, nullptr))
        return false;
    set_sfl_active_device(0, PGME_ALL_DEVICES, 0, 0xFFFFFFFF);
    return load_asc_instruction(LEAVE_SET_UP);
}

// Enter (0xB7) or leave (0xE9) 4-byte address mode in the flashes that
// take 4-byte addresses; the others take no part.
bool PGME_SFL_ALGORITHM::write_4byte_addressing(bool enter)
{
    std::vector<bool> was_active(n_devices());
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        was_active[i] = active(i);
        m_op_mask[i].active = active(i) && four_byte(i) ? 1 : 0;
    }
    const bool ok = write_enable(PGME_ALL_DEVICES) &&
                    send_to_flashes(opcode_arrays(enter ? 0xB7 : 0xE9, command_bits(8)), 1, 16);
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = was_active[i] ? 1 : 0;
    return ok;
}

bool PGME_SFL_ALGORITHM::four_byte(unsigned device) const
{
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    return flash != nullptr && flash->byte4_addressing;
}

void PGME_SFL_ALGORITHM::post_silicon_id(unsigned device)
{
    if (m_reading_jic_id)
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", unsigned(m_flash_manager->mapped_flash(device)->velmont_id));
    pgme_post(MSG_PGME::I::DISPLAY_SIID(int(device + 1), text));
}

// Every active device alone: each chip select its grant reported, until a
// flash does not answer; cascaded flashes must be of one kind.
bool PGME_SFL_ALGORITHM::read_enhanced_sfl_siid()
{
    std::vector<bool> was_active(n_devices());
    for (unsigned i = 0; i < n_devices(); ++i)
    {
        was_active[i] = active(i);
        m_op_mask[i].active = 0;
    }
    bool result = true;
    for (unsigned i = 0; i < n_devices() && result; ++i)
    {
        if (!was_active[i])
            continue;
        m_op_mask[i].active = 1;
        pgme_msg_debug("Reading ID of Device %d", int(i + 1));
        unsigned first = 0xFFFFFFFF;
        for (unsigned c = 0; c < m_expected_flash_count[i] && c < 3; ++c)
        {
            if (!identify_flash(i, c))
                break;
            if (!m_reading_jic_id)
                vendor_set_up(i);
            if (!m_reading_jic_id && m_flash_manager->mapped_flash(i)->startup_protected)
                unprotect();
            const unsigned index = m_flash_manager->get_flash_mapping_index(i, true);
            if (c == 0)
                first = index;
            else if (index != first)
            {
                if (!m_reading_jic_id)
                    pgme_post(MSG_PGME::E::INCONSISTENT_MULTI_SPI_FLASH(int(i + 1)));
                result = false;
                break;
            }
            ++m_detected_flash_count[i];
        }
        if (m_detected_flash_count[i] == 0)
            result = false;
        else
            m_flash_manager->set_flash_mapping_index(i, first);
        if (result)
            pgme_msg_debug("Detected %d flash at device %d", int(m_detected_flash_count[i]), int(i + 1));
        if (result && !m_reading_jic_id)
            result = set_device_ncso(i, 0) && check_file_fits(i);
        m_op_mask[i].active = 0;
    }
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = was_active[i] ? 1 : 0;
    return result;
}

// The file against the flashes: a file for one flash fits it (a large
// flash takes only a large file, unless PGME_ALLOW_ALL_SMALLER_FILE); behind
// several chip selects each flash takes an equal share of a large file.
bool PGME_SFL_ALGORITHM::check_file_fits(unsigned device)
{
    const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(device);
    const uint64_t file_bits = data_bytes(device) * 8;
    const unsigned file_flashes = element(device)->get_asc_dev_info();
    if (file_flashes == 0 || file_flashes > PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT)
        PGME_INTERNAL_ERROR("dev != NULL && cascaded_count > 0 && cascaded_count <= "
                            "PGM_MAX_AS_SUPPORTED_CASCADED_FLASH_COUNT");
    bool fits = false;
    if (file_flashes > 1 && m_expected_flash_count[device] <= 1)
    {
        pgme_post(MSG_PGME::E::DOES_NOT_SUPPORT_MULTI_FLASH(int(device + 1)));
        return false;
    }
    if (m_expected_flash_count[device] <= 1)
    {
        if (file_bits <= flash->device_bit_size)
            fits = cfg_is_on("PGME_ALLOW_ALL_SMALLER_FILE", false) || flash->device_bit_size <= MAX_FLASH_BITS_ANY_FILE ||
                   file_bits > MAX_FLASH_BITS_ANY_FILE;
        else
            fits = flash->half_size && file_bits == 0x1000000;
        if (!fits && image(device) == nullptr)
        {
            // A read of the flash named (no file): the silicon ID was read
            // and is not in doubt, the flash named is.
            const PGM_DEVICE* named = element(device)->get_sec_device(0);
            pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
                int(device + 1), named_misfit(named != nullptr ? named->get_name() : "", file_bits, *flash)));
        }
        else if (!fits)
        {
            pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(device + 1)));
            pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(int(device + 1), file_misfit(file_bits, *flash)));
        }
        return fits;
    }
    fits = file_bits > MAX_FLASH_BITS_ANY_FILE && file_bits / file_flashes == flash->device_bit_size &&
           m_detected_flash_count[device] >= file_flashes;
    if (fits && file_flashes > 1 && !follows_chip_selects())
    {
        // Page mode and the whole-device path address one flash only: the
        // second flash's share would wrap onto the first while the run
        // reported success.
        pgme_msg_debug("Cascaded flashes at device %d take the speed mode's sector path only", int(device + 1));
        pgme_post(MSG_PGME::E::DOES_NOT_SUPPORT_MULTI_FLASH(int(device + 1)));
        return false;
    }
    if (!fits)
    {
        pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(int(device + 1)));
        pgme_post(MSG_PGME::E::MISMATCH_SFL_FLASH_SETUP(int(device + 1), int(file_flashes),
                                                        int((file_bits / file_flashes) >> 20),
                                                        int(m_detected_flash_count[device]),
                                                        int(flash->device_bit_size >> 20)));
    }
    return fits;
}

// Only the speed mode's sector paths move the chip select through an image.
bool PGME_SFL_ALGORITHM::follows_chip_selects() const
{
    return m_speed_mode_sfl && !cfg_is_on("PGM_ENHANCED_SFL_SWITCH_VERSION", false) &&
           !cfg_is_on("perform_enhanced_asc_bulk_erase", false);
}

std::string PGME_SFL_ALGORITHM::read_jic_silicon_id(unsigned position, unsigned& silicon_id, unsigned& flash_id)
{
    silicon_id = 0;
    flash_id = 0;
    if (!check_for_unknown_device_chain() || position >= n_devices() || !open_and_lock())
        return "";
    for (unsigned i = 0; i < n_devices(); ++i)
        m_op_mask[i].active = i == position ? 1 : 0;
    m_reading_jic_id = true;
    m_opened_for_jic = true;
    const unsigned found = read_silicon_id(PGME_ALL_DEVICES);
    std::string name;
    if (found != 0 && found != 0xFFFFFFFF)
    {
        const PGMDEV_SFL_FLASH_INFO* flash = m_flash_manager->mapped_flash(position);
        silicon_id = flash->velmont_id;
        name = flash->device_name;
        if (m_detected_flash_count[position] > 1)
            name += "*" + std::to_string(m_detected_flash_count[position]);
    }
    flash_id = m_memory_info;
    m_reading_jic_id = false;
    reset_sfl_asmi_request();
    m_op_mask[position].active = 0;
    end();
    m_opened_for_jic = false;
    return name;
}
