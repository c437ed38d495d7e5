// The waveform widget on real scenes: the items a drawing makes (rows,
// paths, crossings, labels, colours, scene sizes) and the waveform file
// (the golden bytes, each refused file, a save and reopen).
#include "pgmdq_debug_waveform_viewer.h"

#include "pgmdq_test_support.h"

#include <vfcq_gui_test.h>

#include <gmock/gmock.h>

#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

using BYTES = std::vector<uint8_t>;

// Samples of 5 bytes from 37-bit values.
std::vector<BYTES> samples_of(const std::vector<uint64_t>& values)
{
    std::vector<BYTES> samples;
    for (uint64_t value : values)
    {
        BYTES sample(5);
        for (int k = 0; k < 5; ++k)
            sample[k] = uint8_t(value >> (8 * k));
        samples.push_back(sample);
    }
    return samples;
}

void draw(PGMDQ_DEBUG_WAVEFORM_WIDGET& widget, const std::vector<BYTES>& samples,
          const PGMDQ_DEBUG_SIGNAL* table = PGMDQ_SFL_DEBUG_SIGNALS, uint32_t width = PGMDQ_SFL_DEBUG_SIZE)
{
    std::vector<const uint8_t*> pointers;
    for (const BYTES& sample : samples)
        pointers.push_back(sample.data());
    widget.draw_waveform(width, uint32_t(samples.size()), pointers.data(), table, 15);
}

std::vector<QPointF> points(const QGraphicsPathItem* item)
{
    std::vector<QPointF> found;
    const QPainterPath path = item->path();
    for (int i = 0; i < path.elementCount(); ++i)
        found.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return found;
}

template <class ITEM>
std::vector<ITEM*> items_of(QGraphicsScene* scene)
{
    std::vector<ITEM*> found;
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder))
        if (auto* typed = dynamic_cast<ITEM*>(item))
            found.push_back(typed);
    return found;
}

// What a scene shows, item by item, for comparing two drawings.
std::vector<std::string> picture(QGraphicsScene* scene)
{
    std::vector<std::string> lines;
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder))
    {
        std::string line = std::to_string(item->pos().x()) + "," + std::to_string(item->pos().y());
        if (auto* path = dynamic_cast<QGraphicsPathItem*>(item))
            for (const QPointF& point : points(path))
                line += " " + std::to_string(point.x()) + "/" + std::to_string(point.y());
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            line += " " + text->text().toStdString() + " " + text->brush().color().name().toStdString();
        lines.push_back(line);
    }
    return lines;
}

BYTES file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return BYTES(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const BYTES& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class PgmdqWaveformWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = (fs::temp_directory_path() / ("pgmdq-wvf-" + std::to_string(getpid()))).string();
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    PGMDQ_DEBUG_WAVEFORM_WIDGET m_widget{nullptr};
    std::string m_folder;
};

// The name column and the rows of the flash loader's table: labels with
// their widths, row tops 33 (i + 1), colours alternating from red, one path
// for each one-bit row and two for each bus, the scene sizes.
TEST_F(PgmdqWaveformWidget, RowsNamesColoursAndSceneSizes)
{
    draw(m_widget, samples_of(std::vector<uint64_t>(1024, 0)));
    const auto names = items_of<QGraphicsSimpleTextItem>(m_widget.m_text_scene);
    ASSERT_EQ(names.size(), 15u);
    double widest = 0;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const PGMDQ_DEBUG_SIGNAL& signal = PGMDQ_SFL_DEBUG_SIGNALS[i];
        const std::string expected =
            signal.width == 1 ? signal.name : std::string(signal.name) + "[" + std::to_string(signal.width - 1) + ":0]";
        EXPECT_EQ(names[i]->text().toStdString(), expected);
        EXPECT_EQ(names[i]->pos(), QPointF(0, 33.0 * double(i + 1))) << i;
        EXPECT_EQ(names[i]->brush().color(), QColor(i % 2 ? Qt::white : Qt::red)) << i;
        widest = std::max(widest, names[i]->boundingRect().width());
    }
    EXPECT_EQ(names[3]->text(), "ir_in[11:0]");
    EXPECT_EQ(names[13]->text(), "total_bit_count[11:0]");
    EXPECT_EQ(m_widget.m_text_scene->sceneRect(), QRectF(0, 0, widest + 5, 30.0 * 18 + 45));
    EXPECT_EQ(m_widget.m_text_view->width(), 150);

    const auto paths = items_of<QGraphicsPathItem>(m_widget.m_waveform_scene);
    ASSERT_EQ(paths.size(), 13u + 2 * 2);
    std::vector<double> tops;
    for (const QGraphicsPathItem* path : paths)
        tops.push_back(path->pos().y());
    for (unsigned i = 0; i < 15; ++i)
        EXPECT_THAT(tops, Contains(33.0 * (i + 1))) << i;
    EXPECT_EQ(paths.front()->pen().color(), QColor(Qt::red));
    EXPECT_EQ(m_widget.m_waveform_scene->sceneRect(), QRectF(0, 0, (1024 + 10) * 15, 30.0 * 18 + 45));
    EXPECT_EQ(m_widget.m_waveform_scene->backgroundBrush().color(), QColor(Qt::black));
    EXPECT_EQ(m_widget.m_waveform_depth, 1024u);
}

// One-bit rows and bus rows point by point, on a table of the test's own
// whose bus is row 0 (red), so that the last label's row colour shows.
TEST_F(PgmdqWaveformWidget, PathsCrossingsAndLabels)
{
    const PGMDQ_DEBUG_SIGNAL table[] = {{"bus", 12}, {"bit", 1}, {"", 0}};
    const struct
    {
        std::vector<uint64_t> values;  // bits 0-11 the bus, bit 12 the bit
        std::vector<QPointF> upper, lower, bit;
        std::vector<std::pair<QString, Qt::GlobalColor>> labels;
    } cases[] = {
        // One value over all samples: one segment, its label centred, no crossing.
        {{0x5A5, 0x5A5, 0x5A5},
         {{0, 0}, {13.5, 0}, {28.5, 0}, {43.5, 0}},
         {{0, 26}, {13.5, 26}, {28.5, 26}, {43.5, 26}},
         {{0, 20}, {15, 20}, {30, 20}, {45, 20}},
         {{"5A5", Qt::red}}},
        // A change at the last sample: the earlier segment white, the last red;
        // the bit rises and falls with vertical steps at the sample edges.
        {{0x1003, 0x3, 0x1005},
         {{0, 0}, {13.5, 0}, {28.5, 0}, {31.5, 26}, {43.5, 26}},
         {{0, 26}, {13.5, 26}, {28.5, 26}, {31.5, 0}, {43.5, 0}},
         {{0, 0}, {15, 0}, {15, 20}, {30, 20}, {30, 0}, {45, 0}},
         {{"3", Qt::white}, {"5", Qt::red}}},
        // A three-digit value over one sample is wider than 15 pixels: no label.
        {{0x1, 0xFFF},
         {{0, 0}, {13.5, 0}, {16.5, 26}, {28.5, 26}},
         {{0, 26}, {13.5, 26}, {16.5, 0}, {28.5, 0}},
         {{0, 20}, {15, 20}, {30, 20}},
         {{"1", Qt::white}}},
    };
    for (const auto& c : cases)
    {
        draw(m_widget, samples_of(c.values), table, 13);
        const auto paths = items_of<QGraphicsPathItem>(m_widget.m_waveform_scene);
        ASSERT_EQ(paths.size(), 3u);
        EXPECT_EQ(points(paths[0]), c.upper);
        EXPECT_EQ(points(paths[1]), c.lower);
        EXPECT_EQ(points(paths[2]), c.bit);
        EXPECT_EQ(paths[0]->pos().y(), 33);
        EXPECT_EQ(paths[2]->pos().y(), 66);
        EXPECT_EQ(paths[2]->pen().color(), QColor(Qt::white));
        std::vector<std::pair<QString, Qt::GlobalColor>> labels;
        for (const QGraphicsSimpleTextItem* label : items_of<QGraphicsSimpleTextItem>(m_widget.m_waveform_scene))
        {
            labels.emplace_back(label->text(), label->brush().color() == QColor(Qt::red) ? Qt::red : Qt::white);
            EXPECT_EQ(label->pos().y(), 33);
        }
        EXPECT_EQ(labels, c.labels) << c.values.size();
    }
    // The lone label of the first case sits centred over the whole row.
    draw(m_widget, samples_of({0x5A5, 0x5A5, 0x5A5}), table, 13);
    const auto label = items_of<QGraphicsSimpleTextItem>(m_widget.m_waveform_scene).at(0);
    EXPECT_DOUBLE_EQ(label->pos().x(), (45 - label->boundingRect().width()) * 0.5 + 0.5);
}

TEST_F(PgmdqWaveformWidget, RefusedCallsAndTables)
{
    const PGMDQ_DEBUG_SIGNAL wide[] = {{"a", 33}, {"", 0}};
    const PGMDQ_DEBUG_SIGNAL no_end[] = {{"a", 1}, {"", 2}};
    const BYTES sample(5, 0);
    const uint8_t* one[] = {sample.data()};
    EXPECT_EQ(internal_error_of([&] { m_widget.draw_waveform(37, 0, one, PGMDQ_SFL_DEBUG_SIGNALS, 15); }),
              "depth > 0 && waveforms != NULL && debug_signals != NULL @PGMDQ");
    EXPECT_EQ(internal_error_of([&] { m_widget.draw_waveform(0, 1, nullptr, nullptr, 15); }),
              "depth == 0 && waveforms == NULL && debug_signals == NULL @PGMDQ");
    EXPECT_EQ(internal_error_of([&] { m_widget.m_waveform_scene->draw_waveform(37, 1, one, wide, 15); }),
              "debug_signals[index].width > 0 && debug_signals[index].width <= 32 @PGMDQ");
    EXPECT_EQ(internal_error_of([&] { m_widget.m_text_scene->draw_text(no_end); }),
              "debug_signals[index].width == 0 @PGMDQ");
}

// Dropping the waveform leaves what the scenes show.
TEST_F(PgmdqWaveformWidget, DroppingKeepsTheItems)
{
    draw(m_widget, samples_of({1, 2}));
    const size_t shown = m_widget.m_waveform_scene->items().size();
    m_widget.draw_waveform(0, 0, nullptr, nullptr, 0);
    EXPECT_EQ(m_widget.m_waveform_depth, 0u);
    EXPECT_TRUE(m_widget.m_waveform_data.empty());
    EXPECT_EQ(size_t(m_widget.m_waveform_scene->items().size()), shown);
}

TEST_F(PgmdqWaveformWidget, GoldenFileOfOneSample)
{
    draw(m_widget, samples_of({1}));
    m_widget.save_waveform(m_folder + "/one.wvf");
    EXPECT_EQ(file_bytes(m_folder + "/one.wvf"),
              (BYTES{0x25, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x27, 0, 0, 0}));
}

// Each broken file is refused by its own check, in the documented order,
// and the waveform shown before stays.
TEST_F(PgmdqWaveformWidget, RefusedFiles)
{
    const BYTES good = {0x25, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x27, 0, 0, 0};
    auto signed_again = [](BYTES bytes) {
        uint32_t sum = 0;
        for (size_t i = 0; i + 4 < bytes.size(); ++i)
            sum += bytes[i];
        for (int k = 0; k < 4; ++k)
            bytes[bytes.size() - 4 + k] = uint8_t(sum >> (8 * k));
        return bytes;
    };
    BYTES changed = good;
    changed[16] = 1;
    BYTES narrow = good;
    narrow[0] = 36;
    BYTES deeper = good;
    deeper[4] = 2;
    // A damaged file is the user's: a message naming it, no internal error.
    const struct
    {
        BYTES bytes;
        const char* fault;
    } cases[] = {
        {{0x25, 0, 0, 0, 0, 0, 0, 0, 0x25, 0, 0, 0}, "its size is no capture's"},
        {changed, "its signature does not match its contents"},
        {signed_again(narrow), "its sample width is not 37"},
        {signed_again(deeper), "its size does not match its depth"},
    };
    draw(m_widget, samples_of({7, 7, 7}));
    const std::string bad = m_folder + "/bad.wvf";
    for (const auto& c : cases)
    {
        write_bytes(bad, c.bytes);
        MSG_CAPTURE capture;
        EXPECT_TRUE(msg_run_guarded([&] { m_widget.open_waveform(bad); }));
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), ElementsAre("The waveform file " + bad + " is damaged: " + c.fault));
        EXPECT_EQ(m_widget.m_waveform_depth, 3u);
    }
    for (const std::string& unreadable : {m_folder + "/missing.wvf", m_folder})
    {
        MSG_CAPTURE capture;
        EXPECT_TRUE(msg_run_guarded([&] { m_widget.open_waveform(unreadable); }));
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), ElementsAre("Can't save or open file " + unreadable));
    }
    write_bytes(m_folder + "/good.wvf", good);
    m_widget.open_waveform(m_folder + "/good.wvf");
    EXPECT_EQ(m_widget.m_waveform_data, std::vector<BYTES>{BYTES({1, 0, 0, 0, 0})});
}

// A saved capture opened in another widget draws the same items; a save
// with nothing held or into a folder is told with the path and writes nothing.
TEST_F(PgmdqWaveformWidget, SaveAndReopenDrawTheSamePicture)
{
    std::vector<uint64_t> values;
    for (uint64_t j = 0; j < 1024; ++j)
        values.push_back((j * 0x9E3779B97F4A7C15ull >> 20) & 0x1FFFFFFFFFull);
    draw(m_widget, samples_of(values));
    m_widget.save_waveform(m_folder + "/capture.wvf");
    EXPECT_EQ(fs::file_size(m_folder + "/capture.wvf"), 12u + 5 * 1024);
    PGMDQ_DEBUG_WAVEFORM_WIDGET other(nullptr);
    other.open_waveform(m_folder + "/capture.wvf");
    EXPECT_EQ(other.m_waveform_data, m_widget.m_waveform_data);
    EXPECT_EQ(picture(other.m_waveform_scene), picture(m_widget.m_waveform_scene));
    EXPECT_EQ(picture(other.m_text_scene), picture(m_widget.m_text_scene));

    fs::create_directories(m_folder + "/taken.wvf");
    PGMDQ_DEBUG_WAVEFORM_WIDGET empty(nullptr);
    for (auto [widget, path] : {std::pair{&m_widget, m_folder + "/taken.wvf"}, std::pair{&empty, m_folder + "/none.wvf"}})
    {
        MSG_CAPTURE capture;
        widget->save_waveform(path);
        EXPECT_THAT(capture.texts(MSG_KIND_ERROR), Contains("Can't save or open file " + path));
    }
    EXPECT_FALSE(fs::exists(m_folder + "/none.wvf"));
    EXPECT_TRUE(fs::is_directory(m_folder + "/taken.wvf"));
}

}  // namespace
