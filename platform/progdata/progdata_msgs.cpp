#include "progdata_msgs.h"

#include <cstdio>
#include <cstdlib>

void progdata_internal_error(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Internal Error: %s\nModule: PGMIO, File: %s, Line: %d\n", condition, file, line);
    std::abort();
}

PROGDATA_STATUS::PROGDATA_STATUS(std::string* error_text, bool quiet)
    : m_error_text(error_text), m_quiet(quiet)
{
}

bool PROGDATA_STATUS::fail(PROGDATA_MSG_ID id, const std::string& text) const
{
    if (m_error_text != nullptr)
        *m_error_text = text;
    if (!m_quiet)
        std::fprintf(stderr, "Error (%u): %s\n", static_cast<unsigned>(id), text.c_str());
    return false;
}
