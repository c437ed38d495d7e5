#include "sim_persistent_bytes.h"

#include "sim_state_store.h"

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

bool SIM_PERSISTENT_BYTES::attach(SIM_STATE_STORE& store, const std::string& name)
{
    if (m_attached)
        return true;
    // The store keeps this to fill the region again when the board is reset.
    uint8_t* region = store.region(name, m_size, [this](uint8_t* bytes, size_t size) {
        if (m_local.empty())
            std::memset(bytes, m_fill, size);
        else
            std::memcpy(bytes, m_local.data(), size);
    });
    if (!region)
        return false;
    m_data = region;
    m_attached = true;
    return true;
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
