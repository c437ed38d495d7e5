// The converter window's test frame and the commands of "::zentrel::cpfq"
// that answer its dialogs: each registered answer fills the open modal
// dialog through an entry point, and may register the answer of the dialog
// that follows, so a chain of dialogs is answered step by step.
#include "cpfq_test.h"

#include "cpfq_advanced_dlg.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_bse_ke_dlg.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "cpfq_tcl.h"
#include "messaging.h"
#include "settings.h"
#include "threads.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#define CPFQ_TEST_SOURCE "pgm/cpfq/cpfq_test"

CPFQ_TEST_FRAME_WND::CPFQ_TEST_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                                         Qt::WindowFlags flags)
    : CPFQ_FRAME_WND(info, state, parent, flags)
{
}

CPFQ_TEST_FRAME_WND::~CPFQ_TEST_FRAME_WND() = default;

QString cpfq_test_key()
{
    return QString::fromStdString(cfg_get_value("cpfq_test_key", "0123456789abcdefABCDEF9876543210"));
}

namespace {

QWidget* main_window()
{
    ZUI_APP* app = zui_get_app();
    if (!app)
        MSG_INTERNAL_ERROR::report("app != NULL", "CPFQ", CPFQ_TEST_SOURCE, __LINE__);
    return app->get_main_window();
}

template <typename DIALOG>
DIALOG* found()
{
    return qobject_cast<DIALOG*>(CPFQ_TEST_FRAME_WND::cpfq_find_dialog());
}

void press(QDialogButtonBox* box, QDialogButtonBox::StandardButton which)
{
    if (QPushButton* button = box->button(which))
        button->click();
}

// A key typed into a key-entry field: the field hands it to its dialog.
void type(QWidget* field, const QString& text)
{
    for (const QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

void click(QWidget* widget)
{
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

void acknowledge_and_ok(CPFQ_BSE_DLG& dialog)
{
    if (!dialog.m_legal_check->isChecked())
        dialog.m_legal_check->click();
    press(dialog.m_button_box, QDialogButtonBox::Ok);
}

void check_group(QGroupBox* group, CPFQ_BSE_DLG& dialog, void (CPFQ_BSE_DLG::*handler)())
{
    group->setChecked(true);
    (dialog.*handler)();
}

// The security dialog the window shows for automation, else null.
CPFQ_BSE_DLG* automation_dialog(CPFQ_FRAME_WND& frame)
{
    return frame.m_bse_dlg_automation == 1 ? CPFQ_TEST_FRAME_WND::cpfq_find_bse_dialog(frame) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ finders

QDialog* CPFQ_TEST_FRAME_WND::cpfq_find_dialog()
{
    QWidget* window = main_window();
    QDialog* last = nullptr;
    if (window)
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isModal() || dialog->windowModality() != Qt::NonModal)
                last = dialog;
    return last;
}

CPFQ_BSE_DLG* CPFQ_TEST_FRAME_WND::cpfq_find_bse_dialog(CPFQ_FRAME_WND& frame)
{
    QWidget* window = main_window();
    if (frame.m_bse_dlg)
        return frame.m_bse_dlg;
    return window ? window->findChild<CPFQ_BSE_DLG*>() : nullptr;
}

QLineEdit* CPFQ_TEST_FRAME_WND::cpfq_find_file_name_edit(QFileDialog* dialog)
{
    return dialog ? dialog->findChild<QLineEdit*>() : nullptr;
}

// ------------------------------------------------------------ window boxes

bool CPFQ_TEST_FRAME_WND::test_frame_trigger_programming_file_type_selection(CPFQ_FRAME_WND& frame, int index)
{
    if (!frame.m_pft_combo->isEnabled())
        return false;
    if (unsigned(index) > 13u || index >= frame.m_pft_combo->count())
    {
        qDebug("Invalid Programming File Type QComboBox index selection");
        return false;
    }
    frame.m_pft_combo->setCurrentIndex(index);
    frame.on_selchange_file_type();
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_frame_trigger_configuration_device_selection(CPFQ_FRAME_WND& frame,
                                                                           const QString& device)
{
    if (!frame.m_device_combo->isEnabled())
        return false;
    if (frame.m_pft_combo->currentIndex() == 7)
    {
        frame.m_device_combo->clear();
        frame.m_device_combo->addItem(device);
        frame.m_device_combo->setCurrentIndex(0);
    }
    const int found = frame.m_device_combo->findText(device, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0)
    {
        qDebug("Invalid Configuration Device QComboBox index selection");
        return false;
    }
    frame.m_device_combo->setCurrentIndex(found);
    frame.on_selchange_device();
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_frame_trigger_mode_selection(CPFQ_FRAME_WND& frame, const QString& mode)
{
    if (!frame.m_mode_combo->isEnabled() || mode.isEmpty())
        return false;
    const int found = frame.m_mode_combo->findText(mode, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0)
    {
        qDebug("Invalid Mode QComboBox index selection");
        return false;
    }
    frame.m_mode_combo->setCurrentIndex(found);
    frame.on_selchange_data_width();
    return true;
}

// ------------------------------------------------------------ dialog entry points

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(const QString& text)
{
    auto* dialog = found<QFileDialog>();
    QLineEdit* edit = cpfq_find_file_name_edit(dialog);
    if (!edit)
        return false;
    edit->setText(text);
    // A save dialog asks before it replaces a file; the script named the
    // file, so the question is answered yes.
    const bool asks_to_replace = dialog->acceptMode() == QFileDialog::AcceptSave &&
                                 !dialog->testOption(QFileDialog::DontConfirmOverwrite) &&
                                 QFileInfo(dialog->directory(), text).isFile();
    if (asks_to_replace)
        cpfq_tcl_answer("cpfq_modal_dialog_accept");
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_options_dialog(const QString& start)
{
    QDialog* dialog = cpfq_find_dialog();
    if (!dialog)
        return false;
    auto* options = qobject_cast<CPFQ_HEXOUT_DLG*>(dialog);
    if (options && dialog->windowTitle() == "Options")
        options->m_address_edit->setText(start);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_hex_dialog(int mode, const QString& start, const QString& path)
{
    auto* dialog = found<CPFQ_HEX_FILE_PROP_DLG>();
    if (!dialog)
        return false;
    (mode == 1 ? dialog->m_relative_radio : dialog->m_absolute_radio)->click();
    dialog->m_sa_check->setChecked(!start.isEmpty());
    dialog->on_click_enable_sa();
    if (!start.isEmpty())
    {
        bool ok = false;
        const unsigned value = start.toUInt(&ok, 16);
        dialog->m_start_edit->setText(QString::number(ok ? value : 0u, 16).toUpper());
    }
    if (!path.isEmpty())
        dialog->m_browse_button->click();
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_soff_properties(bool compression)
{
    auto* dialog = found<CPFQ_SOF_FILE_PROP_DLG>();
    if (!dialog)
        return false;
    dialog->m_compression_box->setChecked(compression);
    dialog->m_compression_box->setEnabled(true);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_sofd_properties(const QStringList& pages, int mode, const QString& start,
                                                           const QString& end)
{
    auto* dialog = found<CPFQ_SOF_DATA_PROP_DLG>();
    if (!dialog)
        return false;
    for (const QString& page : pages)
    {
        // The icon column of the page's row; rows are as tall as the style
        // makes them, not always 16 pixels.
        const QListWidgetItem* row = dialog->m_page_list->item(page.toInt());
        const QPoint at(8, row ? dialog->m_page_list->visualItemRect(row).top() + 7 : 16 * page.toInt() + 7);
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->m_page_list->viewport(), &press);
    }
    dialog->m_address_type_combo->setCurrentIndex(mode < dialog->m_address_type_combo->count() ? mode : -1);
    dialog->on_selchange_address_type();
    if (dialog->m_start_edit->isEnabled())
        dialog->m_start_edit->setText(start);
    if (dialog->m_end_edit->isEnabled())
        dialog->m_end_edit->setText(end);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_properties()
{
    auto* dialog = found<CPFQ_BSE_DLG>();
    if (!dialog)
        return false;
    check_group(dialog->m_encryption_group, *dialog, &CPFQ_BSE_DLG::on_click_encryption);
    check_group(dialog->m_key_file_group, *dialog, &CPFQ_BSE_DLG::on_click_use_key_file);
    for (QPushButton* button : {dialog->m_keys[0].add, dialog->m_keys[0].edit, dialog->m_keys[0].save,
                                dialog->m_keys[1].add, dialog->m_keys[1].edit})
        button->click();
    acknowledge_and_ok(*dialog);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_use_keyfile(bool same, int method)
{
    auto* dialog = found<CPFQ_BSE_DLG>();
    if (!dialog)
        return false;
    const auto checks = [dialog] {
        check_group(dialog->m_encryption_group, *dialog, &CPFQ_BSE_DLG::on_click_encryption);
        check_group(dialog->m_key_file_group, *dialog, &CPFQ_BSE_DLG::on_click_use_key_file);
    };
    const auto same_file = [dialog](int clicks) {
        for (int i = 0; i < clicks; ++i)
            dialog->m_same_file_check->click();
    };
    switch (method)
    {
    case 0:
        check_group(dialog->m_encryption_group, *dialog, &CPFQ_BSE_DLG::on_click_encryption);
        dialog->m_gen_kpf_check->click();
        dialog->m_gen_kpf_check->click();
        check_group(dialog->m_key_file_group, *dialog, &CPFQ_BSE_DLG::on_click_use_key_file);
        dialog->m_keys[0].open->click();
        if (same)
            same_file(3);
        else
            dialog->m_keys[1].open->click();
        break;
    case 1:
        checks();
        if (same)
            same_file(1);
        dialog->m_keys[0].open->click();
        break;
    case 2:
        checks();
        dialog->m_keys[0].open->click();
        same_file(2);
        dialog->m_keys[1].open->click();
        break;
    default: break;
    }
    acknowledge_and_ok(*dialog);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_ke_properties(bool add)
{
    if (!qApp)
        MSG_INTERNAL_ERROR::report("app != NULL", "CPFQ", CPFQ_TEST_SOURCE, __LINE__);
    auto* dialog = qobject_cast<CPFQ_BSE_KE_DLG*>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    if (!add)
    {
        press(dialog->m_button_box, QDialogButtonBox::Cancel);
        return true;
    }
    if (dialog->m_show_key_check->isChecked())
        dialog->m_show_key_check->click();
    dialog->m_method_combo->setCurrentIndex(1);
    dialog->on_select_entry_method();
    type(dialog->m_name_edit, "pjog_mo_74");
    const QString key = cpfq_test_key();
    for (CPFQ_BSE_EDIT* field : {dialog->m_key_edit, dialog->m_confirm_edit})
    {
        field->setFocus(Qt::OtherFocusReason);
        click(field);
        type(field, key);
    }
    if (!dialog->m_show_key_check->isChecked())
        dialog->m_show_key_check->click();
    press(dialog->m_button_box, QDialogButtonBox::Ok);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_frame_advanced_options_dlg(int ignore_id, int ignore_condone, int plc,
                                                          int n_post_chain, int n_post_device, int bitslice, int,
                                                          int, bool ok)
{
    auto* dialog = found<CPFQ_ADVANCED_DLG>();
    if (!dialog)
        return true;
    // The boxes only reach states 0 to 2; another target would be clicked
    // for ever.
    if (ignore_id < 0 || ignore_id > 2 || ignore_condone < 0 || ignore_condone > 2)
        return false;
    PGMIO_CPF_ADVANCED_OPTIONS& options = *dialog->m_cpf_advanced_options;
    for (int clicks = 0; clicks < 3 && options.get_ignore_kelso_id_check_state() != ignore_id; ++clicks)
        dialog->m_kelso_id_check->click();
    for (int clicks = 0; clicks < 3 && options.get_ignore_condone_checks_state() != ignore_condone; ++clicks)
        dialog->m_condone_check->click();
    dialog->m_plc_adjustment_edit->setText(QString::number(plc));
    dialog->m_post_chain_pad_edit->setText(QString::number(n_post_chain));
    dialog->m_post_device_pad_edit->setText(QString::number(n_post_device));
    dialog->m_bitslice_combo->setCurrentIndex(bitslice);
    press(dialog->m_button_box, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_dlg_trigger_add_device(const QString& family, const QString& device)
{
    using SELECT = bool (*)(const QString&, const QString&, bool*);
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    auto select = module ? reinterpret_cast<SELECT>(thr_drl_find_function(module, "pgmwq_select_device_and_close"))
                         : nullptr;
    bool result = false;
    if (select)
        select(family, device, &result);
    return result;
}

bool CPFQ_TEST_FRAME_WND::test_set_int_conf_options()
{
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_bse_dlg_trigger_set_properties(CPFQ_FRAME_WND& frame, bool compression, bool encrypt,
                                                              bool use_key, bool same_key)
{
    CPFQ_BSE_DLG* dialog = automation_dialog(frame);
    if (!dialog)
        return false;
    dialog->m_compression->setChecked(compression);
    dialog->m_compression->setEnabled(true);
    dialog->m_encryption_group->setChecked(encrypt);
    dialog->on_click_encryption();
    if (use_key)
    {
        check_group(dialog->m_key_file_group, *dialog, &CPFQ_BSE_DLG::on_click_use_key_file);
        if (same_key)
            dialog->m_same_file_check->click();
    }
    return true;
}

bool CPFQ_TEST_FRAME_WND::test_bse_dlg_trigger_open_keyfile(CPFQ_FRAME_WND& frame, int key, const QString& path)
{
    CPFQ_BSE_DLG* dialog = automation_dialog(frame);
    if (!dialog)
        return false;
    if (!path.isEmpty())
        dialog->m_keys[key == 2 ? 1 : 0].open->click();
    return true;
}

void CPFQ_TEST_FRAME_WND::test_bse_dlg_trigger_ok(CPFQ_FRAME_WND& frame, bool ok)
{
    CPFQ_BSE_DLG* dialog = automation_dialog(frame);
    if (!dialog)
        return;
    if (!ok)
    {
        press(dialog->m_button_box, QDialogButtonBox::Ok);
        return;
    }
    dialog->m_automation = false;
    press(dialog->m_button_box, QDialogButtonBox::Ok);
    frame.on_bse_set_properties_confirm(dialog->result() == QDialog::Accepted);
}

// ------------------------------------------------------------------ commands

namespace {

CPFQ_FRAME_WND& frame(int line)
{
    return cpfq_tcl_frame(CPFQ_TEST_SOURCE, line);
}

#define CPFQ_FRAME() frame(__LINE__)

QString qtext(const VTCL_ARGS& args, int argument)
{
    return QString::fromStdString(cpfq_tcl_text(args, argument));
}

bool is_true(const VTCL_ARGS& args, int argument)
{
    return args.get_enum_arg_option(argument) == CPFQ_AUTO_VALUE_TRUE;
}

int int_or(const VTCL_ARGS& args, int argument, int fallback)
{
    bool given = false;
    const int value = args.get_int_arg_option(argument, &given);
    return given ? value : fallback;
}

}  // namespace

CPFQ_TCL_COMMAND(modal_dialog_accept)
{
    return cpfq_tcl_result(interp, "1");
}

// Accepts this dialog and the ones that follow it while the command that
// queued it runs.
CPFQ_TCL_COMMAND(modal_dialog_recursive_accept)
{
    cpfq_tcl_answer("cpfq_modal_dialog_recursive_accept");
    return cpfq_tcl_result(interp, "1");
}

// A directory is entered first, the file name in the next run of the dialog.
CPFQ_TCL_COMMAND(dlg_trigger_file_dialog)
{
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH);
    const std::string directory = cpfq_tcl_text(args, CPFQ_AUTO_ARG_CD_PATH);
    std::string typed = path;
    if (!directory.empty())
    {
        cpfq_tcl_answer(path.empty() ? std::string("cpfq_modal_dialog_accept")
                                     : "cpfq_dlg_trigger_file_dialog -path " + cpfq_tcl_quoted(path));
        typed = directory;
    }
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(QString::fromStdString(typed));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_open_file_dialog)
{
    const std::string second = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH2);
    cpfq_tcl_answer(second.empty() ? std::string("cpfq_dlg_trigger_bse_add_key")
                                   : "cpfq_dlg_trigger_file_dialog -path " + cpfq_tcl_quoted(second));
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(qtext(args, CPFQ_AUTO_ARG_PATH1));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_options_dialog)
{
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_options_dialog(qtext(args, CPFQ_AUTO_ARG_START_HEX));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_hex_dialog)
{
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH);
    if (!path.empty())
        cpfq_tcl_answer("cpfq_dlg_trigger_file_dialog -path " + cpfq_tcl_quoted(path));
    CPFQ_FRAME();
    const int mode = args.get_enum_arg_option(CPFQ_AUTO_ARG_HEX_ADDRESS_MODE) == CPFQ_AUTO_VALUE_RELATIVE ? 1 : 0;
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_hex_dialog(mode, qtext(args, CPFQ_AUTO_ARG_HEX_START),
                                                     QString::fromStdString(path));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_soff_properties)
{
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_soff_properties(is_true(args, CPFQ_AUTO_ARG_COMPRESSION));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_sofd_properties)
{
    QStringList pages;
    if (const VTCL_STRING_LIST* list = args.get_mult_arg_option(CPFQ_AUTO_ARG_PAGE))
        for (const char* page : *list)
            pages << QString::fromStdString(page);
    QString start = "0x0";
    QString end = "FFFFFFFF";
    int mode = 3;  // past the selector's entries: none current
    switch (args.get_enum_arg_option(CPFQ_AUTO_ARG_ADDRESS_MODE))
    {
    case CPFQ_AUTO_VALUE_BLOCK:
        mode = 1;
        start = qtext(args, CPFQ_AUTO_ARG_START_HEX);
        end = qtext(args, CPFQ_AUTO_ARG_END_HEX);
        break;
    case CPFQ_AUTO_VALUE_START:
        mode = 2;
        start = qtext(args, CPFQ_AUTO_ARG_START_HEX);
        break;
    case CPFQ_AUTO_VALUE_AUTO: mode = 0; break;
    default: break;
    }
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_sofd_properties(pages, mode, start, end);
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_add_device)
{
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_add_device(qtext(args, CPFQ_AUTO_ARG_FAMILY), qtext(args, CPFQ_AUTO_ARG_DEVICE));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(dlg_trigger_bse_properties)
{
    cpfq_tcl_answer(args.get_no_arg_option(CPFQ_AUTO_ARG_ADD_KEY_ENTRY)
                        ? "cpfq_dlg_trigger_bse_add_key -path1 " + cpfq_tcl_quoted(cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH1))
                        : std::string());
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_properties();
    return cpfq_tcl_result(interp, "-1");
}

CPFQ_TCL_COMMAND(dlg_trigger_bse_add_key)
{
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH1);
    cpfq_tcl_answer("cpfq_dlg_trigger_bse_edit_key " + (path.empty() ? std::string() : "-path1 " + cpfq_tcl_quoted(path)));
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_ke_properties(true);
    return cpfq_tcl_result(interp, "-1");
}

CPFQ_TCL_COMMAND(dlg_trigger_bse_edit_key)
{
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH1);
    if (!path.empty())
        cpfq_tcl_answer("cpfq_dlg_trigger_open_file_dialog -path1 " + cpfq_tcl_quoted(path));
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_ke_properties(false);
    return cpfq_tcl_result(interp, "-1");
}

// A second path without a first registers nothing: "-path2" alone is no
// command.
CPFQ_TCL_COMMAND(dlg_trigger_bse_use_keyfile)
{
    const std::string first = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH1);
    const std::string second = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH2);
    std::string answer;
    if (!first.empty())
    {
        answer = "cpfq_dlg_trigger_open_file_dialog -path1 " + cpfq_tcl_quoted(first) + ' ';
        if (!second.empty())
            answer += "-path2 " + cpfq_tcl_quoted(second);
    }
    cpfq_tcl_answer(answer);
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_dlg_trigger_bse_use_keyfile(args.get_enum_arg_option(CPFQ_AUTO_ARG_KEY_FILE) ==
                                                              CPFQ_AUTO_VALUE_SAME,
                                                          args.get_int_arg_option(CPFQ_AUTO_ARG_METHOD));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(frame_advanced_dlg_trigger_options)
{
    const auto byte = [&args](int argument) {
        return int(uint8_t(QString::fromStdString(cpfq_tcl_text(args, argument)).toInt()));
    };
    CPFQ_FRAME();
    if (!CPFQ_TEST_FRAME_WND::test_frame_advanced_options_dlg(
            int_or(args, CPFQ_AUTO_ARG_IGNORE_ID_CHECK, 0), int_or(args, CPFQ_AUTO_ARG_IGNORE_CONDONE_CHECKS, 2),
            int_or(args, CPFQ_AUTO_ARG_PLC_ADJUSTMENT_EDIT, 0),
            int_or(args, CPFQ_AUTO_ARG_N_POST_CHAIN_BITSTREAM_PAD_BYTES_EDIT, -1),
            int_or(args, CPFQ_AUTO_ARG_N_POST_DEVICE_BITSTREAM_PAD_BYTES_EDIT, -1),
            int_or(args, CPFQ_AUTO_ARG_BITSLICE_PRE_PADDING, 1), byte(CPFQ_AUTO_ARG_ASX1_EDIT),
            byte(CPFQ_AUTO_ARG_ASX4_EDIT), is_true(args, CPFQ_AUTO_ARG_OK)))
    {
        Tcl_SetResult(interp, const_cast<char*>("The switch states are 0, 1 or 2"), TCL_VOLATILE);
        return TCL_ERROR;
    }
    return TCL_OK;
}

CPFQ_TCL_COMMAND(frame_set_internal_configuration_options)
{
    CPFQ_FRAME();
    CPFQ_TEST_FRAME_WND::test_set_int_conf_options();
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(bse_dlg_trigger_set_properties)
{
    CPFQ_TEST_FRAME_WND::test_bse_dlg_trigger_set_properties(
        CPFQ_FRAME(), is_true(args, CPFQ_AUTO_ARG_COMPRESSION), is_true(args, CPFQ_AUTO_ARG_ENCRYPT),
        is_true(args, CPFQ_AUTO_ARG_USE_KEY), args.get_enum_arg_option(CPFQ_AUTO_ARG_SAME_KEY) == CPFQ_AUTO_VALUE_SAME);
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(bse_dlg_trigger_open_keyfile)
{
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH);
    const std::string directory = cpfq_tcl_text(args, CPFQ_AUTO_ARG_CD_PATH);
    std::string answer;
    if (!path.empty())
    {
        answer = "cpfq_dlg_trigger_file_dialog -path " + cpfq_tcl_quoted(path);
        if (!directory.empty())
            answer += " -cd_path " + cpfq_tcl_quoted(directory);
    }
    cpfq_tcl_answer(answer);
    const int key = args.get_enum_arg_option(CPFQ_AUTO_ARG_KEY) == CPFQ_AUTO_VALUE_TWO ? 2 : 1;
    CPFQ_TEST_FRAME_WND::test_bse_dlg_trigger_open_keyfile(CPFQ_FRAME(), key,
                                                          QString::fromStdString(directory.empty() ? path : directory));
    return cpfq_tcl_result(interp, "1");
}

CPFQ_TCL_COMMAND(bse_dlg_trigger_ok)
{
    CPFQ_TEST_FRAME_WND::test_bse_dlg_trigger_ok(CPFQ_FRAME(), is_true(args, CPFQ_AUTO_ARG_OK));
    cpfq_tcl_answer("cpfq_modal_dialog_accept");
    return TCL_OK;
}
