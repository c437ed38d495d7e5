#include "sim_persistent_bytes.h"

#include "sim_state_store.h"

#include <cstring>

SIM_PERSISTENT_BYTES::SIM_PERSISTENT_BYTES(size_t size, uint8_t fill)
    : m_local(size ? size : 1, fill), m_data(m_local.data()), m_size(size)
{
}

bool SIM_PERSISTENT_BYTES::attach(SIM_STATE_STORE& store, const std::string& name)
{
    if (m_attached)
        return true;
    const std::vector<uint8_t>& power_up = m_local;
    uint8_t* region = store.region(name, m_size, [&power_up](uint8_t* data, size_t size) {
        std::memcpy(data, power_up.data(), size);
    });
    if (!region)
        return false;
    m_data = region;
    m_attached = true;
    return true;
}

void SIM_PERSISTENT_BYTES::assign(size_t count, uint8_t value)
{
    std::memset(m_data, value, count < m_size ? count : m_size);
}

SIM_PERSISTENT_BYTES& SIM_PERSISTENT_BYTES::operator=(const std::vector<uint8_t>& bytes)
{
    std::memcpy(m_data, bytes.data(), bytes.size() < m_size ? bytes.size() : m_size);
    return *this;
}

bool SIM_PERSISTENT_BYTES::operator==(const std::vector<uint8_t>& bytes) const
{
    return bytes.size() == m_size && std::memcmp(bytes.data(), m_data, m_size) == 0;
}
