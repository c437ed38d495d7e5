// F1 in the programmer window of one of the suite's programs (this test
// program is named like one) opens the window's help topic, from the help
// module beside the libraries and never from one planted in the working
// folder.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "helpviewer.h"

#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

namespace {

TEST(PgmwqHelpKey, F1ShowsTheMainWindowTopic)
{
    ASSERT_TRUE(gen_get_is_zentrel_exe());
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    for (const char* planted : {"/libhelp_viewer.so", "/help_viewer"})
    {
        QFile file(working.path() + planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a module");
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(working.path());

    ZUI_FRAME_WND* frame = zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC);
    ASSERT_NE(frame, nullptr);
    const size_t boxes = zui_get_internal_error_boxes().size();
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(QCoreApplication::sendEvent(frame, &key));
    EXPECT_EQ(hlpq_test_get_shown_topics(), std::vector<std::string>({"pgmw main window"}));
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes);

    QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &other);
    EXPECT_EQ(hlpq_test_get_shown_topics().size(), 1u);
    zui_test_reset();
    QDir::setCurrent(previous);
}

}  // namespace
