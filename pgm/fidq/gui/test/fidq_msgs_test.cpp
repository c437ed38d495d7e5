// The window's catalog: every row with its kind, id and filled text, and the
// one id that loading the library registers.
#include "fidq_msgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct ROW
{
    std::function<MSG_BASE*()> make;
    unsigned id;
    MSG_KIND kind;
    const char* text;
    const char* key;
};

TEST(FidqMsgs, EveryRowOfTheCatalog)
{
    using O = MSG_FIDQ::O;
    const ROW rows[] = {
        {[] { return O::INVALID_PASSWORD(3); }, 208532, MSG_KIND_OUTPUT,
         "Invalid password. Remaining trial: 3 time(s)", "OFIDQ_INVALID_PASSWORD"},
        {[] { return O::INVALID_PATH("a.sof"); }, 208530, MSG_KIND_OUTPUT,
         "SRAM Object File a.sof does not contain valid path name", "OFIDQ_INVALID_PATH"},
        {[] { return O::GUI_HARDWARE_NOT_SET(); }, 10919, MSG_KIND_OUTPUT, "Specify programming hardware setup.",
         "OFIDQ_GUI_HARDWARE_NOT_SET"},
        {[] { return O::OUT_OF_RANGE_SMH("0 - 0x0017", "0 - 0x000F"); }, 12301, MSG_KIND_OUTPUT,
         "Specified frame, bit, or both are out of range.\nValid frame is 0 - 0x0017.\nValid bit is 0 - 0x000F",
         "OFIDQ_OUT_OF_RANGE_SMH"},
        {[] { return O::OUT_OF_RANGE_SECTOR_SMH(); }, 19920, MSG_KIND_OUTPUT,
         "Specified sector, frame, bit, or both are out of range.\n", "OFIDQ_OUT_OF_RANGE_SECTOR_SMH"},
        {[] { return MSG_FIDQ::YN::OVERWRITE_FILE("b.pmsf"); }, 208531, MSG_KIND_YES_NO,
         "Partial Reconfiguration Programmer Object File b.pmsf already exists. Do you want to overwrite file?",
         "YNFIDQ_OVERWRITE_FILE"},
        {[] { return MSG_FIDQ::E::INVALID_SMH_FILE(); }, 208900, MSG_KIND_ERROR, "Fail to read SMH file.",
         "EFIDQ_INVALID_SMH_FILE"},
    };
    for (const ROW& row : rows)
    {
        std::unique_ptr<MSG_BASE> message(row.make());
        ASSERT_NE(message, nullptr) << row.id;
        EXPECT_EQ(message->get_id(), row.id);
        EXPECT_EQ(message->get_kind(), row.kind) << row.id;
        EXPECT_EQ(message->get_text(), row.text) << row.id;
        EXPECT_EQ(message->get_key(), row.key) << row.id;
    }
}

TEST(FidqMsgs, OnlyTheErrorIdIsRegistered)
{
    const MSG_INDEX& index = MSG_INDEX::get_default_index();
    MSG_POST_TYPE type = MSG_POST_TYPE_WARNING;
    ASSERT_TRUE(index.get_post_type(208900, type));
    EXPECT_EQ(type, MSG_POST_TYPE_ERROR);
    for (unsigned id : {208530u, 208531u, 208532u, 10919u, 12301u, 19920u})
        EXPECT_FALSE(index.is_registered(id)) << id;
    EXPECT_EQ(FIDQ_MSG_ID_COUNT, 1u);
}

TEST(FidqMsgs, DebugLinesCarryTheModuleTag)
{
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    fidq_msg_debug("login %d", 7);
    std::unique_ptr<MSG_D> line(MSG_FIDQ::DEBUG_MSG(MSG_D_LEVEL(3), "x=%s", "y"));
    EXPECT_EQ(line->get_module(), "FIDQ");
    EXPECT_EQ(line->get_level(), MSG_D_LEVEL(3));
    std::unique_ptr<MSG_D> routine(MSG_FIDQ::DEBUG_MSG("z"));
    EXPECT_EQ(routine->get_level(), MSG_D_LEVEL(2));
    const std::vector<MSG_CAPTURED> lines = capture.of_kind(MSG_KIND_DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].module, "FIDQ");
    EXPECT_EQ(lines[0].text, "login 7");
}

}  // namespace
