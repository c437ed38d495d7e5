// The PR algorithm's set-up, discovery of the controller and the PR run.
#include "pgme_pr_algorithm.h"

#include "pgme_algorithm_step.h"
#include "pgme_msgs.h"

#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t PLAIN_PR_DONE[14] = {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t COMPRESSED_PR_DONE[7] = {0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004, 0x0000, 0x000E};
// As long as the longer pattern, so the ring can hold a whole plain instruction.
constexpr unsigned WINDOW = 14;
constexpr unsigned NODE_LOCK_MS = 10000;
constexpr unsigned DOUBLE_CYCLE_CLOCKS = 5000;
constexpr unsigned SETTLE_CLOCKS = 1000;
constexpr unsigned FIFO_BURST = 32;

// Compares n words starting at the ring's slot for word number first, wrapping at the end: first =
// 20 starts at slot 6. n must not exceed WINDOW, or slots would be read twice.
bool window_matches(const uint16_t* ring, unsigned first, const uint16_t* pattern, unsigned n)
{
    for (unsigned k = 0; k < n; ++k)
        if (ring[(first + k) % WINDOW] != pattern[k])
            return false;
    return true;
}

std::string device_text(const char* format, unsigned device)
{
    char text[96];
    std::snprintf(text, sizeof(text), format, int(device));
    return text;
}

}  // namespace

// The comma expression reads the ini file before it looks up the double-cycle setting, so the
// lookup sees the file's values.
PGME_PR_ALGORITHM::PGME_PR_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain, VJI_CHAIN* chain,
                                     unsigned vji_pid)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "PR", "PR programming algorithm", "1.0", false),
      m_vji_pid(vji_pid),
      m_double_pr_cycle((cfg_read_ini_file(), cfg_is_on("pgme_pr_double_cycle", false)))
{
}

PGME_PR_ALGORITHM::~PGME_PR_ALGORITHM()
{
    // A run that unwound before end leaves no node locked.
    if (m_node != 0)
        sld_node_unlock(m_node);
    close_all();
}

// Both flags are ignored; the count depends on the mask and index alone.
unsigned PGME_PR_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_PR, PGM_JTAG, *device_chain(), mask, index);
}

// Rebuilds m_active_pr_indices on each call. The mask must match exactly: an element with a
// further operation bit set is not counted.
unsigned PGME_PR_ALGORITHM::n_active_pr(unsigned mask)
{
    m_active_pr_indices.clear();
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const bool qualifies =
            !element->handled_by_unified && (element->pr_ip_found || !element->get_pr_filename().empty());
        if (qualifies && element->get_pr_operation_mask() == mask)
            m_active_pr_indices.push_back(element->get_position());
    }
    return unsigned(m_active_pr_indices.size());
}

// ------------------------------------------------------------ init

unsigned PGME_PR_ALGORITHM::hub_device_index(unsigned position) const
{
    // The hub's device list leaves out dummy parts, so a chain position is turned into a list
    // index by skipping them. With a dummy at position 1, position 2 maps to index 1.
    unsigned index = 0;
    for (unsigned i = 0; i < position; ++i)
        index += (*m_elements)[i]->get_device_name() == PGM_DUMMY_PART_NAME ? 0 : 1;
    return index;
}

bool PGME_PR_ALGORITHM::init(unsigned position)
{
    // Cleared so that a controller found by an earlier run cannot satisfy this one.
    m_ip_found = false;
    bool ok = select_devices(PGME_ALL_OPERATIONS, position);
    const unsigned n = unsigned(m_elements->size());
    m_hub.assign(n, 0);
    // Without the cable's hardware name no hub can be opened: the run fails
    // here rather than program on no node.
    char* hardware = nullptr;
    SLD_ERROR code = sld_get_hardware_name(m_vji_pid, &hardware);
    if (code != SLD_NO_ERROR || hardware == nullptr)
    {
        decode_sld_error(code != SLD_NO_ERROR ? code : SLD_UNKNOWN_HARDWARE);
        return false;
    }
    unsigned count = 0;
    char** devices = nullptr;
    // The refresh comes before the device list is fetched, so that the list and its count describe
    // the present chain.
    code = sld_refresh_device(hardware);
    if (code == SLD_NO_ERROR)
        code = sld_get_device(hardware, &count, &devices);
    if (code != SLD_NO_ERROR)
    {
        decode_sld_error(code);
        return false;
    }
    // Real devices plus dummy bits must add up to the chain's length; otherwise hub_device_index
    // could pick the wrong device or run off the list. This failure posts nothing here.
    if (count + PGME_PROGRAMMER::get_device_chain_dummy_bits(m_elements) != n)
        return false;
    // Only active positions are opened. The first of them must lead to a controller; once
    // m_ip_found is set, later ones only need their hub to open. A failure to open or lock the
    // controller clears ok and ends the loop.
    for (unsigned i = 0; ok && count != 0 && i < n; ++i)
    {
        if (!m_op_mask[i].active)
            continue;
        if (!find_controller(i, hardware, devices[hub_device_index(i)], ok) || !m_ip_found)
        {
            pgme_post(MSG_PGME::E::PR_IP_NOT_IN_CHAIN());
            return false;
        }
    }
    return ok;
}

// Opens the hub of position i and, while no controller is open yet, looks
// for it among the hub's nodes. False when the hub does not open.
bool PGME_PR_ALGORITHM::find_controller(unsigned i, const char* hardware, char* device, bool& ok)
{
    // The handle is kept in m_hub under the chain position, not under the hub's device index.
    if (sld_hub_open(hardware, device, &m_hub[i]) != SLD_NO_ERROR)
        return false;
    unsigned char nodes = 0;
    const SLD_ERROR code = sld_hub_get_number_of_nodes(m_hub[i], &nodes);
    pgme_msg_debug("Detected hardware: %s node count->%d", hardware, int(nodes));
    // Still returns true when the node count cannot be read, since the hub did open; init then
    // fails through m_ip_found if no controller was found before.
    if (code != SLD_NO_ERROR || m_ip_found)
        return true;
    SLD_HUB_NODE found;
    const auto controller = [](const SLD_NODE_INFO& info) { return info.is(PR_IP_MANUFACTURER, PR_IP_NODE_ID); };
    if (sld_hub_find_node(m_hub[i], controller, &found) == SLD_NO_ERROR)
        ok = open_controller(m_hub[i], found.index, i, found.info.version);
    return true;
}

bool PGME_PR_ALGORITHM::open_controller(SLD_HUB_HANDLE hub, unsigned node_index, unsigned position, unsigned version)
{
    // Set before the node is opened, so a controller that exists but cannot be opened or locked
    // ends init through ok, without the message that none is in the chain.
    m_ip_found = true;
    (*m_elements)[position]->pr_ip_found = true;
    m_ip_version = version;
    pgme_msg_debug("Device %d PR IP is version %d", int(position + 1), int(m_ip_version));
    SLD_ERROR code = sld_node_open(hub, node_index, &m_node);
    // The lock is held when this method returns, because the later instructions and data scans all
    // use m_node. The destructor releases it if the run ends early.
    if (code == SLD_NO_ERROR)
        code = sld_node_lock_manual(m_node, NODE_LOCK_MS);
    if (code != SLD_NO_ERROR)
    {
        decode_sld_error(code);
        return false;
    }
    unsigned status = 0;
    if (!get_pr_info(m_node, status, false))
        return false;
    pgme_post(MSG_PGME::I::PR_MESSAGE(status & 0x2000 ? "Detected PR Ipmodule is configured as Internal Host"
                                                      : "Detected PR Ipmodule is configured as External Host"));
    return true;
}

// ------------------------------------------------------------ bit stream checks

bool PGME_PR_ALGORITHM::check_bitstream_for_double_pr_cycle(const unsigned char* data, unsigned words,
                                                            unsigned& pr_done_word, bool& compressed)
{
    // Both outputs are set before the null test, so the caller never reads leftovers.
    pr_done_word = 0;
    compressed = false;
    if (data == nullptr)
        return false;
    uint16_t ring[WINDOW] = {};
    unsigned found = 0;
    // The loop runs 14 words past the end and fills them with 0xFFFF, so a 7-word pattern near the
    // end still gets a full window without reading beyond the data. The counter is 64 bits wide so
    // that words + WINDOW cannot wrap.
    for (uint64_t i = 0; i < uint64_t(words) + WINDOW; ++i)
    {
        ring[i % WINDOW] = i < words ? uint16_t(extract_bit_info(unsigned(16 * i), data, 16)) : 0xFFFF;
        if (i < WINDOW - 1)
            continue;
        // k is the word number of the window's oldest entry: i = 13 completes the first window,
        // with k = 0.
        const unsigned k = unsigned(i - (WINDOW - 1));
        const bool plain = window_matches(ring, k, PLAIN_PR_DONE, 14);
        const bool packed = !plain && window_matches(ring, k, COMPRESSED_PR_DONE, 7);
        if (!plain && !packed)
            continue;
        compressed = compressed || packed;
        pgme_msg_debug(plain ? "Plain PR: Found PR_DONE instruction at word addressing 0x%08X or %d"
                             : "Compressed PR: Found PR_DONE instruction at word addressing 0x%08X or %d",
                       k, int(k));
        // Only the first match sets the position, while the count goes on and compressed stays set
        // once a packed match is seen.
        if (found++ == 0)
            pr_done_word = k;
    }
    pgme_msg_debug("Found %d PR_DONE instruction in this PR bitstream (checking available for plain and compressed "
                   "bitstream)",
                   int(found));
    // One match, or three, is not a double cycle. pr_done_word still holds the first match in that
    // case.
    if (found != 2)
        return false;
    pgme_post(MSG_PGME::I::PR_MESSAGE("Found 2 PR_DONE instructions in the specified bitstream"));
    return true;
}

bool PGME_PR_ALGORITHM::pr_is_successful(unsigned status) const
{
    static const struct
    {
        unsigned bit;
        const char* text;
    } failures[] = {{0x4000, "Detected incompatible PR bitstream during operation"},
                    {0x400, "Detected CRC_ERROR goes high during operation"},
                    {0x800, "Detected PR_ERROR goes high during operation"}};
    // Failure bits win over PR_DONE: a status of 0x1800 has PR_DONE set but is reported as
    // PR_ERROR. The table order decides which failure is named when several bits are set, and
    // exactly one message is posted per call.
    for (const auto& failure : failures)
        if (status & failure.bit)
        {
            pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE(failure.text));
            return false;
        }
    if (status & 0x1000)
    {
        pgme_post(MSG_PGME::I::PR_MESSAGE("Detected PR_DONE goes high during operation"));
        return true;
    }
    pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE("PR_DONE did not go high at the end of the PR operation"));
    return false;
}

void PGME_PR_ALGORITHM::stream_size(uint64_t bits, unsigned& bytes, unsigned& words)
{
    // Rounds up to bytes, then adds one more when the bits do not fill 16-bit words: 24 bits give
    // 3, then 4 bytes and 2 words, while 32 bits give 4 bytes and 2 words.
    bytes = unsigned((bits + 7) / 8);
    if (bits % 16 != 0)
    {
        pgme_msg_debug("(databuf_bit_size %% 16) != 0");
        ++bytes;
    }
    words = (bytes + 1) / 2;
}

std::vector<unsigned char> PGME_PR_ALGORITHM::padded_stream(const unsigned char* data, uint64_t bits, unsigned words)
{
    // The header tests receive a pointer without a length, so even an empty image gets four zero
    // bytes. The copy below is limited by both the source size and the buffer.
    std::vector<unsigned char> padded(std::max<size_t>(size_t(words) * 2, 4), 0);
    if (data != nullptr && bits != 0)
        std::memcpy(padded.data(), data, std::min<size_t>(size_t((bits + 7) / 8), padded.size()));
    return padded;
}

// ------------------------------------------------------------ program

unsigned PGME_PR_ALGORITHM::program(unsigned position)
{
    pgme_msg_debug("Starting to configure PR bitstream...");
    m_programmer->set_percent_complete(0);
    // Selects over the whole chain; the loop then narrows the work to the requested position. The
    // return value is 1 when nothing failed, also when no element was active, and 0 after the
    // first failure or a user stop. It is not a count of devices.
    select_devices(PGM_OP_PROGRAM, PGME_ALL_DEVICES);
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (m_programmer->get_user_stop())
            return 0;
        if (element == nullptr)
            PGME_INTERNAL_ERROR("parent_element != NULL");
        if (!m_op_mask[element->get_position()].active ||
            (position != PGME_ALL_DEVICES && element->get_position() != position))
            continue;
        if (!reconfigure(*element))
            return 0;
    }
    if (m_programmer->get_user_stop())
        return 0;
    m_programmer->set_percent_complete(100);
    return 1;
}

// Runs one device through load, start, stream and finish. A failure in start or stream goes to a
// common path that reads the controller's status, posts its reason and resets it, so the next run
// does not meet a half-finished operation.
bool PGME_PR_ALGORITHM::reconfigure(PGM_CHAIN_ELEMENT& element)
{
    const unsigned device = element.get_position() + 1;
    // A file that cannot be read (gone since the chain was read) fails the
    // device before its controller is asked for anything.
    IMAGE image;
    if (!load_image(element, image))
    {
        pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE(
            device_text("Failed to perform Partial Reconfiguration operation at device index %d", device)));
        return false;
    }
    pgme_post(MSG_PGME::I::PARTIAL_RECONFIG_STARTED(int(device)));
    unsigned status = 0;
    CYCLE cycle;
    bool failed = !start(image, status, cycle);
    bool error = false;
    if (!failed)
    {
        const STREAM_RESULT sent = stream(image, cycle);
        error = sent.error;
        failed = !sent.ok || sent.error;
    }
    bool result = false;
    if (!failed)
        result = finish(status);
    else
    {
        // The controller says why (pr_is_successful posts it).
        shift_ip_instruction(m_node, PR_IP_LEAVE_DATA);
        get_pr_info(m_node, status, false);
        pr_is_successful(status);
        // Passing false keeps the device failed even when the reset works.
        result = reset_after(status, false);
    }
    if (!result || error)
    {
        pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE(
            device_text("Failed to perform Partial Reconfiguration operation at device index %d", device)));
        return false;
    }
    pgme_post(MSG_PGME::I::PR_MESSAGE(
        device_text("Successfully performed Partial Reconfiguration operation at device index %d", device)));
    return true;
}

// The element's PR file read as an element of its own: no device, the PR
// file, Program (its PR flag lets a raw binary file in).
bool PGME_PR_ALGORITHM::load_image(const PGM_CHAIN_ELEMENT& element, IMAGE& image)
{
    // A local element is used so that reading the file does not alter the chain's own element.
    PGM_CHAIN_ELEMENT temporary(nullptr);
    temporary.set_filename(element.get_pr_filename());
    temporary.set_operation_mask(PGM_OP_PROGRAM);
    temporary.pr = true;
    if (!PGM_CHAIN_ELEMENT::create_chain_element(&temporary, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false,
                                                 false))
        return false;
    const uint64_t bits = temporary.get_bitfield()->get_cff_bit_count();
    const unsigned char* source = temporary.get_bitfield()->get_cff_base_address();
    if (source == nullptr)
        PGME_INTERNAL_ERROR("data_ptr != NULL");
    stream_size(bits, image.bytes, image.words);
    pgme_msg_debug("PR bitstream size (bit) : %d", int(bits));
    pgme_msg_debug("PR bitstream size (byte) : %d", int(image.bytes));
    pgme_msg_debug("PR bitstream size (word) : %d", int(image.words));
    // This is a copy, so the image stays valid after the temporary element and its bitfield are
    // gone.
    image.data = padded_stream(source, bits, image.words);
    image.enhanced = bitstream_is_enhanced_compressed(image.data.data());
    return true;
}

// Up to the request: the controller idle (reset when it is not), the double
// cycle armed when the image needs it, PR requested and ready for data.
bool PGME_PR_ALGORITHM::start(const IMAGE& image, unsigned& status, CYCLE& cycle)
{
    if (!shift_ip_instruction(m_node, PR_IP_START) || !get_pr_info(m_node, status, false))
        return false;
    // Checked before any reset or request, so an image the controller cannot decompress leaves it
    // otherwise untouched.
    if (image.enhanced && !enhanced_decompression_is_enabled(status))
    {
        pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE(
            "This bitstream is enhanced compressed, but enhanced decompression isn't enabled in the PR IP."));
        return false;
    }
    // Idle means bit 0x40 set and bit 0x10 clear. A status of 0x50 leaves idle mode and then
    // resets; a status of 0 goes straight to the reset.
    if ((status & 0x50) != 0x40)
    {
        if (status & 0x40)
            shift_ip_instruction(m_node, PR_IP_LEAVE_IDLE);
        if (!reset_pr_ip(m_node))
            return false;
    }
    shift_ip_instruction(m_node, PR_IP_LEAVE_IDLE);
    bool compressed = false;
    const bool two_done =
        check_bitstream_for_double_pr_cycle(image.data.data(), image.words, cycle.pr_done_word, compressed);
    // Moves the position from the start of the first PR_DONE to the word after which stream
    // pauses. A plain instruction at word 100 covers 100 to 113 and gives 115; a compressed one
    // covers 100 to 106 and gives 108.
    if (two_done)
        cycle.pr_done_word += compressed ? 8 : 15;
    // Any one of three signs is enough: two PR_DONE instructions, the setting read in the
    // constructor, or the image's header.
    cycle.double_cycle =
        two_done || m_double_pr_cycle || enhanced_compressed_bitstream_requires_double_pr(image.data.data());
    if (cycle.double_cycle)
    {
        pgme_post(MSG_PGME::I::PR_MESSAGE("Configuring Partial Reconfiguration Ipmodule to handle double PR cycle"));
        pgme_msg_debug("Issue double PR cycle instruction");
        shift_ip_instruction(m_node, PR_IP_DOUBLE_CYCLE);
    }
    // The request goes last, since the double-cycle instruction has to reach the controller before
    // it.
    return shift_ip_instruction(m_node, PR_IP_REQUEST) && get_pr_info(m_node, status, true);
}

// Every word its own data scan; the error check about 20 times, the FIFO
// waits of an enhanced-compressed image, the double cycle's wait.
PGME_PR_ALGORITHM::STREAM_RESULT PGME_PR_ALGORITHM::stream(const IMAGE& image, const CYCLE& cycle)
{
    const unsigned words = image.words;
    STREAM_RESULT result;
    // For 200000 bytes the first check follows word 2001 and the next one word 12001. Below 19
    // bytes the interval is 0, so check_at stays at 1 and at most one check is made.
    unsigned check_at = (image.bytes + 1) / 100 + 1;
    const unsigned interval = (image.bytes + 1) / 20;
    result.ok = shift_ip_instruction(m_node, PR_IP_DATA);
    for (unsigned j = 0; result.ok && !result.error && j < words; ++j)
    {
        // Also true for word 0, so the first burst waits as well. The data instruction is shifted
        // again after each wait, before the next word is sent.
        if (image.enhanced && j % FIFO_BURST == 0)
        {
            result.ok = wait_until_fifo_is_empty() && shift_ip_instruction(m_node, PR_IP_DATA);
            if (!result.ok)
                break;
        }
        const unsigned word = extract_bit_info(16 * j, image.data.data(), 16);
        // The low byte goes first: 0x4460 is sent as 0x60, 0x44.
        const unsigned char bits[2] = {uint8_t(word), uint8_t(word >> 8)};
        result.ok = sld_node_access_dr(m_node, 16, bits, nullptr, 0) == SLD_NO_ERROR;
        if (result.ok && j == check_at)
        {
            check_at += interval;
            result.ok = error_detection_during_pr(m_node, result.error);
        }
        // Tested after the word has been sent, so the extra clocks fall between this word and the
        // next.
        if (result.ok && cycle.double_cycle && j == cycle.pr_done_word)
        {
            pgme_msg_debug("Double PR: just sent first PR_DONE instruction");
            pgme_msg_debug("Issue 5000 RTI to meet back-to-back PR_REQUEST spec");
            result.ok = sld_node_rti(m_node, DOUBLE_CYCLE_CLOCKS) == SLD_NO_ERROR;
        }
        if (j <= 19)
            pgme_msg_debug("The FIRST 20 PR data being programmed at data_word_count %d is 0x%04X", int(j), word);
        if (words - j <= 20)
            pgme_msg_debug("The LAST 20 PR data being programmed at data_word_count %d is 0x%04X", int(j), word);
        // The 64-bit product cannot overflow, and dividing by words + 1 keeps the value below 100;
        // program reports 100 once all devices are done. The progress call is made only when the
        // value changes.
        const unsigned percent = unsigned(uint64_t(j) * 100 / (uint64_t(words) + 1));
        if (percent != m_percent)
            m_programmer->set_percent_complete(m_percent = percent);
    }
    return result;
}

// After a whole stream: PR_DONE, data mode left, the controller idle again.
bool PGME_PR_ALGORITHM::finish(unsigned& status)
{
    // When the wait fails, data mode is not left by this line. The status then decides the result,
    // and the reset must succeed too.
    if (!wait_until_pr_is_done() || !shift_ip_instruction(m_node, PR_IP_LEAVE_DATA))
    {
        get_pr_info(m_node, status, false);
        return reset_after(status, pr_is_successful(status));
    }
    // The clocks run before the status is read, giving the controller time to settle after data
    // mode.
    sld_node_rti(m_node, SETTLE_CLOCKS);
    get_pr_info(m_node, status, false);
    // PR_DONE alone is not enough: the controller must also be idle again, with 0x40 set and 0x10
    // clear. Otherwise it is reset and the device counts as failed.
    if (pr_is_successful(status) && (status & 0x50) == 0x40)
        return true;
    return reset_after(status, false);
}

bool PGME_PR_ALGORITHM::reset_after(unsigned status, bool result)
{
    if (status & 0x40)
        shift_ip_instruction(m_node, PR_IP_LEAVE_IDLE);
    // The reset stands first in the expression so that it also runs when result is already false;
    // a failed reset turns a success into a failure.
    return reset_pr_ip(m_node) && result;
}
