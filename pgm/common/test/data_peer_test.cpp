// The record reader and the zip archives against programs nobody here
// wrote: objcopy and srec_cat make the record files, zip, unzip, zipinfo
// and Debian's Python zipfile make and check the archives.
#include "data_file_fixture.h"
#include "pgm_common_export.h"

#include "messaging.h"
#include "threads.h"

#include <memory>
#include <random>

namespace {

typedef std::vector<unsigned char> BYTES;

const char* const PYTHON = "/usr/bin/python3";

std::string run(const std::vector<std::string>& arguments, bool expect_success = true)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    bool ok = thr_run_process(arguments, options, result);
    if (expect_success)
    {
        EXPECT_TRUE(ok) << arguments[0] << ": " << result.output << result.error_output << result.error_text;
    }
    return result.output + result.error_output;
}

BYTES random_bytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    BYTES bytes(size);
    for (BYTE& b : bytes)
        b = BYTE(generator());
    return bytes;
}

class PeerRecordFiles : public DataFileTest
{
protected:
    // read_hex_data of the file: the bytes and their base address.
    static BYTES read_hex(const std::string& file, DWORD& base)
    {
        DWORD size = 0;
        std::unique_ptr<BYTE[]> data(PGM_COMMON::read_hex_data(file, size, base));
        return data ? BYTES(data.get(), data.get() + size) : BYTES();
    }
};

TEST_F(PeerRecordFiles, FilesOfObjcopyAndSrecCatReadBackToTheirBinary)
{
    const BYTES image = random_bytes(200000, 11);
    const std::string binary = write("image.bin", image);
    struct CASE
    {
        const char* name;
        std::vector<std::string> command;  // writes out.hex
        DWORD base;
        const char* address_record;
    };
    const std::string out = path("out.hex");
    const CASE cases[] = {
        {"objcopy past 64 KiB: segment addresses",
         {"objcopy", "-I", "binary", "-O", "ihex", "--change-addresses", "0x1FFF0", binary, out}, 0x1FFF0, ":02000002"},
        {"objcopy past 1 MiB: linear addresses",
         {"objcopy", "-I", "binary", "-O", "ihex", "--change-addresses", "0x1FFFF0", binary, out}, 0x1FFFF0,
         ":02000004"},
        {"srec_cat, records of 250 bytes across windows",
         {"srec_cat", binary, "-binary", "-offset", "0x2FFF8", "-o", out, "-I", "-output_block_size=250"}, 0x2FFF8,
         ":02000004"},
        {"srec_cat from address 0", {"srec_cat", binary, "-binary", "-o", out, "-I"}, 0, ":02000004"},
    };
    for (const CASE& c : cases)
    {
        run(c.command);
        ASSERT_NE(read(out).find(c.address_record), std::string::npos) << c.name;
        DWORD base = 0;
        MSG_CAPTURE capture;
        EXPECT_EQ(read_hex(out, base), image) << c.name;
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_TRUE(capture.messages().empty()) << c.name;
    }
    DWORD size = 0;
    std::unique_ptr<BYTE[]> continuous(PGM_COMMON::read_continuous_hex_data(out, size));
    ASSERT_EQ(size, image.size());
    EXPECT_EQ(BYTES(continuous.get(), continuous.get() + size), image);
}

TEST_F(PeerRecordFiles, GapsReadAsSrecCatFillsThem)
{
    const std::string a = write("a.bin", random_bytes(3000, 1)), b = write("b.bin", random_bytes(500, 2));
    const std::string hex = path("gaps.hex"), filled = path("filled.bin");
    run({"srec_cat", a, "-binary", "-offset", "0x100", b, "-binary", "-offset", "0x15000", "-o", hex, "-I"});
    run({"srec_cat", hex, "-I", "-offset", "-0x100", "-o", filled, "-binary"});
    DWORD base = 0;
    EXPECT_EQ(read_hex(hex, base), read_bytes(filled));
    EXPECT_EQ(base, 0x100u);
}

TEST_F(PeerRecordFiles, DamagedPeerFilesGiveTheReadersMessages)
{
    const std::string binary = write("image.bin", random_bytes(4096, 5));
    const std::string hex = path("image.hex");
    run({"srec_cat", binary, "-binary", "-o", hex, "-I"});
    std::string text = read(hex);
    // Line 7 gets a wrong checksum: its last digit before the line end changes.
    size_t line_end = 0;
    for (int line = 0; line < 7; ++line)
        line_end = text.find('\n', line_end + (line ? 1 : 0));
    size_t digit = text[line_end - 1] == '\r' ? line_end - 2 : line_end - 1;
    text[digit] = text[digit] == '0' ? '1' : '0';
    struct CASE
    {
        const char* name;
        std::string text;
        unsigned id;
        std::string message;
    };
    const std::string no_end = read(hex).substr(0, read(hex).rfind(":00000001FF"));
    const CASE cases[] = {
        {"wrong checksum", text, 17920, "Checksum on line 7 does not match expected checksum"},
        {"end-of-file record cut off", no_end, 17922,
         "File " + path("damaged.hex") + " is not a valid Hexadecimal (Orbisk-Format) File"},
        {"the same data twice", read(hex).substr(0, read(hex).rfind(":00000001FF")) + read(hex), 17921,
         "Data in HEX File overlaps between data blocks at address 0 and address 0"},
    };
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture;
        DWORD base = 0;
        EXPECT_TRUE(read_hex(write("damaged.hex", c.text), base).empty()) << c.name;
        std::vector<MSG_CAPTURED> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].id, c.id) << c.name;
        EXPECT_EQ(messages[0].text, c.message) << c.name;
    }
}

// ---------------------------------------------------------------- zip

class PeerZip : public DataFileTest
{
protected:
    struct ENTRY
    {
        std::string name;
        BYTES data;
    };

    std::vector<ENTRY> contents()
    {
        return {{"readme.txt", BYTES{'h', 'e', 'l', 'l', 'o', '\n'}},
                {"data/image.bin", random_bytes(70000, 3)},
                {"data/deep/empty.dat", BYTES{}},
                {"last.bin", random_bytes(1, 4)}};
    }

    // The entries' files under the folder "src", named as the entries.
    void write_sources(const std::vector<ENTRY>& entries)
    {
        for (const ENTRY& e : entries)
        {
            std::filesystem::create_directories((m_dir / "src" / e.name).parent_path());
            write("src/" + e.name, e.data);
        }
    }

    std::vector<ENTRY> read_archive(const std::string& archive, std::string& reason)
    {
        PGM_COMMON_ZIP_FILE_LIST files;
        reason = PGM_COMMON_ZIP::get_files(archive, files);
        std::vector<ENTRY> list;
        for (const PGM_COMMON_ZIP_FILE* f : files)
            list.push_back({f->filename, BYTES(f->data, f->data + f->size)});
        PGM_COMMON_ZIP::delete_files(files);
        return list;
    }

    static void expect_entries(const std::vector<ENTRY>& got, const std::vector<ENTRY>& expected, const char* name)
    {
        ASSERT_EQ(got.size(), expected.size()) << name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].name, expected[i].name) << name;
            EXPECT_EQ(got[i].data, expected[i].data) << name << " " << got[i].name;
        }
    }
};

TEST_F(PeerZip, ArchivesOfTheLibraryPassUnzipAndZipinfo)
{
    PGM_COMMON_ZIP_FILE_LIST files;
    for (const ENTRY& e : contents())
    {
        auto* file = new PGM_COMMON_ZIP_FILE();
        file->filename = e.name;
        file->size = DWORD(e.data.size());
        file->data = new BYTE[e.data.size()];
        std::copy(e.data.begin(), e.data.end(), file->data);
        file->mod_time = 0x73CA;
        file->mod_date = 0x5265;
        files.push_back(file);
    }
    const std::string archive = path("ours.zip");
    ASSERT_EQ(PGM_COMMON_ZIP::add_files(files, archive, false, true), "");
    PGM_COMMON_ZIP_FILE_LIST more{new PGM_COMMON_ZIP_FILE("added.txt", 3, reinterpret_cast<const BYTE*>("new"), 0x73CA, 0x5265)};
    ASSERT_EQ(PGM_COMMON_ZIP::add_files(more, archive, true, true), "");

    std::string tested = run({"unzip", "-t", archive});
    EXPECT_NE(tested.find("No errors detected in compressed data of " + archive), std::string::npos) << tested;
    for (const char* name : {"readme.txt", "data/image.bin", "data/deep/empty.dat", "last.bin", "added.txt"})
        EXPECT_NE(tested.find("testing: " + std::string(name)), std::string::npos) << name;

    std::string listed = run({"zipinfo", archive});
    EXPECT_NE(listed.find("5 files"), std::string::npos) << listed;
    EXPECT_NE(listed.find("70000"), std::string::npos) << listed;
    EXPECT_NE(listed.find("70000 b- stor 21-Mar-05 14:30 data/image.bin"), std::string::npos) << listed;
}

TEST_F(PeerZip, ReadsStoredArchivesOfZipAndPython)
{
    const std::vector<ENTRY> entries = contents();
    write_sources(entries);
    const std::string src = (m_dir / "src").string();
    const std::string by_zip = path("by_zip.zip"), by_python = path("by_python.zip"), recursive = path("recursive.zip");
    std::vector<std::string> zip_command = {"sh", "-c", "cd \"$1\" && shift && exec zip -q -0 \"$@\"", "sh", src, by_zip};
    for (const ENTRY& e : entries)
        zip_command.push_back(e.name);
    run(zip_command);
    run({"sh", "-c", "cd \"$1\" && exec zip -q -0 -r \"$2\" data", "sh", src, recursive});
    run({PYTHON, "-c",
         "import sys, zipfile\n"
         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
         "    z.comment = b'made by python'\n"
         "    for name in sys.argv[3:]:\n"
         "        z.write(sys.argv[2] + '/' + name, name)\n",
         by_python, src, entries[0].name, entries[1].name, entries[2].name, entries[3].name});

    std::string reason;
    expect_entries(read_archive(by_zip, reason), entries, "zip -0");
    EXPECT_EQ(reason, "");
    expect_entries(read_archive(by_python, reason), entries, "python zipfile");
    EXPECT_EQ(reason, "");
    expect_entries(read_archive(recursive, reason), {entries[1], entries[2]}, "zip -0 -r: folder entries left out");
    EXPECT_EQ(reason, "");

    PGM_COMMON_ZIP_FILE image;
    image.filename = "data\\image.bin";
    EXPECT_EQ(PGM_COMMON_ZIP::get_file(by_python, image), "");
    EXPECT_EQ(BYTES(image.data, image.data + image.size), entries[1].data);

    // Appending to zip's archive keeps its entries readable for unzip.
    PGM_COMMON_ZIP_FILE_LIST more{new PGM_COMMON_ZIP_FILE("readme.txt", 2, reinterpret_cast<const BYTE*>("hi"), 0, 0x21)};
    ASSERT_EQ(PGM_COMMON_ZIP::add_files(more, by_zip, true, true), "");
    EXPECT_NE(run({"unzip", "-t", by_zip}).find("No errors detected"), std::string::npos);
    EXPECT_EQ(run({"unzip", "-p", by_zip, "readme.txt"}), "hi");
}

TEST_F(PeerZip, RefusesDeflatedAndEncryptedArchivesOfZip)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i % 10) + "\n";
    std::filesystem::create_directories(m_dir / "src");
    write("src/text.txt", text);
    const std::string src = (m_dir / "src").string();
    run({"sh", "-c", "cd \"$1\" && exec zip -q \"$2\" text.txt", "sh", src, path("deflated.zip")});
    run({"sh", "-c", "cd \"$1\" && exec zip -q -0 -P secret \"$2\" text.txt", "sh", src, path("encrypted.zip")});
    std::string reason;
    EXPECT_TRUE(read_archive(path("deflated.zip"), reason).empty());
    EXPECT_EQ(reason, "Compression is not supported");
    EXPECT_TRUE(read_archive(path("encrypted.zip"), reason).empty());
    EXPECT_EQ(reason, "Encryption is not supported");
}

}  // namespace
