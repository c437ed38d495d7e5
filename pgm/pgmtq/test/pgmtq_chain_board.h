// Board files of the chain test's own: a cable and a chain of devices given
// as JSON entries, nearest TDI first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string pgmtq_hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

inline std::string pgmtq_chain_board(const std::string& name, const std::string& devices)
{
    return R"({"name": ")" + name +
           R"(", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 1, "jtag_clock": 6000000},
               "devices": [)" +
           devices + "]}";
}

// A device the database does not hold: six instruction bits, a USERCODE of 0.
inline std::string pgmtq_generic_device(const std::string& name, uint32_t idcode, const std::string& extra = "")
{
    return R"({"name": ")" + name + R"(", "model": "generic", "idcode": ")" + pgmtq_hex(idcode) +
           R"(", "ir_length": 6, "usercode": "0x00000000",
               "instructions": {"BYPASS": "0x3F", "IDCODE": "0x01", "USERCODE": "0x02"})" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// A device of the database, which gives its IDCODE and instructions.
inline std::string pgmtq_db_device(const std::string& name, const std::string& usercode)
{
    return R"({"name": ")" + name + R"(", "model": "generic", "usercode": ")" + usercode + R"("})";
}
