#include "pgmio_stapl_file.h"

#include "filepaths.h"
#include "pgm_programming_data.h"
#include "pgmio_jam_reader.h"
#include "pgmio_jbi_jtag.h"
#include "progdata_msgs.h"
#include "progdata_util.h"
#include "templates.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

constexpr unsigned ACTION_ENTRY_BYTES = 12;
constexpr unsigned PROCEDURE_ENTRY_BYTES = 13;

std::string lower_extension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The names of a version-1 table's entries (their first word is the name's
// string offset); false when the table or a name lies outside the image.
bool table_names(const std::vector<uint8_t>& image, uint32_t table, uint32_t count, unsigned entry_bytes,
                 std::vector<std::string>& names)
{
    const uint64_t size = image.size();
    const uint64_t strings = jbi_get_dword(image.data() + jbi_header_shift(PGMIO_JBI_STRINGS, 1));
    if (uint64_t(table) + uint64_t(count) * entry_bytes > size)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t at = strings + jbi_get_dword(image.data() + table + uint64_t(i) * entry_bytes);
        if (at >= size || std::memchr(image.data() + at, 0, size_t(size - at)) == nullptr)
            return false;
        names.emplace_back(reinterpret_cast<const char*>(image.data() + at));
    }
    return true;
}

}  // namespace

bool PGMIO_STAPL_FILE::is_stapl_path(const std::string& path)
{
    const std::string ext = lower_extension(path);
    return ext == ".jam" || ext == ".jbc";
}

uint32_t PGMIO_STAPL_FILE::device_type(const std::vector<uint8_t>& image)
{
    if (image.size() <= PGMIO_JBI_V0_HEADER_BYTES)
        return 0;
    if ((jbi_get_dword(image.data()) & 1) == 0)
        return 4;
    if (image.size() < PGMIO_JBI_V1_HEADER_BYTES)
        return 0;
    auto word = [&](unsigned at) { return jbi_get_dword(image.data() + at); };
    std::vector<std::string> actions, procedures;
    if (!table_names(image, word(4), word(jbi_header_shift(PGMIO_JBI_N_ACTIONS, 1)), ACTION_ENTRY_BYTES, actions) ||
        !table_names(image, word(8), word(jbi_header_shift(PGMIO_JBI_N_PROCEDURES, 1)), PROCEDURE_ENTRY_BYTES,
                     procedures))
        return 0;
    uint32_t type = 0;
    for (const std::string& action : actions)
    {
        if (jbi_stricmp(action.c_str(), "PROGRAM") == 0 || jbi_stricmp(action.c_str(), "ERASE") == 0 ||
            jbi_stricmp(action.c_str(), "VERIFY") == 0 || jbi_stricmp(action.c_str(), "BLANKCHECK") == 0)
            type |= 4;
        else if (jbi_stricmp(action.c_str(), "CONFIGURE") == 0)
            type |= 8;
        else if (jbi_stricmp(action.c_str(), "KEY_PROGRAM") == 0)
            type |= 32;
        else if (jbi_stricmp(action.c_str(), "KEY_CONFIGURE") == 0)
            type |= 64;
    }
    for (const std::string& procedure : procedures)
        if (jbi_stricmp(procedure.c_str(), "DO_KEY_SECURE") == 0)
            type |= 128;
    return type;
}

namespace {

// A .jam is compiled as it is read, so a file that is not STAPL is refused
// at its first bad line without being read whole.
bool compile_jam(const std::string& path, PGMIO_JAM_READER& reader, const PROGDATA_STATUS& status)
{
    // The stream is opened on what the file-path layer's check passed: a
    // FIFO, socket or device would be waited on, or read without end.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(path, size, refused))
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, (refused.fault == FIO_READ_FAULT::OPEN
                                                              ? "Can't open programming file "
                                                              : "Can't read programming file ") +
                                                             path);
    ZTL_ZIFSTREAM in;
    if (!in.open(path.c_str(), std::ios::in | std::ios::binary) || !in.good())
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open programming file " + path);
    uint64_t total = 0;
    bool too_large = false;
    const bool compiled = reader.read(
        [&](char* buffer, size_t size) -> size_t {
            in.read(buffer, std::streamsize(size));
            total += uint64_t(in.gcount());
            too_large = too_large || total > PROGDATA_MAX_FILE_BYTES;
            return too_large ? 0 : size_t(in.gcount());
        },
        path);
    if (too_large)
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Programming file " + path + " is too large to read");
    if (in.last_error() != ZTL_ZSTREAM_OK || in.bad())
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't read programming file " + path);
    if (!compiled)
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, reader.error());
    return true;
}

}  // namespace

bool PGMIO_STAPL_FILE::read_file(const std::string& path, PGMIO_BITFIELD& out, const PROGDATA_STATUS& status)
{
    std::vector<uint8_t> image;
    if (lower_extension(path) == ".jam")
    {
        PGMIO_JAM_READER reader;
        if (!compile_jam(path, reader, status))
            return false;
        image = reader.image();
    }
    else if (!progdata_read_programming_file(path, image, status))
        return false;
    else if (image.size() <= PGMIO_JBI_V0_HEADER_BYTES || (jbi_get_dword(image.data()) & ~1u) != PGMIO_JBI_MAGIC)
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                           "STAPL file " + path + " can't be read: it is not STAPL byte code");
    out.set_file_kind(PGMIO_FILE_STAPL);
    out.set_jam_device_type(device_type(image));
    out.set_jam_buffer(std::move(image));
    return true;
}

std::vector<PGMIO_JBI_STATEMENT> PGMIO_STAPL_FILE::statements(const std::string& path)
{
    PGMIO_JAM_READER reader;
    if (lower_extension(path) != ".jam" || !compile_jam(path, reader, PROGDATA_STATUS(nullptr, true)))
        return {};
    return reader.statements();
}

const uint8_t* PGMIO_BITFIELD::get_jam_buffer() const
{
    return m_jam.empty() ? nullptr : m_jam.data();
}

uint64_t PGMIO_BITFIELD::get_byte_size() const
{
    return m_jam.size();
}

void PGMIO_BITFIELD::set_jam_buffer(std::vector<uint8_t> image)
{
    m_jam = std::move(image);
}
