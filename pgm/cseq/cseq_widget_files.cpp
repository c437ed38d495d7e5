// The pin state table's files: Open IPS File..., Save and Save As... with
// their file dialogs. The element reads and writes the file; the table is
// written back into the element before each write, also when the write
// then fails, which is how the clamp editor hands the edits to its caller.
#include "cseq_widget.h"

#include "appframe.h"
#include "cseq.h"
#include "cseq_msgs.h"
#include "filepaths.h"
#include "progdata.h"
#include "widgets.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

namespace {

const char k_source[] = "cseq_widget_files";

QString file_part(const QString& name)
{
    return QString::fromLocal8Bit(FIO_PATH(name.toLocal8Bit().toStdString()).filename().c_str());
}

}  // namespace

// Another dot in the name stays: "pins v1.2" is "pins v1.2.ips", never
// "pins v1.ips"; "board." is "board.ips".
std::string cseq_ips_path_of(const std::string& chosen)
{
    FIO_PATH path(chosen);
    const std::string own = fio_get_extension_string(cseq_ips_extension_type());
    if (QString::fromLocal8Bit(("." + path.extension()).c_str())
            .compare(QString::fromStdString(own), Qt::CaseInsensitive) != 0)
    {
        std::string name = path.filename();
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        path.filename(name + own);
    }
    return path.fullpath();
}

void CSEQ_WIDGET::on_ips_file()
{
    zui_run_guarded([this] {
        if (!m_device_name.isEmpty() || select_device())
            open_ips_file();
    });
}

void CSEQ_WIDGET::on_save()
{
    zui_run_guarded([this] { save(); });
}

void CSEQ_WIDGET::on_save_as()
{
    zui_run_guarded([this] { save_as(); });
}

bool CSEQ_WIDGET::save_edits()
{
    const unsigned done_before = m_files_done;
    zui_run_guarded([this] { save(); });
    return m_files_done != done_before && !m_unsaved_edits;
}

QString CSEQ_WIDGET::run_file_dialog(bool for_saving)
{
    VFCQ_FILE_DLG dialog(this, Qt::WindowFlags());
    if (!for_saving)
        dialog.setWindowTitle(m_untitled ? CSEQ_SELECT_IPS_FILE_STR : CSEQ_SELECT_NEW_IPS_FILE_STR);
    dialog.setNameFilter(tr("I/O Pin State File (*.ips)"));
    if (for_saving || !m_untitled)
        dialog.selectFile(file_part(m_file_name));
    if (for_saving)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty())
        CSEQ_INTERNAL_ERROR("!selected_files.isEmpty()", k_source);
    return selected.first();
}

void CSEQ_WIDGET::open_ips_file()
{
    m_open_refusal.clear();
    if (!may_replace_table())
    {
        m_open_refusal = "the edits of " + m_file_name.toLocal8Bit().toStdString() + " are not saved";
        return;
    }
    const QString chosen = run_file_dialog(false);
    if (chosen.isNull())
        return;
    const std::string path = cseq_ips_path_of(chosen.toLocal8Bit().toStdString());
    // The pin-state reader takes a regular file only: a pipe would never end.
    bool read = false;
    if (m_element == nullptr)
        m_open_refusal = "no device is chosen";
    else
        read = m_element->read_ips_file(path, &m_open_refusal);
    if (!read)
    {
        cseq_show_and_delete(MSG_CSEQ::O::INCOMPATIBLE_IPS_FILE(path));
        return;
    }
    fill_table();
    ++m_files_done;
    m_untitled = false;
    m_file_name = QString::fromLocal8Bit(path.c_str());
    m_file_edit->setText(m_file_name);
    m_element->set_ips_filename(path);
    m_save_button->setEnabled(false);
    m_change_name_button->setEnabled(false);
    m_change_state_button->setEnabled(false);
}

void CSEQ_WIDGET::save()
{
    if (m_untitled)
        return save_as();
    if (m_element == nullptr)
        CSEQ_INTERNAL_ERROR("no element", k_source);
    const std::string path = m_element->get_ips_filename();
    save_to_element();
    if (!m_element->write_ips_file(path))
    {
        cseq_show_and_delete(MSG_CSEQ::O::CANT_SAVE_IPS_FILE(FIO_PATH(path).fullpath()));
        return;
    }
    ++m_files_done;
    m_save_button->setEnabled(false);
    m_element->set_ips_filename(path);
    set_unsaved_edits(false);
}

namespace {

// A folder or a device is no file name: the name with the extension would
// be a file beside it that nobody named.
bool is_no_file_name(const std::string& named)
{
    std::error_code status;
    return std::filesystem::exists(named, status) && !std::filesystem::is_regular_file(named, status);
}

// The extension may name another file than the one the dialog asked about:
// that one is asked about again (what is no file there fails the write).
bool may_replace(const std::string& named, const std::string& path)
{
    std::error_code status;
    if (path == named || !std::filesystem::is_regular_file(path, status))
        return true;
    std::unique_ptr<MSG_YN> question(MSG_CSEQ::YN::OVERWRITE_IPS_FILE(path));
    return question->ask(nullptr) == MSG_ANSWER_YES;
}

}  // namespace

void CSEQ_WIDGET::save_as()
{
    const QString chosen = run_file_dialog(true);
    if (chosen.isNull())
        return;
    save_to_element();
    const std::string named = FIO_PATH(chosen.toLocal8Bit().toStdString()).fullpath();
    if (is_no_file_name(named))
        return cseq_show_and_delete(MSG_CSEQ::O::CANT_SAVE_IPS_FILE(named));
    const std::string path = cseq_ips_path_of(chosen.toLocal8Bit().toStdString());
    if (!may_replace(named, path))
        return;
    if (m_element == nullptr || !m_element->write_ips_file(path))
    {
        cseq_show_and_delete(MSG_CSEQ::O::CANT_SAVE_IPS_FILE(path));
        return;
    }
    ++m_files_done;
    m_save_button->setEnabled(false);
    m_file_name = QString::fromLocal8Bit(path.c_str());
    m_file_edit->setText(m_file_name);
    m_element->set_ips_filename(path);
    m_untitled = false;
    set_unsaved_edits(false);
}
