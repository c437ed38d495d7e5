/*
 * Turns requests for supplies, pins, header levels and delays into packed values sent to the chain
 * as numbered parameters. Start-up resets the unit, reads the adapter's ID, looks up its mapping,
 * checks it against the device and sends the JTAG pin map; the nominal supply and the continuity
 * test follow. That order matters, because pin channels and the expected continuity mask come from
 * m_mapping, which is null until find_adapter has found the adapter. Supply values come from
 * m_table, set once in the constructor.
 */
#include "pgme_hw_algorithm.h"

#include "pgme_adapter_catalogue_scope.h"
#include "pgme_hw_sequence.h"
#include "pgme_msgs.h"
#include "pgme_set_parameter_buffer.h"
#include "pgmio_adapter_manager.h"
#include "pgmio_pcf_info.h"
#include "progdata.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr uint32_t ALL_ON = 255;
constexpr unsigned SPLIT_SUPPLY_ADAPTER = 122;
constexpr uint16_t DIE_TYPE_RECORD = 19;
constexpr unsigned MASK_WORDS = 128;  // channels 0 to 2047

// The supply entries of each voltage kind: channels 3, 2, 0 and 1.
constexpr std::array<std::array<uint8_t, 4>, 16> KIND_ENTRIES = {{
    {2, 0, 0, 0},     {5, 6, 7, 8},     {9, 10, 11, 12},  {64, 65, 67, 68}, {60, 61, 62, 63}, {56, 57, 58, 59},
    {52, 53, 54, 55}, {48, 49, 50, 51}, {44, 45, 46, 47}, {40, 41, 42, 43}, {36, 37, 38, 39}, {32, 33, 34, 35},
    {28, 29, 30, 31}, {23, 24, 26, 27}, {13, 14, 16, 17}, {18, 19, 21, 22},
}};

bool device_number_in(DEV_DEVICE_ENUM device, unsigned first, unsigned last)
{
    return unsigned(device) >= first && unsigned(device) <= last;
}

const char* parameter_use(unsigned number)
{
    switch (number)
    {
    case PGME_HW_JTAG_PINS_ON: return "the JTAG pins switched on";
    case PGME_HW_RESET_JTAG: return "the JTAG reset";
    case PGME_HW_JTAG_PIN_MAP: return "the JTAG pin map";
    case PGME_HW_RENDAL_PINS: return "the Rendal pin set-up";
    case PGME_HW_RESET: return "the unit's reset";
    case PGME_HW_M1_START: return "the Marrel1 start";
    case PGME_HW_M1_SELECT_BLOCK: return "the Marrel1 block selection";
    case PGME_HW_PULSE_LENGTH: return "the programming pulse length";
    case PGME_HW_M1_PROGRAM_BLOCKS: return "the Marrel1 block count";
    case PGME_HW_M1_STATUS_BLOCK: return "the Marrel1 status block";
    case PGME_HW_M1_EMPTY_BLOCK: return "the Marrel1 empty block";
    case PGME_HW_ADAPTER_ID: return "the adapter ID";
    case PGME_HW_CONTINUITY_STATUS: return "the pin-continuity status";
    case PGME_HW_CONTINUITY_RESULT: return "the pin-continuity result";
    case PGME_HW_M1_READ_WORD: return "a Marrel1 word read";
    case PGME_HW_M1_BLOCK_STATUS: return "the Marrel1 block status";
    case PGME_HW_CONTINUITY_MASK: return "the pin-continuity mask";
    case PGME_HW_PIN_DIR: return "a pin direction";
    case PGME_HW_PIN_DATA: return "a pin level";
    case PGME_HW_M1_SIID_ADDRESS: return "the Marrel1 silicon ID address";
    case PGME_HW_M1_READ_SETUP: return "the Marrel1 read set-up";
    case PGME_HW_M1_PROGRAM_DATA: return "the Marrel1 program data";
    case PGME_HW_HEADER_LEVEL: return "a header level";
    case PGME_HW_VOLTAGE: return "a supply voltage";
    case PGME_HW_GROUP_DIR: return "a pin group direction";
    case PGME_HW_GROUP_DATA: return "a pin group level";
    case PGME_HW_SWITCH: return "the supply switch";
    case PGME_HW_DELAY: return "a delay";
    case PGME_HW_NOMINAL_VOLTAGE: return "the nominal voltage";
    default: return "a parameter";
    }
}

// The unit holds one device, device 1 of the run.
VJI_ERROR post_refusal(VJI_ERROR code, unsigned number, const char* verb)
{
    // Success posts nothing; a refusal is posted and its code handed back unchanged, so callers
    // can still act on it.
    if (code == VJI_NO_ERROR)
        return code;
    char text[160];
    std::snprintf(text, sizeof(text), "the in-socket programming unit refused to %s parameter %u (%s) -- error %d",
                  verb, number, parameter_use(number), int(code));
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(1, text));
    return code;
}

}  // namespace

PGME_HW_ALGORITHM::PGME_HW_ALGORITHM(VJI_OPEN* open, VJI_CHAIN* chain, PGM_CHAIN_ELEMENT* element)
    : m_open(open), m_chain(chain), m_element(element)
{
    // Without an element or its tree m_table stays null and entry() answers 0, so supplies taken
    // from the table come out as 0.
    PGMIO_PCF_INFO* info = element ? element->get_pcf_tree() : nullptr;
    if (info == nullptr)
        return;
    PGME_ASSERT(info->get_current_index() < info->get_n_packages());
    m_table = info->get_package(info->get_current_index()).parameter_table;
}

VJI_ERROR PGME_HW_ALGORITHM::set_parameter(VJI_CHAIN* chain, unsigned number, uint32_t value)
{
    const char name[2] = {char(number & 0xFF), '\0'};
    return post_refusal(vji_set_parameter(chain, name, value), number, "set");
}

VJI_ERROR PGME_HW_ALGORITHM::set_parameter(VJI_CHAIN* chain, unsigned number, const unsigned char* bytes,
                                           uint32_t length)
{
    const char name[2] = {char(number & 0xFF), '\0'};
    return post_refusal(vji_set_parameter(chain, name, bytes, length), number, "set");
}

VJI_ERROR PGME_HW_ALGORITHM::get_parameter(VJI_CHAIN* chain, unsigned number, uint32_t& value, bool post)
{
    const char name[2] = {char(number & 0xFF), '\0'};
    unsigned read = 0;
    const VJI_ERROR code = vji_get_parameter(chain, name, &read);
    // Overwritten even when the read fails, and then 0 unless the call stored something.
    value = read;
    return post ? post_refusal(code, number, "read") : code;
}

VJI_ERROR PGME_HW_ALGORITHM::enable_jtag_pins() { return set_parameter(m_chain, PGME_HW_JTAG_PINS_ON, ALL_ON); }
VJI_ERROR PGME_HW_ALGORITHM::reset_jtag() { return set_parameter(m_chain, PGME_HW_RESET_JTAG, ALL_ON); }
VJI_ERROR PGME_HW_ALGORITHM::setup_rendal_pins() { return set_parameter(m_chain, PGME_HW_RENDAL_PINS, ALL_ON); }

VJI_ERROR PGME_HW_ALGORITHM::set_pulse_length(uint32_t length)
{
    return set_parameter(m_chain, PGME_HW_PULSE_LENGTH, length);
}

// Control sits above the pin's 8 bits: pin 1 with control 3 is sent as 0x301, pin 255 with control
// 4 as 0x4FF.
VJI_ERROR PGME_HW_ALGORITHM::set_header_level(uint32_t pin, uint32_t control)
{
    return set_parameter(m_chain, PGME_HW_HEADER_LEVEL, control << 8 | (pin & 0xFF));
}

// The channel takes the low 8 bits and the voltage the 24 above: 3300 on channel 2 is 0xCE402.
VJI_ERROR PGME_HW_ALGORITHM::set_voltage(uint32_t channel, uint32_t millivolts)
{
    return set_parameter(m_chain, PGME_HW_VOLTAGE, millivolts << 8 | (channel & 0xFF));
}

VJI_ERROR PGME_HW_ALGORITHM::delay(uint32_t count) { return set_parameter(m_chain, PGME_HW_DELAY, count); }
VJI_ERROR PGME_HW_ALGORITHM::turn_switch(uint32_t level) { return set_parameter(m_chain, PGME_HW_SWITCH, level); }

// The bytes are not masked, so first and second must each fit in 8 bits. Group 3 with 0x0D and
// 0xF2 gives 0x30DF2.
VJI_ERROR PGME_HW_ALGORITHM::mod_channel_group_dir(uint32_t group, uint32_t first, uint32_t second)
{
    return set_parameter(m_chain, PGME_HW_GROUP_DIR, group << 16 | first << 8 | second);
}

VJI_ERROR PGME_HW_ALGORITHM::mod_channel_group_data(uint32_t group, uint32_t first, uint32_t second)
{
    return set_parameter(m_chain, PGME_HW_GROUP_DATA, group << 16 | first << 8 | second);
}

VJI_ERROR PGME_HW_ALGORITHM::set_nominal_voltage()
{
    return set_parameter(m_chain, PGME_HW_NOMINAL_VOLTAGE, entry(2));
}

// A pin without a channel, or a missing mapping, counts as success and sends nothing, so a
// sequence can name pins that an adapter lacks. Channel 7 at level 1 is sent as 0x701.
VJI_ERROR PGME_HW_ALGORITHM::set_pin_data(const std::string& pin, uint32_t level)
{
    const int channel = m_mapping ? m_mapping->get_pin_to_channel(pin) : -1;
    if (channel < 0)
        return VJI_NO_ERROR;
    return set_parameter(m_chain, PGME_HW_PIN_DATA, uint32_t(channel) << 8 | (level & 1));
}

VJI_ERROR PGME_HW_ALGORITHM::set_pin_dir(const std::string& pin, uint32_t direction)
{
    const int channel = m_mapping ? m_mapping->get_pin_to_channel(pin) : -1;
    // Unlike in set_pin_data, channel 0 is an error here: nothing is sent or posted, and a checked
    // sequence step stops the run on this code.
    if (channel == 0)
        return PGME_HW_PIN_ON_CHANNEL_0;
    if (channel < 0)
        return VJI_NO_ERROR;
    return set_parameter(m_chain, PGME_HW_PIN_DIR, uint32_t(channel) << 8 | (direction & 1));
}

// Arguments come in the channel order 3, 2, 0, 1 of KIND_ENTRIES but are applied as 3, 0, 1, 2.
// Channel 3 gets a delay to itself before the others follow. The first failure leaves the later
// channels untouched.
VJI_ERROR PGME_HW_ALGORITHM::set_voltages(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const std::array<std::pair<uint32_t, uint32_t>, 4> steps = {{{0, c}, {1, d}, {2, b}}};
    VJI_ERROR code = set_voltage(3, a);
    if (code == VJI_NO_ERROR)
        code = delay(1000);
    for (size_t i = 0; i < 3 && code == VJI_NO_ERROR; ++i)
        code = set_voltage(steps[i].first, steps[i].second);
    return code == VJI_NO_ERROR ? delay(1000) : code;
}

// Succeeds without sending anything for adapters other than 122, so sequences can include it
// unconditionally. It needs the ID stored by find_adapter.
VJI_ERROR PGME_HW_ALGORITHM::set_split_vcc_param()
{
    if (m_mapping == nullptr || m_adapter_id != SPLIT_SUPPLY_ADAPTER)
        return VJI_NO_ERROR;
    VJI_ERROR code = set_voltage(2, 3300);
    if (code == VJI_NO_ERROR)
        code = delay(1000);
    return code == VJI_NO_ERROR ? set_header_level(128, 3) : code;
}

bool PGME_HW_ALGORITHM::reset_hardware()
{
    return set_parameter(m_chain, PGME_HW_RESET, ALL_ON) == VJI_NO_ERROR;
}

// The kind picks a row of KIND_ENTRIES, whose numbers are indexes into the device's table. Kind 1
// with flag 0 puts entry 5 on channel 3, 6 on channel 2, 7 on channel 0 and 8 on channel 1. Kinds
// from 16 up are rejected before anything is sent. The pulse length is not applied here.
bool PGME_HW_ALGORITHM::adjust_voltages(HW_PGM_SETUP setup)
{
    if (setup.kind >= KIND_ENTRIES.size())
        return false;
    const std::array<uint8_t, 4>& e = KIND_ENTRIES[setup.kind];
    const uint32_t channel3 = entry(e[0]);
    // Kind 0 powers the nominal supply alone.
    if (setup.kind == 0)
        return set_voltages(channel3, 0, 0, 0) == VJI_NO_ERROR;
    const uint32_t channel2 = setup.flag == 16 ? channel3 : entry(e[1]);
    return set_voltages(channel3, channel2, entry(e[2]), entry(e[3])) == VJI_NO_ERROR;
}

// Records of type 19 are matched by die type alone, others by die type and sub-kind. A missing
// device or mapping gives false without a message; only a mismatch posts one.
bool PGME_HW_ALGORITHM::check_adapter_device_compatibility()
{
    const PGM_DEVICE* device = m_element ? m_element->get_device() : nullptr;
    if (device == nullptr || m_mapping == nullptr)
        return false;
    const bool supported = device->get_record_type() == DIE_TYPE_RECORD
                               ? m_mapping->is_die_type_supported(device->get_die_type())
                               : m_mapping->is_device_supported(device->get_die_type(), device->get_sub_kind());
    if (!supported)
        pgme_post(MSG_PGME::E::WRONG_ADAPTER_ERROR(device->get_name()));
    return supported;
}

bool PGME_HW_ALGORITHM::find_adapter(unsigned id)
{
    m_mapping = PGMIO_ADAPTER_MANAGER::get_instance()->get_adapter_info(id);
    if (m_mapping == nullptr)
    {
        pgme_post(MSG_PGME::E::UNSUPPORTED_ADAPTER());
        return false;
    }
    // Stored only once the mapping is found, so a failed lookup keeps the previous ID, at first
    // DEFAULT_ADAPTER_ID.
    m_adapter_id = id;
    return check_adapter_device_compatibility();
}

// Needs m_mapping set. Each channel is cut to 8 bits, so -1 becomes 0xFF. Channels 1, 2, 3 and 4
// for tck, tdi, tdo and tms are sent as 0x01020304.
VJI_ERROR PGME_HW_ALGORITHM::set_jtag_pin_map()
{
    auto channel = [&](const char* pin) { return uint32_t(m_mapping->get_pin_to_channel(pin)) & 0xFF; };
    return set_parameter(m_chain, PGME_HW_JTAG_PIN_MAP,
                         channel("tck") << 24 | channel("tdi") << 16 | channel("tdo") << 8 | channel("tms"));
}

bool PGME_HW_ALGORITHM::initialize_hardware_adapter()
{
    if (!reset_hardware())
        return false;
    uint32_t id = 0;
    if (get_parameter(m_chain, PGME_HW_ADAPTER_ID, id) != VJI_NO_ERROR)
        return false;
    pgme_msg_debug("Adapter Id %d", int(id));
    // Covers just the lookup and the pin map; a caller that goes on using m_mapping holds a scope
    // of its own.
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    return find_adapter(id) && set_jtag_pin_map() == VJI_NO_ERROR;
}

// Sends the unit a mask of the channels expected to make contact, reads back a status and one
// result word per mask word, then decides. Two ranges of device numbers are judged first by which
// of their pair channels answered; otherwise status 0 is a pass.
bool PGME_HW_ALGORITHM::pin_continuity_check()
{
    const PGM_DEVICE* device = m_element ? m_element->get_device() : nullptr;
    if (m_mapping == nullptr || device == nullptr)
        return false;
    // Expected: every adapter pin and every pin of the device.
    std::array<uint16_t, MASK_WORDS> expected{};
    int highest = -1;
    auto expect = [&](const PGMIO_CHANNEL_PIN_PAIR& pair) {
        if (pair.channel < 0 || pair.channel >= int(MASK_WORDS * 16))
            return;
        // Channel 37 is bit 5 of word 2. A channel listed for both adapter and device sets the
        // same bit twice, which changes nothing.
        expected[pair.channel / 16] |= uint16_t(1u << (pair.channel % 16));
        highest = std::max(highest, pair.channel);
    };
    for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_mapping->get_pin_pairs())
        expect(pair);
    const DEV_DEVICE_ENUM number = device->get_die_type();
    for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_mapping->get_p2c_list(number))
        expect(pair);
    const bool pair_family = device_number_in(number, 295, 297) || device_number_in(number, 807, 809);
    std::array<uint16_t, MASK_WORDS> compare = expected;
    if (pair_family)
        compare[1] &= 0x4;  // channel 18 alone of the second word
    if (highest < 1)
        return false;
    // Only the words up to the highest channel are sent: channel 40 as the highest gives 3 words,
    // with that count in front.
    const unsigned n = unsigned(highest) / 16 + 1;
    SET_PARAMETER_BUFFER buffer;
    buffer.add_int(n);
    buffer.add_raw(expected.data(), n);
    if (set_parameter(m_chain, PGME_HW_CONTINUITY_MASK, buffer.data(), buffer.length()) != VJI_NO_ERROR)
        return false;
    uint32_t status = 0;
    if (get_parameter(m_chain, PGME_HW_CONTINUITY_STATUS, status) != VJI_NO_ERROR)
        return false;
    std::array<uint16_t, MASK_WORDS> result{};
    for (unsigned w = 0; w < n; ++w)
    {
        uint32_t word = 0;
        if (get_parameter(m_chain, PGME_HW_CONTINUITY_RESULT, word) != VJI_NO_ERROR)
            return false;
        result[w] = uint16_t(word);
    }
    // Devices that sit in pairs' adapters compare under the reduced mask
    // when one of their pair channels answered.
    bool compared = false;
    auto compare_masked = [&] {
        compared = true;
        bool equal = true;
        for (unsigned w = 0; w < n; ++w)
        {
            // Narrowed in place, so after a failed comparison the choice of message below looks at
            // the masked bits alone.
            result[w] &= compare[w];
            equal = equal && result[w] == compare[w];
        }
        return equal;
    };
    if (device_number_in(number, 295, 297))
    {
        // Channels 16 and 17. Both set, or one of them together with channel 1, means more than
        // one device; with exactly one set, a matching masked comparison passes whatever the
        // status says.
        const unsigned p = result[1] & 3;
        if (p == 3 || (p != 0 && (result[0] & 0x2)))
        {
            pgme_post(MSG_PGME::E::MULTIPLE_DEVICES());
            return false;
        }
        if (p != 0 && compare_masked())
            return true;
    }
    else if (device_number_in(number, 807, 809))
    {
        // Here the pair is channels 24 and 25. Exactly one must have answered for the masked
        // comparison; with both or neither, the status decides.
        const unsigned p = result[1] & 0x300;
        if ((p == 0x100 || p == 0x200) && compare_masked())
            return true;
    }
    // After a failed masked comparison, status 0 no longer counts as a pass.
    if (!compared && status == 0)
        return true;
    // One answering channel is enough for a continuity error; the socket is reported empty only
    // when all n words are 0.
    const bool any = std::any_of(result.begin(), result.begin() + n, [](uint16_t word) { return word != 0; });
    if (any)
        pgme_post(MSG_PGME::E::FAILED_CONTINUITY());
    else
        pgme_post(MSG_PGME::E::SOCKET_EMPTY());
    return false;
}

// A clear bit marks a failing channel. The pin posted is the first in the adapter's pair order,
// which need not be the lowest channel. The bitmap must reach the word of the highest adapter
// channel below 2048.
void PGME_HW_ALGORITHM::report_first_failing_pin(const uint16_t* bitmap, unsigned count)
{
    (void)count;  // the adapter's pins decide how far the walk goes
    if (m_mapping == nullptr || bitmap == nullptr)
        return;
    for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_mapping->get_pin_pairs())
        if (pair.channel >= 0 && pair.channel < int(MASK_WORDS * 16) && !(bitmap[pair.channel / 16] >> (pair.channel % 16) & 1))
        {
            pgme_post(MSG_PGME::E::FAILED_PIN_CONTINUITY(m_mapping->get_channel_to_pin(pair.channel)));
            return;
        }
}

bool PGME_HW_ALGORITHM::prepare_common_start()
{
    return initialize_hardware_adapter() && set_nominal_voltage() == VJI_NO_ERROR && pin_continuity_check();
}

bool PGME_HW_ALGORITHM::setup_ntpw_prog_verf_mode()
{
    using S = PGME_HW_STEP;
    // The first delay is the only step whose refusal does not stop the run. NTPW goes to 1 before
    // header pin 1 changes, with a delay between them.
    return pgme_run_hw_sequence(*this, {{S::SPLIT_VCC}, {S::SWITCH, 1}, {S::DELAY, 10000, 0, nullptr, false},
                                        {S::PIN_DATA, 1, 0, "NTPW"}, {S::DELAY, 10000}, {S::HEADER, 1, 3},
                                        {S::DELAY, 1000}});
}
