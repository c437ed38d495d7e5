/*
 * Construction and destruction raise and lower a per-tag count in one process-wide table; the
 * queries read it under the same mutex and return copies. The table is built on first use, so
 * registration during static initialisation does not depend on the order of source units.
 */
#include "memtrack.h"

#include <map>
#include <mutex>

namespace {

struct TAG_TABLE
{
    std::mutex mutex;
    std::map<std::string, unsigned int> counts;
};

// Never destroyed: initializers of modules unloaded at exit outlive any
// static object of ours.
TAG_TABLE& table()
{
    static TAG_TABLE* tags = new TAG_TABLE;
    return *tags;
}

}  // namespace

MEM_INITIALIZER::MEM_INITIALIZER(const char* tag) : m_tag(tag ? tag : "")
{
    TAG_TABLE& tags = table();
    std::lock_guard<std::mutex> lock(tags.mutex);
    ++tags.counts[m_tag];
}

MEM_INITIALIZER::~MEM_INITIALIZER()
{
    TAG_TABLE& tags = table();
    std::lock_guard<std::mutex> lock(tags.mutex);
    auto hit = tags.counts.find(m_tag);
    // Erasing at 0 keeps only live tags in the map, which lets get_registered_tags list its keys
    // without looking at the counts.
    if (hit != tags.counts.end() && --hit->second == 0)
        tags.counts.erase(hit);
}

const std::string& MEM_INITIALIZER::get_tag() const
{
    return m_tag;
}

unsigned int MEM_INITIALIZER::get_tag_count(const std::string& tag)
{
    TAG_TABLE& tags = table();
    std::lock_guard<std::mutex> lock(tags.mutex);
    auto hit = tags.counts.find(tag);
    return hit == tags.counts.end() ? 0 : hit->second;
}

std::vector<std::string> MEM_INITIALIZER::get_registered_tags()
{
    TAG_TABLE& tags = table();
    std::lock_guard<std::mutex> lock(tags.mutex);
    std::vector<std::string> names;
    for (const auto& entry : tags.counts)
        names.push_back(entry.first);
    return names;
}
