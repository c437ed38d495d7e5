// The console end of the relay: standard input, switched to non-canonical
// input without echo while it is a terminal (and restored at the end, or at
// the latest at program exit), and standard output, unbuffered.
#pragma once

#include "comm.h"

class COMM_CONSOLE : public COMM
{
public:
    explicit COMM_CONSOLE(const TOVA2_TERMINAL_SETTINGS& settings) : m_settings(settings) {}
    ~COMM_CONSOLE() override;

    // False (after the fatal line) when the console mode cannot be set.
    bool open() override;
    int read(char* buffer, size_t size) override;
    int write(const char* data, size_t size) override;
    // True when a byte can be read within 1 ms.
    bool ready() const;

private:
    const TOVA2_TERMINAL_SETTINGS& m_settings;
    bool m_at_end = false;
};
