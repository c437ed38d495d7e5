/*
 * Builds the name column and the waveforms from the same device list, clearing and redrawing the
 * whole scene on each call. Both scenes walk devices and signals in the same order and add one
 * pitch and one gap per row, which keeps a waveform level with its name, so a change to the row
 * arithmetic of one must be matched in the other. Names are drawn from signals without samples,
 * waveforms from signals that all hold the same nonzero number of them.
 */
#include "pgmtq_signal_viewer.h"

#include "pgmtq_internal_error.h"

#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* k_source = "pgmtq_signal_viewer";
constexpr double k_row_pitch = 30;
constexpr double k_row_gap = 3;
constexpr double k_swing = 20;
// The waveform of the first signal has its top at 2 * 30 + 3 + 8 = 71 and its name starts at 2 *
// 30 + 6 = 66, so a trace runs 5 pixels below the top of its label.
constexpr double k_wave_offset = 8;
constexpr double k_extra_rows = 3;
constexpr double k_extra_samples = 10;
constexpr double k_label_margin = 5;
constexpr double k_bus_height = 26;
constexpr double k_crossing = 1.5;

QColor device_color(size_t device)
{
    return device % 2 == 0 ? PGMDQ_DEBUG_COLOR2 : PGMDQ_DEBUG_COLOR1;
}

// The upper limit matters because a sample is kept in one unsigned int; the signal's constructor
// refuses a width of 0 but sets no upper bound.
void check_signal(const PGMTQ_DEBUG_SIGNAL* signal)
{
    if (signal->name.empty())
        PGMTQ_INTERNAL_ERROR("signal->name.size()", k_source);
    if (signal->width == 0 || signal->width > 32)
        PGMTQ_INTERNAL_ERROR("signal->width > 0 && signal->width <= 32", k_source);
}

}  // namespace

PGMTQ_DEBUG_SIGNAL::PGMTQ_DEBUG_SIGNAL(std::string signal_name, uint8_t signal_width)
    : name(std::move(signal_name)), width(signal_width)
{
    if (name.empty() || width == 0)
        PGMTQ_INTERNAL_ERROR("!name.empty() && width > 0", k_source);
}

PGMTQ_DEBUG_DEVICE::PGMTQ_DEBUG_DEVICE(uint32_t position, const DEVICE_BSR_SIGNAL* entry)
    : index(position), bsr(entry)
{
}

// The device owns its signals, so they must be heap objects that no other device lists. The bsr
// entry is not freed here.
PGMTQ_DEBUG_DEVICE::~PGMTQ_DEBUG_DEVICE()
{
    for (PGMTQ_DEBUG_SIGNAL* signal : debug_signals)
        delete signal;
}

PGMTQ_SIGNAL_SCENE::PGMTQ_SIGNAL_SCENE(QObject* parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QBrush(PGMDQ_DEBUG_BG_COLOR, Qt::SolidPattern));
}

PGMTQ_SIGNAL_SCENE::~PGMTQ_SIGNAL_SCENE()
{
    clear();
}

void PGMTQ_SIGNAL_SCENE::draw_waveform(std::vector<PGMTQ_DEBUG_DEVICE*> devices, int width)
{
    clear();
    m_offset = 0;
    unsigned row = 0;
    bool counted = false;
    uint32_t samples = 0;
    for (size_t d = 0; d < devices.size(); ++d)
    {
        const PGMTQ_DEBUG_DEVICE* device = devices[d];
        if (device->debug_signals.empty())
            PGMTQ_INTERNAL_ERROR("device->debug_signals.size()", k_source);
        m_offset += k_row_gap;
        ++row;  // the device's name row stays empty here
        for (const PGMTQ_DEBUG_SIGNAL* signal : device->debug_signals)
        {
            check_signal(signal);
            if (signal->datas.empty())
                PGMTQ_INTERNAL_ERROR("signal->datas.size() > 0", k_source);
            // The scene has one width for all rows, taken from the sample count, so signals of
            // different lengths cannot share it.
            if (counted && samples != uint32_t(signal->datas.size()))
                PGMTQ_INTERNAL_ERROR("signal_data_size == 0 || signal_data_size == DWORD(signal->datas.size())",
                                     k_source);
            samples = uint32_t(signal->datas.size());
            counted = true;
            // A wider signal gets no line here but still uses up its row, so the rows after it
            // stay level with their names.
            if (signal->width == 1)
                draw_waveform_line(signal->datas, row, width, device_color(d));
            m_offset += k_row_gap;
            ++row;
        }
    }
    // One device with two signals gives row 3 and offset 9, so the height is (3 + 3) * 30 + 9 =
    // 189, the same as in draw_text(). Equal heights keep the two views aligned.
    setSceneRect(0, 0, (samples + k_extra_samples) * width, (row + k_extra_rows) * k_row_pitch + m_offset);
    invalidate(sceneRect(), QGraphicsScene::AllLayers);
}

// Draws one pin as a step line, high at y 0 and low at y 20, since y grows downwards. The first
// sample is two widths long because x starts at one width: with width 10, samples 0, 1 run low
// from 0 to 20, rise at 20 and stay high to 30.
void PGMTQ_SIGNAL_SCENE::draw_waveform_line(std::vector<unsigned int> datas, unsigned int row, double width,
                                            QColor color)
{
    if (datas.empty())
        PGMTQ_INTERNAL_ERROR("datas.size()", k_source);
    bool level = datas.front() != 0;
    double y = level ? 0 : k_swing;
    double x = width;
    QPainterPath path(QPointF(0, y));
    for (unsigned int sample : datas)
    {
        const bool high = sample != 0;
        if (high != level)
        {
            // Flips between the two levels: 0 becomes 20 and 20 becomes 0.
            y = std::fabs(y - k_swing);
            path.lineTo(x, y);
        }
        x += width;
        path.lineTo(x, y);
        level = high;
    }
    auto* item = new QGraphicsPathItem(path);
    item->setPen(QPen(color));
    item->setPos(0, (row + 1) * k_row_pitch + m_offset + k_wave_offset);
    addItem(item);
}

// Draws the samples from first up to but not including end as two rails, with the hexadecimal
// value between them. Neighbouring samples of equal value form one run with one label, and an
// empty range adds no label.
void PGMTQ_SIGNAL_SCENE::draw_waveform_bus(const unsigned int* datas, unsigned int first, unsigned int end,
                                           unsigned int mask, unsigned int bits, unsigned int row, double width,
                                           QColor color)
{
    // Gathers the bus value from the bits that start at mask: with mask 0x4 and 2 bits, a sample
    // of 0xC gives 3.
    auto value_at = [&](unsigned int i) {
        unsigned int value = 0;
        for (unsigned int b = 0; b < bits; ++b)
            if (datas[i] & (mask << b))
                value |= 1u << b;
        return value;
    };
    const double y = (row + 1) * k_row_pitch + m_offset;
    QPainterPath upper(QPointF(0, 0));
    QPainterPath lower(QPointF(0, k_bus_height));
    double x = 0;
    double run_start = 0;
    // Centres the value in its run, or drops it when the run is not wider than the text. A dropped
    // label must be deleted here, as the scene owns only items that were added to it.
    auto label_run = [&](unsigned int value, double run_end, QColor label_color) {
        auto* label = new QGraphicsTextItem(QString::number(value, 16).toUpper());
        const double label_width = label->boundingRect().width();
        if (run_end - run_start <= label_width)
        {
            delete label;
            return;
        }
        label->setDefaultTextColor(label_color);
        label->setPos((run_end - run_start - label_width) * 0.5 + run_start + 0.5, y);
        addItem(label);
    };
    for (unsigned int i = first; i < end; ++i)
    {
        if (i > first && value_at(i) != value_at(i - 1))
        {
            // The rails cross at the boundary: an X of half-width 1.5.
            upper.lineTo(x - k_crossing, 0);
            upper.lineTo(x + k_crossing, k_bus_height);
            lower.lineTo(x - k_crossing, k_bus_height);
            lower.lineTo(x + k_crossing, 0);
            // After the crossing each path ends on the other rail; the swap makes upper the path
            // that is at the top again, which the next crossing relies on.
            std::swap(upper, lower);
            label_run(value_at(i - 1), x, PGMDQ_DEBUG_COLOR1);
            run_start = x;
        }
        x += width;
        upper.lineTo(x, upper.currentPosition().y());
        lower.lineTo(x, lower.currentPosition().y());
    }
    if (end > first)
        label_run(value_at(end - 1), x, color);
    for (const QPainterPath& rail : {upper, lower})
    {
        auto* item = new QGraphicsPathItem(rail);
        item->setPen(QPen(color));
        item->setPos(0, y);
        addItem(item);
    }
}

PGMTQ_SIGNAL_TEXT_SCENE::PGMTQ_SIGNAL_TEXT_SCENE(QObject* parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QBrush(PGMDQ_DEBUG_BG_COLOR, Qt::SolidPattern));
}

PGMTQ_SIGNAL_TEXT_SCENE::~PGMTQ_SIGNAL_TEXT_SCENE()
{
    clear();
}

void PGMTQ_SIGNAL_TEXT_SCENE::draw_text(std::vector<PGMTQ_DEBUG_DEVICE*> devices)
{
    clear();
    unsigned row = 0;
    double offset = 0;
    double widest = 0;
    // Steps to the next row before placing, so the first label is at 30 + 3 = 33. draw_waveform()
    // places first and steps afterwards, and uses row + 1 to make up for it.
    auto place = [&](const QString& text, QColor color) {
        offset += k_row_gap;
        ++row;
        auto* label = new QGraphicsTextItem(text);
        label->setDefaultTextColor(color);
        label->setPos(0, row * k_row_pitch + offset);
        addItem(label);
        widest = std::max(widest, label->boundingRect().width());
    };
    for (size_t d = 0; d < devices.size(); ++d)
    {
        const PGMTQ_DEBUG_DEVICE* device = devices[d];
        if (device->debug_signals.empty())
            PGMTQ_INTERNAL_ERROR("device->debug_signals.size()", k_source);
        // The index counts from 0, the label from 1.
        place(tr("Device #%1").arg(device->index + 1), device_color(d));
        for (const PGMTQ_DEBUG_SIGNAL* signal : device->debug_signals)
        {
            check_signal(signal);
            if (!signal->datas.empty())
                PGMTQ_INTERNAL_ERROR("signal->datas.size() == 0", k_source);
            place(QString("   %1").arg(QString::fromStdString(signal->name)), device_color(d));
        }
    }
    setSceneRect(0, 0, widest + k_label_margin, (row + k_extra_rows) * k_row_pitch + offset);
    invalidate(sceneRect(), QGraphicsScene::AllLayers);
}
