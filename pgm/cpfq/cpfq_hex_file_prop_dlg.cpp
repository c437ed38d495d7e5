#include "cpfq_hex_file_prop_dlg.h"

#include "appframe.h"
#include "cpfq_help.h"
#include "cpfq_msgs.h"
#include "cpfq_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr Qt::WindowFlags k_dialog_flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;


}  // namespace

CPFQ_HEX_FILE_PROP_DLG::CPFQ_HEX_FILE_PROP_DLG(QWidget* parent) : VFCQ_DIALOG(parent, k_dialog_flags)
{
    setWindowTitle(tr("Add Hex Data"));
    setSizeGripEnabled(false);
    auto* addressing = new QGroupBox(tr("Addressing mode"), this);
    auto* grid = new QGridLayout(addressing);
    m_absolute_radio = new QRadioButton(tr("&Absolute addressing"), addressing);
    m_relative_radio = new QRadioButton(tr("&Relative addressing"), addressing);
    m_sa_check = new QCheckBox(tr("Set start address:"), addressing);
    m_start_edit = new VFCQ_HEX_EDIT(8, addressing);
    m_start_edit->setText("0x0");
    grid->addWidget(m_absolute_radio, 0, 0, 1, 2);
    grid->addWidget(m_relative_radio, 1, 0, 1, 2);
    grid->addWidget(m_sa_check, 2, 1);
    grid->addWidget(m_start_edit, 2, 2);

    auto* endian = new QGroupBox(tr("Bit-level endianness"), this);
    auto* endian_layout = new QVBoxLayout(endian);
    m_little_radio = new QRadioButton(tr("&Little endian"), endian);
    m_big_radio = new QRadioButton(tr("&Big endian"), endian);
    endian_layout->addWidget(m_little_radio);
    endian_layout->addWidget(m_big_radio);

    m_file_group = new QGroupBox(tr("Hex file"), this);
    auto* file_layout = new QHBoxLayout(m_file_group);
    m_file_edit = new QLineEdit(m_file_group);
    m_browse_button = new QToolButton(m_file_group);
    m_browse_button->setText("...");
    file_layout->addWidget(m_file_edit);
    file_layout->addWidget(m_browse_button);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* widget : {static_cast<QWidget*>(addressing), static_cast<QWidget*>(endian),
                            static_cast<QWidget*>(m_file_group), static_cast<QWidget*>(buttons)})
        layout->addWidget(widget);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto guarded = [this](void (CPFQ_HEX_FILE_PROP_DLG::*slot)()) {
        return [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); };
    };
    connect(m_absolute_radio, &QRadioButton::clicked, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::on_click_absolute));
    connect(m_relative_radio, &QRadioButton::clicked, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::on_click_rel_auto));
    connect(m_sa_check, &QCheckBox::clicked, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::on_click_enable_sa));
    connect(m_little_radio, &QRadioButton::clicked, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::on_click_little_endian));
    connect(m_big_radio, &QRadioButton::clicked, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::on_click_big_endian));
    connect(m_browse_button, &QToolButton::clicked, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::on_click_browse));
    connect(m_file_edit, &QLineEdit::textChanged, this, guarded(&CPFQ_HEX_FILE_PROP_DLG::read_file));

    on_click_absolute();
    set_little_endian(true);
    common_init();
}

CPFQ_HEX_FILE_PROP_DLG::~CPFQ_HEX_FILE_PROP_DLG() = default;

void CPFQ_HEX_FILE_PROP_DLG::common_init()
{
    if (!m_add_mode)
    {
        m_file_edit->hide();
        m_file_group->hide();
    }
    if (m_sa_check->isChecked())
        m_start_edit->setEnabled(true);
    if (m_addressing_mode == 1)
        m_sa_check->setEnabled(true);
    address_mode(m_addressing_mode);
    set_little_endian(m_little_endian);
}

void CPFQ_HEX_FILE_PROP_DLG::address_mode(int mode)
{
    m_absolute_radio->setChecked(mode == 0);
    m_relative_radio->setChecked(mode != 0);
    if (mode != 0 && mode != 1)
        cpfq_msg_debug("Unrecognized addressing mode.");
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_absolute()
{
    m_start_edit->setEnabled(false);
    m_sa_check->setChecked(false);
    m_sa_check->setEnabled(false);
    m_addressing_mode = 0;
    address_mode(0);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_rel_auto()
{
    m_sa_check->setEnabled(true);
    m_addressing_mode = 1;
    address_mode(1);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_enable_sa()
{
    if (m_sa_check->isChecked())
    {
        m_start_edit->setEnabled(true);
        m_start_edit->setFocus(Qt::OtherFocusReason);
    }
    else
        m_start_edit->setEnabled(false);
}

void CPFQ_HEX_FILE_PROP_DLG::sa_check(bool on)
{
    m_sa_check->setChecked(on);
}

bool CPFQ_HEX_FILE_PROP_DLG::sa_is_checked() const
{
    return m_sa_check->isChecked();
}

void CPFQ_HEX_FILE_PROP_DLG::start_address(unsigned int address)
{
    m_start_edit->setText(QString::number(address, 16));
}

unsigned int CPFQ_HEX_FILE_PROP_DLG::get_start_address() const
{
    return m_start_edit->get_hex_uint();
}

void CPFQ_HEX_FILE_PROP_DLG::set_little_endian(bool on)
{
    m_little_endian = on;
    m_little_radio->setChecked(on);
    m_big_radio->setChecked(!on);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_little_endian()
{
    set_little_endian(true);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_big_endian()
{
    set_little_endian(false);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_browse()
{
    VFCQ_WAIT_CURSOR wait(true);
    VFCQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(tr("Select File"));
    dialog.setNameFilters({QString::fromStdString(fio_get_file_type_filter(FIO_FILE_TYPE_HEX, true)),
                           QString::fromStdString(fio_get_file_type_filter(FIO_FILE_TYPE_IHX, true))});
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const std::string folder = m_hex_file.full_directory();
    const ZUI_APP* app = zui_get_app();
    const ZUI_PRJ_UI_MGR* manager = app ? app->get_prj_ui_mgr() : nullptr;
    if (!folder.empty() && FIO_PATH::is_path_length_within_operating_system_limits(folder) && manager &&
        !manager->get_project_directory().isEmpty())
        FIO_FILE_SYSTEM::set_current_directory(manager->get_project_directory().toLocal8Bit().toStdString());
    if (!folder.empty())
        dialog.setDirectory(QString::fromStdString(folder));
    VFCQ_WAIT_CURSOR::end();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    VFCQ_WAIT_CURSOR::begin();
    m_hex_file = FIO_PATH(dialog.selectedFiles().front().toLocal8Bit().toStdString());
    const std::string extension = cpfq_dotted_lower(m_hex_file.extension());
    const std::string hex = fio_get_extension_string(49);
    if (extension != hex && extension != fio_get_extension_string(FIO_EXTENSION_IHX))
        m_hex_file.extension(hex, std::string());
    m_file_edit->setText(QString::fromLocal8Bit(m_hex_file.fullpath().c_str()));
}

void CPFQ_HEX_FILE_PROP_DLG::read_file()
{
    m_file_name = m_file_edit->text();
}

bool CPFQ_HEX_FILE_PROP_DLG::event(QEvent* event)
{
    cpfq_help_on_f1(event, windowTitle());
    return VFCQ_DIALOG::event(event);
}
