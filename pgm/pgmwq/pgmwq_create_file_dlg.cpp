#include "pgmwq_create_file_dlg.h"

#include "pgmwq.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"

#include "guisettings.h"
#include "pgmio_ccf.h"

#include <appframe.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include <sys/stat.h>

namespace {

constexpr int GROUP_MIN_WIDTH = 150;

QGroupBox* group_of(const QString& title, std::initializer_list<QWidget*> widgets, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setMinimumWidth(GROUP_MIN_WIDTH);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return group;
}

}  // namespace

PGMWQ_CREATE_FILE_DLG::PGMWQ_CREATE_FILE_DLG(const FIO_PATH& chain_file, const PGMIO_FILE_OPTIONS* options,
                                             QWidget* parent)
    : VFCQ_DIALOG(parent), m_file_path(chain_file), m_tck_frequency(options ? options->m_frequency : "10.0 MHz")
{
    common_construct();
}

PGMWQ_CREATE_FILE_DLG::PGMWQ_CREATE_FILE_DLG(QWidget* parent) : VFCQ_DIALOG(parent), m_tck_frequency("10.0 MHz")
{
    common_construct();
}

PGMWQ_CREATE_FILE_DLG::~PGMWQ_CREATE_FILE_DLG() = default;

void PGMWQ_CREATE_FILE_DLG::common_construct()
{
    setWindowTitle(tr("Create JAM, JBC, SVF or ISC file"));
    setWindowIcon(vfcq_get_icon(479));
    m_file_name_edit = new QLineEdit(this);
    m_tck_frequency_edit = new QLineEdit(this);
    m_browse_button = new QPushButton("...", this);
    m_browse_button->setMaximumWidth(25);
    m_ok_button = new QPushButton(tr("OK"), this);
    m_cancel_button = new QPushButton(tr("Cancel"), this);
    m_type_box = new QComboBox(this);
    m_voltage_box = new QComboBox(this);
    m_voltage_box->setFixedWidth(212);
    m_program_button = new QRadioButton(tr("Program"), this);
    m_verify_button = new QRadioButton(tr("Verify"), this);
    m_blank_check_box = new QCheckBox(tr("Blank-check"), this);
    m_verify_option_box = new QCheckBox(tr("Verify"), this);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(tr("File name: "), this), 0, 0);
    names->addWidget(m_file_name_edit, 0, 1);
    names->addWidget(m_browse_button, 0, 2);
    names->addWidget(new QLabel(tr("File format: "), this), 1, 0);
    names->addWidget(m_type_box, 1, 1, 1, 2);
    auto* groups = new QHBoxLayout;
    groups->addWidget(group_of(tr("Operation"), {m_program_button, m_verify_button}, this));
    groups->addWidget(group_of(tr("Programming options"), {m_blank_check_box, m_verify_option_box}, this));
    auto* clock = new QGroupBox(tr("Clock frequecy"), this);
    auto* clock_row = new QHBoxLayout(clock);
    clock_row->addWidget(new QLabel(tr("TCK frequency: "), clock));
    clock_row->addWidget(m_tck_frequency_edit);
    auto* voltage_row = new QHBoxLayout;
    voltage_row->addWidget(new QLabel(tr("Supply voltage: "), this));
    voltage_row->addWidget(m_voltage_box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(groups);
    layout->addWidget(clock);
    layout->addLayout(voltage_row);
    layout->addSpacing(10);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    setSizeGripEnabled(false);

    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(accept()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(reject()));
    PGMWQ_CONNECT(m_type_box, SIGNAL(currentIndexChanged(int)), this, SLOT(on_change_file_type()));
    PGMWQ_CONNECT(m_voltage_box, SIGNAL(currentIndexChanged(int)), this, SLOT(on_volt(int)));
    PGMWQ_CONNECT(m_browse_button, SIGNAL(clicked()), this, SLOT(on_change_file_name()));
    PGMWQ_CONNECT(m_program_button, SIGNAL(clicked()), this, SLOT(on_program_operation()));
    PGMWQ_CONNECT(m_verify_button, SIGNAL(clicked()), this, SLOT(on_verify_operation()));
    PGMWQ_CONNECT(m_blank_check_box, SIGNAL(clicked()), this, SLOT(on_blank_option()));
    common_init();
    setMaximumSize(minimumSizeHint());
}

void PGMWQ_CREATE_FILE_DLG::common_init()
{
    m_file_path.extension(PGMWQ_CREATE_FILE_TYPE_EXT[CONVERT_JAM]);
    m_file_name_edit->setText(QString::fromStdString(m_file_path.filename()));
    for (const QString& label : PGMWQ_CREATE_FILE_TYPE)
        m_type_box->addItem(label);
    update_convert_file_type();
    m_type_box->setCurrentIndex(CONVERT_JAM);
    for (const QString& label : PGMWQ_SUPPLY_VOLTAGE)
        m_voltage_box->addItem(label);
    m_voltage_box->setCurrentIndex(3);
    m_verify_option_box->setChecked(true);
    m_verify_option_box->setEnabled(false);
    m_tck_frequency_edit->setText(QString::fromStdString(m_tck_frequency));
    m_program_button->setChecked(true);
    on_change_file_type();
    m_initializing = false;
}

void PGMWQ_CREATE_FILE_DLG::set_ignore_convert_type(CONVERT_TYPE type)
{
    m_ignore_types.insert(type);
}

void PGMWQ_CREATE_FILE_DLG::update_convert_file_type()
{
    for (int type : m_ignore_types)
    {
        const int item = m_type_box->findText(PGMWQ_CREATE_FILE_TYPE[type], Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0)
            m_type_box->removeItem(item);
    }
}

const std::string& PGMWQ_CREATE_FILE_DLG::selected_extension() const
{
    return PGMWQ_CREATE_FILE_TYPE_EXT[m_file_type];
}

void PGMWQ_CREATE_FILE_DLG::on_change_file_type()
{
    const int type = m_type_box->currentIndex();
    // The box is empty only while it is being filled.
    if (type < 0 || type >= PGMWQ_CREATE_FILE_TYPE_COUNT)
        return;
    if (!m_initializing)
    {
        m_file_path.extension(PGMWQ_CREATE_FILE_TYPE_EXT[type]);
        FIO_PATH shown(vfcq_qstring_to_stl_string(m_file_name_edit->text()));
        shown.extension(PGMWQ_CREATE_FILE_TYPE_EXT[type]);
        m_file_name_edit->setText(QString::fromStdString(std::string(shown)));
    }
    const bool svf = type == CONVERT_SVF;
    for (QWidget* control : std::initializer_list<QWidget*>{m_program_button, m_verify_button, m_blank_check_box,
                                                            m_tck_frequency_edit, m_voltage_box})
        control->setEnabled(svf);
    m_file_type = type;
}

void PGMWQ_CREATE_FILE_DLG::on_volt(int index)
{
    m_supply_voltage = index;
}

void PGMWQ_CREATE_FILE_DLG::on_change_file_name()
{
    zui_run_guarded([this] {
        VFCQ_FILE_DLG chooser(this);
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setWindowTitle(tr("Select Output File"));
        chooser.setNameFilters({tr("Programming Files (*.jam *.jbc *.svf *.isc)"), tr("Any files (*)")});
        chooser.setDirectory(QString::fromStdString(m_file_path.full_directory()));
        if (chooser.exec() != QDialog::Accepted)
            return;
        const QStringList selected_files = chooser.selectedFiles();
        if (selected_files.isEmpty())
            PGMWQ_INTERNAL_ERROR("!selected_files.isEmpty()", "pgmwq_create_file_dlg");
        m_file_path = vfcq_qstring_to_stl_string(selected_files.front());
        m_file_path.extension(selected_extension());
        m_file_name_edit->setText(QString::fromStdString(std::string(m_file_path)));
    });
}

void PGMWQ_CREATE_FILE_DLG::on_program_operation()
{
    m_verify_operation = 0;
}

void PGMWQ_CREATE_FILE_DLG::on_verify_operation()
{
    m_verify_operation = 1;
}

void PGMWQ_CREATE_FILE_DLG::on_blank_option()
{
    m_blank_check = m_blank_check_box->isChecked();
}

void PGMWQ_CREATE_FILE_DLG::accept()
{
    zui_run_guarded([this] { on_accept(); });
}

void PGMWQ_CREATE_FILE_DLG::reject()
{
    VFCQ_DIALOG::reject();
}

bool PGMWQ_CREATE_FILE_DLG::on_accept()
{
    FIO_PATH typed(vfcq_qstring_to_stl_string(m_file_name_edit->text()));
    // The field shows a bare name in the dialog's folder: a relative folder
    // typed before it lies in that folder too.
    if (!typed.directory().empty())
    {
        typed.become_absolute(m_file_path.full_directory());
        m_file_path = typed;
    }
    else
        m_file_path.filename(typed.filename());
    m_file_path.extension(selected_extension());
    if (!check_selected_file())
        return false;
    m_tck_frequency = vfcq_qstring_to_stl_string(m_tck_frequency_edit->text());
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY)
        .set_value(CFGQ_PGMWQ_TCK_FREQ_STR, QVariant(QString::fromStdString(m_tck_frequency)));
    VFCQ_DIALOG::accept();
    return true;
}

bool PGMWQ_CREATE_FILE_DLG::check_selected_file()
{
    const std::string full_path = m_file_path.fullpath();
    // A name of nothing but the extension, a folder, or a pipe or device
    // (which the writer would fill in place, a pipe holding the window until
    // someone reads it) names no file the engine could write.
    struct stat record = {};
    const bool exists = FIO_FILE_SYSTEM::status(full_path, &record);
    if (m_file_path.base().empty() || (exists && !S_ISREG(record.st_mode)))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::INVALID_PATH(full_path));
        return false;
    }
    if (exists)
    {
        if ((record.st_mode & S_IWUSR) == 0)
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::FILE_IS_READ_ONLY(full_path));
            return false;
        }
        std::unique_ptr<MSG_YN> question(MSG_PGMWQ::YN::OVERWRITE_FILE(full_path));
        return question->ask() != MSG_ANSWER_NO;
    }
    if (!m_file_path.directory().empty() && !FIO_FILE_SYSTEM::exists(m_file_path.full_directory()))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::INVALID_PATH(full_path));
        return false;
    }
    return true;
}

bool PGMWQ_CREATE_FILE_DLG::event(QEvent* event)
{
    pgmwq_help_on_f1(event, "Create JAM, SVF or ISC file");
    return VFCQ_DIALOG::event(event);
}
