#include "vfcq_gui_test.h"

#include <widgets.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>

// A GUI test program may hold a derived application object (the window
// framework's, in its test mode): its support library names a header that
// defines VFCQ_GUI_TEST_APP and vfcq_gui_test_init.
#ifdef ZENTREL_GUI_TEST_APP_HEADER
#include ZENTREL_GUI_TEST_APP_HEADER
#else
using VFCQ_GUI_TEST_APP = VFCQ_APP;
inline bool vfcq_gui_test_init(VFCQ_GUI_TEST_APP&, int, char**) { return true; }
#endif

QString vfcq_test_screenshot(QWidget* widget, const QString& tag)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    QString folder = qEnvironmentVariable("ZENTREL_SCREENSHOT_DIR", QStringLiteral("screenshots"));
    QString name = test ? QString::fromUtf8(test->test_suite_name()) + '.' + QString::fromUtf8(test->name())
                        : QStringLiteral("screenshot");
    name.replace('/', '_');
    if (!tag.isEmpty())
        name += '-' + tag;
    if (!widget || !QDir().mkpath(folder))
        return QString();
    QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path, "PNG") ? path : QString();
}

void vfcq_test_run_on_worker(std::function<void()> body)
{
    QThread* worker = QThread::create(std::move(body));
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
}

void vfcq_test_on_next_modal(std::function<void(QWidget*)> handler)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        handler(modal);
    });
    timer->start();
}

// Leaks of Qt's offscreen platform plug-in and of the font library it
// loads, which free their screens and caches only at unload; the sanitizer
// runtime asks for this list.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

namespace {

// The test environment comes from zentrel_gui_test; a program started by
// hand still gets the offscreen platform.
void set_test_environment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A new folder inside the one the variable names (the temporary folder when
// it names none), which the variable then names until the process ends.
std::unique_ptr<QTemporaryDir> own_folder(const char* variable)
{
    const QString base = qEnvironmentVariable(variable, QDir::tempPath());
    QDir().mkpath(base);
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/run-XXXXXX"));
    if (folder->isValid())
        qputenv(variable, folder->path().toUtf8());
    return folder;
}

}  // namespace

int main(int argc, char** argv)
{
    set_test_environment();
    // Each test runs as a process of its own, side by side with the others
    // of its program: each keeps its settings and its simulated boards'
    // state in folders of its own, so what one test stores or holds (a
    // chain's lock) never reaches another running at the time.
    const std::unique_ptr<QTemporaryDir> settings = own_folder("XDG_CONFIG_HOME");
    const std::unique_ptr<QTemporaryDir> board_state = own_folder("ZENTREL_SIM_STATE");
    testing::InitGoogleTest(&argc, argv);
    char** qt_argv = VFCQ_APP::copy_argv_for_qt(argc, argv);
    VFCQ_GUI_TEST_APP app(argc, qt_argv);
    if (!vfcq_gui_test_init(app, argc, argv))
        return 1;
    return RUN_ALL_TESTS();
}
