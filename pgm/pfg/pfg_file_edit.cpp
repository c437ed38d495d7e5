#include "pfg_file_edit.h"

#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"

#include "appframe.h"
#include "widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace
{
const char* const SOURCE = "pfg_file_edit";
}

PFG_FILE_EDIT::PFG_FILE_EDIT(QWidget* parent)
    : QWidget(parent), m_line_edit(new QLineEdit(this)), m_browse_button(new QToolButton(this))
{
    m_browse_button->setText("...");
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line_edit);
    layout->addWidget(m_browse_button);
    vfcq_safe_connect(m_browse_button, SIGNAL(clicked()), this, SLOT(browse()), Qt::AutoConnection, SOURCE,
                      __LINE__);
}

PFG_FILE_EDIT::~PFG_FILE_EDIT() = default;

FIO_PATH PFG_FILE_EDIT::get_path() const
{
    const std::string text = m_line_edit->text().trimmed().toStdString();
    if (text.empty())
        return FIO_PATH();
    return PFG_GUI_UTIL::make_path_absolute(FIO_PATH(text));
}

void PFG_FILE_EDIT::set_path(const FIO_PATH& path)
{
    const std::string directory = PFG_GUI_UTIL::get_project_directory();
    const std::string text = directory.empty() ? path.fullpath() : path.get_relative_to(directory);
    m_line_edit->setText(QString::fromStdString(text));
}

FIO_FILE_TYPE PFG_FILE_EDIT::file_type_of_filter(const QString& filter) const
{
    FIO_FILE_TYPE selected = FIO_INVALID_FILE;
    for (FIO_FILE_TYPE type : m_file_types)
        if (QString::fromStdString(fio_get_file_type_filter(type, true)) == filter)
            selected = type;
    return selected;
}

void PFG_FILE_EDIT::browse()
{
    zui_run_guarded([&] {
        FIO_PATH start(m_line_edit->text().toStdString());
        const std::string directory = PFG_GUI_UTIL::get_project_directory();
        if (!directory.empty())
        {
            FIO_FILE_SYSTEM::set_current_directory(directory);
            start.become_absolute();
        }
        if (!start.full_directory().empty())
            FIO_FILE_SYSTEM::set_current_directory(start.full_directory());

        VFCQ_NATIVE_FILE_DLG dialog(this);
        dialog.setFileMode(m_file_mode);
        QStringList filters;
        for (FIO_FILE_TYPE type : m_file_types)
            filters << QString::fromStdString(fio_get_file_type_filter(type, true));
        dialog.setNameFilters(filters);
        dialog.setWindowTitle(tr("Browse"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;

        FIO_PATH chosen(dialog.selectedFiles().first().toStdString());
        if (!m_file_types.empty())
        {
            const FIO_FILE_TYPE selected_file_type = file_type_of_filter(dialog.selectedNameFilter());
            if (selected_file_type == FIO_INVALID_FILE)
            {
                PFG_GUI_INTERNAL_ERROR(SOURCE, "selected_file_type != FIO_INVALID_FILE");
                return;
            }
            // An extension that is the type's in other letters stays: on
            // this file system it names another file.
            QString wanted = QString::fromStdString(fio_get_default_extension_string(selected_file_type));
            if (wanted.startsWith('.'))
                wanted.remove(0, 1);
            if (QString::fromStdString(chosen.extension()).compare(wanted, Qt::CaseInsensitive) != 0)
                chosen.extension(fio_get_default_extension_string(selected_file_type), std::string());
        }
        chosen = PFG_GUI_UTIL::format_path(chosen);
        // The path as format_path gave it: relative to the project directory
        // when one is open.
        const QString text = QString::fromStdString(std::string(chosen));
        m_line_edit->setText(text);
        emit fileEditTextChanged(text);
    });
}
