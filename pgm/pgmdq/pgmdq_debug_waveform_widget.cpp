// The waveform widget of the debug waveform viewer: the signal table, the
// name column and waveform scenes, and the waveform file.
#include "pgmdq_debug_waveform_viewer.h"

#include "filepaths.h"
#include "pgmdq_internal_error.h"
#include "pgmdq_msgs.h"

#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QSaveFile>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_debug_waveform_widget";
constexpr uint32_t k_sample_bytes = (PGMDQ_SFL_DEBUG_SIZE + 7) / 8;
// The same 15 pixels per sample that the viewer page uses for a fresh capture, so a saved waveform
// reopens at the same scale.
constexpr int32_t k_file_step = 15;
constexpr double k_row_height = 30;
constexpr double k_row_gap = 3;
// Scene coordinates grow downwards: a high bit is drawn at 0 and a low bit 20 below it, within a
// row of 30.
constexpr double k_low_level = 20;
constexpr double k_bus_height = 26;
// Half the width of the crossing drawn where a bus changes its value: the lines leave 1.5 before
// the sample boundary and arrive 1.5 after it.
constexpr double k_crossing = 1.5;
// Three 4-byte words and the deepest capture: 12 + 5 × 1048576 = 5242892 bytes. The depth constant
// is 64-bit, so the product is too.
constexpr uint64_t k_largest_file = 12 + k_sample_bytes * PGMDQ_MAX_WAVEFORM_DEPTH;

// Even rows take COLOR2 and odd rows COLOR1. The name column and the waveform scene both ask here,
// so a name has the colour of its row.
Qt::GlobalColor row_color(uint32_t row)
{
    return row % 2 == 0 ? PGMDQ_DEBUG_COLOR2 : PGMDQ_DEBUG_COLOR1;
}

// Bits are counted from the lowest bit of the first byte: bit 13 is bit 5 of byte 1. The sample
// must hold at least bit / 8 + 1 bytes.
bool sample_bit(const uint8_t* sample, uint32_t bit)
{
    return (sample[bit / 8] >> (bit % 8)) & 1;
}

// The file's signature. The sum would wrap modulo 2^32, but the largest file accepted has 5242888
// summed bytes, at most 1336936440 in total, so it stays below that.
uint32_t byte_sum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    return sum;
}

// Writes the lowest byte first whatever the machine's own byte order: 37 becomes 25 00 00 00.
// get_word is its inverse, and the file format rests on the two agreeing.
void put_word(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t get_word(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void post_file_error(const std::string& path)
{
    std::unique_ptr<MSG_E> message(MSG_PGMDQ::E::FILE_IO_ERROR(path));
    message->post();
}

}  // namespace

// The order is the layout of a sample: each field begins where the one before it ends. So ir_in
// takes bits 3 to 14, total_bit_count bits 24 to 35 and tdo bit 36, and the widths add up to 37. A
// changed width or order shifts every later field. The last entry, with an empty name and width 0,
// ends the loops that walk the table.
const PGMDQ_DEBUG_SIGNAL PGMDQ_SFL_DEBUG_SIGNALS[16] = {
    {"tck", 1},      {"tdi", 1},          {"usr1", 1},     {"ir_in", 12},        {"sdrs", 1},
    {"sdr", 1},      {"udr", 1},          {"udr_reg", 1},  {"scein", 1},         {"dclkin", 1},
    {"sdoin", 1},    {"data1out", 1},     {"data1out_reg", 1}, {"total_bit_count", 12}, {"tdo", 1},
    {"", 0},
};
const Qt::GlobalColor PGMDQ_DEBUG_BG_COLOR = Qt::black;
const Qt::GlobalColor PGMDQ_DEBUG_COLOR1 = Qt::white;
const Qt::GlobalColor PGMDQ_DEBUG_COLOR2 = Qt::red;

// ---------------------------------------------------------------- name column

PGMDQ_DEBUG_TEXT_SCENE::PGMDQ_DEBUG_TEXT_SCENE(QObject* parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QBrush(PGMDQ_DEBUG_BG_COLOR));
}

PGMDQ_DEBUG_TEXT_SCENE::~PGMDQ_DEBUG_TEXT_SCENE()
{
    clear();
}

// Places each name at the height where the waveform scene draws its row: 30 × (index + 1) plus 3
// for each row so far, so 33, 66 and so on. The two scenes compute this separately, and a change
// in one has to be made in the other.
void PGMDQ_DEBUG_TEXT_SCENE::draw_text(const PGMDQ_DEBUG_SIGNAL* debug_signals)
{
    clear();
    double y = 0;
    double widest = 0;
    uint32_t index = 0;
    for (; debug_signals[index].name[0] != '\0'; ++index)
    {
        PGMDQ_CHECK(debug_signals[index].width > 0, "debug_signals[index].width > 0", k_source);
        const QString name = QString::fromLatin1(debug_signals[index].name);
        // A single bit shows its plain name; a wider field also shows its range, so ir_in with
        // width 12 becomes "ir_in[11:0]".
        const QString label = debug_signals[index].width == 1
                                  ? name
                                  : QStringLiteral("%1[%2:0]").arg(name).arg(debug_signals[index].width - 1);
        y += k_row_gap;
        QGraphicsSimpleTextItem* item = addSimpleText(QObject::tr(label.toLatin1().constData()));
        item->setPos(0, k_row_height * (index + 1) + y);
        item->setBrush(QBrush(row_color(index)));
        widest = std::max(widest, item->boundingRect().width());
    }
    // The loop stops at the empty name; a width other than 0 there means that the table was not
    // ended properly.
    PGMDQ_CHECK(debug_signals[index].width == 0, "debug_signals[index].width == 0", k_source);
    // Here index is the number of rows. With 15 rows the height is 30 × 18 + 45 = 585, the same as
    // in the waveform scene, so both views cover the same range.
    setSceneRect(0, 0, widest + 5, k_row_height * (index + 3) + y);
}

// ---------------------------------------------------------------- waveform area

PGMDQ_DEBUG_WAVEFORM_SCENE::PGMDQ_DEBUG_WAVEFORM_SCENE(QObject* parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QBrush(PGMDQ_DEBUG_BG_COLOR));
}

PGMDQ_DEBUG_WAVEFORM_SCENE::~PGMDQ_DEBUG_WAVEFORM_SCENE()
{
    clear();
}

// Goes through the signals in table order, gathers one signal's value from all samples and draws
// it as a row. The waveforms must hold depth samples, each long enough for the summed widths of
// the table. The width parameter is unnamed, as the table alone decides which bits are read.
void PGMDQ_DEBUG_WAVEFORM_SCENE::draw_waveform(uint32_t, uint32_t depth, const uint8_t* const* waveforms,
                                               const PGMDQ_DEBUG_SIGNAL* debug_signals, int32_t step)
{
    clear();
    // One buffer serves all signals in turn, hence the reset of each value to 0 before its bits
    // are set.
    std::vector<uint32_t> values(depth);
    m_y_offset = 0;
    uint32_t offset = 0;
    uint32_t index = 0;
    for (; debug_signals[index].name[0] != '\0'; ++index)
    {
        const uint32_t width = debug_signals[index].width;
        // A value is kept in 32 bits, and a shift by 32 or more would be undefined.
        PGMDQ_CHECK(width > 0 && width <= 32, "debug_signals[index].width > 0 && debug_signals[index].width <= 32",
                    k_source);
        for (uint32_t j = 0; j < depth; ++j)
        {
            values[j] = 0;
            // Moves sample bit offset + k to value bit k. For ir_in, with offset 3, sample bit 3
            // becomes bit 0 and sample bit 14 becomes bit 11.
            for (uint32_t k = 0; k < width; ++k)
                if (sample_bit(waveforms[j], offset + k))
                    values[j] |= uint32_t(1) << k;
        }
        // Has to grow before the row is drawn, since both drawing methods read m_y_offset for
        // their height.
        m_y_offset += k_row_gap;
        // The values already begin at bit 0, so the mask 1 picks the bit itself for a line, and
        // for a bus says that the field starts at bit 0.
        if (width == 1)
            draw_waveform_line(values, 0, depth, 1, index, step, row_color(index));
        else
            draw_waveform_bus(values, 0, depth, 1, width, index, step, row_color(index));
        offset += width;
    }
    PGMDQ_CHECK(debug_signals[index].width == 0, "debug_signals[index].width == 0", k_source);
    // In floating point: (depth + 10) × step overflows 32 bits for deep captures.
    setSceneRect(0, 0, (double(depth) + 10) * step, k_row_height * (index + 3) + m_y_offset);
}

void PGMDQ_DEBUG_WAVEFORM_SCENE::draw_waveform_line(const std::vector<uint32_t>& values, uint32_t first,
                                                    uint32_t last, uint32_t mask, uint32_t row, int32_t step,
                                                    Qt::GlobalColor color)
{
    // Needs at least one value at first, because the path's starting point reads it even before
    // the loop.
    auto level = [&](uint32_t j) { return (values[j] & mask) ? 0.0 : k_low_level; };
    QPainterPath path(QPointF(0, level(first)));
    for (uint32_t j = first; j < last; ++j)
    {
        const double left = double(j - first) * step;
        // A vertical edge is added only where the bit changes. With step 15, the values 0, 1 give
        // (0,20), (15,20), (15,0), (30,0). The test j > first comes first, so that the value
        // before the range is not read.
        if (j > first && (values[j] & mask) != (values[j - 1] & mask))
            path.lineTo(left, level(j));
        path.lineTo(left + step, level(j));
    }
    QGraphicsPathItem* item = addPath(path, QPen(QBrush(color), 1));
    item->setPos(0, k_row_height * (row + 1) + m_y_offset);
}

// Draws the bus as an upper and a lower line that change places at every new value, and writes
// each run's value between them. The range is first up to but not including last.
void PGMDQ_DEBUG_WAVEFORM_SCENE::draw_waveform_bus(const std::vector<uint32_t>& values, uint32_t first,
                                                   uint32_t last, uint32_t mask, uint32_t bit_count, uint32_t row,
                                                   int32_t step, Qt::GlobalColor color)
{
    const double top = k_row_height * (row + 1) + m_y_offset;
    // For 12 bits this is 0xFFF. A width of 32 is handled apart, as shifting a 32-bit value by 32
    // is undefined.
    const uint32_t field = bit_count >= 32 ? ~uint32_t(0) : (uint32_t(1) << bit_count) - 1;
    unsigned shift = 0;
    // The lowest set bit of the mask tells where the field begins; with the mask 1 the shift is 0.
    while (shift < 32 && !((mask >> shift) & 1))
        ++shift;
    auto value = [&](uint32_t j) { return (values[j] >> shift) & field; };
    QPainterPath upper(QPointF(0, 0));
    QPainterPath lower(QPointF(0, k_bus_height));
    // The height of the upper line, either 0 or 26; the lower line is at 26 - a. Flipping a at a
    // change swaps the two, and the slanted pieces between them form the crossing.
    double a = 0;
    uint32_t segment = first;
    for (uint32_t j = first; j < last; ++j)
    {
        const double left = double(j - first) * step;
        if (j > first && value(j) != value(j - 1))
        {
            // The run that has just ended covers samples segment to j - 1, so its label takes the
            // value at j - 1. It must be added before segment moves on to j.
            add_label(value(j - 1), j - segment, segment - first, step, top, PGMDQ_DEBUG_COLOR1);
            segment = j;
            a = k_bus_height - a;
            upper.lineTo(left + k_crossing, a);
            lower.lineTo(left + k_crossing, k_bus_height - a);
        }
        upper.lineTo(left + step - k_crossing, a);
        lower.lineTo(left + step - k_crossing, k_bus_height - a);
    }
    // No change follows the last run, so the loop has not labelled it. The test keeps an empty
    // range from reading the value before it.
    if (last > first)
        add_label(value(last - 1), last - segment, segment - first, step, top, color);
    for (const QPainterPath& path : {upper, lower})
        addPath(path, QPen(QBrush(color), 1))->setPos(0, top);
}

// A segment's value over its run of samples, where it fits.
void PGMDQ_DEBUG_WAVEFORM_SCENE::add_label(uint32_t value, uint32_t run, uint32_t start, int32_t step, double top,
                                           Qt::GlobalColor color)
{
    auto* label = new QGraphicsSimpleTextItem(QString::number(value, 16).toUpper());
    const double w = label->boundingRect().width();
    // A run of 1 sample at step 15 offers 15 pixels; a text that wide or wider is left out. The
    // label is not in the scene yet, so it has to be deleted by hand.
    if (double(run) * step <= w)
    {
        delete label;
        return;
    }
    label->setBrush(QBrush(color));
    // Centres the text on its run: with run 4, step 15, start 2 and a text 20 wide, x is (60 - 20)
    // × 0.5 + 30 + 0.5 = 50.5.
    label->setPos((double(run) * step - w) * 0.5 + double(start) * step + 0.5, top);
    // From here on the scene owns the label, and clear() deletes it.
    addItem(label);
}

// ---------------------------------------------------------------- widget

PGMDQ_DEBUG_WAVEFORM_WIDGET::PGMDQ_DEBUG_WAVEFORM_WIDGET(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags),
      m_waveform_scene(nullptr),
      m_text_scene(new PGMDQ_DEBUG_TEXT_SCENE(this)),
      m_waveform_view(nullptr),
      m_text_view(new QGraphicsView(m_text_scene, this))
{
    m_text_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text_view->setFixedWidth(150);
    m_waveform_scene = new PGMDQ_DEBUG_WAVEFORM_SCENE(this);
    m_waveform_view = new QGraphicsView(m_waveform_scene, this);
    // Both views hold their scene at the top left, so that the names and the rows start at the
    // same height even when a scene is smaller than its view.
    m_waveform_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_text_view, 0, 0);
    grid->addWidget(m_waveform_view, 0, 1);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
}

PGMDQ_DEBUG_WAVEFORM_WIDGET::~PGMDQ_DEBUG_WAVEFORM_WIDGET()
{
    drop_waveform();
    // The views go before the scenes they show. As each object is deleted it leaves its parent's
    // list, so Qt does not delete it a second time.
    delete m_text_view;
    delete m_waveform_view;
    delete m_text_scene;
    delete m_waveform_scene;
}

void PGMDQ_DEBUG_WAVEFORM_WIDGET::drop_waveform()
{
    m_waveform_data.clear();
    m_waveform_width = 0;
    m_waveform_depth = 0;
    // The signal table is only pointed to, not owned, so it is let go without a delete.
    m_debug_signals = nullptr;
}

void PGMDQ_DEBUG_WAVEFORM_WIDGET::draw_waveform(uint32_t width, uint32_t depth, const uint8_t* const* waveforms,
                                                const PGMDQ_DEBUG_SIGNAL* debug_signals, int32_t step)
{
    // The held samples are freed before the new ones are copied, so the waveforms passed in must
    // not point into m_waveform_data.
    drop_waveform();
    if (width == 0)
    {
        // Width 0 is the call for emptying the widget; the other arguments must then be empty as
        // well. The scenes are left as they are.
        PGMDQ_CHECK(depth == 0 && waveforms == nullptr && debug_signals == nullptr,
                    "depth == 0 && waveforms == NULL && debug_signals == NULL", k_source);
        return;
    }
    PGMDQ_CHECK(depth > 0 && waveforms != nullptr && debug_signals != nullptr,
                "depth > 0 && waveforms != NULL && debug_signals != NULL", k_source);
    const uint32_t bytes = (width + 7) / 8;
    m_waveform_data.reserve(depth);
    std::vector<const uint8_t*> copies;
    copies.reserve(depth);
    for (uint32_t j = 0; j < depth; ++j)
    {
        // Each sample is copied, as callers pass buffers that end with their own function;
        // save_waveform later writes from these copies.
        m_waveform_data.emplace_back(waveforms[j], waveforms[j] + bytes);
        copies.push_back(m_waveform_data.back().data());
    }
    m_waveform_width = width;
    m_waveform_depth = depth;
    m_text_scene->draw_text(debug_signals);
    m_waveform_scene->draw_waveform(width, depth, copies.data(), debug_signals, step);
    m_debug_signals = debug_signals;
}

// ---------------------------------------------------------------- waveform file

// Nothing held (right after a reset) is no internal error: the user can
// press Save then; it is told like a file that cannot be written.
void PGMDQ_DEBUG_WAVEFORM_WIDGET::save_waveform(const std::string& path)
{
    if (m_waveform_data.empty() || m_waveform_depth == 0)
    {
        post_file_error(path);
        return;
    }
    // The file format has one fixed sample width, so only a capture of 37 bits may be written.
    PGMDQ_CHECK(m_waveform_width > 0 && m_waveform_depth && PGMDQ_SFL_DEBUG_SIZE == m_waveform_width,
                "m_waveform_data != NULL && m_waveform_width > 0 && m_waveform_depth && PGMDQ_SFL_DEBUG_SIZE == "
                "m_waveform_width",
                k_source);
    // 12 bytes for width, depth and signature, and 5 for each sample: 1024 samples make 5132
    // bytes.
    std::vector<uint8_t> buffer(12 + size_t(k_sample_bytes) * m_waveform_depth, 0);
    put_word(&buffer[0], m_waveform_width);
    put_word(&buffer[4], m_waveform_depth);
    // Sample j starts at 8 + 5 × j, after the two header words; sample 2 starts at byte 18.
    for (uint32_t j = 0; j < m_waveform_depth; ++j)
        std::copy(m_waveform_data[j].begin(), m_waveform_data[j].end(), buffer.begin() + 8 + long(j) * k_sample_bytes);
    const size_t signature_at = buffer.size() - 4;
    // Comes last, since the sum covers the header and all samples but not its own four bytes.
    put_word(&buffer[signature_at], byte_sum(buffer.data(), signature_at));
    // QSaveFile writes to a temporary file and commit() renames it into place. If opening, writing
    // or the commit fails, a file already at this path keeps its old contents.
    QSaveFile out(QString::fromLocal8Bit(path.c_str()));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(buffer.data()), qint64(buffer.size())) != qint64(buffer.size()) ||
        !out.commit())
        post_file_error(path);
}

bool pgmdq_waveform_samples(const std::vector<uint8_t>& data, std::vector<std::vector<uint8_t>>& samples,
                            std::string& fault)
{
    samples.clear();
    const uint64_t file_size = data.size();
    // The size is tested first, because the checks after it read the last four bytes and the
    // header. Exactly 12 bytes would be a file without samples, which is refused too.
    if (file_size <= 12 || file_size > k_largest_file)
    {
        fault = "its size is no capture's";
        return false;
    }
    if (byte_sum(data.data(), file_size - 4) != get_word(&data[file_size - 4]))
    {
        fault = "its signature does not match its contents";
        return false;
    }
    if (get_word(&data[0]) != PGMDQ_SFL_DEBUG_SIZE)
    {
        fault = "its sample width is not " + std::to_string(PGMDQ_SFL_DEBUG_SIZE);
        return false;
    }
    const uint64_t depth = get_word(&data[4]);
    // Worked out in 64 bits, as 5 times a large depth would wrap in 32. Since the file size is
    // already limited, a depth that passes here is at most 1048576, and the reserve below stays
    // within that.
    if (file_size != 4 + 4 + 4 + uint64_t(k_sample_bytes) * depth)
    {
        fault = "its size does not match its depth";
        return false;
    }
    samples.reserve(depth);
    for (uint64_t j = 0; j < depth; ++j)
        samples.emplace_back(data.begin() + long(8 + j * k_sample_bytes), data.begin() + long(8 + (j + 1) * k_sample_bytes));
    return true;
}

void PGMDQ_DEBUG_WAVEFORM_WIDGET::open_waveform(const std::string& path)
{
    // The reader takes a regular file only: a FIFO would hold the window
    // until a writer came. No deeper capture than the viewer reads is
    // drawn: such a file fails the size check, unread.
    std::vector<uint8_t> data;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, k_largest_file, data, refused))
    {
        if (refused.fault != FIO_READ_FAULT::SIZE)
        {
            post_file_error(path);
            return;
        }
        // A file refused for its size goes on with no data, so the size check below reports it as
        // damaged; other read failures were already reported as file errors.
        data.clear();
    }
    std::vector<std::vector<uint8_t>> held;
    std::string fault;
    // All checks are done before anything is drawn, so a damaged file leaves the waveform shown so
    // far in place.
    if (!pgmdq_waveform_samples(data, held, fault))
    {
        std::unique_ptr<MSG_E> message(
            MSG_PGMDQ::E::PGMDQ_COMMON_ERROR_MSG("The waveform file " + path + " is damaged: " + fault));
        message->post();
        return;
    }
    std::vector<const uint8_t*> samples;
    for (const std::vector<uint8_t>& sample : held)
        samples.push_back(sample.data());
    const size_t depth = samples.size();
    // draw_waveform copies the samples, so held may end with this function. The depth fits 32
    // bits, as the checks above limit it.
    draw_waveform(PGMDQ_SFL_DEBUG_SIZE, uint32_t(depth), samples.data(), PGMDQ_SFL_DEBUG_SIGNALS, k_file_step);
}
