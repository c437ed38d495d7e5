// The calls of the hardware setup: listing every cable and what can still be
// added, adding and removing cables and remote servers, and the switch that
// lets remote clients use the local server.
#include "jtaglink.h"

#include "genutil.h"
#include "jtaglink_bench.h"
#include "jtaglink_client.h"
#include "jtaglink_password.h"
#include "jtaglink_user_store.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// The records vji_get_potential_hardware handed out point into this copy.
std::mutex potential_mutex;
std::vector<JTAGLINK_BENCH_PORT> potential_ports;

std::string port_part(const std::string& port)
{
    return port.substr(0, port.find('@'));
}

bool same_cable(const SIM_CABLE& cable, const JTAGLINK_BENCH_PORT& port)
{
    return cable.server.empty() && port_part(cable.port) == port.port &&
           (cable.name == port.reports || cable.name == port.kind);
}

bool port_in_use(JTAGLINK_HARDWARE_LIST& list, const JTAGLINK_BENCH_PORT& port)
{
    return std::any_of(list.chains().begin(), list.chains().end(),
                       [&](const auto& chain) { return same_cable(chain->board().cable(), port); });
}

template <typename RECORD>
VJI_ERROR hand_out(const std::vector<RECORD>& records, unsigned* count, RECORD* array)
{
    const unsigned n = unsigned(records.size());
    if (n && (!array || *count < n))
    {
        *count = n;
        return VJI_BUFFER_TOO_SMALL;
    }
    std::copy(records.begin(), records.end(), array);
    *count = n;
    return VJI_NO_ERROR;
}

// Local cables first, then each added server's cables, or its server-only
// record, in the order the user added the servers.
std::vector<VJI_HARDWARE> all_records(const JTAGLINK_HARDWARE_LIST& list)
{
    std::vector<std::pair<size_t, VJI_HARDWARE>> ordered;
    for (const auto& chain : list.chains())
    {
        JTAGLINK_HARDWARE_LIST::SOURCE source;
        list.source_of(chain.get(), source);
        VJI_HARDWARE record{};
        chain->fill_record(record);
        ordered.emplace_back(source.origin == JTAGLINK_HARDWARE_LIST::FROM_SERVER ? source.server + 1 : 0, record);
    }
    for (const JTAGLINK_HARDWARE_LIST::SERVER_ONLY& server : list.server_only())
        ordered.emplace_back(server.server + 1,
                             VJI_HARDWARE{nullptr, 0, nullptr, server.status.c_str(), nullptr, server.name.c_str(), 0});
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VJI_HARDWARE> records;
    for (const auto& entry : ordered)
        records.push_back(entry.second);
    return records;
}

bool any_server_silent(const JTAGLINK_BENCH& bench)
{
    const JTAGLINK_USER_STORE store = JTAGLINK_USER_STORE::load();
    return std::any_of(store.servers.begin(), store.servers.end(), [&](const JTAGLINK_ADDED_SERVER& added) {
        const JTAGLINK_BENCH_SERVER* server = bench.server(added.name);
        return server && server->reachable && !server->answers;
    });
}

// Runs a change of the per-user store; `error` is what the change decided,
// unless the store could not be kept.
VJI_ERROR change_store(const std::function<VJI_ERROR(JTAGLINK_USER_STORE&)>& change)
{
    VJI_ERROR error = VJI_NO_ERROR;
    const bool kept = JTAGLINK_USER_STORE::update([&](JTAGLINK_USER_STORE& store) {
        error = change(store);
        return error == VJI_NO_ERROR;
    });
    return kept ? error : VJI_SERVER_ERROR;
}

const JTAGLINK_BENCH_PORT* bench_port(const JTAGLINK_BENCH& bench, const std::string& kind, const std::string& port)
{
    for (const JTAGLINK_BENCH_PORT& entry : bench.ports)
        if (entry.kind == kind && port_part(port) == entry.port)
            return &entry;
    return nullptr;
}

// Why an added server lists no cable, or "OK".
std::string server_status(const JTAGLINK_BENCH_SERVER* server, const std::string& password)
{
    if (!server || !server->reachable)
        return "Unable to connect";
    if (!jtaglink_password_matches(password, server->salt, server->hash))
        return "Invalid password";
    return "OK";
}

}  // namespace

VJI_ERROR vji_get_hardware(unsigned* count, VJI_HARDWARE* hardware, unsigned timeout_ms)
{
    if (!count)
        return VJI_INVALID_ARGUMENT;
    const JTAGLINK_BENCH bench = JTAGLINK_BENCH::read();
    if (unsigned fault = bench.fault("get_hardware"))
        return fault;
    VJI_ERROR error = VJI_NO_ERROR;
    jtaglink_with_list([&](JTAGLINK_HARDWARE_LIST& list) { error = hand_out(all_records(list), count, hardware); });
    if (error || !any_server_silent(bench))
        return error;
    // The local part answers at once; a silent server costs the whole wait.
    gen_sleep_ms(timeout_ms);
    return VJI_NOT_RESPONDING;
}

VJI_ERROR vji_get_potential_hardware(unsigned* count, VJI_HARDWARE* hardware)
{
    if (!count)
        return VJI_INVALID_ARGUMENT;
    const JTAGLINK_BENCH bench = JTAGLINK_BENCH::read();
    if (unsigned fault = bench.fault("get_potential_hardware"))
        return fault;
    std::vector<JTAGLINK_BENCH_PORT> free_ports;
    jtaglink_with_list([&](JTAGLINK_HARDWARE_LIST& list) {
        for (const JTAGLINK_BENCH_PORT& port : bench.ports)
            if (!port_in_use(list, port))
                free_ports.push_back(port);
    });
    std::lock_guard<std::mutex> guard(potential_mutex);
    if (hardware && *count >= free_ports.size())
        potential_ports = std::move(free_ports);
    else
        return hand_out(free_ports, count, static_cast<JTAGLINK_BENCH_PORT*>(nullptr));
    std::vector<VJI_HARDWARE> records;
    for (const JTAGLINK_BENCH_PORT& port : potential_ports)
        records.push_back({nullptr, 0, port.kind.c_str(), port.port.c_str(), port.kind.c_str(), nullptr, port.features});
    return hand_out(records, count, hardware);
}

VJI_ERROR vji_add_hardware(const VJI_HARDWARE* hardware)
{
    if (!hardware || !hardware->hw_name || !hardware->port)
        return VJI_INVALID_ARGUMENT;
    const JTAGLINK_BENCH bench = JTAGLINK_BENCH::read();
    if (unsigned fault = bench.fault("add_hardware"))
        return fault;
    const JTAGLINK_BENCH_PORT* port = bench_port(bench, hardware->hw_name, hardware->port);
    if (!port)
        return VJI_INVALID_ARGUMENT;
    bool in_use = false;
    jtaglink_with_list([&](JTAGLINK_HARDWARE_LIST& list) { in_use = port_in_use(list, *port); });
    if (in_use)
        return VJI_CHAIN_IN_USE;
    return change_store([&](JTAGLINK_USER_STORE& store) {
        // An earlier addition whose board went away is replaced, not kept twice.
        store.added.erase(std::remove_if(store.added.begin(), store.added.end(),
                                         [&](const JTAGLINK_ADDED_CABLE& cable) {
                                             return cable.name == port->reports && port_part(cable.port) == port->port;
                                         }),
                          store.added.end());
        store.added.push_back({port->reports, hardware->port, port->board});
        return VJI_NO_ERROR;
    });
}

VJI_ERROR vji_remove_hardware(VJI_CHAIN* chain)
{
    const JTAGLINK_BENCH bench = JTAGLINK_BENCH::read();
    if (unsigned fault = bench.fault("remove_hardware"))
        return fault;
    VJI_ERROR error = VJI_NO_ERROR;
    JTAGLINK_HARDWARE_LIST::SOURCE source;
    jtaglink_with_list([&](JTAGLINK_HARDWARE_LIST& list) {
        if (!list.source_of(chain, source))
            error = VJI_BAD_HANDLE;
        else if (chain->features() & VJI_FEATURE_FIXED)
            error = VJI_INVALID_ARGUMENT;
    });
    if (error)
        return error;
    if (source.origin == JTAGLINK_HARDWARE_LIST::FROM_SERVER)
        return vji_remove_remote_server(source.key.c_str());
    return change_store([&](JTAGLINK_USER_STORE& store) {
        if (source.origin == JTAGLINK_HARDWARE_LIST::FROM_LIST)
            store.removed.push_back(source.key);
        else
            store.added.erase(std::remove_if(store.added.begin(), store.added.end(),
                                             [&](const JTAGLINK_ADDED_CABLE& cable) { return cable.port == source.key; }),
                              store.added.end());
        return VJI_NO_ERROR;
    });
}

VJI_ERROR vji_add_remote_server(const char* server, const char* password)
{
    if (!server || !*server || !password)
        return VJI_INVALID_ARGUMENT;
    const JTAGLINK_BENCH bench = JTAGLINK_BENCH::read();
    if (unsigned fault = bench.fault("add_remote_server"))
        return fault;
    return change_store([&](JTAGLINK_USER_STORE& store) {
        for (const JTAGLINK_ADDED_SERVER& added : store.servers)
            if (gen_stricmp(added.name.c_str(), server) == 0)
                return VJI_ALREADY_DEFINED;
        store.servers.push_back({server, server_status(bench.server(server), password)});
        return VJI_NO_ERROR;
    });
}

VJI_ERROR vji_remove_remote_server(const char* server)
{
    if (!server)
        return VJI_INVALID_ARGUMENT;
    if (unsigned fault = JTAGLINK_BENCH::read().fault("remove_hardware"))
        return fault;
    return change_store([&](JTAGLINK_USER_STORE& store) {
        const auto named = [&](const JTAGLINK_ADDED_SERVER& added) { return added.name == server; };
        const auto gone = std::remove_if(store.servers.begin(), store.servers.end(), named);
        if (gone == store.servers.end())
            return VJI_UNKNOWN_HARDWARE;
        store.servers.erase(gone, store.servers.end());
        return VJI_NO_ERROR;
    });
}

VJI_ERROR vji_get_remote_clients_enabled(bool* enabled)
{
    if (!enabled)
        return VJI_INVALID_ARGUMENT;
    if (unsigned fault = JTAGLINK_BENCH::read().fault("remote_clients"))
        return fault;
    *enabled = JTAGLINK_USER_STORE::load().remote_clients;
    return VJI_NO_ERROR;
}

VJI_ERROR vji_enable_remote_clients(bool enable, const char* password)
{
    if (enable && (!password || !*password))
        return VJI_INVALID_ARGUMENT;
    if (unsigned fault = JTAGLINK_BENCH::read().fault("remote_clients"))
        return fault;
    const std::string salt = enable ? jtaglink_new_salt() : std::string();
    const std::string hash = enable ? jtaglink_password_hash(password, salt) : std::string();
    if (enable && (salt.empty() || hash.empty()))
        return VJI_SERVER_ERROR;
    return change_store([&](JTAGLINK_USER_STORE& store) {
        store.remote_clients = enable;
        store.client_salt = salt;
        store.client_hash = hash;
        return VJI_NO_ERROR;
    });
}
