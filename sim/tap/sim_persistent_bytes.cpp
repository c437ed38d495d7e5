#include "sim_persistent_bytes.h"

#include "sim_state_store.h"

#include <algorithm>
#include <cstring>

SIM_PERSISTENT_BYTES::SIM_PERSISTENT_BYTES(size_t size, uint8_t fill)
    : m_size(size), m_fill(fill)
{
}

uint8_t* SIM_PERSISTENT_BYTES::make_local() const
{
    m_local.assign(m_size ? m_size : 1, m_fill);
    m_data = m_local.data();
    return m_data;
}

namespace {

// A region is filled a block at a time, each block's pages handed back to
// its file before the next: a large flash is never resident whole for it.
constexpr size_t FILL_BLOCK = size_t(4) << 20;

}  // namespace

bool SIM_PERSISTENT_BYTES::attach(SIM_STATE_STORE& store, const std::string& name)
{
    if (m_store != nullptr)
        return true;
    // The store keeps this to fill the region again when the board is reset.
    uint8_t* region = store.region(name, m_size, [this, &store](uint8_t* bytes, size_t size) {
        for (size_t at = 0; at < size; at += FILL_BLOCK)
        {
            const size_t n = std::min(FILL_BLOCK, size - at);
            if (m_local.empty())
                std::memset(bytes + at, m_fill, n);
            else
                std::memcpy(bytes + at, m_local.data() + at, n);
            // From the start: a large folio of the file that straddles
            // a block's start is mapped again whole by the next block.
            store.release(bytes, at + n);
        }
    });
    if (!region)
        return false;
    m_data = region;
    m_store = &store;
    return true;
}

void SIM_PERSISTENT_BYTES::release(size_t offset, size_t count)
{
    if (m_store != nullptr && offset < m_size)
        m_store->release(m_data + offset, std::min(count, m_size - offset));
}

void SIM_PERSISTENT_BYTES::assign(size_t count, uint8_t value)
{
    std::memset(data(), value, count < m_size ? count : m_size);
}

SIM_PERSISTENT_BYTES& SIM_PERSISTENT_BYTES::operator=(const std::vector<uint8_t>& bytes)
{
    std::memcpy(data(), bytes.data(), bytes.size() < m_size ? bytes.size() : m_size);
    return *this;
}

bool SIM_PERSISTENT_BYTES::operator==(const std::vector<uint8_t>& bytes) const
{
    return bytes.size() == m_size && std::memcmp(bytes.data(), data(), m_size) == 0;
}
