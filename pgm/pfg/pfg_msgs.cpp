#include "pfg_msgs.h"

#include "messaging.h"

#include <cstdarg>

void pfg_common_msg_debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg_local_vdebug("PFG_COMMON", MSG_D_LEVEL_ROUTINE, format, args);
    va_end(args);
}
