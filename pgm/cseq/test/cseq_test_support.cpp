/*
 * Lets GUI tests answer modal dialogs that block the code under test. A helper is called before
 * the action that opens the dialog; it arms a polling timer, and the dialog's own event loop then
 * fires that timer and runs the handler. The device, cancel, message box and file dialog helpers
 * differ only in the predicate and handler they pass. The fixture brackets this with test mode and
 * a virtual clock, and the remaining functions turn widget and file contents into comparable
 * strings.
 */
#include "cseq_test_support.h"

#include "cseq_frame_wnd.h"
#include "cseq_widget.h"
#include "devicenames.h"
#include "genutil.h"
#include "progdata.h"
#include "threads.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <QTableWidget>

#include <fstream>
#include <sstream>

namespace {

bool is_device_dialog(QWidget* widget)
{
    return widget->inherits("PGMWQ_DEVICE_DLG");
}

}  // namespace

void CseqTest::SetUp()
{
    zui_set_test_mode(true);
    gen_clock_use_virtual(true);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(m_folder.isValid());
}

void CseqTest::TearDown()
{
    // EXPECT rather than ASSERT, so the resets below run even when a dialog was left unanswered.
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
    zui_test_reset();
    gen_clock_use_virtual(false);
}

CSEQ_FRAME_WND* CseqTest::open_window(bool as_main)
{
    // Null when no window was opened or it has another type, so callers check the result first.
    return qobject_cast<CSEQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_CSEQ_DEFAULT_DOC));
}

std::string CseqTest::path_of(const std::string& name) const
{
    return m_folder.path().toStdString() + "/" + name;
}

void cseq_test_answer_next(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> handler)
{
    // "-1" leaves the dialog to what the handler does with it.
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 20000);
    // The handler waits for its own dialog: an outer modal dialog stays the
    // active one until the awaited one opens.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !wanted(modal))
            return;
        // Stopped before the handler runs: a handler that spins an event loop would otherwise be
        // entered again. Deletion is deferred because this is the timer's own signal.
        timer->stop();
        timer->deleteLater();
        handler(modal);
    });
    timer->start();
}

void cseq_test_choose_device_next(const std::string& device)
{
    cseq_test_answer_next(is_device_dialog, [device](QWidget*) {
        THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
        ASSERT_NE(module, nullptr) << thr_drl_get_error();
        using SELECT = bool (*)(const QString&, const QString&, bool*);
        // The hook is looked up by name at run time, so its signature must match SELECT exactly;
        // the compiler cannot check the cast.
        auto select = reinterpret_cast<SELECT>(thr_drl_find_function(module, "pgmwq_select_device_and_close"));
        ASSERT_NE(select, nullptr);
        const PGM_DEVICE* record = PGM_DEVICE_INDEX::lookup_device(device);
        ASSERT_NE(record, nullptr) << device;
        bool ok = false;
        EXPECT_TRUE(select(QString::fromLatin1(dstr_get_user_string(record->get_user_family_type())),
                           QString::fromStdString(device), &ok));
        EXPECT_TRUE(ok) << device;
    });
}

void cseq_test_cancel_next()
{
    cseq_test_answer_next(is_device_dialog, [](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
}

// The text is written only when the box appears, so the pointer must stay valid until then.
void cseq_test_read_next_box(QString* text)
{
    cseq_test_answer_next(is_a<QMessageBox>, [text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->accept();
    });
}

void cseq_test_file_dialog_next(const QString& name, CSEQ_FILE_DIALOG_SEEN* seen)
{
    cseq_test_answer_next(is_a<QFileDialog>, [name, seen](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        if (seen != nullptr)
        {
            seen->title = dialog->windowTitle();
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            seen->preset = edit != nullptr ? edit->text() : QString();
            seen->for_saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        }
        // Only a null QString cancels; an empty but non-null name goes on to be selected.
        if (name.isNull())
            return dialog->reject();
        // An overwrite question would be a second modal box that nothing here answers.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(name);
        // QFileDialog::accept() is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

QStringList cseq_test_rows(const CSEQ_WIDGET* widget)
{
    QStringList rows;
    for (int row = 0; row < widget->m_table->rowCount(); ++row)
    {
        QStringList cells;
        // Each of the three cells must hold an item. An unnamed pin gives "IO0 |  | Low".
        for (int column = 0; column < 3; ++column)
            cells << widget->m_table->item(row, column)->text();
        rows << cells.join(" | ");
    }
    return rows;
}

QString cseq_test_buttons(const CSEQ_WIDGET* widget)
{
    const struct
    {
        const QPushButton* button;
        char letter;
    } buttons[] = {{widget->m_select_device_button, 'S'}, {widget->m_open_file_button, 'O'},
                   {widget->m_change_name_button, 'N'},   {widget->m_change_state_button, 'T'},
                   {widget->m_save_button, 'V'},          {widget->m_save_as_button, 'A'}};
    QString letters;
    // Array order fixes the letter positions: with only the two name and state buttons disabled
    // the result is "SO--VA".
    for (const auto& b : buttons)
        letters += b.button->isEnabled() ? QChar(b.letter) : QChar('-');
    return letters;
}

std::string cseq_test_read_file(const std::string& path)
{
    // A file that cannot be opened yields an empty string, the same as an empty file.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
