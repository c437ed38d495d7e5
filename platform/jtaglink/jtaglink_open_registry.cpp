#include "jtaglink_open_registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The registry's own lock, held while one process looks and enters.
class REGISTRY_LOCK
{
public:
    explicit REGISTRY_LOCK(const std::string& path)
    {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~REGISTRY_LOCK()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// True when the entry's owner is alive (its lock is taken); a dead owner's
// file is removed.
bool alive(const std::string& path)
{
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool owned = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!owned)
        unlink(path.c_str());
    close(fd);
    return owned;
}

}  // namespace

JTAGLINK_OPEN_REGISTRY::JTAGLINK_OPEN_REGISTRY(std::string folder) : m_folder(std::move(folder)) {}

JTAGLINK_OPEN_REGISTRY::~JTAGLINK_OPEN_REGISTRY()
{
    while (!m_entries.empty())
        leave(m_entries.begin()->first);
}

bool JTAGLINK_OPEN_REGISTRY::enter(unsigned device, const std::vector<unsigned>& values,
                                   const std::string& application, std::string& holder, std::string& token)
{
    token.clear();
    if (m_folder.empty() || values.empty())
        return true;
    const std::string unusable = "the open registry " + m_folder + " cannot be used";
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    REGISTRY_LOCK lock(m_folder + ".lock");
    if (!lock.held())
        return holder = unusable, false;
    std::string own_prefix = std::to_string(getpid()) + "-";
    for (const auto& item : std::filesystem::directory_iterator(m_folder, error))
    {
        std::string name = item.path().filename().string();
        if (name.rfind(own_prefix, 0) == 0 || !alive(item.path().string()))
            continue;
        std::ifstream in(item.path());
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json entry = nlohmann::json::parse(text.str(), nullptr, false);
        if (!entry.is_object() || entry.value("device", ~0u) != device || !entry.contains("claims"))
            continue;
        for (const nlohmann::json& claimed : entry["claims"])
            if (claimed.is_number_unsigned() &&
                std::find(values.begin(), values.end(), claimed.get<unsigned>()) != values.end())
            {
                holder = entry.value("application", std::string());
                return false;
            }
    }
    if (error)
        return holder = unusable, false;
    std::string path = m_folder + "/" + own_prefix + std::to_string(++m_sequence);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    nlohmann::json entry = {{"device", device}, {"claims", values}, {"application", application}};
    std::string text = entry.dump();
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || write(fd, text.data(), text.size()) != ssize_t(text.size()))
    {
        if (fd >= 0)
        {
            unlink(path.c_str());
            close(fd);
        }
        return holder = unusable, false;
    }
    m_entries[path] = fd;
    token = path;
    return true;
}

void JTAGLINK_OPEN_REGISTRY::leave(const std::string& token)
{
    auto found = m_entries.find(token);
    if (found == m_entries.end())
        return;
    REGISTRY_LOCK lock(m_folder + ".lock");
    unlink(found->first.c_str());
    close(found->second);
    m_entries.erase(found);
}
