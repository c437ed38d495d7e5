#include "pgmio_jam.h"

#include "pgmio_scan_plan.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

#include <sstream>

namespace {

// Hex digits of an array initialiser per line.
constexpr size_t HEX_DIGITS_PER_LINE = 64;
// JESD71's exit codes for a device whose ID code is not the expected one
// and for a configuration that did not take (CONF_DONE low).
constexpr int EXIT_UNRECOGNIZED_DEVICE = 6;
constexpr int EXIT_PROGRAMMING_FAILURE = 10;

class JAM_TEXT
{
public:
    void line(const std::string& text) { m_out << text << "\n"; }
    void statement(const std::string& text) { m_out << "\t" << text << ";\n"; }
    // BOOLEAN name[n] = $hex, the digits wrapped over lines.
    void array(const std::string& name, const PGMIO_SCAN_BITS& bits)
    {
        const std::string hex = PGMIO_SCAN_PLAN::hex_of(bits);
        m_out << "\tBOOLEAN " << name << "[" << bits.size() << "] = $";
        if (hex.size() <= HEX_DIGITS_PER_LINE)
            m_out << hex;
        else
            for (size_t at = 0; at < hex.size(); at += HEX_DIGITS_PER_LINE)
                m_out << "\n\t\t" << hex.substr(at, HEX_DIGITS_PER_LINE);
        m_out << ";\n";
    }
    std::string str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

std::string procedure_name(const PGMIO_SCAN_SECTION& section)
{
    return section.device == 0 ? "CHECK_IDCODE" : "CONFIGURE_DEVICE_" + std::to_string(section.device);
}

// The arrays of a section's scans, named after the procedure and the step.
std::string array_name(const PGMIO_SCAN_SECTION& section, size_t step, const char* suffix = "")
{
    return procedure_name(section) + "_SCAN_" + std::to_string(step + 1) + suffix;
}

void write_header(JAM_TEXT& jam, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                  const std::vector<PGMIO_SCAN_SECTION>& sections)
{
    jam.line("' Zentrel Programmer STAPL file: " + std::to_string(chain.size()) + " device(s)");
    std::string devices;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        jam.line("' Device " + std::to_string(i + 1) + ": " + chain[i]->get_device_name());
        devices += (i ? " " : "") + chain[i]->get_device_name();
    }
    jam.line("NOTE \"CREATOR\" \"Zentrel Programmer\";");
    jam.line("NOTE \"STAPL_VERSION\" \"JESD71\";");
    jam.line("NOTE \"JAM_VERSION\" \"2.0\";");
    jam.line("NOTE \"DEVICE\" \"" + devices + "\";");
    std::string action = "ACTION CONFIGURE = INITIALIZE";
    for (const PGMIO_SCAN_SECTION& section : sections)
        action += ", " + procedure_name(section);
    jam.line(action + ";");
    jam.line("PROCEDURE INITIALIZE;");
    for (const char* state : {"DRSTOP IDLE", "IRSTOP IDLE", "STATE RESET", "STATE IDLE"})
        jam.statement(state);
    jam.line("ENDPROC;");
}

void write_data(JAM_TEXT& jam, const PGMIO_SCAN_SECTION& section)
{
    jam.line("DATA " + procedure_name(section) + "_DATA;");
    for (size_t i = 0; i < section.steps.size(); ++i)
    {
        const PGMIO_SCAN_STEP& step = section.steps[i];
        if (step.kind == PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS || step.kind == PGMIO_SCAN_STEP_KIND::WAIT)
            continue;
        jam.array(array_name(section, i), step.tdi);
        if (!step.tdo.empty())
        {
            jam.array(array_name(section, i, "_EXPECTED"), step.tdo);
            jam.array(array_name(section, i, "_MASK"), step.mask);
        }
    }
    jam.line("ENDDATA;");
}

void write_step(JAM_TEXT& jam, const PGMIO_SCAN_SECTION& section, size_t i)
{
    const PGMIO_SCAN_STEP& step = section.steps[i];
    const std::string length = std::to_string(step.tdi.size());
    switch (step.kind)
    {
    case PGMIO_SCAN_STEP_KIND::IR:
        jam.statement("IRSCAN " + length + ", " + array_name(section, i));
        break;
    case PGMIO_SCAN_STEP_KIND::DR:
        if (step.tdo.empty())
        {
            jam.statement("DRSCAN " + length + ", " + array_name(section, i));
            break;
        }
        jam.statement("DRSCAN " + length + ", " + array_name(section, i) + ", COMPARE " +
                      array_name(section, i, "_EXPECTED") + ", " + array_name(section, i, "_MASK") + ", MATCHED");
        jam.statement("IF !MATCHED THEN EXIT " +
                      std::to_string(step.conf_done_check ? EXIT_PROGRAMMING_FAILURE : EXIT_UNRECOGNIZED_DEVICE));
        break;
    case PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS:
        if (step.clocks > 0)
            jam.statement("WAIT " + std::to_string(step.clocks) + " CYCLES");
        break;
    case PGMIO_SCAN_STEP_KIND::WAIT:
        if (step.microseconds > 0)
            jam.statement("WAIT " + std::to_string(step.microseconds) + " USEC");
        break;
    }
}

void write_section(JAM_TEXT& jam, const PGMIO_SCAN_SECTION& section)
{
    write_data(jam, section);
    jam.line("' " + section.title);
    jam.line("PROCEDURE " + procedure_name(section) + " USES " + procedure_name(section) + "_DATA;");
    for (const PGMIO_SCAN_STEP& step : section.steps)
        if (!step.tdo.empty())
        {
            jam.statement("BOOLEAN MATCHED");
            break;
        }
    for (size_t i = 0; i < section.steps.size(); ++i)
        write_step(jam, section, i);
    jam.line("ENDPROC;");
}

}  // namespace

PGMIO_JAM::PGMIO_JAM() = default;

bool PGMIO_JAM::create_text(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string& text, bool quiet)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    // Every operation is weighed, so an element that asks for more than
    // Program is refused rather than left out.
    PGMIO_SCAN_PLAN plan(~0u, true, 0);
    if (!plan.build(*chain, "a STAPL file", quiet))
        return false;
    JAM_TEXT jam;
    write_header(jam, *chain, plan.sections());
    for (const PGMIO_SCAN_SECTION& section : plan.sections())
        write_section(jam, section);
    text = jam.str();
    return true;
}

bool PGMIO_JAM::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path, bool quiet)
{
    std::string out;
    if (!create_text(chain, out, quiet))
        return false;
    if (!progdata_write_file_atomically(std::string(path), out.data(), out.size()))
        return PROGDATA_STATUS(nullptr, quiet)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write STAPL file " + std::string(path));
    return true;
}
