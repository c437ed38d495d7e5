// The flash children of a chain element as the device tree sees them: CFI
// flashes behind a parallel flash loader (with the pages that follow each
// flash), serial flashes behind a serial flash loader, and the on-chip flash
// sectors (CFM, UFM) that head a flash CPLD's or flash FPGA's children.
#pragma once

#include "pgm_chain_element.h"

#include <string>

bool is_cfi_device(const PGM_DEVICE* device);
// A name the device index knows as a CFI flash.
bool is_cfi_device(const std::string& name);
// The flash CPLD families with CFM and UFM sectors.
bool is_brelk2_device(const PGM_DEVICE* device);
// A flash can be attached behind the device: an FPGA whose configuration
// data a loader design can hold (it takes configuration bits), or one
// configured through a secure device manager.
bool device_support_child_device(const PGM_DEVICE* device);
// Some flash hangs behind the element's device through a loader.
bool attached_flash_device(const PGM_CHAIN_ELEMENT* element);
// The number of on-chip flash sectors that head the children; 0 for none.
int is_child_internal_flash(const PGM_CHAIN_ELEMENT* element);
// The child index of the CFI flash that holds page (counted over the
// children whose names are CFI devices); false when there is none.
bool get_cfi_position(const PGM_CHAIN_ELEMENT* element, unsigned* position, unsigned page);
// The pages after the flash child at cfi_pos, up to the next flash.
int find_total_cfi_child(const PGM_CHAIN_ELEMENT* element, unsigned cfi_pos);
// Sets or clears the bits on the flash at cfi_pos and its pages.
void check_uncheck_all_cfi(bool check, unsigned mask, PGM_CHAIN_ELEMENT* element, unsigned cfi_pos);
// The same for the child at position when it is a CFI flash of a loader.
void auto_check_cfi_pages(PGM_CHAIN_ELEMENT* element, unsigned position, unsigned mask, bool check);
// The on-chip sectors (and, with_element, the element) follow a box of the
// element when its first child is locked to the element's file.
void auto_check_ufm_cfm(PGM_CHAIN_ELEMENT* element, unsigned mask, bool check, bool with_element);
