#include "threads.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

typedef int (*PROBE_ANSWER)(int);
typedef int (*CALLER_LOAD)();

std::string tests_folder()
{
    return gen_get_module_path();
}

TEST(ThrModuleLoader, LoadsABareDllNameFromTheLibrariesBesideTheProgram)
{
    ASSERT_EQ(thr_drl_is_loadable("drl_probe.dll"), 1) << thr_drl_get_error();
    THR_DRL_HANDLE module = thr_drl_load("drl_probe.dll");
    ASSERT_NE(module, nullptr) << thr_drl_get_error();
    EXPECT_EQ(fs::path(thr_drl_resolve("drl_probe.dll", nullptr)), fs::path(THREADS_PROBE_MODULE).lexically_normal());

    PROBE_ANSWER answer = reinterpret_cast<PROBE_ANSWER>(thr_drl_find_function(module, "drl_probe_answer"));
    ASSERT_NE(answer, nullptr) << thr_drl_get_error();
    EXPECT_EQ(answer(20), 41);

    EXPECT_TRUE(thr_drl_unload(module));
    EXPECT_FALSE(thr_drl_unload(module));
}

TEST(ThrModuleLoader, MapsTheSuitesModuleNamesToSharedObjectNames)
{
    struct CASE
    {
        const char* name;
        const char* file;
    } cases[] = {
        // Names of modules outside the suite's build, so none is found in
        // the library folder first.
        {"nowhere_dialogs.dll", "libnowhere_dialogs.so"},
        {"NOWHERE_DIALOGS.DLL", "libNOWHERE_DIALOGS.so"},
        {"nowhere_dialogs", "libnowhere_dialogs.so"},
        {"libjtag_outside_cable.so", "libjtag_outside_cable.so"},
        {"libz.so.1", "libz.so.1"},
    };
    for (const CASE& c : cases)
    {
        fs::path resolved = thr_drl_resolve(c.name, nullptr);
        EXPECT_EQ(resolved.filename(), c.file) << c.name;
        EXPECT_EQ(resolved.parent_path(), fs::path(tests_folder())) << c.name;
    }
    EXPECT_EQ(thr_drl_resolve("", nullptr), "");
}

TEST(ThrModuleLoader, AMissingModuleGivesTheLoadersErrorText)
{
    EXPECT_EQ(thr_drl_is_loadable("no_such_module.dll"), 0);
    EXPECT_EQ(thr_drl_load("no_such_module.dll"), nullptr);
    std::string error = thr_drl_get_error();
    EXPECT_NE(error.find("no_such_module.dll"), std::string::npos) << error;
    EXPECT_NE(error.find(tests_folder() + "/libno_such_module.so"), std::string::npos) << error;
    EXPECT_NE(error.find("/lib/libno_such_module.so"), std::string::npos) << error;
}

TEST(ThrModuleLoader, SearchesBesideTheCallingModuleAndNotBesideTheProgram)
{
    std::string caller_path = std::string(THREADS_TEST_MODULE_DIR) + "/libdrl_caller.so";
    THR_DRL_HANDLE caller = thr_drl_load(caller_path.c_str());
    ASSERT_NE(caller, nullptr) << thr_drl_get_error();
    CALLER_LOAD load_sibling = reinterpret_cast<CALLER_LOAD>(thr_drl_find_function(caller, "drl_caller_load_sibling"));
    ASSERT_NE(load_sibling, nullptr) << thr_drl_get_error();
    EXPECT_EQ(load_sibling(), 42);

    // The program itself lies elsewhere, so the same bare name is not found.
    EXPECT_EQ(thr_drl_load("drl_sibling.dll"), nullptr);
    EXPECT_TRUE(thr_drl_unload(caller));
}

TEST(ThrModuleLoader, NeverLooksInTheWorkingFolder)
{
    fs::path folder = fs::temp_directory_path() / ("drl_cwd_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(THREADS_PROBE_MODULE, folder / "libcwd_only.so", fs::copy_options::overwrite_existing);
    fs::path before = fs::current_path();
    fs::current_path(folder);

    EXPECT_EQ(thr_drl_load("cwd_only.dll"), nullptr);
    EXPECT_EQ(thr_drl_is_loadable("cwd_only.dll"), 0);
    // Named as a path, the same file is the caller's choice and loads.
    THR_DRL_HANDLE named = thr_drl_load("./libcwd_only.so");
    EXPECT_NE(named, nullptr) << thr_drl_get_error();
    thr_drl_unload(named);

    fs::current_path(before);
    fs::remove_all(folder);
}

TEST(ThrModuleLoader, RefusesAFileThatIsNoSharedObject)
{
    fs::path fake = fs::temp_directory_path() / ("libdrl_fake_" + std::to_string(getpid()) + ".so");
    std::ofstream(fake) << "not a module, just text that is long enough to fill an ELF header's worth of bytes";

    EXPECT_EQ(thr_drl_is_loadable(fake.c_str()), 0);
    EXPECT_NE(std::string(thr_drl_get_error()).find(fake.string()), std::string::npos) << thr_drl_get_error();
    EXPECT_EQ(thr_drl_load(fake.c_str()), nullptr);
    EXPECT_NE(std::string(thr_drl_get_error()).find(fake.string()), std::string::npos) << thr_drl_get_error();
    fs::remove(fake);
}

TEST(ThrModuleLoader, AMissingFunctionOrHandleGivesNullAndATellingError)
{
    THR_DRL_HANDLE module = thr_drl_load("drl_probe.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(thr_drl_find_function(module, "no_such_export"), nullptr);
    EXPECT_NE(std::string(thr_drl_get_error()).find("no_such_export"), std::string::npos);
    thr_drl_unload(module);

    EXPECT_EQ(thr_drl_find_function(nullptr, "drl_probe_answer"), nullptr);
    EXPECT_EQ(thr_drl_find_function(module, "drl_probe_answer"), nullptr);  // unloaded
    EXPECT_FALSE(thr_drl_unload(nullptr));
}

}  // namespace
