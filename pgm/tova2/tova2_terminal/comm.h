// One end of the terminal's relay: the JTAG UART of the target
// (COMM_JTAG_UART) or the console (COMM_CONSOLE). Reads return the bytes
// read, at most size, and a negative count for an error or the end; writes
// return the bytes taken.
#pragma once

#include <cstddef>
#include <memory>

struct TOVA2_TERMINAL_SETTINGS;

class COMM
{
public:
    virtual ~COMM() = default;
    // The connection of that kind (0: the JTAG UART), opened; null when
    // there is none of that kind or it could not be opened (the reason
    // printed).
    static std::unique_ptr<COMM> open(int kind, TOVA2_TERMINAL_SETTINGS& settings);

    virtual bool open() = 0;
    virtual int read(char* buffer, size_t size) = 0;
    virtual int write(const char* data, size_t size) = 0;
    virtual void wait_for_open() {}
    virtual void display_warnings() {}
};
