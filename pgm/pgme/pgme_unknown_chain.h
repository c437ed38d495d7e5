// The check the flash loader algorithms (sfl/, qpfl/) make before they
// reach their loader: they do not program through a chain that holds an
// unknown device.
#pragma once

#include "pgm_chain_element.h"

#include <vector>

// False, with a debug note, when an element's device stands for a device
// the database does not describe and its name is an unknown device's
// ("UNKNOWN_DEVICE", "UNKNOWN_%08X"); elements without a device pass.
bool pgme_chain_has_no_unknown_device(const std::vector<PGM_CHAIN_ELEMENT*>& elements);
