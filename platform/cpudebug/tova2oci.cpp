// Connection state and the monitor mailbox protocol of TOVA2OCI.
#include "tova2oci.h"

#include "genutil.h"

#include <cstring>
#include <vector>

namespace {
// A monitor that does not report ready within this time after its start is
// taken as not running.
constexpr uint32_t START_TIMEOUT_MS = 1000;
constexpr uint32_t POLL_US = 1000;
}  // namespace

TOVA2OCI::PENDING_OCIMEM_DWORD::PENDING_OCIMEM_DWORD(uint32_t first_word, uint32_t count,
                                                     uint32_t* destination)
    : dest(destination)
{
    first = first_word;
    words = count;
}

// Copies whole words in the host's layout; the destination must have room for all of them.
void TOVA2OCI::PENDING_OCIMEM_DWORD::deliver()
{
    std::memcpy(dest, data.get(), words * 4u);
}

TOVA2OCI::PENDING_OCIMEM_BYTE::PENDING_OCIMEM_BYTE(uint32_t first_word, uint32_t count,
                                                   unsigned char* destination, uint32_t byte_count)
    : dest(destination), bytes(byte_count)
{
    first = first_word;
    words = count;
}

// Stops at the smaller of the two sizes, so a byte count that is not a multiple of 4 leaves the
// rest of the last word out: 5 bytes from 2 words take only the lowest byte of the second.
void TOVA2OCI::PENDING_OCIMEM_BYTE::deliver()
{
    // Debug-memory words hold bytes little-endian.
    for (uint32_t i = 0; i < bytes && i < words * 4u; ++i)
        dest[i] = static_cast<unsigned char>(data[i / 4] >> (8 * (i % 4)));
}

TOVA2OCI::TOVA2OCI() = default;

TOVA2OCI::~TOVA2OCI()
{
    close();
}

void TOVA2OCI::get_info(std::string& cable, int& device, int& instance) const
{
    cable = m_found.cable;
    device = m_found.device;
    instance = m_found.instance;
}

// Only the step from depth 0 takes the lock on the link; nested calls just count. A failed attempt
// leaves the depth unchanged, so it needs no unlock.
int TOVA2OCI::lock()
{
    if (!m_link)
        return -1;
    if (m_lock_depth == 0 && !m_link->lock())
        return -1;
    ++m_lock_depth;
    return 0;
}

void TOVA2OCI::unlock()
{
    if (m_lock_depth == 0)
        return;
    if (--m_lock_depth == 0 && m_link)
        m_link->unlock();
}

void TOVA2OCI::attach(std::unique_ptr<TOVA2_CORE_LINK> link, const TOVA2_LINK_FOUND& found)
{
    m_link = std::move(link);
    m_found = found;
    // Without core information the defaults apply, so values of an earlier connection are not
    // carried over.
    if (m_link && !m_link->info(m_core))
        m_core = TOVA2_CORE_INFO();
}

TOVA2_CORE_LINK* TOVA2OCI::link() const
{
    return m_link.get();
}

bool TOVA2OCI::is_open() const
{
    return m_link != nullptr;
}

void TOVA2OCI::close()
{
    if (!m_link)
        return;
    // Stopping the monitor still needs the link, so it comes before the reset. The lock is then
    // given back once whatever the depth, since the link was locked only once.
    stop_monitor();
    m_pending.clear();
    if (m_lock_depth > 0)
        m_link->unlock();
    m_lock_depth = 0;
    m_link.reset();
}

// Forgets the monitor before talking to the core, so even a failed stop leaves none recorded. The
// final command is sent without waiting, and the pause is requested even if sending failed.
bool TOVA2OCI::stop_monitor()
{
    if (m_monitor == nullptr || m_monitor_state != MONITOR_RUNNING)
    {
        m_monitor = nullptr;
        return true;
    }
    const MONITOR_INFO* monitor = m_monitor;
    m_monitor = nullptr;
    m_monitor_state = MONITOR_NONE;
    bool ok = true;
    if (monitor->final_command != nullptr)
        ok = send_command(monitor->final_command, 0, monitor->command_words);
    return m_link->control(TOVA2_CONTROL_PAUSE) && ok;
}

// The word is read before the clock is checked, so a monitor that is already ready passes even
// with a time-out of 0. A failed read ends the wait at once.
bool TOVA2OCI::wait_ready(uint32_t timeout_ms)
{
    const unsigned long begin = gen_get_tick_count();
    for (;;)
    {
        uint32_t ready = 0;
        if (!m_link->dm_read(TOVA2_DM_READY_WORD, 1, &ready))
            return false;
        if (ready == 1)
            return true;
        if (gen_get_tick_count() - begin >= timeout_ms)
            return false;
        m_link->delay_us(POLL_US);
    }
}

bool TOVA2OCI::select_custom_monitor(const MONITOR_INFO* monitor)
{
    if (!m_link || monitor == nullptr)
        return false;
    // A monitor that is already running is kept as it is, without loading or patching it again.
    if (m_monitor == monitor && m_monitor_state == MONITOR_RUNNING)
        return true;
    if (m_monitor_state == MONITOR_DEAD && m_monitor == monitor)
        return false;
    stop_monitor();
    // The patch works on this copy; the descriptor's code stays unchanged for the next load.
    std::vector<uint32_t> image(monitor->code, monitor->code + monitor->code_words);
    if (monitor->patch != nullptr)
        monitor->patch(this, image.data(), monitor->patch_params);
    const uint32_t idle = 0;
    // The ready word is cleared before the start, because a 1 left by an earlier monitor would
    // make wait_ready succeed at once.
    bool ok = m_link->dm_write(TOVA2_DM_PROGRAM_START, static_cast<uint32_t>(image.size()), image.data()) &&
              m_link->dm_write(TOVA2_DM_READY_WORD, 1, &idle);
    for (int r = 0; ok && monitor->initial_registers != nullptr && r < 32; ++r)
        ok = m_link->reg_write(r, monitor->initial_registers[r]);
    // Commands are aligned to the end of the mailbox: one of 2 words starts at
    // TOVA2_DM_COMMAND_END - 2. send_command places them the same way.
    if (ok && monitor->initial_command != nullptr)
        ok = m_link->dm_write(TOVA2_DM_COMMAND_END - monitor->command_words, monitor->command_words,
                              monitor->initial_command);
    ok = ok && m_link->control(TOVA2_CONTROL_RUN_DM_PROGRAM) && wait_ready(START_TIMEOUT_MS);
    m_monitor = monitor;
    // After a failure no monitor is recorded, so the next call loads it from the start again.
    m_monitor_state = ok ? MONITOR_RUNNING : MONITOR_NONE;
    m_timeout = TIMEOUT_NONE;
    if (!ok)
        m_monitor = nullptr;
    return ok;
}

bool TOVA2OCI::send_command(const uint32_t* words, uint32_t timeout_ms, uint32_t count)
{
    if (!m_link || count == 0 || count > 3)
        return false;
    const uint32_t busy = 0;
    // Ready goes to 0 before the command is written; otherwise the 1 from the previous command
    // would be taken for the completion of this one.
    if (!m_link->dm_write(TOVA2_DM_READY_WORD, 1, &busy) ||
        !m_link->dm_write(TOVA2_DM_COMMAND_END - count, count, words))
        return false;
    if (timeout_ms == 0)
        return true;
    if (wait_ready(timeout_ms))
        return true;
    m_timeout = TIMEOUT_COMMAND;
    return false;
}

bool TOVA2OCI::write_ocimem(const void* data, uint32_t first_word, uint32_t words, bool as_words)
{
    if (!m_link)
        return false;
    (void)as_words;  // bytes and words share the little-endian word layout
    std::vector<uint32_t> buffer(words);
    // Copies whole words, so data must be readable for words * 4 bytes, padding included.
    std::memcpy(buffer.data(), data, words * 4u);
    return m_link->dm_write(first_word, words, buffer.data());
}

// The read happens here, not in check_pending, so a later command may overwrite the debug memory
// without changing this result. A failure is only noted in the object and reported by
// check_pending.
void TOVA2OCI::read_ocimem(PENDING_OCIMEM* pending)
{
    std::unique_ptr<PENDING_OCIMEM> owned(pending);
    owned->sequence = ++m_sequence;
    owned->data = std::make_unique<uint32_t[]>(owned->words);
    owned->failed = !m_link || !m_link->dm_read(owned->first, owned->words, owned->data.get());
    owned->done = !owned->failed;
    m_pending.push_back(std::move(owned));
}

// One failed read does not hold back the others: they are still delivered, in the order queued.
// The queue is emptied either way, so a failure is reported once, and an empty queue succeeds
// while connected.
bool TOVA2OCI::check_pending(bool wait)
{
    (void)wait;  // reads complete when queued
    bool ok = true;
    for (auto& pending : m_pending)
    {
        if (pending->failed)
            ok = false;
        else
            pending->deliver();
    }
    m_pending.clear();
    return ok && m_link != nullptr;
}

int TOVA2OCI::get_timeout_indication() const
{
    return m_timeout;
}

void TOVA2OCI::clear_timeout_indication()
{
    m_timeout = TIMEOUT_NONE;
}

int TOVA2OCI::get_monitor_state() const
{
    return m_monitor_state;
}

void TOVA2OCI::set_monitor_state(int state)
{
    m_monitor_state = state;
}

void TOVA2OCI::link_delay(uint32_t microseconds)
{
    if (m_link)
        m_link->delay_us(microseconds);
}

uint32_t TOVA2OCI::get_log2_dwidth() const
{
    return m_core.log2_dwidth;
}

bool TOVA2OCI::get_big_endian() const
{
    return m_core.big_endian;
}

uint32_t TOVA2OCI::get_dm_words() const
{
    return m_core.dm_words;
}
