// The diagnostics catalog: its rows posted as the service shows them, the
// registered post types, suppression, the debug builder and the tables of
// the window's message lists.
#include "pgmdq_msgs.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

namespace {

TEST(PgmdqMsgs, EveryRowPostsItsIdKindAndText)
{
    struct ROW
    {
        // A function rather than a finished message, so that each message is created inside the
        // loop while that row's capture is active.
        std::function<MSG_POST*()> make;
        unsigned id;
        MSG_KIND kind;
        MSG_POST_TYPE post_type;
        const char* text;
    };
    // The third row passes "%1" as part of the text and expects it back unchanged, so a common
    // message must not treat its text as a pattern to fill in.
    const ROW rows[] = {
        {[] { return MSG_PGMDQ::E::FILE_IO_ERROR("/tmp/a b.txt"); }, 208400, MSG_KIND_ERROR, MSG_POST_TYPE_ERROR,
         "Can't save or open file /tmp/a b.txt"},
        {[] { return MSG_PGMDQ::I::PGMDQ_COMMON_MSG("Read 4 samples"); }, 14600, MSG_KIND_INFO, MSG_POST_TYPE_INFO,
         "Read 4 samples"},
        {[] { return MSG_PGMDQ::E::PGMDQ_COMMON_ERROR_MSG("%1 stays"); }, 14601, MSG_KIND_ERROR,
         MSG_POST_TYPE_ERROR, "%1 stays"},
    };
    for (const ROW& row : rows)
    {
        // A fresh capture for each row makes the expected count exactly one and keeps index 0 the
        // message just posted.
        MSG_CAPTURE capture;
        std::unique_ptr<MSG_POST> message(row.make());
        message->post();
        ASSERT_EQ(capture.messages().size(), 1u) << row.id;
        EXPECT_EQ(capture.messages()[0].id, row.id);
        EXPECT_EQ(capture.messages()[0].kind, row.kind);
        EXPECT_EQ(capture.messages()[0].text, row.text);
        // Starts with a type that no row expects, so a lookup that leaves it unset fails the
        // comparison.
        MSG_POST_TYPE type = MSG_POST_TYPE_WARNING;
        EXPECT_TRUE(MSG_INDEX::get_default_index().get_post_type(row.id, type)) << row.id;
        EXPECT_EQ(type, row.post_type) << row.id;
    }
}

TEST(PgmdqMsgs, SuppressedCommonMessagePostsNothing)
{
    // Lasts until the end of the test. The message object is still created and posted as usual;
    // only the capture stays empty.
    MSG_TEST_SUPPRESS suppress({14600});
    MSG_CAPTURE capture;
    std::unique_ptr<MSG_I> message(MSG_PGMDQ::I::PGMDQ_COMMON_MSG("hidden"));
    message->post();
    EXPECT_TRUE(capture.messages().empty());
}

TEST(PgmdqMsgs, DebugBuilderTagsPgmdqAtLevelTwo)
{
    std::unique_ptr<MSG_D> plain(MSG_PGMDQ::DEBUG_MSG("%d samples", 3));
    EXPECT_EQ(plain->get_text(), "3 samples");
    EXPECT_EQ(plain->get_module(), "PGMDQ");
    EXPECT_EQ(plain->get_level(), 2);
    // Passing MSG_D_LEVEL first replaces the default level of 2.
    std::unique_ptr<MSG_D> leveled(MSG_PGMDQ::DEBUG_MSG(MSG_D_LEVEL(4), "x"));
    EXPECT_EQ(leveled->get_level(), 4);
}

// Each list entry shows the prefix of its type and its icon; a POF error
// borrows the error icon.
TEST(PgmdqMsgs, MessageTypeTables)
{
    // Both arrays are indexed by message type, so a new type below PGMDQ_MSG_TYPE_COUNT needs an
    // entry in each, or the loop reads past their end.
    const char* prefixes[] = {"Info: ", "Warning: ", "Error: ", "POF Error: "};
    const char* icons[] = {"info", "warning", "error", "error"};
    for (int type = 0; type < PGMDQ_MSG_TYPE_COUNT; ++type)
    {
        EXPECT_EQ(PGMDQ_MSG_TYPE_STRING[type], prefixes[type]);
        ASSERT_FALSE(PGMDQ_MSG_TYPE_ICON(type).isNull()) << type;
        const QImage expected(QString(":icons/pgmdq_msg_%1_icon.png").arg(icons[type]));
        ASSERT_FALSE(expected.isNull()) << type;
        // The icon is drawn at the file's own size, so nothing is scaled, and converted to the
        // file's pixel format, because images of differing formats can compare unequal even when
        // they look the same.
        EXPECT_EQ(PGMDQ_MSG_TYPE_ICON(type).pixmap(expected.size()).toImage().convertToFormat(expected.format()),
                  expected)
            << type;
    }
}

}  // namespace
