/*
 * Asks for one file name and, on OK, exports the user-defined devices to that file or imports
 * devices from it, as m_export says. accept() turns the text into a path, picks the import format
 * by the extension and accepts the dialog only when transfer() reports success. After a failure
 * the dialog stays open with the path it tried, unless m_close_on_failure asks for a reject. Both
 * import formats pass new devices on to the JTAG client through tell_client().
 */
#include "pgmwq_ieudd_dlg.h"

#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_msgs.h"
#include "pgmwq_user_device_ids.h"

#include "progdata.h"

#include <appframe.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

namespace {

const char* const source = "pgmwq_ieudd_dlg";
constexpr FIO_EXTENSION_TYPE zud_file_type = 107;
const char* const zud_filter = "Zentrel User-Defined Device (*.zud)";

std::string upper(std::string text)
{
    // The lambda takes unsigned char because toupper() is undefined for negative values, which
    // bytes above 127 in a local file name can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Taken before an import, the set tells afterwards which devices are new: those whose names it
// lacks.
std::set<std::string> user_device_names()
{
    std::set<std::string> names;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_user_device_list())
        names.insert(device->get_name());
    return names;
}

// Also handed to the BSDL reader as its callback. 0 means the client took the device; any other
// value is the code the error message shows.
int tell_client(const std::string& name, const PGM_JTAG_INFO& jtag)
{
    return pgmwq_change_user_device_ids(name, jtag, true);
}

}  // namespace

PGMWQ_IEUDD_DLG::PGMWQ_IEUDD_DLG(QWidget* parent, bool is_export) : VFCQ_DIALOG(parent), m_export(is_export)
{
    setWindowTitle(is_export ? tr("Export User-Defined Device") : tr("Import User Device"));
    setWindowIcon(vfcq_get_icon(479));
    m_file_name_edit = new QLineEdit(this);
    m_file_name_edit->setFixedWidth(200);
    m_browse_button = new QPushButton(tr("..."), this);
    m_browse_button->setFixedWidth(25);
    m_ok_button = new QPushButton(tr("OK"), this);
    // The edit starts empty, so OK starts disabled; textChanged then keeps the two in step through
    // on_update_ok_button().
    m_ok_button->setEnabled(false);
    m_cancel_button = new QPushButton(tr("Cancel"), this);

    auto* file_row = new QHBoxLayout;
    file_row->addWidget(new QLabel(tr("File name:"), this));
    file_row->addWidget(m_file_name_edit);
    file_row->addWidget(m_browse_button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file_row);
    layout->addLayout(pgmwq_ok_cancel_row(m_ok_button, m_cancel_button));
    // Asked for after the layout has its rows, so that the hint covers them; the dialog cannot
    // grow beyond it.
    setMaximumSize(minimumSizeHint());
    setSizeGripEnabled(false);

    PGMWQ_CONNECT(m_ok_button, SIGNAL(clicked()), this, SLOT(accept()));
    PGMWQ_CONNECT(m_cancel_button, SIGNAL(clicked()), this, SLOT(reject()));
    PGMWQ_CONNECT(m_file_name_edit, SIGNAL(textChanged(const QString&)), this, SLOT(on_update_ok_button(const QString&)));
    PGMWQ_CONNECT(m_browse_button, SIGNAL(clicked()), this, SLOT(on_open_file_dialog()));
}

PGMWQ_IEUDD_DLG::~PGMWQ_IEUDD_DLG() = default;

void PGMWQ_IEUDD_DLG::on_update_ok_button(const QString& text)
{
    m_ok_button->setEnabled(!text.isEmpty());
}

void PGMWQ_IEUDD_DLG::on_open_file_dialog()
{
    zui_run_guarded([this] {
        VFCQ_FILE_DLG chooser(this);
        chooser.setWindowTitle(tr("Select File"));
        if (m_export)
        {
            chooser.setAcceptMode(QFileDialog::AcceptSave);
            chooser.setNameFilters({tr(zud_filter)});
        }
        else
        {
            chooser.setAcceptMode(QFileDialog::AcceptOpen);
            chooser.setFileMode(QFileDialog::ExistingFile);
            chooser.setNameFilters({tr(zud_filter), tr("Boundary Scan Description Language (*.bsd *bsm *bsdl)")});
        }
        if (chooser.exec() != QDialog::Accepted)
            return;
        const QStringList selected_files = chooser.selectedFiles();
        // front() on an empty list is undefined, so an accepted chooser without a file ends here
        // in the internal-error report.
        if (selected_files.isEmpty())
            PGMWQ_INTERNAL_ERROR("!selected_files.isEmpty()", source);
        // Setting the text emits textChanged, which enables OK.
        m_file_name_edit->setText(selected_files.front());
    });
}

void PGMWQ_IEUDD_DLG::accept()
{
    zui_run_guarded([this] {
        FIO_PATH path(m_file_name_edit->text().toLocal8Bit().toStdString());
        const std::string extension = upper(path.extension());
        // On import "chip.bsd" is read as BSDL, while "chip" and "chip.zud" take the .zud way. An
        // export is .zud whatever was typed, so a name with another extension is given the .zud
        // type below.
        m_is_bsdl = !m_export && !extension.empty() && extension != "ZUD";
        // A name spelt with .ZUD keeps its spelling: the file system may
        // tell the cases apart.
        if (!m_is_bsdl && extension != "ZUD")
            path.extension(zud_file_type);
        if (transfer(path))
        {
            VFCQ_DIALOG::accept();
            return;
        }
        // The edit now shows the path that was tried, with the extension it may have been given,
        // ready for another attempt.
        m_file_name_edit->setFocus();
        m_file_name_edit->setText(QString::fromLocal8Bit(path.fullpath().c_str()));
        if (m_close_on_failure)
        {
            m_close_on_failure = false;
            VFCQ_DIALOG::reject();
        }
    });
}

void PGMWQ_IEUDD_DLG::reject()
{
    VFCQ_DIALOG::reject();
}

bool PGMWQ_IEUDD_DLG::transfer(const FIO_PATH& path)
{
    return m_export ? export_file(path) : import_file(path);
}

bool PGMWQ_IEUDD_DLG::export_file(const FIO_PATH& path)
{
    const std::string full_path = path.fullpath();
    if (FIO_FILE_SYSTEM::exists(full_path))
    {
        std::unique_ptr<MSG_YN> question(MSG_PGMWQ::YN::OVERWRITE_ZUD_FILE(full_path));
        if (!question)
            PGMWQ_INTERNAL_ERROR("out of memory", source);
        // Any answer but yes counts as a failed transfer, so accept() does not close the dialog as
        // done and nothing is written.
        if (question->ask() != MSG_ANSWER_YES)
            return false;
    }
    if (PGMIO_CDF::write_usr_parts(full_path))
        return true;
    pgmwq_show_and_delete(MSG_PGMWQ::O::CANNOT_EXPORT_ZUD_FILE(full_path));
    return false;
}

bool PGMWQ_IEUDD_DLG::import_file(const FIO_PATH& path)
{
    const std::string full_path = path.fullpath();
    if (!FIO_FILE_SYSTEM::exists(full_path))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::FILE_DOES_NOT_EXIST(full_path));
        return false;
    }
    if (m_is_bsdl)
        return import_bsdl(full_path);
    // This must come before read_usr_parts(): after it the device index holds old and new devices
    // alike.
    const std::set<std::string> before = user_device_names();
    if (!PGMIO_CDF::read_usr_parts(full_path))
    {
        pgmwq_show_and_delete(MSG_PGMWQ::O::CANNOT_IMPORT_ZUD_FILE(full_path));
        return false;
    }
    // The JTAG client learns the devices the file added, all or none: on a
    // refusal the import is taken back whole.
    std::vector<const PGM_DEVICE*> added;
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_user_device_list())
        if (!before.count(device->get_name()) && device->get_jtag_info())
            added.push_back(device);
    for (size_t i = 0; i < added.size(); ++i)
    {
        const int refused = tell_client(added[i]->get_name(), *added[i]->get_jtag_info());
        if (refused == 0)
            continue;
        // Device i was refused, so the client takes back those before it, last first: with i = 2
        // the loop visits 1 and 0, with i = 0 it does not run.
        for (size_t done = i; done-- > 0;)
            pgmwq_change_user_device_ids(added[done]->get_name(), *added[done]->get_jtag_info(), false);
        // The index lets go of the devices only after the calls above, which still read names and
        // JTAG information through these pointers.
        for (const PGM_DEVICE* device : added)
            PGM_DEVICE_INDEX::remove_user_device(device);
        pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_DEFINE_DEVICE_ERROR(refused));
        return false;
    }
    return true;
}

bool PGMWQ_IEUDD_DLG::import_bsdl(const std::string& path)
{
    // The reader is given tell_client() to call, so a refusal by the JTAG client comes back as one
    // of the results below, with its code in get_client_error().
    PGMIO_BSDL reader(tell_client);
    const PGMIO_BSDL_RESULT result = reader.parsing_bsdl(path);
    // Written on each attempt, so after a retry in the same dialog it holds the outcome of the
    // last one.
    m_bsdl_imported = result == PGMIO_BSDL_DEFINED;
    switch (result)
    {
    case PGMIO_BSDL_DEFINED:
        return true;
    case PGMIO_BSDL_NAME_TAKEN:
        pgmwq_show_and_delete(MSG_PGMWQ::O::DUPLICATE_DEVICE(reader.get_device().name));
        break;
    case PGMIO_BSDL_BAD_IR_LENGTH:
        pgmwq_show_and_delete(MSG_PGMWQ::O::BSDL_INVALID_IR_LENGTH());
        break;
    case PGMIO_BSDL_NOT_READ:
        pgmwq_show_and_delete(MSG_PGMWQ::O::BSDL_FAILURE());
        break;
    case PGMIO_BSDL_CLIENT_REFUSED:
        pgmwq_show_and_delete(MSG_PGMWQ::O::JTAG_DEFINE_DEVICE_ERROR(reader.get_client_error()));
        break;
    }
    return false;
}

bool PGMWQ_IEUDD_DLG::event(QEvent* event)
{
    // The title differs between export and import, so the help call can tell the two apart. The
    // event goes on to the base class in either case.
    pgmwq_help_on_f1(event, windowTitle().toLocal8Bit().constData());
    return VFCQ_DIALOG::event(event);
}
