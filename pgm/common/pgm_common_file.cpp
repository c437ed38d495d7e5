// Reading whole files and text files, and writing data blocks as
// hexadecimal or bit-character text, for PGM_COMMON.
#include "pgm_common_export.h"
#include "pgm_common_internal.h"
#include "filepaths.h"
#include "pgm_common_report.h"
#include "pgm_msgs.h"

#include "filepaths.h"
#include "memtrack.h"
#include "sealstream.h"
#include "settings.h"
#include "templates.h"

#include <algorithm>
#include <vector>
#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

constexpr DWORD BUFFER_SIZE = 131072;
constexpr unsigned KEY_LENGTH = 16;
constexpr BYTE KIND_KEYED = 1;
constexpr BYTE KIND_SEALED = 2;

using FILE_HANDLE = std::unique_ptr<FILE, decltype(&std::fclose)>;

}  // namespace

void pgm_report_too_large(const std::string& filepath)
{
    std::unique_ptr<MSG_E> message(MSG_PGM::E::FILE_TOO_LARGE(filepath, PGM_COMMON_MAX_CONTENT_BYTES));
    message->post();
}

// The stream key of kind-1 files: the setting PGM_COMMON_STREAM_KEY when it
// holds 16 characters, else the built-in key, made one character at a time
// so it never stands in the library as one text.
BYTE* make_key()
{
    std::unique_ptr<BYTE[]> key(new BYTE[KEY_LENGTH]());
    std::string configured = cfg_get_value("PGM_COMMON_STREAM_KEY");
    for (unsigned i = 0; i < KEY_LENGTH; ++i)
        key[i] = configured.size() == KEY_LENGTH ? BYTE(configured[i]) : BYTE('#' + (i * 29 + 11) % 90);
    return key.release();
}

namespace {

// Only a regular file is read: a FIFO would block the open, a device never
// end, a folder read as no lines at all.
bool file_size(const std::string& filepath, QWORD& size)
{
    uint64_t regular_size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(filepath, regular_size, refused))
        return false;
    size = QWORD(regular_size);
    return true;
}

void add_line(PGM_STRING_LIST& lines, const std::string& line, bool keep_empty_lines)
{
    if (!line.empty() || keep_empty_lines)
        lines.push_back(line);
}

bool read_sealed_lines(const std::string& filepath, PGM_STRING_LIST& lines, bool keep_empty_lines)
{
    SEAL_ISTREAM in(filepath.c_str());
    if (!in.is_open() || in.fail())
        return false;
    std::string line;
    while (in.good())
    {
        std::getline(in, line);
        add_line(lines, line, keep_empty_lines);
    }
    in.close();
    return true;
}

bool read_zstream_lines(const std::string& filepath, PGM_STRING_LIST& lines, BYTE kind, bool keep_empty_lines)
{
    std::unique_ptr<BYTE[]> key(kind == KIND_KEYED ? make_key() : nullptr);
    PGM_COMMON_CHECK(kind != KIND_KEYED || key != nullptr, "key != NULL");
    ZTL_ZIFSTREAM zfile(filepath.c_str(), std::ios::in, key.get(), KEY_LENGTH);
    key.reset();
    if (!zfile.is_open())
        return false;
    if (zfile.fail() || zfile.last_error() != 0)
    {
        zfile.close(true);
        return false;
    }
    std::string line;
    while (zfile.good() && zfile.last_error() == 0)
    {
        std::getline(zfile, line);
        // A line cut by damaged data is dropped; the lines before it stay.
        if (zfile.last_error() == 0)
            add_line(lines, line, keep_empty_lines);
    }
    zfile.close(true);
    return true;
}

BYTE* read_plain_file(const std::string& filepath, QWORD file_size, DWORD& size)
{
    FILE_HANDLE file(FIO_FILE_SYSTEM::fopen(filepath, "rb"), std::fclose);
    if (!file || file_size >= DWORD(-1))
        return nullptr;
    std::unique_ptr<BYTE[]> buffer(new BYTE[size_t(file_size) + 1]());
    size = DWORD(std::fread(buffer.get(), 1, size_t(file_size), file.get()));
    return buffer.release();
}

// The unpacked content of a compressed stream in one new array (delete[])
// with a zero byte after it; null for damaged or cut-off data, a stream that
// yields no byte, or content over the limit (reported, naming the file).
BYTE* read_compressed_file(ZTL_ZIFSTREAM& zfile, const std::string& filepath, DWORD& size)
{
    std::vector<BYTE> content;
    while (zfile.good() && zfile.last_error() == 0)
    {
        const size_t had = content.size();
        if (had + BUFFER_SIZE > PGM_COMMON_MAX_CONTENT_BYTES + 1)
        {
            pgm_report_too_large(filepath);
            return nullptr;
        }
        content.resize(had + BUFFER_SIZE);
        zfile.read(reinterpret_cast<char*>(content.data() + had), BUFFER_SIZE);
        content.resize(had + size_t(zfile.gcount()));
    }
    if (zfile.last_error() != 0 || content.empty())
        return nullptr;
    if (content.size() > PGM_COMMON_MAX_CONTENT_BYTES)
    {
        pgm_report_too_large(filepath);
        return nullptr;
    }
    size = DWORD(content.size());
    std::unique_ptr<BYTE[]> buffer(new BYTE[content.size() + 1]);
    std::copy(content.begin(), content.end(), buffer.get());
    buffer[content.size()] = 0;
    return buffer.release();
}

// The bytes of an existing file, copied into the file that replaces it.
void copy_content(const std::string& filepath, FIO_REPLACING_FILE& output)
{
    FILE_HANDLE input(FIO_FILE_SYSTEM::fopen(filepath, "rb"), std::fclose);
    if (!input)
        return;
    char block[8192];
    for (size_t got; (got = std::fread(block, 1, sizeof block, input.get())) != 0;)
        output.write(block, got);
}

}  // namespace

bool PGM_COMMON::pgm_open_input_file(std::string filepath, PGM_STRING_LIST& lines, BYTE kind, bool allow_empty_file,
                                     bool keep_empty_lines)
{
    lines.clear();
    QWORD size = 0;
    if (!file_size(filepath, size) || (size == 0 && !allow_empty_file))
        return false;
    if (kind == KIND_SEALED)
        return read_sealed_lines(filepath, lines, keep_empty_lines);
    return read_zstream_lines(filepath, lines, kind, keep_empty_lines);
}

BYTE* PGM_COMMON::pgm_open_input_bin_file(std::string filepath, DWORD& size)
{
    size = 0;
    QWORD on_disk = 0;
    if (!file_size(filepath, on_disk) || on_disk == 0)
        return nullptr;
    ZTL_ZIFSTREAM zfile(filepath.c_str(), std::ios::in | std::ios::binary, nullptr, KEY_LENGTH);
    if (!zfile.is_open())
        return nullptr;
    if (!zfile.is_zstream())
    {
        zfile.close();
        return read_plain_file(filepath, on_disk, size);
    }
    if (zfile.last_error() != 0)
    {
        zfile.close();
        return nullptr;
    }
    PGM_COMMON_CHECK(!zfile.fail(), "zfile");
    BYTE* buffer = read_compressed_file(zfile, filepath, size);
    zfile.close();
    if (!buffer)
        size = 0;
    return buffer;
}

void PGM_COMMON::print_dat_file(FILE* output, const BYTE* data, DWORD data_byte_size, DWORD byte_per_line,
                                std::string comment)
{
    PGM_COMMON_CHECK(output != nullptr && data != nullptr && data_byte_size > 0 && byte_per_line > 0,
                     "output != NULL && data != NULL && data_byte_size > 0 && byte_per_line > 0");
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    DWORD in_line = 0;
    bool first = true;
    for (DWORD i = 0; i < data_byte_size; ++i)
    {
        const char pair[3] = {digits[data[i] >> 4], digits[data[i] & 0x0F], '\0'};
        line = pair + line;
        if (++in_line < byte_per_line && i + 1 < data_byte_size)
            continue;
        if (first && !comment.empty())
            line += "\t// " + comment;
        line += "\n";
        std::fputs(line.c_str(), output);
        line.clear();
        in_line = 0;
        first = false;
    }
}

void PGM_COMMON::print_dat_file(std::string filepath, const BYTE* data, DWORD data_byte_size, DWORD byte_per_line,
                                std::string comment, bool overwrite)
{
    PGM_COMMON_CHECK(!filepath.empty(), "filepath.size() > 0");
    // Written beside the file (after a copy of the old content when adding
    // to it) and renamed into place: a failed write leaves the old file.
    FIO_REPLACING_FILE output(filepath);
    if (!overwrite && output.out())
        copy_content(filepath, output);
    print_dat_file(output.out(), data, data_byte_size, byte_per_line, comment);
    PGM_COMMON_CHECK(output.commit(), "the whole file replaced filepath");
}

void PGM_COMMON::print_bin_text_file(std::string filepath, const BYTE* data, DWORD data_byte_size, DWORD row,
                                     DWORD col, bool first_row_first, bool first_bit_left, DWORD row_alignment)
{
    PGM_COMMON_CHECK(!filepath.empty(), "filepath.size()");
    PGM_COMMON_CHECK(data != nullptr && data_byte_size > 0, "data != NULL && data_byte_size > 0");
    PGM_COMMON_CHECK(row > 0 && col > 0, "row > 0 && col > 0");
    PGM_COMMON_CHECK(row_alignment > 0, "row_alignment > 0");
    FILE_HANDLE output(FIO_FILE_SYSTEM::fopen(filepath, "w"), std::fclose);
    PGM_COMMON_CHECK(output != nullptr, "output != NULL");

    std::vector<QWORD> starts(row);
    for (DWORD r = 1; r < row; ++r)
        starts[r] = (starts[r - 1] + col + row_alignment - 1) / row_alignment * row_alignment;
    for (DWORD n = 0; n < row; ++n)
    {
        QWORD start = starts[first_row_first ? n : row - 1 - n];
        QWORD bit = start + col;
        PGM_COMMON_CHECK((bit + 7) / 8 <= data_byte_size, "(bit + 7)/8 <= data_byte_size");
        std::string text(col, '0');
        for (DWORD c = 0; c < col; ++c)
            if ((data[(start + c) / 8] >> ((start + c) % 8)) & 1)
                text[first_bit_left ? c : col - 1 - c] = '1';
        text += "\n";
        std::fputs(text.c_str(), output.get());
        std::fflush(output.get());
    }
}
