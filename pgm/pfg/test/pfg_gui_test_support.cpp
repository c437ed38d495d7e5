/*
 * Gives every window test the same start and end, and wraps the steps whose order matters. Setup
 * notes the process's folder before the base class prepares the test, and teardown returns to it
 * before the base class cleans up. Pool work is finished before shared window state is reset.
 * Boxes are answered by a handler planted before the code that opens them, since a modal box holds
 * its caller until it closes.
 */
#include "pfg_gui_test_support.h"

#include "vfcq_gui_test.h"

#include "appframe.h"
#include "settings.h"
#include "test_gui.h"
#include "zui_gui_test.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

void PfgGuiTest::SetUp()
{
    m_working_folder = std::filesystem::current_path();
    ZENTREL_BOARD_TEST::SetUp();
    use_own_settings();
    cfg_read_user_ini_file();
    set_project_directory(std::string());
}

void PfgGuiTest::TearDown()
{
    finish_background_work();
    zui_test_reset();
    set_project_directory(std::string());
    // A generation moves the process into the suite's project directory,
    // which goes with the test's folder.
    std::filesystem::current_path(m_working_folder);
    ZENTREL_BOARD_TEST::TearDown();
}

void PfgGuiTest::make_sof(const std::string& name, const std::string& device) const
{
    const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", device, "--seed", "7", "-o", name});
    // A failed assertion leaves only this helper; the calling test runs on without the file.
    ASSERT_EQ(made.status, 0) << made.err;
}

std::string PfgGuiTest::read(const std::string& name) const
{
    std::ifstream in(m_dir / name, std::ios::binary);
    // A file that can't be opened reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PfgGuiTest::set_project_directory(const std::string& directory) const
{
    zui_get_app()->get_prj_ui_mgr()->set_project_directory(QString::fromStdString(directory));
}

PFG_FRAME_WND* PfgGuiTest::open_window(bool as_main) const
{
    return qobject_cast<PFG_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_PFG_DEFAULT_DOC));
}

QString PfgGuiTest::answer_box(const std::function<void()>& body, int button) const
{
    QString text;
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&text, button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::StandardButton(button))->click();
    });
    body();
    // Still empty if the body opened no box, so comparing the text also proves that one appeared.
    return text;
}

void PfgGuiTest::finish_background_work() const
{
    // The pool comes first, because its results reach the GUI thread as queued events that the
    // rounds below then handle.
    QThreadPool::globalInstance()->waitForDone();
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}
