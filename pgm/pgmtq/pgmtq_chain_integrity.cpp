/*
 * Runs the two chain tests and stores their outcome. The widget does the single scan itself
 * through the manager, but for the IDCODE test it only checks the round count and emits
 * emit_idcode_test. PGMTQ_IDCODE_THREAD does the repeated reading: it detects the chain, compares
 * the IDCODEs and, on a failure, asks the manager for the cause. Its results are stored before the
 * signals go out, so listeners can read them through the getters.
 */
#include "pgmtq_chain_integrity.h"

#include "appframe.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* k_source = "pgmtq_chain_integrity";

// Passing widget as the context object makes Qt drop the connection when the widget is destroyed.
template <typename SLOT> void connect_guarded(QAbstractButton* button, PGMTQ_CHAIN_INTEGRITY* widget, SLOT slot)
{
    QObject::connect(button, &QAbstractButton::clicked, widget,
                     [widget, slot] { zui_run_guarded([widget, slot] { (widget->*slot)(); }); });
}

}  // namespace

PGMTQ_CHAIN_INTEGRITY::PGMTQ_CHAIN_INTEGRITY(PGMTQ_MANAGER* manager, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    if (!m_manager)
        PGMTQ_INTERNAL_ERROR("PGMTQ_MANAGER is not initialized", k_source);
    auto* description = new QLabel(INTEGRITY_DESCRIPTION_TEXT);
    description->setWordWrap(true);
    m_test_button = new QPushButton(QStringLiteral("Test &JTAG Chain"));
    m_start_button = new QPushButton(QStringLiteral("&Start"));
    m_stop_button = new QPushButton(QStringLiteral("S&top"));
    m_limited_button = new QRadioButton(QStringLiteral("&Run for"));
    m_unlimited_button = new QRadioButton(QStringLiteral("R&un until stopped"));
    m_iterations_edit = new QLineEdit;
    m_iterations_edit->setFixedWidth(50);
    auto* iterations_label = new QLabel(QStringLiteral("iter&ations"));
    iterations_label->setBuddy(m_iterations_edit);

    auto* integrity = new QGroupBox(QStringLiteral("JTAG chain integrity test"));
    auto* integrity_box = new QVBoxLayout(integrity);
    integrity_box->addWidget(description);
    auto* test_row = new QHBoxLayout;
    test_row->addWidget(m_test_button);
    test_row->addStretch();
    integrity_box->addLayout(test_row);
    auto* idcode = new QGroupBox(QStringLiteral("IDCODE iteration test"));
    auto* idcode_box = new QVBoxLayout(idcode);
    auto* run_row = new QHBoxLayout;
    run_row->addWidget(m_limited_button);
    run_row->addWidget(m_iterations_edit);
    run_row->addWidget(iterations_label);
    run_row->addStretch();
    idcode_box->addLayout(run_row);
    idcode_box->addWidget(m_unlimited_button);
    auto* button_row = new QHBoxLayout;
    button_row->addWidget(m_start_button);
    button_row->addWidget(m_stop_button);
    button_row->addStretch();
    idcode_box->addLayout(button_row);
    auto* box = new QVBoxLayout(this);
    box->addWidget(integrity);
    box->addWidget(idcode);
    setFixedHeight(sizeHint().height());
    setMinimumWidth(sizeHint().width());

    connect_guarded(m_test_button, this, &PGMTQ_CHAIN_INTEGRITY::on_test_integrity);
    connect_guarded(m_start_button, this, &PGMTQ_CHAIN_INTEGRITY::on_test_idcode);
    connect_guarded(m_stop_button, this, &PGMTQ_CHAIN_INTEGRITY::on_stop_idcode_test);
    connect_guarded(m_limited_button, this, &PGMTQ_CHAIN_INTEGRITY::on_test_limited_idcode);
    connect_guarded(m_unlimited_button, this, &PGMTQ_CHAIN_INTEGRITY::on_test_unlimited_idcode);
    common_init();
}

// setChecked() does not emit clicked, so the mode handlers do not run here; the selected button
// has to agree with m_limited, which starts as true.
void PGMTQ_CHAIN_INTEGRITY::common_init()
{
    m_limited_button->setChecked(true);
    m_unlimited_button->setChecked(false);
    m_stop_button->setEnabled(false);
    m_iterations_edit->setText(QStringLiteral("1"));
    m_iterations_edit->setValidator(new QIntValidator(1, 9999, m_iterations_edit));
    m_iterations_edit->setAlignment(Qt::AlignRight);
}

// The mode buttons are locked during a run because their handlers enable Start and disable Stop.
void PGMTQ_CHAIN_INTEGRITY::set_running(bool running)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_limited_button, m_unlimited_button, m_start_button,
                                                            m_test_button})
        control->setEnabled(!running);
    m_stop_button->setEnabled(running);
}

// The caller owns the device array that scan_chain() returns. Only the error is kept, so the array
// is freed at once.
void PGMTQ_CHAIN_INTEGRITY::on_test_integrity()
{
    PGMTQ_CHAIN_ERROR error = PGMTQ_CHAIN_GOOD;
    unsigned count = 0;
    delete[] m_manager->scan_chain(error, count);
    m_last_integrity_result = error;
}

void PGMTQ_CHAIN_INTEGRITY::on_test_limited_idcode()
{
    m_limited = true;
    m_iterations_edit->setEnabled(true);
    m_start_button->setEnabled(true);
    m_stop_button->setEnabled(false);
}

void PGMTQ_CHAIN_INTEGRITY::on_test_unlimited_idcode()
{
    m_limited = false;
    m_iterations_edit->setEnabled(false);
    m_start_button->setEnabled(true);
    m_stop_button->setEnabled(false);
}

// Emits the number of rounds, or -1 for a run until stopped. In limited mode a count that is
// unreadable or below 1 sets m_rejected and logs a warning instead.
void PGMTQ_CHAIN_INTEGRITY::on_test_idcode()
{
    m_rejected = false;
    int count = -1;
    if (m_limited)
    {
        count = 0;
        // An empty field is set to "1" for the next click, but count stays 0 and this click is
        // refused.
        if (m_iterations_edit->text().isEmpty())
            m_iterations_edit->setText(QStringLiteral("1"));
        else
        {
            bool converted = false;
            // The validator limits typing only; text set by code can be anything, so the
            // conversion is checked again.
            count = m_iterations_edit->text().toInt(&converted, 10);
            if (!converted)
                count = 0;
        }
        if (count <= 0)
        {
            m_rejected = true;
            emit emit_update_session_log(refused_count_text(), PGMTQ_LOG_WARNING);
            return;
        }
    }
    emit emit_idcode_test(count);
}

void PGMTQ_CHAIN_INTEGRITY::on_stop_idcode_test()
{
    m_stop_button->setEnabled(false);
    emit emit_user_force_stop();
}

// The thread owns the device array, so a pointer from get_devices() is valid only until the next
// run or the thread's end. As with any QThread, run() must have finished first.
PGMTQ_IDCODE_THREAD::~PGMTQ_IDCODE_THREAD()
{
    delete[] m_devices;
}

// Replaces the owned array and frees the old one. The comparison covers a call that hands back the
// same pointer, which would otherwise be freed and then kept.
void PGMTQ_IDCODE_THREAD::take(unsigned count, VJI_DEVICE* devices)
{
    if (devices != m_devices)
        delete[] m_devices;
    m_count = count;
    m_devices = devices;
}

void PGMTQ_IDCODE_THREAD::report(bool with_log)
{
    m_manager->close_chain();
    emit emit_update_device_chain();
    if (with_log)
        emit emit_update_session_log();
}

// Has four outcomes: no hardware, a broken or inconsistent chain, another detection error, and a
// chain whose readings agree. In each one emit_idcode_thread_done comes last, after the results
// are set.
void PGMTQ_IDCODE_THREAD::run()
{
    take(0, nullptr);
    m_performed = 0;
    // No chain has been opened yet, so this path skips report() and its close_chain().
    if (!m_manager->get_vji_hardware())
    {
        m_result = PGMTQ_CHAIN_INITIAL;
        emit emit_update_session_log();
        emit emit_idcode_thread_done();
        return;
    }
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    const VJI_ERROR detected = m_manager->auto_detect(&count, &devices);
    take(count, devices);
    PGMTQ_CHAIN_ERROR rounds = PGMTQ_CHAIN_GOOD;
    if (detected == VJI_NO_ERROR)
        rounds = m_manager->check_chain_idcode(m_count, m_devices, m_requested, &m_performed);
    // Differing IDCODEs are treated like a bad chain: both lead to an integrity check that looks
    // for the cause.
    if (detected == VJI_BAD_JTAG_CHAIN || (detected == VJI_NO_ERROR && rounds != PGMTQ_CHAIN_GOOD))
    {
        const int performed = m_performed;
        m_result = m_manager->check_chain_integrity(&count, &devices);
        take(count, devices);
        const bool explained =
            m_result == PGMTQ_CHAIN_VCC || m_result == PGMTQ_CHAIN_GND || m_result == PGMTQ_CHAIN_UNCERTAIN;
        // The round count is kept only if the check names a cause. If 5 rounds ran and the result
        // is PGMTQ_CHAIN_GND, 5 is reported; with a result outside these three, the count becomes
        // 0, the devices are dropped and no log signal is sent.
        m_performed = explained ? performed : 0;
        if (!explained)
            take(0, nullptr);
        report(explained);
    }
    else if (detected != VJI_NO_ERROR)
    {
        m_result = PGMTQ_CHAIN_OTHER;
        m_performed = 0;
        report(false);
    }
    else
    {
        m_result = PGMTQ_CHAIN_GOOD_CONSISTENT;
        report(true);
    }
    emit emit_idcode_thread_done();
}
