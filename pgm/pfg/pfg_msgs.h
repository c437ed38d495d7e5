// The generator's message catalog MSG_PFG. Its one source is compiled into
// libpfg_core and into the generator window library libpfgen_gui; each
// library registers the catalog's thirteen error, warning and information
// numbers when it is loaded. The window library's copy is hidden
// (PFGEN_GUI_BUILD), so its calls never bind to the core library's copy and
// both registrations live as long as their own library. The O and YN
// messages are shown by the caller and never registered.
#pragma once

#include "messaging.h"

#include <string>

constexpr unsigned int PFG_FILE_IO_ERROR_ID = 19478;
constexpr unsigned int PFG_CORRUPTED_FILE_ID = 19495;
constexpr unsigned int PFG_CORRUPTED_FILE_WITH_REASON_ID = 19504;
constexpr unsigned int PFG_PFG_SUCCESSFULLY_SAVED_ID = 19515;
constexpr unsigned int PFG_SETTINGS_CHECK_ERROR_ID = 19516;
constexpr unsigned int PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID = 19855;
constexpr unsigned int PFG_CAN_NOT_GENERATE_ID = 19856;
constexpr unsigned int PFG_INTEGRITY_CHECK_ERROR_ID = 20715;
constexpr unsigned int PFG_OUTPUT_DIRECTORY_DOES_NOT_EXISTS_ID = 20760;
constexpr unsigned int PFG_GENERIC_ERROR_ID = 20809;
constexpr unsigned int PFG_AUTO_POPULATE_SHARED_PROPERTIES_ID = 20232;
constexpr unsigned int PFG_AUTO_INHERIT_SHARED_PROPERTIES_ID = 20233;
constexpr unsigned int PFG_MULTIPLE_BITSTREAMS_UNSUPPORTED_ID = 19828;
constexpr unsigned int PFG_MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED_ID = 20234;
constexpr unsigned int PFG_DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS_ID = 20652;
constexpr unsigned int PFG_FILE_PRECHECK_FAILED_ID = 20653;
constexpr unsigned int PFG_OVERWRITE_OPTIONS_ID = 19880;
constexpr unsigned int PFG_CUSTOM_DB_DIR_NOT_READ_ID = 20810;

#ifdef PFGEN_GUI_BUILD
#define PFG_MSGS_VISIBILITY __attribute__((visibility("hidden")))
#else
#define PFG_MSGS_VISIBILITY __attribute__((visibility("default")))
#endif

// The registrar's lists, in the catalog's order (0 error, 1 information,
// 2 warning).
constexpr unsigned int PFG_MSG_ID_COUNT = 13;
extern PFG_MSGS_VISIBILITY const unsigned int pfg_msg_ids[PFG_MSG_ID_COUNT];
extern PFG_MSGS_VISIBILITY const MSG_POST_TYPE pfg_msg_id_types[PFG_MSG_ID_COUNT];

// Each function makes a new message that the caller posts and deletes; the
// information and warning messages are null ones (posting nothing) when
// their number is suppressed.
struct PFG_MSGS_VISIBILITY MSG_PFG
{
    struct E
    {
        static MSG_E* FILE_IO_ERROR(const std::string& file);
        static MSG_E* CORRUPTED_FILE(const std::string& file);
        static MSG_E* CORRUPTED_FILE_WITH_REASON(const std::string& file, const std::string& reason);
        static MSG_E* SETTINGS_CHECK_ERROR(const std::string& text);
        static MSG_E* INTEGRITY_CHECK_ERROR(const std::string& text);
        static MSG_E* CAN_NOT_GENERATE(const std::string& file);
        static MSG_E* OUTPUT_DIRECTORY_DOES_NOT_EXISTS(const std::string& directory);
        static MSG_E* GENERIC_ERROR(const std::string& file, const std::string& reason);
    };
    struct W
    {
        static MSG_W* FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE(const std::string& extension);
        static MSG_W* CUSTOM_DB_DIR_NOT_READ(const std::string& directory, const std::string& unreadable);
    };
    struct I
    {
        static MSG_I* PFG_SUCCESSFULLY_SAVED(const std::string& file);
        static MSG_I* AUTO_POPULATE_SHARED_PROPERTIES(const std::string& source, const std::string& target);
        static MSG_I* AUTO_INHERIT_SHARED_PROPERTIES(const std::string& source, const std::string& target);
    };
    struct O
    {
        static MSG_O* MULTIPLE_BITSTREAMS_UNSUPPORTED(const std::string& mode);
        static MSG_O* MIXED_FAMILIES_BITSTREAMS_UNSUPPORTED(const std::string& file, const std::string& device,
                                                           const std::string& existing_device);
        static MSG_O* DEVICE_DOES_NOT_SUPPORT_MULTIPLE_BITSTREAMS(const std::string& file, const std::string& device);
        static MSG_O* FILE_PRECHECK_FAILED(const std::string& text);
    };
    struct YN
    {
        static MSG_YN* OVERWRITE_OPTIONS();
    };
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static MSG_D* DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// One printf-style line on the debug channel of module "PFG_COMMON", at
// debug level 2; used by the file assistant and the project services.
void pfg_common_msg_debug(const char* format, ...) PFG_MSGS_VISIBILITY __attribute__((format(printf, 1, 2)));
// The same on the channel of module "PFG"; used by the generator window.
void pfg_msg_debug(const char* format, ...) PFG_MSGS_VISIBILITY __attribute__((format(printf, 1, 2)));
