#include "pgmio_svf.h"

#include "pgmio_scan_plan.h"
#include "progdata_msgs.h"
#include "progdata_text_out.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// A wait as clocks of the file's TCK frequency with its time as the least:
// a player that only clocks (or one whose clocks are all that pass for the
// device) still keeps it. Without a frequency, the time alone.
std::string wait_text(uint64_t microseconds, uint32_t tck_hz, uint64_t least_clocks = 0)
{
    char text[96];
    const uint64_t clocks = std::max((microseconds * tck_hz + 999999) / 1000000, least_clocks);
    if (clocks == 0)
        std::snprintf(text, sizeof(text), "RUNTEST %.2E SEC", double(microseconds) / 1e6);
    else
        std::snprintf(text, sizeof(text), "RUNTEST %llu TCK %.2E SEC", static_cast<unsigned long long>(clocks),
                      double(microseconds) / 1e6);
    return text;
}

// SVF statements may span lines: long values are broken between their
// digits, so that no line is longer than 255 characters (players that
// refuse long lines play every file written here). A statement is written
// as it is made; its column decides the breaks.
class SVF_TEXT
{
public:
    SVF_TEXT(PROGDATA_TEXT_OUT& out, uint32_t tck_hz) : m_out(out), m_tck_hz(tck_hz) {}
    // The TCK the waits from here on are counted in.
    void set_tck(uint32_t hz) { m_tck_hz = hz; }
    void comment(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_out.put("! ");
            m_out.put(line);
            m_out.put('\n');
        }
    }
    void line(const std::string& text)
    {
        statement(text);
        end();
    }
    void step(const PGMIO_SCAN_STEP& step)
    {
        switch (step.kind)
        {
        case PGMIO_SCAN_STEP_KIND::IR:
            statement("SIR " + std::to_string(step.tdi.size()) + " TDI ");
            value(step.tdi);
            end();
            break;
        case PGMIO_SCAN_STEP_KIND::DR_WORDS:
            // One scan a word, each with its idle clocks and wait.
            for (uint64_t n = 0; n < step.words; ++n)
            {
                this->step(pgmio_word_scan(step, n));
                if (step.microseconds != 0)
                    line(wait_text(step.microseconds, m_tck_hz, step.clocks));
                else if (step.clocks != 0)
                    line("RUNTEST " + std::to_string(step.clocks) + " TCK");
            }
            break;
        case PGMIO_SCAN_STEP_KIND::DR:
            statement("SDR " + std::to_string(step.tdi.size()) + " TDI ");
            value(step.tdi);
            if (!step.tdo.empty())
            {
                statement(" TDO ");
                value(step.tdo);
                statement(" MASK ");
                value(step.mask);
            }
            end();
            break;
        case PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS:
            line("RUNTEST " + std::to_string(step.clocks) + " TCK");
            break;
        case PGMIO_SCAN_STEP_KIND::WAIT:
            line(wait_text(step.microseconds, m_tck_hz));
            break;
        }
    }

private:
    static constexpr size_t WIDTH = 255;
    // Room for what may follow a value on its line: ") MASK (" or ");".
    static constexpr size_t BREAK_AT = WIDTH - 16;

    // Text of a statement outside its values' digits.
    void statement(std::string_view text)
    {
        for (const char c : text)
        {
            if (m_in_value && c != ')' && m_column >= BREAK_AT)
                new_line();
            m_in_value = c == '(' ? true : c == ')' ? false : m_in_value;
            m_out.put(c);
            ++m_column;
        }
    }
    // (digits), broken where the line is full.
    void value(const PGMIO_SCAN_BITS& bits)
    {
        statement("(");
        bits.hex_digits([this](const char* digits, size_t count) {
            while (count > 0)
            {
                if (m_column >= BREAK_AT)
                    new_line();
                const size_t run = std::min(count, BREAK_AT - m_column);
                m_out.put(digits, run);
                m_column += run;
                digits += run;
                count -= run;
            }
        });
        statement(")");
    }
    void new_line()
    {
        m_out.put('\n');
        m_column = 0;
    }
    void end()
    {
        m_out.put(";\n");
        m_column = 0;
        m_in_value = false;
    }

    PROGDATA_TEXT_OUT& m_out;
    uint32_t m_tck_hz;
    size_t m_column = 0;
    bool m_in_value = false;
};

// 0: no frequency, the player's own.
std::string frequency_text(uint32_t hz)
{
    if (hz == 0)
        return "FREQUENCY";
    char text[64];
    std::snprintf(text, sizeof(text), "FREQUENCY %.2E HZ", double(hz));
    return text;
}

// A section that runs at a TCK of its own (a key's) has it for its steps,
// and the file's back after them.
void write_section(SVF_TEXT& svf, const PGMIO_SCAN_SECTION& section, uint32_t file_tck_hz)
{
    const bool own_tck = section.tck_hz != 0 && section.tck_hz != file_tck_hz;
    const auto run_at = [&svf](uint32_t hz) {
        svf.line(frequency_text(hz));
        svf.set_tck(hz);
    };
    svf.comment(section.title);
    if (own_tck)
        run_at(section.tck_hz);
    for (const PGMIO_SCAN_STEP& step : section.steps)
        svf.step(step);
    if (own_tck)
        run_at(file_tck_hz);
}

const char* const VOLTAGE_TEXTS[] = {"1.5 V", "1.8 V", "2.5 V", "3.3 V", "5.0 V"};

std::string operation_text(int operation, bool blank_check)
{
    const std::string text = operation == SVFE_VERIFY ? "Verify" : "Program";
    return blank_check ? text + " with blank check" : text;
}

}  // namespace

void pgmio_get_max_tck_frequency(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string& frequency)
{
    uint32_t lowest = 0;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        const PGM_DEVICE* device = element ? element->get_device() : nullptr;
        const uint32_t limit = device ? device->get_device_info().jtag_max_tck_hz : 0;
        if (limit != 0 && (lowest == 0 || limit < lowest))
            lowest = limit;
    }
    frequency = lowest == 0 ? std::string() : PGMIO_SVF::convert_uint_to_frequency_string(lowest);
}

PGMIO_SVF::PGMIO_SVF(int operation, bool blank_check, long default_tck_hz, int voltage_code, bool iocsr)
    : m_operation(operation), m_blank_check(blank_check),
      m_operations(convert_svfe_op_to_pgm_op_mask(SVFE_OPERATION(operation), blank_check)),
      m_default_tck_hz(default_tck_hz), m_voltage_code(voltage_code), m_iocsr(iocsr)
{
}

uint32_t PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(SVFE_OPERATION operation, bool blank_check)
{
    const uint32_t mask = operation == SVFE_PROGRAM ? PGM_OP_PROGRAM : operation == SVFE_VERIFY ? PGM_OP_VERIFY : 0;
    return blank_check ? mask | PGM_OP_BLANK_CHECK : mask;
}

uint32_t PGMIO_SVF::convert_frequency_string_to_uint(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
        ++at;
    if (at == 0 || text.find('.') != text.rfind('.'))
        return 0;
    const double number = std::strtod(text.substr(0, at).c_str(), nullptr);
    std::string unit;
    for (size_t i = at; i < text.size(); ++i)
        if (text[i] != ' ')
            unit += char(std::tolower(static_cast<unsigned char>(text[i])));
    double scale = 0;
    if (unit.empty() || unit == "hz")
        scale = 1;
    else if (unit == "khz")
        scale = 1e3;
    else if (unit == "mhz")
        scale = 1e6;
    const double hz = number * scale;
    return hz >= 1 && hz <= 4e9 ? uint32_t(hz + 0.5) : 0;
}

std::string PGMIO_SVF::convert_uint_to_frequency_string(uint32_t hz)
{
    if (hz != 0 && hz % 1000000 == 0)
        return std::to_string(hz / 1000000) + "MHz";
    if (hz != 0 && hz % 1000 == 0)
        return std::to_string(hz / 1000) + "KHz";
    return std::to_string(hz) + "Hz";
}

bool PGMIO_SVF::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const std::string& frequency,
                                   const FIO_PATH& path)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    const uint32_t tck_hz = frequency.empty() ? uint32_t(m_default_tck_hz > 0 ? m_default_tck_hz : 0)
                                              : convert_frequency_string_to_uint(frequency);
    if (!frequency.empty() && tck_hz == 0)
        return PROGDATA_STATUS(nullptr, m_quiet)
            .fail(PROGDATA_MSG_UNSUPPORTED, "TCK frequency " + frequency + " of an SVF file is not a frequency");
    PGMIO_SCAN_PLAN plan(m_operations, m_check_idcode, m_idle_clocks, m_check_conf_done);
    plan.set_reload_iocsr(m_iocsr);
    if (!plan.build(*chain, "an SVF file", m_quiet))
        return false;
    PROGDATA_TEXT_OUT out{std::string(path), PGMIO_SCAN_PLAN::holds_key_file(*chain)};
    SVF_TEXT svf(out, tck_hz);
    svf.comment(m_note);
    svf.comment("Zentrel Programmer SVF file: " + std::to_string(chain->size()) + " device(s)");
    for (size_t i = 0; i < chain->size(); ++i)
        svf.comment("Device " + std::to_string(i + 1) + ": " + (*chain)[i]->get_device_name());
    if (m_voltage_code >= 0 && m_voltage_code < 5)
    {
        svf.comment("Operation: " + operation_text(m_operation, m_blank_check) +
                    (m_iocsr ? ", I/O configuration" : ""));
        svf.comment(std::string("Voltage: ") + VOLTAGE_TEXTS[m_voltage_code]);
    }
    if (tck_hz != 0)
        svf.line(frequency_text(tck_hz));
    for (const char* state : {"TRST ABSENT", "ENDIR IDLE", "ENDDR IDLE", "STATE RESET", "STATE IDLE"})
        svf.line(state);
    for (const PGMIO_SCAN_SECTION& section : plan.sections())
        write_section(svf, section, tck_hz);
    if (!out.commit())
        return PROGDATA_STATUS(nullptr, m_quiet)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write SVF file " + std::string(path));
    return true;
}
