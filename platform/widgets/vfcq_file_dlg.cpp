/*
 * Extends Qt's own file dialog with one optional checkbox and a check of new file names. Accepting
 * first tests whether the chosen name could be created, and only then passes on to Qt's handling.
 */
#include "widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

#include <unistd.h>

namespace {

// Why the new file cannot be made, empty when it can.
QString new_file_problem(const QString& path)
{
    QFileInfo file(path);
    if (file.exists())
        return QString();
    QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
    // The limit counts encoded bytes, not characters: 200 characters of two bytes each make 400
    // and fail a limit of 255. pathconf gives -1 when it knows no limit, and 255 then applies.
    long longest = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (QFile::encodeName(file.fileName()).size() > (longest > 0 ? longest : 255))
        return QStringLiteral("The file name %1 is too long.").arg(file.fileName());
    return QString();
}

}  // namespace

VFCQ_FILE_DLG::VFCQ_FILE_DLG(QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags)
{
    // Qt's own dialog: its grid is what callers extend and tests drive.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

VFCQ_FILE_DLG::~VFCQ_FILE_DLG() = default;

QGridLayout* VFCQ_FILE_DLG::grid_layout() const
{
    return qobject_cast<QGridLayout*>(layout());
}

QCheckBox* VFCQ_FILE_DLG::add_checkbox(const QString& text, bool checked)
{
    // There is a single checkbox: a later call reuses it and changes its text and state.
    if (!m_checkbox)
    {
        m_checkbox = new QCheckBox(this);
        if (QGridLayout* grid = grid_layout())
            grid->addWidget(m_checkbox, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_checkbox->setText(text);
    m_checkbox->setChecked(checked);
    return m_checkbox;
}

QCheckBox* VFCQ_FILE_DLG::get_checkbox() const
{
    return m_checkbox;
}

bool VFCQ_FILE_DLG::is_checkbox_checked() const
{
    return m_checkbox && m_checkbox->isChecked();
}

void VFCQ_FILE_DLG::accept()
{
    QStringList files = selectedFiles();
    // Only this mode lets the user name a file that does not exist yet.
    if (fileMode() == QFileDialog::AnyFile && files.size() == 1)
    {
        QString problem = new_file_problem(files.first());
        if (!problem.isEmpty())
        {
            QMessageBox::warning(this, windowTitle(), problem);
            // Leaving without the base call keeps the dialog open, so the name can be corrected.
            return;
        }
    }
    QFileDialog::accept();
}
