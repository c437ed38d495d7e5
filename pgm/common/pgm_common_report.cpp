#include "pgm_common_report.h"
#include "memtrack.h"

#include "messaging.h"

#include <cstdarg>
#include <cstdio>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {
const char* const MODULE_TAG = "PGM_COMMON";
}

void pgm_common_internal_error(const char* condition, const char* file, int line)
{
    MSG_INTERNAL_ERROR::report(condition, MODULE_TAG, file, line);
}

void pgm_common_internal_error_format(const char* file, int line, const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    MSG_INTERNAL_ERROR::report(text, MODULE_TAG, file, line);
}
