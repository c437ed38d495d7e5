// Context help through the module loaded by name, and the internal errors
// of a missing module or function.
#include <helpviewer.h>
#include <messaging.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

// The module hands out no window pointer, so the window is found by its object name. Hidden ones
// are skipped because a closed window may still be waiting for its deletion.
QWidget* help_window()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "hlpq_help_window" && widget->isVisible())
            return widget;
    return nullptr;
}

}  // namespace

TEST(HlpqContextHelp, ShownTopicIsRecordedAndDisplayed)
{
    hlpq_test_set_module_name(nullptr);
    EXPECT_TRUE(msg_run_guarded([] {
        hlpq_dyn_show_context("pgmw main window");
        hlpq_dyn_show_context("Hardware Setup");
    }));
    // The module's list is not cleared while it stays loaded, so this exact comparison needs a
    // process in which no topic was recorded before. The later tests compare just the last entry.
    EXPECT_EQ(hlpq_test_get_shown_topics(), (std::vector<std::string>{"pgmw main window", "Hardware Setup"}));
    QWidget* window = help_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLabel*>("hlpq_topic")->text(), "Help topic: Hardware Setup");
    EXPECT_FALSE(vfcq_test_screenshot(window).isEmpty());
    window->close();
}

TEST(HlpqContextHelp, MissingModuleOrFunctionIsAnInternalError)
{
    struct CASE
    {
        const char* module;
        const char* reason;
    };
    // The first module fails to load; the second loads but lacks the function, so the two cases
    // reach the two null returns of help_function.
    const CASE cases[] = {
        {"help_viewer_absent", "libhelp_viewer_absent.so"},
        {"testhooks", "Cannot find function hlpq_dyn_show_context_impl"},
    };
    for (const CASE& c : cases)
    {
        hlpq_test_set_module_name(c.module);
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([] { hlpq_dyn_show_context("Select Devices"); }));
        std::vector<std::string> conditions = capture.texts(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(conditions.size(), 1u) << c.module;
        EXPECT_NE(conditions[0].find(c.reason), std::string::npos) << conditions[0];
    }
    // The module name is shared by the whole process, so the default has to be put back for the
    // tests that follow.
    hlpq_test_set_module_name(nullptr);
    QLabel label("help module refused");
    label.show();
    EXPECT_FALSE(vfcq_test_screenshot(&label).isEmpty());
}

TEST(HlpqContextHelp, OddTopicsAreShownAsTheyAre)
{
    hlpq_test_set_module_name(nullptr);
    // The second topic is split after \x9c because the letters b and e are hex digits and would be
    // read as part of the escape.
    const std::string topics[] = {
        "<b>Hardware</b> Setup",
        "\xc3\x9c" "berblick & Zubeh\xc3\xb6r",
        "",
        "line one\nline two",
        std::string(5000, 'x'),
    };
    for (const std::string& topic : topics)
    {
        ASSERT_TRUE(msg_run_guarded([&] { hlpq_dyn_show_context(topic.c_str()); }));
        QWidget* window = help_window();
        ASSERT_NE(window, nullptr);
        auto* label = window->findChild<QLabel*>("hlpq_topic");
        EXPECT_EQ(label->text().toStdString(), "Help topic: " + topic);
        // Markup in a topic is text, not formatting.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(hlpq_test_get_shown_topics().back(), topic);
    }
    // A worker's topic is shown once the GUI thread runs its events.
    vfcq_test_run_on_worker([] { EXPECT_TRUE(msg_run_guarded([] { hlpq_dyn_show_context("From a worker"); })); });
    // The worker's call is just a posted event until now; without this line the label would still
    // show the 5000 x characters.
    QCoreApplication::processEvents();
    EXPECT_EQ(help_window()->findChild<QLabel*>("hlpq_topic")->text(), "Help topic: From a worker");
    // Null reaches the module as an empty topic and is recorded like one.
    hlpq_dyn_show_context(nullptr);
    EXPECT_EQ(hlpq_test_get_shown_topics().back(), "");
    EXPECT_FALSE(vfcq_test_screenshot(help_window()).isEmpty());
    help_window()->close();
}
