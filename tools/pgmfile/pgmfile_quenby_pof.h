// pgmfile's .pof of a Quenby flash FPGA (pgmfile_quenby_pof.cpp): the whole
// flash image as the configuration block (kind 0, byte 0 on), laid out by
// the device's flash-constant table (the second programming-constant entry:
// ICB page, done page, UFM1, UFM0, CFM2, CFM1, CFM0), and the sectors again
// as blocks of kinds 1 to 5, which say what the file programs. The done
// page is left erased: the programmer writes the done entries. CFM0 begins
// with the option-bit backup (pgm_quenby_backup.h).
#pragma once

#include <cstdint>
#include <string>

class PGM_DEVICE;

struct PGMFILE_QUENBY_POF
{
    std::string input;  // raw image bytes in flash order, or empty for seeded data
    uint32_t seed = 0;
    std::string text;
    std::string output;
    uint32_t usercode = 0;  // the design's JTAG user code
};

// True for a device this maker writes .pof files of.
bool pgmfile_is_quenby(const PGM_DEVICE& device);
int pgmfile_make_quenby_pof(const PGM_DEVICE& device, const PGMFILE_QUENBY_POF& o);
// A Quenby key file (.ekp): the key area's address register, then seeded
// (or the input's 144) bytes of key backup and ICB data. Never printed.
int pgmfile_make_quenby_key(const PGM_DEVICE& device, const PGMFILE_QUENBY_POF& o);

// The key area's first word address on a Quenby device.
constexpr uint32_t PGMFILE_QUENBY_KEY_ADDRESS = 0x80100;
