// The serial flashes of a board, for the tools that read them as a whole
// (simboard dump, the serprog server): those behind each loader node of a
// hub, in chain order and chip-select order, then the one on the cable's
// active-serial port. Numbered from 1 in that order.
#pragma once

#include "sim_board.h"
#include "spi_nor_flash.h"

#include <string>
#include <vector>

struct SIM_SERIAL_FLASH
{
    std::string place;  // "device 1 (ZT1A), flash 1" or "active serial port"
    SPI_NOR_FLASH* flash;
};

std::vector<SIM_SERIAL_FLASH> sim_serial_flashes(SIM_BOARD& board);
