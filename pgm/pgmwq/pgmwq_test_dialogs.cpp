// The test operations of the dialog commands.
#include "pgmwq_create_file_dlg.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

bool PGMWQ_TEST_FRAME_WND::test_cfdlg_trigger_create_file(const QString& path, int type, bool program,
                                                          bool blank_check) const
{
    // The finder runs only under automation, so a dialog opened otherwise is left as it is.
    PGMWQ_CREATE_FILE_DLG* dialog =
        under_automation(PGMWQ_AUTOMATION_CREATE_FILE_DIALOG) ? pgmwq_find_create_file_dialog() : nullptr;
    if (!dialog)
        return false;
    dialog->m_file_name_edit->setText(path);
    // With three entries, type 3 is not listed: the box keeps its entry and the result is false,
    // though the path is already set.
    const bool listed = type < dialog->m_type_box->count();
    if (listed)
        dialog->m_type_box->setCurrentIndex(type);
    if (type != PGMWQ_CREATE_FILE_DLG::CONVERT_SVF)
        return listed;
    (program ? dialog->m_program_button : dialog->m_verify_button)->click();
    // A click toggles the box, so it is made only when the state differs.
    if (dialog->m_blank_check_box->isChecked() != blank_check)
        dialog->m_blank_check_box->click();
    return listed;
}
