// The options of a key-provisioning run, as the command line reads them.
// The key pass phrase and the proxy password are secrets: nothing of the
// engine shows, logs or stores them outside this record and the plug-in's
// callback object.
#pragma once

#include <string>

struct PGME_PLUGIN_BKP_OPTIONS
{
    std::string cfg_id;
    std::string plugin_path;  // the plug-in library; used only to load it
    std::string bkpsvc_ip;
    std::string bkpsvc_port;
    std::string tls_ca_cert;
    std::string tls_prog_cert;
    std::string tls_prog_key;
    std::string tls_prog_key_pass;
    std::string proxy_address;
    std::string proxy_user;
    std::string proxy_password;
};

// The configuration keys the plug-in asks for.
inline const std::string CFG_ID = "bkp_cfg_id";
inline const std::string CFG_BKPSVC_IP = "bkp_ip";
inline const std::string CFG_BKPSVC_PORT = "bkp_port";
inline const std::string CFG_TLS_CA_CERT = "bkp_tls_ca_cert";
inline const std::string CFG_TLS_PROG_CERT = "bkp_tls_prog_cert";
inline const std::string CFG_TLS_PROG_KEY = "bkp_tls_prog_key";
inline const std::string CFG_TLS_PROG_KEY_PASS = "bkp_tls_prog_key_pass";
inline const std::string CFG_PROXY_ADDRESS = "bkp_proxy_address";
inline const std::string CFG_PROXY_USER = "bkp_proxy_user";
inline const std::string CFG_PROXY_PASSWORD = "bkp_proxy_password";
