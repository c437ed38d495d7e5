// ZTL_HASH: a small hash table of the template library for lookup tables
// that are filled once and read often (the Tcl packages' name translators).
//
// Open addressing with linear probing over a power-of-two slot count; the
// table never holds more than half its slots, so a lookup of a missing key
// ends at an empty slot. ztl_hash_slots gives the slot count for an expected
// number of entries; the table grows (doubling) when more are inserted, and
// resize sizes it again for another expected number (never below what it
// holds).
// Keys are not copied: a key must outlive the table (string literals do).
// Not thread-safe for writes; a table that is no longer written may be read
// from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Hash and equality of C-string keys (FNV-1a over the bytes).
struct ZTL_CSTR_OPS
{
    static size_t hash(const char* key)
    {
        uint64_t value = 14695981039346656037ull;
        for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(key); *byte; ++byte)
            value = (value ^ *byte) * 1099511628211ull;
        return size_t(value);
    }
    static bool equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
};

// The slot count for the expected number of entries: the smallest power of
// two that holds twice as many, at least 8.
inline size_t ztl_hash_slots(size_t entries)
{
    size_t count = 8;
    while (count < entries * 2)
        count *= 2;
    return count;
}

template <class KEY, class VALUE, class OPS>
class ZTL_HASH
{
public:
    explicit ZTL_HASH(size_t expected_entries = 0) : m_slots(ztl_hash_slots(expected_entries)) {}

    // Adds the key or replaces its value; a null key is refused (false).
    bool insert(KEY key, const VALUE& value)
    {
        if (key == nullptr)
            return false;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        SLOT& slot = m_slots[probe(key)];
        if (!slot.used)
            ++m_count;
        slot = SLOT{true, key, value};
        return true;
    }
    // The value of the key, null when the table has none (or the key is null).
    const VALUE* find(KEY key) const
    {
        if (key == nullptr)
            return nullptr;
        const SLOT& slot = m_slots[probe(key)];
        return slot.used ? &slot.value : nullptr;
    }
    // Sizes the table for the expected number of entries (0: the default
    // size), keeping what it holds.
    void resize(size_t expected_entries)
    {
        rehash(ztl_hash_slots(expected_entries > m_count ? expected_entries : m_count));
    }
    size_t size() const { return m_count; }
    size_t slot_count() const { return m_slots.size(); }

private:
    struct SLOT
    {
        bool used = false;
        KEY key{};
        VALUE value{};
    };
    // The key's slot, or the empty slot where it would go.
    size_t probe(KEY key) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = OPS::hash(key) & mask;
        while (m_slots[at].used && !OPS::equal(m_slots[at].key, key))
            at = (at + 1) & mask;
        return at;
    }
    void grow() { rehash(m_slots.size() * 2); }
    void rehash(size_t new_size)
    {
        std::vector<SLOT> old(new_size);
        old.swap(m_slots);
        m_count = 0;
        for (SLOT& slot : old)
            if (slot.used)
                insert(slot.key, slot.value);
    }

    std::vector<SLOT> m_slots;
    size_t m_count = 0;
};
