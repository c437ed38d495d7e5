/*
 * Shows the parent dialog's list of cables in a table and a combo box, and keeps the chosen cable,
 * its clock fields and the parent's record of the choice in step. The list, the chosen id and the
 * chosen row belong to the parent; fill() rebuilds both widgets from the list. Box entry 0 stands
 * for no hardware, and the handlers take entry n for list element n - 1. A choice made in the box,
 * by a double click or after adding a cable ends in on_select_hardware(), which records it and
 * then reads the clock settings from the cable under a chain lock.
 */
#include "pgmwq_jtag_hardware_tab.h"

#include "genutil.h"
#include "jtagengine.h"
#include "pgmwq_add_hardware_dlg.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_jtag_setup_dlg.h"
#include "pgmwq_msgs.h"

#include <appframe.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

const QString PGMWQ_NO_HARDWARE_STR = "No Hardware";
const char* const PGMWQ_LOCAL_STR = "Local";
// How long a call waits for a chain that is held elsewhere: 10000 ms, ten seconds.
const unsigned chain_lock_ms = 10000;

// The chain lock of one call, let go however the call ends.
class CHAIN_LOCK
{
public:
    // m_locked records whether the lock was gained. Callers test the object and give up when it is
    // false, and the destructor unlocks only what was locked.
    explicit CHAIN_LOCK(VJI_CHAIN* chain) : m_chain(chain), m_locked(vji_lock_chain(chain, chain_lock_ms) == VJI_NO_ERROR) {}
    ~CHAIN_LOCK()
    {
        if (m_locked)
            vji_unlock_chain(m_chain);
    }
    // A copy would unlock the same chain a second time.
    CHAIN_LOCK(const CHAIN_LOCK&) = delete;
    CHAIN_LOCK& operator=(const CHAIN_LOCK&) = delete;
    explicit operator bool() const { return m_locked; }

private:
    VJI_CHAIN* m_chain;
    bool m_locked;
};

// Sets a flag for the time of a scope, also when it unwinds.
class FLAG_SCOPE
{
public:
    explicit FLAG_SCOPE(bool& flag) : m_flag(flag) { m_flag = true; }
    // Sets false and not the former value, so two scopes on the same flag must not be nested.
    ~FLAG_SCOPE() { m_flag = false; }
    FLAG_SCOPE(const FLAG_SCOPE&) = delete;
    FLAG_SCOPE& operator=(const FLAG_SCOPE&) = delete;

private:
    bool& m_flag;
};

// The maximum is the size hint of the text, so the label takes no spare width in the grid from the
// field beside it.
QLabel* sized_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMaximumSize(label->sizeHint());
    return label;
}

// Compares just the length of the prefix and ignores case, so "masterlancer" is found at the start
// of "MasterLancer".
bool begins_with(const std::string& text, const char* prefix)
{
    return gen_strnicmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// What the user reads when the server refused a cable.
const char* add_failure_reason(VJI_ERROR code)
{
    switch (code)
    {
    case 36:
        return "Already in use";
    case 81:
        return "Network Down";
    case 82:
        return "Server Error";
    case 83:
        return "Out of Memory";
    case 84:
        return "Bad Port";
    default:
        return "Unknown";
    }
}

}  // namespace

PGMWQ_JTAG_HARDWARE_TAB::PGMWQ_JTAG_HARDWARE_TAB(PGMWQ_JTAG_SETUP_DLG* setup_dlg, QWidget* parent)
    : QWidget(parent), m_parent(setup_dlg)
{
    m_add_button = new QPushButton(tr("Add Hardware..."), this);
    // Push buttons in a dialog are auto-default, so Return, pressed in the frequency edit for
    // example, could otherwise open the add dialog.
    m_add_button->setAutoDefault(false);
    m_hardware_box = new QComboBox(this);
    m_hardware_box->setEditable(false);
    m_frequency_edit = new QLineEdit(this);
    // While the text is empty or outside 1 to 24000000 the line edit holds back editingFinished,
    // so on_select_frequency() is not called with such a value.
    m_frequency_edit->setValidator(new QIntValidator(1, 24000000, m_frequency_edit));
    m_hardware_table = new QTableWidget(0, 3, this);
    m_remove_button = new QPushButton(tr("Remove Hardware"), this);
    m_remove_button->setEnabled(false);
    m_auto_adjust_box = new QCheckBox(tr("Auto-adjust frequency at chain scanning"), this);
    m_auto_adjust_box->setEnabled(false);
    build_layout();
    connect_controls();
    // Comes last because it fills the widgets made above and may select a cable at once. The
    // parent's hardware list must already be there, as it is walked here.
    common_init();
}

PGMWQ_JTAG_HARDWARE_TAB::~PGMWQ_JTAG_HARDWARE_TAB() = default;

void PGMWQ_JTAG_HARDWARE_TAB::build_layout()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select a programming hardware setup to use when programming devices. This "
                                    "programming <br>hardware setup applies only to the current programmer window."),
                                 this));
    layout->addWidget(pgmwq_sunken_line(this));
    auto* grid = new QGridLayout;
    grid->addWidget(sized_label(tr("Currently selected hardware: "), this), 0, 0);
    grid->addWidget(m_hardware_box, 0, 1, 1, 2);
    grid->addWidget(sized_label(tr("Hardware frequency: "), this), 1, 0);
    grid->addWidget(m_frequency_edit, 1, 1);
    grid->addWidget(sized_label(tr("Hz"), this), 1, 2);
    grid->addWidget(m_auto_adjust_box, 2, 1);
    layout->addLayout(grid);

    layout->addWidget(pgmwq_table_group(tr("Available hardware items"), m_hardware_table, {m_add_button, m_remove_button}, this));

    m_hardware_table->setHorizontalHeaderLabels({tr("Hardware"), tr("Server"), tr("Port")});
    m_hardware_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_hardware_table->verticalHeader()->hide();
    m_hardware_table->setShowGrid(false);
    m_hardware_table->setColumnWidth(0, 200);
    m_hardware_table->setColumnWidth(1, 75);
    m_hardware_table->setColumnWidth(2, 75);
    m_hardware_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_hardware_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_hardware_table->verticalHeader()->setDefaultSectionSize(14);
}

void PGMWQ_JTAG_HARDWARE_TAB::connect_controls()
{
    const auto link = [this](const QObject* sender, const char* signal, const char* slot) {
        PGMWQ_CONNECT(sender, signal, this, slot);
    };
    link(m_add_button, SIGNAL(clicked()), SLOT(on_add_hardware()));
    link(m_remove_button, SIGNAL(clicked()), SLOT(on_remove_hardware()));
    // activated is emitted for a choice by the user, not for setCurrentIndex(). Code that sets the
    // index therefore calls on_select_hardware() itself when the choice is to take effect.
    link(m_hardware_box, SIGNAL(activated(int)), SLOT(on_select_hardware()));
    link(m_frequency_edit, SIGNAL(editingFinished()), SLOT(on_select_frequency()));
    link(m_auto_adjust_box, SIGNAL(stateChanged(int)), SLOT(on_auto_adjust_check()));
    // Selection changes and clicks both lead to mouse_click(), so the Remove button also follows a
    // selection moved by the keyboard.
    link(m_hardware_table, SIGNAL(itemSelectionChanged()), SLOT(mouse_click()));
    link(m_hardware_table, SIGNAL(clicked(QModelIndex)), SLOT(mouse_click()));
    link(m_hardware_table, SIGNAL(doubleClicked(QModelIndex)), SLOT(mouse_double_click()));
}

void PGMWQ_JTAG_HARDWARE_TAB::clear_table()
{
    m_hardware_table->clearContents();
    // clearContents() deletes the items but leaves the rows. They go from the last to the first,
    // so that a removal does not renumber those still to come.
    for (int row = m_hardware_table->rowCount() - 1; row >= 0; --row)
        m_hardware_table->removeRow(row);
}

// Gives "ByteLancer [LPT1]" for a local cable and "ByteLancer on lab1 [LPT1]" for one on the
// server lab1. add_network_cable() and add_local_cable() build the same forms themselves to find a
// new cable in the box, so a change here must be made there too.
QString PGMWQ_JTAG_HARDWARE_TAB::entry_text(const VJI_HARDWARE& record, int index) const
{
    QString text = QString::fromLocal8Bit(record.hw_name);
    if (!m_parent->is_local(index))
        text += " on " + QString::fromLocal8Bit(record.server);
    return text + " [" + QString::fromLocal8Bit(record.port) + "]";
}

void PGMWQ_JTAG_HARDWARE_TAB::fill()
{
    // Removing rows can change the selection, and mouse_click() would then look up rows of a
    // half-built table in the parent's list. The box needs no blocker, since its activated signal
    // does not come from code.
    const QSignalBlocker blocker(m_hardware_table);
    clear_table();
    m_hardware_box->clear();
    m_hardware_box->addItem(PGMWQ_NO_HARDWARE_STR);
    for (int i = 0; i < m_parent->m_hardware_count; ++i)
    {
        VJI_HARDWARE& record = m_parent->m_hardware[size_t(i)];
        if (!record.hw_name)
            continue;
        // The name goes into the parent's record itself, so the cell below has a text to show. The
        // literal lives as long as the program, so the pointer stays valid.
        if (!record.server)
            record.server = PGMWQ_LOCAL_STR;
        // A serial cable's port carries "@baud"; the dialog shows the port
        // alone, on its own copy of the text.
        if (begins_with(record.hw_name, "MasterLancer") && std::strchr(record.port, '@'))
            record.port = m_parent->keep_text(std::string(record.port, std::strchr(record.port, '@')));
        const int row = m_hardware_table->rowCount();
        m_hardware_table->insertRow(row);
        const char* cells[] = {record.hw_name, record.server, record.port};
        for (int column = 0; column < 3; ++column)
        {
            auto* item = new QTableWidgetItem(QString::fromLocal8Bit(cells[column]));
            // Only the first column can be selected. mouse_click() relies on this when it asks for
            // column 0, and on_remove_hardware() when it takes each selected item for one cable.
            item->setFlags(column == 0 ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
            m_hardware_table->setItem(row, column, item);
        }
        m_hardware_box->addItem(entry_text(record, i));
    }
}

void PGMWQ_JTAG_HARDWARE_TAB::common_init()
{
    fill();
    int found = -1;
    const char* initial = m_parent->m_initial_hardware_name;
    // A cable matches by the parent's hardware id or by a non-empty initial name. The loop does
    // not stop at a match, so the last one counts: with matches at 0 and 2, found ends as 2 and
    // box entry 3 is set.
    for (int i = 0; i < m_parent->m_hardware_count; ++i)
    {
        const VJI_HARDWARE& record = m_parent->m_hardware[size_t(i)];
        if (!record.hw_name)
            continue;
        if (record.persistent_id == m_parent->m_hardware_id || (initial && *initial && std::strcmp(record.hw_name, initial) == 0))
            found = i;
    }
    if (found < 0)
    {
        // Only the box is set; on_select_hardware() is not called, so the parent's choice stays as
        // it was.
        m_hardware_box->setCurrentIndex(0);
        return;
    }
    m_parent->m_selected_row = found;
    m_hardware_box->setCurrentIndex(found + 1);
    on_select_hardware();
}

// The entry is remembered by its text, because a rebuilt list can give the same cable another
// index. If the text is gone, the box falls back to "No Hardware". on_select_hardware() is not run
// here, so the parent's choice and the clock fields are left alone.
void PGMWQ_JTAG_HARDWARE_TAB::refresh_hardware_table()
{
    const QString current = m_hardware_box->currentText();
    fill();
    const int index = m_hardware_box->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_hardware_box->setCurrentIndex(index < 0 ? 0 : index);
}

// Entry 3 gives list element 2. Entry 0, an empty box (-1), an entry past the list and a record
// without a name all give null, which callers take as nothing to act on.
VJI_HARDWARE* PGMWQ_JTAG_HARDWARE_TAB::current_record()
{
    const int entry = m_hardware_box->currentIndex();
    if (entry <= 0 || entry > m_parent->m_hardware_count)
        return nullptr;
    VJI_HARDWARE* record = &m_parent->m_hardware[size_t(entry - 1)];
    return record->hw_name ? record : nullptr;
}

// A text that is not in the box changes nothing, and the earlier choice stands.
void PGMWQ_JTAG_HARDWARE_TAB::select_entry(const QString& text)
{
    const int index = m_hardware_box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    m_hardware_box->setCurrentIndex(index);
    on_select_hardware();
}

void PGMWQ_JTAG_HARDWARE_TAB::on_select_hardware()
{
    zui_run_guarded([this] {
        const int entry = m_hardware_box->currentIndex();
        if (entry < 0)
            return;
        if (entry == 0)
        {
            m_parent->clear_choice();
            m_hardware_table->setCurrentItem(nullptr);
            change_hardware_frequency(nullptr, 0);
            return;
        }
        VJI_HARDWARE* record = current_record();
        if (!record)
            return;
        m_parent->m_selected_row = entry - 1;
        m_parent->m_hardware_id = record->persistent_id;
        update_parant_hw_name_selected_property(record->chain_id);
        // The table's signals are not blocked here: a changed selection runs mouse_click(), which
        // sets the Remove button for this cable.
        m_hardware_table->setCurrentCell(entry - 1, 0);
        change_hardware_frequency(record, entry - 1);
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::update_parant_hw_name_selected_property(VJI_CHAIN* vji_chain_id)
{
    VJI_ERROR error = VJI_NO_ERROR;
    m_parent->set_current_hardware_name(vji_chain_id ? JAPI::get_hardware_name(vji_chain_id, error, true) : nullptr);
}

void PGMWQ_JTAG_HARDWARE_TAB::clear_clock_fields()
{
    // Unchecking the box emits stateChanged while the box may still be enabled. By then the combo
    // box can already stand on the next cable, so without the blocker on_auto_adjust_check() would
    // switch auto-adjust off on that cable.
    const QSignalBlocker blocker(m_auto_adjust_box);
    m_frequency_edit->clear();
    m_frequency_edit->setEnabled(false);
    m_auto_adjust_box->setChecked(false);
    m_auto_adjust_box->setEnabled(false);
}

// Learns whether a parameter can be set by writing back the value just read, which leaves the
// setting as it was. If the read fails, nothing is written, the result is empty and writable is
// false. The caller holds the chain lock, so that read and write belong together.
std::optional<unsigned> PGMWQ_JTAG_HARDWARE_TAB::probe(VJI_CHAIN* chain, const char* name, bool& writable)
{
    unsigned value = 0;
    writable = false;
    if (vji_get_parameter(chain, name, &value) != VJI_NO_ERROR)
        return std::nullopt;
    writable = vji_set_parameter(chain, name, value) == VJI_NO_ERROR;
    return value;
}

void PGMWQ_JTAG_HARDWARE_TAB::change_hardware_frequency(VJI_HARDWARE* hardware, int row)
{
    (void)row;
    // Cleared before anything can fail, so that without hardware, without the lock or without an
    // answer from the cable the fields are empty and disabled and do not show the previous cable's
    // values.
    clear_clock_fields();
    if (!hardware)
        return;
    CHAIN_LOCK lock(hardware->chain_id);
    if (!lock)
        return;
    bool writable = false;
    if (std::optional<unsigned> clock = probe(hardware->chain_id, "JtagClock", writable))
    {
        // setText() does not emit editingFinished, so showing the clock does not write it back to
        // the cable.
        m_frequency_edit->setText(QString::number(*clock));
        m_frequency_edit->setEnabled(writable);
    }
    // Showing the cable's switch is no change by the user.
    const QSignalBlocker blocker(m_auto_adjust_box);
    // writable can be used again because probe() sets it to false before it reads; the answer for
    // the clock does not carry over.
    if (std::optional<unsigned> adjust = probe(hardware->chain_id, "JtagClockAutoAdjust", writable))
    {
        m_auto_adjust_box->setChecked(*adjust != 0);
        m_auto_adjust_box->setEnabled(writable);
    }
}

void PGMWQ_JTAG_HARDWARE_TAB::on_select_frequency()
{
    zui_run_guarded([this] {
        VJI_HARDWARE* record = current_record();
        // The edit is enabled only when the cable let its clock be set, so a disabled one means
        // there is nothing to write.
        if (!record || !m_frequency_edit->isEnabled())
            return;
        const unsigned frequency = m_frequency_edit->text().toUInt();
        CHAIN_LOCK lock(record->chain_id);
        if (!lock)
            return;
        // The result is kept and looked at only after the edit was refreshed, because the
        // internal-error report does not return.
        const VJI_ERROR error = vji_set_parameter(record->chain_id, "JtagClock", frequency);
        // The edit shows what the cable holds, also when it refused the value.
        unsigned clock = 0;
        if (vji_get_parameter(record->chain_id, "JtagClock", &clock) == VJI_NO_ERROR)
            m_frequency_edit->setText(QString::number(clock));
        if (error != VJI_NO_ERROR)
            PGMWQ_INTERNAL_ERROR("vji_set_parameter(hardware[hw_sel].chain_id, \"JtagClock\", frequency) == VJI_NO_ERROR",
                                 "pgmwq_jtag_hardware_tab");
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::on_auto_adjust_check()
{
    zui_run_guarded([this] {
        VJI_HARDWARE* record = current_record();
        // As with the frequency, a disabled box stands for a switch that the cable does not have
        // or does not let be set.
        if (!record || !m_auto_adjust_box->isEnabled())
            return;
        CHAIN_LOCK lock(record->chain_id);
        if (!lock)
            return;
        const bool enable = m_auto_adjust_box->isChecked();
        if (vji_set_parameter(record->chain_id, "JtagClockAutoAdjust", enable ? 1 : 0) != VJI_NO_ERROR)
            PGMWQ_INTERNAL_ERROR(
                "vji_set_parameter(hardware[hw_sel].chain_id, \"JtagClockAutoAdjust\", enable ? 1 : 0) == VJI_NO_ERROR",
                "pgmwq_jtag_hardware_tab");
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::mouse_click()
{
    zui_run_guarded([this] {
        // While on_remove_hardware() works, the table and the parent's list need not match, so
        // selection changes in that time are ignored. It disables the Remove button itself.
        if (m_removing)
            return;
        QTableWidgetItem* item = m_hardware_table->currentItem();
        bool removable = false;
        if (item && item->column() == 0 && item->row() < m_parent->m_hardware_count)
        {
            // Decided on what the client said of the cable, not on the text
            // the table shows for its server.
            const VJI_HARDWARE& record = m_parent->m_hardware[size_t(item->row())];
            // A cable on another server, or one whose features mark it as fixed, leaves the button
            // disabled.
            removable = m_parent->is_local(item->row()) && !(record.features & VJI_FEATURE_FIXED);
        }
        m_remove_button->setEnabled(removable);
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::mouse_double_click()
{
    zui_run_guarded([this] {
        // A double click with nothing selected is taken as a wish to add a cable; otherwise the
        // current row becomes the choice.
        if (m_hardware_table->selectedItems().isEmpty())
        {
            on_add_hardware();
            return;
        }
        const int row = m_hardware_table->currentRow();
        if (row < 0 || row >= m_parent->m_hardware_count || !m_parent->m_hardware[size_t(row)].hw_name)
            return;
        m_hardware_box->setCurrentIndex(row + 1);
        on_select_hardware();
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::on_remove_hardware()
{
    zui_run_guarded([this] {
        VFCQ_WAIT_CURSOR wait;
        // The flag stays set to the end of the lambda and so covers the refresh below, which is
        // where the table can lose its selection.
        FLAG_SCOPE removing(m_removing);
        for (QTableWidgetItem* item : m_hardware_table->selectedItems())
        {
            const int row = item->row();
            std::unique_ptr<MSG_D> line(MSG_PGMWQ::DEBUG_MSG("Index of selected item = %d", row));
            line->post();
            if (row >= m_parent->m_hardware_count || !m_parent->is_local(row))
                continue;
            // The parent's chosen row has to follow the removal. With row 3 chosen, removing row 1
            // makes it 2, removing row 3 clears the choice and removing row 4 changes nothing. A
            // refused removal leaves it alone.
            if (vji_remove_hardware(m_parent->m_hardware[size_t(row)].chain_id) != VJI_NO_ERROR)
                pgmwq_show_and_delete(MSG_PGMWQ::O::ILLEGAL_HARDWARE_REMOVE());
            else if (row == m_parent->m_selected_row)
                m_parent->clear_choice();
            else if (row < m_parent->m_selected_row)
                --m_parent->m_selected_row;
        }
        m_remove_button->setEnabled(false);
        // The refresh waits until the loop is done, since the rows of the selected items refer to
        // the list as it was before.
        m_parent->refresh_jtag_setup();
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::on_add_hardware()
{
    zui_run_guarded([this] {
        PGMWQ_ADD_HARDWARE_DLG dialog(m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
        VFCQ_WAIT_CURSOR wait;
        // The network type needs a server and a password and goes through the parent's server
        // list; other types are added as local cables, and an empty type adds nothing.
        if (dialog.m_hardware_type == "EthernetLancer")
            add_network_cable(dialog.m_hardware_type, dialog.m_port, dialog.m_server_name, dialog.m_server_password);
        else if (!dialog.m_hardware_type.empty())
            add_local_cable(dialog.m_hardware_type, dialog.m_port, dialog.m_baud_rate);
    });
}

void PGMWQ_JTAG_HARDWARE_TAB::add_network_cable(const std::string& type, const std::string& port,
                                                const QString& server, const QString& password)
{
    const std::string server_name = server.toLocal8Bit().toStdString();
    m_parent->add_server(server_name, password.toLocal8Bit().toStdString(), port);
    // Spelt as entry_text() spells a cable on another server, for example "EthernetLancer on lab1
    // [1]". If no such entry turned up in the box, select_entry() leaves the choice alone.
    select_entry(QString::fromLocal8Bit((type + " on " + server_name + " [" + port + "]").c_str()));
}

void PGMWQ_JTAG_HARDWARE_TAB::add_local_cable(const std::string& type, std::string port, const std::string& baud)
{
    // Built before the baud rate is joined to the port, because fill() shows the port without it.
    // With port COM1 and baud 115200 the client gets "COM1@115200", while the entry to look for is
    // "MasterLancer [COM1]".
    const std::string entry = type + " [" + port + "]";
    if (begins_with(type, "masterlancer"))
        port += "@" + baud;
    // The fields not set below stay zero or null. The record borrows the text of type and port, so
    // port has to be complete before its c_str() is taken: appending later could move the text.
    VJI_HARDWARE record{};
    record.hw_name = type.c_str();
    record.device_name = type.c_str();
    record.port = port.c_str();
    const VJI_ERROR error = vji_add_hardware(&record);
    if (error != VJI_NO_ERROR)
        pgmwq_show_and_delete(MSG_PGMWQ::O::ILLEGAL_HARDWARE(add_failure_reason(error)));
    // Runs after a refusal too, so the lists are brought up to date in either case; only the
    // selection below is left out then.
    m_parent->refresh_jtag_setup();
    m_remove_button->setEnabled(false);
    if (error != VJI_NO_ERROR)
        return;
    std::vector<std::string> candidates = {entry};
    // This one type in the add dialog can appear in the list under any of three names. With port
    // LPT1 the box is searched for "ByteLancer [LPT1]", then "ByteLancerMV [LPT1]", then
    // "ByteLancer II [LPT1]".
    if (gen_stricmp(type.c_str(), "ByteLancerMV or ByteLancer II") == 0)
        candidates = {"ByteLancer [" + port + "]", "ByteLancerMV [" + port + "]", "ByteLancer II [" + port + "]"};
    // The first candidate in the box is selected; when none is there, the earlier choice stays.
    for (const std::string& candidate : candidates)
        if (m_hardware_box->findText(QString::fromLocal8Bit(candidate.c_str()), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        {
            select_entry(QString::fromLocal8Bit(candidate.c_str()));
            return;
        }
}
