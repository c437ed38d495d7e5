// The interface between the programmer and a key-provisioning plug-in. The
// plug-in exports
//
//     extern "C" int bkp_provision(ZentrelContext* context);
//
// which returns 0 when the device was provisioned. While it runs it calls
// back into the programmer through the context: log a text, send a command
// packet to the device's secure device manager, and read a configuration
// value by key ("bkp_cfg_id", "bkp_ip", "bkp_port", "bkp_tls_ca_cert",
// "bkp_tls_prog_cert", "bkp_tls_prog_key", "bkp_tls_prog_key_pass",
// "bkp_proxy_address", "bkp_proxy_user", "bkp_proxy_password"; any other
// key gives an empty text).
#pragma once

#include <string>

enum LogLevel_t : int
{
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 3,
};

class ZentrelContext
{
public:
    virtual ~ZentrelContext() = default;
    virtual void log(LogLevel_t level, const std::string& text) = 0;
    // 0 when a response came back: *response (new[], the plug-in frees it
    // with delete[]) holds response_words words. 1 otherwise.
    virtual int send_packet(const unsigned* packet, unsigned long words, unsigned** response,
                            unsigned long& response_words) = 0;
    virtual std::string get_config(const std::string& key) = 0;
};

using BKP_PROVISION_FUNC = int (*)(ZentrelContext* context);
