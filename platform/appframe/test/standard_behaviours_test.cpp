// The standard items every window shares: an item nothing serves is
// disabled, the served ones close, open, run and tell, as a user meets them.
#include <appframe.h>
#include <test_gui.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// The fixture gives each test its own main window and temporary directory, so scripts, windows and
// messages of one test do not reach the next.
class ZuiStandardBehaviours : public testing::Test
{
protected:
    void SetUp() override
    {
        // Test mode goes on before the window is created and off only after the reset has deleted
        // it. A test that needs real modal behaviour switches it off itself.
        zui_set_test_mode(true);
        m_frame = zui_test_open(true);
        // A fatal failure here makes googletest skip the test body, so the tests use m_frame
        // without a check; TearDown still runs.
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        zui_test_reset();
        zui_set_test_mode(false);
    }
    QAction* item(int menu, int number) const { return m_frame->get_standard_item(menu, number); }
    QString messages() const
    {
        QStringList lines;
        for (int row = 0; row < m_frame->get_message_view()->count(); ++row)
            lines << m_frame->get_message_view()->item(row)->text();
        return lines.join('\n');
    }
    QString write_script(const QString& name, const QByteArray& text) const
    {
        // The file lies in the fixture's temporary directory and goes with it. QFile closes on
        // return, which flushes the text before any menu item reads it.
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Runs the item with the file dialog it opens answered by the path.
    void run_script_item(int number, const QString& path)
    {
        // The answer is prepared before the trigger, since the dialog opens inside the trigger.
        // The inner braces keep a path with spaces one Tcl word. A failed assertion leaves only
        // this helper, not the calling test.
        ASSERT_EQ(zui_test_eval(QStringLiteral("tstw_prepare -answer {tstw_set_file_dialog -path {%1}}").arg(path)),
                  TCL_OK);
        item(ZUI_MENU_TOOLS, number)->trigger();
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    }

    ZUI_FRAME_WND* m_frame = nullptr;
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ZuiStandardBehaviours, ItemsNothingServesAreDisabledTheOthersStayEnabled)
{
    const struct
    {
        int menu;
        int number;
        bool enabled;
    } cases[] = {
        {ZUI_MENU_FILE, 2, true},    {ZUI_MENU_FILE, 3, true},    {ZUI_MENU_FILE, 14, true},
        {ZUI_MENU_FILE, 23, true},   {ZUI_MENU_FILE, 6, false},   {ZUI_MENU_FILE, 15, false},
        {ZUI_MENU_FILE, 22, false},  {ZUI_MENU_VIEW, 9, false},   {ZUI_MENU_TOOLS, 1, false},
        {ZUI_MENU_TOOLS, 40, true},  {ZUI_MENU_TOOLS, 41, true},  {ZUI_MENU_TOOLS, 50, true},
        {ZUI_MENU_TOOLS, 51, true},  {ZUI_MENU_TOOLS, 52, true},  {ZUI_MENU_LAST, 1, false},
        {ZUI_MENU_LAST, 2, false},   {ZUI_MENU_LAST, 3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item(c.menu, c.number)->isEnabled(), c.enabled) << item(c.menu, c.number)->text().toStdString();
}

TEST_F(ZuiStandardBehaviours, AboutNamesTheProgramAndItsVersion)
{
    // Out of test mode: the box waits for its answer here.
    zui_set_test_mode(false);
    QString title;
    QString text;
    // Set up before the trigger, as the modal box runs inside it. The references stay valid
    // because both strings live to the end of the test.
    vfcq_test_on_next_modal([&](QWidget* modal) {
        title = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>())
            text += label->text();
        // Accepting ends the modal loop; without it the trigger below would not return.
        qobject_cast<QDialog*>(modal)->accept();
    });
    item(ZUI_MENU_LAST, 3)->trigger();
    EXPECT_TRUE(title.startsWith("About ")) << title.toStdString();
    EXPECT_TRUE(text.contains("Version " + ZUI_APP::get_version())) << text.toStdString();
}

TEST_F(ZuiStandardBehaviours, RunScriptRunsTheChosenFileAndTellsHowItEnded)
{
    // The leading colons make the variable global, so it can be read back whatever scope the item
    // runs the script in.
    run_script_item(51, write_script("good.tcl", "set ::ran_from_menu yes\n"));
    QString result;
    EXPECT_EQ(zui_test_eval("set ::ran_from_menu", &result), TCL_OK);
    EXPECT_EQ(result, "yes");
    EXPECT_TRUE(messages().contains("ran to its end")) << messages().toStdString();

    run_script_item(50, write_script("bad.tcl", "error {no such board}\n"));
    // Both parts are checked: which file failed, and the text the script raised.
    EXPECT_TRUE(messages().contains("bad.tcl failed")) << messages().toStdString();
    EXPECT_TRUE(messages().contains("no such board")) << messages().toStdString();
}

TEST_F(ZuiStandardBehaviours, ToolItemsOpenTheirWindowAndCloseClosesIt)
{
    ZUI_FRAME_MGR* manager = zui_get_app()->get_frame_wnd_mgr();
    // The chain test's class served by the test module: the item opens one beside this one.
    manager->add_document_class(VFC_CLSID_PGMTQ_DEFAULT_DOC, "test_gui");
    item(ZUI_MENU_TOOLS, 41)->trigger();
    const QList<ZUI_FRAME_WND*> opened = manager->get_opened_frame_wnd_list(VFC_CLSID_PGMTQ_DEFAULT_DOC);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0]->isVisible());
    EXPECT_FALSE(opened[0]->is_main_window());

    // A class no module serves: the cause is told, nothing opens.
    manager->add_document_class(VFC_CLSID_FIDQ_DEFAULT_DOC, "no_such_gui");
    item(ZUI_MENU_TOOLS, 42)->trigger();
    EXPECT_TRUE(manager->get_opened_frame_wnd_list(VFC_CLSID_FIDQ_DEFAULT_DOC).isEmpty());
    EXPECT_TRUE(messages().contains("no_such_gui")) << messages().toStdString();

    // The list holds plain pointers, which dangle once the window is deleted. The QPointer turns
    // null instead, so the deletion can be tested.
    QPointer<ZUI_FRAME_WND> tool = opened[0];
    tool->get_standard_item(ZUI_MENU_FILE, 3)->trigger();
    // Deletions asked for with deleteLater wait for an event loop, which the test body does not
    // run; this delivers them at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tool.isNull());
    EXPECT_TRUE(m_frame->isVisible());
}
