// ARM JTAG-DP annotations behind the extractor's scan lines. The decoding
// state is process-wide, so each test sets up what it relies on; the test of
// the state at load runs in a fresh process.
#include "pgmd_jtag_trace_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Feeds JTAG scans to the extractor and compares the text it prints with the expected annotation,
// first by direct calls to interprete_specific_jtag_signal and at the end through whole pin
// traces. Scan tables run in order: a 4-bit instruction scan chooses how the data scans after it
// are decoded, and a SELECT write chooses the AP and bank for later APACC scans. The option
// belongs to one extractor, while the chosen instruction, AP and bank outlive it. Moving a row, or
// dropping an instruction scan in front of data scans, therefore changes what later rows print.
struct SCAN
{
    bool is_ir;
    uint32_t length;
    uint64_t scan_in;
    uint64_t scan_out;
    // Compared by expect_annotations alone; rows passed straight to annotations() leave it empty
    // because that helper ignores it.
    std::string expected;
};

// A 35-bit DPACC or APACC scan-in: RnW, register address, data.
uint64_t access_in(bool read, uint32_t address, uint32_t data)
{
    // Bit 0 is RnW, bits 1 and 2 the word index of the register, bits 3 to 34 the data. Writing
    // 0xF0 to address 0x8 gives 0x780 | (2 << 1) | 0 = 0x784. The data is widened before the
    // shift, since a 32-bit shift would drop its top three bits.
    return (uint64_t(data) << 3) | ((address / 4) << 1) | (read ? 1 : 0);
}

// A scan-out: the acknowledge bits and the data read.
uint64_t access_out(unsigned ack, uint32_t data)
{
    // With ACK_OK, 0x24770011 becomes 0x123B80088 | 2 = 0x123B8008A, the TDO value the last test
    // finds in its SDR line.
    return (uint64_t(data) << 3) | ack;
}

// The three acknowledge bits as a number. The expected texts show status 1 for this value and
// status 0 for 0, 1 and 4.
const unsigned ACK_OK = 2;
const unsigned ACK_WAIT = 1;

// Returns what the extractor prints for the scans, joined in order. The scans also move the
// process-wide decoding state, so a call affects the calls after it.
std::string annotations(PGMD_JTAG_EXTRACTOR& extractor, const std::vector<SCAN>& scans)
{
    std::string text;
    for (const SCAN& scan : scans)
        text += pgmd_test_printed([&] {
            extractor.interprete_specific_jtag_signal(scan.is_ir, scan.length, scan.scan_in, scan.scan_out);
        });
    return text;
}

void expect_annotations(PGMD_JTAG_EXTRACTOR& extractor, const std::vector<SCAN>& scans)
{
    // One scan per call ties a mismatch to its own row. Splitting the list loses nothing, because
    // the decoding state lives on between calls.
    for (const SCAN& scan : scans)
        EXPECT_EQ(annotations(extractor, {scan}), scan.expected)
            << (scan.is_ir ? "IR " : "DR ") << scan.length << " 0x" << std::hex << scan.scan_in;
}

const std::string ISSUED = "\t\t\t\t\t! Issued ";

TEST(PgmdJtagArmcs, InstructionsAreNamedOnlyWithTheOption)
{
    PGMD_JTAG_EXTRACTOR extractor;
    // With the option off a scan still prints its line end, so two scans give two newlines and no
    // annotation.
    EXPECT_EQ(annotations(extractor, {{true, 4, 10, 0, ""}, {false, 35, access_in(true, 0xC, 0), 0, ""}}), "\n\n");
    extractor.m_armcs_dp = true;
    // The unknown instruction comes last so that the two data scans behind it meet no decoder. It
    // has to replace BYPASS as the instruction in force, not leave an earlier DPACC or APACC
    // active.
    expect_annotations(extractor, {
                                      {true, 4, 8, 0, ISSUED + "Abort IR\n"},
                                      {true, 4, 10, 0, ISSUED + "DPACC IR\n"},
                                      {true, 4, 11, 0, ISSUED + "APACC IR\n"},
                                      {true, 4, 14, 0, ISSUED + "IDCODE IR\n"},
                                      {true, 4, 15, 0, ISSUED + "BYPASS IR\n"},
                                      {true, 4, 0, 0, ISSUED + "UNKNOWN IR\n"},
                                      // After an unknown instruction data scans only end their lines.
                                      {false, 35, access_in(true, 0xC, 0), 0, "\n"},
                                      {false, 32, 0x1234, 0, "\n"},
                                  });
}

TEST(PgmdJtagArmcs, DpAndApAccessesAreDecoded)
{
    PGMD_JTAG_EXTRACTOR extractor;
    extractor.m_armcs_dp = true;
    // The first row selects DPACC itself, since an earlier test may have left another instruction
    // in force. The SELECT write counts although it was answered with WAIT: after the switch to
    // APACC, address 0xC reads as IDR, which lies in bank 15. Address 0x4 has no known register in
    // that bank.
    expect_annotations(
        extractor,
        {
            {true, 4, 10, 0, ISSUED + "DPACC IR\n"},
            {false, 35, access_in(true, 0xC, 0), access_out(ACK_OK, 0x12345678),
             "\t! Read from RDBUF register with a scan-in 0x00000000, status is 1, scan-out 0x12345678\n"},
            {false, 36, access_in(true, 0xC, 0), 0, "\n"},
            // SELECT with data 0xF0: AP 0, bank 15; a WAIT acknowledge is status 0.
            {false, 35, 0x784, access_out(ACK_WAIT, 0),
             "\t! Write to SELECT register with a scan-in 0x000000F0, status is 0, scan-out 0x00000000\n"
             "\t\t\t\t\t\t! Select Port 0 and Bank 15\n"},
            // An instruction of another length keeps DPACC in force.
            {true, 5, 0x1F, 0, "\n"},
            {false, 35, access_in(false, 0x4, 0x50000000), access_out(ACK_OK, 0xF0000000),
             "\t! Write to DP CSW register with a scan-in 0x50000000, status is 1, scan-out 0xF0000000\n"},
            {false, 35, access_in(true, 0x0, 0), access_out(4, 0),
             "\t! Read from unknown register with a scan-in 0x00000000, status is 0, scan-out 0x00000000\n"},
            {true, 4, 11, 0, ISSUED + "APACC IR\n"},
            {false, 35, access_in(true, 0xC, 0), access_out(ACK_OK, 0x24770011),
             "\t! Read from IDR register with scan-in 0x00000000, status is 1, scan-out 0x24770011\n"},
            {false, 35, access_in(false, 0x4, 0x20000000), access_out(ACK_OK, 0),
             "\t! Write to unknown register with scan-in 0x20000000, status is 1, scan-out 0x00000000\n"},
        });

    // Another extractor goes on where this one stopped: AP 0 bank 15 still.
    PGMD_JTAG_EXTRACTOR other;
    // The option has to be set again here because it is a member of the extractor, unlike the
    // decoding state.
    other.m_armcs_dp = true;
    // The first row has no instruction scan in front and so relies on the APACC left by the list
    // above. SELECT holds the AP number in bits 24 to 31 and the bank in bits 4 to 7, so
    // 0x010000F0 means AP 1, bank 15. Address 0xC in that bank was IDR for AP 0 and is now
    // unknown, which shows that the AP number is checked too.
    expect_annotations(other, {
                                  {false, 35, access_in(true, 0xC, 0), access_out(ACK_OK, 1),
                                   "\t! Read from IDR register with scan-in 0x00000000, status is 1, scan-out "
                                   "0x00000001\n"},
                                  // Bank 0 of AP 0.
                                  {true, 4, 10, 0, ISSUED + "DPACC IR\n"},
                                  {false, 35, access_in(false, 0x8, 0x00000000), access_out(ACK_OK, 0),
                                   "\t! Write to SELECT register with a scan-in 0x00000000, status is 1, scan-out "
                                   "0x00000000\n\t\t\t\t\t\t! Select Port 0 and Bank 0\n"},
                                  {true, 4, 11, 0, ISSUED + "APACC IR\n"},
                                  {false, 35, access_in(false, 0x0, 0x23000002), access_out(ACK_OK, 0),
                                   "\t! Write to Port CSW register with scan-in 0x23000002, status is 1, scan-out "
                                   "0x00000000\n"},
                                  {false, 35, access_in(false, 0x4, 0x20000000), access_out(ACK_OK, 0),
                                   "\t! Write to TAR register with scan-in 0x20000000, status is 1, scan-out "
                                   "0x00000000\n"},
                                  {false, 35, access_in(true, 0xC, 0), access_out(ACK_OK, 0),
                                   "\t! Read from DRW register with scan-in 0x00000000, status is 1, scan-out "
                                   "0x00000000\n"},
                                  // AP 1: every AP register is unknown, whatever the bank.
                                  {true, 4, 10, 0, ISSUED + "DPACC IR\n"},
                                  {false, 35, access_in(false, 0x8, 0x010000F0), access_out(ACK_OK, 0),
                                   "\t! Write to SELECT register with a scan-in 0x010000F0, status is 1, scan-out "
                                   "0x00000000\n\t\t\t\t\t\t! Select Port 1 and Bank 15\n"},
                                  {true, 4, 11, 0, ISSUED + "APACC IR\n"},
                                  {false, 35, access_in(true, 0xC, 0), access_out(ACK_OK, 0),
                                   "\t! Read from unknown register with scan-in 0x00000000, status is 1, scan-out "
                                   "0x00000000\n"},
                                  {true, 4, 14, 0, ISSUED + "IDCODE IR\n"},
                                  {false, 32, 0x4BA00477, 0, "\t\t! This is device IDCODE\n"},
                                  {false, 35, 0, 0, "\n"},
                              });
}

// Before any SELECT write the AP number and bank are all ones. Run in a
// process of its own, since everything before it in this one may have
// written SELECT.
TEST(PgmdJtagArmcsDeathTest, AnApAccessBeforeAnySelectIsUnknown)
{
    // The threadsafe style starts the test binary again for the child, so its static state is as
    // loaded. A plain fork would inherit whatever the tests before this one wrote.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The comparison runs in the child and can report back only through the exit code: 0 for the
    // expected text, 1 for any other.
    EXPECT_EXIT(
        {
            PGMD_JTAG_EXTRACTOR extractor;
            extractor.m_armcs_dp = true;
            const std::string text = annotations(extractor, {{true, 4, 11, 0, ""},
                                                             {false, 35, access_in(true, 0x0, 0), 0, ""}});
            std::exit(text == ISSUED + "APACC IR\n\t! Read from unknown register with scan-in 0x00000000, status is "
                                       "0, scan-out 0x00000000\n"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Through traces: the annotation ends the SIR and SDR lines, and the second
// run, by another extractor on another file, decodes with what the first
// one's SELECT write chose.
TEST_F(PgmdJtagTest, AnnotatedTracesCarryTheDecodingOverRuns)
{
    // Starts and ends in Run-Test/Idle, so scans can be chained. Four cycles lead to Shift-IR,
    // four shift the value in with TMS 1 on the last, and two return through Update-IR.
    auto ir_scan = [](PGMD_TEST_TRACE& trace, uint64_t value) {
        trace.clocks("1100" "0001" "10", "0000" + pgmd_test_bits(value, 4) + "00");
    };
    // The same walk on the data side: three cycles to Shift-DR, 35 shifts, two cycles back. Both
    // bit strings are padded by three in front so that their first bit falls on the first shift.
    auto dr_scan = [](PGMD_TEST_TRACE& trace, uint64_t in, uint64_t out) {
        trace.clocks("100" + std::string(34, '0') + "1" + "10", "000" + pgmd_test_bits(in, 35) + "00",
                     "000" + pgmd_test_bits(out, 35) + "00");
    };
    PGMD_TEST_TRACE first;
    // Leaves reset for Run-Test/Idle, where both helpers expect to start. This cycle is the first
    // RUNTEST line of the script.
    first.clocks("0");
    ir_scan(first, 10);
    dr_scan(first, 0x784, access_out(ACK_OK, 0));
    const std::string positions = PGMD_TEST_POSITIONS;
    EXPECT_EQ(interpret(first.text(), "", "armcs-dp"),
              positions + "RUNTEST IDLE 1 TCK;\nSIR 4 TDI (A);" + ISSUED +
                  "DPACC IR\nRUNTEST IDLE 1 TCK;\nSDR 35 TDI (000000784)  TDO (000000002);"
                  "\t! Write to SELECT register with a scan-in 0x000000F0, status is 1, scan-out 0x00000000\n"
                  "\t\t\t\t\t\t! Select Port 0 and Bank 15\nRUNTEST IDLE 1 TCK;\n");

    // Contains no SELECT write, so the IDR name in the expected script can come only from the bank
    // chosen by the first trace.
    PGMD_TEST_TRACE second;
    second.clocks("0");
    ir_scan(second, 11);
    dr_scan(second, access_in(true, 0xC, 0), access_out(ACK_OK, 0x24770011));
    EXPECT_EQ(interpret(second.text(), "", "armcs-dp no_warning"),
              positions + "RUNTEST IDLE 1 TCK;\nSIR 4 TDI (B);" + ISSUED +
                  "APACC IR\nRUNTEST IDLE 1 TCK;\nSDR 35 TDI (000000007)  TDO (123B8008A);"
                  "\t! Read from IDR register with scan-in 0x00000000, status is 1, scan-out 0x24770011\n"
                  "RUNTEST IDLE 1 TCK;\n");
    // Without the option the lines end right behind ");".
    EXPECT_EQ(interpret(second.text(), "", ""),
              positions + "RUNTEST IDLE 1 TCK;\nSIR 4 TDI (B);\nRUNTEST IDLE 1 TCK;\nSDR 35 TDI (000000007)  TDO "
                          "(123B8008A);\nRUNTEST IDLE 1 TCK;\n");
}

}  // namespace
