#include "pgmplugin_bkp_tester.h"

#include "bkp_secret_mask.h"

#include <algorithm>
#include <utility>

namespace {

// The configuration keys and the option field each answers; the plug-in
// path is not served.
const std::pair<const char*, PGMPLUGIN_BKP_OPTIONS::FIELD> CONFIG_KEYS[] = {
    {"bkp_cfg_id", PGMPLUGIN_BKP_OPTIONS::CFG_ID},
    {"bkp_ip", PGMPLUGIN_BKP_OPTIONS::BKPSVC_IP},
    {"bkp_port", PGMPLUGIN_BKP_OPTIONS::BKPSVC_PORT},
    {"bkp_tls_ca_cert", PGMPLUGIN_BKP_OPTIONS::TLS_CA_CERT},
    {"bkp_tls_prog_cert", PGMPLUGIN_BKP_OPTIONS::TLS_PROG_CERT},
    {"bkp_tls_prog_key", PGMPLUGIN_BKP_OPTIONS::TLS_PROG_KEY},
    {"bkp_tls_prog_key_pass", PGMPLUGIN_BKP_OPTIONS::TLS_PROG_KEY_PASS},
    {"bkp_proxy_address", PGMPLUGIN_BKP_OPTIONS::PROXY_ADDRESS},
    {"bkp_proxy_user", PGMPLUGIN_BKP_OPTIONS::PROXY_USER},
    {"bkp_proxy_password", PGMPLUGIN_BKP_OPTIONS::PROXY_PASSWORD},
};

const char* level_name(LogLevel_t level)
{
    switch (level)
    {
    case LOG_DEBUG:
        return "Debug";
    case LOG_INFO:
        return "Info";
    case LOG_WARNING:
        return "Warning";
    case LOG_ERROR:
        return "Error";
    }
    return nullptr;
}

}  // namespace

PGMPLUGIN_BKP_TESTER::PGMPLUGIN_BKP_TESTER(const PGMPLUGIN_BKP_OPTIONS& options, FILE* output)
    : m_options(options), m_output(output),
      m_manager(SIM_SDM_COMMANDS::SETTINGS{}, [](const std::string&) { return nullptr; })
{
}

void PGMPLUGIN_BKP_TESTER::log(LogLevel_t level, const std::string& text)
{
    const char* name = level_name(level);
    if (name == nullptr)
        return;
    std::fprintf(m_output, "%s: BKP PLUGIN: %s\n", name, bkp_without_secrets(text, {&m_options[PGMPLUGIN_BKP_OPTIONS::TLS_PROG_KEY_PASS],
                                                   &m_options[PGMPLUGIN_BKP_OPTIONS::PROXY_PASSWORD]})
                                   .c_str());
    std::fflush(m_output);
}

int PGMPLUGIN_BKP_TESTER::send_packet(const unsigned* packet, unsigned long words, unsigned** response,
                                      unsigned long& response_words)
{
    if (response == nullptr)
        return 1;
    *response = nullptr;
    response_words = 0;
    if (packet == nullptr || words == 0)
        return 1;
    const std::vector<uint32_t> answer = m_manager.answer(std::vector<uint32_t>(packet, packet + words));
    if (answer.empty())
        return 1;
    *response = new unsigned[answer.size()];
    std::copy(answer.begin(), answer.end(), *response);
    response_words = answer.size();
    return 0;
}

std::string PGMPLUGIN_BKP_TESTER::get_config(const std::string& key)
{
    for (const auto& [name, field] : CONFIG_KEYS)
        if (key == name)
            return m_options[field];
    return std::string();
}
