// Hand-written STAPL text programs, compiled by the .jam reader and played
// on the sample board (TDI -> ZT1A (IR 10) -> ZC2B (IR 6) -> ZS3C (IR 8) ->
// TDO): one program per statement family, each with the exit code, the
// printed text and, where it moves the TAP, the TMS and TDI that reached
// the cable, all worked out by hand from the language.
#include "pgme_jbi_test_player.h"

#include "messaging.h"
#include "pgm_common_export.h"
#include "pgmio_jam_reader.h"

#include <cstdio>

namespace {

class PgmeStaplJam : public PGME_JBI_FIXTURE
{
protected:
    // Compiles and plays the text; the printed texts in m_printed.
    int play_jam(const std::string& text, const char* action, const std::vector<const char*>& list = {})
    {
        PGMIO_JAM_READER reader;
        EXPECT_TRUE(reader.read(text, "t.jam")) << reader.error();
        MSG_CAPTURE capture;
        m_player.sends.clear();
        const int status = play(reader.image(), action, list);
        m_printed.clear();
        for (const std::string& line : capture.texts(MSG_KIND_INFO))
            m_printed += (m_printed.empty() ? "" : "|") + line.substr(line.find(": ") + 2);
        return status;
    }
    std::string tms() const { return joined(&JBI_SEND::tms); }
    std::string tdi() const { return joined(&JBI_SEND::tdi); }
    std::string joined(std::string JBI_SEND::*field) const
    {
        std::string out;
        for (const JBI_SEND& send : m_player.sends)
            out += send.*field;
        return out;
    }
    std::string m_printed;
};

// A program of one procedure P run by the action PROGRAM.
std::string program(const std::string& globals, const std::string& body)
{
    return globals + "ACTION PROGRAM = P;\nPROCEDURE P;\n" + body + "ENDPROC;\n";
}

TEST_F(PgmeStaplJam, EachStatementFamilyPlaysAsTheLanguageSays)
{
    struct ROW
    {
        const char* family;
        std::string text;
        std::vector<const char*> list;
        int exit;
        std::string printed;
        std::string tms, tdi;  // empty: no TAP moves asked of the cable
    };
    const ROW rows[] = {
        {"scalars, LET and precedence",
         program("INTEGER X = 7;\n", "BOOLEAN B;\nLET X = (X + 3) * 2 - 10 % 4 << 1 >> 1;\n"
                                     "LET B = X > 17 && !(X == 0) || BOOL(0);\n"
                                     "PRINT \"X=\", X, \" B=\", B, \" \", -X + ABS(-2), \" \", ~0 & 6 ^ 1 | 8;\n"),
         {}, 0, "X=18 B=1 -16 15", "", ""},
        {"FOR and NEXT with STEP, integer arrays",
         program("INTEGER A[4] = 1, 2, 3, 4;\n",
                 "INTEGER S = 0;\nINTEGER D = 0;\nINTEGER I;\nINTEGER W[2];\n"
                 "FOR I = 0 TO 3 STEP 2;\nLET S = S + A[I];\nNEXT I;\n"
                 "FOR I = 3 TO 0 STEP -1;\nLET D = D * 10 + I;\nNEXT I;\n"
                 "FOR I = 5 TO 1;\nLET S = 100;\nNEXT I;\n"
                 "LET W[1] = S * 2;\nPRINT S, \" \", D, \" \", I, \" \", W[1] + W[0];\n"),
         {}, 0, "4 3210 5 8", "", ""},
        {"INTEGER arrays with initial values, written",
         "INTEGER T[3] = 5, 6, 7;\nDATA D;\nINTEGER Z[5000] = 9, -1;\nENDDATA;\nACTION PROGRAM = P;\n"
         "PROCEDURE P USES D;\nLET T[1] = T[0] + T[2];\n"
         "PRINT T[0], \" \", T[1], \" \", T[2], \" \", Z[0], \" \", Z[1], \" \", Z[4999];\nENDPROC;\n",
         {}, 0, "5 12 7 9 -1 0", "", ""},
        {"Boolean arrays: slices, elements, binary and hex values",
         program("BOOLEAN V[8] = #10100101;\nBOOLEAN H[12] = $F0;\n",
                 "BOOLEAN W[8];\nLET W[7..0] = V[7..0];\nLET W[0] = 0;\nLET V[1] = 1;\n"
                 "LET W[5..4] = H[5..4];\n"
                 "PRINT INT(W[2]), INT(W[0]), INT(V[1]), INT(V[0]), INT(W[5]), INT(H[4]), INT(H[11]);\n"),
         {}, 0, "1011110", "", ""},
        {"IF, GOTO and labels", program("", "INTEGER N = 0;\nAGAIN: LET N = N + 1;\nIF N < 5 THEN GOTO AGAIN;\n"
                                            "IF N == 5 THEN PRINT \"five\";\nIF N != 5 THEN PRINT \"not five\";\n"),
         {}, 0, "five", "", ""},
        {"CALL, RETURN and USES",
         "INTEGER K = 0;\nACTION PROGRAM = MAIN;\nPROCEDURE MAIN USES SUB;\nINTEGER I;\n"
         "FOR I = 1 TO 3;\nCALL SUB;\nNEXT I;\nPRINT \"K=\", K;\nENDPROC;\n"
         "PROCEDURE SUB;\nLET K = K + 1;\nIF K > 0 THEN RETURN;\nLET K = 100;\nENDPROC;\n",
         {}, 0, "K=3", "", ""},
        {"optional and recommended procedures",
         "ACTION PROGRAM = A, DO_VERIFY OPTIONAL, DO_BLANKCHECK RECOMMENDED, DO_SECURE OPTIONAL;\n"
         "PROCEDURE A;\nPRINT \"a\";\nENDPROC;\nPROCEDURE DO_VERIFY;\nPRINT \"verify\";\nENDPROC;\n"
         "PROCEDURE DO_BLANKCHECK;\nPRINT \"blank\";\nENDPROC;\nPROCEDURE DO_SECURE;\nPRINT \"secure\";\nENDPROC;\n",
         {"DO_VERIFY=1", "DO_BLANKCHECK=0"}, 0, "a|verify", "", ""},
        {"EXIT codes take the standard's translation", program("", "EXIT 11;\n"), {}, 6, "", "", ""},
        {"an exit code outside the table stays", program("", "EXIT 3;\nPRINT \"never\";\n"), {}, 3, "", "", ""},
        {"PUSH and POP", program("", "INTEGER X;\nINTEGER Y;\nPUSH 3;\nPUSH 4 * 2;\nPOP X;\nPOP Y;\nPRINT X, Y;\n"),
         {}, 0, "83", "", ""},
        {"PRINT with CHR$ and EXPORT",
         program("", "EXPORT \"VALUE\", 5;\nPRINT \"A\", CHR$(66), 3;\n"), {}, 0, "AB3", "", ""},
        {"WAIT in cycles and between states",
         program("", "WAIT 3 CYCLES;\nWAIT DRPAUSE, 2 CYCLES, IDLE;\n"), {}, 0, "",
         "000" "1010" "00" "110", std::string(12, '1')},
        {"STATE and the stop states",
         program("", "DRSTOP DRPAUSE;\nSTATE DRPAUSE IDLE;\nSTATE RESET;\nSTATE IDLE;\n"), {}, 0, "",
         "1010" "110" "111" "0", std::string(11, '1')},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.family);
        EXPECT_EQ(play_jam(row.text, "PROGRAM", row.list), 0);
        EXPECT_EQ(m_exit, row.exit);
        EXPECT_EQ(m_printed, row.printed);
        EXPECT_EQ(tms(), row.tms);
        EXPECT_EQ(tdi(), row.tdi);
    }
}

// The middle device's ID code through its own instruction, the outer
// devices padded: IR 8 ones after it (ZS3C), 10 before (ZT1A); in DR one
// BYPASS bit each side.
const char* const IDCODE_CHECK = R"(
DATA ID;
	BOOLEAN EXPECTED[32] = $1A2B3EFD;
	BOOLEAN MASK[32] = $FFFFFFFF;
ENDDATA;
ACTION PROGRAM = PAD, CHECK;
PROCEDURE PAD;
	PREIR 8;
	POSTIR 10;
	PREDR 1;
	POSTDR 1, #0;
ENDPROC;
PROCEDURE CHECK USES ID;
	BOOLEAN SEEN[32];
	BOOLEAN MATCHED;
	IRSCAN 6, $01;
	DRSCAN 32, $0, CAPTURE SEEN, COMPARE EXPECTED, MASK, MATCHED;
	PRINT "matched ", MATCHED, " low bit ", INT(SEEN[0]), " bit 4 ", INT(SEEN[4]);
	IF !MATCHED THEN EXIT 6;
	DRSCAN 32, SEEN[31..0], COMPARE EXPECTED[31..0], MASK, MATCHED;
	IF !MATCHED THEN EXIT 11;
ENDPROC;
)";

TEST_F(PgmeStaplJam, ScansWithPaddingCaptureAndCompareTheDevicesIdCode)
{
    EXPECT_EQ(play_jam(IDCODE_CHECK, "PROGRAM"), 0);
    // The second scan shifted the captured ID code back through the
    // device's IDCODE register, which captures it again.
    EXPECT_EQ(m_exit, 0);
    EXPECT_EQ(m_printed, "matched 1 low bit 1 bit 4 1");
    // The IR scan: to Shift-IR, 8 + 6 + 10 bits (TMS 1 on the last), to
    // Run-Test/Idle; TDI the ZS3C padding first.
    const std::string ir_tms = "1100" + std::string(23, '0') + "1" + "10";
    ASSERT_GE(tms().size(), ir_tms.size());
    EXPECT_EQ(tms().substr(0, ir_tms.size()), ir_tms);
    EXPECT_EQ(tdi().substr(4, 24), std::string(8, '1') + "100000" + std::string(10, '1'));

    std::string wrong = IDCODE_CHECK;
    wrong.replace(wrong.find("1A2B3EFD"), 8, "1A2B3EFC");
    EXPECT_EQ(play_jam(wrong, "PROGRAM"), 0);
    EXPECT_EQ(m_exit, 2);  // exit code 6, "unrecognized device", as the player stores it
    EXPECT_EQ(m_printed, "matched 0 low bit 1 bit 4 1");
}

TEST_F(PgmeStaplJam, ABooleanArrayExportHandsItsBitsAndRange)
{
    std::string key;
    long low = -1, high = -1;
    unsigned bits = 0;
    m_player.set_export_callback([&](const char* k, const uint8_t* data, long first, long second, PGM_CHAIN_ELEMENT*) {
        key = k;
        low = first;
        high = second;
        bits = data[0];
    });
    EXPECT_EQ(play_jam(program("BOOLEAN V[8] = $A5;\n", "EXPORT \"BITS\", V[7..4];\n"), "PROGRAM"), 0);
    EXPECT_EQ(key, "BITS");
    EXPECT_EQ(low, 4);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(bits, 0xA5u);
}

TEST_F(PgmeStaplJam, AFileWithItsCrcPlaysAndAChangedOneIsRefused)
{
    std::string text = program("", "PRINT \"checked\";\n");
    const uint16_t crc = crc_update(0xFFFF, text.data(), DWORD(text.size()));
    char line[16];
    std::snprintf(line, sizeof line, "CRC %04X;\n", unsigned(crc));
    EXPECT_EQ(play_jam(text + line, "PROGRAM"), 0);
    EXPECT_EQ(m_printed, "checked");
    text.replace(text.find("checked"), 7, "CHECKED");
    PGMIO_JAM_READER reader;
    EXPECT_FALSE(reader.read(text + line, "t.jam"));
    EXPECT_NE(reader.error().find("line 5: CRC mismatch: the file states"), std::string::npos) << reader.error();
}

}  // namespace
