// The comparison of a partial bitstream's image with its reference.

#include "sppv_test_support.h"

#include "sppv_device.h"
#include "sppv_msgs.h"

#include <memory>

using namespace sppv_test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Two images of the 8-bit test description, equal until a test changes
// one: option register, small core and periphery data, postamble.
class SppvCompare : public SPPV_TEST {
public:
    // The base fixture is set up first, then the images. Building them here and not in a
    // constructor matters: make_devices() calls the virtual add_options(), and only on a completed
    // object does that call reach a derived fixture's override.
    void SetUp() override
    {
        SPPV_TEST::SetUp();
        make_devices();
    }

    // A fresh run with fresh images.
    void fresh()
    {
        // Control state and images are renewed together, so that nothing from an earlier run in
        // the same test reaches the next one. Options and changed bits have to be set after this
        // call.
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        make_devices();
    }

    // Hook for fixtures that need further options. It runs before the two images are built, so
    // both are created from a description that already holds the additions; here it adds nothing.
    virtual void add_options(SPPV_DEVICE_INFO_1&) {}

    void make_devices()
    {
        m_info.reset(SPPV_DEVICE_INFO::create_device_info("test_drviv"));
        add_options(dynamic_cast<SPPV_DEVICE_INFO_1&>(*m_info));
        m_partial = std::make_unique<SPPV_DEVICE>(*m_info);
        m_reference = std::make_unique<SPPV_DEVICE>(*m_info);
        for (SPPV_DEVICE* device : {m_partial.get(), m_reference.get()}) {
            // Bits 0 to 159 exist, which just holds the highest option used with these images,
            // 159..120 in SppvCompareOptions.
            device->get_option_reg_data().allocate_bits(160, false);
            // The fill values decide how a test can make a bit differ: bit 1 of each 0x5A byte is
            // 1, so the core test clears it, while bit 1 of each 0xA5 byte is 0, so the periphery
            // test sets it.
            device->get_cram_data().allocate(64, 0x5A);
            device->get_ioscr_data().allocate(32, 0xA5);
            device->get_postamble().allocate(8, 0x11);
            device->set_jtag_id(0x020F30DD);
        }
    }

    // Runs the comparison and gives its result and every posted line
    // without colours.
    bool compare(std::string* lines)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool result = m_partial->compare(*m_reference);
        // All of standard output comes before all of the error stream, whatever the order of
        // posting. Tests can therefore expect two lines to be adjacent only if both went to the
        // same stream.
        std::string text = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        for (const char* colour : {"\033[0;32m", "\033[0;31m", "\033[0;36m", "\033[0m"})
            for (size_t at; (at = text.find(colour)) != std::string::npos;)
                text.erase(at, std::string(colour).size());
        *lines = text;
        return result;
    }

    // Writes an option's value by its ID, using the option's own bit range and direction. The
    // lookup result is dereferenced, so the ID has to be one that the fixture's description holds.
    void set_option(SPPV_DEVICE& device, unsigned id, uint64_t value)
    {
        device.set_option_bits(*m_info->get_device_options().get_option_info(id), value);
    }

    // Declared before the images because members are destroyed in reverse order: both images are
    // gone before the description they were made from.
    std::unique_ptr<SPPV_DEVICE_INFO> m_info;
    std::unique_ptr<SPPV_DEVICE> m_partial;
    std::unique_ptr<SPPV_DEVICE> m_reference;
};

// The text is matched as a whole, so it also fixes the order of the checks and allows no other
// line between them.
const char* const k_all_passed = "Info:     Device check PASSED\n"
                                 "Info:     Device JTAG ID check PASSED\n"
                                 "Info:     Device options check PASSED\n"
                                 "Info:     Core bits check PASSED\n"
                                 "Info:     Periphery bits check PASSED\n"
                                 "Info:     Postamble check PASSED\n";

TEST_F(SppvCompare, IdenticalImagesPassEveryCheck)
{
    std::string lines;
    EXPECT_TRUE(compare(&lines));
    EXPECT_EQ(lines, std::string("Info: \nInfo: Verifying partial POF:\n") + k_all_passed);
    EXPECT_TRUE(*m_partial == *m_reference);
}

TEST_F(SppvCompare, OtherDeviceIsNotCompared)
{
    const std::unique_ptr<SPPV_DEVICE_INFO> other(SPPV_DEVICE_INFO::create_device_info("test_drvv"));
    SPPV_DEVICE reference(*other);
    // The reference belongs to another description, so the fixture's own is dropped. The compare()
    // helper dereferences m_reference and cannot be used here, hence the capture written out
    // below.
    m_reference = nullptr;
    std::string lines;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_partial->compare(reference));
    lines = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(lines, HasSubstr("Error (30): Can not compare partial bitstream \"\" for device test_drviv and "
                                 "reference partial bitstream \"\" for device test_drvv"));
    EXPECT_THAT(lines, HasSubstr("Error (34):     Device check FAILED"));
    EXPECT_THAT(lines, Not(HasSubstr("JTAG")));
}

TEST_F(SppvCompare, WarningsLeaveTheVerdictPassed)
{
    // Of the three differences in this test two are reported: JTAG ID and postamble each give a
    // warning, the bit of option 35 gives none. The warning count is therefore 2, with the result
    // still true and the exit code still SPPV_EXIT_OK.
    m_partial->set_jtag_id(0x1234);
    m_partial->get_postamble().set_byte(3, 0);
    // A differing bit inside a do-not-care option is not even listed.
    set_option(*m_partial, 35, 1);
    std::string lines;
    EXPECT_TRUE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Warning (21): The partial bitstream uses JTAG ID 0x1234 instead of reference JTAG ID 0x20F30DD\n"));
    EXPECT_THAT(lines, HasSubstr("Warning (39): The partial bitstream postamble is different from partial bitstream postamble\n"));
    EXPECT_THAT(lines, Not(HasSubstr("Option")));
    EXPECT_EQ(app_state.m_warning_count, 2u);
    EXPECT_EQ(get_sppv_exit_code(), SPPV_EXIT_OK);
}

TEST_F(SppvCompare, CoreBitsListedUpToTheLimit)
{
    // Clears one bit in each of the first 30 bytes: 1, 9, 17 and so on up to 8 * 29 + 1 = 233.
    for (uint32_t bit = 0; bit < 30; ++bit)
        m_partial->get_cram_data().set_bit(8 * bit + 1, false);
    std::string lines;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Error (32): Core bit 1 (0) is different from the reference Core bit (1)\n"));
    EXPECT_THAT(lines, HasSubstr("Core bit 193 (0)"));
    EXPECT_THAT(lines, Not(HasSubstr("Core bit 201 (0)")));
    EXPECT_THAT(lines, HasSubstr("Error (38):     Core bits check FAILED for 30 bit(s). Only first 19 failed bits were reported\n"));
    // The periphery is not compared once the core has failed.
    EXPECT_THAT(lines, Not(HasSubstr("Periphery")));

    // Only the control state is reset. Calling fresh() would also rebuild the images and lose the
    // 30 differing bits that the second run needs.
    SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
    options()->m_reported_bits_limit = 0;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Core bit 233 (0)")) << "0 lists every bit";
    EXPECT_THAT(lines, HasSubstr("Error (37):     Core bits check FAILED for 30 bit(s)\n"));
}

TEST_F(SppvCompare, PeripheryBitsFailAfterTheCore)
{
    m_partial->get_ioscr_data().set_bit(9, true);
    std::string lines;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Info:     Core bits check PASSED\n"));
    EXPECT_THAT(lines, HasSubstr("Error (32): Periphery bit 9 (1) is different from the reference Periphery bit (0)\n"
                                 "Error (35):     Periphery bits check FAILED for 1 bit(s)\n"));
}

TEST_F(SppvCompare, OptionRegisterBySafetyClass)
{
    struct CASE {
        const char* name;
        // The captureless lambdas convert to plain function pointers and get the fixture as an
        // argument. They reach its members through a SppvCompare reference, so these have to be
        // public: protected access from a derived test class would not allow it.
        void (*change)(SppvCompare&);
        bool result;
        std::vector<std::string> lines;
    } cases[] = {
        {"bit outside every option", [](SppvCompare& t) { t.m_partial->get_option_reg_data().set_bit(100, true); },
         false, {"Error (41): Option bit 100 (1) is different from the reference option bit (0)\n",
                 "Error (34):     Device options check FAILED\n"}},
        {"compatible POF id refused", [](SppvCompare& t) {
             // Compatibility has a direction: 0x3 in the partial image against 0x1 in the
             // reference is a compatible pair, and the swapped pair of the last case is not. Even
             // a compatible pair is an error until the user accepts it.
             t.set_option(*t.m_partial, 11, 0x3);
             t.set_option(*t.m_reference, 11, 0x1);
         },
         false, {"Error (44): The partial bitstream uses the compatible POF ID 0x3 instead of reference POF ID 0x1. "
                 "Please specify in command line if such POF ID difference is acceptable.\n"}},
        {"compatible POF id accepted", [](SppvCompare& t) {
             t.options()->m_accept_compatible_pof_id = true;
             t.set_option(*t.m_partial, 11, 0x3);
             t.set_option(*t.m_reference, 11, 0x1);
         },
         true, {"Warning (45): The partial bitstream uses the compatible POF ID 0x3 instead of reference POF ID 0x1\n",
                "Info:     Device options check PASSED\n"}},
        {"incompatible POF id", [](SppvCompare& t) {
             // Ignoring all advisory differences does not extend to an incompatible POF ID, which
             // is still an error.
             t.options()->m_ignore_all_advisory = true;
             t.set_option(*t.m_partial, 11, 0x1);
             t.set_option(*t.m_reference, 11, 0x3);
         },
         false, {"Error (46): The partial bitstream POF ID 0x1 is not compatible with reference POF ID 0x3\n"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.change(*this);
        std::string lines;
        EXPECT_EQ(compare(&lines), c.result);
        for (const std::string& line : c.lines)
            EXPECT_THAT(lines, HasSubstr(line));
    }
}

// A description of our own with advisory and requisite options of one and
// of several bits.
class SppvCompareOptions : public SppvCompare {
protected:
    void add_options(SPPV_DEVICE_INFO_1& info) override
    {
        auto* v1 = &info;
        using O = SPPV_DEVICE_OPTION_INFO;
        // The arguments are ID, name, most and least significant bit, and safety class. The two
        // four-bit options differ in direction: adv_wide has its least significant bit at the low
        // end, 70, and req_wide at the high end, 93.
        v1->m_family_info.m_options.emplace_back(60, "adv_one", 60, 60, O::ADVISORY);
        v1->m_family_info.m_options.emplace_back(70, "adv_wide", 73, 70, O::ADVISORY);
        v1->m_family_info.m_options.emplace_back(80, "req_one", 80, 80, O::REQUISITE);
        v1->m_family_info.m_options.emplace_back(90, "req_wide", 90, 93, O::REQUISITE);
        v1->m_family_info.m_options.emplace_back(120, "req_huge", 159, 120, O::REQUISITE);
    }
};

// An option of 40 bits: its values are printed whole, not cut to 32 bits.
TEST_F(SppvCompareOptions, WideOptionValuesArePrintedWhole)
{
    // Sets value bits 39 and 0, which are register bits 159 and 120. Cut to 32 bits, the two
    // values would read 0x1 and 0xFFFFFFFF.
    set_option(*m_partial, 120, 0x8000000001ull);
    set_option(*m_reference, 120, 0x10000000000ull - 1);
    std::string lines;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Error (43): Option bits req_huge 159..120 (0x8000000001) are different from the "
                                 "reference option bits (0xFFFFFFFFFF)\n"));
}

TEST_F(SppvCompareOptions, AdvisoryAndRequisiteOptions)
{
    auto change_all = [&] {
        m_partial->get_option_reg_data().set_bit(60, true);
        m_partial->get_option_reg_data().set_bit(71, true);
        m_partial->get_option_reg_data().set_bit(80, true);
        m_partial->get_option_reg_data().set_bit(90, true);
    };
    change_all();
    std::string lines;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Error (47): Advisory adv_one option bit 60 (ID 60, value 1) is different from the "
                                 "reference option bit (value 0). Refer to Zentrel Handbook"));
    // Bit 71 lies one above the least significant bit 70, so the value is 1 << 1 = 0x2.
    EXPECT_THAT(lines, HasSubstr("Error (49): Advisory adv_wide option bits 73..70 (ID 70, value 0x2) are different "
                                 "from the reference bits (value 0x0)."));
    EXPECT_THAT(lines, HasSubstr("Error (42): Option bit req_one 80 (1) is different from the reference option bit (0)\n"));
    // Most significant bit at 90: the value read from 90 down to 93 is 8.
    EXPECT_THAT(lines, HasSubstr("Error (43): Option bits req_wide 90..93 (0x8) are different from the reference option bits (0x0)\n"));

    fresh();
    change_all();
    // Ignoring by ID turns errors 47 and 49 into warnings 48 and 50; the requisite options still
    // fail the check.
    options()->m_ignored_advisory_ids = {60, 70};
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Warning (48): The advisory adv_one option bit 60 (ID 60, value 1) difference from "
                                 "the reference option bit (value 0) is ignored by user\n"));
    EXPECT_THAT(lines, HasSubstr("Warning (50): The advisory adv_wide option bits 73..70 (ID 70, value 0x2) "
                                 "difference from the reference (value 0x0) is ignored by user.\n"));
    EXPECT_EQ(app_state.m_error_count, 3u) << "two requisite options and the failed check";
}

TEST_F(SppvCompareOptions, LimitCountsOnlyReportedOptionErrors)
{
    for (unsigned bit = 100; bit < 110; ++bit)
        m_partial->get_option_reg_data().set_bit(bit, true);
    // Bit 60 is only a warning here. If it used up one of the 3 places, bit 102 would no longer be
    // listed; its presence and the absence of bit 103 show that the limit counts errors.
    m_partial->get_option_reg_data().set_bit(60, true);
    options()->m_ignored_advisory_ids = {60};
    options()->m_reported_bits_limit = 3;
    std::string lines;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Warning (48)"));
    EXPECT_THAT(lines, HasSubstr("Option bit 102 (1)"));
    EXPECT_THAT(lines, Not(HasSubstr("Option bit 103 (1)")));

    // A limit of 0 still compares the option register.
    fresh();
    m_partial->get_option_reg_data().set_bit(80, true);
    options()->m_reported_bits_limit = 0;
    EXPECT_FALSE(compare(&lines));
    EXPECT_THAT(lines, HasSubstr("Error (42): Option bit req_one 80 (1)"));
    EXPECT_THAT(lines, HasSubstr("Error (34):     Device options check FAILED\n"));
}

TEST_F(SppvCompare, OptionValuesFollowTheirDirection)
{
    SPPV_DEVICE& device = *m_partial;
    // The calls take the option object itself, so range and direction come from there and not from
    // a lookup. With 18..11, bits 0 and 7 of the value 0x81 land at 11 and 18.
    const SPPV_DEVICE_OPTION_INFO up(11, "up", 18, 11, SPPV_DEVICE_OPTION_INFO::ADVISORY);
    const SPPV_DEVICE_OPTION_INFO down(30, "down", 30, 33, SPPV_DEVICE_OPTION_INFO::ADVISORY);
    device.set_option_bits(up, 0x81);
    EXPECT_TRUE(device.get_option_reg_data().get_bit(11));
    EXPECT_TRUE(device.get_option_reg_data().get_bit(18));
    EXPECT_EQ(device.get_option_bits(up), 0x81u);
    // This option runs from 30 to 33 with its least significant bit last, so value bit 0 is
    // register bit 33.
    device.set_option_bits(down, 0x1);
    EXPECT_TRUE(device.get_option_reg_data().get_bit(33));
    EXPECT_EQ(device.get_option_bits(down), 0x1u);
    EXPECT_TRUE(SPPV_DEVICE::is_pof_id_compatible(0x3, 0x1));
    EXPECT_FALSE(SPPV_DEVICE::is_pof_id_compatible(0x1, 0x3));
    EXPECT_EXIT(device.get_option_bits(77u), ::testing::ExitedWithCode(255), "Unknown device option 77 ");
}

TEST_F(SppvCompare, DataSizeMismatchIsAnInternalError)
{
    m_partial->get_cram_data().deallocate();
    m_partial->get_cram_data().allocate(63, 0x5A);
    EXPECT_EXIT(m_partial->compare(*m_reference), ::testing::ExitedWithCode(255),
                "Error \\(31\\): Partial bitstream Core data size 63 bytes does not match reference Core data size "
                "64 bytes(.|\n)*failed_bits!=DWORD\\(-1\\)");
    // Address 61 itself is inside the 63 bytes, but a dword from there needs bytes 61 to 64 and
    // the last one is 62. The check therefore has to cover more than the first byte read.
    EXPECT_EXIT(m_partial->get_cram_data().get_dword(61), ::testing::ExitedWithCode(255), "address < m_size_bytes");
}

} // namespace
