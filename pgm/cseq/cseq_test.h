// CSEQ_TEST_FRAME_WND: the test operations that the package's commands
// apply to the pin state window. The frame factory builds a plain
// CSEQ_FRAME_WND and no window of this class can be made: the operations
// are static, take the main frame window the commands found and act on its
// central pin state widget; without one they do nothing.
//
// A button is clicked as a user would (a disabled one does nothing); the
// answer of the dialog it opens is armed just before, and only when the
// click will happen (see cseq_tcl.h). The button operations answer how the
// click went.
#pragma once

#include "cseq_frame_wnd.h"
#include "cseq_tcl.h"

#include <QString>

class CSEQ_WIDGET;
class QLineEdit;
class VFCQ_FILE_DLG;

class CSEQ_TEST_FRAME_WND : public CSEQ_FRAME_WND
{
    Q_OBJECT
public:
    CSEQ_TEST_FRAME_WND() = delete;
    ~CSEQ_TEST_FRAME_WND() override;

    static CSEQ_WIDGET* cseq_get_central_widget(ZUI_FRAME_WND& frame);

    // How a button's click went: the button was off (or there is no pin
    // state table), its action stopped short (a dialog cancelled, a file
    // refused), or it chose the device, read or wrote the file.
    enum class CLICK
    {
        NOT_AVAILABLE,
        NOT_DONE,
        DONE,
    };
    // Select Device...; the two texts are not used (the answer carries them).
    static CLICK test_frame_trigger_select_device(ZUI_FRAME_WND& frame, const QString& family, const QString& device,
                                                  const CSEQ_TCL_ANSWER& answer);
    static CLICK test_frame_trigger_open_file(ZUI_FRAME_WND& frame, const CSEQ_TCL_ANSWER& answer);
    // The answer is armed only while the file is untitled, when Save opens
    // the Save As dialog; a titled file is written without one.
    static CLICK test_frame_trigger_save(ZUI_FRAME_WND& frame, const CSEQ_TCL_ANSWER& answer);
    static CLICK test_frame_trigger_save_as(ZUI_FRAME_WND& frame, const CSEQ_TCL_ANSWER& answer);
    // Makes the cell current and sets the buttons by it; a row above 0 gets
    // the user name "test". False, changing nothing, for a cell outside the
    // table.
    static bool test_frame_trigger_cell_changed(ZUI_FRAME_WND& frame, int row, int column);

    // In the device dialog that the programmer window's export runs: the
    // family, then the device, then OK. The hook's result flag; 0 when the
    // programmer window's module or its hook is missing.
    static int test_dlg_trigger_select_device(const QString& family, const QString& device);
    // Whether the modal dialog in front is a file dialog.
    static bool test_is_file_dialog_in_front();
    // The first file dialog among the main window's descendants, or null.
    static VFCQ_FILE_DLG* cseq_find_dialog();
    static QLineEdit* cseq_find_file_name_edit(VFCQ_FILE_DLG* dialog);
    // Types the text into the file-name box of the file dialog in front
    // (else of the first one found) and returns 1; 0 when none is open. The
    // dialog in front is accepted, or cancelled when it refuses the name.
    static int test_dlg_trigger_file_dialog(const QString& text);
};
