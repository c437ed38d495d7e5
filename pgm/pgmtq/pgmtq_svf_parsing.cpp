#include "pgmtq_svf_parsing.h"

#include "pgmtq.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_svf_numbers.h"
#include "pgmtq_svf_stream.h"
#include "settings.h"
#include "ztl_tokenizer.h"

#include <QSemaphore>

#include <algorithm>

namespace {

constexpr const char* k_source = "pgmtq_svf_parsing";
// Longer lines than a session log has end the reading as an error.
constexpr size_t k_max_line = 511;
constexpr int k_warning = 1;
constexpr int k_error = 2;
constexpr size_t k_max_states = 255;

// Stages of the scan checker.
enum : int
{
    SCAN_LENGTH = 0,
    SCAN_TDI_FIRST,
    SCAN_KEYWORD,
    SCAN_OPEN,
    SCAN_VALUE,
    SCAN_NOTHING_MORE
};
// Stages of the RUNTEST checker.
enum : int
{
    RT_CLAUSE = 0,
    RT_MAX_TIME,
    RT_MAX_UNIT,
    RT_END_STATE,
    RT_DONE
};
// Stages of the PIOMAP and PIO checkers.
enum : int
{
    PIO_OPEN = 0,
    PIO_ITEM,
    PIO_NAME,
    PIO_DONE
};

const char* const k_clauses[4] = {"TDI", "TDO", "MASK", "SMASK"};

// The register record of a scan command: SIR, SDR, HIR, HDR, TIR, TDR.
int register_of(uint32_t command)
{
    switch (command)
    {
    case PGMTQ_SVF_CMD_SIR: return 0;
    case PGMTQ_SVF_CMD_SDR: return 1;
    case PGMTQ_SVF_CMD_HIR: return 2;
    case PGMTQ_SVF_CMD_HDR: return 3;
    case PGMTQ_SVF_CMD_TIR: return 4;
    case PGMTQ_SVF_CMD_TDR: return 5;
    default: return -1;
    }
}

bool is_padding(uint32_t command)
{
    return register_of(command) >= 2;
}

int state_of(const std::string& token)
{
    // Converted once: a scan of a file asks for every token.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const QString& name : PGMTQ_SVF_STATE_QSTRING)
            list.push_back(name.toStdString());
        return list;
    }();
    const auto found = std::find(names.begin(), names.end(), token);
    return found == names.end() ? -1 : int(found - names.begin());
}

bool is_stable(int state)
{
    return state == PGMTQ_STATE_IRPAUSE || state == PGMTQ_STATE_DRPAUSE || state == PGMTQ_STATE_RESET ||
           state == PGMTQ_STATE_IDLE;
}

bool is_reserved_name(const std::string& name)
{
    const auto in = [&name](const std::string* words, int count) {
        return std::find(words, words + count, name) != words + count;
    };
    return in(PGMTQ_SVF_KEYWORD_SYNTAX, PGMTQ_SVF_KEYWORD_COUNT) ||
           in(PGMTQ_SVF_COMMAND_STRING, PGMTQ_SVF_COMMAND_COUNT) || state_of(name) >= 0;
}

// The line without its blanks and comment, upper case; empty when nothing is left.
std::string command_text(const std::string& raw)
{
    const size_t first = raw.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos || raw[first] == '!' || raw[first] == '/')
        return std::string();
    std::string text = raw.substr(first, raw.find_last_not_of(" \t\r\n\f\v") + 1 - first);
    // Whichever comment mark comes first: a "//" comment may well hold a "!".
    const size_t comment = std::min(text.find('!'), text.find('/'));
    if (comment != std::string::npos)
        text.resize(comment);
    // ASCII only, as the format is, whatever the locale says.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return text;
}

// Hexadecimal digits packed from the right, in (length / 8) + 1 bytes.
std::vector<unsigned char> pack_digits(const std::string& digits, uint32_t length)
{
    std::vector<unsigned char> bits(size_t(length) / 8 + 1, 0);
    size_t nibble = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++nibble)
    {
        const unsigned value = unsigned(std::isdigit(static_cast<unsigned char>(*it)) ? *it - '0' : *it - 'A' + 10);
        bits[nibble / 2] |= (nibble % 2) ? (value << 4) : value;
    }
    return bits;
}

}  // namespace

bool pgmtq_ends_in_line_feed(const std::string& path)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    std::string last;
    return fio_check_input_file(path, size, refused) &&
           (size == 0 || (fio_read_part(path, size - 1, 1, last, refused) && last == "\n"));
}

PGMTQ_SVF_PARSING::PGMTQ_SVF_PARSING() : m_svf_command(PGMTQ_SVF_MAX) {}

PGMTQ_SVF_PARSING::~PGMTQ_SVF_PARSING() = default;

void PGMTQ_SVF_PARSING::set_stream(unsigned char** buffer, QSemaphore* semaphore, uint32_t assembly_size)
{
    m_stream = buffer;
    m_semaphore = semaphore;
    m_assembly_size = assembly_size;
}

void PGMTQ_SVF_PARSING::set_user_force_stop()
{
    QWriteLocker lock(&m_user_stop_lock);
    m_user_force_stop = true;
}

void PGMTQ_SVF_PARSING::set_executor_force_stop()
{
    QWriteLocker lock(&m_executor_stop_lock);
    m_executor_force_stop = true;
}

bool PGMTQ_SVF_PARSING::stopping()
{
    QReadLocker executor(&m_executor_stop_lock);
    QReadLocker user(&m_user_stop_lock);
    m_stopped = m_stopped || m_executor_force_stop || m_user_force_stop;
    return m_stopped;
}

uint32_t PGMTQ_SVF_PARSING::assembled_size(const FIO_PATH& file)
{
    PGMTQ_SVF_PARSING counter;
    counter.set_file(file);
    counter.m_assembly_size = PGMTQ_SVF_MAX_STREAM;
    counter.parse_session_log();
    return counter.m_current_assembly_index;
}

uint64_t PGMTQ_SVF_PARSING::stream_capacity(const FIO_PATH& file, uint32_t lines, uint32_t size)
{
    PGMTQ_SVF_PARSING counter;
    counter.set_file(file);
    return counter.count_stream_capacity(lines, size);
}

uint64_t PGMTQ_SVF_PARSING::count_stream_capacity(uint32_t lines, uint32_t size)
{
    m_stream = nullptr;
    m_assembly_size = PGMTQ_SVF_MAX_STREAM;
    parse_session_log();
    return std::max<uint64_t>(uint64_t(lines) + size, m_current_assembly_index);
}

void PGMTQ_SVF_PARSING::run()
{
    const bool parsed = parse_session_log();
    if (stopping())
        return;
    if (parsed)
        emit emit_set_total_command(m_total_command);
    else
        emit emit_parser_error();
}

void PGMTQ_SVF_PARSING::report(const QString& text, int type)
{
    if (m_stream)
        emit emit_update_session_log(text, type);
}

bool PGMTQ_SVF_PARSING::parse_session_log()
{
    reset_checkers();
    m_piomap_defined = false;
    m_piomap_count = 0;
    m_svf_command = PGMTQ_SVF_MAX;
    emit emit_set_total_command(0);
    bool ok = true;
    uint32_t line_number = 0;
    uint32_t last_percent = 0;
    const auto take = [&](const std::string& line, unsigned) {
        ++line_number;
        if (m_total_lines)
        {
            const uint32_t percent = uint32_t(uint64_t(line_number) * 100 / m_total_lines);
            if (percent != last_percent)
                emit emit_update_progress(QString("Parsing Progress: %0 %").replace("%0", QString::number(percent)));
            last_percent = percent;
        }
        ok = line.size() <= k_max_line && parse_line(line, line_number);
        stopping();
        return ok && !m_stopped;
    };
    // A log that cannot be read (none, a FIFO, a folder) is no empty log.
    const std::string path = m_file.fullpath();
    FIO_READ_ERROR refused;
    const FIO_LINE_LIMITS limits = {.max_bytes = PGMTQ_MAX_SESSION_LOG_BYTES, .max_line = PGMTQ_MAX_SESSION_LOG_BYTES};
    if (!fio_read_lines(path, limits, take, refused))
    {
        if (refused.fault != FIO_READ_FAULT::STOPPED)
            report(QString::fromStdString(refused.message), k_error);
        return false;
    }
    if (pgmtq_ends_in_line_feed(path))
        take(std::string(), 0);
    if (!ok || m_stopped)
        return false;
    // A file cut off inside a command did not say what it meant; playing
    // the rest as a success would hide a check that never ran.
    if (m_svf_command != PGMTQ_SVF_MAX)
    {
        report(QString("Invalid command termination at line %1").arg(line_number), k_error);
        return false;
    }
    m_total_command = m_commands_written + 1;
    const uint32_t length = m_current_assembly_index + PGMTQ_SVF_END_RECORD_SIZE;
    if (length > m_assembly_size)
    {
        report(QString("Invalid command at line %1").arg(line_number), k_error);
        return false;
    }
    append_byte(PGMTQ_SVF_END);
    append_integer(PGMTQ_SVF_END_MARKER);
    append_integer(m_total_command);
    append_integer(length);
    release_semaphore(PGMTQ_SVF_END_RECORD_SIZE);
    hand_over();
    emit emit_update_progress(QStringLiteral("Parsing Progress: 100 %"));
    return true;
}

bool PGMTQ_SVF_PARSING::parse_line(const std::string& raw, uint32_t line)
{
    const std::string text = command_text(raw);
    ZTL_TOKENIZER tokens(text, " \t/", "();");
    std::string token;
    while (tokens.next(&token))
        if (!handle_token(token, line))
            return false;
    return true;
}

bool PGMTQ_SVF_PARSING::handle_token(const std::string& token, uint32_t line)
{
    if (m_svf_command == PGMTQ_SVF_MAX)
        return start_command(token, line);
    if (token == ";")
        return end_command(line);
    return check_token(token);
}

bool PGMTQ_SVF_PARSING::start_command(const std::string& token, uint32_t line)
{
    const auto word = std::find(PGMTQ_SVF_COMMAND_STRING, PGMTQ_SVF_COMMAND_STRING + PGMTQ_SVF_COMMAND_COUNT, token);
    if (word == PGMTQ_SVF_COMMAND_STRING + PGMTQ_SVF_COMMAND_COUNT)
    {
        report(QString("Invalid command at line %1").arg(line), k_error);
        return false;
    }
    m_svf_command = uint32_t(word - PGMTQ_SVF_COMMAND_STRING);
    m_command_code = PGMTQ_SVF_COMMAND_ASSEMBLY[m_svf_command];
    m_complete = false;
    if (m_svf_command == PGMTQ_SVF_CMD_FREQUENCY)
        m_frequency = 0;
    if (m_svf_command == PGMTQ_SVF_CMD_PIOMAP)
    {
        m_piomap_defined = false;
        m_piomap_count = 0;
    }
    return true;
}

bool PGMTQ_SVF_PARSING::end_command(uint32_t line)
{
    if (!m_complete)
    {
        report(QString("Invalid command termination at line %1").arg(line), k_error);
        return false;
    }
    if (!write_command())
    {
        // Only a file that changed since it was measured gets here.
        report(QString("Invalid command at line %1").arg(line), k_error);
        return false;
    }
    reset_checkers();
    m_svf_command = PGMTQ_SVF_MAX;
    return true;
}

void PGMTQ_SVF_PARSING::reset_checkers()
{
    m_stage = 0;
    m_complete = false;
    m_active_clk = 0;
    m_clauses_seen = 0;
    m_clause = -1;
    m_digits.clear();
    for (std::vector<unsigned char>& data : m_data)
        data.clear();
    m_states.clear();
    m_clock_count = 0;
    m_runtest_flags = 0;
    m_run_state = m_runtest_end_state = 0;
    m_pending_number.clear();
    m_runtest_tokens = 0;
    m_after_sck = false;
    m_piomap_names.clear();
    m_pio_direction = -1;
}

bool PGMTQ_SVF_PARSING::check_token(const std::string& token)
{
    bool* complete = &m_complete;
    if (register_of(m_svf_command) >= 0)
        return checking_shift_register_syntax(complete, token);
    switch (m_svf_command)
    {
    case PGMTQ_SVF_CMD_ENDIR:
    case PGMTQ_SVF_CMD_ENDDR: return checking_end_shift_register_syntax(complete, token);
    case PGMTQ_SVF_CMD_STATE: return checking_state_syntax(complete, token);
    case PGMTQ_SVF_CMD_RUNTEST: return checking_runtest_syntax(complete, token);
    case PGMTQ_SVF_CMD_FREQUENCY: return checking_frequecy_syntax(complete, token);
    case PGMTQ_SVF_CMD_TRST: return checking_test_reset_syntax(complete, token);
    case PGMTQ_SVF_CMD_PIOMAP: return checking_piomap_syntax(complete, token);
    case PGMTQ_SVF_CMD_PIO: return checking_pio_syntax(complete, token);
    default: PGMTQ_INTERNAL_ERROR("m_svf_command < PGMTQ_SVF_MAX", k_source);
    }
    return false;
}

bool PGMTQ_SVF_PARSING::checking_shift_register_syntax(bool* complete, const std::string& token)
{
    const bool padding = is_padding(m_svf_command);
    switch (m_stage)
    {
    case SCAN_LENGTH:
    {
        // Three arrays of a length that the stream cannot hold are never made.
        if (!svf_decimal(token, &m_active_clk) || (!padding && m_active_clk == 0) ||
            (uint64_t(m_active_clk) + 7) / 8 > PGMTQ_SVF_MAX_STREAM / 3)
            return false;
        uint32_t& previous = m_previous_length[register_of(m_svf_command)];
        const bool same = m_active_clk == previous;
        previous = m_active_clk;
        if (padding && m_active_clk == 0)
            m_stage = SCAN_NOTHING_MORE;
        else
            m_stage = same ? SCAN_KEYWORD : SCAN_TDI_FIRST;
        *complete = m_stage != SCAN_TDI_FIRST;
        return true;
    }
    case SCAN_NOTHING_MORE:
        report(QStringLiteral("No TDI, TDO, MASK and SMASK should be specified"), k_error);
        return false;
    case SCAN_TDI_FIRST:
        if (token != "TDI")
        {
            report(QStringLiteral("Shift length had changed, TDI must be specified first"), k_error);
            return false;
        }
        [[fallthrough]];
    case SCAN_KEYWORD:
    {
        const auto clause = std::find(std::begin(k_clauses), std::end(k_clauses), token);
        const int index = int(clause - std::begin(k_clauses));
        if (clause == std::end(k_clauses) || (m_clauses_seen & (1u << index)))
            return false;
        if (index == 3 && !padding)
            report(QStringLiteral("SMASK command is not supported"), k_warning);
        m_clauses_seen |= 1u << index;
        m_clause = index;
        m_stage = SCAN_OPEN;
        *complete = false;
        return true;
    }
    case SCAN_OPEN:
        if (token != "(")
            return false;
        m_digits.clear();
        m_stage = SCAN_VALUE;
        return true;
    case SCAN_VALUE:
        if (token == ")")
        {
            if (m_digits.empty())
                return false;
            if (m_clause < 3)
            {
                m_data[m_clause] = pack_digits(m_digits, m_active_clk);
                m_command_code |= (1u << m_clause);
            }
            m_stage = SCAN_KEYWORD;
            *complete = true;
            return true;
        }
        if (!std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isxdigit(c); }))
            return false;
        m_digits += token;
        return uint64_t(m_digits.size()) * 4 <= uint64_t(m_active_clk) + 4;
    default: return false;
    }
}

bool PGMTQ_SVF_PARSING::checking_end_shift_register_syntax(bool* complete, const std::string& token)
{
    const int state = state_of(token);
    if (*complete || !is_stable(state))
        return false;
    m_end_state = static_cast<unsigned char>(state);
    *complete = true;
    return true;
}

bool PGMTQ_SVF_PARSING::checking_state_syntax(bool* complete, const std::string& token)
{
    // The record counts its states in one byte.
    const int state = state_of(token);
    if (state < 0 || size_t(m_states.size()) >= k_max_states)
        return false;
    m_states.append(static_cast<unsigned char>(state));
    *complete = true;
    return true;
}

bool PGMTQ_SVF_PARSING::checking_runtest_syntax(bool* complete, const std::string& token)
{
    const bool first = m_runtest_tokens++ == 0;
    constexpr unsigned char k_timed = PGMTQ_RUNTEST_TCK | PGMTQ_RUNTEST_SCK | PGMTQ_RUNTEST_MIN_TIME;
    switch (m_stage)
    {
    case RT_END_STATE:
    {
        const int state = state_of(token);
        if (!is_stable(state))
            return false;
        m_runtest_end_state = static_cast<unsigned char>(state);
        m_runtest_flags |= PGMTQ_RUNTEST_END_STATE;
        m_stage = RT_DONE;
        *complete = true;
        return true;
    }
    case RT_MAX_TIME:
        m_stage = RT_MAX_UNIT;
        return svf_scientific(token);
    case RT_MAX_UNIT:
        if (token != "SEC")
            return false;
        m_runtest_flags |= PGMTQ_RUNTEST_MAX_TIME;
        m_after_sck = false;
        m_stage = RT_CLAUSE;
        *complete = true;
        return true;
    case RT_DONE: return false;
    default: break;
    }
    if (!m_pending_number.empty())
    {
        *complete = runtest_unit(token);
        return *complete;
    }
    const int state = state_of(token);
    if (first && is_stable(state))
    {
        m_run_state = static_cast<unsigned char>(state);
        m_runtest_flags |= PGMTQ_RUNTEST_RUN_STATE;
        return true;
    }
    if (token == "MAXIMUM" || token == "ENDSTATE")
    {
        const unsigned char flag = token == "MAXIMUM" ? PGMTQ_RUNTEST_MAX_TIME : PGMTQ_RUNTEST_END_STATE;
        if (!(m_runtest_flags & k_timed) || (m_runtest_flags & flag))
            return false;
        m_stage = token == "MAXIMUM" ? RT_MAX_TIME : RT_END_STATE;
        *complete = false;
        return true;
    }
    // Directly after an SCK clause only MAXIMUM or ENDSTATE may come.
    if (m_after_sck || !svf_scientific(token))
        return false;
    m_pending_number = token;
    *complete = false;
    return true;
}

// The unit after a RUNTEST number: a count of TCK or SCK, or a time in SEC.
bool PGMTQ_SVF_PARSING::runtest_unit(const std::string& unit)
{
    const std::string number = m_pending_number;
    m_pending_number.clear();
    uint32_t count = 0;
    unsigned char flag = 0;
    if (unit == "TCK" || unit == "SCK")
    {
        if (!svf_decimal(number, &count))
            return false;
        flag = unit == "TCK" ? PGMTQ_RUNTEST_TCK : PGMTQ_RUNTEST_SCK;
    }
    else if (unit == "SEC")
        flag = PGMTQ_RUNTEST_MIN_TIME;
    if (flag == 0 || (m_runtest_flags & flag))
        return false;
    if (flag == PGMTQ_RUNTEST_TCK)
        m_clock_count = count;
    m_runtest_flags |= flag;
    m_after_sck = flag == PGMTQ_RUNTEST_SCK;
    return true;
}

bool PGMTQ_SVF_PARSING::checking_frequecy_syntax(bool* complete, const std::string& token)
{
    if (m_stage == 0)
    {
        m_stage = 1;
        return svf_frequency(token, &m_frequency);
    }
    if (m_stage != 1 || token != "HZ")
        return false;
    m_stage = 2;
    *complete = true;
    return true;
}

bool PGMTQ_SVF_PARSING::checking_test_reset_syntax(bool* complete, const std::string& token)
{
    if (*complete || (token != "ON" && token != "OFF" && token != "Z" && token != "ABSENT"))
        return false;
    *complete = true;
    return true;
}

bool PGMTQ_SVF_PARSING::checking_piomap_syntax(bool* complete, const std::string& token)
{
    switch (m_stage)
    {
    case PIO_OPEN:
        m_stage = PIO_ITEM;
        return token == "(";
    case PIO_ITEM:
        if (token == ")" && !m_piomap_names.isEmpty())
        {
            m_piomap_count = uint32_t(m_piomap_names.size());
            m_stage = PIO_DONE;
            *complete = true;
            return true;
        }
        m_stage = PIO_NAME;
        return token == "IN" || token == "OUT" || token == "INOUT";
    case PIO_NAME:
    {
        const QString name = QString::fromStdString(token);
        if (is_reserved_name(token) || m_piomap_names.contains(name))
            return false;
        m_piomap_names.append(name);
        m_stage = PIO_ITEM;
        return true;
    }
    default: return false;
    }
}

bool PGMTQ_SVF_PARSING::checking_pio_syntax(bool* complete, const std::string& token)
{
    if (!m_piomap_defined)
    {
        report(QStringLiteral("Must define PIOMAP before PIO"), k_error);
        return false;
    }
    switch (m_stage)
    {
    case PIO_OPEN:
        m_stage = PIO_ITEM;
        return token == "(";
    case PIO_ITEM:
        if (token.find_first_not_of("HLZUDX") != std::string::npos)
            return false;
        if (token.size() != m_piomap_count)
        {
            report(QStringLiteral("Invalid PIOMAP size"), k_error);
            return false;
        }
        m_stage = PIO_NAME;
        return true;
    case PIO_NAME:
        m_stage = PIO_DONE;
        *complete = token == ")";
        return *complete;
    default: return false;
    }
}

uint32_t PGMTQ_SVF_PARSING::command_size() const
{
    if (register_of(m_svf_command) >= 0)
    {
        const uint64_t arrays = m_active_clk ? __builtin_popcount(m_command_code & 0x07) : 0;
        return uint32_t(std::min<uint64_t>(5 + arrays * ((uint64_t(m_active_clk) + 7) / 8), UINT32_MAX));
    }
    switch (m_svf_command)
    {
    case PGMTQ_SVF_CMD_ENDIR:
    case PGMTQ_SVF_CMD_ENDDR: return 2;
    case PGMTQ_SVF_CMD_STATE: return uint32_t(m_states.size()) + 2;
    case PGMTQ_SVF_CMD_RUNTEST:
        return (m_runtest_flags & PGMTQ_RUNTEST_TCK) ? 6 + !!(m_runtest_flags & PGMTQ_RUNTEST_RUN_STATE) +
                                                           !!(m_runtest_flags & PGMTQ_RUNTEST_END_STATE)
                                                     : 0;
    case PGMTQ_SVF_CMD_FREQUENCY: return cfg_is_on("pgmtq_force_no_freq_setting_support", false) ? 0 : 5;
    default: return 0;
    }
}

// Appends the finished command; false when it does not fit the buffer.
bool PGMTQ_SVF_PARSING::write_command()
{
    if (m_svf_command == PGMTQ_SVF_CMD_PIOMAP)
        m_piomap_defined = true;
    if (m_svf_command == PGMTQ_SVF_CMD_RUNTEST && !(m_runtest_flags & PGMTQ_RUNTEST_TCK))
        report(QStringLiteral("Command RUNTEST only supports Test Clock"), k_warning);
    const uint32_t size = command_size();
    if (size == 0)
        return true;
    if (uint64_t(m_current_assembly_index) + size + PGMTQ_SVF_END_RECORD_SIZE > m_assembly_size)
        return false;
    switch (m_svf_command)
    {
    case PGMTQ_SVF_CMD_STATE: writing_state_assembly(); break;
    case PGMTQ_SVF_CMD_RUNTEST: writing_runtest_assembly(); break;
    case PGMTQ_SVF_CMD_FREQUENCY: writing_frequency_assembly(); break;
    case PGMTQ_SVF_CMD_ENDIR:
    case PGMTQ_SVF_CMD_ENDDR:
        append_byte(m_command_code);
        append_byte(m_end_state);
        release_semaphore(2);
        break;
    default: writing_shift_register_assembly(); break;
    }
    hand_over();
    ++m_commands_written;
    return true;
}

void PGMTQ_SVF_PARSING::writing_shift_register_assembly()
{
    append_byte(m_command_code);
    append_integer(m_active_clk);
    release_semaphore(5);
    if (m_active_clk == 0)
        return;
    for (int clause = 0; clause < 3; ++clause)
        if (m_command_code & (1u << clause))
        {
            append_bits(m_data[clause], m_active_clk);
            release_semaphore(uint32_t((uint64_t(m_active_clk) + 7) / 8));
        }
}

void PGMTQ_SVF_PARSING::writing_state_assembly()
{
    append_byte(m_command_code);
    append_byte(static_cast<unsigned char>(m_states.size()));
    for (unsigned char state : m_states)
        append_byte(state);
    release_semaphore(uint32_t(m_states.size()) + 2);
}

void PGMTQ_SVF_PARSING::writing_runtest_assembly()
{
    uint32_t count = m_clock_count;
    if (cfg_is_on("pgmtq_auto_adjust_runtest_tck", false) && m_frequency >= 1 && m_frequency <= 7999999)
    {
        // At most the longest count the record holds: a wrapped product would run fewer clocks than asked.
        const uint32_t factor = 8000000 / m_frequency;
        if (factor > 1)
            count = uint32_t(std::min<uint64_t>(uint64_t(count) * factor, UINT32_MAX));
    }
    append_byte(m_command_code);
    append_byte(m_runtest_flags);
    release_semaphore(2);
    append_integer(count);
    release_semaphore(4);
    if (m_runtest_flags & PGMTQ_RUNTEST_RUN_STATE)
    {
        append_byte(m_run_state);
        release_semaphore(1);
    }
    if (m_runtest_flags & PGMTQ_RUNTEST_END_STATE)
    {
        append_byte(m_runtest_end_state);
        release_semaphore(1);
    }
}

void PGMTQ_SVF_PARSING::writing_frequency_assembly()
{
    append_byte(m_command_code);
    append_integer(m_frequency);
    release_semaphore(5);
}

void PGMTQ_SVF_PARSING::append_byte(unsigned char byte)
{
    if (m_stream)
        (*m_stream)[m_written_index] = byte;
    ++m_written_index;
}

void PGMTQ_SVF_PARSING::append_integer(uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        append_byte(static_cast<unsigned char>(value >> shift));
}

void PGMTQ_SVF_PARSING::append_bits(const std::vector<unsigned char>& bits, uint32_t length)
{
    const size_t bytes = (size_t(length) + 7) / 8;
    if (m_stream)
        std::copy(bits.begin(), bits.begin() + ptrdiff_t(bytes), *m_stream + m_written_index);
    m_written_index += uint32_t(bytes);
}

void PGMTQ_SVF_PARSING::release_semaphore(uint32_t size)
{
    if (!m_stream)
    {
        m_current_assembly_index += size;
        return;
    }
    if (size > m_assembly_size || uint64_t(m_current_assembly_index) + size > m_assembly_size)
        PGMTQ_INTERNAL_ERROR("m_current_assembly_index + size <= m_assembly_size", k_source);
    m_current_assembly_index += size;
    m_unreleased += size;
}

// The command's pieces go to the engine together: one wake-up a command.
void PGMTQ_SVF_PARSING::hand_over()
{
    if (m_semaphore && m_unreleased)
        m_semaphore->release(int(m_unreleased));
    m_unreleased = 0;
}
