// PGMTQ_SESSION_LOG, the list at the bottom of the chain test window in which
// every tab reports what it did. Command entries are plain SVF lines, so the
// list saves as an SVF file (other entries become "!" comments) and a logged
// RUNTEST, SIR, SDR or STATE can be applied again through the debugging tab.
//
// An entry's user data holds its command flag, the only record of its type.
// Texts are kept as given (no round trip through the local 8-bit encoding).
// A save goes to a new file beside the target that is renamed into place;
// a save that fails adds an error entry naming the file and leaves any old
// file as it was.
#pragma once

#include "jtaglink.h"
#include "pgmtq.h"

#include <QListWidget>

#include <cstdint>
#include <vector>

class MSG_POST;
class QAction;
class QMenu;

class PGMTQ_SESSION_LOG : public QListWidget
{
    Q_OBJECT
public:
    explicit PGMTQ_SESSION_LOG(QWidget* parent);
    ~PGMTQ_SESSION_LOG() override;

    static int get_session_log_type_int(PGMTQ_LOG_TYPE type);
    static PGMTQ_LOG_TYPE get_session_log_type_from_int(int type);

    void add_item(const QString& text, PGMTQ_LOG_TYPE type);
    // Logs the catalog message and answers its id.
    unsigned int add_msg(MSG_POST* msg, PGMTQ_LOG_TYPE type);
    // How many catalog messages were logged so far and the id of the last.
    unsigned long logged_messages() const { return m_logged_messages; }
    unsigned int last_message_id() const { return m_last_message_id; }
    // The id of the message that named the last chain test's result (0
    // before the first).
    unsigned int last_verdict_id() const { return m_verdict_id; }
    void create_progress_blank_item(const QString& text, int* row);
    void update_progress_item(const QString& text, int row);
    bool check_valid_svf_command() const;
    // Writes the entries to the path, which gets the extension ".svf";
    // false (and an error entry) when the file could not be written.
    bool save_log(const QString& path, bool commands_only);

    void set_execute_allowed(bool allowed) { m_execute_allowed = allowed; }
    bool is_execute_allowed() const { return m_execute_allowed; }
    QAction* get_save_action() const { return m_save_action; }
    QAction* get_clear_action() const { return m_clear_action; }
    QAction* get_execute_action() const { return m_execute_action; }
    // Enables the actions as the context menu shows them.
    void update_actions();

    void set_window_modified() {}
    void update() {}
    void common_init() {}

signals:
    void emit_blank_session_log();
    void emit_update_chain_debugging(int command, int tap_state, QString clk, QString tdi, bool execute);
    // Fills pgmtq_usercode_words(count) words before it returns (a direct connection).
    void emit_request_usercode(int count, VJI_DEVICE* device_list, uint32_t** usercodes);

public slots:
    void update_session_log(QString text, PGMTQ_LOG_TYPE type);
    void update_session_log(MSG_POST* msg, PGMTQ_LOG_TYPE type);
    // The result of a chain test with one line per device (and its
    // USERCODE after a good scan); names may be null.
    void update_session_log(PGMTQ_CHAIN_ERROR err, uint32_t count, VJI_DEVICE* device_list, QString* devices_name,
                            int iteration);
    void on_clear_log();
    void on_save_log();
    void on_execute_command();
    void on_double_clicked(QListWidgetItem* item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void add_result(PGMTQ_CHAIN_ERROR err, uint32_t count, VJI_DEVICE* device_list, QString* devices_name,
                    int iteration, unsigned detected);
    std::vector<uint32_t> read_usercodes(uint32_t count, VJI_DEVICE* device_list);
    void list_devices(uint32_t count, VJI_DEVICE* device_list, QString* devices_name,
                      const std::vector<uint32_t>& usercodes);

    QAction* m_save_action;
    QAction* m_clear_action;
    QAction* m_execute_action;
    QMenu* m_context_menu;
    bool m_execute_allowed = false;
    unsigned long m_logged_messages = 0;
    unsigned int m_last_message_id = 0;
    unsigned int m_verdict_id = 0;
};
