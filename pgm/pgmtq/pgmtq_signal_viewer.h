// The signal debugger's two scenes: PGMTQ_SIGNAL_TEXT_SCENE, the name
// column (a row per device, then a row per watched pin), and
// PGMTQ_SIGNAL_SCENE, the waveforms on the same rows. Rows are 33 pixels
// apart; even devices are drawn red, odd ones white, on black.
#pragma once

#include "pgmtq_debug_signal.h"

#include <QColor>
#include <QGraphicsScene>

#include <vector>

class PGMTQ_SIGNAL_SCENE : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit PGMTQ_SIGNAL_SCENE(QObject* parent);
    ~PGMTQ_SIGNAL_SCENE() override;

    void draw_waveform(std::vector<PGMTQ_DEBUG_DEVICE*> devices, int width);
    void draw_waveform_line(std::vector<unsigned int> datas, unsigned int row, double width, QColor color);
    void draw_waveform_bus(const unsigned int* datas, unsigned int first, unsigned int end, unsigned int mask,
                           unsigned int bits, unsigned int row, double width, QColor color);

private:
    double m_offset = 0;
};

class PGMTQ_SIGNAL_TEXT_SCENE : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit PGMTQ_SIGNAL_TEXT_SCENE(QObject* parent);
    ~PGMTQ_SIGNAL_TEXT_SCENE() override;

    void draw_text(std::vector<PGMTQ_DEBUG_DEVICE*> devices);
};
