// Internal-error reports of the library: a broken precondition names its
// condition, the module tag "PGM_COMMON", the source unit and the line, and
// the operation ends there (the report does not return).
#pragma once

[[noreturn]] void pgm_common_internal_error(const char* condition, const char* file, int line);
// The condition formatted printf-style into 4096 bytes (cut at 4095 characters).
[[noreturn]] void pgm_common_internal_error_format(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define PGM_COMMON_CHECK(expression, condition)                                                                    \
    do                                                                                                             \
    {                                                                                                              \
        if (!(expression))                                                                                         \
            pgm_common_internal_error(condition, __FILE_NAME__, __LINE__);                                         \
    } while (0)

#define PGM_COMMON_FAIL_FORMAT(...) pgm_common_internal_error_format(__FILE_NAME__, __LINE__, __VA_ARGS__)
