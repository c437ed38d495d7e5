#include "pfg_msgs.h"

#include <cstdarg>

namespace {

const unsigned int PFG_MSG_IDS[] = {
    PFG_FILE_IO_ERROR_ID,          PFG_CORRUPTED_FILE_WITH_REASON_ID,
    PFG_PFG_SUCCESSFULLY_SAVED_ID, PFG_SETTINGS_CHECK_ERROR_ID,
    PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID, PFG_CAN_NOT_GENERATE_ID,
    PFG_INTEGRITY_CHECK_ERROR_ID,  PFG_OUTPUT_DIRECTORY_DOES_NOT_EXISTS_ID,
    PFG_GENERIC_ERROR_ID,
};
const MSG_POST_TYPE PFG_MSG_ID_TYPES[] = {
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO,  MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
};
static_assert(std::size(PFG_MSG_IDS) == std::size(PFG_MSG_ID_TYPES));
const MSG_ID_REGISTRAR pfg_msg_id_registrar(PFG_MSG_IDS, PFG_MSG_ID_TYPES, unsigned(std::size(PFG_MSG_IDS)));

bool suppressed(unsigned int id)
{
    return MSG_INDEX::get_default_index().is_suppressed(id);
}

}  // namespace

MSG_E* MSG_PFG::E::FILE_IO_ERROR(const std::string& file)
{
    return msg_new<MSG_E>(PFG_FILE_IO_ERROR_ID, "Can't save or open file %1!s!/EPFG_FILE_IO_ERROR", file.c_str());
}

MSG_E* MSG_PFG::E::CORRUPTED_FILE_WITH_REASON(const std::string& file, const std::string& reason)
{
    return msg_new<MSG_E>(PFG_CORRUPTED_FILE_WITH_REASON_ID,
                          "File %1!s! is corrupted. %2!s!/EPFG_CORRUPTED_FILE_WITH_REASON", file.c_str(),
                          reason.c_str());
}

MSG_E* MSG_PFG::E::SETTINGS_CHECK_ERROR(const std::string& text)
{
    return msg_new<MSG_E>(PFG_SETTINGS_CHECK_ERROR_ID,
                          "Detected Vavarivurir Ivuz Edavivizi settings error: %1!s!/EPFG_SETTINGS_CHECK_ERROR",
                          text.c_str());
}

MSG_E* MSG_PFG::E::INTEGRITY_CHECK_ERROR(const std::string& text)
{
    return msg_new<MSG_E>(PFG_INTEGRITY_CHECK_ERROR_ID,
                          "The programming file integrity check failed. %1!s!/EPFG_INTEGRITY_CHECK_ERROR", text.c_str());
}

MSG_E* MSG_PFG::E::CAN_NOT_GENERATE(const std::string& file)
{
    return msg_new<MSG_E>(PFG_CAN_NOT_GENERATE_ID, "Cannot generate programming file %1!s!/EPFG_CAN_NOT_GENERATE",
                          file.c_str());
}

MSG_E* MSG_PFG::E::OUTPUT_DIRECTORY_DOES_NOT_EXISTS(const std::string& directory)
{
    return msg_new<MSG_E>(PFG_OUTPUT_DIRECTORY_DOES_NOT_EXISTS_ID,
                          "Output directory \"%1!s!\" doesn't exists. Please specify a valid output "
                          "directory./EPFG_OUTPUT_DIRECTORY_DOES_NOT_EXISTS",
                          directory.c_str());
}

MSG_E* MSG_PFG::E::GENERIC_ERROR(const std::string& file, const std::string& reason)
{
    return msg_new<MSG_E>(PFG_GENERIC_ERROR_ID, "Can't generate programming file %1!s! - %2!s!./EPFG_GENERIC_ERROR",
                          file.c_str(), reason.c_str());
}

MSG_W* MSG_PFG::W::FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE(const std::string& extension)
{
    if (suppressed(PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID))
        return new MSG_W_NULL();
    return msg_new<MSG_W>(PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID,
                          "Cannot generate Vavarivurir Ivuz Edavivizi Setup File (.pfg) for output file type %1!s!. "
                          "The output file type can only be supported through the -c or --convert command option. "
                          "Remove --save command option to avoid this "
                          "warning./WPFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE",
                          extension.c_str());
}

MSG_I* MSG_PFG::I::PFG_SUCCESSFULLY_SAVED(const std::string& file)
{
    if (suppressed(PFG_PFG_SUCCESSFULLY_SAVED_ID))
        return new MSG_I_NULL();
    return msg_new<MSG_I>(PFG_PFG_SUCCESSFULLY_SAVED_ID,
                          "Saved Vavarivurir Ivuz Edavivizi Setup File %1!s!/IPFG_PFG_SUCCESSFULLY_SAVED", file.c_str());
}

void pfg_common_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PFG_COMMON", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
