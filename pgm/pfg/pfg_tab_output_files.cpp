/*
 * Keeps the cache and the project in step with a directory field, a name field and a tree of
 * output files. Text changes drive it: a directory that is typed, browsed, defaulted or read from
 * the project arrives as the field's text, and textChanged then runs set_directory, the one place
 * here that stores it. The name field's textChanged goes straight to the tree. To change either
 * value, set the field's text rather than the cache. Selection and check marks in the tree decide
 * whether "Edit..." is on, and edit then works on the selected branch.
 */
#include "pfg_tab_output_files.h"

#include "pfg_db.h"
#include "pfg_dlg_output_file_properties.h"
#include "pfg_file_assistant.h"
#include "pfg_gui_internal_error.h"
#include "pfg_gui_util.h"
#include "pfg_tree_output_files.h"

#include "appframe.h"
#include "filepaths.h"
#include "pgm_common_xml_utf.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QValidator>

#include <climits>

namespace
{
const char* const SOURCE = "pfg_tab_output_files";

// A directory as the page shows it: relative to the suite's project
// directory when one is open, else as stored.
QString shown_directory(const std::string& directory)
{
    // The formatted path is empty for the project directory itself; "." keeps the field from
    // looking unset. The text is decoded as local 8-bit, the reverse of what set_directory does.
    const std::string shown = PFG_GUI_UTIL::format_path(FIO_PATH(directory));
    return shown.empty() ? QStringLiteral(".") : QString::fromLocal8Bit(shown.c_str());
}

// The suite's project directory ("." in its own relative form), or the
// working folder without a project.
QString get_default_directory()
{
    std::string directory = PFG_GUI_UTIL::get_project_directory();
    if (directory.empty())
        directory = FIO_FILE_SYSTEM::get_current_directory();
    // A folder: its relative form against itself is empty, shown as ".".
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return shown_directory(directory);
}

// Room the longest extension an output or secondary file adds to the base
// name takes in a file name.
constexpr int EXTENSION_ROOM = 16;

// The Name box: text a project document can hold and that names a file in
// the output directory; a name that could still become one ("." before
// its next letter, an empty box) waits. A refused text names its refusal
// in a tip beside the box.
class OUTPUT_NAME_VALIDATOR : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Storability is tested before the name rules, and such text is refused without a tip.
        if (!pgm_xml_is_storable_text(input.toStdString()))
            return Invalid;
        const QString refusal = PFG_TAB_OUTPUT_FILES::refusal_of_name(input);
        if (refusal.isEmpty())
            return Acceptable;
        // These texts are refused as names but can be on the way to a good one: "." becomes ".a",
        // which is acceptable. Answering Invalid would make the line edit reject the keystroke, so
        // the user could neither clear the box nor begin a name with a dot.
        if (input.isEmpty() || input == QLatin1String(".") || input == QLatin1String(".."))
            return Intermediate;
        // The parent is the line edit given to the constructor, and the point (0, height) is its
        // lower left corner. With a parent that is no widget the text is still refused, only
        // without a tip.
        if (auto* box = qobject_cast<QWidget*>(parent()))
            QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), refusal, box);
        return Invalid;
    }
};

// The caller passes its own __LINE__, because taken in here it would be the same for every
// connection.
void link(const QObject* sender, const char* signal, const QObject* receiver, const char* slot, int line)
{
    vfcq_safe_connect(sender, signal, receiver, slot, Qt::AutoConnection, SOURCE, line);
}
} // namespace

PFG_TAB_OUTPUT_FILES::PFG_TAB_OUTPUT_FILES(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg,
                                           std::shared_ptr<PFG_FRAME_WND_CACHE> cache, QWidget* parent,
                                           Qt::WindowFlags flags)
    : QWidget(parent, flags), m_pfg(std::move(pfg)), m_cache(std::move(cache)), m_name_edit(nullptr),
      m_directory_edit(nullptr), m_browse_button(nullptr), m_tree(nullptr), m_edit_button(nullptr)
{
    PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
    PFG_GUI_ASSERT(SOURCE, m_cache != nullptr);
    auto* label = new QLabel(tr("Specify one or more programming files to generate."));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_directory_edit = new QLineEdit;
    m_browse_button = new QPushButton(tr("Browse..."));
    auto* directory_row = new QHBoxLayout;
    directory_row->addWidget(m_directory_edit);
    directory_row->addWidget(m_browse_button);
    m_name_edit = new QLineEdit;
    // The line edit is the validator's parent for two reasons: it deletes the validator, and
    // validate places its tip beside that parent.
    m_name_edit->setValidator(new OUTPUT_NAME_VALIDATOR(m_name_edit));
    // The directory needs only text the project can hold; the name rules would refuse its slashes.
    PFG_GUI_UTIL::accept_storable_text_only(m_directory_edit);
    auto* form = new QFormLayout;
    form->addRow(tr("Output directory:"), directory_row);
    form->addRow(tr("Name:"), m_name_edit);
    // Created without a parent, like the fields above; the page adopts them when they enter its
    // grid.
    m_tree = new PFG_TREE_OUTPUT_FILES(m_pfg, m_cache);
    m_edit_button = new QPushButton(tr("Edit..."));
    m_edit_button->setEnabled(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(line, 1, 0, 1, 2);
    grid->addLayout(form, 2, 0, 1, 2);
    grid->addWidget(m_tree, 3, 0);
    grid->addWidget(m_edit_button, 3, 1, Qt::AlignTop);

    link(m_directory_edit, SIGNAL(textChanged(const QString&)), this, SLOT(set_directory(const QString&)), __LINE__);
    link(m_browse_button, SIGNAL(clicked()), this, SLOT(browse_directory()), __LINE__);
    link(m_name_edit, SIGNAL(textChanged(const QString&)), m_tree, SLOT(update_file_name(const QString&)), __LINE__);
    link(m_tree, SIGNAL(selection_changed()), this, SLOT(update_edit_button()), __LINE__);
    // Connected before the signal of the same name is passed on below, so listeners outside find
    // the "Edit..." button already up to date.
    link(m_tree, SIGNAL(check_state_changed()), this, SLOT(update_edit_button()), __LINE__);
    link(m_edit_button, SIGNAL(clicked()), this, SLOT(edit()), __LINE__);
    link(m_tree, SIGNAL(check_state_changed()), this, SIGNAL(output_file_check_state_changed()), __LINE__);
    m_name_edit->installEventFilter(this);
    m_directory_edit->installEventFilter(this);

    // The defaults are set only after the connections are made: their textChanged signals carry
    // the name to the tree and the directory to the cache. Set earlier, they would show in the
    // fields without reaching either.
    m_name_edit->setText(QStringLiteral(PFG_DEFAULT_OUTPUT_FILE_NAME));
    m_directory_edit->setText(get_default_directory());
}

PFG_TAB_OUTPUT_FILES::~PFG_TAB_OUTPUT_FILES() = default;

QString PFG_TAB_OUTPUT_FILES::refusal_of_name(const QString& name)
{
    // Only the texts for a non-empty name quote it.
    const QString quoted = QStringLiteral("The output file name \"%1\" ").arg(name);
    if (name.isEmpty())
        return QStringLiteral("The output file name is empty.");
    if (name.contains(QLatin1Char('/')))
        return quoted + QStringLiteral("has a folder part: the files are made in the output directory.");
    // Compares the whole name, so "..a" and ".a" pass.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return quoted + QStringLiteral("names a folder.");
    // Counts bytes of the local encoding, not letters, since that is what a file name's limit
    // applies to. With a NAME_MAX of 255 the bound is 239: in UTF-8, 120 letters of two bytes each
    // make 240 and are refused, while 239 plain ASCII letters pass.
    if (name.toLocal8Bit().size() > NAME_MAX - EXTENSION_ROOM)
        return quoted + QStringLiteral("is longer than %1 bytes, too long for a file name.").arg(NAME_MAX - EXTENSION_ROOM);
    return QString();
}

void PFG_TAB_OUTPUT_FILES::set_pfg(std::shared_ptr<PGM_COMMON_XML_PFG_PFG> pfg)
{
    PFG_GUI_ASSERT(SOURCE, pfg != nullptr);
    // Copied before the move, or m_pfg would be left null. The two fields keep their old text
    // until refresh reads the new project.
    m_pfg = pfg;
    m_tree->set_pfg(std::move(pfg));
}

void PFG_TAB_OUTPUT_FILES::refresh()
{
    // The first output file speaks for all: its name and directory fill the fields, and
    // set_directory writes a changed directory to every output.
    const PFG_OUTPUT_FILE_LIST outputs = PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get());
    if (outputs.empty())
    {
        m_name_edit->setText(QStringLiteral(PFG_DEFAULT_OUTPUT_FILE_NAME));
        m_directory_edit->setText(get_default_directory());
    }
    else
    {
        // Read both before either field writes them back into the project.
        const QString name = QString::fromLocal8Bit(outputs.front()->attribute.name.c_str());
        const QString directory = shown_directory(outputs.front()->attribute.directory);
        m_name_edit->setText(name);
        m_directory_edit->setText(directory);
    }
    // Comes last, so the tree is rebuilt from the project after the fields have written to it.
    m_tree->refresh();
}

void PFG_TAB_OUTPUT_FILES::reset()
{
    m_edit_button->setEnabled(false);
}

// The scheme is not read and stays unnamed; it is there to fit the signal's signature. Only the
// flag decides whether the tree is rebuilt.
void PFG_TAB_OUTPUT_FILES::refresh_output_file_tree(PGMIO_CONFIG_SCHEME, bool is_mode_changed)
{
    zui_run_guarded([&] {
        if (is_mode_changed)
            m_tree->refresh();
    });
}

// Runs at every change of the text, so while the user types, the cache and the project follow each
// intermediate path.
void PFG_TAB_OUTPUT_FILES::set_directory(const QString& directory)
{
    zui_run_guarded([&] {
        // Shown relative to the project directory, kept absolute against it,
        // as every path of a project in the window.
        const std::string shown = directory.isEmpty() ? std::string(".") : directory.toLocal8Bit().toStdString();
        // With the project in /work/p, the text "out" becomes /work/p/out and, with the slash
        // added below, /work/p/out/. An empty field counts as ".".
        std::string folder = PFG_GUI_UTIL::make_path_absolute(FIO_PATH(shown)).fullpath();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        m_cache->output_directory = folder;
        PFG_GUI_ASSERT(SOURCE, m_pfg != nullptr);
        for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get()))
        {
            // The assistant finds an output file by its type, so the type goes along with the new
            // directory. The loop repeats this for each output file, as they share one directory.
            const bool success = PFG_FILE_ASSISTANT::set(
                m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE,
                {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE,
                  PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM(output->attribute.type))},
                 {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, m_cache->output_directory}});
            PFG_GUI_ASSERT(SOURCE, success);
        }
        // Listeners get the text as shown in the field, not the absolute folder stored above.
        emit directory_changed(directory);
    });
}

bool PFG_TAB_OUTPUT_FILES::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        zui_run_guarded([&] {
            // The default waits for the focus to leave, so a user can empty a field and type
            // something new. Setting the text fires textChanged, which stores the default like
            // typed text.
            if (watched == m_name_edit && m_name_edit->text().isEmpty())
                m_name_edit->setText(QStringLiteral(PFG_DEFAULT_OUTPUT_FILE_NAME));
            else if (watched == m_directory_edit && m_directory_edit->text().isEmpty())
                m_directory_edit->setText(get_default_directory());
        });
    // The event is passed on in either case; the line edit needs its own FocusOut.
    return QWidget::eventFilter(watched, event);
}

void PFG_TAB_OUTPUT_FILES::browse_directory()
{
    zui_run_guarded([&] {
        FIO_PATH path(m_directory_edit->text().toLocal8Bit().toStdString());
        const std::string project_directory = PFG_GUI_UTIL::get_project_directory();
        if (!project_directory.empty())
        {
            FIO_FILE_SYSTEM::set_current_directory(project_directory);
            // Text in the field is relative to the project directory, so it is resolved against
            // that before it becomes the dialog's start folder. Without a project it is used as it
            // stands.
            path.become_absolute(project_directory);
        }
        FIO_FILE_SYSTEM::set_current_directory(path.fullpath());
        VFCQ_NATIVE_FILE_DLG dialog(this);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setDirectory(QString::fromLocal8Bit(path.fullpath().c_str()));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setWindowTitle(tr("Browse"));
        // The value 1 is QDialog::Accepted; anything else leaves the field alone.
        if (dialog.exec() != 1)
            return;
        const QStringList selected = dialog.selectedFiles();
        PFG_GUI_ASSERT(SOURCE, selected.size() == 1);
        // Nothing is stored here: the new text triggers set_directory, which updates the cache and
        // the output files.
        m_directory_edit->setText(shown_directory(selected.front().toLocal8Bit().toStdString()));
    });
}

void PFG_TAB_OUTPUT_FILES::update_edit_button()
{
    zui_run_guarded([&] {
        const std::vector<PFG_FILE_TYPE> branch = m_tree->get_current_file_type();
        // An empty branch means no row is selected, and back() below must not be called on it.
        if (branch.empty())
        {
            m_edit_button->setEnabled(false);
            return;
        }
        // The last entry of the branch is the selected type itself; the entries before it are the
        // rows above it.
        const PFG_FILE_TYPE file_type = branch.back();
        PFG_GUI_ASSERT(SOURCE, file_type != PFG_INVALID_FILE_TYPE);
        // Both conditions are needed: the type is checked for generation and has options to edit.
        // Unchecking a row thus turns the button off even while it stays selected.
        m_edit_button->setEnabled(m_tree->get_check_state(branch) == Qt::Checked && PFG_DB::get_has_option(file_type));
    });
}

void PFG_TAB_OUTPUT_FILES::edit()
{
    zui_run_guarded([&] {
        const std::vector<PFG_FILE_TYPE> branch = m_tree->get_current_file_type();
        PFG_GUI_ASSERT(SOURCE, !branch.empty());
        const size_t n = branch.size();
        // Passes the selected type, its parent and its grandparent, filling up with
        // PFG_INVALID_FILE_TYPE. A branch of {A, B, C} gives C, B, A, and a branch of {A} gives A
        // and two invalid types.
        PFG_DLG_OUTPUT_FILE_PROPERTIES dialog(m_pfg, branch[n - 1], n > 1 ? branch[n - 2] : PFG_INVALID_FILE_TYPE,
                                              n > 2 ? branch[n - 3] : PFG_INVALID_FILE_TYPE);
        if (dialog.exec() != 1)
            return;
        // All edited options go to the project in one call, and only after the dialog was
        // accepted.
        const bool success = PFG_FILE_ASSISTANT::set(m_pfg.get(), PFG_CMD_OPT_OUTPUT_FILE, dialog.get_params());
        PFG_GUI_ASSERT(SOURCE, success);
    });
}
