/*
 * Simulates a programming unit that is driven by numbered parameters and by batches of one-letter
 * codes. set_parameter and get_parameter log the access and apply the refusal fault, then
 * set_value, set_block and get_value do the work; run_batch reaches set_value through
 * batch_command. STATE, the log and the block memory are attached to the state store, while the
 * read queue and the test results are plain members. Programming needs this order: 70 starts a
 * run, 73 announces the blocks, 111 or 75 takes each in turn, 74 picks one and 102 reads its
 * result.
 */
#include "sim_socket_unit.h"

#include "sim_json.h"
#include "sim_model_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Naming the SPI factory type selects the constructor that registers the kind with add_spi.
SIM_MODEL_REGISTRATION registration("socket_unit", "the in-socket programming unit with a Marrel1 device in its socket",
                                    SIM_SPI_FACTORY(SIM_SOCKET_UNIT::create));

constexpr unsigned CHANNELS = 2048;
// 0 cannot stand for "no run", since parameter 73 accepts a count of 0.
constexpr unsigned NO_BLOCK = 0xFFFFFFFF;
constexpr uint32_t READ_MV = 1000;  // below it the device in the socket does not answer

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

uint32_t le32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

// Laid straight over the bytes of m_state, so it may hold plain values only, and moving or
// resizing a field changes what bytes already in the store mean. All zeros is the power-up state,
// except for `announced`.
struct SIM_SOCKET_UNIT::STATE
{
    // In millivolts; reading and programming go by supply 3.
    uint32_t supplies[4];
    uint32_t nominal_mv;
    uint32_t switch_level;
    uint32_t jtag_pins;    // parameter 67: tck << 24, tdi << 16, tdo << 8, tms
    uint32_t jtag_on;
    uint32_t rendal_on;
    uint32_t pulse_length;
    uint32_t resets;
    uint64_t delay_us;
    uint8_t header[256];
    uint8_t group_dir[256][2];
    uint8_t group_data[256][2];
    uint8_t pin_dir[CHANNELS];
    uint8_t pin_data[CHANNELS];
    uint32_t run_started;
    uint32_t selected_block;
    uint32_t announced;     // blocks of the program run, NO_BLOCK when none runs
    uint32_t taken;         // blocks of the run received so far
    uint32_t status_block;
    uint32_t log_count;
    // Its size matches the limit read_entry sets for "blocks"; program_block relies on that when
    // it uses the block number as index, so the two must change together.
    uint8_t programmed[2048];  // 1: the block of the last run programmed
};

// Also laid over raw bytes, those of m_log. A fourth direction, 'B', marks a batch, with the
// number of its codes as value.
struct SIM_SOCKET_UNIT::LOG_ENTRY
{
    uint16_t number;
    uint16_t direction;  // '=' set, '#' data block, '?' read
    uint32_t value;      // the value set or read; a data block's length
};

std::unique_ptr<SIM_SPI_TARGET> SIM_SOCKET_UNIT::create(const nlohmann::json& entry, std::string& error)
{
    auto unit = std::make_unique<SIM_SOCKET_UNIT>();
    if (!unit->read_entry(entry, error))
        return nullptr;
    // Made only now because the size depends on "blocks" from the entry: two bytes a word, all
    // 0xFF, the erased state.
    unit->m_memory = std::make_unique<SIM_PERSISTENT_BYTES>(size_t(unit->m_blocks) * BLOCK_WORDS * 2, 0xFF);
    return unit;
}

SIM_SOCKET_UNIT::SIM_SOCKET_UNIT()
    : m_state(std::make_unique<SIM_PERSISTENT_BYTES>(sizeof(STATE), 0)),
      m_log(std::make_unique<SIM_PERSISTENT_BYTES>(size_t(LOG_ENTRIES) * sizeof(LOG_ENTRY), 0))
{
    state().announced = NO_BLOCK;
}

SIM_SOCKET_UNIT::~SIM_SOCKET_UNIT() = default;

bool SIM_SOCKET_UNIT::read_entry(const nlohmann::json& entry, std::string& error)
{
    uint64_t adapter = 7, program_mv = 5000;
    if (!sim_json_number(entry, "adapter", 7, adapter, error) ||
        !sim_json_number(entry, "program_mv", 5000, program_mv, error))
        return false;
    m_adapter = uint32_t(adapter);
    m_program_mv = uint32_t(program_mv);
    // Without "channels" the list stays empty, and the test of parameter 103 then finds no channel
    // connected.
    for (const nlohmann::json& item : entry.value("channels", nlohmann::json::array()))
    {
        uint64_t channel = 0;
        if (!sim_json_to_number(item, channel) || channel >= CHANNELS)
        {
            error = "socket_unit: a channel is a number below 2048";
            return false;
        }
        m_channels.push_back(unsigned(channel));
    }
    const nlohmann::json device = entry.value("marrel1", nlohmann::json::object());
    uint64_t siid_block = 2048, blocks = 1026;
    if (!sim_json_number(device, "siid_block", 2048, siid_block, error) ||
        !sim_json_number(device, "blocks", 1026, blocks, error))
        return false;
    // The upper limit is the size of STATE::programmed.
    if (blocks == 0 || blocks > 2048)
    {
        error = "socket_unit: marrel1 \"blocks\" must lie in 1..2048";
        return false;
    }
    m_siid_block = uint32_t(siid_block);
    m_blocks = uint32_t(blocks);
    for (const nlohmann::json& item : device.value("silicon_id", nlohmann::json::array()))
    {
        uint64_t word = 0;
        if (!sim_json_to_number(item, word) || word > 0xFFFF)
        {
            error = "socket_unit: a silicon-ID word is a 16-bit number";
            return false;
        }
        m_silicon_id.push_back(uint16_t(word));
    }
    if (entry.contains("sorvik"))
    {
        m_sorvik = SIM_SORVIK::create(entry["sorvik"], error);
        if (!m_sorvik)
            return false;
        m_sorvik->set_faults(&m_faults);
    }
    return true;
}

SIM_SOCKET_UNIT::STATE& SIM_SOCKET_UNIT::state() const
{
    // A const method gets a writable STATE too, as const covers the pointer and not the bytes
    // behind it.
    return *reinterpret_cast<STATE*>(m_state->data());
}

SIM_SOCKET_UNIT::LOG_ENTRY* SIM_SOCKET_UNIT::log_entries() const
{
    return reinterpret_cast<LOG_ENTRY*>(m_log->data());
}

bool SIM_SOCKET_UNIT::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    // Each part is stored under its own suffix of the prefix. The first attach that returns false
    // ends the chain, and that false is the result.
    const bool fresh_state = m_state->attach(store, prefix + "_unit");
    return fresh_state && m_memory->attach(store, prefix + "_m1blocks") && m_log->attach(store, prefix + "_log") &&
           (!m_sorvik || m_sorvik->attach(store, prefix));
}

void SIM_SOCKET_UNIT::transaction(const uint8_t*, size_t, uint8_t* read, size_t read_bits)
{
    // Plain SPI transfers reach nothing here, so the answer is all ones. The bit count is rounded
    // up to whole bytes: 9 bits fill 2.
    if (read)
        std::memset(read, 0xFF, (read_bits + 7) / 8);
}

std::vector<SIM_FAULT_SWITCH> SIM_SOCKET_UNIT::fault_switches() const
{
    return {{"adapter_id", "the adapter id the unit answers instead", sim_fault_number_up_to(UINT64_MAX)},
            {"failing_param", "a parameter number the unit refuses", sim_fault_number_up_to(UINT64_MAX)},
            {"socket_empty", "no device in the socket"},
            {"open_pin", "a channel that does not reach the device", sim_fault_number_up_to(UINT64_MAX)},
            {"two_devices", "a second device in the adapter (channels 16 and 17)"},
            {"backwards", "the device sits in the socket turned round"},
            {"stuck_block", "a block that will not program", sim_fault_number_up_to(UINT64_MAX)},
            {"unknown_siid", "the device answers a silicon ID nobody knows"},
            {"stuck_cell", "Sorvik: a cell that will not program (row:position:bit)"}};
}

void SIM_SOCKET_UNIT::set_faults(const SIM_FAULTS& faults)
{
    m_faults = faults;
    if (m_sorvik)
        m_sorvik->set_faults(&m_faults);
}

bool SIM_SOCKET_UNIT::fault_on(const char* name) const
{
    return m_faults.count(name) != 0;
}

// Gives -1 for a switch that is off or holds no number. Callers compare the result with a
// parameter, channel or block number, and -1 then matches none of them. "67" and "0x43" mean the
// same parameter.
long SIM_SOCKET_UNIT::fault_number(const char* name) const
{
    auto found = m_faults.find(name);
    if (found == m_faults.end())
        return -1;
    uint64_t value = 0;
    return sim_json_to_number(nlohmann::json(found->second), value) ? long(value) : -1;
}

void SIM_SOCKET_UNIT::note(unsigned number, char direction, uint32_t value)
{
    STATE& s = state();
    // The log keeps the first LOG_ENTRIES accesses; later ones are only counted, which is how
    // describe_state knows that it ran full.
    if (s.log_count < LOG_ENTRIES)
        log_entries()[s.log_count] = LOG_ENTRY{uint16_t(number), uint16_t(direction), value};
    // The count stops at its largest value; wrapping to 0 would make new accesses overwrite the
    // start of the log.
    if (s.log_count != 0xFFFFFFFF)
        ++s.log_count;
}

SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::set_parameter(unsigned number, uint32_t value)
{
    // Noted before the checks, so a refused access shows in the log too.
    note(number, '=', value);
    if (long(number) == fault_number("failing_param"))
        return SIM_SOCKET_REFUSED;
    return set_value(number, value);
}

SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::set_parameter(unsigned number, const uint8_t* bytes, size_t length)
{
    note(number, '#', uint32_t(length));
    if (long(number) == fault_number("failing_param"))
        return SIM_SOCKET_REFUSED;
    // The words are little-endian. A rest of one to three bytes forms no word, so set_block gets
    // the byte length as well: 9 bytes arrive as two words and length 9.
    std::vector<uint32_t> words;
    for (size_t i = 0; i + 4 <= length; i += 4)
        words.push_back(le32(bytes + i));
    if (number == 103)
    {
        // A count, then 16-bit mask words.
        if (length < 4 || length < 4 + size_t(le32(bytes)) * 2)
            return SIM_SOCKET_REFUSED;
        // The words are rebuilt with one entry per 16-bit mask, so the bytes 01 00 00 00 03 00
        // become {1, 3}. The check above makes sure that the masks counted are really there; it
        // widens the count before doubling it, so a huge count cannot wrap round.
        words.assign(1, le32(bytes));
        for (size_t i = 0; i < le32(bytes); ++i)
            words.push_back(uint32_t(bytes[4 + 2 * i]) | uint32_t(bytes[5 + 2 * i]) << 8);
    }
    return set_block(number, words, length);
}

SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::get_parameter(unsigned number, uint32_t& value)
{
    // A refused read thus gives the caller 0, and 0 goes into its log entry.
    value = 0;
    SIM_SOCKET_ANSWER answer = long(number) == fault_number("failing_param") ? SIM_SOCKET_REFUSED : get_value(number, value);
    // Noted after the read, unlike the sets, because the entry holds the value that was read.
    note(number, '?', value);
    return answer;
}

// Carries out one parameter with a single value. A refused value leaves STATE as it was, and a
// number not listed here is unknown rather than refused.
SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::set_value(unsigned number, uint32_t value)
{
    STATE& s = state();
    switch (number)
    {
    case 65: s.jtag_on = value; break;
    case 66: break;  // the JTAG pins' reset pulse
    case 67: s.jtag_pins = value; break;
    case 68: s.rendal_on = value; break;
    // The counts of resets and log entries and the total delay outlive the reset. If the log count
    // were cleared, the next access would overwrite the first entry.
    case 69:
    {
        // Back to power-up: supplies off, switch open, no run.
        const uint32_t resets = s.resets + 1, log_count = s.log_count;
        const uint64_t delay = s.delay_us;
        std::memset(&s, 0, sizeof s);
        s.resets = resets;
        s.log_count = log_count;
        s.delay_us = delay;
        // The cleared 0 would mean a run of no blocks.
        s.announced = NO_BLOCK;
        m_read_queue.clear();
        break;
    }
    // A run starts only with the device powered. Any earlier announcement is dropped, so blocks
    // are refused until parameter 73 comes.
    case 70:
        if (!reads_possible())
            return SIM_SOCKET_REFUSED;
        s.run_started = 1;
        s.announced = NO_BLOCK;
        break;
    case 71:
        if (!s.run_started || value >= m_blocks)
            return SIM_SOCKET_REFUSED;
        s.selected_block = value;
        break;
    case 72: s.pulse_length = value; break;
    // This is a count and may equal m_blocks, while the index of parameter 71 must stay below it.
    // Announcing again restarts at block 0 and forgets the earlier results.
    case 73:
        if (!s.run_started || value > m_blocks)
            return SIM_SOCKET_REFUSED;
        s.announced = value;
        s.taken = 0;
        std::memset(s.programmed, 0, sizeof s.programmed);
        break;
    case 74:
        // Only a block of the announced run can be asked about, which keeps the index used by
        // parameter 102 within `programmed`.
        if (s.announced == NO_BLOCK || value >= s.announced)
            return SIM_SOCKET_REFUSED;
        s.status_block = value;
        break;
    case 75:
        if (value != 255)
            return SIM_SOCKET_REFUSED;
        // No data comes with this one: the next block is counted and judged by voltage and pulse,
        // but its cells stay as they are.
        return program_block(nullptr);
    case 105:
    case 106:
    {
        // The channel sits above bit 8 and the level in bit 0: 0x1201 means channel 18, level 1.
        const unsigned channel = value >> 8;
        if (channel >= CHANNELS)
            return SIM_SOCKET_REFUSED;
        (number == 105 ? s.pin_dir : s.pin_data)[channel] = uint8_t(value & 1);
        // The device sees a high level only when the channel is an output and its data is 1, so a
        // change of either one drives it again.
        drive_channel(channel, s.pin_dir[channel] && s.pin_data[channel]);
        break;
    }
    // The low byte is the index and the next one the content: 0x2A05 puts 0x2A into header[5].
    case 116: s.header[value & 0xFF] = uint8_t(value >> 8); break;
    // The low byte picks the supply and the rest is its voltage: 0x138803 sets supply 3 to 5000
    // mV.
    case 117:
        if ((value & 0xFF) > 3)
            return SIM_SOCKET_REFUSED;
        s.supplies[value & 0xFF] = value >> 8;
        break;
    case 118:
    case 119:
    {
        // 0x02A55A stores 0xA5 and 0x5A for group 2. The bytes are only kept; no channel is driven
        // by them.
        const unsigned index = (value >> 16) & 0xFF;
        uint8_t* group = number == 118 ? s.group_dir[index] : s.group_data[index];
        group[0] = uint8_t(value >> 8);
        group[1] = uint8_t(value);
        break;
    }
    case 120: s.switch_level = value; break;
    // Delays add up here and nothing really waits; delay_total gives the sum.
    case 121: s.delay_us += value; break;
    case 122: s.nominal_mv = value; break;
    default: return SIM_SOCKET_UNKNOWN;
    }
    return SIM_SOCKET_DONE;
}

// Carries out one parameter that came with a data block. `length` is the size in bytes as sent,
// which the word count alone does not tell.
SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::set_block(unsigned number, const std::vector<uint32_t>& words, size_t length)
{
    STATE& s = state();
    switch (number)
    {
    case 103:
    {
        // The test itself: a result word per mask word.
        m_result_words.clear();
        // set_parameter has already checked that the count is followed by that many masks, so no
        // index below runs past the end.
        const uint32_t n = words[0];
        for (uint32_t w = 0; w < n; ++w)
        {
            // Bit b of word w stands for channel w * 16 + b, so bit 2 of word 1 is channel 18.
            uint32_t result = 0;
            for (unsigned bit = 0; bit < 16; ++bit)
                if (reached(w * 16 + bit))
                    result |= 1u << bit;
            m_result_words.push_back(result);
        }
        // The status is 0 when every masked channel answered; it is read first.
        m_status = 0;
        // A connected channel outside the mask does no harm, but a masked one that is missing
        // does: mask 3 with result 1 gives status 1.
        for (uint32_t w = 0; w < n; ++w)
            if ((words[1 + w] & m_result_words[w]) != words[1 + w])
                m_status = 1;
        return SIM_SOCKET_DONE;
    }
    case 109:
    {
        // Exactly two words, the block and the word within it.
        if (length != 8 || !s.run_started || !reads_possible())
            return SIM_SOCKET_REFUSED;
        const uint32_t word = words[1];
        // Another block, or a word past the configured ID, reads like erased cells.
        uint32_t value = 0xFFFF;
        if (words[0] == m_siid_block && word < m_silicon_id.size())
            value = m_silicon_id[word] ^ (fault_on("unknown_siid") ? 0x55 : 0);
        // The answer replaces whatever was still queued and is fetched with parameter 101.
        m_read_queue.assign(1, value);
        return SIM_SOCKET_DONE;
    }
    case 110:
    {
        // Base, count, then the request words.
        if (length < 8 || !s.run_started || !reads_possible() || words[1] > BLOCK_WORDS ||
            words.size() != 2 + size_t(words[1]))
            return SIM_SOCKET_REFUSED;
        // The block is the one chosen with parameter 71, and each request word masks one word of
        // it.
        queue_block(s.selected_block, std::vector<uint32_t>(words.begin() + 2, words.end()));
        return SIM_SOCKET_DONE;
    }
    case 111:
    {
        // Count, the device value, then the words.
        if (length < 8 || words[0] > BLOCK_WORDS || words.size() != 2 + size_t(words[0]))
            return SIM_SOCKET_REFUSED;
        // The run needs no check here: program_block refuses when nothing is announced, and only
        // parameter 73 announces, within a started run.
        const std::vector<uint32_t> data(words.begin() + 2, words.end());
        return program_block(&data);
    }
    default: return SIM_SOCKET_UNKNOWN;
    }
}

SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::get_value(unsigned number, uint32_t& value)
{
    STATE& s = state();
    switch (number)
    {
    case 98:
    {
        const long id = fault_number("adapter_id");
        value = id >= 0 ? uint32_t(id) : m_adapter;
        return SIM_SOCKET_DONE;
    }
    case 99:
        // Refused while the status is negative; a test with parameter 103 sets it to 0 or 1.
        if (m_status < 0)
            return SIM_SOCKET_REFUSED;
        value = uint32_t(m_status);
        return SIM_SOCKET_DONE;
    case 100:
        // Each read takes one word off the front, so results come in the order of the masks, and a
        // read after the last one is refused.
        if (m_result_words.empty())
            return SIM_SOCKET_REFUSED;
        value = m_result_words.front();
        m_result_words.erase(m_result_words.begin());
        return SIM_SOCKET_DONE;
    case 101:
        if (m_read_queue.empty())
            return SIM_SOCKET_REFUSED;
        value = m_read_queue.front();
        m_read_queue.erase(m_read_queue.begin());
        return SIM_SOCKET_DONE;
    case 102:
        // Results are given only once the whole run is in: after announcing 3 blocks, three must
        // have been taken, whether they programmed or not.
        if (s.announced == NO_BLOCK || s.taken < s.announced)
            return SIM_SOCKET_REFUSED;
        value = s.programmed[s.status_block];
        return SIM_SOCKET_DONE;
    default: return SIM_SOCKET_UNKNOWN;
    }
}

// Tells whether a channel connects to the device in the socket. The order of the faults matters:
// an empty socket wins over everything, and the second device answers on its two channels even if
// one of them is the open pin.
bool SIM_SOCKET_UNIT::reached(unsigned channel) const
{
    if (fault_on("socket_empty"))
        return false;
    if (fault_on("two_devices") && (channel == 16 || channel == 17))
        return true;
    if (long(channel) == fault_number("open_pin"))
        return false;
    // Turning the device round needs the highest channel: if that is 40, asking for channel 1
    // looks up 40 and the reverse. A channel beyond highest + 1 looks up CHANNELS, which
    // read_entry never lets into the list, where the subtraction would wrap below zero.
    unsigned highest = 0;
    for (unsigned c : m_channels)
        highest = std::max(highest, c);
    // Turned round, pin k of the device sits where pin (highest + 1 - k) belongs.
    const unsigned wanted = fault_on("backwards") ? (channel <= highest + 1 ? highest + 1 - channel : CHANNELS) : channel;
    return std::find(m_channels.begin(), m_channels.end(), wanted) != m_channels.end();
}

// The condition for starting a run and for both kinds of read: switch closed, a device present and
// supply 3 at 1000 mV or more.
bool SIM_SOCKET_UNIT::reads_possible() const
{
    const STATE& s = state();
    return s.switch_level != 0 && s.supplies[3] >= READ_MV && !fault_on("socket_empty");
}

void SIM_SOCKET_UNIT::queue_block(unsigned block, const std::vector<uint32_t>& request)
{
    m_read_queue.clear();
    // A request of 0x00FF on a block word of 0x1234 queues 0x0034.
    for (size_t w = 0; w < request.size(); ++w)
        m_read_queue.push_back(block_word(block, unsigned(w)) & request[w]);
}

// Takes the next block of the announced run; null `words` means that no data came. A block that
// fails to program still counts as taken and is answered as done; the failure is seen only through
// parameter 102.
SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::program_block(const std::vector<uint32_t>* words)
{
    STATE& s = state();
    if (s.announced == NO_BLOCK || s.taken >= s.announced)
        return SIM_SOCKET_REFUSED;
    const unsigned block = s.taken++;
    // Cells take a pulse only at the programming voltage.
    const bool powered = s.supplies[3] == m_program_mv && s.switch_level != 0 && s.pulse_length != 0;
    bool ok = powered && long(block) != fault_number("stuck_block") && block < m_blocks;
    // A pulse only clears cells: a block whose cells, after it, differ from
    // the words sent (a cleared cell the data wants set) is not programmed.
    if (ok && words)
        for (size_t w = 0; w < words->size(); ++w)
        {
            uint8_t* cell = m_memory->data() + (size_t(block) * BLOCK_WORDS + w) * 2;
            // Cells can only go from 1 to 0: 0x0F0F with 0xFF00 wanted becomes 0x0F00, which
            // differs from the data, so the block fails. The other words are still pulsed, as the
            // loop does not stop there.
            const uint16_t wanted = uint16_t((*words)[w]);
            const uint16_t now = uint16_t(cell[0] | cell[1] << 8) & wanted;
            cell[0] = uint8_t(now);
            cell[1] = uint8_t(now >> 8);
            ok = ok && now == wanted;
        }
    s.programmed[block] = ok ? 1 : 0;
    return SIM_SOCKET_DONE;
}

uint16_t SIM_SOCKET_UNIT::block_word(unsigned block, unsigned word) const
{
    // Anything outside the memory reads as erased, so callers need no range check of their own.
    if (block >= m_blocks || word >= BLOCK_WORDS)
        return 0xFFFF;
    const uint8_t* cell = m_memory->data() + (size_t(block) * BLOCK_WORDS + word) * 2;
    return uint16_t(cell[0] | cell[1] << 8);
}

uint32_t SIM_SOCKET_UNIT::supply(unsigned channel) const
{
    return channel < 4 ? state().supplies[channel] : 0;
}

uint64_t SIM_SOCKET_UNIT::delay_total() const
{
    return state().delay_us;
}

std::vector<std::string> SIM_SOCKET_UNIT::log() const
{
    std::vector<std::string> lines;
    // log_count runs on after the log is full, so it must be cut to the entries that exist.
    const uint32_t n = std::min(state().log_count, LOG_ENTRIES);
    for (uint32_t i = 0; i < n; ++i)
    {
        const LOG_ENTRY& entry = log_entries()[i];
        std::string line = std::to_string(entry.number);
        // Typical lines are "98?", "111#72", "67=0x1" and "batch=5". A read shows no value, and a
        // batch drops its number.
        if (entry.direction == '?')
            line += "?";
        else if (entry.direction == 'B')
            line = "batch=" + std::to_string(entry.value);
        else if (entry.direction == '#')
            line += "#" + std::to_string(entry.value);
        else
            line += "=" + hex(entry.value);
        lines.push_back(line);
    }
    return lines;
}

// Lists supplies, blocks, log and socketed device as name and text pairs; it changes nothing.
void SIM_SOCKET_UNIT::describe_state(SIM_STATE_LINES& lines) const
{
    const STATE& s = state();
    lines.push_back({"adapter", std::to_string(m_adapter)});
    std::string supplies;
    for (unsigned c = 0; c < 4; ++c)
        supplies += (c ? " " : "") + std::to_string(s.supplies[c]);
    lines.push_back({"supplies mV", supplies});
    lines.push_back({"switch", std::to_string(s.switch_level)});
    lines.push_back({"delay us", std::to_string(s.delay_us)});
    // Blocks that hold anything but erased cells, with their words.
    for (unsigned b = 0; b < m_blocks; ++b)
    {
        std::string words;
        bool used = false;
        for (unsigned w = 0; w < BLOCK_WORDS; ++w)
            used |= block_word(b, w) != 0xFFFF;
        // Past this point at least one word is not erased, so the search for the last one below
        // stops above 0.
        if (!used)
            continue;
        // Erased words at the end are left out but those in between stay, as in "1234 FFFF 0000".
        unsigned last = BLOCK_WORDS;
        while (last > 0 && block_word(b, last - 1) == 0xFFFF)
            --last;
        for (unsigned w = 0; w < last; ++w)
        {
            char text[8];
            std::snprintf(text, sizeof text, "%s%04X", w ? " " : "", block_word(b, w));
            words += text;
        }
        lines.push_back({"block " + std::to_string(b), words});
    }
    // The log, a run of one entry folded into one line.
    const std::vector<std::string> entries = log();
    // `i` moves on by whole runs, hence no step in the loop head: three equal lines "121=0x64"
    // become "121=0x64 x3".
    for (size_t i = 0; i < entries.size();)
    {
        size_t j = i + 1;
        while (j < entries.size() && entries[j] == entries[i])
            ++j;
        lines.push_back({"param", j - i == 1 ? entries[i] : entries[i] + " x" + std::to_string(j - i)});
        i = j;
    }
    // More accesses were counted than the log has room for, so its end is missing above.
    if (s.log_count > LOG_ENTRIES)
        lines.push_back({"param", "... log full"});
    if (m_sorvik)
        m_sorvik->describe_state(lines);
}

// ---------------------------------------------------------------- batches

namespace {

constexpr unsigned NO_CHANNEL = 0xFFFFFFFF;

// The first channel of a port; NO_CHANNEL for ports 0 to 2 and 8 to 10.
unsigned port_channel(unsigned port)
{
    // Ports 3 to 7 cover channels 0 to 39 and port 11 goes on at 40, so port 12 starts at 48. A
    // port counts only if all eight of its channels exist.
    if (port >= 3 && port <= 7)
        return (port - 3) * 8;
    return port >= 11 && 40 + (port - 11) * 8 + 8 <= CHANNELS ? 40 + (port - 11) * 8 : NO_CHANNEL;
}

// Reads n little-endian words and moves `data` past them. When too few bytes are left it returns
// false and touches neither `data` nor `values`.
bool take(const uint8_t*& data, const uint8_t* end, size_t n, uint32_t* values)
{
    if (size_t(end - data) < n * 4)
        return false;
    for (size_t i = 0; i < n; ++i, data += 4)
        values[i] = le32(data);
    return true;
}

}  // namespace

SIM_SORVIK_SUPPLY SIM_SOCKET_UNIT::sorvik_supply() const
{
    return SIM_SORVIK_SUPPLY{state().supplies, state().delay_us};
}

void SIM_SOCKET_UNIT::drive_channel(unsigned channel, bool level)
{
    // A level on a channel that does not reach the device has no effect on it, though pin_dir and
    // pin_data still remember what was set.
    if (m_sorvik && reached(channel))
        m_sorvik->drive(channel, level, sorvik_supply());
}

void SIM_SOCKET_UNIT::set_port(unsigned port, uint8_t byte, bool data)
{
    const unsigned first = port_channel(port);
    // A port without channels is passed over silently, and the batch goes on.
    if (first == NO_CHANNEL)
        return;
    STATE& s = state();
    // Bit 0 is the port's first channel. Each channel is driven before the next one is changed, so
    // the device sees the eight levels one after another and not at once.
    for (unsigned bit = 0; bit < 8; ++bit)
    {
        const unsigned c = first + bit;
        (data ? s.pin_data : s.pin_dir)[c] = uint8_t(byte >> bit & 1);
        drive_channel(c, s.pin_dir[c] && s.pin_data[c]);
    }
}

// A driven channel reads its own level; the others what the device puts
// on them, high when nothing does.
uint8_t SIM_SOCKET_UNIT::sample_port(unsigned port) const
{
    const unsigned first = port_channel(port);
    if (first == NO_CHANNEL)
        return 0xFF;
    const STATE& s = state();
    uint8_t byte = 0;
    for (unsigned bit = 0; bit < 8; ++bit)
    {
        // With no device there and no channel driven, the whole port therefore reads 0xFF.
        const unsigned c = first + bit;
        const bool level = s.pin_dir[c] ? s.pin_data[c] != 0
                                        : !(m_sorvik && reached(c)) || m_sorvik->output(c, sorvik_supply());
        byte |= uint8_t(level) << bit;
    }
    return byte;
}

// Runs one code of a batch. It takes its arguments from the front of `data`, moving it on for the
// next code, and appends any bytes read to `replies`.
SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::batch_command(char code, const uint8_t*& data, const uint8_t* end,
                                                 std::vector<uint8_t>& replies, uint64_t& waited_us)
{
    STATE& s = state();
    uint32_t v[2] = {0, 0};
    switch (code)
    {
    case 'y':
        if (!take(data, end, 1, v))
            return SIM_SOCKET_REFUSED;
        s.delay_us += v[0];
        // The wait is also summed for this batch alone, so that the caller of run_batch learns of
        // it.
        waited_us += v[0];
        return SIM_SOCKET_DONE;
    case 'L':
    {
        if (!take(data, end, 1, v) || (v[0] >> 8) >= CHANNELS)
            return SIM_SOCKET_REFUSED;
        // The low byte is a pulse count: 0x1203 sends three pulses, high then low, on channel 18.
        // The channel ends low, and a count of 0 leaves it unchanged. If it is not an output, the
        // device sees only low levels.
        const unsigned channel = v[0] >> 8;
        for (unsigned n = 0; n < (v[0] & 0xFF); ++n)
            for (uint8_t level : {1, 0})
            {
                s.pin_data[channel] = level;
                drive_channel(channel, s.pin_dir[channel] && level);
            }
        return SIM_SOCKET_DONE;
    }
    case 'j':
    case 'i':
        if (!take(data, end, 1, v))
            return SIM_SOCKET_REFUSED;
        // These go straight to set_value, so they leave no log entry of their own and a
        // "failing_param" of 105 or 106 does not stop them.
        return set_value(code == 'j' ? 106 : 105, v[0]);
    case 'N':
        if (!take(data, end, 1, v))
            return SIM_SOCKET_REFUSED;
        return set_value(119, v[0]);
    case 'k':
    case 'l':
        if (!take(data, end, 2, v) || v[0] > 0xFF)
            return SIM_SOCKET_REFUSED;
        // 'l' sets the data of the port and 'k' its directions; only the low byte of the second
        // word counts.
        set_port(v[0], uint8_t(v[1]), code == 'l');
        return SIM_SOCKET_DONE;
    case 'a':
    {
        // The first byte is a count and that many port numbers must follow: 02 03 0B samples ports
        // 3 and 11 and gives two reply bytes.
        if (data == end || size_t(end - data) < size_t(1) + data[0])
            return SIM_SOCKET_REFUSED;
        const unsigned n = *data++;
        for (unsigned i = 0; i < n; ++i)
            replies.push_back(sample_port(*data++));
        return SIM_SOCKET_DONE;
    }
    default: return SIM_SOCKET_UNKNOWN;
    }
}

// Runs the codes in order on one shared data block, which also carries the replies back. When a
// code fails, `block` and `length` stay as they were, but the codes before it have already taken
// effect.
SIM_SOCKET_ANSWER SIM_SOCKET_UNIT::run_batch(const std::string& codes, uint8_t* block, unsigned& length, unsigned size,
                                             uint64_t& waited_us)
{
    // The whole batch makes one log entry, noted before the refusal check.
    note('M', 'B', uint32_t(codes.size()));
    waited_us = 0;
    // The letter counts as a parameter number, so a "failing_param" of 77 refuses every batch.
    if (fault_number("failing_param") == long('M'))
        return SIM_SOCKET_REFUSED;
    const uint8_t* data = block;
    const uint8_t* end = block + length;
    // Replies are gathered apart, since writing them into `block` at once would overwrite
    // arguments not yet read.
    std::vector<uint8_t> replies;
    for (char code : codes)
    {
        const SIM_SOCKET_ANSWER answer = batch_command(code, data, end, replies, waited_us);
        if (answer != SIM_SOCKET_DONE)
            return answer;
    }
    // The codes must use up the data exactly, and the replies must fit the caller's `size`. By now
    // all codes have run, so a refusal here undoes nothing.
    if (data != end || replies.size() > size)
        return SIM_SOCKET_REFUSED;
    std::copy(replies.begin(), replies.end(), block);
    length = unsigned(replies.size());
    return SIM_SOCKET_DONE;
}
