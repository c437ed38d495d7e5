// Questions the whole programmer window asks of a chain element: its legal
// operations in a mode, its attached files, whether it is a JIC element,
// what is ticked, and which optional tree columns a chain needs. A null
// element answers false (0 for a mask).
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <string>
#include <vector>

// Program, Verify, Blank-Check, Security and Erase: the operations that
// change or test what a device holds.
constexpr unsigned PGMWQ_CHANGING_OPERATIONS = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK |
                                               PGM_OP_SECURITY | PGM_OP_ERASE;

// Legal operation bits of a device row in the mode: a STAPL file naming
// several devices ("MULTIPLE") offers Program, with Verify, Blank-Check,
// Security and Erase when one of its devices is of a family that takes
// them; any other device what the engine allows for the mode and the
// file's extension, Security only while there is a programming file.
unsigned pgmwq_get_legal_mask(const PGM_CHAIN_ELEMENT* element, PGM_PROGRAMMING_MODE mode);
// The engine's legal mask of a device in the mode for an extension; 0 when
// the device is not legal.
unsigned pgmwq_device_legal_mask(PGM_PROGRAMMING_MODE mode, const PGM_DEVICE* device, const std::string& extension,
                                 bool top_level, bool sram_quenby);
bool pgmwq_is_multiple_device(const PGM_CHAIN_ELEMENT* element);

bool pgmwq_program_checked(const PGM_CHAIN_ELEMENT* element);
// Flash children for which no loader design was found in the device.
bool pgmwq_has_fl_child_without_ip(const PGM_CHAIN_ELEMENT* element);
bool pgmwq_has_prpof(const PGM_CHAIN_ELEMENT* element);
bool pgmwq_has_fuse(const PGM_CHAIN_ELEMENT* element);
// Drops one trailing '*' (the unsaved mark of examined data).
void pgmwq_remove_unsave_indicator(std::string* text);
bool pgmwq_is_jic(const PGM_CHAIN_ELEMENT* element);
// The extension's file type, with the unsaved mark dropped first.
FIO_EXTENSION_TYPE pgmwq_file_type(const std::string& path);
// The child's operation mask; 0 past the children.
uint32_t pgmwq_child_mask(const PGM_CHAIN_ELEMENT* element, unsigned child);
bool pgmwq_child_checkbox_checked(const PGM_CHAIN_ELEMENT* element, unsigned bits);
bool pgmwq_examine_checked(const PGM_CHAIN_ELEMENT* element);
bool pgmwq_examine_checked(const std::vector<PGM_CHAIN_ELEMENT*>& chain);
bool pgmwq_child_examine_checked(const PGM_CHAIN_ELEMENT* element);
// The loader helper image of the element's device: its path (left in
// helper) and whether the file is there.
bool pgmwq_helper_file_exist(const PGM_CHAIN_ELEMENT* element, FIO_PATH& helper);
bool pgmwq_helper_file_exist(const PGM_CHAIN_ELEMENT* element);
bool pgmwq_show_read_column(const PGM_CHAIN_ELEMENT* element);
bool pgmwq_show_read_column(const std::vector<PGM_CHAIN_ELEMENT*>& chain);
bool pgmwq_show_ekp_file_column(const PGM_CHAIN_ELEMENT* element, PGM_PROGRAMMING_MODE mode);
bool pgmwq_show_ekp_file_column(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_PROGRAMMING_MODE mode);
bool pgmwq_show_ips_file_column(const PGM_CHAIN_ELEMENT* element, PGM_PROGRAMMING_MODE mode);
bool pgmwq_show_ips_file_column(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_PROGRAMMING_MODE mode);
