// The CPLD identity check of PGMTQ_MANAGER: display names for the devices of
// a scanned chain, and the silicon id that tells apart the Brelk II and
// Brelk V CPLDs answering with one JTAG id. The silicon id is read from the
// identification sector after the CPLD's user flash with scans of the whole
// opened chain, every other device in bypass.
#include "pgmtq_manager.h"

#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgmtq_internal_error.h"
#include "pgmwq.h"

#include <algorithm>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_manager";
// The maker's signature that starts every silicon id, as the engine's check reads it.
const char k_maker[] = "ZENTRL";
constexpr size_t k_maker_bytes = 6;
constexpr unsigned k_siid_words = 5;
constexpr unsigned k_word_bits = 16;
constexpr unsigned k_instruction_bits = 10;
constexpr unsigned k_instruction_idle = 16;
constexpr unsigned k_siid_offset = 32;  // words after the user flash

uint32_t reversed(uint32_t value, unsigned bits)
{
    uint32_t result = 0;
    for (unsigned k = 0; k < bits; ++k)
        if ((value >> k) & 1)
            result |= 1u << (bits - 1 - k);
    return result;
}

bool is_brelk_family(const PGM_DEVICE& device)
{
    return device.get_family_type() == DEV_FAMILY_SOLLEN || device.get_family_type() == DEV_FAMILY_BRELKV;
}

std::string record_name(const VJI_DEVICE& device)
{
    return device.device_name ? device.device_name : "";
}

QString display_name(const VJI_DEVICE& device)
{
    const std::string name = record_name(device);
    if (is_device_name_multiple(name))
        return QString::fromStdString(get_first_device_name(name) + "/..");
    std::string shared;
    if (check_shared_jtag_id_device_name(device.device_id, shared))
    {
        if (!is_device_name_multiple(shared))
            PGMTQ_INTERNAL_ERROR("is_device_name_multiple(shared_jtag_id_name)", k_source);
        return QString::fromStdString(get_first_device_name(shared) + "/..");
    }
    return QString::fromStdString(name);
}

// The database devices, each name once, that the code may stand for.
std::vector<std::string> siid_candidates(uint32_t idcode)
{
    std::vector<std::string> names;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (!device || device->get_family_type() == DEV_FAMILY_GENERIC || device->is_dev_not_listed() ||
            device->is_dev_no_pof() || device->get_record_type() != PGM_DEVICE_RECORD_TYPE_DEVICE)
            continue;
        const PGM_JTAG_INFO* info = device->get_jtag_info();
        if (!info || !info->compare_idcode(idcode))
            continue;
        if (std::find(names.begin(), names.end(), device->get_name()) == names.end())
            names.push_back(device->get_name());
    }
    return names;
}

PGM_BIT_ARRAY bits_of(uint32_t value, unsigned length)
{
    PGM_BIT_ARRAY bits(length);
    for (unsigned k = 0; k < length && k < 32; ++k)
        if ((value >> k) & 1)
            bits[k] = true;
    return bits;
}

// One array a device: the target's bits, the others BYPASS (instruction
// scans) or their one bypass bit (data scans).
std::vector<PGM_BIT_ARRAY> scan_arrays(unsigned value, unsigned length, bool ir, const VJI_DEVICE* devices,
                                       unsigned count, unsigned target)
{
    std::vector<PGM_BIT_ARRAY> arrays;
    for (unsigned i = 0; i < count; ++i)
    {
        if (i == target)
        {
            if (ir && devices[i].instruction_length != k_instruction_bits)
                PGMTQ_INTERNAL_ERROR("device_list[i].instruction_length == 10", k_source);
            arrays.push_back(bits_of(value, ir ? k_instruction_bits : length));
        }
        else if (ir)
        {
            PGM_BIT_ARRAY ones;
            ones.init_array(true, devices[i].instruction_length);
            arrays.push_back(ones);
        }
        else
            arrays.push_back(PGM_BIT_ARRAY(1));
    }
    return arrays;
}

}  // namespace

unsigned make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi, unsigned char** stream)
{
    unsigned total = 0;
    for (const PGM_BIT_ARRAY& array : tdi)
        total += array.n_bits();
    *stream = total ? new unsigned char[(total + 7) / 8]() : nullptr;
    unsigned at = 0;
    for (auto array = tdi.rbegin(); array != tdi.rend(); ++array)
        for (unsigned k = 0; k < array->n_bits(); ++k, ++at)
            if ((*array)[k])
                (*stream)[at / 8] |= 1u << (at % 8);
    return total;
}

unsigned make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi, unsigned char** stream,
                                         unsigned char** capture)
{
    const unsigned total = make_last_to_first_shift_stream(tdi, stream);
    *capture = total ? new unsigned char[(total + 7) / 8]() : nullptr;
    return total;
}

bool PGMTQ_MANAGER::send_tdi(unsigned value, unsigned length, bool ir, VJI_DEVICE* devices, unsigned count,
                             unsigned target)
{
    unsigned char* raw = nullptr;
    const unsigned total = make_last_to_first_shift_stream(scan_arrays(value, length, ir, devices, count, target), &raw);
    std::unique_ptr<unsigned char[]> stream(raw);
    if (ir)
        return vji_access_ir(m_opened, total, stream.get(), nullptr, 0) == VJI_NO_ERROR;
    return vji_access_dr(m_opened, total, VJI_DR_WAIT, 0, total, stream.get(), 0, 0, nullptr) == VJI_NO_ERROR;
}

bool PGMTQ_MANAGER::get_tdo(unsigned value, unsigned& result, unsigned length, VJI_DEVICE* devices, unsigned count,
                            unsigned target)
{
    unsigned char* raw = nullptr;
    unsigned char* raw_capture = nullptr;
    const unsigned total = make_last_to_first_shift_stream(scan_arrays(value, length, false, devices, count, target),
                                                           &raw, &raw_capture);
    std::unique_ptr<unsigned char[]> stream(raw);
    std::unique_ptr<unsigned char[]> capture(raw_capture);
    if (vji_access_dr(m_opened, total, VJI_DR_WAIT, 0, total, stream.get(), 0, total, capture.get()) != VJI_NO_ERROR)
        return false;
    // The devices after the target (nearer TDO) each put one bypass bit first.
    const unsigned start = count - target - 1;
    result = 0;
    for (unsigned k = 0; k < length; ++k)
        result |= unsigned((capture[(start + k) / 8] >> ((start + k) % 8)) & 1) << k;
    return true;
}

void PGMTQ_MANAGER::check_brelk_device(unsigned count, VJI_DEVICE* devices, QString* names, bool skip)
{
    if (!names)
        PGMTQ_INTERNAL_ERROR("devices_name != NULL", k_source);
    bool scannable = true;
    for (unsigned i = 0; i < count; ++i)
    {
        names[i] = display_name(devices[i]);
        scannable = scannable && devices[i].instruction_length != 0 && devices[i].device_id != 0;
    }
    if (!scannable || skip || count == 0)
        return;
    if (initialize_chain(0) != VJI_NO_ERROR)
    {
        close_chain();
        return;
    }
    for (unsigned i = 0; i < count; ++i)
        if (!read_brelk_siid(count, devices, i, names[i]))
            break;
    close_chain();
}

// False when the walk stops at this device.
bool PGMTQ_MANAGER::read_brelk_siid(unsigned count, VJI_DEVICE* devices, unsigned target, QString& name)
{
    const std::string recorded = record_name(devices[target]);
    const PGM_DEVICE* device =
        PGM_DEVICE_INDEX::lookup_device(is_device_name_multiple(recorded) ? get_first_device_name(recorded) : recorded);
    if (!device || !is_brelk_family(*device))
        return true;
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), false, nullptr, false,
                                                 PGM_CHAIN_ELEMENT::get_bitstream_mode(PGM_JTAG), true, false))
        return false;
    const std::vector<PGM_FLASH_BLOCK>& blocks = element->get_device()->get_flash_blocks();
    if (blocks.empty())
        return false;  // no identification sector to read
    const PGM_FLASH_BLOCK& user_flash = blocks.front();
    if (user_flash.size % 16 != 0)
        PGMTQ_INTERNAL_ERROR("(size % 16) == 0", k_source);
    const unsigned width = user_flash.address_width;
    const uint32_t address = user_flash.start + user_flash.size / 16 + k_siid_offset;
    auto instruction = [&](PGM_INSTR_NAME which) {
        return send_tdi(element->instr(which).get_data_in_dword(0, k_instruction_bits), k_instruction_bits, true,
                        devices, count, target) &&
               vji_run_test_idle(m_opened, k_instruction_idle) == VJI_NO_ERROR;
    };
    if (!instruction(PGM_INSTR_UFM_ADDRESS) || !instruction(PGM_INSTR_ISC_ADDRESS_SHIFT) ||
        !send_tdi(reversed(address, width), width, false, devices, count, target) ||
        vji_run_test_idle(m_opened, 1) != VJI_NO_ERROR || !instruction(PGM_INSTR_ISC_READ))
        return false;
    char siid[k_siid_words * 2] = {};
    for (unsigned k = 0; k < k_siid_words; ++k)
    {
        unsigned word = 0;
        if (!get_tdo(0, word, k_word_bits, devices, count, target) || vji_run_test_idle(m_opened, 1) != VJI_NO_ERROR)
            return false;
        word = reversed(word, k_word_bits);
        siid[2 * k] = char(word & 0xFF);
        siid[2 * k + 1] = char(word >> 8);
    }
    if (strncasecmp(siid, k_maker, k_maker_bytes) != 0)
        return false;
    const std::vector<std::string> candidates = siid_candidates(devices[target].device_id);
    if (candidates.size() < 2)
        return true;
    for (const std::string& candidate : candidates)
    {
        bool matched = false;
        if (!is_brelk_name_match_siid(candidate, siid, matched))
            return false;  // an undecided text ends the walk after this device
        if (matched)
        {
            name = QString::fromStdString(candidate);
            return true;
        }
    }
    return true;
}
