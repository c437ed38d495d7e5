// PGMDQ_PROCESS_DLG, the process-skip dialog of a board-test run: one check
// box per process line of the board-test core (checked: the step is
// skipped, its mark "-"; unchecked: it runs, "+"), a tristate All box over
// them, and the two options that skip the flash work or the whole engine
// run. The dialog edits only the mark, the character after "PROCESS" and
// its separator.
#pragma once

#include "widgets.h"

#include <QCheckBox>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <vector>

// The programmer window's hardware dialog, loaded by name ("prog_gui.dll"):
// the id the user chose there; 0 when the dialog was cancelled or the
// module or its export is missing.
unsigned pgmdq_run_hardware_dialog();

// The "Save Message" dialog of a page's message list: the chosen file's
// full path with ".txt", empty when the dialog was cancelled.
std::string pgmdq_choose_message_file();
// Writes the lines, each followed by a line feed, beside the file and
// renames it into place, so a failed write leaves no half file; a file
// that cannot be written is posted as FILE_IO_ERROR with its name.
bool pgmdq_write_lines(const std::string& file, const std::vector<std::string>& lines);

extern const QString PGMDQ_PROCESS_SKIP_FLASH;
extern const QString PGMDQ_PROCESS_SKIP_ENGINE;

class PGMDQ_PROCESS_DLG : public VFCQ_DIALOG
{
    Q_OBJECT
public:
    // An empty list, or a line whose mark is neither "-" nor "+", is an
    // internal error of the core that wrote the lines.
    PGMDQ_PROCESS_DLG(std::vector<std::string> processes, QWidget* parent);
    ~PGMDQ_PROCESS_DLG() override;

    // The lines of the process boxes in their order, with the boxes' marks.
    std::vector<std::string> get_processes() const;

    std::vector<QCheckBox*> m_check_boxes;
    QCheckBox m_skip_flash_box;
    QCheckBox m_skip_engine_box;
    QPushButton m_ok_button;
    uint32_t m_box_count = 0;

private slots:
    void on_all_clicked();
    void on_clicked();
    void on_ok();

private:
    void lay_out(class QFrame* upper, class QFrame* lower, class QLabel* label);
    static void set_mark(QCheckBox* box, QChar mark);
};
