/*
 * Sets up files and environment variables that point the simulated hardware and the per-user store
 * into one test's folder, and takes them away again. The constructor and destructor frame the
 * test; in between, the helpers write board and bench JSON and set the hardware list.
 */
#include "jtaglink_test_bench.h"

#include "jtaglink.h"
#include "jtaglink_password.h"
#include "jtaglink_user_store.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// The stream is a temporary, so the file is flushed and closed before the function returns.
void write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

}  // namespace

JTAGLINK_TEST_BENCH::JTAGLINK_TEST_BENCH(const std::string& folder) : m_folder(folder)
{
    // Test programs run their tests side by side: the per-user store is the
    // test's own.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    m_old_config = config ? config : "";
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    // Comes after XDG_CONFIG_HOME is set, so the store removed lies in the test's folder.
    std::remove(JTAGLINK_USER_STORE::path().c_str());
    setenv("ZENTREL_SIM_STATE", (folder + "/state").c_str(), 1);
    setenv("ZENTREL_SIM_BENCH", (folder + "/bench.json").c_str(), 1);
    bench("{}");
    vji_test_reset();
}

JTAGLINK_TEST_BENCH::~JTAGLINK_TEST_BENCH()
{
    vji_test_reset();
    std::remove(JTAGLINK_USER_STORE::path().c_str());
    // An empty text means there was nothing to restore, so the variable is removed and not set to
    // an empty value.
    if (m_old_config.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", m_old_config.c_str(), 1);
    unsetenv("ZENTREL_SIM_BENCH");
    unsetenv("ZENTREL_SIM_BOARDS");
    unsetenv("ZENTREL_SIM_STATE");
}

std::string JTAGLINK_TEST_BENCH::board(const std::string& name, const std::string& cable)
{
    const std::string path = m_folder + "/" + name + ".json";
    write(path, "{\"name\": \"" + name + "\", \"cable\": " + cable +
                    ", \"devices\": [{\"name\": \"GEN6\", \"model\": \"generic\", \"idcode\": \"0x1A2B3EFD\","
                    " \"ir_length\": 6}]}");
    return path;
}

void JTAGLINK_TEST_BENCH::list(const std::string& entries)
{
    setenv("ZENTREL_SIM_BOARDS", entries.c_str(), 1);
}

void JTAGLINK_TEST_BENCH::bench(const std::string& text)
{
    write(m_folder + "/bench.json", text);
}

// The boards and `more` are pasted in as raw JSON, so `more` has to begin with its own comma.
std::string JTAGLINK_TEST_BENCH::server(const std::string& name, const std::string& password,
                                        const std::string& boards, const std::string& more)
{
    const std::string salt = jtaglink_new_salt();
    return "{\"name\": \"" + name + "\", \"salt\": \"" + salt + "\", \"hash\": \"" +
           jtaglink_password_hash(password, salt) + "\", \"boards\": [" + boards + "]" + more + "}";
}
