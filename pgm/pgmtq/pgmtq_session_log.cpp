/*
 * Shows the chain tab's log as a list of typed lines, saves it as an SVF file and sends logged
 * commands back out to be run again. Text and messages both end in add_item, which puts the type's
 * prefix on the line and stores in Qt::UserRole whether it is a command; saving and executing rely
 * on that flag and on the prefix length. A chain test result becomes a verdict followed by a
 * device list, with USERCODEs requested through a signal when the chain is good. Executing a
 * command also just emits a signal with the parsed fields, so this widget does no JTAG work
 * itself.
 */
#include "pgmtq_session_log.h"

#include "appframe.h"
#include "filepaths.h"
#include "messaging.h"
#include "genutil.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_msgs.h"
#include "widgets.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>

#include <memory>

namespace {

constexpr const char* k_source = "pgmtq_session_log";
// Must equal the length of the prefix add_item puts on command lines, because save_log and
// on_execute_command cut off exactly this many characters.
constexpr int k_command_prefix_size = 9;  // "Command: "

// The run states of the debugging tab's Run test, by SVF name.
const QString k_run_states[4] = {"RESET", "IDLE", "DRPAUSE", "IRPAUSE"};

// Exact, case-sensitive match; -1 when the text is not in the table.
int index_of(const QString* table, int size, const QString& text)
{
    for (int i = 0; i < size; ++i)
        if (table[i] == text)
            return i;
    return -1;
}

// A text of several lines saved as SVF comments: every line after the first
// gets its own "!", so that none of them is read as a command.
QString comment_lines(const QString& text)
{
    // The two-character break comes first in the pattern, so "a\r\nb" splits once and gives
    // "a\n!b", not an extra empty comment line.
    static const QRegularExpression line_break(QStringLiteral("\r\n|\r|\n"));
    return text.split(line_break).join(QStringLiteral("\n!"));
}

// A device without a name is not a dummy; it counts as detected and list_devices looks its name up
// by id.
bool is_dummy(const VJI_DEVICE& device)
{
    return device.device_name && pgmtq_is_dummy_part_name(device.device_name);
}

std::string upper(std::string text)
{
    gen_ascii_toupper(text);
    return text;
}

// The name a device is listed under: the record's, or the display name the
// chain scan gave it; for a name shared by several devices ("/..") the
// user-known device sharing its code, when the server knows one.
std::string listed_name(const VJI_DEVICE& device, const QString* name)
{
    std::string listed = device.device_name ? device.device_name : "";
    if (name)
    {
        listed = name->toStdString();
        std::string shared;
        if (name->contains(QStringLiteral("/..")) && check_shared_jtag_id_device_name(device.device_id, shared))
            listed = shared;
    }
    return upper(listed);
}

}  // namespace

PGMTQ_SESSION_LOG::PGMTQ_SESSION_LOG(QWidget* parent) : QListWidget(parent)
{
    m_save_action = new QAction(QStringLiteral("Save Session Log..."), this);
    m_clear_action = new QAction(QStringLiteral("Clear Session Log"), this);
    m_execute_action = new QAction(QStringLiteral("Execute this command"), this);
    // The menu has no parent, so the destructor deletes it. The actions belong to this widget, as
    // QMenu::addAction takes no ownership.
    m_context_menu = new QMenu;
    m_context_menu->addAction(m_save_action);
    m_context_menu->addAction(m_clear_action);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_execute_action);
    connect(m_save_action, &QAction::triggered, this, [this] { zui_run_guarded([this] { on_save_log(); }); });
    connect(m_clear_action, &QAction::triggered, this, [this] { zui_run_guarded([this] { on_clear_log(); }); });
    connect(m_execute_action, &QAction::triggered, this,
            [this] { zui_run_guarded([this] { on_execute_command(); }); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { zui_run_guarded([this, item] { on_double_clicked(item); }); });
}

PGMTQ_SESSION_LOG::~PGMTQ_SESSION_LOG()
{
    delete m_context_menu;
}

int PGMTQ_SESSION_LOG::get_session_log_type_int(PGMTQ_LOG_TYPE type)
{
    return get_session_log_type_from_int(int(type));
}

// Any value outside the enum's range becomes PGMTQ_LOG_INFO, which keeps the type usable as an
// index into PGMTQ_LOG_TYPE_STRING in add_item.
PGMTQ_LOG_TYPE PGMTQ_SESSION_LOG::get_session_log_type_from_int(int type)
{
    return type >= 0 && type < PGMTQ_LOG_TYPE_COUNT ? PGMTQ_LOG_TYPE(type) : PGMTQ_LOG_INFO;
}

void PGMTQ_SESSION_LOG::add_item(const QString& text, PGMTQ_LOG_TYPE type)
{
    auto* item = new QListWidgetItem(pgmtq_log_type_icon(type), PGMTQ_LOG_TYPE_STRING[type] + text);
    // This flag, not the visible text, is what later tells a command from other lines.
    item->setData(Qt::UserRole, type == PGMTQ_LOG_COMMAND);
    addItem(item);
    scrollToBottom();
}

void PGMTQ_SESSION_LOG::update_session_log(QString text, PGMTQ_LOG_TYPE type)
{
    add_item(text, get_session_log_type_from_int(type));
}

void PGMTQ_SESSION_LOG::update_session_log(MSG_POST* msg, PGMTQ_LOG_TYPE type)
{
    add_msg(msg, type);
}

// Takes ownership of the message and deletes it on return. A null message still adds a line with
// empty text, but returns 0 and leaves the last id and the message count alone.
unsigned int PGMTQ_SESSION_LOG::add_msg(MSG_POST* msg, PGMTQ_LOG_TYPE type)
{
    std::unique_ptr<MSG_POST> owned(msg);
    add_item(owned ? QString::fromStdString(owned->get_text()) : QString(), get_session_log_type_from_int(type));
    if (!owned)
        return 0;
    m_last_message_id = owned->get_id();
    ++m_logged_messages;
    return m_last_message_id;
}

// Hands back the new line's row, which is the last one because add_item appends;
// update_progress_item takes it to rewrite the text in place.
void PGMTQ_SESSION_LOG::create_progress_blank_item(const QString& text, int* row)
{
    add_item(text, PGMTQ_LOG_INFO);
    *row = count() - 1;
}

void PGMTQ_SESSION_LOG::update_progress_item(const QString& text, int row)
{
    // QListWidget::item gives null for a row out of range, for instance when the log has just been
    // cleared, and the update is then dropped. The prefix is added again because setText replaces
    // the whole line.
    if (QListWidgetItem* entry = item(row))
        entry->setText(PGMTQ_LOG_TYPE_STRING[PGMTQ_LOG_INFO] + text);
}

void PGMTQ_SESSION_LOG::on_clear_log()
{
    clear();
    emit emit_blank_session_log();
}

void PGMTQ_SESSION_LOG::on_save_log()
{
    VFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(PGMTQ_SAVE_SESSION_LOG_DLG_TITLE);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("SVF Files (*.svf)"));
    dialog.add_checkbox(QStringLiteral("Save command only"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList selected_files = dialog.selectedFiles();
    if (selected_files.isEmpty())
        PGMTQ_INTERNAL_ERROR("!selected_files.isEmpty()", k_source);
    save_log(selected_files.first(), dialog.is_checkbox_checked());
}

// Writes commands without their prefix, so "Command: ENDIR IDLE;" is saved as "ENDIR IDLE;". Other
// lines become "!" comments that keep their type prefix, or are left out when commands_only is
// set. The extension is set to .svf first, and the error line names that final path.
bool PGMTQ_SESSION_LOG::save_log(const QString& path, bool commands_only)
{
    FIO_PATH file_path(path.toStdString());
    file_path.extension(".svf");
    const std::string target = file_path.fullpath();
    QByteArray text;
    for (int row = 0; row < count(); ++row)
    {
        const QListWidgetItem* entry = item(row);
        if (entry->data(Qt::UserRole).toBool())
            text += entry->text().mid(k_command_prefix_size).toUtf8();
        else if (commands_only)
            continue;
        else
            text += "!" + comment_lines(entry->text()).toUtf8();
        text += '\n';
    }
    // Opening, writing and committing must all succeed. The text is complete by now, so the error
    // line added on failure shows in the list but is not part of what was being saved.
    FIO_REPLACING_FILE file(target);
    if (file.out() && file.write(text.constData(), size_t(text.size())) && file.commit())
        return true;
    add_item(QString("Cannot save session log file %1").arg(QString::fromStdString(target)), PGMTQ_LOG_ERROR);
    return false;
}

// Decides whether the current line may be executed; the menu action and the double click both ask
// here.
bool PGMTQ_SESSION_LOG::check_valid_svf_command() const
{
    const QListWidgetItem* entry = currentItem();
    if (!entry || !entry->data(Qt::UserRole).toBool())
        return false;
    // Twelve characters are the nine of the prefix plus three of the command, so "Command: END"
    // refuses both ENDIR and ENDDR. A refused command passed to on_execute_command would have no
    // case in its switch.
    const QString head = entry->text().left(12);
    for (const char* refused : {"Command: END", "Command: TIR", "Command: TDR", "Command: HIR", "Command: HDR"})
        if (head == QLatin1String(refused))
            return false;
    return true;
}

// Splits the current line into tokens and emits them as fields. "Command: SDR 8 TDI (FF);" gives
// SDR, 8, TDI, FF, so the clock count is token 1 and the data token 3. It does not check the line
// type itself; callers go through check_valid_svf_command first.
void PGMTQ_SESSION_LOG::on_execute_command()
{
    const QListWidgetItem* entry = currentItem();
    if (!entry)
        return;
    static const QRegularExpression delimiters(QStringLiteral("[ ;:()/t]"));
    const QStringList tokens =
        entry->text().mid(k_command_prefix_size).split(delimiters, Qt::SkipEmptyParts);
    // A short line yields empty strings for its absent fields instead of reading past the token
    // list.
    auto at = [&](int i) { return i < tokens.size() ? tokens[i] : QString(); };
    const QString token = at(0);
    int command = -1;
    for (int i = 0; i < PGMTQ_COMMAND_OFFERED; ++i)
        if (token.toStdString() == PGMTQ_SVF_COMMAND_STRING[i])
            command = i;
    // SIR and SDR lines name no state, so for them this value goes out unchanged.
    int tap_state = 16;
    QString clk;
    QString tdi;
    switch (command)
    {
    case PGMTQ_COMMAND_RUNTEST:
        // For a run test the emitted state is a position in k_run_states, 0 to 3, whereas STATE
        // below emits a position in PGMTQ_SVF_STATE_QSTRING. The receiver has to read the number
        // according to the command.
        tap_state = index_of(k_run_states, 4, at(1));
        if (tap_state < 0)
            PGMTQ_INTERNAL_ERROR("Invalid tap state", k_source);
        clk = at(2);
        break;
    case PGMTQ_COMMAND_SIR:
    case PGMTQ_COMMAND_SDR:
        clk = at(1);
        tdi = at(3);
        break;
    case PGMTQ_COMMAND_STATE:
        tap_state = index_of(PGMTQ_SVF_STATE_QSTRING, PGMTQ_STATE_COUNT, at(1));
        break;
    default:
        PGMTQ_INTERNAL_ERROR("Invalid command", k_source);
    }
    emit emit_update_chain_debugging(command, tap_state, clk, tdi, true);
}

void PGMTQ_SESSION_LOG::on_double_clicked(QListWidgetItem* item)
{
    if (item != currentItem())
        PGMTQ_INTERNAL_ERROR("item == currentItem()", k_source);
    // Applies the same two conditions that enable the menu action, so a double click can run
    // nothing the menu would refuse.
    if (m_execute_allowed && check_valid_svf_command())
        on_execute_command();
}

void PGMTQ_SESSION_LOG::update_actions()
{
    m_save_action->setEnabled(count() > 0);
    m_clear_action->setEnabled(count() > 0);
    m_execute_action->setEnabled(m_execute_allowed && check_valid_svf_command());
}

void PGMTQ_SESSION_LOG::contextMenuEvent(QContextMenuEvent* event)
{
    // The actions are refreshed just before the menu opens, since the current line, the number of
    // lines and m_execute_allowed may have changed since it was last shown.
    zui_run_guarded([&] {
        update_actions();
        m_context_menu->exec(event->globalPos());
    });
}

// Logs one chain test: the verdict first, then the devices. The verdict reports detected, which
// leaves out dummies, while count stays the full length of both arrays. USERCODEs are read only
// for the two good results; otherwise an empty vector makes list_devices omit them.
void PGMTQ_SESSION_LOG::update_session_log(PGMTQ_CHAIN_ERROR err, uint32_t count, VJI_DEVICE* device_list,
                                           QString* devices_name, int iteration)
{
    unsigned detected = 0;
    for (uint32_t i = 0; i < count; ++i)
        detected += is_dummy(device_list[i]) ? 0 : 1;
    add_result(err, count, device_list, devices_name, iteration, detected);
    const bool good = err == PGMTQ_CHAIN_GOOD || err == PGMTQ_CHAIN_GOOD_CONSISTENT;
    list_devices(count, device_list, devices_name, good ? read_usercodes(count, device_list) : std::vector<uint32_t>());
}

void PGMTQ_SESSION_LOG::add_result(PGMTQ_CHAIN_ERROR err, uint32_t count, VJI_DEVICE* device_list,
                                   QString* devices_name, int iteration, unsigned detected)
{
    const int found = int(detected);
    switch (err)
    {
    case PGMTQ_CHAIN_GOOD:
        m_verdict_id = add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_INTEGRITY_GOOD(found), PGMTQ_LOG_INFO);
        break;
    case PGMTQ_CHAIN_GOOD_CONSISTENT:
        add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_ITERATION_NUMBER(iteration), PGMTQ_LOG_INFO);
        m_verdict_id = add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_INTEGRITY_GOOD_CONSISTENCE(found), PGMTQ_LOG_INFO);
        break;
    case PGMTQ_CHAIN_VCC:
    case PGMTQ_CHAIN_GND:
    {
        const bool vcc = err == PGMTQ_CHAIN_VCC;
        // A fault with a positive iteration is first reported as an inconsistency with its
        // iteration number, both as warnings, before the error verdict.
        if (iteration > 0)
        {
            add_msg(MSG_PGMTQ::E::JTAG_DEBUGGER_INTEGRITY_INCONSISTENCE(), PGMTQ_LOG_WARNING);
            add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_ITERATION_NUMBER(iteration), PGMTQ_LOG_WARNING);
        }
        m_verdict_id = add_msg(MSG_PGMTQ::E::JTAG_DEBUGGER_INTEGRITY_INCOMPLETE(), PGMTQ_LOG_ERROR);
        // Must come before device_list[0] is read below. With no devices the message tells only
        // which level was seen at TDI: 1's for VCC, 0's for GND.
        if (count == 0)
        {
            add_msg(vcc ? MSG_PGMTQ::I::JTAG_DEBUGGER_NO_DEVICE("1's", "")
                        : MSG_PGMTQ::I::JTAG_DEBUGGER_NO_DEVICE(
                              "0's", " Make sure the JTAG cable is not connected at wrong orientation."),
                    PGMTQ_LOG_ERROR);
            break;
        }
        // devices_name may be null; otherwise it points at the first device's display name, which
        // is the one wanted here.
        const std::string first = listed_name(device_list[0], devices_name);
        add_msg(vcc ? MSG_PGMTQ::E::JTAG_DEBUGGER_INTEGRITY_VCC(first) : MSG_PGMTQ::E::JTAG_DEBUGGER_INTEGRITY_GND(first),
                PGMTQ_LOG_ERROR);
        add_msg(MSG_PGMTQ::E::JTAG_DEBUGGER_INTEGRITY_TMS_TCK(first), PGMTQ_LOG_ERROR);
        add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_NO_DETECTED_DEVICE(found), PGMTQ_LOG_INFO);
        break;
    }
    case PGMTQ_CHAIN_UNCERTAIN:
        m_verdict_id = add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_INTEGRITY_UNCERTAIN(found), PGMTQ_LOG_WARNING);
        break;
    case PGMTQ_CHAIN_INITIAL:
        m_verdict_id = add_msg(MSG_PGMTQ::E::JTAG_DEBUGGER_FAIL_INITIAL_CHAIN(), PGMTQ_LOG_ERROR);
        break;
    default:
        break;
    }
}

// Empty when the chain has a device whose instruction length is unknown
// (or a one-bit tap): then no USERCODE is read.
std::vector<uint32_t> PGMTQ_SESSION_LOG::read_usercodes(uint32_t count, VJI_DEVICE* device_list)
{
    if (count == 0)
        return {};
    for (uint32_t i = 0; i < count; ++i)
        if (device_list[i].instruction_length < 2)
            return {};
    std::vector<uint32_t> words(pgmtq_usercode_words(count), 0);
    uint32_t* data = words.data();
    // The receiver fills the local buffer through data, so it has to run before emit returns, as a
    // direct connection does. A queued call would find both the pointer and the vector gone.
    emit emit_request_usercode(int(count), device_list, &data);
    return words;
}

// Adds one line per real device. The usercodes are indexed by chain position with dummies
// included, unlike the position number shown.
void PGMTQ_SESSION_LOG::list_devices(uint32_t count, VJI_DEVICE* device_list, QString* devices_name,
                                     const std::vector<uint32_t>& usercodes)
{
    const bool with_codes = !usercodes.empty();
    int dummies = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string text = listed_name(device_list[i], devices_name ? &devices_name[i] : nullptr);
        if (pgmtq_is_dummy_part_name(text.c_str()))
        {
            ++dummies;
            continue;
        }
        // No name came from the record or the display list, so one is looked up by device id. Such
        // a device gets "-" in place of a USERCODE.
        if (text.empty())
        {
            DWORD id = device_list[i].device_id;
            std::unique_ptr<VJI_DEVICE[]> found(find_vji_device_from_id(1, &id));
            text = upper(found[0].device_name ? found[0].device_name : "");
            if (with_codes)
                text += "  (USERCODE: - )";
        }
        else if (with_codes)
        {
            // Stays "- " when the code was not read; otherwise it is padded to eight hex digits,
            // so 0x1A shows as 0x0000001A.
            char code[16] = "- ";
            if (!pgmtq_usercode_unread(usercodes.data(), count, i))
                snprintf(code, sizeof code, "0x%.8X", usercodes[i]);
            text += std::string("  (USERCODE: ") + code + ")";
        }
        // Numbers start at 1 and close up over dummies: in a chain of dummy, A, B, device A has i
        // = 1 and dummies = 1 and is shown as Device 1, B as Device 2.
        add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_DEVICE_POSITION_NAME(int(i) + 1 - dummies, text), PGMTQ_LOG_INFO);
    }
}
