#include "pgmwq_save_file_dlg.h"

#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"

#include "progdata.h"

#include <appframe.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr const char* SOURCE = "pgmwq_save_file_dlg";
// set_child_option_address's answers.
constexpr int ADDRESS_STORED = 0;
constexpr int ADDRESS_IN_NAND_RESERVED_BLOCKS = 2;

}  // namespace

PGMWQ_SAVE_FILE_DLG::PGMWQ_SAVE_FILE_DLG(QWidget* parent) : VFCQ_FILE_DLG(parent)
{
    QGridLayout* grid = grid_layout();
    if (grid == nullptr)
        PGMWQ_INTERNAL_ERROR("QFileDialog layout has changed", SOURCE);
    m_verify_box = new QCheckBox(tr("Verify Address"), this);
    m_address_label = new QLabel(tr("Address (32-bit hexadecimal):"), this);
    m_address_edit = new VFCQ_HEX_EDIT(8, this);
    const int row = grid->rowCount();
    grid->addWidget(m_verify_box, row, 1);
    auto* address = new QHBoxLayout;
    address->addWidget(m_address_label);
    address->addWidget(m_address_edit);
    grid->addLayout(address, row + 1, 1);
}

PGMWQ_SAVE_FILE_DLG::~PGMWQ_SAVE_FILE_DLG() = default;

void PGMWQ_SAVE_FILE_DLG::accept()
{
    zui_run_guarded([this] { on_accept(); });
}

void PGMWQ_SAVE_FILE_DLG::on_accept()
{
    if (m_element == nullptr)
        PGMWQ_INTERNAL_ERROR("m_element != NULL", SOURCE);
    if (!m_address_edit->get_hex_string().isEmpty())
    {
        const unsigned child = unsigned(m_child_index);
        const bool has_child = child < m_element->get_n_children(PGM_POF_BLOCK_FLASH);
        const PGM_CHAIN_CHILD before = has_child ? m_element->get_child(child) : PGM_CHAIN_CHILD();
        const int answer =
            m_element->set_child_option_address(child, m_address_edit->get_hex_uint(), m_verify_box->isChecked(), 0);
        if (answer == ADDRESS_STORED)
        {
            VFCQ_FILE_DLG::accept();
            // The chooser may stay open on a name of its own refusing (a
            // folder it opens instead): the element changes only on a close.
            if (result() != QDialog::Accepted && has_child)
                m_element->restore_child_option_address(child, before);
            return;
        }
        if (answer == ADDRESS_IN_NAND_RESERVED_BLOCKS)
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::SAD_INVALIDATE_NRB_ADDRESS());
            m_address_edit->setFocus();
            return;
        }
    }
    pgmwq_show_and_delete(MSG_PGMWQ::O::SAD_INVALIDATE_ADDRESS());
    m_address_edit->setFocus();
}
