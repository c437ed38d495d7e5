// Configuration constants of the SRAM FPGA families whose bitstreams part
// verification describes (internal to the layer): per family the layout of
// a bitstream and its option register with the strict-preservation bits,
// per die its frame geometry. A die is named by its PCF name, as the device
// table gives it to the devices built on it.
#pragma once

#include "pgm_device.h"

#include <string>
#include <vector>

struct PGMIO_F2P_FAMILY_ROW
{
    DEV_FAMILY_ENUM family;
    // The family's name in the device-parameter library.
    const char* pcf;
    // Bits of a configuration word; 0 for a family whose dies the
    // device-parameter library describes (they get no constants here).
    unsigned cb_data_width;
    uint32_t option_preamble;
    unsigned jtag_user_code_bits;
    unsigned option_reg_bits;
    unsigned frame_start_pad_words;
    unsigned edcrc_bits;
    // Start words: of the last periphery frame, of the first core frame, of
    // the core frames in between and of the last core frame.
    uint32_t csr_last_start_word;
    uint32_t cram_first_start_word;
    uint32_t frame_start_word;
    uint32_t cram_last_start_word;
    bool preservation;
    std::vector<PGMIO_PCF_OPTIONS> options;
    // Option-register bits that a strict-preservation flow does not keep.
    std::vector<unsigned> unpreserved;
};

struct PGMIO_F2P_DIE_ROW
{
    const char* pcf;
    DEV_FAMILY_ENUM family;
    unsigned frame_length;    // words of a core frame
    unsigned n_frames;        // core frames
    unsigned longest_chain;   // bits of the longest periphery chain
    unsigned postamble_bits;
    // The cross-checker's dies: the error-detection rows and ERAM ranges
    // (PGMIO_F2P_CONSTANTS); 0 and none for the others.
    unsigned ed_row_count;
    std::vector<std::pair<uint32_t, uint32_t>> eram_ranges;
};

// The row of a family; null for a family without configuration constants.
const PGMIO_F2P_FAMILY_ROW* pgmio_f2p_family(DEV_FAMILY_ENUM family);
// The row of a die by its PCF name (letter case does not matter); null when
// there is none.
const PGMIO_F2P_DIE_ROW* pgmio_f2p_die(const std::string& pcf);

// A die's constants: its frames, and one periphery chain per data line of
// the family's word, the longest behind the middle line.
PGMIO_F2P_CONSTANTS pgmio_f2p_constants(const PGMIO_F2P_FAMILY_ROW& family, const PGMIO_F2P_DIE_ROW& die);
// One bit per option-register bit, set where the bit is preserved.
std::vector<uint8_t> pgmio_f2p_preservation_bits(const PGMIO_F2P_FAMILY_ROW& family);
