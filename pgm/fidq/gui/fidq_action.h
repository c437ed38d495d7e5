// The window's hidden action whose signal carries the engine's state from
// a worker to the GUI thread.
#pragma once

#include <QAction>

class FIDQ_ACTION : public QAction
{
    Q_OBJECT
public:
    FIDQ_ACTION(const QString& text, QObject* parent) : QAction(text, parent) {}

signals:
    void update_progress_bar(unsigned int value);
    void update_engine_state(unsigned int state);
};
