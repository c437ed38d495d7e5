/*
 * Simulates a word-organised configuration memory that is driven through shift registers. An
 * instruction change resets what is pending, a register update latches an address, mode or
 * operation, and on_idle() starts the latched erase or program once enough clocks have passed. The
 * operation changes the memory at once and sets a busy time, which on_time() runs down and the
 * captures report. read_entry() has to come before attach(), because it sizes the local memory
 * from which the stored region takes its length.
 */
#include "sim_tallow_core.h"

#include "cfg_stream.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned ADDRESS_BITS = 23;
constexpr unsigned WORD_BITS = 16;
constexpr unsigned READ_BITS = 18;
constexpr uint64_t START_IDLE = 3;  // idle clocks that start an erase or a word program
constexpr uint64_t START_UP_CLOCKS = 256;
constexpr uint32_t BOOT_WORDS = 32768, BOOT_BLOCK_WORDS = 16384, MAIN_BLOCK_WORDS = 65536;
constexpr unsigned STATUS_BUSY = 0x1, STATUS_READY = 0x2;

// Writes the value low bit first, so bit 0 of the value lands at position first.
void load(SIM_BIT_BUFFER& bits, unsigned first, unsigned count, uint64_t value)
{
    for (unsigned i = 0; i < count; ++i)
        bits.set(first + i, (value >> i) & 1);
}

uint64_t value_of(const SIM_BIT_BUFFER& bits, unsigned count)
{
    return sim_bits::to_value(bits.data(), 0, count);
}

// For 262,144 words (4 Mbit) the starts are 0, 16384, 32768, 65536, 131072 and 196608. The list
// stays ascending, which block_of() relies on; the last block ends at the word count.
std::vector<uint32_t> block_starts(uint32_t words)
{
    std::vector<uint32_t> starts = {0, BOOT_BLOCK_WORDS, BOOT_WORDS};
    for (uint32_t start = MAIN_BLOCK_WORDS; start < words; start += MAIN_BLOCK_WORDS)
        starts.push_back(start);
    return starts;
}

// describe_state() indexes this table by COUNT, so the names must keep the order of that enum.
const char* const count_names[] = {"ISP entries", "address loads", "block erases", "words programmed",
                                   "words lost", "erase set-ups", "configuration starts", "status reads", "data scans"};

}  // namespace

const std::vector<std::pair<unsigned, uint64_t>>& SIM_TALLOW_CORE::default_codes()
{
    static const std::vector<std::pair<unsigned, uint64_t>> codes = {
        {ENTER_ISP, 0x2CC}, {LEAVE_ISP, 0x201},   {ADDRESS, 0x203},    {ERASE, 0x2F2},       {PROGRAM, 0x2F4},
        {READ, 0x205},      {INIT_CONFIG, 0x001}, {SILICON_ID, 0x206}, {ERASE_SETUP, 0x2F0},
    };
    return codes;
}

SIM_TALLOW_CORE::SIM_TALLOW_CORE(FAULT fault, bool hosted) : m_fault(std::move(fault)), m_hosted(hosted)
{
    m_enter = std::make_unique<SIM_SHIFT_REGISTER>(
        2, [this](SIM_BIT_BUFFER& b) { capture_ready(b, "no_isp_ready"); },
        [this](const SIM_BIT_BUFFER& b) {
            // Outside ISP mode the update is dropped, so a mode can be set only after the entry
            // instruction.
            if (in_isp())
                m_counts[ISP_MODE] = uint32_t(value_of(b, 2));
        });
    m_address_register = std::make_unique<SIM_SHIFT_REGISTER>(
        ADDRESS_BITS, [this](SIM_BIT_BUFFER& b) { capture_ready(b, "no_address_ready"); },
        [this](const SIM_BIT_BUFFER& b) {
            if (!in_isp())
                return;
            m_address = uint32_t(value_of(b, ADDRESS_BITS));
            ++m_counts[ADDRESS_LOADS];
        });
    m_erase = std::make_unique<SIM_SHIFT_REGISTER>(
        ADDRESS_BITS, [this](SIM_BIT_BUFFER& b) { capture_status(b); },
        [this](const SIM_BIT_BUFFER& b) { latch(ERASE_BLOCK, uint32_t(value_of(b, ADDRESS_BITS))); });
    m_program = std::make_unique<SIM_SHIFT_REGISTER>(
        WORD_BITS, [this](SIM_BIT_BUFFER& b) { capture_status(b); },
        [this](const SIM_BIT_BUFFER& b) { latch(PROGRAM_WORD, uint32_t(value_of(b, WORD_BITS))); });
    // The capture shows the word at the current address and the update then steps it, so one
    // address load serves a run of consecutive reads. The step happens even when the capture
    // showed busy.
    m_read = std::make_unique<SIM_SHIFT_REGISTER>(
        READ_BITS, [this](SIM_BIT_BUFFER& b) { capture_word(b, word(m_address)); },
        [this](const SIM_BIT_BUFFER&) {
            if (in_isp())
                ++m_address;
        });
    // No update function is given, so reading an ID byte leaves the address alone; the second byte
    // needs its own address load.
    m_silicon = std::make_unique<SIM_SHIFT_REGISTER>(
        READ_BITS, [this](SIM_BIT_BUFFER& b) { capture_word(b, silicon_id_byte()); });
    m_erase_setup = std::make_unique<SIM_SHIFT_REGISTER>(2, SIM_SHIFT_REGISTER::CAPTURE(),
                                                         [this](const SIM_BIT_BUFFER& b) {
                                                             if (!in_isp() || value_of(b, 2) != 1)
                                                                 return;
                                                             m_erase_armed = true;
                                                             ++m_counts[ERASE_SETUPS];
                                                         });
}

SIM_TALLOW_CORE::~SIM_TALLOW_CORE() = default;

bool SIM_TALLOW_CORE::read_entry(const nlohmann::json& entry, std::string& error)
{
    // The default ID puts the decimal digits of mbit into the high byte: 16 gives (1 << 4 | 6) <<
    // 8 | 0x10 = 0x1610, and 4 gives 0x0410. The size itself is checked only after these reads.
    uint64_t mbit = 0, silicon_id = 0;
    if (!sim_json_number(entry, "mbit", 16, mbit, error))
        return false;
    // The database's silicon ID: the Mbit in decimal digits, revision 0x10.
    if (!sim_json_number(entry, "silicon_id", ((mbit / 10) << 4 | mbit % 10) << 8 | 0x10, silicon_id, error) ||
        !sim_json_number(entry, "erase_us", 500000, m_erase_us, error) ||
        !sim_json_number(entry, "program_us", 50, m_program_us, error))
        return false;
    if (mbit != 4 && mbit != 8 && mbit != 16)
    {
        error = "a Tallow device's \"mbit\" is 4, 8 or 16";
        return false;
    }
    if (silicon_id > 0xFFFF)
    {
        error = "a Tallow device's \"silicon_id\" is a 16-bit number";
        return false;
    }
    m_silicon_id = uint16_t(silicon_id);
    // With mbit 16 this is 16 * 1048576 / 16 = 1048576 words, or 2 MiB in m_local.
    m_words = uint32_t(mbit * 1024 * 1024 / WORD_BITS);
    m_block_starts = block_starts(m_words);
    m_open_blocks.assign(m_block_starts.size(), false);
    m_local.assign(size_t(m_words) * 2, 0xFF);
    m_memory = m_local.data();
    return true;
}

bool SIM_TALLOW_CORE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    uint8_t* memory =
        store.region(prefix + ".memory", m_local.size(), [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
    uint8_t* counts = store.region(prefix + ".counts", sizeof m_local_counts,
                                   [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    // The pointers move only when both regions exist; on failure the core keeps working on its
    // local arrays.
    if (memory == nullptr || counts == nullptr)
        return false;
    m_memory = memory;
    m_counts = reinterpret_cast<uint32_t*>(counts);
    return true;
}

void SIM_TALLOW_CORE::describe_state(SIM_STATE_LINES& lines, const std::string& prefix) const
{
    char text[64];
    std::snprintf(text, sizeof text, "%u bytes, crc32c %08X", unsigned(m_local.size()),
                  cfg_stream_crc32c(m_memory, m_local.size()));
    lines.emplace_back(prefix + "memory", text);
    std::snprintf(text, sizeof text, "%04X", unsigned(word(CONTROL_WORD)));
    lines.emplace_back(prefix + "control word", text);
    bool blank = true;
    // Stops at the first word that is not erased. The control word at 0x8000 lies just past this
    // range, so it does not affect the result.
    for (uint32_t address = 0; blank && address < std::min(m_words, BOOT_WORDS); ++address)
        blank = word(address) == 0xFFFF;
    lines.emplace_back(prefix + "boot area", blank ? "blank" : "holds data");
    lines.emplace_back(prefix + "ISP mode", m_counts[IN_ISP] ? "mode " + std::to_string(m_counts[ISP_MODE]) : "no");
    for (unsigned k = 0; k < COUNTS; ++k)
        lines.emplace_back(prefix + count_names[k], std::to_string(m_counts[k]));
}

void SIM_TALLOW_CORE::add_fault_switches(std::vector<SIM_FAULT_SWITCH>& switches)
{
    switches.push_back({"no_isp_ready", "ISP entry shows no ready bit"});
    switches.push_back({"no_address_ready", "an address shift shows no ready bit"});
    switches.push_back({"status_11", "the status reads 11 (error)"});
    switches.push_back({"busy_forever", "the status stays busy"});
    switches.push_back({"stuck_word", "this word address will not program"});
    switches.push_back({"silicon_id", "the silicon ID read instead of the device's own"});
}

// LEAVE_ISP and INIT_CONFIG act when they become current and have no register here, so they give
// null like unknown numbers.
SIM_DATA_REGISTER* SIM_TALLOW_CORE::register_of(unsigned number) const
{
    switch (number)
    {
    case ENTER_ISP: return m_enter.get();
    case ADDRESS: return m_address_register.get();
    case ERASE: return m_erase.get();
    case PROGRAM: return m_program.get();
    case READ: return m_read.get();
    case SILICON_ID: return m_silicon.get();
    case ERASE_SETUP: return m_erase_setup.get();
    default: return nullptr;
    }
}

void SIM_TALLOW_CORE::on_instruction(unsigned number)
{
    // Any instruction change, even to the same number, drops a latched operation that has not yet
    // had its idle clocks.
    m_pending = NOTHING;
    m_configuring = false;
    switch (number)
    {
    case ENTER_ISP:
        // Entering again while already in ISP mode is not counted as an entry, but still resets
        // the mode, error, set-up and opened blocks below.
        if (!in_isp())
            ++m_counts[ISP_ENTRIES];
        m_counts[IN_ISP] = 1;
        m_counts[ISP_MODE] = 3;
        m_error = false;
        m_erase_armed = false;
        m_open_blocks.assign(m_block_starts.size(), false);
        break;
    case LEAVE_ISP:
        m_counts[IN_ISP] = 0;
        m_erase_armed = false;
        break;
    case INIT_CONFIG:
        m_configuring = !in_isp();
        m_config_clocks = 0;
        break;
    default: break;
    }
}

void SIM_TALLOW_CORE::on_idle(uint64_t clocks)
{
    if (m_pending != NOTHING)
    {
        // Clocks add up over calls: idles of 1 and 2 reach the threshold of 3. run_pending()
        // clears the latch, so further clocks do not repeat the operation.
        m_pending_idle += clocks;
        if (m_pending_idle >= START_IDLE)
            run_pending();
    }
    if (m_configuring)
    {
        m_config_clocks += clocks;
        if (m_config_clocks >= START_UP_CLOCKS)
        {
            m_configuring = false;
            ++m_counts[CONFIG_STARTS];
        }
    }
}

void SIM_TALLOW_CORE::on_time(uint64_t microseconds)
{
    // Stops at zero, since the unsigned difference would wrap if more time passed than was left.
    m_busy_us = microseconds >= m_busy_us ? 0 : m_busy_us - microseconds;
}

uint16_t SIM_TALLOW_CORE::word(uint32_t address) const
{
    // Addresses past the end read as erased; sequential reads can step there.
    if (address >= m_words)
        return 0xFFFF;
    return uint16_t(m_memory[size_t(address) * 2] | m_memory[size_t(address) * 2 + 1] << 8);
}

// Finds the last start not above the address: 40000 lies in block 2 (32768 to 65535). An address
// past the memory would give the last block, so callers check the range first.
unsigned SIM_TALLOW_CORE::block_of(uint32_t address) const
{
    unsigned block = 0;
    while (block + 1 < m_block_starts.size() && m_block_starts[block + 1] <= address)
        ++block;
    return block;
}

bool SIM_TALLOW_CORE::busy() const
{
    return m_busy_us > 0 || fault("busy_forever") != nullptr;
}

unsigned SIM_TALLOW_CORE::status() const
{
    // An error hides busy and ready, and it lasts until the next ISP entry.
    if (m_error || fault("status_11") != nullptr)
        return STATUS_BUSY | STATUS_READY;
    if (busy())
        return STATUS_BUSY;
    return in_isp() ? STATUS_READY : 0;
}

void SIM_TALLOW_CORE::capture_status(SIM_BIT_BUFFER& bits)
{
    ++m_counts[STATUS_READS];
    ++m_counts[DATA_SCANS];
    load(bits, 0, 2, status());
}

void SIM_TALLOW_CORE::capture_ready(SIM_BIT_BUFFER& bits, const char* fault_name) const
{
    // A const method can count here because m_counts is a pointer and the counters lie outside the
    // object's constness.
    ++m_counts[DATA_SCANS];
    const bool ready = in_isp() && fault(fault_name) == nullptr;
    load(bits, 0, 2, (busy() ? STATUS_BUSY : 0) | (ready ? STATUS_READY : 0));
}

void SIM_TALLOW_CORE::capture_word(SIM_BIT_BUFFER& bits, uint16_t value) const
{
    ++m_counts[DATA_SCANS];
    if (!in_isp())
    {
        load(bits, 0, READ_BITS, 0x3FFFD);  // no ready bit, the data floating high
        return;
    }
    // While busy the data bits read as an erased word, so only the ready bit tells this from real
    // content.
    load(bits, 0, 2, busy() ? STATUS_BUSY : STATUS_READY);
    load(bits, 2, WORD_BITS, busy() ? 0xFFFF : value);
}

// Wraps the switch text in a JSON string so that the JSON number reader can parse it. A switch
// that is off and one that is not a number both give nullopt.
std::optional<uint64_t> SIM_TALLOW_CORE::fault_value(const char* name) const
{
    const std::string* text = fault(name);
    uint64_t value = 0;
    if (text == nullptr || !sim_json_to_number(nlohmann::json(*text), value))
        return std::nullopt;
    return value;
}

uint16_t SIM_TALLOW_CORE::silicon_id_byte() const
{
    const std::optional<uint64_t> forced = fault_value("silicon_id");
    const uint16_t id = forced ? uint16_t(*forced) : m_silicon_id;
    // The loaded address picks the byte: for 0x1610, address 0 gives 0x16, address 1 gives 0x10
    // and others give 0.
    if (m_address == 0)
        return id >> 8;
    return m_address == 1 ? id & 0xFF : 0;
}

// The update only latches the value: the operation starts after its idle
// clocks, so status reads (which shift zeros into the same register) and a
// hosted device's block set-ups start nothing.
void SIM_TALLOW_CORE::latch(PENDING what, uint32_t value)
{
    m_pending = NOTHING;
    if (!in_isp())
        return;
    // The block opens at the update itself, whether or not idle clocks follow, and stays open
    // until the next ISP entry.
    if (what == ERASE_BLOCK && m_hosted && value < m_words)
        m_open_blocks[block_of(value)] = true;
    m_pending = what;
    m_pending_value = value;
    m_pending_idle = 0;
}

void SIM_TALLOW_CORE::run_pending()
{
    const PENDING what = m_pending;
    m_pending = NOTHING;
    if (what == ERASE_BLOCK)
        erase_block(m_pending_value);
    else if (what == PROGRAM_WORD)
        program_word(uint16_t(m_pending_value));
}

void SIM_TALLOW_CORE::erase_block(uint32_t address)
{
    // A hosted device takes an erase only after its set-up; before it the
    // command is ignored, as the programmer's first erase command is.
    if (m_hosted && !m_erase_armed)
        return;
    // A plain device erases in mode 1 and a hosted one in mode 2; a wrong mode, a bad address or a
    // running operation sets the error and leaves the memory unchanged.
    if (busy() || address >= m_words || mode() != (m_hosted ? 2u : 1u))
    {
        m_error = true;
        return;
    }
    // Any address erases its whole block: 70000 falls in the one from 65536, which ends at 131072
    // or at the end of the memory.
    const unsigned block = block_of(address);
    const uint32_t end = block + 1 < m_block_starts.size() ? m_block_starts[block + 1] : m_words;
    std::memset(m_memory + size_t(m_block_starts[block]) * 2, 0xFF, size_t(end - m_block_starts[block]) * 2);
    ++m_counts[BLOCK_ERASES];
    m_busy_us = m_erase_us;
}

void SIM_TALLOW_CORE::program_word(uint16_t value)
{
    // The range test must precede block_of(), which does not reject addresses past the end.
    const bool refused = busy() || mode() != 2 || m_address >= m_words ||
                         (m_hosted && !m_open_blocks[block_of(m_address)]);
    if (refused)
    {
        m_error = true;
        ++m_counts[WORDS_LOST];
        // A lost word still uses up its address, so the words after it land where they belong.
        ++m_address;
        return;
    }
    const std::optional<uint64_t> stuck = fault_value("stuck_word");
    // A stuck word keeps its old content but counts as programmed and raises no error, so it shows
    // only on reading back.
    if (!stuck || *stuck != m_address)
    {
        // Programming can only clear bits: 0x0FFF over a stored 0xFF0F leaves 0x0F0F. Setting a
        // bit again takes a block erase.
        const uint16_t kept = word(m_address) & value;
        m_memory[size_t(m_address) * 2] = uint8_t(kept);
        m_memory[size_t(m_address) * 2 + 1] = uint8_t(kept >> 8);
    }
    ++m_counts[WORDS_PROGRAMMED];
    ++m_address;
    m_busy_us = m_program_us;
}
