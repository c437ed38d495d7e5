// CPFQ_TEST_FRAME_WND: the converter window's test frame, the finders of
// its dialogs and the entry points that fill them for the package's
// commands. The frame factory builds a plain CPFQ_FRAME_WND, so the finders
// and entry points are static and take the window they act on: they use
// only what CPFQ_FRAME_WND has, and no plain window is ever viewed as the
// subclass.
//
// Each dialog entry point acts on the open modal dialog when it is of its
// kind and returns false, changing nothing, otherwise.
#pragma once

#include "cpfq_frame_wnd.h"

#include <QString>
#include <QStringList>

class QDialog;
class QFileDialog;
class QLineEdit;
class CPFQ_BSE_DLG;

class CPFQ_TEST_FRAME_WND : public CPFQ_FRAME_WND
{
    Q_OBJECT
public:
    CPFQ_TEST_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~CPFQ_TEST_FRAME_WND() override;

    // The last modal dialog among the main window's descendants.
    static QDialog* cpfq_find_dialog();
    // The window's automation security dialog, else the first one found.
    static CPFQ_BSE_DLG* cpfq_find_bse_dialog(CPFQ_FRAME_WND& frame);
    static QLineEdit* cpfq_find_file_name_edit(QFileDialog* dialog);

    // The window's boxes; each does nothing while its box is disabled.
    static bool test_frame_trigger_programming_file_type_selection(CPFQ_FRAME_WND& frame, int index);
    static bool test_frame_trigger_configuration_device_selection(CPFQ_FRAME_WND& frame, const QString& device);
    static bool test_frame_trigger_mode_selection(CPFQ_FRAME_WND& frame, const QString& mode);

    static bool test_dlg_trigger_file_dialog(const QString& text);
    static bool test_dlg_trigger_options_dialog(const QString& start);
    static bool test_dlg_trigger_hex_dialog(int mode, const QString& start, const QString& path);
    static bool test_dlg_trigger_soff_properties(bool compression);
    static bool test_dlg_trigger_sofd_properties(const QStringList& pages, int mode, const QString& start,
                                                 const QString& end);
    static bool test_dlg_trigger_bse_properties();
    static bool test_dlg_trigger_bse_use_keyfile(bool same, int method);
    static bool test_dlg_trigger_bse_ke_properties(bool add);
    // False, clicking nothing, for a switch state outside 0 to 2.
    static bool test_frame_advanced_options_dlg(int ignore_id, int ignore_condone, int plc, int n_post_chain,
                                                int n_post_device, int bitslice, int asx1, int asx4, bool ok);
    static bool test_dlg_trigger_add_device(const QString& family, const QString& device);
    static bool test_set_int_conf_options();

    // The automation security dialog; false while the window shows none.
    static bool test_bse_dlg_trigger_set_properties(CPFQ_FRAME_WND& frame, bool compression, bool encrypt,
                                                    bool use_key, bool same_key);
    static bool test_bse_dlg_trigger_open_keyfile(CPFQ_FRAME_WND& frame, int key, const QString& path);
    static void test_bse_dlg_trigger_ok(CPFQ_FRAME_WND& frame, bool ok);
};

// The key the key-entry answer types: the setting "cpfq_test_key", 32
// hexadecimal digits of our own by default.
QString cpfq_test_key();
