// A stand-in for device and engine that a key-provisioning plug-in can be
// run against without hardware: its configuration keys are answered from
// the options it was made with (the keys of zentrel_context.h), its log
// lines go to standard output, and its packets are answered in memory by
// the command handling of the simulated secure device manager
// (sim/devices/sdm), as a good device would answer them.
//
// The key pass phrase and the proxy password are never printed: a log
// line that holds either shows "****" in its place.
#pragma once

#include "pgmplugin_bkp_options.h"
#include "sim_sdm_commands.h"
#include "zentrel_context.h"

#include <cstdio>

class PGMPLUGIN_BKP_TESTER : public ZentrelContext
{
public:
    explicit PGMPLUGIN_BKP_TESTER(const PGMPLUGIN_BKP_OPTIONS& options, FILE* output = stdout);
    PGMPLUGIN_BKP_TESTER(const PGMPLUGIN_BKP_TESTER&) = delete;
    PGMPLUGIN_BKP_TESTER& operator=(const PGMPLUGIN_BKP_TESTER&) = delete;

    void log(LogLevel_t level, const std::string& text) override;
    int send_packet(const unsigned* packet, unsigned long words, unsigned** response,
                    unsigned long& response_words) override;
    std::string get_config(const std::string& key) override;

    // The manager's commands so far, for a look.
    const SIM_SDM_COMMANDS& manager() const { return m_manager; }

private:
    PGMPLUGIN_BKP_OPTIONS m_options;
    FILE* m_output;
    SIM_SDM_COMMANDS m_manager;
};
