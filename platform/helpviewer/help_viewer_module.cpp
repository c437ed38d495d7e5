// The context-help module "help_viewer": shows a topic in a help window and
// records it. Loaded by name through hlpq_dyn_show_context.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<std::string> g_topics;
QPointer<QDialog> g_window;

void show_window(const QString& topic)
{
    if (!g_window)
    {
        g_window = new QDialog(nullptr, Qt::Window);
        g_window->setObjectName("hlpq_help_window");
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        g_window->setWindowTitle("Help");
        auto* layout = new QVBoxLayout(g_window);
        auto* label = new QLabel(g_window);
        label->setObjectName("hlpq_topic");
        // A topic is a name, never markup.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    g_window->findChild<QLabel*>("hlpq_topic")->setText("Help topic: " + topic);
    g_window->show();
    g_window->raise();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void hlpq_dyn_show_context_impl(const char* topic)
{
    std::string text = topic ? topic : "";
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_topics.push_back(text);
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QString shown = QString::fromUtf8(text.c_str());
    // The window lives on the GUI thread; a worker's topic is shown there.
    if (QThread::currentThread() == app->thread())
        show_window(shown);
    else
        QMetaObject::invokeMethod(app, [shown] { show_window(shown); }, Qt::QueuedConnection);
}

extern "C" __attribute__((visibility("default"))) int hlpq_dyn_get_topic_count()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_topics.size());
}

// Valid until the next topic is recorded.
extern "C" __attribute__((visibility("default"))) const char* hlpq_dyn_get_topic(int index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return index >= 0 && index < static_cast<int>(g_topics.size()) ? g_topics[index].c_str() : "";
}
