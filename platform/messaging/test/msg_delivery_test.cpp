// Where messages go: the console, the capture, other report targets, the
// suppression index, the id registry and the debug channel.
#include "messaging.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Checks where a message ends up once it is posted, shown or asked. Console tests write to
// temporary files and read them back with contents; capture tests put a MSG_CAPTURE in the way and
// look at its records. Other tests swap the default report, change suppression or registration for
// a scope, or switch the debug channel through the environment and a setting. Much of this state
// is shared by the process, so the tests undo their changes through scoped objects or an explicit
// restore.
std::string contents(FILE* stream)
{
    // The stream was last written to, and C requires a flush or a reposition before it is read.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    // An int, so that EOF stays distinct from each byte value, 0xFF included.
    int c;
    while ((c = std::getc(stream)) != EOF)
        text += static_cast<char>(c);
    return text;
}

// A console report on temporary files.
struct CONSOLE
{
    // The three streams are declared before report because members are initialised in declaration
    // order and report is built from them.
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    FILE* in = std::tmpfile();
    MSG_CONSOLE_REPORT report{out, err, in};

    explicit CONSOLE(const std::string& input = "")
    {
        std::fputs(input.c_str(), in);
        // Writing left the position at the end; without this the report would find no input.
        std::rewind(in);
    }
    ~CONSOLE()
    {
        std::fclose(out);
        std::fclose(err);
        std::fclose(in);
    }
};

// The caller owns the result, which the tests wrap in a unique_ptr. A null report leaves the
// message without a target of its own.
template <class KIND>
KIND* make(MSG_REPORT* report, const char* literal, unsigned int id)
{
    auto* message = new KIND(report);
    message->fill_args(literal);
    message->set_id(id);
    return message;
}

TEST(MsgConsole, PrintsEachKindToItsStream)
{
    // Both streams are compared, so an empty string here asserts that nothing was printed on that
    // stream.
    struct CASE
    {
        MSG_KIND kind;
        unsigned int id;
        const char* out;
        const char* err;
    };
    // Id 0 stands for no id: the second row expects "Error: text" without the parentheses.
    const CASE cases[] = {
        {MSG_KIND_ERROR, 213010, "", "Error (213010): text\n"},
        {MSG_KIND_ERROR, 0, "", "Error: text\n"},
        {MSG_KIND_WARNING, 19730, "", "Warning (19730): text\n"},
        {MSG_KIND_INFO, 213045, "Info (213045): text\n", ""},
        {MSG_KIND_OUTPUT, 16311, "Message (16311): text\n", ""},
    };
    for (const CASE& c : cases)
    {
        CONSOLE console;
        // The expected lines end at "text", so the key after the slash must not be printed.
        const char* literal = "text/EZPGM_X";
        switch (c.kind)
        {
        case MSG_KIND_ERROR:
            std::unique_ptr<MSG_E>(make<MSG_E>(&console.report, literal, c.id))->post();
            break;
        case MSG_KIND_WARNING:
            std::unique_ptr<MSG_W>(make<MSG_W>(&console.report, literal, c.id))->post();
            break;
        case MSG_KIND_INFO:
            std::unique_ptr<MSG_I>(make<MSG_I>(&console.report, literal, c.id))->post();
            break;
        default:
            // Outputs are shown rather than posted, and the console's show returns 1.
            EXPECT_EQ(std::unique_ptr<MSG_O>(make<MSG_O>(&console.report, literal, c.id))->show(nullptr), 1);
            break;
        }
        // The id names the failing row, since the loop gives no other hint.
        EXPECT_EQ(contents(console.out), c.out) << c.id;
        EXPECT_EQ(contents(console.err), c.err) << c.id;
    }
}

TEST(MsgConsole, ReadsYesNoAnswersFromInput)
{
    struct CASE
    {
        const char* input;
        int default_answer;
        int answer;
        bool asked_again;
    };
    // An empty line and the end of input both take the default, tried with yes as well as no.
    // "YES" has no newline and still counts. "maybe" is refused, and the "n" of the next line is
    // then taken.
    const CASE cases[] = {
        {"y\n", MSG_ANSWER_NO, MSG_ANSWER_YES, false},
        {" No \n", MSG_ANSWER_YES, MSG_ANSWER_NO, false},
        {"YES", MSG_ANSWER_NO, MSG_ANSWER_YES, false},
        {"\n", MSG_ANSWER_YES, MSG_ANSWER_YES, false},
        {"", MSG_ANSWER_NO, MSG_ANSWER_NO, false},  // no input at all
        {"", MSG_ANSWER_YES, MSG_ANSWER_YES, false},
        {"maybe\nn\n", MSG_ANSWER_YES, MSG_ANSWER_NO, true},
    };
    for (const CASE& c : cases)
    {
        // A fresh console for each row, so neither input nor output carries over to the next.
        CONSOLE console(c.input);
        std::unique_ptr<MSG_YN> question(
            make<MSG_YN>(&console.report, "Clear the list?/YNPGMWQ_CLEAR", 20410));
        question->set_default_answer(c.default_answer);
        EXPECT_EQ(question->ask(), c.answer) << c.input;
        std::string out = contents(console.out);
        // A find from the end limited to position 0 is a prefix test. The prefix stops at the
        // bracket, so what follows there is left unchecked.
        EXPECT_EQ(out.rfind("Question (20410): Clear the list? [", 0), 0u) << out;
        EXPECT_EQ(out.find("Please answer y or n.") != std::string::npos, c.asked_again) << out;
    }
}

TEST(MsgCapture, RecordsInsteadOfPrinting)
{
    CONSOLE console;
    // Takes precedence even over the report that a message was built with, which is why the
    // console files stay empty to the end.
    MSG_CAPTURE capture;
    std::unique_ptr<MSG_E> error(make<MSG_E>(&console.report, "Bad/EZPGM_BAD", 213001));
    // Filling again replaces both text and key, while the id set by make stays 213001.
    error->fill_args("Device name %1!s! is illegal/EZPGM_INVALID_DEVICE", "X1");
    error->post();
    std::unique_ptr<MSG_W> warning(make<MSG_W>(&console.report, "careful/WPGM_C", 18093));
    warning->set_flag(1);
    warning->post();
    std::unique_ptr<MSG_O> output(make<MSG_O>(&console.report, "look/OPGM_L", 17921));
    EXPECT_EQ(output->show(), 1);

    std::vector<MSG_CAPTURED> seen = capture.messages();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, MSG_KIND_ERROR);
    EXPECT_EQ(seen[0].id, 213001u);
    EXPECT_EQ(seen[0].text, "Device name X1 is illegal");
    EXPECT_EQ(seen[0].key, "EZPGM_INVALID_DEVICE");
    EXPECT_EQ(seen[1].kind, MSG_KIND_WARNING);
    EXPECT_EQ(seen[1].flag, 1);
    EXPECT_EQ(seen[2].kind, MSG_KIND_OUTPUT);
    // Kind and id must match together: 17921 was recorded as an output, so asking for it as an
    // error fails.
    EXPECT_TRUE(capture.contains(MSG_KIND_OUTPUT, 17921));
    EXPECT_FALSE(capture.contains(MSG_KIND_ERROR, 17921));
    EXPECT_EQ(contents(console.out) + contents(console.err), "");
}

TEST(MsgCapture, EchoAlsoPrintsAndInnermostCaptureReceives)
{
    CONSOLE console;
    // Captures nest. While inner lives, outer receives nothing; once inner is gone, outer is in
    // force again and "again" goes to it alone.
    MSG_CAPTURE outer;
    {
        // ALSO_PRINT records the message and passes it on to the console, hence "hello" in both
        // places.
        MSG_CAPTURE inner(MSG_CAPTURE::ALSO_PRINT);
        std::unique_ptr<MSG_I>(make<MSG_I>(&console.report, "hello", 5))->post();
        EXPECT_EQ(inner.texts(MSG_KIND_INFO), std::vector<std::string>{"hello"});
    }
    std::unique_ptr<MSG_I>(make<MSG_I>(&console.report, "again", 6))->post();
    EXPECT_EQ(contents(console.out), "Info (5): hello\n");
    EXPECT_EQ(outer.texts(MSG_KIND_INFO), std::vector<std::string>{"again"});
}

TEST(MsgCapture, AnswersQuestionsFromItsQueueThenByDefault)
{
    MSG_CAPTURE capture;
    // One answer for two questions: the first ask uses it up, the second finds the queue empty and
    // gets the default, no.
    capture.push_answer(MSG_ANSWER_YES);
    std::unique_ptr<MSG_YN> question(make<MSG_YN>(nullptr, "Skip?/YNPGMWQ_SKIP", 20411));
    EXPECT_EQ(question->ask(), MSG_ANSWER_YES);
    EXPECT_EQ(question->ask(), MSG_ANSWER_NO);
    // Questions are recorded whether their answer was queued or not.
    EXPECT_EQ(capture.of_kind(MSG_KIND_YES_NO).size(), 2u);
}

// The capture is made on this thread but receives what other threads post, here 8 * 200 = 1600
// messages.
TEST(MsgCapture, CollectsFromManyThreads)
{
    MSG_CAPTURE capture;
    const int threads = 8;
    const int per_thread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < per_thread; ++i)
            {
                MSG_I message;
                message.fill_args("%1!d! %2!d!", t, i);
                // The id carries the thread number, so the check below can tell whose message it
                // has.
                message.set_id(1000 + t);
                message.post();
            }
        });
    // Joined before reading, so that each post is complete and the count is exact.
    for (std::thread& worker : workers)
        worker.join();
    // The next number expected from each thread. Messages of different threads may interleave
    // freely, but those of one thread must keep their order: after "3 16" the next from thread 3
    // is "3 17".
    std::vector<int> next(threads, 0);
    std::vector<MSG_CAPTURED> seen = capture.messages();
    ASSERT_EQ(seen.size(), static_cast<size_t>(threads * per_thread));
    for (const MSG_CAPTURED& entry : seen)
    {
        int t = static_cast<int>(entry.id) - 1000;
        EXPECT_EQ(entry.text, std::to_string(t) + " " + std::to_string(next[t]++));
    }
}

// A catalog information function as the modules write them.
MSG_I* file_checksum_message(const std::string& file)
{
    if (MSG_INDEX::get_default_index().is_suppressed(213011))
        return new MSG_I_NULL(nullptr);
    MSG_I* message = new MSG_I(nullptr);
    message->fill_args("Using programming file %1!s!/IZPGM_FILE_CHECKSUM", file.c_str());
    message->set_id(213011);
    return message;
}

TEST(MsgIndex, SuppressedInformationPostsNothing)
{
    MSG_CAPTURE capture;
    {
        MSG_TEST_SUPPRESS suppress({213011});
        std::unique_ptr<MSG_I> info(file_checksum_message("a.sof"));
        EXPECT_EQ(info->get_text(), "");
        info->post();
        // An object built past the index posts nothing either.
        std::unique_ptr<MSG_I>(make<MSG_I>(nullptr, "direct", 213011))->post();
        // Warnings obey the suppression too, although this id belongs to an information message.
        std::unique_ptr<MSG_W>(make<MSG_W>(nullptr, "direct", 213011))->post();
        // Errors are never suppressed.
        std::unique_ptr<MSG_E>(make<MSG_E>(nullptr, "error", 213011))->post();
    }
    EXPECT_EQ(capture.messages().size(), 1u);
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 213011));
    // The suppression ended with its scope, so the same id is delivered again.
    std::unique_ptr<MSG_I>(file_checksum_message("b.sof"))->post();
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), std::vector<std::string>{"Using programming file b.sof"});
}

TEST(MsgIndex, SuppressionSettingListsIds)
{
    MSG_INDEX& index = MSG_INDEX::get_default_index();
    CFG_TEST_OVERRIDE settings;
    // Mixes the separators on purpose: comma with blank, semicolon and blank. "junk" is not a
    // number and is skipped without spoiling the ids before it.
    settings.set("MSG_SUPPRESSED_IDS", "213011, 18532;20420 junk");
    EXPECT_TRUE(index.is_suppressed(213011));
    EXPECT_TRUE(index.is_suppressed(18532));
    EXPECT_TRUE(index.is_suppressed(20420));
    EXPECT_FALSE(index.is_suppressed(213045));
    // A changed text must replace the ids parsed before, not add to them.
    settings.set("MSG_SUPPRESSED_IDS", "");
    EXPECT_FALSE(index.is_suppressed(213011));
}

TEST(MsgIndex, RegistrarKeepsIdsWhileAnyModuleHoldsThem)
{
    static const unsigned int ids[] = {17923, 18093, 18094};
    static const MSG_POST_TYPE types[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING,
                                          MSG_POST_TYPE_WARNING};
    MSG_INDEX& index = MSG_INDEX::get_default_index();
    auto first = std::make_unique<MSG_ID_REGISTRAR>(ids, types, 3);
    // Set to a type that 18093 does not have, so the check proves that it was overwritten.
    MSG_POST_TYPE type = MSG_POST_TYPE_INFO;
    ASSERT_TRUE(index.get_post_type(18093, type));
    EXPECT_EQ(type, MSG_POST_TYPE_WARNING);
    {
        // A count of 1 registers just 17923, which now has two holders; 18093 and 18094 still have
        // one.
        MSG_ID_REGISTRAR second(ids, types, 1);
        // Gives up the first holder while the second lives: 17923 drops from 2 to 1 and stays,
        // 18093 drops from 1 to 0 and goes.
        first.reset();
        EXPECT_TRUE(index.is_registered(17923));
        EXPECT_FALSE(index.is_registered(18093));
    }
    EXPECT_FALSE(index.is_registered(17923));
}

// Writes down which of its three entry points each message reached.
struct RECORDING_REPORT : MSG_REPORT
{
    std::vector<std::string> lines;
    void post(const MSG_BASE& message) override { lines.push_back("post " + message.get_text()); }
    int show(const MSG_BASE& message, void*) override
    {
        lines.push_back("show " + message.get_text());
        // Differs from the 1 that the console and the capture return, so the test can see that
        // this value comes through.
        return 2;
    }
    int ask(const MSG_YN& question, void*) override
    {
        lines.push_back("ask " + question.get_text());
        return MSG_ANSWER_YES;
    }
};

TEST(MsgReport, DefaultReportCanBeReplaced)
{
    RECORDING_REPORT window;
    // The previous target is kept to be put back; window is a local object and must not stay
    // installed after the test.
    MSG_REPORT* before = msg_set_default_report(&window);
    std::unique_ptr<MSG_E>(make<MSG_E>(nullptr, "e", 1))->post();
    EXPECT_EQ(std::unique_ptr<MSG_O>(make<MSG_O>(nullptr, "o", 2))->show(), 2);
    EXPECT_EQ(std::unique_ptr<MSG_YN>(make<MSG_YN>(nullptr, "q", 3))->ask(), MSG_ANSWER_YES);
    // Restores the old target and at the same time checks that the setter returns the one it
    // replaces.
    EXPECT_EQ(msg_set_default_report(before), &window);
    EXPECT_EQ(window.lines, (std::vector<std::string>{"post e", "show o", "ask q"}));
}

TEST(MsgReport, CountsErrorsOfTheCallingThread)
{
    MSG_CAPTURE capture;
    // Compared by difference, because earlier tests on this thread may have posted errors already.
    unsigned int before = msg_get_error_count();
    std::unique_ptr<MSG_W>(make<MSG_W>(nullptr, "w", 1))->post();
    EXPECT_EQ(msg_get_error_count(), before);
    std::unique_ptr<MSG_E>(make<MSG_E>(nullptr, "e", 1))->post();
    EXPECT_EQ(msg_get_error_count(), before + 1);
    // The error is posted on another thread, so this thread's count must stay at before + 1.
    std::thread([] { std::unique_ptr<MSG_E>(make<MSG_E>(nullptr, "e", 1))->post(); }).join();
    EXPECT_EQ(msg_get_error_count(), before + 1);
}

void module_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("ZPGM", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

// Restores the debug channel to its default (off) after a test.
struct DEBUG_CHANNEL_RESET
{
    ~DEBUG_CHANNEL_RESET()
    {
        // The variable must go first, since reconfiguring reads it again.
        unsetenv("ZENTREL_DEBUG");
        msg_debug_reconfigure();
    }
};

TEST(MsgDebug, OffByDefaultButCapturable)
{
    DEBUG_CHANNEL_RESET reset;
    msg_debug_reconfigure();
    EXPECT_FALSE(msg_debug_is_on());
    // The channel is off, yet WITH_DEBUG still collects debug lines from both msg_local_vdebug and
    // MSG_D objects.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    module_debug("timeout set to %d ms", 5000);
    MSG_D line;
    line.fill_args("object %s", "line");
    line.set_module("PGME");
    line.set_level(3);
    line.post();
    std::vector<MSG_CAPTURED> seen = capture.of_kind(MSG_KIND_DEBUG);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].module, "ZPGM");
    EXPECT_EQ(seen[0].text, "timeout set to 5000 ms");
    EXPECT_EQ(seen[0].level, 2);
    EXPECT_EQ(seen[1].module, "PGME");
    EXPECT_EQ(seen[1].level, 3);
}

TEST(MsgDebug, EnvironmentNamesAFile)
{
    DEBUG_CHANNEL_RESET reset;
    // The process id keeps test programs that run at the same time from sharing a file.
    std::string path = testing::TempDir() + "msg_debug_" + std::to_string(getpid()) + ".log";
    // The whole file is compared below, so a leftover from an earlier run would spoil the result.
    std::remove(path.c_str());
    setenv("ZENTREL_DEBUG", path.c_str(), 1);
    // Setting the variable has no effect on the channel until this call.
    msg_debug_reconfigure();
    EXPECT_TRUE(msg_debug_is_on());
    module_debug("first %s", "line");
    // This format ends in a newline and the one before does not, yet each must give exactly one
    // line.
    module_debug("second line\n");
    msg_debug_reconfigure();  // closes the file
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Debug (ZPGM): first line\nDebug (ZPGM): second line\n");
    std::remove(path.c_str());
}

TEST(MsgDebug, SettingSwitchesItToStandardErrorAndEnvironmentWins)
{
    // Declared before settings, so its destructor reconfigures the channel after the override
    // object is gone.
    DEBUG_CHANNEL_RESET reset;
    CFG_TEST_OVERRIDE settings;
    settings.set("MSG_DEBUG", "on");
    msg_debug_reconfigure();
    EXPECT_TRUE(msg_debug_is_on());
    testing::internal::CaptureStderr();
    module_debug("to the console");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Debug (ZPGM): to the console\n");
    // The setting still says "on" here; the variable alone must switch the channel off.
    setenv("ZENTREL_DEBUG", "off", 1);
    msg_debug_reconfigure();
    EXPECT_FALSE(msg_debug_is_on());
}

}  // namespace
