// The board-file form of a serial flash, for every model that carries one
// (the cable's active-serial port, the soft-CPU controllers, a flash loader):
//   {"size": "0x200000", "sector_size": "0x10000", "id": "0x202015", "signature": "0x14",
//    "status": "0x1C",          // status register at power-up: its protection bits
//    "busy_forever": false,     // a write never ends
//    "aai_only": false,         // programs by auto-address-increment words only (no page program)
//    "needs_flag_read": false,  // stacked dies: no program or erase until the flag status was read after the last
//    "io_modes": false,         // dual/quad I/O modes (Micron-type registers) ignore single-lane commands
//    "nv_config": "0xFFFF",     // the non-volatile configuration register at power-up
//    "page_program_us": 150, "word_program_us": 2, "subsector_erase_us": 500, "sector_erase_us": 2000,
//    "bulk_erase_us": 20000, "register_write_us": 100,  // busy times by kind (SPI_NOR_TIMES's defaults)
//    "busy_us": 50,             // every write keeps the flash busy this long instead
//    "busy_polls": 6,           // or: a write ends after so many status reads, whatever time passed
//    "flipped_bit": 1234,       // reads show this bit of the array flipped (byte * 8 + bit)
//    "id_tail": "0x4D01",       // the fourth and fifth bytes of a five-byte 9F answer
//    "protection_stuck": 1}     // true: status writes never clear the protection bits; a count:
//                               // so many status writes after power-up leave them, the next clears them
#pragma once

#include "spi_nor_flash.h"

#include <nlohmann/json.hpp>

#include <string>

// False (error set) when a key is no number or the sizes do not fit.
bool spi_nor_config_from_json(const nlohmann::json& flash, SPI_NOR_CONFIG& config, std::string& error);
