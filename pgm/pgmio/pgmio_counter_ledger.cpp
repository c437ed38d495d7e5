#include "pgmio_counter_ledger.h"

#include "pgmio_wiped_buffer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <new>

namespace {

const std::size_t BLOCK_BYTES = 16;

} // namespace

PGMIO_COUNTER_LEDGER& PGMIO_COUNTER_LEDGER::instance()
{
    static PGMIO_COUNTER_LEDGER ledger;
    return ledger;
}

PGMIO_COUNTER_LEDGER::PGMIO_COUNTER_LEDGER()
    : m_have_secret(RAND_bytes(m_secret.data(), static_cast<int>(m_secret.size())) == 1)
{
}

PGMIO_COUNTER_LEDGER::~PGMIO_COUNTER_LEDGER()
{
    OPENSSL_cleanse(m_secret.data(), m_secret.size());
}

bool PGMIO_COUNTER_LEDGER::key_id(const AES_BYTE* cipher_key, std::size_t key_bytes,
                                  KEY_ID& id) const
{
    PGMIO_WIPED_BUFFER message(m_secret.size() + 1 + key_bytes);
    if (!m_have_secret || !message.ok()) {
        return false;
    }
    std::memcpy(message.data(), m_secret.data(), m_secret.size());
    message.data()[m_secret.size()] = static_cast<AES_BYTE>(key_bytes);
    std::memcpy(message.data() + m_secret.size() + 1, cipher_key, key_bytes);
    unsigned int id_bytes = 0;
    return EVP_Digest(message.data(), message.size(), id.data(), &id_bytes, EVP_sha256(),
                      nullptr) == 1 &&
           id_bytes == id.size();
}

PGM_AES_ERROR_CODE PGMIO_COUNTER_LEDGER::claim(const AES_BYTE* cipher_key, std::size_t key_bytes,
                                               const AES_BYTE* counter_blocks,
                                               const AES_BYTE* cipher_blocks,
                                               std::size_t n_blocks)
{
    KEY_ID id;
    if (!key_id(cipher_key, key_bytes, id)) {
        return PGM_AES_NO_RESOURCES;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    try {
        return claim_locked(id, counter_blocks, cipher_blocks, n_blocks);
    } catch (const std::bad_alloc&) {
        return PGM_AES_NO_RESOURCES;
    }
}

// Checks every block against the record and against the call's own earlier
// blocks before anything is recorded, so a refused call leaves no trace.
PGM_AES_ERROR_CODE PGMIO_COUNTER_LEDGER::claim_locked(const KEY_ID& id,
                                                      const AES_BYTE* counter_blocks,
                                                      const AES_BYTE* cipher_blocks,
                                                      std::size_t n_blocks)
{
    USED_BLOCKS call_blocks;
    const auto recorded = m_used.find(id);
    for (std::size_t i = 0; i < n_blocks; ++i) {
        BLOCK counter;
        BLOCK cipher;
        std::memcpy(counter.data(), counter_blocks + BLOCK_BYTES * i, BLOCK_BYTES);
        std::memcpy(cipher.data(), cipher_blocks + BLOCK_BYTES * i, BLOCK_BYTES);
        if (recorded != m_used.end()) {
            const auto earlier = recorded->second.find(counter);
            if (earlier != recorded->second.end() && earlier->second != cipher) {
                return PGM_AES_COUNTER_REUSED;
            }
        }
        const auto [in_call, added] = call_blocks.emplace(counter, cipher);
        if (!added && in_call->second != cipher) {
            return PGM_AES_COUNTER_REUSED;
        }
    }
    m_used[id].merge(call_blocks);
    return PGM_AES_SUCCESS;
}
