// The PR controller's helpers: device selection, instruction and data
// access on the node, the information word and its polls, the reset, the
// error check during PR, the bit-stream header tests and the end.
#include "pgme_pr_algorithm.h"

#include "pgme_msgs.h"

#include "genutil.h"

#include <filesystem>

namespace {

// The low six bits must equal this value, so bits 0 to 2 have to be clear as well: 56 is 8 + 16 +
// 32, while 57, the same state with CRC_ERROR set, does not count as ready.
constexpr unsigned READY_FOR_DATA = 56;  // PR_READY, FREEZE and READY_FOR_PR_DATA
constexpr unsigned INFO_WAIT_CLOCKS = 5000;
constexpr unsigned POLL_CLOCKS = 1000;
constexpr unsigned POLLS = 100;
constexpr unsigned RESET_TRIES = 8;

// Indexed by bit number in decode_pr_info, so the order is that of the information word and the
// length must match the loop's 17.
const char* const info_names[17] = {"CRC_ERROR",
                                    "PR_ERROR",
                                    "PR_DONE",
                                    "PR_READY",
                                    "FREEZE",
                                    "READY_FOR_PR_DATA",
                                    "JTAG_STATE_IDLE",
                                    "JTAG_STATE_BIT0",
                                    "JTAG_STATE_BIT1",
                                    "JTAG_STATE_BIT2",
                                    "CRC_ERROR_REG",
                                    "PR_ERROR_REG",
                                    "PR_DONE_REG",
                                    "INFO_INTERNAL_HOST",
                                    "INFO_BITSTREAM_INCOMPATIBLE_REG",
                                    "INFO_ENHANCED_DECOMPRESSION_IS_ENABLED",
                                    "INFO_FIFO_IS_EMPTY"};

// Tests the last path component, not the whole string, so an empty name and one that ends in a
// separator both count as no file.
bool has_pr_file(const PGM_CHAIN_ELEMENT& element)
{
    return !std::filesystem::path(element.get_pr_filename()).filename().empty();
}

}  // namespace

// ------------------------------------------------------------ selection

void PGME_PR_ALGORITHM::set_active_device(unsigned operations, unsigned position)
{
    select_devices(operations, position);
}

// With PGME_ALL_DEVICES, m_n_active is recounted from zero; with a single position it keeps its
// earlier value. The count takes in each element that has PR and a non-zero PR mask, whether or
// not operations selects it, so whether a device became active is told by the return value.
bool PGME_PR_ALGORITHM::select_devices(unsigned operations, unsigned position)
{
    const bool every = position == PGME_ALL_DEVICES;
    if (every)
        m_n_active = 0;
    bool any = false;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        // Cleared before the test below, so that an element that is skipped does not stay active
        // from an earlier selection.
        flags.active = 0;
        if (!(element->pr || element->pr_ip_found || has_pr_file(*element)) || element->get_pr_operation_mask() == 0)
            continue;
        // One shared bit is enough here: operations 1 selects an element whose mask is 3.
        const bool active = (every || element->get_position() == position) &&
                            (operations & element->get_pr_operation_mask()) != 0;
        flags.active = active ? 1 : 0;
        any = any || active;
        m_n_active += every ? 1 : 0;
    }
    m_jtag_chain->set_padding(position);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = position;
    return any;
}

// ------------------------------------------------------------ node access

bool PGME_PR_ALGORITHM::shift_ip_instruction(SLD_NODE_HANDLE node, PGME_PR_IP_INSTRUCTION instruction)
{
    if (instruction == m_last_ip_instruction)
        return true;
    const SLD_ERROR code = sld_node_access_ir(node, instruction, nullptr, 0);
    m_last_ip_instruction = instruction;
    return code == SLD_NO_ERROR;
}

// Goes straight to the node and leaves m_last_ip_instruction as it was, unlike
// shift_ip_instruction. An error of the scan is returned before the idle clock is tried.
SLD_ERROR PGME_PR_ALGORITHM::pr_node_access_ir(SLD_NODE_HANDLE node, unsigned instruction, unsigned* captured,
                                               unsigned flags)
{
    const SLD_ERROR code = sld_node_access_ir(node, instruction, captured, flags);
    return code != SLD_NO_ERROR ? code : sld_node_rti(node, 1);
}

SLD_ERROR PGME_PR_ALGORITHM::pr_node_access_dr(SLD_NODE_HANDLE node, unsigned length, const unsigned char* write,
                                               unsigned char* read, unsigned flags)
{
    const SLD_ERROR code = sld_node_access_dr(node, length, write, read, flags);
    return code != SLD_NO_ERROR ? code : sld_node_rti(node, 1);
}

// Reads the word at least once; with wait_for_ready it repeats until the controller is ready for
// data or more than 10 seconds have passed. It leaves PR_IP_READ_INFO in the node, so a caller in
// the middle of a stream must shift PR_IP_DATA again. When a scan fails, info keeps the value from
// before that scan.
bool PGME_PR_ALGORITHM::get_pr_info(SLD_NODE_HANDLE node, unsigned& info, bool wait_for_ready)
{
    const time_t start = gen_get_seconds();
    for (;;)
    {
        const time_t elapsed = gen_get_seconds() - start;
        if (!shift_ip_instruction(node, PR_IP_READ_INFO))
        {
            if (elapsed < 11)
            {
                sld_node_rti(node, INFO_WAIT_CLOCKS);
                return false;
            }
            break;
        }
        unsigned char bits[4] = {};
        if (sld_node_access_dr(node, get_num_info_bits(), nullptr, bits, 0) != SLD_NO_ERROR ||
            sld_node_flush(node) != SLD_NO_ERROR)
            return false;
        // The first byte holds the lowest bits: 0x78, 0x00, 0x01 give 0x10078, whose low six bits
        // are 56 (ready for data) and whose bit 16 says that the FIFO is empty.
        info = unsigned(bits[0]) | unsigned(bits[1]) << 8 | unsigned(bits[2]) << 16;
        decode_pr_info(info);
        if (!wait_for_ready || (info & 0x3F) == READY_FOR_DATA)
            return true;
        if (gen_get_seconds() - start > 10)
            break;
        if (sld_node_rti(node, INFO_WAIT_CLOCKS) != SLD_NO_ERROR)
            return false;
    }
    pgme_post(MSG_PGME::E::PR_ACCESS_TIMEOUT());
    return false;
}

void PGME_PR_ALGORITHM::decode_pr_info(unsigned info) const
{
    pgme_msg_debug("---- PR IP INFO is 0x%08X ----", info);
    for (unsigned bit = 0; bit < 17; ++bit)
        pgme_msg_debug("PR IP INFO - %s : %d", info_names[bit], int((info >> bit) & 1));
}

bool PGME_PR_ALGORITHM::error_detection_during_pr(SLD_NODE_HANDLE node, bool& error)
{
    unsigned info = 0;
    if (!get_pr_info(node, info, false))
        return false;
    // Bits 10, 11 and 14: the registered CRC and PR errors and the incompatible bit stream. The
    // unregistered error bits 0 and 1 are not looked at.
    error = (info & 0x4C00) != 0;
    // Reading the information word replaced the data instruction; without this shift the stream's
    // next words would not go in as PR data.
    return shift_ip_instruction(m_node, PR_IP_DATA);
}

// Each try shifts the reset, idles 5000 clocks and reads the word once. The reading leaves another
// instruction in the node, so the next try's reset is really scanned and not skipped as a repeat.
// A user stop ends the tries without a message.
bool PGME_PR_ALGORITHM::reset_pr_ip(SLD_NODE_HANDLE node)
{
    for (unsigned attempt = 1; attempt <= RESET_TRIES; ++attempt)
    {
        if (m_programmer->get_user_stop())
            return false;
        bool ok = shift_ip_instruction(node, PR_IP_RESET);
        pgme_msg_debug("Resetting PR IP : Issue 5000 RTI");
        // Starts at zero so that a try whose scan fails cannot pass the idle test below.
        unsigned info = 0;
        if (ok)
            ok = sld_node_rti(node, INFO_WAIT_CLOCKS) == SLD_NO_ERROR && get_pr_info(node, info, false);
        // JTAG_STATE_IDLE must be set and FREEZE clear: 0x48 passes, 0x58 goes round again.
        if ((info & 0x50) == 0x40)
            return ok;
        // A failed scan gives up at once and posts nothing here; only on the last try does it fall
        // through to the message.
        if (!ok && attempt < RESET_TRIES)
            return false;
    }
    pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE(
        "Can't reset the PR ipmodule. This issue occured because the design was corrupted by an incompatible PR "
        "bitstream in the previous PR operation. You must reconfigure the device with a good design."));
    return false;
}

// Looks before it idles, so a bit that is already set costs one reading. At most 100 readings are
// made, with 1000 clocks after each unsuccessful one. The timeout text is posted only when the
// polls run out, not when a scan fails. Like get_pr_info, it leaves PR_IP_READ_INFO in the node.
bool PGME_PR_ALGORITHM::wait_for_bit(unsigned bit, const char* timeout_text)
{
    for (unsigned poll = 0; poll < POLLS; ++poll)
    {
        unsigned info = 0;
        if (!get_pr_info(m_node, info, false))
            return false;
        if (info & bit)
            return true;
        if (sld_node_rti(m_node, POLL_CLOCKS) != SLD_NO_ERROR)
            return false;
    }
    pgme_post(MSG_PGME::E::PR_ERROR_MESSAGE(timeout_text));
    return false;
}

bool PGME_PR_ALGORITHM::wait_until_fifo_is_empty()
{
    // Bit 16 lies beyond the 15 bits that are read for IP version 1.
    return wait_for_bit(0x10000, "Timed out waiting for fifo to be empty.");
}

bool PGME_PR_ALGORITHM::wait_until_pr_is_done()
{
    // Bit 12, PR_DONE_REG, not the unregistered PR_DONE in bit 2.
    return wait_for_bit(0x1000, "Timed out waiting for PR_DONE.");
}

void PGME_PR_ALGORITHM::decode_sld_error(SLD_ERROR code)
{
    pgme_decode_sld_error(code);
}

bool PGME_PR_ALGORITHM::sld_delay(SLD_NODE_HANDLE node, unsigned microseconds)
{
    const SLD_ERROR code = sld_node_delay(node, microseconds);
    decode_sld_error(code);
    return code == SLD_NO_ERROR;
}

// ------------------------------------------------------------ bit stream

unsigned PGME_PR_ALGORITHM::extract_bit_info(unsigned start_bit, const unsigned char* data, int)
{
    // Null reads as 0, which makes both header tests below answer false.
    if (data == nullptr)
        return 0;
    // On a byte boundary the field is two bytes, low byte first: 0x34, 0x12 give 0x1234. The
    // caller must supply both bytes, as no length is checked.
    if (start_bit % 8 == 0)
        return unsigned(data[start_bit / 8]) | unsigned(data[start_bit / 8 + 1]) << 8;
    unsigned field = 0;
    // Off a byte boundary the 16 bits are gathered singly and touch three bytes: start_bit 4 over
    // 0x34, 0x12, 0x05 gives 0x5123.
    for (unsigned i = 0; i < 16; ++i)
    {
        const unsigned bit = start_bit + i;
        field |= unsigned((data[bit / 8] >> (bit % 8)) & 1) << i;
    }
    return field;
}

bool PGME_PR_ALGORITHM::bitstream_is_enhanced_compressed(const unsigned char* data)
{
    // Needs four readable bytes. The first word must be 0x200 and the second 0 or 1, so a stream
    // that begins 00 02 01 00 (hex) passes, and its second word also asks for the double PR.
    return extract_bit_info(0, data, 16) == 0x200 && extract_bit_info(16, data, 16) < 2;
}

bool PGME_PR_ALGORITHM::enhanced_compressed_bitstream_requires_double_pr(const unsigned char* data)
{
    return bitstream_is_enhanced_compressed(data) && (extract_bit_info(16, data, 16) & 1) != 0;
}

// ------------------------------------------------------------ end

bool PGME_PR_ALGORITHM::end(unsigned)
{
    // Without an open node, as after an init that found none, the result is false. The unlock is
    // tried only when the end instruction went through, but close_all runs in every case.
    bool ok = m_node != 0 && shift_ip_instruction(m_node, PR_IP_END);
    if (ok)
    {
        const SLD_ERROR code = sld_node_unlock(m_node);
        decode_sld_error(code);
        ok = code == SLD_NO_ERROR;
    }
    close_all();
    return ok;
}

// The node is closed before the hubs through which it was opened. Each handle is zeroed
// afterwards, so a second call closes nothing twice.
void PGME_PR_ALGORITHM::close_all()
{
    if (m_node != 0)
        sld_node_close(m_node);
    m_node = 0;
    // Every hub init opened, not only the first, so none outlives the run.
    for (SLD_HUB_HANDLE& hub : m_hub)
    {
        if (hub != 0)
            sld_hub_close(hub);
        hub = 0;
    }
}
