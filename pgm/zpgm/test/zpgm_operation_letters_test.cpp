// Operation letters and masks: every legal combination, the refused ones,
// the file-required flag and the letters written back from a mask.
#include "zpgm_framework.h"

#include <gtest/gtest.h>

namespace {

struct LEGAL_ROW
{
    const char* letters;
    unsigned mask;
    bool file_required;
};

// The legal operations, as the command line's help lists them.
const LEGAL_ROW legal_rows[] = {
    {"P", 0x001, true},     {"PB", 0x005, true},   {"PV", 0x003, true},   {"PVB", 0x007, true},
    {"PL", 0x011, true},    {"PBL", 0x015, true},  {"PVL", 0x013, true},  {"PVBL", 0x017, true},
    {"PC", 0x041, true},    {"PBC", 0x045, true},  {"PVC", 0x043, true},  {"PVBC", 0x047, true},
    {"PLC", 0x051, true},   {"PBLC", 0x055, true}, {"PVLC", 0x053, true}, {"PVBLC", 0x057, true},
    {"PI", 0x101, true},    {"PBI", 0x105, true},  {"PVI", 0x103, true},  {"PVBI", 0x107, true},
    {"V", 0x002, true},     {"VC", 0x042, true},   {"VL", 0x012, true},   {"VLC", 0x052, true},
    {"VI", 0x102, true},    {"B", 0x004, false},   {"BC", 0x044, true},   {"BI", 0x104, false},
    {"R", 0x080, false},    {"BR", 0x084, false},  {"RC", 0x0C0, true},   {"BRC", 0x0C4, true},
    {"RI", 0x180, false},   {"BRI", 0x184, false}, {"E", 0x008, false},   {"EC", 0x048, true},
    {"EI", 0x108, false},   {"L", 0x010, false},   {"LC", 0x050, true},   {"S", 0x000, false},
    {"F", 0x400, true},
};

TEST(ZpgmOperationLetters, EveryLegalCombinationGivesItsMask)
{
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    MSG_CAPTURE capture;
    for (const LEGAL_ROW& row : legal_rows)
    {
        SCOPED_TRACE(row.letters);
        unsigned mask = 0;
        EXPECT_TRUE(framework.get_op_mask(row.letters, mask));
        EXPECT_EQ(mask, row.mask);
        EXPECT_TRUE(ZPGM_FRAMEWORK::is_op_mask_valid(row.mask));
        EXPECT_EQ(ZPGM_FRAMEWORK::file_required_for_op_mask(row.mask), row.file_required);
        // Any case, in any order, a repeated letter counting once.
        std::string lower = row.letters;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string shuffled(lower.rbegin(), lower.rend());
        mask = 0;
        EXPECT_TRUE(framework.get_op_mask(shuffled + lower, mask));
        EXPECT_EQ(mask, row.mask);
    }
    EXPECT_TRUE(capture.messages().empty());
    unsigned mask = 0;
    EXPECT_TRUE(framework.get_op_mask("", mask));
    EXPECT_EQ(mask, 0u);
}

TEST(ZpgmOperationLetters, IllegalLettersAndCombinationsAreRefusedNamingTheLetters)
{
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    const char* refused[] = {"PE", "VE", "BE", "VB", "I", "LI", "CI", "C", "FP", "FS", "SP", "X", "P1", "p v"};
    for (const char* letters : refused)
    {
        SCOPED_TRACE(letters);
        MSG_CAPTURE capture;
        unsigned mask = 0;
        EXPECT_FALSE(framework.get_op_mask(letters, mask));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  std::vector<std::string>{std::string("Programming option ") + letters +
                                           " is illegal. Refer to --help for legal programming option combinations."});
    }
    EXPECT_FALSE(ZPGM_FRAMEWORK::is_op_mask_valid(0x00C));
    EXPECT_FALSE(ZPGM_FRAMEWORK::file_required_for_op_mask(0x00C));
}

TEST(ZpgmOperationLetters, MasksAreWrittenBackInTheFixedLetterOrder)
{
    const std::pair<unsigned, const char*> cases[] = {
        {0x000, "S"}, {0x001, "P"}, {0x057, "PVBLC"}, {0x184, "BRI"}, {0x108, "EI"}, {0x400, "F"},
        {0x7DF, "PVBLERCIF+0x200"}, {0x020, "0x20"}, {0x800, "0x800"}, {0x022, "V+0x20"},
    };
    for (const auto& [mask, letters] : cases)
    {
        std::string text = "old";
        ZPGM_FRAMEWORK::get_op_mask_string(mask, text);
        EXPECT_EQ(text, letters) << std::hex << mask;
    }
}

}  // namespace
