// Page store of MEMAREA; the S-record reader and writer are in memarea_srec.cpp.
#include "memarea.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {
// Fixed at 2^16 because page keys are made with a shift by 16 elsewhere, so the two must change
// together. Address 0x12345 is offset 0x2345 of page 1.
constexpr uint32_t PAGE_BYTES = 0x10000;
}

struct MEMAREA::PAGE
{
    unsigned char data[PAGE_BYTES];
    // Tells a stored 0xFF from the 0xFF padding of a new page. Every walk, count and comparison
    // goes by these bits, not by the data.
    std::bitset<PAGE_BYTES> filled;
};

MEMAREA::MEMAREA() = default;
// Defined here because the map's unique_ptr needs the complete PAGE to delete it.
MEMAREA::~MEMAREA() = default;

void MEMAREA::insert_data(uint32_t address, const unsigned char* data, uint32_t length)
{
    uint64_t at = address;
    // Held in 64 bits, since an end at the top of the address space is 0x100000000. Bytes past it
    // are dropped without a message, so take_data checks for that before it calls.
    const uint64_t end = std::min<uint64_t>(at + length, 0x100000000ULL);
    while (at < end)
    {
        const uint32_t key = static_cast<uint32_t>(at >> 16);
        auto& page = m_pages[key];
        if (!page)
        {
            page = std::make_unique<PAGE>();
            std::memset(page->data, 0xFF, sizeof(page->data));
        }
        const uint32_t first = static_cast<uint32_t>(at & (PAGE_BYTES - 1));
        // One pass stays inside one page: 0x30 bytes at 0xFFF0 go in as 0x10 bytes of page 0, then
        // 0x20 bytes of page 1.
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(end - at, PAGE_BYTES - first));
        std::memcpy(page->data + first, data, count);
        for (uint32_t i = 0; i < count; ++i)
            page->filled.set(first + i);
        data += count;
        at += count;
    }
}

bool MEMAREA::first_difference(uint32_t address, const unsigned char* data, uint32_t length, uint32_t& at) const
{
    const uint64_t end = uint64_t(address) + length;
    for (uint64_t next = address; next < end;)
    {
        const uint64_t page_end = std::min<uint64_t>(end, (next | (PAGE_BYTES - 1)) + 1);
        const auto page = m_pages.find(static_cast<uint32_t>(next >> 16));
        // A page that was never made has nothing to disagree with, so the loop is skipped and next
        // jumps to the page end.
        for (; page != m_pages.end() && next < page_end; ++next)
        {
            const uint32_t i = static_cast<uint32_t>(next & (PAGE_BYTES - 1));
            if (page->second->filled.test(i) && page->second->data[i] != data[next - address])
            {
                at = static_cast<uint32_t>(next);
                return true;
            }
        }
        next = page_end;
    }
    return false;
}

// Gives 0xFF for an unfilled byte too, so the caller must already know that the byte is stored, as
// take_data does from first_difference.
unsigned char MEMAREA::stored_byte(uint32_t address) const
{
    const auto page = m_pages.find(address >> 16);
    return page == m_pages.end() ? 0xFF : page->second->data[address & (PAGE_BYTES - 1)];
}

bool MEMAREA::extract_data(uint32_t address, uint32_t length, uint32_t& found_address,
                           uint32_t& found_length, const unsigned char*& bytes) const
{
    const uint64_t window_end = static_cast<uint64_t>(address) + length;
    uint32_t start = 0;
    uint32_t count = 0;
    const unsigned char* data = nullptr;
    if (length == 0 || !next_range(address, start, count, data) || start >= window_end)
        return false;
    // next_range may return a range that began before the window.
    const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(start) + count, window_end);
    // With 0x100 to 0x107 stored, a window of 3 bytes at 0x102 gives start 0x100 and end 0x105, so
    // the result is 0x102, length 3, two bytes into data.
    const uint32_t clipped_start = std::max(start, address);
    found_address = clipped_start;
    found_length = static_cast<uint32_t>(end - clipped_start);
    bytes = data + (clipped_start - start);
    return true;
}

bool MEMAREA::next_range(uint64_t from, uint32_t& found_address, uint32_t& found_length,
                         const unsigned char*& bytes) const
{
    // Ends a walk whose last range reached 0xFFFFFFFF: from is then 0x100000000, which would
    // become page 0 in 32 bits and start over.
    if (from > 0xFFFFFFFFULL)
        return false;
    for (auto it = m_pages.lower_bound(static_cast<uint32_t>(from >> 16)); it != m_pages.end(); ++it)
    {
        const PAGE& page = *it->second;
        const uint64_t page_base = static_cast<uint64_t>(it->first) << 16;
        uint32_t i = from > page_base ? static_cast<uint32_t>(from - page_base) : 0;
        // A range that holds `from` counts from its own start.
        if (i < PAGE_BYTES && page.filled.test(i))
            while (i > 0 && page.filled.test(i - 1))
                --i;
        while (i < PAGE_BYTES && !page.filled.test(i))
            ++i;
        if (i == PAGE_BYTES)
            continue;
        uint32_t j = i;
        // Stops at the page end even when the next page goes on, because bytes can point into only
        // one page's array.
        while (j < PAGE_BYTES && page.filled.test(j))
            ++j;
        found_address = static_cast<uint32_t>(page_base + i);
        found_length = j - i;
        bytes = page.data + i;
        return true;
    }
    return false;
}

uint64_t MEMAREA::total() const
{
    uint64_t sum = 0;
    for (const auto& entry : m_pages)
        sum += entry.second->filled.count();
    return sum;
}

bool MEMAREA::empty() const
{
    return total() == 0;
}

void MEMAREA::clear()
{
    m_pages.clear();
    // Goes with the pages: these names serve to find the record behind a stored byte, and no
    // stored byte is left.
    m_files.clear();
    m_endianness = ENDIAN_UNSTATED;
    m_entry = NO_ENTRY;
}
