#include "settings.h"

#include "cfg_values.h"
#include "filepaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using cfg_detail::VALUE_MAP;

namespace {

// Far above any settings file. A FIFO or device in a settings file's place
// is passed over, not waited on.
constexpr uint64_t MAX_SETTINGS_FILE_BYTES = uint64_t(16) << 20;

std::optional<std::string> read_whole_file(const std::string& path, FIO_READ_ERROR& error)
{
    std::string text;
    if (!fio_read_file(path, MAX_SETTINGS_FILE_BYTES, text, error))
        return std::nullopt;
    return text;
}

// The keys of the warnings this process, or the one that started it, said:
// one a line, so that a program started by another (zentrel_pgm's chainprobe,
// say) does not repeat its warnings.
constexpr const char* SAID_MARK = "ZENTREL_SETTINGS_SAID";

// Says a line on standard error once a run for each key.
void say_once(const std::string& key, const std::string& line)
{
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> lock(mutex);
    if (!said.insert(key).second)
        return;
    const char* inherited = std::getenv(SAID_MARK);
    std::string keys = inherited ? inherited : "";
    if (("\n" + keys).find("\n" + key + "\n") != std::string::npos)
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    ::setenv(SAID_MARK, (keys + key + "\n").c_str(), 1);
}

// A value that does not read as its kind gives the call's default, said.
template <typename VALUE>
VALUE of_kind(const std::optional<VALUE>& read, VALUE default_value, const std::string& setting,
              const std::string& value, const char* kind)
{
    if (read)
        return *read;
    say_once("kind " + setting, "Warning: The setting " + setting + " = \"" + value + "\" is not " + kind +
                                    ": its default is used");
    return default_value;
}

constexpr const char* A_BOOLEAN = "a boolean (1, on, true, yes or 0, off, false, no)";
constexpr const char* A_NUMBER = "a number";

std::string env_text(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// ---------------------------------------------------------------- named

// The working-folder file this process, or the one that started it, said.
constexpr const char* ANNOUNCED_MARK = "ZENTREL_INI_SAID";

struct OVERRIDE_LAYER
{
    unsigned id;
    std::map<std::string, std::optional<std::string>, cfg_detail::NO_CASE_LESS> values;
};

class NAMED_STORE
{
public:
    static NAMED_STORE& get()
    {
        static NAMED_STORE store;
        return store;
    }

    std::optional<std::string> find(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const std::optional<std::string>* value = overridden(name))
            return *value;
        load_once();
        for (const VALUE_MAP* values : {&m_process_values, &m_file_values})
        {
            auto hit = values->find(name);
            if (hit != values->end())
                return hit->second;
        }
        return std::nullopt;
    }

    // As find, but a working-folder file is passed over (and said so once
    // a setting): the environment stands in its place.
    std::optional<std::string> find_trusted(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const std::optional<std::string>* value = overridden(name))
            return *value;
        load_once();
        auto hit = m_process_values.find(name);
        if (hit != m_process_values.end())
            return hit->second;
        const char* environment = std::getenv(name.c_str());
        if (environment != nullptr)
            return std::string(environment);
        hit = m_file_values.find(name);
        if (hit == m_file_values.end())
            return std::nullopt;
        if (!m_from_working_folder)
            return hit->second;
        if (m_passed_over.insert(name).second)
            std::fprintf(stderr,
                         "Info: The setting %s of %s is not applied: what listens or runs is set only by the file "
                         "ZENTREL_INI names, the environment or the command line\n",
                         name.c_str(), m_path.c_str());
        return std::nullopt;
    }

    void set_process_value(const std::string& name, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_process_values[name] = value;
    }

    bool reload()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loaded = false;
        return load_once();
    }

    std::string path()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        load_once();
        return m_path;
    }

    unsigned push_layer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_overrides.push_back({++m_next_layer_id, {}});
        return m_next_layer_id;
    }

    void pop_layer(unsigned id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::erase_if(m_overrides, [id](const OVERRIDE_LAYER& layer) { return layer.id == id; });
    }

    void set_in_layer(unsigned id, const std::string& name, std::optional<std::string> value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (OVERRIDE_LAYER& layer : m_overrides)
            if (layer.id == id)
                layer.values[name] = std::move(value);
    }

    bool m_ini_applied = false;

private:
    // Caller holds the mutex. The newest test override's value, if any.
    const std::optional<std::string>* overridden(const std::string& name) const
    {
        for (auto layer = m_overrides.rbegin(); layer != m_overrides.rend(); ++layer)
        {
            auto hit = layer->values.find(name);
            if (hit != layer->values.end())
                return &hit->second;
        }
        return nullptr;
    }

    // Caller holds the mutex. False when a file was named but cannot be read.
    bool load_once()
    {
        if (m_loaded)
            return m_load_ok;
        m_loaded = true;
        m_file_values.clear();
        m_from_working_folder = false;
        std::string named = env_text("ZENTREL_INI");
        m_path = named.empty() ? std::string("zentrel.ini") : named;
        FIO_READ_ERROR refused;
        std::optional<std::string> text = read_whole_file(m_path, refused);
        if (!text)
        {
            // A file the user named and that cannot be read is said: its
            // settings would otherwise be missed without a word.
            if (!named.empty())
                say_once("ini " + named, "Warning: The settings file " + named + " that ZENTREL_INI names cannot be "
                                         "read (" + (refused.reason.empty() ? refused.message : refused.reason) +
                                         "): no setting is taken from it");
            m_path.clear();
            m_load_ok = named.empty();
            return m_load_ok;
        }
        m_file_values = cfg_detail::parse_ini_text(*text);
        m_load_ok = true;
        m_from_working_folder = named.empty();
        if (m_from_working_folder)
            announce_working_folder_file();
        return true;
    }

    // A file that came with a project folder decides settings the user did
    // not name: say once which file it is, where no output is parsed.
    void announce_working_folder_file()
    {
        std::error_code error;
        const std::string full = std::filesystem::absolute(m_path, error).string();
        m_path = error ? m_path : full;
        // Once a run, too: programs this one starts find the mark and keep quiet.
        if (!m_announced.insert(m_path).second || env_text(ANNOUNCED_MARK) == m_path)
            return;
        std::fprintf(stderr, "Info: Using the settings file %s of the working folder\n", m_path.c_str());
        ::setenv(ANNOUNCED_MARK, m_path.c_str(), 1);
    }

    std::mutex m_mutex;
    bool m_loaded = false;
    bool m_load_ok = true;
    std::string m_path;
    bool m_from_working_folder = false;
    std::set<std::string> m_announced;
    std::set<std::string, cfg_detail::NO_CASE_LESS> m_passed_over;
    VALUE_MAP m_file_values;
    VALUE_MAP m_process_values;
    std::vector<OVERRIDE_LAYER> m_overrides;
    unsigned m_next_layer_id = 0;
};

// ---------------------------------------------------------------- per user

std::string user_ini_path()
{
    std::string config = env_text("XDG_CONFIG_HOME");
    if (config.empty())
    {
        std::string home = env_text("HOME");
        config = (home.empty() ? std::string(".") : home) + "/.config";
    }
    return config + "/zentrel/user.ini";
}

class USER_STORE
{
public:
    static USER_STORE& get()
    {
        static USER_STORE store;
        return store;
    }

    std::optional<std::string> find(int number)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        load_once();
        auto hit = m_values.find(number);
        if (hit == m_values.end())
            return std::nullopt;
        return hit->second;
    }

    void set(int number, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        load_once();
        m_values[number] = value;
        m_changed.insert(number);
    }

    void reload()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loaded = false;
        load_once();
    }

    // Another program may have written the file since this one read it: the
    // file is read again under the writers' lock and only the values this
    // program set go over it, so no other program's value is lost. A file
    // that is there but cannot be read (a FIFO, a folder, far too large) is
    // never written over: the values it holds would be lost with it.
    bool write()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        load_once();
        const std::string path = user_ini_path();
        WRITERS_LOCK writers(path);
        std::string refusal;
        std::string text;
        std::map<int, std::string> merged = read_values(path, refusal, &text);
        if (!refusal.empty())
        {
            say_unreadable(path, refusal);
            say_not_stored(path, "the file cannot be read (" + refusal + "), so nothing is written over it");
            return false;
        }
        std::map<int, std::string> changes;
        for (int number : m_changed)
            merged[number] = changes[number] = m_values[number];
        std::string failure;
        if (!write_atomically(path, edited(text, changes), failure))
        {
            say_not_stored(path, failure);
            return false;
        }
        m_values = std::move(merged);
        m_changed.clear();
        return true;
    }

    bool m_fail_next_rename = false;

private:
    void load_once()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        const std::string path = user_ini_path();
        std::string refusal;
        m_values = read_values(path, refusal);
        m_changed.clear();
        if (!refusal.empty())
            say_unreadable(path, refusal);
    }

    // As a file ZENTREL_INI names that cannot be read is said.
    static void say_unreadable(const std::string& path, const std::string& refusal)
    {
        say_once("user ini " + path, "Warning: The per-user settings file " + path + " cannot be read (" + refusal +
                                         "): no setting is taken from it or stored in it");
    }

    // Each value this program set that did not reach the file, once a run.
    void say_not_stored(const std::string& path, const std::string& why) const
    {
        for (int number : m_changed)
        {
            auto value = m_values.find(number);
            say_once("user ini not stored " + path + " " + std::to_string(number),
                     "Warning: The setting " + std::to_string(number) + " of " + path + " = \"" +
                         (value == m_values.end() ? std::string() : value->second) + "\" is not stored: " + why);
        }
    }

    // The numbered values of the file; none without one. A file that is
    // there but cannot be read gives none either, and its cause.
    static std::map<int, std::string> read_values(const std::string& path, std::string& refusal,
                                                  std::string* whole = nullptr)
    {
        std::map<int, std::string> values;
        refusal.clear();
        FIO_READ_ERROR error;
        std::optional<std::string> text = read_whole_file(path, error);
        if (!text)
        {
            std::error_code missing;
            if (std::filesystem::symlink_status(path, missing).type() != std::filesystem::file_type::not_found)
                refusal = error.reason.empty() ? error.message : error.reason;
            return values;
        }
        if (whole != nullptr)
            *whole = *text;
        for (const auto& [key, value] : cfg_detail::parse_ini_text(*text))
        {
            std::optional<int> number = cfg_detail::to_int(key);
            if (number)
                values[*number] = value;
        }
        return values;
    }

    // The file's text with the changed values in place: every other line
    // (comments, settings of other numbers, lines this reader passes over)
    // stays as the user wrote it; a changed number's first line takes the
    // new value, its later lines go, and a number the file lacks is added.
    static std::string edited(const std::string& text, std::map<int, std::string> changes)
    {
        std::string result;
        std::set<int> placed;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            const size_t equals = line.find('=');
            const std::optional<int> number =
                equals == std::string::npos ? std::nullopt : cfg_detail::to_int(line.substr(0, equals));
            if (!number || changes.count(*number) == 0)
                result += line + "\n";
            else if (placed.insert(*number).second)
                result += std::to_string(*number) + "=" + changes[*number] + "\n";
        }
        for (const auto& [number, value] : changes)
            if (placed.count(number) == 0)
                result += std::to_string(number) + "=" + value + "\n";
        return result;
    }

    // Held by one program at a time while it reads and replaces the file
    // (a lock file beside it; without one the write goes on unlocked).
    class WRITERS_LOCK
    {
    public:
        explicit WRITERS_LOCK(const std::string& path)
        {
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
            m_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd >= 0)
                flock(m_fd, LOCK_EX);
        }
        ~WRITERS_LOCK()
        {
            if (m_fd >= 0)
                close(m_fd);
        }
        WRITERS_LOCK(const WRITERS_LOCK&) = delete;
        WRITERS_LOCK& operator=(const WRITERS_LOCK&) = delete;

    private:
        int m_fd = -1;
    };

    // Writes a new file beside the target, flushes it to disk, then renames
    // it over the target: readers see the old or the new file whole. A link
    // stays a link (the file it names is replaced); anything but a regular
    // file in the target's place is refused before a byte is written.
    bool write_atomically(const std::string& path, const std::string& text, std::string& failure)
    {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        FIO_REPLACING_FILE file(path, FIO_REPLACING_FILE::SHARED, FIO_REPLACING_FILE::REGULAR_ONLY);
        if (!file.out() || !file.write(text))
        {
            failure = file.cause().empty() ? std::string("no file can be made beside it") : file.cause();
            return false;
        }
        if (m_fail_next_rename)
        {
            m_fail_next_rename = false;
            failure = "the write stopped before its rename";
            return false;
        }
        if (!file.commit())
        {
            failure = file.cause();
            return false;
        }
        return true;
    }

    std::mutex m_mutex;
    bool m_loaded = false;
    std::map<int, std::string> m_values;
    std::set<int> m_changed;  // set by this program since the file was read
};

}  // namespace

// ---------------------------------------------------------------- named API

bool cfg_is_on(const std::string& name, bool default_value)
{
    std::optional<std::string> value = NAMED_STORE::get().find(name);
    if (!value)
        return default_value;
    return of_kind(cfg_detail::to_bool(*value), default_value, name, *value, A_BOOLEAN);
}

int cfg_get_int_value(const std::string& name, int default_value)
{
    std::optional<std::string> value = NAMED_STORE::get().find(name);
    if (!value)
        return default_value;
    return of_kind(cfg_detail::to_int(*value), default_value, name, *value, A_NUMBER);
}

std::string cfg_get_value(const std::string& name, const std::string& default_value)
{
    return NAMED_STORE::get().find(name).value_or(default_value);
}

std::string cfg_get_trusted_value(const std::string& name, const std::string& default_value)
{
    return NAMED_STORE::get().find_trusted(name).value_or(default_value);
}

void cfg_set_value(const std::string& name, const std::string& value)
{
    NAMED_STORE::get().set_process_value(name, value);
}

void cfg_zexe_ini_applied()
{
    NAMED_STORE::get().m_ini_applied = true;
}

bool cfg_zexe_ini_was_applied()
{
    return NAMED_STORE::get().m_ini_applied;
}

bool cfg_read_ini_file()
{
    return NAMED_STORE::get().reload();
}

std::string cfg_get_ini_file_path()
{
    return NAMED_STORE::get().path();
}

// ---------------------------------------------------------------- per-user API

namespace {

// "81 of /home/u/.config/zentrel/user.ini", as a warning names it.
std::string user_setting_name(int number)
{
    return std::to_string(number) + " of " + user_ini_path();
}

}  // namespace

bool cfg_user_ini_is_on(int number, bool default_value)
{
    std::optional<std::string> value = USER_STORE::get().find(number);
    if (!value)
        return default_value;
    return of_kind(cfg_detail::to_bool(*value), default_value, user_setting_name(number), *value, A_BOOLEAN);
}

int cfg_get_user_ini_int_value(int number, int default_value)
{
    std::optional<std::string> value = USER_STORE::get().find(number);
    if (!value)
        return default_value;
    return of_kind(cfg_detail::to_int(*value), default_value, user_setting_name(number), *value, A_NUMBER);
}

std::string cfg_get_user_ini_value(int number, const std::string& default_value)
{
    return USER_STORE::get().find(number).value_or(default_value);
}

void cfg_set_user_ini_int_value(int number, int value)
{
    USER_STORE::get().set(number, std::to_string(value));
}

void cfg_set_user_ini_value(int number, const std::string& value)
{
    USER_STORE::get().set(number, value);
}

void cfg_set_user_ini_on(int number)
{
    USER_STORE::get().set(number, "1");
}

void cfg_set_user_ini_off(int number)
{
    USER_STORE::get().set(number, "0");
}

bool cfg_write_user_ini_file()
{
    return USER_STORE::get().write();
}

void cfg_read_user_ini_file()
{
    USER_STORE::get().reload();
}

std::string cfg_get_user_ini_file_path()
{
    return user_ini_path();
}

void cfg_test_fail_next_user_ini_rename()
{
    USER_STORE::get().m_fail_next_rename = true;
}

// ---------------------------------------------------------------- test override

CFG_TEST_OVERRIDE::CFG_TEST_OVERRIDE() : m_id(NAMED_STORE::get().push_layer()) {}

CFG_TEST_OVERRIDE::~CFG_TEST_OVERRIDE()
{
    NAMED_STORE::get().pop_layer(m_id);
}

void CFG_TEST_OVERRIDE::set(const std::string& name, const std::string& value)
{
    NAMED_STORE::get().set_in_layer(m_id, name, value);
}

void CFG_TEST_OVERRIDE::remove(const std::string& name)
{
    NAMED_STORE::get().set_in_layer(m_id, name, std::nullopt);
}
