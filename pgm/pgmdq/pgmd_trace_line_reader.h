// Reads a trace file line by line as the extractor expects: a line holds at
// most 511 characters; a longer one is handed over cut to its first 511
// characters and ends the reading, as the end of the file does. The line end
// is not part of the line.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

class PGMD_TRACE_LINE_READER
{
public:
    // A folder opens on this system but reads nothing: it counts as a file
    // that cannot be opened, not as an empty trace.
    explicit PGMD_TRACE_LINE_READER(const std::string& path) : m_file(std::fopen(path.c_str(), "r"))
    {
        struct stat status;
        if (m_file && (fstat(fileno(m_file), &status) != 0 || S_ISDIR(status.st_mode)))
        {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }
    ~PGMD_TRACE_LINE_READER()
    {
        if (m_file)
            std::fclose(m_file);
    }
    PGMD_TRACE_LINE_READER(const PGMD_TRACE_LINE_READER&) = delete;
    PGMD_TRACE_LINE_READER& operator=(const PGMD_TRACE_LINE_READER&) = delete;

    bool is_open() const { return m_file != nullptr; }

    // The next line; false at the end of the file, after a read error or
    // after an overlong line.
    bool next(std::string& line)
    {
        if (!m_file || m_ended || !std::fgets(m_buffer, sizeof(m_buffer), m_file))
            return false;
        size_t size = std::strlen(m_buffer);
        if (size > 0 && m_buffer[size - 1] == '\n')
            --size;
        else if (size == sizeof(m_buffer) - 1)
            m_ended = !at_line_end();
        line.assign(m_buffer, size);
        return true;
    }

private:
    // Whether a full buffer ended exactly at its line's end.
    bool at_line_end()
    {
        const int c = std::getc(m_file);
        if (c == '\n' || c == EOF)
            return true;
        return false;
    }

    FILE* m_file;
    bool m_ended = false;
    char m_buffer[512];
};
