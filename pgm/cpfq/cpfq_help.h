// Context help of the converter window and its dialogs: the help module
// "help_viewer", loaded on the first request and kept for the life of the
// process; a missing module or function is the internal error with the
// loader's text.
#pragma once

#include <QEvent>

#include <string>

void hlpq_dyn_show_context(const std::string& topic);
// True (after showing help on the topic) for a key press of F1.
bool cpfq_help_on_f1(QEvent* event, const QString& topic);
