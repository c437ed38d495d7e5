/*
 * Runs a capture-and-draw loop inside one button click: on_debug() asks the manager for the
 * devices, draws their names once, then repeats capture, redraw and a short nested event loop
 * until m_stop is set. on_stop() is delivered by that nested loop while on_debug() is still on the
 * stack. The two buttons double as the run state, Debug enabled meaning idle and Stop enabled
 * meaning running, and both slots check them on entry.
 */
#include "pgmtq_signal_debugging.h"

#include "appframe.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_signal_viewer.h"
#include "threads.h"

#include <QEventLoop>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr const char* k_source = "pgmtq_signal_debugging";
// How long the window is served between two samples, in milliseconds.
constexpr int k_serve_ms = 1;

}  // namespace

PGMTQ_SIGNAL_DEBUGGING::PGMTQ_SIGNAL_DEBUGGING(PGMTQ_MANAGER* manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    if (!m_manager)
        PGMTQ_INTERNAL_ERROR("PGMTQ_MANAGER is not initialized", k_source);
    m_lock = thr_mutex_create();
    if (!m_lock)
        PGMTQ_INTERNAL_ERROR("m_lock != NULL", k_source);
    m_text_scene = new PGMTQ_SIGNAL_TEXT_SCENE(this);
    // The views and buttons are made without a parent; the layouts installed on this widget below
    // give them one, and with it their owner.
    m_text_view = new QGraphicsView(m_text_scene);
    m_text_view->setFixedWidth(150);
    m_text_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_signal_scene = new PGMTQ_SIGNAL_SCENE(this);
    m_signal_view = new QGraphicsView(m_signal_scene);
    m_signal_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_debug_button = new QPushButton(QStringLiteral("Debug"));
    m_stop_button = new QPushButton(QStringLiteral("Stop"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_text_view, 0, 0);
    grid->addWidget(m_signal_view, 0, 1);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_debug_button);
    buttons->addWidget(m_stop_button);
    grid->addLayout(buttons, 1, 0, 1, 2);
    m_stop_button->setEnabled(false);
    connect(m_debug_button, &QPushButton::clicked, this, [this] { zui_run_guarded([this] { on_debug(); }); });
    connect(m_stop_button, &QPushButton::clicked, this, [this] { zui_run_guarded([this] { on_stop(); }); });
}

PGMTQ_SIGNAL_DEBUGGING::~PGMTQ_SIGNAL_DEBUGGING()
{
    thr_mutex_destroy(m_lock);
}

bool PGMTQ_SIGNAL_DEBUGGING::stop_requested()
{
    thr_mutex_lock(m_lock);
    const bool stop = m_stop;
    thr_mutex_unlock(m_lock);
    return stop;
}

void PGMTQ_SIGNAL_DEBUGGING::on_debug()
{
    m_stop = false;
    if (!m_debug_button->isEnabled())
        PGMTQ_INTERNAL_ERROR("m_debug_button->isEnabled()", k_source);
    if (m_stop_button->isEnabled())
        PGMTQ_INTERNAL_ERROR("!m_stop_button->isEnabled()", k_source);
    m_debug_button->setEnabled(false);
    m_stop_button->setEnabled(true);
    emit emit_signal_debugging_start();
    std::vector<PGMTQ_DEBUG_DEVICE*> devices;
    const DWORD count = m_manager->get_signal_debugging_devices(devices);
    if (devices.empty())
    {
        end_run(devices);
        return;
    }
    // The list may be shorter than count but not longer; the capture below gets both.
    if (DWORD(devices.size()) > count)
        PGMTQ_INTERNAL_ERROR("DWORD(devices.size()) <= count", k_source);
    // Must come before the first capture, because draw_text() rejects a signal that already holds
    // samples.
    m_text_scene->draw_text(devices);
    m_text_view->show();
    m_text_view->repaint();
    do
    {
        if (!m_manager->get_signal_debugging(devices, count, PGMTQ_SIGNAL_DEPTH))
        {
            end_run(devices);
            PGMTQ_INTERNAL_ERROR("status", k_source);
        }
        m_signal_scene->draw_waveform(devices, PGMTQ_SAMPLE_WIDTH);
        m_signal_view->show();
        m_signal_view->repaint();
        // The timer ends this loop after k_serve_ms. Without it a click on Stop could not be
        // delivered, since on_debug() does not return to the main event loop while it samples.
        QEventLoop serve;
        QTimer::singleShot(k_serve_ms, &serve, &QEventLoop::quit);
        serve.exec();
    } while (!stop_requested());
    end_run(devices);
}

// The common way out of a run, also used with an empty list. Deleting a device frees its signals
// too, and the cleared vector leaves the caller no dangling pointers. m_stop is reset here so that
// an old request does not end the next run.
void PGMTQ_SIGNAL_DEBUGGING::end_run(std::vector<PGMTQ_DEBUG_DEVICE*>& devices)
{
    for (PGMTQ_DEBUG_DEVICE* device : devices)
        delete device;
    devices.clear();
    thr_mutex_lock(m_lock);
    m_stop = false;
    thr_mutex_unlock(m_lock);
    emit emit_signal_debugging_stop();
    m_debug_button->setEnabled(true);
    m_stop_button->setEnabled(false);
}

// Sets the flag and leaves the cleanup to on_debug(), which may still be using the devices. The
// flag is tested right after the nested loop returns, so no further capture starts.
void PGMTQ_SIGNAL_DEBUGGING::on_stop()
{
    if (m_debug_button->isEnabled())
        PGMTQ_INTERNAL_ERROR("!m_debug_button->isEnabled()", k_source);
    if (!m_stop_button->isEnabled())
        PGMTQ_INTERNAL_ERROR("m_stop_button->isEnabled()", k_source);
    thr_mutex_lock(m_lock);
    m_stop = true;
    thr_mutex_unlock(m_lock);
}
