/*
 * Builds a simulated board from JSON text and keeps its state in a folder that several processes
 * can share under a lock. load reads the cable, the devices (or the slots of a board that follows
 * another) and the port; acquire then takes the lock, attaches the models to the store and
 * restores the chain, and release saves the chain before unlocking. Fault switches come from two
 * layers, the board file and the stored overrides, which are merged for each target and cached
 * while the lock is held. Target -1 is the cable, then come the devices in chain order, then the
 * port.
 */
#include "sim_board.h"

#include "sim_json.h"
#include "sim_model_registry.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// The optional third field is the largest number the switch takes. fault_switches turns it into a
// value check; where it is left out it is zero and the value is not checked.
const SIM_CABLE_FAULT sim_cable_faults[] = {
    {"disconnected", "the cable is not connected to the board (hardware not connected)"},
    {"disabled", "the on-board programming hardware is disabled"},
    {"port_in_use", "another program holds the cable's port"},
    {"server_down", "the network cable's JTAG server cannot be reached"},
    {"bad_chain", "the JTAG server answers every scan with a bad-chain error (87) and shifts nothing"},
    // Active serial: the cable's configuration-control pin cannot be driven.
    {"pin_control_fails", "the cable's direct pin control answers that it is not supported (93)"},
    {"as_command_fails", "active-serial commands of this opcode (value) fail as if the cable were unplugged (86)",
     0xFF},
};
const size_t sim_cable_fault_count = sizeof(sim_cable_faults) / sizeof(sim_cable_faults[0]);

namespace {

// A switch set to "0", "off", "false", "no" or "" is off, as if it were not
// set: only switches that are on reach the devices.
bool switch_value_is_off(std::string value)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 0x7F can be.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return value.empty() || value == "0" || value == "off" || value == "false" || value == "no";
}

void drop_switches_set_off(SIM_FAULTS& faults)
{
    // erase hands back the next iterator, so the loop must not step again after removing an entry.
    for (auto it = faults.begin(); it != faults.end();)
        it = switch_value_is_off(it->second) ? faults.erase(it) : std::next(it);
}

bool read_faults(const nlohmann::json& entry, SIM_FAULTS& faults, std::string& error)
{
    if (!entry.contains("faults"))
        return true;
    if (!entry["faults"].is_object())
    {
        error = "\"faults\" must be an object";
        return false;
    }
    // A null value counts as a switch that is not mentioned; others are kept as text, so 1 and "1"
    // can be treated alike by the models.
    for (const auto& [name, value] : entry["faults"].items())
        if (!value.is_null())
            faults[name] = sim_json_text(value);
    drop_switches_set_off(faults);
    return true;
}

// Reads into 64 bits first so that a number too large is refused instead of wrapping: 0x100000000
// would otherwise become 0. On failure value keeps what it had and error says why.
bool number_u32(const nlohmann::json& object, const std::string& key, uint32_t fallback, uint32_t& value,
                std::string& error)
{
    uint64_t wide = 0;
    if (!sim_json_number(object, key, fallback, wide, error))
        return false;
    if (wide > 0xFFFFFFFF)
    {
        error = "\"" + key + "\" does not fit 32 bits";
        return false;
    }
    value = uint32_t(wide);
    return true;
}

// Returns an empty string both for a missing key and for a value that is not text, so callers that
// need a name test only for emptiness.
std::string text_of(const nlohmann::json& object, const std::string& key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// An empty state folder also gives the lock an empty path, rather than "/board.lock" at the root
// of the file system.
SIM_BOARD::SIM_BOARD(const std::string& state_folder)
    : m_store(state_folder), m_lock(state_folder.empty() ? std::string() : state_folder + "/board.lock")
{
}

SIM_BOARD::~SIM_BOARD()
{
    release();
}

std::unique_ptr<SIM_BOARD> SIM_BOARD::load(const std::string& text, const std::string& default_name,
                                           const std::string& state_root, std::string& error)
{
    // With these arguments the parser reports bad text through is_discarded() instead of throwing,
    // and this call stands outside the try block below.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = "not a JSON object";
        return nullptr;
    }
    // The default stands in only when the key is absent. A "name" that is not text becomes an
    // empty string and goes through the check below as such.
    std::string name = root.contains("name") ? text_of(root, "name") : default_name;
    // Board and device names name files of the state, so no board file can
    // point its state elsewhere.
    if (!SIM_STATE_STORE::plain_name(name))
    {
        error = "the board name \"" + name + "\" is not a plain name (letters, digits, '.', '_', '-')";
        return nullptr;
    }
    std::unique_ptr<SIM_BOARD> board(new SIM_BOARD(state_root.empty() ? std::string() : state_root + "/" + name));
    board->m_name = name;
    // The models check what they read; a value of a kind none of them
    // expected (an object's key looked up in a list, say) is refused here
    // rather than ending the program.
    try
    {
        if (!board->read(root, error))
            return nullptr;
    }
    catch (const nlohmann::json::exception& failure)
    {
        error = std::string("a value of the wrong kind: ") + failure.what();
        return nullptr;
    }
    return board;
}

// The order of the steps fixes the layout of m_file_faults: read_cable sets entry 0, read_devices
// appends one entry a device, and the port's entry goes last. Everything that looks up a target
// relies on index = target + 1.
bool SIM_BOARD::read(const nlohmann::json& root, std::string& error)
{
    m_description = text_of(root, "description");
    if (!root.contains("cable") || !root["cable"].is_object())
    {
        error = "the board has no \"cable\"";
        return false;
    }
    if (!read_cable(root["cable"], error))
    {
        error = "cable: " + error;
        return false;
    }
    if (root.contains("chain") && root["chain"].is_object() &&
        !number_u32(root["chain"], "max_clock", 0, m_cable.chain_max_clock, error))
        return false;
    // A following board gets no devices here. Its slots are only built, and follow_leader puts
    // some of them on the chain at acquire; a "devices" list beside "follows" is not read.
    if (root.contains("follows"))
    {
        if (!read_follows(root, error))
            return false;
    }
    else if (!root.contains("devices") || !root["devices"].is_array())
    {
        error = "the board has no \"devices\" list";
        return false;
    }
    else if (!read_devices(root["devices"], error))
        return false;
    if (!read_told(root, error))
        return false;
    SIM_FAULTS spi_faults;
    // The cable's port holds a serial flash or, on a socket cable, the
    // in-socket programming unit.
    const char* port = root.contains("socket_unit") && !root["socket_unit"].is_null() ? "socket_unit" : "active_serial";
    if (root.contains(port) && !root[port].is_null())
    {
        const nlohmann::json& entry = root[port];
        std::string kind = entry.is_object() ? text_of(entry, "model") : std::string();
        m_spi = SIM_MODEL_REGISTRY::instance().create_spi(kind, entry, error);
        if (!m_spi || !read_faults(entry, spi_faults, error))
        {
            error = std::string(port) + ": " + error;
            return false;
        }
        tell_port_the_time();
    }
    // Pushed even when the board has no port, so the last entry is the port's in every case;
    // follow_leader takes it from back().
    m_file_faults.push_back(spi_faults);
    return file_faults_readable(error);
}

// A fault the board file sets with a value its model cannot read would be
// shown on while the model leaves it off.
bool SIM_BOARD::file_faults_readable(std::string& error) const
{
    for (size_t index = 0; index < m_file_faults.size(); ++index)
    {
        // With two devices there are four entries: index 0 is target -1 (the cable), 1 and 2 are
        // devices 0 and 1, and 3 is target 2, the port.
        const int target = int(index) - 1;
        for (const SIM_FAULT_SWITCH& known : fault_switches(target))
        {
            const auto set = m_file_faults[index].find(known.name);
            // A switch without an accepts function takes any text. Values that mean off never get
            // here, since read_faults has already dropped them.
            if (set == m_file_faults[index].end() || !known.accepts || known.accepts(set->second))
                continue;
            const std::string where = target < 0                     ? std::string("the cable")
                                      : target == spi_target_index() ? std::string("the port")
                                                                     : "device " + std::to_string(target + 1);
            error = where + ": the fault \"" + known.name + "\" does not take \"" + set->second + "\" (" +
                    known.help + ")";
            return false;
        }
    }
    return true;
}

bool SIM_BOARD::read_told(const nlohmann::json& root, std::string& error)
{
    if (!root.contains("server_told"))
        return true;
    if (!root["server_told"].is_array())
    {
        error = "\"server_told\" must be a list of devices";
        return false;
    }
    for (const nlohmann::json& entry : root["server_told"])
    {
        SIM_TOLD_DEVICE told;
        // An entry that is not an object gets an empty name, and the test below then stops before
        // number_u32 would look up keys in it.
        told.name = entry.is_object() ? text_of(entry, "name") : std::string();
        uint32_t ir_length = 0;
        if (told.name.empty())
            error = "a \"server_told\" device needs a \"name\"";
        if (told.name.empty() || !number_u32(entry, "idcode", 0, told.idcode, error) ||
            !number_u32(entry, "idcode_mask", 0xFFFFFFFF, told.idcode_mask, error) ||
            !number_u32(entry, "ir_length", 0, ir_length, error))
        {
            error = "server_told: " + error;
            return false;
        }
        if (ir_length > 255)
        {
            error = "server_told: \"ir_length\" of " + told.name + " is above 255";
            return false;
        }
        told.ir_length = ir_length;
        m_told.push_back(told);
    }
    return true;
}

bool SIM_BOARD::read_cable(const nlohmann::json& cable, std::string& error)
{
    m_cable.name = text_of(cable, "name");
    m_cable.port = text_of(cable, "port");
    m_cable.server = text_of(cable, "server");
    if (m_cable.name.empty() || m_cable.port.empty())
    {
        error = "a cable needs a \"name\" and a \"port\"";
        return false;
    }
    uint32_t id = 0;
    if (!number_u32(cable, "features", 0, m_cable.features, error) || !number_u32(cable, "id", 0, id, error) ||
        !number_u32(cable, "min_clock", 1000, m_cable.min_clock, error) ||
        !number_u32(cable, "max_clock", 24000000, m_cable.max_clock, error) ||
        !number_u32(cable, "auto_adjust", 0, m_cable.auto_adjust, error))
        return false;
    // A zero or absent id leaves the default of m_cable in place.
    if (id)
        m_cable.id = id;
    if (cable.contains("clocks"))
    {
        if (!cable["clocks"].is_array() || cable["clocks"].empty())
        {
            error = "\"clocks\" must be a list of frequencies";
            return false;
        }
        for (const nlohmann::json& item : cable["clocks"])
        {
            uint64_t clock = 0;
            if (!sim_json_to_number(item, clock) || clock == 0 || clock > 0xFFFFFFFF)
            {
                error = "\"clocks\" must hold frequencies in Hz";
                return false;
            }
            m_cable.clocks.push_back(uint32_t(clock));
        }
        // Sorting through reverse iterators puts the fastest clock first. The list then overrides
        // "min_clock" and "max_clock": 6000000, 24000000 and 16000000 give a maximum of 24000000
        // and a minimum of 6000000.
        std::sort(m_cable.clocks.rbegin(), m_cable.clocks.rend());
        m_cable.min_clock = m_cable.clocks.back();
        m_cable.max_clock = m_cable.clocks.front();
    }
    // Read after the clock list, because its default is the final max_clock. Read earlier, it
    // could default to a maximum the list has since lowered and fail the range check below.
    if (!number_u32(cable, "jtag_clock", m_cable.max_clock, m_cable.jtag_clock, error))
        return false;
    if (m_cable.min_clock == 0 || m_cable.min_clock > m_cable.max_clock || m_cable.jtag_clock < m_cable.min_clock ||
        m_cable.jtag_clock > m_cable.max_clock)
    {
        error = "the clocks must satisfy 0 < min_clock <= jtag_clock <= max_clock";
        return false;
    }
    // A null limit means the same as none. Zero is refused, and the message here replaces the one
    // number_u32 may have set.
    if (cable.contains("max_shift_len") && !cable["max_shift_len"].is_null())
    {
        uint32_t limit = 0;
        if (!number_u32(cable, "max_shift_len", 0, limit, error) || limit == 0)
        {
            error = "\"max_shift_len\" must be a positive number of bits";
            return false;
        }
        m_cable.max_shift_len = limit;
    }
    if (cable.contains("tck_control"))
        m_cable.tck_control = cable["tck_control"].is_boolean() ? cable["tck_control"].get<bool>() : false;
    SIM_FAULTS faults;
    if (!read_faults(cable, faults, error))
        return false;
    // Starts the list over with the cable as entry 0; the devices and the port are appended after
    // it.
    m_file_faults.assign(1, faults);
    return true;
}

bool SIM_BOARD::make_device(const nlohmann::json& entry, size_t index, MADE_DEVICE& made, std::string& error)
{
    SIM_MODEL_REGISTRY& registry = SIM_MODEL_REGISTRY::instance();
    std::string where = "device " + std::to_string(index + 1);
    if (!entry.is_object())
    {
        error = where + ": not an object";
        return false;
    }
    std::string name = text_of(entry, "name");
    if (!SIM_STATE_STORE::plain_name(name))
    {
        error = where + ": no \"name\" that is a plain name (letters, digits, '.', '_', '-')";
        return false;
    }
    where += " (" + name + ")";
    // Only an absent "model" means the generic one; a value that is not text gives an empty kind,
    // which the registry is then asked for.
    std::string kind = entry.contains("model") ? text_of(entry, "model") : "generic";
    SIM_MODEL_CONTEXT context{entry, unsigned(index), name, registry.describe(name)};
    made.device = registry.create(kind, context, error);
    if (!made.device)
    {
        error = where + ": " + error;
        return false;
    }
    made.info.name = name;
    made.info.ir_length = made.device->ir_length();
    // Both server flags default to true, and a value that is not a boolean counts as absent.
    made.info.server_knows = !entry.contains("server_knows") || !entry["server_knows"].is_boolean() ||
                             entry["server_knows"].get<bool>();
    made.info.server_lists = !entry.contains("server_lists") || !entry["server_lists"].is_boolean() ||
                             entry["server_lists"].get<bool>();
    if (!made.info.server_lists && (made.info.ir_length != 1 || made.device->idcode()))
    {
        error = where + ": only a one-bit TAP without IDCODE can be left out of the server's list "
                        "(\"server_lists\": false)";
        return false;
    }
    uint32_t mask = 0;
    // The mask comes from the entry if it has one, else from the registry's description of that
    // device name, else it is all ones and every IDCODE bit counts.
    if (!number_u32(entry, "idcode_mask", context.described ? context.described->idcode_mask : 0xFFFFFFFF, mask,
                    error) ||
        !read_faults(entry, made.faults, error))
    {
        error = where + ": " + error;
        return false;
    }
    made.info.idcode_mask = mask;
    return true;
}

// The cable's port passes time with the chain: its commands' clocks and the
// cable's waits.
void SIM_BOARD::tell_port_the_time()
{
    // The listener belongs to the chain object, so this must be called again whenever m_chain is
    // replaced. It holds a plain pointer, so the port must outlive the chain's use of it.
    if (m_spi)
        m_chain.set_time_listener([spi = m_spi.get()](uint64_t microseconds) { spi->on_time(microseconds); });
}

bool SIM_BOARD::read_devices(const nlohmann::json& devices, std::string& error)
{
    // Keeps the cable's entry and drops any others, so that device i lands at index i + 1.
    SIM_FAULTS cable_faults = m_file_faults.empty() ? SIM_FAULTS() : m_file_faults[0];
    m_file_faults.assign(1, cable_faults);
    for (size_t index = 0; index < devices.size(); ++index)
    {
        MADE_DEVICE made;
        if (!make_device(devices[index], index, made, error))
            return false;
        m_file_faults.push_back(made.faults);
        // The chain and m_devices hold plain pointers while m_owned owns the device. Moving the
        // unique_ptr leaves the device at the same address, so the pointers taken before the move
        // stay good.
        m_chain.add_device(made.device.get());
        m_devices.push_back(made.device.get());
        m_owned.push_back(std::move(made.device));
        m_infos.push_back(made.info);
    }
    for (size_t i = 0; i < m_devices.size(); ++i)
        m_devices[i]->set_faults(m_file_faults[1 + i]);
    // Done once all devices exist, because an entry may name a device that comes later in the
    // list.
    return read_presence(devices, error);
}

bool SIM_BOARD::read_presence(const nlohmann::json& devices, std::string& error)
{
    for (size_t index = 0; index < devices.size(); ++index)
    {
        if (devices[index].contains("joins_when_configured") && devices[index].contains("leaves_when_configured"))
        {
            error = "device " + std::to_string(index + 1) +
                    ": a device either joins or leaves the chain when another is configured";
            return false;
        }
        for (const char* key : {"joins_when_configured", "leaves_when_configured"})
        {
            if (!devices[index].contains(key))
                continue;
            const std::string target = text_of(devices[index], key);
            SIM_TAP_DEVICE* configured = nullptr;
            // A device cannot wait for itself, so its own index is skipped. When several others
            // share the name, the last one in the list is used.
            for (size_t other = 0; other < m_devices.size(); ++other)
                if (other != index && m_infos[other].name == target)
                    configured = m_devices[other];
            if (configured == nullptr)
            {
                error = "device " + std::to_string(index + 1) + ": \"" + key + "\" names no other device of the board";
                return false;
            }
            // The two keys differ in their first letter. A joining device is on the chain while
            // the other's conf_done() is true, a leaving one while it is false: with joins = false
            // and conf_done() = true the comparison fails and the device is off the chain.
            const bool joins = key[0] == 'j';
            m_chain.set_presence(m_devices[index], [configured, joins] { return configured->conf_done() == joins; });
        }
    }
    return true;
}

bool SIM_BOARD::read_follows(const nlohmann::json& root, std::string& error)
{
    const nlohmann::json& follows = root["follows"];
    m_leader = follows.is_object() ? text_of(follows, "board") : std::string();
    m_leader_text = follows.is_object() ? text_of(follows, "chain") : std::string();
    if (!SIM_STATE_STORE::plain_name(m_leader) || !SIM_STATE_STORE::plain_name(m_leader_text) ||
        !root.contains("slots") || !root["slots"].is_array())
    {
        error = "\"follows\" needs a \"board\" and a \"chain\" text of plain names, and \"slots\" a list";
        return false;
    }
    const nlohmann::json& slots = root["slots"];
    // Sized once before the slots are filled. A null slot keeps its place without a device, so the
    // numbers in the leader's text still match the list.
    m_slots.resize(slots.size());
    m_slot_attached.assign(slots.size(), false);
    for (size_t k = 0; k < slots.size(); ++k)
        if (!slots[k].is_null() && !make_device(slots[k], k, m_slots[k], error))
        {
            error = "slot " + std::to_string(k) + ": " + error;
            return false;
        }
    return true;
}

// Rebuilds the chain from the slot numbers in the leader's chain text and returns whether the
// make-up differs from the one last stored, in which case bring_in starts the chain as after
// power-up. Without a persistent store, or when the text cannot be read, no slot is wanted and the
// chain is empty.
bool SIM_BOARD::follow_leader()
{
    std::string text;
    std::vector<size_t> wanted;
    if (m_store.persistent())
    {
        std::ifstream in(std::filesystem::path(m_store.folder()).parent_path() / m_leader / m_leader_text);
        std::ostringstream read;
        read << in.rdbuf();
        std::istringstream words(read.str());
        size_t slot = 0;
        // Reading stops at the first word that is not a number. Slots out of range, empty or
        // already listed are skipped: with slots 0 to 2 filled, "2 0 2 9" gives 2 then 0, and the
        // stored make-up is "2 0 ".
        while (words >> slot)
            if (slot < m_slots.size() && m_slots[slot].device &&
                std::find(wanted.begin(), wanted.end(), slot) == wanted.end())
                wanted.push_back(slot);
    }
    // The chain's kept state (controller, instructions) belongs to the make-up
    // it was saved with: a new one starts as after power-up.
    std::string made_up, saved;
    for (size_t slot : wanted)
        made_up += std::to_string(slot) + " ";
    // Compared with the stored text and not with m_chain_slots, since another process may have
    // saved the chain under a different make-up since this one last held the board.
    const bool new_make_up = !m_store.read_text("chain_slots", saved) || saved != made_up;
    if (new_make_up)
        m_store.write_text("chain_slots", made_up);
    // The chain in memory already matches, so its objects stay. A generation of 0 forces the first
    // build, even when no slot is wanted and both lists are empty.
    if (wanted == m_chain_slots && m_chain_generation != 0)
        return new_make_up;
    // Copied before the list is cut down; the devices between them change with the make-up, while
    // these two stay.
    const SIM_FAULTS cable = m_file_faults.front(), port = m_file_faults.back();
    m_chain_slots = wanted;
    // Assigning a fresh chain also drops its time listener, hence the call to tell_port_the_time
    // further down.
    m_chain = SIM_CHAIN();
    m_devices.clear();
    m_infos.clear();
    m_file_faults.assign(1, cable);
    for (size_t slot : wanted)
    {
        m_devices.push_back(m_slots[slot].device.get());
        m_infos.push_back(m_slots[slot].info);
        m_file_faults.push_back(m_slots[slot].faults);
        m_chain.add_device(m_slots[slot].device.get());
    }
    m_file_faults.push_back(port);
    tell_port_the_time();
    // The targets are other devices now.
    m_held_faults.clear();
    ++m_held_faults_generation;
    ++m_chain_generation;
    return new_make_up;
}

// Runs with the lock held. The make-up of a following board is settled first, because the size
// check on the saved chain, the faults and the restore all depend on which devices are on it. A
// false return leaves the reason in m_state_error.
bool SIM_BOARD::bring_in(bool power_up)
{
    const std::string way_out = "; \"simboard reset " + m_name + "\" makes the board as after power-up";
    // The store says which file failed and why (a full disk, a file-size limit).
    const auto cannot_hold = [&](const std::string& what, bool reset_helps = false) {
        const std::string& cause = m_store.failure();
        m_state_error = "the state folder " + m_store.folder() + " cannot hold " + what +
                        (cause.empty() ? "" : " (" + cause + ")") + (reset_helps ? way_out : "");
        return false;
    };
    m_state_error.clear();
    // A following board whose make-up changed starts its new chain afresh.
    if (!m_leader.empty() && follow_leader())
        power_up = true;
    // Every filled slot is attached once, on the chain or not, under a name built from its slot
    // number ("s2-" and the device name). The state of a device therefore stays its own when its
    // position on the chain changes.
    for (size_t k = 0; k < m_slots.size(); ++k)
        if (m_slots[k].device && !m_slot_attached[k])
        {
            if (!m_slots[k].device->attach(m_store, "s" + std::to_string(k) + "-" + m_slots[k].info.name))
                return cannot_hold("slot " + std::to_string(k), true);
            m_slot_attached[k] = true;
        }
    if (!m_attached)
    {
        // Counts m_owned and not m_devices: on a following board m_owned is empty and m_devices
        // points to slot devices, which the loop above has attached.
        for (size_t i = 0; i < m_owned.size(); ++i)
            if (!m_devices[i]->attach(m_store, "d" + std::to_string(i) + "-" + m_infos[i].name))
                return cannot_hold("device " + m_infos[i].name, true);
        if (m_spi && !m_spi->attach(m_store, "as"))
            return cannot_hold("the active-serial flash");
        // The count, the controller state and one instruction a device: three devices need 2 + 3 =
        // 5 words, 40 bytes. The slots are counted too, because the region is mapped once while a
        // following chain may later grow to all of them.
        size_t words = 2 + std::max(m_devices.size(), m_slots.size());
        m_tap_region = reinterpret_cast<uint64_t*>(m_store.region("tap", words * 8, {}));
        if (!m_tap_region)
            return cannot_hold("the chain's state");
        // Set only when everything has attached, so after a failure the next acquire goes through
        // these steps again.
        m_attached = true;
    }
    // A count of zero makes the saved list below empty, so restore_state gets nothing to restore.
    if (power_up)
        m_tap_region[0] = 0;
    // One count word ahead of the controller state and an instruction a
    // device; a count that does not fit is a damaged file, not a size.
    if (m_tap_region[0] > m_devices.size() + 1)
        return m_state_error = "the state file " + m_store.path("tap.bin") + " is damaged" + way_out, false;
    // Merged anew at each acquire, since other processes may have changed the overrides while the
    // lock was free.
    apply_faults();
    std::vector<uint64_t> saved(m_tap_region + 1, m_tap_region + 1 + m_tap_region[0]);
    m_chain.restore_state(saved);
    return true;
}

bool SIM_BOARD::acquire(unsigned timeout_ms, const std::string& owner, bool power_up)
{
    // A board already held is left as it is; power_up has no effect then.
    if (m_lock.held())
        return true;
    m_state_error.clear();
    // The store is prepared first because the lock file lies in the state folder. The store's
    // message goes before the lock's when both could apply.
    if (!m_store.prepare() || !m_lock.acquire(timeout_ms))
        return m_state_error = m_store.failure().empty() ? m_lock.failure() : m_store.failure(), false;
    m_lock.set_owner(std::to_string(getpid()) + " " + owner);
    if (!bring_in(power_up))
    {
        // Drops only the lock. SIM_BOARD::release would save the chain as well, and after a failed
        // bring_in m_tap_region may be null or hold a state that was never restored.
        m_lock.release();
        return false;
    }
    return true;
}

void SIM_BOARD::release()
{
    if (!m_lock.held())
        return;
    // Written before the lock goes, so the next holder finds the count and the words complete. The
    // layout is the one bring_in reads: the count in word 0, the saved words from word 1.
    std::vector<uint64_t> saved = m_chain.save_state();
    m_tap_region[0] = saved.size();
    std::copy(saved.begin(), saved.end(), m_tap_region + 1);
    m_lock.release();
    forget_held_faults();
}

nlohmann::json SIM_BOARD::fault_overrides() const
{
    // The cached copy is used only under the lock. Without it another process may rewrite the file
    // at any time, so each call reads it again.
    if (m_held_overrides && m_lock.held())
        return *m_held_overrides;
    std::string text;
    nlohmann::json overrides = nlohmann::json::object();
    if (m_store.read_text("faults.json", text))
        overrides = nlohmann::json::parse(text, nullptr, false);
    // Text that does not parse comes back discarded, which is not an object either, so a damaged
    // file counts as no overrides.
    if (!overrides.is_object())
        overrides = nlohmann::json::object();
    if (m_lock.held())
        m_held_overrides = overrides;
    return overrides;
}

void SIM_BOARD::forget_held_faults()
{
    m_held_overrides.reset();
    m_held_faults.clear();
    ++m_held_faults_generation;
}

// Asked before every scan: while the board is held, each target's switches
// are merged once.
SIM_FAULTS SIM_BOARD::faults(int target) const
{
    if (target < -1 || size_t(target + 1) >= m_file_faults.size())
        return {};
    if (!m_lock.held())
        return merged_faults(target);
    return held_faults(target);
}

const SIM_FAULTS& SIM_BOARD::held_faults(int target) const
{
    auto kept = m_held_faults.find(target);
    if (kept == m_held_faults.end())
        kept = m_held_faults.emplace(target, merged_faults(target)).first;
    // The reference lasts until the cache is cleared by forget_held_faults or follow_leader, so
    // callers should copy what they want to keep.
    return kept->second;
}

bool SIM_BOARD::fault_on(int target, const std::string& name) const
{
    if (target < -1 || size_t(target + 1) >= m_file_faults.size())
        return false;
    if (!m_lock.held())
        return merged_faults(target).count(name) != 0;
    // Looks in the cached set without copying it, unlike faults(), which returns a copy. Presence
    // is enough, as switches set off have been removed.
    return held_faults(target).count(name) != 0;
}

// Starts from the board file's switches and lays the overrides on top: null removes a switch, any
// other value replaces it. With "disabled" on in the file, an override of null or of "off" both
// leave it out of the result.
SIM_FAULTS SIM_BOARD::merged_faults(int target) const
{
    SIM_FAULTS merged = m_file_faults[size_t(target + 1)];
    nlohmann::json overrides = fault_overrides();
    std::string key = fault_key(target);
    if (overrides.contains(key) && overrides[key].is_object())
        for (const auto& [name, value] : overrides[key].items())
        {
            if (value.is_null())
                merged.erase(name);
            else
                merged[name] = sim_json_text(value);
        }
    drop_switches_set_off(merged);
    return merged;
}

void SIM_BOARD::apply_faults()
{
    for (size_t i = 0; i < m_devices.size(); ++i)
        m_devices[i]->set_faults(faults(int(i)));
    if (m_spi)
        m_spi->set_faults(faults(spi_target_index()));
}

std::optional<SIM_FAULT_SWITCH> SIM_BOARD::find_fault_switch(int target, const std::string& name,
                                                              std::string& error) const
{
    for (const SIM_FAULT_SWITCH& known : fault_switches(target))
        if (known.name == name)
            return known;
    error = "there is no fault switch \"" + name + "\" there";
    return std::nullopt;
}

bool SIM_BOARD::set_fault(int target, const std::string& name, const std::string& value, std::string& error)
{
    if (!valid_target(target, error))
        return false;
    const std::optional<SIM_FAULT_SWITCH> fault = find_fault_switch(target, name, error);
    if (!fault)
        return false;
    // An off value skips the accepts check, so a switch that takes only numbers can still be
    // turned off with "off" or "false".
    if (fault->accepts && !switch_value_is_off(value) && !fault->accepts(value))
    {
        error = "the fault switch \"" + name + "\" does not take \"" + value + "\" (" + fault->help + ")";
        return false;
    }
    nlohmann::json overrides = fault_overrides();
    // Stored even when it means off, so that it covers a switch the board file turns on.
    overrides[fault_key(target)][name] = value;
    return store_overrides(overrides, error);
}

bool SIM_BOARD::clear_faults(int target, const std::string& name, std::string& error)
{
    if (!valid_target(target, error))
        return false;
    nlohmann::json overrides = fault_overrides();
    std::string key = fault_key(target);
    // Clearing also overrides a switch that the board file turns on.
    const SIM_FAULTS& from_file = m_file_faults[size_t(target + 1)];
    // A switch found in the file or in the overrides can be cleared even if the model does not
    // list it; otherwise the name must be a known one.
    const bool known = name.empty() || from_file.count(name) ||
                       (overrides.contains(key) && overrides[key].contains(name));
    if (!known && !find_fault_switch(target, name, error))
        return false;
    // With "a" in the board file and overrides for "a" and "b", an empty name leaves only "a" as
    // null. Clearing "a" makes it null and keeps "b"; clearing "b" erases its entry, as the file
    // has nothing to cover.
    if (name.empty())
    {
        overrides.erase(key);
        for (const auto& [file_name, value] : from_file)
            overrides[key][file_name] = nullptr;
    }
    else if (from_file.count(name))
        overrides[key][name] = nullptr;
    else if (overrides.contains(key))
        overrides[key].erase(name);
    return store_overrides(overrides, error);
}

bool SIM_BOARD::store_overrides(const nlohmann::json& overrides, std::string& error)
{
    // The cache goes first, so that apply_faults below merges from the new file. If the write
    // fails, the next question reads what is stored instead of an outdated copy.
    forget_held_faults();
    if (!m_store.write_text("faults.json", overrides.dump(2)))
    {
        error = "cannot write the state folder " + m_store.folder();
        return false;
    }
    apply_faults();
    return true;
}

std::string SIM_BOARD::fault_key(int target) const
{
    // Devices are keyed by their position on the chain, counted from 0. The port uses
    // "active_serial" even when it holds a socket unit, so that key must not change with the kind
    // of port.
    if (target < 0)
        return "cable";
    return target == spi_target_index() ? "active_serial" : std::to_string(target);
}

bool SIM_BOARD::valid_target(int target, std::string& error) const
{
    // The port counts as a target only when the board has one, though m_file_faults keeps an entry
    // for it either way.
    if (target >= -1 && (target < int(m_devices.size()) || (m_spi && target == spi_target_index())))
        return true;
    error = "no such device on the board";
    return false;
}

std::vector<SIM_FAULT_SWITCH> SIM_BOARD::fault_switches(int target) const
{
    // Stays empty for a target that does not exist and for the port of a board without one, so
    // callers can loop over the result unchecked.
    std::vector<SIM_FAULT_SWITCH> switches;
    if (target < 0)
    {
        for (size_t i = 0; i < sim_cable_fault_count; ++i)
        {
            const SIM_CABLE_FAULT& fault = sim_cable_faults[i];
            switches.push_back({fault.name, fault.help, fault.most ? sim_fault_number_up_to(fault.most) : nullptr});
        }
    }
    else if (target < int(m_devices.size()))
        switches = m_devices[size_t(target)]->fault_switches();
    else if (m_spi && target == spi_target_index())
        switches = m_spi->fault_switches();
    return switches;
}

void SIM_BOARD::reset_state()
{
    m_store.reinit_regions();
    m_store.clock().reset();
    for (const char* file : {"faults.json", "server.json"})
        m_store.remove_text(file);
    // Comes after the files are removed and before the faults are applied; otherwise a held board
    // would apply the old overrides again from its cache.
    forget_held_faults();
    apply_faults();
    // An empty state, the same that bring_in passes on after power-up.
    m_chain.restore_state({});
}
