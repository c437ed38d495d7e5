#include "pgme_plugin_bkp_engine.h"

#include "bkp_secret_mask.h"
#include "pgme_msgs.h"
#include "pgm_ddb_bkp_keys.h"
#include "pgme_unified_custom_algorithm.h"

#include <utility>

namespace {

const char* const PLUGIN_TAG = "BKP PLUGIN";

}  // namespace

PGME_PLUGIN_BKP_ENGINE::PGME_PLUGIN_BKP_ENGINE(std::vector<PGM_CHAIN_ELEMENT*>* device_chain, VJI_CHAIN* chain)
    : m_chain(chain), m_device_chain(device_chain)
{
    if (device_chain == nullptr)
        PGME_INTERNAL_ERROR("device_chain");
}

PGME_PLUGIN_BKP_ENGINE::~PGME_PLUGIN_BKP_ENGINE()
{
    end(0xFFFFFFFF);
}

bool PGME_PLUGIN_BKP_ENGINE::init(PGME_PLUGIN_BKP_OPTIONS options, unsigned position)
{
    end(0xFFFFFFFF);
    m_options = std::move(options);
    m_device_index = position;
    m_unified_custom_programmer = new PGME_UNIFIED_CUSTOM_ALGORITHM(m_device_chain, m_chain);
    if (m_unified_custom_programmer->init(position))
        m_unified_custom_engine =
            m_unified_custom_programmer->get_custom_pgmalgo_object(PGMALGO_ENGINE_SDM_UTIL, position);
    if (m_unified_custom_engine == nullptr)
    {
        pgme_post(MSG_PGME::E::SDM_ENGINE_NOT_AVAILABLE(int(position + 1), int(PGMALGO_ENGINE_SDM_UTIL)));
        end(0xFFFFFFFF);
        return false;
    }
    if (m_unified_custom_engine->start())
        return true;
    pgme_msg_debug("Key provisioning engine did not start: %s", m_unified_custom_engine->get_error().c_str());
    end(0xFFFFFFFF);
    return false;
}

bool PGME_PLUGIN_BKP_ENGINE::end(unsigned)
{
    if (m_unified_custom_engine)
    {
        m_unified_custom_engine->finish(false);
        delete m_unified_custom_engine;
        m_unified_custom_engine = nullptr;
    }
    if (m_unified_custom_programmer)
    {
        m_unified_custom_programmer->remove_pgmalgo_elements();
        delete m_unified_custom_programmer;
        m_unified_custom_programmer = nullptr;
    }
    return true;
}

void PGME_PLUGIN_BKP_ENGINE::log(LogLevel_t level, const std::string& plugin_text)
{
    const std::string text = bkp_without_secrets(plugin_text, {&m_options.tls_prog_key_pass, &m_options.proxy_password});
    switch (level)
    {
    case LOG_DEBUG:
        pgme_msg_debug("BKP PLUGIN: %s", text.c_str());
        break;
    case LOG_INFO:
        pgme_post(MSG_PGME::I::PLUGIN_MSG_INFO(PLUGIN_TAG, text));
        break;
    case LOG_WARNING:
        pgme_post(MSG_PGME::W::PLUGIN_MSG_WARNING(PLUGIN_TAG, text));
        break;
    case LOG_ERROR:
        pgme_post(MSG_PGME::E::PLUGIN_MSG_ERROR(PLUGIN_TAG, text));
        break;
    }
}

int PGME_PLUGIN_BKP_ENGINE::send_packet(const unsigned* packet, unsigned long words, unsigned** response,
                                        unsigned long& response_words)
{
    auto* util = dynamic_cast<PGMALGO_DO_SDM_UTIL*>(m_unified_custom_engine);
    if (util == nullptr || response == nullptr || words > 0xFFFFFFFFul)
        return 1;
    *response = nullptr;
    response_words = 0;
    util->send_packet(packet, uint32_t(words), response, &response_words, nullptr);
    if (*response != nullptr && response_words != 0)
        return 0;
    // A buffer of no words is of no use to the plug-in: it is not handed on.
    delete[] *response;
    *response = nullptr;
    response_words = 0;
    return 1;
}

std::string PGME_PLUGIN_BKP_ENGINE::get_config(const std::string& key)
{
    const std::pair<const std::string*, const std::string*> fields[] = {
        {&CFG_ID, &m_options.cfg_id},
        {&CFG_BKPSVC_IP, &m_options.bkpsvc_ip},
        {&CFG_BKPSVC_PORT, &m_options.bkpsvc_port},
        {&CFG_TLS_CA_CERT, &m_options.tls_ca_cert},
        {&CFG_TLS_PROG_CERT, &m_options.tls_prog_cert},
        {&CFG_TLS_PROG_KEY, &m_options.tls_prog_key},
        {&CFG_TLS_PROG_KEY_PASS, &m_options.tls_prog_key_pass},
        {&CFG_PROXY_ADDRESS, &m_options.proxy_address},
        {&CFG_PROXY_USER, &m_options.proxy_user},
        {&CFG_PROXY_PASSWORD, &m_options.proxy_password},
    };
    for (const auto& [name, value] : fields)
        if (key == *name)
            return *value;
    return std::string();
}
