// The extractor's interpretation of a pin trace: one header line naming the
// columns tms, tck, tdi and tdo, then one sample line of four bits each. At
// every TCK rising edge the TAP controller moves; the script shows resets,
// instruction and data scans and idle clocks. Scans of any length are kept
// whole (the hexadecimal text simply grows past 16 digits).
#include "pgmd_jtag_extractor.h"

#include "filepaths.h"
#include "genutil.h"
#include "pgmd_common.h"
#include "pgmd_jtag_tokens.h"
#include "pgmd_trace_line_reader.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Adds no newline, since a scan line is put together from several calls.
void print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void print(const char* text)
{
    std::fputs(text, stdout);
}

// The bits of one scan, the first bit shifted as bit 0.
class SCAN_BITS
{
public:
    void append(bool bit)
    {
        // Every 64th bit opens a new word, which must exist before back() is used; bit 64 becomes
        // bit 0 of the second word.
        if (m_length % 64 == 0)
            m_words.push_back(0);
        if (bit)
            m_words.back() |= uint64_t(1) << (m_length % 64);
        ++m_length;
    }
    void clear()
    {
        m_words.clear();
        m_length = 0;
    }
    uint32_t length() const { return m_length; }
    // The low 64 bits, as the annotations read them.
    uint64_t low() const { return m_words.empty() ? 0 : m_words[0]; }

    // The scan as SVF writes it: length/4 digits rounded up, the first bits
    // shifted in the last digit.
    std::string hex() const
    {
        // A scan of 70 bits has 18 digits: the top word gives 2 and the low word 16. A word exists
        // only once a bit falls in it, so each conversion asks for 1 to 16 digits, as
        // convert_qword_to_string demands. An empty scan gives an empty text.
        const unsigned digits = (m_length + 3) / 4;
        std::string text;
        for (size_t word = m_words.size(); word-- > 0;)
        {
            const unsigned below = unsigned(word) * 16;
            text += convert_qword_to_string(m_words[word], std::min(16u, digits - below), false);
        }
        return text;
    }

private:
    std::vector<uint64_t> m_words;
    uint32_t m_length = 0;
};

struct PINS
{
    bool tms = false;
    bool tck = false;
    bool tdi = false;
    bool tdo = false;
};

// PIN_WORD, PIN_POSITION_TEXT and m_column are indexed by these values and must keep their order.
// PIN_COUNT also marks a pin whose column was not found.
enum PIN_COLUMN
{
    TMS_COLUMN,
    TCK_COLUMN,
    TDI_COLUMN,
    TDO_COLUMN,
    PIN_COUNT
};

const char* const PIN_WORD[PIN_COUNT] = {"tms", "tck", "tdi", "tdo"};
const char* const PIN_POSITION_TEXT[PIN_COUNT] = {"TMS position is at column ", "TCK position is at column ",
                                                  "TDI position is at column ", "TDO position is at column "};

const char HEADER_MESSAGE[] = "Expected string for first line contains keywords from\n\t\"TMS TCK TDI TDO\"\n";

// One interpretation run over one trace file.
class PGMD_JTAG_TRACE_RUN
{
public:
    // A run that starts in RST has no move into reset to report, so the flag makes the first edge
    // that stays there print the reset line.
    explicit PGMD_JTAG_TRACE_RUN(PGMD_JTAG_EXTRACTOR& extractor)
        : m_extractor(extractor), m_reset_pending(extractor.m_current_state == RST)
    {
    }

    bool run(PGMD_TRACE_LINE_READER& reader)
    {
        bool ok = true;
        std::string line;
        while (ok && reader.next(line))
        {
            gen_remove_leading_and_trailing_white_spaces(line);
            if (line.empty())
                continue;
            m_tokens.split(line);
            ok = m_line == 0 ? read_header() : read_sample();
            ++m_line;
        }
        // Idle clocks are printed on leaving RTI; a trace that ends there still has its count to
        // print.
        if (ok && m_extractor.m_current_state == RTI)
            print_runtest();
        return ok;
    }

private:
    bool read_header()
    {
        if (m_tokens.size() != PIN_COUNT)
        {
            print(HEADER_MESSAGE);
            return false;
        }
        for (int pin = 0; pin < PIN_COUNT; ++pin)
        {
            m_column[pin] = PIN_COUNT;
            // Columns may come in any order and letter case. With exactly four tokens, a repeated
            // word leaves another one missing, so duplicates are refused here as well.
            for (int at = 0; at < PIN_COUNT && m_column[pin] == PIN_COUNT; ++at)
                if (gen_stricmp(m_tokens[at].c_str(), PIN_WORD[pin]) == 0)
                    m_column[pin] = at;
            if (m_column[pin] == PIN_COUNT)
            {
                print(HEADER_MESSAGE);
                return false;
            }
        }
        for (int pin = 0; pin < PIN_COUNT; ++pin)
        {
            check_column(pin);
            print(PIN_POSITION_TEXT[pin] + std::to_string(m_column[pin]) + "\n");
        }
        return true;
    }

    void check_column(int pin) const
    {
        if (m_column[pin] >= PIN_COUNT)
            MSG_INTERNAL_ERROR::report("KEYWORD_INDEX[i] < 4", PGMD_COMMON_MODULE, "pgmd_jtag_extractor", __LINE__);
        // Comparing with the earlier pins is enough, because the caller goes through all pins in
        // turn.
        for (int other = 0; other < pin; ++other)
            if (m_column[other] == m_column[pin])
                MSG_INTERNAL_ERROR::report("KEYWORD_INDEX[i] != KEYWORD_INDEX[k]", PGMD_COMMON_MODULE,
                                           "pgmd_jtag_extractor", __LINE__);
    }

    bool read_sample()
    {
        bool good = m_tokens.size() == PIN_COUNT;
        for (size_t at = 0; good && at < PIN_COUNT; ++at)
            good = m_tokens[at] == "0" || m_tokens[at] == "1";
        if (!good)
        {
            std::string text = "Expected tms, tck, tdi and tdo are \"0\" or \"1\"\n" + std::to_string(m_tokens.size());
            // Shows the first four tokens at most, after the true token count.
            for (size_t at = 0; at < m_tokens.size() && at < PIN_COUNT; ++at)
                text += " " + m_tokens[at];
            print(text + "\n");
            return false;
        }
        PINS pins;
        // Goes through the header's mapping: with "tck tms tdi tdo" TMS is read from token 1.
        pins.tms = m_tokens[m_column[TMS_COLUMN]] == "1";
        pins.tck = m_tokens[m_column[TCK_COLUMN]] == "1";
        pins.tdi = m_tokens[m_column[TDI_COLUMN]] == "1";
        pins.tdo = m_tokens[m_column[TDO_COLUMN]] == "1";
        const bool rising = m_line >= 2 && pins.tck && !m_previous.tck;
        const bool ok = !rising || rising_edge(pins);
        m_previous = pins;
        return ok;
    }

    bool rising_edge(const PINS& pins)
    {
        // A change of TMS or TDI in the very sample where TCK rises leaves their value at the edge
        // open, so the run ends. A change of TDO only warns, and not under "no_warning".
        if (pins.tms != m_previous.tms || pins.tdi != m_previous.tdi)
        {
            print("Line " + std::to_string(m_line) + ": expect TMS and TDI to be stable at rising edge of TCK\n");
            return false;
        }
        if (pins.tdo != m_previous.tdo && !m_extractor.m_no_warning)
            print(PGMD_JTAG_WARNING_KEYWORD + "Line " + std::to_string(m_line) +
                  ": expect TDO to be stable at rising edge of TCK, will used " +
                  (m_extractor.m_ctdo ? "cuurent TDO value\n" : "previous TDO value\n"));
        // By default the value sampled before the edge counts; "ctdo" takes the one at the edge.
        // The two differ only in the case warned about above.
        const bool tdo = m_extractor.m_ctdo ? pins.tdo : m_previous.tdo;
        const PGMD_JTAG_STATE old = m_extractor.m_current_state;
        const PGMD_JTAG_STATE now = m_extractor.get_next_state(pins.tms);
        m_extractor.m_current_state = now;
        // Writes the state after the edge, which is what extract_raw_jtag expects when it derives
        // TMS.
        if (m_extractor.m_debug)
            print(PGMD_JTAG_DEBUG_KEYWORD + JTAG_STATE_NAME[now] + (pins.tdi ? " 1" : " 0") + (tdo ? " 1\n" : " 0\n"));

        if (now == RST)
        {
            // Further clocks spent in reset print nothing more.
            if (old != RST || m_reset_pending)
                print("STATE (RESET);\n");
            m_reset_pending = false;
        }
        else if (m_dr_tdi.length() != 0 && now == UDR)
            print_data_scan();
        else if (now == UIR && m_ir_tdi.length() != 0)
            print_instruction_scan();
        else if (old == SDR || old == SIR)
        {
            // A bit is shifted on each edge that leaves a shift state, the one to E1DR or E1IR
            // included, while the edge that enters the state adds none. A 4-bit scan thus has four
            // edges with old at SDR. Bits are kept through the pause states, so a paused scan
            // comes out as one.
            if (old == SDR)
            {
                m_dr_tdi.append(pins.tdi);
                m_dr_tdo.append(tdo);
            }
            else
                m_ir_tdi.append(pins.tdi);
            m_idle = 0;
            return true;
        }
        // Also reached after a scan or reset was printed, so that every edge outside the shift
        // states updates the idle count.
        count_idle(old, now);
        return true;
    }

    void count_idle(PGMD_JTAG_STATE old, PGMD_JTAG_STATE now)
    {
        // The edge that enters RTI counts as well: RST to RTI, RTI to RTI, then RTI to DR prints
        // 2.
        if (now == RTI)
        {
            ++m_idle;
            return;
        }
        if (old == RTI)
            print_runtest();
        m_idle = 0;
    }

    void print_data_scan()
    {
        print("SDR " + std::to_string(m_dr_tdi.length()) + " TDI (" + m_dr_tdi.hex() + ")  TDO (" + m_dr_tdo.hex() +
              ");");
        // The SDR line is still open here; this call ends it, with or without an annotation. It
        // gets only the low 64 bits, while the script shows the whole scan.
        m_extractor.interprete_specific_jtag_signal(false, m_dr_tdi.length(), m_dr_tdi.low(), m_dr_tdo.low());
        // Cleared once both texts are out. The length also tells whether a scan is waiting, so
        // passing UDR without having shifted prints nothing.
        m_dr_tdi.clear();
        m_dr_tdo.clear();
    }

    void print_instruction_scan()
    {
        print("SIR " + std::to_string(m_ir_tdi.length()) + " TDI (" + m_ir_tdi.hex() + ");");
        // No TDO is collected for instruction scans, so 0 stands in for it.
        m_extractor.interprete_specific_jtag_signal(true, m_ir_tdi.length(), m_ir_tdi.low(), 0);
        m_ir_tdi.clear();
    }

    void print_runtest() { print("RUNTEST IDLE " + std::to_string(m_idle) + " TCK;\n"); }

    // Options and TAP state live in the extractor, so the state reached outlasts this run.
    PGMD_JTAG_EXTRACTOR& m_extractor;
    PGMD_JTAG_TOKENS m_tokens;
    int m_column[PIN_COUNT] = {};
    PINS m_previous;
    uint32_t m_line = 0;
    uint32_t m_idle = 0;
    SCAN_BITS m_dr_tdi;
    SCAN_BITS m_dr_tdo;
    SCAN_BITS m_ir_tdi;
    bool m_reset_pending;
};

}  // namespace

bool PGMD_JTAG_EXTRACTOR::extract_jtag_info(std::string input, std::string state, std::string options)
{
    // Every flag is set anew from the text, so options of an earlier call do not linger.
    m_debug = options.find("debug") != std::string::npos;
    m_armcs_dp = options.find("armcs-dp") != std::string::npos;
    m_ctdo = options.find("ctdo") != std::string::npos;
    m_no_warning = options.find("no_warning") != std::string::npos;
    // An unknown name becomes PGMD_MAX_STATE, which the next check reports.
    m_current_state = state.empty() ? RST : get_state_from_string(state);
    if (m_current_state < RST || m_current_state >= PGMD_MAX_STATE)
        MSG_INTERNAL_ERROR::report("m_current_state >= RST && m_current_state < PGMD_MAX_STATE", PGMD_COMMON_MODULE,
                                   "pgmd_jtag_extractor", __LINE__);
    return interprete_input(input);
}

bool PGMD_JTAG_EXTRACTOR::interprete_input(std::string input)
{
    if (!FIO_FILE_SYSTEM::exists(input.c_str()))
        MSG_INTERNAL_ERROR::report("FIO_FILE_SYSTEM::exists(input.c_str())", PGMD_COMMON_MODULE,
                                   "pgmd_jtag_extractor", __LINE__);
    PGMD_TRACE_LINE_READER reader(input);
    if (!reader.is_open())
        return false;
    // Columns, previous sample, collected bits and idle count start fresh with each file. Only the
    // TAP state and the options carry over, so a direct call goes on from the state where the last
    // trace ended.
    PGMD_JTAG_TRACE_RUN run(*this);
    return run.run(reader);
}
