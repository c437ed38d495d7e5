// The generator window's internal-error report: module tag "PFG", the
// reporting unit's source name and line. It unwinds to the guard of the
// entry that Qt called (a slot, an event, the factory, a pool task).
#pragma once

#include "messaging.h"

#define PFG_GUI_INTERNAL_ERROR(source, condition) MSG_INTERNAL_ERROR::report(condition, "PFG", source, __LINE__)
#define PFG_GUI_ASSERT(source, condition)                    \
    do                                                       \
    {                                                        \
        if (!(condition))                                    \
            PFG_GUI_INTERNAL_ERROR(source, #condition);      \
    } while (false)
