/*
 * Serves the hub's scans as a serial flash loader. data_register picks the register for the
 * instruction and notes the code in m_code; capture, shift and update then rely on that code. A
 * read runs on the flash before its answer bits are due, in capture or, for version 0, during the
 * shift; other commands wait for update. Between scans the grant, selection and armed code stay in
 * m_kept, which a release zeroes, while the frame itself stays in m_armed. executing() guards the
 * indexing by the selected flash and must hold before m_armed[0] is read.
 */
#include "sim_sfl_node.h"

#include "sim_json.h"
#include "sim_state_store.h"
#include "spi_nor_board_config.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

SIM_HUB_NODE_REGISTRATION registration("sfl", "a serial flash loader with 1 to 3 serial flashes behind it",
                                       &SIM_SFL_NODE::create);

constexpr size_t MAX_FLASHES = 3;
constexpr size_t COUNTER_BITS = 27;
// Larger than any flash index, so the tests of selected against m_flashes.size() fail and no flash
// is indexed.
constexpr uint32_t NO_FLASH = 0xFF;
// An answer longer than any frame the programmer reads (a page of verify
// data and more).
constexpr size_t ANSWER_BYTES = 8192;

// The execute code of each arm code.
uint64_t execute_code_of(uint64_t arm)
{
    // No single formula gives the pairs (1 to 16, 256 to 512, 11 to 27), hence a table. No value
    // is both an arm and an execute code, so a code alone tells which kind of scan it is. 0 means
    // not an arm code.
    switch (arm)
    {
    case 1: return 16;
    case 4: return 64;
    case 256: return 512;
    case 11: return 27;
    case 10: return 26;
    case 2: return 32;
    case 1024: return 2048;
    case 8: return 128;
    default: return 0;
    }
}

bool is_execute_code(uint64_t code)
{
    // The list must hold the same arm codes as the switch above: a pair added only there would arm
    // but never execute.
    for (uint64_t arm : {1, 4, 256, 11, 10, 2, 1024, 8})
        if (execute_code_of(arm) == code)
            return true;
    return false;
}

// Bits ahead of a read command's answer; 0 for commands that answer nothing.
size_t read_header_bits(uint8_t opcode, bool four_byte)
{
    // The count runs from the opcode's first bit to the last address or dummy bit. A 0x0B read
    // with 3-byte addresses has 8 + 24 + 8 = 40 bits, with 4-byte addresses 48.
    const size_t address = four_byte ? 32 : 24;
    switch (opcode)
    {
    case 0x05: case 0x70: case 0x35: case 0x85: case 0x65: case 0xB5: case 0x3F: case 0x9F: return 8;
    case 0xAB: return 32;
    case 0x03: return 8 + address;
    case 0x0B: return 16 + address;
    // These two opcodes take a 32-bit address whatever mode the flash is in, so four_byte plays no
    // part: 8 + 32 bits, and 8 more dummy bits for 0x0C.
    case 0x13: return 40;
    case 0x0C: return 48;
    default: return 0;
    }
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_SFL_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = NODE_ID;
    // Only a default: read_identity gets this identity and the entry may give another version.
    identity.version = 1;
    return create_loader(context, identity, 12, error,
                         [](const SIM_HUB_NODE_IDENTITY& read, unsigned ir_width, SIM_SFL_FLASHES flashes,
                            bool never_granted, unsigned chip_selects, bool lane_recovery) {
                             return std::make_unique<SIM_SFL_NODE>(read, ir_width, std::move(flashes), never_granted,
                                                                   chip_selects, lane_recovery);
                         });
}

// Checks the whole entry before make is called, so a refused entry builds no node. Each refusal
// returns null with error naming the node, counted from 1. The wrong page and the speed mode are
// added after construction, which lets every maker keep the same six arguments.
std::unique_ptr<SIM_SFL_NODE> SIM_SFL_NODE::create_loader(const SIM_HUB_NODE_CONTEXT& context,
                                                          SIM_HUB_NODE_IDENTITY identity, unsigned min_ir_width,
                                                          std::string& error, const MAKER& make)
{
    unsigned ir_width = 12;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    const std::string node = "node " + std::to_string(context.index + 1) + ": ";
    // The request code 4095 fills all 12 bits, so a narrower instruction register could not carry
    // it.
    if (identity.version > 3 || ir_width < min_ir_width)
    {
        error = node + "a serial flash loader has \"version\" 0 to 3 and an \"ir_width\" of at least 12";
        return nullptr;
    }
    nlohmann::json entries = nlohmann::json::array();
    if (context.entry.contains("flashes"))
        entries = context.entry["flashes"];
    else
        entries.push_back(context.entry.value("flash", nlohmann::json::object()));
    // Tested before any flash is built. A "flashes" value that is no array is refused here as
    // well, and an empty list must be, since describe_ignored_faults reads m_flashes[0].
    if (!entries.is_array() || entries.empty() || entries.size() > MAX_FLASHES)
    {
        error = node + "a serial flash loader has 1 to 3 \"flashes\"";
        return nullptr;
    }
    SIM_SFL_FLASHES flashes;
    for (const nlohmann::json& entry : entries)
    {
        SPI_NOR_CONFIG config;
        if (!spi_nor_config_from_json(entry, config, error))
        {
            error = node + error;
            return nullptr;
        }
        flashes.push_back(std::make_unique<SPI_NOR_FLASH>(config));
    }
    // Fetched as JSON rather than as bool, so that a value of the wrong type gives the message
    // below instead of an exception from the JSON library.
    const nlohmann::json never = context.entry.value("never_granted", nlohmann::json(false));
    if (!never.is_boolean())
    {
        error = node + "\"never_granted\" is true or false";
        return nullptr;
    }
    // The number of flashes is the default. The limit of 15 keeps the count within the four bits
    // ir_capture gives it.
    uint64_t chip_selects = flashes.size();
    if (!sim_json_number(context.entry, "chip_selects", chip_selects, chip_selects, error) || chip_selects > 15)
    {
        // A message left by the number's reader is kept; with none, the number was read but is
        // above 15.
        error = node + (error.empty() ? "\"chip_selects\" is 0 to 15" : error);
        return nullptr;
    }
    const nlohmann::json recovery = context.entry.value("lane_recovery", nlohmann::json(false));
    if (!recovery.is_boolean())
    {
        error = node + "\"lane_recovery\" is true or false";
        return nullptr;
    }
    std::unique_ptr<SIM_SFL_NODE> loader =
        make(identity, ir_width, std::move(flashes), never.get<bool>(), unsigned(chip_selects), recovery.get<bool>());
    // A maker may refuse by returning null; error is then whatever the maker left in it.
    if (!loader)
        return nullptr;
    std::optional<uint32_t> wrong_crc;
    if (context.entry.contains("crc_wrong_page"))
    {
        uint64_t page = 0;
        if (!sim_json_number(context.entry, "crc_wrong_page", 0, page, error) || page > 0xFFFFFFFF)
        {
            error = node + "\"crc_wrong_page\" is a page number";
            return nullptr;
        }
        wrong_crc = uint32_t(page);
    }
    // Kept in the node too, so that apply_faults can go back to the entry's page once the switch
    // is off.
    loader->m_crc_wrong_page = wrong_crc;
    if (identity.version >= 2)
        loader->add_speed_mode(wrong_crc);
    return loader;
}

// m_flashes is declared ahead of m_chip_selects and so initialised first: the default count is
// taken from the member, as the parameter has been moved from by then. The registers' callbacks
// hold this, so a node must stay at its address. They reach the state through m_kept at each call
// and so follow attach when it moves the pointer.
SIM_SFL_NODE::SIM_SFL_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, SIM_SFL_FLASHES flashes, bool never_granted,
                           unsigned chip_selects, bool lane_recovery)
    : SIM_HUB_NODE(identity, ir_width),
      m_flashes(std::move(flashes)),
      m_never_granted(never_granted),
      m_chip_selects(chip_selects != FLASH_COUNT ? chip_selects : unsigned(m_flashes.size())),
      m_refusing(never_granted),
      m_shown_chip_selects(m_chip_selects),
      m_lane_recovery(lane_recovery),
      m_chip_select(8, {}, [this](const SIM_BIT_BUFFER& bits) { select(uint8_t(sim_bits::to_value(bits.data(), 0, 8))); }),
      m_counter(COUNTER_BITS, {}, [this](const SIM_BIT_BUFFER& bits) {
          // One register serves both counters; m_code, set by data_register, tells which one the
          // scan was for.
          const uint32_t value = uint32_t(sim_bits::to_value(bits.data(), 0, COUNTER_BITS));
          (m_code == PLAIN_REQUEST ? m_kept->start_counter : m_kept->end_counter) = value;
      }),
      m_four_byte_flag(1, {}, [this](const SIM_BIT_BUFFER& bits) { m_kept->four_byte = bits.get(0) ? 1 : 0; }),
      m_pin_symbol(5, {}, [this](const SIM_BIT_BUFFER& bits) { pin_clock(uint8_t(sim_bits::to_value(bits.data(), 0, 5))); })
{
}

// Versions 2 and 3: the wide register of the speed mode.
void SIM_SFL_NODE::add_speed_mode(std::optional<uint32_t> crc_wrong_page)
{
    const size_t length = identity().version == 2 ? SPEED_REGISTER_V2 : SPEED_REGISTER_V3;
    m_speed = std::make_unique<SIM_SFL_SPEED_PORT>(
        length,
        [this]() -> SPI_NOR_FLASH* {
            // Looked up at each call, not held: after a release or a new chip select the port gets
            // null or the other flash.
            return granted() && m_kept->selected < m_flashes.size() ? m_flashes[m_kept->selected].get() : nullptr;
        },
        [this] { return m_kept->four_byte != 0; }, crc_wrong_page);
}

std::vector<SIM_FAULT_SWITCH> SIM_SFL_NODE::fault_switches() const
{
    // The names are the keys that apply_faults and describe_ignored_faults look up, so a renamed
    // switch must change in all three places.
    return {{"sfl_never_granted", "the serial flash loader never grants the flash interface"},
            {"sfl_chip_selects", "the chip-select count the loader's grant shows (0 to 15)"},
            {"sfl_crc_wrong_page", "the speed mode's CRC of this page read is wrong"},
            {"sfl_flash_busy", "a write never ends in this flash behind the loader (1: the first)"},
            {"sfl_flash_slow", "microseconds a write keeps the loader's flashes busy (one wait that long)"},
            {"sfl_flipped_bit", "reads of the loader's first flash show this bit flipped (byte * 8 + bit)"}};
}

// The switches over the board file's values, read when the host says they
// changed, else afresh at every instruction, so that a switch set between
// runs takes effect.
void SIM_SFL_NODE::apply_faults()
{
    // Being set is enough here; the switch's value is not looked at. Refusing stops new grants
    // only: one already given lasts until the release code.
    m_refusing = m_never_granted || fault("sfl_never_granted") != nullptr;
    const std::optional<uint64_t> chip_selects = fault_number("sfl_chip_selects");
    // A value above 15 would spill into the lane-recovery bit of the grant status, so the board
    // file's count is shown instead.
    m_shown_chip_selects = chip_selects && *chip_selects <= 15 ? unsigned(*chip_selects) : m_chip_selects;
    if (m_speed)
    {
        const std::optional<uint64_t> page = fault_number("sfl_crc_wrong_page");
        m_speed->set_crc_wrong_page(page && *page <= 0xFFFFFFFF ? std::optional<uint32_t>(uint32_t(*page))
                                                                : m_crc_wrong_page);
    }
    const std::optional<uint64_t> busy = fault_number("sfl_flash_busy");
    const std::optional<uint64_t> slow = fault_number("sfl_flash_slow");
    for (size_t k = 0; k < m_flashes.size(); ++k)
    {
        // Starts from the defaults for each flash, so a switch that has been cleared also clears
        // its fault.
        SPI_NOR_FAULTS faults;
        // The switch counts flashes from 1: the value 2 keeps the flash at index 1 busy, and 0
        // matches none.
        faults.busy_forever = busy && *busy == k + 1;
        if (slow && *slow <= 0xFFFFFFFF)
            faults.busy_us = uint32_t(*slow);
        if (k == 0)
            faults.flipped_bit = fault_number("sfl_flipped_bit");
        m_flashes[k]->set_flash_faults(faults);
    }
}

void SIM_SFL_NODE::on_faults()
{
    // Set for good: from the first notice on, on_instruction no longer reads the switches itself.
    m_faults_told = true;
    apply_faults();
}

void SIM_SFL_NODE::on_instruction(uint64_t instruction)
{
    if (!m_faults_told)
        apply_faults();
    const uint64_t request = plain() ? PLAIN_REQUEST : REQUEST;
    const uint64_t release = plain() ? PLAIN_RELEASE : RELEASE;
    // A refused request leaves m_kept as it is. A release resets everything in it: grant, armed
    // code, chip select, counters and 4-byte flag.
    if (instruction == request && !m_refusing)
        m_kept->granted = 1;
    else if (instruction == release)
        *m_kept = KEPT{};
}

uint64_t SIM_SFL_NODE::ir_capture(uint64_t instruction) const
{
    if (plain())
        return instruction == PLAIN_REQUEST && granted() ? PLAIN_GRANTED : 0;
    if (instruction != REQUEST || !granted())
        return 0;
    // With two chip selects the answer is 0x800 + (2 << 6) = 0x880, and 0xC80 with lane recovery.
    return GRANTED | (m_lane_recovery ? LANE_RECOVERY : 0) | (uint64_t(m_shown_chip_selects) << 6);
}

SIM_DATA_REGISTER* SIM_SFL_NODE::data_register(uint64_t instruction)
{
    if (instruction == CHIP_SELECT)
        return &m_chip_select;
    if (!plain() && instruction == FOUR_BYTE_FLAG)
        return &m_four_byte_flag;
    if (!plain() && instruction == PIN_LEVEL)
        return &m_pin_symbol;
    // Asked ahead of the arm and execute codes, so a code the speed port serves never reaches the
    // command port.
    if (m_speed && SIM_SFL_SPEED_PORT::serves(instruction))
    {
        m_speed->begin(instruction);
        return m_speed.get();
    }
    if (plain() && (instruction == PLAIN_REQUEST || instruction == PLAIN_END_COUNTER))
    {
        m_code = instruction;
        return &m_counter;
    }
    const bool known = plain() ? instruction == PLAIN_DATA_SHIFT
                               : execute_code_of(instruction) != 0 || is_execute_code(instruction);
    // Returning here leaves m_code at the code of the last scan that used it.
    if (!known)
        return nullptr;
    m_code = instruction;
    return this;
}

void SIM_SFL_NODE::on_time(uint64_t microseconds)
{
    // Time passes for every flash, selected or not, so a write goes on in one while another is
    // addressed.
    for (auto& flash : m_flashes)
        flash->elapse(microseconds);
}

void SIM_SFL_NODE::select(uint8_t value)
{
    if (value == 0xA5 || value == 0)
    {
        m_kept->selected = 0;
        return;
    }
    // A chip select with no flash on it selects nothing: no flash answers.
    m_kept->selected = NO_FLASH;
    // Only a value with exactly one bit set can match: with three flashes 0x04 selects index 2,
    // while 0x03 and 0x08 leave NO_FLASH.
    for (uint32_t k = 0; k < m_flashes.size(); ++k)
        if (value == (1u << k))
            m_kept->selected = k;
}

void SIM_SFL_NODE::capture()
{
    // Clears what belongs to one scan. m_armed is left alone, as the execute scan has yet to send
    // it.
    m_frame.clear();
    m_frame_bits = 0;
    m_read_header = 0;
    m_answer.clear();
    m_next_out = false;
    m_clock = 0;
    // An auto-address-increment word armed under 11 turns the execute code
    // into a word stream: each scan sends the armed word and arms its own.
    m_aai_words = !plain() && m_code == execute_code_of(AAI_WORD_ARM) && executing() && m_armed[0] == AAI_OPCODE &&
                  m_armed_bits == arm_bits(AAI_WORD_ARM);
    if (!plain() && executing())
    {
        // A read has to run now, because its answer is shifted out during this very scan. For
        // other opcodes the header is 0 and update sends the frame.
        m_read_header = read_header_bits(m_armed[0], m_flashes[m_kept->selected]->four_byte_mode());
        if (m_read_header != 0)
        {
            m_answer.assign(ANSWER_BYTES, 0xFF);
            m_flashes[m_kept->selected]->transaction(m_armed.data(), m_read_header, m_answer.data(),
                                                     ANSWER_BYTES * 8);
        }
    }
}

// Under an arm code the node is a shift register of the code's frame
// length: what leaves is what came in that many clocks before.
bool SIM_SFL_NODE::armed_bit_leaving(size_t length) const
{
    if (m_frame_bits < length)
        return false;
    // With a length of 8, the bit shifted in at clock 0 leaves at clock 8.
    const size_t j = m_frame_bits - length;
    return ((m_frame[j / 8] >> (7 - j % 8)) & 1) != 0;
}

void SIM_SFL_NODE::shift(const uint8_t* in, uint8_t* out, size_t n)
{
    // A scan of the word stream runs under execute code 27 yet records its bits like an arm scan,
    // with the 24-bit length of arm code 11.
    const bool arming = !plain() && (execute_code_of(m_code) != 0 || m_aai_words);
    const size_t length = arming ? arm_bits(m_aai_words ? AAI_WORD_ARM : m_code) : 0;
    for (size_t i = 0; i < n; ++i)
    {
        // An arm scan, or an execute scan without answer, a byte at a time.
        const bool quiet = arming || (!plain() && m_read_header == 0);
        // Taken only when the scan, the frame and the buffers are all on a byte boundary and a
        // full byte is left; other bits go through the loop below. Reads are left out, since their
        // answer is worked out bit by bit.
        if (quiet && m_frame_bits % 8 == 0 && i % 8 == 0 && n - i >= 8 && length % 8 == 0)
        {
            const uint8_t leaving = arming && m_frame_bits >= length ? m_frame[(m_frame_bits - length) / 8] : 0;
            // Scan buffers hold the first bit lowest, frames hold it highest, hence the reversal.
            // The leaving byte is read before this one is added.
            if (arming)
                m_frame.push_back(sim_reverse_bits(in[i / 8]));
            m_frame_bits += 8;
            m_next_out = false;
            if (out)
                out[i / 8] = sim_reverse_bits(leaving);
            // The loop's own step adds the eighth bit.
            i += 7;
            continue;
        }
        const bool bit = ((in[i / 8] >> (i % 8)) & 1) != 0;
        // Read before this clock's bit is taken in, since the calls below overwrite m_next_out;
        // that is what makes an answer leave one clock late.
        const bool leaving = arming ? armed_bit_leaving(length) : m_next_out;
        if (plain())
            pass_bit(bit);
        else if (arming)
            append_bit(bit);
        else
            answer_bit();
        if (out)
        {
            // Clears as well as sets, so what the output buffer held before does not show through.
            if (leaving)
                out[i / 8] |= uint8_t(1u << (i % 8));
            else
                out[i / 8] &= uint8_t(~(1u << (i % 8)));
        }
    }
}

// Version 0: the clocks between the counters go to the flash, the others
// pass through the one-bit register.
void SIM_SFL_NODE::pass_bit(bool bit)
{
    // Counts every clock of the scan, also those without a grant. Both ends belong to the window:
    // counters 5 and 12 send 8 bits to the flash.
    const uint64_t clock = m_clock++;
    if (granted() && clock >= m_kept->start_counter && clock <= m_kept->end_counter)
        take_bit(bit);
    else
        m_next_out = bit;
}

// Enhanced loaders drive the armed frame: an execute scan's own bits are
// not looked at.
bool SIM_SFL_NODE::executing() const
{
    if (plain())
        return m_code == PLAIN_DATA_SHIFT && granted() && m_frame_bits >= 8 && m_kept->selected < m_flashes.size();
    // With nothing armed, execute_code_of(0) is 0 and matches no execute code. The size test also
    // covers an armed code in the board's state whose frame this object does not hold, as m_armed
    // is not part of that state.
    return is_execute_code(m_code) && granted() && execute_code_of(m_kept->armed_code) == m_code &&
           m_armed_bits >= 8 && m_kept->selected < m_flashes.size();
}

void SIM_SFL_NODE::append_bit(bool bit)
{
    if (m_frame_bits % 8 == 0)
        m_frame.push_back(0);
    if (bit)
        m_frame.back() |= uint8_t(0x80 >> (m_frame_bits % 8));
    ++m_frame_bits;
    m_next_out = false;
}

// The answer of the armed read leaves one clock after the bit it answers.
void SIM_SFL_NODE::answer_bit()
{
    // For a status read (0x05) the header is 8: clock 8 puts the answer's first bit in m_next_out
    // and it leaves at clock 9. Past the end of m_answer zeros are shown.
    const size_t clock = m_frame_bits++;
    m_next_out = false;
    if (m_read_header != 0 && clock >= m_read_header)
    {
        const size_t k = clock - m_read_header;
        m_next_out = k / 8 < m_answer.size() && ((m_answer[k / 8] >> (7 - k % 8)) & 1) != 0;
    }
}

// Version 0: the flash sees the bits between the counters, most
// significant bit first as the frame was built; its answer leaves one clock
// after the bit it answers.
void SIM_SFL_NODE::take_bit(bool bit)
{
    // The index of this bit, taken before append_bit counts it; append_bit also clears m_next_out,
    // so it must come before the answer is set.
    const size_t index = m_frame_bits;
    append_bit(bit);
    // The opcode is complete at the eighth bit. This must precede the next test, because an 8-bit
    // header is already complete at that same bit.
    if (m_frame_bits == 8 && executing())
        m_read_header = read_header_bits(m_frame[0], m_flashes[m_kept->selected]->four_byte_mode());
    if (m_read_header != 0 && m_frame_bits == m_read_header)
    {
        m_answer.assign(ANSWER_BYTES, 0xFF);
        m_flashes[m_kept->selected]->transaction(m_frame.data(), m_read_header, m_answer.data(), ANSWER_BYTES * 8);
    }
    if (!m_answer.empty() && index >= m_read_header && m_read_header != 0)
    {
        const size_t k = index - m_read_header;
        m_next_out = k / 8 < m_answer.size() && ((m_answer[k / 8] >> (7 - k % 8)) & 1) != 0;
    }
}

// The frame an arm code takes: the last bits of its scan, as many as the
// code's command has (the devices nearer TDO put their bypass bits ahead).
size_t SIM_SFL_NODE::arm_bits(uint64_t code) const
{
    // Follows the loader's flag, not the flash's address mode. A page program takes 8 + 24 + 256 *
    // 8 = 2080 bits, or 2088 with the flag set.
    const size_t wide = m_kept->four_byte != 0 ? 8 : 0;
    switch (code)
    {
    case 1: return 8;
    case 256: return 16;
    case 11: return 24;
    case 10: return 48;
    case 2: return 40;
    case 1024: return 32 + wide;
    case 4:
    case 8: return 2080 + wide;
    default: return 0;
    }
}

void SIM_SFL_NODE::arm(uint64_t code)
{
    m_kept->armed_code = uint32_t(code);
    // A scan shorter than the frame arms just the bits it has; executing() turns down fewer than
    // 8.
    const size_t bits = std::min(arm_bits(code), m_frame_bits);
    const size_t first = m_frame_bits - bits;
    m_armed.assign((bits + 7) / 8, 0);
    m_armed_bits = bits;
    // On a byte boundary whole bytes can be copied. Otherwise each bit is moved: a 9-bit scan
    // under code 1 has first = 1, so frame bits 1 to 8 become the armed byte.
    if (first % 8 == 0)
    {
        std::copy(m_frame.begin() + long(first / 8), m_frame.begin() + long(first / 8 + m_armed.size()), m_armed.begin());
        return;
    }
    for (size_t j = 0; j < bits; ++j)
        if ((m_frame[(first + j) / 8] >> (7 - (first + j) % 8)) & 1)
            m_armed[j / 8] |= uint8_t(0x80 >> (j % 8));
}

void SIM_SFL_NODE::update()
{
    if (!plain() && execute_code_of(m_code) != 0)
        return arm(m_code);
    if (plain())
    {
        // A read already had its transaction in take_bit, and sending the frame again would run it
        // twice. Bits beyond the last whole byte are dropped: 21 bits go out as 16.
        if (executing() && m_read_header == 0)
            m_flashes[m_kept->selected]->transaction(m_frame.data(), m_frame_bits / 8 * 8, nullptr, 0);
        return;
    }
    if (executing() && m_read_header == 0 && addressed_as_flash_is())
        m_flashes[m_kept->selected]->transaction(m_armed.data(), m_armed_bits / 8 * 8, nullptr, 0);
    // The frame is spent even if it did not reach the flash, so a second execute scan does not
    // repeat it.
    m_kept->armed_code = 0;
    // Comes last: arm overwrites m_armed, which has to be sent first, and sets the armed code just
    // cleared.
    if (m_aai_words)
        arm(AAI_WORD_ARM);
}

// One clock of pin-level mode on the selected flash's lanes.
void SIM_SFL_NODE::pin_clock(uint8_t symbol)
{
    if (!granted() || m_kept->selected >= m_flashes.size())
        return;
    SPI_NOR_FLASH& flash = *m_flashes[m_kept->selected];
    // Bit 4 alone ends the command, whatever the lane bits are. The bytes gathered so far go to
    // the flash in one call.
    if ((symbol & 0x10) != 0)
    {
        flash.wide_command(m_pin_bytes);
        m_pin_bytes.clear();
        m_pin_bits = 0;
        return;
    }
    const unsigned lanes = flash.lanes();
    if (lanes == 1)
        return;
    // With 4 lanes two clocks make a byte, bit 0 going in first: the symbols 0x01 and 0x08 give
    // 0x81. With 2 lanes a byte takes four clocks.
    const unsigned first = lanes == 4 ? 0 : 2;
    for (unsigned i = first; i < 4; ++i)
    {
        if (m_pin_bits % 8 == 0)
            m_pin_bytes.push_back(0);
        if ((symbol >> i) & 1)
            m_pin_bytes.back() |= uint8_t(0x80 >> (m_pin_bits % 8));
        ++m_pin_bits;
    }
}

// Version 0 has no 4-byte flag: its flashes take 3-byte addresses.
bool SIM_SFL_NODE::addressed_as_flash_is() const
{
    // Page program and sector erase are the two opcodes checked; on a mismatch update drops the
    // command without a word to the host.
    const uint8_t opcode = m_armed[0];
    if (opcode != 0x02 && opcode != 0xD8)
        return true;
    return m_flashes[m_kept->selected]->four_byte_mode() == (m_kept->four_byte != 0);
}

bool SIM_SFL_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // A region of zeros is a valid start: no grant, nothing armed, the first flash selected.
    uint8_t* region = store.region(prefix + ".loader", sizeof(KEPT),
                                   [](uint8_t* data, size_t bytes) { std::fill(data, data + bytes, 0); });
    if (!region)
        return false;
    // From here on every access goes to the board's state; m_local serves only until then.
    m_kept = reinterpret_cast<KEPT*>(region);
    for (size_t k = 0; k < m_flashes.size(); ++k)
        if (!m_flashes[k]->attach(store, prefix + ".flash" + std::to_string(k)))
            return false;
    return true;
}

// A switch whose value the node can't take stays off: say so, rather than
// let a user think the fault is on.
void SIM_SFL_NODE::describe_ignored_faults(SIM_STATE_LINES& lines) const
{
    const struct
    {
        const char* name;
        uint64_t first, last;
    } ranges[] = {
        {"sfl_chip_selects", 0, 15},
        {"sfl_crc_wrong_page", 0, 0xFFFFFFFF},
        {"sfl_flash_busy", 1, m_flashes.size()},
        {"sfl_flash_slow", 0, 0xFFFFFFFF},
        {"sfl_flipped_bit", 0, uint64_t(m_flashes[0]->contents().size()) * 8 - 1},
    };
    // Reports a switch only if it is set and its value is no number or lies outside the range,
    // both ends included. For a flash of 16 bytes the last bit to flip is 127.
    for (const auto& range : ranges)
    {
        const std::string* text = fault(range.name);
        const std::optional<uint64_t> value = fault_number(range.name);
        if (text != nullptr && (!value || *value < range.first || *value > range.last))
            lines.emplace_back(std::string("fault ") + range.name, "\"" + *text + "\" is out of range: off");
    }
}

void SIM_SFL_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    describe_ignored_faults(lines);
    lines.emplace_back("flash interface", granted() ? "granted" : "released");
    for (size_t k = 0; k < m_flashes.size(); ++k)
    {
        SIM_PERSISTENT_BYTES& bytes = m_flashes[k]->contents();
        char text[64];
        std::snprintf(text, sizeof(text), "%zu bytes, CRC-32 0x%08X", bytes.size(), sim_crc32(0, bytes.data(), bytes.size()));
        lines.emplace_back("flash " + std::to_string(k + 1), text);
        const SPI_NOR_FLASH& flash = *m_flashes[k];
        // The mask leaves out the two lowest status bits, in serial flashes the busy and
        // write-enable bits, which change with each write.
        std::snprintf(text, sizeof(text), "status 0x%02X, configuration 0x%02X, non-volatile 0x%04X",
                      unsigned(flash.status() & 0xFC), unsigned(flash.config_register()), unsigned(flash.nv_config()));
        lines.emplace_back("flash " + std::to_string(k + 1) + " registers", text);
    }
}
