/*
 * Answers version queries from the newest entry of a mutex-guarded stack, or from the build's
 * constants while it is empty; test objects push an entry when made.
 */
#include "version.h"

#include <mutex>
#include <vector>
#include <optional>

namespace {

struct VERSION_OVERRIDE
{
    std::string text;
    unsigned index_number;
};

std::mutex g_lock;
// Overrides nest: the newest one holds until it goes away.
std::vector<VERSION_OVERRIDE> g_overrides;

}  // namespace

std::string ver_get_version()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return !g_overrides.empty() ? g_overrides.back().text : std::string(ZENTREL_VERSION_TEXT);
}

unsigned ver_get_current_version_index_number()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_overrides.empty())
        return g_overrides.back().index_number;
    // Build 5 with service pack 2 gives (5 << 8) | 2 = 0x502.
    return (unsigned(ZENTREL_BUILD_NUMBER) << 8) | unsigned(ZENTREL_SERVICE_PACK);
}

VER_TEST_OVERRIDE::VER_TEST_OVERRIDE(const std::string& version_text, unsigned index_number)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_overrides.push_back(VERSION_OVERRIDE{version_text, index_number});
}

VER_TEST_OVERRIDE::~VER_TEST_OVERRIDE()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Drops the top entry, whoever pushed it, so overrides must end in reverse order of their
    // making.
    g_overrides.pop_back();
}
