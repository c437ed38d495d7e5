/*
 * Models a programmable memory chip in a programmer's socket at the level of its pins. drive
 * records a pin's level and acts on its edges: one clock moves a row token, another fills a shift
 * register, and a low pulse on NTPW programs the token's row or erases the array when it ends. For
 * reading, the shift register's all-ones words choose the positions to visit, and output works out
 * a data line from the token, the walk and the supplies each time it is asked. The token, the
 * shift register and the mode pins must therefore be set up before a pulse or a read. Pins,
 * progress, counters and cells live in persistent bytes, which attach ties to the board's state
 * store.
 */
#include "sim_sorvik.h"

#include "sim_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Channels of adapter 50.
constexpr unsigned RDIN = 32, RDIN_LINES = 5;
constexpr unsigned RCK = 37, SCK = 38, SK = 39, MT = 40, SS = 41, TM = 42, BE = 43, NTPW = 45, LPT1 = 48;
constexpr unsigned PINS = 64;
constexpr unsigned BANK_ROWS = 128;
constexpr unsigned ERASED_ROWS = 250;  // rows 250 up hold the silicon id
// An erased cell reads 1, and programming can only clear bits; only an erase sets them again.
constexpr uint16_t ERASED = 0xFFFF;
constexpr unsigned STRIDE = 8;
// Supplies are in millivolts. Pulses need Vcc within both limits, while a read checks only the
// lower one.
constexpr uint32_t VCC_LOW = 4500, VCC_HIGH = 5500;
constexpr uint32_t MARGIN_LOW = 4000, MARGIN_HIGH = 6000;
// Erasing uses the device's Vpp but at most this, so a device that programs at 13000 mV erases at
// 12500.
constexpr uint32_t ERASE_VPP_LIMIT = 12500;
// The last two bytes set the device's needs: 0x0A gives a 22 ms program pulse and a 1 s erase
// pulse, 0x60 a Vpp of 12000 mV.
constexpr uint8_t DEFAULT_SIID[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x0A, 0x60};
constexpr unsigned PROGRAM_TENTHS[32] = {20,  40,  60,  80,  100, 120, 140, 160, 180, 200, 220,
                                         240, 260, 280, 300, 340, 360, 380, 400, 440, 480, 520,
                                         560, 600, 660, 720, 800, 900, 1000, 1300, 1600, 2000};
constexpr unsigned ERASE_MS[8] = {10, 20, 30, 40, 60, 100, 200, 500};

// The cells that read 0 whatever they hold: the SBI cell of each device
// (column, word, bit; a column's word w sits at position 5w) and the
// ignore-data cell.
struct FIXED_CELL
{
    unsigned device, row, position;
    uint16_t mask;
};
constexpr FIXED_CELL SBI_CELLS[] = {{404, 151, 15, 0x200}, {420, 151, 15, 0x200}, {415, 146, 15, 0x2},
                                    {416, 138, 5, 0x8},    {417, 151, 15, 0x40},  {419, 151, 15, 0x100}};
// The device number is not compared for this cell, so it applies to every device.
constexpr FIXED_CELL IGNORE_CELL = {0, 10, 10, 0x8000};  // reads 0 once row 10 is programmed

// NO_PULSE must stay 0, because a new STATE starts as zero bytes.
enum PULSE : uint32_t
{
    NO_PULSE,
    PROGRAM_PULSE,
    ERASE_PULSE
};

}  // namespace

// Laid directly over persistent bytes, so it must remain plain data without pointers or
// constructors, and a change of layout changes how stored bytes are read. In read_mv, 0 means the
// row was never read; an empty refusal means no reason was recorded.
struct SIM_SORVIK::STATE
{
    uint8_t pins[PINS];
    int32_t token_row;  // -1: no token in the register
    int32_t walk;       // read position index, -1 before SS rises
    uint16_t shift[POSITIONS];
    uint64_t pulse_start;
    uint32_t pulse;
    uint32_t programs_taken, programs_refused, erases_taken, erases_refused;
    uint16_t read_mv[ROWS];  // the margin supply of each row's last read
    char refusal[120];
};

// Builds a device from its board entry, or returns null with error set. A missing or empty
// silicon_id takes the default for the device number: 415 gives "ABCDEF15" and the same two last
// bytes.
std::unique_ptr<SIM_SORVIK> SIM_SORVIK::create(const nlohmann::json& entry, std::string& error)
{
    auto device = std::make_unique<SIM_SORVIK>();
    uint64_t number = 404;
    if (!sim_json_number(entry, "device", 404, number, error))
        return nullptr;
    device->m_device = unsigned(number);
    const nlohmann::json id = entry.value("silicon_id", nlohmann::json::array());
    for (const nlohmann::json& item : id)
    {
        uint64_t byte = 0;
        if (!sim_json_to_number(item, byte) || byte > 0xFF)
        {
            error = "socket_unit: a sorvik silicon-id byte is an 8-bit number";
            return nullptr;
        }
        device->m_silicon_id.push_back(uint8_t(byte));
    }
    if (device->m_silicon_id.empty())
    {
        // "ABCDEFGH" for device 404, "ABCDEF" and two digits of the number
        // for the others.
        device->m_silicon_id.assign(std::begin(DEFAULT_SIID), std::end(DEFAULT_SIID));
        if (number != 404)
        {
            device->m_silicon_id[6] = uint8_t('0' + number / 10 % 10);
            device->m_silicon_id[7] = uint8_t('0' + number % 10);
        }
    }
    // Later code indexes bytes 3, 8 and 9 without a check and relies on this length.
    if (device->m_silicon_id.size() != 10)
    {
        error = "socket_unit: a sorvik silicon id holds ten bytes";
        return nullptr;
    }
    return device;
}

SIM_SORVIK::SIM_SORVIK()
    : m_state(std::make_unique<SIM_PERSISTENT_BYTES>(sizeof(STATE), 0)),
      m_cells(std::make_unique<SIM_PERSISTENT_BYTES>(size_t(ROWS) * POSITIONS * 2, 0xFF))
{
    // Zero would mean that row 0 is selected and a read walk has begun, so both marks need -1.
    state().token_row = -1;
    state().walk = -1;
}

SIM_SORVIK::~SIM_SORVIK() = default;

// A fresh region gets the -1 marks again; an existing one keeps the token, walk and pulse an
// earlier process left. The result is that of the cell region.
bool SIM_SORVIK::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    const bool fresh = m_state->attach(store, prefix + "_sorvik");
    if (fresh)
    {
        state().token_row = -1;
        state().walk = -1;
    }
    return m_cells->attach(store, prefix + "_sorvik_rows");
}

// Const methods also get a writable STATE here, as the bytes lie behind a pointer; those in this
// file only read it.
SIM_SORVIK::STATE& SIM_SORVIK::state() const
{
    return *reinterpret_cast<STATE*>(m_state->data());
}

bool SIM_SORVIK::pin(unsigned channel) const
{
    return channel < PINS && state().pins[channel] != 0;
}

unsigned SIM_SORVIK::lines(unsigned first, unsigned count) const
{
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i)
        value |= unsigned(pin(first + i)) << i;
    return value;
}

// Returns the stored word, low byte first, without the cells that are forced to 0; read_word adds
// those. Outside the array it reads as erased.
uint16_t SIM_SORVIK::cell_word(unsigned row, unsigned position) const
{
    if (row >= ROWS || position >= POSITIONS)
        return ERASED;
    const uint8_t* cell = m_cells->data() + (size_t(row) * POSITIONS + position) * 2;
    return uint16_t(cell[0] | cell[1] << 8);
}

// Only a change of level counts, so driving a clock high twice gives one edge. The new level is
// stored before the switch, so the cases see the pins as they are after the edge.
void SIM_SORVIK::drive(unsigned channel, bool level, const SIM_SORVIK_SUPPLY& supply)
{
    STATE& s = state();
    if (channel >= PINS || bool(s.pins[channel]) == level)
        return;
    s.pins[channel] = level;
    const bool reading = pin(LPT1) || pin(MT);
    switch (channel)
    {
    case RCK:
        if (level)
            rck();
        break;
    case SCK:
        if (level)
            sck();
        break;
    case SK:
        // The walk moves only in read mode with SS high, and only once a rise of SS has started
        // it.
        if (level && pin(SS) && reading && s.walk >= 0)
            ++s.walk;
        break;
    case SS:
        if (level && reading)
        {
            s.walk = 0;
            // Notes the supply this row is read at, capped to fit 16 bits.
            if (s.token_row >= 0)
                s.read_mv[s.token_row] = uint16_t(std::min<uint32_t>(supply.dac[2], 0xFFFF));
        }
        break;
    case NTPW:
        if (!level)
        {
            // Active low: the pulse starts.
            s.pulse_start = supply.now_us;
            // The kind is fixed as the pulse starts: TM must be high, and BE takes precedence over
            // SS. pulse_end checks the pins again, so one that changes during the pulse gets it
            // refused.
            s.pulse = !pin(TM) ? NO_PULSE : pin(BE) ? ERASE_PULSE : pin(SS) ? PROGRAM_PULSE : NO_PULSE;
        }
        else
            pulse_end(supply);
        break;
    default: break;
    }
}

// The token moves before a new one is loaded, so a token loaded on this edge stays on its first
// row. From row 127 or 255 it drops out, leaving no row selected. The value 15 on the RDIN lines
// loads row 0 and 16 loads row 128, replacing any token held.
void SIM_SORVIK::rck()
{
    STATE& s = state();
    if (s.token_row >= 0)
    {
        ++s.token_row;
        if (s.token_row % BANK_ROWS == 0)
            s.token_row = -1;  // shifted out of its bank
    }
    const unsigned rdin = lines(RDIN, RDIN_LINES);
    if (rdin == 15)
        s.token_row = 0;
    else if (rdin == 16)
        s.token_row = BANK_ROWS;
}

// Takes channels 0 to 15 as one word into position 0 and moves the others up, dropping the last.
// The word for the highest position must therefore be clocked in first.
void SIM_SORVIK::sck()
{
    STATE& s = state();
    std::memmove(s.shift + 1, s.shift, (POSITIONS - 1) * sizeof s.shift[0]);
    s.shift[0] = uint16_t(lines(0, 16));
}

int SIM_SORVIK::selected_row() const
{
    return state().token_row;
}

void SIM_SORVIK::refuse(const std::string& reason)
{
    std::snprintf(state().refusal, sizeof state().refusal, "%s", reason.c_str());
}

// Accepts Vpp from 200 mV below to 300 mV above the wanted value, measured after the sag: a
// setting of 12140 delivers 12140 - 7140 / 51 = 12000. Vcc is tested first, so its message wins
// when both are off.
bool SIM_SORVIK::supplies_hold(const SIM_SORVIK_SUPPLY& supply, uint32_t vpp, const char* what)
{
    const uint32_t vcc = supply.dac[3];
    const uint32_t set = supply.dac[0];
    // The unit's programming supply sags under load.
    const uint32_t delivered = set > 5000 ? set - (set - 5000) / 51 : set;
    char text[120];
    if (vcc < VCC_LOW || vcc > VCC_HIGH)
        std::snprintf(text, sizeof text, "%s at Vcc %u mV", what, vcc);
    else if (delivered + 200 < vpp || delivered > vpp + 300)
        std::snprintf(text, sizeof text, "%s at Vpp %u mV (device %u mV)", what, delivered, vpp);
    else
        return true;
    refuse(text);
    return false;
}

// Judges a pulse when NTPW rises and counts it as taken or refused. The kind is cleared first, so
// a pulse is judged once; a rise without a pulse, such as the first one of a fresh state, changes
// nothing. Only too short a pulse is refused for its length, not a long one.
void SIM_SORVIK::pulse_end(const SIM_SORVIK_SUPPLY& supply)
{
    STATE& s = state();
    const uint32_t kind = s.pulse;
    s.pulse = NO_PULSE;
    const uint64_t lasted = supply.now_us - s.pulse_start;
    char text[120];
    if (kind == PROGRAM_PULSE)
    {
        const int row = selected_row();
        // The tests run left to right, so wrong pins or a missing row count as a refusal without
        // reaching supplies_hold, and the last refusal text stays as it was.
        bool ok = pin(TM) && pin(SS) && !pin(BE) && row >= 0 && supplies_hold(supply, device_vpp(), "program pulse");
        if (ok && lasted < program_us())
        {
            std::snprintf(text, sizeof text, "program pulse of %llu us (device %u us)", (unsigned long long)lasted,
                          program_us());
            refuse(text);
            ok = false;
        }
        if (ok)
            program_row(unsigned(row));
        ++(ok ? s.programs_taken : s.programs_refused);
    }
    else if (kind == ERASE_PULSE)
    {
        bool ok = pin(TM) && pin(BE) && supplies_hold(supply, std::min(device_vpp(), ERASE_VPP_LIMIT), "erase pulse");
        if (ok && lasted < erase_us())
        {
            std::snprintf(text, sizeof text, "erase pulse of %llu us (device %u us)", (unsigned long long)lasted,
                          erase_us());
            refuse(text);
            ok = false;
        }
        if (ok)
            erase_array();
        ++(ok ? s.erases_taken : s.erases_refused);
    }
}

void SIM_SORVIK::erase_array()
{
    // Stops short of row 250, so the rows above keep their contents.
    std::memset(m_cells->data(), 0xFF, size_t(ERASED_ROWS) * POSITIONS * 2);
}

void SIM_SORVIK::program_row(unsigned row)
{
    program_words(row, state().shift);
}

// Clears the bits that are 0 in words and leaves the rest, so programming a row twice gives the
// AND of both: 0xFF0F then 0x0FFF leaves 0x0F0F.
void SIM_SORVIK::program_words(unsigned row, const uint16_t* words)
{
    if (row >= ROWS)
        return;
    // A stuck cell: "row:position:bit".
    unsigned stuck_row = ROWS, stuck_position = 0, stuck_bit = 0;
    // The default row, ROWS, matches no row, so without the fault nothing is stuck. Parts missing
    // from the text stay 0: "5" alone means row 5, position 0, bit 0.
    if (m_faults)
        if (auto found = m_faults->find("stuck_cell"); found != m_faults->end())
            std::sscanf(found->second.c_str(), "%u:%u:%u", &stuck_row, &stuck_position, &stuck_bit);
    for (unsigned p = 0; p < POSITIONS; ++p)
    {
        uint16_t clear = uint16_t(~words[p]);
        // The stuck bit is left out of the clearing and keeps its old level, so an erased one goes
        // on reading 1.
        if (row == stuck_row && p == stuck_position && stuck_bit < 16)
            clear &= uint16_t(~(1u << stuck_bit));
        uint8_t* cell = m_cells->data() + (size_t(row) * POSITIONS + p) * 2;
        const uint16_t now = uint16_t(cell[0] | cell[1] << 8) & uint16_t(~clear);
        cell[0] = uint8_t(now);
        cell[1] = uint8_t(now >> 8);
    }
}

// Turns the walk count into a position by searching the shift register from its highest position
// for all-ones words. If only positions 10 and 5 hold 0xFFFF, walk 0 gives 10, walk 1 gives 5 and
// walk 2 gives -1.
int SIM_SORVIK::read_position() const
{
    const STATE& s = state();
    if (s.walk < 0)
        return -1;
    int seen = 0;
    for (int p = int(POSITIONS) - 1; p >= 0; --p)
        if (s.shift[p] == ERASED && seen++ == s.walk)
            return p;
    return -1;
}

std::vector<uint8_t> SIM_SORVIK::silicon_id() const
{
    std::vector<uint8_t> id = m_silicon_id;
    // Any value but "0" turns the fault on. Only byte 3 changes, so the pulse times and Vpp taken
    // from bytes 8 and 9 stay the same.
    if (m_faults && m_faults->count("unknown_siid") && m_faults->at("unknown_siid") != "0")
        id[3] ^= 0x55;
    return id;
}

uint16_t SIM_SORVIK::read_word(unsigned row, unsigned position) const
{
    // This row is computed from the id bytes, so whatever its cells hold does not show.
    if (row == SIID_ROW)
    {
        // Byte i, bit k: bit b of position base + 35 - 5k (the stride's map).
        uint16_t word = ERASED;
        const std::vector<uint8_t> id = silicon_id();
        for (unsigned i = 0; i < id.size(); ++i)
        {
            const unsigned base = (i % 2 ? 40 : 0) + i / (2 * STRIDE);
            // Byte 1 has base 40, so its bits 0 to 7 sit at positions 75 down to 40 in steps of
            // five. On devices 404 and 420 they use word bit 4, as ~(2 ^ 1) & 4 is 4; on the
            // others bit 0.
            const unsigned b = m_device == 404 || m_device == 420 ? ((~(2 * i ^ i) & 4) | (i / 4)) % 32 : (i / 2) % STRIDE;
            for (unsigned k = 0; k < 8; ++k)
                if (base + 35 - 5 * k == position && !(id[i] >> k & 1))
                    word &= uint16_t(~(1u << b));
        }
        return word;
    }
    uint16_t word = cell_word(row, position);
    for (const FIXED_CELL& cell : SBI_CELLS)
        if (cell.device == m_device && cell.row == row && cell.position == position)
            word &= uint16_t(~cell.mask);
    // The ignore-data cell changes in use: once its row is programmed.
    bool used = false;
    // Looks at the stored words and only for row 10; for other rows the loop does not start and
    // used stays false.
    for (unsigned p = 0; p < POSITIONS && row == IGNORE_CELL.row && !used; ++p)
        used = cell_word(row, p) != ERASED;
    if (used && position == IGNORE_CELL.position)
        word &= uint16_t(~IGNORE_CELL.mask);
    return word;
}

// A line reads high unless a read is under way with good supplies, a selected row and a position
// left to visit. An idle or badly powered chip thus looks like an erased one.
bool SIM_SORVIK::output(unsigned channel, const SIM_SORVIK_SUPPLY& supply) const
{
    if (channel < FIRST_SCO || channel >= FIRST_SCO + SCO_LINES)
        return true;
    const bool reading = (pin(LPT1) || pin(MT)) && pin(SS);
    const bool powered = supply.dac[3] >= VCC_LOW && supply.dac[2] >= MARGIN_LOW && supply.dac[2] <= MARGIN_HIGH;
    const int row = selected_row();
    const int position = read_position();
    if (!reading || !powered || row < 0 || position < 0)
        return true;
    return read_word(unsigned(row), unsigned(position)) >> (channel - FIRST_SCO) & 1;
}

// The top three bits of byte 9 add 250 mV steps, from 11250 to 13000 mV: 0x60 gives step 3, 12000
// mV.
uint32_t SIM_SORVIK::device_vpp() const
{
    return 11250 + 250 * ((silicon_id()[9] >> 5) & 7);
}

// The table is in tenths of a millisecond, and the result is whole milliseconds in microseconds:
// index 10 holds 220, which gives 22000.
uint32_t SIM_SORVIK::program_us() const
{
    const unsigned tenths = std::max(10u, PROGRAM_TENTHS[silicon_id()[8] & 0x1F]);
    return tenths / 10 * 1000;
}

// The top three bits of byte 8 choose the entry, and a hundred times that is the shortest erase
// accepted: entry 0 gives 1000000 us. The largest, 50 s, still fits 32 bits.
uint32_t SIM_SORVIK::erase_us() const
{
    return 100 * ERASE_MS[(silicon_id()[8] >> 5) & 7] * 1000;
}

// Lists stored words, not what a read would return, so cells forced to 0 appear as programmed.
// Rows still fully erased are left out.
void SIM_SORVIK::describe_state(SIM_STATE_LINES& lines) const
{
    const STATE& s = state();
    lines.push_back({"sorvik device", std::to_string(m_device)});
    for (unsigned row = 0; row < ERASED_ROWS; ++row)
    {
        bool used = false;
        for (unsigned p = 0; p < POSITIONS && !used; ++p)
            used = cell_word(row, p) != ERASED;
        if (!used)
            continue;
        std::string words;
        for (unsigned p = 0; p < POSITIONS; ++p)
        {
            char text[8];
            std::snprintf(text, sizeof text, "%s%04X", p ? " " : "", cell_word(row, p));
            words += text;
        }
        lines.push_back({"row " + std::to_string(row), words});
    }
    // Runs of rows last read at one margin supply: "0-88 4500, 89-159 5541".
    std::string margins;
    // Each pass takes one run of equal values and continues after it. A run of zeros, rows never
    // read, is skipped but still separates its neighbours.
    for (unsigned row = 0; row < ROWS;)
    {
        unsigned last = row;
        while (last + 1 < ROWS && s.read_mv[last + 1] == s.read_mv[row])
            ++last;
        if (s.read_mv[row] != 0)
            margins += (margins.empty() ? "" : ", ") + std::to_string(row) + (last > row ? "-" + std::to_string(last) : "") +
                       " " + std::to_string(s.read_mv[row]);
        row = last + 1;
    }
    lines.push_back({"read mV", margins});
    lines.push_back({"program pulses", std::to_string(s.programs_taken) + " taken, " +
                                           std::to_string(s.programs_refused) + " refused"});
    lines.push_back({"erase pulses",
                     std::to_string(s.erases_taken) + " taken, " + std::to_string(s.erases_refused) + " refused"});
    // The length is bounded because the text comes from stored bytes, which might lack a
    // terminator.
    if (s.refusal[0])
        lines.push_back({"last refusal", std::string(s.refusal, strnlen(s.refusal, sizeof s.refusal))});
}
