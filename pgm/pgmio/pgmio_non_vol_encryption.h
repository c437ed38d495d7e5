// Key cipher for key-programming payloads.
//
// PGM_AES encrypts a caller's bit stream with one of three ciphers, chosen by
// the option bits of do_something:
//   - counter mode, 128-bit key, on the library's own table-driven AES-128;
//   - counter mode, 256-bit key, on OpenSSL, with counter blocks that a 64-bit
//     shift register can vary from block to block;
//   - CBC mode, 256-bit key, on OpenSSL, with the data key and the initial
//     vector derived from the caller's key and a 128-bit information block.
//
// The caller (the programming-data library) constructs a PGM_AES for one
// encryption, calls do_something, and destroys it; it owns every buffer it
// passes. Bit k of a stream is bit k mod 8 of byte k / 8; a stream is
// encrypted as whole 16-byte blocks, padded with one bits.
//
// Option bits of flags:
//   flags & 0xC == 0x4   counter mode;  == 0x8  CBC mode; else refused (10)
//   0x1   256-bit counter mode: the low 64 counter bits come from the register
//   0x2   256-bit counter mode: the high 64 counter bits come from the register
//   0x10  128-bit counter mode: the first 16 key bytes are the AES key as they
//         stand; without it the AES key is AES-128 of key bytes 16 to 31 under
//         key bytes 0 to 15
// flags must not be 0; other bits are ignored. Without 0x1 and 0x2 the
// 256-bit counter mode uses the same counter block (the IV twice) for every
// block: a fixed key stream, asked for on purpose.
//
// What the scheme protects and what it does not: the ciphers keep the
// payload from being read without the key while it travels to the device.
// The keys, counters, IVs and information blocks of these files are fixed by
// the devices that decrypt them and given by the caller; the library cannot
// choose them. A caller that encrypts different data under the same key and
// counters gives away their XOR, and the fixed-counter 256-bit mode (neither
// register flag) uses one key stream for every block; the payloads carry no
// integrity check, so a changed ciphertext is not detected here.
//
// The derivation constants of the 256-bit modes (shift-register taps, steps,
// seed and block arrangements) are fixed values of the format, listed in
// pgmio_key_derivation.h; no setting changes them.
//
// A broken precondition ends the process with an assertion failure naming
// the condition; see the checks in pgmio_non_vol_encryption.cpp.
#pragma once

#include <cstdint>

#define PGMIO_EXPORT __attribute__((visibility("default")))

typedef std::uint8_t AES_BYTE;
typedef std::uint32_t AES_DWORD;
typedef std::uint64_t AES_FLAGS;

enum PGM_AES_ERROR_CODE : int
{
    PGM_AES_SUCCESS = 0,
    PGM_AES_BAD_DIRECTION = 1,
    PGM_AES_BAD_ROUND_COUNT = 2,
    PGM_AES_NO_KEY_RECORD = 3,
    PGM_AES_BAD_MODE = 10,
    // A buffer could not be allocated; in 128-bit counter mode also an empty
    // input or no usable schedule.
    PGM_AES_NO_RESOURCES = 11,
};

struct PGM_AES_KEY_SCHEDULE
{
    AES_BYTE m_direction;  // 0: encryption schedule
    std::int32_t m_rounds; // 10 after an AES-128 expansion, 0 before
    AES_DWORD* m_rk;       // 128 round-key words
};

class PGMIO_EXPORT PGM_AES
{
public:
    PGM_AES();
    ~PGM_AES();
    PGM_AES(const PGM_AES&) = delete;
    PGM_AES& operator=(const PGM_AES&) = delete;

    PGM_AES_ERROR_CODE do_something(const AES_BYTE* in_data, AES_BYTE* out_ptr, AES_DWORD n_in_bits,
                                    AES_DWORD* out_bit_count, const AES_BYTE* key,
                                    AES_DWORD n_key_bits, const AES_BYTE* iv, AES_DWORD n_iv_bits,
                                    AES_FLAGS flags);
    PGM_AES_ERROR_CODE do_aes_ctr_mode(const AES_BYTE* in_data, AES_BYTE* out_ptr,
                                       AES_DWORD n_in_bits, AES_DWORD* out_bit_count,
                                       const AES_BYTE* key, AES_DWORD n_key_bits,
                                       const AES_BYTE* iv, AES_DWORD n_iv_bits, AES_FLAGS flags);
    PGM_AES_ERROR_CODE do_aes_cbc_mode(const AES_BYTE* in_data, AES_BYTE* out_ptr,
                                       AES_DWORD n_in_bits, AES_DWORD* out_bit_count,
                                       const AES_BYTE* key, AES_DWORD n_key_bits,
                                       const AES_BYTE* info, AES_DWORD n_info_bits,
                                       AES_FLAGS flags);

    PGM_AES_ERROR_CODE make_key(AES_BYTE direction, int key_bits, const AES_BYTE* key,
                                bool use_as_given);
    int key_init(AES_DWORD* rk, const AES_BYTE* key, int key_bits);
    PGM_AES_ERROR_CODE encrypt(const AES_DWORD* rk, int n_rounds, const AES_BYTE* in_block,
                               AES_BYTE* out_block);
    PGM_AES_ERROR_CODE init_counter(const AES_BYTE* iv, AES_DWORD* low, AES_DWORD* high);
    void make_counter_array(AES_DWORD low, AES_DWORD high, AES_BYTE* block);
    void make_encrypted_bitstream(const AES_BYTE* in_stream, const AES_BYTE* key_stream,
                                  int offset, AES_BYTE* out_stream);

    // The AES-256 cipher key whose key expansion ends in kd_key (its words
    // 52 to 59).
    static void gen_ke_from_kd(AES_BYTE* ke_key, const AES_BYTE* kd_key, AES_DWORD n_key_bits);

    AES_DWORD m_reserved; // set to 0, otherwise unused
    PGM_AES_KEY_SCHEDULE* m_key;
};
