// What both Tallow algorithms read of a device and its file: the first
// candidate's description, the memory in 16-bit words, the image's bytes
// (0xFF past its end, as an erased device reads), whether the image holds
// the control word, and the read-back checks of a page.
#pragma once

#include "progdata.h"

#include <cstdint>
#include <vector>

namespace pgme_tallow {

constexpr uint32_t CONTROL_WORD = 0x8000;
constexpr unsigned DONE_BIT = 13;
constexpr unsigned WORD_BITS = 16;

// Null when the device has no description.
const PGMIO_PCF_FILE_INFO* file_info(const PGM_CHAIN_ELEMENT* element);
// The description; its absence is an internal error ("tree != NULL").
const PGMIO_PCF_FILE_INFO& tree(const PGM_CHAIN_ELEMENT* element);
unsigned words(const PGM_CHAIN_ELEMENT* element);
void image_bytes(const PGM_CHAIN_ELEMENT* element, uint64_t offset, uint8_t* out, unsigned count);
uint16_t image_word(const PGM_CHAIN_ELEMENT* element, uint32_t address);
// The device has a control word and the element's image holds it.
bool holds_control_word(const PGM_CHAIN_ELEMENT* element);

// The high byte of the control word a verify expects, given what the
// device read: the done bit reads 0 once an end wrote it. An image that
// holds the control word expects it programmed unless this run programs
// the device (end comes after verify); one that does not leaves the bit to
// the programming flow (a vector file's program writes it, the engine's
// end leaves it alone), so the bit read stands.
uint8_t expected_control_high_byte(const PGM_CHAIN_ELEMENT* element, bool program_asked, uint8_t file_byte,
                                   uint8_t read_byte);

// The control word `end` writes: the image's, its done bit cleared.
uint16_t ended_control_word(const PGM_CHAIN_ELEMENT* element);
// The control word a device read back after `end` wrote it: one that is
// not the word written (the done bit, or another bit, did not take) names
// the device, the word's byte address and the word read, and is false.
bool check_ended_control_word(const PGM_CHAIN_ELEMENT& element, uint16_t read);

// Hands an examined memory image to the element as a file named
// "Programmer", the done bit set as the programmer writes it (the device
// holds it programmed once ended).
void store_image(PGM_CHAIN_ELEMENT* element, std::vector<uint8_t>& image);

// The devices of a shared JTAG ID code are told apart by their silicon id:
// one that no record of the file's device holds names both.
void post_silicon_id_mismatch(const PGM_CHAIN_ELEMENT& element, uint16_t silicon_id);

bool all_ones_block(const uint8_t* bytes, unsigned count);
// Buffers by chain position, of the bytes from base_address of the image;
// each active device whose bytes differ posts "Verify" or "Blank-Check
// (address 0x...) failure on device number n" with its first differing
// byte's address.
bool compare(const std::vector<PGM_CHAIN_ELEMENT*>& active, const std::vector<std::vector<uint8_t>>& read,
             const std::vector<std::vector<uint8_t>>& expected, unsigned bytes, uint64_t base_address,
             bool blank_check);

}  // namespace pgme_tallow
