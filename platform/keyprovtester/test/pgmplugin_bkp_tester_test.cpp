// The tester a plug-in runs against without hardware: its configuration
// answers, its log lines on the stream it writes, its packets answered by
// the simulated manager's command handling.
#include "pgmplugin_bkp_tester.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

PGMPLUGIN_BKP_OPTIONS test_options()
{
    PGMPLUGIN_BKP_OPTIONS options;
    options.values = {"cfg-7",   "/lib/plugin.so", "192.0.2.1", "8443", "/k/ca.pem", "/k/prog.pem",
                      "/k/prog.key", "Pass-Phrase-1", "proxy:3128", "user", "Proxy-Word-2"};
    return options;
}

// What was written to the stream.
std::string written(FILE* stream)
{
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += char(c);
    return text;
}

TEST(KeyprovTester, ConfigurationKeysAnswerTheirField)
{
    PGMPLUGIN_BKP_TESTER tester(test_options());
    const std::pair<const char*, const char*> cases[] = {
        {"bkp_cfg_id", "cfg-7"},           {"bkp_ip", "192.0.2.1"},
        {"bkp_port", "8443"},              {"bkp_tls_ca_cert", "/k/ca.pem"},
        {"bkp_tls_prog_cert", "/k/prog.pem"}, {"bkp_tls_prog_key", "/k/prog.key"},
        {"bkp_tls_prog_key_pass", "Pass-Phrase-1"}, {"bkp_proxy_address", "proxy:3128"},
        {"bkp_proxy_user", "user"},        {"bkp_proxy_password", "Proxy-Word-2"},
        {"bkp_plugin", ""},                {"BKP_IP", ""},
        {"", ""},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(tester.get_config(key), value) << key;
}

TEST(KeyprovTester, LogLinesGoToTheStreamWithoutSecrets)
{
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::tmpfile(), &std::fclose);
    ASSERT_NE(stream, nullptr);
    PGMPLUGIN_BKP_TESTER tester(test_options(), stream.get());
    tester.log(LOG_DEBUG, "d");
    tester.log(LOG_INFO, "i");
    tester.log(LOG_WARNING, "abc");
    tester.log(LOG_ERROR, "e");
    tester.log(LogLevel_t(7), "never");
    tester.log(LOG_INFO, "key Pass-Phrase-1, proxy Proxy-Word-2Proxy-Word-2");
    EXPECT_EQ(written(stream.get()), "Debug: BKP PLUGIN: d\nInfo: BKP PLUGIN: i\nWarning: BKP PLUGIN: abc\n"
                                     "Error: BKP PLUGIN: e\nInfo: BKP PLUGIN: key ****, proxy ********\n");

    // A secret inside the other: the longer is masked whole, not around the shorter.
    std::unique_ptr<FILE, int (*)(FILE*)> nested_stream(std::tmpfile(), &std::fclose);
    ASSERT_NE(nested_stream, nullptr);
    PGMPLUGIN_BKP_OPTIONS nested = test_options();
    nested.values[PGMPLUGIN_BKP_OPTIONS::TLS_PROG_KEY_PASS] = "Word";
    PGMPLUGIN_BKP_TESTER nested_tester(nested, nested_stream.get());
    nested_tester.log(LOG_INFO, "proxy Proxy-Word-2, key Word");
    EXPECT_EQ(written(nested_stream.get()), "Info: BKP PLUGIN: proxy ****, key ****\n");
}

TEST(KeyprovTester, PacketsAreAnsweredAsTheSimulatedManagerDoes)
{
    PGMPLUGIN_BKP_TESTER tester(test_options());
    struct CASE
    {
        std::vector<unsigned> packet;
        int result;
        std::vector<unsigned> response;
    };
    const CASE cases[] = {
        {{0x001}, 0, {0x1000, 0}},            // GET_STATUS: good
        {{0x010}, 0, {0}},                    // QSPI_OPEN
        {{0x001, 5}, 0, {0x002}},             // header says no arguments, one came
        {{0x1001, 5}, 0, {0x002}},            // one argument where none is taken
        {{0x7FF}, 0, {0x001}},                // unknown command
        {{}, 1, {}},                          // no packet
    };
    for (const CASE& c : cases)
    {
        unsigned* response = nullptr;
        unsigned long words = 99;
        EXPECT_EQ(tester.send_packet(c.packet.data(), c.packet.size(), &response, words), c.result);
        EXPECT_EQ(std::vector<unsigned>(response, response + (response ? words : 0)), c.response);
        delete[] response;
    }
    EXPECT_EQ(tester.manager().commands(), (std::vector<uint32_t>{0x001, 0x010, 0x001, 0x7FF}));
    unsigned* response = nullptr;
    unsigned long words = 0;
    EXPECT_EQ(tester.send_packet(nullptr, 1, nullptr, words), 1);
    EXPECT_EQ(response, nullptr);
}

}  // namespace
