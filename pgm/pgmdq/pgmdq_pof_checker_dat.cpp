// The control-block emulator's DAT files: one 16-bit word a line in four
// hexadecimal digits, "/" starting a comment, read in two passes (the first
// settles validity and size, the second fills a buffer of that size) into
// words of two bytes, low byte first.
//
// Lines are read whole, whatever their length: a long comment line neither
// ends the data nor has its tail taken for a line of its own.
#include "pgmdq_pof_checker.h"

#include "filepaths.h"
#include "pgmdq_internal_error.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
constexpr int k_word_digits = 4;

std::string_view trimmed_view(std::string_view text)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The value of a hexadecimal digit in either case; -1 for another character.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Far above the data of any image's memory, written as text.
constexpr uint64_t k_most_dat_bytes = uint64_t(1) << 30;

// The reader takes a regular file only: a FIFO in its place would block the read.
bool read_text(const std::string& path, std::string& text)
{
    FIO_READ_ERROR refused;
    return fio_read_file(path, k_most_dat_bytes, text, refused);
}

// Calls take with each line of the text (without its line end) until it
// returns false; lines of any length are whole.
template <typename TAKE> void for_each_line(const std::string& text, TAKE take)
{
    for (size_t at = 0; at < text.size();)
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (!take(std::string_view(text).substr(at, end - at)))
            return;
        at = end + 1;
    }
}

}  // namespace

std::string PGMDQ_POF_CHECKER::get_rid_intermediate_comment(std::string line)
{
    return line.substr(0, line.find('/'));
}

bool PGMDQ_POF_CHECKER::make_sure_and_convert_hex(std::string text, int* digits, unsigned char** bytes)
{
    int j = 0;
    for (auto c = text.rbegin(); c != text.rend(); ++c, ++j)
    {
        int value;
        if (*c >= '0' && *c <= '9')
            value = *c - '0';
        else if (*c >= 'A' && *c <= 'F')
            value = *c - 'A' + 10;
        else
            return false;
        if (j % 2 == 0)
            (*bytes)[j / 2] = static_cast<unsigned char>(value);
        else
            (*bytes)[(j - 1) / 2] |= static_cast<unsigned char>(value << 4);
    }
    *digits = j;
    return true;
}

// One DAT line: true with the word set when it holds one; false with word
// unset for a line that holds none (empty or a comment); invalid set when
// the line breaks the form. No text is copied: a DAT file holds millions
// of lines.
bool PGMDQ_POF_CHECKER::dat_line_word(std::string_view line, uint16_t& word, bool& invalid)
{
    invalid = false;
    // The emulator's own lines: four digits alone.
    if (line.size() == size_t(k_word_digits))
    {
        const int d0 = hex_digit(line[0]), d1 = hex_digit(line[1]), d2 = hex_digit(line[2]), d3 = hex_digit(line[3]);
        if ((d0 | d1 | d2 | d3) >= 0)
        {
            word = uint16_t(d0 << 12 | d1 << 8 | d2 << 4 | d3);
            return true;
        }
    }
    line = trimmed_view(line);
    if (line.empty() || line[0] == '/')
        return false;
    if (const size_t comment = line.find('/'); comment != std::string_view::npos)
    {
        line = trimmed_view(line.substr(0, comment));
        if (line.empty())
            return false;
    }
    unsigned value = 0;
    for (char c : line)
    {
        const int digit = hex_digit(c);
        if (digit < 0 || line.size() != size_t(k_word_digits))
        {
            invalid = true;
            return false;
        }
        value = value << 4 | unsigned(digit);
    }
    word = uint16_t(value);
    return true;
}

unsigned PGMDQ_POF_CHECKER::exam_dat(FIO_PATH path)
{
    std::string text;
    return read_text(std::string(path), text) ? count_dat_words(text) : 0;
}

unsigned PGMDQ_POF_CHECKER::get_dat(FIO_PATH path, unsigned char** data, unsigned room)
{
    PGMDQ_CHECK(data != nullptr && *data != nullptr, "*data != NULL", k_source);
    std::string text;
    return read_text(std::string(path), text) ? fill_dat_words(text, *data, room) : 0;
}

unsigned PGMDQ_POF_CHECKER::count_dat_words(const std::string& text)
{
    unsigned count = 0;
    bool invalid = false;
    for_each_line(text, [&](std::string_view line) {
        uint16_t word = 0;
        if (dat_line_word(line, word, invalid))
            ++count;
        return !invalid;
    });
    return invalid ? 0 : count;
}

unsigned PGMDQ_POF_CHECKER::fill_dat_words(const std::string& text, unsigned char* data, unsigned room)
{
    unsigned count = 0;
    for_each_line(text, [&](std::string_view line) {
        uint16_t word = 0;
        bool invalid = false;
        if (!dat_line_word(line, word, invalid))
            return true;
        if (count < room)
        {
            data[2 * count] = static_cast<unsigned char>(word & 0xFF);
            data[2 * count + 1] = static_cast<unsigned char>(word >> 8);
        }
        ++count;
        return true;
    });
    return count;
}

// The file is read once; its words are counted, then taken.
unsigned char* PGMDQ_POF_CHECKER::read_dat(FIO_PATH path, unsigned& size)
{
    std::string text;
    size = read_text(std::string(path), text) ? count_dat_words(text) : 0;
    if (size == 0)
    {
        update_msg(PGMDQ_MSG_ERROR, "Fail to read " + path.fullpath());
        return nullptr;
    }
    unsigned char* dat_data = new unsigned char[2 * size_t(size)]();
    const unsigned read = fill_dat_words(text, dat_data, size);
    if (read != size)
        delete[] dat_data;
    PGMDQ_CHECK(read == size, "get_dat(path, &dat_data) == dat_size", k_source);
    return dat_data;
}

void PGMDQ_POF_CHECKER::create_icd_rbf(std::string dat)
{
    unsigned words = 0;
    std::unique_ptr<unsigned char[]> data(read_dat(dat, words));
    if (!data)
        return;
    const std::string rbf = dat.substr(0, dat.size() - std::min<size_t>(dat.size(), 3)) + "icd.rbf";
    std::ofstream output(rbf, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(data.get()), std::streamsize(2 * size_t(words)));
}
