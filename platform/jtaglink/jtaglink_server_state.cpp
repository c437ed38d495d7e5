/*
 * Reads and writes a board's chain records and cable parameters as JSON text. load first resets
 * everything to the cable's defaults and then lays the stored values over them, so a missing text,
 * or one that is no JSON object, leaves the defaults. Parameters are taken even when no chain scan
 * was stored.
 */
#include "jtaglink_server_state.h"

#include <nlohmann/json.hpp>

namespace {

const char* const file_name = "server.json";

}  // namespace

void JTAGLINK_SERVER_STATE::load(const SIM_STATE_STORE& store, const SIM_CABLE& cable)
{
    scanned = false;
    records.clear();
    params = {{"JtagClock", cable.jtag_clock},
              {"JtagClockAutoAdjust", cable.auto_adjust},
              {"Set_TCK_Frequency_KHz", 0},
              {"Set_TCK_Frequency_Control", 0}};
    std::string text;
    if (!store.read_text(file_name, text))
        return;
    // The false turns parse exceptions off: broken text gives a discarded value, which is no
    // object.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object())
        return;
    // The defaults set above double as the list of known names; a stored name outside them is
    // dropped.
    if (root.contains("params") && root["params"].is_object())
        for (const auto& [name, value] : root["params"].items())
            if (value.is_number_unsigned() && params.count(name))
                params[name] = value.get<uint32_t>();
    if (!root.value("scanned", false) || !root.contains("devices") || !root["devices"].is_array())
        return;
    for (const nlohmann::json& item : root["devices"])
    {
        if (!item.is_object())
            return;
        JTAGLINK_RECORD record;
        record.id = item.value("id", 0u);
        record.mask = item.value("mask", 0xFFFFFFFFu);
        record.ir_length = item.value("ir_length", 0u);
        record.name = item.value("name", std::string());
        record.defined = item.value("defined", false);
        record.listed = item.value("listed", true);
        records.push_back(record);
    }
    // Set last, so an entry that is no object ends the load with `scanned` still false.
    scanned = true;
}

bool JTAGLINK_SERVER_STATE::save(SIM_STATE_STORE& store) const
{
    nlohmann::json root;
    root["scanned"] = scanned;
    root["params"] = params;
    // Made an array explicitly: without records it would otherwise be written as null, which load
    // does not accept as a device list.
    root["devices"] = nlohmann::json::array();
    for (const JTAGLINK_RECORD& record : records)
        root["devices"].push_back({{"id", record.id},
                                   {"mask", record.mask},
                                   {"ir_length", record.ir_length},
                                   {"name", record.name},
                                   {"defined", record.defined},
                                   {"listed", record.listed}});
    return store.write_text(file_name, root.dump(2));
}
