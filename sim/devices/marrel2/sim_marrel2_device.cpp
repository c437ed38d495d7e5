/*
 * Models a flash configuration device: the instruction register selects a mode or operation, and
 * data scans carry addresses and words. Instruction codes are first mapped to fixed numbers, so
 * the logic does not depend on the codes a board's record gives. Nearly everything hangs on m_isp,
 * set by ENTER and cleared by LEAVE; outside it, flash is neither changed nor shown. Erase and
 * program change the flash at once, and the delay is only modelled, through on_time and through
 * status captures. After LEAVE, INIT_CONFIG and enough idle clocks mark the device as started.
 */
#include "sim_marrel2_device.h"

#include "cfg_stream.h"
#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

SIM_MODEL_REGISTRATION registration("marrel2",
                                    "a Marrel2 configuration device programmed in system over JTAG, its flash "
                                    "words kept in the board's state",
                                    SIM_MODEL_FACTORY(&SIM_MARREL2_DEVICE::create));

// Numbers that key the record's instruction list, not codes on the wire. None may be 0, which
// number_of returns for a code it does not know.
constexpr unsigned ENTER = 5, LEAVE = 7, SETUP = 8, START = 9, ADDRESS = 10, ERASE = 11, PROGRAM = 12,
                   READ = 15, STATUS = 16, SILICON_ID = 17, INIT_CONFIG = 18;
// The codes of the database's Marrel2 record, for a board without one.
const std::pair<unsigned, uint64_t> default_codes[] = {
    {ENTER, 0x0D4},   {LEAVE, 0x0D5},  {SETUP, 0x0D6},  {START, 0x0D7},      {ADDRESS, 0x0D8},     {ERASE, 0x0D9},
    {PROGRAM, 0x0DA}, {READ, 0x0DB},   {STATUS, 0x0DC}, {SILICON_ID, 0x0DD}, {INIT_CONFIG, 0x0DE},
};
constexpr unsigned ADDRESS_BITS = 15;
constexpr uint32_t BLOCK_WORDS = 128;
constexpr uint64_t START_UP_CLOCKS = 256;
constexpr uint8_t STATUS_BUSY = 0x4, STATUS_ERROR = 0x2;

void load(SIM_BIT_BUFFER& bits, unsigned count, uint64_t value)
{
    for (unsigned i = 0; i < count; ++i)
        bits.set(i, (value >> i) & 1);
}

uint64_t value_of(const SIM_BIT_BUFFER& bits, unsigned count)
{
    return sim_bits::to_value(bits.data(), 0, count);
}

// "A9801": the characters A, 9 and 8 in the upper bytes, the byte 0x01 low.
bool parse_silicon_id(const std::string& text, uint32_t& value)
{
    unsigned low = 0;
    // The digits are checked first because sscanf alone would also take a blank or a sign, as in "
    // 1". The casts keep a negative char from reaching isxdigit, which is undefined.
    if (text.size() != 5 || !std::isxdigit(uint8_t(text[3])) || !std::isxdigit(uint8_t(text[4])) ||
        std::sscanf(text.c_str() + 3, "%2x", &low) != 1)
        return false;
    // "A9801" becomes 0x41393801.
    value = uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
            low;
    return true;
}

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_MARREL2_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_MARREL2_DEVICE>(context.name, ir_length);
    if (!device->read_entry(context, error) || !device->read_marrel2_entry(context, error))
        return nullptr;
    return device;
}

// The registers' callbacks capture this, so the object must stay at one address. Flash starts
// erased in m_local, and m_flash points there until attach moves it to the store; m_local must be
// initialised before m_flash.
SIM_MARREL2_DEVICE::SIM_MARREL2_DEVICE(const std::string& name, unsigned ir_length)
    : SIM_GENERIC_DEVICE(name, ir_length), m_local(size_t(WORDS) * WORD_BYTES, 0xFF), m_flash(m_local.data())
{
    // The scanned word is only held here; selecting PROGRAM writes it later. The scan is counted
    // even outside ISP mode, but the word is then not pending.
    m_setup = std::make_unique<SIM_SHIFT_REGISTER>(64, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& b) {
        m_setup_word = value_of(b, 64);
        m_setup_pending = m_isp;
        ++m_counts[1];
    });
    m_address_register = std::make_unique<SIM_SHIFT_REGISTER>(
        ADDRESS_BITS, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& b) {
            if (!m_isp)
                return;
            m_address = uint32_t(value_of(b, ADDRESS_BITS));
            ++m_counts[0];
        });
    // Each update programs a word and moves the address on, so a run of scans fills consecutive
    // words. The count includes words that program_word drops.
    m_program = std::make_unique<SIM_SHIFT_REGISTER>(64, SIM_SHIFT_REGISTER::CAPTURE(), [this](const SIM_BIT_BUFFER& b) {
        ++m_counts[1];
        program_word(value_of(b, 64));
    });
    // Capture shows the current word and update steps the address, so repeated scans read on
    // without loading an address again.
    m_read = std::make_unique<SIM_SHIFT_REGISTER>(
        64, [this](SIM_BIT_BUFFER& b) { capture_read(b); }, [this](const SIM_BIT_BUFFER&) { step_read(); });
    m_status = std::make_unique<SIM_SHIFT_REGISTER>(3, [this](SIM_BIT_BUFFER& b) { capture_status(b); });
    m_silicon = std::make_unique<SIM_SHIFT_REGISTER>(32, [this](SIM_BIT_BUFFER& b) { load(b, 32, m_silicon_id); });
}

SIM_MARREL2_DEVICE::~SIM_MARREL2_DEVICE() = default;

bool SIM_MARREL2_DEVICE::read_marrel2_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    const nlohmann::json given = entry.value("silicon_id", nlohmann::json("A9801"));
    // A value that is not a string turns into text that the parser refuses, so it gets the same
    // error message.
    const std::string text = given.is_string() ? given.get<std::string>() : std::string();
    if (!parse_silicon_id(text, m_silicon_id))
    {
        error = "a marrel2 device's \"silicon_id\" is three characters and two hexadecimal digits (\"A9801\")";
        return false;
    }
    m_rev_c = text == "A9800";
    if (!sim_json_number(entry, "erase_reads", 3, m_erase_reads, error) ||
        !sim_json_number(entry, "erase_us", 5000, m_erase_us, error) ||
        !sim_json_number(entry, "program_us", 400, m_program_us, error))
        return false;
    return read_codes(context);
}

// A code in the board's record replaces the default for that number alone. The registers must
// already exist, since register_of hands out their pointers here.
bool SIM_MARREL2_DEVICE::read_codes(const SIM_MODEL_CONTEXT& context)
{
    for (const auto& [number, fallback] : default_codes)
    {
        uint64_t code = fallback;
        if (context.described && context.described->numbered.count(number))
            code = context.described->numbered.at(number);
        m_codes.emplace_back(number, code);
        define_instruction(code, "I" + std::to_string(number), register_of(number));
    }
    return true;
}

SIM_DATA_REGISTER* SIM_MARREL2_DEVICE::register_of(unsigned number) const
{
    switch (number)
    {
    case SETUP: return m_setup.get();
    case ADDRESS: return m_address_register.get();
    case PROGRAM: return m_program.get();
    case READ: return m_read.get();
    case STATUS: return m_status.get();
    case SILICON_ID: return m_silicon.get();
    default: return nullptr;  // the others select BYPASS
    }
}

unsigned SIM_MARREL2_DEVICE::number_of(uint64_t code) const
{
    for (const auto& [number, known] : m_codes)
        if (known == code)
            return number;
    return 0;
}

// Flash, counters and the started flag move to the store; ISP mode, address and busy time are not
// put there. m_local then serves only for its size.
bool SIM_MARREL2_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_GENERIC_DEVICE::attach(store, prefix))
        return false;
    uint8_t* region = store.region(prefix + ".flash", m_local.size(),
                                   [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
    if (region == nullptr)
        return false;
    m_flash = region;
    uint8_t* counts = store.region(prefix + ".counts", sizeof m_local_counts,
                                   [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    if (counts == nullptr)
        return false;
    m_counts = reinterpret_cast<uint32_t*>(counts);
    m_started = store.region(prefix + ".started", 1, [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    return m_started != nullptr;
}

std::vector<SIM_FAULT_SWITCH> SIM_MARREL2_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_GENERIC_DEVICE::fault_switches();
    switches.push_back({"busy_forever", "the status stays busy"});
    switches.push_back({"error_status", "the status shows an error"});
    // Bit 130, for example, is bit 2 of word 2. A number beyond the flash matches no word and
    // changes nothing.
    switches.push_back({"stuck_bit", "this flash bit (from bit 0 of word 0) will not program",
                        sim_fault_number_up_to(UINT64_MAX)});
    return switches;
}

void SIM_MARREL2_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_GENERIC_DEVICE::describe_state(lines);
    char text[64];
    std::snprintf(text, sizeof text, "%u bytes, crc32c %08X", unsigned(m_local.size()),
                  cfg_stream_crc32c(m_flash, m_local.size()));
    lines.emplace_back("flash", text);
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(flash_word(0)));
    lines.emplace_back("word 0", text);
    lines.emplace_back("started", *m_started != 0 ? "yes" : "no");
    lines.emplace_back("address loads", std::to_string(address_loads()));
    lines.emplace_back("data scans", std::to_string(data_scans()));
}

// An address past the end reads as all ones, like erased flash.
uint64_t SIM_MARREL2_DEVICE::flash_word(uint32_t address) const
{
    if (address >= WORDS)
        return ~uint64_t(0);
    return sim_bits::to_value(m_flash + size_t(address) * WORD_BYTES, 0, 64);
}

void SIM_MARREL2_DEVICE::on_instruction(uint64_t code)
{
    const unsigned number = number_of(code);
    if (number == ENTER)
    {
        // Entering ISP mode also abandons a configuration still counting its clocks.
        m_isp = true;
        m_configuring = false;
        *m_started = 0;
    }
    // Configuration is initiated once the device has left ISP mode.
    if (number == INIT_CONFIG && !m_isp)
    {
        m_configuring = true;
        // Selecting INIT_CONFIG again starts the count from zero.
        m_config_clocks = 0;
    }
    if (!m_isp)
        return;
    switch (number)
    {
    case LEAVE: m_isp = false; break;
    case SETUP:
        // SETUP clears the address, so it has to come before the ADDRESS scan, not after it.
        m_address = 0;
        m_setup_pending = false;
        break;
    case ERASE:
        // Two conditions hold the erase busy: its time and its number of status captures. Letting
        // the time pass without polling is not enough, and words sent meanwhile are lost.
        m_erasing = true;
        m_erase_reads_left = m_erase_reads;
        m_busy_us = m_erase_us;
        std::memset(m_flash, 0xFF, m_local.size());
        break;
    case PROGRAM:
        // The held word becomes the first one programmed, at the current address. Clearing the
        // flag keeps a second PROGRAM from writing it again.
        if (m_setup_pending)
            program_word(m_setup_word);
        m_setup_pending = false;
        break;
    default: break;
    }
}

void SIM_MARREL2_DEVICE::program_word(uint64_t word)
{
    if (!m_isp)
        return;
    // A word that comes while the last program or the erase still runs is
    // lost, and the device says so.
    if (busy())
    {
        // The address does not move, so the next accepted word lands where this one would have
        // gone.
        m_error = true;
        return;
    }
    if (m_address < WORDS)
    {
        // Setting the bit in the incoming word makes the AND below leave that flash bit as it was.
        if (std::optional<uint64_t> stuck = fault_number("stuck_bit"); stuck && *stuck / 64 == m_address)
            word |= uint64_t(1) << (*stuck % 64);
        // Programming can only clear bits: 0xF0 in flash and 0x3C sent leave 0x30. Getting a 1
        // back takes an erase.
        const uint64_t kept = flash_word(m_address) & word;
        sim_bits::from_value(m_flash + size_t(m_address) * WORD_BYTES, 0, kept, 64);
    }
    // Past the end nothing is stored, yet the address and the busy time still move on.
    ++m_address;
    m_busy_us = m_program_us;
}

void SIM_MARREL2_DEVICE::capture_read(SIM_BIT_BUFFER& bits) const
{
    load(bits, 64, m_isp ? flash_word(m_address) : ~uint64_t(0));
}

void SIM_MARREL2_DEVICE::step_read()
{
    if (!m_isp)
        return;
    ++m_address;
    // For silicon "A9800", stepping from 127 to 128 returns to 0, as does reaching any later
    // multiple of 128, so reading another block needs a new address load.
    if (m_rev_c && m_address % BLOCK_WORDS == 0)
        m_address = 0;
}

bool SIM_MARREL2_DEVICE::busy() const
{
    return fault("busy_forever") != nullptr || m_busy_us > 0 || (m_erasing && m_erase_reads_left > 0);
}

void SIM_MARREL2_DEVICE::capture_status(SIM_BIT_BUFFER& bits)
{
    uint8_t status = 0;
    if (busy())
        status |= STATUS_BUSY;
    if (m_error || fault("error_status") != nullptr)
        status |= STATUS_ERROR;
    // Counted down after the busy bit is taken: with the default of 3, three captures show busy,
    // and the fourth can show ready if the time has passed too.
    if (m_erasing && m_erase_reads_left > 0)
        --m_erase_reads_left;
    if (m_erasing && !busy())
        m_erasing = false;
    load(bits, 3, status);
}

void SIM_MARREL2_DEVICE::on_time(uint64_t microseconds)
{
    // Clamped at 0, because the unsigned subtraction would wrap when more time passes than is
    // left.
    m_busy_us = microseconds >= m_busy_us ? 0 : m_busy_us - microseconds;
}

void SIM_MARREL2_DEVICE::on_idle(uint64_t clocks)
{
    if (!m_configuring)
        return;
    m_config_clocks += clocks;
    // Clocks add up over calls, 200 + 56 being enough, and one large batch may go past the limit.
    if (m_config_clocks >= START_UP_CLOCKS)
    {
        *m_started = 1;
        m_configuring = false;
    }
}
