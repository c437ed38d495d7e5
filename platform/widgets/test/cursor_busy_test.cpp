// Wait cursors on Qt's override-cursor stack, from the GUI thread and from a
// worker, and the busy dialog.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QThread>

namespace {

// The shapes on Qt's override-cursor stack, top first; pops them all and
// pushes them back, so the stack is left as it was.
std::vector<Qt::CursorShape> cursor_stack()
{
    std::vector<Qt::CursorShape> shapes;
    while (const QCursor* top = QGuiApplication::overrideCursor())
    {
        shapes.push_back(top->shape());
        QGuiApplication::restoreOverrideCursor();
    }
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape)
        QGuiApplication::setOverrideCursor(QCursor(*shape));
    return shapes;
}

using SHAPES = std::vector<Qt::CursorShape>;

}  // namespace

TEST(VfcqWaitCursor, NestedCursorsRestoreTheStackExactly)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        VFCQ_WAIT_CURSOR outer(true);
        EXPECT_EQ(cursor_stack(), (SHAPES{Qt::WaitCursor, Qt::CrossCursor}));
        {
            VFCQ_WAIT_CURSOR inner(true);
            VFCQ_WAIT_CURSOR none(false);
            EXPECT_EQ(cursor_stack(), (SHAPES{Qt::WaitCursor, Qt::WaitCursor, Qt::CrossCursor}));
            // A dialog in the middle of the work lifts the cursor and puts it back.
            VFCQ_WAIT_CURSOR::end();
            EXPECT_EQ(cursor_stack(), (SHAPES{Qt::WaitCursor, Qt::CrossCursor}));
            VFCQ_WAIT_CURSOR::begin();
        }
        EXPECT_EQ(cursor_stack(), (SHAPES{Qt::WaitCursor, Qt::CrossCursor}));
    }
    EXPECT_EQ(cursor_stack(), (SHAPES{Qt::CrossCursor}));
    // An end without a begin leaves the others' cursor alone.
    VFCQ_WAIT_CURSOR::end();
    EXPECT_EQ(cursor_stack(), (SHAPES{Qt::CrossCursor}));
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QLabel label("wait cursor");
    label.show();
    EXPECT_FALSE(vfcq_test_screenshot(&label).isEmpty());
}

TEST(VfcqWaitCursor, WorkersBeginActsOnTheGuiThread)
{
    QThread* worker = QThread::create([] { VFCQ_WAIT_CURSOR::begin(); });
    worker->start();
    worker->wait();
    // Queued to the GUI thread: nothing yet, then the cursor once events run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QThread* ender = QThread::create([] { VFCQ_WAIT_CURSOR::end(); });
    ender->start();
    ender->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    delete worker;
    delete ender;
    QLabel label("worker cursor");
    label.show();
    EXPECT_FALSE(vfcq_test_screenshot(&label).isEmpty());
}

TEST(VfcqWaitCursor, SeveralWorkersEndingMoreThanTheyBeganLeaveOthersCursorsAlone)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    std::vector<QThread*> workers;
    for (int w = 0; w < 4; ++w)
        workers.push_back(QThread::create([w] {
            for (int i = 0; i < 50; ++i)
            {
                VFCQ_WAIT_CURSOR scoped(true);
                VFCQ_WAIT_CURSOR::begin();
                VFCQ_WAIT_CURSOR::end();
                if ((i + w) % 3 == 0)
                    VFCQ_WAIT_CURSOR::end();
            }
        }));
    for (QThread* worker : workers)
        worker->start();
    for (QThread* worker : workers)
    {
        while (!worker->wait(1))
            QCoreApplication::processEvents();
        delete worker;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(cursor_stack(), (SHAPES{Qt::CrossCursor}));
    QGuiApplication::restoreOverrideCursor();
    QLabel label("workers' cursors");
    label.show();
    EXPECT_FALSE(vfcq_test_screenshot(&label).isEmpty());
}

namespace {

// Counts the events of its kind that reach it.
class EVENT_COUNTER : public QObject
{
public:
    int seen = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
        {
            ++seen;
            return true;
        }
        return QObject::event(event);
    }
};

}  // namespace

TEST(VfcqBusyDlg, VisibleWhileItLivesAndRunsNoEventLoop)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    EVENT_COUNTER counter;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    {
        VFCQ_BUSY_DLG busy("Reading the chain...", "Please wait", &parent);
        EXPECT_TRUE(busy.isVisible());
        EXPECT_FALSE(busy.isModal());
        EXPECT_EQ(busy.windowTitle(), "Please wait");
        EXPECT_EQ(counter.seen, 0);
        EXPECT_FALSE(vfcq_test_screenshot(&busy).isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.seen, 1);
        EXPECT_TRUE(busy.isVisible());
    }
    EXPECT_EQ(parent.findChildren<VFCQ_BUSY_DLG*>().size(), 0);
}
