// The key payload of a key-programming file (.ekp, packet 50) as this layer
// writes it: the design key wrapped for its way to the device, so the file
// never holds the key in the clear.
//
//   bits 0 to 63   the counter: 8 random bytes, fresh for every file
//   then           the key, encrypted by the key cipher PGM_AES (libkeycipher:
//                  the call back into the system that DESIGN allows this
//                  layer) in its 128-bit counter mode with the AES key as
//                  given (flags 0x14): block i of the key is XORed with
//                  AES-128, under the transport key, of the counter block
//                  low, high, low, high (32-bit little-endian words; low is
//                  counter bytes 0 to 3, high bytes 4 to 7, the pair counting
//                  up by one for each block)
//
// The transport key is the one the devices hold for their key-programming
// files: the setting "pgmio_ekp_transport_key" (32 hexadecimal digits), by
// default PGMIO_EKP_TRANSPORT_KEY_DEFAULT. The simulated SRAM FPGA's key
// storage holds the same default (its board entry's key object may give
// "transport_key") and unwraps a key scan 64 bits longer than its key.
// A payload of the key's own length is a plain key, which the devices take
// as it stands (pgmfile writes such files for the engine's tests).
#pragma once

#include <cstdint>
#include <vector>

inline constexpr const char* PGMIO_EKP_TRANSPORT_KEY_DEFAULT = "5A454E5452454C2D454B502D57524150";

// The payload of a key (whole bytes, a multiple of 16); empty when the
// transport key setting is no key or the cipher fails.
std::vector<uint8_t> pgmio_wrap_ekp_key(const std::vector<uint8_t>& key);

// The key of key_bits bits that a payload of n_bits holds: a plain key as it
// stands, a wrapped one unwrapped; empty for a payload of another length.
std::vector<uint8_t> pgmio_unwrap_ekp_key(const uint8_t* payload, unsigned n_bits, unsigned key_bits);
