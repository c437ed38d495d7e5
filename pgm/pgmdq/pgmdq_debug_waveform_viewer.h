// The debug waveform viewer: the page PGMDQ_DEBUG_WAVEFORM_VIEWER, which
// reads the debug capture of a serial flash loader (hub node 4) over JTAG
// through a board-test engine of its own (its device-under-test side), and
// the widget PGMDQ_DEBUG_WAVEFORM_WIDGET with its two scenes, which draws a
// capture of 37-bit samples as fifteen signal rows beside a name column,
// and saves and reopens it as a waveform file (".wvf").
//
// Waveform file: width (37), depth (at least 1), depth samples of 5 bytes,
// then the byte sum of everything before it; integers 32-bit little-endian.
//
// A capture's depth comes from the loader's information word, counted in
// 64 bits; a depth above PGMDQ_MAX_WAVEFORM_DEPTH, or one that the 32-bit
// word would have wrapped, is refused with "Fail to read memory". Saving
// writes beside the file and renames it into place; a file that cannot be
// written, or a save with nothing held, posts FILE_IO_ERROR with the path,
// and so does opening a name whose ".wvf" form does not exist.
#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PGMD_PLTV_ENGINE;
class VFCQ_BUSY_DLG;
class QComboBox;
class QLineEdit;
class QPushButton;

struct PGMDQ_DEBUG_SIGNAL
{
    const char* name;
    uint32_t width;
};

constexpr uint32_t PGMDQ_SFL_DEBUG_SIZE = 37;
// The fifteen fields of a capture sample, from sample bit 0, and the end row.
extern const PGMDQ_DEBUG_SIGNAL PGMDQ_SFL_DEBUG_SIGNALS[16];
// The deepest capture the viewer reads (samples).
constexpr uint64_t PGMDQ_MAX_WAVEFORM_DEPTH = uint64_t(1) << 20;

// The samples of a waveform file's bytes, 5 bytes each, after the file's
// checks in their order. A damaged file is the user's, no program fault:
// false, with fault telling the check it failed.
bool pgmdq_waveform_samples(const std::vector<uint8_t>& data, std::vector<std::vector<uint8_t>>& samples,
                            std::string& fault);

extern const Qt::GlobalColor PGMDQ_DEBUG_BG_COLOR;
extern const Qt::GlobalColor PGMDQ_DEBUG_COLOR1;
extern const Qt::GlobalColor PGMDQ_DEBUG_COLOR2;

class PGMDQ_DEBUG_WAVEFORM_SCENE : public QGraphicsScene
{
public:
    explicit PGMDQ_DEBUG_WAVEFORM_SCENE(QObject* parent);
    ~PGMDQ_DEBUG_WAVEFORM_SCENE() override;

    void draw_waveform(uint32_t width, uint32_t depth, const uint8_t* const* waveforms,
                       const PGMDQ_DEBUG_SIGNAL* debug_signals, int32_t step);
    void draw_waveform_line(const std::vector<uint32_t>& values, uint32_t first, uint32_t last, uint32_t mask,
                            uint32_t row, int32_t step, Qt::GlobalColor color);
    void draw_waveform_bus(const std::vector<uint32_t>& values, uint32_t first, uint32_t last, uint32_t mask,
                           uint32_t bit_count, uint32_t row, int32_t step, Qt::GlobalColor color);

    double m_y_offset = 0;

private:
    void add_label(uint32_t value, uint32_t run, uint32_t start, int32_t step, double top, Qt::GlobalColor color);
};

class PGMDQ_DEBUG_TEXT_SCENE : public QGraphicsScene
{
public:
    explicit PGMDQ_DEBUG_TEXT_SCENE(QObject* parent);
    ~PGMDQ_DEBUG_TEXT_SCENE() override;

    void draw_text(const PGMDQ_DEBUG_SIGNAL* debug_signals);
};

class PGMDQ_DEBUG_WAVEFORM_WIDGET : public QWidget
{
public:
    PGMDQ_DEBUG_WAVEFORM_WIDGET(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PGMDQ_DEBUG_WAVEFORM_WIDGET() override;

    void draw_waveform(uint32_t width, uint32_t depth, const uint8_t* const* waveforms,
                       const PGMDQ_DEBUG_SIGNAL* debug_signals, int32_t step);
    void save_waveform(const std::string& path);
    void open_waveform(const std::string& path);

    PGMDQ_DEBUG_WAVEFORM_SCENE* m_waveform_scene;
    PGMDQ_DEBUG_TEXT_SCENE* m_text_scene;
    QGraphicsView* m_waveform_view;
    QGraphicsView* m_text_view;
    std::vector<std::vector<uint8_t>> m_waveform_data;
    uint32_t m_waveform_width = 0;
    uint32_t m_waveform_depth = 0;
    const PGMDQ_DEBUG_SIGNAL* m_debug_signals = nullptr;

private:
    void drop_waveform();
};

class PGMDQ_DEBUG_WAVEFORM_VIEWER : public QWidget
{
    Q_OBJECT
public:
    explicit PGMDQ_DEBUG_WAVEFORM_VIEWER(QWidget* parent);
    ~PGMDQ_DEBUG_WAVEFORM_VIEWER() override;

    QLineEdit* m_hardware_edit;
    QPushButton* m_setup_button;
    QComboBox* m_device_combo;
    QPushButton* m_scan_button;
    QComboBox* m_ip_combo;
    QPushButton* m_open_button;
    QPushButton* m_save_button;
    QPushButton* m_read_usedw_button;
    QPushButton* m_reset_button;
    QPushButton* m_start_button;
    PGMDQ_DEBUG_WAVEFORM_WIDGET* m_waveform_widget;
    PGMD_PLTV_ENGINE* m_engine;
    std::vector<uint32_t> m_device_id;

public slots:
    void on_hardware();
    void on_device();
    void on_open();
    void on_save();
    void on_read_usedw();
    void on_reset();
    void on_start();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out();
    void connect_slots();
    void set_capture_buttons(bool enabled);
    std::unique_ptr<VFCQ_BUSY_DLG> begin_operation();
    // The start of Start, Reset and Read USEDW: true when the hardware is
    // up and the loader found; *index the device's chain position.
    bool start_operation(unsigned& index);
    bool read_capture(unsigned index);
    // The full path chosen in the waveform file dialog; empty when cancelled.
    std::string choose_file(bool save);
};
