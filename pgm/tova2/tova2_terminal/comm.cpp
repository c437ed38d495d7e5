#include "comm.h"

#include "comm_jtag_uart.h"

std::unique_ptr<COMM> COMM::open(int kind, TOVA2_TERMINAL_SETTINGS& settings)
{
    if (kind != 0)
        return nullptr;
    auto comm = std::make_unique<COMM_JTAG_UART>(settings);
    if (!comm->open())
        return nullptr;
    return comm;
}
