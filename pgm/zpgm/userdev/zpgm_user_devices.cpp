#include "zpgm_user_devices.h"

#include "zpgm_msgs.h"

#include "filepaths.h"
#include "progdata.h"

namespace {

bool failed(MSG_E* message)
{
    zpgm_post(message);
    return false;
}

bool exists_or_post(const std::string& path)
{
    return FIO_FILE_SYSTEM::exists(path) || failed(MSG_ZPGM::E::FILE_DOES_NOT_EXIST(FIO_PATH(path).fullpath()));
}

}  // namespace

bool ZPGM_USER_DEVICES::import_bsdl(const std::string& path)
{
    // The reader and the store post their own messages.
    return exists_or_post(path) && PGMIO_BSDL().parsing_bsdl(path) == PGMIO_BSDL_DEFINED && PGM_USER_DEVICE_STORE::save();
}

bool ZPGM_USER_DEVICES::import_export_zud(const std::string& path, bool import_zud)
{
    if (import_zud)
    {
        if (!exists_or_post(path))
            return false;
        if (!PGMIO_CDF::read_usr_parts(path))
            return failed(MSG_ZPGM::E::IMPORT_EXPORT_ZUD_FAIL("import"));
        return PGM_USER_DEVICE_STORE::save();
    }
    // An export of a store that could not be read would hold none of its
    // devices: the read's message was posted when the store was loaded.
    if (PGM_USER_DEVICE_STORE::refused())
        return failed(MSG_ZPGM::E::IMPORT_EXPORT_ZUD_FAIL("export"));
    FIO_PATH zud(path);
    zud.extension(FIO_EXTENSION_TYPE(ZUD_FILE_TYPE));
    return PGMIO_CDF::write_usr_parts(zud) || failed(MSG_ZPGM::E::IMPORT_EXPORT_ZUD_FAIL("export"));
}
