// The target end of the relay: a JTAG UART through libjtag_skerra. With
// --persistent an I/O error closes the connection and the next read opens
// it again, on the cable, device and instance found the first time.
#pragma once

#include "comm.h"

struct JTAGSKERRA;

class COMM_JTAG_UART : public COMM
{
public:
    explicit COMM_JTAG_UART(TOVA2_TERMINAL_SETTINGS& settings) : m_settings(settings) {}
    ~COMM_JTAG_UART() override;

    bool open() override;
    int read(char* buffer, size_t size) override;
    int write(const char* data, size_t size) override;
    void wait_for_open() override;
    void display_warnings() override;

private:
    void close();
    void print_open_error(int error, const char* detail) const;

    TOVA2_TERMINAL_SETTINGS& m_settings;
    JTAGSKERRA* m_handle = nullptr;
};
