// The extractor's TAP state model and the read-back of its debug lines.
#include "pgmd_jtag_extractor.h"

#include "filepaths.h"
#include "genutil.h"
#include "pgmd_common.h"
#include "pgmd_jtag_tokens.h"
#include "pgmd_trace_line_reader.h"

#include <cstdio>
#include <memory>
#include <vector>

// Indexed by PGMD_JTAG_STATE, so the order must follow the enum: entry 8 is UDR. The debug lines
// are written and read back with these same names.
const std::string JTAG_STATE_NAME[PGMD_MAX_STATE] = {"RST", "RTI",  "DR",  "CDR", "SDR",  "E1DR", "PDR",  "E2DR",
                                                      "UDR", "IR",   "CIR", "SIR", "E1IR", "PIR",  "E2IR", "UIR"};
const std::string PGMD_JTAG_DEBUG_KEYWORD = " *** PGMD JTAG DEBUG *** ";
// Must stay below the keyword: objects of one unit are initialized in order, and this one reads
// the keyword's size.
const uint32_t PGMD_JTAG_DEBUG_KEYWORD_SIZE = uint32_t(PGMD_JTAG_DEBUG_KEYWORD.size());
const std::string PGMD_JTAG_WARNING_KEYWORD = " !!! Warning !!! ";

#define PGMD_EXTRACTOR_ASSERT(condition) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(#condition, PGMD_COMMON_MODULE, "pgmd_jtag_extractor", __LINE__); \
    } while (0)

namespace {

// next[state][tms] of the IEEE 1149.1 state diagram.
const PGMD_JTAG_STATE next_state_of[PGMD_MAX_STATE][2] = {
    {RTI, RST},  {RTI, DR},  {CDR, IR},   {SDR, E1DR}, {SDR, E1DR}, {PDR, UDR},  {PDR, E2DR}, {SDR, UDR},
    {RTI, DR},   {CIR, RST}, {SIR, E1IR}, {SIR, E1IR}, {PIR, UIR},  {PIR, E2IR}, {SIR, UIR},  {RTI, DR},
};

// Compares the whole token, so "01" or "true" is no bit.
bool is_bit(const std::string& token)
{
    return token == "0" || token == "1";
}

}  // namespace

// PGMD_MAX_STATE means no start state yet; get_next_state reports an internal error until one is
// set.
PGMD_JTAG_EXTRACTOR::PGMD_JTAG_EXTRACTOR()
    : m_debug(false), m_armcs_dp(false), m_ctdo(false), m_no_warning(false), m_current_state(PGMD_MAX_STATE)
{
}

PGMD_JTAG_EXTRACTOR::~PGMD_JTAG_EXTRACTOR() = default;

PGMD_JTAG_STATE PGMD_JTAG_EXTRACTOR::get_state_from_string(std::string name)
{
    for (int state = RST; state < PGMD_MAX_STATE; ++state)
        if (gen_stricmp(name.c_str(), JTAG_STATE_NAME[state].c_str()) == 0)
            return PGMD_JTAG_STATE(state);
    // Doubles as the "not found" answer, which callers must test before using the result as an
    // index.
    return PGMD_MAX_STATE;
}

bool PGMD_JTAG_EXTRACTOR::check_jtag_state_name(std::string name)
{
    if (get_state_from_string(name) != PGMD_MAX_STATE)
        return true;
    std::string list = "Invalid JTAG State\n   Valid JTAG State:";
    for (int state = RST; state < PGMD_MAX_STATE; ++state)
    {
        // Breaks the list into two rows of eight names.
        if (state == RST || state == UDR)
            list += "\n\t\t";
        list += JTAG_STATE_NAME[state] + "  ";
    }
    list += "\n";
    std::fputs(list.c_str(), stdout);
    return false;
}

PGMD_JTAG_STATE PGMD_JTAG_EXTRACTOR::get_next_state(bool tms)
{
    // Keeps PGMD_MAX_STATE, one past the last row, from indexing the transition table.
    if (m_current_state < RST || m_current_state >= PGMD_MAX_STATE)
        MSG_INTERNAL_ERROR::report("Invalid current state", PGMD_COMMON_MODULE, "pgmd_jtag_extractor", __LINE__);
    return next_state_of[m_current_state][tms ? 1 : 0];
}

bool PGMD_JTAG_EXTRACTOR::get_next_state_move_value(PGMD_JTAG_STATE next_state)
{
    // The two successors of a state always differ, so the order of the tests does not matter. From
    // SDR, E1DR gives true, SDR gives false, and RTI is an internal error.
    if (get_next_state(true) == next_state)
        return true;
    PGMD_EXTRACTOR_ASSERT(get_next_state(false) == next_state);
    return false;
}

uint32_t PGMD_JTAG_EXTRACTOR::extract_raw_jtag(std::string input, uint8_t** tms, uint8_t** tdi)
{
    PGMD_EXTRACTOR_ASSERT(FIO_FILE_SYSTEM::exists(input.c_str()) && *tms == NULL && *tdi == NULL);
    PGMD_TRACE_LINE_READER reader(input);
    if (!reader.is_open())
        return 0;

    std::vector<PGMD_JTAG_STATE> states;
    std::vector<bool> tdis;
    std::string line;
    std::string rest;
    PGMD_JTAG_TOKENS tokens;
    while (reader.next(line))
    {
        // The keyword must start in the first column, its leading blank included; script lines and
        // warnings between the debug lines are skipped.
        if (line.empty() || line.compare(0, PGMD_JTAG_DEBUG_KEYWORD_SIZE, PGMD_JTAG_DEBUG_KEYWORD) != 0)
            continue;
        rest.assign(line, PGMD_JTAG_DEBUG_KEYWORD_SIZE, std::string::npos);
        tokens.split(rest);
        // The tokens are state, TDI and TDO. TDO is checked but not kept, and one malformed debug
        // line makes the whole read fail.
        const PGMD_JTAG_STATE state = tokens.size() == 3 ? get_state_from_string(tokens[0]) : PGMD_MAX_STATE;
        if (state == PGMD_MAX_STATE || !is_bit(tokens[1]) || !is_bit(tokens[2]))
        {
            std::fputs("JTAG Debug Keyword error: state bool bool\n", stdout);
            return 0;
        }
        states.push_back(state);
        tdis.push_back(tokens[1] == "1");
    }
    if (states.empty())
    {
        std::fputs("Unable extract any raw JTAG\n", stdout);
        return 0;
    }
    PGMD_EXTRACTOR_ASSERT(states.size() == tdis.size());

    // The arrays go to the caller only once every move was possible; a
    // broken trace unwinds through the internal error and frees them.
    const uint32_t count = uint32_t(states.size());
    // Rounds up to whole bytes, so 9 cycles take 2. The trailing () zeroes them, so the loop only
    // has to set the 1 bits.
    std::unique_ptr<uint8_t[]> tms_bits(new uint8_t[(count + 7) / 8]());
    std::unique_ptr<uint8_t[]> tdi_bits(new uint8_t[(count + 7) / 8]());
    // Replay starts from reset, so the first recorded state must be RST or RTI; any other is an
    // impossible move.
    m_current_state = RST;
    for (uint32_t i = 0; i < count; ++i)
    {
        const PGMD_JTAG_STATE state = states[i];
        PGMD_EXTRACTOR_ASSERT(state >= RST && state < PGMD_MAX_STATE);
        // Each line records the state after its edge, so TMS is what leads there from the state
        // before. RTI, DR, CDR give 0, 1, 0 and the byte 0x02.
        if (get_next_state_move_value(state))
            tms_bits[i / 8] |= uint8_t(1u << (i % 8));
        if (tdis[i])
            tdi_bits[i / 8] |= uint8_t(1u << (i % 8));
        // The next move is looked up from here; after the call the extractor is left in the last
        // recorded state.
        m_current_state = state;
    }
    *tms = tms_bits.release();
    *tdi = tdi_bits.release();
    return count;
}
