// Readers of data files into one byte buffer for PGM_COMMON: hexadecimal
// record files (through PGMIO_HEX_READER), memory files, ICD input files
// and DAT files.
#include "pgm_common_export.h"
#include "pgm_common_internal.h"
#include "pgm_common_report.h"

#include "genutil.h"
#include "memtrack.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

// A buffer of size bytes left as the system gives it (only the bytes that
// are written become part of the process); a size the machine cannot give
// is the allocation failure the readers report.
BYTE* new_unfilled(QWORD size)
{
    BYTE* data = size <= QWORD(DWORD(-1)) ? new (std::nothrow) BYTE[size_t(size)] : nullptr;
    PGM_COMMON_CHECK(data != nullptr, "data != NULL");
    return data;
}

// A zeroed buffer of size bytes.
BYTE* new_zeroed(QWORD size)
{
    BYTE* data = new_unfilled(size);
    std::memset(data, 0, size_t(size));
    return data;
}

// Zeroes the bytes between the blocks of the span that starts at lowest
// (the blocks do not overlap and the span ends with one), so the buffer
// reads as a zeroed one filled block by block.
void zero_gaps(BYTE* data, const PGMIO_HEX_LIST& blocks, QWORD lowest)
{
    std::vector<std::pair<QWORD, QWORD>> covered;  // first and last address of each block
    covered.reserve(blocks.size());
    for (const PGMIO_HEX* block : blocks)
        covered.emplace_back(QWORD(block->base_address) + block->start_address,
                             QWORD(block->base_address) + block->end_address);
    std::sort(covered.begin(), covered.end());
    QWORD next = lowest;
    for (const auto& [first, last] : covered)
    {
        if (first > next)
            std::memset(data + (next - lowest), 0, size_t(first - next));
        next = std::max(next, last + 1);
    }
}

// A record file read into blocks; the blocks are released with the reading.
class HEX_BLOCKS
{
public:
    explicit HEX_BLOCKS(const std::string& filepath) { m_reader = filepath; }
    ~HEX_BLOCKS()
    {
        if (!m_reader.m_hex_list)
            return;
        for (PGMIO_HEX*& block : *m_reader.m_hex_list)
            release(block);
    }
    HEX_BLOCKS(const HEX_BLOCKS&) = delete;
    HEX_BLOCKS& operator=(const HEX_BLOCKS&) = delete;

    bool read() { return m_reader.read_hex_file(false, false); }
    const PGMIO_HEX_LIST* blocks() const { return m_reader.m_hex_list; }

    // Hands each block to use and releases it right after, so a copy of
    // the blocks into one buffer never holds the file's bytes twice.
    template <typename USE>
    void use_and_release_each(USE use)
    {
        for (PGMIO_HEX*& block : *m_reader.m_hex_list)
        {
            use(*block);
            release(block);
            return_freed_memory();
        }
    }

private:
    static void release(PGMIO_HEX*& block)
    {
        if (block == nullptr)
            return;
        delete[] block->data;
        delete block;
        block = nullptr;
    }

    // The blocks are below the allocator's own threshold for giving memory
    // back at once: without this the released blocks stay part of the
    // process until the whole read ends.
    static void return_freed_memory()
    {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }

    PGMIO_HEX_READER m_reader;
};

// The lines that are not empty without white space and "//" and "#" comments.
PGM_STRING_LIST cleaned_lines(const PGM_STRING_LIST& lines, bool upper_case)
{
    PGM_STRING_LIST cleaned;
    for (const std::string& line : lines)
    {
        std::string text = PGM_COMMON::get_rid_white_space_and_comment(line, {"//", "#"});
        if (upper_case)
            gen_ascii_toupper(text);
        if (!text.empty())
            cleaned.push_back(text);
    }
    return cleaned;
}

PGM_STRING_LIST read_lines(const std::string& filepath)
{
    PGM_STRING_LIST lines;
    PGM_COMMON_CHECK(PGM_COMMON::pgm_open_input_file(filepath, lines, 0, false, false),
                     "pgm_open_input_file(filepath.c_str(), input, 0, false)");
    return lines;
}

// One word of a memory file: its value as bytes, least significant first,
// and its own width (binary and hexadecimal digits; 64 for a decimal word).
struct MEMORY_WORD
{
    std::unique_ptr<BYTE[]> bytes;
    DWORD byte_count = 0;
    DWORD own_width = 0;
};

MEMORY_WORD read_memory_word(const std::string& line, bool derive_width, DWORD width)
{
    MEMORY_WORD word;
    if (line[0] == 'b')
    {
        DWORD binary_size = 0;
        word.bytes.reset(PGM_COMMON::convert_binary_string_to_byte_array(line.substr(1), binary_size, false));
        word.byte_count = (binary_size + 7) / 8;
        word.own_width = binary_size;
        PGM_COMMON_CHECK(derive_width || width == binary_size, "width == binary_size");
    }
    else if (line.compare(0, 2, "0x") == 0)
    {
        word.bytes.reset(PGM_COMMON::convert_hex_string_to_byte_array(line.substr(2), DWORD(-1), &word.byte_count));
        word.own_width = DWORD(line.size() - 2) * 4;
        PGM_COMMON_CHECK(derive_width || (width + 3) / 4 == line.size() - 2, "((width + 3)/4) == (line.size() - 2)");
    }
    else
    {
        QWORD value = PGM_COMMON::convert_string_to_qword(line);
        word.bytes.reset(new BYTE[8]);
        for (int i = 0; i < 8; ++i)
            word.bytes[i] = BYTE(value >> (8 * i));
        word.byte_count = 8;
        word.own_width = 64;
        PGM_COMMON_CHECK(derive_width || width <= 64, "width <= 64");
    }
    return word;
}

// Copies bits 0 to width - 1 of the word to the word's place.
void place_word(BYTE* data, DWORD bytes_per_word, DWORD index, const MEMORY_WORD& word, DWORD width)
{
    BYTE* place = data + QWORD(index) * bytes_per_word;
    std::memcpy(place, word.bytes.get(), std::min(word.byte_count, bytes_per_word));
    if (width % 8 != 0)
        place[bytes_per_word - 1] &= BYTE((1u << (width % 8)) - 1);
}

}  // namespace

BYTE* PGM_COMMON::read_continuous_hex_data(std::string filepath, DWORD& byte_size)
{
    byte_size = 0;
    if (!FIO_FILE_SYSTEM::exists(filepath))
        return nullptr;
    HEX_BLOCKS hex(filepath);
    if (!hex.read() || !hex.blocks())
        return nullptr;
    QWORD total = 0;
    DWORD next_base = 0;
    for (const PGMIO_HEX* block : *hex.blocks())
    {
        if (block->start_address != 0 || block->base_address != next_base)
            return nullptr;
        next_base = block->base_address + block->end_address + 1;
        total += QWORD(block->end_address) + 1;
    }
    if (total > PGM_COMMON_MAX_CONTENT_BYTES)
    {
        pgm_report_too_large(filepath);
        return nullptr;
    }
    std::unique_ptr<BYTE[]> data(new_unfilled(total));  // the blocks cover it whole
    hex.use_and_release_each([&](const PGMIO_HEX& block) {
        std::memcpy(data.get() + byte_size, block.data, size_t(block.end_address) + 1);
        byte_size += block.end_address + 1;
    });
    PGM_COMMON_CHECK(byte_size == total, "data_size == file_size");
    return data.release();
}

BYTE* PGM_COMMON::read_hex_data(std::string filepath, DWORD& byte_size, DWORD& base_address)
{
    byte_size = 0;
    base_address = 0xFFFFFFFF;
    if (!FIO_FILE_SYSTEM::exists(filepath))
        return nullptr;
    HEX_BLOCKS hex(filepath);
    if (!hex.read())
        return nullptr;
    PGM_COMMON_CHECK(hex.blocks() != nullptr, "hex_list != NULL");
    QWORD lowest = ~QWORD(0), highest = 0;
    for (const PGMIO_HEX* block : *hex.blocks())
    {
        lowest = std::min<QWORD>(lowest, QWORD(block->base_address) + block->start_address);
        highest = std::max<QWORD>(highest, QWORD(block->base_address) + block->end_address);
    }
    PGM_COMMON_CHECK(highest >= lowest, "highest_addr >= base_addr");
    // The span between the lowest and the highest address is what the
    // buffer holds: one far extended address would ask for gigabytes.
    if (highest - lowest >= PGM_COMMON_MAX_CONTENT_BYTES)
    {
        pgm_report_too_large(filepath);
        return nullptr;
    }
    std::unique_ptr<BYTE[]> data(new_unfilled(highest - lowest + 1));
    zero_gaps(data.get(), *hex.blocks(), lowest);
    hex.use_and_release_each([&](const PGMIO_HEX& block) {
        std::memcpy(data.get() + (QWORD(block.base_address) + block.start_address - lowest), block.data,
                    size_t(block.end_address - block.start_address) + 1);
    });
    byte_size = DWORD(highest - lowest + 1);
    base_address = DWORD(lowest);
    return data.release();
}

BYTE* PGM_COMMON::read_memory_file(std::string filepath, DWORD& width, DWORD& depth, DWORD& byte_size)
{
    byte_size = 0;
    PGM_STRING_LIST lines;
    if (!pgm_open_input_file(filepath, lines, 0, false, false))
        PGM_COMMON_FAIL_FORMAT("Fail to read memory file %s", filepath.c_str());
    const PGM_STRING_LIST words = cleaned_lines(lines, false);
    PGM_COMMON_CHECK(!words.empty(), "line_count");
    const DWORD to_read = depth == 0 ? DWORD(words.size()) : std::min<DWORD>(depth, DWORD(words.size()));
    if (depth == 0)
        depth = DWORD(words.size());
    const bool derive_width = width == 0;
    std::unique_ptr<BYTE[]> data;
    DWORD bytes_per_word = 0;
    for (DWORD index = 0; index < to_read; ++index)
    {
        MEMORY_WORD word = read_memory_word(words[index], derive_width && index == 0, width);
        if (index == 0)
        {
            if (derive_width)
                width = word.own_width;
            PGM_COMMON_CHECK(width > 0, "width > 0");
            bytes_per_word = (width + 7) / 8;
            data.reset(new_zeroed(QWORD(bytes_per_word) * depth));
            byte_size = bytes_per_word * depth;
        }
        place_word(data.get(), bytes_per_word, index, word, width);
    }
    return data.release();
}

BYTE* PGM_COMMON::parse_icd_file(std::string filepath, DWORD& bit_count, bool binary, bool line_order, bool bit_order,
                                 bool allow_z)
{
    const PGM_STRING_LIST input = read_lines(filepath);
    bit_count = 0;
    PGM_COMMON_CHECK(!input.empty(), "Invalid ICD input file");
    const PGM_STRING_LIST lines = cleaned_lines(input, true);
    for (const std::string& line : lines)
    {
        if (binary)
            for (char c : line)
                if (c != '0' && c != '1' && !(allow_z && c == 'Z'))
                    PGM_COMMON_FAIL_FORMAT("Invalid char: %c", c);
        bit_count += DWORD(line.size()) * (binary ? 1 : 4);
    }
    PGM_COMMON_CHECK(bit_count > 0, "Invalid ICD input file");
    std::vector<std::vector<bool>> line_bits;
    for (const std::string& line : lines)
    {
        std::vector<bool> bits;
        for (char c : line)
        {
            if (binary)
            {
                bits.push_back(c == '1');
                continue;
            }
            const int value = c >= '0' && c <= '9' ? c - '0' : c - 55;
            for (int k = 3; k >= 0; --k)
                bits.push_back(((value >> k) & 1) != 0);
        }
        line_bits.push_back(bits);
    }
    PGM_COMMON_CHECK(line_bits.size() == lines.size(), "line_count == line_info.size()");
    std::unique_ptr<BYTE[]> data(new_zeroed((QWORD(bit_count) + 7) / 8));
    DWORD position = 0;
    for (size_t n = 0; n < line_bits.size(); ++n)
    {
        const std::vector<bool>& bits = line_bits[line_order ? n : line_bits.size() - 1 - n];
        for (size_t k = 0; k < bits.size(); ++k, ++position)
            if (bits[bit_order ? k : bits.size() - 1 - k])
                data[position / 8] |= BYTE(1u << (position % 8));
    }
    PGM_COMMON_CHECK(position == bit_count, "bit_count == line_bit");
    return data.release();
}

BYTE* PGM_COMMON::convert_dat_to_rbf(std::string filepath, DWORD& byte_size)
{
    const PGM_STRING_LIST input = read_lines(filepath);
    byte_size = 0;
    std::vector<std::unique_ptr<BYTE[]>> rows;
    DWORD file_byte_size = 0;
    for (const std::string& line : cleaned_lines(input, false))
    {
        bool status = false;
        DWORD current_byte_size = 0;
        rows.emplace_back(convert_hex_string_to_byte_array(line, DWORD(-1), &current_byte_size, true, &status));
        PGM_COMMON_CHECK(status && current_byte_size > 0, "status && current_byte_size > 0");
        PGM_COMMON_CHECK(current_byte_size == file_byte_size || file_byte_size == 0,
                         "current_byte_size == file_byte_size || file_byte_size == 0");
        file_byte_size = current_byte_size;
        byte_size += current_byte_size;
    }
    PGM_COMMON_CHECK(!rows.empty(), "Empty DAT file");
    std::unique_ptr<BYTE[]> data(new_zeroed(byte_size));
    for (size_t r = 0; r < rows.size(); ++r)
        std::memcpy(data.get() + r * file_byte_size, rows[r].get(), file_byte_size);
    return data.release();
}
