// Bodies of the diagnostics window's message catalog. The module's Qt
// resources are registered here, before the icon table reads them.
#include "pgmdq_msgs.h"

#include "memtrack.h"

#include <QtGlobal>

#include <cstdarg>

// Stands outside any namespace because Qt's resource macros declare functions that must be found
// at global scope. RESOURCES calls it from the unnamed namespace.
static void pgmdq_init_resources()
{
    Q_INIT_RESOURCE(pgmdq_icons);
}

static void pgmdq_cleanup_resources()
{
    Q_CLEANUP_RESOURCE(pgmdq_icons);
}

namespace {

const MEM_INITIALIZER mem_initializer("PGMDQ");

// Holds the resources from before the icon table until after it is gone.
struct RESOURCES
{
    RESOURCES() { pgmdq_init_resources(); }
    ~RESOURCES() { pgmdq_cleanup_resources(); }
    RESOURCES(const RESOURCES&) = delete;
    RESOURCES& operator=(const RESOURCES&) = delete;
};
// Constructed while the module loads. The icon table is a local static built on first use, thus
// later, and C++ destroys statics in reverse order, so the icons go before the resources.
const RESOURCES resources;

constexpr unsigned int k_file_io_error = 208400;
constexpr unsigned int k_common_msg = 14600;
constexpr unsigned int k_common_error_msg = 14601;

}  // namespace

// The order follows PGMDQ_MSG_TYPE: index 2 gives "Error: " and index 3 "POF Error: ".
const QString PGMDQ_MSG_TYPE_STRING[PGMDQ_MSG_TYPE_COUNT] = {
    QStringLiteral("Info: "), QStringLiteral("Warning: "), QStringLiteral("Error: "), QStringLiteral("POF Error: ")};
const QIcon& PGMDQ_MSG_TYPE_ICON(int type)
{
    // The type must lie between 0 and 3, as the index is not checked. Types 2 and 3 share the
    // error icon and differ only in their prefix.
    static const QIcon icons[PGMDQ_MSG_TYPE_COUNT] = {
        QIcon(QStringLiteral(":icons/pgmdq_msg_info_icon.png")),
        QIcon(QStringLiteral(":icons/pgmdq_msg_warning_icon.png")),
        QIcon(QStringLiteral(":icons/pgmdq_msg_error_icon.png")),
        QIcon(QStringLiteral(":icons/pgmdq_msg_error_icon.png")),
    };
    return icons[type];
}

const unsigned int PGMDQ_REGISTERED_MSG_IDS[PGMDQ_REGISTERED_MSG_COUNT] = {k_file_io_error, k_common_msg,
                                                                          k_common_error_msg};
// Parallel to the id table: entry i is the type of id i, so 208400 is an error, 14600 an info and
// 14601 an error. A new id needs an entry in both and a higher count.
const MSG_POST_TYPE PGMDQ_REGISTERED_MSG_TYPES[PGMDQ_REGISTERED_MSG_COUNT] = {
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_INFO, MSG_POST_TYPE_ERROR};

namespace {

// Placed below the two tables it reads, so they are initialised first.
MSG_ID_REGISTRAR pgmdq_msg_id_registrar(PGMDQ_REGISTERED_MSG_IDS, PGMDQ_REGISTERED_MSG_TYPES,
                                        PGMDQ_REGISTERED_MSG_COUNT);

}  // namespace

MSG_E* MSG_PGMDQ::E::FILE_IO_ERROR(const std::string& file)
{
    return msg_new<MSG_E>(k_file_io_error, "Can't save or open file %1!s!/EPGMDQ_FILE_IO_ERROR", file.c_str());
}

MSG_E* MSG_PGMDQ::E::PGMDQ_COMMON_ERROR_MSG(const std::string& text)
{
    return msg_new<MSG_E>(k_common_error_msg, "%1!s!/EPGMDQ_PGMDQ_COMMON_ERROR_MSG", text.c_str());
}

MSG_I* MSG_PGMDQ::I::PGMDQ_COMMON_MSG(const std::string& text)
{
    // Tested before a message is built. The caller still gets an object to post and delete, so it
    // needs no null test.
    if (MSG_INDEX::get_default_index().is_suppressed(k_common_msg))
        return new MSG_I_NULL(nullptr);
    return msg_new<MSG_I>(k_common_msg, "%1!s!/IPGMDQ_PGMDQ_COMMON_MSG", text.c_str());
}

MSG_DEFINE_CATALOG_DEBUG(MSG_PGMDQ, "PGMDQ")

void pgmdq_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PGMDQ", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
