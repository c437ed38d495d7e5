// Key provisioning as a user runs it: zentrel_pgm started as a child
// process on the simulated board "sdm" (the plug-in's packets reach the
// simulated secure device manager, whose command log simboard shows) or
// with --bkp_test against the tester, which needs no cable. The test
// plug-ins are built beside the tests; the TLS one talks to openssl
// s_server. The options file's keys are read in process.
#include "guarded_settings.h"
#include "pgm_ddb_ini_lists.h"
#include "zpgm_framework.h"

#include "messaging.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using OPTIONS = std::map<std::string, std::string>;

const char* const SECRET_PASS = "pass-Phrase-71";
const char* const SECRET_PROXY = "proxy-Secret-93";
const std::string NOT_ENABLED = "Black Key Provision feature is not enabled.";

class ZpgmBkp : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmBkp() : ZENTREL_BOARD_TEST("zpgm_bkp_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        ::unsetenv("ZENTREL_DEBUG");
        m_plugin = plugin_copy(BKP_TEST_PLUGIN, "bkp_test_plugin.so", 0755);
    }
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEBUG");
        ZENTREL_BOARD_TEST::TearDown();
    }

    // A copy of a built plug-in in the test's folder with this mode (the
    // build folder's own modes are the builder's).
    std::string plugin_copy(const std::string& built, const std::string& name, mode_t mode) const
    {
        const fs::path path = m_dir / name;
        fs::copy_file(built, path, fs::copy_options::overwrite_existing);
        ::chmod(path.c_str(), mode);
        return path.string();
    }

    OPTIONS good_options() const
    {
        return {{"bkp_cfg_id", "cfg-42"},
                {"bkp_plugin", m_plugin},
                {"bkp_ip", "192.0.2.10"},
                {"bkp_port", "8443"},
                {"bkp_tls_ca_cert", "/keys/ca.pem"},
                {"bkp_tls_prog_cert", "/keys/prog.pem"},
                {"bkp_tls_prog_key", "/keys/prog.key"},
                {"bkp_tls_prog_key_pass", SECRET_PASS},
                {"bkp_proxy_address", "proxy.example:3128"},
                {"bkp_proxy_user", "tester"},
                {"bkp_proxy_password", SECRET_PROXY}};
    }

    std::string options_file(const OPTIONS& options, const std::string& name = "bkp.txt") const
    {
        const fs::path path = m_dir / name;
        std::ofstream file(path);
        for (const auto& [key, value] : options)
            file << key << " = \"" << value << "\"\n";
        return path.string();
    }

    // The guarded setting of key provisioning, on with its code.
    void enable_key_provisioning() const
    {
        const PGM_COMMON_INI_STRUCT& row =
            PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_KEY_PROVISIONING];
        const fs::path ini = m_dir / "zentrel.ini";
        std::ofstream(ini) << plain_name(row) << " = " << guarded_value(row, "ON") << "\n";
        ::setenv("ZENTREL_INI", ini.c_str(), 1);
    }

    ZENTREL_PROGRAM_RUN pgm(const std::vector<std::string>& arguments) const { return tool("zentrel_pgm", arguments); }

    // What simboard shows of one device of the board, counted from 1.
    std::string device_state(unsigned device) const
    {
        const std::string shown = tool("simboard", {"show", "sdm"}).out;
        const size_t start = shown.find("device " + std::to_string(device) + ":");
        if (start == std::string::npos)
            return std::string();
        return shown.substr(start, shown.find("\ndevice ", start) - start);
    }

    std::string m_plugin;
};

// The plug-in's three packets, as the manager's command log shows them.
const std::string PLUGIN_PACKETS = "last commands  0x001 0x010 0x013";

TEST_F(ZpgmBkp, DeviceRunHandsTheCheckedDeviceToThePlugin)
{
    enable_key_provisioning();
    struct CASE
    {
        std::string cfg_id;
        std::vector<std::string> more;
        int status;
        unsigned device;  // the one the packets reached
    };
    const CASE cases[] = {
        {"cfg-42", {}, 0, 1},  // without option device: the position the set-up checked
        {"cfg-42", {"--device=3"}, 0, 3},
        {"fail", {}, 3, 1},  // the plug-in's 1 fails the run
        {"throw", {}, 3, 1},
    };
    int round = 0;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.cfg_id + " " + testing::PrintToString(c.more));
        ::setenv("ZENTREL_SIM_STATE", (m_dir / ("state" + std::to_string(++round))).c_str(), 1);
        OPTIONS options = good_options();
        options["bkp_cfg_id"] = c.cfg_id;
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG", "--bkp_options=" + options_file(options)};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const ZENTREL_PROGRAM_RUN run = pgm(arguments);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find("BKP PLUGIN: packets answered 0 0 0"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("Warning (20512): BKP PLUGIN: no proxy check"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Error (20513): BKP PLUGIN: test error line"), std::string::npos) << run.err;
        EXPECT_NE(device_state(c.device).find(PLUGIN_PACKETS), std::string::npos) << device_state(c.device);
        const unsigned other = c.device == 1 ? 3 : 1;
        EXPECT_EQ(device_state(other).find("last commands"), std::string::npos) << device_state(other);
    }
    // After a plug-in that threw, the device is free for the next run.
    const ZENTREL_PROGRAM_RUN again =
        pgm({"-c", "1", "-m", "JTAG", "--bkp_options=" + options_file(good_options())});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_NE(device_state(1).find(PLUGIN_PACKETS + " 0x001 0x010 0x013"), std::string::npos) << device_state(1);
    // A plug-in that wipes its one-time options file has still provisioned.
    const std::string one_time = options_file(good_options(), "one_time.txt");
    ::setenv("BKP_TEST_PLUGIN_REMOVE", one_time.c_str(), 1);
    const ZENTREL_PROGRAM_RUN wiped = pgm({"-c", "1", "-m", "JTAG", "--bkp_options=" + one_time});
    ::unsetenv("BKP_TEST_PLUGIN_REMOVE");
    EXPECT_FALSE(fs::exists(one_time));
    EXPECT_EQ(wiped.status, 0) << wiped.out << wiped.err;
    EXPECT_EQ(wiped.err.find("Failed to parse"), std::string::npos) << wiped.err;
}

TEST_F(ZpgmBkp, RefusedRunsNameTheirFault)
{
    const std::string good = options_file(good_options());
    std::ofstream(m_dir / "broken.txt") << "bkp_cfg_id = \"a\"\nbkp_ip = 1 = 2\n";
    OPTIONS relative = good_options();
    relative["bkp_plugin"] = "bkp_test_plugin.so";
    const std::string missing = (m_dir / "missing.txt").string();
    const std::string sof = (m_dir / "design.sof").string();
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "5", "-o", sof}).status, 0);
    struct CASE
    {
        bool enabled;
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    const CASE cases[] = {
        {false, {"-c", "1", "-m", "JTAG", "--bkp_options=" + good}, 3, NOT_ENABLED},
        {false, {"--bkp_options=" + good, "--bkp_test"}, 3, NOT_ENABLED},
        {true, {"-c", "1", "-m", "JTAG", "--bkp_options=" + (m_dir / "broken.txt").string()}, 3,
         "Failed to parse BKP OPTIONS file " + (m_dir / "broken.txt").string() +
             ". Found invalid format on line \"bkp_ip = ...\""},
        {true, {"--bkp_options=" + missing, "--bkp_test"}, 3,
         "Failed to parse BKP OPTIONS file " + missing + ". Fail to read " + missing},
        {true, {"-c", "1", "-m", "JTAG", "--bkp_options=" + options_file(relative, "relative.txt")}, 3,
         "Cannot load bkp_test_plugin.so plugin object. Specify the plugin object by its absolute path."},
        // Operations beside the plug-in run would never be done.
        {true, {"-c", "1", "-m", "JTAG", "--bkp_options=" + good, "-o", "p;" + sof + "@1"}, 3,
         "Can't run Programmer (zentrel_pgm) -- option \"bkp_options\" is illegal or missing"},
        {true, {"-c", "1", "-m", "JTAG", "--bkp_options=" + good, "--device=2"}, 2,
         "Target device at device index 2 does not support trace log."},
        {true, {"-c", "1", "-m", "JTAG", "--bkp_options=" + good, "--device=4"}, 2, "Device index 4 must be less"},
        {true, {"-c", "1", "-m", "PS", "--bkp_options=" + good}, 2, "option \"mode\" is illegal or missing"},
        {true, {"-c", "1", "--bkp_options=" + good}, 2, "option \"mode\" is illegal or missing"},
        {true, {"--bkp_options=" + good, "--bkp_test", "-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@1"}, 2,
         "option \"bkp_test\" is illegal or missing"},
        // The tester is all a run with it does: a cable list or chain listing asked beside it would not be made.
        {true, {"--bkp_options=" + good, "--bkp_test", "-l"}, 2, "option \"bkp_test\" is illegal or missing"},
        {true, {"--bkp_options=" + good, "--bkp_test", "-c", "1", "-a"}, 2,
         "option \"bkp_test\" is illegal or missing"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        if (c.enabled)
            enable_key_provisioning();
        else
            ::setenv("ZENTREL_INI", "", 1);
        const ZENTREL_PROGRAM_RUN run = pgm(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // No refused run sent the manager anything.
    EXPECT_EQ(device_state(1).find("last commands"), std::string::npos) << device_state(1);
}

TEST_F(ZpgmBkp, TesterRunsThePluginWithoutHardware)
{
    enable_key_provisioning();
    // Any cable search would fail: there is no hardware list.
    ::setenv("ZENTREL_SIM_BOARDS", (m_dir / "no_boards.json").c_str(), 1);
    std::ofstream(m_dir / "text.so") << "just text\n";
    const std::string no_entry = plugin_copy(BKP_NO_ENTRY_LIBRARY, "no_entry.so", 0755);
    const std::string shared = plugin_copy(BKP_TEST_PLUGIN, "shared.so", 0775);
    const std::string cannot_load = "Cannot load plug in object ";
    struct CASE
    {
        std::string key, value;  // the change to the good options; an empty value removes the key
        int status;
        std::string line;
    };
    const CASE cases[] = {
        {"", "", 0, "Info: BKP PLUGIN: packets answered 0 0 0"},
        {"bkp_cfg_id", "fail", 3, "Info: BKP PLUGIN: packets answered 0 0 0"},
        {"bkp_cfg_id", "throw", 3, "Error: BKP PLUGIN: the plug-in failed: thrown by the test plug-in"},
        {"bkp_tls_prog_key", "", 3,
         "Missing one or more required BKP option(s). Please use --help=bkp_options to check the required BKP "
         "options."},
        {"bkp_cfg_id", "", 3, "Missing one or more required BKP option(s)."},
        {"bkp_plugin", (m_dir / "text.so").string(), 3, cannot_load + (m_dir / "text.so").string() + "."},
        {"bkp_plugin", "bkp_test_plugin.so", 3, cannot_load + "bkp_test_plugin.so."},
        {"bkp_plugin", (m_dir / "gone.so").string(), 3, cannot_load + (m_dir / "gone.so").string() + "."},
        {"bkp_plugin", shared, 3, cannot_load + shared + "."},
        {"bkp_plugin", no_entry, 3, "Cannot find function bkp_provision in plugin object " + no_entry + "."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.key + " = " + c.value);
        OPTIONS options = good_options();
        if (!c.key.empty() && c.value.empty())
            options.erase(c.key);
        else if (!c.key.empty())
            options[c.key] = c.value;
        const ZENTREL_PROGRAM_RUN run = pgm({"--bkp_options=" + options_file(options), "--bkp_test"});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("Error (213013)"), std::string::npos) << run.err;  // no cable was looked for
    }
}

// Every secret of the options file stays out of what the program writes,
// the debug channel included; a misspelt password key is named without
// its value, and so is a refused line.
TEST_F(ZpgmBkp, SecretsReachNoOutput)
{
    enable_key_provisioning();
    const fs::path debug = m_dir / "debug.txt";
    ::setenv("ZENTREL_DEBUG", debug.c_str(), 1);
    const char* const misspelt_secret = "misspelt-Secret-55";
    const char* const refused_secret = "refused-Secret-66";
    OPTIONS options = good_options();
    options["bkp_proxy_pasword"] = misspelt_secret;
    const std::string file = options_file(options);
    std::ofstream(m_dir / "refused.txt") << "bkp_cfg_id = \"a\"\nbkp_tls_prog_key_pass = " << refused_secret
                                         << "=x\n";
    // The "=" after the key forgotten, with one in the secret: the part
    // before it reads as a key of two words, or the line is refused.
    const char* const typo_secret = "typo-Sec";
    std::ofstream(file, std::ios::app) << "bkp_proxy_password \"" << typo_secret << "=ret-77\"\n";
    std::ofstream(m_dir / "typo_refused.txt") << "bkp_cfg_id = \"a\"\nbkp_tls_prog_key_pass \"" << typo_secret
                                              << "=re=t-88\"\n";
    const std::vector<std::vector<std::string>> runs = {
        {"-c", "1", "-m", "JTAG", "--bkp_options=" + file},
        {"--bkp_options=" + file, "--bkp_test"},
        {"-c", "1", "-m", "JTAG", "--bkp_options=" + (m_dir / "refused.txt").string()},
        {"--bkp_options=" + (m_dir / "refused.txt").string(), "--bkp_test"},
        {"--bkp_options=" + (m_dir / "typo_refused.txt").string(), "--bkp_test"},
    };
    for (const std::vector<std::string>& arguments : runs)
    {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ZENTREL_PROGRAM_RUN run = pgm(arguments);
        std::ifstream written(debug);
        const std::string debug_text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        EXPECT_NE(run.out.find("BKP PLUGIN") + run.err.find("BKP OPTIONS"), 2 * std::string::npos);
        for (const std::string& output : {run.out, run.err, debug_text})
            for (const char* secret : {SECRET_PASS, SECRET_PROXY, misspelt_secret, refused_secret, typo_secret})
                EXPECT_EQ(output.find(secret), std::string::npos) << secret << " in:\n" << output;
    }
    std::ifstream written(debug);
    const std::string debug_text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(debug_text.find("Unknown BKP option in options file: bkp_proxy_pasword\n"), std::string::npos)
        << debug_text;
    // The plug-in echoed both secrets; the device run and the tester masked them.
    EXPECT_NE(debug_text.find("BKP PLUGIN: pass phrase ****\n"), std::string::npos) << debug_text;
}

// The options file's keys, read in process: each fills its field; an
// unknown key writes one debug line naming it and fills nothing.
TEST_F(ZpgmBkp, EachKeyFillsItsField)
{
    const char* const keys[] = {"bkp_cfg_id",        "bkp_plugin",           "bkp_ip",
                                "bkp_port",          "bkp_tls_ca_cert",      "bkp_tls_prog_cert",
                                "bkp_tls_prog_key",  "bkp_tls_prog_key_pass", "bkp_proxy_address",
                                "bkp_proxy_user",    "bkp_proxy_password",   "BKP_IP",
                                "bkp_ipaddr"};
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    for (size_t k = 0; k < std::size(keys); ++k)
    {
        SCOPED_TRACE(keys[k]);
        for (std::string& value : framework.m_bkp_option_values)
            value.clear();
        framework.m_bkp_options_file = options_file({{keys[k], "value-" + std::to_string(k)}});
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        ASSERT_TRUE(framework.process_bkp_options_file());
        for (size_t field = 0; field < 11; ++field)
            EXPECT_EQ(framework.m_bkp_option_values[field], field == k ? "value-" + std::to_string(k) : "") << field;
        const std::vector<std::string> expected_debug =
            k < 11 ? std::vector<std::string>{}
                   : std::vector<std::string>{std::string("Unknown BKP option in options file: ") + keys[k]};
        EXPECT_EQ(capture.texts(MSG_KIND_DEBUG), expected_debug);
    }
    // Without a file nothing is read and the values stay.
    framework.m_bkp_options_file.clear();
    framework.m_bkp_option_values[2] = "kept";
    EXPECT_TRUE(framework.process_bkp_options_file());
    EXPECT_EQ(framework.m_bkp_option_values[2], "kept");
}

// ------------------------------------------------------------------ peer test

// openssl as the tests run it; true when it exited with 0.
bool openssl(const fs::path& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"openssl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ZENTREL_PROGRAM_RUN run = zentrel_run_in(folder, command);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0;
}

// openssl s_server on 127.0.0.1, on a port of the system's choice, asking
// for a client certificate of the CA and echoing lines reversed. It serves
// one connection; the destructor ends it if it still waits.
class TLS_SERVER
{
public:
    explicit TLS_SERVER(const fs::path& folder)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string cert = (folder / "server.pem").string(), key = (folder / "server.key").string(),
                          ca = (folder / "ca.pem").string();
        std::vector<std::string> words = {"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert,
                                          "-key", key, "-CAfile", ca, "-Verify", "1", "-verify_return_error",
                                          "-naccept", "1", "-rev"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "openssl", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_output = ::fdopen(out[0], "r");
        // The server names its port when it listens.
        char line[256];
        while (m_output != nullptr && std::fgets(line, sizeof line, m_output) != nullptr)
        {
            const std::string text = line;
            if (text.rfind("ACCEPT ", 0) == 0)
            {
                m_port = text.substr(text.rfind(':') + 1);
                m_port.erase(m_port.find_last_not_of("\r\n") + 1);
                break;
            }
        }
    }
    ~TLS_SERVER()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output != nullptr)
            std::fclose(m_output);
    }
    TLS_SERVER(const TLS_SERVER&) = delete;
    TLS_SERVER& operator=(const TLS_SERVER&) = delete;
    const std::string& port() const { return m_port; }

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    std::string m_port;
};

TEST_F(ZpgmBkp, TlsPluginReachesOpensslServerWithTheConfiguredFields)
{
    enable_key_provisioning();
    const fs::path& d = m_dir;
    std::ofstream(d / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
    ASSERT_TRUE(openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                            "-days", "2", "-subj", "/CN=Zentrel Test CA"}));
    ASSERT_TRUE(openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other_ca.key", "-out",
                            "other_ca.pem", "-days", "2", "-subj", "/CN=Another CA"}));
    for (const char* name : {"server", "prog"})
    {
        const std::string n = name;
        std::vector<std::string> request = {"req", "-newkey", "rsa:2048", "-keyout", n + ".key", "-out", n + ".csr",
                                            "-subj", n == "server" ? "/CN=127.0.0.1" : "/CN=programmer"};
        if (n == "prog")
            request.insert(request.end(), {"-passout", std::string("pass:") + SECRET_PASS});
        else
            request.push_back("-nodes");
        ASSERT_TRUE(openssl(d, request));
        std::vector<std::string> sign = {"x509", "-req", "-in", n + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                                         "-CAcreateserial", "-out", n + ".pem", "-days", "2"};
        if (n == "server")
            sign.insert(sign.end(), {"-extfile", "server.ext"});
        ASSERT_TRUE(openssl(d, sign));
    }
    const std::string tls_plugin = plugin_copy(BKP_TLS_TEST_PLUGIN, "bkp_tls_test_plugin.so", 0755);
    const std::string other_ca = (d / "other_ca.pem").string();
    struct CASE
    {
        OPTIONS changes;  // to the fields the plug-in is given; "-" removes one
        int status;
        std::string line;
    };
    const CASE cases[] = {
        {{}, 0, "Info: BKP PLUGIN: TLS session with 127.0.0.1:"},
        {{{"bkp_tls_prog_key_pass", "wrong"}}, 3, "the programmer key cannot be used"},
        {{{"bkp_tls_prog_key_pass", "-"}}, 3, "the programmer key cannot be used"},
        {{{"bkp_tls_ca_cert", other_ca}}, 3, "the TLS handshake failed: error:0A000086"},
        {{{"bkp_tls_ca_cert", (d / "gone.pem").string()}}, 3, "the CA certificate cannot be read"},
        {{{"bkp_tls_prog_cert", (d / "server.pem").string()}}, 3, "key values mismatch"},  // swapped
        // A programmer the server's CA did not certify: the server ends the session.
        {{{"bkp_tls_prog_cert", other_ca}, {"bkp_tls_prog_key", (d / "other_ca.key").string()}}, 3,
         "Error: BKP PLUGIN: TLS session with 127.0.0.1:"},
        // The server's certificate names 127.0.0.1, not a host name.
        {{{"bkp_ip", "localhost"}}, 3, "TLS session with localhost:"},
        {{{"bkp_port", "-"}}, 3, "Missing one or more required BKP option(s)."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.changes));
        TLS_SERVER server(d);
        ASSERT_FALSE(server.port().empty());
        OPTIONS options = good_options();
        options["bkp_plugin"] = tls_plugin;
        options["bkp_ip"] = "127.0.0.1";
        options["bkp_port"] = server.port();
        options["bkp_tls_ca_cert"] = (d / "ca.pem").string();
        options["bkp_tls_prog_cert"] = (d / "prog.pem").string();
        options["bkp_tls_prog_key"] = (d / "prog.key").string();
        for (const auto& [key, value] : c.changes)
            if (value == "-")
                options.erase(key);
            else
                options[key] = value;
        // The tester asks for fields 1 to 7 only; the pass phrase may be absent.
        const ZENTREL_PROGRAM_RUN run = pgm({"--bkp_options=" + options_file(options), "--bkp_test"});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(SECRET_PASS), std::string::npos) << run.out;
    }
}

}  // namespace
