/*
 * Programs Sorvik devices by two roads. With one device in the socket, init takes the programming
 * unit, builds the pin map, identifies the chip and reads its voltage and pulse times; the device
 * operations then run where their flags are set. Pin moves collect in m_commands and go to the
 * unit when flush sends them, so code that acts on the unit directly has to flush first. Words
 * read back land in the info object's columns, where verify compares them with the file's data.
 * The STAPL road instead writes a temporary file for each distinct operation mask and plays it.
 */
#include "pgme_sorvik_algorithm.h"

#include "gen_temp_cleanup.h"
#include "genutil.h"
#include "pgme_family_step.h"
#include "pgme_jbi.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_msgs.h"
#include "pgme_programmer.h"
#include "pgme_sorvik_family.h"
#include "pgmio_adapter_manager.h"
#include "pgmio_jam.h"
#include "pgmio_pcf_info.h"
#include "progdata.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned DEVICE_NUMBER = 1;  // the messages' device: the one in the socket
// Programming shifts 80 words into the row register, and reading clocks it 80 times to fill it.
constexpr unsigned ROW_POSITIONS = 80;
// A command with one 32-bit value carries 4 bytes, so 120 of them need 480 and the command limit
// is reached long before the byte limit.
constexpr unsigned BATCH_COMMANDS = 120;
constexpr size_t BATCH_BYTES = 3000;
constexpr uint32_t ALL_ONES = 0xFFFFFFFF;
constexpr unsigned BANK_ROWS = 128;
constexpr unsigned MARGIN_SWITCH_COLUMN = 89;
constexpr unsigned SECURITY_BUFFER_WORDS = 256;
constexpr DEV_DEVICE_ENUM SK_BY_GROUPS = DEV_DEVICE_ENUM(415);
constexpr uint32_t FLAG_ERASED_ONE = 0x80;
constexpr unsigned WORD_ERASED_STATE = 110;

// Operation flags (byte * 8 + bit).
constexpr unsigned FLAG_ERASE = 4, FLAG_BLANK = 6, FLAG_PROGRAM = 7, FLAG_VERIFY = 11, FLAG_EXAMINE = 12,
                   FLAG_SECURE = 13;

bool sorvik_family(const PGM_DEVICE* device)
{
    return device && PGMIO_SORVIK_INFO::is_sorvik(*device);
}

// The bytes each queued command carries: a code and its values.
size_t batch_index(unsigned k, unsigned count)
{
    // Samples arrive in reverse order, so sample k is mapped to its place in the row. With 16
    // words, sample 0 goes to 15 and sample 15 to 0. With 80, a group of 16 samples fills every
    // fifth place downwards: samples 0, 1 and 15 go to 75, 70 and 0, and sample 16 starts the next
    // group at 76.
    return count == 16 ? 15 - k : (k / 16) + (count - 5) - 5 * (k % 16);
}

// "column 3, address 0x0012".
std::string column_address(unsigned column, uint32_t address)
{
    char where[48];
    std::snprintf(where, sizeof(where), "column %u, address 0x%04X", column, unsigned(address));
    return where;
}

uint32_t corrected(uint32_t mv, uint32_t divisor)
{
    // Only the part above 5000 mV is raised. With divisor 12, 12500 becomes 12500 + 7500 / 12 =
    // 13125; with divisor 50 it becomes 12650. 5000 and below pass unchanged, so a supply given as
    // 0 stays 0.
    return mv > 5000 ? mv + (mv - 5000) / divisor : mv;
}

}  // namespace

PGME_SORVIK_ALGORITHM::PGME_SORVIK_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                             VJI_CHAIN* chain)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "Sorvik", "JTAG ISP multi-device Sorvik programming algorithm",
                          "1.0", false)
{
    set_family_mask(DEV_FAMILY_BRELK7000S);
    set_family_mask(DEV_FAMILY_BRELK7000A);
    const std::vector<PGM_CHAIN_ELEMENT*>* elements = device_chain();
    // The socket hardware object exists only for a chain of exactly one Sorvik element. Otherwise
    // m_hw stays null, which init refuses; the STAPL road does not use it.
    if (elements && elements->size() == 1 && sorvik_family(elements->front()->get_device()))
        m_hw = std::make_unique<PGME_HW_ALGORITHM>(nullptr, m_chain, elements->front());
}

PGME_SORVIK_ALGORITHM::~PGME_SORVIK_ALGORITHM() = default;

unsigned PGME_SORVIK_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_SORVIK, m_mode, *device_chain(), mask, index);
}

PGM_CHAIN_ELEMENT* PGME_SORVIK_ALGORITHM::element() const
{
    // The socket operations work on the first element, the only one whenever the constructor has
    // made m_hw.
    const std::vector<PGM_CHAIN_ELEMENT*>* elements = m_elements;
    if (elements == nullptr || elements->empty())
        PGME_INTERNAL_ERROR("device_chain()->size() > 0");
    return elements->front();
}

PGMIO_SORVIK_INFO& PGME_SORVIK_ALGORITHM::info() const
{
    // The reference is to the element's own data, not a copy: reads store silicon ID bytes and
    // read-back words in it, and later steps find them there.
    PGMIO_PCF_INFO* tree = element()->get_pcf_tree();
    PGMIO_SORVIK_INFO* sorvik = tree ? tree->get_sorvik() : nullptr;
    if (sorvik == nullptr)
        PGME_INTERNAL_ERROR("pcf_info != NULL");
    return *sorvik;
}

DEV_DEVICE_ENUM PGME_SORVIK_ALGORITHM::device_number() const
{
    const PGM_DEVICE* device = element()->get_device();
    return device ? device->get_die_type() : DEV_DEVICE_ENUM(0);
}

uint16_t PGME_SORVIK_ALGORITHM::word(unsigned index) const
{
    const std::vector<uint16_t>& table = info().device.parameter_table;
    // An index past the table reads as 0. Callers rely on that as "not given": in program_exam a
    // second supply of 0 means no switch at the margin column.
    return index < table.size() ? table[index] : 0;
}

bool PGME_SORVIK_ALGORITHM::flag(unsigned n) const
{
    return m_op_mask[0].get(n);
}

void PGME_SORVIK_ALGORITHM::percent(unsigned done, unsigned total)
{
    // The product is formed in 64 bits so that a large count cannot overflow before the division:
    // 45 of 90 gives 50. A total of 0 gives 0, which percent(0, 0) uses to reset the display.
    if (m_programmer)
        m_programmer->set_percent_complete(total ? unsigned(uint64_t(done) * 100 / total) : 0);
}

bool PGME_SORVIK_ALGORITHM::stopped()
{
    return m_programmer && m_programmer->get_user_stop();
}

// ------------------------------------------------------------ lifecycle

void PGME_SORVIK_ALGORITHM::set_active_device()
{
    const std::vector<PGM_CHAIN_ELEMENT*>* elements = device_chain();
    if (elements == nullptr || elements->empty())
        return;
    const PGM_CHAIN_ELEMENT* first = elements->front();
    const uint32_t mask = first->get_operation_mask();
    if (!sorvik_family(first->get_device()) || mask == 0)
        return;
    PGME_ALG_OP_MASK& flags = m_op_mask[first->get_position()];
    // Flags 0 to 2 are set for any requested operation; the ones after them depend on the mask. An
    // element with mask 0 has returned above and gets none.
    for (unsigned n = 0; n < 3; ++n)
        flags.set(n, true);
    if (mask & PGM_OP_PROGRAM)
    {
        // Program brings an erase with it. No other request here sets FLAG_ERASE, so a verify or a
        // blank check alone leaves the device's contents in place.
        flags.set(FLAG_ERASE, true);
        flags.set(FLAG_PROGRAM, true);
    }
    if (mask & PGM_OP_BLANK_CHECK)
        flags.set(FLAG_BLANK, true);
    if (mask & PGM_OP_VERIFY)
        flags.set(FLAG_VERIFY, true);
    if (mask & PGM_OP_EXAMINE)
        flags.set(FLAG_EXAMINE, true);
    if (mask & PGM_OP_SECURITY)
        flags.set(FLAG_SECURE, true);
}

bool PGME_SORVIK_ALGORITHM::init()
{
    set_active_device();
    if (!m_hw)
        PGME_INTERNAL_ERROR("m_hw != NULL");
    PGMIO_ADAPTER_MANAGER::get_instance()->begin();
    // This flag and m_hardware_held record how far init came, so that end, called after an init
    // that stopped halfway, closes and releases only what was taken.
    m_catalogue_open = true;
    if (!request_hardware())
        return false;
    m_hardware_held = true;
    uint32_t id = 0;
    const VJI_ERROR code = PGME_HW_ALGORITHM::get_parameter(m_chain, PGME_HW_ADAPTER_ID, id);
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    m_adapter = PGMIO_ADAPTER_MANAGER::get_instance()->get_adapter_info(id);
    if (m_adapter == nullptr)
        PGME_INTERNAL_ERROR("m_adapter != NULL");
    const std::vector<PGMIO_CHANNEL_PIN_PAIR>& device_pins = m_adapter->get_p2c_list(device_number());
    if (device_pins.empty())
        PGME_INTERNAL_ERROR("dev_p2c != NULL");
    // The device's pins are appended after the adapter's, and the order matters:
    // get_pin_to_channel keeps the last match, so a device pin overrides an adapter pin of the
    // same name.
    m_pin_map = m_adapter->get_pin_pairs();
    m_pin_map.insert(m_pin_map.end(), device_pins.begin(), device_pins.end());
    // Identification comes last because it needs the adapter and the pin map. It also sets the
    // voltage and pulse times that erase and program use, so init has to succeed before them.
    return read_silicon_id();
}

bool PGME_SORVIK_ALGORITHM::end()
{
    // m_adapter was obtained from the catalogue, so it is dropped as soon as the catalogue is
    // closed. The hardware is reset before it is released, while this object still holds it.
    if (m_catalogue_open)
        PGMIO_ADAPTER_MANAGER::get_instance()->end();
    m_catalogue_open = false;
    m_adapter = nullptr;
    if (m_hw)
        m_hw->reset_hardware();
    if (m_hardware_held)
        release_hardware();
    m_hardware_held = false;
    return true;
}

// ------------------------------------------------------------ pins and ports

int PGME_SORVIK_ALGORITHM::get_pin_to_channel(const std::string& name) const
{
    const std::string upper = stl_toupper(name);
    // The loop runs to the end instead of stopping at the first match, so a later pair wins. A
    // name that is not in the map gives -1.
    int channel = -1;
    for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_pin_map)
        if (pair.pin == upper)
            channel = pair.channel;
    return channel;
}

unsigned PGME_SORVIK_ALGORITHM::get_chn_to_grp(unsigned channel)
{
    // Eight channels share a port, and the port numbers jump from 7 to 11: channel 39 is on port
    // 7, channel 40 on port 11. ports() makes the same jump, so the two have to change together.
    return channel < 40 ? channel / 8 + 3 : channel / 8 + 6;
}

bool PGME_SORVIK_ALGORITHM::read_apu_ports(unsigned, int*)
{
    return true;
}

// Ports 3 to 7, then 11 up to the port count.
std::vector<unsigned> PGME_SORVIK_ALGORITHM::ports() const
{
    // With 12 ports the walk is 3, 4, 5, 6, 7, 11, 12. With no adapter the count is 0 and the walk
    // is empty.
    std::vector<unsigned> walk;
    const unsigned count = m_adapter ? m_adapter->get_port_count() : 0;
    for (unsigned port = 3; port <= count; port = port == 7 ? 11 : port + 1)
        walk.push_back(port);
    return walk;
}

void PGME_SORVIK_ALGORITHM::port_bits(const std::vector<const char*>& pins, std::vector<uint8_t>& bits) const
{
    for (const char* pin : pins)
    {
        // A pin the map lacks is passed over. Otherwise its port's byte gets the bit of the
        // channel within the port: channel 42 sets bit 2, value 0x04, in the byte of port 11. The
        // vector grows only as far as the highest port met, so callers take a port beyond its end
        // as 0.
        const int channel = get_pin_to_channel(pin);
        if (channel < 0)
            continue;
        const unsigned port = get_chn_to_grp(unsigned(channel));
        if (port >= bits.size())
            bits.resize(port + 1, 0);
        bits[port] |= uint8_t(1u << (channel % 8));
    }
}

// ------------------------------------------------------------ queued commands

bool PGME_SORVIK_ALGORITHM::queue(char code, std::initializer_list<uint32_t> values)
{
    // Nothing reaches the unit here. The command waits for flush, so the true returned by this and
    // the pin methods means queued, not carried out.
    auto command = std::make_unique<SET_PARAMETER_BUFFER>(code);
    for (uint32_t value : values)
        command->add_int(value);
    m_commands.push_back(std::move(command));
    return true;
}

bool PGME_SORVIK_ALGORITHM::delay(uint32_t us)
{
    return queue('y', {us});
}

// The count travels in 8 bits: longer runs go as several commands.
bool PGME_SORVIK_ALGORITHM::strobe_chn(int channel, uint32_t count)
{
    // A run of 600 becomes commands of 255, 255 and 90. A count of 0 queues nothing, which
    // set_csu_row_select_reg needs for the first row of a bank.
    for (; count > 0; count -= std::min(count, 255u))
        queue('L', {uint32_t(channel) << 8 | std::min(count, 255u)});
    return true;
}

bool PGME_SORVIK_ALGORITHM::mod_apu_dr(int channel, uint32_t level)
{
    // The channel sits above the low byte and the level in it: channel 5 driven high travels as
    // 0x0501.
    return queue('j', {uint32_t(channel) << 8 | (level & 0xFF)});
}

bool PGME_SORVIK_ALGORITHM::mod_apu_dr(uint32_t group, uint32_t first, uint32_t second)
{
    // Three fields in one value: group 2 with 64 and 0 travels as 0x00024000.
    return queue('N', {group << 16 | (first & 0xFF) << 8 | (second & 0xFF)});
}

bool PGME_SORVIK_ALGORITHM::mod_apu_io(int channel, uint32_t direction)
{
    return queue('i', {uint32_t(channel) << 8 | (direction & 0xFF)});
}

bool PGME_SORVIK_ALGORITHM::set_apu_io(uint32_t port, uint32_t value)
{
    return queue('k', {port, value});
}

bool PGME_SORVIK_ALGORITHM::set_apu_dr(uint32_t port, uint32_t value)
{
    return queue('l', {port, value});
}

const std::vector<PGMIO_ADAPTER_LINE>& PGME_SORVIK_ALGORITHM::sco_lines() const
{
    const std::vector<PGMIO_ADAPTER_LINE>* sco = m_adapter ? m_adapter->get_sco_list(device_number()) : nullptr;
    if (sco == nullptr)
        PGME_INTERNAL_ERROR("sco != NULL");
    return *sco;
}

bool PGME_SORVIK_ALGORITHM::read_csu_sco(uint32_t*)
{
    const std::vector<PGMIO_ADAPTER_LINE>& sco = sco_lines();
    // The command carries the number of output lines and then the port of each one. The answer
    // comes back only when the queue is sent, so the pointer argument is not used and send_batch
    // stores the sampled word.
    auto command = std::make_unique<SET_PARAMETER_BUFFER>('a');
    command->add_byte(uint8_t(sco.size()));
    for (const PGMIO_ADAPTER_LINE& line : sco)
        command->add_byte(uint8_t(get_chn_to_grp(line.channel)));
    m_commands.push_back(std::move(command));
    return true;
}

// One batch from m_commands[next]: up to 120 commands, at most 2999 data
// bytes. The replies of "a" commands lie back to back from the block's
// start; a refused batch's are not taken.
bool PGME_SORVIK_ALGORITHM::send_batch(size_t& next, const std::vector<uint32_t>& sco_masks, uint32_t* results,
                                       unsigned count, unsigned& k)
{
    // The block serves both ways: it carries the commands' data out and is then read for the
    // replies. Likewise length goes in as the bytes used and is read afterwards as the bytes
    // answered.
    std::vector<unsigned char> block(BATCH_BYTES, 0);
    std::string name;
    size_t used = 0;
    const size_t first = next;
    while (next < m_commands.size() && name.size() < BATCH_COMMANDS &&
           used + m_commands[next]->length() < BATCH_BYTES)
    {
        const SET_PARAMETER_BUFFER& command = *m_commands[next++];
        std::copy(command.data(), command.data() + command.length(), block.begin() + long(used));
        used += command.length();
        name += command.code();
    }
    // The parameter name is the string of command codes in queue order, closed by M: three delays
    // are sent as "yyyM".
    name += 'M';
    unsigned length = unsigned(used);
    const VJI_ERROR code = vji_get_parameter(m_chain, name.c_str(), block.data(), &length, unsigned(BATCH_BYTES));
    if (code != VJI_NO_ERROR)
    {
        decode_error(code);
        return false;
    }
    size_t reply = 0;
    for (size_t i = first; i < next; ++i)
    {
        // Only samples have reply bytes, so the other commands are skipped without moving the
        // reply position.
        if (m_commands[i]->code() != 'a')
            continue;
        if (results == nullptr)
            PGME_INTERNAL_ERROR("data != NULL");
        const size_t n = sco_masks.size();
        // The length is tested before the bytes are read: the block still holds the data sent, and
        // a short answer would otherwise be taken for samples.
        if (reply + n > length)
        {
            pgme_msg_debug("Programming unit answered %u of %u sampled bytes", length, unsigned(reply + n));
            return false;
        }
        uint32_t sampled = 0;
        // Bit n of the word is output line n, found by testing that line's port byte with its
        // mask. With three lines of which the first and third read set, the word is 5.
        for (size_t line = 0; line < n; ++line)
            if (block[reply + line] & sco_masks[line])
                sampled |= 1u << line;
        reply += n;
        // k runs on over all batches of one flush, since a row's samples may be split between
        // batches and batch_index needs the place in the whole row.
        if (k < count)
            results[batch_index(k, count)] = sampled;
        ++k;
    }
    return true;
}

bool PGME_SORVIK_ALGORITHM::flush(uint32_t* results, unsigned count)
{
    // Sends the queue in as many batches as it takes, in order, stopping at the first failure.
    // count has to equal the number of samples queued since the last flush; the check at the end
    // enforces it, so a plain flush with the default arguments may not have samples waiting.
    std::vector<uint32_t> sco_masks;
    for (const PGMIO_ADAPTER_LINE& line : sco_lines())
        if (sco_masks.size() < 32)
            sco_masks.push_back(line.mask);
    if (m_commands.empty())
        return true;
    bool result = true;
    unsigned k = 0;
    for (size_t next = 0; next < m_commands.size() && result;)
        result = send_batch(next, sco_masks, results, count, k);
    // The queue is emptied after a failure too, so that the next flush does not begin with the
    // remains of an abandoned sequence.
    m_commands.clear();
    // A refused batch leaves reads unfilled; the flush has failed already.
    if (result && k != count)
        PGME_INTERNAL_ERROR("data_index == count");
    return result;
}

// ------------------------------------------------------------ signals

bool PGME_SORVIK_ALGORITHM::signal(const char* pin, bool level)
{
    return mod_apu_dr(get_pin_to_channel(pin), level ? 1 : 0);
}

bool PGME_SORVIK_ALGORITHM::set_csu_mt(bool on) { return signal("MT", on); }
bool PGME_SORVIK_ALGORITHM::set_csu_ss(bool on) { return signal("SS", on); }
bool PGME_SORVIK_ALGORITHM::set_csu_sbi(bool on) { return signal("SS", on); }
bool PGME_SORVIK_ALGORITHM::set_csu_tm(bool on) { return signal("TM", on); }
// NTPW is active low: switching the pulse on drives the pin to 0.
bool PGME_SORVIK_ALGORITHM::set_csu_ntpw(bool on) { return signal("NTPW", !on); }
bool PGME_SORVIK_ALGORITHM::set_csu_be(bool on) { return signal("BE", on); }
bool PGME_SORVIK_ALGORITHM::set_csu_bem(bool on) { return signal("BEM", on); }

bool PGME_SORVIK_ALGORITHM::set_csu_lpt(bool on)
{
    signal("LPT1", on);
    // Device 415 gets LPT1 alone; for the others LPT2 moves together with it.
    if (device_number() != SK_BY_GROUPS)
    {
        char name[8];
        std::snprintf(name, sizeof name, "LPT%d", 2);
        signal(name, on);
    }
    return true;
}

// Device 415 moves its SK pin through group changes.
bool PGME_SORVIK_ALGORITHM::set_csu_sk(bool on)
{
    if (device_number() != SK_BY_GROUPS)
        return signal("SK", on);
    // SK is turned to input, given its new level and turned to output again, so the level is in
    // place before the pin drives. The group change before these steps is undone by the one after
    // them, which swaps the 64 and the 0. The group differs by direction: 2 for on, 9 for off.
    const uint32_t group = on ? 2 : 9;
    const int sk = get_pin_to_channel("SK");
    mod_apu_dr(group, 64, 0);
    mod_apu_io(sk, 0);
    mod_apu_dr(sk, on ? 1 : 0);
    mod_apu_io(sk, 1);
    return mod_apu_dr(group, 0, 64);
}

bool PGME_SORVIK_ALGORITHM::set_lines(const std::vector<PGMIO_ADAPTER_LINE>* lines, const char* what, uint32_t word)
{
    if (lines == nullptr)
        PGME_INTERNAL_ERROR(what);
    // All lines are set, not only those that change: a line goes high if its mask bit is in the
    // word and low otherwise, so a word of 0 brings them all down.
    for (const PGMIO_ADAPTER_LINE& line : *lines)
        mod_apu_dr(line.channel, (line.mask & word) != 0 ? 1 : 0);
    return true;
}

bool PGME_SORVIK_ALGORITHM::set_csu_sdin(uint32_t word)
{
    return set_lines(m_adapter ? m_adapter->get_sdin_list(device_number()) : nullptr, "sdin != NULL", word);
}

bool PGME_SORVIK_ALGORITHM::set_csu_rdin(uint32_t word)
{
    return set_lines(m_adapter ? m_adapter->get_rdin_list(device_number()) : nullptr, "rdin != NULL", word);
}

bool PGME_SORVIK_ALGORITHM::strobe_rck(uint32_t n) { return strobe_chn(get_pin_to_channel("RCK"), n); }
bool PGME_SORVIK_ALGORITHM::strobe_sck(uint32_t n) { return strobe_chn(get_pin_to_channel("SCK"), n); }

bool PGME_SORVIK_ALGORITHM::strobe_sk(uint32_t n)
{
    if (device_number() != SK_BY_GROUPS)
        return strobe_chn(get_pin_to_channel("SK"), n);
    set_csu_sk(true);
    return set_csu_sk(false);
}

// ------------------------------------------------------------ rows

// The register is cleared and a token shifted to the row.
bool PGME_SORVIK_ALGORITHM::set_csu_row_select_reg(uint32_t row)
{
    // Rows come in two banks of 128, and the word clocked in first chooses the bank. Row 5 takes
    // word 15 and 5 more clocks; row 130 takes word 16 and 2 more. The lines are brought to 0
    // before these clocks so that a single token travels. The 110 clocks of zeros at the start
    // push out the token of the row selected before.
    const bool upper = row >= BANK_ROWS;
    set_csu_rdin(0);
    strobe_rck(110);
    set_csu_rdin(upper ? 16 : 15);
    strobe_rck(1);
    set_csu_rdin(0);
    return strobe_rck(upper ? row - BANK_ROWS : row);
}

bool PGME_SORVIK_ALGORITHM::program_bytes_on_column(unsigned n, const uint32_t* care, uint32_t* data)
{
    // Bits outside the care mask become ones, which leaves their cells unprogrammed: care 0x0F
    // with data 0x05 gives 0xFFFFFFF5. The caller's array is changed in place, so for program the
    // column's own data keeps these ones.
    for (unsigned i = 0; i < n; ++i)
        data[i] |= ~care[i];
    return program_csu_row(data, n);
}

bool PGME_SORVIK_ALGORITHM::program_csu_row(uint32_t* words, unsigned n)
{
    if (n != 16 && n != ROW_POSITIONS)
        PGME_INTERNAL_ERROR("n == 16 || n == 80");
    std::vector<uint32_t> row(words, words + n);
    if (n == 16)
    {
        // Sixteen words are spread over every fifth position, 0, 5 and so on to 75. The positions
        // between are filled with ones so that nothing is programmed there. The work is done on a
        // copy, and the caller's words keep their order.
        row.assign(ROW_POSITIONS, ALL_ONES);
        for (unsigned i = 0; i < 16; ++i)
            row[5 * i] = words[i];
    }
    // The last position goes in first: after 80 shifts the word for position 0 is the one shifted
    // in last.
    for (unsigned k = 1; k <= ROW_POSITIONS; ++k)
    {
        set_csu_sdin(row[ROW_POSITIONS - k]);
        strobe_sck(1);
    }
    // The select and mode pins go up before the programming pulse and come down after it in
    // reverse order, so the pulse lies wholly inside them. Its length is the one last given to
    // set_voltages, in milliseconds, while delay takes microseconds.
    set_csu_sbi(true);
    set_csu_tm(true);
    set_csu_ntpw(true);
    delay(m_pulse_ms * 1000);
    set_csu_ntpw(false);
    set_csu_tm(false);
    set_csu_sbi(false);
    return strobe_sck(1);
}

bool PGME_SORVIK_ALGORITHM::read_csu_row(uint32_t* words, unsigned n)
{
    // Loads a pattern that marks one position in five, then samples the outputs 16 at a time. For
    // 80 words this takes five groups, the pattern moving on by one position between them; for 16
    // words the first group is enough. batch_index turns this order back into row order.
    set_csu_sdin(0);
    for (unsigned j = 0; j < ROW_POSITIONS; ++j)
    {
        if (j % 5 == 4)
        {
            set_csu_sdin(ALL_ONES);
            strobe_sck(1);
            set_csu_sdin(0);
        }
        else
            strobe_sck(1);
    }
    // m_column decides which lines are raised for the read: LPT for column 0, MT for the others.
    // Callers that read a column therefore set it first.
    if (m_column == 0)
        set_csu_lpt(true);
    else
        set_csu_mt(true);
    // The set-up is sent on its own, so a refusal ends the read before any sample is queued.
    if (!flush())
        return false;
    for (unsigned i = 0; i < n; ++i)
    {
        if (i % 16 == 0)
        {
            if (i > 0)
            {
                // Between groups the select falls, and a single SCK clock shifts the loaded
                // pattern on by one position. The first group needs no shift.
                set_csu_ss(false);
                delay(100);
                strobe_sck(1);
                delay(100);
            }
            // The first sample of a group follows the rise of SS inside an SK pulse; the 15 after
            // it need just one SK pulse each.
            set_csu_sk(true);
            delay(100);
            set_csu_ss(true);
            delay(100);
            set_csu_sk(false);
        }
        else
            strobe_sk(1);
        read_csu_sco(words);
    }
    // n samples have been queued, which is the count flush checks.
    const bool result = flush(words, n);
    // The lines are dropped whether or not the samples arrived. These moves only join the queue
    // here and go out with the next flush.
    set_csu_ss(false);
    set_csu_mt(false);
    set_csu_lpt(false);
    return result;
}

bool PGME_SORVIK_ALGORITHM::read_bytes_on_column(unsigned n, const uint32_t* mask, uint32_t* words)
{
    // The mask is applied even when the read failed, so the words are meaningful only if the
    // result is true.
    const bool result = read_csu_row(words, n);
    for (unsigned i = 0; i < n; ++i)
        words[i] &= mask[i];
    return result;
}

// The erase pulse lasts 100 times t_ms.
bool PGME_SORVIK_ALGORITHM::brelksorvik_bulk_erase(uint32_t t_ms, uint32_t mode)
{
    // Bit 0 of mode raises BEM during the pulse and bit 1 raises MT after it; erase passes 0 and
    // uses neither. BE and TM are up before the pulse starts and stay up until it has ended. With
    // a t_ms of 100 the pulse is 100 delays of 100 ms, 10 seconds in all.
    set_csu_tm(true);
    set_csu_be(true);
    set_csu_bem((mode & 1) != 0);
    delay(10);
    set_csu_ntpw(true);
    for (unsigned i = 0; i < 100; ++i)
        delay(t_ms * 1000);
    set_csu_ntpw(false);
    delay(4000);
    set_csu_mt((mode >> 1 & 1) != 0);
    delay(10);
    set_csu_be(false);
    set_csu_bem(false);
    delay(10);
    set_csu_tm(false);
    return set_csu_mt(false);
}

// ------------------------------------------------------------ supplies and modes

bool PGME_SORVIK_ALGORITHM::set_voltages(bool, uint32_t pulse_ms, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // The pulse length is kept here for program_csu_row. The queue is sent before the supplies
    // change, because the change acts at once and waiting pin moves would otherwise happen under
    // the new voltages.
    m_pulse_ms = pulse_ms;
    return flush() && m_hw->set_voltages(a, b, c, d) == VJI_NO_ERROR;
}

VJI_ERROR PGME_SORVIK_ALGORITHM::set_header_level(uint32_t level, uint32_t control)
{
    // As with the supplies, the level changes at once, so the pin moves queued before it have to
    // be sent first.
    if (!flush())
        return VJI_ERROR(1);
    return m_hw->set_header_level(level, control);
}

bool PGME_SORVIK_ALGORITHM::ext_program_setup(uint32_t mode, uint32_t pulse_ms, uint32_t vcc, uint32_t dac2_mv,
                                              uint32_t dac0_mv, uint32_t dac1_mv)
{
    // The unit's high-voltage outputs sag under load: they are set higher.
    dac0_mv = corrected(dac0_mv, 50);
    dac1_mv = corrected(dac1_mv, 12);
    dac2_mv = corrected(dac2_mv, 12);
    // The supplies reach set_voltages in another order: vcc, dac2, dac0, dac1. The mode step runs
    // even if they were refused, and flush stands first in the result so that its queued commands
    // are sent in that case too. Bit 0 of mode selects programming, and 0 selects normal
    // operation.
    const bool set = set_voltages(true, pulse_ms, vcc, dac2_mv, dac0_mv, dac1_mv);
    const bool moded = (mode & 1) ? ext_pgm_setup_prog(0) : ext_pgm_setup_normop(0);
    return flush() && set && moded;
}

bool PGME_SORVIK_ALGORITHM::ext_pgm_setup_prog(uint32_t)
{
    // 120 clocks of zeros are more than the register's 80 positions, so nothing from an earlier
    // row remains in it.
    set_csu_sdin(0);
    strobe_sck(120);
    return delay(1000);
}

bool PGME_SORVIK_ALGORITHM::ext_pgm_setup_normop(uint32_t)
{
    const bool header = set_header_level(255, 4) == VJI_NO_ERROR;
    std::vector<uint8_t> bits;
    // Only these four pins are to drive in normal operation. The remaining channels of the walked
    // ports get a direction bit of 0 and become inputs.
    port_bits({"NTPW", "EDT", "MTIN", "SK"}, bits);
    if (!flush())
        return false;
    // The switch acts at once, so the header level and earlier pin moves are sent before it. The
    // two delays and the directions between them are queued and leave with the caller's flush.
    const bool switched = m_hw->turn_switch(1) == VJI_NO_ERROR;
    delay(10000);
    if (m_adapter && m_adapter->get_port_count() > 2)
        for (unsigned port : ports())
            set_apu_io(port, port < bits.size() ? bits[port] : 0);
    delay(150000);
    return header && switched;
}

bool PGME_SORVIK_ALGORITHM::initialize_channels()
{
    // Brings the ports from a few driven pins to full operation in stages. The later steps index
    // by port number, so an adapter with fewer than 8 ports is refused.
    if (m_adapter == nullptr || m_adapter->get_port_count() < 8)
        PGME_INTERNAL_ERROR("invalid channel group");
    const std::vector<unsigned> walk = ports();
    std::vector<uint8_t> data_bits, io_bits;
    port_bits({"NTPW", "EDT"}, data_bits);
    port_bits({"NTPW", "EDT", "MTIN", "SK"}, io_bits);
    // Levels are queued before directions, so that a channel already has its level when it starts
    // to drive.
    for (unsigned port : walk)
        set_apu_dr(port, port < data_bits.size() ? data_bits[port] : 0);
    for (unsigned port : walk)
        set_apu_io(port, port < io_bits.size() ? io_bits[port] : 0);
    bool ok = set_header_level(1, 3) == VJI_NO_ERROR;
    delay(1000);
    // The call stands before "&& ok" so that the second level is set even if the first was
    // refused.
    ok = set_header_level(128, 3) == VJI_NO_ERROR && ok;
    const int mtin = get_pin_to_channel("MTIN");
    // For a moment MTIN is the only driven channel of its port; the table below then makes it an
    // input.
    if (mtin >= 0)
        set_apu_io(get_chn_to_grp(unsigned(mtin)), 1u << (mtin % 8));
    delay(1000);
    // Every channel drives but the device's outputs and MTIN.
    std::vector<uint8_t> table(m_adapter->get_port_count() + 1, 0xFF);
    // Clears a channel's bit in its port's direction byte: channel 42 turns the 0xFF of port 11
    // into 0xFB. A pin without a channel, -1, is ignored, which covers an adapter without MTIN.
    // The table is indexed by port number, hence its extra entry.
    auto input = [&](int channel) {
        if (channel < 0)
            return;
        const unsigned port = get_chn_to_grp(unsigned(channel));
        if (port < table.size())
            table[port] &= uint8_t(~(1u << (channel % 8)));
    };
    if (const std::vector<PGMIO_ADAPTER_LINE>* outputs = m_adapter->get_rdo_sdo_list(device_number()))
        for (const PGMIO_ADAPTER_LINE& line : *outputs)
            input(line.channel);
    for (const PGMIO_ADAPTER_LINE& line : sco_lines())
        input(line.channel);
    input(mtin);
    for (unsigned port : walk)
        set_apu_io(port, table[port]);
    return ok;
}

// ------------------------------------------------------------ identification

bool PGME_SORVIK_ALGORITHM::read_silicon_id()
{
    // The device is powered for normal operation, the channels are set up, and only then does it
    // go to programming mode with the supplies of words 5 to 8. A failure in one step skips those
    // after it.
    bool ok = ext_program_setup(0, 0, word(2), 0, 0, 0) && initialize_channels();
    ok = ok && ext_program_setup(1, 0, word(5), word(6), word(7), word(8));
    std::vector<uint32_t> bytes, row(ROW_POSITIONS);
    uint32_t row_address = 0;
    for (PGMIO_SORVIK_SIID_RECORD& record : info().data.siid_records)
    {
        record.output.resize(record.byte_count, 0);
        for (uint32_t j = 0; j < record.byte_count && ok; ++j)
        {
            // The whole row is read again for each byte of the record. row and row_address keep
            // the last read, and the search for another device below works from them.
            std::fill(row.begin(), row.end(), 0);
            set_csu_ad(record.row);
            ok = read_csu_row(row.data(), ROW_POSITIONS);
            row_address = record.row;
            const uint32_t byte = ok ? map_csu_siid_data(row.data(), record.first_byte + j) : 0;
            record.output[j] = byte;
            bytes.push_back(byte);
        }
    }
    // A failed read ends here: its bytes were never read.
    if (ok && compare_silicon_id(bytes))
    {
        // The voltage and pulse times are read only from a device whose ID matched, since they are
        // stored in the same chip.
        pgm_get_msr_parameters();
        return true;
    }
    // The silicon id of another device of the family: the file is for the
    // wrong device, and both are named.
    unsigned alternative = 0;
    // The search is made only after good reads. When it finds nothing, the general silicon ID
    // error is posted instead.
    if (const PGM_DEVICE* held = ok ? device_of_silicon_id(row, row_address, alternative) : nullptr)
    {
        const std::unique_ptr<PGMIO_SORVIK_INFO> other = PGMIO_SORVIK_INFO::create(*held, nullptr);
        pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
            DEVICE_NUMBER, "the file is for " + element()->get_device_name() +
                               ", but the device in the socket answers with silicon ID " +
                               other->silicon_id_text(alternative) + ", that of " + held->get_name()));
        return false;
    }
    pgme_post(MSG_PGME::E::DEVICE_SIID_ERROR(DEVICE_NUMBER));
    return false;
}

uint32_t PGME_SORVIK_ALGORITHM::map_csu_siid_data(const uint32_t* words, unsigned index)
{
    if (!sorvik_family(element()->get_device()))
        PGME_INTERNAL_ERROR("family is Sorvik");
    // The layout depends on the device number and stride. Here they are the expected device's;
    // device_of_silicon_id calls map_siid_byte with those of a candidate.
    return map_siid_byte(words, index, device_number(), info().device.siid_stride);
}

uint32_t PGME_SORVIK_ALGORITHM::map_siid_byte(const uint32_t* words, unsigned index, DEV_DEVICE_ENUM number,
                                              uint32_t siid_stride)
{
    // A stride of 0 is raised to 1, as it divides below.
    const uint32_t stride = std::max<uint32_t>(1, siid_stride);
    // Odd bytes lie in the upper half of the row, from position 40, and even ones in the lower. At
    // stride 4, byte 3 has base 40 and bit 1, so its bits 0 to 7 come from bit 1 of words 75, 70
    // and so on down to 40.
    const unsigned base = (index % 2 ? 40 : 0) + index / (2 * stride);
    // Devices 420 and 404 order the bits differently: byte 4 is at bit 1 and byte 8 at bit 6,
    // where the plain rule gives (index / 2) % stride.
    const unsigned b = unsigned(number) == 420 || unsigned(number) == 404 ? ((~(2 * index ^ index) & 4) | (index / 4)) % 32
                                                                          : (index / 2) % stride;
    uint32_t byte = 0;
    for (unsigned k = 0; k < 8; ++k)
    {
        // k is at most 7, so the subtraction cannot go below base. The test after it covers an
        // index so high that the position would lie past the row; such a bit reads as 0.
        const unsigned at = base + 35 - 5 * k;
        if (at < ROW_POSITIONS && (words[at] >> b & 1))
            byte |= 1u << k;
    }
    return byte;
}

bool PGME_SORVIK_ALGORITHM::compare_silicon_id(const std::vector<uint32_t>& bytes)
{
    const int alternative = info().matching_silicon_id(bytes);
    if (alternative < 0)
        return false;
    pgme_post(MSG_PGME::I::DISPLAY_SIID(int(element()->get_position() + 1),
                                        info().silicon_id_text(unsigned(alternative))));
    return true;
}

const PGM_DEVICE* PGME_SORVIK_ALGORITHM::device_of_silicon_id(const std::vector<uint32_t>& row, uint32_t row_address,
                                                             unsigned& alternative)
{
    // Reads nothing from the hardware: it decodes the row already held with the layout of each
    // other device of the family and asks whether that device knows the result. The expected
    // device is skipped, as its own comparison has failed.
    for (const PGM_DEVICE* candidate : PGM_DEVICE_INDEX::get_device_list())
    {
        const std::unique_ptr<PGMIO_SORVIK_INFO> other =
            candidate != nullptr ? PGMIO_SORVIK_INFO::create(*candidate, nullptr) : nullptr;
        if (!other || candidate == element()->get_device())
            continue;
        std::vector<uint32_t> bytes;
        bool same_row = true;
        for (const PGMIO_SORVIK_SIID_RECORD& record : other->data.siid_records)
        {
            // Only one row is at hand, so a candidate with a record in another row cannot be
            // judged and is passed over.
            same_row = same_row && record.row == row_address;
            for (uint32_t j = 0; j < record.byte_count; ++j)
                bytes.push_back(
                    map_siid_byte(row.data(), record.first_byte + j, other->number, other->device.siid_stride));
        }
        const int match = same_row ? other->matching_silicon_id(bytes) : -1;
        if (match >= 0)
        {
            alternative = unsigned(match);
            return candidate;
        }
    }
    return nullptr;
}

void PGME_SORVIK_ALGORITHM::pgm_get_msr_parameters()
{
    m_vcc = word(2);
    uint32_t timing = 0, voltage = 0;
    const std::vector<PGMIO_SORVIK_SIID_RECORD>& records = info().data.siid_records;
    if (sorvik_family(element()->get_device()) && !records.empty())
    {
        // Bytes 8 and 9 of the first record's row hold the timing and the voltage code. If the
        // file has no records both stay 0, and the values are worked out from codes of 0.
        uint32_t byte[2] = {0, 0};
        for (unsigned i = 0; i < 2; ++i)
        {
            uint32_t buffer[ROW_POSITIONS] = {};
            set_csu_ad(records.front().row);
            read_csu_row(buffer, ROW_POSITIONS);
            byte[i] = map_csu_siid_data(buffer, 8 + i);
        }
        timing = byte[0];
        voltage = byte[1];
    }
    // The timing byte holds the program index in its low 5 bits and the erase index in its top 3:
    // 0x43 is program index 3 and erase index 2. The voltage index is the top 3 bits of the other
    // byte.
    const unsigned program_index = timing & 0x1F, erase_index = timing >> 5 & 7, voltage_index = voltage >> 5 & 7;
    // In millivolts, from 11250 at index 0 to 13000 at index 7: a voltage byte of 0xA0 has index 5
    // and gives 12500, shown as 12.50v.
    m_vpp = 11250 + 250 * voltage_index;
    m_tprogram = pgmio_sorvik_program_tenths(timing);
    m_terase = pgmio_sorvik_erase_ms(timing);
    pgme_msg_debug("Using %s tables", "ZIDAZ");
    pgme_msg_debug("Vpp = %u.%u%uv (%u)", m_vpp / 1000, m_vpp / 100 % 10, m_vpp / 10 % 10, voltage_index);
    pgme_msg_debug("Tprogram = %u.%ums (%u)", m_tprogram / 10, m_tprogram % 10, program_index);
    pgme_msg_debug("Terase = %u.0ms (%u)", m_terase, erase_index);
    // The program time is in tenths of a millisecond up to this point. Less than 10 is raised to
    // 10, because the division below would make it a pulse of 0 ms.
    if (m_tprogram <= 9)
    {
        m_tprogram = 10;
        pgme_msg_debug("Forcing Tprogram to 1.0ms");
    }
    // From here on m_tprogram is in whole milliseconds, as set_voltages takes it; a fraction is
    // dropped, so 25 tenths become 2 ms.
    m_tprogram /= 10;
}

// ------------------------------------------------------------ device operations

bool PGME_SORVIK_ALGORITHM::erase()
{
    if (!flag(FLAG_ERASE))
        return true;
    // Erasing has upper limits of its own: a Vpp of 13000 read from the device is cut to 12500
    // here, while program uses it uncut. ext_program_setup then adds its correction to the limited
    // value.
    const uint32_t supply = std::min<uint32_t>(m_vcc, 4750);
    const uint32_t programming = std::min<uint32_t>(m_vpp, 12500);
    const bool set = ext_program_setup(1, m_tprogram, supply, 2000, programming, 0);
    pgme_msg_debug("Standard Bulk Erase...");
    if (!set || !brelksorvik_bulk_erase(m_terase, 0) || !flush())
        return false;
    // The pause is only queued. It goes out ahead of the next operation's commands, whose set-up
    // flushes before it changes the supplies.
    return delay(1000);
}

bool PGME_SORVIK_ALGORITHM::program()
{
    if (!flag(FLAG_PROGRAM))
    {
        percent(0, 0);
        return true;
    }
    pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(DEVICE_NUMBER));
    bool ok = ext_program_setup(1, m_tprogram, m_vcc, 0, m_vpp, 0);
    std::vector<PGMIO_COLUMN>& columns = info().data.columns;
    for (unsigned c = 0; c < columns.size() && ok; ++c)
    {
        PGMIO_COLUMN& column = columns[c];
        if (column.has_data)
        {
            // The column's place in the vector is its address on the device, so columns without
            // data are skipped but still counted.
            set_csu_ad(c);
            m_column = c;
            // One flush per column limits a refused command to that column and lets a user stop
            // take effect between columns, not in the middle of a pulse.
            ok = program_bytes_on_column(column.word_count, column.verify_mask.data(), column.data.data()) && flush();
            percent(c, unsigned(columns.size()));
        }
        if (ok && stopped())
            ok = false;
    }
    percent(0, 0);
    return ok;
}

bool PGME_SORVIK_ALGORITHM::secure()
{
    if (!flag(FLAG_SECURE))
        return true;
    pgme_msg_debug("secure device 1");
    bool ok = set_voltages(false, m_tprogram, m_vcc, 0, m_vpp, 0);
    for (PGMIO_COLUMN& column : info().data.security_columns)
    {
        // Each column from zeros: the don't-care bits that the last column
        // set would leave this column's security bits unprogrammed.
        std::vector<uint32_t> buffer(SECURITY_BUFFER_WORDS, 0);
        // The count is limited to the buffer, and program_csu_row accepts only 16 or 80 of these
        // words.
        const unsigned n = std::min<unsigned>(column.security_word_count, SECURITY_BUFFER_WORDS);
        set_csu_ad(column.row_address);
        // A zero under the verify mask is a bit to program: a mask of 0x03 turns the zero word
        // into 0xFFFFFFFC, which programs two bits. The columns after a failed one are still
        // tried, and the failure is kept in ok.
        const bool programmed = program_bytes_on_column(n, column.verify_mask.data(), buffer.data()) && flush();
        ok = ok && programmed;
    }
    return ok;
}

bool PGME_SORVIK_ALGORITHM::program_exam(bool verify_mode)
{
    pgme_msg_debug("exam for device %d", 1);
    // Reads the device column by column into read_back, for verify as well as for blank check. A
    // blank check compares on the way and stops after the first column with a programmed word; a
    // verify only collects, and count_fails compares afterwards.
    m_column = 0;
    PGM_CHAIN_ELEMENT* target = element();
    const uint32_t mask = target->get_operation_mask();
    // A verify or blank check asked for alone uses word 19 as the read supply for the whole
    // device. Beside other operations, the supply comes from a pair of words, the second of which
    // applies from the margin column on.
    const bool single = verify_mode ? mask == PGM_OP_VERIFY : mask == PGM_OP_BLANK_CHECK;
    const uint32_t first = single ? word(19) : word(verify_mode ? 14 : 24);
    const uint32_t second = single ? word(19) : word(verify_mode ? 15 : 25);
    bool ok = ext_program_setup(1, 0, word(2), first, m_vpp, 0);
    std::vector<PGMIO_COLUMN>& columns = info().data.columns;
    for (unsigned c = 0; c < columns.size() && ok; ++c)
    {
        // The supply changes once, just before column 89 is read. A second value of 0 keeps the
        // first one to the end.
        if (c == MARGIN_SWITCH_COLUMN && second != 0)
            ok = ext_program_setup(1, 0, word(2), second, m_vpp, 0);
        PGMIO_COLUMN& column = columns[c];
        if (ok && column.has_data)
        {
            const std::vector<uint32_t>& read_mask = verify_mode ? column.verify_mask : column.blank_mask;
            set_csu_ad(c);
            m_column = c;
            ok = read_bytes_on_column(column.word_count, read_mask.data(), column.read_back.data());
            if (ok && !verify_mode)
            {
                // This has to follow the read, which overwrites read_back, and precede the
                // comparison, which would otherwise count the SBI bit as programmed.
                check_sbi(target, columns);
                // An erased word reads as ones under its whole mask. The column is checked to its
                // end, so m_not_blank counts all its programmed words while m_first_fail keeps the
                // first.
                for (uint32_t i = 0; i < column.word_count; ++i)
                    if (column.read_back[i] != read_mask[i])
                    {
                        pgme_msg_debug("Blank-check failed at address %04X:%04X", c, column.row_address + i);
                        if (m_not_blank++ == 0)
                            m_first_fail = {.where = column_address(c, column.row_address + i),
                                            .read = column.read_back[i],
                                            .expected = read_mask[i]};
                        ok = false;
                    }
            }
        }
        percent(c, unsigned(columns.size()));
        if (ok && stopped())
            ok = false;
    }
    if (verify_mode && ok)
    {
        // Both steps adjust what was read, so they wait until all columns are in. The ignore-data
        // cells are set to the same state in the read-back and in the data, which makes them equal
        // for count_fails.
        check_sbi(target, columns);
        // An ignore-data cell holds no data: the file's bit there is not
        // compared, as the STAPL road leaves it out of the mask.
        process_ignore_data_locations(false, target);
        process_ignore_data_locations(true, target);
    }
    percent(0, 0);
    return ok;
}

bool PGME_SORVIK_ALGORITHM::blank_check()
{
    if (!flag(FLAG_BLANK))
        return true;
    percent(0, 0);
    pgme_post(MSG_PGME::I::PERFORMING_BLANK_CHECK_ON_DEVICE(DEVICE_NUMBER));
    // The count is cleared first because it later tells the two kinds of failure apart: nonzero
    // means a word read as programmed, and 0 that the pass ended for another reason.
    m_not_blank = 0;
    if (program_exam(false))
        return true;
    // A read the unit refused has named itself; a word that reads
    // programmed is named here.
    char erased[48] = "";
    if (m_not_blank != 0)
        std::snprintf(erased, sizeof erased, ": read 0x%X, erased 0x%X", unsigned(m_first_fail.read),
                      unsigned(m_first_fail.expected));
    pgme_post_verify_error(DEVICE_NUMBER - 1, true, m_not_blank != 0 ? m_first_fail.where + erased : "");
    return false;
}

bool PGME_SORVIK_ALGORITHM::verify()
{
    if (!flag(FLAG_VERIFY))
        return true;
    percent(0, 0);
    pgme_post(MSG_PGME::I::PERFORMING_VERIFY_ON_DEVICE("", DEVICE_NUMBER));
    // A pass that did not finish returns without a comparison, since part of read_back would not
    // be from this run.
    if (!program_exam(true))
        return false;
    // count_fails also fills m_first_fail, so it has to run before the message text is made.
    const unsigned fails = count_fails(true, element());
    if (fails == 0)
        return true;
    pgme_post_verify_error(DEVICE_NUMBER - 1, false, pgme_word_difference_text(m_first_fail, fails));
    return false;
}

unsigned PGME_SORVIK_ALGORITHM::count_fails(bool verify_mode, PGM_CHAIN_ELEMENT*)
{
    const bool ones_blank = word(WORD_ERASED_STATE) == 1;
    // Word 110 tells how an erased cell reads. If it is 1, a word is non-blank when a masked bit
    // is 0; otherwise, when a masked bit is 1.
    auto non_blank = [&](uint32_t x, uint32_t m) { return ones_blank ? (x & m) != m : (x & m) != 0; };
    unsigned fails = 0;
    bool data_shown = false, read_shown = false;
    const std::vector<PGMIO_COLUMN>& columns = info().data.columns;
    for (unsigned c = 0; c < columns.size(); ++c)
    {
        const PGMIO_COLUMN& column = columns[c];
        if (!column.has_data)
            continue;
        bool blank_mask_now = false;
        for (uint32_t i = 0; i < column.word_count; ++i)
        {
            // The first word of a column is compared under the verify mask. Until a non-blank word
            // has turned up in the data or the read-back, the words after it use the blank mask;
            // the columns after such a word use the verify mask throughout.
            const uint32_t m = blank_mask_now || !verify_mode ? column.blank_mask[i] : column.verify_mask[i];
            // The counter moves only on a mismatch, so its old value of 0 marks the first one,
            // which is kept for the message.
            if (((column.read_back[i] ^ column.data[i]) & m) != 0 && fails++ == 0)
            {
                m_first_fail = {.where = column_address(c, column.row_address + i),
                                .read = column.read_back[i] & m,
                                .expected = column.data[i] & m};
            }
            if (!data_shown && !read_shown)
            {
                data_shown = non_blank(column.data[i], column.blank_mask[i]);
                read_shown = non_blank(column.read_back[i], column.blank_mask[i]);
                blank_mask_now = true;
            }
        }
    }
    // A blank device against blank data passes.
    return fails && !data_shown && !read_shown ? 0 : fails;
}

void PGME_SORVIK_ALGORITHM::check_sbi(PGM_CHAIN_ELEMENT*, std::vector<PGMIO_COLUMN>& columns)
{
    unsigned column = 0, at = 0;
    uint32_t mask = 0;
    // A device without such a cell, or a cell outside the columns read, leaves everything as it
    // is.
    if (!pgmio_sorvik_sbi_cell(device_number(), column, at, mask) || column >= columns.size() ||
        at >= columns[column].read_back.size())
        return;
    uint32_t& read = columns[column].read_back[at];
    // The bit is forced to its erased value in the read-back only; the device and the file's data
    // are not touched.
    if (!(read & mask))
    {
        read |= mask;
        pgme_msg_debug("SBI bit changed");
    }
}

void PGME_SORVIK_ALGORITHM::process_ignore_data_locations(bool in_data, PGM_CHAIN_ELEMENT*)
{
    PGMIO_SORVIK_INFO& sorvik = info();
    // Either sign is enough to take ones as the erased state.
    const bool erases_to_ones = (word(0) & FLAG_ERASED_ONE) || word(WORD_ERASED_STATE) == 1;
    for (const PGMIO_SORVIK_REGION& region : sorvik.device.regions)
    {
        if (region.kind != PGMIO_SORVIK_IGNORE_DATA)
            continue;
        for (unsigned c = region.first_column;
             c < unsigned(region.first_column) + region.column_count && c < sorvik.data.columns.size(); ++c)
        {
            PGMIO_COLUMN& column = sorvik.data.columns[c];
            std::vector<uint32_t>& words = in_data ? column.data : column.read_back;
            // Regions give device addresses, while words are counted from the column's first
            // address: a region at 0x12 in a column that starts at 0x10 begins at word 2.
            const uint32_t from = region.first_address - column.row_address;
            // Only the bits of the region's mask change: with mask 0x0F, 0xA5 becomes 0xAF if
            // cells erase to ones and 0xA0 if they erase to zeros.
            for (uint32_t w = from; w < from + region.word_count && w < words.size(); ++w)
                words[w] = erases_to_ones ? words[w] | region.bit_mask : words[w] & ~region.bit_mask;
        }
    }
}

// ------------------------------------------------------------ the STAPL road

void PGME_SORVIK_ALGORITHM::pgme_sorvik_callback(const char*, const char*, int, int, PGM_CHAIN_ELEMENT*)
{
}

// An element of the pass, or a placeholder made from its device alone;
// false when a placeholder could not be completed.
bool PGME_SORVIK_ALGORITHM::appended(std::vector<PGM_CHAIN_ELEMENT*>& list,
                                     std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>>& owned, PGM_CHAIN_ELEMENT* element,
                                     bool itself)
{
    if (itself)
    {
        list.push_back(element);
        return true;
    }
    auto placeholder = std::make_unique<PGM_CHAIN_ELEMENT>(element->get_device());
    if (!PGM_CHAIN_ELEMENT::create_chain_element(placeholder.get(), true, nullptr, false, PGMIO_CONFIG_SCHEME(0), false,
                                                 false))
        return false;
    list.push_back(placeholder.get());
    // list holds plain pointers, so owned keeps the placeholder alive. Moving the unique_ptr does
    // not move the element, and the pointer just stored stays valid.
    owned.push_back(std::move(placeholder));
    return true;
}

// One pass plays one action for all its devices, so devices asked for
// different operations go in passes of their own, in the order their
// operations first appear (a blank-check-only pass first). A device asked
// for Verify beside one asked for Program would otherwise be erased and
// programmed in the other's action.
bool PGME_SORVIK_ALGORITHM::program_with_jam_file()
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    std::vector<uint32_t> passes;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        const uint32_t mask = element->get_operation_mask();
        if (!sorvik_family(element->get_device()) || mask == 0)
            continue;
        // All devices are checked before the first pass starts, so a request that cannot be served
        // stops the run with no device changed.
        if (!jam_file_serves(*element))
            return false;
        if (std::find(passes.begin(), passes.end(), mask) == passes.end())
            passes.push_back(mask);
    }
    const auto blank = std::find(passes.begin(), passes.end(), uint32_t(PGM_OP_BLANK_CHECK));
    // Only the blank-check pass moves and the others keep their order: Program, Verify,
    // Blank-Check becomes Blank-Check, Program, Verify.
    if (blank != passes.end())
        std::rotate(passes.begin(), blank, blank + 1);
    for (const uint32_t mask : passes)
        if (!run_jam_pass(mask))
            return false;
    return true;
}

// The generated file programs the security columns in its Program action
// only: a Secure asked without Program would be passed over.
bool PGME_SORVIK_ALGORITHM::jam_file_serves(const PGM_CHAIN_ELEMENT& element)
{
    const uint32_t mask = element.get_operation_mask();
    if ((mask & PGM_OP_SECURITY) == 0 || (mask & PGM_OP_PROGRAM) != 0)
        return true;
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
        int(element.get_position() + 1),
        "in JTAG mode its security bits are programmed only together with its design: ask for Program with "
        "Secure (PL), or secure it in the socket"));
    return false;
}

// The pass of the Sorvik devices asked for exactly `mask`: every other
// element stands in the file as a placeholder.
bool PGME_SORVIK_ALGORITHM::run_jam_pass(uint32_t mask)
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    std::vector<PGM_CHAIN_ELEMENT*> list;
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned;
    PGM_CHAIN_ELEMENT* examined = nullptr;
    unsigned examined_position = 0;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        PGM_CHAIN_ELEMENT* element = chain[i];
        const bool itself = sorvik_family(element->get_device()) && element->get_operation_mask() == mask;
        // One file can examine only one device, so a second in the same pass is an error. The
        // position kept is the one in the chain, which fits the list too because placeholders fill
        // the other places.
        if (itself && mask == PGM_OP_EXAMINE)
        {
            if (examined)
            {
                pgme_post(MSG_PGME::E::MUTLIPLE_EXAMINE());
                return false;
            }
            examined = element;
            examined_position = unsigned(i);
        }
        if (!appended(list, owned, element, itself))
            return false;
    }
    return program_jam_chain(list, examined != nullptr, examined_position, mask == PGM_OP_BLANK_CHECK, mask,
                             examined);
}

namespace {

// The pass's temporary file, removed on every path, Ctrl-C included.
struct TEMPORARY_FILE
{
    std::string path = gen_create_temp_file_with_extension(gen_get_temp_path(), "JAM", ".jbc");
    TEMPORARY_FILE() { gen_remove_on_signal(path); }
    ~TEMPORARY_FILE()
    {
        if (path.empty())
            return;
        // This call comes before the removal, while the path still names the file the constructor
        // registered.
        gen_keep_after_signal(path);
        std::remove(path.c_str());
    }
    // A copy would remove the file in its destructor while the first object still uses it.
    TEMPORARY_FILE(const TEMPORARY_FILE&) = delete;
    TEMPORARY_FILE& operator=(const TEMPORARY_FILE&) = delete;
};

}  // namespace

bool PGME_SORVIK_ALGORITHM::program_jam_chain(std::vector<PGM_CHAIN_ELEMENT*>& chain, bool examine,
                                              unsigned examine_position, bool blank_pass, unsigned action_mask,
                                              PGM_CHAIN_ELEMENT* examined)
{
    // Declared first and so destroyed last: the file outlives the element, player and driver that
    // work from it, and it goes on all the early returns as well.
    const TEMPORARY_FILE file;
    if (file.path.empty())
    {
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("Can't create a temporary STAPL file in " + gen_get_temp_path()));
        return false;
    }
    PGMIO_JAM writer;
    writer.set_blank_pass(blank_pass);
    writer.set_examine(examine);
    writer.set_examine_position(examine_position);
    if (!writer.create_output_file(&chain, file.path, true))
    {
        pgme_post(MSG_PGME::E::PROCESSING_ERROR("Can't write the STAPL file of the Sorvik devices"));
        return false;
    }
    // The player gets a single element that stands for the whole STAPL file. The devices behind it
    // are passed separately as the described chain.
    PGM_CHAIN_ELEMENT stapl;
    const std::string path = file.path;
    if (!PGM_CHAIN_ELEMENT::create_chain_element(&stapl, true, &path, false, PGMIO_CONFIG_SCHEME(0), false, false))
        return false;
    stapl.set_operation_mask(action_mask);
    PGME_JBI_ALGORITHM player(m_programmer, [](const char* key, const uint8_t*, long first, long second,
                                               PGM_CHAIN_ELEMENT* element) {
        pgme_sorvik_callback(key, "", int(first), int(second), element);
    });
    player.set_plain_messages(true);
    PGME_JBI driver(&player, m_programmer);
    driver.set_post_success(false);
    driver.set_described_chain(&chain);
    bool ok = driver.init(m_chain);
    if (ok)
    {
        // The type's bits choose the actions of a Program pass: 8 configures, 4 programs, and 12
        // does both in that order, the second only if the first succeeded.
        const unsigned type = stapl.get_bitfield() ? stapl.get_bitfield()->get_jam_device_type() : 0;
        // Examine has to be the entire mask, while the other operations are tested bit by bit in
        // order of precedence. Only the first that matches is played, so a mask with Verify and
        // Blank-Check runs the blank check.
        if (action_mask == PGM_OP_EXAMINE)
            ok = driver.jam_examine_one_part(&stapl, examined);
        else if (action_mask & PGM_OP_PROGRAM)
        {
            // Verify, blank check and security asked with Program run in
            // its action.
            if (type & 8)
                ok = driver.jam_configure_one_part(&stapl);
            if (ok && (type & 4))
                ok = driver.jam_program_one_part(&stapl);
        }
        else if (action_mask & PGM_OP_BLANK_CHECK)
            ok = driver.jam_blank_check_one_part(&stapl);
        else if (action_mask & PGM_OP_VERIFY)
            ok = driver.jam_verify_one_part(&stapl);
        else if (action_mask & PGM_OP_READ_CHECKSUM)
            ok = driver.jam_checksum_one_part(&stapl);
    }
    // The driver is ended after a failed init or action too, and the result returned is the one
    // from before it.
    driver.end();
    return ok;
}

// The run order's factory.
PGME_FAMILY_ALGORITHM* pgme_make_sorvik_algorithm(PGME_RUN_CONTEXT& run)
{
    // The object is handed over as a plain pointer and no reference is kept here, so deleting it
    // falls to the receiver.
    auto* algorithm = new PGME_SORVIK_ALGORITHM(run.engine, run.jtag_chain, run.vji_chain);
    algorithm->set_mode(run.mode);
    return algorithm;
}
