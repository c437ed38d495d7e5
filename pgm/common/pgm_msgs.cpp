#include "pgm_msgs.h"
#include "pgm_common_export.h"
#include "pgm_common_report.h"

#include "memtrack.h"

#include <cstdarg>
#include <string>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

const unsigned int PGM_MSG_IDS[] = {17923, 18093, 18094, 18095};
const MSG_POST_TYPE PGM_MSG_ID_TYPES[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING, MSG_POST_TYPE_WARNING,
                                          MSG_POST_TYPE_WARNING};
MSG_ID_REGISTRAR g_id_registrar(PGM_MSG_IDS, PGM_MSG_ID_TYPES, 4);

// The two memory-content warnings carry the flag 1, set before their id.
MSG_W* make_warning(unsigned int id, bool flagged, const char* literal, ...)
{
    if (MSG_INDEX::get_default_index().is_suppressed(id))
        return new MSG_W_NULL(nullptr);
    MSG_W* message = new MSG_W(nullptr);
    va_list args;
    va_start(args, literal);
    message->fill_args(literal, args);
    va_end(args);
    if (flagged)
        message->set_flag(1);
    message->set_id(id);
    return message;
}

}  // namespace

MSG_O* MSG_PGM::O::HEX_FILE_CHECKSUM_ERROR(int line)
{
    return msg_new<MSG_O>(17920, "Checksum on line %1!d! does not match expected checksum/OPGM_HEX_FILE_CHECKSUM_ERROR",
                       line);
}

MSG_O* MSG_PGM::O::HEX_FILE_OVERLAP_ERROR(unsigned int address1, unsigned int address2)
{
    return msg_new<MSG_O>(17921,
                       "Data in HEX File overlaps between data blocks at address %1!X! and address "
                       "%2!X!/OPGM_HEX_FILE_OVERLAP_ERROR",
                       address1, address2);
}

MSG_O* MSG_PGM::O::INVALID_HEX_FILE(const std::string& file)
{
    return msg_new<MSG_O>(17922, "File %1!s! is not a valid Hexadecimal (Orbisk-Format) File/OPGM_INVALID_HEX_FILE",
                       file.c_str());
}

MSG_E* MSG_PGM::E::FILE_IO_ERROR(const std::string& file)
{
    return msg_new<MSG_E>(17923, "Can't save or open file %1!s!/EPGM_FILE_IO_ERROR", file.c_str());
}

MSG_E* MSG_PGM::E::FILE_TOO_LARGE(const std::string& file, unsigned long long limit)
{
    return msg_new<MSG_E>(17926, "File %1!s! is too large: its content would take more than %2!s! bytes/EPGM_FILE_TOO_LARGE",
                          file.c_str(), std::to_string(limit).c_str());
}

MSG_O* MSG_PGM::O::MIF_INVALID_CHAR(const std::string& file)
{
    return msg_new<MSG_O>(17924, "Found invalid character in MIF file %1!s!/OPGM_MIF_INVALID_CHAR", file.c_str());
}

MSG_O* MSG_PGM::O::INVALID_MIF_FILE(const std::string& file)
{
    return msg_new<MSG_O>(17925, "File %1!s! is not a valid Memory Initialization File/OPGM_INVALID_MIF_FILE",
                       file.c_str());
}

MSG_W* MSG_PGM::W::INIT_CONTENT_OVERFLOW(int depth, int flash_depth, const std::string& file)
{
    return make_warning(18093, true,
                        "Memory depth (%1!d!) in the Memory Initialization File \"%3!s!\" is larger than the flash "
                        "memory depth (%2!d!). Truncated remaining initial content value to fit flash memory. If you "
                        "do not want the remaining initial content value to be truncated, make sure the Memory "
                        "Initialization File contains the same memory depth values for the flash "
                        "memory./WPGM_INIT_CONTENT_OVERFLOW",
                        depth, flash_depth, file.c_str());
}

MSG_W* MSG_PGM::W::INIT_CONTENT_INSUFFICIENT(int depth, int flash_depth, const std::string& file)
{
    return make_warning(18094, true,
                        "Memory depth (%1!d!) in the Memory Initialization File \"%3!s!\" is less than the flash "
                        "memory depth (%2!d!). Make sure the Memory Initialization File contains the sufficient "
                        "memory depth values for the flash memory./WPGM_INIT_CONTENT_INSUFFICIENT",
                        depth, flash_depth, file.c_str());
}

MSG_W* MSG_PGM::W::REPORT_MAIL_FAILED(const std::string& reason)
{
    return make_warning(18095, false, "Report mail failed: %1!s!/WPGM_REPORT_MAIL_FAILED", reason.c_str());
}

void MSG_PGM::DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGM_COMMON", level, format, args);
    va_end(args);
}

void MSG_PGM::DEBUG_MSG(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGM_COMMON", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

void pgm_common_export_internal_error(const char* condition, const char* file, int line)
{
    pgm_common_internal_error(condition, file, line);
}
