/*
 * Keeps the user's store as one JSON file and converts between that text and JTAGLINK_USER_STORE.
 * Reading is lenient: load and parse fall back to empty values or an empty store. Changing is
 * stricter: update takes a lock file, refuses a file that is there but is no store, then loads,
 * edits and saves, so each change starts from the current content. save takes no lock itself, so a
 * load followed by a bare save can overwrite another program's change; edits belong in update.
 */
#include "jtaglink_user_store.h"

#include <algorithm>

#include "filepaths.h"
#include "settings.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

// A missing key and a value of another type both give an empty string. contains must come first,
// because operator[] on a const json object is undefined for a key it lacks.
std::string text_of(const nlohmann::json& item, const char* key)
{
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string();
}

// Skips entries that are not objects, so `each` may look up keys without testing the type.
template <typename EACH>
void for_each_object(const nlohmann::json& root, const char* key, EACH each)
{
    if (root.contains(key) && root[key].is_array())
        for (const nlohmann::json& item : root[key])
            if (item.is_object())
                each(item);
}

// A store lists a user's few cables, servers and devices.
constexpr uint64_t MAX_STORE_BYTES = uint64_t(4) << 20;

// False without a file, or with one that cannot be read.
bool read_file(const std::string& path, std::string& text, FIO_READ_ERROR& refused)
{
    return fio_read_file(path, MAX_STORE_BYTES, text, refused);
}

// A file that is there and says something, but no store (a hand edit gone
// wrong), or that is there and cannot be read (a folder, far too large): a
// save would lose what it holds.
bool unreadable_file(const std::string& path)
{
    std::string text;
    FIO_READ_ERROR refused;
    if (!read_file(path, text, refused))
    {
        std::error_code missing;
        // No file at all is fine, as the first save makes it; anything else under that name counts
        // as unreadable. symlink_status does not follow links, so a link that leads nowhere counts
        // as there.
        return std::filesystem::symlink_status(path, missing).type() != std::filesystem::file_type::not_found;
    }
    // An empty or blank file holds nothing to lose, so a save may replace it.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    return !nlohmann::json::parse(text, nullptr, false).is_object();
}

// The lock of a load, change and save of the store; the store file itself
// is replaced on every save and so cannot carry the lock.
class STORE_LOCK
{
public:
    // Waits until no other holder has the lock. O_CLOEXEC keeps a program started meanwhile from
    // inheriting the descriptor, which would hold the lock beyond this object's life.
    explicit STORE_LOCK(const std::string& store_path)
        : m_fd(::open((store_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~STORE_LOCK()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // lets go of the lock too
    }
    // A copy would close the same descriptor twice and let go of the lock early.
    STORE_LOCK(const STORE_LOCK&) = delete;
    STORE_LOCK& operator=(const STORE_LOCK&) = delete;
    explicit operator bool() const { return m_locked; }

private:
    int m_fd;
    // Stays false when the open or the flock failed; update then changes nothing.
    bool m_locked = false;
};

}  // namespace

std::string JTAGLINK_USER_STORE::path()
{
    const std::string ini = cfg_get_user_ini_file_path();
    const size_t slash = ini.find_last_of('/');
    // The folder of the user's ini file, or the current one when that path has no slash:
    // /home/u/x.ini gives /home/u/jtag_server.json.
    return (slash == std::string::npos ? std::string(".") : ini.substr(0, slash)) + "/jtag_server.json";
}

// A missing file and one that failed to read look alike here; update tells them apart with
// unreadable_file before it loads.
JTAGLINK_USER_STORE JTAGLINK_USER_STORE::load()
{
    std::string text;
    FIO_READ_ERROR refused;
    return read_file(path(), text, refused) ? parse(text) : JTAGLINK_USER_STORE();
}

JTAGLINK_USER_STORE JTAGLINK_USER_STORE::parse(const std::string& text)
{
    JTAGLINK_USER_STORE store;
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object())
        return store;
    for_each_object(root, "added", [&](const nlohmann::json& item) {
        store.added.push_back({text_of(item, "name"), text_of(item, "port"), text_of(item, "board")});
    });
    if (root.contains("removed") && root["removed"].is_array())
        for (const nlohmann::json& item : root["removed"])
            if (item.is_string())
                store.removed.push_back(item.get<std::string>());
    for_each_object(root, "servers", [&](const nlohmann::json& item) {
        store.servers.push_back({text_of(item, "name"), text_of(item, "status")});
    });
    for_each_object(root, "user_devices", [&](const nlohmann::json& item) {
        // Missing, negative or fractional numbers count as 0. The value is kept at 64 bits so that
        // the range test sees it before the narrowing casts.
        const auto number = [&](const char* key) {
            return item.contains(key) && item[key].is_number_unsigned() ? item[key].get<uint64_t>() : 0;
        };
        // An entry out of range is dropped whole: an id of 0x100000001 would otherwise be cut to 1
        // and stand for another device.
        if (number("id") <= 0xFFFFFFFFu && number("ignored_bits") <= 0xFFFFFFFFu && number("ir_length") <= 255)
            store.user_devices.push_back({uint32_t(number("id")), uint32_t(number("ignored_bits")),
                                          unsigned(number("ir_length")), text_of(item, "name")});
    });
    if (root.contains("remote_clients") && root["remote_clients"].is_object())
    {
        const nlohmann::json& clients = root["remote_clients"];
        // Just a JSON true switches this on; a text or a number leaves it off.
        store.remote_clients = clients.contains("enabled") && clients["enabled"].is_boolean() && clients["enabled"].get<bool>();
        store.client_salt = text_of(clients, "salt");
        store.client_hash = text_of(clients, "hash");
    }
    return store;
}

// Writes the keys that parse looks up; a key renamed in one but not the other loses its data at
// the next load.
std::string JTAGLINK_USER_STORE::render() const
{
    nlohmann::json root;
    root["added"] = nlohmann::json::array();
    for (const JTAGLINK_ADDED_CABLE& cable : added)
        root["added"].push_back({{"name", cable.name}, {"port", cable.port}, {"board", cable.board}});
    root["removed"] = removed;
    root["servers"] = nlohmann::json::array();
    for (const JTAGLINK_ADDED_SERVER& server : servers)
        root["servers"].push_back({{"name", server.name}, {"status", server.status}});
    root["remote_clients"] = {{"enabled", remote_clients}, {"salt", client_salt}, {"hash", client_hash}};
    root["user_devices"] = nlohmann::json::array();
    for (const JTAGLINK_USER_DEVICE& device : user_devices)
        root["user_devices"].push_back({{"id", device.id},
                                        {"ignored_bits", device.ignored_bits},
                                        {"ir_length", device.ir_length},
                                        {"name", device.name}});
    // Texts that are no valid UTF-8 are written with replacement characters
    // rather than failing the save.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The order of entries counts: the same cables listed in another order make a different store.
bool JTAGLINK_USER_STORE::operator==(const JTAGLINK_USER_STORE& other) const
{
    return added == other.added && removed == other.removed && servers == other.servers &&
           remote_clients == other.remote_clients && client_salt == other.client_salt && client_hash == other.client_hash &&
           user_devices == other.user_devices;
}

bool JTAGLINK_USER_STORE::save() const
{
    const std::string target = path();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    FIO_REPLACING_FILE file(target);
    // The mode is narrowed before the text is written, so the password's salt and hash are not in
    // the new file while it still has a wider mode.
    if (!file.out() || ::fchmod(fileno(file.out()), 0600) != 0)
        return false;
    // A file that was there before keeps its mode through the commit.
    return file.write(render()) && file.commit() && ::chmod(target.c_str(), 0600) == 0;
}

bool JTAGLINK_USER_STORE::update(const std::function<bool(JTAGLINK_USER_STORE&)>& change)
{
    const std::string target = path();
    std::error_code ignored;
    // The lock file lies in this folder too, so the folder has to exist before the lock is opened.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    const STORE_LOCK lock(target);
    // load would turn an unreadable file into an empty store, and the save would then replace what
    // the file held.
    if (!lock || unreadable_file(target))
        return false;
    JTAGLINK_USER_STORE store = load();
    // A change that returns false skips the save and still counts as success.
    return !change(store) || store.save();
}

bool JTAGLINK_USER_STORE::restore_listed(const std::vector<std::string>& entries)
{
    auto named = [&](const std::string& removed) {
        return std::find(entries.begin(), entries.end(), removed) != entries.end();
    };
    // This look without the lock spares a rewrite when nothing matches. update loads the store
    // anew, so the erase works on the list as it is under the lock.
    const std::vector<std::string> removed = load().removed;
    if (std::none_of(removed.begin(), removed.end(), named))
        return true;
    return update([&](JTAGLINK_USER_STORE& store) {
        store.removed.erase(std::remove_if(store.removed.begin(), store.removed.end(), named), store.removed.end());
        return true;
    });
}
