/*
 * Lets the user choose which steps of a board-test run to skip, and gives the diagnostics pages
 * helpers to run the hardware dialog, choose a message file and write it. The process dialog keeps
 * its result in the texts of its check boxes: the constructor turns each line's mark into a box
 * state, the click handlers write the states back as marks, and get_processes returns the texts.
 * pgmdq_choose_message_file yields a path that pgmdq_write_lines can take, or an empty string on
 * cancel.
 */
#include "pgmdq_miscellaneous.h"

#include "memtrack.h"
#include "pgmd_pltv_generator_tables.h"
#include "pgmdq_internal_error.h"
#include "filepaths.h"
#include "pgmdq_msgs.h"
#include "threads.h"

#include <appframe.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_miscellaneous";
const MEM_INITIALIZER mem_initializer("PGMDQ");
constexpr int k_process_icon = 479;

// The mark stands right after the keyword and its one separator.
int mark_position()
{
    // With the seven letters of "PROCESS", index 7 holds the separator and index 8 the mark.
    return int(PGMD_PLTV_PROCESS_STRING.size()) + 1;
}

QFrame* separator_line()
{
    // Created without a parent; the dialog becomes its owner when lay_out installs the layout.
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    return line;
}

}  // namespace

const QString PGMDQ_PROCESS_SKIP_FLASH = QStringLiteral("Skip flash programming / verification");
const QString PGMDQ_PROCESS_SKIP_ENGINE = QStringLiteral("Skip engine operation");

PGMDQ_PROCESS_DLG::PGMDQ_PROCESS_DLG(std::vector<std::string> processes, QWidget* parent)
    : VFCQ_DIALOG(parent, Qt::WindowFlags())
{
    setWindowTitle(tr("Processes"));
    setWindowIcon(vfcq_get_icon(k_process_icon));
    // Tested before the boxes are made: with no process lines there would be only the All box and
    // nothing for it to summarise.
    PGMDQ_CHECK(processes.size() > 0, "processes.size() > 0", k_source);
    QFrame* upper = separator_line();
    QFrame* lower = separator_line();
    auto* label = new QLabel(tr("Check if you would like to skip the process"));
    label->setWordWrap(true);

    // One more than the lines, for the All box at index 0. Three processes give four boxes, and
    // line i belongs to box i + 1.
    m_box_count = uint32_t(processes.size()) + 1;
    for (uint32_t i = 0; i < m_box_count; ++i)
        m_check_boxes.push_back(new QCheckBox(this));
    m_check_boxes[0]->setText(tr("All"));
    bool skipped = false;
    bool running = false;
    for (size_t i = 0; i < processes.size(); ++i)
    {
        const QString text = QString::fromUtf8(processes[i].c_str());
        m_check_boxes[i + 1]->setText(text);
        // A text too short to hold a mark gives a null character, which matches neither sign and
        // ends in the check below.
        const QChar mark = text.size() > mark_position() ? text[mark_position()] : QChar();
        if (mark == '-')
        {
            m_check_boxes[i + 1]->setChecked(true);
            skipped = true;
        }
        else if (mark == '+')
            running = true;
        else
            PGMDQ_CHECK(false, "Invalid PROCESS string expectation", k_source);
    }
    // Lets the box show a mixture of skipped and running steps. It also makes a user's click step
    // through three states, which on_all_clicked reduces to two.
    m_check_boxes[0]->setTristate(true);
    // Marks "-" and "+" together give the partial state, "-" alone gives checked and "+" alone
    // unchecked.
    m_check_boxes[0]->setCheckState(skipped && running ? Qt::PartiallyChecked
                                    : skipped          ? Qt::Checked
                                                       : Qt::Unchecked);
    m_skip_flash_box.setText(PGMDQ_PROCESS_SKIP_FLASH);
    m_skip_engine_box.setText(PGMDQ_PROCESS_SKIP_ENGINE);
    m_ok_button.setText(tr("Ok"));
    // Follows the creation and the texts of the boxes, because lay_out freezes the dialog at the
    // size they need.
    lay_out(upper, lower, label);

    // Connected to clicked, which Qt emits for user clicks but not for setChecked or
    // setCheckState, so the handlers can change each other's boxes without calling one another.
    connect(m_check_boxes[0], &QCheckBox::clicked, this, [this] { zui_run_guarded([this] { on_all_clicked(); }); });
    for (uint32_t i = 1; i < m_box_count; ++i)
        connect(m_check_boxes[i], &QCheckBox::clicked, this, [this] { zui_run_guarded([this] { on_clicked(); }); });
    connect(&m_ok_button, &QPushButton::clicked, this, [this] { zui_run_guarded([this] { on_ok(); }); });
}

// The process boxes go first; the members held by value go with the object.
PGMDQ_PROCESS_DLG::~PGMDQ_PROCESS_DLG()
{
    // Counts down with an unsigned index: the test compares before the decrement, so the body sees
    // m_box_count - 1 down to 0. Each deleted box leaves the dialog's child list and is not
    // deleted twice.
    for (uint32_t i = m_box_count; i-- > 0;)
        delete m_check_boxes[i];
    m_check_boxes.clear();
}

void PGMDQ_PROCESS_DLG::lay_out(QFrame* upper, QFrame* lower, QLabel* label)
{
    auto* layout = new QVBoxLayout;
    // The boxes and the button held by value become children of the dialog through the layout.
    // They are destroyed before the QWidget base, so it no longer finds them among the children it
    // deletes.
    layout->addWidget(&m_skip_flash_box);
    layout->addWidget(&m_skip_engine_box);
    layout->addWidget(upper);
    layout->addWidget(label);
    layout->addWidget(lower);
    for (QCheckBox* box : m_check_boxes)
        layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&m_ok_button);
    layout->addLayout(buttons);
    setLayout(layout);
    setFixedSize(sizeHint());
}

std::vector<std::string> PGMDQ_PROCESS_DLG::get_processes() const
{
    std::vector<std::string> processes;
    // Starts at 1 to leave out the All box, which stands for no process.
    for (uint32_t i = 1; i < m_box_count; ++i)
        processes.push_back(m_check_boxes[i]->text().toLocal8Bit().toStdString());
    return processes;
}

void PGMDQ_PROCESS_DLG::set_mark(QCheckBox* box, QChar mark)
{
    // Works on a copy of the text and puts it back. With the mark at index 8, "PROCESS - A" and
    // the mark "+" become "PROCESS + A"; a text too short for a mark stays unchanged.
    QString text = box->text();
    if (text.size() > mark_position())
        text[mark_position()] = mark;
    box->setText(text);
}

void PGMDQ_PROCESS_DLG::on_all_clicked()
{
    QCheckBox* all = m_check_boxes[0];
    // A click moves a tristate box from unchecked to partial, from partial to checked and from
    // checked to unchecked. Partial therefore counts as skip and is raised to checked below, so
    // the user can only arrive at all or nothing.
    const bool skip = all->checkState() != Qt::Unchecked;
    if (skip)
        all->setCheckState(Qt::Checked);
    for (uint32_t i = 1; i < m_box_count; ++i)
    {
        m_check_boxes[i]->setChecked(skip);
        set_mark(m_check_boxes[i], skip ? '-' : '+');
    }
}

void PGMDQ_PROCESS_DLG::on_clicked()
{
    m_check_boxes[0]->setText(tr("All"));
    bool checked = false;
    bool unchecked = false;
    // Goes over all process boxes, as the slot is not told which one was clicked. The constructor
    // demanded at least one process, so at least one of the two flags becomes true.
    for (uint32_t i = 1; i < m_box_count; ++i)
    {
        const bool on = m_check_boxes[i]->isChecked();
        set_mark(m_check_boxes[i], on ? '-' : '+');
        (on ? checked : unchecked) = true;
    }
    m_check_boxes[0]->setCheckState(checked && unchecked ? Qt::PartiallyChecked
                                    : checked            ? Qt::Checked
                                                         : Qt::Unchecked);
}

void PGMDQ_PROCESS_DLG::on_ok()
{
    // Only closes the dialog with the accepted result; the choices stay in the boxes for the
    // caller to read.
    accept();
}

// ---------------------------------------------------------------- hardware dialog

unsigned pgmdq_run_hardware_dialog()
{
    unsigned hardware_id = 0;
    // The function is found by name, so the compiler cannot check the cast: the export must take
    // an unsigned pointer and return bool. Its return value is ignored, and the id is whatever it
    // left in hardware_id.
    if (THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll"))
        if (auto dialog = reinterpret_cast<bool (*)(unsigned*)>(
                thr_drl_find_function(module, "pgmwq_export_hardware_dlg")))
            dialog(&hardware_id);
    return hardware_id;
}

// ---------------------------------------------------------------- message files

std::string pgmdq_choose_message_file()
{
    VFCQ_FILE_DLG dialog(nullptr, Qt::WindowFlags());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(QStringLiteral("Save Message"));
    dialog.setNameFilter(QObject::tr("Text Files (*.txt)"));
    // Zero is Qt's rejected result, so a cancelled dialog ends here before a selection is read.
    if (dialog.exec() == 0)
        return std::string();
    const QStringList selected_files = dialog.selectedFiles();
    PGMDQ_CHECK(!selected_files.isEmpty(), "!selected_files.isEmpty()", k_source);
    FIO_PATH path;
    path = selected_files.first().toLocal8Bit().toStdString();
    // ".TXT" stays as chosen: on this file system "x.txt" is another file.
    if (QString::fromStdString(path.extension()).compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0)
        path.extension(".txt", "");
    return path.fullpath();
}

bool pgmdq_write_lines(const std::string& file, const std::vector<std::string>& lines)
{
    QSaveFile out(QString::fromLocal8Bit(file.c_str()));
    // Opened without text translation, so a line feed stays one byte on each platform. Once the
    // flag is false, the && chain skips the remaining writes; a short write counts as a failure
    // too. An empty list gives an empty file.
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const std::string& line : lines)
        written = written && out.write(line.data(), qint64(line.size())) == qint64(line.size()) && out.write("\n", 1) == 1;
    // The target is replaced only by commit. If it is not reached, the QSaveFile drops its
    // temporary file when it goes out of scope.
    if (written && out.commit())
        return true;
    // The catalog hands the message to its caller, so the pointer deletes it after the post.
    std::unique_ptr<MSG_E> message(MSG_PGMDQ::E::FILE_IO_ERROR(file));
    message->post();
    return false;
}
