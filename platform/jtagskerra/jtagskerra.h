// JTAG UART access (prefix jtagskerra_): a connection to one JTAG UART of a
// design on the board, found by cable, device and instance, over the
// debug-hub layer (debughub.h). The UART is the node of id 135 of
// manufacturer 110; nodes of another version than 1 are not spoken to.
//
// Open errors (jtagskerra_get_error after a null open):
//   -1 the JTAG server gives no cables at all (no hardware list)
//   -2 more than one cable matches (or none was named and there are several)
//   -3 no cable matches the name given
//   -4 the cable is not connected to a board
//   -5 the chain cannot be read (board off, broken chain)
//   -6 another application holds the UART; the detail text names it (or
//      says that the JTAG chain could not be taken in time)
//   -7 more than one UART matches device and instance
//   -8 no UART matches device and instance
//   -9 the UART's node version is not one this layer speaks
//   below -99: -100 - the JTAG client's error, for anything else
// Device numbers count the devices of the cable's hub list from 1; -1 (or
// 0) for the device or instance means any.
//
// The UART is held (a claim through the JTAG client, named after the
// application) from the open to the close; its scans take the chain only
// while they run, so other programs reach the board in between.
//
// Reads and writes return the bytes moved (0 when there was nothing or no
// room) and -1 when the UART failed: a read error, or a node that stopped
// answering; after that only a new open reaches it again.
#pragma once

#include <cstddef>

struct JTAGSKERRA;

extern "C" {

JTAGSKERRA* jtagskerra_open(const char* cable, int device, int instance, const char* application);
// The error of the last failed open of the process; *detail (may be null)
// gets a text that says more ("" when there is none).
int jtagskerra_get_error(const char** detail);
// The cable's name, device number and instance of the open UART; the name
// stays valid until the close.
void jtagskerra_get_info(JTAGSKERRA* handle, const char** cable, int* device, int* instance);
// Returns once the UART can be read and written (at once here).
void jtagskerra_wait_open(JTAGSKERRA* handle);
int jtagskerra_read(JTAGSKERRA* handle, char* buffer, size_t size);
int jtagskerra_write(JTAGSKERRA* handle, const char* data, size_t size);
void jtagskerra_close(JTAGSKERRA* handle);
// 0 when the cable is fit for the soft CPU; 1 for a cable known to lose
// bytes with it (the first USB Lancer, hardware name "USB Lancer").
// Left out of the test build jtag_skerra_nowarn.
int jtagskerra_cable_warning(JTAGSKERRA* handle);
}
