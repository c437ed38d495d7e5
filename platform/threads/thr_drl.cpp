// Module loader: maps the suite's module names to shared objects found
// beside the calling module and loads them with the dynamic linker.
#include "threads.h"

#include "filepaths.h"
#include "genutil.h"

#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <link.h>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace {

thread_local std::string t_last_error;

// Handles given out and not yet released, with their load counts, so that a
// stale or foreign handle is refused instead of handed to the linker.
std::mutex g_handles_lock;
std::map<void*, unsigned> g_handles;

bool set_error(const std::string& text)
{
    t_last_error = text;
    return false;
}

bool ends_with(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string module_file_name(const std::string& name)
{
    std::string lower = stl_tolower(name);
    if (ends_with(lower, ".dll"))
        return "lib" + name.substr(0, name.size() - 4) + ".so";
    if (ends_with(lower, ".so") || lower.find(".so.") != std::string::npos)
        return name;
    return "lib" + name + ".so";
}

// An absolute form of the path; empty when the working folder, needed for a
// relative one, cannot be read.
fs::path absolute_or_empty(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::absolute(path, error);
    return error ? fs::path() : result.lexically_normal();
}

// The file of the module that holds the address; the running program when
// the address is in no shared object (or none is given).
fs::path module_of_address(const void* address)
{
    Dl_info info;
    struct link_map* map = nullptr;
    if (address && dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) && map &&
        map->l_name && map->l_name[0])
        return absolute_or_empty(map->l_name);
    return fs::path(gen_get_module_filename());
}

// Where a bare name may lie; none when the caller's folder is unknown, so a
// bare name never reaches the dynamic linker's own search.
std::vector<fs::path> candidates(const std::string& name, const void* caller_address)
{
    fs::path folder = module_of_address(caller_address).parent_path();
    if (!folder.is_absolute())
        return {};
    std::string file = module_file_name(name);
    std::vector<fs::path> found{(folder / file).lexically_normal()};
    fs::path beside = (folder / ".." / "lib" / file).lexically_normal();
    if (beside != found.front())
        found.push_back(beside);
    return found;
}

bool read_elf_header(const std::string& file, Elf64_Ehdr& header)
{
    std::string start;
    FIO_READ_ERROR refused;
    if (!fio_read_part(file, 0, sizeof(header), start, refused) || start.size() != sizeof(header))
        return false;
    std::memcpy(&header, start.data(), sizeof(header));
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0;
}

bool built_for_this_machine(const std::string& file)
{
    Elf64_Ehdr own;
    Elf64_Ehdr other;
    if (!read_elf_header(gen_get_module_filename(), own) || !read_elf_header(file, other))
        return false;
    return other.e_ident[EI_CLASS] == own.e_ident[EI_CLASS] && other.e_ident[EI_DATA] == own.e_ident[EI_DATA] &&
           other.e_machine == own.e_machine && other.e_type == ET_DYN;
}

bool check_present(const char* name, const std::string& file, const void* caller_address)
{
    if (!name || !name[0])
        return set_error("No module name given");
    if (file.empty())
        return set_error(std::string("Cannot find module ") + name + ": the folder to look in is unknown");
    // The dynamic linker is handed a regular file only.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (fio_check_input_file(file, size, refused))
        return true;
    std::string text = std::string("Cannot find module ") + name + ": no file ";
    if (std::strchr(name, '/'))
        return set_error(text + file);
    std::vector<fs::path> tried = candidates(name, caller_address);
    for (size_t i = 0; i < tried.size(); ++i)
        text += (i ? " or " : "") + tried[i].string();
    return set_error(text);
}

bool is_loadable_from(const char* name, const void* caller_address)
{
    std::string file = thr_drl_resolve(name, caller_address);
    if (!check_present(name, file, caller_address))
        return false;
    if (!built_for_this_machine(file))
        return set_error("Cannot load module " + file + ": not a shared object for this machine");
    return true;
}

THR_DRL_HANDLE load_from(const char* name, const void* caller_address)
{
    std::string file = thr_drl_resolve(name, caller_address);
    if (!check_present(name, file, caller_address))
        return nullptr;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* reason = dlerror();
        set_error("Cannot load module " + file + ": " + (reason ? reason : "unknown reason"));
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_handles_lock);
    ++g_handles[handle];
    return handle;
}

bool is_known(THR_DRL_HANDLE module)
{
    std::lock_guard<std::mutex> guard(g_handles_lock);
    return module && g_handles.count(module);
}

}  // namespace

std::string thr_drl_resolve(const char* name, const void* caller_address)
{
    if (!name || !name[0])
        return std::string();
    if (std::strchr(name, '/'))
        return absolute_or_empty(name).string();
    std::vector<fs::path> tried = candidates(name, caller_address);
    std::error_code error;
    for (const fs::path& file : tried)
        if (fs::exists(file, error))
            return file.string();
    return tried.empty() ? std::string() : tried.front().string();
}

// The return address tells which module called; these entry points must not
// be inlined into a caller of this library, where it would name another one.
__attribute__((noinline)) int thr_drl_is_loadable(const char* name)
{
    return is_loadable_from(name, __builtin_return_address(0)) ? 1 : 0;
}

__attribute__((noinline)) THR_DRL_HANDLE thr_drl_load(const char* name)
{
    return load_from(name, __builtin_return_address(0));
}

void* thr_drl_find_function(THR_DRL_HANDLE module, const char* name)
{
    if (!is_known(module))
    {
        set_error("Cannot find function: no loaded module given");
        return nullptr;
    }
    if (!name || !name[0])
    {
        set_error("Cannot find function: no function name given");
        return nullptr;
    }
    dlerror();
    void* function = dlsym(module, name);
    if (!function)
    {
        const char* reason = dlerror();
        set_error(std::string("Cannot find function ") + name + (reason ? std::string(": ") + reason : ""));
    }
    return function;
}

bool thr_drl_unload(THR_DRL_HANDLE module)
{
    {
        std::lock_guard<std::mutex> guard(g_handles_lock);
        auto entry = g_handles.find(module);
        if (!module || entry == g_handles.end())
            return set_error("Cannot unload: no loaded module given");
        if (--entry->second == 0)
            g_handles.erase(entry);
    }
    if (dlclose(module) != 0)
    {
        const char* reason = dlerror();
        return set_error(std::string("Cannot unload module: ") + (reason ? reason : "unknown reason"));
    }
    return true;
}

const char* thr_drl_get_error()
{
    return t_last_error.c_str();
}
