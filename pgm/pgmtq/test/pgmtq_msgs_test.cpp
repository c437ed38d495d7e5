// The chain test catalog: every row, the registered ids and their post
// types, suppression and the placeholders.
#include "pgmtq_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Holds a factory instead of a message, so each message is created inside the loop and owned
// there. The common base pointer lets output, info and error factories share one table.
struct ROW
{
    std::function<MSG_BASE*()> make;
    unsigned id;
    MSG_KIND kind;
    const char* text;
};

TEST(PgmtqMsgs, EveryRowOfTheCatalog)
{
    using O = MSG_PGMTQ::O;
    using E = MSG_PGMTQ::E;
    using I = MSG_PGMTQ::I;
    // The rows follow the ids from 211000 to 211023 without a gap. Counts go into the text
    // unchecked, as the rows with -1 and 0 show. In 211008 the second argument follows the full
    // stop directly, so the caller supplies its leading space.
    const ROW rows[] = {
        {[] { return O::HARDWARE_NOT_SET(); }, 211000, MSG_KIND_OUTPUT, "Specify programming hardware setup"},
        {[] { return O::BAD_JTAG_CHAIN("Chain is in use."); }, 211001, MSG_KIND_OUTPUT,
         "Unable to scan device chain. Chain is in use."},
        {[] { return O::FILE_DOES_NOT_EXIST("/a.svf"); }, 211002, MSG_KIND_OUTPUT,
         "Cannot find Zentrel User-Defined Device or BSDL File /a.svf"},
        {[] { return I::JTAG_DEBUGGER_INTEGRITY_GOOD(3); }, 211003, MSG_KIND_INFO,
         "JTAG chain connection is good. Detected 3 device(s)"},
        {[] { return I::JTAG_DEBUGGER_INTEGRITY_GOOD_CONSISTENCE(2); }, 211004, MSG_KIND_INFO,
         "JTAG chain connection is good and consistent. Detected 2 device(s)"},
        {[] { return I::JTAG_DEBUGGER_INTEGRITY_UNCERTAIN(1); }, 211005, MSG_KIND_INFO,
         "Uncertain JTAG chain. Detected 1 device(s)"},
        {[] { return I::JTAG_DEBUGGER_NO_DETECTED_DEVICE(0); }, 211006, MSG_KIND_INFO, "Detected 0 device(s)"},
        {[] { return I::JTAG_DEBUGGER_ITERATION_NUMBER(-1); }, 211007, MSG_KIND_INFO,
         "Performed -1 iteration(s) of the IDCODE test"},
        {[] { return I::JTAG_DEBUGGER_NO_DEVICE("0's", " Make sure"); }, 211008, MSG_KIND_INFO,
         "No device detected. Detected 0's at TDI pin. Make sure"},
        {[] { return I::JTAG_DEBUGGER_DEVICE_POSITION_NAME(2, "ZC2B"); }, 211009, MSG_KIND_INFO, "Device 2: ZC2B"},
        {[] { return E::JTAG_DEBUGGER_INTEGRITY_INCOMPLETE(); }, 211010, MSG_KIND_ERROR, "JTAG chain problem detected"},
        {[] { return E::JTAG_DEBUGGER_INTEGRITY_INCONSISTENCE(); }, 211011, MSG_KIND_ERROR,
         "JTAG chain connection is inconsistent"},
        {[] { return E::JTAG_DEBUGGER_INTEGRITY_GND("ZT1A"); }, 211012, MSG_KIND_ERROR,
         "TDI connection to the first detected device ZT1A might be shorted to GND"},
        {[] { return E::JTAG_DEBUGGER_INTEGRITY_VCC("ZT1A"); }, 211013, MSG_KIND_ERROR,
         "The TDI connection to the first detected device ZT1A might be shorted to VCC or is an open circuit"},
        {[] { return E::JTAG_DEBUGGER_INTEGRITY_TMS_TCK("ZT1A"); }, 211014, MSG_KIND_ERROR,
         "The TCK and TMS connections to the device before the first detected device ZT1A might have a problem"},
        {[] { return E::JTAG_DEBUGGER_INVALID_TCK_TDI(); }, 211015, MSG_KIND_ERROR, "Incorrect clock and TDI value"},
        {[] { return E::JTAG_DEBUGGER_INVALID_TCK(); }, 211016, MSG_KIND_ERROR, "Incorrect clock value"},
        {[] { return E::JTAG_DEBUGGER_INVALID_TDI(); }, 211017, MSG_KIND_ERROR, "Incorrect TDI value"},
        {[] { return E::JTAG_DEBUGGER_FAIL_INITIAL_CHAIN(); }, 211018, MSG_KIND_ERROR,
         "Can't initialize chain - Error locking chain or hardware is not set"},
        {[] { return E::JTAG_DEBUGGER_FAIL_VJI_SEQUENCE(); }, 211019, MSG_KIND_ERROR, "Fails to scan the chain"},
        {[] { return E::JTAG_DEBUGGER_FAIL_TRANSITION(); }, 211020, MSG_KIND_ERROR, "No state transition happens"},
        {[] { return I::JTAG_DEBUGGER_HW_NOT_SUPPORT_FREQ_SETTING(); }, 211021, MSG_KIND_INFO,
         "Current hardware doesn't support TCK frequency setting"},
        {[] { return I::JTAG_DEBUGGER_FREQ_SETTING_OUT_OF_RANGE(500); }, 211022, MSG_KIND_INFO,
         "TCK frequency setting of 500 Hz set is invalid. TCK frequency allowed is in the range of 1.0kHz to 1.0MHz "
         "or 8MHz"},
        {[] { return I::JTAG_DEBUGGER_FREQ_SETTING_FAILURE(); }, 211023, MSG_KIND_INFO, "Fail to set the TCK frequency"},
    };
    for (const ROW& row : rows)
    {
        // The factory returns a raw pointer that the caller owns. Messages are only built and read
        // here, not posted, so this test needs no capture.
        std::unique_ptr<MSG_BASE> message(row.make());
        // Stops the test before the lines below would dereference a null pointer.
        ASSERT_NE(message, nullptr) << row.id;
        EXPECT_EQ(message->get_id(), row.id);
        // The id is added to the failure output because a wrong kind or text alone would not tell
        // which row failed.
        EXPECT_EQ(message->get_kind(), row.kind) << row.id;
        EXPECT_EQ(message->get_text(), row.text) << row.id;
    }
}

TEST(PgmtqMsgs, TheTwentyOneRegisteredIdsAndTheirPostTypes)
{
    const MSG_INDEX& index = MSG_INDEX::get_default_index();
    // Covers the whole catalog, so the three output messages, 211000 to 211002, are checked for
    // being absent from the index. The 21 ids from 211003 on have to be present. A new id needs
    // this range extended as well as a row in the table above.
    for (unsigned id = 211000; id <= 211023; ++id)
    {
        // Starts at a type no id here expects, so a lookup that reports success without writing
        // the type fails the comparison below.
        MSG_POST_TYPE type = MSG_POST_TYPE_WARNING;
        const bool registered = index.get_post_type(id, type);
        EXPECT_EQ(registered, id >= 211003) << id;
        if (registered)
        {
            // Errors are the eleven ids 211010 to 211020. Information is 211003 to 211009 and
            // 211021 to 211023, ten ids on both sides of the errors, so a single boundary would
            // not separate them.
            EXPECT_EQ(type, id >= 211010 && id <= 211020 ? MSG_POST_TYPE_ERROR : MSG_POST_TYPE_INFO) << id;
        }
    }
}

TEST(PgmtqMsgs, SuppressedInformationGivesTheNullMessage)
{
    // Spans both posts, so the single text expected at the end also proves that the suppressed
    // post added nothing.
    MSG_CAPTURE capture;
    {
        // Suppression lasts as long as this object, and the inner braces end it before the second
        // message is made.
        MSG_TEST_SUPPRESS suppress({211003});
        std::unique_ptr<MSG_I> message(MSG_PGMTQ::I::JTAG_DEBUGGER_INTEGRITY_GOOD(3));
        ASSERT_NE(dynamic_cast<MSG_I_NULL*>(message.get()), nullptr);
        message->post();
    }
    // The same call with the same argument now gives the real message, so the suppression left
    // nothing behind in the factory.
    std::unique_ptr<MSG_I> message(MSG_PGMTQ::I::JTAG_DEBUGGER_INTEGRITY_GOOD(3));
    EXPECT_EQ(dynamic_cast<MSG_I_NULL*>(message.get()), nullptr);
    message->post();
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>({"JTAG chain connection is good. Detected 3 device(s)"}));
}

}  // namespace
