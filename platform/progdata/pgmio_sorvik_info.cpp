/*
 * Builds the programming records of a Sorvik device and answers questions about them. create()
 * makes the device record and the data record with every data word erased, then lets fill() clear
 * the bits that the programming file holds as 0. fill(), image_bits() and image_data() must walk
 * the columns, words and verify mask bits in the same order, as that order alone defines a bit's
 * place in the stream. The pulse times and the silicon-id match and text work from the expected
 * ids that create() stores, one block for each alternative.
 */
#include "pgmio_sorvik_info.h"

#include "pgm_programming_data.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

namespace {

constexpr unsigned COLUMNS = 160;
constexpr unsigned WIDE_COLUMNS = 4;  // columns 0 to 3 hold 80 words
constexpr unsigned FIRST_EMPTY = 152, LAST_EMPTY = 155;
constexpr unsigned ROW_WORDS = 80;
constexpr uint32_t WORD_MASK = 0xFFFF;
constexpr uint32_t SECURITY_ROWS[] = {200, 201};
constexpr uint32_t SIID_ROW = 250;
constexpr unsigned SIID_BYTES = 10;
constexpr uint16_t SIID_REGION = 0x10;
constexpr uint16_t SIID_TEXT[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
constexpr uint16_t SIID_TIMES[2] = {0x0B, 0x0A};  // program time 11 or 10, erase time 0
constexpr unsigned SIID_TIMING_BYTE = 8;
constexpr unsigned ERASE_MS[8] = {10, 20, 30, 40, 60, 100, 200, 500};
constexpr unsigned PROGRAM_TENTHS[32] = {20,  40,  60,  80,  100, 120, 140, 160, 180, 200, 220,
                                         240, 260, 280, 300, 340, 360, 380, 400, 440, 480, 520,
                                         560, 600, 660, 720, 800, 900, 1000, 1300, 1600, 2000};
constexpr uint16_t SIID_VOLTAGE = 0x60;          // Vpp index 3 (12000 mV)
constexpr uint32_t FLAG_SIID_WILDCARD = 0x10000;
constexpr unsigned WORD_ERASED_STATE = 110;

struct SBI_CELL
{
    unsigned device, column, word;
    uint32_t mask;
};
// A device number with no row here, such as 418, has no cell and the lookup returns false.
constexpr SBI_CELL SBI_CELLS[] = {{404, 151, 3, 0x200}, {420, 151, 3, 0x200}, {415, 146, 3, 0x2},
                                  {416, 138, 1, 0x8},   {417, 151, 3, 0x40},  {419, 151, 3, 0x100}};

std::vector<uint16_t> parameter_table()
{
    // Words not set below stay 0. That includes word 1, the upper half of the flag word, so the
    // last silicon-id byte is no wildcard with this table.
    std::vector<uint16_t> table(PGMIO_SORVIK_INFO::PARAMETER_WORDS, 0);
    table[0] = 0x80;  // erases to ones
    table[2] = 5000;
    table[5] = 5000;
    table[6] = 5000;
    table[7] = 12000;
    table[8] = 0;
    table[14] = 4500;
    table[15] = 5500;
    table[19] = 5000;
    table[24] = 4600;
    table[25] = 5400;
    table[110] = 1;
    return table;
}

// Data starts as all ones, the erased state, because fill() only ever clears bits. The read-back
// words start at 0.
PGMIO_COLUMN column(uint32_t row_address, uint32_t words, bool has_data)
{
    PGMIO_COLUMN c;
    c.row_address = row_address;
    c.word_count = words;
    c.security_word_count = words;
    c.has_data = has_data;
    c.data.assign(words, WORD_MASK);
    c.read_back.assign(words, 0);
    c.verify_mask.assign(words, WORD_MASK);
    c.blank_mask.assign(words, WORD_MASK);
    return c;
}

}  // namespace

// The three outputs are written only when a cell is found, so a caller must test the result before
// it uses them.
bool pgmio_sorvik_sbi_cell(DEV_DEVICE_ENUM number, unsigned& column, unsigned& word, uint32_t& mask)
{
    for (const SBI_CELL& cell : SBI_CELLS)
        if (cell.device == unsigned(number))
        {
            column = cell.column;
            word = cell.word;
            mask = cell.mask;
            return true;
        }
    return false;
}

bool PGMIO_SORVIK_INFO::is_sorvik(const PGM_DEVICE& device)
{
    return device.has_feature(PGM_FAMILY_FEATURE::SORVIK_PROGRAMMING);
}

std::unique_ptr<PGMIO_SORVIK_INFO> PGMIO_SORVIK_INFO::create(const PGM_DEVICE& device, const PGMIO_BITFIELD* data)
{
    if (!is_sorvik(device))
        return nullptr;
    auto info = std::make_unique<PGMIO_SORVIK_INFO>();
    info->number = device.get_die_type();
    PGMIO_SORVIK_DEVICE_RECORD& record = info->device;
    record.parameter_table = parameter_table();
    // One column of ten words gives the block length that silicon_id_bytes() computes. It has to
    // equal both the bytes stored for each alternative below (8 text, 1 timing, 1 voltage) and the
    // byte count of the silicon-id record, or no id matches.
    record.siid_descriptors = {{SIID_REGION, 1, SIID_BYTES}};
    record.n_expected = 2;
    // Each device its own text: device 404 "ABCDEFGH", the others "ABCDEF"
    // and the last two digits of their number.
    std::vector<uint16_t> text(SIID_TEXT, SIID_TEXT + 8);
    if (unsigned(info->number) != 404)
    {
        // For device 415, 415 / 10 % 10 is 1 and 415 % 10 is 5, so the text becomes "ABCDEF15".
        text[6] = uint16_t('0' + unsigned(info->number) / 10 % 10);
        text[7] = uint16_t('0' + unsigned(info->number) % 10);
    }
    for (uint16_t times : SIID_TIMES)
    {
        record.expected_siid.insert(record.expected_siid.end(), text.begin(), text.end());
        record.expected_siid.push_back(times);
        record.expected_siid.push_back(SIID_VOLTAGE);
    }
    record.regions = {{10, uint16_t(10 * ROW_WORDS + 2), 1, 1, 0x8000, PGMIO_SORVIK_IGNORE_DATA}};

    PGMIO_SORVIK_DATA_RECORD& rows = info->data;
    // The columns without data still get an entry, so that an index into the vector is the column
    // number.
    for (unsigned c = 0; c < COLUMNS; ++c)
        rows.columns.push_back(column(c * ROW_WORDS, c < WIDE_COLUMNS ? ROW_WORDS : 16,
                                      c < FIRST_EMPTY || c > LAST_EMPTY));
    for (unsigned s = 0; s < 2; ++s)
    {
        PGMIO_COLUMN security = column(SECURITY_ROWS[s], 16, true);
        security.verify_mask.assign(16, 0);
        // Only one bit of each security column is verified: 0x1 on row 200 and 0x2 on row 201.
        security.verify_mask[0] = 1u << s;
        rows.security_columns.push_back(std::move(security));
    }
    PGMIO_SORVIK_SIID_RECORD siid;
    siid.row = SIID_ROW;
    siid.byte_count = SIID_BYTES;
    siid.masks.assign(SIID_BYTES, 0xFF);
    // Only the top three bits of the tenth byte are compared: a read of 0x7F gives 0x60 and
    // matches.
    siid.masks.back() = 0xE0;
    siid.output.assign(SIID_BYTES, 0);
    rows.siid_records.push_back(std::move(siid));

    if (data && data->get_cff_base_address())
        info->fill(data->get_cff_base_address(), data->get_cff_bit_count());
    return info;
}

// Counts on a blank record, since the size depends on the masks alone. The wide columns give 4 *
// 80 * 16 = 5120 bits and the other 152 with data give 152 * 16 * 16 = 38912, together 44032 bits
// or 5504 bytes.
uint64_t PGMIO_SORVIK_INFO::image_bits(const PGM_DEVICE& device)
{
    const std::unique_ptr<PGMIO_SORVIK_INFO> info = create(device, nullptr);
    if (!info)
        return 0;
    uint64_t bits = 0;
    for (const PGMIO_COLUMN& c : info->data.columns)
        if (c.has_data)
            for (uint32_t mask : c.verify_mask)
                bits += std::bitset<32>(mask).count();
    return bits;
}

// Each word takes its mask's bits from the stream, lowest first.
void PGMIO_SORVIK_INFO::fill(const uint8_t* bytes, uint64_t bits)
{
    uint64_t at = 0;
    for (PGMIO_COLUMN& c : data.columns)
    {
        if (!c.has_data)
            continue;
        for (uint32_t w = 0; w < c.word_count; ++w)
            for (unsigned bit = 0; bit < 32; ++bit)
            {
                if (!(c.verify_mask[w] >> bit & 1))
                    continue;
                // The length test comes first so that no byte past the end is read. Stream bit 17
                // is bit 1 of byte 2 and lands in bit 1 of word 1 of column 0.
                if (at < bits && !(bytes[at / 8] >> (at % 8) & 1))
                    c.data[w] &= ~(1u << bit);
                ++at;
            }
    }
}

std::vector<uint8_t> PGMIO_SORVIK_INFO::image_data() const
{
    std::vector<uint8_t> bytes;
    uint64_t at = 0;
    for (const PGMIO_COLUMN& c : data.columns)
    {
        if (!c.has_data)
            continue;
        for (uint32_t w = 0; w < c.word_count; ++w)
            for (unsigned bit = 0; bit < 32; ++bit)
            {
                if (!(c.verify_mask[w] >> bit & 1))
                    continue;
                // A new byte is added when its first bit is reached. Unused high bits of a last,
                // partly filled byte would stay 0.
                if (at / 8 >= bytes.size())
                    bytes.push_back(0);
                if (c.data[w] >> bit & 1)
                    bytes[at / 8] |= uint8_t(1u << (at % 8));
                ++at;
            }
    }
    return bytes;
}

void PGMIO_SORVIK_INFO::erase_unreadable_bits()
{
    for (const PGMIO_SORVIK_REGION& region : device.regions)
    {
        if (region.kind != PGMIO_SORVIK_IGNORE_DATA)
            continue;
        for (unsigned c = region.first_column; c < unsigned(region.first_column) + region.column_count; ++c)
        {
            if (c >= data.columns.size())
                break;
            PGMIO_COLUMN& col = data.columns[c];
            // The region holds a word address, so the column's row address is taken off: 802 - 800
            // is word 2 of column 10.
            for (unsigned w = region.first_address - col.row_address;
                 w < region.first_address - col.row_address + region.word_count && w < col.word_count; ++w)
                col.data[w] |= region.bit_mask;
        }
    }
    unsigned c = 0, w = 0;
    uint32_t mask = 0;
    if (pgmio_sorvik_sbi_cell(number, c, w, mask) && c < data.columns.size() && w < data.columns[c].word_count)
        data.columns[c].data[w] |= mask;
}

uint32_t pgmio_sorvik_program_tenths(uint32_t timing_byte)
{
    // The mask keeps the index within the 32 entries: 0x0B gives entry 11, 240 tenths or 24 ms.
    return PROGRAM_TENTHS[timing_byte & 0x1F];
}

uint32_t pgmio_sorvik_erase_ms(uint32_t timing_byte)
{
    // The top three bits of the byte select the entry; 0x0B >> 5 is 0, which gives 10 ms.
    return ERASE_MS[timing_byte >> 5 & 7];
}

namespace {

// The largest of a value over the expected silicon ids' timing bytes.
template <class TIME>
uint64_t longest(const PGMIO_SORVIK_DEVICE_RECORD& record, TIME time)
{
    uint64_t most = 0;
    // Two ids in 20 words make blocks of 10, so the timing bytes are at 8 and 18. Without expected
    // ids the block is 0, the loop doesn't run and the result is 0.
    const size_t block = record.n_expected ? record.expected_siid.size() / record.n_expected : 0;
    for (size_t at = SIID_TIMING_BYTE; block > SIID_TIMING_BYTE && at < record.expected_siid.size(); at += block)
        most = std::max<uint64_t>(most, time(record.expected_siid[at]));
    return most;
}

}  // namespace

// As the socket path times its pulses: at least 1 ms, whole milliseconds.
uint64_t PGMIO_SORVIK_INFO::longest_program_us() const
{
    // The timing bytes 0x0B and 0x0A give 240 and 220 tenths, so the result is 24000 us.
    return longest(device, [](uint32_t byte) { return std::max(10u, pgmio_sorvik_program_tenths(byte)) / 10 * 1000; });
}

uint64_t PGMIO_SORVIK_INFO::longest_erase_us() const
{
    // Both ids have erase index 0: 100 * 10 ms * 1000 is 1000000 us.
    return longest(device, [](uint32_t byte) { return uint64_t(100) * pgmio_sorvik_erase_ms(byte) * 1000; });
}

unsigned PGMIO_SORVIK_INFO::silicon_id_bytes() const
{
    unsigned n = 0;
    for (const PGMIO_SORVIK_SIID_DESCRIPTOR& descriptor : device.siid_descriptors)
        n += unsigned(descriptor.column_count) * descriptor.word_count;
    return n;
}

int PGMIO_SORVIK_INFO::matching_silicon_id(const std::vector<uint32_t>& bytes) const
{
    const std::vector<uint16_t>& table = device.parameter_table;
    const auto word = [&table](unsigned index) { return index < table.size() ? uint32_t(table[index]) : 0u; };
    const unsigned n = silicon_id_bytes();
    // The flag is bit 0 of word 1, which becomes bit 16 once the two words are joined.
    const bool last_is_wildcard = ((word(0) | word(1) << 16) & FLAG_SIID_WILDCARD) && word(WORD_ERASED_STATE) == 1;
    for (unsigned alternative = 0; alternative < device.n_expected; ++alternative)
    {
        unsigned i = 0;
        bool pass = true;
        for (const PGMIO_SORVIK_SIID_RECORD& record : data.siid_records)
            for (uint32_t j = 0; j < record.byte_count && pass; ++j, ++i)
            {
                const size_t at = size_t(alternative) * n + i;
                // Records that don't fit the stored ids end the whole search, not just this
                // alternative.
                if (at >= device.expected_siid.size() || j >= record.masks.size())
                    return -1;
                const uint32_t mask = record.masks[j];
                // A byte that was not read counts as 0, so a short read fails wherever the masked
                // expected byte is not 0.
                const uint32_t read = i < bytes.size() ? bytes[i] & mask : 0;
                if ((device.expected_siid[at] & mask) != read && !(last_is_wildcard && i == n - 1))
                    pass = false;
            }
        // The count must come out at n too, so records covering fewer bytes than the descriptors
        // never match. The first alternative that passes wins.
        if (pass && i == n)
            return int(alternative);
    }
    return -1;
}

std::string PGMIO_SORVIK_INFO::silicon_id_text(unsigned alternative) const
{
    const unsigned n = silicon_id_bytes();
    std::vector<uint32_t> shown;
    unsigned i = 0;
    for (const PGMIO_SORVIK_SIID_RECORD& record : data.siid_records)
        for (uint32_t j = 0; j < record.byte_count && j < record.masks.size(); ++j, ++i)
        {
            const size_t at = size_t(alternative) * n + i;
            if (at < device.expected_siid.size())
                shown.push_back(device.expected_siid[at] & record.masks[j]);
        }
    std::string text;
    // A zero byte ends the text early.
    for (size_t c = 0; c < 8 && c < shown.size() && shown[c] != 0; ++c)
        text += char(shown[c]);
    if (shown.size() > 8)
    {
        char tail[24];
        // The byte is sign-extended before printing: 0x0B shows as B, but 0x8B would show as
        // FFFFFF8B, which still fits the buffer.
        std::snprintf(tail, sizeof tail, " (%X)", unsigned(int32_t(int8_t(shown[8]))));
        text += tail;
    }
    return text;
}
