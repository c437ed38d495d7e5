#include "genutil.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string env_or_empty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::atomic<bool> g_is_qt{false};

std::mutex g_program_folder_mutex;
std::string g_test_program_folder;

}  // namespace

std::string gen_get_module_filename()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string gen_get_module_path()
{
    {
        std::lock_guard<std::mutex> lock(g_program_folder_mutex);
        if (!g_test_program_folder.empty())
            return g_test_program_folder;
    }
    return fs::path(gen_get_module_filename()).parent_path().string();
}

void gen_test_set_program_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_program_folder_mutex);
    g_test_program_folder = folder;
}

std::string gen_get_install_path()
{
    std::string root = env_or_empty("ZENTREL_ROOTDIR");
    if (!root.empty())
        return root;
    return fs::path(gen_get_module_path()).parent_path().string();
}

std::string gen_get_temp_path()
{
    std::string folder = env_or_empty("TMPDIR");
    return folder.empty() ? std::string("/tmp") : folder;
}

std::string gen_create_temp_file_with_extension(const std::string& folder,
                                                 const std::string& prefix,
                                                 const std::string& extension)
{
    std::string pattern = folder + "/" + prefix + "XXXXXX" + extension;
    int descriptor = mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (descriptor < 0)
        return std::string();
    close(descriptor);
    return pattern;
}

std::string gen_get_device_db_fullpath()
{
    std::string root = env_or_empty("ZENTREL_DEVICE_DB");
    return root.empty() ? gen_get_install_path() + "/devdb" : root;
}

std::string gen_get_unshipped_data_fullpath()
{
    std::string root = env_or_empty("ZENTREL_UNSHIPPED_DATA");
    return root.empty() ? gen_get_install_path() + "/unshipped" : root;
}

bool gen_get_is_qt()
{
    return g_is_qt;
}

void gen_set_is_qt(bool on)
{
    g_is_qt = on;
}

bool gen_get_is_zentrel_exe()
{
    std::string name = fs::path(gen_get_module_filename()).filename().string();
    return name.rfind("zentrel_", 0) == 0 || name == "pfgw" || name.rfind("tova2-", 0) == 0;
}

unsigned GEN_MACHINE_INFO::get_logical_cpu_count()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<unsigned>(count) : 0;
}
