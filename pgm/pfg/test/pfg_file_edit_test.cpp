// The path field of the property rows: relative to the project directory
// on screen, absolute when handed out, and announced only after a browse.
#include "pfg_gui_test_support.h"

#include "pfg_file_edit.h"

#include "appframe.h"
#include "vfcq_gui_test.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
class PfgFileEdit : public PfgGuiTest
{
protected:
    // Clicks browse and picks the file under the filter (Cancel when the
    // name is empty); gives the filters the dialog offered.
    QStringList browse(PFG_FILE_EDIT& edit, const QString& name, const QString& filter = QString())
    {
        QStringList filters;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            if (name.isEmpty())
                return dialog->reject();
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            dialog->setDirectory(QString::fromStdString(m_dir.string()));
            dialog->selectFile(name);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        edit.get_browse_button()->click();
        return filters;
    }
};

TEST_F(PfgFileEdit, ShownRelativeToTheProjectAndHandedOutAbsolute)
{
    PFG_FILE_EDIT edit;
    edit.get_line_edit()->setText("   ");
    EXPECT_EQ(edit.get_path().fullpath(), "");
    set_project_directory(m_dir.string());
    edit.set_path(FIO_PATH(at("keys/a.key")));
    EXPECT_EQ(edit.get_line_edit()->text(), "keys/a.key");
    EXPECT_EQ(edit.get_path().fullpath(), at("keys/a.key"));
}

TEST_F(PfgFileEdit, BrowseGivesTheLastMatchingTypesExtensionAndOnlyBrowseAnnounces)
{
    set_project_directory(m_dir.string());
    PFG_FILE_EDIT edit;
    edit.set_file_types({FIO_FILE_TYPE_KEY, FIO_FILE_TYPE_ZLK});
    QSignalSpy announced(&edit, SIGNAL(fileEditTextChanged(const QString&)));
    edit.get_line_edit()->setText("typed.key");
    edit.set_path(FIO_PATH(at("set.key")));
    EXPECT_EQ(announced.count(), 0);

    EXPECT_EQ(browse(edit, ""), QStringList({"Key Files (*.key)", "Encryption Lock Files (*.zlk)"}));
    EXPECT_EQ(announced.count(), 0) << "a cancelled browse";
    EXPECT_EQ(edit.get_line_edit()->text(), "set.key");

    browse(edit, "picked", "Encryption Lock Files (*.zlk)");
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), "picked.zlk") << "relative to the project, with the extension";
    EXPECT_EQ(edit.get_path().fullpath(), at("picked.zlk"));
}
// A file picked under its type's filter keeps its own name when its
// extension is the type's in other letters: another case is another file.
TEST_F(PfgFileEdit, BrowseKeepsAnExtensionThatDiffersOnlyInCase)
{
    set_project_directory(m_dir.string());
    std::ofstream(m_dir / "DESIGN.KEY") << "K1 " << std::string(32, '1') << "\n";
    PFG_FILE_EDIT edit;
    edit.set_file_types({FIO_FILE_TYPE_KEY});
    browse(edit, "DESIGN.KEY", "Key Files (*.key)");
    EXPECT_EQ(edit.get_line_edit()->text(), "DESIGN.KEY");
    EXPECT_EQ(edit.get_path().fullpath(), at("DESIGN.KEY"));
}
} // namespace
