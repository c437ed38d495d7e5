// The "Signal Debugger" tab: samples the configuration pins of the
// supported devices on the chain through their boundary-scan registers, one
// capture after another on the GUI thread, and draws the last 20 samples of
// each pin until Stop. Between two samples a short local event loop serves
// the window, Stop included; the stop flag is read under the tab's mutex.
//
// A capture that fails (the cable taken away) ends the run as Stop does
// (devices freed, stop signal, buttons back) before the failure is reported,
// so the window stays usable.
#pragma once

#include "pgmtq_debug_signal.h"

#include <QWidget>

#include <vector>

struct THR_MUTEX_STRUCT;
class PGMTQ_MANAGER;
class PGMTQ_SIGNAL_SCENE;
class PGMTQ_SIGNAL_TEXT_SCENE;
class QGraphicsView;
class QPushButton;

// The samples each pin keeps.
constexpr unsigned PGMTQ_SIGNAL_DEPTH = 20;
// The width of one sample in the waveform scene, in pixels.
constexpr int PGMTQ_SAMPLE_WIDTH = 10;

class PGMTQ_SIGNAL_DEBUGGING : public QWidget
{
    Q_OBJECT
public:
    PGMTQ_SIGNAL_DEBUGGING(PGMTQ_MANAGER* manager, QWidget* parent);
    ~PGMTQ_SIGNAL_DEBUGGING() override;

    QPushButton* get_debug_button() const { return m_debug_button; }
    QPushButton* get_stop_button() const { return m_stop_button; }
    PGMTQ_SIGNAL_TEXT_SCENE* get_text_scene() const { return m_text_scene; }
    PGMTQ_SIGNAL_SCENE* get_signal_scene() const { return m_signal_scene; }

signals:
    void emit_signal_debugging_start();
    void emit_signal_debugging_stop();

public slots:
    void on_debug();
    void on_stop();

private:
    bool stop_requested();
    void end_run(std::vector<PGMTQ_DEBUG_DEVICE*>& devices);

    PGMTQ_MANAGER* m_manager;
    PGMTQ_SIGNAL_TEXT_SCENE* m_text_scene;
    QGraphicsView* m_text_view;
    PGMTQ_SIGNAL_SCENE* m_signal_scene;
    QGraphicsView* m_signal_view;
    QPushButton* m_debug_button;
    QPushButton* m_stop_button;
    bool m_stop = false;
    THR_MUTEX_STRUCT* m_lock;
};
