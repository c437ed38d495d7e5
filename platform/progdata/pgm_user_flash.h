// The user's own parallel (CFI) flashes, which a parallel flash loader
// looks an identified flash up in before the known flashes of its density:
// a text file user_flashes.txt in the folder of the numbered per-user
// settings ($XDG_CONFIG_HOME/zentrel, else ~/.config/zentrel), one flash a
// line, '#' to the end of a line a comment:
//   name manufacturer device extended-id set typ-word-us max-word-us typ-buffer-us max-buffer-us
// numbers decimal or 0x-hex; set is 1 for command set 1/3, 2 for the AMD
// set; buffer times 0 0 mean the flash is programmed word by word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PGM_USER_FLASH_RECORD
{
    std::string name;
    uint32_t manufacturer = 0;
    uint32_t device = 0;
    uint32_t extended_id = 0;
    bool algorithm_1_3 = false;
    uint32_t typ_word_us = 0;
    uint32_t max_word_us = 0;
    uint32_t typ_buffer_us = 0;
    uint32_t max_buffer_us = 0;
};

// The definition the programmer window's CFI flash dialog edits.
using FLASH_DEVICE = PGM_USER_FLASH_RECORD;

class PGM_USER_FLASH
{
public:
    static std::string path();
    // The flashes of the user's file (none when it is missing). A line that
    // is not a flash is left out and its number given in bad_line (the
    // first such line; 0 when all are sound).
    static std::vector<PGM_USER_FLASH_RECORD> get_user_defined_flash(unsigned* bad_line = nullptr);
    static std::vector<PGM_USER_FLASH_RECORD> parse(const std::string& text, unsigned* bad_line = nullptr);
    // Appends a flash to the user's file, which is replaced atomically (its
    // other lines, comments included, stay as they are). False, with the
    // file unchanged, for a name that is empty, holds white space or '#',
    // ids past 16 bits, or a file that cannot be written.
    static bool add_user_defined_flash(const PGM_USER_FLASH_RECORD& flash);
    // Removes the first flash of these ids (its line only); false when the
    // file has none or cannot be written.
    static bool remove_user_defined_flash(uint32_t manufacturer, uint32_t device, uint32_t extended_id);
};
