// Extensions, paths, folder creation and wildcard searches of PGM_COMMON.
#include "pgm_common_export.h"
#include "pgm_common_report.h"
#include "pgm_common_text.h"

#include "filepaths.h"
#include "genutil.h"
#include "memtrack.h"

#include <cstring>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

std::string normalised(std::string path)
{
    PGM_COMMON::change_folder_slash(path);
    return path;
}

std::string with_slash(const std::string& folder)
{
    return pgm_ends_with(folder, "/") ? folder : folder + "/";
}

// Keeps the candidates that are folders, each with its closing "/".
PGM_STRING_LIST existing_folders(const PGM_STRING_LIST& candidates)
{
    PGM_STRING_LIST folders;
    for (const std::string& candidate : candidates)
        if (FIO_FILE_SYSTEM::exists(candidate + "/"))
            folders.push_back(candidate + "/");
    return folders;
}

}  // namespace

const char* PGM_COMMON::get_extension(const char* path)
{
    if (!path || !*path)
        return nullptr;
    const char* at = path + std::strlen(path) - 1;
    while (at > path && *at != '.' && *at != '/' && *at != '\\')
        --at;
    return *at == '.' ? at : nullptr;
}

std::string PGM_COMMON::change_extension(std::string filename, std::string src_extension, std::string des_extension)
{
    PGM_COMMON_CHECK(!filename.empty() && !src_extension.empty() && !des_extension.empty(),
                     "filename.size() && src_extension.size() && des_extension.size()");
    if (filename.size() <= src_extension.size() || !pgm_ends_with(filename, src_extension))
        return std::string();
    return filename.substr(0, filename.size() - src_extension.size()) + des_extension;
}

QWORD PGM_COMMON::match_extension(std::string path, PGM_STRING_LIST extension)
{
    PGM_COMMON_CHECK(extension.size() <= 64, "extension.size() <= 64");
    const bool has_extension = get_extension(path.c_str()) != nullptr;
    if (extension.empty())
        return has_extension ? 0 : 1;
    if (!has_extension)
        return 0;
    for (size_t i = 0; i < extension.size(); ++i)
    {
        const std::string& e = extension[i];
        PGM_COMMON_CHECK(!e.empty() && e[0] == '.', "e.size() > 0 && e.at(0) == '.'");
        if (pgm_ends_with(path, e))
            return QWORD(1) << i;
    }
    return 0;
}

bool PGM_COMMON::match_file_extension(std::string path1, std::string path2)
{
    const char* extension1 = get_extension(path1.c_str());
    const char* extension2 = get_extension(path2.c_str());
    return extension1 && extension2 && std::strcmp(extension1, extension2) == 0;
}

bool PGM_COMMON::check_extension(std::string filepath, std::string extension)
{
    PGM_COMMON_CHECK(!filepath.empty() && !extension.empty(), "!filepath.empty() && !extension.empty()");
    const std::string dotted = stl_tolower(std::string(".").append(extension));
    return filepath.size() > dotted.size() && pgm_ends_with(stl_tolower(filepath), dotted);
}

void PGM_COMMON::change_folder_slash(std::string& path)
{
    std::string result;
    result.reserve(path.size());
    for (char c : path)
    {
        char slash_or_c = c == '\\' ? '/' : c;
        if (!(slash_or_c == '/' && !result.empty() && result.back() == '/'))
            result += slash_or_c;
    }
    path = result;
}

void PGM_COMMON::remove_backward_folder(std::string& path)
{
    change_folder_slash(path);
    for (size_t at = path.find("/.."); at != std::string::npos; at = path.find("/.."))
    {
        size_t folder = at == 0 ? std::string::npos : path.rfind('/', at - 1);
        if (folder != std::string::npos)
            path.erase(folder, at + 3 - folder);
        else if (at == 0)
            path.erase(0, 3);  // the root's parent is the root
        else
            path.erase(0, std::min(path.size(), at + 4));  // "first/../": a relative path loses its first folder
    }
}

std::string PGM_COMMON::get_filename(std::string path)
{
    return FIO_PATH(path).filename();
}

void PGM_COMMON::get_folder_and_filename(std::string filepath, std::string& folder, std::string& filename)
{
    PGM_COMMON_CHECK(!filepath.empty(), "!filepath.empty()");
    const std::string path = normalised(filepath);
    size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    filename = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path[0] == '/' && folder.empty())
        folder.assign(1, '/');
}

std::string PGM_COMMON::pgm_get_bin_directory()
{
    return gen_get_module_path();
}

std::string PGM_COMMON::create_folder(std::string path)
{
    if (path.empty())
        return std::string();
    // A relative path goes below the working folder as the file system names
    // it: a '\' in the working folder's own name is part of that name, not a
    // separator, so only the given text's separators are made uniform and
    // only the folders below the working folder are made.
    const std::string working = FIO_FILE_SYSTEM::get_current_directory();
    std::string full;
    size_t first = 0;
    if (normalised(path)[0] != '/' && !working.empty())
    {
        FIO_PATH below("/" + normalised(path));
        below.become_simplified();
        full = working + static_cast<std::string>(below);
        first = working.size();
    }
    else
    {
        FIO_PATH absolute(path);
        absolute.become_absolute(std::string());
        full = normalised(absolute.fullpath());
    }
    for (size_t slash = full.find('/', first); slash != std::string::npos; slash = full.find('/', slash + 1))
    {
        std::string prefix = full.substr(0, slash + 1);
        if (!FIO_FILE_SYSTEM::exists(prefix) && !FIO_FILE_SYSTEM::create(prefix))
            PGM_COMMON_FAIL_FORMAT("Not able to create folder: %s", prefix.c_str());
    }
    return full;
}

PGM_STRING_LIST PGM_COMMON::find_filenames(std::string filepath)
{
    PGM_COMMON_CHECK(!filepath.empty(), "!filepath.empty()");
    const std::string pattern = normalised(filepath);
    PGM_STRING_LIST names;
    if (!is_wildcard(pattern))
    {
        std::string folder, filename;
        get_folder_and_filename(pattern, folder, filename);
        names.push_back(filename);
        return names;
    }
    _finddata_t record;
    long handle = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &record);
    if (handle == -1)
        return names;
    do
        names.push_back(record.name);
    while (FIO_FILE_SYSTEM::findnext(handle, &record) == 0);
    FIO_FILE_SYSTEM::findclose(handle);
    return names;
}

PGM_STRING_LIST PGM_COMMON::find_folders(std::string path)
{
    PGM_COMMON_CHECK(!path.empty(), "!filepath.empty()");
    path = normalised(path);
    if (!is_wildcard(path))
        return PGM_STRING_LIST{with_slash(path)};
    const std::string root = path[0] == '/' ? "/" : "";
    PGM_STRING_LIST folder_names = split_string(path, "/", true, false, DWORD(-1), {}, "", true);
    PGM_COMMON_CHECK(!folder_names.empty(), "folder_names.size()");

    PGM_STRING_LIST folders{root};
    for (const std::string& name : folder_names)
    {
        // A level that matches no folder leaves nothing to search below it.
        if (folders.empty())
            break;
        PGM_STRING_LIST candidates;
        for (const std::string& folder : folders)
            for (const std::string& found : find_filenames(folder + name))
                candidates.push_back(folder + found);
        folders = existing_folders(candidates);
    }
    return folders;
}

PGM_STRING_LIST PGM_COMMON::find_files(std::string filepath, bool include_folders)
{
    PGM_COMMON_CHECK(!filepath.empty(), "!filepath.empty()");
    std::string folder, filename;
    get_folder_and_filename(filepath, folder, filename);
    PGM_STRING_LIST found;
    if (!folder.empty())
    {
        // A folder part that matches no folder matches no file either.
        for (const std::string& f : find_folders(folder))
        {
            if (filename.empty())
                found.push_back(f);
            else
                for (const std::string& name : find_filenames(f + filename))
                    found.push_back(f + name);
        }
    }
    else if (!filename.empty())
        found = find_filenames(filename);

    PGM_STRING_LIST result;
    for (const std::string& file : found)
    {
        PGM_COMMON_CHECK(!file.empty(), "!file.empty()");
        if (pgm_ends_with(file, "/"))
        {
            if (include_folders)
                result.push_back(file);
        }
        else if (FIO_FILE_SYSTEM::exists(file + "/"))
        {
            if (include_folders)
                result.push_back(file + "/");
        }
        else
            result.push_back(file);
    }
    return result;
}

bool PGM_COMMON::find_files(std::string filepath, PGM_STRING_LIST& list, bool include_folders)
{
    PGM_STRING_LIST found = find_files(filepath, include_folders);
    list.insert(list.end(), found.begin(), found.end());
    return !found.empty();
}
