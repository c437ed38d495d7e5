#include "pgmio_svf.h"

#include "pgmio_scan_plan.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include <cstdio>
#include <sstream>

namespace {

std::string seconds_text(uint64_t microseconds)
{
    char text[64];
    std::snprintf(text, sizeof(text), "RUNTEST %.2E SEC", double(microseconds) / 1e6);
    return text;
}

// SVF statements may span lines: long values are broken between their
// digits, so that no line is longer than 255 characters (players that
// refuse long lines play every file written here).
std::string wrapped(const std::string& statement)
{
    constexpr size_t k_width = 255;
    // Room for what may follow a value on its line: ") MASK (" or ");".
    constexpr size_t k_break_at = k_width - 16;
    std::string out;
    size_t column = 0;
    bool in_value = false;
    for (const char c : statement)
    {
        if (in_value && c != ')' && column >= k_break_at)
        {
            out += '\n';
            column = 0;
        }
        in_value = c == '(' ? true : c == ')' ? false : in_value;
        out += c;
        ++column;
    }
    return out;
}

class SVF_TEXT
{
public:
    void comment(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_out << "! " << line << "\n";
        }
    }
    void line(const std::string& text) { m_out << wrapped(text) << ";\n"; }
    void step(const PGMIO_SCAN_STEP& step)
    {
        switch (step.kind)
        {
        case PGMIO_SCAN_STEP_KIND::IR:
            line("SIR " + std::to_string(step.tdi.size()) + " TDI (" + PGMIO_SCAN_PLAN::hex_of(step.tdi) + ")");
            break;
        case PGMIO_SCAN_STEP_KIND::DR:
            if (step.tdo.empty())
                line("SDR " + std::to_string(step.tdi.size()) + " TDI (" + PGMIO_SCAN_PLAN::hex_of(step.tdi) + ")");
            else
                line("SDR " + std::to_string(step.tdi.size()) + " TDI (" + PGMIO_SCAN_PLAN::hex_of(step.tdi) +
                     ") TDO (" + PGMIO_SCAN_PLAN::hex_of(step.tdo) + ") MASK (" + PGMIO_SCAN_PLAN::hex_of(step.mask) +
                     ")");
            break;
        case PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS:
            line("RUNTEST " + std::to_string(step.clocks) + " TCK");
            break;
        case PGMIO_SCAN_STEP_KIND::WAIT:
            line(seconds_text(step.microseconds));
            break;
        }
    }
    std::string str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

std::string frequency_text(unsigned hz)
{
    char text[64];
    std::snprintf(text, sizeof(text), "FREQUENCY %.2E HZ", double(hz));
    return text;
}

}  // namespace

PGMIO_SVF::PGMIO_SVF(int operations, bool check_idcode, unsigned tck_hz, int idle_clocks, bool quiet)
    : m_operations(unsigned(operations)), m_check_idcode(check_idcode), m_tck_hz(tck_hz),
      m_idle_clocks(idle_clocks > 0 ? unsigned(idle_clocks) : 0), m_quiet(quiet)
{
}

bool PGMIO_SVF::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string text,
                                   const FIO_PATH& path)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    PGMIO_SCAN_PLAN plan(m_operations, m_check_idcode, m_idle_clocks);
    if (!plan.build(*chain, "an SVF file", m_quiet))
        return false;
    SVF_TEXT svf;
    svf.comment(text);
    svf.comment("Zentrel Programmer SVF file: " + std::to_string(chain->size()) + " device(s)");
    for (size_t i = 0; i < chain->size(); ++i)
        svf.comment("Device " + std::to_string(i + 1) + ": " + (*chain)[i]->get_device_name());
    if (m_tck_hz != 0)
        svf.line(frequency_text(m_tck_hz));
    for (const char* state : {"TRST ABSENT", "ENDIR IDLE", "ENDDR IDLE", "STATE RESET", "STATE IDLE"})
        svf.line(state);
    for (const PGMIO_SCAN_SECTION& section : plan.sections())
    {
        svf.comment(section.title);
        for (const PGMIO_SCAN_STEP& step : section.steps)
            svf.step(step);
    }
    const std::string out = svf.str();
    if (!progdata_write_file_atomically(std::string(path), out.data(), out.size()))
        return PROGDATA_STATUS(nullptr, m_quiet)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write SVF file " + std::string(path));
    return true;
}
