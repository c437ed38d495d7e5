// The bytes of a model's memory (a RAM, a flash array) that outlive the
// process: kept in memory until attach() moves them into a region of the
// board's state store, so a flash programmed by one program run is read by
// the next. A region made fresh starts from the bytes as they were (the
// power-up contents); attaching again changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SIM_STATE_STORE;

class SIM_PERSISTENT_BYTES
{
public:
    SIM_PERSISTENT_BYTES(size_t size, uint8_t fill);
    SIM_PERSISTENT_BYTES(const SIM_PERSISTENT_BYTES&) = delete;
    SIM_PERSISTENT_BYTES& operator=(const SIM_PERSISTENT_BYTES&) = delete;

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    uint8_t& operator[](size_t i) { return m_data[i]; }
    uint8_t operator[](size_t i) const { return m_data[i]; }
    uint8_t* begin() { return m_data; }
    uint8_t* end() { return m_data + m_size; }
    const uint8_t* begin() const { return m_data; }
    const uint8_t* end() const { return m_data + m_size; }
    uint8_t& back() { return m_data[m_size - 1]; }
    // The first count bytes set to value; the size stays.
    void assign(size_t count, uint8_t value);
    // The memory filled from bytes, as far as both reach; the size stays.
    SIM_PERSISTENT_BYTES& operator=(const std::vector<uint8_t>& bytes);
    bool operator==(const std::vector<uint8_t>& bytes) const;

    // False when the store cannot give the region.
    bool attach(SIM_STATE_STORE& store, const std::string& name);

private:
    std::vector<uint8_t> m_local;
    uint8_t* m_data;
    size_t m_size;
    bool m_attached = false;
};
