/*
 * Writes STAPL programs for a JTAG chain, as text or as byte code compiled from that text. Most
 * chains go through PGMIO_SCAN_PLAN, which yields sections of scan steps; a chain with a Sorvik
 * device taking part has its sections built here from the devices' column data. Both routes end in
 * write_section, which turns one section into a DATA block of bit arrays and a PROCEDURE that
 * scans them. Array and procedure names are computed separately where they are declared and where
 * they are used, so both sides must keep calling the same helpers with the same indices.
 */
#include "pgmio_jam.h"

#include "pgmio_jam_reader.h"
#include "pgmio_pcf_info.h"
#include "pgmio_scan_plan.h"
#include "progdata_msgs.h"
#include "progdata_text_out.h"
#include "progdata_util.h"

#include <algorithm>

namespace {

// The loop variable of the procedures that scan word by word.
constexpr const char* WORD_INDEX = "WORD_INDEX";
// Hex digits of an array initialiser per line.
constexpr size_t HEX_DIGITS_PER_LINE = 64;
// JESD71's exit codes for a device whose ID code is not the expected one
// and for a configuration that did not take (CONF_DONE low).
constexpr int EXIT_UNRECOGNIZED_DEVICE = PGMIO_EXIT_UNRECOGNIZED_DEVICE;
constexpr int EXIT_PROGRAMMING_FAILURE = PGMIO_EXIT_PROGRAMMING_FAILURE;

// Text as a STAPL string literal: the language has no escape for its
// quote, so a quote in a user's device name becomes an apostrophe rather
// than ending the string early.
std::string quoted(std::string text)
{
    std::replace(text.begin(), text.end(), '"', '\'');
    return "\"" + text + "\"";
}

// Holds a reference to the output, which must outlive it. line() writes its text as it stands, so
// the caller supplies any semicolon; statement() adds the tab and the semicolon itself.
class JAM_TEXT
{
public:
    explicit JAM_TEXT(PROGDATA_TEXT_OUT& out) : m_out(out) {}
    void line(const std::string& text)
    {
        m_out.put(text);
        m_out.put('\n');
    }
    void statement(const std::string& text)
    {
        m_out.put('\t');
        m_out.put(text);
        m_out.put(";\n");
    }
    // BOOLEAN name[n] = $hex, the digits wrapped over lines.
    void array(const std::string& name, const PGMIO_SCAN_BITS& bits)
    {
        m_out.put("\tBOOLEAN " + name + "[" + std::to_string(bits.size()) + "] = $");
        // Four bits make a digit, rounded up: 256 bits give 64 digits and stay on the statement's
        // line, 257 give 65 and wrap. An empty array counts as one digit, so it does not wrap.
        const uint64_t n_digits = bits.empty() ? 1 : (bits.size() + 3) / 4;
        const bool wraps = n_digits > HEX_DIGITS_PER_LINE;
        // Starting at a full line makes the first digit open a new one. The variable lives outside
        // the callback because the digits may come in several pieces and the column must carry
        // over between them.
        size_t column = HEX_DIGITS_PER_LINE;
        bits.hex_digits([&](const char* digits, size_t count) {
            if (!wraps)
                return m_out.put(digits, count);
            while (count > 0)
            {
                if (column == HEX_DIGITS_PER_LINE)
                {
                    m_out.put("\n\t\t");
                    column = 0;
                }
                // A piece is cut where the line fills. At column 60, a piece of 10 digits puts 4
                // on this line and the other 6 on the next.
                const size_t run = std::min(count, HEX_DIGITS_PER_LINE - column);
                m_out.put(digits, run);
                column += run;
                digits += run;
                count -= run;
            }
        });
        m_out.put(";\n");
    }

private:
    PROGDATA_TEXT_OUT& m_out;
};

// A device's later sections (a .jic's flash after its loader design) are
// numbered after its first.
std::vector<std::string> procedure_names(const std::vector<PGMIO_SCAN_SECTION>& sections)
{
    // Sections for devices 0, 1, 1 and 2 are named CHECK_IDCODE, CONFIGURE_DEVICE_1,
    // CONFIGURE_DEVICE_1_2 and CONFIGURE_DEVICE_2. Device 0 stands for the chain as a whole. The
    // suffix counts earlier sections of the same device, which keeps the names unique.
    std::vector<std::string> names;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const unsigned device = sections[i].device;
        const auto earlier = std::count_if(sections.begin(), sections.begin() + long(i),
                                           [device](const PGMIO_SCAN_SECTION& other) { return other.device == device; });
        names.push_back((device == 0 ? std::string("CHECK_IDCODE") : "CONFIGURE_DEVICE_" + std::to_string(device)) +
                        (earlier == 0 ? "" : "_" + std::to_string(earlier + 1)));
    }
    return names;
}

// The arrays of a section's scans, named after the procedure and the step.
std::string array_name(const std::string& procedure, size_t step, const char* suffix = "")
{
    // Step 0 of CHECK_IDCODE gives CHECK_IDCODE_SCAN_1. The index is the step's place in the
    // section, so steps without an array leave gaps in the numbering and the scans still find
    // their arrays.
    return procedure + "_SCAN_" + std::to_string(step + 1) + suffix;
}

void write_notes(JAM_TEXT& jam, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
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
    jam.line("NOTE \"DEVICE\" " + quoted(devices) + ";");
}

// Sets the state in which later scans end to IDLE, then resets the TAPs and moves to IDLE. Every
// ACTION written here runs this procedure first, so the others can rely on that starting state.
void write_initialize(JAM_TEXT& jam)
{
    jam.line("PROCEDURE INITIALIZE;");
    for (const char* state : {"DRSTOP IDLE", "IRSTOP IDLE", "STATE RESET", "STATE IDLE"})
        jam.statement(state);
    jam.line("ENDPROC;");
}

void write_header(JAM_TEXT& jam, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                  const std::vector<PGMIO_SCAN_SECTION>& sections)
{
    write_notes(jam, chain);
    // The action runs the procedures in section order, so the order of the plan's sections is the
    // order on the device. The names come from the same function that write_text uses for the
    // procedures themselves.
    std::string action = "ACTION CONFIGURE = INITIALIZE";
    for (const std::string& name : procedure_names(sections))
        action += ", " + name;
    jam.line(action + ";");
    write_initialize(jam);
}

// Declares every array that the section's procedure refers to. The conditions here mirror those in
// write_step and write_words_step: a scan that uses an array not declared here would make the
// STAPL text invalid.
void write_data(JAM_TEXT& jam, const std::string& procedure, const PGMIO_SCAN_SECTION& section)
{
    jam.line("DATA " + procedure + "_DATA;");
    for (size_t i = 0; i < section.steps.size(); ++i)
    {
        const PGMIO_SCAN_STEP& step = section.steps[i];
        if (step.kind == PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS || step.kind == PGMIO_SCAN_STEP_KIND::WAIT)
            continue;
        // A word loop that shifts no data of its own gets one word of zeros, not one per turn. For
        // 1000 words of 32 bits the array has 32 bits, and write_words_step names it whole instead
        // of slicing it.
        if (step.kind == PGMIO_SCAN_STEP_KIND::DR_WORDS && step.tdi.empty())
        {
            PGMIO_SCAN_BITS zeros;
            zeros.append(step.width, false);
            jam.array(array_name(procedure, i), zeros);
        }
        else
            jam.array(array_name(procedure, i), step.tdi);
        // A step without expected bits is a plain scan; write_step and write_words_step make the
        // same test before they name these two arrays.
        if (!step.tdo.empty())
        {
            jam.array(array_name(procedure, i, "_EXPECTED"), step.tdo);
            jam.array(array_name(procedure, i, "_MASK"), step.mask);
        }
    }
    jam.line("ENDDATA;");
}

// One word's scan a turn of a loop over the step's arrays, the bypass bits
// of the other devices as the scan's padding.
void write_words_step(JAM_TEXT& jam, const std::string& procedure, const PGMIO_SCAN_STEP& step, size_t i,
                      int failure_exit)
{
    const std::string width = std::to_string(step.width);
    // Gives the part of an array that belongs to the current turn, high index first. With a width
    // of 32 it reads [WORD_INDEX * 32 + 31..WORD_INDEX * 32], which is bits 95..64 when WORD_INDEX
    // is 2.
    const auto slice = [&](const char* suffix) {
        return array_name(procedure, i, suffix) + "[" + WORD_INDEX + " * " + width + " + " +
               std::to_string(step.width - 1) + ".." + WORD_INDEX + " * " + width + "]";
    };
    jam.statement("PREDR " + std::to_string(step.ahead));
    jam.statement("POSTDR " + std::to_string(step.behind));
    // FOR includes its upper bound, hence words - 1: 4 words run from 0 TO 3.
    jam.statement(std::string("FOR ") + WORD_INDEX + " = 0 TO " + std::to_string(step.words - 1));
    const std::string data = step.tdi.empty() ? array_name(procedure, i) : slice("");
    if (step.tdo.empty())
        jam.statement("DRSCAN " + width + ", " + data);
    else
    {
        jam.statement("DRSCAN " + width + ", " + data + ", COMPARE " + slice("_EXPECTED") + ", " + slice("_MASK") +
                      ", MATCHED");
        jam.statement("IF !MATCHED THEN EXIT " + std::to_string(failure_exit));
    }
    // The waits stand inside the loop, so they follow each word and not the whole step.
    if (step.clocks > 0)
        jam.statement("WAIT " + std::to_string(step.clocks) + " CYCLES");
    if (step.microseconds > 0)
        jam.statement("WAIT " + std::to_string(step.microseconds) + " USEC");
    jam.statement(std::string("NEXT ") + WORD_INDEX);
    // PREDR and POSTDR stay in force until they are changed. Without this reset, later DRSCANs,
    // whose lengths are written without padding, would shift extra bits.
    jam.statement("PREDR 0");
    jam.statement("POSTDR 0");
}

// A compare that fails exits with failure_exit, or (0) with the code of
// the configuration sections: a wrong ID code or CONF_DONE low.
void write_step(JAM_TEXT& jam, const std::string& procedure, const PGMIO_SCAN_SECTION& section, size_t i,
                int failure_exit)
{
    const PGMIO_SCAN_STEP& step = section.steps[i];
    const std::string length = std::to_string(step.tdi.size());
    // The most specific code wins: the step's own, then the one passed in, and 0 means that none
    // was given. It is settled before the switch so that both kinds of compare use it.
    if (step.failure_exit != 0)
        failure_exit = step.failure_exit;
    switch (step.kind)
    {
    case PGMIO_SCAN_STEP_KIND::DR_WORDS:
        write_words_step(jam, procedure, step, i, failure_exit);
        break;
    case PGMIO_SCAN_STEP_KIND::IR:
        jam.statement("IRSCAN " + length + ", " + array_name(procedure, i));
        break;
    case PGMIO_SCAN_STEP_KIND::DR:
        if (step.tdo.empty())
        {
            jam.statement("DRSCAN " + length + ", " + array_name(procedure, i));
            break;
        }
        jam.statement("DRSCAN " + length + ", " + array_name(procedure, i) + ", COMPARE " +
                      array_name(procedure, i, "_EXPECTED") + ", " + array_name(procedure, i, "_MASK") + ", MATCHED");
        // Reached with 0 only when neither the step nor its caller named a code; the choice then
        // depends on whether the compare looks at CONF_DONE or at an ID code.
        jam.statement("IF !MATCHED THEN EXIT " +
                      std::to_string(failure_exit ? failure_exit
                                     : step.conf_done_check ? EXIT_PROGRAMMING_FAILURE
                                                            : EXIT_UNRECOGNIZED_DEVICE));
        break;
    case PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS:
        // A count of zero writes no statement at all; write_data gives these two kinds no array
        // either.
        if (step.clocks > 0)
            jam.statement("WAIT " + std::to_string(step.clocks) + " CYCLES");
        break;
    case PGMIO_SCAN_STEP_KIND::WAIT:
        if (step.microseconds > 0)
            jam.statement("WAIT " + std::to_string(step.microseconds) + " USEC");
        break;
    }
}

// What a procedure prints as it goes: the devices and the step as it
// starts, the devices and the result once every compare before it held.
struct PROGRESS
{
    std::string devices;
    std::string result;
};

// Writes one section whole: its DATA block, its title as a comment, then the procedure that USES
// that block. A failure_exit of 0 leaves the choice to the section and its steps, and a null
// progress leaves out the PRINT statements.
void write_section(JAM_TEXT& jam, const std::string& procedure, const PGMIO_SCAN_SECTION& section,
                   int failure_exit = 0, const PROGRESS* progress = nullptr)
{
    write_data(jam, procedure, section);
    jam.line("' " + section.title);
    jam.line("PROCEDURE " + procedure + " USES " + procedure + "_DATA;");
    // The variable is declared once, and only if some step compares; the break stops a second
    // declaration in the same procedure. The loop below does the same for the word index.
    for (const PGMIO_SCAN_STEP& step : section.steps)
        if (!step.tdo.empty())
        {
            jam.statement("BOOLEAN MATCHED");
            break;
        }
    for (const PGMIO_SCAN_STEP& step : section.steps)
        if (step.kind == PGMIO_SCAN_STEP_KIND::DR_WORDS)
        {
            jam.statement(std::string("INTEGER ") + WORD_INDEX);
            break;
        }
    if (progress)
        jam.statement("PRINT " + quoted(progress->devices + ": " + section.title));
    // The caller's code goes before the section's, but a step with a code of its own still
    // overrides both in write_step.
    for (size_t i = 0; i < section.steps.size(); ++i)
        write_step(jam, procedure, section, i, failure_exit != 0 ? failure_exit : section.failure_exit);
    if (progress)
        jam.statement("PRINT " + quoted(progress->devices + ": " + progress->result));
    jam.line("ENDPROC;");
}

// ---------------------------------------------------------------- Sorvik

constexpr unsigned SORVIK_ADDRESS_BITS = 8;
// Used after entering ISP mode and after leaving it.
constexpr uint64_t SORVIK_ENABLE_US = 1000;
constexpr int EXIT_BLANK_CHECK_FAILURE = PGMIO_EXIT_BLANK_CHECK_FAILURE;
constexpr int EXIT_VERIFY_FAILURE = PGMIO_EXIT_VERIFY_FAILURE;
// A row word with all 16 bits set, which is how an erased word reads; it also cuts 32-bit values
// down to 16 bits.
constexpr uint32_t SORVIK_WORD = 0xFFFF;

// A Sorvik device with an empty operation mask does not take part: it stays in the chain and is
// only bypassed. A missing device gives false, so this can be asked of any element.
bool sorvik_part(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    return device && PGMIO_SORVIK_INFO::is_sorvik(*device) && element->get_operation_mask() != 0;
}

// Null when the element has no programming data. write_sorvik_text refuses a taking-part device in
// that state before any section is built, and sorvik_rows relies on this when it uses the result
// without a test.
PGMIO_SORVIK_INFO* sorvik_info(PGM_CHAIN_ELEMENT* element)
{
    PGMIO_PCF_INFO* tree = element->get_pcf_tree();
    return tree ? tree->get_sorvik() : nullptr;
}

// The chain's scans with the taking-part devices' own bits and one-bit (or
// BYPASS) placeholders elsewhere; the device nearest TDO is shifted first.
class SORVIK_SCANS
{
public:
    explicit SORVIK_SCANS(const std::vector<PGM_CHAIN_ELEMENT*>& chain) : m_chain(chain) {}

    // Builds one IR scan for the whole chain, from the last device to the first, each code low bit
    // first. Devices that do not take part get ones, which is BYPASS at any register length. In a
    // chain of two with only the first taking part, the ones for the second come first and the
    // first device's code follows. Every device must have JTAG information, which
    // write_sorvik_text checks beforehand.
    void instruction(PGMIO_SCAN_SECTION& section, PGM_INSTR_NAME name) const
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::IR, {}, {}, {}, 0};
        for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it)
        {
            const unsigned length = (*it)->get_device()->get_jtag_info()->get_ir_length();
            const uint32_t code = sorvik_part(*it) ? (*it)->get_device()->get_instruction_code(name) : ~0u;
            for (unsigned i = 0; i < length; ++i)
                step.tdi.push_back((code >> i) & 1);
        }
        section.steps.push_back(std::move(step));
    }
    // A data scan of each taking-part device's bits (expected and mask
    // when compared).
    template <class BITS>
    void data(PGMIO_SCAN_SECTION& section, BITS bits, bool compare) const
    {
        // The caller's function fills the bits of one device, and this method places them in chain
        // order.
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it)
        {
            if (!sorvik_part(*it))
            {
                // A bypassed device has a one-bit register, so it takes one bit of the scan. In a
                // compared scan its mask bit is 0, so whatever it shifts out is ignored, and the
                // three arrays keep equal lengths.
                step.tdi.push_back(false);
                if (compare)
                    step.tdo.push_back(false), step.mask.push_back(false);
                continue;
            }
            PGMIO_SCAN_BITS in, expected, mask;
            bits(*it, in, expected, mask);
            step.tdi.append(in);
            // For a scan that is not compared, the expected and mask bits from the caller's
            // function are dropped. An empty tdo is what later makes write_step write a plain
            // DRSCAN.
            if (compare)
            {
                step.tdo.append(expected);
                step.mask.append(mask);
            }
        }
        section.steps.push_back(std::move(step));
    }
    static void wait(PGMIO_SCAN_SECTION& section, uint64_t microseconds)
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::WAIT, {}, {}, {}, 0};
        step.microseconds = microseconds;
        section.steps.push_back(std::move(step));
    }
    // Loads the same row into every device taking part. The eight bits go low bit first: row 5 is
    // shifted as 1, 0, 1, 0, 0, 0, 0, 0.
    void row_address(PGMIO_SCAN_SECTION& section, uint32_t row) const
    {
        instruction(section, PGM_INSTR_ISC_ADDRESS_SHIFT);
        data(section, [row](PGM_CHAIN_ELEMENT*, PGMIO_SCAN_BITS& in, PGMIO_SCAN_BITS&, PGMIO_SCAN_BITS&) {
            for (unsigned i = 0; i < SORVIK_ADDRESS_BITS; ++i)
                in.push_back((row >> i) & 1);
        }, false);
    }

private:
    // A reference, so the chain must outlive this object.
    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
};

// The low 16 bits, low bit first; higher bits of the word are ignored.
void push_word(PGMIO_SCAN_BITS& bits, uint32_t word)
{
    for (unsigned b = 0; b < 16; ++b)
        bits.push_back((word >> b) & 1);
}

// A column's 80 positions: a 16-word column's word i at position 5i; the
// bits outside the mask left erased.
std::vector<uint32_t> row_positions(const PGMIO_COLUMN& column, const std::vector<uint32_t>& words,
                                    const std::vector<uint32_t>& mask, bool as_data)
{
    // Positions without a word keep their fill: ones in a data row, so nothing is programmed
    // there, and zeros in a mask row, so nothing is compared.
    std::vector<uint32_t> positions(80, as_data ? SORVIK_WORD : 0);
    const unsigned step = column.word_count == 80 ? 1 : 5;
    // A word 0x1234 with mask 0x00FF gives 0xFF34 as data, because bits outside the mask are
    // forced to 1, and 0x00FF as a mask. In a 16-word column, word 3 lands at position 15. The
    // bound on w * step keeps the index within the 80 positions.
    for (uint32_t w = 0; w < column.word_count && w * step < 80; ++w)
        positions[w * step] = (as_data ? words[w] | ~mask[w] : mask[w]) & SORVIK_WORD;
    return positions;
}

// The bits a read of the device does not give back, cleared from the mask.
void unreadable(const PGMIO_SORVIK_INFO& info, unsigned c, std::vector<uint32_t>& mask)
{
    // Works on a mask that row_positions has already spread out, so it must use the same step
    // between words as that function.
    unsigned column = 0, word = 0;
    uint32_t bit = 0;
    const unsigned step = info.data.columns[c].word_count == 80 ? 1 : 5;
    // The lookup gives one cell by column, word and bit; it matters only when it lies in the
    // column at hand.
    if (pgmio_sorvik_sbi_cell(info.number, column, word, bit) && column == c && word * step < 80)
        mask[word * step] &= ~bit;
    // A region is given in addresses, and subtracting the column's row address turns them into
    // word indices. With a row address of 16, a region at address 18 with 4 words covers words 2
    // to 5, which are positions 10, 15, 20 and 25 in a 16-word column.
    for (const PGMIO_SORVIK_REGION& region : info.device.regions)
        if (region.kind == PGMIO_SORVIK_IGNORE_DATA && c >= region.first_column &&
            c < unsigned(region.first_column) + region.column_count)
            for (uint32_t w = region.first_address - info.data.columns[c].row_address;
                 w < region.first_address - info.data.columns[c].row_address + region.word_count && w * step < 80; ++w)
                mask[w * step] &= ~region.bit_mask;
}

// PROGRAM and SECURE write rows, while VERIFY and BLANK read them and compare. SECURE is the one
// kind that takes the security columns.
enum class SORVIK_ROWS
{
    PROGRAM,
    VERIFY,
    BLANK,
    SECURE
};

// The longest wait any taking-part device asks for, from its own data.
uint64_t sorvik_wait(const std::vector<PGM_CHAIN_ELEMENT*>& chain, uint64_t (PGMIO_SORVIK_INFO::*time)() const)
{
    // One wait serves all devices at the same time, so it has to suit the slowest. If devices ask
    // for 500 and 800 microseconds, the result is 800; with none taking part it is 0.
    uint64_t most = 0;
    for (PGM_CHAIN_ELEMENT* element : chain)
        if (sorvik_part(element) && sorvik_info(element))
            most = std::max(most, (sorvik_info(element)->*time)());
    return most;
}

// The taking-part devices as the file's texts name them.
std::string sorvik_devices(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    // Numbers are places in the whole chain counted from 1, bypassed devices included, as in
    // "Device 1 (A), device 3 (B)".
    std::string devices;
    for (size_t i = 0; i < chain.size(); ++i)
        if (sorvik_part(chain[i]))
            devices += (devices.empty() ? "Device " : ", device ") + std::to_string(i + 1) + " (" +
                       chain[i]->get_device_name() + ")";
    return devices;
}

// Builds the scans of one pass over the columns. For each column it shifts the row address, then
// the program or read instruction, then 80 words for each device taking part; a written row is
// followed by a wait. The section is only assembled here, and write_section turns it into text.
PGMIO_SCAN_SECTION sorvik_rows(const SORVIK_SCANS& scans, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                               SORVIK_ROWS kind, const char* title)
{
    PGMIO_SCAN_SECTION section{title, 0, {}};
    const uint64_t row_wait = sorvik_wait(chain, &PGMIO_SORVIK_INFO::longest_program_us);
    size_t columns = 0;
    for (PGM_CHAIN_ELEMENT* element : chain)
        if (sorvik_part(element) && sorvik_info(element))
        {
            const PGMIO_SORVIK_INFO& info = *sorvik_info(element);
            columns = std::max(columns, kind == SORVIK_ROWS::SECURE ? info.data.security_columns.size()
                                                                    : info.data.columns.size());
        }
    for (size_t c = 0; c < columns; ++c)
    {
        const PGMIO_COLUMN* first = nullptr;
        for (PGM_CHAIN_ELEMENT* element : chain)
            if (sorvik_part(element) && !first)
            {
                const PGMIO_SORVIK_INFO& info = *sorvik_info(element);
                first = kind == SORVIK_ROWS::SECURE ? &info.data.security_columns[c] : &info.data.columns[c];
            }
        if (!first->has_data)
            continue;
        // A security column carries its own row address, whereas an ordinary column's row is its
        // index.
        scans.row_address(section, kind == SORVIK_ROWS::SECURE ? first->row_address : uint32_t(c));
        const bool writes = kind == SORVIK_ROWS::PROGRAM || kind == SORVIK_ROWS::SECURE;
        scans.instruction(section, writes ? PGM_INSTR_ISC_PROGRAM : PGM_INSTR_ISC_READ);
        scans.data(section, [&](PGM_CHAIN_ELEMENT* element, PGMIO_SCAN_BITS& in, PGMIO_SCAN_BITS& expected,
                                PGMIO_SCAN_BITS& mask) {
            const PGMIO_SORVIK_INFO& info = *sorvik_info(element);
            const PGMIO_COLUMN& column = kind == SORVIK_ROWS::SECURE ? info.data.security_columns[c] : info.data.columns[c];
            // Security columns program zeros on their bits.
            const std::vector<uint32_t> zeros(column.word_count, 0);
            // The words are masked by row_positions, so with zeros as data a security row has 0 on
            // the bits of its verify mask and 1 elsewhere.
            const std::vector<uint32_t>& words = kind == SORVIK_ROWS::SECURE ? zeros : column.data;
            // A blank check compares a different set of bits than a verify does, so the masks are
            // chosen by kind. The data always uses the verify mask, which keeps programmed and
            // verified values the same.
            const std::vector<uint32_t>& read_mask = kind == SORVIK_ROWS::BLANK ? column.blank_mask : column.verify_mask;
            const std::vector<uint32_t> data = row_positions(column, words, column.verify_mask, true);
            std::vector<uint32_t> compared = row_positions(column, words, read_mask, false);
            unreadable(info, unsigned(c), compared);
            for (unsigned p = 0; p < 80; ++p)
            {
                // A read shifts zeros in, since only what comes out counts. A blank check expects
                // 0xFFFF in each position and leaves it to the mask which bits are looked at. The
                // 80 words make 1280 bits for each device.
                push_word(in, writes ? data[p] : 0);
                push_word(expected, kind == SORVIK_ROWS::BLANK ? SORVIK_WORD : data[p]);
                push_word(mask, compared[p]);
            }
        }, !writes);
        // The next row must not be addressed before the slowest device has finished this one.
        // Reads need no such wait.
        if (writes)
            SORVIK_SCANS::wait(section, row_wait);
    }
    return section;
}

PGMIO_SCAN_SECTION sorvik_step(const SORVIK_SCANS& scans, PGM_INSTR_NAME name, uint64_t wait, const char* title)
{
    // The wait follows the instruction because the device acts on it only after the scan;
    // write_step leaves out a wait of 0.
    PGMIO_SCAN_SECTION section{title, 0, {}};
    scans.instruction(section, name);
    SORVIK_SCANS::wait(section, wait);
    return section;
}

}  // namespace

PGMIO_JAM::PGMIO_JAM() = default;

// Sorvik: what a pass of Sorvik devices does, by their operation masks.
bool PGMIO_JAM::create_sorvik_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string& text, bool quiet)
{
    // Collects the program in memory and moves it to text only on success, so a refused chain
    // leaves text as it was.
    PROGDATA_TEXT_OUT out;
    if (!write_sorvik_text(chain, out, quiet))
        return false;
    text = std::move(out.text());
    return true;
}

// Every refusal comes before the first output, so a chain that cannot be handled puts nothing into
// out. The operations of all devices are merged into one set, from which a single ACTION is
// chosen.
bool PGMIO_JAM::write_sorvik_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PROGDATA_TEXT_OUT& out, bool quiet)
{
    unsigned asked = 0;
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        if (!element->get_device() || !element->get_device()->get_jtag_info())
            return PROGDATA_STATUS(nullptr, quiet)
                .fail(PROGDATA_MSG_UNSUPPORTED, "Can't write a STAPL file for a device without JTAG information");
        if (!sorvik_part(element))
            continue;
        if (!sorvik_info(element))
            return PROGDATA_STATUS(nullptr, quiet)
                .fail(PROGDATA_MSG_UNSUPPORTED, "Device " + element->get_device_name() + " has no programming data");
        // Merged over the chain: one device asking for Program and another for Verify gives an
        // action with both.
        asked |= element->get_operation_mask();
    }
    if (m_examine || (asked & PGM_OP_EXAMINE))
        return PROGDATA_STATUS(nullptr, quiet)
            .fail(PROGDATA_MSG_UNSUPPORTED, "Can't examine a Sorvik device through a STAPL file");
    const SORVIK_SCANS scans(chain);
    struct PROC
    {
        const char* name;
        PGMIO_SCAN_SECTION section;
        int failure_exit;
        const char* result;
    };
    const uint64_t erase_wait = sorvik_wait(chain, &PGMIO_SORVIK_INFO::longest_erase_us);
    // All procedures are built and written whatever the pass asks for; the ACTION line decides
    // which of them run. An exit code of 0 leaves the choice to write_section, and these entries
    // have no compares of their own.
    std::vector<PROC> procedures = {
        // A file for another device (or another chain) stops before anything is erased.
        {"SORVIK_IDCODE", PGMIO_SCAN_PLAN::idcode_check(chain), EXIT_UNRECOGNIZED_DEVICE, "ID codes match"},
        {"SORVIK_ENABLE", sorvik_step(scans, PGM_INSTR_ISC_ENABLE, SORVIK_ENABLE_US, "Enter ISP mode"), 0,
         "in ISP mode"},
        {"SORVIK_DISABLE", sorvik_step(scans, PGM_INSTR_ISC_DISABLE, SORVIK_ENABLE_US, "Leave ISP mode"), 0,
         "out of ISP mode"},
        {"SORVIK_ERASE", sorvik_step(scans, PGM_INSTR_ERASE, erase_wait, "Bulk erase"), 0, "erased"},
        {"SORVIK_BLANKCHECK", sorvik_rows(scans, chain, SORVIK_ROWS::BLANK, "Blank-check the rows"),
         EXIT_BLANK_CHECK_FAILURE, "blank"},
        {"SORVIK_PROGRAM", sorvik_rows(scans, chain, SORVIK_ROWS::PROGRAM, "Program the rows"), 0, "programmed"},
        {"SORVIK_VERIFY", sorvik_rows(scans, chain, SORVIK_ROWS::VERIFY, "Verify the rows"), EXIT_VERIFY_FAILURE,
         "verified"},
        {"SORVIK_SECURE", sorvik_rows(scans, chain, SORVIK_ROWS::SECURE, "Program the security columns"), 0,
         "secured"},
    };
    // The actions the pass asks for; Program carries the verify, blank
    // check and security asked with it.
    std::vector<std::string> actions;
    auto action = [&](const std::string& name, std::initializer_list<const char*> steps) {
        std::string line = "ACTION " + name + " = INITIALIZE, SORVIK_IDCODE, SORVIK_ENABLE";
        for (const char* step : steps)
            line += std::string(", ") + step;
        actions.push_back(line + ", SORVIK_DISABLE;");
    };
    // Without other operations the pass is a blank check, and m_blank_pass makes it one whatever
    // the masks say. This test has to come first, or a blank pass over devices that also ask for
    // Program would erase them.
    if (m_blank_pass || (asked & ~unsigned(PGM_OP_BLANK_CHECK)) == 0)
        action("BLANKCHECK", {"SORVIK_BLANKCHECK"});
    else if (asked & PGM_OP_PROGRAM)
    {
        // The optional steps go in at fixed places: the blank check between erase and program, the
        // verify after programming, and the security last. Program with Verify alone gives
        // SORVIK_ERASE, SORVIK_PROGRAM, SORVIK_VERIFY after the common start.
        std::string line = "ACTION PROGRAM = INITIALIZE, SORVIK_IDCODE, SORVIK_ENABLE, SORVIK_ERASE";
        if (asked & PGM_OP_BLANK_CHECK)
            line += ", SORVIK_BLANKCHECK";
        line += ", SORVIK_PROGRAM";
        if (asked & PGM_OP_VERIFY)
            line += ", SORVIK_VERIFY";
        if (asked & PGM_OP_SECURITY)
            line += ", SORVIK_SECURE";
        actions.push_back(line + ", SORVIK_DISABLE;");
    }
    else if (asked & PGM_OP_VERIFY)
        action("VERIFY", {"SORVIK_VERIFY"});
    else
        return PROGDATA_STATUS(nullptr, quiet)
            .fail(PROGDATA_MSG_UNSUPPORTED, "A Sorvik STAPL file programs, verifies or blank-checks");
    JAM_TEXT jam(out);
    write_notes(jam, chain);
    for (const std::string& line : actions)
        jam.line(line);
    write_initialize(jam);
    const std::string devices = sorvik_devices(chain);
    for (const PROC& procedure : procedures)
    {
        const PROGRESS progress{devices, procedure.result};
        write_section(jam, procedure.name, procedure.section, procedure.failure_exit, &progress);
    }
    return true;
}

// A null chain is an internal error, unlike a chain that cannot be written, which returns false.
// As in create_sorvik_text, text changes only on success.
bool PGMIO_JAM::create_text(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string& text, bool quiet)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    PROGDATA_TEXT_OUT out;
    if (!write_text(*chain, out, quiet))
        return false;
    text = std::move(out.text());
    return true;
}

bool PGMIO_JAM::create_text_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path, bool quiet)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    // The output is told whether the chain holds a key file, as the text then carries key data. A
    // refusal returns before commit(), the step that completes the file.
    PROGDATA_TEXT_OUT out{std::string(path), PGMIO_SCAN_PLAN::holds_key_file(*chain)};
    if (!write_text(*chain, out, quiet))
        return false;
    if (!out.commit())
        return PROGDATA_STATUS(nullptr, quiet)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write STAPL file " + std::string(path));
    return true;
}

// Handles chains through the scan plan. Both refusals come before the first output, so out stays
// untouched when the chain cannot be written.
bool PGMIO_JAM::write_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PROGDATA_TEXT_OUT& out, bool quiet)
{
    // Every operation is weighed, so an element that asks for more than
    // Program is refused rather than left out.
    PGMIO_SCAN_PLAN plan(~0u, true, 0);
    if (!plan.build(chain, "a STAPL file", quiet))
        return false;
    // STAPL has no statement for the clock; a key that the programmer
    // programs at its file's TCK is left to the SVF file or zentrel_pgm.
    for (const PGMIO_SCAN_SECTION& section : plan.sections())
        if (section.tck_hz != 0)
            return PROGDATA_STATUS(nullptr, quiet)
                .fail(PROGDATA_MSG_UNSUPPORTED, "A STAPL file can't program the key of device " +
                                                    chain[section.device - 1]->get_device_name() +
                                                    ": the key-programming file asks for a TCK of " +
                                                    std::to_string(section.tck_hz) +
                                                    " Hz, which a STAPL file can't set");
    JAM_TEXT jam(out);
    write_header(jam, chain, plan.sections());
    const std::vector<std::string> names = procedure_names(plan.sections());
    // names has one entry for each section, in the same order, so one index serves both.
    for (size_t i = 0; i < names.size(); ++i)
        write_section(jam, names[i], plan.sections()[i]);
    return true;
}

bool PGMIO_JAM::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path, bool quiet)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    // The path's extension names the form: ".jbc" the byte code the player
    // reads, any other the text. No writer here makes In System
    // Configuration files; a .isc path is refused rather than given a
    // STAPL text under that name.
    const std::string target(path);
    const std::string extension = progdata_lower(path.extension());
    if (extension == "isc")
        return PROGDATA_STATUS(nullptr, quiet)
            .fail(PROGDATA_MSG_UNSUPPORTED, "Can't write In System Configuration file " + target +
                                                ": the STAPL outputs are .jam and .jbc");
    // A single Sorvik device with an operation sends the whole chain down the Sorvik route, where
    // all other devices are bypassed. Sorvik devices without an operation leave the chain to the
    // scan plan.
    const bool sorvik = std::any_of(chain->begin(), chain->end(), sorvik_part);
    // The text goes to the file as it is made; the byte code is compiled
    // from the whole text.
    const bool byte_code = extension == "jbc";
    // For byte code the output has no path, so the text is gathered in memory and the target file
    // is not touched until the compiler has accepted it.
    PROGDATA_TEXT_OUT out = byte_code ? PROGDATA_TEXT_OUT() : PROGDATA_TEXT_OUT(target, PGMIO_SCAN_PLAN::holds_key_file(*chain));
    if (sorvik ? !write_sorvik_text(*chain, out, quiet) : !write_text(*chain, out, quiet))
        return false;
    bool written = false;
    if (byte_code)
    {
        PGMIO_JAM_READER compiler;
        // The compiler's own message is posted, and the target file is left alone.
        if (!compiler.read(out.text(), target))
            return PROGDATA_STATUS(nullptr, quiet).fail(PROGDATA_MSG_UNSUPPORTED, compiler.error());
        out.text().clear();
        // The byte code holds the same data as the text, so the key-file flag is passed on here as
        // well.
        written = progdata_write_file_atomically(target, reinterpret_cast<const char*>(compiler.image().data()),
                                                 compiler.image().size(), PGMIO_SCAN_PLAN::holds_key_file(*chain));
    }
    else
        written = out.commit();
    if (!written)
        return PROGDATA_STATUS(nullptr, quiet)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write STAPL file " + std::string(path));
    return true;
}
