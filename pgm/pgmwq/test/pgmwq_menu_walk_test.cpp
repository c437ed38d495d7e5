// Every item a user can click in the programmer window, walked in test
// mode: each one that is enabled must change the window, open a window or
// a dialog, or post a message; Close and Exit close it.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "jtaglink.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>

namespace {

class PgmwqMenuWalk : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqMenuWalk() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample") {}
    static ZUI_FRAME_WND* open_window()
    {
        return zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC);
    }
};

}  // namespace

TEST_F(PgmwqMenuWalk, EveryEnabledItemDoesSomethingAUserCanSee)
{
    ZUI_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
    const QStringList& walked = walk.walked;
    for (const char* expected : {"File > Convert Programming Files...", "Tools > Chain Test", "Tools > Programmer",
                                 "Tools > Run Script...", "Help > About"})
        EXPECT_TRUE(walked.contains(expected)) << expected << " not walked: " << walked.join(", ").toStdString();
}

TEST_F(PgmwqMenuWalk, CloseAndExitCloseTheWindow)
{
    for (const char* text : {"&Close", "E&xit"})
    {
        QPointer<ZUI_FRAME_WND> frame = open_window();
        ASSERT_FALSE(frame.isNull());
        QAction* item = nullptr;
        for (QAction* action : frame->get_menu(ZUI_MENU_FILE)->actions())
            if (action->text() == text)
                item = action;
        ASSERT_NE(item, nullptr) << text;
        ASSERT_TRUE(item->isEnabled() && item->isVisible()) << text;
        item->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull()) << text;
        zui_test_reset();
    }
}
