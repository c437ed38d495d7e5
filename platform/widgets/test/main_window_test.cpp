// Main-window action lookup across threads, safe connections, icons,
// filters, document ids, and the screenshots themselves.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// Records where and how often its slot ran. The string-based SLOT() lookup needs Q_OBJECT, and
// therefore the moc include at the end.
class SLOT_RECORDER : public QObject
{
    Q_OBJECT
public:
    QThread* ran_on = nullptr;
    int calls = 0;
public slots:
    void on_update_progress_action()
    {
        ran_on = QThread::currentThread();
        ++calls;
    }
};

// Builds the same menus around any main-window type, so the closing test can use a window with its
// own close handler.
template <class WINDOW>
struct FRAME_OF
{
    WINDOW window;
    // Belongs to the "Recent Files" menu, so it is valid only as long as the window.
    QAction* progress = nullptr;

    FRAME_OF()
    {
        QMenu* file = window.menuBar()->addMenu("&File");
        file->addAction("&Open");
        QMenu* recent = file->addMenu("Recent Files");
        recent->addAction("chain.cdf");
        progress = recent->addAction("Update Progress Bar");
        // Hidden and one submenu down, so a lookup that skips invisible actions or stays at the
        // top menu level misses it.
        progress->setVisible(false);
        window.menuBar()->addMenu("&Tools")->addAction("Programmer");
        window.resize(320, 200);
        window.show();
    }
};

using FRAME = FRAME_OF<VFCQ_MAIN_WINDOW>;

}  // namespace

TEST(VfcqMainWindow, WorkerFindsAHiddenSubmenuActionAndItsSlotRunsOnTheGuiThread)
{
    FRAME frame;
    SLOT_RECORDER recorder;
    // The default connection type is settled at each emit: triggered from the worker, the slot is
    // queued to the recorder's thread, here the GUI thread.
    QObject::connect(frame.progress, SIGNAL(triggered()), &recorder, SLOT(on_update_progress_action()));
    QAction* found = nullptr;
    QThread* worker_thread = nullptr;
    vfcq_test_run_on_worker([&] {
        worker_thread = QThread::currentThread();
        found = frame.window.get_main_menu_action("Update Progress Bar");
        if (found)
            found->activate(QAction::Trigger);
    });
    EXPECT_EQ(found, frame.progress);
    // Delivers the queued slot call; before this the recorder has seen nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.ran_on, QThread::currentThread());
    EXPECT_NE(recorder.ran_on, worker_thread);
    // Exact text only.
    EXPECT_EQ(frame.window.get_main_menu_action("Update Progress"), nullptr);
    // The mnemonic ampersand counts as part of the text, so "Open" finds nothing while "&Open"
    // does.
    EXPECT_EQ(frame.window.get_main_menu_action("Open"), nullptr);
    EXPECT_NE(frame.window.get_main_menu_action("&Open"), nullptr);
    EXPECT_NE(frame.window.get_main_menu_action("Programmer"), nullptr);
    EXPECT_FALSE(vfcq_test_screenshot(&frame.window).isEmpty());
}

namespace {

// A window whose close handler stops its worker and waits for it, as the
// programming windows do.
class WAITING_WINDOW : public VFCQ_MAIN_WINDOW
{
public:
    // Runs inside the close event, before it is accepted; an empty function is skipped.
    std::function<void()> on_close;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (on_close)
            on_close();
        event->accept();
    }
};

// Its worker keeps looking the progress action up until it is stopped.
struct CLOSING_FRAME : FRAME_OF<WAITING_WINDOW>
{
    // Set by the GUI thread and read by the worker, hence atomic, as is the counter that goes the
    // other way.
    std::atomic<bool> stop{false};
    std::atomic<int> lookups{0};
    QThread* worker = nullptr;

    // Looks the action up until told to stop, then makes three more lookups while the close
    // handler is already waiting. The vector must outlive the worker and may be read only after
    // the wait, as nothing locks it.
    void start_worker(std::vector<QAction*>* after_stop)
    {
        worker = QThread::create([this, after_stop] {
            do
                if (window.get_main_menu_action("Update Progress Bar"))
                    ++lookups;
            while (!stop);
            for (const char* text : {"Update Progress Bar", "No Such Entry", "Programmer"})
                after_stop->push_back(window.get_main_menu_action(text));
        });
        worker->start();
        window.on_close = [this] {
            // The flag has to come before the wait, or the worker's loop would never end and
            // neither would the close.
            stop = true;
            worker->wait();
        };
    }
};

}  // namespace

TEST(VfcqMainWindow, WorkersLookupWhileTheWindowClosesAndWaitsForItDoesNotHang)
{
    CLOSING_FRAME frame;
    // Found once on the GUI thread before the close, so the worker's late lookup of the same text
    // has a known answer; "No Such Entry" was never found and must give null.
    QAction* programmer = frame.window.get_main_menu_action("Programmer");
    std::vector<QAction*> after_stop;
    frame.start_worker(&after_stop);
    // Keeps GUI events running until three lookups have succeeded, so the worker is known to be in
    // its loop when the close begins.
    while (frame.lookups < 3)
        QCoreApplication::processEvents();
    // The close handler waits for the worker, which is looking an action up.
    EXPECT_TRUE(frame.window.close());
    // The handler uses the worker, which is deleted below, so a later close must not run it.
    frame.window.on_close = nullptr;
    // Checked before the delete because destroying a QThread that is still running aborts the
    // program.
    ASSERT_TRUE(frame.worker->isFinished());
    delete frame.worker;
    // What the GUI thread found before stays the answer; nothing is made up.
    EXPECT_EQ(after_stop, (std::vector<QAction*>{frame.progress, nullptr, programmer}));
    // Shown again, the window answers its workers anew.
    frame.window.show();
    QAction* found = nullptr;
    vfcq_test_run_on_worker([&] { found = frame.window.get_main_menu_action("chain.cdf"); });
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(vfcq_test_screenshot(&frame.window).isEmpty());
}

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry captured state.
QStringList g_warnings;

void record_warning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

}  // namespace

TEST(VfcqSafeConnect, MisspeltSignalGivesFalseAndAWarning)
{
    FRAME frame;
    SLOT_RECORDER recorder;
    g_warnings.clear();
    QtMessageHandler before = qInstallMessageHandler(record_warning);
    bool wrong = vfcq_safe_connect(frame.progress, SIGNAL(trigered()), &recorder,
                                   SLOT(on_update_progress_action()), Qt::AutoConnection, "pgmwq_frame_wnd.cpp", 412);
    bool right = vfcq_safe_connect(frame.progress, SIGNAL(triggered()), &recorder,
                                   SLOT(on_update_progress_action()), Qt::AutoConnection, "pgmwq_frame_wnd.cpp", 413);
    // Put back before the checks, so that later messages go to the earlier handler again.
    qInstallMessageHandler(before);
    EXPECT_FALSE(wrong);
    EXPECT_TRUE(right);
    ASSERT_FALSE(g_warnings.isEmpty());
    // Takes the last warning, so the correct connection made afterwards must not add one.
    EXPECT_TRUE(g_warnings.last().contains("trigered()")) << g_warnings.last().toStdString();
    EXPECT_TRUE(g_warnings.last().contains("pgmwq_frame_wnd.cpp, line 412")) << g_warnings.last().toStdString();
    // One trigger gives one call, so the misspelt attempt left no connection behind.
    frame.progress->trigger();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_FALSE(vfcq_test_screenshot(&frame.window).isEmpty());
}

TEST(VfcqHelpers, IconsFiltersAndDocumentIds)
{
    for (int number : {50, 477, 478, 479})
        EXPECT_FALSE(vfcq_get_icon(number).isNull()) << number;
    EXPECT_TRUE(vfcq_get_icon(51).isNull());
    EXPECT_NE(vfcq_get_icon(477).pixmap(32).toImage(), vfcq_get_icon(479).pixmap(32).toImage());
    EXPECT_EQ(vfcq_create_filter(0xFFFFFFFF, "Programming Files", 64),
              "Programming Files (*.sof *.pof *.jam *.jbc *.ekp *.jic *.rbf)");
    // The first argument is a bit mask: 0x3 has bits 0 and 1 set and keeps the first two patterns,
    // *.sof and *.pof.
    EXPECT_EQ(vfcq_create_filter(0x3, "Programming Files", 64), "Programming Files (*.sof *.pof)");
    EXPECT_EQ(vfcq_create_filter(0xFFFFFFFF, "Anything", 7), "Anything (*)");
    EXPECT_EQ(vfcq_qstring_to_stl_string(QString::fromUtf8("EP\xc3\xa9")), "EP\xc3\xa9");
    const VFC_CLSID* ids[] = {&VFC_CLSID_PGMW_CDF_DOC,      &VFC_CLSID_PFG_DEFAULT_DOC,  &VFC_CLSID_PGMW_COF_DOC,
                              &VFC_CLSID_PGMTQ_DEFAULT_DOC, &VFC_CLSID_CSEQ_DEFAULT_DOC, &VFC_CLSID_FIDQ_DEFAULT_DOC,
                              &VFC_CLSID_PGMDQ_DEFAULT_DOC};
    // Compares all 49 ordered pairs: an id equals itself and none of the other six.
    for (const VFC_CLSID* a : ids)
        for (const VFC_CLSID* b : ids)
            EXPECT_EQ(*a == *b, a == b);
    VFC_CLSID copy = VFC_CLSID_PGMW_CDF_DOC;
    EXPECT_EQ(copy, VFC_CLSID_PGMW_CDF_DOC);
    VFCQ_PAGE_INFO page(45, 479, {});
    EXPECT_EQ(page.m_number, 45);
    EXPECT_EQ(page.m_icon, 479);
    EXPECT_TRUE(page.m_list.isEmpty());
    VFCQ_MAIN_WINDOW window;
    window.setWindowIcon(vfcq_get_icon(479));
    window.resize(120, 80);
    window.show();
    EXPECT_FALSE(vfcq_test_screenshot(&window).isEmpty());
}

TEST(VfcqScreenshot, PassesPngcheckWithTheWidgetsSizeAndColours)
{
    FRAME frame;
    frame.window.setWindowIcon(vfcq_get_icon(50));
    QString path = vfcq_test_screenshot(&frame.window);
    ASSERT_FALSE(path.isEmpty());
    QProcess pngcheck;
    pngcheck.start("pngcheck", {"-q", path});
    // Also false when the program cannot be started, so the test needs pngcheck installed.
    ASSERT_TRUE(pngcheck.waitForFinished(30000));
    EXPECT_EQ(pngcheck.exitCode(), 0) << pngcheck.readAllStandardOutput().toStdString();
    QImage image(path);
    // The picture is in device pixels: a 320x200 window at a ratio of 2 gives 640x400.
    EXPECT_EQ(image.size(), frame.window.size() * frame.window.devicePixelRatioF());
    QSet<QRgb> colours;
    // Sampling every second pixel each way is enough to tell a drawn window from a blank one,
    // which would give a single colour.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 3);
}

#include "main_window_test.moc"
