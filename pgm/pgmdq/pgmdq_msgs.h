// MSG_PGMDQ, the diagnostics window's message catalog, and the message
// types of the window's own message lists with their prefixes and icons.
//
// Each function creates a message of its kind and hands it to the caller,
// who posts and deletes it. PGMDQ_COMMON_MSG gives an MSG_I_NULL while its
// id is suppressed.
#pragma once

#include "messaging.h"

#include <QIcon>
#include <QString>

#include <string>

class MSG_PGMDQ
{
public:
    class E
    {
    public:
        static MSG_E* FILE_IO_ERROR(const std::string& file);
        static MSG_E* PGMDQ_COMMON_ERROR_MSG(const std::string& text);
    };
    class I
    {
    public:
        static MSG_I* PGMDQ_COMMON_MSG(const std::string& text);
    };

    // A debug message tagged "PGMDQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// A line on the local debug channel, tag "PGMDQ", level 2.
void pgmdq_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr unsigned int PGMDQ_REGISTERED_MSG_COUNT = 3;
extern const unsigned int PGMDQ_REGISTERED_MSG_IDS[PGMDQ_REGISTERED_MSG_COUNT];
extern const MSG_POST_TYPE PGMDQ_REGISTERED_MSG_TYPES[PGMDQ_REGISTERED_MSG_COUNT];

enum PGMDQ_MSG_TYPE
{
    PGMDQ_MSG_INFO = 0,
    PGMDQ_MSG_WARNING = 1,
    PGMDQ_MSG_ERROR = 2,
    PGMDQ_MSG_POF_ERROR = 3,
};
constexpr int PGMDQ_MSG_TYPE_COUNT = 4;

// Indexed by PGMDQ_MSG_TYPE: the text prefix and the icon of a list entry.
// QIcon needs the application's image support, so the icons are built at
// their first use, after the module has loaded.
extern const QString PGMDQ_MSG_TYPE_STRING[PGMDQ_MSG_TYPE_COUNT];
const QIcon& PGMDQ_MSG_TYPE_ICON(int type);
