#include "pgm_user_device_store.h"

#include "pgmio_cdf.h"

#include "settings.h"

#include <filesystem>

std::string PGM_USER_DEVICE_STORE::path()
{
    return (std::filesystem::path(cfg_get_user_ini_file_path()).parent_path() / "user_devices.zud").string();
}

bool PGM_USER_DEVICE_STORE::load()
{
    std::error_code error;
    if (!std::filesystem::exists(path(), error))
        return true;
    return PGMIO_CDF::read_usr_parts(path());
}

bool PGM_USER_DEVICE_STORE::save()
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path(), error);
    return PGMIO_CDF::write_usr_parts(path());
}
