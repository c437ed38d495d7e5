// Configuration keys of the key-provisioning plug-in, in the order in which
// the engine's plug-in bridge tests a requested key against them.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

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

#pragma GCC visibility pop
