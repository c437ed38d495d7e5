// The JTAG trace extractor on trace files: the TAP state model against the
// simulator's state diagram, the script it prints for traces with their
// edge cases, and its debug lines read back into TMS and TDI bits.
#include "pgmd_common.h"
#include "pgmd_jtag_trace_support.h"
#include "pgmd_tool_manager.h"

#include "messaging.h"
#include "sim_tap_state.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Checks the extractor in three layers: its TAP state functions, the script it prints for a pin
// trace, and the TMS and TDI bits it recovers from debug lines. The state tests set
// m_current_state by hand and compare with the simulator's table. The trace tests write a small
// file, run it through interpret() and compare the whole output with the result flag. The raw
// tests go the other way through extract_raw_jtag, and the last one joins both directions by
// feeding a printed script back in. Calls that break a precondition are run guarded and judged by
// the internal error they raise.
TEST(PgmdJtagStates, NamesAreFoundInAnyCaseAndOnlyWhole)
{
    PGMD_JTAG_EXTRACTOR extractor;
    // PGMD_MAX_STATE doubles as the answer for a name that is not found. The long IEEE name, a
    // leading blank and a trailing letter all count as not found.
    const std::vector<std::pair<std::string, PGMD_JTAG_STATE>> cases = {
        {"rti", RTI},  {"Rti", RTI},           {"RTI", RTI},          {"e2dr", E2DR},       {"uir", UIR},
        {"RST", RST},  {"Run-Test/Idle", PGMD_MAX_STATE}, {"", PGMD_MAX_STATE}, {" RTI", PGMD_MAX_STATE},
        {"RTIX", PGMD_MAX_STATE},
    };
    for (const auto& [name, state] : cases)
        EXPECT_EQ(extractor.get_state_from_string(name), state) << "'" << name << "'";

    // Starts out true so that the false expected below must come from the call; the good name then
    // has to turn it back.
    bool valid = true;
    EXPECT_EQ(pgmd_test_printed([&] { valid = extractor.check_jtag_state_name(""); }),
              "Invalid JTAG State\n   Valid JTAG State:\n\t\tRST  RTI  DR  CDR  SDR  E1DR  PDR  E2DR  "
              "\n\t\tUDR  IR  CIR  SIR  E1IR  PIR  E2IR  UIR  \n");
    EXPECT_FALSE(valid);
    EXPECT_EQ(pgmd_test_printed([&] { valid = extractor.check_jtag_state_name("sDr"); }), "");
    EXPECT_TRUE(valid);
}

// The simulator's own table of the IEEE 1149.1 diagram is the reference: the
// successors agree, and a breadth-first search from Test-Logic-Reset reaches
// every state along moves whose TMS values the extractor gives; a move of
// more than one cycle is refused.
TEST(PgmdJtagStates, MovesFollowTheStateDiagram)
{
    PGMD_JTAG_EXTRACTOR extractor;
    for (int state = RST; state < PGMD_MAX_STATE; ++state)
    {
        // Set once for both TMS values, so the loop also relies on get_next_state leaving the
        // current state alone. The casts between the two enumerations require that they number the
        // states alike.
        extractor.m_current_state = PGMD_JTAG_STATE(state);
        for (bool tms : {false, true})
            EXPECT_EQ(int(extractor.get_next_state(tms)), int(sim_tap_next(SIM_TAP_STATE(state), tms)))
                << state << " " << tms;
    }

    int parent[PGMD_MAX_STATE];
    // A value of -1 marks a state not reached yet. Test-Logic-Reset is made its own parent so that
    // the search does not queue it again.
    std::fill(std::begin(parent), std::end(parent), -1);
    parent[RST] = RST;
    std::deque<int> queue{RST};
    while (!queue.empty())
    {
        const int state = queue.front();
        queue.pop_front();
        for (bool tms : {false, true})
        {
            const int next = sim_tap_next(SIM_TAP_STATE(state), tms);
            // Skipping reached states ends the search in spite of the loops in the diagram. The
            // move value is thus checked on the first move found into a state; from reset that is
            // TMS 0 to Run-Test/Idle, as TMS 1 stays in reset.
            if (parent[next] >= 0)
                continue;
            parent[next] = state;
            queue.push_back(next);
            // The extractor does not follow the queue, so it has to be placed in the state the
            // move starts from.
            extractor.m_current_state = PGMD_JTAG_STATE(state);
            EXPECT_EQ(extractor.get_next_state_move_value(PGMD_JTAG_STATE(next)), tms) << state << "->" << next;
        }
    }
    for (int state = RST; state < PGMD_MAX_STATE; ++state)
        EXPECT_GE(parent[state], 0) << state;

    MSG_CAPTURE capture;
    extractor.m_current_state = RST;
    // Reset leads to itself or to Run-Test/Idle, so no single TMS value reaches Shift-DR. The
    // error text is the condition that failed.
    EXPECT_FALSE(msg_run_guarded([&] { extractor.get_next_state_move_value(SDR); }));
    // PGMD_MAX_STATE is a legal value of the member but not a state, so asking for its successor
    // is refused.
    extractor.m_current_state = PGMD_MAX_STATE;
    EXPECT_FALSE(msg_run_guarded([&] { extractor.get_next_state(false); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"get_next_state(false) == next_state", "Invalid current state"}));
}

TEST(PgmdJtagStates, QwordsAreWrittenInAtMostSixteenDigits)
{
    // The count is the exact number of digits, not a minimum: 0x1F is padded to 001F, while 0x123
    // in two digits keeps the low 23.
    EXPECT_EQ(convert_qword_to_string(0x1F, 4, true), "0x001F");
    EXPECT_EQ(convert_qword_to_string(0x123, 2, false), "23");
    EXPECT_EQ(convert_qword_to_string(0xFEDCBA9876543210, 16, false), "FEDCBA9876543210");
    MSG_CAPTURE capture;
    // Both ends of the permitted range of 1 to 16 are stepped over, once by 0 and once by 17.
    EXPECT_FALSE(msg_run_guarded([] { convert_qword_to_string(1, 0, false); }));
    EXPECT_FALSE(msg_run_guarded([] { convert_qword_to_string(1, 17, false); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"count != 0 && count <= 16", "count != 0 && count <= 16"}));
}

TEST(PgmdJtagStates, TheToolManagerOwnsAFreshExtractor)
{
    PGMD_TOOL_MANAGER manager;
    // Fatal on failure, because the checks below dereference the pointer.
    ASSERT_NE(manager.m_jtag_extractor, nullptr);
    // A fresh extractor stands in no state, so get_next_state would fail until a state is set.
    EXPECT_EQ(manager.m_jtag_extractor->m_current_state, PGMD_MAX_STATE);
    EXPECT_FALSE(manager.m_jtag_extractor->m_debug || manager.m_jtag_extractor->m_armcs_dp ||
                 manager.m_jtag_extractor->m_ctdo || manager.m_jtag_extractor->m_no_warning);
}

// A data scan from Run-Test/Idle: one idle cycle, the scan's cycles (the last
// one leaving Shift-DR), then Update-DR and one idle cycle again.
PGMD_TEST_TRACE data_scan(const std::string& tdi, const std::string& tdo)
{
    // Needs at least one bit, since the subtraction would wrap on an empty string. Eight bits give
    // 00000001: seven cycles stay in Shift-DR and the eighth shifts its bit while leaving.
    const std::string shift = std::string(tdi.size() - 1, '0') + "1";
    // The cycle that enters Shift-DR shifts nothing, hence four padding bits before the data. Both
    // strings must have the same length to stay in step with TMS.
    return PGMD_TEST_TRACE().clocks("0100" + shift + "10", "0000" + tdi + "00", "0000" + tdo + "00");
}

// A TDO that changes together with the rising TCK of a Shift-DR cycle
// (line 10) whose TDI is 1, then one more bit shifted out of Shift-DR.
std::string tdo_changing_at_an_edge()
{
    PGMD_TEST_TRACE trace;
    trace.clocks("0100").line('0', '0', '1', '0').line('0', '1', '1', '1').clocks("1").clocks("10");
    return trace.text();
}

struct TRACE_CASE
{
    const char* name;
    std::string trace;
    // Name of the state the trace starts in. When empty, the run starts in reset.
    std::string state;
    std::string options;
    // The complete output, including what was printed before a failing line.
    std::string expected;
    bool ok;
};

TEST_F(PgmdJtagTest, TracesPrintTheirScript)
{
    const std::string positions = PGMD_TEST_POSITIONS;
    const std::string sample_header = "Expected tms, tck, tdi and tdo are \"0\" or \"1\"\n";
    const std::string header_message = "Expected string for first line contains keywords from\n\t\"TMS TCK TDI TDO\"\n";
    const std::string tdo_warning = " !!! Warning !!! Line 10: expect TDO to be stable at rising edge of TCK, will used ";
    // The x lies beyond the 511 characters that are read, so the line passes as a good sample;
    // read whole, it would have five tokens. The lines the case puts behind it change TMS together
    // with TCK and would fail the run if they were reached.
    const std::string long_line = "0 0 0 0" + std::string(600, ' ') + "x\n";
    // In the Pause-DR case the shifted TDI bits are 1, 1, then 1, 0 after the pause; with the
    // first bit lowest they make one 4-bit scan of value 7. Cycles spent in reset collapse into
    // one STATE line until reset is left. A scan still open at the end of the trace prints no SDR
    // line. The nodebug and DEBUG cases show that an option is recognised inside a longer word,
    // but not in capitals.
    const std::vector<TRACE_CASE> cases = {
        {"empty", "", "", "", "", true},
        {"blank lines", "\n   \n\t\n", "", "", "", true},
        {"empty from RTI", "", "RTI", "", "RUNTEST IDLE 0 TCK;\n", true},
        {"reversed header", "TDO TDI TCK TMS\n", "", "",
         "TMS position is at column 3\nTCK position is at column 2\nTDI position is at column 1\n"
         "TDO position is at column 0\n",
         true},
        {"mixed-case header", "  tms TCK\tTdi tdo  \n", "", "", positions, true},
        {"five header tokens", "tms tck tdi tdo x\n", "", "", header_message, false},
        {"tms twice", "tms tms tdi tdo\n0 0 0 0\n", "", "", header_message, false},
        {"three tokens", "tms tck tdi tdo\n0 1 1\n", "", "", positions + sample_header + "3 0 1 1\n", false},
        {"no bit", "tms tck tdi tdo\n0 1 2 1\n", "", "", positions + sample_header + "4 0 1 2 1\n", false},
        {"instruction scan",
         PGMD_TEST_TRACE().clocks("01100" "0001" "10", "00000" "0101" "00").text(), "", "",
         positions + "RUNTEST IDLE 1 TCK;\nSIR 4 TDI (A);\nRUNTEST IDLE 1 TCK;\n", true},
        {"35-bit scan", data_scan(pgmd_test_bits(0x512345678, 35), pgmd_test_bits(0x0ABCDEF01, 35)).text(), "", "",
         positions + "RUNTEST IDLE 1 TCK;\nSDR 35 TDI (512345678)  TDO (0ABCDEF01);\nRUNTEST IDLE 1 TCK;\n", true},
        {"8-bit scan", data_scan(pgmd_test_bits(0xA5, 8), pgmd_test_bits(0x3C, 8)).text(), "", "",
         positions + "RUNTEST IDLE 1 TCK;\nSDR 8 TDI (A5)  TDO (3C);\nRUNTEST IDLE 1 TCK;\n", true},
        // Longer than a 64-bit word: kept whole.
        {"72-bit scan",
         data_scan(pgmd_test_bits(0x0123456789ABCDEF, 64) + pgmd_test_bits(0xA5, 8),
                   pgmd_test_bits(0xFEDCBA9876543210, 64) + pgmd_test_bits(0x0F, 8))
             .text(),
         "", "", positions + "RUNTEST IDLE 1 TCK;\nSDR 72 TDI (A50123456789ABCDEF)  TDO (0FFEDCBA9876543210);\n"
                 "RUNTEST IDLE 1 TCK;\n",
         true},
        {"scan through Pause-DR", PGMD_TEST_TRACE().clocks("0100" "01" "0" "10" "01" "10", "0000" "11" "0" "00" "10").text(),
         "", "", positions + "RUNTEST IDLE 1 TCK;\nSDR 4 TDI (7)  TDO (0);\nRUNTEST IDLE 1 TCK;\n", true},
        {"reset held and entered again", PGMD_TEST_TRACE().clocks("111" "0111").text(), "", "",
         positions + "STATE (RESET);\nRUNTEST IDLE 1 TCK;\nSTATE (RESET);\n", true},
        {"reset entered from Select-IR-Scan", PGMD_TEST_TRACE().clocks("11").text(), "IR", "",
         positions + "STATE (RESET);\n", true},
        {"TMS changes with TCK", "tms tck tdi tdo\n0 0 0 0\n0 1 0 0\n0 0 0 0\n1 1 0 0\n0 0 0 0\n0 1 0 0\n", "", "",
         positions + "Line 4: expect TMS and TDI to be stable at rising edge of TCK\n", false},
        {"TDI changes with TCK", "tms tck tdi tdo\n0 0 0 0\n0 1 1 0\n", "", "",
         positions + "Line 2: expect TMS and TDI to be stable at rising edge of TCK\n", false},
        {"TDO changes with TCK", tdo_changing_at_an_edge(), "", "",
         positions + "RUNTEST IDLE 1 TCK;\n" + tdo_warning + "previous TDO value\nSDR 2 TDI (1)  TDO (0);\n"
                     "RUNTEST IDLE 1 TCK;\n",
         true},
        {"TDO changes, ctdo", tdo_changing_at_an_edge(), "", "ctdo",
         positions + "RUNTEST IDLE 1 TCK;\n" + tdo_warning + "cuurent TDO value\nSDR 2 TDI (1)  TDO (1);\n"
                     "RUNTEST IDLE 1 TCK;\n",
         true},
        {"TDO changes, no_warning", tdo_changing_at_an_edge(), "", "no_warning",
         positions + "RUNTEST IDLE 1 TCK;\nSDR 2 TDI (1)  TDO (0);\nRUNTEST IDLE 1 TCK;\n", true},
        {"TDO changes, ctdo,no_warning", tdo_changing_at_an_edge(), "", "ctdo,no_warning",
         positions + "RUNTEST IDLE 1 TCK;\nSDR 2 TDI (1)  TDO (1);\nRUNTEST IDLE 1 TCK;\n", true},
        {"nodebug", PGMD_TEST_TRACE().clocks("0", "1").text(), "", "nodebug",
         positions + " *** PGMD JTAG DEBUG *** RTI 1 0\nRUNTEST IDLE 1 TCK;\n", true},
        {"DEBUG", PGMD_TEST_TRACE().clocks("0", "1").text(), "", "DEBUG", positions + "RUNTEST IDLE 1 TCK;\n", true},
        {"ends inside Shift-DR", PGMD_TEST_TRACE().clocks("0100" "000", "0000" "111").text(), "", "",
         positions + "RUNTEST IDLE 1 TCK;\n", true},
        // An overlong line is read as its first 511 characters and ends the
        // file: its tail and the cycle behind it are never seen.
        {"overlong line", PGMD_TEST_TRACE().clocks("0").text() + long_line + "0 0 0 0\n1 1 0 0\n", "", "",
         positions + "RUNTEST IDLE 1 TCK;\n", true},
        {"carriage returns", "tms tck tdi tdo\r\n0 0 0 0\r\n0 1 0 0\r\n", "", "", positions + "RUNTEST IDLE 1 TCK;\n",
         true},
    };
    for (const TRACE_CASE& c : cases)
    {
        // Starts as the opposite of the expected flag, so a run that does not set it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_EQ(interpret(c.trace, c.state, c.options, &ok), c.expected) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
}

TEST_F(PgmdJtagTest, AMissingTraceOrAnUnknownStartStateIsTheCallersFault)
{
    // The file exists, though empty, so that the second call gets past the file check and fails on
    // its start state. The long state name is not found and becomes PGMD_MAX_STATE, outside the
    // permitted range.
    const std::string trace = file("trace.txt", "");
    PGMD_JTAG_EXTRACTOR extractor;
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { extractor.extract_jtag_info((m_folder / "none").string(), "", ""); }));
    EXPECT_FALSE(msg_run_guarded([&] { extractor.extract_jtag_info(trace, "Run-Test/Idle", ""); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"FIO_FILE_SYSTEM::exists(input.c_str())",
                                        "m_current_state >= RST && m_current_state < PGMD_MAX_STATE"}));

    // A folder exists but is no trace: false (and no bits), not an empty
    // run; nor is a FIFO (never waited on) or a device (never read to its end).
    const std::string fifo = (m_folder / "fifo").string();
    // Opening a FIFO for reading normally blocks until a writer appears, and this one has none. An
    // extractor that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", m_folder / "zero");
    for (const std::string& no_trace : {m_folder.string(), fifo, (m_folder / "zero").string()})
    {
        SCOPED_TRACE(no_trace);
        bool ok = true;
        // Starting in RTI makes the difference visible: an empty trace would print RUNTEST IDLE 0
        // TCK from there, so empty output proves that the input was refused.
        EXPECT_EQ(pgmd_test_printed([&] { ok = extractor.extract_jtag_info(no_trace, "RTI", ""); }), "");
        EXPECT_FALSE(ok);
        // Both pointers must be null on entry, which extract_raw_jtag checks as a precondition.
        uint8_t* tms = nullptr;
        uint8_t* tdi = nullptr;
        EXPECT_EQ(pgmd_test_printed([&] { EXPECT_EQ(extractor.extract_raw_jtag(no_trace, &tms, &tdi), 0u); }), "");
        EXPECT_EQ(tms, nullptr);
    }
}

// ---------------------------------------------------------------- raw traces

struct RAW_RESULT
{
    // Number of TCK cycles, not bytes; the vectors hold eight cycles per byte with the earliest in
    // bit 0.
    uint32_t count = 0;
    std::vector<uint8_t> tms;
    std::vector<uint8_t> tdi;
    std::string printed;
};

class PgmdJtagRaw : public PgmdJtagTest
{
protected:
    // Runs extract_raw_jtag on the text with a new extractor, so cases do not share a state. It
    // also checks that the arrays are handed out exactly when there are cycles.
    RAW_RESULT extract(const std::string& debug_text)
    {
        const std::string path = file("debug.txt", debug_text);
        PGMD_JTAG_EXTRACTOR extractor;
        uint8_t* tms = nullptr;
        uint8_t* tdi = nullptr;
        RAW_RESULT result;
        result.printed = pgmd_test_printed([&] { result.count = extractor.extract_raw_jtag(path, &tms, &tdi); });
        EXPECT_EQ(tms == nullptr, result.count == 0);
        EXPECT_EQ(tdi == nullptr, result.count == 0);
        // The arrays belong to the caller and are released here after copying. The array form of
        // unique_ptr matters, because it uses delete[].
        std::unique_ptr<uint8_t[]> tms_owner(tms), tdi_owner(tdi);
        if (result.count > 0)
        {
            // Rounds up to whole bytes: 8 cycles give one byte, 9 give two.
            result.tms.assign(tms, tms + (result.count + 7) / 8);
            result.tdi.assign(tdi, tdi + (result.count + 7) / 8);
        }
        return result;
    }
};

std::string debug_line(const std::string& rest)
{
    return PGMD_JTAG_DEBUG_KEYWORD + rest + "\n";
}

TEST_F(PgmdJtagRaw, DebugLinesGiveTheBitsOfEveryCycle)
{
    // Other text, empty lines and a debug line behind a blank change nothing.
    RAW_RESULT three = extract("SIR 4 TDI (A);\n\n" + debug_line("RTI 1 0") + " " + debug_line("UDR 1 1") +
                               debug_line("DR 0 1") + "RUNTEST IDLE 1 TCK;\n" + debug_line("CDR 1 1"));
    // TMS is not read from the line but worked out from the states, starting in reset: to RTI 0,
    // to DR 1, to CDR 0, which packs to 0x02. The first value of a line is TDI: 1, 0, 1 packs to
    // 0x05. The CDR line ends in 1 although its TMS is 0, so the last value is not TMS.
    EXPECT_EQ(three.count, 3u);
    EXPECT_EQ(three.tms, std::vector<uint8_t>{0x02});
    EXPECT_EQ(three.tdi, std::vector<uint8_t>{0x05});
    EXPECT_EQ(three.printed, "");

    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += debug_line("RTI 1 0");
    RAW_RESULT one_byte = extract(eight);
    EXPECT_EQ(one_byte.count, 8u);
    EXPECT_EQ(one_byte.tms, std::vector<uint8_t>{0x00});
    EXPECT_EQ(one_byte.tdi, std::vector<uint8_t>{0xFF});

    RAW_RESULT two_bytes = extract(eight + debug_line("DR 1 0"));
    // The ninth cycle opens a second byte at bit 0. Going from RTI to DR takes TMS 1, hence 0x01.
    EXPECT_EQ(two_bytes.count, 9u);
    EXPECT_EQ(two_bytes.tms, (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(two_bytes.tdi, (std::vector<uint8_t>{0xFF, 0x01}));
}

TEST_F(PgmdJtagRaw, BadDebugTracesGiveNoBits)
{
    // A good line stands before the faulty one, so the cases also show that bits gathered earlier
    // are dropped and not returned as a partial result.
    const std::string good = debug_line("RTI 1 0");
    const std::string keyword_error = "JTAG Debug Keyword error: state bool bool\n";
    // In order: a value missing, an unknown state, a value other than 0 or 1, a token too many,
    // and the bare keyword. Text without debug lines is a different failure with its own message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {good + debug_line("RTI 0"), keyword_error},
        {good + debug_line("RUN 0 0"), keyword_error},
        {good + debug_line("RTI 2 0"), keyword_error},
        {good + debug_line("RTI 0 0 0"), keyword_error},
        {good + PGMD_JTAG_DEBUG_KEYWORD + "\n", keyword_error},
        {"SIR 4 TDI (A);\n\n", "Unable extract any raw JTAG\n"},
        {"", "Unable extract any raw JTAG\n"},
    };
    for (const auto& [text, message] : cases)
    {
        RAW_RESULT result = extract(text);
        EXPECT_EQ(result.count, 0u) << text;
        EXPECT_EQ(result.printed, message) << text;
    }
}

TEST_F(PgmdJtagRaw, BrokenPreconditionsAndImpossibleMovesAreInternalErrors)
{
    const std::string path = file("debug.txt", debug_line("SDR 0 0"));
    PGMD_JTAG_EXTRACTOR extractor;
    uint8_t* tms = nullptr;
    uint8_t* tdi = nullptr;
    MSG_CAPTURE capture;
    // Shift-DR is not one cycle from Test-Logic-Reset; nothing leaks (asan).
    EXPECT_FALSE(msg_run_guarded([&] { extractor.extract_raw_jtag(path, &tms, &tdi); }));
    EXPECT_EQ(tms, nullptr);
    EXPECT_EQ(tdi, nullptr);
    // A non-null pointer breaks the precondition while path and tdi are still good, so the error
    // can only come from tms.
    uint8_t held = 0;
    tms = &held;
    EXPECT_FALSE(msg_run_guarded([&] { extractor.extract_raw_jtag(path, &tms, &tdi); }));
    // Back to null, so that the missing file is the sole cause of the next error. Both causes
    // report the same combined condition.
    tms = nullptr;
    EXPECT_FALSE(msg_run_guarded([&] { extractor.extract_raw_jtag((m_folder / "none").string(), &tms, &tdi); }));
    const std::string precondition = "FIO_FILE_SYSTEM::exists(input.c_str()) && *tms == NULL && *tdi == NULL";
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"get_next_state(false) == next_state", precondition, precondition}));
}

// The debug lines that "debug" writes into the script are read back into the
// TMS and TDI of every cycle of the trace.
TEST_F(PgmdJtagRaw, TheDebugLinesOfAnInterpretationReplayItsTrace)
{
    // Thirty cycles: reset is held and left, four bits go through Shift-IR, eight through
    // Shift-DR, and the end returns to reset. Both values of TMS occur in many states, which tests
    // the way it is derived.
    const std::string tms = "1101100" "0001" "10" "100" "00000001" "10" "0111";
    std::string tdi;
    // Gives 1 at cycles 1, 4, 7 and so on. A period of three does not line up with bytes, so
    // swapped bits or bytes would show.
    for (size_t i = 0; i < tms.size(); ++i)
        tdi += (i * 7 % 3 == 1) ? '1' : '0';
    PGMD_TEST_TRACE trace;
    // TDO is held at 1 throughout, so taking it for TDI would fail at cycle 0.
    trace.clocks(tms, tdi, std::string(tms.size(), '1'));
    const std::string script = interpret(trace.text(), "", "debug");
    // Makes sure that ordinary script lines stand among the debug lines, so the reading below has
    // to skip them.
    ASSERT_NE(script.find("SIR 4 TDI"), std::string::npos) << script;

    RAW_RESULT raw = extract(script);
    // Fatal on failure, because the loop indexes the bytes by the length of the trace.
    ASSERT_EQ(raw.count, tms.size()) << script;
    for (size_t i = 0; i < tms.size(); ++i)
    {
        // Cycle 10, the last instruction shift, is bit 2 of byte 1 and must hold TMS 1.
        EXPECT_EQ((raw.tms[i / 8] >> (i % 8)) & 1, tms[i] - '0') << "cycle " << i;
        EXPECT_EQ((raw.tdi[i / 8] >> (i % 8)) & 1, tdi[i] - '0') << "cycle " << i;
    }
    // Thirty cycles fill six bits of the fourth byte, so shifting by 6 leaves the two unused bits,
    // which must be zero. With a multiple of eight cycles the shift would be 0 and the check would
    // wrongly cover real bits.
    EXPECT_EQ(raw.tms.back() >> (tms.size() % 8), 0) << "bits above the last cycle";
}

}  // namespace
