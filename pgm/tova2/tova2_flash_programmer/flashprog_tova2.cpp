// The flash kind base: layout helpers, fills, register access and the
// erase-program run.
#include "flashprog_tova2.h"

#include "tova2_flash_programmer_engine.h"

#include "genutil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t CHUNK = 4096;
using ENGINE = TOVA2_PROGRAMMER_ENGINE;

char line_end()
{
    return ENGINE::debug_opt ? '\n' : '\r';
}

unsigned tenths_since(unsigned long begin)
{
    return static_cast<unsigned>((gen_get_tick_count() - begin) / 100);
}

unsigned kb(uint64_t bytes)
{
    return static_cast<unsigned>((bytes + 1023) / 1024);
}

// " in 1.2s" and, over more than a tenth, " (3.4kB/s)" with the unit given.
std::string time_and_rate(unsigned rate_kb, unsigned tenths, const char* unit)
{
    std::string text = " in " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "s";
    if (tenths > 1)
    {
        const unsigned rate = rate_kb * 100 / tenths;
        text += " (" + std::to_string(rate / 10) + "." + std::to_string(rate % 10) + unit + "/s)";
    }
    return text;
}

void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void info(const char* format, ...)
{
    if (ENGINE::quiet_opt)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ENGINE::post_msg(false, "%s", text);
}

}  // namespace

FLASHPROG::FLASHPROG(TOVA2FLASH* flash_host) : flash(flash_host)
{
}

FLASHPROG::~FLASHPROG() = default;

int FLASHPROG::verify(uint32_t offset, const unsigned char* data, uint32_t length)
{
    unsigned char buffer[CHUNK];
    for (uint32_t done = 0; done < length;)
    {
        const uint32_t chunk = std::min(CHUNK, length - done);
        if (read(offset + done, buffer, chunk) != chunk || std::memcmp(buffer, data + done, chunk) != 0)
            return -1;
        done += chunk;
    }
    return 0;
}

void FLASHPROG::checksum_blocks(std::list<BLOCK>&)
{
}

uint32_t FLASHPROG::calc_region_offsets()
{
    uint32_t total = 0;
    for (ERASE_REGION& region : regions)
    {
        region.offset = total;
        total += region.count * region.size;
    }
    return total;
}

uint32_t FLASHPROG::find_block_offset(uint32_t address, bool upward) const
{
    for (const ERASE_REGION& region : regions)
    {
        // A region without a block size holds no blocks.
        if (region.size == 0)
            continue;
        const uint64_t end = uint64_t(region.offset) + uint64_t(region.count) * region.size;
        if (address < region.offset || address > end)
            continue;
        const uint32_t start = region.offset + ((address - region.offset) / region.size) * region.size;
        if (start == address || !upward)
            return start;
        return start + region.size;
    }
    return device_size;
}

uint32_t FLASHPROG::checksum_words(const unsigned char* bytes, uint32_t length) const
{
    const bool big = flash != nullptr && flash->get_big_endian();
    uint32_t sum = 0;
    for (uint32_t at = 0; at + 4 <= length; at += 4)
    {
        const unsigned char* b = bytes + at;
        sum += big ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]
                   : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
    }
    return sum;
}

bool FLASHPROG::fillin(MEMAREA& image, uint32_t address, uint32_t length, bool ones)
{
    unsigned char buffer[CHUNK];
    while (length > 0)
    {
        uint32_t chunk = std::min(CHUNK, length);
        if (ones)
            std::memset(buffer, 0xFF, chunk);
        else
        {
            if (length >= CHUNK)
                chunk -= (address + chunk) % 4;
            if (read(address, buffer, chunk) != chunk)
                return false;
        }
        image.insert_data(address, buffer, chunk);
        address += chunk;
        length -= chunk;
    }
    return true;
}

bool FLASHPROG::fill_gaps(MEMAREA& image, uint64_t begin, uint64_t end, bool ones)
{
    while (begin < end)
    {
        uint32_t found = 0;
        uint32_t count = 0;
        const unsigned char* bytes = nullptr;
        const bool stored = image.extract_data(static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin),
                                               found, count, bytes);
        const uint64_t gap_end = stored ? found : end;
        if (gap_end > begin &&
            !fillin(image, static_cast<uint32_t>(begin), static_cast<uint32_t>(gap_end - begin), ones))
            return false;
        begin = stored ? uint64_t(found) + count : end;
    }
    return true;
}

void FLASHPROG::fill_part_programmed_sectors(MEMAREA& image, uint32_t erase_start, uint32_t erase_end)
{
    // Every fill is cut at the erase range: bytes outside it are either the
    // image's or kept from the flash, never replaced by ones.
    auto fill = [&](uint64_t from, uint64_t to) {
        fill_gaps(image, std::max<uint64_t>(from, erase_start), std::min<uint64_t>(to, erase_end), true);
    };
    uint64_t p = erase_start;
    uint32_t start = 0;
    uint32_t length = 0;
    const unsigned char* bytes = nullptr;
    for (uint64_t from = 0; p < erase_end && image.next_range(from, start, length, bytes);)
    {
        const uint64_t range_end = uint64_t(start) + length;
        if (start <= p)
        {
            p = std::max(p, range_end);
            from = range_end;
            continue;
        }
        const uint32_t bs = find_block_offset(start, false);
        if (p < bs)
        {
            fill(p, find_block_offset(static_cast<uint32_t>(p), true));
            if (bs < start)
                fill(bs, start);
        }
        else
            fill(p, start);
        p = range_end;
        from = range_end;
    }
    if (p < erase_end)
    {
        const uint32_t bu = find_block_offset(static_cast<uint32_t>(p), true);
        if (erase_end < bu)
            fill(p, erase_end);
        else
        {
            fill(p, bu);
            fill(find_block_offset(erase_end, false), erase_end);
        }
    }
}

void FLASHPROG::create_block_list(std::list<BLOCK>& blocks, const MEMAREA& image, uint32_t erase_start,
                                  uint32_t erase_end)
{
    constexpr uint64_t NO_DATA = 0x100000000ULL;
    uint64_t position = NO_DATA;
    uint64_t range_end = NO_DATA;
    auto move_to = [&](uint64_t from) {
        uint32_t start = 0, length = 0;
        const unsigned char* bytes = nullptr;
        if (image.next_range(from, start, length, bytes))
        {
            position = std::max<uint64_t>(start, from);
            range_end = uint64_t(start) + length;
        }
        else
            position = range_end = NO_DATA;
    };
    move_to(0);
    for (const ERASE_REGION& region : regions)
    {
        if (region.size == 0)
            continue;
        for (uint32_t i = 0; i < region.count; ++i)
        {
            const uint64_t bs = uint64_t(region.offset) + uint64_t(i) * region.size;
            const uint64_t be = bs + region.size;
            // Image bytes before this block (outside every region) have no block.
            while (position < bs && range_end <= bs)
                move_to(range_end);
            if (be > position && bs < range_end)
            {
                BLOCK block;
                block.offset = static_cast<uint32_t>(bs);
                block.size = region.size;
                while (be > position && position < NO_DATA)
                {
                    const uint64_t from = std::max(position, bs);
                    const uint64_t fe = std::min(be, range_end);
                    uint32_t found = 0, count = 0;
                    const unsigned char* bytes = nullptr;
                    image.extract_data(static_cast<uint32_t>(from), static_cast<uint32_t>(fe - from), found, count,
                                       bytes);
                    BLOCK::FRAG frag;
                    frag.offset = static_cast<uint32_t>(from - bs);
                    frag.length = static_cast<uint32_t>(fe - from);
                    frag.checksum = checksum_words(bytes, frag.length);
                    block.frags.push_back(frag);
                    position = fe;
                    if (be >= range_end)
                        move_to(range_end);
                    else
                        break;
                }
                blocks.push_back(std::move(block));
            }
            else if (erase_start <= bs && be <= erase_end)
            {
                BLOCK block;
                block.offset = static_cast<uint32_t>(bs);
                block.size = region.size;
                blocks.push_back(std::move(block));
            }
        }
    }
    // A block whose image bytes are all ones over the whole block only needs
    // an erase.
    for (BLOCK& block : blocks)
    {
        if (block.frags.empty())
            continue;
        uint64_t p = block.offset;
        const uint64_t end = uint64_t(block.offset) + block.size;
        bool all_ones = true;
        while (all_ones && p < end)
        {
            uint32_t found = 0, count = 0;
            const unsigned char* bytes = nullptr;
            if (!image.extract_data(static_cast<uint32_t>(p), static_cast<uint32_t>(end - p), found, count, bytes) ||
                found != p || count % 4 != 0)
                all_ones = false;
            else
            {
                all_ones = std::all_of(bytes, bytes + count, [](unsigned char b) { return b == 0xFF; });
                p += count;
            }
        }
        if (all_ones && p == end)
            block.frags.clear();
    }
}

void FLASHPROG::progress(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (progress_to_debug)
        ENGINE::print_debug_msg("%s", text);
    else
        info("%s", text);
}

bool FLASHPROG::check_existing(std::list<BLOCK>& blocks, const MEMAREA& image, uint32_t& read_count)
{
    for (BLOCK& block : blocks)
    {
        if (ENGINE::quit)
            break;
        if (block.frags.empty())
        {
            block.needs_erase = !block.erased;
            block.needs_program = false;
            ENGINE::print_debug_msg("%08X      : %s", block.offset, block.erased ? "Already erased" : "Needs erasing");
            continue;
        }
        if (!block.checksum_ok)
        {
            block.needs_program = true;
            block.needs_erase = !block.erased;
            ENGINE::print_debug_msg("%08X      : Checksum failed - needs %sprogram", block.offset,
                                    block.erased ? "" : "erase then ");
            continue;
        }
        block.contents = std::make_unique<unsigned char[]>(block.size);
        info("%08X      : %-40s%c", block.offset, "Verifying existing contents", line_end());
        bool differs = false;
        for (const BLOCK::FRAG& frag : block.frags)
        {
            const uint32_t address = block.offset + frag.offset;
            unsigned char* part = block.contents.get() + frag.offset;
            if (frag.erased)
                std::memset(part, 0xFF, frag.length);
            else
            {
                if (read(address, part, frag.length) != frag.length)
                    differs = true;
                read_count += frag.length;
            }
            uint32_t found = 0, count = 0;
            const unsigned char* bytes = nullptr;
            if (!image.extract_data(address, frag.length, found, count, bytes) || found != address ||
                count != frag.length || std::memcmp(bytes, part, count) != 0)
                differs = true;
        }
        block.needs_program = differs;
        block.needs_erase = differs && !block.erased;
        if (differs)
            ENGINE::print_debug_msg("%08X      : Needs %sprogram", block.offset, block.erased ? "" : "erase then ");
        else
            ENGINE::print_debug_msg("%08X      : Already programmed with correct data", block.offset);
    }
    return true;
}

int FLASHPROG::keep_nearby_bytes(std::list<BLOCK>& blocks, MEMAREA& image, uint32_t& read_count)
{
    unsigned char buffer[CHUNK];
    for (BLOCK& block : blocks)
    {
        if (ENGINE::quit)
            break;
        if (!block.needs_erase || !block.needs_program)
            continue;
        info("%08X      : %-40s%c", block.offset, "Reading existing contents", line_end());
        const uint64_t end = uint64_t(block.offset) + block.size;
        uint64_t p = block.offset;
        while (p < end)
        {
            uint32_t found = 0, count = 0;
            const unsigned char* bytes = nullptr;
            const bool stored =
                image.extract_data(static_cast<uint32_t>(p), static_cast<uint32_t>(end - p), found, count, bytes);
            const uint64_t gap_end = stored ? found : end;
            if (gap_end == p)
            {
                p = uint64_t(found) + count;
                continue;
            }
            uint64_t chunk_end = gap_end;
            if (gap_end - p > CHUNK)
                chunk_end = (p + CHUNK) & ~uint64_t(3);
            const uint32_t chunk = static_cast<uint32_t>(chunk_end - p);
            // The block is about to be erased: bytes that cannot be read
            // cannot be kept, so the run stops before it erases anything.
            if (read(static_cast<uint32_t>(p), buffer, chunk) != chunk)
            {
                ENGINE::post_msg(true, "Unable to read existing contents at offset %X", static_cast<uint32_t>(p));
                return 4;
            }
            read_count += chunk;
            image.insert_data(static_cast<uint32_t>(p), buffer, chunk);
            p = chunk_end;
        }
    }
    return 0;
}

int FLASHPROG::erase_blocks(std::list<BLOCK>& blocks, bool& changed)
{
    uint64_t total = 0;
    if (!ENGINE::quit)
        for (const BLOCK& block : blocks)
            if (block.needs_erase)
                total += block.size;
    if (total == 0)
    {
        info("Erase not required");
        return 0;
    }
    const unsigned long begin = gen_get_tick_count();
    uint64_t done = 0;
    int status = 0;
    uint32_t failing = 0;
    for (BLOCK& block : blocks)
    {
        if (!block.needs_erase)
            continue;
        progress("%08X (%2d%%): %-40s%c", block.offset, static_cast<int>(done * 100 / total), "Erasing", line_end());
        status = erase_block(block.offset);
        if (status != 0)
            failing = block.offset;
        block.erased = true;
        done += block.size;
        changed = true;
        if (status != 0 || ENGINE::quit)
            break;
    }
    if (status != 0)
    {
        ENGINE::post_msg(true, "Erase failed at offset %X %-40s", failing, "");
        return status;
    }
    if (ENGINE::quit)
    {
        ENGINE::post_msg(false, "Erase cancelled %-38s", "");
        return 0;
    }
    const std::string text = std::to_string(kb(total)) + "kB" + time_and_rate(kb(total), tenths_since(begin), "kB");
    info("Erased %-48s", text.c_str());
    return 0;
}

int FLASHPROG::program_blocks(std::list<BLOCK>& blocks, const MEMAREA& image, uint32_t data_total, bool& changed)
{
    const uint64_t total = image.total();
    if (total == 0 || ENGINE::quit)
        return 0;
    const unsigned long begin = gen_get_tick_count();
    uint64_t done = 0;
    int status = 0;
    uint32_t failing = 0xFFFFFFFF;
    for (BLOCK& block : blocks)
    {
        progress("%08X (%2d%%): %-40s%c", block.offset, static_cast<int>(done * 100 / total), "Programming",
                 line_end());
        const uint64_t end = uint64_t(block.offset) + block.size;
        for (uint64_t p = block.offset; block.needs_program && p < end;)
        {
            uint32_t address = 0, count = 0;
            const unsigned char* bytes = nullptr;
            if (!image.extract_data(static_cast<uint32_t>(p), static_cast<uint32_t>(end - p), address, count, bytes) ||
                count == 0)
                break;
            uint32_t remaining = count;
            uint32_t skip = 0;
            if (block.erased)
            {
                auto ones = [](const unsigned char* w) { return w[0] == 0xFF && w[1] == 0xFF && w[2] == 0xFF && w[3] == 0xFF; };
                while (remaining > 3 && ones(bytes + remaining - 4))
                    remaining -= 4;
                while (remaining - skip > 3 && ones(bytes + skip))
                    skip += 4;
            }
            const uint32_t length = remaining - skip;
            const unsigned programmed = program_block(block.offset, address + skip, bytes + skip, length);
            if (programmed != length)
            {
                if (failing == 0xFFFFFFFF)
                    failing = address + skip + std::min(programmed, length);
                status = 4;
            }
            done += count;
            changed = true;
            p = uint64_t(address) + count;
        }
        if (status != 0 || ENGINE::quit)
            break;
    }
    if (status != 0)
    {
        if (failing == 0xFFFFFFFF)
            ENGINE::post_msg(true, "Program failed %-40s", "");
        else
            ENGINE::post_msg(true, "Program failed at offset %X %-40s", failing, "");
        return status;
    }
    if (ENGINE::quit)
    {
        ENGINE::post_msg(false, "Program cancelled %-38s", "");
        return 0;
    }
    std::string text = std::to_string(kb(data_total)) + "KB";
    if (kb(total) > kb(data_total))
        text += " +" + std::to_string(kb(total) - kb(data_total)) + "KB";
    text += time_and_rate(kb(total), tenths_since(begin), "KB");
    info("Programmed %-48s", text.c_str());
    return 0;
}

int FLASHPROG::final_check(std::list<BLOCK>& blocks)
{
    if ((get_flags() & 1) == 0)
    {
        ENGINE::post_msg(false, "Did not attempt to verify device contents\n");
        return 0;
    }
    // Only what this checksum request reports counts: a request that fails
    // and leaves the blocks alone must not pass on what the run found or did
    // before.
    for (BLOCK& block : blocks)
    {
        block.checksum_ok = false;
        block.erased = false;
        for (BLOCK::FRAG& frag : block.frags)
            frag.erased = false;
    }
    checksum_blocks(blocks);
    int status = 0;
    bool checked_all = true;
    for (const BLOCK& block : blocks)
    {
        if (ENGINE::quit)
        {
            checked_all = false;
            break;
        }
        const bool good = block.frags.empty() ? block.erased : block.checksum_ok;
        if (!good)
        {
            ENGINE::post_msg(true, "Verify failed at offset %X", block.offset);
            status = 5;
        }
    }
    // A stop that ended the check early leaves the contents unchecked.
    if (status == 0 && checked_all)
        info("Device contents checksummed OK");
    return status;
}

int FLASHPROG::erase_program(uint32_t start, uint32_t length, MEMAREA& image, bool keep_nearby)
{
    const unsigned long begin = gen_get_tick_count();
    uint32_t range_start = 0, range_length = 0;
    const unsigned char* bytes = nullptr;
    for (uint64_t from = 0; !ENGINE::quit && image.next_range(from, range_start, range_length, bytes);
         from = uint64_t(range_start) + range_length)
        if (uint64_t(range_start) + range_length > device_size)
        {
            // Data that begins past the end is misplaced, not too much.
            if (range_start >= device_size)
                ENGINE::post_msg(true, "Input file has data at offset 0x%X, outside the flash (device size = 0x%X)",
                                 range_start, device_size);
            else
                ENGINE::post_msg(true, "Input file is too large to fit (device size = 0x%X)", device_size);
            return 8;
        }
    const uint64_t end = uint64_t(start) + length;
    if (end > device_size)
    {
        ENGINE::post_msg(true, "Can't erase past end of device (device size = 0x%X)", device_size);
        return 8;
    }
    const uint32_t data_total = static_cast<uint32_t>(image.total());
    if (start != end)
        fill_part_programmed_sectors(image, start, static_cast<uint32_t>(end));
    // Word alignment of every stored range; the fills never replace bytes
    // of the image.
    for (uint64_t from = 0; !ENGINE::quit && image.next_range(from, range_start, range_length, bytes);)
    {
        const uint64_t range_end = uint64_t(range_start) + range_length;
        if (range_start % 4 != 0)
            fill_gaps(image, range_start & ~3u, range_start, !keep_nearby);
        if (range_end % 4 != 0)
            fill_gaps(image, range_end, std::min<uint64_t>((range_end + 3) & ~uint64_t(3), device_size), !keep_nearby);
        // The fills may have joined ranges: go on after the aligned end.
        from = (range_end + 3) & ~uint64_t(3);
    }
    std::list<BLOCK> blocks;
    create_block_list(blocks, image, start, static_cast<uint32_t>(end));
    info("              : %-40s%c", "Checksumming existing contents", line_end());
    if ((get_flags() & 1) != 0)
        checksum_blocks(blocks);
    else
        for (BLOCK& block : blocks)
        {
            block.checksum_ok = true;
            block.erased = false;
        }
    uint32_t read_count = 0;
    check_existing(blocks, image, read_count);
    if (keep_nearby)
    {
        const int status = keep_nearby_bytes(blocks, image, read_count);
        if (status != 0)
            return status;
    }
    const unsigned tenths = tenths_since(begin);
    if (read_count != 0)
        info("Checksummed/read %dkB in %d.%ds%40s", kb(read_count), tenths / 10, tenths % 10, "");
    else
        info("Checksums took %d.%ds%40s", tenths / 10, tenths % 10, "");
    bool changed = false;
    int status = erase_blocks(blocks, changed);
    if (status == 0)
        status = program_blocks(blocks, image, data_total, changed);
    if (status != 0)
        return status;
    if (ENGINE::quit)
        return 0;
    if (!changed && !ENGINE::quiet_opt)
    {
        info("No change to device contents");
        return 0;
    }
    return final_check(blocks);
}

int FLASHPROG::write_register(uint32_t base, uint32_t index, uint32_t value)
{
    unsigned char bytes[4];
    TOVA2FLASH::dword_to_byte_array(value, bytes);
    const uint32_t address = base + 4 * index;
    if (flash->write_memory(address, bytes, 4, 0) != 0)
    {
        ENGINE::post_msg(true, "  Write to registers failed");
        return -1;
    }
    unsigned char back[4];
    uint32_t count = 0;
    if (flash->read_memory(address, back, 4, count, 0) != 0 || count != 4)
    {
        ENGINE::post_msg(true, "  Read from registers failed");
        return -1;
    }
    return std::memcmp(bytes, back, 4) == 0 ? 0 : 1;
}

int FLASHPROG::read_registers(uint32_t base, std::vector<uint32_t>& values, uint32_t count)
{
    values.clear();
    std::vector<unsigned char> bytes(count * 4u);
    uint32_t got = 0;
    if (flash->read_memory(base, bytes.data(), count * 4u, got, 0) != 0 || got < count * 4u)
    {
        ENGINE::post_msg(true, "  Read from registers failed");
        return -1;
    }
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(TOVA2FLASH::byte_array_to_dword(bytes.data() + 4 * i));
    return static_cast<int>(count);
}

bool FLASHPROG::read_register(uint32_t base, uint32_t index, uint32_t& value)
{
    std::vector<uint32_t> values;
    if (read_registers(base + 4 * index, values, 1) != 1)
        return false;
    value = values[0];
    return true;
}

unsigned FLASHPROG::read_mapped(uint32_t address, unsigned char* buffer, uint32_t length)
{
    constexpr uint32_t CHUNK = 4096;
    for (uint32_t done = 0; done < length; done += CHUNK)
    {
        const uint32_t chunk = std::min(CHUNK, length - done);
        uint32_t count = 0;
        if (flash->read_memory(address + done, buffer + done, chunk, count, 0) != 0 || count != chunk)
            return done + std::min(count, chunk);
    }
    return length;
}
