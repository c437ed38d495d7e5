// The ISP CLAMP State Editor through its export, loaded by name from
// "pinstate_gui.dll" as the programmer window loads it, on a real chain
// element: closing at once changes nothing, Save asks for a name preset with
// the one passed and hands the edits and the file to the element, a failed
// write still leaves the edits in it, F1 shows the topic, and a null
// element gives a dialog that chooses its own device.
#include "cseq_dlg.h"
#include "cseq_frame_wnd.h"
#include "cseq_test_support.h"
#include "cseq_widget.h"
#include "helpviewer.h"
#include "pgme_programmer.h"
#include "progdata.h"
#include "threads.h"

#include <vfcq_gui_test.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

namespace {

class CseqClampEditor : public CseqTest
{
protected:
    void SetUp() override
    {
        CseqTest::SetUp();
        THR_DRL_HANDLE module = thr_drl_load("pinstate_gui.dll");
        ASSERT_NE(module, nullptr) << thr_drl_get_error();
        m_export = reinterpret_cast<CSEQ_EXPORT_ISP_CLAMP_EDITOR>(
            thr_drl_find_function(module, "cseq_export_isp_clamp_editor_to_pgmwq"));
        ASSERT_NE(m_export, nullptr);
        m_element.set_device(PGM_DEVICE_INDEX::lookup_device("ZB2C100"));
        PGME_PROGRAMMER::lookup_device(&m_element, PGMIO_CONFIG_SCHEME(0));
        ASSERT_NE(m_element.get_jtag_bsr(), nullptr);
    }
    // Runs the editor on the element; the body works in the open dialog.
    bool run(PGM_CHAIN_ELEMENT* element, const QString& file, std::function<void(CSEQ_DLG*)> body)
    {
        cseq_test_answer_next(is_a<CSEQ_DLG>, [body](QWidget* widget) {
            auto* dialog = qobject_cast<CSEQ_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            body(dialog);
            if (dialog->isVisible())
                dialog->get_widget()->m_close_button->click();
        });
        bool result = true;
        EXPECT_TRUE(m_export(element, "ZB2C100", file, &result));
        return result;
    }
    std::string states() const
    {
        std::string text;
        for (unsigned c = 0; c < m_element.get_jtag_bsr()->n_bsr_cells(); ++c)
            text += m_element.get_jtag_bsr()->get_bsr_setting(c) + m_element.get_jtag_bsr()->get_user_name(c) + ",";
        return text;
    }

    CSEQ_EXPORT_ISP_CLAMP_EDITOR m_export = nullptr;
    PGM_CHAIN_ELEMENT m_element;
};

TEST_F(CseqClampEditor, ClosingAtOnceLeavesTheElement)
{
    const std::string before = states();
    bool edited = true;
    EXPECT_FALSE(run(&m_element, "untitled.ips", [&](CSEQ_DLG* dialog) {
        CSEQ_WIDGET* widget = dialog->get_widget();
        EXPECT_EQ(dialog->windowTitle(), "ISP CLAMP State Editor");
        EXPECT_GE(dialog->minimumWidth(), 500);
        EXPECT_EQ(widget->m_device_edit->text(), "ZB2C100");
        EXPECT_EQ(widget->m_table->rowCount(), 12);
        EXPECT_EQ(cseq_test_buttons(widget), "-----A");
        widget->m_table->item(0, 2)->setText("High");  // edited, never saved
        edited = widget->m_save_button->isEnabled();
    })) << "the flag comes back false";
    EXPECT_TRUE(edited);
    EXPECT_EQ(states(), before);
    EXPECT_TRUE(m_element.get_ips_filename().empty());
}

// Save acts as Save As preset with the passed name's file part; the element
// then holds the edits and the file, which holds them too.
TEST_F(CseqClampEditor, SaveHandsTheEditsAndTheFileToTheElement)
{
    const std::string file = path_of("board pins.ips");
    CSEQ_FILE_DIALOG_SEEN seen;
    run(&m_element, "/elsewhere/pins.ips", [&](CSEQ_DLG* dialog) {
        CSEQ_WIDGET* widget = dialog->get_widget();
        EXPECT_EQ(widget->m_file_edit->text(), "/elsewhere/pins.ips");
        widget->m_table->item(2, 2)->setText("Low");
        widget->m_table->item(7, 1)->setText("vref");
        EXPECT_FALSE(vfcq_test_screenshot(dialog, "filled").isEmpty());
        cseq_test_file_dialog_next(QString::fromStdString(file), &seen);
        widget->m_save_button->click();
        EXPECT_EQ(widget->m_file_edit->text().toStdString(), file);
    });
    EXPECT_TRUE(seen.for_saving);
    EXPECT_EQ(seen.preset, "pins.ips");
    EXPECT_EQ(m_element.get_ips_filename(), file);
    EXPECT_EQ(m_element.get_jtag_bsr()->get_bsr_setting(2), '0');
    EXPECT_EQ(m_element.get_jtag_bsr()->get_user_name(7), "vref");
    EXPECT_NE(cseq_test_read_file(file).find("PIN IO2 0\n"), std::string::npos);
}

TEST_F(CseqClampEditor, AFailedWriteStillLeavesTheEditsInTheElement)
{
    std::filesystem::create_directories(path_of("taken.ips"));
    QString box;
    run(&m_element, "untitled.ips", [&](CSEQ_DLG* dialog) {
        dialog->get_widget()->m_table->item(1, 2)->setText("Tri-state");
        cseq_test_file_dialog_next(QString::fromStdString(path_of("taken")));
        cseq_test_read_next_box(&box);
        dialog->get_widget()->m_save_as_button->click();
        EXPECT_TRUE(dialog->get_widget()->m_save_button->isEnabled());
    });
    EXPECT_EQ(box.toStdString(), "Cannot save I/O Pin State File " + path_of("taken.ips"));
    EXPECT_EQ(m_element.get_jtag_bsr()->get_bsr_setting(1), 'Z');
    EXPECT_TRUE(m_element.get_ips_filename().empty());
}

// F1 in the dialog shows its topic; in the stand-alone window it does not.
TEST_F(CseqClampEditor, F1ShowsTheEditorsHelpTopic)
{
    const size_t shown = hlpq_test_get_shown_topics().size();
    run(&m_element, "untitled.ips", [](CSEQ_DLG* dialog) { QTest::keyClick(dialog->get_widget()->m_table, Qt::Key_F1); });
    const std::vector<std::string> topics = hlpq_test_get_shown_topics();
    ASSERT_EQ(topics.size(), shown + 1);
    EXPECT_EQ(topics.back(), "ISP CLAMP State Editor");

    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QTest::keyClick(frame->get_widget()->m_table, Qt::Key_F1);
    EXPECT_EQ(hlpq_test_get_shown_topics().size(), shown + 1);
}

// An element without a register description: an empty table, and Save As
// ends in the internal error's box without writing anything.
TEST_F(CseqClampEditor, AnElementWithoutARegisterWritesNothing)
{
    PGM_CHAIN_ELEMENT plain(PGM_DEVICE_INDEX::lookup_device("ZM2P32"));
    ASSERT_EQ(plain.get_jtag_bsr(), nullptr);
    QString box;
    run(&plain, "untitled.ips", [&](CSEQ_DLG* dialog) {
        EXPECT_EQ(dialog->get_widget()->m_table->rowCount(), 0);
        cseq_test_file_dialog_next(QString::fromStdString(path_of("none")));
        cseq_test_read_next_box(&box);
        dialog->get_widget()->m_save_as_button->click();
    });
    EXPECT_NE(box.indexOf("no jtag bsr"), -1) << box.toStdString();
    EXPECT_FALSE(std::filesystem::exists(path_of("none.ips")));
    EXPECT_TRUE(plain.get_ips_filename().empty());
}

// Without an element the dialog is the window: it chooses its own device.
TEST_F(CseqClampEditor, ANullElementGivesADialogThatChoosesItsDevice)
{
    run(nullptr, "untitled.ips", [](CSEQ_DLG* dialog) {
        CSEQ_WIDGET* widget = dialog->get_widget();
        EXPECT_EQ(cseq_test_buttons(widget), "SO----");
        cseq_test_choose_device_next("ZBV100");
        widget->m_select_device_button->click();
        EXPECT_EQ(widget->m_device_edit->text(), "ZBV100");
        EXPECT_EQ(cseq_test_buttons(widget), "SO--VA");
    });
}

}  // namespace
