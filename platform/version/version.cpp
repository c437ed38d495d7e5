#include "version.h"

#include <mutex>
#include <optional>

namespace {

struct VERSION_OVERRIDE
{
    std::string text;
    unsigned index_number;
};

std::mutex g_lock;
std::optional<VERSION_OVERRIDE> g_override;

}  // namespace

std::string ver_get_version()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_override ? g_override->text : std::string(ZENTREL_VERSION_TEXT);
}

unsigned ver_get_current_version_index_number()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_override)
        return g_override->index_number;
    return (unsigned(ZENTREL_BUILD_NUMBER) << 8) | unsigned(ZENTREL_SERVICE_PACK);
}

VER_TEST_OVERRIDE::VER_TEST_OVERRIDE(const std::string& version_text, unsigned index_number)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_override = VERSION_OVERRIDE{version_text, index_number};
}

VER_TEST_OVERRIDE::~VER_TEST_OVERRIDE()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_override.reset();
}
