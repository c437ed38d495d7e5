// A deliverable builds its tables once when it is loaded and releases them
// when it is unloaded, and keeps its copy apart from every other
// deliverable's. The probe module has two units that include the tables and
// reports through the lifetime marks to the hook below.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "pgm_ddb_struct_auto_export.h"

namespace {
std::vector<PGM_DDB_TABLES_EVENT> probe_events;
}

// Called by the probe module's marks; this program exports it.
void pgm_ddb_probe_hook(PGM_DDB_TABLES_EVENT event)
{
    probe_events.push_back(event);
}

namespace {

using NAMES_FN = const std::string* (*)();

class PROBE
{
public:
    PROBE() : m_handle(dlopen(PGM_DDB_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL)) {}
    ~PROBE() { close(); }
    bool loaded() const { return m_handle != nullptr; }
    const std::string* names(const char* unit) const
    {
        const auto fn = reinterpret_cast<NAMES_FN>(dlsym(m_handle, unit));
        return fn ? fn() : nullptr;
    }
    void close()
    {
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
    }

private:
    void* m_handle;
};

bool probe_still_mapped()
{
    void* handle = dlopen(PGM_DDB_PROBE_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(TableLifetime, BuiltOnceAtLoadAndReleasedAtUnloadEveryTime)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        probe_events.clear();
        PROBE probe;
        ASSERT_TRUE(probe.loaded()) << dlerror();
        EXPECT_EQ(probe_events, (std::vector<PGM_DDB_TABLES_EVENT>{PGM_DDB_TABLES_BUILD_STARTED,
                                                                  PGM_DDB_TABLES_BUILT}));
        // Both units of the module read one copy, and not this program's.
        const std::string* a = probe.names("pgm_ddb_probe_names_a");
        const std::string* b = probe.names("pgm_ddb_probe_names_b");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, b);
        EXPECT_NE(a, PGM_COMMON_XML_ENUM_STRING.data());
        EXPECT_EQ(a[404], "PFG");
        EXPECT_EQ(a[405], "_MAX__");

        probe.close();
        EXPECT_EQ(probe_events,
                  (std::vector<PGM_DDB_TABLES_EVENT>{PGM_DDB_TABLES_BUILD_STARTED, PGM_DDB_TABLES_BUILT,
                                                     PGM_DDB_TABLES_RELEASE_STARTED,
                                                     PGM_DDB_TABLES_RELEASED}));
        EXPECT_FALSE(probe_still_mapped()) << "the module stayed in memory";
        // This program's own copy outlives the module's.
        EXPECT_EQ(PGM_COMMON_XML_ENUM_STRING[404], "PFG");
    }
}

}  // namespace
