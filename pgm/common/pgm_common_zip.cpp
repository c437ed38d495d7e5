// Zip archives of stored entries (PGM_COMMON_ZIP).
//
// The reader takes the whole archive into memory and walks its records in
// file order: the local entries, an archive extra data record, the central
// directory, a digital signature, the zip64 records (refused) and the end of
// central directory record, which must end the file. Every field is read
// through copy(), which never reads past the buffer.
//
// The writer builds the whole archive in one byte list and writes it to a
// new file beside the output, which then replaces the output by a rename;
// an archive that is replaced is synced to disk first. A failure leaves any
// existing archive as it was.
#include "pgm_common_export.h"
#include "pgm_common_report.h"
#include "pgm_msgs.h"

#include "deflatewrap.h"
#include "genutil.h"
#include "memtrack.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

// The readers memcpy archive bytes straight into integers, so on a big-endian machine each number
// would come out reversed. The writer's put16 and put32 shift instead and do not depend on this.
static_assert(std::endian::native == std::endian::little, "fields are copied as little-endian numbers");

namespace {

// The record readers and get_files hand these texts out as the reason of a failure. An empty
// reason means success, so none of them may be empty.
const char* const INCORRECT_INPUT_ZIP_FILE_SIZE_ERROR = "Incorrect input zip file size";
const char* const UNSUPPORTED_COMPRESSION_ERROR = "Compression is not supported";
const char* const UNSUPPORTED_ENCRYPTION_ERROR = "Encryption is not supported";
const char* const SRC_DEST_DATA_SIZE_MISMATCH_ERROR = "Compress and uncompress data size are mismatch";
const char* const UNABLE_FIND_CENTRAL_DIRECTORY_SIGNATURE_ERROR = "Unable to locate central directory signature";
const char* const UNSUPPORTED_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD_ERROR =
    "ZIP64 End Of Central Directory Record is not supported";
const char* const UNABLE_FIND_END_OF_CENTRAL_DIRECTORY_RECORD_ERROR =
    "Unable to locate end of central directory signature";
const char* const MISSING_ZIP_DATA_ERROR = "ZIP file is missing data";
const char* const CRC32_CORRUPTED_ERROR = "ZIP data is corrupted";
const char* const LOCAL_FILE_CENTRAL_DIRECTORY_MISMATCH_ERROR =
    "Local file field info and central directory field info are mismatch";
const char* const NO_VALID_FILE_ERROR = "Unable to locate any valid file";

// The readers tell which record comes next by these numbers, stored low byte first: 0x04034B50
// stands in the archive as 50 4B 03 04.
constexpr DWORD LOCAL_FILE_HEADER_SIGNATURE = 0x04034B50;
constexpr DWORD DATA_DESCRIPTOR_SIGNATURE = 0x08074B50;
constexpr DWORD ARCHIVE_EXTRA_DATA_SIGNATURE = 0x08064B50;
constexpr DWORD CENTRAL_DIRECTORY_SIGNATURE = 0x02014B50;
constexpr DWORD DIGITAL_SIGNATURE_SIGNATURE = 0x05054B50;
constexpr DWORD ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD_SIGNATURE = 0x06064B50;
constexpr DWORD ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR_SIGNATURE = 0x07064B50;
constexpr DWORD END_OF_CENTRAL_DIRECTORY_SIGNATURE = 0x06054B50;

constexpr uint16_t VERSION_NEEDED = 10;
constexpr uint16_t VERSION_MADE_BY = 0x031E;
// Masks for the flags field: the first makes the reader refuse the entry, the second announces a
// descriptor behind the entry's data.
constexpr uint16_t FLAG_ENCRYPTED = 1;
constexpr uint16_t FLAG_DATA_DESCRIPTOR = 8;
// Sizes of the fixed parts, signature included. The shared header fields take 26 bytes, so a local
// header has 4 + 26 = 30 and a central one 4 + 2 + 26 + 6 + 4 + 4 = 46. check_limits relies on
// them, so they must change together with the write functions.
constexpr DWORD LOCAL_HEADER_SIZE = 30;
constexpr DWORD CENTRAL_HEADER_SIZE = 46;
constexpr DWORD END_RECORD_SIZE = 22;
// The end record holds the entry count in 16 bits and a header holds the name length in 16 bits;
// the writer's casts would cut anything larger.
constexpr QWORD MAX_ENTRIES = 0xFFFF;
constexpr QWORD MAX_NAME_SIZE = 0xFFFF;
// The reader takes archives whose size fits 32 bits less one byte.
constexpr QWORD MAX_ARCHIVE_SIZE = 0xFFFFFFFE;

}  // namespace

// Follows an entry's data when its flags contain FLAG_DATA_DESCRIPTOR. The signature is optional
// in the archive and stays 0 here when it was left out.
struct PGM_COMMON_ZIP_DATA_DESCRIPTOR
{
    DWORD signature = 0;
    DWORD crc32 = 0;
    DWORD compressed_size = 0;
    DWORD uncompressed_size = 0;
};

// The fields that a local file header and a central directory file header
// share, in the order both hold them.
struct PGM_COMMON_ZIP_HEADER_FIELDS
{
    uint16_t version_needed = 0;
    uint16_t flags = 0;
    uint16_t compression = 0;
    uint16_t mod_time = 0;
    uint16_t mod_date = 0;
    DWORD crc32 = 0;
    DWORD compressed_size = 0;
    DWORD uncompressed_size = 0;
    uint16_t file_name_length = 0;
    uint16_t extra_field_length = 0;
};

// A directory entry as read. Name, extra field and comment follow the fixed fields in that order,
// with their lengths in header and file_comment_length. A signature of 0 means nothing has been
// read into it yet, which the reader demands.
struct PGM_COMMON_ZIP_CENTRAL_DIRECTORY
{
    DWORD signature = 0;
    uint16_t version_made_by = 0;
    PGM_COMMON_ZIP_HEADER_FIELDS header;
    uint16_t file_comment_length = 0;
    uint16_t disk_number_start = 0;
    uint16_t internal_attributes = 0;
    DWORD external_attributes = 0;
    DWORD local_header_offset = 0;
    std::string file_name;
    std::vector<BYTE> extra_field;
    std::string file_comment;
};

// One entry with all that the walk learns of it: the local part is filled first, central only when
// the directory is reached, so that headers_agree can compare the two.
struct PGM_COMMON_ZIP_LOCAL_FILE
{
    DWORD signature = 0;
    PGM_COMMON_ZIP_HEADER_FIELDS header;
    std::string file_name;
    std::vector<BYTE> extra_field;
    // Holds header.compressed_size bytes, owned here until get_files passes the array on to the
    // entry it hands out.
    std::unique_ptr<BYTE[]> data;
    PGM_COMMON_ZIP_DATA_DESCRIPTOR descriptor;
    PGM_COMMON_ZIP_CENTRAL_DIRECTORY central;
};

// An optional record: its reader sets signature back to 0 when other bytes stand at that place,
// and the caller decides by that whether it was found.
struct PGM_COMMON_ZIP_ARCHIVE_EXTRA_DATA_RECORD
{
    DWORD signature = 0;
    DWORD extra_field_length = 0;
    std::unique_ptr<BYTE[]> data;
};

struct PGM_COMMON_ZIP_DIGITAL_SIGNATURE
{
    DWORD signature = 0;
    uint16_t data_size = 0;
    std::unique_ptr<BYTE[]> data;
};

// Follows the record's field order but not its layout in the file, as the compiler may pad before
// the 64-bit record_size. It therefore has to be read field by field, not with one copy of the
// whole struct.
struct PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD
{
    DWORD signature = 0;
    QWORD record_size = 0;
    uint16_t version_made_by = 0;
    uint16_t version_needed = 0;
    DWORD disk_number = 0;
    DWORD central_directory_disk = 0;
    QWORD disk_entries = 0;
    QWORD total_entries = 0;
    QWORD central_directory_size = 0;
    QWORD central_directory_offset = 0;
};

struct PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR
{
    DWORD signature = 0;
    DWORD zip64_record_disk = 0;
    QWORD zip64_record_offset = 0;
    DWORD total_disks = 0;
};

struct PGM_COMMON_ZIP_END_OF_CENTRAL_DIRECTORY_RECORD
{
    DWORD signature = 0;
    uint16_t disk_number = 0;
    uint16_t central_directory_disk = 0;
    uint16_t disk_entries = 0;
    uint16_t total_entries = 0;
    DWORD central_directory_size = 0;
    DWORD central_directory_offset = 0;
    uint16_t comment_length = 0;
    std::string comment;
};

// The bounds check behind all reads of the archive. On failure neither destination nor offset
// changes; on success offset moves on by size.
bool copy(BYTE* destination, DWORD size, const BYTE* source, DWORD& offset, DWORD total)
{
    PGM_COMMON_CHECK(size != 0, "copy_size != 0");
    // Added in 64 bits, because a 32-bit sum could wrap: offset 0xFFFFFFF0 plus 0x20 would become
    // 0x10 and pass. With offset 96, size 8 and total 100 the sum 104 is refused.
    if (QWORD(offset) + size > total)
        return false;
    std::memcpy(destination, source + offset, size);
    offset += size;
    return true;
}

// Field readers over one archive buffer, shared by the record readers.
struct PGM_COMMON_ZIP_READING
{
    const BYTE* zip;
    DWORD size;
    // The caller's cursor, by reference: each successful read moves it, so the next record reader
    // starts where this one stopped.
    DWORD& offset;
    std::string& failed_reason;

    // Returns false in every case, so that a reader can store the reason and leave in one
    // expression.
    bool fail(const char* reason)
    {
        failed_reason = reason;
        return false;
    }

    template <class FIELD>
    bool field(FIELD& value)
    {
        return copy(reinterpret_cast<BYTE*>(&value), sizeof(FIELD), zip, offset, size) ||
               fail(INCORRECT_INPUT_ZIP_FILE_SIZE_ERROR);
    }

    template <class... FIELDS>
    bool fields(FIELDS&... values)
    {
        // The fold runs from left to right and stops at the first failure. The order of the
        // arguments is thus the order in the file, and each argument's type decides how many bytes
        // are taken.
        return (field(values) && ...);
    }

    bool header_fields(PGM_COMMON_ZIP_HEADER_FIELDS& h)
    {
        return fields(h.version_needed, h.flags, h.compression, h.mod_time, h.mod_date, h.crc32, h.compressed_size,
                      h.uncompressed_size, h.file_name_length, h.extra_field_length);
    }

    // length bytes into a text, a byte list or a new array; nothing for 0.
    bool bytes(BYTE* destination, QWORD length)
    {
        // copy() does not accept a size of 0, so an empty part is settled before it. The cast to
        // DWORD loses nothing, since text, list and array have compared length with the archive
        // size by then.
        return length == 0 || copy(destination, DWORD(length), zip, offset, size) ||
               fail(INCORRECT_INPUT_ZIP_FILE_SIZE_ERROR);
    }
    bool text(std::string& value, QWORD length)
    {
        // Compared with what is left of the archive before value is touched, so a part that is not
        // there in full leaves value as it was.
        if (QWORD(offset) + length > size)
            return fail(INCORRECT_INPUT_ZIP_FILE_SIZE_ERROR);
        value.assign(size_t(length), '\0');
        return bytes(reinterpret_cast<BYTE*>(value.data()), length);
    }
    bool list(std::vector<BYTE>& value, QWORD length)
    {
        if (QWORD(offset) + length > size)
            return fail(INCORRECT_INPUT_ZIP_FILE_SIZE_ERROR);
        value.assign(size_t(length), 0);
        return bytes(value.data(), length);
    }
    bool array(std::unique_ptr<BYTE[]>& value, QWORD length)
    {
        // A damaged 32-bit length can claim almost 4 GB. Testing it before the allocation keeps
        // the request within the size of the archive itself.
        if (QWORD(offset) + length > size)
            return fail(INCORRECT_INPUT_ZIP_FILE_SIZE_ERROR);
        // A length of 0 still gives a non-null array, so an empty entry has data too.
        value.reset(new BYTE[size_t(length)]);
        return bytes(value.get(), length);
    }

    // Reads the signature; a foreign one leaves signature 0 and counts as
    // "not present" (true) unless the record must be there.
    bool signature(DWORD& value, DWORD expected, const char* missing = nullptr)
    {
        // Moves offset past the four bytes even when the signature turns out to be foreign. A
        // caller that goes on with another record must put offset back, as optional_record does.
        if (!field(value))
            return false;
        if (value == expected)
            return true;
        value = 0;
        return missing ? fail(missing) : true;
    }
};

namespace {

// Checks what the record readers demand: no failure text left from an earlier call, a record to
// fill, and one not filled before. The argument for fresh is evaluated before the null check in
// here runs, which is why the callers write it as "record && ...".
void check_reader_call(const std::string& failed_reason, const void* record, const char* record_condition,
                       bool fresh, const char* fresh_condition)
{
    PGM_COMMON_CHECK(failed_reason.empty(), "failed_reason.empty()");
    PGM_COMMON_CHECK(record != nullptr, record_condition);
    PGM_COMMON_CHECK(fresh, fresh_condition);
}

// The format's CRC-32 of the bytes.
DWORD zip_crc32(const BYTE* data, DWORD size)
{
    return DWORD(zlib_crc32(0, data, size));
}

// Versions and extra fields may differ between the two headers.
bool headers_agree(const PGM_COMMON_ZIP_LOCAL_FILE& local)
{
    // Records are paired by their position in the archive, so this comparison is also what notices
    // a directory that lists the entries in another order.
    const PGM_COMMON_ZIP_HEADER_FIELDS& l = local.header;
    const PGM_COMMON_ZIP_HEADER_FIELDS& c = local.central.header;
    return l.flags == c.flags && l.compression == c.compression && l.mod_time == c.mod_time &&
           l.mod_date == c.mod_date && l.crc32 == c.crc32 && l.compressed_size == c.compressed_size &&
           l.uncompressed_size == c.uncompressed_size && l.file_name_length == c.file_name_length &&
           local.file_name == local.central.file_name;
}

// Low byte first, whatever the machine's own order: 0x1234 is appended as 34 12.
void put16(std::vector<unsigned char>& bytes, uint16_t value)
{
    bytes.push_back(BYTE(value));
    bytes.push_back(BYTE(value >> 8));
}

// The low half goes first, so 0x04034B50 is appended as 50 4B 03 04.
void put32(std::vector<unsigned char>& bytes, DWORD value)
{
    put16(bytes, uint16_t(value));
    put16(bytes, uint16_t(value >> 16));
}

// The shared fields of a stored entry: no flags, no extra field.
void put_header_fields(std::vector<unsigned char>& bytes, const PGM_COMMON_ZIP_FILE* file, DWORD crc)
{
    // Must keep the order that PGM_COMMON_ZIP_READING::header_fields reads. Both headers of an
    // entry go through here, which keeps their shared fields equal, as headers_agree demands when
    // the archive is read back.
    put16(bytes, VERSION_NEEDED);
    put16(bytes, 0);  // flags
    put16(bytes, 0);  // stored
    put16(bytes, file->mod_time);
    put16(bytes, file->mod_date);
    put32(bytes, crc);
    // Written twice, as compressed and as uncompressed size; stored data has the same size in
    // both, and the reader refuses an entry where they differ.
    put32(bytes, file->size);
    put32(bytes, file->size);
    // The cast keeps the whole length because check_limits has turned away names longer than
    // 0xFFFF bytes.
    put16(bytes, uint16_t(file->filename.size()));
    put16(bytes, 0);  // extra field length
}

void put_bytes(std::vector<unsigned char>& bytes, const void* data, size_t size)
{
    const BYTE* from = static_cast<const BYTE*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

// Frees the entries it holds when it goes out of scope.
struct ENTRY_LIST_OWNER
{
    // A reference, so the list must outlive this owner, and entries added to the list later are
    // freed as well.
    PGM_COMMON_ZIP_FILE_LIST& files;
    // False leaves the entries alone, for a list whose entries someone else frees.
    bool active = true;
    ~ENTRY_LIST_OWNER()
    {
        if (active)
            PGM_COMMON_ZIP::delete_files(files);
    }
};

bool write_all(int descriptor, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // write() may take fewer bytes than asked for: if 4096 of 10000 go out, the next round
        // starts at byte 4096 with 5904 left.
        ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        // A signal that arrives before anything was written is no failure, so the same bytes are
        // tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a failure too; otherwise the loop could run forever without
        // progress.
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

// Writes the bytes to a new file beside path and renames it over path.
bool replace_file(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Together with the process id this gives each call its own temporary name, also when several
    // threads write the same archive at once.
    static std::atomic<unsigned> counter{0};
    const bool replacing = FIO_FILE_SYSTEM::exists(path);
    const std::string temporary =
        stl_sprintf("%s.%ld-%u.part", path.c_str(), long(getpid()), counter.fetch_add(1));
    // O_EXCL makes the open fail when the name is already taken, so a file that this call did not
    // create is neither overwritten nor removed below.
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    bool written = write_all(descriptor, bytes);
    // The sync must come before the rename. Otherwise a system crash could leave the old archive's
    // name on a file whose data never reached the disk.
    if (written && replacing)
        written = ::fsync(descriptor) == 0;
    // close() stands first in the expression so that the descriptor is released even after a
    // failed write. Its own error counts as well, since some file systems report a write failure
    // only then.
    written = ::close(descriptor) == 0 && written;
    // The temporary file lies in the same directory as path, so the rename stays within one file
    // system and readers see either the old archive or the complete new one.
    if (!written || !FIO_FILE_SYSTEM::rename(temporary, path))
    {
        FIO_FILE_SYSTEM::remove(temporary);
        return false;
    }
    return true;
}

// The zip format's time and date fields of a modification time (local time); times
// before 1980 are given as the first day of 1980.
void dos_time(time_t modified, uint16_t& mod_time, uint16_t& mod_date)
{
    struct tm local {};
    localtime_r(&modified, &local);
    // tm_year counts from 1900, so 80 is 1980, the first year the date field can hold.
    if (local.tm_year < 80)
    {
        mod_time = 0;
        // Month 1 and day 1 with year 0, that is 33; a plain 0 would name month 0 and day 0.
        mod_date = (1 << 5) | 1;
        return;
    }
    // Hours, minutes and seconds take 5, 6 and 5 bits, so seconds are kept in steps of two:
    // 13:45:30 gives 26624 + 1440 + 15 = 28079.
    mod_time = uint16_t(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    // Years since 1980, month and day in the same manner: 15 March 2024 gives 44 * 512 + 3 * 32 +
    // 15 = 22639. tm_mon starts at 0, hence the + 1.
    mod_date = uint16_t((local.tm_year - 80) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
}

// The reason the entries cannot be written into one archive, or empty.
std::string check_limits(const PGM_COMMON_ZIP_FILE_LIST& entries, QWORD& archive_size)
{
    // Counts the exact size of the archive to come, which add_files then reserves. The sum has 64
    // bits so that a total beyond the limit is seen instead of wrapping.
    archive_size = END_RECORD_SIZE;
    if (entries.size() > MAX_ENTRIES)
        return stl_sprintf("Unable to write %zu entries into one zip archive (at most %llu)", entries.size(),
                           static_cast<unsigned long long>(MAX_ENTRIES));
    for (const PGM_COMMON_ZIP_FILE* entry : entries)
    {
        // Also the null check for the entries of the caller's list, so it has to run before any
        // code that uses an entry without testing it.
        PGM_COMMON_CHECK(entry != nullptr && (entry->data != nullptr || entry->size == 0),
                         "file != NULL && (file->data != NULL || file->size == 0)");
        if (entry->filename.size() > MAX_NAME_SIZE)
            return stl_sprintf("Zip entry name is longer than %llu bytes: %.64s...",
                               static_cast<unsigned long long>(MAX_NAME_SIZE), entry->filename.c_str());
        // The name is stored in both headers, the data once. An entry "a.txt" with 10 bytes adds
        // 30 + 46 + 10 + 10 = 96, which makes an archive of 118 bytes with the end record.
        archive_size += LOCAL_HEADER_SIZE + CENTRAL_HEADER_SIZE + 2 * QWORD(entry->filename.size()) + entry->size;
    }
    // Keeping the total below 32 bits also keeps every offset and size in the records within their
    // DWORD fields.
    if (archive_size > MAX_ARCHIVE_SIZE)
        return stl_sprintf("Zip archive would reach %llu bytes, more than a zip archive without zip64 records holds",
                           static_cast<unsigned long long>(archive_size));
    return "";
}

}  // namespace

// Reads one local entry, data included, into local_file. It returns true with signature 0 when
// another record stands at offset; get_files takes that as the end of the entries and puts offset
// back.
bool PGM_COMMON_ZIP::get_local_file_header(const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
                                           PGM_COMMON_ZIP_LOCAL_FILE* local_file)
{
    check_reader_call(failed_reason, local_file, "local_file != NULL",
                      local_file && local_file->signature == 0 && local_file->data == nullptr,
                      "local_file->signature == 0 && local_file->data == NULL");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    PGM_COMMON_ZIP_LOCAL_FILE& local = *local_file;
    PGM_COMMON_ZIP_HEADER_FIELDS& f = local.header;
    // Two cases leave here: a failed read has set failed_reason and gives false, a foreign
    // signature has not and gives true.
    if (!read.signature(local.signature, LOCAL_FILE_HEADER_SIGNATURE) || local.signature == 0)
        return failed_reason.empty();
    if (!read.header_fields(f))
        return false;
    // Encryption before the sizes: an encrypted entry's data is longer
    // than the file it holds, and the user should hear the real reason.
    if (f.compression != 0)
        return read.fail(UNSUPPORTED_COMPRESSION_ERROR);
    if (f.flags & FLAG_ENCRYPTED)
        return read.fail(UNSUPPORTED_ENCRYPTION_ERROR);
    if (f.compressed_size != f.uncompressed_size)
        return read.fail(SRC_DEST_DATA_SIZE_MISMATCH_ERROR);
    // The order is that of the file: name, extra field, data. The data length comes from the
    // header itself, even when a descriptor follows.
    if (!read.text(local.file_name, f.file_name_length) || !read.list(local.extra_field, f.extra_field_length) ||
        !read.array(local.data, f.compressed_size))
        return false;
    if (!(f.flags & FLAG_DATA_DESCRIPTOR))
        return true;
    // The descriptor may start with its signature or directly with its fields, so the first four
    // bytes decide which form is there.
    DWORD first = 0;
    if (!read.field(first))
        return false;
    PGM_COMMON_ZIP_DATA_DESCRIPTOR& d = local.descriptor;
    if (first == DATA_DESCRIPTOR_SIGNATURE)
    {
        d.signature = first;
        return read.fields(d.crc32, d.compressed_size, d.uncompressed_size);
    }
    return read.fields(d.compressed_size, d.uncompressed_size);
}

// Has the same three outcomes as the local reader: found, not there (true with signature 0), or
// failed with a reason.
bool PGM_COMMON_ZIP::get_archive_extra_data_record(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                                   std::string& failed_reason,
                                                   PGM_COMMON_ZIP_ARCHIVE_EXTRA_DATA_RECORD* archive)
{
    check_reader_call(failed_reason, archive, "archive != NULL", archive && archive->signature == 0,
                      "archive->signature == 0");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    if (!read.signature(archive->signature, ARCHIVE_EXTRA_DATA_SIGNATURE) || archive->signature == 0)
        return failed_reason.empty();
    return read.field(archive->extra_field_length) && read.array(archive->data, archive->extra_field_length);
}

bool PGM_COMMON_ZIP::get_central_directory(const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
                                           PGM_COMMON_ZIP_CENTRAL_DIRECTORY* cd)
{
    check_reader_call(failed_reason, cd, "cd != NULL", cd && cd->signature == 0, "cd->signature == 0");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    PGM_COMMON_ZIP_CENTRAL_DIRECTORY& c = *cd;
    // The signature is required here, since get_files calls this once for each local entry while
    // bytes are left; any other record at this place means the directory is too short. The &&
    // chain keeps the file order and reads the three lengths before the parts they measure.
    return read.signature(c.signature, CENTRAL_DIRECTORY_SIGNATURE, UNABLE_FIND_CENTRAL_DIRECTORY_SIGNATURE_ERROR) &&
           read.field(c.version_made_by) && read.header_fields(c.header) &&
           read.fields(c.file_comment_length, c.disk_number_start, c.internal_attributes, c.external_attributes,
                       c.local_header_offset) &&
           read.text(c.file_name, c.header.file_name_length) && read.list(c.extra_field, c.header.extra_field_length) &&
           read.text(c.file_comment, c.file_comment_length);
}

bool PGM_COMMON_ZIP::get_digital_signature(const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
                                           PGM_COMMON_ZIP_DIGITAL_SIGNATURE* sng)
{
    check_reader_call(failed_reason, sng, "sng != NULL", sng && sng->signature == 0, "sng->signature == 0");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    if (!read.signature(sng->signature, DIGITAL_SIGNATURE_SIGNATURE) || sng->signature == 0)
        return failed_reason.empty();
    // The size field must be read first, as it gives the length of the data; && guarantees that
    // order.
    return read.field(sng->data_size) && read.array(sng->data, sng->data_size);
}

bool PGM_COMMON_ZIP::get_zip64_end_of_central_directory_record(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                                               std::string& failed_reason,
                                                               PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD* record)
{
    check_reader_call(failed_reason, record, "record != NULL", record && record->signature == 0,
                      "record->signature == 0");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD& r = *record;
    if (!read.signature(r.signature, ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD_SIGNATURE) || r.signature == 0)
        return failed_reason.empty();
    // Reads the fixed fields only. That is enough, because get_files refuses the archive as soon
    // as this record is found.
    return read.fields(r.record_size, r.version_made_by, r.version_needed, r.disk_number, r.central_directory_disk,
                       r.disk_entries, r.total_entries, r.central_directory_size, r.central_directory_offset);
}

bool PGM_COMMON_ZIP::get_zip64_end_of_central_directory_locator(
    const BYTE* zip, DWORD zip_size, DWORD& offset, std::string& failed_reason,
    PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR* locator)
{
    check_reader_call(failed_reason, locator, "locator != NULL", locator && locator->signature == 0,
                      "locator->signature == 0");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR& l = *locator;
    // A foreign signature is no failure here, as an archive without zip64 records goes straight on
    // to its end record.
    if (!read.signature(l.signature, ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR_SIGNATURE) || l.signature == 0)
        return failed_reason.empty();
    return read.fields(l.zip64_record_disk, l.zip64_record_offset, l.total_disks);
}

bool PGM_COMMON_ZIP::get_end_of_central_directory_record(const BYTE* zip, DWORD zip_size, DWORD& offset,
                                                         std::string& failed_reason,
                                                         PGM_COMMON_ZIP_END_OF_CENTRAL_DIRECTORY_RECORD* record)
{
    check_reader_call(failed_reason, record, "record != NULL", record && record->signature == 0,
                      "record->signature == 0");
    PGM_COMMON_ZIP_READING read{zip, zip_size, offset, failed_reason};
    PGM_COMMON_ZIP_END_OF_CENTRAL_DIRECTORY_RECORD& r = *record;
    // The only closing record that must be present, so a foreign signature gives a failure text.
    // The comment comes last because its length is the last of the fixed fields.
    return read.signature(r.signature, END_OF_CENTRAL_DIRECTORY_SIGNATURE,
                          UNABLE_FIND_END_OF_CENTRAL_DIRECTORY_RECORD_ERROR) &&
           read.fields(r.disk_number, r.central_directory_disk, r.disk_entries, r.total_entries,
                       r.central_directory_size, r.central_directory_offset, r.comment_length) &&
           read.text(r.comment, r.comment_length);
}

namespace {

// Runs one record reader and checks that it kept the rule: true with no
// failure text, false with one.
template <class READER>
bool run_reader(READER reader, std::string& failed_reason)
{
    const bool status = reader();
    // The two must agree: a reader that returned true but left a text, or false without one,
    // breaks the rule. get_files depends on it, since it returns the text and an empty one would
    // be taken for success.
    PGM_COMMON_CHECK(!(status ^ failed_reason.empty()), "!(status ^ failed_reason.empty())");
    return status;
}

// An optional record: the offset goes back when it is not there.
template <class READER>
bool optional_record(READER reader, DWORD& signature, DWORD& offset, std::string& failed_reason)
{
    // Remembered because the reader consumes the four signature bytes before it can tell that they
    // belong to another record.
    const DWORD start = offset;
    if (!run_reader(reader, failed_reason))
        return false;
    // Not found: the same bytes are offered to the reader of the next record.
    if (signature == 0)
        offset = start;
    return true;
}

}  // namespace

// Reads and checks the complete archive before it adds anything to files, so a failure returns its
// reason and leaves files as it was. On success the return value is empty and the new entries
// belong to the caller.
std::string PGM_COMMON_ZIP::get_files(std::string zip_file, PGM_COMMON_ZIP_FILE_LIST& files)
{
    DWORD size = 0;
    std::unique_ptr<BYTE[]> zip(PGM_COMMON::pgm_open_input_bin_file(zip_file, size));
    if (!zip || size == 0)
        return stl_sprintf("Unable to open zip file %s or zip file empty", zip_file.c_str());
    const BYTE* buffer = zip.get();
    DWORD offset = 0;
    std::string reason;
    std::vector<std::unique_ptr<PGM_COMMON_ZIP_LOCAL_FILE>> locals;
    // Ends at the first bytes that are no local header. If the archive stops right after an entry,
    // offset equals size and the next reader reports the wrong size.
    while (offset < size)
    {
        auto local = std::make_unique<PGM_COMMON_ZIP_LOCAL_FILE>();
        const DWORD start = offset;
        if (!run_reader([&] { return get_local_file_header(buffer, size, offset, reason, local.get()); }, reason))
            return reason;
        if (local->signature == 0)
        {
            // Gives back the signature bytes, which belong to the record that follows the entries.
            offset = start;
            break;
        }
        locals.push_back(std::move(local));
    }
    PGM_COMMON_ZIP_ARCHIVE_EXTRA_DATA_RECORD archive;
    if (!optional_record([&] { return get_archive_extra_data_record(buffer, size, offset, reason, &archive); },
                         archive.signature, offset, reason))
        return reason;
    // The directory record with number i goes to the local entry with number i. Too few records
    // make the required signature fail here; one too many is left over and makes the end record
    // reader fail.
    for (size_t i = 0; i < locals.size() && offset < size; ++i)
        if (!run_reader([&] { return get_central_directory(buffer, size, offset, reason, &locals[i]->central); },
                        reason))
            return reason;
    PGM_COMMON_ZIP_DIGITAL_SIGNATURE digital;
    if (!optional_record([&] { return get_digital_signature(buffer, size, offset, reason, &digital); },
                         digital.signature, offset, reason))
        return reason;
    PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD zip64;
    if (!optional_record(
            [&] { return get_zip64_end_of_central_directory_record(buffer, size, offset, reason, &zip64); },
            zip64.signature, offset, reason))
        return reason;
    if (zip64.signature != 0)
        return UNSUPPORTED_ZIP64_END_OF_CENTRAL_DIRECTORY_RECORD_ERROR;
    PGM_COMMON_ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR locator;
    if (!optional_record(
            [&] { return get_zip64_end_of_central_directory_locator(buffer, size, offset, reason, &locator); },
            locator.signature, offset, reason))
        return reason;
    PGM_COMMON_ZIP_END_OF_CENTRAL_DIRECTORY_RECORD end;
    if (!run_reader([&] { return get_end_of_central_directory_record(buffer, size, offset, reason, &end); }, reason))
        return reason;
    // Bytes after the end record's comment are refused, and so is an archive that holds no entry
    // at all.
    if (offset != size || locals.empty())
        return MISSING_ZIP_DATA_ERROR;
    // All entries are checked before any is handed out, so one damaged entry refuses the whole
    // archive.
    for (const auto& local : locals)
    {
        if (zip_crc32(local->data.get(), local->header.compressed_size) != local->header.crc32)
            return CRC32_CORRUPTED_ERROR;
        if (!headers_agree(*local))
            return LOCAL_FILE_CENTRAL_DIRECTORY_MISMATCH_ERROR;
    }
    // Each entry has its own copy of its data by now, so the archive buffer can go before the
    // result is built.
    zip.reset();
    for (const auto& local : locals)
    {
        std::string name = local->file_name;
        PGM_COMMON::change_folder_slash(name);
        // Tested after the slashes were changed, so only one form of the separator has to be
        // looked for. An empty file without a trailing slash is kept.
        if (local->header.compressed_size == 0 && !name.empty() && name.back() == '/')
            continue;  // a folder entry
        auto entry = std::make_unique<PGM_COMMON_ZIP_FILE>();
        entry->filename = name;
        entry->size = local->header.compressed_size;
        // release() moves the array to the new entry without copying the data again.
        entry->data = local->data ? local->data.release() : new BYTE[0];
        entry->mod_time = local->header.mod_time;
        entry->mod_date = local->header.mod_date;
        files.push_back(entry.release());
    }
    return "";
}

// The caller sets file.filename and leaves the rest empty; on success data and size are filled.
// The whole archive is read and checked even for one entry, so damage to another entry makes this
// call fail as well.
std::string PGM_COMMON_ZIP::get_file(std::string zip_file, PGM_COMMON_ZIP_FILE& file)
{
    PGM_COMMON_CHECK(!file.filename.empty() && file.size == 0 && file.data == nullptr,
                     "!file.filename.empty() && file.size == 0 && file.data == NULL");
    PGM_COMMON_ZIP_FILE_LIST files;
    // Frees all the entries that were read, on each way out of the function.
    ENTRY_LIST_OWNER owner{files};
    std::string reason = get_files(zip_file, files);
    if (!reason.empty())
    {
        PGM_COMMON_CHECK(files.size() == 0, "files.size() == 0");
        return reason;
    }
    if (files.empty())
        return NO_VALID_FILE_ERROR;
    // The names in files went through the same change, so the comparison below needs the wanted
    // name in that form. The caller's own filename is altered by it.
    PGM_COMMON::change_folder_slash(file.filename);
    for (const PGM_COMMON_ZIP_FILE* entry : files)
        if (entry->filename == file.filename)
        {
            // A copy, because owner frees the list and its entries on return. With duplicate names
            // the first entry in the archive is taken.
            file.data = new BYTE[entry->size];
            std::memcpy(file.data, entry->data, entry->size);
            file.size = entry->size;
            return "";
        }
    return stl_sprintf("Unable to locate file name: %s", file.filename.c_str());
}

// Appends the header, the name and the data of one entry. The checksum is returned so that the
// directory record can use it without a second run over the data.
DWORD PGM_COMMON_ZIP::write_local_file_header(const PGM_COMMON_ZIP_FILE* file, std::vector<unsigned char>& bytes)
{
    const DWORD crc = zip_crc32(file->data, file->size);
    put32(bytes, LOCAL_FILE_HEADER_SIGNATURE);
    put_header_fields(bytes, file, crc);
    put_bytes(bytes, file->filename.data(), file->filename.size());
    put_bytes(bytes, file->data, file->size);
    return crc;
}

// offset is where the entry's local header starts in the archive. The return value is the record's
// size, 46 plus the name length, which add_files sums up to the size of the directory.
DWORD PGM_COMMON_ZIP::write_central_directory(const PGM_COMMON_ZIP_FILE* file, std::vector<unsigned char>& bytes,
                                              DWORD offset, DWORD crc32)
{
    const size_t before = bytes.size();
    put32(bytes, CENTRAL_DIRECTORY_SIGNATURE);
    put16(bytes, VERSION_MADE_BY);
    put_header_fields(bytes, file, crc32);
    // The loop writes three fields of 16 bits, in the order that get_central_directory reads them.
    for (int field = 0; field < 3; ++field)
        put16(bytes, 0);  // comment length, disk number start, internal attributes
    put32(bytes, 0);      // external attributes
    put32(bytes, offset);
    put_bytes(bytes, file->filename.data(), file->filename.size());
    return DWORD(bytes.size() - before);
}

void PGM_COMMON_ZIP::write_end_of_central_directory_record(std::vector<unsigned char>& bytes, DWORD count,
                                                           DWORD cd_offset, DWORD cd_size)
{
    put32(bytes, END_OF_CENTRAL_DIRECTORY_SIGNATURE);
    put16(bytes, 0);  // this disk
    put16(bytes, 0);  // disk of the central directory
    // The count goes in twice, for this disk and for the whole archive, which are the same with a
    // single disk. check_limits has kept it within 16 bits.
    put16(bytes, uint16_t(count));
    put16(bytes, uint16_t(count));
    put32(bytes, cd_size);
    put32(bytes, cd_offset);
    put16(bytes, 0);  // comment length
}

std::string PGM_COMMON_ZIP::add_files(PGM_COMMON_ZIP_FILE_LIST& files, std::string output, bool append,
                                      bool delete_after)
{
    PGM_COMMON_CHECK(files.size(), "files.size()");
    PGM_COMMON_CHECK(PGM_COMMON::match_extension(output, {".zip"}), "PGM_COMMON::match_extension(output, {\".zip\"})");
    // With delete_after the caller's entries are freed on every return below, the failures
    // included, and files is empty afterwards.
    ENTRY_LIST_OWNER callers{files, delete_after};
    PGM_COMMON_ZIP_FILE_LIST kept;
    ENTRY_LIST_OWNER kept_owner{kept};
    // Without append an existing archive is not read, and its entries are not carried over.
    if (append && FIO_FILE_SYSTEM::exists(output))
    {
        // An existing archive that cannot be read stops the call, so it is not replaced by one
        // that holds only the new entries.
        std::string reason = get_files(output, kept);
        if (!reason.empty())
            return stl_sprintf("Unable to append to zip file %s: %s", output.c_str(), reason.c_str());
        // A new entry takes the place of a kept one with the same name. Going backwards, an erase
        // shifts only places already visited: with a, b, c kept and b new, c is tested, b is
        // erased, then a is tested.
        for (size_t i = kept.size(); i-- > 0;)
            if (std::any_of(files.begin(), files.end(),
                            [&](const PGM_COMMON_ZIP_FILE* file) { return file && file->filename == kept[i]->filename; }))
            {
                delete kept[i];
                kept.erase(kept.begin() + std::ptrdiff_t(i));
            }
    }
    // Holds the same pointers as kept and files and frees none of them; the two owners above do.
    // Kept entries come first in the new archive, the new ones after them.
    PGM_COMMON_ZIP_FILE_LIST entries = kept;
    entries.insert(entries.end(), files.begin(), files.end());
    QWORD archive_size = 0;
    // Has to come before the first byte is built: the casts to DWORD and uint16_t from here on
    // rely on these limits.
    std::string reason = check_limits(entries, archive_size);
    if (!reason.empty())
        return reason;
    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(archive_size));
    std::vector<DWORD> offsets, crcs;
    for (const PGM_COMMON_ZIP_FILE* entry : entries)
    {
        // Taken before the entry is appended, so it is the position of its local header.
        offsets.push_back(DWORD(bytes.size()));
        crcs.push_back(write_local_file_header(entry, bytes));
    }
    // The directory begins where the last entry's data ends.
    const DWORD cd_offset = DWORD(bytes.size());
    DWORD cd_size = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        cd_size += write_central_directory(entries[i], bytes, offsets[i], crcs[i]);
    write_end_of_central_directory_record(bytes, DWORD(entries.size()), cd_offset, cd_size);
    // The archive is complete in memory before the disk is touched, so a failure up to this point
    // leaves the output file alone.
    if (!replace_file(output, bytes))
    {
        MSG_E* message = MSG_PGM::E::FILE_IO_ERROR(output);
        message->post();
        delete message;
        return stl_sprintf("Unable to write zip file %s", output.c_str());
    }
    return "";
}

// Reads every named file into memory first and then calls the other overload. One file that cannot
// be read ends the call before the output is touched, and owner frees what was read so far.
std::string PGM_COMMON_ZIP::add_files(PGM_STRING_LIST filenames, std::string output, bool append)
{
    PGM_COMMON_CHECK(filenames.size(), "filenames.size()");
    PGM_COMMON_CHECK(PGM_COMMON::match_extension(output, {".zip"}), "PGM_COMMON::match_extension(output, {\".zip\"})");
    PGM_COMMON_ZIP_FILE_LIST entries;
    ENTRY_LIST_OWNER owner{entries};
    for (const std::string& name : filenames)
    {
        struct stat record {};
        DWORD size = 0;
        std::unique_ptr<BYTE[]> data;
        // Only regular files are taken; a folder or a device gives the error below.
        const bool listed = FIO_FILE_SYSTEM::exists(name) && FIO_FILE_SYSTEM::status(name, &record) &&
                            S_ISREG(record.st_mode);
        if (listed)
            data.reset(PGM_COMMON::pgm_open_input_bin_file(name, size));
        // No data is accepted for a file of size 0 only; for any other file it means that the read
        // failed.
        if (!listed || (!data && record.st_size != 0))
            return stl_sprintf("File %s does not exist or status is bad", name.c_str());
        auto entry = std::make_unique<PGM_COMMON_ZIP_FILE>();
        // The name is stored as given, path included, and it is also what decides whether a kept
        // entry is replaced.
        entry->filename = name;
        entry->size = size;
        entry->data = data ? data.release() : new BYTE[0];
        dos_time(record.st_mtime, entry->mod_time, entry->mod_date);
        entries.push_back(entry.release());
    }
    // The entries change hands here: the call below gets delete_after as true and frees them
    // itself, whether it succeeds or not.
    owner.active = false;
    return add_files(entries, output, append, true);
}

void PGM_COMMON_ZIP::delete_files(PGM_COMMON_ZIP_FILE_LIST& files)
{
    // Each pointer leaves the list right after its entry is deleted. The list ends up empty, so a
    // second call finds nothing to free.
    while (!files.empty())
    {
        delete files.back();
        files.pop_back();
    }
}
