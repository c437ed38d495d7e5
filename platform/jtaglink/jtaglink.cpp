// The vji_ calls: argument checks, handle checks, locks, and the hand-over to
// the chain's planning and queue (vji_chain.cpp).
#include "jtaglink.h"

#include "genutil.h"
#include "jtaglink_client.h"
#include "jtaglink_hardware_list.h"
#include "sim_bits.h"
#include "sim_socket_unit.h"
#include "vji_chain.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace {

// A process that does not hold a chain waits this long when a call has to
// take it for itself (a scan or a definition).
const unsigned implicit_wait_ms = 10000;

// The state shared by all threads of the process. Its members are used under `mutex`, except
// `changes`, which is atomic so that CABLE_GUARD can read it without that lock. The mutex is
// recursive, so a thread that holds it may call helpers that take it again.
struct CLIENT
{
    std::recursive_mutex mutex;
    std::unique_ptr<JTAGLINK_HARDWARE_LIST> list;
    // Every live handle: make_open() allocates them, vji_close_device() and vji_test_reset()
    // delete them. A caller's pointer is looked up here by address before anything is read through
    // it.
    std::set<VJI_OPEN*> opens;
    // The handle found valid last, while no handle closed and the list did
    // not change: a stream of scans checks the same handle again and again.
    VJI_OPEN* checked = nullptr;
    // Counts the closes and list changes (each forgets `checked`): a call
    // that saw none since it checked its handle need not check it again.
    std::atomic<uint64_t> changes{0};
    // Call it with the mutex held. A closed handle must not stay in `checked`: a later handle may
    // be allocated at the same address, and a stale pointer would pass without a lookup.
    void forget_checked()
    {
        checked = nullptr;
        changes.fetch_add(1);
    }
    std::vector<JTAGLINK_RECORD> defined;  // what vji_get_local_zentrel_devices handed out
};

// Built on first use, so a call made during static initialisation finds it ready.
CLIENT& client()
{
    static CLIENT instance;
    return instance;
}

// The hardware list under the client's lock, loaded on first use and read
// again when it changed. Cables that left it let their boards go when the
// access ends, each under its own lock and after the client's (a cable's
// lock is taken before the client's, never after).
class LIST_ACCESS
{
public:
    // `checked` is dropped before the list is read again, since the refresh may remove the cable
    // that handle belongs to.
    LIST_ACCESS() : m_guard(client().mutex)
    {
        CLIENT& state = client();
        state.forget_checked();
        if (!state.list)
            state.list = std::make_unique<JTAGLINK_HARDWARE_LIST>();
        else
            state.list->refresh();
    }
    // Forgets once more, since the access itself may have changed the list. The client's lock is
    // given up before any cable's lock is taken: a thread in CABLE_GUARD holds its cable while
    // valid() waits for the client's lock, so the opposite order here could leave both waiting for
    // each other.
    ~LIST_ACCESS()
    {
        client().forget_checked();
        const std::vector<VJI_CHAIN*> gone = client().list->take_retired();
        m_guard.unlock();
        for (VJI_CHAIN* chain : gone)
        {
            std::lock_guard<JTAGLINK_CABLE_MUTEX> cable(chain->mutex());
            chain->let_go();
        }
    }
    LIST_ACCESS(const LIST_ACCESS&) = delete;
    LIST_ACCESS& operator=(const LIST_ACCESS&) = delete;
    // Use the reference only while this object lives, since the lock ends with it.
    JTAGLINK_HARDWARE_LIST& list() { return *client().list; }

private:
    std::unique_lock<std::recursive_mutex> m_guard;
};

// Kept per thread, so a failure on one thread does not replace the text another thread is about to
// read with vji_get_error_info().
thread_local std::string error_info;
thread_local bool error_info_set = false;

// An empty text clears the information, and vji_get_error_info() then gives null.
void set_error_info(const std::string& text)
{
    error_info = text;
    error_info_set = !text.empty();
}

// False for null, for every chain before the list is first loaded, and for a cable that has left
// the list.
bool valid(const VJI_CHAIN* chain)
{
    std::lock_guard<std::recursive_mutex> guard(client().mutex);
    return chain && client().list && client().list->contains(chain);
}

// The client's lock is held.
bool valid_held(CLIENT& state, VJI_OPEN* open)
{
    if (open && open == state.checked)
        return true;
    // The lookup in `opens` comes before open->chain is read, so a pointer to a closed handle is
    // refused without touching its memory. A live handle whose cable has left the list is refused
    // too.
    const bool ok = open && state.opens.count(open) && state.list->contains(open->chain);
    if (ok)
        state.checked = open;
    return ok;
}

bool valid(VJI_OPEN* open)
{
    CLIENT& state = client();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    return valid_held(state, open);
}

// Holds one cable's lock for a call on its chain or one of its handles; not
// ok for a handle that is not (or no longer) this client's.
class CABLE_GUARD
{
public:
    explicit CABLE_GUARD(VJI_CHAIN* chain)
    {
        // valid() holds the client's lock just for its lookup. The wait for the cable that follows
        // may be long, and calls on other cables need the client's lock meanwhile.
        if (!valid(chain))
            return;
        chain->mutex().lock();
        // Gone from the hardware list while this one waited for the cable.
        if (!valid(chain))
        {
            chain->mutex().unlock();
            return;
        }
        m_chain = chain;
    }
    explicit CABLE_GUARD(VJI_OPEN* open)
    {
        VJI_CHAIN* chain = nullptr;
        CLIENT& state = client();
        uint64_t seen = 0;
        {
            // The chain and the change count are read under one lock. If the count is the same
            // once the cable is locked, no handle was closed and no list access was made in
            // between, so `open` still lives and needs no second lookup.
            std::lock_guard<std::recursive_mutex> guard(state.mutex);
            if (valid_held(state, open))
            {
                chain = open->chain;
                seen = state.changes.load();
            }
        }
        if (!chain)
            return;
        chain->mutex().lock();
        // Closed by another thread while this one waited for the cable (a
        // close holds the cable and counts a change).
        if (state.changes.load() != seen && !valid(open))
        {
            chain->mutex().unlock();
            return;
        }
        m_chain = chain;
    }
    // A guard that is not ok locked nothing, or has already unlocked it, and leaves m_chain null.
    ~CABLE_GUARD()
    {
        if (m_chain)
            m_chain->mutex().unlock();
    }
    CABLE_GUARD(const CABLE_GUARD&) = delete;
    CABLE_GUARD& operator=(const CABLE_GUARD&) = delete;
    bool ok() const { return m_chain != nullptr; }

private:
    VJI_CHAIN* m_chain = nullptr;
};

// On Linux this file holds the process name, cut to 15 characters. The name goes into the holder
// line that another program sees when it waits for the chain.
std::string program_name()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "a program" : name;
}

// The board lock's holder line is "<pid> device <application>" or
// "<pid> chain <program>".
std::string holder_application(const std::string& holder)
{
    // In "4711 device Tool" the space is at 4, "device " is compared from 5, and the application
    // starts at 4 + 8 = 12. "4711 chain tool" gives an empty text, which vji_lock() takes to mean
    // a chain lock.
    size_t space = holder.find(' ');
    if (space == std::string::npos || holder.compare(space + 1, 7, "device ") != 0)
        return {};
    return holder.substr(space + 8);
}

// A board whose state folder cannot be used is not held by anyone: the
// cable cannot be reached, and the folder and the cause are said, since no
// code of the server's tells them. Empty-handed otherwise.
VJI_ERROR unusable_board(VJI_CHAIN* chain)
{
    const std::string& why = chain->board().state_error();
    if (why.empty())
        return VJI_NO_ERROR;
    jtaglink_say_once("the cable " + chain->print_name() + " (board " + chain->board().name() + ") cannot be used: " + why);
    return VJI_HARDWARE_NOT_CONNECTED;
}

// The chain lock: refused by a cable fault, else waited for.
VJI_ERROR lock_chain(VJI_CHAIN* chain, unsigned timeout_ms)
{
    if (VJI_ERROR fault = chain->cable_fault())
        return fault;
    std::string holder;
    if (!chain->take(timeout_ms, "chain " + program_name(), holder))
    {
        // A refused take has two causes: a board that cannot be used at all, or another holder.
        // The first is asked for before the chain is called in use.
        const VJI_ERROR unusable = unusable_board(chain);
        return unusable ? unusable : VJI_CHAIN_IN_USE;
    }
    // false counts a chain hold, true (in vji_lock) a device hold. The matching release_hold() has
    // to name the same kind.
    chain->add_hold(false);
    return VJI_NO_ERROR;
}

// Takes the chain for one call when the process does not hold it.
class CALL_HOLD
{
public:
    explicit CALL_HOLD(VJI_CHAIN* chain) : m_chain(chain) {}
    // The result of the release is dropped, as a destructor cannot report it.
    ~CALL_HOLD()
    {
        if (m_taken)
            m_chain->release_hold(false);
    }
    VJI_ERROR take()
    {
        // A chain the process already holds stays with that holder: m_taken remains false, so the
        // destructor does not release a hold it did not add.
        if (m_chain->held())
            return VJI_NO_ERROR;
        VJI_ERROR error = lock_chain(m_chain, implicit_wait_ms);
        m_taken = error == VJI_NO_ERROR;
        return error;
    }

private:
    VJI_CHAIN* m_chain;
    bool m_taken = false;
};

// vji_test_fail_scan: the scans left until the failing one, and its code.
struct SCAN_FAILURE
{
    std::mutex mutex;
    unsigned scans_left = 0;
    VJI_ERROR code = VJI_NO_ERROR;
    // Some scan is to fail: every scan asks, mostly with none set.
    std::atomic<bool> armed{false};
};

SCAN_FAILURE& scan_failure()
{
    static SCAN_FAILURE state;
    return state;
}

// Counts down on each armed scan. With 3 set, the count goes to 2, then to 1, and the third scan
// gets the code; the fourth passes again. check_multiple() asks once for each handle, so a scan of
// three devices takes three off the count.
VJI_ERROR failed_scan()
{
    SCAN_FAILURE& state = scan_failure();
    if (!state.armed.load(std::memory_order_acquire))
        return VJI_NO_ERROR;
    std::lock_guard<std::mutex> lock(state.mutex);
    // The count is looked at again under the mutex: another thread may have used the failure up
    // since `armed` was read. Testing for 0 first also keeps the decrement from wrapping.
    if (state.scans_left == 0 || --state.scans_left != 0)
        return VJI_NO_ERROR;
    state.armed.store(false, std::memory_order_release);
    return state.code;
}

// A scan needs a live handle of a JTAG chain that the process holds; the
// call's cable guard (JTAGLINK_CABLE_GUARD) found this handle live.
VJI_ERROR check_scan(VJI_OPEN* open)
{
    if (open->chain_type != VJI_CHAIN_JTAG)
        return VJI_INVALID_ARGUMENT;
    // What counts is that the process holds the chain, not that this handle is locked: a lock on
    // another handle of the chain, or vji_lock_chain(), is enough.
    if (!open->chain->held())
        return VJI_NOT_LOCKED;
    // Asked after the two checks above, so a call they refuse does not use up the test hook's
    // count.
    if (VJI_ERROR error = failed_scan())
        return error;
    return open->chain->scan_fault();
}

// Several device handles of one held JTAG chain.
VJI_ERROR check_multiple(unsigned count, VJI_OPEN* const* opens)
{
    if (!opens)
        return VJI_INVALID_ARGUMENT;
    for (unsigned k = 0; k < count; ++k)
    {
        // The guard checked the first handle only.
        if (!valid(opens[k]))
            return VJI_BAD_HANDLE;
        if (VJI_ERROR error = check_scan(opens[k]))
            return error;
        // The devices are scanned together on one cable, and the caller's guard locks the cable of
        // opens[0] alone. An entire-chain handle has position -1 and so no device to take part
        // with.
        if (opens[k]->whole_chain() || opens[k]->chain != opens[0]->chain)
            return VJI_INVALID_ARGUMENT;
    }
    return VJI_NO_ERROR;
}

// A cable without a limit takes any length. The limit itself is still allowed: with 100, a scan of
// 100 bits passes and one of 101 does not.
bool too_long(VJI_CHAIN* chain, size_t length)
{
    const std::optional<uint32_t>& limit = chain->board().cable().max_shift_len;
    return limit && length > *limit;
}

// A scan of `length` bits on a live handle of a held chain, within the
// cable's shift limit.
VJI_ERROR check_scan(VJI_OPEN* open, size_t length)
{
    if (VJI_ERROR error = check_scan(open))
        return error;
    // This covers the length the caller gave. For one device's data scan the other TAPs' bypass
    // bits come on top, and plan_device_dr() checks the sum.
    return too_long(open->chain, length) ? VJI_SCAN_TOO_LONG : VJI_NO_ERROR;
}

VJI_ERROR whole_chain_ir(VJI_OPEN* open, unsigned length, const unsigned char* bits, unsigned char* capture,
                         unsigned flags)
{
    JTAGLINK_SCAN scan;
    scan.kind = JTAGLINK_SCAN::IR;
    // Without bits the scan shifts ones, which is BYPASS for every TAP whatever its instruction
    // length.
    if (bits)
        scan.add_bits(bits, 0, length);
    else
        scan.add_fill(true, length);
    if (capture)
        scan.out.push_back({0, capture, 0, length});
    // These bits do not go through plan_device_ir(), so the chain is told about them here.
    open->chain->note_whole_chain_ir(length, bits);
    return open->chain->submit(std::move(scan), open, flags);
}

VJI_ERROR plan_device_dr(std::span<const VJI_CHAIN::DR_PART> parts, unsigned flags, VJI_OPEN* via,
                         JTAGLINK_SCAN& scan)
{
    VJI_CHAIN* chain = via->chain;
    // Instructions are restored only ahead of a scan that starts afresh. A continued one resumes a
    // data shift that VJI_DR_MORE left open, and an instruction scan in between would break it up.
    if (!(flags & VJI_DR_CONTINUE))
        if (VJI_ERROR error = chain->restore_instructions(parts, via))
            return error;
    if (VJI_ERROR error = chain->plan_device_dr(parts, flags, scan))
        return error;
    // The cable shifts the whole scan, the other devices' bypass bits too.
    return too_long(chain, scan.length) ? VJI_SCAN_TOO_LONG : VJI_NO_ERROR;
}

VJI_ERROR device_dr(std::span<const VJI_CHAIN::DR_PART> parts, unsigned flags, VJI_OPEN* via)
{
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = plan_device_dr(parts, flags, via, scan))
        return error;
    return via->chain->submit(std::move(scan), via, flags);
}

// A data scan of one handle's device, or of the whole chain as it is.
VJI_ERROR plan_single_dr(const VJI_CHAIN::DR_PART& part, unsigned flags, JTAGLINK_SCAN& scan)
{
    if (!part.open->whole_chain())
        return plan_device_dr({&part, 1}, flags, part.open, scan);
    scan.kind = JTAGLINK_SCAN::DR;
    scan.more = flags & VJI_DR_MORE;
    scan.resume = flags & VJI_DR_CONTINUE;
    // Zeros surround the data. For length 10, write_offset 2 and write_length 5 that is 2 zeros, 5
    // data bits and 10 - 2 - 5 = 3 zeros. The callers have checked that offset and length fit;
    // otherwise the unsigned subtraction would wrap.
    scan.add_fill(false, part.write_offset);
    scan.add_bits(part.write_bits, 0, part.write_length);
    scan.add_fill(false, part.length - part.write_offset - part.write_length);
    if (part.read_length)
        scan.out.push_back({part.read_offset, part.read_bits, 0, part.read_length});
    // Progress is counted for this handle, over the full length and not only the bits written or
    // read.
    scan.progress = part.open;
    scan.progress_bits = part.length;
    return VJI_NO_ERROR;
}

// For the operations that move no data. `amount` is clocks for IDLE, microseconds for DELAY and 0
// for RESET.
VJI_ERROR submit_simple(VJI_OPEN* open, JTAGLINK_SCAN::KIND kind, uint64_t amount)
{
    if (VJI_ERROR error = check_scan(open))
        return error;
    JTAGLINK_SCAN scan;
    scan.kind = kind;
    scan.amount = amount;
    return open->chain->submit(std::move(scan), open, 0);
}

// (read AND mask) == value over the bytes of `bits` bits; no mask: true.
bool masked_equal(const unsigned char* read, unsigned bits, const unsigned char* mask, const unsigned char* value)
{
    if (!mask || !value)
        return true;
    // Whole bytes are compared: 10 bits take (10 + 7) / 8 = 2. A bit set in value but not in mask
    // can never match, so mask 0x0F with value 0x13 always fails.
    for (unsigned byte = 0; byte < (bits + 7) / 8; ++byte)
        if ((read[byte] & mask[byte]) != value[byte])
            return false;
    return true;
}

// Call it with the cable's lock held: that lock covers chain->opens(), and the client's lock is
// taken after it for the process-wide set. `checked` need not be forgotten, since a new handle
// makes no older one invalid.
VJI_OPEN* make_open(VJI_CHAIN* chain, int position, unsigned type, const char* application)
{
    VJI_OPEN* open = new VJI_OPEN;
    open->chain = chain;
    open->position = position;
    open->chain_type = type;
    open->application = application;
    chain->opens().push_back(open);
    std::lock_guard<std::recursive_mutex> guard(client().mutex);
    client().opens.insert(open);
    return open;
}

// False for a parameter that has no entry, which therefore has no restriction.
bool parameter_is(const VJI_CHAIN* chain, const std::string& name, const char* access)
{
    auto found = chain->parameter_access.find(name);
    return found != chain->parameter_access.end() && found->second == access;
}

// The client-wide state (the hardware list, the handles) is held briefly and
// never across a wait or a callback; a cable's work holds that cable's lock
// only, so calls on other cables go on.
#define JTAGLINK_GUARD std::lock_guard<std::recursive_mutex> guard(client().mutex)
// Returns from the function that uses it, so it fits only functions that return VJI_ERROR. The
// guard it declares holds the cable until that function ends.
#define JTAGLINK_CABLE_GUARD(handle)                                                                                   \
    CABLE_GUARD cable_guard(handle);                                                                                   \
    if (!cable_guard.ok())                                                                                             \
    return VJI_BAD_HANDLE

// The record of a position of the server's list: TAPs it leaves out have
// none. records.size() when there is no such position.
size_t listed_record(const std::vector<JTAGLINK_RECORD>& records, unsigned position)
{
    // The position counts down on listed records only. With records listed, unlisted, listed and
    // position 1: the first lowers it to 0, the second is skipped, and the third is the answer,
    // index 2.
    for (size_t k = 0; k < records.size(); ++k)
        if (records[k].listed && position-- == 0)
            return k;
    return records.size();
}

// vji_read_device_chain's records; with `unlisted` (one flag per record)
// the TAPs the server leaves out of its list too, flagged there.
VJI_ERROR read_records(VJI_CHAIN* chain, unsigned* count, VJI_DEVICE* devices, bool* unlisted, bool auto_scan)
{
    if (!count)
        return VJI_INVALID_ARGUMENT;
    if (!chain->server().scanned)
    {
        // The caller must hold the chain for the automatic scan; unlike vji_scan_device_chain(),
        // this does not take it for the call.
        if (!auto_scan || !chain->held())
            return VJI_CHAIN_NOT_SCANNED;
        if (VJI_ERROR error = chain->cable_fault())
            return error;
        // What was queued earlier goes out before the chain is scanned, and an error of the queue
        // ends the call without a scan.
        if (VJI_ERROR queued = chain->run_queue())
            return queued;
        if (VJI_ERROR error = chain->scan_chain())
            return error;
    }
    std::vector<const JTAGLINK_RECORD*> records;
    for (const JTAGLINK_RECORD& record : chain->server().records)
        if (record.listed || unlisted)
            records.push_back(&record);
    unsigned n = unsigned(records.size());
    // An empty chain is a success even without a buffer, so a caller that only asks for the size
    // must expect VJI_NO_ERROR with 0 here.
    if (n == 0)
    {
        *count = 0;
        return VJI_NO_ERROR;
    }
    // A missing or short buffer gets the needed count and not a partial list. Callers use this to
    // ask for the size first.
    if (!devices || *count < n)
    {
        *count = n;
        return VJI_BUFFER_TOO_SMALL;
    }
    for (unsigned i = 0; i < n; ++i)
    {
        devices[i].device_id = records[i]->id;
        devices[i].mask = records[i]->mask;
        // The field is one byte, so a longer instruction register reads as 255.
        devices[i].instruction_length = static_cast<unsigned char>(std::min(records[i]->ir_length, 255u));
        devices[i].features = 0;
        // The name is not copied: the pointer leads into the server's record and is good only as
        // long as that record and its name stay as they are.
        devices[i].device_name = records[i]->name.c_str();
        if (unlisted)
            unlisted[i] = !records[i]->listed;
    }
    *count = n;
    return VJI_NO_ERROR;
}

// Active serial: the cable fault "as_command_fails" (value: an opcode)
// fails every command that starts with that opcode, as if the cable had
// been unplugged.
bool active_serial_command_fails(const SIM_BOARD& board, const unsigned char* write_bytes, unsigned write_bits)
{
    // A shorter command has no whole opcode to compare, and with no bits to write the pointer may
    // be null. Base 0 lets the fault's value be decimal or 0x hex.
    if (write_bits < 8)
        return false;
    const SIM_FAULTS faults = board.faults(-1);
    const auto found = faults.find("as_command_fails");
    return found != faults.end() && std::strtoul(found->second.c_str(), nullptr, 0) == write_bytes[0];
}

}  // namespace

void jtaglink_with_list(const std::function<void(JTAGLINK_HARDWARE_LIST&)>& body)
{
    // body runs with the client's lock held, so it must not wait for a cable. Cables that left the
    // list are let go when `access` ends.
    LIST_ACCESS access;
    body(access.list());
}

// ---------------------------------------------------------------- cables

// A cable the list lacks is waited for until the time-out, the list read
// again as the wait goes on (a board file may come or change meanwhile).
// Only the virtual clock lets the time-out pass: the simulated server's list
// is complete at once, and a real wait would hold up every tool for nothing.
template <typename LOOKUP>
VJI_ERROR find_waiting(unsigned timeout_ms, LOOKUP lookup)
{
    // At most about a hundred reads of the list, however long the time-out
    // (a setting may give ~0u).
    const unsigned poll_ms = std::max(100u, timeout_ms / 100);
    VJI_ERROR error = lookup();
    if (!gen_clock_is_virtual())
        return error;
    // Only an unknown cable is waited for; any other result ends the loop. A time-out of 250 ms is
    // slept in steps of 100, 100 and 50, one of 60000 ms in steps of 600. The last step is cut to
    // what is left, so `waited` cannot pass the time-out.
    for (unsigned waited = 0; error == VJI_UNKNOWN_HARDWARE && waited < timeout_ms;)
    {
        const unsigned step = std::min(poll_ms, timeout_ms - waited);
        gen_sleep_ms(step);
        waited += step;
        error = lookup();
    }
    return error;
}

VJI_ERROR vji_find_hardware(unsigned persistent_id, VJI_HARDWARE* hardware, unsigned timeout_ms)
{
    if (!hardware)
        return VJI_INVALID_ARGUMENT;
    return find_waiting(timeout_ms, [&] {
        // Made anew for each lookup: that reads the list again, and it leaves the client's lock
        // free while find_waiting() sleeps.
        LIST_ACCESS access;
        VJI_CHAIN* chain = access.list().by_id(persistent_id);
        if (!chain)
            return VJI_UNKNOWN_HARDWARE;
        chain->fill_record(*hardware);
        return VJI_NO_ERROR;
    });
}

VJI_ERROR vji_find_hardware(const char* name, VJI_HARDWARE* hardware, unsigned timeout_ms)
{
    if (!hardware || !name)
        return VJI_INVALID_ARGUMENT;
    return find_waiting(timeout_ms, [&] {
        LIST_ACCESS access;
        VJI_CHAIN* chain = nullptr;
        VJI_ERROR error = access.list().by_name(name, chain);
        // On failure the caller's record stays as it was.
        if (!error)
            chain->fill_record(*hardware);
        return error;
    });
}

VJI_ERROR vji_print_hardware_name(VJI_CHAIN* chain, char* buffer, unsigned size)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!buffer || size == 0)
        return VJI_INVALID_ARGUMENT;
    // A name that does not fit is cut to size - 1 characters and still ends in a zero byte; the
    // call succeeds all the same.
    std::snprintf(buffer, size, "%s", chain->print_name().c_str());
    return VJI_NO_ERROR;
}

VJI_ERROR vji_get_board_name(VJI_CHAIN* chain, char* buffer, unsigned size)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!buffer || size == 0)
        return VJI_INVALID_ARGUMENT;
    std::snprintf(buffer, size, "%s", chain->board().name().c_str());
    return VJI_NO_ERROR;
}

// ---------------------------------------------------------------- chains

VJI_ERROR vji_lock_chain(VJI_CHAIN* chain, unsigned timeout_ms)
{
    JTAGLINK_CABLE_GUARD(chain);
    return lock_chain(chain, timeout_ms);
}

VJI_ERROR vji_unlock_chain(VJI_CHAIN* chain)
{
    JTAGLINK_CABLE_GUARD(chain);
    // Counts the chain's own holds. A chain held through device locks alone answers
    // VJI_NOT_LOCKED, so this call cannot take it away from them.
    if (chain->chain_locks() == 0)
        return VJI_NOT_LOCKED;
    return chain->release_hold(false);
}

VJI_ERROR vji_scan_device_chain(VJI_CHAIN* chain)
{
    JTAGLINK_CABLE_GUARD(chain);
    // Declared after the cable guard and so destroyed before it: the chain is let go while the
    // cable is still locked.
    CALL_HOLD hold(chain);
    if (VJI_ERROR error = hold.take())
        return error;
    if (VJI_ERROR error = chain->run_queue())
        return error;
    return chain->scan_chain();
}

VJI_ERROR vji_read_device_chain(VJI_CHAIN* chain, unsigned* count, VJI_DEVICE* devices, bool auto_scan)
{
    JTAGLINK_CABLE_GUARD(chain);
    return read_records(chain, count, devices, nullptr, auto_scan);
}

VJI_ERROR vji_read_chain_taps(VJI_CHAIN* chain, unsigned* count, VJI_DEVICE* devices, bool* unlisted, bool auto_scan)
{
    JTAGLINK_CABLE_GUARD(chain);
    // Only the question for the size may leave the flags out.
    if (devices && !unlisted)
        return VJI_INVALID_ARGUMENT;
    // Stands in for the missing flags so that read_records() counts the unlisted TAPs too. It is
    // not written: without a devices buffer that function returns before it fills anything.
    bool none = false;
    return read_records(chain, count, devices, unlisted ? unlisted : &none, auto_scan);
}

VJI_ERROR vji_define_device(VJI_CHAIN* chain, unsigned index, const VJI_DEVICE* device)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!device)
        return VJI_INVALID_ARGUMENT;
    CALL_HOLD hold(chain);
    if (VJI_ERROR error = hold.take())
        return error;
    JTAGLINK_SERVER_STATE& server = chain->server();
    if (!server.scanned)
        return VJI_CHAIN_NOT_SCANNED;
    size_t k = listed_record(server.records, index);
    // Two bits is the shortest instruction register the JTAG standard allows.
    if (k >= server.records.size() || device->instruction_length < 2)
        return VJI_INVALID_ARGUMENT;
    JTAGLINK_RECORD& record = server.records[k];
    // Only a TAP whose instruction length is still unknown (0) can be defined, and so only once.
    if (record.ir_length)
        return VJI_ALREADY_DEFINED;
    record.ir_length = device->instruction_length;
    if (device->device_name)
        record.name = device->device_name;
    // Marks the record for vji_get_local_zentrel_devices(), which reports defined ones.
    record.defined = true;
    chain->save_server();
    return VJI_NO_ERROR;
}

VJI_ERROR vji_get_local_zentrel_devices(unsigned* count, VJI_DEVICE* devices)
{
    if (!count)
        return VJI_INVALID_ARGUMENT;
    // Plain pointers are enough here, since the guard below looks each chain up in the list again
    // before it is used.
    std::vector<VJI_CHAIN*> chains;
    {
        LIST_ACCESS access;
        for (const auto& chain : access.list().chains())
            chains.push_back(chain.get());
    }
    // Each cable's records under its own lock, never with the client's held.
    std::vector<JTAGLINK_RECORD> found;
    for (VJI_CHAIN* chain : chains)
    {
        CABLE_GUARD cable(chain);
        if (!cable.ok())
            continue;  // gone from the list meanwhile
        // What the board seeds the server with, then what it was told since.
        for (const SIM_TOLD_DEVICE& told : chain->board().told_devices())
        {
            JTAGLINK_RECORD record;
            record.id = told.idcode;
            record.mask = told.idcode_mask;
            record.ir_length = told.ir_length;
            record.name = told.name;
            record.defined = true;
            found.push_back(record);
        }
        for (const JTAGLINK_RECORD& record : chain->server().records)
            if (record.defined)
                found.push_back(record);
    }
    JTAGLINK_GUARD;
    std::vector<JTAGLINK_RECORD>& defined = client().defined;
    // The names handed out point into this copy. They hold until the next call of this function,
    // from any thread, replaces it; a call that only asks for the size replaces it too.
    defined = std::move(found);
    unsigned n = unsigned(defined.size());
    // With no devices the test is skipped and the loop below does nothing, so a null buffer is
    // accepted then.
    if (n && (!devices || *count < n))
    {
        *count = n;
        return VJI_BUFFER_TOO_SMALL;
    }
    for (unsigned i = 0; i < n; ++i)
        devices[i] = VJI_DEVICE{defined[i].id, defined[i].mask, static_cast<unsigned char>(defined[i].ir_length), 0,
                                defined[i].name.c_str()};
    *count = n;
    return VJI_NO_ERROR;
}

// A parameter of the in-socket programming unit has a one-character name
// whose code is the parameter number; a cable without a unit has none.
namespace {

constexpr unsigned SOCKET_UNIT_DELAY = 121;  // microseconds the unit waits

bool socket_unit_name(const char* name)
{
    // "y" is one such name: its code is 121, SOCKET_UNIT_DELAY. An empty name and any longer one
    // belong to the other parameters.
    return name[0] != '\0' && name[1] == '\0';
}

SIM_SOCKET_UNIT* socket_unit_for(VJI_CHAIN* chain)
{
    if (!(chain->board().cable().features & VJI_FEATURE_SOCKET_UNIT))
        return nullptr;
    // The feature flag alone is not enough: the unit is reached through the board's SPI target,
    // and a board may have none.
    SIM_SPI_TARGET* target = chain->board().spi_target();
    return target ? target->socket_unit() : nullptr;
}

VJI_ERROR socket_unit_answer(SIM_SOCKET_ANSWER answer)
{
    switch (answer)
    {
    case SIM_SOCKET_DONE: return VJI_NO_ERROR;
    case SIM_SOCKET_REFUSED: return VJI_SERVER_ERROR;
    default: return VJI_NOT_SUPPORTED;
    }
}

}  // namespace

VJI_ERROR vji_get_parameter(VJI_CHAIN* chain, const char* name, unsigned* value)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!name || !value)
        return VJI_INVALID_ARGUMENT;
    if (socket_unit_name(name))
    {
        SIM_SOCKET_UNIT* unit = socket_unit_for(chain);
        // Read into a local first, so *value changes only when the unit has answered.
        uint32_t read = 0;
        const VJI_ERROR code = unit ? socket_unit_answer(unit->get_parameter(uint8_t(name[0]), read)) : VJI_NOT_SUPPORTED;
        if (code == VJI_NO_ERROR)
            *value = read;
        return code;
    }
    const SIM_CABLE& cable = chain->board().cable();
    std::map<std::string, uint32_t>& params = chain->server().params;
    std::string key = name;
    if (key == "MaxShiftLen")
    {
        if (!cable.max_shift_len)
            return VJI_NOT_SUPPORTED;
        *value = *cable.max_shift_len;
        return VJI_NO_ERROR;
    }
    bool tck = key == "Set_TCK_Frequency_KHz" || key == "Set_TCK_Frequency_Control";
    // The two TCK settings exist only on a cable that lets the clock be controlled. A known
    // parameter that was never set reads 0, as the map makes its entry on first access.
    if ((key != "JtagClock" && key != "JtagClockAutoAdjust" && !tck) || (tck && !cable.tck_control) ||
        parameter_is(chain, key, "missing"))
        return VJI_NOT_SUPPORTED;
    *value = params[key];
    return VJI_NO_ERROR;
}

VJI_ERROR vji_set_parameter(VJI_CHAIN* chain, const char* name, unsigned value)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!name)
        return VJI_INVALID_ARGUMENT;
    // Setting needs the chain held, while reading a parameter does not.
    if (!chain->held())
        return VJI_NOT_LOCKED;
    if (socket_unit_name(name))
    {
        SIM_SOCKET_UNIT* unit = socket_unit_for(chain);
        if (!unit)
            return VJI_NOT_SUPPORTED;
        const VJI_ERROR code = socket_unit_answer(unit->set_parameter(uint8_t(name[0]), value));
        // The delay passes on the clock within this call, and only after the unit has accepted the
        // setting.
        if (code == VJI_NO_ERROR && uint8_t(name[0]) == SOCKET_UNIT_DELAY)
            gen_sleep_us(value);
        return code;
    }
    const SIM_CABLE& cable = chain->board().cable();
    std::map<std::string, uint32_t>& params = chain->server().params;
    std::string key = name;
    if (parameter_is(chain, key, "missing") || parameter_is(chain, key, "read_only"))
        return VJI_NOT_SUPPORTED;
    // Parameters count as switches unless a branch below says otherwise: JtagClockAutoAdjust set
    // to 5 is stored as 1.
    uint32_t setting = value ? 1 : 0;
    if (key == "JtagClock")
    {
        if (value == 0)
            return VJI_INVALID_ARGUMENT;
        // Stores the clock the cable can really run, so reading the parameter back may give
        // another value than the one set.
        setting = chain->supported_clock(value);
    }
    else if (key == "Set_TCK_Frequency_KHz" && cable.tck_control)
        setting = value;
    else if (key == "Set_TCK_Frequency_Control" && cable.tck_control)
    {
        // Frequency control cannot be turned on before a frequency has been set; turning it off is
        // accepted at any time.
        if (value && params["Set_TCK_Frequency_KHz"] == 0)
            return VJI_INVALID_ARGUMENT;
    }
    else if (key != "JtagClockAutoAdjust")
        return VJI_NOT_SUPPORTED;
    // Queued scans were made for the old clock; they run before it changes.
    const VJI_ERROR queued = chain->run_queue();
    // Kept so that the setting can be put back if the server cannot save it.
    const uint32_t before = params[key];
    params[key] = setting;
    chain->forget_clock();
    // A setting the server did not keep is not set: it reads as before.
    if (!chain->save_server())
    {
        params[key] = before;
        return VJI_NET_DOWN;
    }
    // An error here comes from scans queued before the call; the new setting is stored
    // nevertheless.
    return queued;
}

// A command batch of the socket unit: one code a command, then "M"; the
// replies come back in the block. The batch's delays pass on the clock.
VJI_ERROR vji_get_parameter(VJI_CHAIN* chain, const char* name, unsigned char* data, unsigned* length, unsigned size)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!name || !length || (*length && !data) || *length > size)
        return VJI_INVALID_ARGUMENT;
    const size_t n = std::strlen(name);
    // "abM" runs the commands a and b. A lone "M" holds no command and is refused, as is any name
    // that does not end in M.
    SIM_SOCKET_UNIT* unit = n >= 2 && name[n - 1] == 'M' ? socket_unit_for(chain) : nullptr;
    if (!unit)
        return VJI_NOT_SUPPORTED;
    if (!chain->held())
        return VJI_NOT_LOCKED;
    uint64_t waited_us = 0;
    const VJI_ERROR code = socket_unit_answer(unit->run_batch(std::string(name, n - 1), data, *length, size, waited_us));
    // The time the batch waited passes even when the batch ended in an error.
    if (waited_us)
        gen_sleep_us(waited_us);
    return code;
}

VJI_ERROR vji_set_parameter(VJI_CHAIN* chain, const char* name, const unsigned char* bytes, unsigned length)
{
    JTAGLINK_CABLE_GUARD(chain);
    if (!name || (length && !bytes))
        return VJI_INVALID_ARGUMENT;
    if (!chain->held())
        return VJI_NOT_LOCKED;
    SIM_SOCKET_UNIT* unit = socket_unit_name(name) ? socket_unit_for(chain) : nullptr;
    return unit ? socket_unit_answer(unit->set_parameter(uint8_t(name[0]), bytes, length)) : VJI_NOT_SUPPORTED;
}

// ---------------------------------------------------------------- devices

VJI_ERROR vji_open_device(VJI_CHAIN* chain, unsigned position, VJI_OPEN** open, const VJI_CLAIM* claims,
                          unsigned claim_count, const char* application)
{
    // Cleared ahead of every check, so text left by an earlier failure is not taken for the cause
    // of this one.
    set_error_info("");
    JTAGLINK_CABLE_GUARD(chain);
    if (!open || !application || (claim_count && !claims))
        return VJI_INVALID_ARGUMENT;
    JTAGLINK_SERVER_STATE& server = chain->server();
    if (!server.scanned)
        return VJI_CHAIN_NOT_SCANNED;
    // Handles keep the TAP's place on the wire.
    position = unsigned(listed_record(server.records, position));
    // listed_record() gives the record count for a position that is not in the list, so one
    // comparison covers that and an empty chain.
    if (position >= server.records.size())
        return VJI_INVALID_ARGUMENT;
    // Only instruction claims are used; claims of other types are passed over.
    std::vector<unsigned> values;
    for (unsigned k = 0; k < claim_count; ++k)
        if (claims[k].type == VJI_CLAIM_INSTRUCTION)
            values.push_back(claims[k].value);
    std::string holder, token;
    // The registry can refuse the open on account of another user of the device, whose name then
    // becomes the error information. The token it gives on success is what vji_close_device()
    // hands back to leave().
    if (!chain->registry().enter(position, values, application, holder, token))
    {
        set_error_info(holder);
        return VJI_DEVICE_IN_USE;
    }
    VJI_OPEN* made = make_open(chain, int(position), VJI_CHAIN_JTAG, application);
    made->claims = values;
    made->registry_token = token;
    *open = made;
    return VJI_NO_ERROR;
}

VJI_ERROR vji_open_entire_device_chain(VJI_CHAIN* chain, VJI_OPEN** open, unsigned chain_type, const char* application)
{
    JTAGLINK_CABLE_GUARD(chain);
    // An entire chain is opened without claims, without an entry in the registry and without the
    // chain having been scanned.
    if (!open || !application || chain_type < VJI_CHAIN_JTAG || chain_type > VJI_CHAIN_ACTIVE_SERIAL)
        return VJI_INVALID_ARGUMENT;
    if (chain_type == VJI_CHAIN_ACTIVE_SERIAL && !(chain->board().cable().features & VJI_FEATURE_ACTIVE_SERIAL))
        return VJI_NOT_SUPPORTED;
    *open = make_open(chain, -1, chain_type, application);
    return VJI_NO_ERROR;
}

VJI_ERROR vji_close_device(VJI_OPEN* open)
{
    JTAGLINK_CABLE_GUARD(open);
    VJI_CHAIN* chain = open->chain;
    VJI_ERROR error = VJI_NO_ERROR;
    if (open->locked)
    {
        // Scans still queued run while the chain is held. An error of theirs is returned at the
        // end but does not stop the close.
        error = chain->run_queue();
        open->locked = false;
        chain->release_hold(true);
    }
    chain->registry().leave(open->registry_token);
    std::vector<VJI_OPEN*>& opens = chain->opens();
    opens.erase(std::remove(opens.begin(), opens.end(), open), opens.end());
    // The client's lock comes after the cable's, as everywhere. Erasing, counting the change and
    // deleting are one step under it: a thread that waited for this cable sees the new count,
    // looks its handle up again and is refused. The handle is gone even when the call returns an
    // error.
    std::lock_guard<std::recursive_mutex> guard(client().mutex);
    client().opens.erase(open);
    client().forget_checked();
    delete open;
    return error;
}

VJI_ERROR vji_lock(VJI_OPEN* open, unsigned timeout_ms, VJI_PACK_STYLE pack_style)
{
    set_error_info("");
    JTAGLINK_CABLE_GUARD(open);
    if (pack_style > VJI_PACK_ALL)
        return VJI_INVALID_ARGUMENT;
    // Locking again changes the pack style only. No second hold is added, so one vji_unlock() is
    // enough.
    if (open->locked)
    {
        open->pack_style = pack_style;
        return VJI_NO_ERROR;
    }
    VJI_CHAIN* chain = open->chain;
    if (VJI_ERROR fault = chain->cable_fault())
        return fault;
    std::string holder;
    // The text names this handle's application to other waiting programs, which take it out again
    // with holder_application().
    if (!chain->take(timeout_ms, "device " + open->application, holder))
    {
        if (VJI_ERROR unusable = unusable_board(chain))
            return unusable;
        std::string application = holder_application(holder);
        // The holder has a chain lock, so there is no application to name, and the code differs
        // from that of a locked device.
        if (application.empty())
            return VJI_CHAIN_LOCK_TIMEOUT;
        set_error_info(application);
        return VJI_DEVICE_LOCKED;
    }
    chain->add_hold(true);
    open->locked = true;
    open->pack_style = pack_style;
    return VJI_NO_ERROR;
}

VJI_ERROR vji_unlock(VJI_OPEN* open)
{
    JTAGLINK_CABLE_GUARD(open);
    if (!open->locked)
        return VJI_NOT_LOCKED;
    // The handle is unlocked even when the queue fails. The queue's error goes before one from the
    // release.
    VJI_ERROR error = open->chain->run_queue();
    open->locked = false;
    VJI_ERROR released = open->chain->release_hold(true);
    return error ? error : released;
}

VJI_ERROR vji_flush(VJI_OPEN* open)
{
    JTAGLINK_CABLE_GUARD(open);
    // Runs everything queued on the chain, including scans that came in through other handles.
    return open->chain->run_queue();
}

const char* vji_get_error_info()
{
    // The text belongs to this thread and is good until its next call that sets or clears the
    // information.
    return error_info_set ? error_info.c_str() : nullptr;
}

// ---------------------------------------------------------------- scans

VJI_ERROR vji_access_ir(VJI_OPEN* open, unsigned value, unsigned* capture, unsigned flags)
{
    JTAGLINK_CABLE_GUARD(open);
    if (VJI_ERROR error = check_scan(open))
        return error;
    VJI_CHAIN* chain = open->chain;
    if (open->whole_chain())
    {
        // The value form on the whole chain: as many bits as the chain's
        // instruction registers hold, at most 32.
        unsigned total = 0;
        for (const JTAGLINK_RECORD& record : chain->server().records)
            total += record.ir_length;
        // Instruction lengths of 10, 6 and 8 make a scan of 24 bits. More than 32 do not fit the
        // value, and 0 leaves nothing to shift; the form with a length and a bit buffer has no
        // such bound.
        if (!chain->server().scanned || total == 0 || total > 32)
            return VJI_INVALID_ARGUMENT;
        unsigned char bits[4];
        std::memcpy(bits, &value, 4);
        // The scan writes only as many bits as the chain has, so the bits above them would
        // otherwise keep the caller's old content.
        if (capture)
            *capture = 0;
        return whole_chain_ir(open, total, bits, reinterpret_cast<unsigned char*>(capture), flags);
    }
    uint64_t wide = value;
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = chain->plan_device_ir(1, &open, &wide, capture, nullptr, scan))
        return error;
    return chain->submit(std::move(scan), open, flags);
}

VJI_ERROR vji_access_ir(VJI_OPEN* open, unsigned length, const unsigned char* bits, unsigned char* capture,
                        unsigned flags)
{
    JTAGLINK_CABLE_GUARD(open);
    if (VJI_ERROR error = check_scan(open, length))
        return error;
    VJI_CHAIN* chain = open->chain;
    if (open->whole_chain())
        return whole_chain_ir(open, length, bits, capture, flags);
    const std::vector<JTAGLINK_RECORD>& records = chain->server().records;
    // The length must be exactly the device's own. The bound of 64 comes from the value below,
    // which holds the instruction in one 64-bit word.
    if (size_t(open->position) >= records.size() || length != records[size_t(open->position)].ir_length ||
        length > 64)
        return VJI_INVALID_ARGUMENT;
    // Without bits the instruction is all ones, BYPASS: for 6 bits, (1 << 6) - 1 = 0x3F. A length
    // of 64 is handled apart, since shifting a 64-bit value by 64 is undefined in C++.
    uint64_t value = bits ? sim_bits::to_value(bits, 0, length) : (length == 64 ? ~uint64_t(0) : (uint64_t(1) << length) - 1);
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = chain->plan_device_ir(1, &open, &value, nullptr, capture, scan))
        return error;
    return chain->submit(std::move(scan), open, flags);
}

VJI_ERROR vji_instruction_loaded(VJI_OPEN* open, unsigned value, bool* loaded)
{
    JTAGLINK_CABLE_GUARD(open);
    // No scan is made, so the chain need not be held. An entire chain has no position to ask
    // about.
    if (!loaded || open->whole_chain())
        return VJI_INVALID_ARGUMENT;
    *loaded = open->chain_type == VJI_CHAIN_JTAG && open->chain->holds_instruction(size_t(open->position), value);
    return VJI_NO_ERROR;
}

VJI_ERROR vji_access_dr(VJI_OPEN* open, unsigned length, unsigned flags, unsigned write_offset, unsigned write_length,
                        const unsigned char* write_bits, unsigned read_offset, unsigned read_length,
                        unsigned char* read_bits)
{
    JTAGLINK_CABLE_GUARD(open);
    if (VJI_ERROR error = check_scan(open, length))
        return error;
    VJI_CHAIN* chain = open->chain;
    // Added in 64 bits: an offset of 0xFFFFFFFF and a length of 2 would wrap to 1 in 32 bits and
    // pass.
    if (uint64_t(write_offset) + write_length > length || uint64_t(read_offset) + read_length > length ||
        (write_length && !write_bits) || (read_length && !read_bits))
        return VJI_INVALID_ARGUMENT;
    const VJI_CHAIN::DR_PART part{open, length, write_offset, write_length, write_bits, read_offset, read_length,
                                  read_bits};
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = plan_single_dr(part, flags, scan))
        return error;
    return chain->submit(std::move(scan), open, flags);
}

VJI_ERROR vji_access_dr_stream(VJI_OPEN* open, unsigned count, unsigned length, unsigned flags, unsigned idle_clocks,
                               unsigned char* read_bits, unsigned read_stride)
{
    // Without write data each scan shifts zeros in. The arguments are checked there as well.
    return vji_access_dr_write_stream(open, count, length, flags, idle_clocks, nullptr, 0, read_bits, read_stride);
}

VJI_ERROR vji_access_dr_write_stream(VJI_OPEN* open, unsigned count, unsigned length, unsigned flags,
                                     unsigned idle_clocks, const unsigned char* write_bits, unsigned write_stride,
                                     unsigned char* read_bits, unsigned read_stride)
{
    JTAGLINK_CABLE_GUARD(open);
    if (VJI_ERROR error = check_scan(open, length))
        return error;
    VJI_CHAIN* chain = open->chain;
    const size_t bytes = sim_bits::bytes_for(length);
    // Each repeat is a complete scan, so the flags that join scans are refused. From the second
    // scan on, a stride shorter than the data would make neighbours overlap: 34 bits need a stride
    // of at least 5 bytes.
    if (length == 0 || (flags & (VJI_DR_MORE | VJI_DR_CONTINUE)) ||
        (read_bits && count > 1 && read_stride < bytes) || (write_bits && count > 1 && write_stride < bytes))
        return VJI_INVALID_ARGUMENT;
    if (count == 0)
        return VJI_NO_ERROR;
    const unsigned write_length = write_bits ? length : 0u, read_length = read_bits ? length : 0u;
    const VJI_CHAIN::DR_PART part{open, length, 0, write_length, write_bits, 0, read_length, read_bits};
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = plan_single_dr(part, flags, scan))
        return error;
    // One scan is planned and the repeat carried as counts and strides. Scan k takes its data k
    // strides into the caller's buffers; without write data the input stride is 0.
    scan.repeat = count;
    scan.repeat_idle = idle_clocks;
    scan.repeat_stride = read_stride;
    scan.repeat_in_stride = write_bits ? write_stride : 0;
    return chain->submit(std::move(scan), open, flags);
}

// Steps that the chain's words do not hold go one call each.
static VJI_ERROR sequence_by_calls(VJI_OPEN* open, const VJI_STEP* steps, unsigned count)
{
    // The calls lock the cable again inside the guard of the sequence, so the cable's lock has to
    // allow the same thread in more than once.
    for (unsigned k = 0; k < count; ++k)
    {
        const VJI_STEP& step = steps[k];
        unsigned char bits[8];
        // The value as a bit buffer, lowest byte first: 0x1234 becomes 34 12 and six zero bytes.
        for (unsigned b = 0; b < 8; ++b)
            bits[b] = uint8_t(step.value >> (8 * b));
        // Stays this way for a step no branch takes: an unknown kind, an instruction or idle count
        // over 32 bits, or data longer than 64 bits.
        VJI_ERROR error = VJI_INVALID_ARGUMENT;
        bool loaded = false;
        if (step.kind == VJI_STEP::IR_UNLESS_LOADED && !(step.value >> 32) &&
            (error = vji_instruction_loaded(open, unsigned(step.value), &loaded)) == VJI_NO_ERROR)
            error = loaded ? VJI_NO_ERROR : vji_access_ir(open, unsigned(step.value), nullptr, 0);
        else if (step.kind == VJI_STEP::IR && !(step.value >> 32))
            error = vji_access_ir(open, unsigned(step.value), nullptr, 0);
        else if (step.kind == VJI_STEP::DR && step.length <= 64)
            error = vji_access_dr(open, step.length, 0, 0, step.length, bits, 0, step.read_bits ? step.length : 0,
                                  step.read_bits);
        else if (step.kind == VJI_STEP::IDLE && !(step.value >> 32))
            error = vji_run_test_idle(open, unsigned(step.value));
        // Stops at the first step that fails; the steps before it have already been handed to the
        // queue.
        if (error)
            return error;
    }
    return VJI_NO_ERROR;
}

// With `flushed`, the queue runs right after the sequence took its steps
// (its error there).
static VJI_ERROR queue_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, VJI_ERROR* flushed)
{
    // Two results are kept apart: the return value says whether the steps were taken, *flushed how
    // the queue then ran.
    if (VJI_ERROR error = check_scan(open))
        return error;
    if (!steps && count)
        return VJI_INVALID_ARGUMENT;
    VJI_CHAIN* chain = open->chain;
    // An empty sequence still flushes, so scans queued before it run.
    if (count == 0)
    {
        if (flushed)
            *flushed = chain->run_queue();
        return VJI_NO_ERROR;
    }
    // The steps go the first way that accepts them: run from what the chain keeps, planned from
    // what it keeps, planned anew, or made one call at a time. If this first one takes them,
    // *flushed stays as the caller set it, at VJI_NO_ERROR.
    if (flushed && chain->run_as_kept(open, steps, count))
        return VJI_NO_ERROR;
    JTAGLINK_SCAN scan;
    if (!chain->plan_as_kept(open, steps, count, scan))
    {
        if (!chain->sequence_fits(open, steps, count))
        {
            // An entire chain has no single device that the separate calls could address.
            if (open->whole_chain())
                return VJI_INVALID_ARGUMENT;
            VJI_ERROR error = sequence_by_calls(open, steps, count);
            if (!error && flushed)
                *flushed = chain->run_queue();
            return error;
        }
        if (VJI_ERROR error = chain->plan_sequence(open, steps, count, scan))
            return error;
    }
    if (!flushed)
        return chain->submit(std::move(scan), open, 0);
    *flushed = chain->submit_and_run(std::move(scan), open);
    return VJI_NO_ERROR;
}

VJI_ERROR vji_access_sequence(VJI_OPEN* open, const VJI_STEP* steps, unsigned count)
{
    JTAGLINK_CABLE_GUARD(open);
    return queue_sequence(open, steps, count, nullptr);
}

VJI_ERROR vji_access_sequence_flush(VJI_OPEN* open, const VJI_STEP* steps, unsigned count, VJI_ERROR* flushed)
{
    JTAGLINK_CABLE_GUARD(open);
    if (!flushed)
        return VJI_INVALID_ARGUMENT;
    *flushed = VJI_NO_ERROR;
    return queue_sequence(open, steps, count, flushed);
}

VJI_ERROR vji_access_ir_multiple(unsigned count, VJI_OPEN* const* opens, const unsigned* values, unsigned* captures)
{
    if (count == 0)
        return VJI_NO_ERROR;
    // Needed before the guard, which reads opens[0]. A count of 0 has already returned, so null is
    // accepted for an empty call.
    if (!opens)
        return VJI_INVALID_ARGUMENT;
    JTAGLINK_CABLE_GUARD(opens[0]);
    if (VJI_ERROR error = check_multiple(count, opens))
        return error;
    if (!values)
        return VJI_INVALID_ARGUMENT;
    // The planner takes 64-bit instruction values, so these are widened first.
    std::vector<uint64_t> wide(values, values + count);
    VJI_CHAIN* chain = opens[0]->chain;
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = chain->plan_device_ir(count, opens, wide.data(), captures, nullptr, scan))
        return error;
    return chain->submit(std::move(scan), opens[0], 0);
}

VJI_ERROR vji_access_dr_multiple(unsigned count, unsigned flags, VJI_OPEN* const* opens, const unsigned* lengths,
                                 const unsigned* write_offsets, const unsigned* write_lengths,
                                 const unsigned char* const* write_bits, const unsigned* read_offsets,
                                 const unsigned* read_lengths, unsigned char* const* read_bits)
{
    if (count == 0)
        return VJI_NO_ERROR;
    if (!opens)
        return VJI_INVALID_ARGUMENT;
    JTAGLINK_CABLE_GUARD(opens[0]);
    if (VJI_ERROR error = check_multiple(count, opens))
        return error;
    if (!lengths)
        return VJI_INVALID_ARGUMENT;
    std::vector<VJI_CHAIN::DR_PART> parts;
    for (unsigned k = 0; k < count; ++k)
    {
        // Refuses a single part that is over the limit; the sum with all parts and bypass bits is
        // checked once the scan is planned.
        if (too_long(opens[k]->chain, lengths[k]))
            return VJI_SCAN_TOO_LONG;
        // An array left out counts as 0, or as no buffer, for every device.
        parts.push_back({opens[k], lengths[k], write_offsets ? write_offsets[k] : 0u,
                         write_lengths ? write_lengths[k] : 0u, write_bits ? write_bits[k] : nullptr,
                         read_offsets ? read_offsets[k] : 0u, read_lengths ? read_lengths[k] : 0u,
                         read_bits ? read_bits[k] : nullptr});
    }
    return device_dr(parts, flags, opens[0]);
}

VJI_ERROR vji_access_dr_repeat_multiple(unsigned count, unsigned flags, VJI_OPEN* const* opens, unsigned length,
                                        unsigned write_offset, unsigned write_length,
                                        const unsigned char* const* write_bits, unsigned read_offset,
                                        unsigned read_length, unsigned char* const* read_bits,
                                        const unsigned char* mask1, const unsigned char* value1,
                                        const unsigned char* mask2, const unsigned char* value2, unsigned repeat_count)
{
    if (count == 0)
        return VJI_NO_ERROR;
    if (!opens)
        return VJI_INVALID_ARGUMENT;
    JTAGLINK_CABLE_GUARD(opens[0]);
    if (VJI_ERROR error = check_multiple(count, opens))
        return error;
    VJI_CHAIN* chain = opens[0]->chain;
    if (too_long(chain, length))
        return VJI_SCAN_TOO_LONG;
    // A mask without its value is refused, but a value without a mask is not: it is ignored, since
    // the comparison is copied only where there is a mask.
    if ((write_length && !write_bits) || (mask1 && !value1) || (mask2 && !value2))
        return VJI_INVALID_ARGUMENT;
    std::vector<VJI_CHAIN::DR_PART> parts;
    for (unsigned k = 0; k < count; ++k)
        parts.push_back({opens[k], length, write_offset, write_length, write_bits ? write_bits[k] : nullptr,
                         read_offset, read_bits ? read_length : 0u, read_bits ? read_bits[k] : nullptr});
    // Every attempt has to be a complete scan, so the flags that leave a shift open or resume one
    // are dropped.
    unsigned plain = flags & ~(VJI_DR_MORE | VJI_DR_CONTINUE);
    if (VJI_ERROR error = chain->restore_instructions(parts, opens[0]))
        return error;
    JTAGLINK_SCAN scan;
    if (VJI_ERROR error = chain->plan_device_dr(parts, plain, scan, true))
        return error;
    if (too_long(chain, scan.length))
        return VJI_SCAN_TOO_LONG;
    // The compared ranges are every device's read range, read or not.
    for (JTAGLINK_SCAN::RANGE& range : scan.compare)
        range.count = read_length;
    // The masks and values are copied into the scan, since it may still be queued when the call
    // returns and the caller's buffers are gone. A read_length of 12 copies 2 bytes of each.
    size_t bytes = sim_bits::bytes_for(read_length);
    if (mask1)
    {
        scan.mask1.assign(mask1, mask1 + bytes);
        scan.value1.assign(value1, value1 + bytes);
    }
    if (mask2)
    {
        scan.mask2.assign(mask2, mask2 + bytes);
        scan.value2.assign(value2, value2 + bytes);
    }
    // A repeat count of 0 still means one attempt.
    scan.attempts = repeat_count ? repeat_count : 1;
    return chain->submit(std::move(scan), opens[0], plain);
}

VJI_ERROR vji_any_sequence(VJI_OPEN* open, unsigned clock_count, const unsigned char* tdi, const unsigned char* tms,
                           unsigned char* tdo)
{
    JTAGLINK_CABLE_GUARD(open);
    if (VJI_ERROR error = check_scan(open))
        return error;
    VJI_CHAIN* chain = open->chain;
    // The sequence drives the board directly and does not go through the queue, so earlier scans
    // have to run first to keep the order.
    VJI_ERROR queued = chain->run_queue();
    SIM_CHAIN& sim = chain->board().chain();
    // The clock count is taken before the sequence, so account() can work out what it used.
    uint64_t before = sim.clocks();
    sim.sequence(clock_count, tdi, tms, tdo);
    chain->account(before);
    // The caller's TMS bits can have loaded any instruction, so what the chain noted about the
    // registers no longer holds.
    chain->forget_instructions();
    return queued;
}

VJI_ERROR vji_run_test_idle(VJI_OPEN* open, unsigned clocks, unsigned flags)
{
    (void)flags;
    JTAGLINK_CABLE_GUARD(open);
    return submit_simple(open, JTAGLINK_SCAN::IDLE, clocks);
}

VJI_ERROR vji_delay(VJI_OPEN* open, unsigned microseconds)
{
    JTAGLINK_CABLE_GUARD(open);
    return submit_simple(open, JTAGLINK_SCAN::DELAY, microseconds);
}

VJI_ERROR vji_test_logic_reset(VJI_OPEN* open)
{
    JTAGLINK_CABLE_GUARD(open);
    VJI_ERROR error = submit_simple(open, JTAGLINK_SCAN::RESET, 0);
    if (!error)
    {
        // A reset puts IDCODE or BYPASS into every TAP, so both the instructions noted as loaded
        // and those wanted are dropped. If the reset was refused, both stay.
        open->chain->forget_instructions();
        open->chain->forget_wanted();
    }
    return error;
}

VJI_ERROR vji_register_progress_callback(VJI_OPEN* open, VJI_PROGRESS_CALLBACK callback, void* context)
{
    JTAGLINK_CABLE_GUARD(open);
    open->callback = callback;
    open->context = context;
    // Progress starts again at 0 with each registration.
    open->bits_done = 0;
    return VJI_NO_ERROR;
}

// ---------------------------------------------------------------- cable pins and serial modes

VJI_ERROR vji_direct_pin_control(VJI_OPEN* open, unsigned mask, unsigned value, unsigned* read_back)
{
    JTAGLINK_CABLE_GUARD(open);
    VJI_CHAIN* chain = open->chain;
    if (!chain->held())
        return VJI_NOT_LOCKED;
    if (chain->board().faults(-1).count("pin_control_fails"))
        return VJI_NOT_SUPPORTED;
    VJI_ERROR queued = chain->run_queue();
    unsigned driven = mask & VJI_PIN_DRIVEN;
    // Only pins both in the mask and drivable change; the rest keep their level. From pins 0101
    // with driven 0011 and value 0010, 0100 stays and 0010 is added: 0110.
    unsigned pins = (chain->pins() & ~driven) | (value & driven);
    chain->set_pins(pins);
    SIM_BOARD& board = chain->board();
    bool conf_done = true, nstatus = true;
    // The devices share these two lines, so one device that holds a line low makes it read low for
    // all. With no device on the board both read high.
    for (size_t d = 0; d < board.device_count(); ++d)
    {
        board.device(d).on_cable_pins(pins);
        conf_done = conf_done && board.device(d).conf_done();
        nstatus = nstatus && board.device(d).nstatus();
    }
    if (SIM_SPI_TARGET* port = board.spi_target())
        port->on_cable_pins(pins);
    if (read_back)
        *read_back = pins | (conf_done ? unsigned(VJI_PIN_CONF_DONE) : 0u) | (nstatus ? unsigned(VJI_PIN_NSTATUS) : 0u) | VJI_PIN_DATAOUT;
    return queued;
}

VJI_ERROR vji_active_serial_command(VJI_OPEN* open, unsigned write_bits, const unsigned char* write_bytes,
                                    unsigned read_bits, unsigned char* read_bytes)
{
    JTAGLINK_CABLE_GUARD(open);
    if (open->chain_type != VJI_CHAIN_ACTIVE_SERIAL || (write_bits && !write_bytes) || (read_bits && !read_bytes))
        return VJI_INVALID_ARGUMENT;
    VJI_CHAIN* chain = open->chain;
    if (!chain->held())
        return VJI_NOT_LOCKED;
    // Asked before the queue runs and before the buffer is touched, so a failing command changes
    // neither.
    if (active_serial_command_fails(chain->board(), write_bytes, write_bits))
        return VJI_HARDWARE_NOT_CONNECTED;
    VJI_ERROR queued = chain->run_queue();
    // Cleared first, so unused bits in the last byte read 0 whatever the target writes.
    if (read_bits)
        std::memset(read_bytes, 0, (read_bits + 7) / 8);
    if (SIM_SPI_TARGET* target = chain->board().spi_target())
        target->transaction(write_bytes, write_bits, read_bytes, read_bits);
    else if (read_bits)
        std::memset(read_bytes, 0xFF, (read_bits + 7) / 8);  // nothing drives the data line
    // The clock moves on by one bit time for each bit in either direction; the sum is made in 64
    // bits so it cannot wrap.
    chain->advance(uint64_t(write_bits) + read_bits);
    return queued;
}

VJI_ERROR vji_active_serial_command_repeat(VJI_OPEN* open, unsigned write_bits, const unsigned char* write_bytes,
                                           unsigned read_bits, unsigned char* read_bytes, const unsigned char* mask1,
                                           const unsigned char* value1, const unsigned char* mask2,
                                           const unsigned char* value2, unsigned repeat_count)
{
    JTAGLINK_CABLE_GUARD(open);
    if (!read_bytes || read_bits == 0)
        return VJI_INVALID_ARGUMENT;
    unsigned attempts = repeat_count ? repeat_count : 1;
    // Each attempt sends the whole command again and overwrites read_bytes, so after a failure the
    // buffer holds the last answer. An error of a command ends the attempts at once.
    for (unsigned attempt = 0; attempt < attempts; ++attempt)
    {
        if (VJI_ERROR error = vji_active_serial_command(open, write_bits, write_bytes, read_bits, read_bytes))
            return error;
        if (masked_equal(read_bytes, read_bits, mask1, value1) && masked_equal(read_bytes, read_bits, mask2, value2))
            return VJI_NO_ERROR;
    }
    return VJI_NOT_RESPONDING;
}

VJI_ERROR vji_passive_serial_download(VJI_OPEN* open, const unsigned char* data, unsigned bit_count,
                                      unsigned* bits_sent)
{
    JTAGLINK_CABLE_GUARD(open);
    if (open->chain_type != VJI_CHAIN_PASSIVE_SERIAL || !bits_sent || (bit_count && !data))
        return VJI_INVALID_ARGUMENT;
    VJI_CHAIN* chain = open->chain;
    if (!chain->held())
        return VJI_NOT_LOCKED;
    *bits_sent = 0;
    // An error of earlier scans stops the download before any device is reset.
    if (VJI_ERROR queued = chain->run_queue())
        return queued;
    SIM_BOARD& board = chain->board();
    std::vector<SIM_TAP_DEVICE*> devices;
    for (size_t d = 0; d < board.device_count(); ++d)
        if (board.device(d).ps_capable())
            devices.push_back(&board.device(d));
    // The nCONFIG pulse: without a device to answer it, nothing can start.
    if (devices.empty())
        return VJI_DOWNLOAD_REFUSED;
    // Every device is reset before the first data bit, not each as its turn comes.
    for (SIM_TAP_DEVICE* device : devices)
        device->ps_reset();
    // At most 1048576 bits go out between two progress reports. If each piece is taken whole,
    // 2500000 bits go as 1048576, 1048576 and 402848.
    const size_t piece = size_t(1) << 20;
    size_t sent = 0;
    size_t current = 0;
    auto report = [&]() {
        *bits_sent = unsigned(sent);
        // The callback runs with the cable's lock set aside, so calls on this cable can go on
        // during it. It gets the bits of earlier downloads plus those of this one.
        if (open->callback)
            chain->mutex().outside([&] { open->callback(open->context, unsigned(open->bits_done + sent)); });
    };
    // The devices are filled one after another from a single stream: when one is done, the next
    // takes the bits that follow.
    while (sent < bit_count && current < devices.size())
    {
        size_t n = std::min<size_t>(piece, bit_count - sent);
        SIM_PS_STEP step = devices[current]->ps_data(data, sent, n);
        // Never counts more than was offered, whatever the device reports, so `sent` cannot pass
        // bit_count.
        sent += std::min(step.taken, n);
        chain->advance(std::min(step.taken, n));
        if (step.refused)
        {
            report();
            return VJI_DOWNLOAD_REFUSED;
        }
        // A device that takes nothing and is not done ends the loop, which would otherwise offer
        // it the same bits for ever.
        if (step.done)
            ++current;
        else if (step.taken == 0)
            break;
        report();
    }
    if (current == devices.size())
    {
        // CONF_DONE is high: the data line stops, and *bits_sent tells the
        // caller where the bits that reach no device begin.
        open->bits_done += sent;
        return VJI_NO_ERROR;
    }
    // While CONF_DONE stays low, what no device takes still goes out.
    chain->advance(bit_count - sent);
    // All the bits count as sent, though the last ones reached no device.
    sent = bit_count;
    report();
    // Added after the report, which adds `sent` by itself; the other way round this download would
    // be counted twice.
    open->bits_done += bit_count;
    return VJI_NOT_RESPONDING;
}

// ---------------------------------------------------------------- test hook

void vji_test_fail_scan(unsigned k, VJI_ERROR code)
{
    // k = 1 fails the next scan and k = 0 takes a set failure back. `armed` is stored last, after
    // the count and code it announces.
    SCAN_FAILURE& state = scan_failure();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.scans_left = k;
    state.code = code;
    state.armed.store(k != 0, std::memory_order_release);
}

void vji_test_reset()
{
    // The handles go before the list, as each points to a chain of it. No cable is locked here, so
    // no other call may be running on any thread.
    JTAGLINK_GUARD;
    for (VJI_OPEN* open : client().opens)
        delete open;
    client().opens.clear();
    client().forget_checked();
    client().list.reset();
    set_error_info("");
}
