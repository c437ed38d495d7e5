// Devices that answer with one JTAG id: the display names of a scanned
// chain, and the silicon id that tells the Brelk II and Brelk V CPLDs
// sharing an id apart. The silicon id is read with raw scans over the whole
// chain, from the identification sector after the CPLD's user flash.
#include "fidq_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// The maker's signature that starts every silicon id.
const char SIID_PREFIX[] = "ZENTRL";
constexpr size_t SIID_PREFIX_BYTES = 6;
constexpr unsigned SIID_WORDS = 5;
constexpr unsigned SIID_WORD_BITS = 16;
constexpr unsigned INSTRUCTION_IDLE_CLOCKS = 16;
constexpr unsigned SIID_WORD_OFFSET = 32;  // words from the user flash's end

// The Brelk II devices whose silicon id carries the code "07".
bool is_brelk_ii_07_device(const PGM_DEVICE& device)
{
    const unsigned number = device.get_die_type();
    return number == 794 || number == 797;
}

bool is_brelk_family(const PGM_DEVICE& device)
{
    return device.get_family_type() == DEV_FAMILY_SOLLEN || device.get_family_type() == DEV_FAMILY_BRELKV;
}

bool has_siid_prefix(const unsigned char* siid)
{
    return strncasecmp(reinterpret_cast<const char*>(siid), SIID_PREFIX, SIID_PREFIX_BYTES) == 0;
}

uint32_t reversed(uint32_t value, unsigned bits)
{
    uint32_t result = 0;
    for (unsigned k = 0; k < bits; ++k)
        if ((value >> k) & 1)
            result |= 1u << (bits - 1 - k);
    return result;
}

// The devices of the index that answer to the scanned id, each name once.
std::vector<std::string> siid_candidates(uint32_t idcode)
{
    std::vector<std::string> names;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (device == nullptr || device->get_family_type() == DEV_FAMILY_GENERIC || device->is_dev_not_listed() ||
            device->is_dev_no_pof() || device->get_record_type() != PGM_DEVICE_RECORD_TYPE_DEVICE)
            continue;
        const PGM_JTAG_INFO* info = device->get_jtag_info();
        if (info == nullptr)
            continue;
        for (unsigned k = 0; k < info->get_n_idcodes(); ++k)
            if ((idcode & info->idcode_mask(k)) == info->idcode(k))
            {
                if (std::find(names.begin(), names.end(), device->get_name()) == names.end())
                    names.push_back(device->get_name());
                break;
            }
    }
    return names;
}

}  // namespace

bool FIDQ_MANAGER::check_shared_jtag_id_device_name(uint32_t device_id, std::string& name)
{
    unsigned count = 0;
    if (vji_get_local_zentrel_devices(&count, nullptr) != VJI_BUFFER_TOO_SMALL || count == 0)
        return false;
    std::vector<VJI_DEVICE> devices(count);
    unsigned i = count;
    FIDQ_MANAGER_ASSERT(vji_get_local_zentrel_devices(&i, devices.data()) == VJI_NO_ERROR);
    // The client's mask holds the bits of the id that count.
    for (unsigned k = 0; k < i && k < count; ++k)
    {
        const std::string record_name = devices[k].device_name ? devices[k].device_name : "";
        if (is_device_name_multiple(record_name) && ((device_id ^ devices[k].device_id) & devices[k].mask) == 0)
        {
            name = record_name;
            return true;
        }
    }
    return false;
}

std::string FIDQ_MANAGER::shared_id_display_name(const VJI_DEVICE& device)
{
    const std::string name = device.device_name ? device.device_name : "";
    if (is_device_name_multiple(name))
        return get_first_device_name(name) + "/..";
    std::string shared_jtag_id_name;
    if (check_shared_jtag_id_device_name(device.device_id, shared_jtag_id_name))
    {
        FIDQ_MANAGER_ASSERT(is_device_name_multiple(shared_jtag_id_name));
        return get_first_device_name(shared_jtag_id_name) + "/..";
    }
    return name;
}

void FIDQ_MANAGER::check_brelk_device(unsigned count, VJI_DEVICE* devices, std::string* devices_name,
                                      bool skip_siid)
{
    FIDQ_MANAGER_ASSERT(devices_name != NULL);
    bool lengths_known = true;
    for (unsigned i = 0; i < count; ++i)
    {
        devices_name[i] = shared_id_display_name(devices[i]);
        lengths_known = lengths_known && devices[i].instruction_length != 0 && devices[i].device_id != 0;
    }
    if (!lengths_known || skip_siid)
        return;
    if (initialize_chain() != VJI_NO_ERROR)
    {
        close_chain();
        return;
    }
    for (unsigned i = 0; i < count; ++i)
        if (!resolve_brelk_device(devices, count, i, devices_name[i]))
            break;
    close_chain();
}

bool FIDQ_MANAGER::resolve_brelk_device(const VJI_DEVICE* devices, unsigned count, unsigned target,
                                        std::string& display_name)
{
    const std::string name = devices[target].device_name ? devices[target].device_name : "";
    const PGM_DEVICE* device =
        PGM_DEVICE_INDEX::lookup_device(is_device_name_multiple(name) ? get_first_device_name(name) : name);
    if (device == nullptr || !is_brelk_family(*device))
        return true;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    FIDQ_MANAGER_ASSERT(element != NULL);
    const std::vector<PGM_FLASH_BLOCK>& blocks = element->get_device()->get_flash_blocks();
    if (blocks.empty())
        return true;  // no identification sector to read
    unsigned char siid[SIID_WORDS * 2] = {};
    if (!read_brelk_siid(*element, blocks.front(), devices, count, target, siid))
        return false;
    if (!has_siid_prefix(siid))
        return true;
    const std::vector<std::string> candidates = siid_candidates(devices[target].device_id);
    if (candidates.size() < 2)
        return true;
    for (const std::string& candidate : candidates)
    {
        bool match = false;
        if (!is_brelk_name_match_siid(candidate, siid, match))
            break;
        if (match)
        {
            display_name = candidate;
            break;
        }
    }
    return true;
}

bool FIDQ_MANAGER::read_brelk_siid(const PGM_CHAIN_ELEMENT& element, const PGM_FLASH_BLOCK& user_flash,
                                   const VJI_DEVICE* devices, unsigned count, unsigned target, unsigned char* siid)
{
    FIDQ_MANAGER_ASSERT((user_flash.size % 16) == 0);
    const unsigned width = user_flash.address_width;
    const uint32_t address = user_flash.start + user_flash.size / 16 + SIID_WORD_OFFSET;
    auto instruction = [&](PGM_INSTR_NAME which) {
        return send_tdi(element.instr(which).get_data_in_dword(0, 10), 10, true, devices, count, target) &&
               vji_run_test_idle(m_chain_handle, INSTRUCTION_IDLE_CLOCKS) == VJI_NO_ERROR;
    };
    if (!instruction(PGM_INSTR_UFM_ADDRESS) || !instruction(PGM_INSTR_ISC_ADDRESS_SHIFT) ||
        !send_tdi(reversed(address, width), width, false, devices, count, target) ||
        vji_run_test_idle(m_chain_handle, 1) != VJI_NO_ERROR || !instruction(PGM_INSTR_ISC_READ))
        return false;
    for (unsigned k = 0; k < SIID_WORDS; ++k)
    {
        uint32_t word = 0;
        if (!get_tdo(0, word, SIID_WORD_BITS, devices, count, target) ||
            vji_run_test_idle(m_chain_handle, 1) != VJI_NO_ERROR)
            return false;
        word = reversed(word, SIID_WORD_BITS);
        siid[2 * k] = static_cast<unsigned char>(word & 0xFF);
        siid[2 * k + 1] = static_cast<unsigned char>(word >> 8);
    }
    return true;
}

bool FIDQ_MANAGER::is_brelk_name_match_siid(const std::string& name, const unsigned char* siid, bool& match)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
    FIDQ_MANAGER_ASSERT(device != NULL && siid != NULL);
    match = false;
    if (!has_siid_prefix(siid))
        return false;
    const unsigned char* code = siid + SIID_PREFIX_BYTES;
    const bool brelk_ii = device->get_family_type() == DEV_FAMILY_SOLLEN;
    if (code[0] == '0' && code[1] == '4' && code[2] == 0)
        match = brelk_ii && !is_brelk_ii_07_device(*device);
    else if (code[0] == '0' && code[1] == '7' && code[2] == 0)
        match = brelk_ii && is_brelk_ii_07_device(*device);
    else if (code[0] == '1' && code[1] == '0' && code[2] == 0)
        match = device->get_family_type() == DEV_FAMILY_BRELKV && code[3] == device->get_swid(0);
    else
        return false;
    return true;
}
