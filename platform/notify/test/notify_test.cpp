// Broadcasts to targets with chained notify maps, targets that come and go,
// and a worker's broadcast.
#include <notify.h>
#include <vfcq_gui_test.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The maps below hold the addresses of these two, so an id is read when a notification is looked
// up, not when a table is built.
const unsigned int START_ID = ntfq_get_message("NTFQ_MSG_PGMWQ_START_PROGRAMMING");
const unsigned int FINISH_ID = ntfq_get_message("NTFQ_MSG_PGMWQ_FINISH_PROGRAMMING");

// Handlers append one line for each call. The tests share it, so each starts by clearing or
// replacing it.
std::vector<std::string> g_log;

// Shows the log of the test and keeps its screenshot.
void screenshot_log()
{
    std::string text;
    for (const std::string& line : g_log)
        text += line + "\n";
    QLabel label(QString::fromStdString(text.empty() ? "(nothing delivered)" : text));
    label.show();
    EXPECT_FALSE(vfcq_test_screenshot(&label).isEmpty());
}

// Handles finish in its own map.
class WINDOW_TARGET : public NTFQ_NOTIFY_TARGET
{
    NTFQ_DECLARE_NOTIFY_MAP()
public:
    explicit WINDOW_TARGET(std::string name) : m_name(std::move(name)) {}
    bool on_finish(unsigned long data, bool sent)
    {
        record("finish", data, sent);
        return true;
    }
    // Run by PROGRAMMER_TARGET::on_start, so a test can build, destroy or broadcast from inside a
    // running delivery; empty means nothing extra happens.
    std::function<void()> on_start_hook;

protected:
    // Makes a line such as "first start 0"; a call with sent false adds " direct", and one off the
    // application's thread adds " on worker". It needs an application object to find that thread.
    void record(const char* what, unsigned long data, bool sent)
    {
        g_log.push_back(m_name + " " + what + " " + std::to_string(data) + (sent ? "" : " direct") +
                        (QThread::currentThread() == QCoreApplication::instance()->thread() ? "" : " on worker"));
    }
    std::string m_name;
};

NTFQ_DEFINE_NOTIFY_MAP(WINDOW_TARGET, NTFQ_NOTIFY_TARGET){
    {&FINISH_ID, NTFQ_HANDLER(&WINDOW_TARGET::on_finish)},
    {nullptr, nullptr},
};

// Handles start in its map and finish through its base's.
class PROGRAMMER_TARGET : public WINDOW_TARGET
{
    NTFQ_DECLARE_NOTIFY_MAP()
public:
    using WINDOW_TARGET::WINDOW_TARGET;
    bool on_start(unsigned long data, bool sent)
    {
        // Logged before the hook, so the lines of a nested broadcast follow this one.
        record("start", data, sent);
        if (on_start_hook)
            on_start_hook();
        return true;
    }
};

NTFQ_DEFINE_NOTIFY_MAP(PROGRAMMER_TARGET, WINDOW_TARGET){
    {&START_ID, NTFQ_HANDLER(&PROGRAMMER_TARGET::on_start)},
    {nullptr, nullptr},
};

}  // namespace

TEST(NtfqNotify, IdsBelongToNames)
{
    EXPECT_NE(START_ID, 0u);
    EXPECT_NE(START_ID, FINISH_ID);
    EXPECT_EQ(ntfq_get_message("NTFQ_MSG_PGMWQ_START_PROGRAMMING"), START_ID);
    EXPECT_EQ(ntfq_get_message(""), 0u);
    EXPECT_EQ(ntfq_get_message(nullptr), 0u);
    g_log = {"start " + std::to_string(START_ID), "finish " + std::to_string(FINISH_ID)};
    screenshot_log();
}

TEST(NtfqNotify, ChainedMapsDeliverStartThenFinishToEveryTargetSenderIncluded)
{
    g_log.clear();
    PROGRAMMER_TARGET first("first");
    PROGRAMMER_TARGET second("second");
    // The first window sends: it gets its own notification too.
    first.on_start_hook = [] {};
    ntfq_broadcast_notify(START_ID, 0);
    ntfq_broadcast_notify(FINISH_ID, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"first start 0", "second start 0", "first finish 5",
                                               "second finish 5"}));
    // A map without the id, direct calls and ids nobody knows.
    WINDOW_TARGET plain("plain");
    EXPECT_FALSE(plain.on_ntfq_notify(START_ID, 0, false));
    EXPECT_TRUE(plain.on_ntfq_notify(FINISH_ID, 1, false));
    // Asking for the unknown name registers a new id, which the search through both derived maps
    // and the root map does not find.
    EXPECT_FALSE(first.on_ntfq_notify(ntfq_get_message("NTFQ_MSG_UNKNOWN"), 0, false));
    EXPECT_FALSE(first.on_ntfq_notify(0, 0, false));
    EXPECT_EQ(g_log.back(), "plain finish 1 direct");
    screenshot_log();
}

TEST(NtfqNotify, TargetsThatComeAndGo)
{
    // Declared before the cases because one captures it by reference, and outside the loop so the
    // target built there outlives a and b.
    std::unique_ptr<PROGRAMMER_TARGET> late;
    struct CASE
    {
        const char* what;
        std::function<void(std::unique_ptr<PROGRAMMER_TARGET>&, std::unique_ptr<PROGRAMMER_TARGET>&)> setup;
        std::vector<std::string> log;
    };
    // The case that fills late has to come last: late then stays registered and would add lines to
    // the logs of later cases.
    const CASE cases[] = {
        {"destroyed before the broadcast",
         [](auto& a, auto&) { a.reset(); }, {"b start 0"}},
        {"the first destroys the second while the broadcast runs",
         [](auto& a, auto& b) { a->on_start_hook = [&b] { b.reset(); }; }, {"a start 0"}},
        {"the second destroys the first, itself running",
         [](auto& a, auto& b) { b->on_start_hook = [&a] { a.reset(); }; }, {"a start 0", "b start 0"}},
        {"the first broadcasts again: the nested broadcast is delivered whole at once",
         [](auto& a, auto&) { a->on_start_hook = [] { ntfq_broadcast_notify(FINISH_ID, 1); }; },
         {"a start 0", "a finish 1", "b finish 1", "b start 0"}},
        {"the first destroys the second and broadcasts again",
         [](auto& a, auto& b) {
             // The delivery under way still lists b but finds it gone, and the nested broadcast
             // lists only a, so b logs nothing.
             a->on_start_hook = [&b] {
                 b.reset();
                 ntfq_broadcast_notify(FINISH_ID, 3);
             };
         },
         {"a start 0", "a finish 3"}},
        {"a target built during the broadcast waits for the next",
         [&late](auto& a, auto&) {
             // The list of receivers was copied before this hook ran, so late is not on it.
             a->on_start_hook = [&late] { late = std::make_unique<PROGRAMMER_TARGET>("late"); };
         },
         {"a start 0", "b start 0"}},
    };
    for (const CASE& c : cases)
    {
        g_log.clear();
        auto a = std::make_unique<PROGRAMMER_TARGET>("a");
        auto b = std::make_unique<PROGRAMMER_TARGET>("b");
        c.setup(a, b);
        ntfq_broadcast_notify(START_ID, 0);
        EXPECT_EQ(g_log, c.log) << c.what;
        if (a)
            a->on_start_hook = nullptr;
    }
    ASSERT_NE(late, nullptr);
    g_log.clear();
    // The a and b of the last case are gone with the loop, so late alone answers, through the map
    // of its base.
    ntfq_broadcast_notify(FINISH_ID, 2);
    EXPECT_EQ(g_log, std::vector<std::string>{"late finish 2"});
    screenshot_log();
}

TEST(NtfqNotify, WorkersBroadcastIsHandledOnTheGuiThread)
{
    g_log.clear();
    PROGRAMMER_TARGET window("window");
    QThread* worker = QThread::create([] { ntfq_broadcast_notify(FINISH_ID, 9); });
    worker->start();
    // wait blocks this thread without running its event loop, so the queued delivery is still
    // pending and the log is empty.
    worker->wait();
    delete worker;
    EXPECT_TRUE(g_log.empty());
    // Runs the queued delivery on this thread; the line without " on worker" shows where the
    // handler ran.
    QCoreApplication::processEvents();
    EXPECT_EQ(g_log, std::vector<std::string>{"window finish 9"});
    screenshot_log();
}
