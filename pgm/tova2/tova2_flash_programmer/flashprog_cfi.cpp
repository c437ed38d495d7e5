// The CFI parallel flash kind: probing, table parsing, override data and the
// monitor-driven block operations.
#include "flashprog_cfi.h"

#include "tova2_flash_programmer_engine.h"

#include "messaging.h"
#include "override.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ENGINE = TOVA2_PROGRAMMER_ENGINE;
constexpr uint32_t CHUNK = 4096;
constexpr uint32_t RAW_SIZE = 1024;
constexpr uint32_t CONTENTS_SIZE = 80;

struct QUERY_ADDRESS
{
    uint32_t address;
    bool unlock;
};
constexpr QUERY_ADDRESS QUERY_ADDRESSES[] = {{0xAA, false}, {0x55, false}, {0x154, false}, {0xAAAA, true},
                                             {0xAA, true}};

uint32_t le16(const unsigned char* q, uint32_t at)
{
    return q[at] + 256u * q[at + 1];
}

// 2^(n+m) from a typical-time field and its maximum factor; the default
// when either is 0.
uint32_t timeout_from(const unsigned char* q, uint32_t typical, uint32_t factor, uint32_t unit, uint32_t fallback)
{
    const uint32_t n = q[typical];
    const uint32_t m = q[factor];
    if (n == 0 || m == 0 || n + m > 31)
        return fallback;
    const uint64_t us = uint64_t(unit) << (n + m);
    return us > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(us);
}

std::string width_list(uint32_t mask)
{
    std::vector<std::string> names;
    for (uint32_t bit = 0; bit < 3; ++bit)
        if (mask & (1u << bit))
            names.push_back(std::to_string(8u << bit));
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

FLASHPROG_CFI::FLASHPROG_CFI(TOVA2FLASH* flash_host, uint32_t flash_base, uint32_t width_bits,
                             const TOVA2_PROGRAMMER_ENGINE* engine)
    : FLASHPROG(flash_host), base(flash_base), m_engine(engine)
{
    log2_width = width_bits == 8 ? 3 : width_bits == 16 ? 4 : width_bits == 32 ? 5 : 0;
    std::memset(cfi, 0xFF, sizeof(cfi));
    std::memset(pri, 0xFF, sizeof(pri));
}

int FLASHPROG_CFI::write_command(uint32_t address, uint32_t value, uint32_t width)
{
    if (!(width >= 3 && width <= 5))
        MSG_INTERNAL_ERROR::report("log2_width >= 3 && log2_width <= 5", "TOVA2", "flashprog_cfi", __LINE__);
    const uint32_t length = 1u << (width - 3);
    unsigned char word[4] = {};
    word[flash->get_big_endian() ? length - 1 : 0] = static_cast<unsigned char>(value);
    const uint32_t masked = device_size != 0 ? address & (device_size - 1) : address;
    flash->write_memory(base + (masked & ~(length - 1)), word, length, 0);
    return 0;
}

void FLASHPROG_CFI::write_query_mode(uint32_t address, uint32_t width, bool unlock)
{
    if (unlock)
    {
        write_command(address, 0xAA, width);
        write_command(2 * address, 0x55, width);
    }
    write_command(address, 0x980098, width);
}

void FLASHPROG_CFI::read_mode()
{
    write_command(0, 0xF0, 3);
    write_command(0, 0xFF00FF, 3);
}

unsigned FLASHPROG_CFI::read(uint32_t offset, unsigned char* buffer, uint32_t length)
{
    for (uint32_t done = 0; done < length;)
    {
        const uint32_t chunk = std::min(CHUNK, length - done);
        uint32_t count = 0;
        flash->read_memory(base + offset + done, buffer + done, chunk, count, 0);
        done += chunk;
    }
    return length;
}

int FLASHPROG_CFI::verify(uint32_t offset, const unsigned char* data, uint32_t length)
{
    return flash->verify(base, offset, data, length);
}

unsigned FLASHPROG_CFI::get_flags() const
{
    return 1;
}

int FLASHPROG_CFI::erase_block(uint32_t offset)
{
    return flash->erase(base, offset);
}

unsigned FLASHPROG_CFI::program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data,
                                      uint32_t length)
{
    return static_cast<unsigned>(flash->program(base, block_offset, offset, data, length));
}

bool FLASHPROG_CFI::read_cfi_1616(int, const unsigned char* raw)
{
    const bool paired = raw[0x40] == 'Q' && raw[0x44] == 'R' && raw[0x48] == 'Y' && raw[0x42] == 'Q' &&
                        raw[0x46] == 'R' && raw[0x4A] == 'Y';
    TOVA2FLASH::bMode_1616 = paired;
    return paired;
}

uint32_t FLASHPROG_CFI::read_cfi(uint32_t shift, const unsigned char* raw)
{
    const bool paired = TOVA2FLASH::bMode_1616;
    unsigned char r16[RAW_SIZE / 2];
    if (paired)
        for (uint32_t i = 0; i < RAW_SIZE / 4; ++i)
        {
            r16[2 * i] = raw[4 * i];
            r16[2 * i + 1] = raw[4 * i + 1];
        }
    const unsigned char* lanes = paired ? r16 : raw;
    const uint32_t s = paired ? 1 : shift;
    unsigned char q[256];
    std::memset(q, 0xFF, sizeof(q));
    const uint32_t count = paired ? 128 : std::min<uint32_t>(256, RAW_SIZE >> shift);
    for (uint32_t k = 0; k < count; ++k)
        q[k] = lanes[k << s];
    if (q[0x10] != 'Q' || q[0x11] != 'R' || q[0x12] != 'Y')
        return 0;
    const uint32_t p = le16(q, 0x15);
    if (p >= 1 && p <= 22)
        return 0;
    for (uint32_t b = 0x10; s > 0 && b <= 0x2C; ++b)
        for (uint32_t i = 1; i < (1u << s); ++i)
        {
            const unsigned char other = lanes[(b << s) + i];
            if (other != 0 && other != q[b])
                return 0;
        }
    unsigned char table[64 << 2];
    if (p != 0)
    {
        read(p << shift, table, 64u << shift);
        if (table[0] != 'P' || table[1u << shift] != 'R' || table[2u << shift] != 'I')
            return 0;
    }
    uint32_t width = 3;
    if (s == 1)
        width = lanes[0x21] == 0 ? 4 : 3;
    else if (s == 2)
        width = raw[0x42] == 0 ? 5 : raw[0x41] == 0 ? 4 : 3;
    const uint32_t mask = le16(q, 0x28) + 1;
    if ((mask & (1u << s)) == 0 || (mask & (1u << (width - 3))) == 0)
        return 0;
    if (log2_width != 0)
    {
        if ((mask & (1u << (log2_width - 3))) == 0)
        {
            std::printf("Ignored CFI table which claims support for %s because command line includes \"--width %d\"\n",
                        width_list(mask).c_str(), 1 << log2_width);
            return 0;
        }
        if (log2_width != width)
            std::printf("Found %d bit CFI table but user provided \"--width %d\" so using that instead\n", 1 << width,
                        1 << log2_width);
        width = log2_width;
    }
    device_size = 1u << std::min<uint32_t>(q[0x27], 31);
    std::memcpy(cfi, q, sizeof(cfi));
    if (p == 0)
    {
        cfi_length = 256;
        pri[0] = 'P';
        pri[1] = 'R';
        pri[2] = 'I';
        pri_length = 0;
    }
    else
    {
        cfi_length = std::min<uint32_t>(p, 256);
        for (uint32_t k = 0; k < 64; ++k)
            pri[k] = table[k << shift];
        pri_length = 64;
    }
    return width;
}

void FLASHPROG_CFI::probe(const unsigned char* contents)
{
    std::vector<unsigned char> raw(RAW_SIZE);
    uint32_t found = 0;
    int found_buffer = -1;
    std::vector<std::vector<unsigned char>> shown;
    for (const QUERY_ADDRESS& entry : QUERY_ADDRESSES)
    {
        if (found != 0)
            break;
        for (uint32_t i = 0; i < 3 && found == 0; ++i)
        {
            write_query_mode(entry.address, ((i + 1) % 3) + 3, entry.unlock);
            write_query_mode(entry.address, ((i + 2) % 3) + 3, entry.unlock);
            write_query_mode(entry.address, i + 3, entry.unlock);
            read(0, raw.data(), RAW_SIZE);
            if (read_cfi_1616(0, raw.data()))
            {
                if (read_cfi(2, raw.data()) != 0)
                    found = 5;
            }
            else
                for (uint32_t j = 0; j < 3 && found == 0; ++j)
                    found = read_cfi((i + j) % 3, raw.data());
            if (found != 0)
                found_buffer = 0;
        }
        for (uint32_t w = 3; w <= 5; ++w)
            write_command(entry.address, 0xAA, w);
        read_mode();
    }
    if (log2_width == 0)
        log2_width = found;
    if (cfi_length == 0)
    {
        std::printf("No CFI table found at address 0x%08X\n", base);
        if (ENGINE::debug_opt)
        {
            std::printf("Original contents (after writing 0x%02X and 0x%02X to address 0x%08X):\n", 0xF0, 0xFF00FF,
                        base);
            hexdump(contents, 0, CONTENTS_SIZE);
        }
    }
    else if (ENGINE::debug_opt)
    {
        if (TOVA2FLASH::bMode_1616)
            std::printf("Found CFI table in %d bit x16||x16 mode\n", 1 << log2_width);
        else
            std::printf("Found CFI table in %d bit mode\n", 1 << log2_width);
        if (found_buffer >= 0)
        {
            std::printf("Raw CFI query table read from device:\n");
            hexdump(raw.data(), 0, CONTENTS_SIZE);
        }
        std::printf("CFI query table read from device:\n");
        hexdump(cfi, 16, TOVA2FLASH::bMode_1616 ? cfi_length / 4 - 16 : cfi_length - 16);
        if (pri_length != 0)
        {
            std::printf("CFI extended table read from device:\n");
            hexdump(pri, 0, pri_length);
        }
        else
            std::printf("CFI extended table not present in device\n");
    }
}

bool FLASHPROG_CFI::decode_override_number(const char* text, int highest, int& value) const
{
    if (m_engine != nullptr)
        return m_engine->decode_int_option(value, text, 0, highest);
    char* end = nullptr;
    const long number = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || number < 0 || number > highest)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool FLASHPROG_CFI::read_autoselect(const unsigned char* contents, uint32_t length)
{
    OVERRIDE override_data;
    bool taken = false;
    bool section = false;
    std::string name;
    for (uint32_t w = 3; w <= 5 && !taken; ++w)
    {
        if (log2_width != 0 && w != log2_width)
            continue;
        write_command(0xAAAA, 0xAA, w);
        write_command(0x5555, 0x55, w);
        write_command(0xAAAA, 0x90, w);
        const uint32_t n = 1u << (w - 3);
        unsigned char bytes[16 * 4];
        uint32_t words[16];
        for (uint32_t k = 0; k < 16; ++k)
        {
            read(k * n, bytes + k * n, n);
            words[k] = 0;
            for (uint32_t b = 0; b < n; ++b)
                words[k] |= uint32_t(bytes[k * n + b]) << (8 * b);
        }
        if (16 * n <= length && std::memcmp(bytes, contents, 16 * n) == 0)
            continue;
        const uint32_t manufacturer = words[0];
        const uint32_t device = w == 3 ? words[2] : words[1];
        char format[64];
        char text[64];
        std::snprintf(format, sizeof(format), "FLASH-%%0%dX-%%0%dX", 2 << (w - 3), 2 << (w - 3));
        std::snprintf(text, sizeof(text), format, manufacturer, device);
        name = text;
        section = override_data.select_section(text);
        if (log2_width != 0 || section)
        {
            taken = true;
            log2_width = w;
            if (ENGINE::debug_opt)
            {
                std::snprintf(format, sizeof(format), "Read autoselect code %%0%dX-%%0%dX (in %%d bit mode)\n",
                              2 << (w - 3), 2 << (w - 3));
                std::printf(format, manufacturer, device, 1 << w);
            }
        }
        else
        {
            ENGINE::print_debug_msg("Ignored possible autoselect code %s as no override data", text + 6);
            ENGINE::print_debug_msg("present in section [%s]", text);
        }
    }
    if (!taken)
        return true;
    if (!section)
    {
        ENGINE::print_debug_msg("No CFI override data for [%s]", name.c_str());
        return true;
    }
    ENGINE::print_debug_msg("Processing CFI override data from [%s]", name.c_str());
    if (override_data.section_file_name() != nullptr)
        ENGINE::print_debug_msg("Override data came from %s", override_data.section_file_name());
    else
        ENGINE::print_debug_msg("Override data for this device is built in");
    for (const char* key = override_data.next_key(true); key != nullptr; key = override_data.next_key(false))
    {
        const char* value = override_data.get_value(key);
        const size_t key_length = std::strlen(key);
        const bool is_cfi = std::strncmp(key, "CFI[", 4) == 0;
        const bool is_pri = std::strncmp(key, "PRI[", 4) == 0;
        int index = 0;
        int byte = 0;
        bool applied = false;
        if ((is_cfi || is_pri) && key_length <= 15 && key[key_length - 1] == ']')
        {
            const std::string number(key + 4, key_length - 5);
            applied = decode_override_number(number.c_str(), is_cfi ? 255 : 63, index) && value != nullptr &&
                      decode_override_number(value, 255, byte);
        }
        if (applied)
        {
            unsigned char* table = is_cfi ? cfi : pri;
            uint32_t& used = is_cfi ? cfi_length : pri_length;
            table[index] = static_cast<unsigned char>(byte);
            used = std::max<uint32_t>(used, static_cast<uint32_t>(index) + 1);
        }
        ENGINE::print_debug_msg("%s override %s = %s", applied ? "Applied" : "Ignored", key,
                                value != nullptr ? value : "");
    }
    return true;
}

bool FLASHPROG_CFI::interpret_cfi()
{
    const unsigned char* q = cfi;
    const uint32_t doubling = TOVA2FLASH::bMode_1616 ? 2 : 1;
    bool usable = true;
    command_set = le16(q, 0x13);
    device_size = (1u << std::min<uint32_t>(q[0x27], 30)) * doubling;
    if ((base & (device_size - 1)) != 0)
    {
        std::printf("Base address not aligned on size of device\n");
        usable = false;
    }
    word_timeout = timeout_from(q, 0x1F, 0x23, 1, 100000);
    buffer_timeout = timeout_from(q, 0x20, 0x24, 1, 100000);
    erase_timeout = timeout_from(q, 0x21, 0x25, 1000, 20000000);
    regions.clear();
    // A count whose entries would run past the table is refused: such a
    // table is what is left when no device answered.
    const uint32_t count = q[0x2C];
    if (count == 0)
        regions.push_back({0, 1, device_size});
    else if (0x2D + 4 * count > sizeof(cfi))
    {
        std::printf("CFI erase region definitions don't match device size\n");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t at = 0x2D + 4 * i;
        regions.push_back({0, le16(q, at) + 1, le16(q, at + 2) * 256 * doubling});
    }
    if (command_set == 2 && count > 1)
    {
        if (pri_length <= 14)
        {
            std::printf("Extended query table missing or too small\n");
            usable = false;
        }
        else if (pri[0x0F] == 3)
            std::reverse(regions.begin(), regions.end());
    }
    if (dual_die)
    {
        device_size *= 2;
        std::printf("Setting die to dualdie\n");
        const std::vector<ERASE_REGION> first(regions);
        regions.insert(regions.end(), first.rbegin(), first.rend());
    }
    if (calc_region_offsets() != device_size)
    {
        std::printf("CFI erase region definitions don't match device size\n");
        usable = false;
    }
    log2_buffer = q[0x2A];
    if (usable && !select_cfi_flash())
    {
        std::printf("No support for CFI algorithm %d on %d bit flash\n", command_set, 1 << log2_width);
        usable = false;
    }
    return usable;
}

bool FLASHPROG_CFI::select_cfi_flash()
{
    return flash->select_cfi_flash(base, command_set, log2_width, log2_buffer, device_size, word_timeout,
                                   buffer_timeout);
}

void FLASHPROG_CFI::hexdump(const unsigned char* bytes, uint32_t first, uint32_t count)
{
    for (uint32_t line = 0; line < count; line += 16)
    {
        char text[128];
        int at = std::snprintf(text, sizeof(text), " %3X:", first + line);
        const uint32_t n = std::min<uint32_t>(16, count - line);
        for (uint32_t i = 0; i < n; ++i)
            at += std::snprintf(text + at, sizeof(text) - at, "%s %02X", i == 8 ? " " : "", bytes[first + line + i]);
        while (at < 56)
            text[at++] = ' ';
        for (uint32_t i = 0; i < n; ++i)
        {
            const unsigned char c = bytes[first + line + i];
            text[at++] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '.';
        }
        text[at] = '\0';
        std::printf("%s\n", text);
    }
}

void FLASHPROG_CFI::print_timeout(const char* name, uint32_t us)
{
    if (us < 1000)
        ENGINE::print_debug_msg("%s timeout is %d%s", name, static_cast<int>(us), "us");
    else if (us < 1000000)
        ENGINE::print_debug_msg("%s timeout is %d%s", name, static_cast<int>(us / 1000), "ms");
    else
        ENGINE::print_debug_msg("%s timeout is %d%s", name, static_cast<int>(us / 1000000), "s");
}

int FLASHPROG_CFI::prepare()
{
    std::memset(cfi, 0xFF, sizeof(cfi));
    cfi[0x10] = 'Q';
    cfi[0x11] = 'R';
    cfi[0x12] = 'Y';
    cfi_length = 0;
    std::memset(pri, 0xFF, sizeof(pri));
    device_size = 0;
    TOVA2FLASH::bMode_1616 = false;
    read_mode();
    unsigned char contents[CONTENTS_SIZE];
    read(0, contents, CONTENTS_SIZE);
    probe(contents);
    read_autoselect(contents, CONTENTS_SIZE);
    read_mode();
    if (log2_width == 0 || !interpret_cfi())
        return 8;
    if (device_size < 0x100000)
        ENGINE::print_debug_msg("Device size is %dKByte", static_cast<int>(device_size / 1024));
    else
        ENGINE::print_debug_msg("Device size is %dMByte", static_cast<int>(device_size / 1048576));
    ENGINE::print_debug_msg("Erase regions are:");
    for (const ERASE_REGION& region : regions)
        if (region.size >= 1024)
            ENGINE::print_debug_msg("  offset %8X: %3d x %dK", region.offset, static_cast<int>(region.count),
                                    static_cast<int>(region.size / 1024));
        else
            ENGINE::print_debug_msg("  offset %8X: %3d x %d", region.offset, static_cast<int>(region.count),
                                    static_cast<int>(region.size));
    if (command_set == 2)
        ENGINE::print_debug_msg("Device supports AMD style programming algorithm");
    else if (command_set == 1 || command_set == 3)
        ENGINE::print_debug_msg("Device supports Orbisk style programming algorithm");
    else
        ENGINE::print_debug_msg("Device supports unknown programming algorithm 0x%04X", command_set);
    if (log2_buffer != 0)
        ENGINE::print_debug_msg("Multi-byte programming with %d byte buffer", 1 << log2_buffer);
    else
        ENGINE::print_debug_msg("Multi-byte programming not supported");
    if (ENGINE::debug_opt)
    {
        print_timeout("Sector erase", erase_timeout);
        print_timeout("Word program", word_timeout);
        if (log2_buffer != 0)
            print_timeout("Buffer program", buffer_timeout);
    }
    return 0;
}

void FLASHPROG_CFI::checksum_blocks(std::list<BLOCK>& blocks)
{
    std::vector<TOVA2FLASH::SECTOR_INFO> sectors;
    for (const BLOCK& block : blocks)
    {
        sectors.push_back({block.offset, block.size});
        for (const BLOCK::FRAG& frag : block.frags)
            sectors.push_back({block.offset + frag.offset, frag.length});
    }
    std::vector<TOVA2FLASH::SECTOR_STATE> states(sectors.size(), TOVA2FLASH::SECTOR_STATE{0, false});
    // A failed request leaves every block unknown: not erased and not
    // matching, so the run reads, erases and programs as needed.
    const bool ok = sectors.empty() ||
                    flash->checksum(base, sectors.data(), states.data(), static_cast<uint32_t>(sectors.size())) == 0;
    size_t i = 0;
    for (BLOCK& block : blocks)
    {
        block.erased = ok && states[i++].erased;
        block.checksum_ok = ok;
        for (BLOCK::FRAG& frag : block.frags)
        {
            frag.erased = ok && states[i].erased;
            block.checksum_ok = block.checksum_ok && states[i++].sum == frag.checksum;
        }
    }
}
