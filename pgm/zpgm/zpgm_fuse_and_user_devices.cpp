// Processor boot fuses, BSDL import and user-defined device files: the
// framework's members over pgm/zpgm/fuse and pgm/zpgm/userdev.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "zpgm_fuse_option_file.h"
#include "zpgm_fuse_programmer.h"
#include "zpgm_user_devices.h"

bool ZPGM_FRAMEWORK::fuse_option_file(const std::string& file, std::string& device_name, HPS_FUSE_INFO_TYPE& info)
{
    return ZPGM_FUSE_OPTION_FILE::fuse_option_file(file, device_name, info);
}

bool ZPGM_FRAMEWORK::fuse_programing(const std::string& cable, unsigned position, HPS_FUSE_INFO_TYPE info,
                                     const PGM_DEVICE* device)
{
    return ZPGM_FUSE_PROGRAMMER::fuse_programing(cable, position, std::move(info), device);
}

bool ZPGM_FRAMEWORK::program_fuse_elements()
{
    bool all = true;
    for (HPS_FUSE_BURN_ELEMENT_TYPE& entry : m_fuse_elements)
    {
        zpgm_post(MSG_ZPGM::I::FILE_TEXT(entry.file, entry.device->get_name(), int(entry.position + 1)));
        // The entry's key goes with the copy handed over, which wipes it.
        all = fuse_programing(m_cable_name, entry.position, std::move(entry.info), entry.device) && all;
        entry.info.release_key();
    }
    return all;
}

bool ZPGM_FRAMEWORK::import_bsdl()
{
    return ZPGM_USER_DEVICES::import_bsdl(m_bsdl_zud_path);
}

bool ZPGM_FRAMEWORK::import_export_zud()
{
    return ZPGM_USER_DEVICES::import_export_zud(m_bsdl_zud_path, m_import_zud);
}
