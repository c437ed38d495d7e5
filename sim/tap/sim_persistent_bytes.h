// The bytes of a model's memory (a RAM, a flash array) that outlive the
// process: kept in memory until attach() moves them into a region of the
// board's state store, so a flash programmed by one program run is read by
// the next. A region made fresh starts from the bytes as they were (the
// power-up contents); attaching again changes nothing.
//
// The memory outside a region is made only when a model touches the bytes
// before attaching them: a flash attached untouched never holds its array
// twice (its region is filled in place from the fill byte, also when the
// board is reset). Bytes touched first are kept as the power-up contents.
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

    uint8_t* data() { return m_data ? m_data : make_local(); }
    const uint8_t* data() const { return m_data ? m_data : make_local(); }
    size_t size() const { return m_size; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    uint8_t operator[](size_t i) const { return data()[i]; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + m_size; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + m_size; }
    uint8_t& back() { return data()[m_size - 1]; }
    // The first count bytes set to value; the size stays.
    void assign(size_t count, uint8_t value);
    // The memory filled from bytes, as far as both reach; the size stays.
    SIM_PERSISTENT_BYTES& operator=(const std::vector<uint8_t>& bytes);
    bool operator==(const std::vector<uint8_t>& bytes) const;

    // False when the store cannot give the region.
    bool attach(SIM_STATE_STORE& store, const std::string& name);
    // The pages of count bytes from offset leave the process's memory while
    // a state file holds them (SIM_STATE_STORE::release); the bytes stay.
    void release(size_t offset, size_t count);

private:
    // The power-up contents in memory, made on first use before attach().
    uint8_t* make_local() const;

    mutable std::vector<uint8_t> m_local;
    mutable uint8_t* m_data = nullptr;
    size_t m_size;
    uint8_t m_fill;
    SIM_STATE_STORE* m_store = nullptr;  // once attached
};
