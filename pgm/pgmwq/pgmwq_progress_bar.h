// PGMWQ_PROGRESS_BAR, the programmer window's progress bar: the percentage
// and, after a run, its outcome (" (Successful)", " (Canceled)",
// " (Failed)") in its text.
#pragma once

#include <QProgressBar>

class PGMWQ_PROGRESS_BAR : public QProgressBar
{
    Q_OBJECT
public:
    enum RESULT_STATE
    {
        IDLE = 0,
        RUNNING = 1,
        SUCCESSFUL = 2,
        CANCELED = 3,
        FAILED = 4,
    };

    explicit PGMWQ_PROGRESS_BAR(QWidget* parent);

    QString text() const override;
    void set_result_state(int state) { m_result_state = state; }
    int get_result_state() const { return m_result_state; }

private:
    int m_result_state = IDLE;
};
