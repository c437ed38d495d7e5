// The application object of the test program itself.
#include <genutil.h>
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QLabel>

#include <cstring>

TEST(VfcqApp, IsFoundMarksTheProcessAndKeepsArgumentCopies)
{
    // Stops the test when there is no application object, since the label below needs one.
    ASSERT_NE(vfcq_get_app(), nullptr);
    EXPECT_EQ(vfcq_get_app(), QCoreApplication::instance());
    EXPECT_TRUE(gen_get_is_qt());
    EXPECT_TRUE(vfcq_is_gui_thread());

    char first[] = "zentrel_pgmw";
    char second[] = "--mode=jtag";
    char* argv[] = {first, second, nullptr};
    char** copy = VFCQ_APP::copy_argv_for_qt(2, argv);
    // Overwrites the caller's buffer after the copy: copy[0] keeps the old text only if its
    // characters were duplicated, not just the pointer.
    first[0] = 'X';
    EXPECT_STREQ(copy[0], "zentrel_pgmw");
    EXPECT_STREQ(copy[1], "--mode=jtag");
    EXPECT_EQ(copy[2], nullptr);
    // The second string is not overwritten, so its different address shows the duplication.
    EXPECT_NE(copy[1], argv[1]);
    // No arguments at all still gives a terminated list.
    char** none = VFCQ_APP::copy_argv_for_qt(0, nullptr);
    EXPECT_EQ(none[0], nullptr);
    QLabel label(QString("%1 %2").arg(copy[0], copy[1]));
    label.show();
    EXPECT_FALSE(vfcq_test_screenshot(&label).isEmpty());
}
