// The generator's message catalog as the window library carries it: every
// message's number and text as posted or shown, the suppressed numbers, and
// the numbers the library registers.
#include "pfg_msgs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One message and what a capture must show after it is delivered. Both tests that walk the table
// deliver every row, so a row has to be usable more than once.
struct CATALOG_CASE
{
    // A maker and not a finished message, because deliver() deletes what it gets. Each call has to
    // hand out a newly allocated object, or the second walk over the table would use a deleted
    // one.
    std::function<MSG_BASE*()> make;
    MSG_KIND kind;
    unsigned int id;
    // The whole text with the arguments already filled in: "o.rbf" and "why" give "Can't generate
    // programming file o.rbf - why."
    const char* text;
};

// The rows go by kind: output boxes, the question, errors, information, warnings. A posted message
// added here also belongs in the list of registered numbers further down, and a box or question in
// that test's list of numbers that must not be registered.
const CATALOG_CASE CATALOG[] = {
    {[] { return MSG_PFG::O::MULTIPLE_BITSTREAMS_UNSUPPORTED("Active Serial"); }, MSG_KIND_OUTPUT, 19828,
     "The compiled configuration mode Active Serial does not support multiple bitstreams"},
    {[] { return MSG_PFG::O::MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED("a.sof", "ZA", "ZB"); }, MSG_KIND_OUTPUT, 20234,
     "Failed to add a.sof that contains bitstream of ZA device. The existing SOF contains bitstream of ZB device and "
     "it does not support cross family cascaded bitstream."},
    {[] { return MSG_PFG::O::DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS("a.sof", "ZA"); }, MSG_KIND_OUTPUT, 20652,
     "Failed to add a.sof. The target device ZA does not support programming files with multiple bitstreams."},
    {[] { return MSG_PFG::O::FILE_PRECHECK_FAILED("Cannot find 'x'. Whole text."); }, MSG_KIND_OUTPUT, 20653,
     "Cannot find 'x'. Whole text."},
    {[] { return MSG_PFG::YN::OVERWRITE_OPTIONS(); }, MSG_KIND_YES_NO, 19880,
     "Option setting in SOF file is different with current option setting. Do you want to overwrite it?"},
    {[] { return MSG_PFG::E::FILE_IO_ERROR("p.pfg"); }, MSG_KIND_ERROR, 19478, "Can't save or open file p.pfg"},
    {[] { return MSG_PFG::E::SETTINGS_CHECK_ERROR("why"); }, MSG_KIND_ERROR, 19516,
     "Detected Vavarivurir Ivuz Edavivizi settings error: why"},
    {[] { return MSG_PFG::E::INTEGRITY_CHECK_ERROR("why"); }, MSG_KIND_ERROR, 20715,
     "The programming file integrity check failed. why"},
    {[] { return MSG_PFG::E::CORRUPTED_FILE("a.sof"); }, MSG_KIND_ERROR, 19495, "File a.sof is corrupted"},
    {[] { return MSG_PFG::E::CORRUPTED_FILE_WITH_REASON("a.sof", "why"); }, MSG_KIND_ERROR, 19504,
     "File a.sof is corrupted. why"},
    {[] { return MSG_PFG::E::CAN_NOT_GENERATE("o.rbf"); }, MSG_KIND_ERROR, 19856, "Cannot generate programming file o.rbf"},
    {[] { return MSG_PFG::E::OUTPUT_DIRECTORY_DOES_NOT_EXISTS("out"); }, MSG_KIND_ERROR, 20760,
     "Output directory \"out\" doesn't exists. Please specify a valid output directory."},
    {[] { return MSG_PFG::E::GENERIC_ERROR("o.rbf", "why"); }, MSG_KIND_ERROR, 20809,
     "Can't generate programming file o.rbf - why."},
    {[] { return MSG_PFG::I::PFG_SUCCESSFULLY_SAVED("p.pfg"); }, MSG_KIND_INFO, 19515,
     "Saved Vavarivurir Ivuz Edavivizi Setup File p.pfg"},
    {[] { return MSG_PFG::I::AUTO_POPULATE_SHARED_PROPERTIES("a.sof", "b.sof"); }, MSG_KIND_INFO, 20232,
     "Automatically pupolute latest signing settings from a.sof to b.sof."},
    {[] { return MSG_PFG::I::AUTO_INHERIT_SHARED_PROPERTIES("a.sof", "b.sof"); }, MSG_KIND_INFO, 20233,
     "Automatically inherit signing settings from a.sof to b.sof."},
    {[] { return MSG_PFG::W::FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE("JAM"); }, MSG_KIND_WARNING, 19855,
     "Cannot generate Vavarivurir Ivuz Edavivizi Setup File (.pfg) for output file type JAM. The output file type can "
     "only be supported through the -c or --convert command option. Remove --save command option to avoid this "
     "warning."},
    {[] { return MSG_PFG::W::CUSTOM_DB_DIR_NOT_READ("/db", "/db/a.xml"); }, MSG_KIND_WARNING, 20810,
     "The custom flash database folder \"/db\" of per-user setting 95 is not used: \"/db/a.xml\" does not exist or "
     "can't be read"},
};

// Sends a message the way its class asks for: an output box is shown, a question is asked, and the
// rest is posted. It takes ownership, so the caller must not touch the message afterwards.
void deliver(MSG_BASE* message)
{
    // The class is found at run time since the makers return the common base. A cast that does not
    // fit gives null and the next branch is tried.
    if (auto* o = dynamic_cast<MSG_O*>(message))
        o->show();
    else if (auto* yn = dynamic_cast<MSG_YN*>(message))
        yn->ask();
    else
        dynamic_cast<MSG_POST*>(message)->post();
    // Freed only after delivery, as the calls above still work on the object.
    delete message;
}

}  // namespace

TEST(PfgGuiMsgs, EveryMessageReachesTheUserWithItsNumberAndText)
{
    for (const CATALOG_CASE& entry : CATALOG)
    {
        // A capture of its own for every row, so that the count of one below speaks for this
        // message alone and a failure names the right number.
        MSG_CAPTURE capture;
        deliver(entry.make());
        const std::vector<MSG_CAPTURED> got = capture.messages();
        // Has to stop the test and not merely note a failure, because got[0] is read next and an
        // empty vector has no such element.
        ASSERT_EQ(got.size(), 1u) << entry.id;
        EXPECT_EQ(got[0].kind, entry.kind) << entry.id;
        EXPECT_EQ(got[0].id, entry.id);
        EXPECT_EQ(got[0].text, entry.text);
    }
}

// Suppression works by number but counts only for some kinds: of the five numbers given, the three
// of information and the one warning must vanish, while the error still comes through.
TEST(PfgGuiMsgs, SuppressedInformationAndWarningsPostNothingErrorsStill)
{
    // In force before the first delivery. 19478 is an error and is in the list on purpose, to show
    // that naming an error's number does not silence it.
    MSG_TEST_SUPPRESS suppress({19515, 20232, 20233, 19855, 19478});
    // One capture for the whole table here, since the checks ask what is absent or present among
    // all messages together.
    MSG_CAPTURE capture;
    for (const CATALOG_CASE& entry : CATALOG)
        deliver(entry.make());
    // These loops would also pass if nothing at all had been captured. The two checks after them
    // rule that out by requiring messages that must be there.
    for (unsigned int id : {19515u, 20232u, 20233u, 19855u})
        for (const MSG_CAPTURED& message : capture.messages())
            EXPECT_NE(message.id, id);
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 19478));
    // An output box whose number was not suppressed arrives as usual.
    EXPECT_TRUE(capture.contains(MSG_KIND_OUTPUT, 20653));
}

// Checks the registration from both sides: the library's own arrays, and the index that looks a
// number up at run time.
TEST(PfgGuiMsgs, TheLibraryRegistersItsTwelveNumbersButNoQuestions)
{
    // The order matters, as row i is compared with element i of the library's arrays. It is not
    // numeric order: 20715 stands between 19516 and 19495. A new number goes in at the same
    // position in both places.
    const std::pair<unsigned int, MSG_POST_TYPE> registered[] = {
        {19478, MSG_POST_TYPE_ERROR}, {19515, MSG_POST_TYPE_INFO},  {19516, MSG_POST_TYPE_ERROR},
        {20715, MSG_POST_TYPE_ERROR}, {19495, MSG_POST_TYPE_ERROR}, {19504, MSG_POST_TYPE_ERROR},
        {19855, MSG_POST_TYPE_WARNING}, {19856, MSG_POST_TYPE_ERROR}, {20232, MSG_POST_TYPE_INFO},
        {20233, MSG_POST_TYPE_INFO},  {20760, MSG_POST_TYPE_ERROR}, {20809, MSG_POST_TYPE_ERROR},
        {20810, MSG_POST_TYPE_WARNING},
    };
    // Comes first and stops the test on a mismatch, because the loop uses this table's length to
    // index the library's arrays.
    ASSERT_EQ(std::size(registered), size_t(PFG_MSG_ID_COUNT));
    for (size_t i = 0; i < std::size(registered); ++i)
    {
        EXPECT_EQ(pfg_msg_ids[i], registered[i].first);
        EXPECT_EQ(pfg_msg_id_types[i], registered[i].second);
        // The start value is also the expected answer for the error rows, so for those it is the
        // asserted return value that shows the number was found.
        MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
        ASSERT_TRUE(MSG_INDEX::get_default_index().get_post_type(registered[i].first, type)) << registered[i].first;
        EXPECT_EQ(type, registered[i].second) << registered[i].first;
    }
    // The numbers of the catalog's output boxes and its question. These are shown or asked and not
    // posted, so the index must not know them.
    for (unsigned int id : {19828u, 20234u, 20652u, 20653u, 19880u})
        EXPECT_FALSE(MSG_INDEX::get_default_index().is_registered(id)) << id;
}

TEST(PfgGuiMsgs, TheWindowsDebugLineIsOfModulePfg)
{
    // Debug lines are asked for explicitly, and the result is then narrowed to that kind before
    // counting.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // The arguments fill the format in order, so 3, 75 and 94 must turn up in the text as type 3,
    // SOF=75 and PMSF=94.
    pfg_msg_debug("unknown input file type %d (SOF=%d, PMSF=%d)", 3, 75, 94);
    const std::vector<MSG_CAPTURED> lines = capture.of_kind(MSG_KIND_DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].module, "PFG");
    EXPECT_EQ(lines[0].text, "unknown input file type 3 (SOF=75, PMSF=94)");
}
