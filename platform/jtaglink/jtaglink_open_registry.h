// The devices opened with claims on one board, by every process: one file per
// open in "<state>/opens", locked by its owner with flock(), so an entry
// whose owner died is known by its lock being free and is swept away.
// Entering checks the claims against the other processes' opens of the same
// device under a short lock of the whole registry ("opens.lock").
#pragma once

#include <map>
#include <string>
#include <vector>

class JTAGLINK_OPEN_REGISTRY
{
public:
    // An empty folder: a board kept in memory, which no other process sees.
    explicit JTAGLINK_OPEN_REGISTRY(std::string folder);
    ~JTAGLINK_OPEN_REGISTRY();
    JTAGLINK_OPEN_REGISTRY(const JTAGLINK_OPEN_REGISTRY&) = delete;
    JTAGLINK_OPEN_REGISTRY& operator=(const JTAGLINK_OPEN_REGISTRY&) = delete;

    // False, with the holder's application, when another process holds a
    // claim of one of the values on the device, and false with the reason
    // when the registry cannot be looked at or written: an open that others
    // would not see is not let through. On success the open is recorded
    // under the returned token (empty when there are no claims to record).
    bool enter(unsigned device, const std::vector<unsigned>& values, const std::string& application,
               std::string& holder, std::string& token);
    void leave(const std::string& token);

private:
    std::string m_folder;
    unsigned m_sequence = 0;
    std::map<std::string, int> m_entries;  // token (file) -> locked descriptor
};
