// The pin state table: layout, filling and writing back, the device choice
// through the programmer window's device dialog, and the button rules.
#include "cseq_widget.h"

#include "appframe.h"
#include "cseq.h"
#include "cseq_combobox_delegate.h"
#include "cseq_lineedit_delegate.h"
#include "cseq_msgs.h"
#include "pgm_jtag_bsr.h"
#include "pgme_programmer.h"
#include "progdata.h"
#include "threads.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const char k_source[] = "cseq_widget";
constexpr int ROW_HEIGHT = 18;
// Qt::UserRole is the first role Qt leaves to applications. Here it holds the bool that
// create_table_item stores and on_table_selection_changed reads back to decide on the Change State
// button.
constexpr int EDITABLE_ROLE = Qt::UserRole;

// The programmer window's device dialog, reached by name at run time.
using EXPORT_DEVICE_DLG = bool (*)(const QString&, const PGM_DEVICE**, bool, bool*);

// A read-only field that reads as a label.
void make_label_like(QLineEdit* field)
{
    field->setReadOnly(true);
    QPalette palette = field->palette();
    // A default-constructed QPalette is the application's palette, so the field's background takes
    // the window colour instead of the usual input white.
    palette.setBrush(QPalette::All, QPalette::Base, QPalette().brush(QPalette::Window).color());
    field->setPalette(palette);
}

}  // namespace

// The two delegates get no parent here, because a view does not own its delegates; the destructor
// deletes them.
CSEQ_WIDGET::CSEQ_WIDGET(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags),
      m_device_edit(new QLineEdit(this)),
      m_file_edit(new QLineEdit(this)),
      m_table(new QTableWidget(0, 3, this)),
      m_select_device_button(new QPushButton(tr("Select Device..."), this)),
      m_open_file_button(new QPushButton(tr("Open IPS File..."), this)),
      m_change_name_button(new QPushButton(tr("Change Name"), this)),
      m_change_state_button(new QPushButton(tr("Change State"), this)),
      m_save_button(new QPushButton(tr("Save"), this)),
      m_save_as_button(new QPushButton(tr("Save As..."), this)),
      m_close_button(new QPushButton(tr("Close"), this)),
      m_name_delegate(new CSEQ_LINEEDIT_DELEGATE()),
      m_state_delegate(new CSEQ_COMBOBOX_DELEGATE()),
      m_file_name(CSEQ_UNTITLE_FILE_STR)
{
    build_layout();
    m_table->setItemDelegateForColumn(NAME_COLUMN, m_name_delegate);
    m_table->setItemDelegateForColumn(STATE_COLUMN, m_state_delegate);
    connect_controls();
    // m_element is still null here, so this first call fills no rows and just sets the buttons and
    // names. After borrow_element the caller runs common_init again to show the lent element.
    common_init();
}

CSEQ_WIDGET::~CSEQ_WIDGET()
{
    // The table goes with the widget's children, after the delegates; it
    // must not reach them meanwhile.
    m_table->setItemDelegateForColumn(NAME_COLUMN, nullptr);
    m_table->setItemDelegateForColumn(STATE_COLUMN, nullptr);
    delete m_name_delegate;
    delete m_state_delegate;
    // A borrowed element still belongs to its lender; one taken by select_device is deleted here,
    // and a null one is harmless to delete.
    if (!m_element_borrowed)
        delete m_element;
}

void CSEQ_WIDGET::build_layout()
{
    make_label_like(m_device_edit);
    make_label_like(m_file_edit);
    auto* grid = new QGridLayout();
    auto* device_label = new QLabel(tr("Device: "), this);
    device_label->setFixedWidth(75);
    grid->addWidget(device_label, 0, 0);
    grid->addWidget(m_device_edit, 0, 1);
    grid->addWidget(new QLabel(tr("File name: "), this), 1, 0);
    grid->addWidget(m_file_edit, 1, 1);
    // The table sits in row 2 and spans both columns, under the labels and their fields.
    grid->addWidget(m_table, 2, 0, 1, 2);

    m_table->setHorizontalHeaderLabels({tr("Pin"), tr("Name"), tr("ISP CLAMP State")});
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(true);
    m_table->verticalHeader()->hide();
    // Rows are 18 pixels high, whatever the style's smallest section says.
    m_table->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
    m_table->setColumnWidth(PIN_COLUMN, 50);
    m_table->setColumnWidth(NAME_COLUMN, 100);
    m_table->setColumnWidth(STATE_COLUMN, 200);
    m_table->setMinimumWidth(350);

    auto* buttons = new QVBoxLayout();
    for (QPushButton* button : {m_select_device_button, m_open_file_button, m_change_name_button,
                                m_change_state_button, m_save_button, m_save_as_button, m_close_button})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    // Stretch 1 against 0 gives extra width to the table's side, while the button column keeps its
    // own width.
    layout->addLayout(grid, 1);
    layout->addLayout(buttons, 0);
    setLayout(layout);
    setMinimumSize(sizeHint());
}

void CSEQ_WIDGET::connect_controls()
{
    connect(m_select_device_button, &QPushButton::clicked, this, &CSEQ_WIDGET::on_select_device);
    connect(m_open_file_button, &QPushButton::clicked, this, &CSEQ_WIDGET::on_ips_file);
    connect(m_save_button, &QPushButton::clicked, this, &CSEQ_WIDGET::on_save);
    connect(m_save_as_button, &QPushButton::clicked, this, &CSEQ_WIDGET::on_save_as);
    connect(m_change_name_button, &QPushButton::clicked, this, &CSEQ_WIDGET::on_change_name);
    connect(m_change_state_button, &QPushButton::clicked, this, &CSEQ_WIDGET::on_change_state);
    connect(m_close_button, &QPushButton::clicked, this, &CSEQ_WIDGET::reject);
    connect(m_table, &QTableWidget::currentCellChanged, this, &CSEQ_WIDGET::on_table_selection_changed);
    // itemChanged is also emitted when code puts an item in, so on_edited runs during fill_table
    // too; m_filling tells the two cases apart.
    connect(m_table, &QTableWidget::itemChanged, this, &CSEQ_WIDGET::on_edited);
}

void CSEQ_WIDGET::common_init()
{
    // fill_table raises an internal error without an element or a register description, so both
    // are tested first. It must run before the button settings below, because each item it inserts
    // enables Save through on_edited.
    if (m_element != nullptr && m_element->get_jtag_bsr() != nullptr)
        zui_run_guarded([this] { fill_table(); });
    m_select_device_button->setEnabled(m_can_select_device);
    m_open_file_button->setEnabled(m_can_select_device);
    m_save_as_button->setEnabled(m_can_save_as);
    m_change_name_button->setEnabled(false);
    m_change_state_button->setEnabled(false);
    m_save_button->setEnabled(false);
    m_device_edit->setText(m_device_name);
    m_file_edit->setText(m_file_name);
}

// Sets fields only: the table, the buttons and the two name fields stay as they were until
// common_init runs. With a null element the widget owns its later choices, since
// m_element_borrowed stays false.
void CSEQ_WIDGET::borrow_element(PGM_CHAIN_ELEMENT* element, const QString& device_name, const QString& file_name)
{
    m_element = element;
    m_device_name = device_name;
    m_file_name = file_name;
    m_can_save_as = element != nullptr;
    m_element_borrowed = element != nullptr;
    m_can_select_device = element == nullptr;
}

QTableWidgetItem* CSEQ_WIDGET::create_table_item(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    // The flag stops editing in place, and the role below repeats the same answer for the button
    // rule. The item is in no table yet, so setting its data emits no itemChanged.
    item->setFlags(editable ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                            : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(EDITABLE_ROLE, editable);
    return item;
}

// Upper and lower case share one text, so a cell read as 'z' shows as "Tri-state" and is written
// back as 'Z' by save_to_element. A character such as 'X' is shown as "X", matches no state there
// and so keeps its setting.
QString CSEQ_WIDGET::state_text(char setting)
{
    switch (setting)
    {
    case '0':
        return CSEQ_LOW_STR;
    case '1':
        return CSEQ_HIGH_STR;
    case 'S':
    case 's':
        return CSEQ_SAMPLE_STR;
    case 'Z':
    case 'z':
        return CSEQ_TRI_STATE_STR;
    default:
        return QString(QLatin1Char(setting));
    }
}

// Row i shows register cell i, and save_to_element relies on that order, so the rows must not be
// sorted or moved. Both checks come before the table is cleared, so an internal error there leaves
// the old rows in place.
void CSEQ_WIDGET::fill_table()
{
    if (m_element == nullptr)
        CSEQ_INTERNAL_ERROR("no element", k_source);
    const PGM_JTAG_BSR* bsr = m_element->get_jtag_bsr();
    if (bsr == nullptr)
        CSEQ_INTERNAL_ERROR("no jtag bsr", k_source);
    // Must be set before the first setItem and cleared after the last; otherwise the filling
    // itself would count as unsaved edits.
    m_filling = true;
    clear_table();
    for (unsigned i = 0; i < bsr->n_bsr_cells(); ++i)
    {
        const int row = int(i);
        m_table->insertRow(row);
        m_table->setRowHeight(row, ROW_HEIGHT);
        m_table->setItem(row, PIN_COLUMN, create_table_item(QString::fromUtf8(bsr->get_pin_name(i).c_str()), false));
        m_table->setItem(row, NAME_COLUMN, create_table_item(QString::fromUtf8(bsr->get_user_name(i).c_str()), true));
        const bool editable = bsr->get_is_editable(i);
        m_table->setItem(row, STATE_COLUMN,
                         create_table_item(editable ? state_text(bsr->get_bsr_setting(i)) : CSEQ_LOCKED_STR, editable));
    }
    m_filling = false;
    // The table now matches the element. Listeners hear of it only if there were unsaved edits
    // before.
    set_unsaved_edits(false);
}

void CSEQ_WIDGET::clear_table()
{
    m_table->clearContents();
    // Rows go from the last to the first, so the numbers of those still to be removed do not
    // shift.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
}

void CSEQ_WIDGET::save_to_element()
{
    const struct
    {
        QString text;
        char setting;
    } states[] = {{tr("High"), '1'}, {tr("Low"), '0'}, {tr("Tri-state"), 'Z'}, {tr("Sample and Sustain"), 'S'}};
    if (m_element == nullptr)
        CSEQ_INTERNAL_ERROR("no element", k_source);
    PGM_JTAG_BSR* bsr = m_element->get_jtag_bsr();
    if (bsr == nullptr)
        CSEQ_INTERNAL_ERROR("no jtag bsr", k_source);
    // Stops at the shorter of the two: 10 rows against 8 cells write cells 0 to 7. Each row is
    // expected to have its name and state items, as fill_table makes them.
    for (int row = 0; row < m_table->rowCount() && unsigned(row) < bsr->n_bsr_cells(); ++row)
    {
        const unsigned cell = unsigned(row);
        // The name is written before the editable test, because a locked cell's name can still be
        // changed.
        bsr->set_user_name(cell, m_table->item(row, NAME_COLUMN)->text().toLocal8Bit().toStdString());
        if (!bsr->get_is_editable(cell))
            continue;
        const QString shown = m_table->item(row, STATE_COLUMN)->text();
        // The comparison ignores case, so "tri-state" also gives 'Z'. A text that matches none of
        // the four leaves the cell's setting untouched.
        for (const auto& state : states)
            if (shown.compare(state.text, Qt::CaseInsensitive) == 0)
            {
                bsr->set_bsr_setting(cell, state.setting);
                break;
            }
    }
}

// taken starts as false, so an action that the guard ends early is reported as no device taken.
bool CSEQ_WIDGET::on_select_device()
{
    bool taken = false;
    zui_run_guarded([this, &taken] { taken = select_device(); });
    return taken;
}

bool CSEQ_WIDGET::may_replace_table() const
{
    // The question is put only when there are unsaved edits and a callback is set; in the other
    // cases the answer is yes without asking.
    return !m_unsaved_edits || !m_may_drop_edits || m_may_drop_edits();
}

// Each refusal returns before a member changes, so a cancelled dialog or an unsuitable device
// leaves the old element, table and file name. on_ips_file calls this directly, inside its own
// guard, when no device name is set; the filling clears the edits, so opening the file does not
// ask about them a second time.
bool CSEQ_WIDGET::select_device()
{
    if (!may_replace_table())
        return false;
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    auto run_dialog =
        module ? reinterpret_cast<EXPORT_DEVICE_DLG>(thr_drl_find_function(module, "pgmwq_export_device_dlg")) : nullptr;
    if (run_dialog == nullptr)
        return false;
    const PGM_DEVICE* device = nullptr;
    bool accepted = false;
    run_dialog(m_device_name, &device, false, &accepted);
    if (!accepted || device == nullptr)
        return false;
    // The unique_ptr owns the new element until take_element gets it, so the early return below
    // frees it.
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    PGME_PROGRAMMER::lookup_device(element.get(), PGMIO_CONFIG_SCHEME(0));
    if (element->get_jtag_bsr() == nullptr)
    {
        cseq_show_and_delete(MSG_CSEQ::O::DEVICE_DOES_NOT_SUPPORT_ISP_CLAMP(device->get_name()));
        return false;
    }
    m_device_name = QString::fromStdString(device->get_name());
    ++m_devices_chosen;
    m_device_edit->setText(m_device_name);
    // Has to come before fill_table, which reads m_element. Ownership passes to the widget with
    // release().
    take_element(element.release());
    fill_table();
    m_file_name = CSEQ_UNTITLE_STR + QString::fromStdString(fio_get_extension_string(cseq_ips_extension_type()));
    m_file_edit->setText(m_file_name);
    // Sends the next Save through save_as, since the name shown above is a proposal and no chosen
    // path.
    m_untitled = true;
    m_open_file_button->setEnabled(true);
    m_save_button->setEnabled(true);
    m_save_as_button->setEnabled(true);
    // Set after fill_table, because clearing the rows can move the current cell and so enable
    // Change Name through on_table_selection_changed.
    m_change_name_button->setEnabled(false);
    m_change_state_button->setEnabled(false);
    return true;
}

void CSEQ_WIDGET::take_element(PGM_CHAIN_ELEMENT* element)
{
    // Must look at the flag before it is reset below: a lent element is let go, an owned one is
    // deleted.
    if (!m_element_borrowed)
        delete m_element;
    m_element = element;
    m_element_borrowed = false;
}

void CSEQ_WIDGET::on_change_name()
{
    edit_current(NAME_COLUMN);
}

void CSEQ_WIDGET::on_change_state()
{
    edit_current(STATE_COLUMN);
}

// Works on the current row whichever column is current: with the pin cell of row 4 current, Change
// Name opens the editor on the name cell of row 4.
void CSEQ_WIDGET::edit_current(int column)
{
    const QTableWidgetItem* current = m_table->currentItem();
    if (current == nullptr)
        return;
    if (QTableWidgetItem* item = m_table->item(current->row(), column))
    {
        m_table->setCurrentItem(item);
        m_table->editItem(item);
    }
}

void CSEQ_WIDGET::on_table_selection_changed(int current_row, int current_column, int, int)
{
    // Qt reports -1 when no cell is current, for instance once the last row is removed; the
    // buttons then keep their state.
    if (current_row < 0 || current_column < 0)
        return;
    m_change_name_button->setEnabled(true);
    const QTableWidgetItem* state = m_table->item(current_row, STATE_COLUMN);
    const QVariant editable = state != nullptr ? state->data(EDITABLE_ROLE) : QVariant();
    // The row's state cell decides, not the cell that was clicked. A locked cell carries false in
    // the role, and a missing item or role also leaves the button off.
    m_change_state_button->setEnabled(state != nullptr && !state->text().isEmpty() &&
                                      editable.type() == QVariant::Bool && editable.toBool());
}

void CSEQ_WIDGET::on_edited()
{
    m_save_button->setEnabled(true);
    if (!m_filling)
        set_unsaved_edits(true);
}

void CSEQ_WIDGET::set_unsaved_edits(bool unsaved)
{
    // Emits on a change of state only, so five edits in a row give one signal. The field is set
    // before the signal, so a listener that calls has_unsaved_edits gets the new answer.
    if (unsaved == m_unsaved_edits)
        return;
    m_unsaved_edits = unsaved;
    emit emit_unsaved_edits_changed(unsaved);
}

void CSEQ_WIDGET::reject()
{
    // The widget does not close itself or ask about unsaved edits here; both are left to whoever
    // receives the signal.
    emit emit_close_widget();
}
