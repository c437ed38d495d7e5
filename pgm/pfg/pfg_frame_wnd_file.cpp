// Opening and saving generator projects from the window. While a project is
// in the window its paths are absolute; the saved file holds them relative
// to the suite's current project directory when one is open.
//
// save_file answers false when nothing was written (the check forbids
// saving, the write failed, or the output type is one only the command line
// makes), so the framework never records a project as saved that is not. A project without output file type is never written,
// also under PFG_ALWAYS_ALLOW_SAVE_FILE: the project services refuse it.
#include "pfg_frame_wnd.h"

#include "pfg_db.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_msgs.h"
#include "pfg_tab_output_files.h"
#include "pfg_util.h"

#include "flashdb.h"
#include "settings.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <QMessageBox>
#include <QTabWidget>

namespace {

constexpr const char* SOURCE = "pgm/pfg/pfg_frame_wnd";

QString project_filter()
{
    return QString::fromStdString(fio_get_file_type_filter(FIO_FILE_TYPE_PFG, true));
}

void show_save_failure(QWidget* parent, const std::string& error)
{
    QMessageBox box(QMessageBox::Critical, PFG_TOOL_TITLE,
                    QStringLiteral("Failed to save setting file. %1").arg(QString::fromLocal8Bit(error.c_str())),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

QString PFG_FRAME_WND::get_filters() const
{
    return project_filter() + QStringLiteral(";;All Files (*)");
}

void PFG_FRAME_WND::on_open_action()
{
    zui_run_guarded([&] {
        VFCQ_NATIVE_FILE_DLG dialog(this);
        dialog.setNameFilter(get_filters());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setWindowTitle(QStringLiteral("Open"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = QString::fromLocal8Bit(
            FIO_PATH(dialog.selectedFiles().front().toLocal8Bit().toStdString()).fullpath().c_str());
        if (!find_open_file(path, true))
            ZUI_FRAME_WND::open_file(path, false, false, false, true, true);
    });
}

// A project that names no mode (zentrel_pfg writes none unless asked) gets
// the first mode of the box that offers all its output types, so the
// output-file page keeps them instead of dropping them as not offered.
PGMIO_CONFIG_SCHEME PFG_FRAME_WND::first_mode_offering(PGM_COMMON_XML_PFG_PFG* project) const
{
    const std::vector<PFG_FILE_TYPE> types = PFG_FILE_ASSISTANT::get_output_file_types(project);
    for (int index = 0; index < get_mode_combo()->count(); ++index)
    {
        const PGMIO_CONFIG_SCHEME mode = PGMIO_CONFIG_SCHEME(get_mode_combo()->itemData(index).toUInt());
        if (std::all_of(types.begin(), types.end(),
                        [mode](PFG_FILE_TYPE type) { return PFG_DB::supports_output_file_type(mode, type); }))
            return mode;
    }
    return PGMIO_ILLEGAL_SCHEME;
}

namespace {

// Why the project's custom database folder is not taken (a relative folder
// is the project's own); empty when it reads or the project names none.
// The project opens all the same, the refusal posted as the project's other
// refused settings are; stored, the folder would be the user's for later
// projects too.
QString custom_db_dir_refusal(const QString& document, PGM_COMMON_XML_PFG_PFG* project)
{
    std::string directory;
    if (!PFG_FILE_ASSISTANT::get_custom_db_dir(project, directory) || directory.empty())
        return QString();
    const std::filesystem::path folder(directory);
    const std::string resolved =
        folder.is_absolute() ? directory
                             : (std::filesystem::path(document.toLocal8Bit().toStdString()).parent_path() / folder).string();
    const std::string unreadable = GFPDB_QSPI_MGR::unreadable_custom_path(resolved);
    if (unreadable.empty())
        return QString();
    return QObject::tr("The custom database folder \"%2\" of the project %1 is not used: \"%3\" does not exist or "
                       "can't be read")
        .arg(document, QString::fromLocal8Bit(directory.c_str()), QString::fromLocal8Bit(unreadable.c_str()));
}

}  // namespace

bool PFG_FRAME_WND::open_file(const QString& given_name)
{
    bool result = false;
    m_output_name_refusal.clear();
    zui_run_guarded([&] {
        // Absolute before the working folder becomes the project's.
        const QString name = QString::fromLocal8Bit(FIO_PATH(given_name.toLocal8Bit().toStdString()).fullpath().c_str());
        PGM_COMMON_XML_PFG_PFG* loaded = nullptr;
        if (!PFG_UTIL::parse(&loaded, name.toLocal8Bit().toStdString()))
            return;
        std::shared_ptr<PGM_COMMON_XML_PFG_PFG> project(loaded);
        if (refuses_output_names(name, project.get()))
            return;
        const QString folder_refusal = custom_db_dir_refusal(name, project.get());
        enter_project_folder(name);
        PFG_GUI_UTIL::make_paths_absolute(project.get());
        std::string custom_dir;
        if (PFG_FILE_ASSISTANT::get_custom_db_dir(project.get(), custom_dir) && !custom_dir.empty())
        {
            // A folder that cannot be read stays the project's, so that
            // Generate refuses it too, but never becomes the user's.
            GFPDB_QSPI_MGR::set_db_custom_dir(custom_dir);
            if (folder_refusal.isEmpty())
                GFPDB_QSPI_MGR::save_custom_dir_to_ini(custom_dir);
        }
        if (!folder_refusal.isEmpty())
            std::unique_ptr<MSG_E>(MSG_PFG::E::SETTINGS_CHECK_ERROR(folder_refusal.toLocal8Bit().toStdString()))
                ->post();
        set_family(PFG_UTIL::get_family(project.get()));
        PGMIO_CONFIG_SCHEME mode = PGMIO_ILLEGAL_SCHEME;
        if (!PFG_FILE_ASSISTANT::get_config_mode(project.get(), mode))
            mode = first_mode_offering(project.get());
        const int mode_index = get_mode_combo()->findData(unsigned(mode));
        if (mode_index >= 0)
            get_mode_combo()->setCurrentIndex(mode_index);
        get_tab_widget()->setCurrentIndex(0);
        m_pfg = project;
        refresh();
        update_input_files_tab();
        update_config_device_tab();
        result = ZUI_FRAME_WND::open_file(name);
        mark_unmodified();
    });
    return result;
}

// A project whose output name the Name box would refuse is not opened:
// its files would be made elsewhere than in its output directory. The
// refusal is shown and answered.
bool PFG_FRAME_WND::refuses_output_names(const QString& document, PGM_COMMON_XML_PFG_PFG* project)
{
    for (const PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(project))
    {
        const QString refusal =
            PFG_TAB_OUTPUT_FILES::refusal_of_name(QString::fromLocal8Bit(output->attribute.name.c_str()));
        if (refusal.isEmpty())
            continue;
        m_output_name_refusal = tr("Cannot open the project %1. %2").arg(document, refusal);
        show_box(QMessageBox::Critical, m_output_name_refusal);
        return true;
    }
    return false;
}

bool PFG_FRAME_WND::save_as(const FIO_PATH&)
{
    bool result = false;
    zui_run_guarded([&] {
        VFCQ_NATIVE_FILE_DLG dialog(this);
        dialog.set_special_mode(2);
        dialog.enable_checkbox(false);
        dialog.setNameFilter(get_filters());
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowTitle(QStringLiteral("Save As"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        result = save_as(dialog.selectedFiles().front());
    });
    return result;
}

// The project takes its own extension: a file of that name other than the
// one the user chose is asked about.
bool PFG_FRAME_WND::save_as(const QString& name)
{
    FIO_PATH path(name.toLocal8Bit().toStdString());
    path.extension(fio_get_default_extension_string(FIO_FILE_TYPE_PFG), std::string());
    const QString target = QString::fromLocal8Bit(path.fullpath().c_str());
    if (!zui_may_replace_other_file(this, name, target))
        return false;
    return save_file(target);
}

bool PFG_FRAME_WND::save_file(const QString& name)
{
    bool saved = false;
    zui_run_guarded([&] {
        if (name.isEmpty())
        {
            saved = save_as(FIO_PATH());
            return;
        }
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        set_custom_db_dir();
        bool can_save = false;
        bool can_generate = false;
        bool setting_error = false;
        std::string error;
        PFG_UTIL::check(m_pfg.get(), can_save, can_generate, error, setting_error, true);
        // A project without an output file type has nothing the project
        // services could write, whatever the setting says.
        const bool writable = !PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()).empty();
        if (!writable || (!can_save && !cfg_is_on("PFG_ALWAYS_ALLOW_SAVE_FILE", false)))
        {
            show_save_failure(this, error);
            return;
        }
        // An output type only the command line makes is not written: the
        // project services warn and answer true.
        const bool warned_only = PFG_DB::get_cmd_only(PFG_FILE_ASSISTANT::get_output_file_types(m_pfg.get()).front()) &&
                                 !cfg_is_on("PFG_ALWAYS_ALLOW_SAVE_FILE", false);
        PFG_GUI_UTIL::make_paths_relative(m_pfg.get());
        const bool written = PFG_UTIL::save(m_pfg.get(), name.toLocal8Bit().toStdString());
        PFG_GUI_UTIL::make_paths_absolute(m_pfg.get());
        if (warned_only)
            return;
        if (!written)
        {
            show_save_failure(this, error);
            return;
        }
        saved = ZUI_FRAME_WND::save_file(name);
        mark_unmodified();
    });
    return saved;
}
