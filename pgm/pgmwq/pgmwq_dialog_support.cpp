#include "pgmwq_dialog_support.h"

#include "pgmwq_internal_error.h"

#include "helpviewer.h"

#include <appframe.h>

#include <QFrame>
#include <QGroupBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>

#include <memory>

void pgmwq_show_and_delete(MSG_O* message)
{
    std::unique_ptr<MSG_O> owned(message);
    owned->show();
}

bool pgmwq_ask_yes(MSG_YN* question, const char* missing, const char* source)
{
    std::unique_ptr<MSG_YN> owned(question);
    if (!owned)
        PGMWQ_INTERNAL_ERROR(missing, source);
    return owned->ask(nullptr) == MSG_ANSWER_YES;
}

void pgmwq_help_on_f1(QEvent* event, const char* topic)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        zui_run_guarded([topic] { hlpq_dyn_show_context(topic); });
}

QFrame* pgmwq_sunken_line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    return line;
}

QHBoxLayout* pgmwq_ok_cancel_row(QPushButton* ok, QPushButton* cancel, QPushButton* left)
{
    auto* row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QGroupBox* pgmwq_table_group(const QString& title, QTableWidget* table, std::initializer_list<QPushButton*> buttons,
                             QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(table);
    auto* stack = new QVBoxLayout;
    for (QPushButton* button : buttons)
        stack->addWidget(button);
    stack->addStretch();
    row->addLayout(stack);
    return group;
}
