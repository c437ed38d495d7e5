// A key-provisioning plug-in for the tests: it reads every configuration
// key, logs at each level, and asks the secure device manager for its
// status. bkp_test_config gives back what a key answered.
#include "zentrel_context.h"

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> g_answers;

const char* const KEYS[] = {"bkp_cfg_id",        "bkp_ip",           "bkp_port",
                            "bkp_tls_ca_cert",   "bkp_tls_prog_cert", "bkp_tls_prog_key",
                            "bkp_tls_prog_key_pass", "bkp_proxy_address", "bkp_proxy_user",
                            "bkp_proxy_password", "bkp_plugin",       "BKP_IP"};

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
    const unsigned get_status = 0x001;
    unsigned* response = nullptr;
    unsigned long words = 0;
    if (context->send_packet(&get_status, 1, &response, words) != 0)
        return 1;
    const bool good = words == 2 && (response[0] & 0x7FF) == 0 && response[1] == 0;
    delete[] response;
    return good ? 0 : 2;
}
