// Number and range options, and the checks before a run.
#include "tova2_flash_programmer_engine.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks how the engine reads numbers and ranges, what precheck refuses before a run, and where
// post_msg sends its texts. The decoders write their results through references and must leave
// them alone on failure, so the tests start from values that no accepted case yields. The precheck
// cases each use a new engine filled by arguments_parser, and MSG_CAPTURE collects the errors. The
// message test switches the static is_t2fp, which selects between posting and printing.
TEST(Tova2Options, DecodeIntOption)
{
    const TOVA2_PROGRAMMER_ENGINE engine;
    struct CASE { const char* text; bool ok; int value; };
    // K and M multiply by 1024 and 1048576, a trailing u is accepted, and leading blanks are
    // skipped. Only a lower-case 0x followed by digits counts as hexadecimal. 0xFFFFFFFF is well
    // formed but above the upper bound 0x7FFFFFFF.
    const CASE cases[] = {
        {"64K", true, 65536}, {"1Mu", true, 1048576}, {"0x10", true, 16}, {"0x", false, 0},
        {"0X10", false, 0},   {"  12", true, 12},     {"12u", true, 12},  {"x", false, 0},
        {"0xFFFFFFFF", false, 0},
    };
    for (const CASE& c : cases)
    {
        // -5 lies below the lower bound 0, so finding it afterwards proves that a refused text
        // didn't touch the value.
        int value = -5;
        EXPECT_EQ(engine.decode_int_option(value, c.text, 0, 0x7FFFFFFF), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -5) << c.text;
    }
    int value = 0;
    const char* end = nullptr;
    // With an end pointer, text after the number is allowed and the pointer shows where it starts:
    // 4k is 4096, then comes the comma.
    EXPECT_TRUE(engine.decode_int_option(value, "4k,rest", 0, 10000, &end));
    EXPECT_EQ(value, 4096);
    EXPECT_STREQ(end, ",rest");
    EXPECT_FALSE(engine.decode_int_option(value, "5", 6, 10));
}

TEST(Tova2Options, DecodeRange)
{
    const TOVA2_PROGRAMMER_ENGINE engine;
    struct CASE { const char* text; bool ok; unsigned start; unsigned size; };
    // A minus sign is followed by the end, which isn't included: 0x1000-0x2000 has 4096 bytes. A
    // comma or plus sign is followed by the size. An end before the start, another separator or a
    // missing second number is refused.
    const CASE cases[] = {
        {"0x100-0x80", false, 0, 0}, {"16,32", true, 16, 32},  {"0x1000-0x2000", true, 4096, 4096},
        {"8+1K", true, 8, 1024},     {"8*4", false, 0, 0},     {"8+", false, 0, 0},
    };
    for (const CASE& c : cases)
    {
        // Both stay 1 on failure, even for "8+", where the first number is readable.
        unsigned start = 1, size = 1;
        EXPECT_EQ(engine.decode_range(start, size, c.text), c.ok) << c.text;
        EXPECT_EQ(start, c.ok ? c.start : 1u) << c.text;
        EXPECT_EQ(size, c.ok ? c.size : 1u) << c.text;
    }
}

TEST(Tova2Options, PrecheckRefusesInconsistentSettings)
{
    constexpr uint32_t N = 0xFFFFFFFF;
    struct CASE
    {
        const char* name;
        uint32_t base;
        bool kelso, kelsq, mmu, otp, verify;
        const char* read_file;
        uint32_t erase_size;
        const char* message;
    };
    // The MMU case uses the first address that is too high, 0x20000000 itself.
    const CASE cases[] = {
        {"two kinds", 0, true, true, false, false, false, nullptr, 0, "Only one type of flash must be specified"},
        {"mmu base too high", 0x20000000, false, false, true, false, false, nullptr, 0,
         "The FLASH base address must be physical memory address below 0x20000000."},
        {"read and erase", 0, false, false, false, false, false, "out.srec", 16,
         "--read cannot be specified along with --erase, --program or --verify"},
        {"verify without files", 0, false, false, false, false, true, nullptr, 0,
         "Input filenames must be specified with --program or --verify"},
        {"otp", 0, false, false, false, true, false, nullptr, 0, "--otp isn't supported yet.  Giving up"},
        {"kelsq without csr", 0, false, true, false, false, false, nullptr, 0,
         "The CSR address must be specified with --csr"},
    };
    for (const CASE& c : cases)
    {
        TOVA2_PROGRAMMER_ENGINE engine;
        engine.arguments_parser(nullptr, c.read_file, nullptr, c.base, N, 0, c.erase_size, 0, 0, N, 0, 0, -1, -1, 0,
                                false, c.kelso, false, c.kelsq, false, c.mmu, false, false, false, c.verify, true,
                                false, false, false, false, false, c.otp, false, false, false, false);
        // Has to exist before precheck runs, or the errors would not be caught.
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.precheck(), 16u) << c.name;
        const auto errors = capture.texts(MSG_KIND_ERROR);
        // Searches the list, so a case passes even if its settings cause further errors.
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.message), errors.end()) << c.name;
    }
    // The MMU window is added to a physical base.
    TOVA2_PROGRAMMER_ENGINE engine;
    engine.arguments_parser(nullptr, nullptr, nullptr, 0x1000, N, 0, 0, 0, 0, N, 0, 0, -1, -1, 0, false, false, false,
                            false, false, true, false, false, false, false, true, false, false, false, false, false,
                            false, false, true, false, false);
    EXPECT_EQ(engine.precheck(), 0u);
    // 0x1000 + 0xC0000000: precheck itself changes the base, so it must run before get_base is
    // read.
    EXPECT_EQ(engine.get_base(), 0xC0001000u);

    // A missing base address is the run's to name once it has found a
    // processor (the programs' tests): the settings alone pass.
    TOVA2_PROGRAMMER_ENGINE no_base;
    // 0xFFFFFFFF means no base was given, so it passes even with the MMU flag set, although it is
    // above the 0x20000000 limit.
    no_base.arguments_parser(nullptr, nullptr, nullptr, N, N, 0, 0, 0, 0, N, 0, 0, -1, -1, 0, false, false, false,
                             false, false, true, false, false, false, false, true, false, false, false, false, false,
                             false, false, true, false, false);
    MSG_CAPTURE capture;
    EXPECT_EQ(no_base.precheck(), 0u);
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
}

TEST(Tova2Options, MessagesArePostedWithTheirIdsOrPrinted)
{
    MSG_CAPTURE capture;
    TOVA2_PROGRAMMER_ENGINE::is_t2fp = false;
    TOVA2_PROGRAMMER_ENGINE::post_msg(true, "bad %d", 1);
    TOVA2_PROGRAMMER_ENGINE::post_msg(false, "fine");
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 2u);
    // The first argument of post_msg selects the id: true gives 18927, false 18932.
    EXPECT_EQ(messages[0].id, 18927u);
    EXPECT_EQ(messages[0].text, "bad 1");
    EXPECT_EQ(messages[1].id, 18932u);
    TOVA2_PROGRAMMER_ENGINE::is_t2fp = true;
    testing::internal::CaptureStdout();
    TOVA2_PROGRAMMER_ENGINE::post_msg(false, "printed");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "printed\n");
    // The flag is static, so it is put back for whatever runs next in the process.
    TOVA2_PROGRAMMER_ENGINE::is_t2fp = false;
    // Still two: a printed message isn't posted as well.
    EXPECT_EQ(capture.messages().size(), 2u);
}
