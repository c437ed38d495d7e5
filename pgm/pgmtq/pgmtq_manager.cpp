// Hardware and chain access of PGMTQ_MANAGER; the pattern layer is in
// pgmtq_manager_pattern.cpp.
#include "pgmtq_manager.h"

#include "debughub.h"
#include "guisettings.h"
#include "jtagengine.h"
#include "pgme_programmer.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_msgs.h"
#include "threads.h"

#include <QVariant>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Passed as the unit name to PGMTQ_INTERNAL_ERROR, which adds the line number itself and does not
// return, so the checks in this unit need no recovery path after them.
constexpr const char* k_source = "pgmtq_manager";
constexpr unsigned k_find_timeout_ms = 20000;
constexpr unsigned k_refind_timeout_ms = 5000;
constexpr unsigned k_chain_lock_timeout_ms = 10000;
constexpr unsigned k_device_lock_timeout_ms = 1000;
const char k_no_hardware[] = "No Hardware";

// Reads one stored number through a QVariant. A value that does not convert to an unsigned gives
// 0, so callers cannot tell it from a stored 0.
unsigned read_unsigned_setting(const char* name)
{
    QVariant value(0);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value);
    bool converted = false;
    const unsigned id = value.toUInt(&converted);
    return converted ? id : 0;
}

// Takes ownership of the message: the unique_ptr deletes it once show returns, so the caller must
// not keep the pointer.
void show_and_delete(MSG_O* message)
{
    std::unique_ptr<MSG_O> owned(message);
    owned->show(nullptr);
}

// The reason shown with "Unable to scan device chain." for the codes that have one.
const char* bad_chain_reason(VJI_ERROR error)
{
    // A null answer is a result in itself: auto_detect then shows no message and returns
    // VJI_BAD_JTAG_CHAIN, which makes scan_chain run the raw analysis. Adding a code here
    // therefore also keeps that code from reaching the integrity test.
    switch (error)
    {
    case VJI_HARDWARE_NOT_CONNECTED:
        return "Hardware is not connected.";
    case VJI_CHAIN_IN_USE:
        return "Chain is in use.";
    case VJI_PORT_IN_USE:
        return "Port is in use.";
    case VJI_HARDWARE_DISABLED:
        return "On-board programming hardware is disabled.";
    default:
        return nullptr;
    }
}

// The chains that a chain test window of this process holds open, with
// their window's manager. The JTAG server's locks are the process's, shared
// by its windows: without this a second window would reset the TAPs under
// the first one's feet. It is refused as a second program would be.
std::mutex& open_chains_mutex()
{
    // A function-local static is built on first use, so the lock exists however early a manager is
    // created.
    static std::mutex lock;
    return lock;
}

// Touch the map only while holding open_chains_mutex; this accessor does not lock it itself.
std::map<VJI_CHAIN*, const PGMTQ_MANAGER*>& open_chains()
{
    static std::map<VJI_CHAIN*, const PGMTQ_MANAGER*> chains;
    return chains;
}

// An entry of the asking manager itself does not count as taken, so a window is never refused
// because of its own open chain.
bool chain_open_in_other_window(VJI_CHAIN* chain, const PGMTQ_MANAGER* manager)
{
    std::lock_guard<std::mutex> hold(open_chains_mutex());
    auto found = open_chains().find(chain);
    return found != open_chains().end() && found->second != manager;
}

void note_chain_open(VJI_CHAIN* chain, const PGMTQ_MANAGER* manager)
{
    std::lock_guard<std::mutex> hold(open_chains_mutex());
    open_chains()[chain] = manager;
}

void note_chain_closed(const PGMTQ_MANAGER* manager)
{
    std::lock_guard<std::mutex> hold(open_chains_mutex());
    // Searches by manager, because close_chain knows its opened handle but not the chain it came
    // from. erase returns the following entry, which keeps the loop valid while it removes.
    for (auto entry = open_chains().begin(); entry != open_chains().end();)
        entry = entry->second == manager ? open_chains().erase(entry) : std::next(entry);
}

}  // namespace

PGMTQ_MANAGER::PGMTQ_MANAGER(PGMTQ_SESSION_LOG* session_log, PGMTQ_DEVICE_CHAIN* device_chain)
    : m_session_log(session_log), m_device_chain(device_chain)
{
    // The programmer window's choice, copied once as this window's own.
    QVariant programmer_choice(0);
    CFGQ_REGISTRY_KEY registry(CFGQ_REGISTRY_KEY::SUB_KEY);
    registry.get_value(CFGQ_PGMWQ_VJI_PID, &programmer_choice);
    registry.set_value(CFGQ_PGMTQ_VJI_PID, programmer_choice);
    m_programmer = new PGME_PROGRAMMER;
    bool converted = false;
    unsigned id = programmer_choice.toUInt(&converted);
    if (!converted)
        id = 0;
    // Must follow the creation of m_programmer, since set_vji_hardware reports an internal error
    // when the cable is found and there is no engine object to select it on.
    set_vji_hardware(id);
    set_sld_hardware(id);
}

PGMTQ_MANAGER::~PGMTQ_MANAGER()
{
    delete m_programmer;
    m_programmer = nullptr;
    delete[] m_hardware_name;
    m_hardware_name = nullptr;
    // Still works after the deletions above, because closing uses only m_opened and the chain
    // registry. It also takes this manager out of the registry, which would otherwise keep a
    // dangling pointer and go on refusing the chain to other windows.
    close_chain();
}

// Selects the cable by its id in two places, the JTAG server's record in m_hardware and the engine
// object. Only when both succeed does m_hardware_set become true; otherwise the selection falls
// back to "No Hardware" with id 0 and no name, and get_vji_hardware answers null from then on.
bool PGMTQ_MANAGER::set_vji_hardware(unsigned id)
{
    const bool found = vji_find_hardware(id, &m_hardware, k_find_timeout_ms) == VJI_NO_ERROR;
    // The old name goes before the outcome is known, so a failed selection cannot leave
    // get_vji_hardware finding the previous cable again.
    delete[] m_hardware_name;
    m_hardware_name = nullptr;
    m_hardware_set = false;
    if (found)
    {
        if (!m_programmer)
            PGMTQ_INTERNAL_ERROR("m_programmer != NULL", k_source);
        m_hardware_set = m_programmer->set_hardware(id);
    }
    if (!m_hardware_set)
    {
        m_current_hardware = k_no_hardware;
        m_selected_id = 0;
        return false;
    }
    m_selected_id = id;
    VJI_ERROR error = VJI_NO_ERROR;
    m_current_hardware = JAPI::get_hardware_name_string(m_hardware.chain_id, error, false);
    if (m_current_hardware.empty() || error != VJI_NO_ERROR)
        PGMTQ_INTERNAL_ERROR("m_current_hardware.size() > 0 && vji_error == VJI_NO_ERROR", k_source);
    // This copy belongs to the manager, is freed with delete[], and is the key by which
    // get_vji_hardware finds the cable again.
    m_hardware_name = JAPI::get_hardware_name(m_hardware.chain_id, error, true);
    if (!m_hardware_name || error != VJI_NO_ERROR)
        PGMTQ_INTERNAL_ERROR("m_hardware_name != NULL && vji_error == VJI_NO_ERROR", k_source);
    return true;
}

bool PGMTQ_MANAGER::set_sld_hardware(unsigned id)
{
    return sld_get_hardware_name(id, &m_sld_hardware_name) == SLD_NO_ERROR;
}

// Looks the cable up by name and refreshes m_hardware, the engine's selection and m_selected_id
// together, as the persistent id may differ from the one first chosen. The pointer returned is to
// the member m_hardware, so the caller must not free it, and the next lookup overwrites what it
// points to.
VJI_HARDWARE* PGMTQ_MANAGER::get_vji_hardware()
{
    if (!m_hardware_name)
        return nullptr;
    if (vji_find_hardware(m_hardware_name, &m_hardware, k_refind_timeout_ms) != VJI_NO_ERROR)
        return nullptr;
    if (!m_programmer->set_hardware(m_hardware.persistent_id))
        return nullptr;
    m_selected_id = m_hardware.persistent_id;
    return &m_hardware;
}

unsigned PGMTQ_MANAGER::get_hardware_pid()
{
    return read_unsigned_setting(CFGQ_PGMTQ_VJI_PID);
}

void PGMTQ_MANAGER::on_jtag_setup()
{
    // Starts from this window's own setting and hands its address to the dialog, so that without
    // the dialog the same id is selected and stored again.
    unsigned id = get_hardware_pid();
    // The programmer window's dialog, when its module is there; otherwise
    // the choice stays as it is.
    if (THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll"))
        if (auto dialog = reinterpret_cast<bool (*)(unsigned*)>(
                thr_drl_find_function(module, "pgmwq_export_hardware_dlg")))
            dialog(&id);
    set_vji_hardware(id);
    set_sld_hardware(id);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMTQ_VJI_PID, QVariant(id));
}

// Scans the chain afresh and returns its device list, owned by the caller (delete[]), with dummy
// positions filled in. Null comes with an error code, or with VJI_NO_ERROR for a chain without
// devices, so callers have to test both the list and the error.
VJI_DEVICE* PGMTQ_MANAGER::request_hardware(VJI_HARDWARE* hardware, unsigned* count, VJI_ERROR* error)
{
    pgmtq_msg_debug("request_hardware(%d): Requesting hardware", __LINE__);
    VJI_CHAIN* chain = hardware->chain_id;
    *count = 0;
    *error = chain_open_in_other_window(chain, this) ? VJI_CHAIN_IN_USE : VJI_NO_ERROR;
    // The registry answer comes first: a chain held by another window of this process is refused
    // without trying the server's lock, which that window's process already shares.
    if (*error || (*error = vji_lock_chain(chain, k_chain_lock_timeout_ms)) != VJI_NO_ERROR)
    {
        pgmtq_msg_debug("Error locking chain");
        return nullptr;
    }
    // The chain as it is now: the list the JTAG server kept of an earlier
    // scan would call a chain good that has broken since (a stuck TDO, a
    // device gone), and it is what the integrity test reports.
    VJI_ERROR answer = vji_scan_device_chain(chain);
    if (answer != VJI_NO_ERROR)
    {
        pgmtq_msg_debug("Error scanning device chain");
        vji_unlock_chain(chain);
        *error = answer;
        return nullptr;
    }
    // Called without a buffer to learn the size: VJI_BUFFER_TOO_SMALL is the expected answer here
    // and means that count now holds the number of devices. Any other answer ends the request.
    answer = vji_read_device_chain(chain, count, nullptr, true);
    if (answer != VJI_BUFFER_TOO_SMALL)
    {
        vji_unlock_chain(chain);
        if (*count == 0)
            pgmtq_msg_debug("No Devices");
        // A chain of no devices answers 0: no list, and no error either.
        *error = answer;
        return nullptr;
    }
    VJI_DEVICE* list = new VJI_DEVICE[*count];
    if ((answer = vji_read_device_chain(chain, count, list, true)) != VJI_NO_ERROR)
    {
        pgmtq_msg_debug("Error reading device chain");
        delete[] list;
        vji_unlock_chain(chain);
        *error = answer;
        return nullptr;
    }
    // Released before add_dummy_positions, which opens the chain through a JAPI session of its
    // own.
    vji_unlock_chain(chain);
    list = add_dummy_positions(list, count);
    *error = VJI_NO_ERROR;
    if (*count == 0)
    {
        pgmtq_msg_debug("No Devices");
        delete[] list;
        return nullptr;
    }
    return list;
}

// Takes over the list and returns either the same array or a longer replacement, in which case the
// old one is deleted. When the session cannot be opened, the list comes back unchanged.
VJI_DEVICE* PGMTQ_MANAGER::add_dummy_positions(VJI_DEVICE* list, unsigned* count)
{
    JAPI_MANUAL queue(PGMTQ_APPLICATION_NAME, m_hardware.chain_id);
    if (!queue.open_chain(""))
        return list;
    unsigned total = 0;
    unsigned real = 0;
    std::unique_ptr<JAPI_TAP_INFO[]> info(queue.get_chain_info(total, real));
    if (!info)
        PGMTQ_INTERNAL_ERROR("japi_info != NULL", k_source);
    // Expands only when the server's list holds exactly the real devices and there are more
    // positions than that. With a list of A and B and positions real, dummy, real, the result is
    // A, dummy, B and count goes from 2 to 3. If the counts disagree the list stays as read, since
    // its records could not be matched to positions.
    if (*count == real && real < total)
    {
        VJI_DEVICE* full = new VJI_DEVICE[total];
        unsigned real_index = 0;
        for (unsigned position = 0; position < total; ++position)
        {
            if (info[position].dummy)
            {
                full[position] = {1, 1, 1, 0, PGMTQ_DUMMY_PART_NAME};
                continue;
            }
            if (real_index >= real)
                PGMTQ_INTERNAL_ERROR("real_index < real_count", k_source);
            full[position] = list[real_index++];
        }
        if (real_index != real)
            PGMTQ_INTERNAL_ERROR("real_index == real_count", k_source);
        delete[] list;
        list = full;
        *count = total;
    }
    queue.close_chain();
    return list;
}

// On success the caller owns the list; on failure count is 0 and devices is null.
// VJI_BAD_JTAG_CHAIN is returned without a message, and also for a chain that scanned without
// error but has no devices.
VJI_ERROR PGMTQ_MANAGER::auto_detect(unsigned* count, VJI_DEVICE** devices)
{
    *count = 0;
    *devices = nullptr;
    VJI_HARDWARE* hardware = get_vji_hardware();
    if (!hardware)
    {
        show_and_delete(MSG_PGMTQ::O::HARDWARE_NOT_SET());
        return VJI_HARDWARE_NOT_CONNECTED;
    }
    // This window's own open handle holds a lock, so it is given up before request_hardware locks
    // the chain for the scan.
    close_chain();
    m_padding_changed = false;
    emit emit_reset_chain_debugging();
    emit emit_update_close_chain_action(false);
    m_enddr_changed = true;
    m_endir_changed = true;
    // Padding set for the chain as it was need not fit the one about to be scanned, so it restarts
    // at zero.
    m_header_ir = m_header_dr = m_trailer_ir = m_trailer_dr = 0;
    VJI_ERROR error = VJI_NO_ERROR;
    VJI_DEVICE* list = request_hardware(hardware, count, &error);
    if (list && error == VJI_NO_ERROR)
    {
        *devices = list;
        return VJI_NO_ERROR;
    }
    delete[] list;
    *count = 0;
    if (const char* reason = bad_chain_reason(error))
    {
        show_and_delete(MSG_PGMTQ::O::BAD_JTAG_CHAIN(reason));
        return error;
    }
    // Unreadable chains go to the integrity test, which tells why.
    return VJI_BAD_JTAG_CHAIN;
}

// Opens the whole chain as one device and leaves it locked and in Test-Logic-Reset. The chain lock
// covers setting the clock and opening, then gives way to a lock on the opened handle, which stays
// until close_chain. Calling it on an open chain succeeds without applying freq_khz, so a new
// clock needs close_chain first.
VJI_ERROR PGMTQ_MANAGER::initialize_chain(int freq_khz)
{
    VJI_HARDWARE* hardware = get_vji_hardware();
    if (m_chain_open)
        return VJI_NO_ERROR;
    m_frequency_set = false;
    if (!hardware)
    {
        show_and_delete(MSG_PGMTQ::O::HARDWARE_NOT_SET());
        return VJI_UNKNOWN_HARDWARE;
    }
    VJI_CHAIN* chain = hardware->chain_id;
    VJI_ERROR locked = chain_open_in_other_window(chain, this) ? VJI_CHAIN_IN_USE : VJI_NO_ERROR;
    if (locked || (locked = vji_lock_chain(chain, k_chain_lock_timeout_ms)) != VJI_NO_ERROR)
    {
        pgmtq_msg_debug("Error locking chain");
        return locked;
    }
    // Values from 0 to 7 leave the cable's clock alone, which is how the integrity test and the
    // IDCODE rounds open the chain, passing 0. m_frequency_set becomes true only if both the
    // frequency and the control were accepted; a refusal does not stop the opening.
    if (unsigned(freq_khz) > 7 && vji_set_parameter(chain, "Set_TCK_Frequency_KHz", unsigned(freq_khz)) == 0)
        m_frequency_set = vji_set_parameter(chain, "Set_TCK_Frequency_Control", 1) == VJI_NO_ERROR;
    VJI_OPEN* opened = nullptr;
    if (VJI_ERROR error = vji_open_entire_device_chain(chain, &opened, VJI_CHAIN_JTAG, PGMTQ_APPLICATION_NAME))
    {
        vji_unlock_chain(chain);
        return error;
    }
    // From here a failure closes the handle again, so that no lock stays behind.
    auto fail = [opened](VJI_ERROR error) {
        vji_unlock(opened);
        vji_close_device(opened);
        return error;
    };
    if (VJI_ERROR error = vji_unlock_chain(chain))
        return fail(error);
    // With a user clock in effect the lock asks for no packing, otherwise for stream packing.
    if (VJI_ERROR error = vji_lock(opened, k_device_lock_timeout_ms, m_frequency_set ? VJI_PACK_NONE : VJI_PACK_STREAM))
        return fail(error);
    const unsigned char reset_tms = 0xFF;
    unsigned char capture = 0;
    // Five clocks with TMS high bring a JTAG TAP to Test-Logic-Reset from whatever state it was
    // in. Without them the PGMTQ_STATE_RESET recorded below would be a guess, and later moves
    // computed from it could go wrong.
    if (VJI_ERROR error = vji_any_sequence(opened, 5, nullptr, &reset_tms, &capture))
        return fail(error);
    note_chain_open(chain, this);
    m_opened = opened;
    m_chain_open = true;
    m_current_tap_state = PGMTQ_STATE_RESET;
    return VJI_NO_ERROR;
}

// May be called at any time: on a closed chain it returns VJI_NO_ERROR and only sends the JTAG
// setup signal. The result is that of closing the handle; the unlock's answer is not passed on.
VJI_ERROR PGMTQ_MANAGER::close_chain()
{
    VJI_ERROR result = VJI_NO_ERROR;
    if (m_chain_open)
    {
        vji_unlock(m_opened);
        result = vji_close_device(m_opened);
        m_opened = nullptr;
        m_chain_open = false;
        note_chain_closed(this);
        emit emit_update_close_chain_action(false);
    }
    // Sent even when nothing was open, so the callers that close after a failed initialize_chain
    // also get the setup action enabled again.
    emit emit_update_jtag_setup_action(true);
    return result;
}

// Accepts 8 to 1000 kHz and exactly 8000 kHz, on cables whose hardware name contains
// "EthernetLancer". For example 1000 is taken, while 7, 1001 and 9000 give
// PGMTQ_FREQ_OUT_OF_RANGE. Except where the cable already runs its own clock, success leaves the
// chain freshly opened.
int PGMTQ_MANAGER::set_lancer_freq_khz(unsigned freq_khz)
{
    if (!m_hardware.hw_name || !strstr(m_hardware.hw_name, "EthernetLancer"))
        return PGMTQ_FREQ_NOT_SUPPORTED;
    if (freq_khz < 8)
        return PGMTQ_FREQ_OUT_OF_RANGE;
    if (freq_khz > 1000 && freq_khz != 8000)
        return PGMTQ_FREQ_OUT_OF_RANGE;
    // 8 MHz is the cable's own clock: only a user clock set before needs
    // undoing. The cable keeps a clock over closing the chain, so one that an
    // earlier playback set is still in effect though this flag was cleared.
    if (freq_khz == 8000 && !m_frequency_set && !cable_clock_set())
        return PGMTQ_FREQ_DONE;
    // initialize_chain returns early on an open chain, so without closing first the new clock
    // would never be sent.
    close_chain();
    return initialize_chain(int(freq_khz)) == VJI_NO_ERROR ? PGMTQ_FREQ_DONE : PGMTQ_FREQ_FAILED;
}

// Asks the cable rather than m_frequency_set. A missing cable or an unanswered parameter counts as
// no user clock.
bool PGMTQ_MANAGER::cable_clock_set()
{
    VJI_HARDWARE* hardware = get_vji_hardware();
    unsigned control = 0;
    return hardware && vji_get_parameter(hardware->chain_id, "Set_TCK_Frequency_Control", &control) == VJI_NO_ERROR &&
           control != 0;
}

// A socket unit takes only PGM_IN_SOCKET, and other cables take every mode except that one. With
// no cable selected nothing can be ruled out, so each mode passes.
bool PGMTQ_MANAGER::is_valid_mode(PGM_PROGRAMMING_MODE mode) const
{
    if (!m_hardware_set)
        return true;
    const bool socket_unit = (m_hardware.features & VJI_FEATURE_SOCKET_UNIT) != 0;
    return socket_unit ? mode == PGM_IN_SOCKET : mode != PGM_IN_SOCKET;
}

// Rounds a value of zero or more up to the next multiple: 10 with multiple 8 has remainder 2 and
// gives 10 - 2 + 8 = 16, while 16 stays 16. The multiple must not be zero.
int PGMTQ_MANAGER::manager_round_number(int value, int multiple)
{
    const int remainder = value % multiple;
    return remainder == 0 ? value : value - remainder + multiple;
}

void PGMTQ_MANAGER::blank_session_log()
{
    m_log_all = true;
}

// Only stores the four counts and raises the flag, so nothing is sent to the chain here.
// auto_detect sets them back to zero, so padding has to be given again after a new scan.
void PGMTQ_MANAGER::update_global_padding(int header_ir, int header_dr, int trailer_ir, int trailer_dr)
{
    m_header_ir = header_ir;
    m_header_dr = header_dr;
    m_trailer_ir = trailer_ir;
    m_trailer_dr = trailer_dr;
    m_padding_changed = true;
}

// The flag is raised even if the state is the same as before, so the next pattern logs its ENDIR
// line again.
void PGMTQ_MANAGER::set_end_ir(const QString& state)
{
    m_endir = state;
    m_endir_changed = true;
}

void PGMTQ_MANAGER::set_end_dr(const QString& state)
{
    m_enddr = state;
    m_enddr_changed = true;
}
