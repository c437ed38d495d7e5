#include "widgets.h"

#include "vfcq_gui_thread.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <condition_variable>
#include <map>

// What workers' lookups share with the window; it outlives the window, as a
// worker may still be waiting when the window goes.
struct VFCQ_MENU_LOOKUP
{
    std::mutex mutex;
    std::condition_variable answered;
    bool closing = false;
    // The last action the GUI thread found for each text.
    std::map<QString, QPointer<QAction>> found;

    void set_closing(bool on)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            closing = on;
        }
        answered.notify_all();
    }
};

namespace {

QAction* find_action(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
    {
        if (action->text() == text)
            return action;
        if (QMenu* menu = action->menu())
            if (QAction* found = find_action(menu->actions(), text))
                return found;
    }
    return nullptr;
}

}  // namespace

VFCQ_MAIN_WINDOW::VFCQ_MAIN_WINDOW(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_lookup(std::make_shared<VFCQ_MENU_LOOKUP>())
{
}

VFCQ_MAIN_WINDOW::~VFCQ_MAIN_WINDOW()
{
    m_lookup->set_closing(true);
}

bool VFCQ_MAIN_WINDOW::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        m_lookup->set_closing(false);
    if (event->type() != QEvent::Close)
        return QMainWindow::event(event);
    // The frame's close handler may wait for a worker that is looking up an
    // action: that worker must not wait for this thread meanwhile.
    m_lookup->set_closing(true);
    bool handled = QMainWindow::event(event);
    if (!event->isAccepted())
        m_lookup->set_closing(false);
    return handled;
}

QAction* VFCQ_MAIN_WINDOW::get_main_menu_action(const QString& text)
{
    std::shared_ptr<VFCQ_MENU_LOOKUP> lookup = m_lookup;
    if (vfcq_is_gui_thread())
    {
        QAction* action = find_action(menuBar()->actions(), text);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->found[text] = action;
        return action;
    }
    auto answer = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->closing)
    {
        // Queued to the window: dropped unrun if the window goes first.
        QMetaObject::invokeMethod(
            this,
            [this, lookup, answer, text] {
                get_main_menu_action(text);
                std::lock_guard<std::mutex> answered(lookup->mutex);
                *answer = true;
                lookup->answered.notify_all();
            },
            Qt::QueuedConnection);
        lookup->answered.wait(lock, [&] { return *answer || lookup->closing; });
    }
    auto found = lookup->found.find(text);
    return found == lookup->found.end() ? nullptr : found->second.data();
}
