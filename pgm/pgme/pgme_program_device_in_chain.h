// Programs one device of a JTAG chain with one file in a single call: the
// entry reads the chain of the cable, builds an element for every device,
// puts the file on the device at the position and runs a JTAG engage.
// Everything it builds (engines, elements, user devices added for unknown
// IDs, the temporary file of an in-memory image) is gone when it returns.
#pragma once

// operation_mask 0xFFFFFFFF programs the device and nothing else; any other
// value gives the device's flash children that mask without bit 31, and
// bit 31 leaves the device itself without operation. done_bits goes to
// engage unchanged.
extern "C" bool pgme_program_device_in_chain(unsigned hardware_index, unsigned position, const char* file,
                                             unsigned* progress_meter, unsigned operation_mask,
                                             unsigned* done_bits);
// The same inside a run of the caller's: the configuration posts its
// causes, but no start and end lines and no outcome of its own.
bool pgme_program_device_within_run(unsigned hardware_index, unsigned position, const char* file,
                                    unsigned* progress_meter, unsigned operation_mask, unsigned* done_bits);
// The same with the mask 0xFFFFFFFF; the result also goes to *result as 1
// or 0.
extern "C" bool pgme_export_program_device_in_chain(unsigned hardware_index, unsigned position, const char* file,
                                                    unsigned* progress_meter, unsigned char* result);
