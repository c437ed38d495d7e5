// The widget-based file dialogs driven through their file name field.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Types the path into the first line edit (the file name field) and presses
// Return, as a user would.
void type_and_accept(VFCQ_FILE_DLG& dialog, const QString& path)
{
    QLineEdit* name = dialog.findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    // Qt's own name for the field: the first line edit is the file name.
    EXPECT_EQ(name->objectName(), "fileNameEdit");
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

}  // namespace

TEST(VfcqFileDlg, SaveModeReturnsTheTypedPath)
{
    QTemporaryDir folder;
    VFCQ_FILE_DLG dialog(nullptr, Qt::WindowFlags());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({"SVF Files (*.svf)", "Any files (*)"});
    dialog.setDirectory(folder.path());
    EXPECT_NE(qobject_cast<QGridLayout*>(dialog.layout()), nullptr);
    dialog.show();
    QString path = QDir(folder.path()).filePath("session.svf");
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
    type_and_accept(dialog, path);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{path});
}

TEST(VfcqFileDlg, ExistingFileModeRefusesAMissingFile)
{
    QTemporaryDir folder;
    QString present = QDir(folder.path()).filePath("present.wvf");
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    VFCQ_FILE_DLG dialog;
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(folder.path());
    dialog.show();
    // The dialog says so in a box of its own and stays open.
    QString refusal;
    vfcq_test_on_next_modal([&](QWidget* box) {
        refusal = vfcq_test_screenshot(box, "refusal");
        box->close();
    });
    type_and_accept(dialog, QDir(folder.path()).filePath("missing.wvf"));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
    // Picked again, as from the list: the pick drops whatever rows the
    // typed name had selected (only a focused field drops them as it is
    // typed, and the box gives the focus back late on a loaded machine).
    dialog.selectFile(present);
    QLineEdit* name = dialog.findChild<QLineEdit*>();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{present});
}

TEST(VfcqFileDlg, CheckBoxKeepsItsState)
{
    QTemporaryDir folder;
    VFCQ_FILE_DLG dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(folder.path());
    EXPECT_FALSE(dialog.is_checkbox_checked());
    int rows = qobject_cast<QGridLayout*>(dialog.layout())->rowCount();
    QCheckBox* box = dialog.add_checkbox("Save command only", false);
    EXPECT_EQ(qobject_cast<QGridLayout*>(dialog.layout())->rowCount(), rows + 1);
    EXPECT_EQ(dialog.add_checkbox("Save command only", false), box);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.layout()->activate();
    EXPECT_TRUE(box->isVisible());
    // On the indicator: the box spans the dialog's width.
    QTest::mouseClick(box, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, box->height() / 2));
    EXPECT_TRUE(vfcq_test_screenshot(&dialog).size() > 0);
    type_and_accept(dialog, QDir(folder.path()).filePath("log.svf"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.is_checkbox_checked());
    EXPECT_TRUE(box->isChecked());
}

TEST(VfcqFileDlg, NativeDialogSpecialModeHasADisabledCheckBox)
{
    VFCQ_NATIVE_FILE_DLG dialog;
    dialog.setNameFilters({"Generator Project (*.pfg)", "Any files (*)"});
    dialog.set_special_mode(2);
    dialog.enable_checkbox(false);
    dialog.show();
    ASSERT_NE(dialog.get_checkbox(), nullptr);
    EXPECT_FALSE(dialog.get_checkbox()->isEnabled());
    EXPECT_EQ(dialog.get_special_mode(), 2);
    EXPECT_EQ(dialog.selectedNameFilter(), "Generator Project (*.pfg)");
    EXPECT_FALSE(vfcq_test_screenshot(&dialog).isEmpty());
}

TEST(VfcqFileDlg, SaveModeRefusesAMissingFolderAndAnOverlongNameWithABox)
{
    QTemporaryDir folder;
    const struct
    {
        const char* what;
        QString path;
        bool accepted;
    } cases[] = {
        {"a missing folder", QDir(folder.path()).filePath("missing/sub/a.svf"), false},
        {"a name longer than the folder takes", QDir(folder.path()).filePath(QString(300, 'n') + ".svf"), false},
        {"a name of 255 bytes", QDir(folder.path()).filePath(QString(251, 'n') + ".svf"), true},
        {"blanks, wildcards and letters beyond ASCII",
         QDir(folder.path()).filePath(QString::fromUtf8(" we*rd? c\xc3\xb6" "d\xc3\xa9 .svf")), true},
    };
    for (const auto& c : cases)
    {
        VFCQ_FILE_DLG dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDirectory(folder.path());
        dialog.show();
        QString box;
        if (!c.accepted)
            vfcq_test_on_next_modal([&](QWidget* modal) {
                if (auto* message = qobject_cast<QMessageBox*>(modal))
                    box = message->text();
                vfcq_test_screenshot(modal, "refusal");
                modal->close();
            });
        // Set rather than typed: QTest types ASCII only.
        QLineEdit* name = dialog.findChild<QLineEdit*>();
        name->setFocus();
        name->setText(c.path);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
        EXPECT_EQ(box.isEmpty(), c.accepted) << c.what;
        if (c.accepted)
            EXPECT_EQ(dialog.selectedFiles(), QStringList{c.path}) << c.what;
        else
            EXPECT_TRUE(dialog.isVisible()) << c.what;
    }
}
