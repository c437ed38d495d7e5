// User faults on the fiip board's chain (device 4 is of the sector
// family, the others take frame and bit).
#include "fidq_sim_fixture.h"

namespace {

// Runs a table of fault texts through parse_user_specific_fault_string and compares the status,
// the faults and the warning of each with the row's expectation. The returned structures are first
// flattened to one string by shown, so a row can state a whole result, placeholders included, as
// text. The manager comes from the fixture and serves all rows, while the status and the message
// capture are fresh for each.
const uint32_t N = FIDQ_NEG_DWORD;

// Sector, frame and bit print in hexadecimal and the kind in decimal, so a decimal 100 in the
// fault text shows as 64. A field that was not given shows as FFFFFFFF. An empty result gives the
// empty string.
std::string shown(const std::vector<FIDQ_USER_FAULT_INFO>& result)
{
    std::string text;
    for (const FIDQ_USER_FAULT_INFO& info : result)
    {
        text += "@" + std::to_string(info.device) + ":";
        for (const FIDQ_FAULT& f : info.faults)
        {
            // The longest item is 40 characters, three fields of eight hex digits and a ten-digit
            // kind, so it is not cut.
            char item[64];
            std::snprintf(item, sizeof(item), " (%X %X %X %u)", f.sector, f.frame, f.bit, f.type);
            text += item;
        }
    }
    return text;
}

TEST_F(FidqManagerFiip, UserFaultsOfBothForms)
{
    struct CASE
    {
        const char* text;
        // N leaves the number of faults to the text. Any other value fixes it: with 4, "@1=10 5"
        // gives one fault and three placeholders.
        uint32_t count;
        // 0 is a text that was taken, even if faults were dropped; 1 a device named twice, whose
        // first list stays; 2 a refused text, which returns no faults.
        uint8_t status;
        // Kind 1 is a fault without a mark, 2 one followed by "+", 3 one followed by "*", and 0 a
        // placeholder.
        const char* faults;  // (sector frame bit kind) per fault
        const char* dropped = "";  // the warning of faults not injected
    } const cases[] = {
        {"@1=0x10 5", N, 0, "@1: (FFFFFFFF 10 5 1)"},
        {"@1=10 5 + 11 6 *", N, 0, "@1: (FFFFFFFF A 5 2) (FFFFFFFF B 6 3)"},
        {"@1=#3 10 5", N, 0, "@1: (FFFFFFFF A 5 1) (FFFFFFFF FFFFFFFF FFFFFFFF 0) (FFFFFFFF FFFFFFFF FFFFFFFF 0)"},
        {"@1=#2 10 5 11 6 12 7", N, 0, "@1: (FFFFFFFF A 5 1) (FFFFFFFF B 6 1)",
         "1 user fault(s) of device 1 are not injected: more faults than the injection count."},
        {"@1=#0", N, 0, "@1: (FFFFFFFF FFFFFFFF FFFFFFFF 0)"},
        {"@1=10 5 11", N, 0, "@1: (FFFFFFFF A 5 1)",
         "1 user fault(s) of device 1 are not injected: a fault without its bit location."},
        {"@1=10 + 5", N, 0, "@1: (FFFFFFFF FFFFFFFF FFFFFFFF 0)",
         "2 user fault(s) of device 1 are not injected: a fault without its bit location; the list ends at \"+\"."},
        {"@1=word", N, 0, "@1: (FFFFFFFF FFFFFFFF FFFFFFFF 0)",
         "1 user fault(s) of device 1 are not injected: the list ends at \"word\"."},
        {"@4=3 100 7 *", N, 0, "@4: (3 64 7 3)"},
        {"@4=3 100", N, 0, "@4: (FFFFFFFF FFFFFFFF FFFFFFFF 0)",
         "1 user fault(s) of device 4 are not injected: a fault without its bit location."},
        {"@4=3 100 7 4 200 8 +", N, 0, "@4: (3 64 7 1) (4 C8 8 2)"},
        {"@4=3 100 7 x 4 200 8 5 6 7", N, 0, "@4: (3 64 7 1)",
         "2 user fault(s) of device 4 are not injected: the list ends at \"x\"."},
        {"x @1=5 6", N, 0, "@1: (FFFFFFFF 5 6 1)"},
        {" @1 = 5 6 \t@3=7 8", N, 0, "@1: (FFFFFFFF 5 6 1)@3: (FFFFFFFF 7 8 1)"},
        {"@1=10 5", 4, 0, "@1: (FFFFFFFF A 5 1) (FFFFFFFF FFFFFFFF FFFFFFFF 0) (FFFFFFFF FFFFFFFF FFFFFFFF 0) "
                          "(FFFFFFFF FFFFFFFF FFFFFFFF 0)"},
        {"@1=#2 10 5", 1, 0, "@1: (FFFFFFFF FFFFFFFF FFFFFFFF 0)",
         "1 user fault(s) of device 1 are not injected: the list ends at \"#2\"."},  // the count is set: '#' ends the list
        {"@1=5 6 @1=7 8", N, 1, "@1: (FFFFFFFF 5 6 1)"},
        {"1=5 6", N, 2, ""},
        {"@1=", N, 2, ""},
        {"@0=5 6", N, 2, ""},
        {"@=5 6", N, 2, ""},
        {"@5=5 6", N, 2, ""},           // past the four devices of the chain
        {"@-1=5 6", N, 2, ""},
        {"@4294967297=5 6", N, 2, ""},  // past 32 bits: not device 1
        {"@1=0x100000010 5", N, 0, "@1: (FFFFFFFF FFFFFFFF FFFFFFFF 0)",  // not frame 0x10
         "1 user fault(s) of device 1 are not injected: the list ends at \"0x100000010\"."},
        {"@1=4294967312 5", N, 0, "@1: (FFFFFFFF FFFFFFFF FFFFFFFF 0)",
         "1 user fault(s) of device 1 are not injected: the list ends at \"4294967312\"."},
        {"@1=#5000 5 6", N, 2, ""},     // past the cap of placeholders
        {"@1=5 6", 4000000000u, 2, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        // No row expects 9, so a parser that left the status unset would fail.
        uint8_t status = 9;
        MSG_CAPTURE capture;
        const std::vector<FIDQ_USER_FAULT_INFO> result = m_manager.parse_user_specific_fault_string(c.text, status, c.count);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(shown(result), c.faults);
        const std::vector<std::string> warnings = capture.texts(MSG_KIND_WARNING);
        // A row without a dropped text expects no warning at all.
        EXPECT_EQ(warnings.empty() ? "" : warnings.front(), c.dropped);
    }
}

}  // namespace
