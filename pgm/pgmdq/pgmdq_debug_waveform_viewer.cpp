// The debug waveform viewer page: hardware, chain scan and the loader's
// capture read-out, reset and USEDW count over the engine's device side,
// and the waveform file dialogs. The drawing and the file are in
// pgmdq_debug_waveform_widget.cpp.
#include "pgmdq_debug_waveform_viewer.h"

#include "filepaths.h"
#include "pgmd_pltv_engine.h"
#include "pgmdq_internal_error.h"
#include "pgmdq_miscellaneous.h"
#include "pgmdq_msgs.h"
#include "widgets.h"

#include <appframe.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Passed to each PGMDQ_CHECK of the page as the source name that goes with the checked condition.
constexpr const char* k_source = "pgm/pgmdq/pgmdq_debug_waveform_viewer";
constexpr unsigned k_loader_node = 4;
constexpr unsigned k_reset_instruction = 0xE00;
constexpr unsigned k_info_instruction = 0xE01;
constexpr unsigned k_capture_instruction = 0xE02;
constexpr unsigned k_usedw_instruction = 0xE03;
// The information word gives the depth in units of 1024 samples, so a size field of 2 means 2048
// samples.
constexpr uint64_t k_samples_per_unit = 1024;
constexpr int32_t k_pixels_per_sample = 15;
// Rounded up to whole bytes: 37 bits give (37 + 7) / 8 = 5 bytes, of which the last has 5 bits in
// use.
constexpr uint32_t k_sample_bytes = (PGMDQ_SFL_DEBUG_SIZE + 7) / 8;

void post_info(const std::string& text)
{
    std::unique_ptr<MSG_I> message(MSG_PGMDQ::I::PGMDQ_COMMON_MSG(text));
    message->post();
}

// Ends an operation of the page whatever happened in it, internal errors
// included: the hardware lock goes, the device records go, the busy dialog
// closes.
class OPERATION_END
{
public:
    explicit OPERATION_END(PGMD_PLTV_ENGINE* engine) : m_engine(engine) {}
    ~OPERATION_END()
    {
        m_engine->unlock_hardware(true);
        m_engine->set_dut_count(0);
    }
    OPERATION_END(const OPERATION_END&) = delete;
    OPERATION_END& operator=(const OPERATION_END&) = delete;

private:
    PGMD_PLTV_ENGINE* m_engine;
};

}  // namespace

// The controls are made without a parent; lay_out puts them into layouts under this page, which
// makes them its descendants and leaves their deletion to Qt. Scan, Save and the capture buttons
// start disabled, because each needs an earlier step: hardware, a read capture or a scanned chain.
// Open needs none of these and stays enabled.
PGMDQ_DEBUG_WAVEFORM_VIEWER::PGMDQ_DEBUG_WAVEFORM_VIEWER(QWidget* parent)
    : QWidget(parent),
      m_hardware_edit(new QLineEdit),
      m_setup_button(new QPushButton(QStringLiteral("Setup ..."))),
      m_device_combo(new QComboBox),
      m_scan_button(new QPushButton(QStringLiteral("Scan ..."))),
      m_ip_combo(new QComboBox),
      m_open_button(new QPushButton(QStringLiteral("Open"))),
      m_save_button(new QPushButton(QStringLiteral("Save"))),
      m_read_usedw_button(new QPushButton(QStringLiteral("Read USEDW"))),
      m_reset_button(new QPushButton(QStringLiteral("Reset"))),
      m_start_button(new QPushButton(QStringLiteral("Start"))),
      m_waveform_widget(new PGMDQ_DEBUG_WAVEFORM_WIDGET(nullptr)),
      m_engine(new PGMD_PLTV_ENGINE)
{
    lay_out();
    m_scan_button->setEnabled(false);
    set_capture_buttons(false);
    m_save_button->setEnabled(false);
    connect_slots();
}

PGMDQ_DEBUG_WAVEFORM_VIEWER::~PGMDQ_DEBUG_WAVEFORM_VIEWER()
{
    // Deleting a child widget takes it off its parent's list, so Qt does not delete it again with
    // the rest of the page. The engine is held by a plain pointer and has to be deleted here.
    delete m_waveform_widget;
    delete m_engine;
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::lay_out()
{
    auto* description = new QLabel(tr("Debug Waveform Viewer will interface with debug-feature-enabled Programmer IP "
                                      "and draw the debug waveform."));
    description->setWordWrap(true);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Hardware: ")), 0, 0);
    grid->addWidget(m_hardware_edit, 0, 1);
    grid->addWidget(m_setup_button, 0, 2);
    grid->addWidget(new QLabel(tr("Device: ")), 1, 0);
    grid->addWidget(m_device_combo, 1, 1);
    grid->addWidget(m_scan_button, 1, 2);
    grid->addWidget(new QLabel(tr("IP: ")), 2, 0);
    grid->addWidget(m_ip_combo, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_open_button, m_save_button, m_read_usedw_button, m_reset_button, m_start_button})
        buttons->addWidget(button);
    auto* group = new QGroupBox(tr("Waveform"));
    auto* group_layout = new QVBoxLayout(group);
    group_layout->addWidget(m_waveform_widget);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addWidget(line);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(group);
    setMinimumWidth(600);
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::connect_slots()
{
    // Pairs each button with the member function it runs, so that all of them go through the same
    // guarded call below.
    const std::pair<QPushButton*, void (PGMDQ_DEBUG_WAVEFORM_VIEWER::*)()> slots_of[] = {
        {m_setup_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_hardware},
        {m_scan_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_device},
        {m_open_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_open},
        {m_save_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_save},
        {m_read_usedw_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_read_usedw},
        {m_reset_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_reset},
        {m_start_button, &PGMDQ_DEBUG_WAVEFORM_VIEWER::on_start},
    };
    // The inner slot = slot copies the member pointer into the lambda. The copy is needed because
    // slots_of is local and gone by the time a click arrives, and because C++17 does not let a
    // lambda capture a structured binding directly.
    for (const auto& [button, slot] : slots_of)
        connect(button, &QPushButton::clicked, this, [this, slot = slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); });
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

// Switches the three buttons that talk to the loader together. They are on only after a scan that
// found devices, and go off again when the hardware is chosen anew or a scan finds nothing.
void PGMDQ_DEBUG_WAVEFORM_VIEWER::set_capture_buttons(bool enabled)
{
    for (QPushButton* button : {m_read_usedw_button, m_reset_button, m_start_button})
        button->setEnabled(enabled);
}

// ---------------------------------------------------------------- hardware and chain

void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_hardware()
{
    const unsigned hardware_id = pgmdq_run_hardware_dialog();
    const bool selected = m_engine->set_vji_hardware(true, hardware_id);
    const std::string text = selected ? m_engine->m_dut_hardware_name : "No hardware";
    // A scan needs hardware, so the Scan button follows the outcome of the choice. Save and the
    // capture buttons go off either way: a new scan has to turn the capture buttons on again, and
    // a new Start has to turn on Save.
    m_scan_button->setEnabled(selected);
    m_save_button->setEnabled(false);
    set_capture_buttons(false);
    m_hardware_edit->setText(tr(text.c_str()));
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_device()
{
    unsigned count = 0;
    VJI_ERROR error = VJI_ERROR(0);
    // The array that scan_chain hands back is owned here and freed on every way out, the early
    // return included.
    std::unique_ptr<VJI_DEVICE[]> devices(m_engine->scan_chain(true, count, error));
    // The combo box and m_device_id are emptied and filled together. Entry i of one describes
    // entry i of the other, and begin_operation checks that their lengths agree.
    m_device_combo->clear();
    m_device_id.clear();
    m_save_button->setEnabled(false);
    // A missing array, an empty chain and an error code all end alike: both lists stay empty and
    // the capture buttons are off, so no operation can start without a device.
    if (!devices || count == 0 || error != 0)
    {
        set_capture_buttons(false);
        return;
    }
    for (unsigned n = 1; n <= count; ++n)
    {
        // The label counts from 1 and the array from 0: devices[0] is shown as "@1 - ..." and sits
        // at combo index 0, the index that start_operation later hands to the engine.
        m_device_combo->addItem(QString::asprintf("@%d - %s", n, devices[n - 1].device_name));
        m_device_id.push_back(devices[n - 1].device_id);
    }
    set_capture_buttons(true);
}

// ---------------------------------------------------------------- capture

bool PGMDQ_DEBUG_WAVEFORM_VIEWER::start_operation(unsigned& index)
{
    // The engine gets as many device records as the scan found before the hardware is started;
    // OPERATION_END sets the count back to 0. The node is looked for only if the startup
    // succeeded, since && stops at the first failure.
    m_engine->set_dut_count(unsigned(m_device_id.size()));
    index = unsigned(m_device_combo->currentIndex());
    return m_engine->startup_hardware(true, false) && m_engine->determine_dut_sld_node(index, k_loader_node);
}

// The common start's check and its busy dialog, shown until the operation ends.
std::unique_ptr<VFCQ_BUSY_DLG> PGMDQ_DEBUG_WAVEFORM_VIEWER::begin_operation()
{
    // With at least one entry in a combo box of equal length, the current index used by
    // start_operation has a matching device.
    PGMDQ_CHECK(uint32_t(m_device_combo->count()) == uint32_t(m_device_id.size()) && m_device_id.size() > 0,
                "DWORD(m_device_combo->count()) == DWORD(m_device_id.size()) && m_device_id.size() > 0", k_source);
    return std::make_unique<VFCQ_BUSY_DLG>(QStringLiteral("Please wait while Programmer is processing..."),
                                           QStringLiteral("Programmer Debug Waveform Viewer"), this);
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_start()
{
    // The dialog lives as long as this pointer, so the caller has to keep it in a local variable
    // until its work is done.
    const std::unique_ptr<VFCQ_BUSY_DLG> busy = begin_operation();
    OPERATION_END end(m_engine);
    unsigned index = 0;
    if (!start_operation(index))
    {
        post_info("Fail to startup hardware and/or determine supported IP");
        m_save_button->setEnabled(false);
        return;
    }
    // Save is turned on ahead of the read and off again if the read fails, so after a normal
    // return it is on only for a capture that was read in full.
    m_save_button->setEnabled(true);
    if (!read_capture(index))
    {
        post_info("Fail to read memory");
        m_save_button->setEnabled(false);
    }
}

// The depth is counted in 64 bits: the information word's size field times
// 1024 wraps a 32-bit count for large fields, and a depth beyond what the
// viewer draws is refused as a read that failed.
bool PGMDQ_DEBUG_WAVEFORM_VIEWER::read_capture(unsigned index)
{
    // Only 32 bits are read into this 64-bit word. Starting from 0 keeps the upper half defined.
    uint64_t word = 0;
    if (!m_engine->load_jtag_virtual_instruction(true, k_info_instruction, index, false, true) ||
        !m_engine->write_read_dr_data(true, 0, 32, 0, &word, index))
        return false;
    // The low four bits and the size field above them must both be nonzero. For example, 0x21
    // passes with a low part of 1 and a size field of 2.
    if ((word & 0xF) == 0 || (word >> 4) == 0)
    {
        // Done before the check, because on_start turns the button off only once read_capture has
        // returned.
        m_save_button->setEnabled(false);
        PGMDQ_CHECK(false, "Detected IP does not support waveform debug feature and/or debug size must be greater than 0",
                    k_source);
    }
    // Worked at the limit: the word 0x4001 has the size field 0x400, and 1024 × 1024 = 1048576
    // samples are just accepted. A size field of 1025 is refused, before any sample memory is
    // allocated.
    const uint64_t depth = ((word & 0xFFFFFFFF) >> 4) * k_samples_per_unit;
    if (depth > PGMDQ_MAX_WAVEFORM_DEPTH)
        return false;
    if (!m_engine->load_jtag_virtual_instruction(true, k_capture_instruction, index, false, true))
        return false;
    // All samples exist and are zero before the first read. If a read fails midway, the rest stay
    // zero and the drawing below still has the full depth to work on.
    std::vector<std::vector<uint8_t>> samples(depth, std::vector<uint8_t>(k_sample_bytes, 0));
    bool read_all = true;
    // The capture instruction was loaded once; every pass then reads the next 37-bit sample. The
    // first failure ends the loop and leaves read_all false.
    for (auto& sample : samples)
        if (!(read_all = m_engine->read_dr_data(true, PGMDQ_SFL_DEBUG_SIZE, sample.data(), index)))
            break;
    // These pointers lead into samples, which must not be resized or freed until draw_waveform has
    // made its own copies.
    std::vector<const uint8_t*> buffers;
    for (const auto& sample : samples)
        buffers.push_back(sample.data());
    m_waveform_widget->draw_waveform(PGMDQ_SFL_DEBUG_SIZE, uint32_t(depth), buffers.data(), PGMDQ_SFL_DEBUG_SIGNALS,
                                     k_pixels_per_sample);
    // Drawing comes before the result is told, so after a failed read the user sees what did
    // arrive, along with the message from on_start.
    return read_all;
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_reset()
{
    const std::unique_ptr<VFCQ_BUSY_DLG> busy = begin_operation();
    OPERATION_END end(m_engine);
    unsigned index = 0;
    if (!start_operation(index))
    {
        post_info("Fail to startup hardware and/or determine supported IP");
        m_save_button->setEnabled(false);
        return;
    }
    m_engine->load_jtag_virtual_instruction(true, k_reset_instruction, index, false, false);
    // A width of 0 makes the widget drop the samples it holds and return before it touches a
    // scene. The drawn rows therefore have to be cleared separately on the next line; the name
    // column stays.
    m_waveform_widget->draw_waveform(0, 0, nullptr, nullptr, 0);
    m_waveform_widget->m_waveform_scene->clear();
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_read_usedw()
{
    const std::unique_ptr<VFCQ_BUSY_DLG> busy = begin_operation();
    OPERATION_END end(m_engine);
    unsigned index = 0;
    uint8_t value[4] = {};
    // The three steps depend on one another and run in this order; the count is posted only when
    // all of them succeed.
    if (start_operation(index) &&
        m_engine->load_jtag_virtual_instruction(true, k_usedw_instruction, index, false, true) &&
        m_engine->read_dr_data(true, 32, value, index))
    {
        // The bytes arrive lowest first: 2C 01 00 00 gives 0x12C = 300. Each byte is widened to
        // uint32_t before its shift, so the top one is not shifted into the sign bit of an int.
        const int32_t count = int32_t(uint32_t(value[0]) | uint32_t(value[1]) << 8 | uint32_t(value[2]) << 16 |
                                      uint32_t(value[3]) << 24);
        post_info(QString::asprintf("USEDW count: %d", count).toStdString());
    }
}

// ---------------------------------------------------------------- waveform files

std::string PGMDQ_DEBUG_WAVEFORM_VIEWER::choose_file(bool save)
{
    VFCQ_FILE_DLG dialog(nullptr, Qt::WindowFlags());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setWindowTitle(save ? QStringLiteral("Save Waveform") : QStringLiteral("Open Waveform"));
    dialog.setNameFilter(tr("Waveform (*.wvf)"));
    // Both callers take the empty string as a cancelled dialog and do nothing, without a message.
    if (dialog.exec() == 0)
        return std::string();
    const QStringList selected_files = dialog.selectedFiles();
    PGMDQ_CHECK(!selected_files.isEmpty(), "!selected_files.isEmpty()", k_source);
    FIO_PATH path;
    // The name is turned into the local 8-bit encoding; save_waveform turns it back with
    // fromLocal8Bit, so the two must stay a pair.
    path = selected_files.first().toLocal8Bit().toStdString();
    // ".WVF" stays as chosen: on this file system "x.wvf" is another file.
    if (QString::fromStdString(path.extension()).compare(QStringLiteral("wvf"), Qt::CaseInsensitive) != 0)
        path.extension(".wvf", "");
    return path.fullpath();
}

// A name whose ".wvf" form is not there is told as a file that cannot be
// opened: the dialog took the name the user typed, not the one read.
void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_open()
{
    // The path may already differ from the one picked, since choose_file puts ".wvf" in place;
    // that is why existence is tested here and not left to the dialog.
    const std::string file = choose_file(false);
    if (file.empty())
        return;
    if (!FIO_FILE_SYSTEM::exists(file))
    {
        std::unique_ptr<MSG_E> message(MSG_PGMDQ::E::FILE_IO_ERROR(file));
        message->post();
        return;
    }
    m_waveform_widget->open_waveform(file);
}

void PGMDQ_DEBUG_WAVEFORM_VIEWER::on_save()
{
    const std::string file = choose_file(true);
    if (!file.empty())
        m_waveform_widget->save_waveform(file);
}
