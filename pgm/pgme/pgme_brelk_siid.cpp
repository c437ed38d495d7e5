// The silicon id of a Brelk II or Brelk V CPLD, read from the
// identification sector after its user flash, and the check whether the
// device is in fact a Marrele enhanced configuration device built on the
// same silicon (whose silicon id carries the code "04"; its configuration
// controller then answers two marker words and the configuration device's
// ID behind the device's user instructions).
//
// The auto-detect code of the programmer window, the chain test window and
// the fault-injection core call it for devices that answer with a Brelk
// CPLD's JTAG ID; the match of the id read against the candidates (the
// devices sharing that ID, or the window's list) and the walk that names
// the CPLDs of a scanned chain live here too. It posts nothing: false with
// the out flag clear is its only report. Whatever it opened is closed
// before it returns, also when an internal error unwinds it.
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "jtagengine.h"
#include "gen_crc.h"
#include "pgm_device_names.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char* const APPLICATION = "Programmer Auto-Detect Brelk II/V and Marrele";
// The maker's device signature that starts every silicon id.
const char MAKER_SIGNATURE[] = "ZENTRL";
constexpr size_t SIGNATURE_BYTES = 6;
const char ENHANCED_CODE[] = "04";
constexpr size_t SIID_BYTES = PGME_PROGRAMMER::BRELK_SIID_BYTES;
constexpr size_t SWID_BYTE = 9;  // a Brelk V's software id
constexpr unsigned SIID_WORDS = SIID_BYTES / 2;

// The configuration controller's marker words at address 0 and 1, and the
// address of the configuration device's ID.
constexpr uint32_t FIRST_MARKER = 0x8086E0A;
constexpr uint32_t SECOND_MARKER = 0x3806E00;
constexpr uint32_t ENHANCED_ID_ADDRESS = 1113;
constexpr unsigned ENHANCED_ID_ADDRESS_BITS = 11;
constexpr uint32_t ENHANCED_ID = 0x100A0DD;

constexpr unsigned IDLE_CLOCKS = 16;
constexpr unsigned WAIT = VJI_DR_WAIT;

// The instructions the check claims and loads, in claim order.
enum SIID_INSTRUCTION
{
    ENTER,    // enter user-flash access
    ADDRESS,  // load the flash address
    READ,     // read a 16-bit word, the address counting on
    LEAVE,    // leave user-flash access
    HUB_IR,   // the configuration controller's address
    HUB_DR,   // the configuration controller's data
    INSTRUCTION_COUNT
};
constexpr PGM_INSTR_NAME INSTRUCTION_NAMES[INSTRUCTION_COUNT] = {
    PGM_INSTR_UFM_ADDRESS, PGM_INSTR_ISC_ADDRESS_SHIFT, PGM_INSTR_ISC_READ,
    PGM_INSTR_UFM_EXIT,    PGM_INSTR_USER1,             PGM_INSTR_USER0,
};

void put_bits(std::vector<unsigned char>& bytes, uint32_t value, unsigned bits)
{
    bytes.assign((bits + 7) / 8 + 1, 0);
    for (unsigned i = 0; i < bits && i < 32; ++i)
        if ((value >> i) & 1)
            bytes[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
}

uint32_t get_bits(const unsigned char* bytes, unsigned bits)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < bits; ++i)
        if ((bytes[i / 8] >> (i % 8)) & 1)
            value |= 1u << i;
    return value;
}

// The device opened for the check: locked and claimed while it lives.
class SIID_DEVICE
{
public:
    explicit SIID_DEVICE(const PGM_CHAIN_ELEMENT& element)
    {
        for (unsigned i = 0; i < INSTRUCTION_COUNT; ++i)
        {
            m_codes[i] = element.instr(INSTRUCTION_NAMES[i]).get_data_in_dword(0, 10);
            m_claims[i] = {VJI_CLAIM_INSTRUCTION, m_codes[i]};
        }
    }
    ~SIID_DEVICE()
    {
        if (m_open == nullptr)
            return;
        vji_unlock(m_open);
        vji_close_device(m_open);
    }
    SIID_DEVICE(const SIID_DEVICE&) = delete;
    SIID_DEVICE& operator=(const SIID_DEVICE&) = delete;

    bool open(VJI_CHAIN* chain, unsigned position)
    {
        return JAPI::open_vji_device(chain, position, m_open, m_claims, INSTRUCTION_COUNT, APPLICATION, true,
                                     true) == VJI_NO_ERROR;
    }
    bool instruction(SIID_INSTRUCTION which, unsigned idle_clocks = IDLE_CLOCKS)
    {
        return vji_access_ir(m_open, m_codes[which], nullptr, 0) == VJI_NO_ERROR &&
               (idle_clocks == 0 || vji_run_test_idle(m_open, idle_clocks) == VJI_NO_ERROR);
    }
    bool delay(unsigned units) { return vji_delay(m_open, units) == VJI_NO_ERROR; }
    bool write(uint32_t value, unsigned bits)
    {
        std::vector<unsigned char> bytes;
        put_bits(bytes, value, bits);
        return vji_access_dr(m_open, bits, WAIT, 0, bits, bytes.data(), 0, 0, nullptr) == VJI_NO_ERROR;
    }
    bool read(unsigned bits, uint32_t& value)
    {
        unsigned char bytes[5] = {};
        if (vji_access_dr(m_open, bits, WAIT, 0, 0, nullptr, 0, bits, bytes) != VJI_NO_ERROR)
            return false;
        value = get_bits(bytes, bits);
        return true;
    }
    bool idle(unsigned clocks) { return vji_run_test_idle(m_open, clocks) == VJI_NO_ERROR; }

private:
    VJI_OPEN* m_open = nullptr;
    unsigned m_codes[INSTRUCTION_COUNT] = {};
    VJI_CLAIM m_claims[INSTRUCTION_COUNT] = {};
};

// The word address of the silicon id: 32 words past the user flash's end,
// shifted most significant bit first.
uint32_t siid_address(const PGM_FLASH_BLOCK& user_flash)
{
    if ((user_flash.size % 16) != 0)
        PGME_INTERNAL_ERROR("(size % 16) == 0");
    const uint32_t address = user_flash.start + user_flash.size / 16 + 32;
    const unsigned width = user_flash.address_width;
    const uint32_t low_bits = width >= 32 ? address : address & ((1u << width) - 1);
    return gen_reverse_bits(low_bits, width);
}

bool read_siid_words(SIID_DEVICE& device, const PGM_FLASH_BLOCK& user_flash, uint32_t (&words)[SIID_WORDS])
{
    const unsigned width = user_flash.address_width;
    if (!device.instruction(ENTER) || !device.delay(1) || !device.instruction(ADDRESS) ||
        !device.write(siid_address(user_flash), width) || !device.idle(1) || !device.instruction(READ))
        return false;
    for (uint32_t& word : words)
        if (!device.read(16, word) || !device.idle(1))
            return false;
    return device.instruction(LEAVE) && device.delay(500);
}

// Each word's bits come most significant first; the buffer keeps them low
// byte first.
void store_siid(const uint32_t (&words)[SIID_WORDS], unsigned char* buffer)
{
    for (unsigned k = 0; k < SIID_WORDS; ++k)
    {
        const uint32_t word = gen_reverse_bits(words[k], 16);
        buffer[2 * k] = static_cast<unsigned char>(word & 0xFF);
        buffer[2 * k + 1] = static_cast<unsigned char>(word >> 8);
    }
}

// A 32-bit word of the configuration controller read as eight 4-bit scans.
bool read_nibbles(SIID_DEVICE& device, uint32_t& word)
{
    word = 0;
    for (unsigned k = 0; k < 8; ++k)
    {
        uint32_t nibble = 0;
        if (!device.read(4, nibble))
            return false;
        word |= nibble << (4 * k);
    }
    return true;
}

// False on a JTAG error; enhanced tells what the controller answered.
bool check_enhanced(SIID_DEVICE& device, bool& enhanced)
{
    enhanced = false;
    uint32_t first = 0, second = 0;
    if (!device.instruction(HUB_IR, 0) || !device.write(0, 32) || !device.instruction(HUB_DR, 0) ||
        !read_nibbles(device, first) || !read_nibbles(device, second))
        return false;
    if (first != FIRST_MARKER || second != SECOND_MARKER)
        return true;
    uint32_t id = 0;
    if (!device.instruction(HUB_IR, 0) || !device.write(ENHANCED_ID_ADDRESS, ENHANCED_ID_ADDRESS_BITS) ||
        !device.instruction(HUB_DR, 0) || !device.read(32, id))
        return false;
    enhanced = id == ENHANCED_ID;
    return true;
}

// The silicon id of the opened device into the buffer, and whether it is an
// enhanced configuration device.
bool read_siid(SIID_DEVICE& device, const PGM_FLASH_BLOCK& user_flash, unsigned char* buffer, bool& enhanced)
{
    uint32_t words[SIID_WORDS] = {};
    if (!read_siid_words(device, user_flash, words))
        return false;
    store_siid(words, buffer);
    if (std::memcmp(buffer, MAKER_SIGNATURE, SIGNATURE_BYTES) != 0)
        return false;
    if (std::memcmp(buffer + SIGNATURE_BYTES, ENHANCED_CODE, 2) != 0)
        return true;
    if (!check_enhanced(device, enhanced))
    {
        enhanced = false;
        return false;
    }
    return true;
}

// The listed device records that answer with the JTAG id, each name once.
std::vector<const PGM_DEVICE*> devices_sharing(uint32_t idcode)
{
    std::vector<const PGM_DEVICE*> sharing;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        if (device == nullptr || device->has_feature(PGM_FAMILY_FEATURE::UNDESCRIBED_DEVICE) ||
            device->is_dev_not_listed() || device->is_dev_no_pof() ||
            device->get_record_type() != PGM_DEVICE_RECORD_TYPE_DEVICE)
            continue;
        const PGM_JTAG_INFO* info = device->get_jtag_info();
        if (info == nullptr || !info->compare_idcode(idcode))
            continue;
        const auto same_name = [device](const PGM_DEVICE* known) { return known->get_name() == device->get_name(); };
        if (std::none_of(sharing.begin(), sharing.end(), same_name))
            sharing.push_back(device);
    }
    return sharing;
}

// The code after the signature, two characters and a zero byte.
bool has_code(const unsigned char* siid, const char* code)
{
    return siid[SIGNATURE_BYTES] == code[0] && siid[SIGNATURE_BYTES + 1] == code[1] && siid[SIGNATURE_BYTES + 2] == 0;
}

}  // namespace

bool PGME_PROGRAMMER::brelk_siid_matches(const PGM_DEVICE& device, const unsigned char* siid, bool& match)
{
    match = false;
    if (std::memcmp(siid, MAKER_SIGNATURE, SIGNATURE_BYTES) != 0)
        return false;
    const bool names_swid = device.has_feature(PGM_FAMILY_FEATURE::SIID_NAMES_SWID);
    // The Brelk II CPLDs: flash CPLDs whose silicon id names no software id.
    const bool brelk_ii = device.is_flash_cpld() && !names_swid;
    if (has_code(siid, "04"))
        match = brelk_ii && !device.has_siid_code_07();
    else if (has_code(siid, "07"))
        match = brelk_ii && device.has_siid_code_07();
    else if (has_code(siid, "10"))
        match = names_swid && brelk_siid_fits_swid(device, siid, SIID_BYTES);
    else
        return false;
    return true;
}

bool PGME_PROGRAMMER::brelk_siid_fits_swid(const PGM_DEVICE& device, const unsigned char* siid, size_t bytes)
{
    if (!device.has_feature(PGM_FAMILY_FEATURE::SIID_NAMES_SWID))
        return true;
    return bytes > SWID_BYTE && siid[SWID_BYTE] == device.get_swid(0);
}

bool PGME_PROGRAMMER::name_by_brelk_siid(VJI_HARDWARE* hardware, const std::string& record_name, uint32_t idcode,
                                         unsigned position, std::string& name)
{
    const PGM_DEVICE* recorded = PGM_DEVICE_INDEX::lookup_device(record_name);
    if (recorded == nullptr || !recorded->is_flash_cpld())
        return true;
    unsigned char siid[SIID_BYTES] = {};
    unsigned char* buffer = siid;
    bool enhanced = false;
    if (!get_brelk_siid(hardware, record_name, &buffer, nullptr, 0, position, enhanced))
        return false;
    // A Marrele configuration device is none of the CPLDs.
    if (enhanced)
        return true;
    const std::vector<const PGM_DEVICE*> sharing = devices_sharing(idcode);
    if (sharing.size() < 2)
        return true;
    const PGM_DEVICE* picked = nullptr;
    if (!pick_by_brelk_siid(sharing, siid, picked))
        return false;
    if (picked != nullptr)
        name = picked->get_name();
    return true;
}

bool PGME_PROGRAMMER::pick_by_brelk_siid(const std::vector<const PGM_DEVICE*>& candidates, const unsigned char* siid,
                                         const PGM_DEVICE*& picked)
{
    picked = nullptr;
    for (const PGM_DEVICE* candidate : candidates)
    {
        bool match = false;
        if (!brelk_siid_matches(*candidate, siid, match))
            return false;
        if (match)
        {
            picked = candidate;
            return true;
        }
    }
    return true;
}

bool PGME_PROGRAMMER::brelk_chain_checkable(const VJI_DEVICE* devices, unsigned count)
{
    const auto scannable = [](const VJI_DEVICE& device) {
        return device.instruction_length != 0 && device.device_id != 0;
    };
    return count != 0 && std::all_of(devices, devices + count, scannable);
}

void PGME_PROGRAMMER::name_brelk_chain(VJI_HARDWARE* hardware, const VJI_DEVICE* devices, unsigned count,
                                       std::string* names)
{
    if (hardware == nullptr)
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        const std::string scanned = devices[i].device_name ? devices[i].device_name : "";
        const std::string record = pgm_device_name_is_multiple(scanned) ? pgm_first_device_name(scanned) : scanned;
        if (!name_by_brelk_siid(hardware, record, devices[i].device_id, i, names[i]))
            return;
    }
}

bool PGME_PROGRAMMER::get_brelk_siid(VJI_HARDWARE* hardware, std::string name, unsigned char** siid, VJI_DEVICE*,
                                     unsigned, unsigned position, bool& is_enhanced)
{
    is_enhanced = false;
    if (hardware == nullptr || siid == nullptr || *siid == nullptr)
        return false;
    if (name.empty())
        PGME_INTERNAL_ERROR("!name.empty()");
    const PGM_DEVICE* record = PGM_DEVICE_INDEX::lookup_device(name);
    if (record == nullptr)
        PGME_INTERNAL_ERROR("device != NULL");
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(record);
    const bool identified = lookup_device(element.get(), PGMIO_CONFIG_SCHEME(0));
    SIID_DEVICE device(*element);
    if (!device.open(hardware->chain_id, position) || !identified)
        return false;
    // A device without a flash description has no silicon id to read.
    const std::vector<PGM_FLASH_BLOCK>& blocks = element->get_device()->get_flash_blocks();
    if (blocks.empty())
        return false;
    return read_siid(device, blocks.front(), *siid, is_enhanced);
}
