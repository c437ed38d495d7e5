// Key-provisioning plug-in start: a test plug-in (bkp_test_plugin, built
// with the tests) is loaded by absolute path, runs against the simulated
// secure device manager and is terminated.
#include "pgme_msgs.h"
#include "pgme_plugin_bkp_engine.h"
#include "pgme_plugin_bkp_options.h"
#include "pgme_secure_fixture.h"

#include "threads.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Neither string occurs in any expected message, so finding one in captured text at the end of the
// first test can only mean that a secret got out.
const char* const SECRET_PASS = "pass-Phrase-71";
const char* const SECRET_PROXY = "proxy-Secret-93";

// Only the plug-in path differs between callers. The other values come back in the key table of
// PluginRunsThroughTheCallbackObject, so a change here needs the same change there.
PGME_PLUGIN_BKP_OPTIONS options_for(const std::string& plugin)
{
    PGME_PLUGIN_BKP_OPTIONS options;
    options.cfg_id = "cfg-42";
    options.plugin_path = plugin;
    options.bkpsvc_ip = "192.0.2.10";
    options.bkpsvc_port = "8443";
    options.tls_ca_cert = "/keys/ca.pem";
    options.tls_prog_cert = "/keys/prog.pem";
    options.tls_prog_key = "/keys/prog.key";
    options.tls_prog_key_pass = SECRET_PASS;
    options.proxy_address = "proxy.example:3128";
    options.proxy_user = "tester";
    options.proxy_password = SECRET_PROXY;
    return options;
}

// What the test plug-in received for a key (null: not asked).
const char* plugin_answer(const char* key)
{
    using ANSWER = const char* (*)(const char*);
    THR_DRL_HANDLE library = thr_drl_load(BKP_TEST_PLUGIN);
    auto answer = reinterpret_cast<ANSWER>(thr_drl_find_function(library, "bkp_test_config"));
    // A library without bkp_test_config gives null, the same answer as for a key that was not
    // asked, and the caller's assertion stops on it.
    const char* text = answer ? answer(key) : nullptr;
    thr_drl_unload(library);
    return text;
}

// Gives the tests files and folders whose permission bits they choose, since whether a plug-in is
// accepted depends on who may write the file and the folders on its path.
class PgmeSecurePlugin : public PGME_SECURE_FIXTURE
{
protected:
    // A copy of the test plug-in in the test's folder with this mode.
    std::string plugin_copy(const std::string& name, mode_t mode)
    {
        // The name may hold a subfolder, as "open/plugin.so" does; folder() must have made it
        // first, because copy_file creates no directories.
        const std::string path = m_dir.string() + "/" + name;
        std::filesystem::copy_file(BKP_TEST_PLUGIN, path, std::filesystem::copy_options::overwrite_existing);
        // chmod sets the bits exactly, whatever mode the copy got from its source, so 0775 really
        // leaves the group's write bit on.
        chmod(path.c_str(), mode);
        return path;
    }
    // A folder of the test's with this mode.
    std::string folder(const std::string& name, mode_t mode)
    {
        const std::string path = m_dir.string() + "/" + name;
        std::filesystem::create_directories(path);
        // Directory creation is subject to the umask: with 022, a requested 0777 would end as 0755
        // and the folder would not be open. A separate chmod is not masked.
        chmod(path.c_str(), mode);
        return path;
    }
};

}  // namespace

TEST_F(PgmeSecurePlugin, PluginRunsThroughTheCallbackObject)
{
    // Opened before init so that lines posted while the plug-in starts are captured too, with
    // debug on because the debug lines are checked below.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // A failed init leaves the programmer pointer null, and the lines below dereference it, so
    // this has to be an assertion that ends the test.
    ASSERT_TRUE(m_engine.plugin_bkp_programmer_init(m_chain, 0, options_for(BKP_TEST_PLUGIN)));
    ASSERT_NE(m_engine.m_plugin_bkp_programmer, nullptr);
    ASSERT_NE(m_engine.m_plugin_bkp_provision, nullptr);
    EXPECT_TRUE(m_engine.m_plugin_bkp_programmer->has_engine());

    // The plug-in's status packet reached the simulated manager and came back good.
    EXPECT_EQ(m_engine.m_plugin_bkp_provision(m_engine.m_plugin_bkp_programmer), 0);
    m_engine.plugin_bkp_programmer_terminate();
    EXPECT_EQ(m_engine.m_plugin_bkp_programmer, nullptr);

    struct KEY
    {
        const char* key;
        std::string value;
    };
    const KEY keys[] = {
        {"bkp_cfg_id", "cfg-42"},
        {"bkp_ip", "192.0.2.10"},
        {"bkp_port", "8443"},
        {"bkp_tls_ca_cert", "/keys/ca.pem"},
        {"bkp_tls_prog_cert", "/keys/prog.pem"},
        {"bkp_tls_prog_key", "/keys/prog.key"},
        {"bkp_tls_prog_key_pass", SECRET_PASS},
        {"bkp_proxy_address", "proxy.example:3128"},
        {"bkp_proxy_user", "tester"},
        {"bkp_proxy_password", SECRET_PROXY},
        {"bkp_plugin", ""},  // the library path is not served
        {"BKP_IP", ""},      // keys are case-sensitive
    };
    // The plug-in is asked only after it has run and been terminated: the answers are what it
    // stored during the run, not what the engine would serve now.
    for (const KEY& k : keys)
    {
        const char* answer = plugin_answer(k.key);
        // Comparing a null char pointer with a std::string is undefined, so a missing answer must
        // end the test before the comparison.
        ASSERT_NE(answer, nullptr) << k.key;
        EXPECT_EQ(answer, k.value) << k.key;
    }

    // Whole lists are compared, so an extra, missing or reordered message of the kind fails the
    // test, not just a wrong text.
    EXPECT_EQ(capture.texts(MSG_KIND_INFO), (std::vector<std::string>{"BKP PLUGIN: service 192.0.2.10:8443",
                                                                  "BKP PLUGIN: packets answered 0 0 0"}));
    EXPECT_EQ(capture.texts(MSG_KIND_WARNING), std::vector<std::string>{"BKP PLUGIN: no proxy check"});
    // The secrets the plug-in echoed are masked.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"BKP PLUGIN: test error line", "BKP PLUGIN: proxy password ****"}));
    // Debug output may hold other lines as well, so the expected ones are searched for instead of
    // comparing the list.
    const std::vector<std::string> debug = capture.texts(MSG_KIND_DEBUG);
    EXPECT_NE(std::find(debug.begin(), debug.end(), "BKP PLUGIN: provisioning cfg-42"), debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "BKP PLUGIN: pass phrase ****"), debug.end());
    // No secret reached a message or a debug line.
    for (const MSG_CAPTURED& message : capture.messages())
        for (const char* secret : {SECRET_PASS, SECRET_PROXY})
            EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
}

// Each refused file must give false, exactly one error with the full text, and no programmer left
// behind. The files are prepared first, then one loop runs all the cases.
TEST_F(PgmeSecurePlugin, RefusedPluginFilesAreErrors)
{
    const std::string text_file = (m_dir / "not_a_library.so").string();
    std::ofstream(text_file) << "just text\n";
    // With no write bit for group or others the text file gets past the permission check, so the
    // refusal has to come from loading it.
    chmod(text_file.c_str(), 0644);
    const std::string missing = (m_dir / "missing.so").string();
    struct CASE
    {
        std::string path;
        std::string error;
    };
    // The two writable copies each set one foreign write bit: 0775 the group's and 0757 the
    // others', so a check that tests only one of them fails a row.
    const CASE cases[] = {
        {"bkp_test_plugin.so", "Cannot load bkp_test_plugin.so plugin object. Specify the plugin object by its "
                               "absolute path."},
        {missing, "Cannot find " + missing + ". Make sure the file is located at the expected location."},
        {plugin_copy("group_writable.so", 0775), "Cannot load " + m_dir.string() + "/group_writable.so plugin object. "
                                                 "Other users can modify the file; remove their write permission "
                                                 "before you use it."},
        {plugin_copy("world_writable.so", 0757), "Cannot load " + m_dir.string() + "/world_writable.so plugin object. "
                                                 "Other users can modify the file; remove their write permission "
                                                 "before you use it."},
        {text_file, "Cannot load " + text_file + " plugin object. The specific plugin object is not loadable."},
        {BKP_NO_ENTRY_LIBRARY, std::string("Cannot find bkp_provision function in ") + BKP_NO_ENTRY_LIBRARY +
                                   " plugin object."},
    };
    // Whoever may write a folder on the way may put another file, or a
    // link, in the plug-in's place; so may the owner of another user's file.
    folder("open", 0777);
    // The file's own mode is fine here; only the 0777 folder around it gives cause for refusal.
    const std::string in_open_folder = plugin_copy("open/plugin.so", 0755);
    const std::string link = (m_dir / "open/link.so").string();
    // The link lies in the open folder while its target lies outside it, so checking only the
    // resolved file would miss that the link can be swapped.
    std::filesystem::create_symlink(plugin_copy("linked.so", 0755), link);
    const std::string link_to_open = (m_dir / "to_open.so").string();
    // The reverse case: the link is outside the open folder and its target inside, so checking
    // only the path as given would miss it.
    std::filesystem::create_symlink(in_open_folder, link_to_open);
    std::vector<std::string> changeable = {in_open_folder, link, link_to_open};
    const std::string others = plugin_copy("others.so", 0755);
    // Mode 0755 lets only the owner write, so the foreign owner is the one reason to refuse this
    // file. Where chown fails, the file still belongs to the tester and must not join the list.
    if (chown(others.c_str(), 54321, 54321) == 0)  // only root can give a file away
        changeable.push_back(others);
    std::vector<CASE> all(std::begin(cases), std::end(cases));
    for (const std::string& path : changeable)
        all.push_back({path, "Cannot load " + path + " plugin object. Other users can modify the file; remove "
                                                     "their write permission before you use it."});
    for (const CASE& c : all)
    {
        // A new capture for each case keeps the errors of earlier cases out of the one-element
        // comparison.
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.plugin_bkp_programmer_init(m_chain, 0, options_for(c.path))) << c.path;
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.error}) << c.path;
        // The next case relies on this: an init is refused while a programmer is still set, as
        // OneRunAtATimeAndTerminateOnce shows.
        EXPECT_EQ(m_engine.m_plugin_bkp_programmer, nullptr);
    }
    // A private copy of the same library is taken, also from a folder
    // whose sticky bit keeps others from replacing it (as /tmp's does).
    folder("sticky", 01777);
    for (const std::string& path : {plugin_copy("private.so", 0700), plugin_copy("sticky/plugin.so", 0755)})
    {
        EXPECT_TRUE(m_engine.plugin_bkp_programmer_init(m_chain, 0, options_for(path))) << path;
        // Without this the second path would be refused because a run is open, not because of its
        // file.
        m_engine.plugin_bkp_programmer_terminate();
    }
}

TEST_F(PgmeSecurePlugin, OneRunAtATimeAndTerminateOnce)
{
    ASSERT_TRUE(m_engine.plugin_bkp_programmer_init(m_chain, 0, options_for(BKP_TEST_PLUGIN)));
    PGME_PLUGIN_BKP_ENGINE* open = m_engine.m_plugin_bkp_programmer;
    // The refused second init must leave the first run untouched, hence the comparison with the
    // pointer saved before it.
    EXPECT_FALSE(m_engine.plugin_bkp_programmer_init(m_chain, 0, options_for(BKP_TEST_PLUGIN)));
    EXPECT_EQ(m_engine.m_plugin_bkp_programmer, open);
    m_engine.plugin_bkp_programmer_terminate();

    MSG_CAPTURE capture;
    // Terminating with nothing open is an internal error that names the failed condition;
    // msg_run_guarded turns it into a false result, so the test can go on.
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.plugin_bkp_programmer_terminate(); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"m_plugin_bkp_programmer"});
}

// A device the library has no engine for: neither the run nor the
// callback object keeps anything.
TEST_F(PgmeSecurePlugin, DeviceWithoutManagerStartsNoPlugin)
{
    MSG_CAPTURE capture;
    // Positions count from 0 but messages from 1: position 1, the ZM2P32, is "device 2" in the
    // error.
    EXPECT_FALSE(m_engine.plugin_bkp_programmer_init(m_chain, 1, options_for(BKP_TEST_PLUGIN)));
    EXPECT_EQ(m_engine.m_plugin_bkp_programmer, nullptr);
    const std::string error = "Cannot access the Secure Device Manager of device 2 -- the device algorithm library "
                              "has no engine of type 14 for it.";
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{error});

    PGME_PLUGIN_BKP_ENGINE engine(&m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(engine.init(options_for("/unused"), 0));
    EXPECT_FALSE(engine.init(options_for("/unused"), 1));  // the first engine and host are let go
    EXPECT_FALSE(engine.has_engine());
    EXPECT_FALSE(engine.has_host());
    EXPECT_TRUE(engine.init(options_for("/unused"), 0));  // and the device is free for the next
    EXPECT_TRUE(engine.has_host());
}

TEST_F(PgmeSecurePlugin, LogLevelsPostTheirKindOfMessage)
{
    // init is not called here: log needs no open engine.
    PGME_PLUGIN_BKP_ENGINE engine(&m_chain, m_engine.get_chain_id());
    struct CASE
    {
        int level;
        MSG_KIND kind;
    };
    const CASE cases[] = {{0, MSG_KIND_DEBUG}, {1, MSG_KIND_INFO}, {2, MSG_KIND_WARNING}, {3, MSG_KIND_ERROR}};
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        engine.log(LogLevel_t(c.level), "abc");
        // The size is asserted because the next lines index the first message.
        ASSERT_EQ(capture.messages().size(), 1u) << c.level;
        EXPECT_EQ(capture.messages()[0].kind, c.kind) << c.level;
        EXPECT_EQ(capture.messages()[0].text, "BKP PLUGIN: abc") << c.level;
    }
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    // Levels on either side of 0 to 3 post nothing at all, not even a debug line.
    engine.log(LogLevel_t(7), "abc");
    engine.log(LogLevel_t(-1), "abc");
    EXPECT_TRUE(capture.messages().empty());
}

// The manager answers with no words: the library gives a buffer of none,
// which is not a response.
TEST_F(PgmeSecurePlugin, ResponseOfNoWordsFailsThePacket)
{
    use_sdm_board(R"("status": 0)", R"(, "faults": {"empty_response": 1})");
    PGME_PLUGIN_BKP_ENGINE engine(&m_chain, m_engine.get_chain_id());
    ASSERT_TRUE(engine.init(options_for("/unused"), 0));
    const unsigned get_status = 0x001;
    // A non-null pointer and a count of 5 go in, so null and 0 afterwards prove that send_packet
    // reset both itself. The pointer is only a marker and is never read through.
    unsigned* response = reinterpret_cast<unsigned*>(&engine);
    unsigned long words = 5;
    EXPECT_EQ(engine.send_packet(&get_status, 1, &response, words), 1);
    EXPECT_EQ(response, nullptr);
    EXPECT_EQ(words, 0u);
}

// Follows one object through its states: before init packets fail and options are empty, after
// init both work, after end packets fail again but the options can still be read.
TEST_F(PgmeSecurePlugin, CallbackObjectWithoutAnOpenEngine)
{
    const unsigned get_status = 0x001;
    unsigned* response = nullptr;
    unsigned long words = 0;
    {
        PGME_PLUGIN_BKP_ENGINE engine(&m_chain, m_engine.get_chain_id());
        EXPECT_EQ(engine.send_packet(&get_status, 1, &response, words), 1);  // before init
        EXPECT_EQ(engine.get_config("bkp_ip"), "");
        ASSERT_TRUE(engine.init(options_for("/unused"), 0));
        EXPECT_EQ(engine.send_packet(&get_status, 1, &response, words), 0);
        EXPECT_EQ(words, 2u);
        // The response array belongs to the caller once send_packet has returned 0.
        delete[] response;
        EXPECT_TRUE(engine.end(0));
        EXPECT_TRUE(engine.end(0));  // again: nothing left to end
        EXPECT_EQ(engine.send_packet(&get_status, 1, &response, words), 1);
        EXPECT_EQ(engine.get_config("bkp_ip"), "192.0.2.10");  // the options stay
    }
    MSG_CAPTURE capture;
    // The constructor itself checks the chain, so the error comes before any other call on the
    // object.
    EXPECT_FALSE(msg_run_guarded([&] { PGME_PLUGIN_BKP_ENGINE engine(nullptr, m_engine.get_chain_id()); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"device_chain"});
}
