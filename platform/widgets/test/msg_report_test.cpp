// The windows' message report: boxes answered by clicks, the message view
// signal, and internal errors left for the framework's guard.
#include <vfcq_gui_test.h>
#include <widgets.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

enum ACTION
{
    CLICK_OK,
    CLICK_YES,
    CLICK_NO,
    PRESS_RETURN,
};

// Answers the report's next box; remembers what it saw.
struct BOX_ANSWERER
{
    // Null both for a box without a parent and when no box came; a filled text tells the two
    // apart.
    QWidget* parent = nullptr;
    QString text;

    // Must be made before the call that opens the box, since that call returns only once the box
    // is answered. The callback keeps this object's address, so the object has to stay in place
    // until then.
    explicit BOX_ANSWERER(ACTION action)
    {
        vfcq_test_on_next_modal([this, action](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Inside the lambda this leaves only the callback, not the test.
            ASSERT_NE(box, nullptr);
            parent = box->parentWidget();
            text = box->text();
            vfcq_test_screenshot(box);
            QMessageBox::StandardButton wanted =
                action == CLICK_OK ? QMessageBox::Ok : action == CLICK_YES ? QMessageBox::Yes : QMessageBox::No;
            // Return presses the box's default button, so the answer shows which one was preset;
            // "wanted" is not used on this path.
            if (action == PRESS_RETURN)
                QTest::keyClick(box, Qt::Key_Return);
            else
                QTest::mouseClick(box->button(wanted), Qt::LeftButton);
        });
    }
};

// The result can be used as a temporary: it lives until the end of the full expression, so through
// the whole ask(), show() or post() called on it.
template <class MESSAGE>
std::unique_ptr<MESSAGE> make(VFCQ_MSG_REPORT& report, const char* text, unsigned id)
{
    auto message = std::make_unique<MESSAGE>(&report);
    message->fill_args(text);
    message->set_id(id);
    return message;
}

}  // namespace

TEST(VfcqMsgReport, BoxesAnswerOneSixAndSeven)
{
    VFCQ_MSG_REPORT report;
    QWidget window;
    window.show();
    struct CASE
    {
        bool question;
        // Default answer of a question; rows that only show a message ignore it.
        int preset;
        ACTION action;
        QWidget* parent;
        int answer;
    };
    // The clicked rows preset the opposite answer, so Yes after a preset No can only come from the
    // click. The Return rows expect the preset itself.
    const CASE cases[] = {
        {false, 0, CLICK_OK, nullptr, 1},
        {false, 0, CLICK_OK, &window, 1},
        {true, MSG_ANSWER_NO, CLICK_YES, nullptr, MSG_ANSWER_YES},
        {true, MSG_ANSWER_YES, CLICK_NO, &window, MSG_ANSWER_NO},
        {true, MSG_ANSWER_YES, PRESS_RETURN, nullptr, MSG_ANSWER_YES},
        {true, MSG_ANSWER_NO, PRESS_RETURN, nullptr, MSG_ANSWER_NO},
    };
    for (const CASE& c : cases)
    {
        BOX_ANSWERER answerer(c.action);
        int answer = 0;
        if (c.question)
        {
            auto question = make<MSG_YN>(report, "Do you want to continue?", 20410);
            question->set_default_answer(c.preset);
            answer = question->ask(c.parent);
        }
        else
            answer = make<MSG_O>(report, "Programming finished", 20411)->show(c.parent);
        EXPECT_EQ(answer, c.answer) << c.action;
        EXPECT_EQ(answerer.parent, c.parent) << c.action;
        EXPECT_FALSE(answerer.text.isEmpty());
    }
}

TEST(VfcqMsgReport, WorkersQuestionIsAskedOnTheGuiThread)
{
    VFCQ_MSG_REPORT report;
    BOX_ANSWERER answerer(CLICK_YES);
    int answer = 0;
    // The question is asked from the worker, while the answerer was set up on the GUI thread and
    // clicks there.
    vfcq_test_run_on_worker([&] { answer = make<MSG_YN>(report, "Skip the device?", 20412)->ask(); });
    EXPECT_EQ(answer, MSG_ANSWER_YES);
    EXPECT_EQ(answerer.text, "Skip the device?");
}

TEST(VfcqMsgReport, PostedMessagesKeepConsoleLinesAndReachTheMessageView)
{
    VFCQ_MSG_REPORT report;
    QStringList view;
    // Without a receiver object Qt runs the lambda directly on the emitting thread. A line that
    // appears only once events run therefore shows that the signal itself was emitted on the GUI
    // thread.
    QObject::connect(&report, &VFCQ_MSG_REPORT::message_posted,
                     [&](int kind, unsigned id, const QString& text) {
                         view << QString("%1 %2 %3").arg(kind).arg(id).arg(text);
                     });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    make<MSG_E>(report, "Device name X1 is illegal", 213010)->post();
    make<MSG_W>(report, "Careful", 18093)->post();
    make<MSG_I>(report, "Done", 17921)->post();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Errors and warnings share stderr and information goes to stdout, so the order between the
    // two streams is not checked here; the view below shows all three in posting order.
    EXPECT_EQ(err, "Error (213010): Device name X1 is illegal\nWarning (18093): Careful\n");
    EXPECT_EQ(out, "Info (17921): Done\n");
    EXPECT_EQ(view, QStringList({"0 213010 Device name X1 is illegal", "1 18093 Careful", "2 17921 Done"}));

    // A worker's message reaches the view on the GUI thread.
    QThread* worker = QThread::create([&] { make<MSG_I>(report, "From the run", 17922)->post(); });
    testing::internal::CaptureStdout();
    worker->start();
    // Waiting runs no GUI events, so the worker has finished posting while the view still holds
    // three lines.
    worker->wait();
    delete worker;
    // Ends the capture and drops the text; only the view matters for this message.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(view.size(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.last(), "2 17922 From the run");
    QWidget window;
    window.show();
    vfcq_test_screenshot(&window);
}

TEST(VfcqMsgReport, InternalErrorIsRecordedForTheGuard)
{
    VFCQ_MSG_REPORT report;
    // Internal errors go to the default report. The earlier one is put back before the checks,
    // because this report is local and must not stay registered after the test.
    MSG_REPORT* before = msg_set_default_report(&report);
    testing::internal::CaptureStderr();
    bool finished = msg_run_guarded([] { MSG_INTERNAL_ERROR::report("action != NULL", "FIDQ", "fidq_frame_wnd.cpp", 88); });
    std::string err = testing::internal::GetCapturedStderr();
    msg_set_default_report(before);
    // False tells that the guarded function was cut short by the error.
    EXPECT_FALSE(finished);
    EXPECT_NE(err.find("Internal Error: action != NULL"), std::string::npos);
    // The error must not have left a modal box open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    std::string condition;
    ASSERT_TRUE(report.take_internal_error(&condition));
    EXPECT_EQ(condition, "action != NULL");
    // Taking the error also clears it, so a second take finds none.
    EXPECT_FALSE(report.take_internal_error(&condition));
    QWidget window;
    window.show();
    vfcq_test_screenshot(&window);
}
