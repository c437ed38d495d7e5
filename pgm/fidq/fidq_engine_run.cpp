// The engine's run: the set-up that opens and checks every device's hub,
// IP node and mailbox, the dispatch of the requested operation, the set-down
// that releases them, the simple operations and the programming of design
// signatures after programming.
#include "fidq_engine.h"

#include "jtagengine.h"
#include "cfg_values.h"
#include "settings.h"
#include "threads.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Instruction codes handed to load_ip_instruction, read_ip_register and write_ip_register. The IP
// in the device decodes these numbers, so they can't be renumbered on this side alone.
enum : uint32_t
{
    IP_IDLE = 0,
    IP_WRITE_EDCRC_DIVISOR = 248,
    IP_WRITE_SIGNATURE = 249,
    IP_READ_SIGNATURE = 250
};

// The get_device_fid_algo value of the devices that can be reached over a mailbox instead of a
// hub. They keep no signature; open_hubs and verify_device_signature also pass over any value
// above it.
const uint32_t SECTOR_FAMILY = 3;
// OP_PROGRAM and OP_INJECT are bits of a chain element's operation mask. Signing takes its active
// devices from the first, an injection run from the second.
const uint32_t OP_PROGRAM = 0x1;
const uint32_t OP_INJECT = 0x200;
const int INJECTION_INTERVAL_SETTING = 89;
const char* const BYPASS_SIGNATURE_SETTING = "FID_BYPASS_SIGNATURE_CHECKING";
// Serves two purposes: as m_iteration it selects the endless injection loop, and as a frame or bit
// number it stands for no position given.
const uint32_t UNLIMITED = 0xFFFFFFFF;
// The prompt loop looks at the operation bits this often.
const unsigned PROMPT_POLL_MS = 10;

std::string hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

}  // namespace

// m_engine_status gathers bits along the way and is also the return value. A refused run returns
// before set-up, so it needs no set-down; every other run reaches setdown_engine, whether set-up
// and operation succeed or not.
uint32_t FIDQ_ENGINE::run()
{
    m_engine_status = FIDQ_ENGINE_NO_ERROR;
    const bool skip = get_engine_operation(FIDQ_ENGINE_CHECK_EMR | FIDQ_ENGINE_CLEAR_EMR_ARRAY);
    if (refuse_empty_run())
        return m_engine_status;
    if (setup_engine(0, skip))
    {
        // Both of these requests lead to fault_injection, so the weights are worked out once here,
        // before the first fault.
        if (get_engine_operation(FIDQ_ENGINE_INJECT_FAULT | FIDQ_ENGINE_PROMPT))
            calculate_error_weights();
        // A front end's interval wins over the per-user setting.
        m_pause_ms = m_injection_interval != FIDQ_INTERVAL_FROM_SETTING
                         ? std::min<uint32_t>(m_injection_interval, FIDQ_MAX_INJECTION_INTERVAL_MS)
                         : injection_interval_setting();
        FIDQ_ENGINE_ASSERT(m_engine_status == FIDQ_ENGINE_NO_ERROR);
        // The general failure bit is added to whatever bits the operation set itself, so the more
        // exact cause is kept.
        if (!dispatch_operation())
            m_engine_status |= FIDQ_ENGINE_OPERATION_FAILED;
    }
    else
        FIDQ_ENGINE_ASSERT(m_engine_status != FIDQ_ENGINE_NO_ERROR);
    // Set-down also follows a failed set-up, which may have left some hubs or nodes open.
    setdown_engine();
    {
        // Taking and dropping each lock makes the run wait until a thread that is inside either
        // guarded section has left it. The empty blocks are therefore not dead code.
        std::lock_guard<std::mutex> hold(m_engine_operation_lock);
    }
    {
        std::lock_guard<std::mutex> hold(m_user_fault_lock);
    }
    return m_engine_status;
}

// A setting that is no number of milliseconds (a negative one, taken
// unsigned, was the 30 s cap) is no pause, and one above the longest pause
// is limited to it; the run says either.
uint32_t FIDQ_ENGINE::injection_interval_setting()
{
    const std::string text = cfg_get_user_ini_value(INJECTION_INTERVAL_SETTING);
    // The smallest int is the fallback, so it can be told apart from a real 0. With blank text it
    // means no setting and gives 0 silently; with other text it falls into the negative branch
    // below and is reported. A setting of -5 takes that branch too: a warning, then no pause.
    const int unread = std::numeric_limits<int>::min();
    const int setting = cfg_get_user_ini_int_value(INJECTION_INTERVAL_SETTING, unread);
    if (setting == unread && text.find_first_not_of(" \t") == std::string::npos)
        return 0;
    if (setting < 0)
    {
        fidq_post(MSG_FIDQ_COMMON::W::INTERVAL_SETTING_UNREAD(text));
        return 0;
    }
    // The cast is sound because negative values have already returned. A setting equal to the
    // limit passes without a warning.
    if (uint32_t(setting) <= FIDQ_MAX_INJECTION_INTERVAL_MS)
        return uint32_t(setting);
    fidq_post(MSG_FIDQ_COMMON::W::INTERVAL_SETTING_LIMITED(setting, int(FIDQ_MAX_INJECTION_INTERVAL_MS)));
    return FIDQ_MAX_INJECTION_INTERVAL_MS;
}

// An empty chain, or one with nothing marked for injection, is refused
// before anything is opened.
bool FIDQ_ENGINE::refuse_empty_run()
{
    FIDQ_ENGINE_ASSERT(m_manager != NULL);
    // Set here as well as in setup_engine, because this check runs first and reads the chain
    // through it.
    m_device_chain = &m_manager->m_device_chain;
    bool marked = false;
    for (const PGM_CHAIN_ELEMENT* element : *m_device_chain)
        marked = marked || (element->get_operation_mask() & OP_INJECT) != 0;
    if (marked)
        return false;
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
        m_device_chain->empty() ? "The device chain is empty: there is no device to run fault injection on."
                                : "No device of the chain is selected for fault injection."));
    m_engine_status |= FIDQ_ENGINE_NOTHING_TO_RUN;
    return true;
}

// The order of the tests is the priority when several bits are set. A simple operation goes before
// an injection, and an injection before the prompt loop, so a request with both SCRUB and
// INJECT_FAULT only scrubs.
bool FIDQ_ENGINE::dispatch_operation()
{
    const uint32_t simple = FIDQ_ENGINE_CHECK_LOGIC | FIDQ_ENGINE_CHECK_EMR | FIDQ_ENGINE_SCRUB |
                            FIDQ_ENGINE_CLEAR_EMR_ARRAY | FIDQ_ENGINE_READ_EMR_ARRAY | FIDQ_ENGINE_READ_SYSTEM_ERROR |
                            FIDQ_ENGINE_SYSTEM_RESET;
    if (get_engine_operation(simple))
        return execute_simple_operation();
    if (get_engine_operation(FIDQ_ENGINE_INJECT_FAULT))
        return m_iteration != UNLIMITED ? execute_operation() : execute_unlimited_injection();
    if (get_engine_operation(FIDQ_ENGINE_PROMPT))
        return prompt_operation();
    if (get_engine_operation(FIDQ_ENGINE_FRAME_TEST))
        return frame_test();
    if (get_engine_operation(FIDQ_ENGINE_RANDOM_SEQUENCE_TEST))
        return random_sequence_test();
    FIDQ_ENGINE_ASSERT_TEXT(false, "Invalid operation");
    return false;
}

// Mode 0 prepares a run and mode 1 prepares signing. Mode 1 ends after startup_engine: it reads no
// EMR array, checks no signature and ignores skip_emr_read. The caller must call setdown_engine
// after either result.
bool FIDQ_ENGINE::setup_engine(uint8_t mode, bool skip_emr_read)
{
    m_engine_status = FIDQ_ENGINE_NO_ERROR;
    m_device_chain = &m_manager->m_device_chain;
    FIDQ_ENGINE_ASSERT_TEXT(!m_device_chain->empty(), "m_device_chain->size()");
    // The searches below write m_sld_info by chain position, so the per-run members have to be in
    // place before them.
    mem_new_member();
    m_start_progress_times.clear();
    // With nothing to sign this succeeds without opening anything. The count has to be tested
    // first, because startup_engine asserts that at least one device is active.
    if (mode == 1)
        return search_active_program_count() == 0 || startup_engine(true);
    FIDQ_ENGINE_ASSERT_TEXT(mode == 0, "Invalid engine setup operation");
    // The call inside the check does real work: it sets the active flags that startup_engine and
    // the later steps go by. The expression must be evaluated in every build.
    FIDQ_ENGINE_ASSERT_TEXT(search_active_device_count() > 0, "active_device > 0");
    if (!startup_engine(false))
        return false;
    // What another run changed last is not known here: a read waits one
    // detection cycle from now, as after a change of its own.
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
        record_process_current_time(i);
    if (!load_ip_instruction(ALL_DEVICE_ACTIVE, IP_IDLE, false) || !query_info1(ALL_DEVICE_ACTIVE))
    {
        m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
        return false;
    }
    m_manager->reseed_randomizer();
    initialize_error_info();
    if (!skip_emr_read && !main_single_read_emr_array(ALL_DEVICE_ACTIVE, true, false))
    {
        m_engine_status |= FIDQ_ENGINE_EMR_ARRAY_FAILED;
        return false;
    }
    // The bypass is asked first, so with it on no signature register is read.
    if (!signature_check_bypassed() && !verify_device_signature(ALL_DEVICE_ACTIVE))
    {
        // A mismatch has set its bit; a read that failed has none of its own.
        if (m_engine_status == FIDQ_ENGINE_NO_ERROR)
            m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
        return false;
    }
    if (set_encryption_info(ALL_DEVICE_ACTIVE, nullptr))
        return true;
    m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
    return false;
}

// The bypass lets a run inject into frames of another design than the one
// signed: only the user's own settings turn it on (a working folder's
// zentrel.ini is passed over, the settings layer says so), and a run it
// applies to says so.
bool FIDQ_ENGINE::signature_check_bypassed()
{
    const std::string value = cfg_get_trusted_value(BYPASS_SIGNATURE_SETTING);
    // A value that can't be read as a boolean counts as false and leaves the signature check on.
    if (!cfg_detail::to_bool(value).value_or(false))
        return false;
    fidq_post(MSG_FIDQ_COMMON::W::SIGNATURE_CHECK_BYPASSED(BYPASS_SIGNATURE_SETTING));
    return true;
}

// The order matters. unlock_hardware walks m_sld_info and closes devices through m_japi_engine, so
// both must still exist when it runs. It is also called after a set-up that stopped halfway, where
// m_japi_engine may still be null, which delete accepts.
void FIDQ_ENGINE::setdown_engine()
{
    m_start_progress_times.clear();
    if (!m_sld_info.empty())
        unlock_hardware();
    delete m_japi_engine;
    m_japi_engine = nullptr;
    mem_delete_member();
}

uint32_t FIDQ_ENGINE::search_active_device_count()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_device_chain->size(); ++i)
    {
        // The flag is written for every position, not just the marked ones, so no earlier
        // selection can remain.
        m_sld_info[i].active = ((*m_device_chain)[i]->get_operation_mask() & OP_INJECT) != 0;
        count += m_sld_info[i].active ? 1 : 0;
    }
    return count;
}

uint32_t FIDQ_ENGINE::search_active_program_count()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_device_chain->size(); ++i)
    {
        const PGM_CHAIN_ELEMENT* element = (*m_device_chain)[i];
        // A device that is programmed but not supported stays inactive, so the signing pass
        // neither opens nor signs it.
        m_sld_info[i].active = (element->get_operation_mask() & OP_PROGRAM) != 0 &&
                               FIDQ_MANAGER::fidq_is_device_supported(element->get_device());
        count += m_sld_info[i].active ? 1 : 0;
    }
    return count;
}

// Scans the chain, creates the JTAG engine, opens the hubs and then identifies the devices. The
// active flags must be set before the call. The probe flag is only passed on to
// determine_sld_node_info and is true when signing.
bool FIDQ_ENGINE::startup_engine(bool probe)
{
    const uint32_t size = uint32_t(m_device_chain->size());
    bool active = false;
    for (uint32_t i = 0; i < size; ++i)
    {
        (*m_device_chain)[i]->set_position(i);
        active = active || m_sld_info[i].active;
    }
    FIDQ_ENGINE_ASSERT(active);
    // The scan gets the address of a copy, so size keeps the chain's own length for open_hubs to
    // compare with.
    unsigned count = size;
    if (m_manager->auto_detect(&count, m_sld_info.data()) != VJI_NO_ERROR)
    {
        m_engine_status |= FIDQ_ENGINE_CHAIN_SCAN_FAILED;
        return false;
    }
    VJI_HARDWARE* hardware = m_manager->get_vji_hardware();
    FIDQ_ENGINE_ASSERT(hardware != NULL);
    // Owned by this object until setdown_engine deletes it.
    m_japi_engine = new JAPI_ENGINE("JAPI", hardware->chain_id, size, VJI_PACK_STYLE(2));
    FIDQ_ENGINE_ASSERT_TEXT(m_manager->m_current_hardware != "No Hardware", "hardware_name != \"No Hardware\"");
    // The hubs come first because determine_device_silicon_id asserts an open hub for each active
    // device outside the mailbox family.
    if (!open_hubs(size))
        return false;
    identify_devices(probe);
    // identify_devices returns nothing and reports through the status bits, so the status is the
    // result here.
    return m_engine_status == FIDQ_ENGINE_NO_ERROR;
}

bool FIDQ_ENGINE::open_hubs(uint32_t size)
{
    const char* name = m_manager->m_hardware_name;
    unsigned found = 0;
    char** devices = nullptr;
    // The list is refreshed before it is fetched, so that it describes the chain as it is now.
    SLD_ERROR error = sld_refresh_device(name);
    if (!error)
        error = sld_get_device(name, &found, &devices);
    if (error)
        return startup_failed(error, ALL_DEVICE_ACTIVE);
    // devices and m_sld_info are both indexed by chain position below. With 3 elements in the
    // chain and 4 devices found, index 3 would run past the end of m_sld_info.
    if (found != size)
    {
        // Nothing is identified or opened on a chain that is not the one scanned.
        fidq_post(MSG_FIDQ_COMMON::E::CHAIN_LENGTH_MISMATCH(int(size), int(found)));
        m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
        return false;
    }
    const bool read_array = get_engine_operation(FIDQ_ENGINE_READ_EMR_ARRAY);
    for (uint32_t i = 0; i < found; ++i)
    {
        FIDQ_SLD_INFO& info = m_sld_info[i];
        if (!info.active)
            continue;
        const uint32_t algo = m_manager->get_device_fid_algo(i);
        // A mailbox family device gets a hub only when the EMR array is to be read. For an
        // injection it is passed over here, with no hub opened, and the ID check allows for that.
        if (algo > SECTOR_FAMILY || (algo == SECTOR_FAMILY && !read_array))
            continue;
        SLD_HUB_HANDLE hub{};
        error = sld_hub_open(name, devices[i], &hub);
        if (!error)
        {
            // The handle and its flag are set together, since unlock_hardware closes just the hubs
            // whose flag is set. If a later device fails, set-down still closes the ones opened
            // before it.
            info.hub_handle = uint32_t(hub);
            info.hapi_hub_opened = true;
        }
        else if (algo == SECTOR_FAMILY && error == SLD_NO_HUB)
            info.found_ip = false;  // read over its mailbox instead
        else
            return startup_failed(error, i);
    }
    return true;
}

// Always returns false, so a caller can record, report and leave in one statement.
// ALL_DEVICE_ACTIVE is passed when the error belongs to no single device.
bool FIDQ_ENGINE::startup_failed(SLD_ERROR error, uint32_t device)
{
    m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
    decode_sld_error(error, device);
    return false;
}

// Each step runs only if the one before it succeeded. The outcome is left in m_engine_status,
// which startup_engine tests.
void FIDQ_ENGINE::identify_devices(bool probe)
{
    if (!determine_device_silicon_id())
    {
        m_engine_status |= FIDQ_ENGINE_IDCODE_MISMATCH;
        return;
    }
    // Two flags keep the causes apart: a failed query sets SETUP_FAILED and a missing IP sets
    // IP_NOT_FOUND. Both bits may be set together.
    bool ok = false, ip_found = false;
    if (!determine_sld_node_info(probe, ok, ip_found))
    {
        if (!ok)
            m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
        if (!ip_found)
            m_engine_status |= FIDQ_ENGINE_IP_NOT_FOUND;
        return;
    }
    if (!corv_open_device())
        m_engine_status |= FIDQ_ENGINE_SETUP_FAILED;
    else if (!corv_check_usermode())
        m_engine_status |= FIDQ_ENGINE_NOT_IN_USER_MODE;
}

// The loop doesn't stop at the first wrong device, so one run reports every mismatch in the chain.
bool FIDQ_ENGINE::determine_device_silicon_id()
{
    bool result = true;
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
    {
        FIDQ_ENGINE_ASSERT_TEXT(m_sld_info[i].hapi_hub_opened || m_manager->get_device_fid_algo(i) == 3,
                                "m_sld_info[i].hapi_hub_opened || m_manager->get_device_fid_algo(i) == 3");
        const PGM_JTAG_INFO* jtag = (*m_device_chain)[i]->get_device()->get_jtag_info();
        FIDQ_ENGINE_ASSERT_TEXT(jtag != NULL && jtag->get_n_idcodes() > 0, "no jtag info");
        bool match = false;
        // One matching ID code is enough. The mask is applied to the listed code alone: a code of
        // 12345678 with mask 0FFFFFFF becomes 02345678, and silicon_id must equal exactly that.
        for (unsigned k = 0; k < jtag->get_n_idcodes() && !match; ++k)
            match = (jtag->idcode(k) & jtag->idcode_mask(k)) == m_sld_info[i].silicon_id;
        if (match)
            continue;
        fidq_post(MSG_FIDQ_COMMON::E::DEVICE_IDCODE_ERROR(int(i + 1), hex8(jtag->idcode(0)),
                                                          hex8(m_sld_info[i].silicon_id)));
        result = false;
    }
    return result;
}

bool FIDQ_ENGINE::corv_check_usermode()
{
    // Every mailbox device is checked; any one that fails fails the step.
    bool result = true;
    for (uint32_t i : active_devices(ALL_DEVICE_ACTIVE))
    {
        // Devices reached through the IP, and those of other families, have no mailbox to ask.
        if (m_sld_info[i].found_ip || m_manager->get_device_fid_algo(i) != SECTOR_FAMILY)
            continue;
        bool answered = false;
        // The FIFO is emptied first so that an old response isn't taken for the new answer. If the
        // flush or the sync fails, the status is never read and answered stays false, which
        // selects the second message below.
        const bool ok = flush_sdm_response_fifo(i) && check_sdm_sync(i) && sdm_read_config_status(i, answered);
        // A mailbox that does not answer says nothing of the device's mode.
        if (!ok && answered)
            fidq_post(MSG_FIDQ_COMMON::E::DEVICE_NOT_IN_USERMODE(int(i + 1)));
        else if (!ok)
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                "Device " + std::to_string(i + 1) +
                " does not answer over the mailbox of its secure device manager as its firmware does: whether it is "
                "in user mode cannot be read"));
        result = result && ok;
    }
    return result;
}

// Nodes are released first, then hubs, then the JTAG devices. Each flag is cleared as its handle
// is closed, so a second call closes nothing twice. The result covers the nodes only.
bool FIDQ_ENGINE::unlock_hardware()
{
    bool result = true;
    for (FIDQ_SLD_INFO& info : m_sld_info)
    {
        if (!info.hapi_node_opened)
            continue;
        SLD_ERROR error = sld_node_unlock(SLD_NODE_HANDLE(info.node_handle));
        decode_sld_error(error, ALL_DEVICE_ACTIVE);
        result = result && error == SLD_NO_ERROR;
        // The close is tried even if the unlock failed, so the handle isn't left open.
        error = sld_node_close(SLD_NODE_HANDLE(info.node_handle));
        decode_sld_error(error, ALL_DEVICE_ACTIVE);
        result = result && error == SLD_NO_ERROR;
        info.hapi_node_opened = false;
    }
    for (FIDQ_SLD_INFO& info : m_sld_info)
        if (info.hapi_hub_opened)
        {
            sld_hub_close(SLD_HUB_HANDLE(info.hub_handle));
            info.hapi_hub_opened = false;
        }
    // The engine pointer is tested because set-up can fail before the engine is created.
    for (uint32_t i = 0; i < m_sld_info.size(); ++i)
        if (m_sld_info[i].japi_device_opened && m_japi_engine != nullptr)
        {
            m_japi_engine->close_vji_devices(i);
            m_sld_info[i].japi_device_opened = false;
        }
    return result;
}

// ---------------------------------------------------------------- operations

bool FIDQ_ENGINE::execute_simple_operation()
{
    // The bits are copied once, and the copy decides both what runs and what is cleared at the
    // end. If several simple bits are set, the first in the order below runs alone.
    const uint32_t requested = get_engine_operation();
    bool result = false;
    // The comma keeps both expressions in one branch and posts the message before the operation
    // starts.
    if (requested & FIDQ_ENGINE_CHECK_LOGIC)
        fidq_post(MSG_FIDQ_COMMON::I::LOGIC_CHECK_TESTING()), result = main_check_ip_logic();
    else if (requested & FIDQ_ENGINE_CHECK_EMR)
        fidq_post(MSG_FIDQ_COMMON::I::ERROR_MESSAGE_REGISTER_TESTING()),
            result = main_query_emr_status(ALL_DEVICE_ACTIVE, true, 1, true, true);
    else if (requested & FIDQ_ENGINE_SCRUB)
        fidq_post(MSG_FIDQ_COMMON::I::EXTERNAL_SCRUBBING()), result = main_external_scrubbing();
    else if (requested & FIDQ_ENGINE_CLEAR_EMR_ARRAY)
        fidq_post(MSG_FIDQ_COMMON::I::CLEAR_EMR_ARRAY()), result = main_clear_emr_array(ALL_DEVICE_ACTIVE);
    else if (requested & FIDQ_ENGINE_READ_EMR_ARRAY)
        fidq_post(MSG_FIDQ_COMMON::I::READ_EMR_ARRAY()), result = main_read_emr_array();
    else if (requested & FIDQ_ENGINE_READ_SYSTEM_ERROR)
        fidq_post(MSG_FIDQ_COMMON::I::READ_SYSTEM_ERROR()), result = main_read_system_error();
    else if (requested & FIDQ_ENGINE_SYSTEM_RESET)
        fidq_post(MSG_FIDQ_COMMON::I::RESET_SYSTEM()), result = main_system_reset(ALL_DEVICE_ACTIVE);
    else
        FIDQ_ENGINE_ASSERT_TEXT(false, "Invalid operation");
    // Clears the whole copy, including bits that were not carried out. A bit that was not in the
    // copy, set by another thread meanwhile, survives. STOP is left standing for the prompt loop
    // to see.
    set_engine_operation(false, requested & ~FIDQ_ENGINE_STOP);
    return result;
}

void FIDQ_ENGINE::pause_between_injections()
{
    if (cfg_is_on("FID_ALLOW_INJECTION_INTERVAL_TIME", true) && m_pause_ms != 0)
        thr_msleep(m_pause_ms);
}

// The counted run: it ends after m_iteration injections or at the first failure, and a count of
// zero trips the assertion.
bool FIDQ_ENGINE::execute_operation()
{
    FIDQ_ENGINE_ASSERT(get_engine_operation(FIDQ_ENGINE_INJECT_FAULT));
    FIDQ_ENGINE_ASSERT(m_iteration > 0);
    bool result = true;
    uint32_t taken = 0;
    for (uint32_t k = 0; k < m_iteration && result; ++k)
    {
        // The pause lies between injections, not after the last. Three injections with a 500 ms
        // pause wait 1000 ms in all.
        if (k > 0)
            pause_between_injections();
        // Both stay at the no-position value unless a sweep supplies a place.
        uint32_t frame = UNLIMITED, bit = UNLIMITED;
        const bool sweep = m_security != nullptr && m_security->overwrite;
        if (sweep)
        {
            frame = m_security->frame_start;
            bit = m_security->bit_start;
        }
        result = fault_injection(frame, bit);
        taken += result ? 1 : 0;
        // The sweep moves on in the window's record itself, so the next run
        // and the INI tool go on from where this injection left it.
        if (sweep && result)
        {
            // An injection at frame 100 with a step of 2 stores 102 as the next start. After a
            // failure the record is left alone, so it still names the place that was not injected.
            m_security->frame_start = frame + m_security->frame_step;
            m_security->bit_start = bit + m_security->bit_step;
        }
    }
    // Said of the injections the devices took, once they took them.
    if (taken > 0)
        fidq_post(MSG_FIDQ_COMMON::I::SIGNLE_FAULT_INJECTION(int(taken)));
    return result;
}

// The stop is tested after an injection and before the pause, so a stop that arrives during the
// pause takes effect after one more fault. A failed injection also ends the loop, and the faults
// taken before it are still counted in the message.
bool FIDQ_ENGINE::execute_unlimited_injection()
{
    fidq_post(m_manager->get_is_gui() ? MSG_FIDQ_COMMON::I::PERIODIC_GUI_FAULT_INJECTION()
                                      : MSG_FIDQ_COMMON::I::PERIODIC_FAULT_INJECTION());
    // The run ends with the count of the faults the devices took, as a
    // counted run does: a stop typed at once still ends after one, which
    // the board holds.
    uint32_t taken = 0;
    bool result = true;
    for (;;)
    {
        uint32_t frame = UNLIMITED, bit = UNLIMITED;
        result = fault_injection(frame, bit);
        taken += result ? 1 : 0;
        if (!result || get_engine_operation(FIDQ_ENGINE_STOP))
            break;
        pause_between_injections();
    }
    if (taken > 0)
        fidq_post(MSG_FIDQ_COMMON::I::SIGNLE_FAULT_INJECTION(int(taken)));
    return result;
}

// Each pass of the outer loop serves one request. A failed request ends the loop and becomes the
// result.
bool FIDQ_ENGINE::prompt_operation()
{
    bool result = true;
    while (result)
    {
        FIDQ_ENGINE_ASSERT(m_state_func != NULL);
        // Called again before every wait, so the front end is told each time the engine is ready
        // for a request.
        m_state_func(1);
        for (;;)
        {
            // Injection is looked at first and STOP last, so a request already pending is carried
            // out before a stop is obeyed.
            if (get_engine_operation(FIDQ_ENGINE_INJECT_FAULT))
            {
                uint32_t frame = UNLIMITED, bit = UNLIMITED;
                result = fault_injection(frame, bit);
                if (result)
                    fidq_post(MSG_FIDQ_COMMON::I::SIGNLE_FAULT_INJECTION(1));
                // Cleared whether the injection worked or not, so one request gives at most one
                // fault.
                set_engine_operation(false, FIDQ_ENGINE_INJECT_FAULT);
                break;
            }
            if (get_engine_operation(FIDQ_ENGINE_SCRUB | FIDQ_ENGINE_CLEAR_EMR_ARRAY | FIDQ_ENGINE_READ_EMR_ARRAY))
            {
                result = execute_simple_operation();
                break;
            }
            if (get_engine_operation(FIDQ_ENGINE_STOP))
                return result;
            thr_msleep(PROMPT_POLL_MS);  // the front end's thread sets the next request
        }
    }
    return result;
}

// ---------------------------------------------------------------- signatures

uint32_t FIDQ_ENGINE::create_signature(uint32_t device)
{
    // The signature keeps the upper half of the checksum and puts a CRC in the lower half. The CRC
    // starts from the checksum's lower half and takes in the EDCRC divisor and the scrubbing flag.
    // For checksum 12345678 the seed is 5678, and a CRC of ABCD gives 1234ABCD. Signing and
    // checking both use this function, so any change to it makes devices signed earlier fail the
    // check.
    const PGM_CHAIN_ELEMENT* element = (*m_device_chain)[device];
    const uint32_t checksum = element->get_checksum(true);
    const std::vector<uint32_t> words{element->get_edcrc_div(), element->internal_scrubbing_enable() ? 1u : 0u};
    uint16_t crc = FIDQ_MANAGER::calculate_crc16(words, 0, 8, uint16_t(checksum & 0xFFFF));
    // Seeded with the first result, so the final CRC depends on both words.
    crc = FIDQ_MANAGER::calculate_crc16(words, 1, 1, crc);
    return (checksum & 0xFFFF0000u) | crc;
}

// A failed read ends the check at once and sets no status bit, which setup_engine then adds. A
// mismatch is reported and the loop goes on, so each differing device gets its message.
bool FIDQ_ENGINE::verify_device_signature(uint32_t device)
{
    bool mismatch = false;
    for (uint32_t i : addressed_devices(device))
    {
        if (m_manager->get_device_fid_algo(i) >= SECTOR_FAMILY)
            continue;
        uint64_t stored = 0;
        const bool ok = read_ip_register(i, IP_READ_SIGNATURE, 32, stored);
        // Done before the read's result is tested, so a failed read is cleaned up as well.
        reset_engine_data();
        if (!ok)
            return false;
        if (uint32_t(stored) != create_signature(i))
        {
            m_engine_status = FIDQ_ENGINE_SIGNATURE_MISMATCH;
            fidq_post(MSG_FIDQ_COMMON::E::SIGNATURE_MISMATCH(int(i + 1)));
            mismatch = true;
        }
    }
    return !mismatch;
}

// Brings the engine up in mode 1, signs the programmed devices, then writes their EDCRC divisors.
// It runs its own set-up and set-down, so it doesn't depend on run having been called.
bool FIDQ_ENGINE::set_signature()
{
    m_engine_status = FIDQ_ENGINE_NO_ERROR;
    if (!setup_engine(1, false))
    {
        fidq_post(MSG_FIDQ_COMMON::E::PROGRAM_STARUP_ENGINE_ERROR());
        setdown_engine();
        return false;
    }
    FIDQ_ENGINE_ASSERT(m_engine_status == FIDQ_ENGINE_NO_ERROR);
    bool ok = true;
    uint32_t signed_count = 0;
    // The ok in the condition ends signing at the first device that fails.
    for (uint32_t i = 0; i < m_device_chain->size() && ok; ++i)
    {
        if (!m_sld_info[i].active || !FIDQ_MANAGER::fidq_is_device_supported((*m_device_chain)[i]->get_device()))
            continue;
        if (m_manager->get_device_fid_algo(i) == SECTOR_FAMILY)
        {
            // Counted so that a chain of such devices alone doesn't bring up the no-signature
            // warning.
            ++signed_count;  // the mailbox device keeps no signature
            continue;
        }
        // A design without the IP has nothing to take the signature.
        if (!m_sld_info[i].found_ip)
        {
            fidq_post(MSG_FIDQ_COMMON::E::IP_NOT_FOUND(int(i + 1)));
            m_engine_status |= FIDQ_ENGINE_IP_NOT_FOUND;
            ok = false;
            continue;
        }
        fidq_post(MSG_FIDQ_COMMON::I::PROGRAM_SIGNATURE(int(i + 1)));
        // A device counts as signed only when both the write and the flush succeed.
        ok = write_ip_register(i, IP_WRITE_SIGNATURE, 32, create_signature(i)) && flush_sld(i);
        if (!ok)
            fidq_post(MSG_FIDQ_COMMON::E::SIGNATURE_FAILED(int(i + 1)));
        signed_count += ok ? 1 : 0;
        reset_engine_data();
    }
    if (ok && signed_count == 0)
        fidq_post(MSG_FIDQ_COMMON::W::PROGRAM_NO_SIGNATURE_WARNING());
    // Divisors are written only once every signature has gone through. The register takes ten bits
    // and the mask holds the value to them: a divisor of 256 goes out as 0x100.
    for (uint32_t i = 0; i < m_device_chain->size() && ok; ++i)
        if (m_sld_info[i].active && m_sld_info[i].found_ip)
            ok = write_ip_register(i, IP_WRITE_EDCRC_DIVISOR, 10, (*m_device_chain)[i]->get_edcrc_div() & 0x3FF) &&
                 flush_sld(i);
    setdown_engine();
    return ok;
}
