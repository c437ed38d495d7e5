// Reads a trace file line by line as the extractor expects: a line holds at
// most 511 characters; a longer one is handed over cut to its first 511
// characters and ends the reading, as the end of the file does. The line end
// is not part of the line.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class PGMD_TRACE_LINE_READER
{
public:
    // Only a regular file is a trace: a folder reads nothing, a FIFO would
    // be waited on for ever and a device such as /dev/zero read without end.
    // The file is opened without blocking so that a FIFO is never waited on,
    // and its kind is checked on what was opened.
    explicit PGMD_TRACE_LINE_READER(const std::string& path) : m_file(nullptr)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
            m_file = fdopen(fd, "r");
        if (!m_file)
            close(fd);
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
