// The INI tool dialog over the privileged injection settings record.
#include "fidq_ini_dlg.h"

#include "appframe.h"
#include "fidq_engine_records.h"
#include "fidq_msgs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DIALOG_ICON = 479;
constexpr uint32_t MAX_STEPS = 128;

// A decimal field's value; 0 for an empty or unreadable text.
uint32_t decimal_value(const QLineEdit* edit)
{
    bool ok = false;
    const uint32_t value = edit->text().toUInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

FIDQ_INI_DLG::FIDQ_INI_DLG(FIDQ_SECURITY* security, QWidget* parent) : VFCQ_DIALOG(parent), m_security(security)
{
    FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_miscellaneous", m_security != NULL, "m_security != NULL");
    setWindowTitle(tr("INI Tool"));
    setWindowIcon(vfcq_get_icon(DIALOG_ICON));
    m_overwrite_group = new QGroupBox(tr("Overwrite Fault Injection"), this);
    m_overwrite_group->setCheckable(true);
    m_frame_edit = new VFCQ_HEX_EDIT(8, m_overwrite_group);
    m_bit_edit = new VFCQ_HEX_EDIT(8, m_overwrite_group);
    m_frame_steps_edit = new QLineEdit(m_overwrite_group);
    m_bit_steps_edit = new QLineEdit(m_overwrite_group);
    m_auto_read_emr_check = new QCheckBox(tr("Auto read EMR after injection"), this);
    m_frame_edit->setObjectName("frame");
    m_bit_edit->setObjectName("bit");
    m_frame_steps_edit->setObjectName("frame_steps");
    m_bit_steps_edit->setObjectName("bit_steps");
    read_value_from_security();
    build_layout();
}

FIDQ_INI_DLG::~FIDQ_INI_DLG()
{
    delete m_frame_edit;
    delete m_bit_edit;
}

void FIDQ_INI_DLG::build_layout()
{
    auto* labels = new QVBoxLayout;
    auto* fields = new QVBoxLayout;
    const char* const texts[] = {"Inject fault at frame/Frame Test start index:", "Frame steps:",
                                 "Inject fault at bit/Frame Test size:", "Bit steps:"};
    QWidget* const rows[] = {m_frame_edit, m_frame_steps_edit, m_bit_edit, m_bit_steps_edit};
    for (int i = 0; i < 4; ++i)
    {
        auto* row = new QHBoxLayout;
        if (i > 0)
            row->addStretch();
        row->addWidget(new QLabel(tr(texts[i]), m_overwrite_group));
        labels->addLayout(row);
        fields->addWidget(rows[i]);
    }
    auto* columns = new QHBoxLayout(m_overwrite_group);
    columns->addLayout(labels);
    columns->addLayout(fields, 1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_overwrite_group, 0, 0);
    grid->addWidget(m_auto_read_emr_check, 1, 0);
    setMaximumHeight(minimumSizeHint().height());
}

void FIDQ_INI_DLG::read_value_from_security()
{
    m_overwrite_group->setChecked(m_security->overwrite);
    m_frame_edit->set_value(m_security->frame_start);
    m_bit_edit->set_value(m_security->bit_start);
    m_frame_steps_edit->setValidator(new QIntValidator(1, int(MAX_STEPS), this));
    m_frame_steps_edit->setText(QString::number(m_security->frame_step));
    m_bit_steps_edit->setValidator(new QIntValidator(0, int(MAX_STEPS), this));
    m_bit_steps_edit->setText(QString::number(m_security->bit_step));
    m_auto_read_emr_check->setChecked(m_security->auto_read_emr);
}

void FIDQ_INI_DLG::write_value_to_secuity()
{
    m_security->overwrite = m_overwrite_group->isChecked();
    m_security->frame_start = m_frame_edit->get_hex_uint();
    m_security->bit_start = m_bit_edit->get_hex_uint();
    // The validators let intermediate text such as "200" stand in a field.
    const uint32_t frame_steps = std::min<uint32_t>(decimal_value(m_frame_steps_edit), MAX_STEPS);
    m_security->frame_step = frame_steps == 0 ? 1 : frame_steps;
    m_security->bit_step = std::min<uint32_t>(decimal_value(m_bit_steps_edit), MAX_STEPS);
    m_security->auto_read_emr = m_auto_read_emr_check->isChecked();
}

void FIDQ_INI_DLG::closeEvent(QCloseEvent* event)
{
    zui_run_guarded([this] { write_value_to_secuity(); });
    VFCQ_DIALOG::closeEvent(event);
}
