// A key-provisioning plug-in for the tests: it reads every configuration
// key, logs at each level, sends the secure device manager three packets
// (GET_STATUS, QSPI_OPEN, QSPI_CLOSE) and returns 0 when each was answered
// with success. It also logs its two secrets, as a careless plug-in would.
// A configuration id "fail" asks it to return 1 after all
// that, "throw" to throw. With BKP_TEST_PLUGIN_REMOVE set it removes that
// file when it is done, as a plug-in that wipes its one-time credentials
// would. bkp_test_config gives back what a key answered.
#include "zentrel_context.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace {

std::map<std::string, std::string> g_answers;

const char* const KEYS[] = {"bkp_cfg_id",        "bkp_ip",           "bkp_port",
                            "bkp_tls_ca_cert",   "bkp_tls_prog_cert", "bkp_tls_prog_key",
                            "bkp_tls_prog_key_pass", "bkp_proxy_address", "bkp_proxy_user",
                            "bkp_proxy_password", "bkp_plugin",       "BKP_IP"};

// The response's error code, or -1 when none came back.
int exchange(ZentrelContext* context, unsigned command, unsigned long expected_words)
{
    unsigned* response = nullptr;
    unsigned long words = 0;
    if (context->send_packet(&command, 1, &response, words) != 0)
        return -1;
    const int error = words == expected_words ? int(response[0] & 0x7FF) : -1;
    delete[] response;
    return error;
}

}  // namespace

extern "C" const char* bkp_test_config(const char* key)
{
    auto found = g_answers.find(key);
    return found == g_answers.end() ? nullptr : found->second.c_str();
}

extern "C" int bkp_provision(ZentrelContext* context)
{
    g_answers.clear();
    for (const char* key : KEYS)
        g_answers[key] = context->get_config(key);
    context->log(LOG_DEBUG, "provisioning " + g_answers["bkp_cfg_id"]);
    context->log(LOG_INFO, "service " + g_answers["bkp_ip"] + ":" + g_answers["bkp_port"]);
    context->log(LOG_WARNING, "no proxy check");
    context->log(LOG_ERROR, "test error line");
    // A careless plug-in echoes its secrets; the programmer must not show them.
    context->log(LOG_DEBUG, "pass phrase " + g_answers["bkp_tls_prog_key_pass"]);
    context->log(LOG_ERROR, "proxy password " + g_answers["bkp_proxy_password"]);
    const int status = exchange(context, 0x001, 2);
    const int open = exchange(context, 0x010, 1);
    const int close = exchange(context, 0x013, 1);
    context->log(LOG_INFO, "packets answered " + std::to_string(status) + " " + std::to_string(open) + " " +
                               std::to_string(close));
    if (const char* wiped = std::getenv("BKP_TEST_PLUGIN_REMOVE"))
        std::remove(wiped);
    if (status != 0 || open != 0 || close != 0)
        return 2;
    if (g_answers["bkp_cfg_id"] == "throw")
        throw std::runtime_error("thrown by the test plug-in");
    return g_answers["bkp_cfg_id"] == "fail" ? 1 : 0;
}
