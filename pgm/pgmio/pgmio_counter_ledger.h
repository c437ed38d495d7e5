// The process's record of counter blocks used by the counter-mode ciphers.
//
// A counter block encrypted twice under one key for different data gives
// away the XOR of the two plaintexts. The ledger keeps, per key, every
// counter block a call encrypted and the ciphertext block it gave, and
// refuses a call whose counter block was already used (by an earlier call or
// earlier in the same call) with another ciphertext. Encrypting the same data
// again is harmless and passes.
//
// Keys are not stored: each is filed under a SHA-256 digest of the key and a
// secret drawn at random for the process. Counter blocks and ciphertext are
// what the caller writes out anyway. The record grows with the blocks
// encrypted; key-programming payloads are a few blocks each.
//
// One lock guards the record, so objects on different threads may encrypt
// at once. Internal to the key cipher library; not exported.
#pragma once

#include "pgmio_non_vol_encryption.h"

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

class PGMIO_COUNTER_LEDGER
{
public:
    static PGMIO_COUNTER_LEDGER& instance();

    // Records n_blocks counter blocks with the ciphertext blocks they gave
    // under cipher_key. PGM_AES_COUNTER_REUSED, recording nothing, when one
    // was used before for another ciphertext; PGM_AES_NO_RESOURCES when the
    // record cannot grow.
    PGM_AES_ERROR_CODE claim(const AES_BYTE* cipher_key, std::size_t key_bytes,
                             const AES_BYTE* counter_blocks, const AES_BYTE* cipher_blocks,
                             std::size_t n_blocks);

private:
    typedef std::array<AES_BYTE, 16> BLOCK;
    typedef std::array<AES_BYTE, 32> KEY_ID;
    struct BLOCK_HASH
    {
        std::size_t operator()(const BLOCK& block) const
        {
            return std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
        }
    };
    typedef std::unordered_map<BLOCK, BLOCK, BLOCK_HASH> USED_BLOCKS;

    PGMIO_COUNTER_LEDGER();
    ~PGMIO_COUNTER_LEDGER();
    bool key_id(const AES_BYTE* cipher_key, std::size_t key_bytes, KEY_ID& id) const;
    PGM_AES_ERROR_CODE claim_locked(const KEY_ID& id, const AES_BYTE* counter_blocks,
                                    const AES_BYTE* cipher_blocks, std::size_t n_blocks);

    std::mutex m_lock;
    bool m_have_secret;
    std::array<AES_BYTE, 32> m_secret;
    std::map<KEY_ID, USED_BLOCKS> m_used;
};
