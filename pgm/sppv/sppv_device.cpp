/*
 * Holds one loaded bitstream and checks a partial bitstream against its reference. Loading passes
 * this object to a parser chosen by the configuration data type; compare then works on the bit
 * vectors, going from the device name through options and core bits to periphery and postamble.
 * Differences in the option register are mapped back to named options, whose safety type decides
 * whether they count as errors. Each device has to be loaded before it is compared or asked for
 * option values.
 */
#include "sppv_device.h"

#include "sppv_bitstream_parser.h"
#include "sppv_control.h"
#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_options.h"
#include "sppv_read_ahead.h"
#include "sppv_text.h"

#include <algorithm>
#include <memory>

namespace {
const char* const k_source = "pgm/sppv/sppv_device";
}

SPPV_DEVICE::SPPV_DEVICE(const SPPV_DEVICE_INFO& device_info) : m_device_info(device_info) {}

SPPV_DEVICE::~SPPV_DEVICE() = default;

// The helper is kept until the next load, which hands it to the parser and then drops it. A second
// call before that load replaces the first helper.
void SPPV_DEVICE::read_ahead(const SPPV_FIO_PATH& path)
{
    m_read_ahead = std::make_shared<SPPV_READ_AHEAD>(path.fullpath());
}

bool SPPV_DEVICE::load_configuration_data(const SPPV_FIO_PATH& path, bool reference,
                                          const SPPV_DEVICE* reconfigured)
{
    std::unique_ptr<SPPV_BITSTREAM_PARSER> parser(
        SPPV_BITSTREAM_PARSER::create_bitsream_parser(m_device_info.get_configuration_data_type()));
    // The parser gets only the name of the reference bitstream, and that name is set at the end of
    // a load. The reference therefore has to be loaded first, or the name is still empty.
    if (reconfigured != nullptr)
        parser->set_reconfigured_bitstream(reconfigured->get_configuration_name());
    const bool result = parser->parse_bitstream(path, *this, reference, m_read_ahead, m_hold_back_load_lines);
    parser.reset();
    // A read-ahead serves one load; a later load of this device passes a null helper unless
    // read_ahead is called again.
    m_read_ahead.reset();
    // Stored whatever the parse returned, since the messages of compare and a later partial load
    // use it.
    m_configuration_name = path.fullpath();
    return result;
}

// A mismatch in device name, options, core bits or periphery bits returns false at once, so the
// parts after it are not examined. The name comes first because the bit layouts of two different
// devices cannot be set against each other.
bool SPPV_DEVICE::compare(const SPPV_DEVICE& reference) const
{
    sppv_post_message("%s", "");
    sppv_post_message("Verifying partial POF:");

    if (m_device_info.get_device_name() != reference.m_device_info.get_device_name()) {
        SPPV_POST(CANNOT_COMPARE, m_configuration_name.c_str(),
                          m_device_info.get_device_name().c_str(), reference.m_configuration_name.c_str(),
                          reference.m_device_info.get_device_name().c_str());
        SPPV_POST(CHECK_FAILED, "Device");
        return false;
    }
    SPPV_POST(CHECK_PASSED, "Device");

    if (m_jtag_id != reference.m_jtag_id)
        SPPV_POST(JTAG_ID_DIFFERS, m_jtag_id, reference.m_jtag_id);
    SPPV_POST(CHECK_PASSED, "Device JTAG ID");

    if (!compare_option_reg_data(reference)) {
        SPPV_POST(CHECK_FAILED, "Device options");
        return false;
    }
    SPPV_POST(CHECK_PASSED, "Device options");

    if (!check_frame_bits(m_cram_data, reference.m_cram_data, "Core", SPPV_MSG_CORE_FAILED,
                          SPPV_MSG_CORE_FAILED_LIMITED, "Core bits"))
        return false;
    if (!check_frame_bits(m_ioscr_data, reference.m_ioscr_data, "Periphery", SPPV_MSG_PERIPHERY_FAILED,
                          SPPV_MSG_PERIPHERY_FAILED_LIMITED, "Periphery bits"))
        return false;

    if (m_postamble != reference.m_postamble)
        SPPV_POST(POSTAMBLE_DIFFERS);
    SPPV_POST(CHECK_PASSED, "Postamble");
    return true;
}

// The vector comparison returns a count of differing bits, with 0xFFFFFFFF as a marker and not a
// count. The marker is tested before the limit, or it would be posted as a huge number of
// failures.
bool SPPV_DEVICE::check_frame_bits(const SPPV_BIT_VECTOR& partial, const SPPV_BIT_VECTOR& reference,
                                   const char* name, SPPV_MESSAGE_ID failed, SPPV_MESSAGE_ID failed_limited,
                                   const char* passed) const
{
    const uint32_t failed_bits = partial.compare(reference, name);
    if (failed_bits == 0) {
        SPPV_POST(CHECK_PASSED, passed);
        return true;
    }
    if (failed_bits == 0xFFFFFFFF)
        sppv_internal_error("failed_bits!=DWORD(-1)", k_source, __LINE__);
    const uint32_t limit = sppv_reported_bits_limit();
    // With a limit of 10, ten failed bits get the plain message and eleven get the limited one,
    // which states both the total and the limit.
    if (failed_bits <= limit)
        sppv_post_message(failed, failed_bits);
    else
        sppv_post_message(failed_limited, failed_bits, limit);
    return false;
}

// Jumps from one differing bit to the next and reports whole options, not single bits. If an
// option covers bits 40 to 55 and bit 43 differs, it is handled once and the search resumes at 56.
// The loop ends when no difference is left or the error limit is reached.
bool SPPV_DEVICE::compare_option_reg_data(const SPPV_DEVICE& reference) const
{
    if (m_option_reg_data.get_size_bits() != reference.m_option_reg_data.get_size_bits()) {
        SPPV_POST(OPTION_REG_SIZE_DIFFERS, m_option_reg_data.get_size_bits(),
                          reference.m_option_reg_data.get_size_bits());
        return false;
    }
    const uint32_t limit = sppv_reported_bits_limit();
    const SPPV_DEVICE_OPTIONS_LIST& options = m_device_info.get_device_options();
    uint32_t errors = 0;
    uint32_t position = 0;
    while (errors < limit) {
        const uint32_t difference = m_option_reg_data.find_bit_diffs(reference.m_option_reg_data, position);
        if (difference == 0xFFFFFFFF)
            break;
        const SPPV_DEVICE_OPTION_INFO* option = options.get_option_bit_info(difference);
        // No option covers this bit, so it is reported by position, always counts as an error, and
        // the search moves on by a single bit.
        if (option == nullptr) {
            SPPV_POST(OPTION_BIT_DIFFERS, difference,
                              static_cast<unsigned>(m_option_reg_data.get_bit(difference)),
                              static_cast<unsigned>(reference.m_option_reg_data.get_bit(difference)));
            ++errors;
            position = difference + 1;
            continue;
        }
        // The full values of both sides are fetched, because the message shows the option and not
        // just the bit that was found.
        const uint64_t partial = get_option_bits(*option);
        const uint64_t original = reference.get_option_bits(*option);
        switch (option->m_safety_type) {
        case SPPV_DEVICE_OPTION_INFO::DO_NOT_CARE:
            break;
        case SPPV_DEVICE_OPTION_INFO::ADVISORY:
            if (report_advisory_device_option(*option, partial, original))
                ++errors;
            break;
        // Any safety type other than the two above is treated as requisite, so a new type is
        // strict until it gets its own case.
        default:
            report_requisite_device_option(*option, partial, original);
            ++errors;
            break;
        }
        // Either end of an option may have the higher position, so the larger one is taken to step
        // past the whole option.
        const uint32_t last = std::max(option->m_msb_position, option->m_lsb_position);
        // Adding one to 0xFFFFFFFF would wrap to 0 and start the search again from the beginning.
        if (last == 0xFFFFFFFF)
            break;
        position = last + 1;
    }
    return errors == 0;
}

bool SPPV_DEVICE::report_requisite_device_option(const SPPV_DEVICE_OPTION_INFO& option, uint64_t partial,
                                                 uint64_t reference) const
{
    if (option.get_size() == 1)
        SPPV_POST(NAMED_OPTION_BIT_DIFFERS, option.m_name.c_str(), option.m_msb_position,
                          static_cast<unsigned>(partial), static_cast<unsigned>(reference));
    else
        SPPV_POST(NAMED_OPTION_BITS_DIFFER, option.m_name.c_str(), option.m_msb_position,
                          option.m_lsb_position, static_cast<unsigned long long>(partial),
                          static_cast<unsigned long long>(reference));
    return true;
}

// Returns true when the difference counts as an error and false when the run's options let it
// pass. A message is posted in both cases.
bool SPPV_DEVICE::report_advisory_device_option(const SPPV_DEVICE_OPTION_INFO& option, uint64_t partial,
                                                uint64_t reference) const
{
    const SPPV_OPTIONS* options = get_sppv_options();
    const unsigned a = static_cast<unsigned>(partial);
    const unsigned b = static_cast<unsigned>(reference);
    const unsigned long long whole_a = partial;
    const unsigned long long whole_b = reference;
    // The POF ID has rules of its own. An incompatible pair is an error whatever the options say;
    // a compatible pair passes only if all advisories are ignored or compatible IDs are accepted.
    // The list of ignored ids is not consulted for it.
    if (option.m_id == SPPV_OPTION_ID_POF_ID) {
        if (!is_pof_id_compatible(partial, reference)) {
            SPPV_POST(POF_ID_NOT_COMPATIBLE, whole_a, whole_b);
            return true;
        }
        if (!options->m_ignore_all_advisory && !options->m_accept_compatible_pof_id) {
            SPPV_POST(COMPATIBLE_POF_ID_REFUSED, whole_a, whole_b);
            return true;
        }
        SPPV_POST(COMPATIBLE_POF_ID_ACCEPTED, whole_a, whole_b);
        return false;
    }
    const unsigned id = option.m_id;
    const bool ignored = options->m_ignore_all_advisory || options->m_ignored_advisory_ids.count(id) != 0;
    const bool wide = option.get_size() > 1;
    if (ignored) {
        if (wide)
            SPPV_POST(ADVISORY_BITS_IGNORED, option.m_name.c_str(), option.m_msb_position,
                              option.m_lsb_position, id, whole_a, whole_b);
        else
            SPPV_POST(ADVISORY_BIT_IGNORED, option.m_name.c_str(), option.m_msb_position, id, a, b);
        return false;
    }
    if (wide)
        SPPV_POST(ADVISORY_BITS_DIFFER, option.m_name.c_str(), option.m_msb_position,
                          option.m_lsb_position, id, whole_a, whole_b);
    else
        SPPV_POST(ADVISORY_BIT_DIFFERS, option.m_name.c_str(), option.m_msb_position, id, a, b);
    return true;
}

// An unknown id is an internal error, so a caller that cannot be sure the device has the option
// looks it up first, as get_csr_repetition does.
uint64_t SPPV_DEVICE::get_option_bits(unsigned id) const
{
    const SPPV_DEVICE_OPTION_INFO* option = m_device_info.get_device_options().get_option_info(id);
    if (option == nullptr) {
        const std::string text = sppv_format("Unknown device option %d", static_cast<int>(id));
        sppv_internal_error(text.c_str(), k_source, __LINE__);
    }
    return get_option_bits(*option);
}

uint64_t SPPV_DEVICE::get_option_bits(const SPPV_DEVICE_OPTION_INFO& option) const
{
    // From the most significant position towards the least, each bit shifted
    // in at the bottom.
    uint64_t value = 0;
    uint32_t position = option.m_msb_position;
    // The end test comes after the read, so both ends are included and a one-bit option takes one
    // pass. With msb 7, lsb 4 and bits 7 to 4 holding 1, 0, 1, 1, the value is 11; if msb is the
    // lower position, the walk goes upwards.
    for (;;) {
        value = (value << 1) | (m_option_reg_data.get_bit(position) ? 1 : 0);
        if (position == option.m_lsb_position)
            break;
        position = option.m_msb_position > option.m_lsb_position ? position - 1 : position + 1;
    }
    return value;
}

// The mirror of get_option_bits, starting at the least significant end. Writing 11 with msb 7 and
// lsb 4 sets bits 4, 5 and 7 and clears bit 6. Value bits beyond the option's size are dropped.
void SPPV_DEVICE::set_option_bits(const SPPV_DEVICE_OPTION_INFO& option, uint64_t value)
{
    uint32_t position = option.m_lsb_position;
    for (;;) {
        m_option_reg_data.set_bit(position, value & 1);
        value >>= 1;
        if (position == option.m_msb_position)
            break;
        position = option.m_msb_position > option.m_lsb_position ? position + 1 : position - 1;
    }
}

// Every bit set in the reference must be set in the partial one, so argument order matters:
// partial 1101 fits reference 0101 in binary, but not the other way round.
bool SPPV_DEVICE::is_pof_id_compatible(uint64_t partial, uint64_t reference)
{
    return (partial & reference) == reference;
}

// A data width below 32 fixes the factor at 4 without looking at the options. On wider devices it
// comes from the loaded option register, or is 1 if the device has no such option.
unsigned SPPV_DEVICE::get_csr_repetition() const
{
    if (m_device_info.get_cb_word_width() < 32)
        return 4;
    if (m_device_info.get_device_options().get_option_info(SPPV_OPTION_ID_CSR_REPETITION) == nullptr)
        return 1;
    const uint64_t factor = get_option_bits(SPPV_OPTION_ID_CSR_REPETITION);
    // The option holds a code and not the factor itself: 2 stands for four copies and 3 for one.
    // Any other code is fatal, and no value is returned after it.
    switch (factor) {
    case 0:
    case 1: return 2;
    case 2: return 4;
    case 3: return 1;
    default: sppv_fatal_error("Illegal IOCSR repetition factor %d", static_cast<int>(factor));
    }
}

// Covers the device name and three bit vectors. JTAG ID, postamble and file name are left out, so
// two objects can be equal while those differ.
bool SPPV_DEVICE::operator==(const SPPV_DEVICE& other) const
{
    return m_device_info.get_device_name() == other.m_device_info.get_device_name() &&
           m_option_reg_data == other.m_option_reg_data && m_ioscr_data == other.m_ioscr_data &&
           m_cram_data == other.m_cram_data;
}
