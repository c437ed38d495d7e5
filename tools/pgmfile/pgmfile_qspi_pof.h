// pgmfile's .pof of an FPGA with a quad-SPI flash group behind its quad-SPI
// flash loader (pgmfile_qspi_pof.cpp).
#pragma once

#include <cstdint>
#include <string>

class PGM_DEVICE;

struct PGMFILE_QSPI_POF
{
    std::string group;   // the group's density record: "QSPI_128Mb"
    std::string pages;   // "START:BYTES,..." (empty: one page at 0 of size bytes, or the whole group)
    std::string input;   // raw bytes of the pages in order, or empty for seeded data
    uint32_t seed = 0;
    uint64_t size = 0;
    std::string text;
    std::string output;
    int64_t rba = -1;  // a NAND flash's reserved-area start (bytes); -1: none recorded
};

// A quad-SPI flash group (QSPI_...) or a NAND flash (NAND_8Mb to NAND_1Gb).
bool pgmfile_is_qspi_group(const std::string& name);
// The group named by the file, one flash block (kind 7) per page.
int pgmfile_make_qspi_pof(const PGM_DEVICE& fpga, const PGMFILE_QSPI_POF& o);
