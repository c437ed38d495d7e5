// Path helpers of the generator: separators, folder and file joins, tests
// below the working folder, the suite's predefined folders, and removing and
// copying files. Files are removed and copied through the file-system
// library, so no character of a name can change what runs.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "genutil.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

std::string PGMD_PLTV_GENERATOR::make_sure_folder_with_seperator(std::string folder)
{
    const std::string::size_type count = folder.size();
    PGMD_GENERATOR_CHECK(count > 0, "count > 0");
    const char last = folder.back();
    if (last == PGMD_LINUX_FOLDER_SEPERATOR[0] || last == PGMD_WIN_FOLDER_SEPERATOR[0])
        return folder;
    const std::string::size_type win_index = folder.rfind(PGMD_WIN_FOLDER_SEPERATOR);
    const std::string::size_type linux_index = folder.rfind(PGMD_LINUX_FOLDER_SEPERATOR);
    if (win_index != std::string::npos)
    {
        PGMD_GENERATOR_CHECK(linux_index == std::string::npos, "linux_index == STL_STRING::npos");
        return folder + PGMD_WIN_FOLDER_SEPERATOR;
    }
    PGMD_GENERATOR_CHECK(linux_index != std::string::npos, "No folder seperator");
    return folder + PGMD_LINUX_FOLDER_SEPERATOR;
}

std::string PGMD_PLTV_GENERATOR::make_folder_with_seperator(std::string folder, std::string subfolder)
{
    return make_sure_folder_with_seperator(make_sure_folder_with_seperator(folder) + subfolder);
}

std::string PGMD_PLTV_GENERATOR::make_folder_file(std::string folder, std::string subfolder, std::string file)
{
    return make_folder_with_seperator(folder, subfolder) + file;
}

bool PGMD_PLTV_GENERATOR::dir_exist_relative_to_current_project(std::string name)
{
    return FIO_FILE_SYSTEM::exists(make_sure_folder_with_seperator(FIO_FILE_SYSTEM::get_current_directory()) + name);
}

bool PGMD_PLTV_GENERATOR::file_exist_in_dir_relative_to_current_project(std::string folder, std::string file)
{
    return FIO_FILE_SYSTEM::exists(make_folder_file(FIO_FILE_SYSTEM::get_current_directory(), folder, file));
}

std::string PGMD_PLTV_GENERATOR::make_sure_path_compatible_with_perl(std::string path)
{
    std::replace(path.begin(), path.end(), PGMD_WIN_FOLDER_SEPERATOR[0], PGMD_LINUX_FOLDER_SEPERATOR[0]);
    return path;
}

std::string PGMD_PLTV_GENERATOR::get_zentrel_path(PGMD_ZENTREL_PATH_TYPE type)
{
    if (type == PGMD_ZENTREL_DEVICE_DB_PATH)
        return make_sure_folder_with_seperator(gen_get_device_db_fullpath());
    if (type == PGMD_ZENTREL_UNSHIPPED_DATA_PATH)
        return make_sure_folder_with_seperator(gen_get_unshipped_data_fullpath());
    PGMD_GENERATOR_FAIL("Invalid Zentrel predefined path");
}

void PGMD_PLTV_GENERATOR::remove_file(std::string path)
{
    // A folder named with its separator would be followed when it is a link:
    // the link goes, never what it points to.
    while (path.size() > 1 && path.back() == PGMD_LINUX_FOLDER_SEPERATOR[0])
        path.pop_back();
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

bool PGMD_PLTV_GENERATOR::copy_file(std::string source, std::string target)
{
    std::error_code error;
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) && !error;
}
