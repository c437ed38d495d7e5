#include "pgmwq_add_device_dlg.h"

#include "pgmwq.h"
#include "pgmwq_add_jtag_id_dlg.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"

#include "pgm_device.h"

#include <appframe.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const source = "pgmwq_add_device_dlg";

// The numbers of a row, kept on both of its cells.
constexpr int id_role = Qt::UserRole;
constexpr int mask_role = Qt::UserRole + 1;
constexpr int none_role = Qt::UserRole + 2;

constexpr uint32_t none_id = 0x00000000;
constexpr uint32_t none_mask = 0xFFFFFFFF;
constexpr unsigned longest_ir = 255;

QString hex_text(uint32_t value)
{
    return QString::asprintf("0x%.8X", value);
}

// A hexadecimal cell text, with or without "0x".
bool hex_value(const QString& text, uint32_t* value)
{
    QString digits = text.trimmed();
    if (digits.startsWith("0x", Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool converted = false;
    *value = digits.toUInt(&converted, 16);
    return converted;
}

// What a device name may not hold: white space and the characters that
// stand for several devices.
bool dropped_from_name(QChar c)
{
    return c.isSpace() || c == '/' || c == '(' || c == '|' || c == ')';
}

QStringList ir_lengths()
{
    QStringList lengths;
    for (int bits = 2; bits <= 31; ++bits)
        lengths << QString::number(bits);
    for (int bits = 40; bits <= 240; bits += 20)
        lengths << QString::number(bits);
    return lengths << "250" << "255";
}

QGroupBox* labelled_group(const QString& title, const QString& label, QWidget* field, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(label, group));
    row->addStretch();
    row->addWidget(field);
    return group;
}

}  // namespace

bool pgmwq_is_velmont_device_name(const QString& name)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name.toLocal8Bit().toStdString());
    if (device && !device->is_user_device())
        return true;
    return name.compare(PGMWQ_UFM_STR, Qt::CaseInsensitive) == 0 || name.compare(PGMWQ_CFM_STR, Qt::CaseInsensitive) == 0;
}

PGMWQ_ADD_DEVICE_DLG::PGMWQ_ADD_DEVICE_DLG(QWidget* parent) : VFCQ_DIALOG(parent)
{
    setWindowTitle(tr("New Device"));
    setWindowIcon(vfcq_get_icon(479));
    m_name_edit = new QLineEdit(this);
    m_name_edit->setFixedWidth(175);
    m_ir_length_box = new QComboBox(this);
    m_ir_length_box->setEditable(true);
    m_jtag_id_table = new QTableWidget(0, 2, this);
    m_jtag_id_table->setHorizontalHeaderLabels({tr("ID"), tr("Mask")});
    m_jtag_id_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_jtag_id_table->verticalHeader()->setVisible(false);
    m_jtag_id_table->verticalHeader()->setDefaultSectionSize(14);
    m_jtag_id_table->setShowGrid(false);
    m_jtag_id_table->setColumnWidth(0, 102);
    m_jtag_id_table->setColumnWidth(1, 102);
    m_jtag_id_table->setFixedHeight(75);
    m_jtag_id_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_jtag_id_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_allow_none_box = new QCheckBox(tr("Allow none"), this);
    m_add_jtag_id_button = new QPushButton(tr("Add JTAG ID..."), this);
    m_add_jtag_id_button->setFixedWidth(100);
    m_remove_button = new QPushButton(tr("Remove"), this);
    m_remove_button->setFixedWidth(100);
    m_remove_button->setEnabled(false);
    m_ok_button = new QPushButton(tr("OK"), this);
    m_cancel_button = new QPushButton(tr("Cancel"), this);

    auto* id_group = new QGroupBox(tr("JTAG ID"), this);
    auto* grid = new QGridLayout(id_group);
    grid->addWidget(m_jtag_id_table, 0, 0, 1, 2);
    grid->addWidget(m_add_jtag_id_button, 1, 0);
    grid->addWidget(m_remove_button, 1, 1);
    grid->addWidget(m_allow_none_box, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelled_group(tr("Device"), tr("Name:"), m_name_edit, this));
    layout->addWidget(labelled_group(tr("Instruction register"), tr("Length:"), m_ir_length_box, this));
    layout->addWidget(id_group);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    setMaximumSize(minimumSizeHint());
    setSizeGripEnabled(false);

    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(on_ok()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(reject()));
    PGMWQ_CONNECT(m_jtag_id_table, SIGNAL(itemDoubleClicked(QTableWidgetItem*)), this,
                  SLOT(on_table_double_click(QTableWidgetItem*)));
    PGMWQ_CONNECT(m_jtag_id_table, SIGNAL(itemSelectionChanged()), this, SLOT(on_table_selection_changed()));
    PGMWQ_CONNECT(m_allow_none_box, SIGNAL(clicked()), this, SLOT(on_allow_none()));
    PGMWQ_CONNECT(m_add_jtag_id_button, SIGNAL(clicked()), this, SLOT(on_add_jtag_id()));
    PGMWQ_CONNECT(m_remove_button, SIGNAL(clicked()), this, SLOT(on_remove_jtag_id()));
    PGMWQ_CONNECT(m_ir_length_box, SIGNAL(editTextChanged(QString)), this, SLOT(on_ir_length_changed(QString)));
    PGMWQ_CONNECT(m_name_edit, SIGNAL(textChanged(QString)), this, SLOT(on_device_name_edit(QString)));
}

PGMWQ_ADD_DEVICE_DLG::~PGMWQ_ADD_DEVICE_DLG()
{
    for (QObject* sender : {static_cast<QObject*>(m_name_edit), static_cast<QObject*>(m_ir_length_box),
                            static_cast<QObject*>(m_jtag_id_table)})
        sender->disconnect(this);
}

void PGMWQ_ADD_DEVICE_DLG::common_init()
{
    m_ir_length_box->addItems(ir_lengths());
    m_ir_length_box->setValidator(new QIntValidator(2, 9999, m_ir_length_box));
    if (!m_edit_device)
    {
        m_ok_button->setEnabled(false);
        return;
    }
    setWindowTitle(tr("Edit Device"));
    m_name_ok = m_ir_length_ok = m_has_jtag_ids = true;
    m_name_edit->setText(QString::fromLocal8Bit(m_edit_device->get_name().c_str()));
    const PGM_JTAG_INFO* info = m_edit_device->get_jtag_info();
    const unsigned ir_length = info ? info->get_ir_length() : 0;
    const bool ir_length_ok = ir_length >= 2 && ir_length <= longest_ir;
    m_ir_length_box->setEditText(ir_length_ok ? QString::number(ir_length) : "0");
    if (!ir_length_ok)
    {
        m_ir_length_ok = false;
        update_ok();
    }
    for (unsigned i = 0; info && i < info->get_n_idcodes(); ++i)
    {
        const bool none_row = info->idcode(i) == none_id;
        append_row(info->idcode(i), info->idcode_mask(i), none_row);
        if (none_row)
        {
            m_allow_none_box->setChecked(true);
            m_allow_none = true;
        }
    }
}

void PGMWQ_ADD_DEVICE_DLG::update_ok()
{
    m_ok_button->setEnabled(m_name_ok && m_ir_length_ok && m_has_jtag_ids);
}

void PGMWQ_ADD_DEVICE_DLG::on_device_name_edit(const QString& text)
{
    int cursor = m_name_edit->cursorPosition();
    m_device_name = text;
    QString cleaned;
    for (int i = 0; i < text.size(); ++i)
        if (dropped_from_name(text[i]))
            cursor = i;
        else
            cleaned += text[i];
    cleaned = cleaned.toUpper();
    if (cleaned != m_device_name)
    {
        m_name_edit->setText(cleaned);
        m_name_edit->setCursorPosition(cursor);
        return;
    }
    m_name_ok = !cleaned.isEmpty() && cleaned.toLocal8Bit().left(7) != "UNKNOWN";
    update_ok();
}

void PGMWQ_ADD_DEVICE_DLG::on_ir_length_changed(const QString& text)
{
    zui_run_guarded([this, text] {
        m_ir_length = text;
        if (text.isEmpty())
            m_ir_length_ok = false;
        else
        {
            bool converted = false;
            const unsigned bits = text.toUInt(&converted, 10);
            if (!converted)
            {
                m_ir_length_ok = false;
                update_ok();
                PGMWQ_INTERNAL_ERROR("Invalid IR Length", source);
            }
            if (bits > longest_ir)
            {
                m_ir_length_box->setEditText(QString::number(longest_ir));
                return;
            }
            m_ir_length_ok = bits >= 2;
        }
        update_ok();
    });
}

bool PGMWQ_ADD_DEVICE_DLG::is_none_row(int row) const
{
    return m_jtag_id_table->item(row, 0)->data(none_role).toBool();
}

bool PGMWQ_ADD_DEVICE_DLG::repeats_pair(uint32_t id, uint32_t mask, int skipped) const
{
    for (int row = 0; row < m_jtag_id_table->rowCount(); ++row)
    {
        const QTableWidgetItem* cell = m_jtag_id_table->item(row, 0);
        if (row != skipped && cell->data(id_role).toUInt() == id && cell->data(mask_role).toUInt() == mask)
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_JTAG_ID());
            return true;
        }
    }
    return false;
}

void PGMWQ_ADD_DEVICE_DLG::set_row(int row, uint32_t id, uint32_t mask, bool none_row)
{
    const uint32_t values[2] = {id, mask};
    for (int column = 0; column < 2; ++column)
    {
        auto* cell = new QTableWidgetItem(hex_text(values[column]));
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        cell->setData(id_role, id);
        cell->setData(mask_role, mask);
        cell->setData(none_role, none_row);
        m_jtag_id_table->setItem(row, column, cell);
    }
}

void PGMWQ_ADD_DEVICE_DLG::append_row(uint32_t id, uint32_t mask, bool none_row)
{
    const int row = m_jtag_id_table->rowCount();
    m_jtag_id_table->insertRow(row);
    set_row(row, id, mask, none_row);
}

void PGMWQ_ADD_DEVICE_DLG::uncheck_allow_none()
{
    m_allow_none_box->setChecked(false);
    m_allow_none = false;
}

void PGMWQ_ADD_DEVICE_DLG::on_allow_none()
{
    zui_run_guarded([this] {
        m_allow_none = m_allow_none_box->isChecked();
        int none_row = 0;
        if (m_allow_none)
            append_row(none_id, none_mask, true);
        else
        {
            while (none_row < m_jtag_id_table->rowCount() && !is_none_row(none_row))
                ++none_row;
            if (none_row < m_jtag_id_table->rowCount())
                m_jtag_id_table->removeRow(none_row);
            else
                none_row = -1;
        }
        m_has_jtag_ids = m_jtag_id_table->rowCount() > 0;
        update_ok();
        if (none_row < 0)
            PGMWQ_INTERNAL_ERROR("Cannot find None JTAG ID item", source);
    });
}

void PGMWQ_ADD_DEVICE_DLG::on_add_jtag_id()
{
    zui_run_guarded([this] {
        PGMWQ_ADD_JTAG_ID_DLG dialog(this);
        dialog.common_init();
        if (dialog.exec() != QDialog::Accepted)
            return;
        const uint32_t id = dialog.m_jtag_id_edit->get_hex_uint();
        const uint32_t mask = dialog.m_jtag_mask_edit->get_hex_uint();
        if (repeats_pair(id, mask, -1))
            return;
        append_row(id, mask, false);
        m_has_jtag_ids = true;
        update_ok();
    });
}

void PGMWQ_ADD_DEVICE_DLG::on_table_double_click(QTableWidgetItem* item)
{
    zui_run_guarded([this, item] {
        if (!item)
            return;
        const int row = item->row();
        PGMWQ_ADD_JTAG_ID_DLG dialog(this);
        dialog.m_jtag_id = m_jtag_id_table->item(row, 0)->text();
        dialog.m_jtag_mask = m_jtag_id_table->item(row, 1)->text();
        dialog.common_init();
        if (dialog.exec() != QDialog::Accepted)
            return;
        const uint32_t id = dialog.m_jtag_id_edit->get_hex_uint();
        const uint32_t mask = dialog.m_jtag_mask_edit->get_hex_uint();
        // An edit may not make the row repeat another one either.
        if (repeats_pair(id, mask, row))
            return;
        if (is_none_row(row))
            uncheck_allow_none();
        set_row(row, id, mask, false);
    });
}

void PGMWQ_ADD_DEVICE_DLG::on_remove_jtag_id()
{
    zui_run_guarded([this] {
        for (int row = m_jtag_id_table->rowCount() - 1; row >= 0; --row)
        {
            if (!m_jtag_id_table->item(row, 0)->isSelected())
                continue;
            if (is_none_row(row))
                uncheck_allow_none();
            m_jtag_id_table->removeRow(row);
        }
        m_has_jtag_ids = m_jtag_id_table->rowCount() > 0;
        update_ok();
    });
}

void PGMWQ_ADD_DEVICE_DLG::on_table_selection_changed()
{
    m_remove_button->setEnabled(!m_jtag_id_table->selectedItems().isEmpty());
}

void PGMWQ_ADD_DEVICE_DLG::on_ok()
{
    zui_run_guarded([this] {
        bool converted = false;
        const unsigned ir_length = m_ir_length.toUInt(&converted, 10);
        if (!converted || ir_length < 2 || ir_length > longest_ir)
        {
            m_ir_length_box->setFocus();
            return;
        }
        if (pgmwq_is_velmont_device_name(m_device_name))
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_DEVICE(m_device_name.toLocal8Bit().toStdString()));
            m_name_edit->setFocus();
            return;
        }
        auto info = std::make_unique<PGM_JTAG_INFO>(ir_length, m_allow_none, 0, 0, 0);
        if (m_jtag_id_table->rowCount() == 0)
            info->add_idcode(none_id, none_mask);
        for (int row = 0; row < m_jtag_id_table->rowCount(); ++row)
        {
            uint32_t id = 0, mask = 0;
            if (!hex_value(m_jtag_id_table->item(row, 0)->text(), &id))
                PGMWQ_INTERNAL_ERROR("JTAG ID conversion from QString to UINT fail", source);
            if (!hex_value(m_jtag_id_table->item(row, 1)->text(), &mask))
                PGMWQ_INTERNAL_ERROR("Mask conversion from QString to UINT fail", source);
            info->add_idcode(id, mask);
        }
        m_jtag_info = info.release();
        accept();
    });
}

bool PGMWQ_ADD_DEVICE_DLG::event(QEvent* event)
{
    pgmwq_help_on_f1(event, "New Device");
    return VFCQ_DIALOG::event(event);
}
