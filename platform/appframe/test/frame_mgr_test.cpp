// The frame manager: windows by class id through the module's factory, and
// its failure rows.
#include <appframe.h>
#include <tclbind.h>
#include <test_gui.h>
#include <threads.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

namespace {

// Opens frames of the test document class through the manager and checks which lookup finds which
// frame, then drives the failing ways to open one. The failures come from two sources: classes
// registered with module names that cannot serve, and a fault switch inside the test module that
// makes its factory refuse. Each failure has to leave no frame behind, because the cases share one
// process and one manager. TearDown resets the application after each test.
class ZuiFrameMgr : public testing::Test
{
protected:
    void TearDown() override { zui_test_reset(); }
    ZUI_FRAME_MGR& manager() { return *zui_get_app()->get_frame_wnd_mgr(); }
};

// The switch is looked up by name in the loaded test module, so the fault is set in the same
// module the manager asks for its window. It stays set until the next call.
void set_factory_fault(int fault)
{
    auto set = reinterpret_cast<TSTW_SET_FACTORY_FAULT>(
        thr_drl_find_function(thr_drl_load("test_gui.dll"), "test_gui_set_factory_fault"));
    // ASSERT_NE returns from the function it stands in, which therefore has to return void; the
    // loader's own error text goes into the failure.
    ASSERT_NE(set, nullptr) << thr_drl_get_error();
    set(fault);
}

}  // namespace

TEST_F(ZuiFrameMgr, OpensTheMainWindowByClassIdThenAFrameUnderIt)
{
    ZUI_FRAME_WND* main = zui_test_open(true);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->is_main_window());
    EXPECT_EQ(zui_get_app()->get_main_window(), main);
    EXPECT_TRUE(main->get_clsid() == ZUI_CLSID_TEST_DOC);
    // The factory required the window's package.
    QString version;
    EXPECT_EQ(zui_test_eval("package present ::zentrel::tstw", &version), TCL_OK);
    EXPECT_EQ(version, "1.0");

    // The second argument decides about the main window: with false the frame becomes a child of
    // main, yet remains a top-level window of its own.
    ZUI_FRAME_WND* second = manager().create_new(ZUI_CLSID_TEST_DOC, false, true);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->is_main_window());
    EXPECT_EQ(second->parentWidget(), main);
    EXPECT_TRUE(second->isWindow());
    EXPECT_EQ(main->findChildren<ZUI_FRAME_WND*>(), QList<ZUI_FRAME_WND*>{second});
    EXPECT_EQ(manager().get_opened_frame_wnd_list(ZUI_CLSID_TEST_DOC), (QList<ZUI_FRAME_WND*>{main, second}));
    // Both frames have this class, and the lookup by class gives the second one, not the main
    // window; without a class it gives the main window.
    EXPECT_EQ(zui_get_main_frame_wnd_with_clsid(ZUI_CLSID_TEST_DOC), second);
    EXPECT_EQ(zui_get_main_frame_wnd(), main);
    EXPECT_EQ(zui_get_main_frame_wnd(second->centralWidget()), second);
    EXPECT_TRUE(manager().get_opened_frame_wnd_list(VFC_CLSID_PGMW_CDF_DOC).isEmpty());
    EXPECT_FALSE(vfcq_test_screenshot(main).isEmpty());

    VFC_CLSID by_extension{};
    // Capitals are used here, while the frame tests open a file ending in .tstw; both lead to the
    // test document class.
    EXPECT_TRUE(manager().get_clsid_for_extension("TSTW", &by_extension));
    EXPECT_TRUE(by_extension == ZUI_CLSID_TEST_DOC);
    EXPECT_FALSE(manager().get_clsid_for_extension("nope", &by_extension));
}

TEST_F(ZuiFrameMgr, FailuresPostAMessageAndOpenNoWindow)
{
    // This class is never registered, which is what the first case needs. Its bytes 1, 2, 3 appear
    // in the message as 010203, two digits each.
    const VFC_CLSID unknown = {{1, 2, 3}};
    const VFC_CLSID missing_module = {{9, 9, 1}};
    const VFC_CLSID missing_factory = {{9, 9, 2}};
    manager().add_document_class(missing_module, "no_such_gui");
    manager().add_document_class(missing_factory, "test_gui_nofactory");
    struct CASE
    {
        const char* name;
        const VFC_CLSID* clsid;
        int fault;
        unsigned int id;
        const char* text;
    } cases[] = {
        {"unknown id", &unknown, TSTW_FAULT_NONE, 291000, "No window module serves the document class 010203"},
        {"missing module", &missing_module, TSTW_FAULT_NONE, 291001, "Cannot load the window module no_such_gui: "},
        {"missing factory", &missing_factory, TSTW_FAULT_NONE, 291002,
         "The window module test_gui_nofactory has no function test_gui_nofactory_create_frame_wnd"},
        {"refused package", &ZUI_CLSID_TEST_DOC, TSTW_FAULT_REFUSED_PACKAGE, 291003,
         "The window module test_gui opened no window"},
        {"null frame", &ZUI_CLSID_TEST_DOC, TSTW_FAULT_NULL_FRAME, 291003, "The window module test_gui opened no window"},
    };
    for (const CASE& c : cases)
    {
        set_factory_fault(c.fault);
        // The list of boxes grows over the cases, so each one compares with the count before it:
        // the refused package adds 1, the others 0.
        size_t boxes = zui_get_internal_error_boxes().size();
        // A fresh capture for each case keeps the errors of earlier cases out of the count of one.
        MSG_CAPTURE capture;
        EXPECT_EQ(manager().create_new(*c.clsid, true, true), nullptr) << c.name;
        std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // Only the start is compared, since the loader's reason follows the text of the missing
        // module and differs between systems.
        EXPECT_EQ(errors[0].rfind(c.text, 0), 0u) << c.name << ": " << errors[0];
        EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, c.id)) << c.name;
        EXPECT_TRUE(manager().get_opened_frame_wnd_list().isEmpty()) << c.name;
        EXPECT_EQ(zui_get_app()->get_main_window(), nullptr) << c.name;
        // Only the refused package is an internal error of the factory: its box.
        EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + (c.fault == TSTW_FAULT_REFUSED_PACKAGE)) << c.name;
    }
    // The last case left the null frame fault set; without this call the open below would fail
    // too. It shows that the manager still works after the failures.
    set_factory_fault(TSTW_FAULT_NONE);
    ZUI_FRAME_WND* frame = zui_test_open(true);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(vfcq_test_screenshot(frame).isEmpty());
}
