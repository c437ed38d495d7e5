// The fast programming mode: each device is configured with its helper
// image, whose flash-access IP (node type 24 of the debug hub) then erases,
// blank-checks, programs and verifies the sectors in chunks; the option
// block and the done entries are still written over JTAG, in background
// mode while the helper image runs. One device after the other.
#include "pgme_quenby_algorithm.h"

#include "pgm_quenby_speedmode.h"
#include "pgme_msgs.h"
#include "pgme_program_device_in_chain.h"
#include "settings.h"

#include <string>

namespace {

constexpr PGM_INSTR_NAME BGP_ENABLE = PGM_INSTR_NAME(25);
constexpr PGM_INSTR_NAME BGP_EXIT = PGM_INSTR_NAME(26);
constexpr unsigned FLASH_IP_NODE_TYPE = 24;
constexpr unsigned IP_START = 10, START_IDLE_CLOCKS = 50;
constexpr unsigned IP_ERASE = 1, IP_BLANK_CHECK = 2, IP_PROGRAM = 4, IP_VERIFY = 8;
constexpr unsigned MODE_WAIT_US = 350000;
constexpr unsigned ATTEMPTS = 3;
constexpr unsigned PROGRAM_OR_ERASE = PGM_OP_PROGRAM | PGM_OP_ERASE;
constexpr unsigned CHECKING_OPERATIONS = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK;

// The node of a configured helper image, open and locked while it lives.
struct FLASH_IP_NODE
{
    SLD_HUB_HANDLE hub = 0;
    SLD_NODE_HANDLE node = 0;
    bool found = false;

    FLASH_IP_NODE(VJI_CHAIN* chain, unsigned position, unsigned positions)
    {
        found = JAPI::open_sld_node(chain, hub, node, position, positions, FLASH_IP_NODE_TYPE, true, true, nullptr,
                                    nullptr) == SLD_NO_ERROR;
    }
    ~FLASH_IP_NODE()
    {
        if (!found)
            return;
        sld_node_unlock(node);
        sld_node_close(node);
        sld_hub_close(hub);
    }
    FLASH_IP_NODE(const FLASH_IP_NODE&) = delete;
    FLASH_IP_NODE& operator=(const FLASH_IP_NODE&) = delete;
};

// The step a failed block operation names: the last it asks for.
const char* ip_operation_name(unsigned operation)
{
    if (operation & IP_PROGRAM)
        return "Program";
    if (operation & IP_VERIFY)
        return "Verify";
    if (operation & IP_BLANK_CHECK)
        return "Blank-Check";
    return "Erase";
}

}  // namespace

bool PGME_QUENBY_ALGORITHM::check_speedmode()
{
    if (m_is_ekp || m_bgp_mode || m_isp_clamp || check_active(PGM_OP_EXAMINE, PGME_ALL_DEVICES, ICB, CFM0))
        return false;
    if (!cfg_is_on("PGM_BRELK10_POF_SPEEDMODE", true))
        return false;
    // An erase alone is as fast over JTAG.
    if (check_active(PGM_OP_ERASE, PGME_ALL_DEVICES, ICB, CFM0) &&
        !check_active(CHECKING_OPERATIONS, PGME_ALL_DEVICES, ICB, CFM0))
        return false;
    unsigned devices = 0;
    for (unsigned p = 0; p < positions(); ++p)
    {
        if (!reachable(p))
            continue;
        std::string path;
        const PGM_CHAIN_ELEMENT* element = element_at(p);
        if (element == nullptr || !pgm_get_pof_speedmode_image(element->get_device(), path))
            return false;
        ++devices;
    }
    return devices > 0;
}

bool PGME_QUENBY_ALGORITHM::speedmode(unsigned device)
{
    m_japi_engine->close_vji_devices(JAPI_ENGINE::ALL);
    deselect_all();
    bool all_passed = true;
    for (unsigned p = 0; p < positions() && all_passed; ++p)
    {
        PGM_CHAIN_ELEMENT* element = element_at(p);
        if (element == nullptr || !is_possible_active(p, device) || n_active(PGME_ALL_DEVICES, false, false, p) == 0)
            continue;
        select(p, true);
        all_passed = speedmode_device(p);
        select(p, false);
        if (stopped())
            return false;
    }
    return all_passed;
}

bool PGME_QUENBY_ALGORITHM::speedmode_device(unsigned position)
{
    const PGM_CHAIN_ELEMENT* element = element_at(position);
    std::string path;
    if (!pgm_get_pof_speedmode_image(element->get_device(), path))
        return PGME_INTERNAL_ERROR("PGM_CHAIN_ELEMENT::get_pof_speedmode_image(element->get_device(), filepath)"),
               false;
    unsigned progress_meter = 0, done_bits = 0;
    // The configuration is a step of this run: its causes are posted, its
    // outcome is this run's; one that failed without a cause gets this one.
    const unsigned errors = msg_get_error_count();
    if (!pgme_program_device_within_run(m_hardware_id, position, path.c_str(), &progress_meter, 0xFFFFFFFF,
                                        &done_bits))
    {
        if (msg_get_error_count() == errors && !stopped())
            pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(int(position + 1),
                                                         "its helper image " + path + " did not configure"));
        return false;
    }
    if (stopped())
        return false;
    {
        const FLASH_IP_NODE first(m_chain, position, positions());
        pgme_msg_debug("QNBY IP: Device %d: First detection %d ", int(position + 1), int(first.found));
        if (!first.found)
            return ip_failed(position, "is not found on the debug hub of its helper image");
        if (stopped())
            return false;
    }
    if (!open_in_queue(position))
        return false;
    PGME_QUENBY_DEVICE_DATA& data = m_data[position];
    // The configuration step found the flash incomplete and erased it: a
    // partial request would program over an empty option block.
    if ((done_bits & 1) && !(data.op_mask[ICB] & PGM_OP_PROGRAM) &&
        check_active(PGM_OP_PROGRAM, position, ICB, CFM0))
    {
        pgme_post(MSG_PGME::W::ENFORCE_FULLCHIP_OPERATION(int(position + 1)));
        for (unsigned b = ICB; b <= CFM0; ++b)
            data.op_mask[b] |= PROGRAM_OR_ERASE;
    }
    const bool full_chip = (data.op_mask[ICB] & PROGRAM_OR_ERASE) != 0;
    const bool program_icb = (data.op_mask[ICB] & PGM_OP_PROGRAM) != 0;
    bool passed = enter_mode_n_dsm(position, BGP_ENABLE, full_chip, program_icb, false) && !stopped() &&
                  ip_blocks(position);
    // A device whose new option block and done entries were written but
    // whose sectors were not is erased completely before it leaves ISP.
    const bool clear = !passed && program_icb;
    if (!open_in_queue(position))
        return false;
    // The device passes only when its sectors and its ISP exit both did.
    passed = enter_mode_n_dsm(position, PGM_INSTR_ISC_ENABLE, clear, false, true) && passed;
    return passed;
}

bool PGME_QUENBY_ALGORITHM::open_in_queue(unsigned position)
{
    const PGM_CHAIN_ELEMENT* element = element_at(position);
    VJI_ERROR error = m_japi_engine->setup_element(position, unsigned(element->get_device()->get_family_type()));
    if (!error)
        error = m_japi_engine->open_vji_devices(position);
    if (error)
        decode_error(error);
    return error == VJI_NO_ERROR;
}

// The second detection and the sectors through the IP.
bool PGME_QUENBY_ALGORITHM::ip_blocks(unsigned position)
{
    const FLASH_IP_NODE ip(m_chain, position, positions());
    pgme_msg_debug("QNBY IP: Device %d: Second detection %d", int(position + 1), int(ip.found));
    unsigned memory_count = 0, exponent = 0;
    if (!ip.found)
        return ip_failed(position, "is not found on the debug hub after the option block was written");
    if (sld_node_access_ir(ip.node, IP_START) != SLD_NO_ERROR ||
        sld_node_rti(ip.node, START_IDLE_CLOCKS) != SLD_NO_ERROR || !read_ip_info(ip.node, memory_count, exponent))
        return ip_failed(position, "does not give its information word");
    pgme_msg_debug("QNBY IP: Device %d: Memory Count %d, Memory Depth %d", int(position + 1), int(memory_count),
                   exponent < 31 ? int(1u << exponent) : 0);
    const PGME_QUENBY_DEVICE_DATA& data = m_data[position];
    uint64_t device_size = 0;
    for (unsigned b = ICB; b <= CFM0; ++b)
        device_size += data.block_byte_size[b];
    if (device_size == 0)
        return PGME_INTERNAL_ERROR("device_size > 0"), false;
    for (unsigned b = 1; b <= CFM0; ++b)
    {
        const unsigned request = data.op_mask[b];
        unsigned operation = 0;
        if ((request & PROGRAM_OR_ERASE) && !(data.op_mask[ICB] & PROGRAM_OR_ERASE))
            operation |= IP_ERASE;
        if (request & PGM_OP_BLANK_CHECK)
            operation |= IP_BLANK_CHECK;
        if (request & PGM_OP_PROGRAM)
            operation |= IP_PROGRAM | IP_VERIFY;
        if (request & PGM_OP_VERIFY)
            operation |= IP_VERIFY;
        if (data.block_byte_size[b] == 0 || operation == 0)
            continue;
        bool block_passed = false;
        for (unsigned attempt = 0; attempt < ATTEMPTS && !block_passed; ++attempt)
        {
            pgme_msg_debug("QNBY IP: Device %d: Block %d operation e%d b%d p%d v%d - retry %d", int(position + 1),
                           int(b), int(operation & IP_ERASE ? 1 : 0), int(operation & IP_BLANK_CHECK ? 1 : 0),
                           int(operation & IP_PROGRAM ? 1 : 0), int(operation & IP_VERIFY ? 1 : 0), int(attempt));
            block_passed = ip_access_flash(ip.node, position, b, memory_count, exponent, uint32_t(device_size / 4),
                                           unsigned(uint64_t(data.block_start_addr[b]) * 100 / device_size),
                                           operation);
            // Programming over a half-written sector needs it erased first.
            if (operation & IP_PROGRAM)
                operation |= IP_ERASE;
        }
        if (stopped())
            return false;
        if (!block_passed)
        {
            // The IP answers for the whole block: the block is what is named.
            const std::string what = std::string(ip_operation_name(operation)) + " (sector " +
                                     PGM_FLASH_BLOCK_TYPE_NAMES[b] + ")";
            pgme_post(MSG_PGME::E::OPERATION_FAILED_FOR_DEVICE(what, int(position + 1)));
            return false;
        }
    }
    return true;
}

bool PGME_QUENBY_ALGORITHM::ip_failed(unsigned position, const char* what)
{
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(int(position + 1), std::string("the flash-access IP ") + what));
    return false;
}

bool PGME_QUENBY_ALGORITHM::enter_mode_n_dsm(unsigned position, PGM_INSTR_NAME instruction, bool clear,
                                             bool program_icb, bool)
{
    const bool background = instruction == BGP_ENABLE;
    bool ok = true;
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    if (!background && instruction != PGM_INSTR_ISC_ENABLE)
    {
        PGME_INTERNAL_ERROR("instr == BGP_ENABLE || instr == ENABLE_ISP");
        ok = false;
    }
    else
    {
        set_japi_instruction(instruction, position);
        ok = send(true, false, 0) && japi_delay(MODE_WAIT_US) && japi_flush();
    }
    if (clear)
    {
        pgme_msg_debug("QNBY IP: DSM_CLEAR device %d", int(position + 1));
        ok = fullchip_erase(true, true, position) &&
             verify_dsm(background ? "the erase" : "the erase of the failed device", false) && ok;
    }
    if (program_icb)
    {
        pgme_msg_debug("QNBY IP: DSM_PROGRAM device %d", int(position + 1));
        // The done entries must show in the status, as at the end of an
        // ISP run: the check bit alone does not tell that they took.
        ok = ok && program(position, ICB, ICB) == 1 && program_done_bit(0) && program_done_bit(1) && read_status() &&
             check_status(1, true);
    }
    // The mode is left in every case: a failed device is not kept in it.
    m_japi_engine->reset(JAPI_ENGINE::ALL);
    for (unsigned p = 0; p < positions(); ++p)
        select(p, p == position);
    set_japi_instruction(background ? BGP_EXIT : PGM_INSTR_ISC_DISABLE, position);
    ok = send(true, false, 0) && japi_flush() && ok;
    m_japi_engine->close_vji_devices(position);
    return ok;
}
