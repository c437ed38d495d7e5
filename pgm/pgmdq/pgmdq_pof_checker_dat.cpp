// The control-block emulator's DAT files: one 16-bit word a line in four
// hexadecimal digits, "/" starting a comment, read in two passes (the first
// settles validity and size, the second fills a buffer of that size) into
// words of two bytes, low byte first.
//
// Lines are read whole, whatever their length: a long comment line neither
// ends the data nor has its tail taken for a line of its own.
#include "pgmdq_pof_checker.h"

#include "pgmdq_internal_error.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
constexpr int k_word_digits = 4;

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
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
// the line breaks the form.
bool PGMDQ_POF_CHECKER::dat_line_word(const std::string& raw, uint16_t& word, bool& invalid)
{
    invalid = false;
    std::string line = trimmed(raw);
    if (line.empty() || line[0] == '/')
        return false;
    if (line.find('/') != std::string::npos)
    {
        line = trimmed(get_rid_intermediate_comment(line));
        if (line.empty())
            return false;
    }
    for (char& c : line)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    unsigned char bytes[2] = {0, 0};
    unsigned char* buffer = bytes;
    int digits = 0;
    if (line.size() != size_t(k_word_digits) || !make_sure_and_convert_hex(line, &digits, &buffer) ||
        digits != k_word_digits)
    {
        invalid = true;
        return false;
    }
    word = uint16_t(bytes[0] | (bytes[1] << 8));
    return true;
}

unsigned PGMDQ_POF_CHECKER::exam_dat(FIO_PATH path)
{
    std::ifstream input{std::string(path)};
    if (!input)
        return 0;
    unsigned count = 0;
    for (std::string line; std::getline(input, line);)
    {
        uint16_t word = 0;
        bool invalid = false;
        if (dat_line_word(line, word, invalid))
            ++count;
        else if (invalid)
            return 0;
    }
    return count;
}

unsigned PGMDQ_POF_CHECKER::get_dat(FIO_PATH path, unsigned char** data, unsigned room)
{
    PGMDQ_CHECK(data != nullptr && *data != nullptr, "*data != NULL", k_source);
    std::ifstream input{std::string(path)};
    if (!input)
        return 0;
    unsigned count = 0;
    for (std::string line; std::getline(input, line);)
    {
        uint16_t word = 0;
        bool invalid = false;
        if (!dat_line_word(line, word, invalid))
            continue;
        if (count < room)
        {
            (*data)[2 * count] = static_cast<unsigned char>(word & 0xFF);
            (*data)[2 * count + 1] = static_cast<unsigned char>(word >> 8);
        }
        ++count;
    }
    return count;
}

unsigned char* PGMDQ_POF_CHECKER::read_dat(FIO_PATH path, unsigned& size)
{
    size = exam_dat(path);
    if (size == 0)
    {
        update_msg(PGMDQ_MSG_ERROR, "Fail to read " + path.fullpath());
        return nullptr;
    }
    unsigned char* dat_data = new unsigned char[2 * size_t(size)]();
    const unsigned read = get_dat(path, &dat_data, size);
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
