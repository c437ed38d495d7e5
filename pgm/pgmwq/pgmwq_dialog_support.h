// What the hardware setup's dialogs and tabs share: showing a message of the
// catalog and deleting it, the F1 key of a dialog, and connections that warn
// when they fail.
#pragma once

#include <widgets.h>

#include <initializer_list>

class QEvent;
class QFrame;
class QGroupBox;
class QTableWidget;
class QHBoxLayout;
class QPushButton;
class QWidget;

#define PGMWQ_CONNECT(sender, signal, receiver, slot) \
    vfcq_safe_connect(sender, signal, receiver, slot, Qt::AutoConnection, __FILE__, __LINE__)

// Shows the acknowledge message and deletes it.
void pgmwq_show_and_delete(MSG_O* message);
// Asks the question and deletes it: true for Yes. A question that could not
// be made is the internal error named by missing (of the source).
bool pgmwq_ask_yes(MSG_YN* question, const char* missing, const char* source);
// F1 opens the dialog's help topic (through the guard); other events pass.
void pgmwq_help_on_f1(QEvent* event, const char* topic);
// A horizontal sunken line between a page's text and its controls.
QFrame* pgmwq_sunken_line(QWidget* parent);
// The row under a dialog's fields: an optional button on the left, a
// stretch, then OK and Cancel.
QHBoxLayout* pgmwq_ok_cancel_row(QPushButton* ok, QPushButton* cancel, QPushButton* left = nullptr);
// A titled group: the table on the left, the buttons stacked on its right
// above a stretch.
QGroupBox* pgmwq_table_group(const QString& title, QTableWidget* table, std::initializer_list<QPushButton*> buttons,
                             QWidget* parent);
