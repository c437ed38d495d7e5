#include "pgmwq_add_jtag_id_dlg.h"

#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"

#include <appframe.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const source = "pgmwq_add_jtag_id_dlg";

}  // namespace

PGMWQ_ADD_JTAG_ID_DLG::PGMWQ_ADD_JTAG_ID_DLG(QWidget* parent) : VFCQ_DIALOG(parent)
{
    setWindowTitle(tr("Add JTAG ID"));
    setWindowIcon(vfcq_get_icon(479));
    m_jtag_id_edit = new VFCQ_HEX_EDIT(8, this);
    m_jtag_id_edit->setFixedWidth(100);
    m_jtag_id_edit->setText("1");
    m_jtag_mask_edit = new VFCQ_HEX_EDIT(8, this);
    m_jtag_mask_edit->setText("FFFFFFFF");
    m_ok_button = new QPushButton(tr("OK"), this);
    m_cancel_button = new QPushButton(tr("Cancel"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Configuration device JTAG ID (32-bit hexadecimal):"), this), 0, 0);
    grid->addWidget(m_jtag_id_edit, 0, 1);
    grid->addWidget(new QLabel(tr("Configuration device JTAG ID mask(32-bit hexadecimal):"), this), 1, 0);
    grid->addWidget(m_jtag_mask_edit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    setMaximumSize(minimumSizeHint());
    setSizeGripEnabled(false);
    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(on_ok()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(reject()));
    PGMWQ_CONNECT(m_jtag_id_edit, SIGNAL(textChanged(QString)), this, SLOT(on_jtag_id_changed(QString)));
    PGMWQ_CONNECT(m_jtag_mask_edit, SIGNAL(textChanged(QString)), this, SLOT(on_jtag_mask_changed(QString)));
}

PGMWQ_ADD_JTAG_ID_DLG::~PGMWQ_ADD_JTAG_ID_DLG()
{
    // The edits' text signals must not reach a dialog half torn down.
    m_jtag_id_edit->disconnect();
    m_jtag_mask_edit->disconnect();
}

void PGMWQ_ADD_JTAG_ID_DLG::common_init()
{
    if (m_jtag_id.isEmpty())
        m_jtag_id = "0x1";
    else
        m_jtag_id_edit->setText(m_jtag_id);
    if (m_jtag_mask.isEmpty())
        m_jtag_mask = "0xFFFFFFFF";
    else
        m_jtag_mask_edit->setText(m_jtag_mask);
    update_ok();
}

bool PGMWQ_ADD_JTAG_ID_DLG::is_odd(const QString& text)
{
    bool converted = false;
    QString digits = text.trimmed();
    if (digits.startsWith("0x", Qt::CaseInsensitive))
        digits = digits.mid(2);
    const unsigned value = digits.toUInt(&converted, 16);
    if (!converted)
        PGMWQ_INTERNAL_ERROR("Conversion from HEX String to UINT fail", source);
    return (value & 1) != 0;
}

void PGMWQ_ADD_JTAG_ID_DLG::on_ok()
{
    zui_run_guarded([this] {
        if (m_jtag_id.isEmpty())
            PGMWQ_INTERNAL_ERROR("JTAG ID deosn't enable OK button correctly", source);
        if (m_jtag_mask.isEmpty())
            PGMWQ_INTERNAL_ERROR("JTAG MASK deosn't enable OK button correctly", source);
        // The id is checked first: the focus goes to the first field at fault.
        VFCQ_HEX_EDIT* at_fault = !is_odd(m_jtag_id) ? m_jtag_id_edit : !is_odd(m_jtag_mask) ? m_jtag_mask_edit : nullptr;
        if (!at_fault)
        {
            accept();
            return;
        }
        pgmwq_show_and_delete(MSG_PGMWQ::O::ODD_JTAG_ID());
        at_fault->setFocus();
    });
}

void PGMWQ_ADD_JTAG_ID_DLG::on_jtag_id_changed(const QString&)
{
    m_jtag_id = m_jtag_id_edit->get_hex_string();
    update_ok();
}

void PGMWQ_ADD_JTAG_ID_DLG::on_jtag_mask_changed(const QString&)
{
    m_jtag_mask = m_jtag_mask_edit->get_hex_string();
    update_ok();
}

void PGMWQ_ADD_JTAG_ID_DLG::update_ok()
{
    m_ok_button->setEnabled(!m_jtag_id.isEmpty() && !m_jtag_mask.isEmpty());
}

void PGMWQ_ADD_JTAG_ID_DLG::reject()
{
    VFCQ_DIALOG::reject();
}

bool PGMWQ_ADD_JTAG_ID_DLG::event(QEvent* event)
{
    pgmwq_help_on_f1(event, "Add JTAG ID");
    return VFCQ_DIALOG::event(event);
}
