// The chain pre-check before a run: every element against the mode and
// the operations its device allows, the checksum line of each programming
// file, and a run that asks for nothing.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <functional>

namespace {

// A programming file of seeded data for a device of the database, named
// after the test and the process too: the cases of this program run side by
// side, and so may two test runs of one build.
std::string make_file(const std::string& device)
{
    // The name comes from the running test, so this helper works only inside a test body:
    // current_test_info() is null elsewhere. With TMPDIR unset, a file for ZD5A20 lands at
    // /tmp/zpgm_pre_check_, then the test's name, the process id and _ZD5A20.sof.
    const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                             "/zpgm_pre_check_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             "_" + std::to_string(::getpid()) + "_" + device + ".sof";
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    EXPECT_TRUE(thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile", "make", "--device", device, "--seed",
                                 "9", "-o", path},
                                options, result))
        << result.error_output;
    return path;
}

// The caller owns the returned element and must delete it. An empty file name leaves the element
// without a programming file, which several cases rely on.
PGM_CHAIN_ELEMENT* element_of(const char* device, unsigned mask, const std::string& file = "")
{
    PGM_CHAIN_ELEMENT* element = new PGM_CHAIN_ELEMENT(PGM_DEVICE_INDEX::lookup_device(device));
    if (!file.empty())
    {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(element, true, &file, true, PGMIO_PS_X1, false, false));
    }
    // Set last, so the mask the caller asked for is the one the pre-check sees, whatever attaching
    // the file did to the element.
    element->set_operation_mask(mask);
    return element;
}

// The chain is a function, not a list, so each case gets new elements at the moment it runs and
// can delete them afterwards. An empty errors list means that no error may be posted.
struct PRE_CHECK_CASE
{
    const char* name;
    PGM_PROGRAMMING_MODE mode;
    std::function<std::vector<PGM_CHAIN_ELEMENT*>()> chain;
    bool passes;
    std::vector<std::string> errors;
};

// The rules turn round with the mode. In JTAG a mask of 0 fails unless a partial-reconfiguration
// image is set, while in passive serial the mask must be 0 and each device needs a file. The
// errors count devices from 1, so a missing file on the second element reads "device number 2".
TEST(ZpgmPreCheck, JudgesEveryElementAgainstTheModeAndItsDevice)
{
    const std::string sof = make_file("ZD5A20");
    const PRE_CHECK_CASE cases[] = {
        {"nothing asked", PGM_JTAG, [] { return std::vector{element_of("ZD5A20", 0)}; }, false,
         {"No programming option(s) selected for device. Refer to --help for legal programming options."}},
        {"processor fuses only count as nothing", PGM_JTAG,
         [] { return std::vector{element_of("ZD5A20", PGM_OP_HPS_FUSE)}; }, false,
         {"No programming option(s) selected for device. Refer to --help for legal programming options."}},
        {"an operation the device does not allow", PGM_JTAG,
         [] { return std::vector{element_of("ZD5A20", PGM_OP_EXAMINE)}; }, false,
         {"Programming option E is illegal. Refer to --help for legal programming option combinations."}},
        {"a trace element alone", PGM_JTAG, [] { return std::vector{element_of("ZD5A20", PGM_OP_TRACE)}; }, true, {}},
        {"a partial-reconfiguration image alone", PGM_JTAG,
         [] {
             PGM_CHAIN_ELEMENT* element = element_of("ZD5A20", 0);
             // The mask stays 0 as in the first case, so this file name alone makes the element
             // pass.
             element->set_pr_filename("image.rbf");
             return std::vector{element};
         },
         true, {}},
        {"operations in passive serial mode", PGM_PASSIVE_SERIAL,
         [&] { return std::vector{element_of("ZD5A20", PGM_OP_PROGRAM, sof)}; }, false,
         {"Can't use programming option(s) for device 1 while using Passive Serial mode. Remove programming "
          "option(s) or change programming mode."}},
        {"a passive serial device without file", PGM_PASSIVE_SERIAL,
         [&] { return std::vector{element_of("ZD5A20", 0, sof), element_of("ZN1F40", 0)}; }, false,
         {"No programming file specified for device number 2. Specify a legal programming file name."}},
        {"two devices in active serial mode", PGM_ACTIVE_SERIAL,
         [] { return std::vector{element_of("ZD5A20", 0), element_of("ZN1F40", 0)}; }, false,
         {"Active Serial Programming mode and In-Socket Programming mode support only single-device programming. "
          "Remove extra devices or change programming mode."}},
        {"an FPGA in active serial mode", PGM_ACTIVE_SERIAL,
         [] { return std::vector{element_of("ZD5A20", PGM_OP_PROGRAM)}; }, false,
         {"Device ZD5A20 is not supported in the selected programming mode or for the requested operation. Select a "
          "different programming mode or operation supported by this device."}},
        {"a passive serial chain of files", PGM_PASSIVE_SERIAL, [&] { return std::vector{element_of("ZD5A20", 0, sof)}; },
         true, {}},
        {"an empty JTAG chain", PGM_JTAG, [] { return std::vector<PGM_CHAIN_ELEMENT*>{}; }, false,
         {"No programming option(s) selected for device. Refer to --help for legal programming options."}},
    };
    // The framework is one shared instance, so the chain, the mode and the partial-reconfiguration
    // flag are set again for each case; otherwise a case would inherit them from the one before.
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    for (const PRE_CHECK_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        framework.m_chain = c.chain();
        framework.m_mode = c.mode;
        framework.m_pr = false;
        // Opened after the chain is built and closed with the iteration, so the lists below hold
        // only what this case's pre-check posted.
        MSG_CAPTURE capture;
        EXPECT_EQ(framework.pre_check_chain(), c.passes);
        // Compares the whole list, so an extra, repeated or reordered error fails the case too.
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), c.errors);
        for (PGM_CHAIN_ELEMENT* element : framework.m_chain)
        {
            // This matters for the case that starts with PGM_OP_HPS_FUSE alone: the pre-check must
            // have changed that mask by the time it returns.
            EXPECT_NE(element->get_operation_mask(), PGM_OP_HPS_FUSE);
            delete element;
        }
        // The elements are gone, so the shared instance must not keep their pointers.
        framework.m_chain.clear();
    }
}

TEST(ZpgmPreCheck, PostsTheChecksumOfEachProgrammingFile)
{
    const std::string sof = make_file("ZD5A20");
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    // The second element has an operation but no file. It passes in JTAG mode and adds no checksum
    // line.
    framework.m_chain = {element_of("ZD5A20", PGM_OP_PROGRAM, sof), element_of("ZN1F40", PGM_OP_PROGRAM)};
    framework.m_mode = PGM_JTAG;
    // Taken from the element itself, so the expected text follows the generated file instead of a
    // fixed number.
    const uint32_t checksum = framework.m_chain[0]->get_checksum(true);
    ASSERT_NE(checksum, 0u);
    char digits[16];
    // Eight upper-case digits with leading zeros: a sum of 0x1A2B gives 00001A2B.
    std::snprintf(digits, sizeof(digits), "%08X", checksum);
    MSG_CAPTURE capture;
    EXPECT_TRUE(framework.pre_check_chain());
    // Exactly one info line is expected, and @1 is the element's place in the chain.
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"Using programming file " + sof +
                                                                     " with checksum 0x" + digits +
                                                                     " for device ZD5A20@1"});
    for (PGM_CHAIN_ELEMENT* element : framework.m_chain)
        delete element;
    framework.m_chain.clear();
}

}  // namespace
