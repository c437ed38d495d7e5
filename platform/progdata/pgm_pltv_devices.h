// The devices of the board-test rig: the rig board's FPGA and the FPGA on
// each of the three kinds of DUT board. Their IDCODEs are written once, here:
// the device table and the rig's tables of DUT types both read them.
#pragma once

#include <cstdint>

constexpr uint32_t PGM_PLTV_RIG_IDCODE = 0x02E0FEFD;
// The DUT boards of the rig's device database rows 1 to 3: Halcor V,
// Ombrel V and Dravel V.
constexpr uint32_t PGM_PLTV_DUT_IDCODES[3] = {0x02E11EFD, 0x02E21EFD, 0x02E31EFD};
// Configuration bits of the rig's FPGA and of each DUT's FPGA.
constexpr uint64_t PGM_PLTV_RIG_CONFIG_BITS = 65536;
constexpr uint64_t PGM_PLTV_DUT_CONFIG_BITS = 32768;
