// The .pof of a Quenby flash FPGA (not exported). Apart from the project
// services' headers: the flash layout's header names its tables as the
// device database's headers do.
#pragma once

#include <string>

class PGMIO_CCF;

#pragma GCC visibility push(hidden)

// A Quenby flash FPGA by its device name.
bool pfg_is_quenby_device(const std::string& name);
// Writes the .pof of the setup's design for the device's internal
// configuration, and its memory map when the setup asks for one (the
// sector that holds the design). False when it did not: refusal says why,
// or is empty when the programming-data layer posted the fault.
bool pfg_write_quenby_pof(const PGMIO_CCF& setup, std::string& refusal);

#pragma GCC visibility pop
