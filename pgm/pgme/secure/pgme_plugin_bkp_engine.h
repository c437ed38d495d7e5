// The callback object handed to a key-provisioning plug-in: it logs the
// plug-in's texts as engine messages, passes its packets to the secure
// device manager of one chain position (through the library's engine of
// type 14) and answers its configuration keys from the run's options.
#pragma once

#include "pgme_plugin_bkp_options.h"
#include "pgme_programmer.h"
#include "zentrel_context.h"

#include <vector>

class PGME_UNIFIED_CUSTOM_ALGORITHM;
class PGMALGO;

class PGME_PLUGIN_BKP_ENGINE : public ZentrelContext
{
public:
    // A null device chain is an internal error.
    PGME_PLUGIN_BKP_ENGINE(std::vector<PGM_CHAIN_ELEMENT*>* device_chain, VJI_CHAIN* chain);
    ~PGME_PLUGIN_BKP_ENGINE() override;
    PGME_PLUGIN_BKP_ENGINE(const PGME_PLUGIN_BKP_ENGINE&) = delete;
    PGME_PLUGIN_BKP_ENGINE& operator=(const PGME_PLUGIN_BKP_ENGINE&) = delete;

    void log(LogLevel_t level, const std::string& text) override;
    int send_packet(const unsigned* packet, unsigned long words, unsigned** response,
                    unsigned long& response_words) override;
    std::string get_config(const std::string& key) override;

    // Keeps the options and the position and opens the library engine;
    // false when it did not start (packets then fail).
    bool init(PGME_PLUGIN_BKP_OPTIONS options, unsigned position);
    bool end(unsigned position);
    bool has_engine() const { return m_unified_custom_engine != nullptr; }
    bool has_host() const { return m_unified_custom_programmer != nullptr; }

private:
    VJI_CHAIN* m_chain;
    std::vector<PGM_CHAIN_ELEMENT*>* m_device_chain;
    unsigned m_device_index = 0xFFFFFFFF;
    PGME_UNIFIED_CUSTOM_ALGORITHM* m_unified_custom_programmer = nullptr;
    PGMALGO* m_unified_custom_engine = nullptr;
    PGME_PLUGIN_BKP_OPTIONS m_options;
};
