// The debug recorder (PGM_DEBUG) and the object that flushes it when the
// library is unloaded.
//
// The file is never rewritten in place: each flush writes the kept records
// and the new one into a new file beside it and renames that over the old
// one, so a crash or a full disk leaves the old file whole. A file that is
// not intact is renamed aside, not replaced, so nothing recorded is lost to
// a damaged trailer.
//
// The recorder's state, the program-folder hook and pgm_common_dll_main
// live in this one unit, in this order, so the flush at unload runs while
// the state it reads still exists.
#include "pgm_common_export.h"
#include "pgm_common_internal.h"
#include "pgm_common_report.h"

#include "deflatewrap.h"
#include "filepaths.h"
#include "genutil.h"
#include "memtrack.h"
#include "settings.h"

#include <unistd.h>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

#include "pgm_ddb_struct_auto_export.h"

#include <cstring>
#include <filesystem>
#include <memory>

DWORD PGM_DEBUG::PGM_DEBUG_LEVEL = 0xFFFFFFFF;
std::string PGM_DEBUG::PGM_DEBUG_MSG;
std::vector<PGM_DEBUG_ENABLE_INFO> PGM_DEBUG::PGM_DEBUG_INI;

namespace {

constexpr DWORD LEVEL_UNDECIDED = 0xFFFFFFFF;
constexpr DWORD LEVEL_MAX = 100;
constexpr DWORD LEVEL_OFF = 200;
constexpr size_t PENDING_MAX = 1000;
constexpr size_t SUB_GROUP_MAX = 32;
constexpr int COMPRESSION_LEVEL = 1;
constexpr DWORD RECORD_HEADER_SIZE = 8;
constexpr DWORD TRAILER_SIZE = 2;
constexpr QWORD INTACT_MIN_SIZE = 11;
// Far more than years of recording; a larger file is kept aside, unread.
constexpr uint64_t MOST_FILE_BYTES = uint64_t(256) << 20;
constexpr unsigned short CRC_SEED = 0xFFFF;
constexpr unsigned short CRC_POLYNOMIAL = 0xA001;
const char* const FILE_NAME = "/programmer.dbg";  // + 1: the bare name

std::string g_test_program_folder;

using FILE_HANDLE = std::unique_ptr<FILE, decltype(&std::fclose)>;

DWORD read_dword(const BYTE* bytes)
{
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

void append_dword(std::string& bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char(BYTE(value >> (8 * i)));
}

unsigned short crc_of(const BYTE* bytes, size_t size, unsigned short crc)
{
    return PGM_COMMON::calculate_crc16(bytes, 0, DWORD(size * 8), crc, CRC_POLYNOMIAL);
}

// The records from the start must end exactly where the trailer begins.
bool records_fill(const BYTE* data, QWORD records_size)
{
    QWORD at = 0;
    while (at < records_size)
    {
        if (records_size - at < RECORD_HEADER_SIZE)
            return false;
        at += RECORD_HEADER_SIZE + QWORD(read_dword(data + at));
    }
    return at == records_size;
}

DWORD decide_level()
{
    if (!PGM_COMMON_INI::get_encrypted_timing_boolean(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_DEBUG_RECORDING, false,
                                                      false, true, nullptr, nullptr))
        return LEVEL_OFF;
    DWORD level = DWORD(PGM_COMMON_INI::get_encrypted_integer(PGM_COMMON_INI_ENCRYPTED_INTEGER_DEBUG_LEVEL, 0, false));
    return level > LEVEL_MAX ? 0 : level;
}

bool valid_sub_group(const std::string& sub_group)
{
    return sub_group.size() <= SUB_GROUP_MAX && sub_group.find_first_of(" \t") == std::string::npos;
}

// One record: compressed length, text length, the text at level 1.
bool make_record(const std::string& text, std::string& record)
{
    const size_t capacity = pgm_zlib_capacity(text.size());
    std::unique_ptr<BYTE[]> compressed(new BYTE[capacity]);
    unsigned long compressed_size = capacity;
    if (zlib_compress2(compressed.get(), &compressed_size, reinterpret_cast<const BYTE*>(text.data()), text.size(),
                       COMPRESSION_LEVEL) != ZLIB_OK)
        return false;
    record.clear();
    append_dword(record, DWORD(compressed_size));
    append_dword(record, DWORD(text.size()));
    record.append(reinterpret_cast<const char*>(compressed.get()), compressed_size);
    return true;
}

// A free name "<path>.damaged-<n>" to keep a damaged file under.
// The first free name of a damaged copy; once the copies run out, the last
// one makes room for the newest.
std::string damaged_name(const std::string& path)
{
    constexpr unsigned MOST_DAMAGED_COPIES = 100;
    std::string name;
    for (unsigned n = 1; n <= MOST_DAMAGED_COPIES; ++n)
    {
        name = path + ".damaged-" + std::to_string(n);
        if (!FIO_FILE_SYSTEM::exists(name))
            break;
    }
    return name;
}

bool write_whole(const std::string& path, const BYTE* kept, DWORD kept_size, const std::string& record,
                 unsigned short crc)
{
    FILE_HANDLE file(FIO_FILE_SYSTEM::fopen(path, "wb"), std::fclose);
    if (!file)
        return false;
    const BYTE trailer[TRAILER_SIZE] = {BYTE(crc), BYTE(crc >> 8)};
    bool written = (kept_size == 0 || std::fwrite(kept, 1, kept_size, file.get()) == kept_size) &&
                   std::fwrite(record.data(), 1, record.size(), file.get()) == record.size() &&
                   std::fwrite(trailer, 1, TRAILER_SIZE, file.get()) == TRAILER_SIZE &&
                   std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    return std::fclose(file.release()) == 0 && written;
}

// A new empty file beside the recorder's file, with the old file's access
// rights (old may be null), or those a new file gets, rather than the
// private rights of a temporary file. Empty when none can be made.
std::string new_file_beside(const std::string& folder, const struct stat* old)
{
    const std::string file = gen_create_temp_file_with_extension(folder, std::string(FILE_NAME + 1) + ".", ".new");
    std::error_code ignored;
    if (!file.empty())
        std::filesystem::permissions(file, std::filesystem::perms(old ? old->st_mode & 0777 : 0644), ignored);
    return file;
}

// Writes the kept records and the new one beside the file and renames the
// new file into place; a damaged old file is moved aside first.
void replace_file(const std::string& folder, const std::string& record)
{
    const std::string path = folder + FILE_NAME;
    struct stat old;
    const bool exists = FIO_FILE_SYSTEM::exists(path) && FIO_FILE_SYSTEM::status(path, &old);
    DWORD kept_size = 0;
    BYTE* kept_data = nullptr;
    unsigned short crc = CRC_SEED;
    const bool intact = exists && PGM_DEBUG::check_file(path, kept_size, kept_data, crc);
    std::unique_ptr<BYTE[]> kept(kept_data);
    crc = crc_of(reinterpret_cast<const BYTE*>(record.data()), record.size(), intact ? crc : CRC_SEED);

    const std::string temporary = new_file_beside(folder, exists ? &old : nullptr);
    if (temporary.empty())
        return;
    const bool keep_aside = exists && !intact && old.st_size > 0;
    if (!write_whole(temporary, kept.get(), kept_size, record, crc) ||
        (keep_aside && !FIO_FILE_SYSTEM::rename(path, damaged_name(path))) ||
        !FIO_FILE_SYSTEM::rename(temporary, path))
        FIO_FILE_SYSTEM::remove(temporary);
}

void print_records(const BYTE* data, DWORD records_size)
{
    DWORD at = 0;
    while (at < records_size)
    {
        const DWORD compressed_size = read_dword(data + at);
        const DWORD text_size = read_dword(data + at + 4);
        std::unique_ptr<BYTE[]> text(new BYTE[size_t(text_size) * 2 + 1]());
        unsigned long got = size_t(text_size) * 2;
        if (zlib_uncompress(text.get(), &got, data + at + RECORD_HEADER_SIZE, compressed_size) != ZLIB_OK ||
            got != text_size)
        {
            std::fputs("\nError in decompressing data\n", stdout);
            break;
        }
        std::fwrite(text.get(), 1, strnlen(reinterpret_cast<const char*>(text.get()), text_size), stdout);
        at += RECORD_HEADER_SIZE + compressed_size;
    }
    if (at != records_size)
        std::fputs("\nError detected\n", stdout);
    std::fflush(stdout);
}

// Flushes the pending lines when the library is unloaded or the program
// ends. Defined after the recorder's state, so it goes first.
class PGM_COMMON_DLL_MAIN
{
public:
    PGM_COMMON_DLL_MAIN() = default;
    ~PGM_COMMON_DLL_MAIN() { PGM_DEBUG::write_msg(); }
    PGM_COMMON_DLL_MAIN(const PGM_COMMON_DLL_MAIN&) = delete;
    PGM_COMMON_DLL_MAIN& operator=(const PGM_COMMON_DLL_MAIN&) = delete;
};

PGM_COMMON_DLL_MAIN pgm_common_dll_main;

}  // namespace

std::string pgm_common_program_folder()
{
    return g_test_program_folder.empty() ? gen_get_module_path() : g_test_program_folder;
}

void pgm_common_test_set_program_folder(std::string folder)
{
    g_test_program_folder = folder;
}

void PGM_DEBUG::print_msg(std::string group, std::string sub_group, DWORD level, std::string message)
{
    PGM_COMMON_CHECK(level <= LEVEL_MAX, "level <= 100");
    if (PGM_DEBUG_LEVEL == LEVEL_UNDECIDED)
        PGM_DEBUG_LEVEL = decide_level();
    PGM_COMMON_CHECK(PGM_DEBUG_LEVEL <= LEVEL_MAX || PGM_DEBUG_LEVEL == LEVEL_OFF,
                     "PGM_DEBUG_LEVEL <= 100 || PGM_DEBUG_LEVEL == 200");
    if (level > PGM_DEBUG_LEVEL || PGM_DEBUG_LEVEL > LEVEL_MAX)
        return;
    if (!sub_group.empty() && !valid_sub_group(sub_group))
        return;
    group = stl_toupper(group);
    sub_group = stl_toupper(sub_group);
    if (!check_enable("PGM_ENABLE_" + group + "_DEBUG"))
        return;
    if (!sub_group.empty() && !check_enable("PGM_ENABLE_SUB_GROUP_" + sub_group))
        return;
    PGM_DEBUG_MSG += group + ": " + (sub_group.empty() ? std::string() : sub_group + ": ") + message + "\n";
    if (PGM_DEBUG_MSG.size() > PENDING_MAX)
        write_msg();
}

void pgm_common_vdebug(std::string group, std::string sub_group, DWORD level, std::string message)
{
    PGM_DEBUG::print_msg(group, sub_group, level, message);
}

bool PGM_DEBUG::check_enable(std::string name)
{
    if (name.empty())
        return true;
    name = stl_toupper(name);
    for (const PGM_DEBUG_ENABLE_INFO& entry : PGM_DEBUG_INI)
        if (entry.name == name)
            return entry.enabled;
    const bool enabled = cfg_is_on(name, false);
    PGM_DEBUG_INI.push_back({name, enabled});
    return enabled;
}

void PGM_DEBUG::write_msg()
{
    if (PGM_DEBUG_MSG.empty())
        return;
    std::string record;
    if (make_record(PGM_DEBUG_MSG, record))
        replace_file(pgm_common_program_folder(), record);
    PGM_DEBUG_MSG.clear();
}

void PGM_DEBUG::read_msg()
{
    write_msg();
    DWORD records_size = 0;
    BYTE* data = nullptr;
    unsigned short crc = 0;
    const std::string path = pgm_common_program_folder() + FILE_NAME;
    if (!FIO_FILE_SYSTEM::exists(path) || !check_file(path, records_size, data, crc))
        return;
    std::unique_ptr<BYTE[]> file(data);
    print_records(file.get(), records_size);
}

bool PGM_DEBUG::check_file(std::string path, DWORD& data_size, BYTE*& data, unsigned short& crc)
{
    PGM_COMMON_CHECK(data_size == 0 && data == nullptr, "data_size == 0 && *data == NULL");
    // Anything but a regular file of a sane size is no intact recorder file
    // (and is kept aside, not read without end).
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, MOST_FILE_BYTES, text, refused) || text.size() < INTACT_MIN_SIZE)
        return false;
    const size_t size = text.size();
    std::unique_ptr<BYTE[]> bytes(new BYTE[size]);
    std::memcpy(bytes.get(), text.data(), size);

    const DWORD records_size = DWORD(size) - TRAILER_SIZE;
    crc = crc_of(bytes.get(), records_size, CRC_SEED);
    const unsigned short stored = static_cast<unsigned short>(bytes[records_size] | bytes[records_size + 1] << 8);
    if (crc != stored || !records_fill(bytes.get(), records_size))
        return false;
    data_size = records_size;
    data = bytes.release();
    return true;
}
