#include "cpfq_help.h"

#include "cpfq_internal_error.h"
#include "threads.h"

#include <QKeyEvent>

void hlpq_dyn_show_context(const std::string& topic)
{
    static THR_DRL_HANDLE help_module = nullptr;
    if (!help_module)
        help_module = thr_drl_load("help_viewer");
    using SHOW_CONTEXT = void (*)(const char* topic);
    auto show = help_module
                    ? reinterpret_cast<SHOW_CONTEXT>(thr_drl_find_function(help_module, "hlpq_dyn_show_context_impl"))
                    : nullptr;
    if (!show)
        CPFQ_INTERNAL_ERROR(thr_drl_get_error());
    show(topic.c_str());
}

bool cpfq_help_on_f1(QEvent* event, const QString& topic)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return false;
    hlpq_dyn_show_context(topic.toLocal8Bit().toStdString());
    return true;
}
