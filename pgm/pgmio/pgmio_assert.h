// Precondition checks of the key cipher library.
//
// A caller that breaks a precondition gets an assertion failure naming the
// broken condition, and the process ends. Unlike assert() this check stays in
// release builds: the library's callers are told the condition text and rely
// on the stop. The condition is spelled after macro expansion, so a test
// against NULL reads as the compiler spells it ("key != __null").
#pragma once

#include <cstdio>
#include <cstdlib>

#define PGMIO_ASSERT(cond) PGMIO_ASSERT_WITH_TEXT(cond, PGMIO_ASSERT_SPELL(cond))
#define PGMIO_ASSERT_SPELL(cond) #cond
#define PGMIO_ASSERT_WITH_TEXT(cond, text)                                                    \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", __FILE__, __LINE__,   \
                         __func__, text);                                                     \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
