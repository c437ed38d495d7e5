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
