// Zip archives: the writer's byte layout, reading back, the reader's
// refusals, appending, and an existing archive kept through failures.
#include "data_file_fixture.h"
#include "internal_error.h"
#include "pgm_common_export.h"

#include "messaging.h"

#include <csignal>
#include <fcntl.h>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Checks PGM_COMMON_ZIP against an archive spelled out byte by byte and against archives it wrote
// itself. golden_archive builds the expected bytes with the little-endian helpers, and the refusal
// tests change, cut or extend a copy of them at known offsets. write_entries and entries wrap
// writing and reading, so that a test can compare plain pairs of name and data. The later tests
// follow an existing archive through refused and failing writes, and make calls that break a
// precondition.
typedef std::vector<unsigned char> BYTES;

// Puts the low byte first, whatever the machine's own byte order: 0x73CA becomes CA 73.
void le16(BYTES& bytes, unsigned value)
{
    bytes.push_back(BYTE(value));
    bytes.push_back(BYTE(value >> 8));
}

void le32(BYTES& bytes, DWORD value)
{
    // The low half goes first, so 0x352441C2 comes out as C2 41 24 35.
    le16(bytes, value & 0xFFFF);
    le16(bytes, value >> 16);
}

void text(BYTES& bytes, const std::string& value)
{
    bytes.insert(bytes.end(), value.begin(), value.end());
}

// The format packs local time into two 16-bit numbers. TIME is 14:30:20, that is 14<<11 | 30<<5 |
// 20/2, seconds being kept in steps of two. DATE is 41<<9 | 3<<5 | 5: years since 1980, month and
// day.
const uint16_t TIME = 0x73CA, DATE = 0x5265;
const DWORD ABC_CRC = 0x352441C2;  // the standard CRC-32 of "abc"

// The archive of a.txt holding "abc", written down field by field from the
// format's layout. flags and descriptor vary it for the reader's tests.
BYTES golden_archive(uint16_t flags = 0, const BYTES& descriptor = {})
{
    // Version needed to extract up to the extra field length: the same in both headers.
    auto shared_fields = [flags](BYTES& zip) {
        le16(zip, 10);
        le16(zip, flags);
        // Method 0 means the data is stored as it is, so the two sizes further down are equal.
        le16(zip, 0);
        le16(zip, TIME);
        le16(zip, DATE);
        le32(zip, ABC_CRC);
        le32(zip, 3);
        le32(zip, 3);
        // The length of the name a.txt, followed by an extra field length of 0.
        le16(zip, 5);
        le16(zip, 0);
    };
    BYTES zip;
    le32(zip, 0x04034B50);
    shared_fields(zip);
    text(zip, "a.txt");
    text(zip, "abc");
    zip.insert(zip.end(), descriptor.begin(), descriptor.end());
    // The directory begins after the local entry and a possible descriptor: 30 bytes of header, 5
    // of name and 3 of data make 38, or 50 with a descriptor of 12 bytes.
    const DWORD cd_offset = DWORD(zip.size());
    le32(zip, 0x02014B50);
    le16(zip, 0x031E);
    shared_fields(zip);
    for (int i = 0; i < 3; ++i)
        le16(zip, 0);  // comment length, disk number start, internal attributes
    le32(zip, 0);      // external attributes
    le32(zip, 0);      // local header offset
    text(zip, "a.txt");
    le32(zip, 0x06054B50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, 1);
    le16(zip, 1);
    // The size of the directory: 46 fixed bytes and 5 of name.
    le32(zip, 51);
    le32(zip, cd_offset);
    le16(zip, 0);
    return zip;
}

// The constructor with data refuses a size of 0, as the last test shows, so an empty file is put
// together by hand. new BYTE[0] gives a pointer that is not null although there is no byte behind
// it.
PGM_COMMON_ZIP_FILE* entry(const std::string& name, const std::string& data)
{
    if (!data.empty())
        return new PGM_COMMON_ZIP_FILE(name, DWORD(data.size()), reinterpret_cast<const BYTE*>(data.data()), TIME, DATE);
    PGM_COMMON_ZIP_FILE* empty = new PGM_COMMON_ZIP_FILE();
    empty->filename = name;
    empty->data = new BYTE[0];
    return empty;
}

struct ENTRY
{
    std::string name;
    std::string data;
    bool operator==(const ENTRY& other) const { return name == other.name && data == other.data; }
};

// gtest uses this when it prints a mismatch, so an entry shows as a.txt=abc rather than as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const ENTRY& e)
{
    return out << e.name << "=" << e.data;
}

class ZipArchives : public DataFileTest
{
protected:
    // The entries of an archive, or the reader's failure text as the name of
    // a single entry.
    std::vector<ENTRY> entries(const std::string& archive)
    {
        PGM_COMMON_ZIP_FILE_LIST files;
        std::string reason = PGM_COMMON_ZIP::get_files(archive, files);
        if (!reason.empty())
        {
            // A failed read must not hand back a half-filled list; there is then nothing to free
            // on this path.
            EXPECT_TRUE(files.empty());
            return {{"failed: " + reason, ""}};
        }
        std::vector<ENTRY> list;
        // The size is passed along, so zero bytes in the data survive and an empty entry gives an
        // empty string. The copies have to be made before delete_files releases the entries.
        for (const PGM_COMMON_ZIP_FILE* file : files)
            list.push_back({file->filename, std::string(reinterpret_cast<const char*>(file->data), file->size)});
        PGM_COMMON_ZIP::delete_files(files);
        return list;
    }

    std::string write_entries(const std::string& name, std::vector<ENTRY> content, bool append = false)
    {
        PGM_COMMON_ZIP_FILE_LIST files;
        for (const ENTRY& e : content)
            files.push_back(entry(e.name, e.data));
        // The last argument hands the entries over to add_files, which is why nothing is deleted
        // afterwards.
        return PGM_COMMON_ZIP::add_files(files, path(name), append, true);
    }
};

TEST_F(ZipArchives, WritesTheFormatsLayoutByteForByte)
{
    PGM_COMMON_ZIP_FILE_LIST files{entry("a.txt", "abc")};
    EXPECT_EQ(PGM_COMMON_ZIP::add_files(files, path("golden.zip"), false, false), "");
    ASSERT_EQ(files.size(), 1u) << "without the delete flag the caller keeps its entries";
    EXPECT_EQ(files[0]->size, 3u);
    PGM_COMMON_ZIP::delete_files(files);
    const BYTES written = read_bytes(path("golden.zip"));
    // 38 bytes up to the directory, 51 of directory and 22 of end record.
    EXPECT_EQ(written.size(), 111u);
    EXPECT_EQ(written, golden_archive());

    PGM_COMMON_ZIP_FILE_LIST back;
    ASSERT_EQ(PGM_COMMON_ZIP::get_files(path("golden.zip"), back), "");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->filename, "a.txt");
    EXPECT_EQ(back[0]->size, 3u);
    EXPECT_EQ(back[0]->mod_time, TIME);
    EXPECT_EQ(back[0]->mod_date, DATE);
    PGM_COMMON_ZIP::delete_files(back);
    EXPECT_TRUE(back.empty());

    PGM_COMMON_ZIP_FILE one;
    one.filename = "a.txt";
    // The name goes in and the data comes out through the same object.
    EXPECT_EQ(PGM_COMMON_ZIP::get_file(path("golden.zip"), one), "");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.data), one.size), "abc");
}

TEST_F(ZipArchives, RefusesDamagedAndUnsupportedArchives)
{
    const BYTES golden = golden_archive();
    // Overwrites bytes in a fresh copy and keeps the length, so the patch has to end within the
    // 111 bytes.
    auto patched = [&](size_t at, std::vector<BYTE> with) {
        BYTES zip = golden;
        std::copy(with.begin(), with.end(), zip.begin() + std::ptrdiff_t(at));
        return zip;
    };
    BYTES zip64 = golden;
    {
        BYTES record;
        le32(record, 0x06064B50);
        record.resize(56, 0);
        // The end record starts at 89, which is 38 + 51, so the extra record lands between the
        // directory and the end record.
        zip64.insert(zip64.begin() + 89, record.begin(), record.end());
    }
    BYTES trailing = golden;
    trailing.push_back(0);
    BYTES only_end;
    le32(only_end, 0x06054B50);
    only_end.resize(22, 0);
    struct CASE
    {
        const char* name;
        BYTES zip;
        // The reasons also fix the order of the reader's checks: the entry patched to sizes 15 and
        // 3 has to be refused for its encryption, not for the difference in size.
        const char* reason;
    };
    // The offsets follow from the layout. Local header: flags at 6, method at 8, sizes at 18 and
    // 22, data at 35. Directory, from 38: time at 50, name at 84. The long encryption patch covers
    // 6 to 18 and makes the compressed size 15, the 3 data bytes plus a 12-byte encryption header.
    // The oversized case sets both sizes to 0xFFFFFFF0, so they agree and the refusal has to come
    // from the bounds; 35 + 0xFFFFFFF0 would wrap to 19 in 32 bits.
    const CASE cases[] = {
        {"deflated entry", patched(8, {8}), "Compression is not supported"},
        {"encrypted entry", patched(6, {1}), "Encryption is not supported"},
        {"encrypted entry with its header bytes", patched(6, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15}),
         "Encryption is not supported"},
        {"sizes differ", patched(22, {4}), "Compress and uncompress data size are mismatch"},
        {"a data byte changed", patched(36, {'B'}), "ZIP data is corrupted"},
        {"names differ", patched(84, {'b'}), "Local file field info and central directory field info are mismatch"},
        {"times differ", patched(50, {0}), "Local file field info and central directory field info are mismatch"},
        {"a byte after the end record", trailing, "ZIP file is missing data"},
        {"only an end record", only_end, "ZIP file is missing data"},
        {"not an archive", BYTES{'a', 'b', 'c', 'd', 'e'}, "Unable to locate end of central directory signature"},
        {"shorter than a signature", BYTES{'P', 'K'}, "Incorrect input zip file size"},
        {"cut in the data", BYTES(golden.begin(), golden.begin() + 36), "Incorrect input zip file size"},
        {"cut in the central directory", BYTES(golden.begin(), golden.begin() + 60), "Incorrect input zip file size"},
        {"cut in the end record", BYTES(golden.begin(), golden.end() - 1), "Incorrect input zip file size"},
        {"a data size past the end", patched(18, {0xF0, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF}),
         "Incorrect input zip file size"},
        {"zip64 end record", zip64, "ZIP64 End Of Central Directory Record is not supported"},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(entries(write("damaged.zip", c.zip)), (std::vector<ENTRY>{{std::string("failed: ") + c.reason, ""}}))
            << c.name;
    }
    // The first 38 bytes are the complete local entry, and the end record follows where the
    // directory would begin.
    BYTES no_directory(golden.begin(), golden.begin() + 38);
    le32(no_directory, 0x06054B50);
    no_directory.resize(38 + 22, 0);
    EXPECT_EQ(entries(write("damaged.zip", no_directory)),
              (std::vector<ENTRY>{{"failed: Unable to locate central directory signature", ""}}));
    const std::string missing = "failed: Unable to open zip file " + path("none.zip") + " or zip file empty";
    EXPECT_EQ(entries(path("none.zip")), (std::vector<ENTRY>{{missing, ""}}));
    EXPECT_EQ(entries(write("empty.zip", "")),
              (std::vector<ENTRY>{{"failed: Unable to open zip file " + path("empty.zip") + " or zip file empty", ""}}));
    // A compressed stream that unpacks to no byte is a damaged file like
    // any other, not a broken call.
    std::vector<ENTRY> read;
    EXPECT_EQ(internal_error_of([&] { read = entries(write("empty_stream.zip", BYTES{'Z', 'T', 'L', 'Z', 1, 0, 8, 0})); }),
              NO_INTERNAL_ERROR);
    EXPECT_EQ(read, (std::vector<ENTRY>{
                        {"failed: Unable to open zip file " + path("empty_stream.zip") + " or zip file empty", ""}}));
}

TEST_F(ZipArchives, ReadsDataDescriptorsWithAndWithoutTheirSignature)
{
    BYTES with_signature, without_signature;
    // The format leaves this signature optional, so a reader has to cope with descriptors of 16
    // bytes and of 12.
    le32(with_signature, 0x08074B50);
    for (BYTES* d : {&with_signature, &without_signature})
    {
        le32(*d, ABC_CRC);
        le32(*d, 3);
        le32(*d, 3);
        // Flag value 8 is bit 3, which announces a descriptor after the data.
        EXPECT_EQ(entries(write("descriptor.zip", golden_archive(8, *d))), (std::vector<ENTRY>{{"a.txt", "abc"}}));
    }
}

TEST_F(ZipArchives, NormalisesEntryNames)
{
    // The first name has a doubled backslash, the second mixes // with a single one; each run
    // becomes one slash. folder/ and empty both have no data, but just the one with the trailing
    // slash is missing from the list read back.
    ASSERT_EQ(write_entries("names.zip", {{"dir\\\\a.txt", "A"}, {"x//y\\z", "Z"}, {"folder/", ""}, {"empty", ""}}), "");
    EXPECT_EQ(entries(path("names.zip")),
              (std::vector<ENTRY>{{"dir/a.txt", "A"}, {"x/y/z", "Z"}, {"empty", ""}}));
    PGM_COMMON_ZIP_FILE wanted;
    wanted.filename = "dir\\\\a.txt";
    EXPECT_EQ(PGM_COMMON_ZIP::get_file(path("names.zip"), wanted), "");
    // The lookup normalises the wanted name as well and writes the result back into the object.
    EXPECT_EQ(wanted.filename, "dir/a.txt");
    EXPECT_EQ(wanted.size, 1u);
    PGM_COMMON_ZIP_FILE absent;
    // Upper and lower case differ in a lookup, and a failed one leaves data null.
    absent.filename = "DIR/a.txt";
    EXPECT_EQ(PGM_COMMON_ZIP::get_file(path("names.zip"), absent), "Unable to locate file name: DIR/a.txt");
    EXPECT_EQ(absent.data, nullptr);

    ASSERT_EQ(write_entries("folders.zip", {{"only/", ""}}), "");
    PGM_COMMON_ZIP_FILE any;
    any.filename = "only/";
    EXPECT_EQ(PGM_COMMON_ZIP::get_file(path("folders.zip"), any), "Unable to locate any valid file");
}

TEST_F(ZipArchives, AppendingReplacesEntriesOfTheSameName)
{
    ASSERT_EQ(write_entries("set.zip", {{"a.txt", "old a"}, {"c.txt", "c"}}), "");
    ASSERT_EQ(write_entries("set.zip", {{"b.txt", "b"}, {"a.txt", "new a"}}, true), "");
    // The kept entries come first, then the new ones in their given order: a.txt loses its place
    // before c.txt and appears last.
    EXPECT_EQ(entries(path("set.zip")), (std::vector<ENTRY>{{"c.txt", "c"}, {"b.txt", "b"}, {"a.txt", "new a"}}));
    ASSERT_EQ(write_entries("set.zip", {{"d.txt", "d"}}, false), "");
    EXPECT_EQ(entries(path("set.zip")), (std::vector<ENTRY>{{"d.txt", "d"}}));
    ASSERT_EQ(write_entries("fresh.zip", {{"e.txt", "e"}}, true), "") << "append to an archive not yet there";
    EXPECT_EQ(entries(path("fresh.zip")), (std::vector<ENTRY>{{"e.txt", "e"}}));
}

TEST_F(ZipArchives, AddsFilesByNameWithTheirTimes)
{
    const std::string one = write("one.bin", "first file"), empty = write("empty.bin", "");
    struct tm local {};
    // struct tm counts years from 1900 and months from 0, so a month of 2 is March.
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 30;
    local.tm_sec = 20;
    // -1 leaves it to mktime to find out whether summer time applies, so the hour is taken as
    // local clock time, which is also what the archive stores.
    local.tm_isdst = -1;
    const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, one.c_str(), times, 0), 0);
    ASSERT_EQ(PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{one, empty}, path("named.zip"), false), "");
    PGM_COMMON_ZIP_FILE_LIST files;
    ASSERT_EQ(PGM_COMMON_ZIP::get_files(path("named.zip"), files), "");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->filename, one) << "the name as given";
    EXPECT_EQ(files[0]->mod_time, 0x73CA);
    EXPECT_EQ(files[0]->mod_date, 0x5265);
    EXPECT_EQ(files[1]->size, 0u);
    PGM_COMMON_ZIP::delete_files(files);

    const std::string before = read(path("named.zip"));
    // The list begins with a usable file, so the comparison below shows that one bad name keeps
    // the whole call from changing the archive.
    EXPECT_EQ(PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{one, path("gone.bin")}, path("named.zip"), true),
              "File " + path("gone.bin") + " does not exist or status is bad");
    EXPECT_EQ(PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{m_dir.string()}, path("named.zip"), true),
              "File " + m_dir.string() + " does not exist or status is bad");
    EXPECT_EQ(read(path("named.zip")), before);
}

TEST_F(ZipArchives, KeepsTheExistingArchiveWhenAWriteIsRefusedOrFails)
{
    ASSERT_EQ(write_entries("kept.zip", {{"a.txt", "abc"}}), "");
    const std::string before = read(path("kept.zip"));

    // The format keeps the name length in 16 bits, hence 65535. A position of 0 means that the
    // message starts with this text, whatever follows it.
    EXPECT_EQ(write_entries("kept.zip", {{std::string(70000, 'n'), "x"}}, true).find("Zip entry name is longer than 65535 bytes"),
              0u);
    // 65535 entries would just fit by themselves; the a.txt already in the archive makes 65536.
    // The names run from 0 to 65534, so none of them replaces it.
    std::vector<ENTRY> many(65535, ENTRY{"", "1"});
    for (size_t i = 0; i < many.size(); ++i)
        many[i].name = std::to_string(i);
    EXPECT_EQ(write_entries("kept.zip", many, true), "Unable to write 65536 entries into one zip archive (at most 65535)");
    EXPECT_EQ(read(path("kept.zip")), before);

    // A file-size limit makes the write fail half-way, in a child process.
    const std::string archive = path("kept.zip");
    auto append_beyond_the_limit = [&archive] {
        // Crossing the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored the write call fails instead, and add_files gets to report it.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        // The limit holds for the whole process, so it must not be set in the test program itself.
        // 65536 bytes of data cannot fit into 4096.
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        MSG_CAPTURE capture;
        PGM_COMMON_ZIP_FILE_LIST files{entry("big.bin", std::string(65536, 'b'))};
        std::string reason = PGM_COMMON_ZIP::add_files(files, archive, true, true);
        // The child answers through its exit code: 0 when both the returned text and the captured
        // error message are as expected.
        std::exit(reason == "Unable to write zip file " + archive && capture.contains(MSG_KIND_ERROR, 17923) ? 0 : 1);
    };
    EXPECT_EXIT(append_beyond_the_limit(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(read(path("kept.zip")), before);
    for (const auto& file : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(file.path().filename(), "kept.zip") << "no temporary file is left";

    write("broken.zip", "not an archive");
    // Appending needs the old entries, so a file that cannot be read as an archive stops the call
    // and keeps its content.
    EXPECT_EQ(write_entries("broken.zip", {{"a.txt", "a"}}, true),
              "Unable to append to zip file " + path("broken.zip") +
                  ": Unable to locate end of central directory signature");
    EXPECT_EQ(read(path("broken.zip")), "not an archive");
    EXPECT_EQ(write_entries("broken.zip", {{"a.txt", "a"}}, false), "") << "without append it is replaced";
}

TEST_F(ZipArchives, BrokenCallsAreInternalErrors)
{
    PGM_COMMON_ZIP_FILE_LIST none;
    // The expected strings are the texts of the conditions that fail inside the library, so
    // rewording such a condition means changing the string as well.
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_ZIP::add_files(none, path("x.zip"), false, true); }), "files.size()");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{}, path("x.zip"), false); }),
              "filenames.size()");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_ZIP::add_files(PGM_STRING_LIST{"a"}, path("x.txt"), false); }),
              "PGM_COMMON::match_extension(output, {\".zip\"})");
    PGM_COMMON_ZIP_FILE unnamed;
    // get_file wants a name together with an object that holds no data yet; the name is what is
    // missing.
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_ZIP::get_file(path("x.zip"), unnamed); }),
              "!file.filename.empty() && file.size == 0 && file.data == NULL");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_ZIP_FILE empty("e", 0, nullptr, 0, 0); }), "t2 > 0 && t3 != NULL");
    BYTE byte = 0;
    DWORD offset = 0;
    EXPECT_EQ(internal_error_of([&] { copy(&byte, 0, &byte, offset, 1); }), "copy_size != 0");
    // Two bytes are asked of a source of one, so the copy answers false and offset stays where it
    // was.
    EXPECT_FALSE(copy(&byte, 2, &byte, offset, 1));
    EXPECT_EQ(offset, 0u);
    const std::vector<BYTE> source(8, 7);
    // 6 + 0xFFFFFFFF is 5 in 32 bits, which is below the source size of 8, so a bounds check by
    // plain addition would let this copy through.
    offset = 6;
    EXPECT_FALSE(copy(&byte, 0xFFFFFFFF, source.data(), offset, 8)) << "no wrap-around past the end";
    EXPECT_EQ(offset, 6u);
}

}  // namespace
