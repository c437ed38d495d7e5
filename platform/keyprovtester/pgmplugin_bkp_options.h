// The options a key-provisioning plug-in is tested with: the eleven texts
// of the command line's options file, in its order.
#pragma once

#include <array>
#include <string>

struct PGMPLUGIN_BKP_OPTIONS
{
    enum FIELD
    {
        CFG_ID,
        PLUGIN,
        BKPSVC_IP,
        BKPSVC_PORT,
        TLS_CA_CERT,
        TLS_PROG_CERT,
        TLS_PROG_KEY,
        TLS_PROG_KEY_PASS,
        PROXY_ADDRESS,
        PROXY_USER,
        PROXY_PASSWORD,
        FIELD_COUNT
    };
    std::array<std::string, FIELD_COUNT> values;

    const std::string& operator[](FIELD field) const { return values[field]; }
};
