/*
 * Routes messages to the console and to Qt. post prints and then emits a signal, while show and
 * ask put up a box, or fall back on the console report when no widget application exists. These
 * three update the last text, id and count through note_reported, except that a posted internal
 * error is instead held until take_internal_error fetches it. The mutex guards the strings and the
 * flag; the count and the id are atomics read without it.
 */
#include "widgets.h"

#include "vfcq_gui_thread.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* as_widget(void* parent)
{
    return static_cast<QWidget*>(parent);
}

// Boxes need a widget application; without one the console answers.
bool has_widgets()
{
    // qobject_cast passes null through, so having no application object at all also counts as
    // having no widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The box is titled by the window it stands over, else by the program.
QString title(QWidget* parent)
{
    if (parent && !parent->window()->windowTitle().isEmpty())
        return parent->window()->windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Message") : name;
}

}  // namespace

VFCQ_MSG_REPORT::VFCQ_MSG_REPORT(QObject* parent) : QObject(parent) {}

VFCQ_MSG_REPORT::~VFCQ_MSG_REPORT() = default;

// The id first, so that a reader who sees the count grow sees its id.
void VFCQ_MSG_REPORT::note_reported(const MSG_BASE& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last_text = message.get_text();
    }
    m_last_id = message.get_id();
    ++m_reported;
}

std::string VFCQ_MSG_REPORT::last_reported_text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last_text;
}

void VFCQ_MSG_REPORT::post(const MSG_BASE& message)
{
    m_console.post(message);
    if (message.get_kind() == MSG_KIND_INTERNAL_ERROR)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_has_internal_error = true;
        // A second internal error that arrives before the first is taken replaces it.
        m_internal_error = message.get_text();
        return;
    }
    note_reported(message);
    // Kind, id and text are copied because the queued lambda can run after post has returned, when
    // the message may be gone.
    int kind = message.get_kind();
    unsigned int id = message.get_id();
    QString text = QString::fromStdString(message.get_text());
    // The message view lives on the GUI thread; a worker's message joins it
    // there in posting order.
    QMetaObject::invokeMethod(this, [this, kind, id, text] { emit message_posted(kind, id, text); },
                              vfcq_is_gui_thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

int VFCQ_MSG_REPORT::show(const MSG_BASE& message, void* parent)
{
    note_reported(message);
    if (!has_widgets())
        return m_console.show(message, parent);
    QString text = QString::fromStdString(message.get_text());
    // The lambda captures locals by reference, so this call has to wait until the box is closed;
    // it must not become a queued one.
    vfcq_call_on_gui_thread([&] { QMessageBox::information(as_widget(parent), title(as_widget(parent)), text); });
    return 1;
}

int VFCQ_MSG_REPORT::ask(const MSG_YN& question, void* parent)
{
    note_reported(question);
    if (!has_widgets())
        return m_console.ask(question, parent);
    QString text = QString::fromStdString(question.get_text());
    QMessageBox::StandardButton preset =
        question.get_default_answer() == MSG_ANSWER_YES ? QMessageBox::Yes : QMessageBox::No;
    QMessageBox::StandardButton answer = preset;
    vfcq_call_on_gui_thread([&] {
        answer = QMessageBox::question(as_widget(parent), title(as_widget(parent)), text,
                                       QMessageBox::Yes | QMessageBox::No, preset);
    });
    // Whatever is not Yes counts as no.
    return answer == QMessageBox::Yes ? MSG_ANSWER_YES : MSG_ANSWER_NO;
}

bool VFCQ_MSG_REPORT::take_internal_error(std::string* condition)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_has_internal_error)
        return false;
    // A null condition still clears the record, so the error is then taken without its text.
    if (condition)
        *condition = m_internal_error;
    m_has_internal_error = false;
    m_internal_error.clear();
    return true;
}
