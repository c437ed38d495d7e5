// The "JTAG Chain Integrity" tab: "Test JTAG Chain" reads the chain once
// through the manager; the IDCODE iteration test reads every device's
// IDCODE again and again on PGMTQ_IDCODE_THREAD (a number of rounds, or
// until "Stop", which takes effect after the round in progress) and
// compares each reading with the first. A round count the field holds but
// that is no number (a script can put 4294967295 there) is refused like 0.
#pragma once

#include "jtaglink.h"
#include "pgmtq.h"

#include <QThread>
#include <QWidget>

class PGMTQ_IDCODE_THREAD;
class PGMTQ_MANAGER;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PGMTQ_CHAIN_INTEGRITY : public QWidget
{
    Q_OBJECT
public:
    PGMTQ_CHAIN_INTEGRITY(PGMTQ_MANAGER* manager, QWidget* parent);

    QPushButton* get_test_button() const { return m_test_button; }
    QPushButton* get_start_button() const { return m_start_button; }
    QPushButton* get_stop_button() const { return m_stop_button; }
    QRadioButton* get_limited_button() const { return m_limited_button; }
    QRadioButton* get_unlimited_button() const { return m_unlimited_button; }
    QLineEdit* get_iterations_edit() const { return m_iterations_edit; }
    bool is_rejected() const { return m_rejected; }
    // The log's word on a round count the start refuses.
    static QString refused_count_text() { return QStringLiteral("Iteration must be greater than 0"); }
    bool is_limited() const { return m_limited; }
    // What the last chain integrity test found (good until one ran).
    PGMTQ_CHAIN_ERROR get_last_integrity_result() const { return m_last_integrity_result; }
    // In regression-test mode the frame hands over where it keeps its IDCODE
    // test thread, for the script commands that wait for the test; null
    // otherwise.
    void set_idcode_thread(PGMTQ_IDCODE_THREAD** thread) { m_idcode_thread = thread; }
    PGMTQ_IDCODE_THREAD** get_idcode_thread() const { return m_idcode_thread; }
    // While a test runs only Stop may be enabled (and only for an unlimited run).
    void set_running(bool running);

signals:
    void emit_update_session_log(QString text, PGMTQ_LOG_TYPE type);
    void emit_idcode_test(int iteration);
    void emit_user_force_stop();
    void emit_idcode_thread_done();

public slots:
    void set_window_modified() {}
    void update() {}
    void on_test_integrity();
    void on_test_idcode();
    void on_stop_idcode_test();
    void on_test_limited_idcode();
    void on_test_unlimited_idcode();

protected:
    void resizeEvent(QResizeEvent* event) override { QWidget::resizeEvent(event); }

private:
    void common_init();

    QPushButton* m_test_button;
    QPushButton* m_start_button;
    QPushButton* m_stop_button;
    QRadioButton* m_limited_button;
    QRadioButton* m_unlimited_button;
    QLineEdit* m_iterations_edit;
    PGMTQ_MANAGER* m_manager;
    PGMTQ_IDCODE_THREAD** m_idcode_thread = nullptr;
    bool m_limited = true;
    PGMTQ_CHAIN_ERROR m_last_integrity_result = PGMTQ_CHAIN_GOOD;
    bool m_rejected = false;
};

class PGMTQ_IDCODE_THREAD : public QThread
{
    Q_OBJECT
public:
    explicit PGMTQ_IDCODE_THREAD(PGMTQ_MANAGER* manager) : m_manager(manager) {}
    ~PGMTQ_IDCODE_THREAD() override;

    void set_requested_rounds(int rounds) { m_requested = rounds; }
    PGMTQ_CHAIN_ERROR get_result() const { return m_result; }
    unsigned get_count() const { return m_count; }
    VJI_DEVICE* get_devices() const { return m_devices; }
    int get_performed() const { return m_performed; }

signals:
    void emit_update_device_chain();
    void emit_update_session_log();
    void emit_idcode_thread_done();

protected:
    void run() override;

private:
    void take(unsigned count, VJI_DEVICE* devices);
    // Lets go of the chain, then tells the window: the window may open the
    // chain again at once (CPLD check, USERCODE), which a later close here
    // would take from it.
    void report(bool with_log);

    PGMTQ_MANAGER* m_manager;
    PGMTQ_CHAIN_ERROR m_result = PGMTQ_CHAIN_OTHER;
    unsigned m_count = 0;
    VJI_DEVICE* m_devices = nullptr;
    int m_requested = 1;
    int m_performed = 0;
};
