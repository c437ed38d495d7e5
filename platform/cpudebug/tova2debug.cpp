// Run control, registers and memory of TOVA2DEBUG.
#include "tova2debug.h"

#include "tova2_hub_link.h"

#include <algorithm>
#include <vector>

namespace {
// Null selects tova2_open_hub_link. The setting is shared by all TOVA2DEBUG objects and is looked
// up at each open_internal call, so a change does not affect links already opened.
TOVA2_LINK_FACTORY s_factory = nullptr;
}

TOVA2DEBUG::TOVA2DEBUG(const char* cable, int device, int instance)
{
    // A std::string must not be built from a null pointer, so null is turned into an empty name
    // first.
    m_request.cable = cable != nullptr ? cable : "";
    m_request.device = device;
    m_request.instance = instance;
}

TOVA2DEBUG::~TOVA2DEBUG() = default;

// Hands back the previous factory so that a caller can restore it afterwards; passing null returns
// to the hub-backed link.
TOVA2_LINK_FACTORY TOVA2DEBUG::set_link_factory(TOVA2_LINK_FACTORY factory)
{
    const TOVA2_LINK_FACTORY before = s_factory;
    s_factory = factory;
    return before;
}

int TOVA2DEBUG::open_internal(const char* claim, int* jtag_error, bool quiet)
{
    (void)quiet;
    m_request.claim = claim != nullptr ? claim : "";
    std::unique_ptr<TOVA2_CORE_LINK> opened;
    TOVA2_LINK_FOUND found;
    int error = 0;
    const TOVA2_LINK_FACTORY factory = s_factory != nullptr ? s_factory : tova2_open_hub_link;
    const int result = factory(m_request, opened, found, error);
    // Written on success too, so a caller's old error value does not survive a good open.
    if (jtag_error != nullptr)
        *jtag_error = error;
    if (result != 0)
        return result;
    attach(std::move(opened), found);
    return 0;
}

// On failure the caller's connection keeps what it held, and the new object is destroyed on
// return.
int TOVA2DEBUG::open(const char* cable, int device, int instance, std::unique_ptr<TOVA2DEBUG>& connection,
                     int* jtag_error, bool internal)
{
    (void)internal;
    auto opened = std::make_unique<TOVA2DEBUG>(cable, device, instance);
    const int result = opened->open_internal("Tova II GDB server", jtag_error, false);
    if (result == 0)
        connection = std::move(opened);
    return result;
}

int TOVA2DEBUG::setup()
{
    // The mailbox's ready flag is word 256, so a debug memory of 256 words is one too small and
    // 257 is the least that passes.
    return is_open() && get_dm_words() >= TOVA2_DM_MIN_WORDS ? 0 : -1;
}

int TOVA2DEBUG::request_debug_mode(bool reset)
{
    if (!is_open())
        return -1;
    const TOVA2_CONTROL action = reset ? TOVA2_CONTROL_RESET_AND_PAUSE : TOVA2_CONTROL_PAUSE;
    if (!link()->control(action))
        return -1;
    // An accepted scan does not prove that the processor stopped, so the state is read back.
    return debug_mode() ? 0 : -1;
}

int TOVA2DEBUG::enter_debug_mode()
{
    if (!is_open() || !link()->control(TOVA2_CONTROL_PAUSE))
        return -1;
    // Here -4 means that the pause was sent but the processor was not seen paused, while -1 means
    // that there is no link or the scan failed.
    return debug_mode() ? 0 : -4;
}

int TOVA2DEBUG::reset_and_enter_debug_mode()
{
    m_cache.clear();
    return request_debug_mode(true);
}

int TOVA2DEBUG::leave_debug_mode()
{
    // Dropped before anything can fail, because the running program may change any memory that the
    // lines mirror.
    m_cache.clear();
    // The processor runs its own program from here, not a monitor.
    if (!is_open() || !stop_monitor())
        return -1;
    bool stepped = false;
    if (step_over_software_breakpoint(stepped) != 0)
        return -1;
    // A step that stopped for a reason of its own leaves the processor there.
    if (stepped && get_stop_reason() != TOVA2_STOP_STEP)
        return 0;
    return link()->control(TOVA2_CONTROL_GO) ? 0 : -1;
}

bool TOVA2DEBUG::debug_mode()
{
    bool paused = false;
    return read_debug_mode(paused) && paused;
}

// The return value tells whether the state could be read, and paused is false on failure.
// debug_mode() folds both into one answer, so its false can also mean a failed scan.
bool TOVA2DEBUG::read_debug_mode(bool& paused)
{
    uint32_t state = 0;
    paused = false;
    if (!is_open() || !link()->state(state))
        return false;
    paused = (state & 1u) != 0;
    return true;
}

int TOVA2DEBUG::get_stop_reason()
{
    uint32_t reason = 0;
    return dcr_read(TOVA2_DCR_STOP, reason) ? int(reason) : -1;
}

int TOVA2DEBUG::single_step(bool interrupts_off)
{
    (void)interrupts_off;
    m_cache.clear();  // the step may store
    bool stepped = false;
    if (!debug_mode() || step_over_software_breakpoint(stepped) != 0)
        return -1;
    // When the step over a breakpoint has already run, a second step request would advance the
    // processor twice for one call.
    return stepped || dcr_write(TOVA2_DCR_STEP, 1) ? 0 : -1;
}

namespace {
// The control registers 33 to 48 that the processor has.
bool has_register(int number)
{
    // Numbers 0 to 32 pass as well; 39, 40 and 43 to 48 do not. So 41 is accepted and 40 refused.
    return (number >= 0 && number <= 38) || number == 41 || number == 42;
}
// One past TOVA2_REG_LAST, so it cannot collide with a register that the link reaches.
constexpr int THREAD_REGISTER = 49;
}  // namespace

// 255 stands for "no such register". The thread register is offered only while m_tlist is set.
int TOVA2DEBUG::get_regid(int number, int kind)
{
    if (kind != 0)
        return 255;
    if (number == THREAD_REGISTER)
        return m_tlist.set ? number : 255;
    return has_register(number) ? number : 255;
}

int TOVA2DEBUG::read_register(int regid, uint32_t& value, int bits)
{
    if (!is_open() || bits != 32 || regid < 0)
        return -1;
    // Answered by the host from the thread id; no register scan is made for this number.
    if (regid == THREAD_REGISTER)
        return current_thread_id(value) ? 0 : -1;
    return link()->reg_read(regid, value) ? 0 : -1;
}

int TOVA2DEBUG::write_register(int regid, uint32_t value, int bits)
{
    if (!is_open() || bits != 32 || regid < 0)
        return -1;
    return link()->reg_write(regid, value) ? 0 : -1;
}

int TOVA2DEBUG::init_cpu_cache()
{
    m_cache.clear();
    return 0;
}

// Returns a pointer into the cache entry, to be used before the cache is cleared or the line
// erased. A failed read gives null and stores nothing, so the next call tries again.
const unsigned char* TOVA2DEBUG::cached_line(uint32_t line_address)
{
    auto found = m_cache.find(line_address);
    if (found != m_cache.end())
        return found->second.data();
    std::array<unsigned char, CACHE_LINE> line;
    uint32_t count = 0;
    if (read_memory(line_address, line.data(), CACHE_LINE, count, 0) != 0 || count != CACHE_LINE)
        return nullptr;
    return m_cache.emplace(line_address, line).first->second.data();
}

int TOVA2DEBUG::read_memory_cached(uint32_t address, unsigned char* buffer, uint32_t length)
{
    uint64_t at = address;
    // Kept in 64 bits so that a range ending at the top of the address space does not wrap:
    // 0xFFFFFFF0 plus 16 gives 0x100000000, not 0.
    const uint64_t end = uint64_t(address) + length;
    while (at < end)
    {
        const uint32_t line_address = uint32_t(at) & ~(CACHE_LINE - 1);
        const uint64_t take = std::min<uint64_t>(end - at, line_address + uint64_t(CACHE_LINE) - at);
        const unsigned char* line = cached_line(line_address);
        uint32_t count = 0;
        // A line that runs past the end of a memory is read as asked for.
        if (line != nullptr)
            std::copy_n(line + (at - line_address), take, buffer + (at - address));
        else if (read_memory(uint32_t(at), buffer + (at - address), uint32_t(take), count, 0) != 0)
            return -1;
        at += take;
    }
    return 0;
}

int TOVA2DEBUG::read_memory(uint32_t address, unsigned char* buffer, uint32_t length,
                            uint32_t& count, int flags)
{
    (void)flags;
    count = 0;
    if (!is_open() || !link()->bus_read(address, buffer, length))
        return -1;
    // Set only after the whole transfer succeeded; on failure count stays 0, whatever the buffer
    // may have received.
    count = length;
    return 0;
}

int TOVA2DEBUG::write_memory(uint32_t address, const unsigned char* data, uint32_t length, int flags)
{
    (void)flags;
    // The result is held until the lines are erased, since a write that failed midway may already
    // have changed some bytes.
    const bool written = is_open() && link()->bus_write(address, data, length);
    // The lines are read again: memory need not hold what was written (a
    // flash, the system id, a peripheral's register).
    for (uint64_t at = address & ~(CACHE_LINE - 1); at < uint64_t(address) + length; at += CACHE_LINE)
        m_cache.erase(uint32_t(at));
    return written ? 0 : -1;
}

// A difference is not an error: the call returns 0 with matches false, and -1 only when the memory
// could not be read. It reads through the link rather than the cache, so it compares what the
// target holds now.
int TOVA2DEBUG::verify_memory(uint32_t address, const unsigned char* data, uint32_t length, bool& matches)
{
    matches = false;
    std::vector<unsigned char> read(length);
    uint32_t count = 0;
    if (read_memory(address, read.data(), length, count, 0) != 0 || count != length)
        return -1;
    matches = std::equal(read.begin(), read.end(), data);
    return 0;
}

