// The window's progress bar: the percentage followed by the result of the
// last programming run, and the style sheets of its three colours.
#pragma once

#include <QProgressBar>

enum FIDQ_PROGRESS_STATE
{
    FIDQ_PROGRESS_IDLE = 0,
    FIDQ_PROGRESS_RUNNING = 1,
    FIDQ_PROGRESS_SUCCESSFUL = 2,
    FIDQ_PROGRESS_CANCELED = 3,
    FIDQ_PROGRESS_FAILED = 4,
};

#define FIDQ_PROGRESS_BAR_STYLE(c0, c1, c2, c3, c4) \
    "QProgressBar { border: 1px solid black; text-align: center; padding: 1px; " \
    "border-top-left-radius: 3px; border-top-right-radius: 3px; border-bottom-left-radius: 3px; " \
    "border-bottom-right-radius: 3px; background: #ffffff; width: 8px; } " \
    "QProgressBar::chunk { border-top-left-radius: 3px; border-top-right-radius: 3px; " \
    "border-bottom-left-radius: 3px; border-bottom-right-radius: 3px; " \
    "background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0.00 " c0 ", stop: 0.25 " c1 \
    ", stop: 0.50 " c2 ", stop: 0.75 " c3 ", stop: 1.00 " c4 "); }"

constexpr char FIDQ_PASS_PROGRESS_BAR_STRING[] = FIDQ_PROGRESS_BAR_STYLE("#cfc", "#9f9", "#6f6", "#3f3", "#0f0");
constexpr char FIDQ_FAIL_PROGRESS_BAR_STRING[] = FIDQ_PROGRESS_BAR_STYLE("#fcc", "#f99", "#f66", "#f33", "#f00");
constexpr char FIDQ_HALT_PROGRESS_BAR_STRING[] = FIDQ_PROGRESS_BAR_STYLE("#ffc", "#ff9", "#ff6", "#ff3", "#ff0");

class FIDQ_PROGRESS_BAR : public QProgressBar
{
    Q_OBJECT
public:
    explicit FIDQ_PROGRESS_BAR(QWidget* parent = nullptr) : QProgressBar(parent) {}

    QString text() const override;

    int m_state = FIDQ_PROGRESS_IDLE;
};
