#include "sim_rendal_device.h"

#include "sim_bits.h"
#include "sim_json.h"
#include "sim_state_store.h"
#include "sim_crc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

SIM_MODEL_REGISTRATION registration("rendal",
                                    "a Rendal word-line CPLD programmed in system over JTAG, its cells kept in the "
                                    "board's state",
                                    SIM_MODEL_FACTORY(&SIM_RENDAL_DEVICE::create));

constexpr unsigned ENTER = 5, LEAVE = 7, ADDRESS = 10, ERASE = 11, PULSE = 12, READ = 15;
// The shared CPLD codes of the device database, for a board without them.
const std::pair<unsigned, uint64_t> default_codes[] = {
    {ENTER, 0x2CC}, {LEAVE, 0x201}, {ADDRESS, 0x203}, {ERASE, 0x2F2}, {PULSE, 0x2F4}, {READ, 0x205},
};
constexpr unsigned WORDS = 80;
constexpr unsigned SIID_FIRST_BYTE = 10;

bool read_text(const nlohmann::json& entry, const char* key, const char* fallback, std::string& value)
{
    const nlohmann::json given = entry.value(key, nlohmann::json(fallback));
    if (!given.is_string())
        return false;
    value = given.get<std::string>();
    return true;
}

// Column blocks of the register's zones: where the 80 bits of column block i
// sit, counted in blocks of 80.
unsigned folded(unsigned i)
{
    return (((i & 3) == 1 || (i & 3) == 2) ? 8u : 0u) | (i >> 1);
}

}  // namespace

std::unique_ptr<SIM_TAP_DEVICE> SIM_RENDAL_DEVICE::create(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    unsigned ir_length = 0;
    if (!read_ir_length(context, ir_length, error))
        return nullptr;
    auto device = std::make_unique<SIM_RENDAL_DEVICE>(context.name, ir_length);
    if (!device->read_entry(context, error) || !device->read_rendal_entry(context, error))
        return nullptr;
    return device;
}

SIM_RENDAL_DEVICE::SIM_RENDAL_DEVICE(const std::string& name, unsigned ir_length) : SIM_GENERIC_DEVICE(name, ir_length)
{
}

SIM_RENDAL_DEVICE::~SIM_RENDAL_DEVICE() = default;

bool SIM_RENDAL_DEVICE::read_rendal_entry(const SIM_MODEL_CONTEXT& context, std::string& error)
{
    const nlohmann::json& entry = context.entry;
    uint64_t n_col = 32, n_gia = 0, n_addr = 16, code = 0, msr8 = 0x1F, msr9 = 0xE0, siid_at = SIID_FIRST_BYTE,
             code_at = SIID_FIRST_BYTE + 8;
    std::string order, siid;
    if (!sim_json_number(entry, "n_col", 32, n_col, error) || !sim_json_number(entry, "n_gia", 0, n_gia, error) ||
        !sim_json_number(entry, "n_addr", 16, n_addr, error) ||
        !sim_json_number(entry, "silicon_code", 0, code, error) || !sim_json_number(entry, "msr8", 0x1F, msr8, error) ||
        !sim_json_number(entry, "msr9", 0xE0, msr9, error) ||
        !sim_json_number(entry, "program_us", 2000, m_program_us, error) ||
        !sim_json_number(entry, "erase_us", 10000, m_erase_us, error) ||
        !sim_json_number(entry, "silicon_id_at", SIID_FIRST_BYTE, siid_at, error) ||
        !sim_json_number(entry, "silicon_code_at", SIID_FIRST_BYTE + 8, code_at, error))
        return false;
    if (n_col == 0 || n_col > 32 || n_col % 2 != 0 || n_addr < 3 || n_addr > 320 || n_col * WORDS + n_gia > 4096)
        return error = "a rendal device has an even \"n_col\" of 2 to 32, an \"n_addr\" of 3 to 320 and at most "
                       "4096 register bits",
               false;
    if (!read_text(entry, "column_order", "plain", order) || (order != "plain" && order != "folded" &&
                                                               order != "interleaved"))
        return error = "a rendal device's \"column_order\" is \"plain\", \"folded\" or \"interleaved\"", false;
    if (!read_text(entry, "silicon_id", "", siid) || siid.size() > 8 || msr8 > 0xFF || msr9 > 0xFF ||
        code > 0xFFFFFFFF || siid_at > 300 || code_at > 300)
        return error = "a rendal device's \"silicon_id\" has at most 8 characters, its MSR bytes 8 bits and its "
                       "\"silicon_code\" 32",
               false;
    m_n_col = unsigned(n_col);
    m_n_gia = unsigned(n_gia);
    m_n_addr = unsigned(n_addr);
    m_interleaved = order == "interleaved";
    m_folded = order == "folded";
    m_code_at = unsigned(code_at);
    m_msr.assign(std::max(siid_at + 8, code_at + 4), 0xFF);
    m_msr[8] = uint8_t(msr8);
    m_msr[9] = uint8_t(msr9);
    siid.resize(8, ' ');
    for (unsigned k = 0; k < 8; ++k)
        m_msr[siid_at + k] = uint8_t(siid[k]);
    for (unsigned k = 0; k < 4; ++k)
        m_msr[code_at + k] = uint8_t(code >> (8 * k));
    build_register_map();
    m_local_cells.assign(size_t(m_n_addr) * line_bytes(), 0xFF);
    m_cells = m_local_cells.data();
    m_local_counts.assign(COUNT_FIXED + 2 * m_n_addr, 0);
    m_counts = m_local_counts.data();
    m_latch.assign(line_bytes(), 0xFF);
    const unsigned bits = cells_per_line();
    m_address = std::make_unique<SIM_SHIFT_REGISTER>(m_n_addr, SIM_SHIFT_REGISTER::CAPTURE(),
                                                     [this](const SIM_BIT_BUFFER& b) {
                                                         if (!m_isp)
                                                             return;
                                                         end_pulse();
                                                         int selected = -1, set = 0;
                                                         for (unsigned i = 0; i < m_n_addr; ++i)
                                                             if (b.get(i))
                                                             {
                                                                 ++set;
                                                                 selected = int(m_n_addr - 1 - i);
                                                             }
                                                         m_word_line = set == 1 ? selected : -1;
                                                         if (m_word_line >= 0)
                                                             ++address_counts()[m_word_line];
                                                     });
    m_data = std::make_unique<SIM_SHIFT_REGISTER>(
        bits, [this](SIM_BIT_BUFFER& b) { capture_line(b); },
        [this](const SIM_BIT_BUFFER& b) {
            std::memcpy(m_latch.data(), b.data(), line_bytes());
            // A read moves the address on to the next word line.
            if (m_isp && m_current == READ && m_word_line >= 0)
                m_word_line = m_word_line + 1 < int(m_n_addr) ? m_word_line + 1 : -1;
        });
    for (const auto& [number, fallback] : default_codes)
    {
        uint64_t value = fallback;
        if (context.described && context.described->numbered.count(number))
            value = context.described->numbered.at(number);
        m_codes.emplace_back(number, value);
        SIM_DATA_REGISTER* reg = number == ADDRESS ? m_address.get()
                                 : number == READ || number == PULSE ? m_data.get()
                                                                     : nullptr;
        define_instruction(value, "I" + std::to_string(number), reg);
    }
    return true;
}

// The device's wiring of register bits to cells: zone A the upper columns,
// zone B the interconnect cells (last first), zone C the lower columns.
void SIM_RENDAL_DEVICE::build_register_map()
{
    const unsigned h = m_n_col / 2;
    m_cell_of_bit.assign(cells_per_line(), 0);
    for (unsigned i = 0; i < h; ++i)
    {
        unsigned a = h - 1 - i, c = i;
        if (m_interleaved)
            a = c = (i & 7) ^ 4;
        if (m_folded)
        {
            a = h - 1 - folded(i);
            c = folded(i);
        }
        for (unsigned k = 0; k < WORDS; ++k)
        {
            m_cell_of_bit[80 * a + 79 - k] = (h + i) * WORDS + k;
            m_cell_of_bit[80 * h + m_n_gia + 80 * c + 79 - k] = i * WORDS + k;
        }
    }
    for (unsigned j = 0; j < m_n_gia; ++j)
        m_cell_of_bit[80 * h + m_n_gia - 1 - j] = m_n_col * WORDS + j;
}

unsigned SIM_RENDAL_DEVICE::number_of(uint64_t code) const
{
    for (const auto& [number, known] : m_codes)
        if (known == code)
            return number;
    return 0;
}

bool SIM_RENDAL_DEVICE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    if (!SIM_GENERIC_DEVICE::attach(store, prefix))
        return false;
    uint8_t* cells = store.region(prefix + ".cells", m_local_cells.size(),
                                  [](uint8_t* data, size_t size) { std::memset(data, 0xFF, size); });
    uint8_t* counts = store.region(prefix + ".counts", m_local_counts.size() * sizeof(uint32_t),
                                   [](uint8_t* data, size_t size) { std::memset(data, 0, size); });
    if (cells == nullptr || counts == nullptr)
        return false;
    m_cells = cells;
    m_counts = reinterpret_cast<uint32_t*>(counts);
    return true;
}

std::vector<SIM_FAULT_SWITCH> SIM_RENDAL_DEVICE::fault_switches() const
{
    std::vector<SIM_FAULT_SWITCH> switches = SIM_GENERIC_DEVICE::fault_switches();
    switches.push_back({"silicon_code", "the silicon id carries this 32-bit code",
                        sim_fault_number_up_to(UINT32_MAX)});
    switches.push_back({"no_silicon_id", "the MSR word line reads erased"});
    switches.push_back({"stuck_cell", "this cell ((word line << 16) | (column << 8) | word) will not program",
                        sim_fault_number_up_to(UINT64_MAX)});
    switches.push_back({"erase_stuck", "a bulk erase never completes"});
    return switches;
}

bool SIM_RENDAL_DEVICE::cell(unsigned word_line, unsigned index) const
{
    return sim_bits::get(m_cells + size_t(word_line) * line_bytes(), index);
}

void SIM_RENDAL_DEVICE::set_cell(unsigned word_line, unsigned index, bool erased)
{
    sim_bits::set(m_cells + size_t(word_line) * line_bytes(), index, erased);
}

// A cell of the MSR word line: erased but where the MSR bytes hold zeros.
bool SIM_RENDAL_DEVICE::msr_cell(unsigned index) const
{
    if (fault("no_silicon_id") != nullptr || index >= m_n_col * WORDS)
        return true;
    const unsigned column = index / WORDS, word = index % WORDS;
    std::vector<uint8_t> msr = m_msr;
    if (std::optional<uint64_t> code = fault_number("silicon_code"))
        for (unsigned k = 0; k < 4; ++k)
            msr[m_code_at + k] = uint8_t(*code >> (8 * k));
    for (unsigned k = 0; k < msr.size(); ++k)
    {
        const unsigned s = ((k & 1) ? 40 : 0) + k / (2 * m_n_col);
        const unsigned b = m_interleaved ? ((~((2 * k) ^ k) & 4) | (k >> 2)) : (k >> 1) % m_n_col;
        if (b != column || word < s || (word - s) % 5 != 0 || (word - s) / 5 >= 8)
            continue;
        return ((msr[k] >> (7 - (word - s) / 5)) & 1) != 0;
    }
    return true;
}

uint32_t SIM_RENDAL_DEVICE::column_word(unsigned word_line, unsigned k) const
{
    uint32_t word = 0;
    for (unsigned c = 0; c < m_n_col && word_line < m_n_addr; ++c)
        if (word_line + 1 == m_n_addr ? msr_cell(c * WORDS + k) : cell(word_line, c * WORDS + k))
            word |= 1u << c;
    return word;
}

void SIM_RENDAL_DEVICE::capture_line(SIM_BIT_BUFFER& bits)
{
    end_pulse();
    if (!m_isp || m_current != READ || m_word_line < 0)
        return;
    const unsigned line = unsigned(m_word_line);
    const bool hidden = line >= FIRST_DATA_LINE && line + 1 < m_n_addr && secured();
    for (unsigned r = 0; r < cells_per_line(); ++r)
    {
        const unsigned index = m_cell_of_bit[r];
        bits.set(r, hidden || (line + 1 == m_n_addr ? msr_cell(index) : cell(line, index)));
    }
}

// A cell of the security word line programmed protects the design: its word
// lines read as ones; the done column, the security line and the MSR stay
// readable.
bool SIM_RENDAL_DEVICE::secured() const
{
    for (unsigned i = 0; i < cells_per_line(); ++i)
        if (!cell(SECURITY_LINE, i))
            return true;
    return false;
}

uint64_t SIM_RENDAL_DEVICE::ir_capture_value() const
{
    m_ir_captured = true;
    return SIM_GENERIC_DEVICE::ir_capture_value();
}

void SIM_RENDAL_DEVICE::on_instruction(uint64_t code)
{
    // Only an instruction scan starts an operation; the board also selects
    // the current instruction again when it restores its state.
    const bool scanned = m_ir_captured;
    m_ir_captured = false;
    const unsigned number = number_of(code);
    if (!scanned && code == m_current_code)
        return;
    m_current_code = code;
    end_pulse();
    m_erasing = false;
    m_current = number;
    if (number == ENTER)
        m_isp = true;
    if (!m_isp || !scanned)
        return;
    switch (number)
    {
    case LEAVE: m_isp = false; break;
    case READ:
        if (m_word_line >= 0)
            ++read_load_counts()[m_word_line];
        break;
    case ERASE:
        m_erasing = true;
        m_erase_elapsed = 0;
        break;
    case PULSE:
        m_pulsing = true;
        m_pulse_done = false;
        m_pulse_line = m_word_line;
        m_pulse_us = 0;
        break;
    default: break;
    }
}

// A pulse ends with the next scan; one that did not last the program time
// leaves its cells as they were.
void SIM_RENDAL_DEVICE::end_pulse()
{
    if (m_pulsing && !m_pulse_done)
        ++counts()[COUNT_SHORT_PULSES];
    m_pulsing = false;
}

void SIM_RENDAL_DEVICE::apply_pulse()
{
    m_pulse_done = true;
    if (m_pulse_line < 0 || unsigned(m_pulse_line) + 1 >= m_n_addr)
        return;
    const std::optional<uint64_t> stuck = fault_number("stuck_cell");
    for (unsigned r = 0; r < cells_per_line(); ++r)
    {
        if (sim_bits::get(m_latch.data(), r))
            continue;
        const unsigned index = m_cell_of_bit[r];
        const uint64_t named = uint64_t(m_pulse_line) << 16 | uint64_t(index / WORDS) << 8 | (index % WORDS);
        if (stuck && *stuck == named && index < m_n_col * WORDS)
            continue;
        set_cell(unsigned(m_pulse_line), index, false);
    }
}

void SIM_RENDAL_DEVICE::on_time(uint64_t microseconds)
{
    if (m_pulsing && !m_pulse_done)
    {
        m_pulse_us += microseconds;
        if (m_pulse_us >= m_program_us)
            apply_pulse();
    }
    if (m_erasing && fault("erase_stuck") == nullptr)
    {
        m_erase_elapsed += microseconds;
        if (m_erase_elapsed >= m_erase_us)
        {
            std::memset(m_cells, 0xFF, size_t(m_n_addr - 1) * line_bytes());
            ++counts()[COUNT_ERASES];
            m_erasing = false;
        }
    }
}

void SIM_RENDAL_DEVICE::describe_state(SIM_STATE_LINES& lines) const
{
    SIM_GENERIC_DEVICE::describe_state(lines);
    std::vector<uint8_t> words;
    for (unsigned w = 2; w + 1 < m_n_addr; ++w)
        for (unsigned k = 0; k < WORDS; ++k)
        {
            const uint32_t word = column_word(w, k);
            for (unsigned b = 0; b < 4; ++b)
                words.push_back(uint8_t(word >> (8 * b)));
        }
    char text[64];
    std::snprintf(text, sizeof text, "crc32 %08X", unsigned(sim_crc32(0, words.data(), words.size())));
    lines.emplace_back("word lines", text);
    unsigned done = 0, secured_cells = 0;
    for (unsigned k = 0; k < WORDS; ++k)
        done += cell(0, k) ? 0 : 1;
    for (unsigned i = 0; i < cells_per_line(); ++i)
        secured_cells += cell(1, i) ? 0 : 1;
    std::snprintf(text, sizeof text, "%u of %u programmed", done, WORDS);
    lines.emplace_back("done column", text);
    std::snprintf(text, sizeof text, "%u of %u programmed", secured_cells, cells_per_line());
    lines.emplace_back("security", text);
    lines.emplace_back("reads", secured_cells != 0 ? "read protected" : "open");
    auto listed = [this](const uint32_t* counts) {
        std::string list;
        for (unsigned w = 0; w < m_n_addr; ++w)
            if (counts[w] != 0)
                list += (list.empty() ? "" : " ") + std::to_string(w) + ":" + std::to_string(counts[w]);
        return list.empty() ? std::string("none") : list;
    };
    lines.emplace_back("address scans", listed(address_counts()));
    lines.emplace_back("read loads", listed(read_load_counts()));
    lines.emplace_back("erases", std::to_string(counts()[COUNT_ERASES]));
    lines.emplace_back("short pulses", std::to_string(counts()[COUNT_SHORT_PULSES]));
}
