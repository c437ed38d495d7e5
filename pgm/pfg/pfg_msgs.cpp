/*
 * Builds the generator's user messages and writes its debug lines. Loading the library runs two
 * file-level objects that set the memory tag and register the two parallel tables of numbers and
 * types. After that each catalog function stands alone: it pairs a number with a text, hands over
 * the inserts as C strings and returns a new heap object without posting it. Warning and
 * information functions first ask the default message index about suppression, while error, O and
 * YN functions go straight to the message. The debug functions bypass the catalog and its numbers
 * altogether.
 */
#include "pfg_msgs.h"

#include "memtrack.h"

#include <cstdarg>

// Entry i here belongs to entry i of pfg_msg_id_types, so a number is inserted at the same
// position in both. For example, index 6 is the setup-file warning and index 6 of the types is
// MSG_POST_TYPE_WARNING. PFG_MSG_ID_COUNT must grow with them: too many entries fail to compile,
// but a forgotten one is silently filled with zero.
const unsigned int pfg_msg_ids[PFG_MSG_ID_COUNT] = {
    PFG_FILE_IO_ERROR_ID,          PFG_PFG_SUCCESSFULLY_SAVED_ID,          PFG_SETTINGS_CHECK_ERROR_ID,
    PFG_INTEGRITY_CHECK_ERROR_ID,  PFG_CORRUPTED_FILE_ID,                  PFG_CORRUPTED_FILE_WITH_REASON_ID,
    PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID,                      PFG_CAN_NOT_GENERATE_ID,
    PFG_AUTO_POPULATE_SHARED_PROPERTIES_ID, PFG_AUTO_INHERIT_SHARED_PROPERTIES_ID,
    PFG_OUTPUT_DIRECTORY_DOES_NOT_EXISTS_ID, PFG_GENERIC_ERROR_ID,           PFG_CUSTOM_DB_DIR_NOT_READ_ID,
};
// A missing entry at the end would become type 0, which is an error, so a new warning or
// information number would be registered with the wrong type and no compiler complaint.
const MSG_POST_TYPE pfg_msg_id_types[PFG_MSG_ID_COUNT] = {
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO,    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,   MSG_POST_TYPE_WARNING, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_INFO,  MSG_POST_TYPE_INFO,    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_WARNING,
};

namespace {

// The library's memory tag first, then its registration.
const MEM_INITIALIZER mem_initializer("PFG_COMMON");
// Objects of one source file are constructed in the order they are defined, so this line has to
// stay below mem_initializer. Both tables have constant initializers and are filled before either
// constructor runs.
const MSG_ID_REGISTRAR pfg_msg_id_registrar(pfg_msg_ids, pfg_msg_id_types, PFG_MSG_ID_COUNT);

// Asks the index at every call and caches nothing, so a change of the suppression setting counts
// from the next message on.
bool suppressed(unsigned int id)
{
    return MSG_INDEX::get_default_index().is_suppressed(id);
}

}  // namespace

// Inserts are numbered and typed: %1!s! is the first argument, taken as a C string. Hence the
// c_str() calls throughout, since a std::string cannot pass through such a format. The text ends
// in a slash, the kind letter and the message's name, a pattern that the other texts of the
// catalog follow too.
MSG_E* MSG_PFG::E::FILE_IO_ERROR(const std::string& file)
{
    return msg_new<MSG_E>(PFG_FILE_IO_ERROR_ID, "Can't save or open file %1!s!/EPFG_FILE_IO_ERROR", file.c_str());
}

MSG_E* MSG_PFG::E::CORRUPTED_FILE(const std::string& file)
{
    return msg_new<MSG_E>(PFG_CORRUPTED_FILE_ID, "File %1!s! is corrupted/EPFG_CORRUPTED_FILE", file.c_str());
}

// The reason is a sentence of its own and brings its own full stop: "a.sof" and "Bad header." give
// "File a.sof is corrupted. Bad header."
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

// Unlike CORRUPTED_FILE_WITH_REASON, the text adds the full stop itself, so the reason comes
// without one: "a.jic" and "disk full" give "Can't generate programming file a.jic - disk full."
MSG_E* MSG_PFG::E::GENERIC_ERROR(const std::string& file, const std::string& reason)
{
    return msg_new<MSG_E>(PFG_GENERIC_ERROR_ID, "Can't generate programming file %1!s! - %2!s!./EPFG_GENERIC_ERROR",
                          file.c_str(), reason.c_str());
}

MSG_W* MSG_PFG::W::FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE(const std::string& extension)
{
    // The test comes before msg_new, so a suppressed message is never formatted. The null object
    // has the return type's interface, which lets callers treat both results alike.
    if (suppressed(PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID))
        return new MSG_W_NULL();
    return msg_new<MSG_W>(PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID,
                          "Cannot generate Vavarivurir Ivuz Edavivizi Setup File (.pfg) for output file type %1!s!. "
                          "The output file type can only be supported through the -c or --convert command option. "
                          "Remove --save command option to avoid this "
                          "warning./WPFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE",
                          extension.c_str());
}

// The first argument is the configured folder, the second the path that could not be read; the two
// may differ.
MSG_W* MSG_PFG::W::CUSTOM_DB_DIR_NOT_READ(const std::string& directory, const std::string& unreadable)
{
    if (suppressed(PFG_CUSTOM_DB_DIR_NOT_READ_ID))
        return new MSG_W_NULL();
    return msg_new<MSG_W>(PFG_CUSTOM_DB_DIR_NOT_READ_ID,
                          "The custom flash database folder \"%1!s!\" of per-user setting 95 is not used: \"%2!s!\" "
                          "does not exist or can't be read/WPFG_CUSTOM_DB_DIR_NOT_READ",
                          directory.c_str(), unreadable.c_str());
}

MSG_I* MSG_PFG::I::PFG_SUCCESSFULLY_SAVED(const std::string& file)
{
    if (suppressed(PFG_PFG_SUCCESSFULLY_SAVED_ID))
        return new MSG_I_NULL();
    return msg_new<MSG_I>(PFG_PFG_SUCCESSFULLY_SAVED_ID,
                          "Saved Vavarivurir Ivuz Edavivizi Setup File %1!s!/IPFG_PFG_SUCCESSFULLY_SAVED", file.c_str());
}

MSG_I* MSG_PFG::I::AUTO_POPULATE_SHARED_PROPERTIES(const std::string& source, const std::string& target)
{
    if (suppressed(PFG_AUTO_POPULATE_SHARED_PROPERTIES_ID))
        return new MSG_I_NULL();
    return msg_new<MSG_I>(PFG_AUTO_POPULATE_SHARED_PROPERTIES_ID,
                          "Automatically pupolute latest signing settings from %1!s! to "
                          "%2!s!./IPFG_AUTO_POPULATE_SHARED_PROPERTIES",
                          source.c_str(), target.c_str());
}

MSG_I* MSG_PFG::I::AUTO_INHERIT_SHARED_PROPERTIES(const std::string& source, const std::string& target)
{
    if (suppressed(PFG_AUTO_INHERIT_SHARED_PROPERTIES_ID))
        return new MSG_I_NULL();
    return msg_new<MSG_I>(PFG_AUTO_INHERIT_SHARED_PROPERTIES_ID,
                          "Automatically inherit signing settings from %1!s! to %2!s!./IPFG_AUTO_INHERIT_SHARED_PROPERTIES",
                          source.c_str(), target.c_str());
}

MSG_O* MSG_PFG::O::MULTIPLE_BITSTREAMS_UNSUPPORTED(const std::string& mode)
{
    return msg_new<MSG_O>(PFG_MULTIPLE_BITSTREAMS_UNSUPPORTED_ID,
                          "The compiled configuration mode %1!s! does not support multiple "
                          "bitstreams/OPFG_MULTIPLE_BITSTREAMS_UNSUPPORTED",
                          mode.c_str());
}

// The order of arguments matters: first the file being added and its device, then the device
// already present. Swapping the devices still compiles but reverses the message.
MSG_O* MSG_PFG::O::MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED(const std::string& file, const std::string& device,
                                                         const std::string& existing_device)
{
    return msg_new<MSG_O>(PFG_MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED_ID,
                          "Failed to add %1!s! that contains bitstream of %2!s! device. The existing SOF contains "
                          "bitstream of %3!s! device and it does not support cross family cascaded "
                          "bitstream./OPFG_MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED",
                          file.c_str(), device.c_str(), existing_device.c_str());
}

MSG_O* MSG_PFG::O::DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS(const std::string& file, const std::string& device)
{
    return msg_new<MSG_O>(PFG_DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS_ID,
                          "Failed to add %1!s!. The target device %2!s! does not support programming files with "
                          "multiple bitstreams./OPFG_DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS",
                          file.c_str(), device.c_str());
}

MSG_O* MSG_PFG::O::FILE_PRECHECK_FAILED(const std::string& text)
{
    // The text goes in as an insert and not as the format, so a percent sign inside it is not
    // taken for an insert of its own.
    return msg_new<MSG_O>(PFG_FILE_PRECHECK_FAILED_ID, "%1!s!/OPFG_FILE_PRECHECK_FAILED", text.c_str());
}

MSG_YN* MSG_PFG::YN::OVERWRITE_OPTIONS()
{
    return msg_new<MSG_YN>(PFG_OVERWRITE_OPTIONS_ID,
                           "Option setting in SOF file is different with current option setting. Do you want to "
                           "overwrite it?/YNPFG_OVERWRITE_OPTIONS");
}

MSG_DEFINE_CATALOG_DEBUG(MSG_PFG, "PFG_COMMON")

void pfg_common_msg_debug(const char* format, ...)
{
    // These are printf formats, not the numbered inserts of the catalog. The arguments are
    // forwarded as a va_list, which must be closed with va_end before returning.
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PFG_COMMON", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}

void pfg_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PFG", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
