// The soft-CPU system's debug core and its native monitors.
#include "softcpu_system.h"

#include "genutil.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstdio>

namespace {
// Models the soft CPU as a debug memory, a processor core and a map of slaves, and performs the
// work of known monitor programs natively instead of executing their code. While the processor is
// going, catch_up() turns elapsed clock time into executed instructions. run_dm_program()
// recognises a monitor by its magic word; from then on a dm_write() that covers CODE_WORD starts
// take_command(), which passes the command to the flash, checksum or SPI handler. Results return
// through the debug memory, and READY_WORD tells the host when the next command may come.
constexpr uint32_t PROGRAM_WORD = 8;
constexpr uint32_t READY_WORD = 256;
// Writing this word starts the command, so the parameters in words 253 and 254 must be there
// before it or come in the same write.
constexpr uint32_t CODE_WORD = 255;
constexpr uint32_t RESULT_WORD = 124;
// Program data fills words 125 to 252, which is 512 bytes, and stops short of the first parameter
// in word 253.
constexpr uint32_t FLASH_BUFFER = 125;
constexpr uint32_t CKSUM_BUFFER = 100;
// 100 + 154 = 254, so the buffer ends just below the address parameter in word 254.
constexpr uint32_t CKSUM_BUFFER_WORDS = 154;
constexpr uint32_t CALIBRATION_LOOPS_PER_100MS = 250000;
// Bytes to send are placed so that they end at word 253, right below the controller's address.
constexpr uint32_t SPI_SEND_END = 254;
constexpr uint32_t SPI_BUSY_POLLS = 1000000;

// These monitors take parameters from words 253 and 254 besides the code; the other two use only
// word 254.
bool is_three_word(SOFTCPU_MONITOR_KIND kind)
{
    return kind != SOFTCPU_MONITOR_CKSUM && kind != SOFTCPU_MONITOR_KELSO;
}
}  // namespace

SOFTCPU_SYSTEM::SOFTCPU_SYSTEM(uint32_t dm_words, bool big_endian, uint32_t log2_dwidth)
    : m_dm(std::max<uint32_t>(dm_words, 257)),
      m_core(
          big_endian, [this](uint32_t a, unsigned char* b, uint32_t n) { return bus_read(a, b, n); },
          [this](uint32_t a, const unsigned char* b, uint32_t n) { return bus_write(a, b, n); }),
      m_big_endian(big_endian),
      m_log2_dwidth(log2_dwidth)
{
    // The core works directly on the bytes of m_regs, so it must be bound again whenever that
    // storage moves.
    m_core.bind(reinterpret_cast<uint32_t*>(m_regs.data()));
}

void SOFTCPU_SYSTEM::add_slave(uint32_t base, uint32_t size, std::shared_ptr<SOFTCPU_SLAVE> slave)
{
    m_map.push_back({base, size, std::move(slave)});
}

bool SOFTCPU_SYSTEM::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!m_regs.attach(store, prefix + ".cpu") || !m_ran_to.attach(store, prefix + ".cpu_time"))
        return false;
    m_clock = &store.clock();
    // Attaching can give the registers another address; the core would otherwise go on with the
    // old storage.
    m_core.bind(reinterpret_cast<uint32_t*>(m_regs.data()));
    // The names count map positions (".m0", ".m1"), so a changed order of slaves would pair stored
    // bytes with the wrong memory.
    for (size_t i = 0; i < m_map.size(); ++i)
        if (!m_map[i].slave->attach(store, prefix + ".m" + std::to_string(i)))
            return false;
    return true;
}

namespace {

std::string size_and_crc(const unsigned char* bytes, size_t size)
{
    char text[96];
    std::snprintf(text, sizeof(text), "0x%zX bytes, CRC-32 0x%08X", size, unsigned(sim_crc32(0, bytes, size)));
    return text;
}

}  // namespace

void SOFTCPU_SYSTEM::describe_memories(SIM_STATE_LINES& lines)
{
    char key[48];
    for (const MAPPED& mapped : m_map)
    {
        // Lists plain memories and flashes, which derive from SOFTCPU_RAM; the system id and
        // register blocks are passed over.
        if (dynamic_cast<SOFTCPU_RAM*>(mapped.slave.get()) == nullptr)
            continue;
        std::vector<unsigned char> bytes(mapped.size);
        std::snprintf(key, sizeof(key), "memory 0x%X", mapped.base);
        char unreadable[48];
        std::snprintf(unreadable, sizeof(unreadable), "0x%X bytes, not readable", mapped.size);
        lines.emplace_back(key, mapped.slave->read(0, bytes.data(), mapped.size) ? size_and_crc(bytes.data(), mapped.size)
                                                                               : std::string(unreadable));
    }
    // The serial flashes behind the SPI controllers, under the controller's base.
    for (const auto& [base, controller] : m_spi_controllers)
    {
        size_t size = 0;
        const unsigned char* bytes = controller->flash_bytes(size);
        if (bytes == nullptr)
            continue;
        std::snprintf(key, sizeof(key), "serial flash 0x%X", base);
        lines.emplace_back(key, size_and_crc(bytes, size));
    }
}

void SOFTCPU_SYSTEM::add_flash(uint32_t base, std::shared_ptr<SOFTCPU_FLASH> flash, uint32_t csr_base)
{
    // The callback keeps this, so the system must outlive the flash's use of the clock. It asks
    // now_us() each time and so follows the change to the board's clock on attach.
    flash->follow_clock([this] { return now_us(); });
    // The map and the flash list share one object: what a monitor programs is what the bus reads.
    // The size comes from the virtual size(), which a derived flash may answer itself.
    add_slave(base, flash->size(), flash);
    m_flashes.push_back({base, csr_base, std::move(flash)});
}

void SOFTCPU_SYSTEM::add_spi_controller(uint32_t base, uint32_t size, std::shared_ptr<SOFTCPU_SPI_SLAVE> controller)
{
    add_slave(base, size, controller);
    m_spi_controllers.emplace_back(base, std::move(controller));
}

uint32_t SOFTCPU_SYSTEM::dm_words() const
{
    return static_cast<uint32_t>(m_dm.size());
}

bool SOFTCPU_SYSTEM::big_endian() const
{
    return m_big_endian;
}

uint32_t SOFTCPU_SYSTEM::log2_dwidth() const
{
    return m_log2_dwidth;
}

bool SOFTCPU_SYSTEM::dm_read(uint32_t first, uint32_t count, uint32_t* words)
{
    // The injected fault hits one read and is then used up, even if that read was out of range.
    if (m_fault == SOFTCPU_FAULT_READ_FAILS)
    {
        m_fault = SOFTCPU_FAULT_NONE;
        return false;
    }
    if (uint64_t(first) + count > m_dm.size())
        return false;
    // Must come before the copy: it may raise READY_WORD, and the host polling that word should
    // see it in this read.
    monitor_polling();
    std::copy_n(m_dm.begin() + first, count, words);
    return true;
}

bool SOFTCPU_SYSTEM::dm_write(uint32_t first, uint32_t count, const uint32_t* words)
{
    if (uint64_t(first) + count > m_dm.size())
        return false;
    std::copy_n(words, count, m_dm.begin() + first);
    // The test is whether the range covers word 255: first 253 with count 3 does, first 125 with
    // count 128 ends at 252 and does not. The copy is already done, so the command sees its
    // parameters.
    if (m_monitor != SOFTCPU_MONITOR_NONE && first <= CODE_WORD && first + count > CODE_WORD)
        take_command();
    return true;
}

bool SOFTCPU_SYSTEM::reg_read(int n, uint32_t& value) const
{
    if (!SOFTCPU_CORE::has_register(n) || !paused())
        return false;
    value = reg(n);
    return true;
}

bool SOFTCPU_SYSTEM::reg_write(int n, uint32_t value)
{
    if (!SOFTCPU_CORE::has_register(n) || !paused())
        return false;
    // Register 0 stays zero whatever is written.
    reg(n) = n == 0 ? 0 : value;
    return true;
}

bool SOFTCPU_SYSTEM::pause()
{
    // Instructions due up to now run first. If one of them stops the processor, its reason is
    // kept, because the next test then finds it paused already.
    catch_up();
    if (!paused() && m_monitor == SOFTCPU_MONITOR_NONE)
        reg(STOP_WORD) = softcpu_isa::STOP_PAUSED;
    set_run_bit(RUN_GOING, false);
    set_run_bit(RUN_WEDGED, false);
    m_monitor = SOFTCPU_MONITOR_NONE;
    m_polled_flash = nullptr;
    return true;
}

bool SOFTCPU_SYSTEM::go()
{
    m_monitor = SOFTCPU_MONITOR_NONE;
    m_polled_flash = nullptr;
    set_run_bit(RUN_GOING, true);
    set_run_bit(RUN_WEDGED, false);
    m_first = true;
    // Time spent paused must not count as time to execute, so the clock mark restarts here.
    ran_to() = now_us();
    return true;
}

void SOFTCPU_SYSTEM::set_rate(uint32_t instructions_per_ms)
{
    // A rate of 0 would make nothing ever due.
    m_rate = std::max<uint32_t>(instructions_per_ms, 1);
}

void SOFTCPU_SYSTEM::stop(int reason)
{
    // A fault does not pause the processor: like an exception with no
    // handler it stays running without getting anywhere, until paused.
    if (reason == softcpu_isa::STOP_BAD)
    {
        // The stop word keeps its old reason while the processor is wedged; pause() later sets it
        // to STOP_PAUSED.
        set_run_bit(RUN_WEDGED, true);
        return;
    }
    reg(STOP_WORD) = uint32_t(reason);
    set_run_bit(RUN_GOING, false);
}

// The board's time, so the core runs on between the programs that use the
// board (the utilities' clock before the state is attached).
uint64_t SOFTCPU_SYSTEM::now_us() const
{
    return m_clock != nullptr ? m_clock->now_us() : gen_get_tick_count_us();
}

uint64_t& SOFTCPU_SYSTEM::ran_to()
{
    return *reinterpret_cast<uint64_t*>(m_ran_to.data());
}

void SOFTCPU_SYSTEM::catch_up()
{
    if (paused() || wedged() || m_monitor != SOFTCPU_MONITOR_NONE)
        return;
    // A clock that jumps far ahead runs the core slower, not for ever.
    constexpr uint64_t MOST_AT_ONCE = 1000000;
    const uint64_t now = now_us();
    // A clock that went backwards counts as no time passed instead of a huge unsigned difference.
    const uint64_t since = now > ran_to() ? now - ran_to() : 0;
    // At 1000 instructions per ms, 2500 microseconds make 2500 instructions due.
    const uint64_t due = std::min<uint64_t>(since * m_rate / 1000, MOST_AT_ONCE);
    // Leaves the mark where it is, so short intervals add up: at 1 per ms, two calls 600
    // microseconds apart make one instruction due at the second.
    if (due == 0)
        return;
    // Set to now even when the limit cut the number down, so the excess is dropped and not caught
    // up on later calls.
    ran_to() = now;
    for (uint64_t i = 0; i < due && !paused() && !wedged(); ++i)
    {
        const int reason = m_core.execute(m_first);
        m_first = false;
        if (reason >= 0)
            stop(reason);
    }
}

bool SOFTCPU_SYSTEM::step()
{
    if (!paused() || m_monitor != SOFTCPU_MONITOR_NONE)
        return false;
    // Runs one instruction without touching the run bits, so the processor remains paused whatever
    // the outcome.
    const int reason = m_core.execute(true);
    // A step that faults stays paused where it was.
    reg(STOP_WORD) = reason >= 0 ? uint32_t(reason) : uint32_t(softcpu_isa::STOP_STEP);
    return true;
}

bool SOFTCPU_SYSTEM::dcr_read(uint32_t n, uint32_t& value)
{
    // Number 0, the stop reason, is kept here; the other numbers belong to the core.
    if (n == 0)
    {
        value = reg(STOP_WORD);
        return true;
    }
    return m_core.dcr_read(n, value);
}

bool SOFTCPU_SYSTEM::dcr_write(uint32_t n, uint32_t value)
{
    // Number 1 is the step action: the value is ignored, and it fails unless the processor is
    // paused with no monitor.
    return n == 1 ? step() : m_core.dcr_write(n, value);
}

bool SOFTCPU_SYSTEM::reset_and_pause()
{
    // Clears first, then sets the PC (register 32) and the stop word, which the clearing would
    // otherwise wipe. Debug memory and slaves keep their contents.
    m_regs.assign(m_regs.size(), 0);
    reg(32) = m_reset_vector;
    reg(STOP_WORD) = softcpu_isa::STOP_PAUSED;
    set_run_bit(RUN_WEDGED, false);
    m_monitor = SOFTCPU_MONITOR_NONE;
    m_polled_flash = nullptr;
    m_monitor_dead = false;
    m_hung = false;
    set_run_bit(RUN_GOING, false);
    return true;
}

bool SOFTCPU_SYSTEM::run_dm_program()
{
    if (!paused())
        return false;
    // Word 8 holds the magic with the monitor kind in the bits outside the mask, word 9 the image
    // length. A length of 245 is the most accepted: 8 + 245 = 253, where the parameters begin.
    const uint32_t magic = m_dm[PROGRAM_WORD];
    const uint32_t kind = magic & ~SOFTCPU_MONITOR_MAGIC_MASK;
    // State left by an earlier monitor goes before the image is judged, so an unknown image also
    // ends the previous monitor.
    m_monitor = SOFTCPU_MONITOR_NONE;
    m_polled_flash = nullptr;
    m_hung = false;
    m_monitor_dead = false;
    // An image we do not know runs off into the weeds: it never gets ready.
    if ((magic & SOFTCPU_MONITOR_MAGIC_MASK) != SOFTCPU_MONITOR_MAGIC || kind == 0 ||
        kind >= SOFTCPU_MONITOR_KIND_COUNT || m_dm[PROGRAM_WORD + 1] + PROGRAM_WORD > CODE_WORD - 2)
        return true;
    m_monitor = static_cast<SOFTCPU_MONITOR_KIND>(kind);
    set_ready(true);
    return true;
}

uint32_t SOFTCPU_SYSTEM::state() const
{
    return (paused() ? 1u : 0u) | (m_monitor != SOFTCPU_MONITOR_NONE ? 2u : 0u);
}

bool SOFTCPU_SYSTEM::running() const
{
    return !paused();
}

void SOFTCPU_SYSTEM::set_reset_vector(uint32_t address)
{
    m_reset_vector = address;
}

SOFTCPU_SYSTEM::MAPPED* SOFTCPU_SYSTEM::find_mapped(uint32_t address, uint32_t length)
{
    // The access must fit in one slave, and the first match wins. The end is computed in 64 bits
    // because a slave at 0xFFFF0000 of size 0x10000 ends at 0x100000000.
    for (MAPPED& mapped : m_map)
        if (address >= mapped.base && uint64_t(address) + length <= uint64_t(mapped.base) + mapped.size)
            return &mapped;
    return nullptr;
}

bool SOFTCPU_SYSTEM::bus_read(uint32_t address, unsigned char* bytes, uint32_t length)
{
    MAPPED* mapped = find_mapped(address, length);
    return mapped != nullptr && mapped->slave->read(address - mapped->base, bytes, length);
}

bool SOFTCPU_SYSTEM::bus_write(uint32_t address, const unsigned char* bytes, uint32_t length)
{
    MAPPED* mapped = find_mapped(address, length);
    return mapped != nullptr && mapped->slave->write(address - mapped->base, bytes, length);
}

void SOFTCPU_SYSTEM::set_fault(SOFTCPU_FAULT fault)
{
    m_fault = fault;
}

SOFTCPU_MONITOR_KIND SOFTCPU_SYSTEM::running_monitor() const
{
    return m_monitor;
}

unsigned SOFTCPU_SYSTEM::commands_done(SOFTCPU_MONITOR_KIND kind) const
{
    return kind < SOFTCPU_MONITOR_KIND_COUNT ? m_done[kind] : 0;
}

void SOFTCPU_SYSTEM::set_ready(bool ready)
{
    m_dm[READY_WORD] = ready ? 1 : 0;
}

SOFTCPU_SYSTEM::FLASH_SLOT* SOFTCPU_SYSTEM::flash_at(uint32_t address)
{
    // The distance from the base is compared, which cannot overflow for a flash at the top of the
    // address space.
    for (FLASH_SLOT& slot : m_flashes)
        if (address >= slot.base && address - slot.base < slot.flash->size())
            return &slot;
    return nullptr;
}

SOFTCPU_SYSTEM::FLASH_SLOT* SOFTCPU_SYSTEM::flash_of_csr(uint32_t csr)
{
    for (FLASH_SLOT& slot : m_flashes)
        if (slot.csr_base == csr)
            return &slot;
    return nullptr;
}

void SOFTCPU_SYSTEM::take_command()
{
    // A dead monitor ignores even the stop command; reset_and_pause() or a new run_dm_program()
    // clears the flag.
    if (m_monitor_dead)
        return;
    const uint32_t code = m_dm[CODE_WORD];
    if (m_hung)
    {
        // Only the stop command frees a hung command.
        if ((code & 0xFF) == 4)
        {
            m_hung = false;
            set_ready(true);
        }
        return;
    }
    // Both faults are used up by one command and leave READY_WORD at 0. After a timeout the stop
    // command revives the monitor, after a death it does not.
    if (m_fault == SOFTCPU_FAULT_COMMAND_TIMEOUT || m_fault == SOFTCPU_FAULT_MONITOR_DIES)
    {
        m_hung = m_fault == SOFTCPU_FAULT_COMMAND_TIMEOUT;
        m_monitor_dead = m_fault == SOFTCPU_FAULT_MONITOR_DIES;
        m_fault = SOFTCPU_FAULT_NONE;
        set_ready(false);
        return;
    }
    // The command is dropped, not queued: when the flash is done only READY_WORD rises, and the
    // host has to write the code again.
    if (monitor_polling())
        return;  // the monitor still polls its flash: it does not see the command
    set_ready(false);
    // Op 2 with its address parameters zero ends the monitor: word 254 for KELSO, words 253 and
    // 254 for the three-word kinds. The checksum monitor has no such command. READY_WORD stays 0
    // afterwards.
    const bool final_command = (code & 0xFF) == 2 && m_dm[254] == 0 &&
                               (m_monitor == SOFTCPU_MONITOR_KELSO || (is_three_word(m_monitor) && m_dm[253] == 0));
    if (final_command)
    {
        m_monitor = SOFTCPU_MONITOR_NONE;  // the monitor returns
        return;
    }
    ++m_done[m_monitor];
    if (m_monitor == SOFTCPU_MONITOR_CKSUM)
        run_checksum_command(m_dm[254], code);
    else if (m_monitor == SOFTCPU_MONITOR_KELSO)
        run_spi_command(m_dm[254], code);
    else
        run_flash_command(m_dm[253], m_dm[254], code);
    // If the flash is still busy the word stays 0, and a later dm_read() raises it through
    // monitor_polling().
    if (!monitor_polling())
        set_ready(true);
}

// A monitor that erased or programmed polls the flash until it is ready
// before it says it waits for the next command.
bool SOFTCPU_SYSTEM::monitor_polling()
{
    if (m_polled_flash == nullptr)
        return false;
    if (m_polled_flash->busy())
        return true;
    // Nothing runs in the background: the end of the busy time is noticed when debug memory is
    // read or a command arrives.
    m_polled_flash = nullptr;
    set_ready(true);
    return false;
}

// The low byte of code is the operation (4 stop, 8 erase, 0x0C program); for programming its upper
// 16 bits are the byte count. second is the flash address, and first names the controller for
// erases that go through one.
void SOFTCPU_SYSTEM::run_flash_command(uint32_t first, uint32_t second, uint32_t code)
{
    const uint32_t op = code & 0xFF;
    if (m_monitor == SOFTCPU_MONITOR_ORBISK_CAL)
    {
        // Counts loops until the stop command, which then reports the count.
        if (op == 0x0C)
            m_calibration_loops = CALIBRATION_LOOPS_PER_100MS;
        else if (op == 4)
            m_dm[RESULT_WORD] = m_calibration_loops;
        return;
    }
    if (op == 4)
        return;
    const bool on_controller = m_monitor == SOFTCPU_MONITOR_ONCHIP || m_monitor == SOFTCPU_MONITOR_KELSQ ||
                               m_monitor == SOFTCPU_MONITOR_KELSQ2;
    FLASH_SLOT* slot = nullptr;
    uint32_t offset = 0;
    if (op == 8 && on_controller)
    {
        slot = flash_of_csr(first);
        // ONCHIP gives an offset in the flash. The KELSQ kinds may give an offset or a bus
        // address: with base 0x100000, 0x102000 becomes 0x2000, while 0x2000 lies below the base
        // and is taken as it is.
        offset = m_monitor == SOFTCPU_MONITOR_ONCHIP ? second : (slot ? second : 0);
        if (slot && m_monitor != SOFTCPU_MONITOR_ONCHIP && second >= slot->base)
            offset = second - slot->base;
    }
    else
    {
        slot = flash_at(second);
        offset = slot ? second - slot->base : 0;
    }
    // A result of 0 is success; a failure carries these bits with the place, so a failure at
    // offset 0x1234 reads 0xFC001234, or 0x80001234 for the KELSQ kinds.
    const uint32_t fail_bits = m_monitor == SOFTCPU_MONITOR_KELSQ || m_monitor == SOFTCPU_MONITOR_KELSQ2
                                   ? 0x80000000u : 0xFC000000u;
    if (slot == nullptr)
    {
        m_dm[RESULT_WORD] = fail_bits | second;
        return;
    }
    if (op == 8)
    {
        m_dm[RESULT_WORD] = slot->flash->erase_block(offset) ? 0 : (fail_bits | offset);
        // Set after a failed erase too; a flash that is not busy is released at the next poll.
        m_polled_flash = slot->flash.get();
        return;
    }
    if (op == 0x0C)
    {
        // The limit is (253 - 125) * 4 = 512, exactly the size of data below; moving FLASH_BUFFER
        // down would need a larger array.
        const uint32_t bytes = std::min<uint32_t>(code >> 16, (253 - FLASH_BUFFER) * 4);
        unsigned char data[512];
        // Lowest byte first, whatever the core's byte order: the word 0x44332211 gives 11 22 33
        // 44.
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = static_cast<unsigned char>(m_dm[FLASH_BUFFER + i / 4] >> (8 * (i % 4)));
        uint32_t failed = 0;
        m_dm[RESULT_WORD] = slot->flash->program(offset, data, bytes, failed) ? 0 : (fail_bits | failed);
        m_polled_flash = slot->flash.get();
        return;
    }
    m_dm[RESULT_WORD] = 0xFFFFFFFF;
}

uint32_t SOFTCPU_SYSTEM::bus_word(uint32_t address, bool& ok)
{
    unsigned char b[4] = {};
    // ok only ever goes from true to false: after one failed read the later words are not read and
    // come back as 0.
    ok = ok && bus_read(address, b, 4);
    return m_big_endian ? (uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]
                        : (uint32_t(b[3]) << 24) | (b[2] << 16) | (b[1] << 8) | b[0];
}

void SOFTCPU_SYSTEM::run_checksum_command(uint32_t first, uint32_t control)
{
    const uint32_t op = control & 0xFF;
    const uint32_t n = control >> 16;
    bool ok = true;
    if (op == 0x0C)
    {
        // Compare: 0 equal, 1 only bits that programming can clear differ,
        // 255 an erase is needed (or the flash could not be read).
        uint32_t result = 0;
        for (uint32_t i = 0; i < n && i < CKSUM_BUFFER_WORDS; ++i)
        {
            const uint32_t want_word = m_dm[CKSUM_BUFFER + i];
            unsigned char have[4] = {};
            ok = ok && bus_read(first + 4 * i, have, 4);
            // The buffer holds the host's bytes little-endian.
            for (int k = 0; k < 4; ++k)
            {
                const unsigned char want = static_cast<unsigned char>(want_word >> (8 * k));
                if (have[k] == want)
                    continue;
                // Have 0xFF, want 0x3C only needs bits cleared and gives 1; have 0x0F, want 0x10
                // needs a bit set and gives 255. The maximum keeps an earlier 255 from being
                // lowered.
                result = (have[k] & want) == want ? std::max<uint32_t>(result, 1) : 255;
            }
        }
        // The answer replaces the first word of the data that was compared.
        m_dm[CKSUM_BUFFER] = ok ? result : 255;
        return;
    }
    if (op == 4)
    {
        // The buffer holds pairs of address and length, at most 77 of them, and each pair is
        // replaced by its sum and an all-ones flag.
        for (uint32_t i = 0; i < n && 2 * i + 1 < CKSUM_BUFFER_WORDS; ++i)
        {
            const uint32_t address = m_dm[CKSUM_BUFFER + 2 * i];
            const uint32_t length = m_dm[CKSUM_BUFFER + 2 * i + 1];
            uint32_t sum = 0;
            bool all_ones = true;
            // Sums whole words only: a length of 10 covers two words and leaves the last two bytes
            // out. The sum wraps at 32 bits.
            for (uint32_t at = 0; at + 4 <= length; at += 4)
            {
                const uint32_t word = bus_word(address + at, ok);
                sum += word;
                all_ones = all_ones && word == 0xFFFFFFFF;
            }
            m_dm[CKSUM_BUFFER + 2 * i] = sum;
            m_dm[CKSUM_BUFFER + 2 * i + 1] = ok && all_ones ? 1 : 0;
        }
    }
}

void SOFTCPU_SYSTEM::run_spi_command(uint32_t controller, uint32_t control)
{
    // Bits 22 to 31 of control are the bytes to send, 12 to 21 the bytes to receive, bit 11 asks
    // for a write enable first and bit 10 for a wait afterwards.
    const uint32_t send_count = control >> 22;
    const uint32_t receive_count = std::min<uint32_t>((control >> 12) & 0x3FF, (SPI_SEND_END - FLASH_BUFFER) * 4);
    // Rounded up to whole words: 5 bytes take 2 words, which are then words 252 and 253.
    const uint32_t send_words = std::min<uint32_t>((send_count + 3) / 4, SPI_SEND_END - FLASH_BUFFER);
    SOFTCPU_SPI_SLAVE* port = nullptr;
    for (auto& entry : m_spi_controllers)
        if (entry.first == controller)
            port = entry.second.get();
    if (port == nullptr)
        return;  // nothing answers: the monitor reads what the bus floats to
    // Copied out before the transfer because received bytes go into the same area from word 125 on
    // and may overwrite what was sent.
    std::vector<unsigned char> sent(send_words * 4);
    for (uint32_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<unsigned char>(m_dm[SPI_SEND_END - send_words + i / 4] >> (8 * (i % 4)));
    std::vector<unsigned char> received(receive_count, 0xFF);
    const unsigned char read_status = 0x05;
    auto wait_ready = [&] {
        // Starts as busy so that the status is read at least once; the poll limit ends the loop if
        // the flash never gets ready.
        unsigned char status = 0x01;
        for (uint32_t polls = 0; (status & 1) != 0 && polls < SPI_BUSY_POLLS; ++polls)
            port->spi_transfer(&read_status, 1, &status, 1);
    };
    // The monitor lets the flash finish what it does before anything but a
    // status read: a real flash's command time passes while the host turns
    // round.
    if (send_count > 0 && sent[0] != read_status)
        wait_ready();
    const unsigned char write_enable = 0x06;
    // A transfer of its own, since a serial flash takes the write enable only once chip select
    // rises again.
    if ((control & (1u << 11)) != 0)
        port->spi_transfer(&write_enable, 1, nullptr, 0);
    port->spi_transfer(sent.data(), std::min<uint32_t>(send_count, uint32_t(sent.size())), received.data(),
                       receive_count);
    if ((control & (1u << 10)) != 0)
        wait_ready();
    for (uint32_t i = 0; i < receive_count; ++i)
    {
        // Merges byte by byte, so the unused bytes of the last word keep their old content.
        uint32_t& word = m_dm[FLASH_BUFFER + i / 4];
        const uint32_t shift = 8 * (i % 4);
        word = (word & ~(0xFFu << shift)) | (uint32_t(received[i]) << shift);
    }
}
