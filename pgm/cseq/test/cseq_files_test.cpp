// Open IPS File..., Save and Save As... in the window: the dialogs' titles
// and presets, ".ips" completion, Save in a fresh window acting as Save As,
// save and reopen giving the same table, and the two failures (207001 and
// 207002, on paths with blanks) leaving the table and the Save button.
#include "cseq_frame_wnd.h"
#include "cseq_test_support.h"
#include "cseq_widget.h"
#include "progdata.h"

#include <zui_gui_test.h>

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

class CseqFiles : public CseqTest
{
protected:
    void SetUp() override
    {
        CseqTest::SetUp();
        m_dir = path_of("my pins");
        std::filesystem::create_directories(m_dir);
    }
    CSEQ_WIDGET* window_with(const std::string& device)
    {
        CSEQ_FRAME_WND* frame = open_window();
        if (frame == nullptr)
            return nullptr;
        cseq_test_choose_device_next(device);
        frame->get_widget()->m_select_device_button->click();
        return frame->get_widget();
    }
    QString in_dir(const std::string& name) const { return QString::fromStdString(m_dir + "/" + name); }

    std::string m_dir;
};

TEST_F(CseqFiles, OpenWithoutADeviceAsksForOneFirstAndCancelOpensNothing)
{
    CSEQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    cseq_test_cancel_next();
    frame->get_widget()->m_open_file_button->click();
    EXPECT_EQ(frame->get_widget()->m_device_edit->text(), "");
    EXPECT_EQ(frame->get_widget()->m_file_edit->text(), "untitled.ips");
}

// Save in a fresh window is Save As on "untitled.ips"; the typed name gets
// ".ips"; then Save writes there without a dialog; a reopen gives the table.
TEST_F(CseqFiles, SavedStatesAndNamesReopenAsTheyWere)
{
    CSEQ_WIDGET* widget = window_with("ZB2C100");
    ASSERT_NE(widget, nullptr);
    widget->m_table->item(0, 2)->setText("hIGH");
    widget->m_table->item(7, 1)->setText("locked pin");
    widget->m_table->item(4, 2)->setText("sample and sustain");
    CSEQ_FILE_DIALOG_SEEN seen;
    cseq_test_file_dialog_next(in_dir("board"), &seen);
    widget->m_save_button->click();
    EXPECT_TRUE(seen.for_saving);
    EXPECT_EQ(seen.preset, "untitled.ips");
    const std::string file = m_dir + "/board.ips";
    EXPECT_EQ(widget->m_file_edit->text().toStdString(), file);
    EXPECT_EQ(widget->m_element->get_ips_filename(), file);
    EXPECT_FALSE(widget->m_save_button->isEnabled());
    const std::string text = cseq_test_read_file(file);
    for (const char* line : {"PIN IO0 1\n", "PIN IO3 S\n", "PIN IO4 S\n", "PIN IO5 Z\n", "PIN IO6 X\n",
                             "PIN IO7 1 locked pin\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    widget->m_table->item(1, 1)->setText("cs_n");
    ASSERT_TRUE(widget->m_save_button->isEnabled());
    widget->m_save_button->click();  // no dialog: the file is titled now
    EXPECT_FALSE(widget->m_save_button->isEnabled());
    EXPECT_NE(cseq_test_read_file(file).find("PIN IO1 1 cs_n\n"), std::string::npos);
    const QStringList saved = cseq_test_rows(widget);

    CSEQ_WIDGET* other = window_with("ZB2C100");
    ASSERT_NE(other, nullptr);
    cseq_test_file_dialog_next(in_dir("board.ips"), &seen);
    other->m_open_file_button->click();
    EXPECT_EQ(seen.title, "Select I/O Pin State File");
    EXPECT_EQ(seen.preset, "");
    EXPECT_EQ(cseq_test_rows(other), QStringList(saved).replaceInStrings("hIGH", "High").replaceInStrings(
                                         "sample and sustain", "Sample and Sustain"));
    EXPECT_EQ(other->m_file_edit->text().toStdString(), file);
    EXPECT_EQ(cseq_test_buttons(other), "SO---A");
    cseq_test_file_dialog_next(QString(), &seen);
    other->m_open_file_button->click();
    EXPECT_EQ(seen.title, "Select New I/O Pin State File");
    EXPECT_EQ(seen.preset, "board.ips");
}

// A file whose extension is ".ips" in capitals opens as itself, and is
// saved back under its own name, not beside it as a second file.
TEST_F(CseqFiles, AnIpsExtensionInCapitalsIsKept)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZB2C100"));
    element.get_jtag_bsr()->set_bsr_setting(2, '1');
    const std::string file = m_dir + "/Board.IPS";
    ASSERT_TRUE(element.write_ips_file(file));
    CSEQ_WIDGET* widget = window_with("ZB2C100");
    ASSERT_NE(widget, nullptr);
    cseq_test_file_dialog_next(QString::fromStdString(file));
    widget->m_open_file_button->click();
    EXPECT_EQ(widget->m_file_edit->text().toStdString(), file);
    EXPECT_EQ(cseq_test_rows(widget).value(2), "IO2 |  | High");
    widget->m_table->item(2, 2)->setText("Low");
    cseq_test_file_dialog_next(QString::fromStdString(file));
    widget->m_save_as_button->click();
    EXPECT_NE(cseq_test_read_file(file).find("PIN IO2 0\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/Board.ips"));
}

// A typed name with a dot of its own is completed, not cut at the dot: the
// save must not land on (and replace) another file.
TEST_F(CseqFiles, ADottedNameIsCompletedNotCut)
{
    const std::string other = m_dir + "/pins v1.ips";
    {
        std::ofstream keep(other);
        keep << "another board\n";
    }
    CSEQ_WIDGET* widget = window_with("ZB2C100");
    ASSERT_NE(widget, nullptr);
    cseq_test_file_dialog_next(in_dir("pins v1.2"));
    widget->m_save_as_button->click();
    EXPECT_EQ(widget->m_file_edit->text().toStdString(), m_dir + "/pins v1.2.ips");
    EXPECT_NE(cseq_test_read_file(m_dir + "/pins v1.2.ips").find("DEVICE ZB2C100\n"), std::string::npos);
    EXPECT_EQ(cseq_test_read_file(other), "another board\n");
}

// The dialog asked about the name typed; the file the extension makes of it
// is asked about again: No keeps it byte for byte, Yes replaces it.
TEST_F(CseqFiles, AFileTheExtensionNamesIsAskedAboutBeforeItIsReplaced)
{
    const std::string other = m_dir + "/keep.ips";
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes})
    {
        std::ofstream(other) << "another board\n";
        CSEQ_WIDGET* widget = window_with("ZB2C100");
        ASSERT_NE(widget, nullptr);
        QString asked;
        cseq_test_file_dialog_next(in_dir("keep"));
        cseq_test_answer_next(is_a<QMessageBox>, [&asked, answer](QWidget* box) {
            asked = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->button(answer)->click();
        });
        widget->m_save_as_button->click();
        EXPECT_TRUE(asked.contains(QString::fromStdString(other + " already exists"))) << asked.toStdString();
        const bool replaced = cseq_test_read_file(other).find("DEVICE ZB2C100\n") != std::string::npos;
        EXPECT_EQ(replaced, answer == QMessageBox::Yes);
        EXPECT_EQ(widget->m_file_edit->text().toStdString() == other, replaced);
        zui_test_reset();
    }
}

// Another device's file: 207001 with the whole path; table and name stay.
// A file of another device, and a pipe (never waited for), are refused.
TEST_F(CseqFiles, AFileOfAnotherDeviceIsRefusedAndTheTableStays)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZBV100"));
    const std::string foreign = m_dir + "/other device.ips";
    ASSERT_TRUE(element.write_ips_file(foreign));
    const std::string pipe = m_dir + "/pipe $1.ips";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    CSEQ_WIDGET* widget = window_with("ZB2C100");
    ASSERT_NE(widget, nullptr);
    widget->m_table->item(0, 2)->setText("High");
    const QStringList before = cseq_test_rows(widget);
    for (const std::string& refused : {foreign, pipe})
    {
        SCOPED_TRACE(refused);
        QString box;
        // The edit is asked about first: let the open go on.
        cseq_test_answer_next(is_a<QMessageBox>, [](QWidget* question) {
            qobject_cast<QMessageBox*>(question)->button(QMessageBox::Discard)->click();
        });
        cseq_test_file_dialog_next(QString::fromStdString(refused));
        cseq_test_read_next_box(&box);
        widget->m_open_file_button->click();
        EXPECT_EQ(box.toStdString(), "I/O Pin State File " + refused + " is incompatible with selected device");
        EXPECT_EQ(cseq_test_rows(widget), before);
        EXPECT_TRUE(widget->has_unsaved_edits()) << "the table still holds the edit";
        EXPECT_EQ(widget->m_file_edit->text(), "untitled.ips");
        EXPECT_TRUE(widget->m_element->get_ips_filename().empty());
    }
}

// A name that cannot be written (a folder holds it): 207002, Save stays on,
// the file field stays, the edits are in the element.
TEST_F(CseqFiles, AFailedSaveKeepsSaveEnabledAndTheEditsInTheElement)
{
    std::filesystem::create_directories(m_dir + "/taken.ips");
    CSEQ_WIDGET* widget = window_with("ZB2C100");
    ASSERT_NE(widget, nullptr);
    widget->m_table->item(2, 2)->setText("Low");
    QString box;
    cseq_test_file_dialog_next(in_dir("taken"));
    cseq_test_read_next_box(&box);
    widget->m_save_as_button->click();
    EXPECT_EQ(box.toStdString(), "Cannot save I/O Pin State File " + m_dir + "/taken.ips");
    EXPECT_TRUE(widget->m_save_button->isEnabled());
    EXPECT_EQ(widget->m_file_edit->text(), "untitled.ips");
    EXPECT_EQ(widget->m_element->get_jtag_bsr()->get_bsr_setting(2), '0');
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/taken.ips"));
}

// Edits the table holds are the window's modified mark, and closing the
// window then asks Save / Discard / Cancel about the file it shows: Cancel
// or no answer keeps window and edits, Discard writes nothing, Save of the
// untitled file asks for a name (none given: the window stays), and a save
// clears the mark. A table that only a device filled asks nothing.
TEST_F(CseqFiles, ClosingWithUnsavedEditsAsksAndKeepsThemUnlessDiscarded)
{
    struct ROW
    {
        const char* answer;
        QMessageBox::StandardButton button;  // NoButton: unanswered
        const char* saved_as;                // the Save dialog's name; null: cancelled
        bool closes;
    };
    const ROW rows[] = {
        {"none", QMessageBox::NoButton, nullptr, false},
        {"Cancel", QMessageBox::Cancel, nullptr, false},
        {"Save, no name", QMessageBox::Save, nullptr, false},
        {"Discard", QMessageBox::Discard, nullptr, true},
        {"Save", QMessageBox::Save, "kept", true},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.answer);
        CSEQ_WIDGET* widget = window_with("ZB2C100");
        ASSERT_NE(widget, nullptr);
        auto* frame = qobject_cast<CSEQ_FRAME_WND*>(widget->window());
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isWindowModified()) << "a device alone is no edit";
        widget->m_table->item(1, 1)->setText("cs_n");
        EXPECT_TRUE(frame->isWindowModified());
        QString question;
        if (row.button != QMessageBox::NoButton)
            cseq_test_answer_next(is_a<QMessageBox>, [&question, button = row.button](QWidget* box) {
                question = qobject_cast<QMessageBox*>(box)->text();
                qobject_cast<QMessageBox*>(box)->button(button)->click();
            });
        if (row.button == QMessageBox::Save)
            cseq_test_file_dialog_next(row.saved_as ? in_dir(row.saved_as) : QString());
        widget->m_close_button->click();
        EXPECT_EQ(frame->isVisible(), !row.closes);
        if (row.button != QMessageBox::NoButton)
        {
            EXPECT_EQ(question, "Do you want to save the changes to untitled.ips?");
        }
        else
        {
            EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"Pin State Editor"});
            zui_clear_modal_answers();
        }
        EXPECT_EQ(std::filesystem::exists(m_dir + "/kept.ips"), row.saved_as != nullptr);
        if (row.saved_as != nullptr)
        {
            EXPECT_NE(cseq_test_read_file(m_dir + "/kept.ips").find("PIN IO1 1 cs_n\n"), std::string::npos);
            EXPECT_FALSE(frame->isWindowModified());
        }
        if (!row.closes)
        {
            EXPECT_EQ(widget->m_table->item(1, 1)->text(), "cs_n");
            EXPECT_TRUE(frame->isWindowModified());
            EXPECT_TRUE(frame->windowTitle().endsWith("[*]")) << frame->windowTitle().toStdString();
        }
    }

    CSEQ_WIDGET* untouched = window_with("ZB2C100");
    ASSERT_NE(untouched, nullptr);
    EXPECT_TRUE(untouched->window()->close()) << "nothing to ask about";
}

// Another device or an opened file would replace the edited table: the
// window asks first, Cancel keeps table and device, Discard lets the new
// one in.
TEST_F(CseqFiles, ADeviceOrFileThatReplacesUnsavedEditsIsAskedAbout)
{
    const std::string file = m_dir + "/in.ips";
    std::ofstream(file) << "ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 0 clk\n";
    const struct
    {
        const char* action;
        QPushButton* CSEQ_WIDGET::*button;
    } actions[] = {{"Select Device...", &CSEQ_WIDGET::m_select_device_button},
                   {"Open IPS File...", &CSEQ_WIDGET::m_open_file_button}};
    for (const auto& action : actions)
    {
        SCOPED_TRACE(action.action);
        CSEQ_WIDGET* widget = window_with("ZB2C100");
        ASSERT_NE(widget, nullptr);
        widget->m_table->item(1, 1)->setText("cs_n");
        cseq_test_answer_next(is_a<QMessageBox>,
                              [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click(); });
        (widget->*action.button)->click();
        EXPECT_EQ(widget->m_device_edit->text(), "ZB2C100");
        EXPECT_EQ(widget->m_table->item(1, 1)->text(), "cs_n");
        EXPECT_TRUE(widget->has_unsaved_edits());

        cseq_test_answer_next(is_a<QMessageBox>,
                              [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Discard)->click(); });
        if (action.button == &CSEQ_WIDGET::m_select_device_button)
            cseq_test_choose_device_next("ZBV100");
        else
            cseq_test_file_dialog_next(QString::fromStdString(file));
        (widget->*action.button)->click();
        EXPECT_FALSE(widget->has_unsaved_edits());
        EXPECT_EQ(widget->m_table->item(1, 1)->text(), action.button == &CSEQ_WIDGET::m_open_file_button ? "clk" : "");
    }
}

}  // namespace
