// Paths, file-system helpers, files with a running digest, and MD5.

#include "sppv_test_support.h"

#include "sppv_file.h"
#include "sppv_fio_file_system.h"
#include "sppv_fio_path.h"
#include "sppv_hash_md5.h"
#include "sppv_msgs.h"

#include <sys/wait.h>

using namespace sppv_test;
using ::testing::ExitedWithCode;

namespace {

// Checks path handling, file searches, digested file access and MD5 against literals or against a
// second way of getting the same value. SppvPath covers paths and the file system; SppvDigest
// covers MD5 and the files that keep a running digest. Files are written with write_text and then
// opened by relative name, which works because the current directory is m_dir. md5_of gives the
// digest of a text in one go, and the digests taken in pieces or from files are held against it.
// Cases that end the process run inside EXPECT_EXIT, in a child process, so the test itself goes
// on.
class SppvPath : public SPPV_TEST {};

TEST_F(SppvPath, ComponentsOfATextAsRead)
{
    // The extension is what follows the last dot of the file name: x.tar.gz splits into base x.tar
    // and extension gz. In a.b/c the dot belongs to a directory, so the base is c and the
    // extension is empty.
    struct CASE {
        const char* text;
        const char* full;
        const char* directory;
        const char* base;
        const char* extension;
        // Counts named directories without the root: /a/b/ gives 2, / gives 0, and a.b/c gives 1.
        int levels;
    } cases[] = {
        {"dir\\\\sub\\x.tar.gz", "dir/sub/x.tar.gz", "dir/sub/", "x.tar", "gz", 2},
        {"C:/work/a.rbf", "C:/work/a.rbf", "/work/", "a", "rbf", 1},
        {"/a/b/", "/a/b/", "/a/b/", "", "", 2},
        {"x", "x", "", "x", "", 0},
        {"/", "/", "/", "", "", 0},
        {"a.b/c", "a.b/c", "a.b/", "c", "", 1},
    };
    for (const CASE& c : cases) {
        // The first row's text really holds two backslashes after dir and one after sub. Each run
        // becomes a single forward slash, which gives dir/sub/x.tar.gz.
        const SPPV_FIO_PATH path(c.text);
        EXPECT_EQ(path.fullpath(), c.full) << c.text;
        EXPECT_EQ(path.directory(), c.directory) << c.text;
        EXPECT_EQ(path.full_directory(), c.directory) << c.text;
        EXPECT_EQ(path.base(), c.base) << c.text;
        EXPECT_EQ(path.extension(), c.extension) << c.text;
        EXPECT_EQ(path.levels(), c.levels) << c.text;
        // This holds for C:/work/a.rbf as well: the letter stays in fullpath but shows up neither
        // in directory nor in drive.
        EXPECT_EQ(path.drive(), "") << c.text;
        EXPECT_FALSE(path.has_drive()) << c.text;
    }
    // The index counts names from zero after the root, so index 1 of /a/b/c is b. The root alone
    // has no names and gives an empty text.
    EXPECT_EQ(SPPV_FIO_PATH("/")[0], "");
    EXPECT_EQ(SPPV_FIO_PATH("/a/b/c")[1], "b");
}

TEST_F(SppvPath, ChangingOneComponent)
{
    SPPV_FIO_PATH report("/r/top.rbf");
    report.extension("rpt");
    EXPECT_EQ(report.fullpath(), "/r/top.rpt");

    SPPV_FIO_PATH built("/r/");
    // The base takes top.rbf whole, dot included, so the extension set next is appended instead of
    // replacing rbf. A leading dot in the new extension is not doubled.
    built.base("top.rbf");
    built.extension(".rpt");
    EXPECT_EQ(built.fullpath(), "/r/top.rbf.rpt");

    SPPV_FIO_PATH spec("/s/sppv_devices.spec");
    // A file name that carries a directory extends the one already there, and sub then belongs to
    // the directory. That is why clearing the file name afterwards leaves /s/sub/ and not /s/.
    spec.filename("sub/x.ddb");
    EXPECT_EQ(spec.fullpath(), "/s/sub/x.ddb");
    spec.filename("");
    EXPECT_EQ(spec.fullpath(), "/s/sub/");

    SPPV_FIO_PATH joined(std::string("/d\\e"), std::string("f.tar.gz"));
    EXPECT_EQ(joined.fullpath(), "/d/e/f.tar.gz");
}

TEST_F(SppvPath, SimplifyAbsoluteAndRelative)
{
    // A parent step cancels the name before it, so b/.. vanishes. At the root there is nothing to
    // cancel and the step is dropped: /../x becomes /x.
    for (const auto& [text, simple] : std::vector<std::pair<const char*, const char*>>{
             {"/a/./b/../c/f", "/a/c/f"}, {"/a/../f", "/f"}, {"/../x", "/x"}}) {
        SPPV_FIO_PATH path(text);
        path.become_simplified();
        EXPECT_EQ(path.fullpath(), simple) << text;
    }
    SPPV_FIO_PATH relative("x.rbf");
    relative.become_absolute("/w");
    EXPECT_EQ(relative.fullpath(), "/w/x.rbf");
    // An empty base directory stands for the current directory, here m_dir.
    SPPV_FIO_PATH here("x.rbf");
    here.become_absolute("");
    EXPECT_EQ(here.fullpath(), (m_dir / "x.rbf").string());
    // An absolute path is left as it stands; become_absolute does not simplify, so the parent step
    // remains.
    SPPV_FIO_PATH absolute("/abs/../x.rbf");
    absolute.become_absolute("/w");
    EXPECT_EQ(absolute.fullpath(), "/abs/../x.rbf");

    // The argument is taken as a directory. Against /a/b/d the shared part is /a/b, so one step up
    // leaves d and c/f.txt follows.
    EXPECT_EQ(SPPV_FIO_PATH("/a/b/c/f.txt").get_relative_to("/a/b/d"), "../c/f.txt");
    EXPECT_EQ(SPPV_FIO_PATH("/a/b/f").get_relative_to("/a/b"), "f");
    EXPECT_EQ(SPPV_FIO_PATH("/x/f").get_relative_to("/a"), "../x/f");
    // With the root as base, or with a path that is itself relative, the path comes back
    // unchanged.
    EXPECT_EQ(SPPV_FIO_PATH("/x/f").get_relative_to("/"), "/x/f");
    EXPECT_EQ(SPPV_FIO_PATH("x/f").get_relative_to("/a"), "x/f");
    // Equality looks past the spelling: a leading ./ makes no difference.
    EXPECT_TRUE(SPPV_FIO_PATH("x") == SPPV_FIO_PATH("./x"));
    EXPECT_TRUE(SPPV_FIO_PATH("x") != std::string("y"));
}

TEST_F(SppvPath, TooLongPathIsAnInternalError)
{
    // Construction accepts the 1101 characters; the limit of 1024 is enforced when fullpath is
    // asked for. Hence the object can be built outside the child process.
    const SPPV_FIO_PATH path("/" + std::string(1100, 'a'));
    EXPECT_EXIT(path.fullpath(), ExitedWithCode(255),
                "Internal Error pgm/sppv/sppv_fio:[0-9]+ Path name is too long -- must be shorter than 1024 "
                "characters\n/aaaa");
    // The existence check answers false for such a name and does not end the process.
    EXPECT_FALSE(SPPV_FIO_FILE_SYSTEM::exists(std::string(1100, 'a')));
}

TEST_F(SppvPath, ExistsCreateAndSearch)
{
    write_text("one.rbf", "1");
    write_text("abc", "22");
    write_text("abcd", "333");
    EXPECT_TRUE(SPPV_FIO_FILE_SYSTEM::exists("*.rbf"));
    EXPECT_FALSE(SPPV_FIO_FILE_SYSTEM::exists("*.pof"));
    // The second argument is a pattern: a question mark takes exactly one character, so abcd fails
    // on a?c, and a star also takes none, so a matches a*. Case counts. The match is on the text
    // alone, as the test writes no file named a.
    EXPECT_TRUE(SPPV_FIO_FILE_SYSTEM::same_file("abc", "a?c"));
    EXPECT_FALSE(SPPV_FIO_FILE_SYSTEM::same_file("abcd", "a?c"));
    EXPECT_TRUE(SPPV_FIO_FILE_SYSTEM::same_file("abcd", "a*"));
    EXPECT_TRUE(SPPV_FIO_FILE_SYSTEM::same_file("a", "a*"));
    EXPECT_FALSE(SPPV_FIO_FILE_SYSTEM::same_file("A", "a"));

    _finddata_t record {};
    std::vector<std::string> found;
    const long handle = SPPV_FIO_FILE_SYSTEM::findfirst((m_dir.string() + "/abc*").c_str(), &record);
    // Without a valid handle the loop below would read a record that holds no match, so the test
    // stops here.
    ASSERT_NE(handle, -1);
    do
        found.push_back(std::string(record.name) + ":" + std::to_string(record.size));
    while (SPPV_FIO_FILE_SYSTEM::findnext(handle, &record) == 0);
    EXPECT_EQ(SPPV_FIO_FILE_SYSTEM::findclose(handle), 1);
    // The order in which a directory lists its entries is not fixed, so the names are sorted
    // before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"abc:2", "abcd:3"}));
    // A name without a wildcard gives 0 when found. The record then tells the kinds apart: attrib
    // is 0 for a plain file and 16 for a directory.
    EXPECT_EQ(SPPV_FIO_FILE_SYSTEM::findfirst("abc", &record), 0);
    EXPECT_EQ(record.attrib, 0u);
    EXPECT_EQ(SPPV_FIO_FILE_SYSTEM::findfirst(m_dir.string().c_str(), &record), 0);
    EXPECT_EQ(record.attrib, 16u);
    EXPECT_NE(SPPV_FIO_FILE_SYSTEM::findfirst("none", &record), 0);
    EXPECT_EQ(SPPV_FIO_FILE_SYSTEM::findnext(-1, &record), -1);

    // Missing parents are created along the way. An empty name fails, and so does a path that
    // leads through the plain file abc.
    EXPECT_TRUE(SPPV_FIO_FILE_SYSTEM::create((m_dir / "t/a/b").string()));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "t/a/b"));
    EXPECT_TRUE(SPPV_FIO_FILE_SYSTEM::create("rel/x"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "rel/x"));
    EXPECT_FALSE(SPPV_FIO_FILE_SYSTEM::create(""));
    EXPECT_FALSE(SPPV_FIO_FILE_SYSTEM::create((m_dir / "abc/under_a_file").string()));
    EXPECT_EQ(SPPV_FIO_FILE_SYSTEM::get_current_directory(), m_dir.string());
}

class SppvDigest : public SPPV_TEST {};

std::string md5_of(const std::string& text)
{
    // The constructor gets a bare C string, so the text must hold no null byte. It also finalizes
    // the digest, which is why string_digest can follow at once and why a later update would be
    // fatal.
    SPPV_HASH_MD5 md5(text.c_str());
    std::string digest;
    md5.string_digest(&digest);
    return digest;
}

TEST_F(SppvDigest, Rfc1321TestSuite)
{
    // The texts of 62 and 80 characters need two 64-byte blocks. With 62 the padding causes it:
    // one marker byte and eight length bytes bring the total to 71.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(md5_of(text), digest) << '"' << text << '"';

    // Fed a byte at a time and in uneven pieces, the digest is the same.
    const std::string long_text(1000, 'q');
    SPPV_HASH_MD5 pieces;
    // The 1000 bytes split into 27 pieces of 37 and a last one of 1. The minimum keeps that last
    // piece from reading past the end of the text.
    for (size_t at = 0; at < long_text.size(); at += 37)
        pieces.update(long_text.c_str() + at, static_cast<unsigned>(std::min<size_t>(37, long_text.size() - at)));
    // An object fed through update needs this call before a digest can be taken from it.
    pieces.finalize();
    std::string digest;
    ASSERT_TRUE(pieces.string_digest(&digest));
    EXPECT_EQ(digest, md5_of(long_text));
    std::vector<unsigned char> raw;
    ASSERT_TRUE(pieces.raw_digest(raw));
    EXPECT_EQ(raw.size(), 16u);
    // The length decides here: 32 letters z pass, although z is no hex digit, while 31 or 33 zeros
    // do not.
    EXPECT_TRUE(SPPV_HASH_MD5::is_hex_digest_well_formed(std::string(32, 'z')));
    EXPECT_FALSE(SPPV_HASH_MD5::is_hex_digest_well_formed(std::string(31, '0')));
    EXPECT_FALSE(SPPV_HASH_MD5::is_hex_digest_well_formed(std::string(33, '0')));
}

// Large pieces are digested on the worker thread, small ones collected for
// it: the order and the bytes stay those handed over, across a reset too.
TEST_F(SppvDigest, PiecesOnTheWorkerThreadGiveTheSameDigest)
{
    const std::string million(1000000, 'a');
    const char* const expected = "7707d6ae4e027c70eea2a935c2296f21";  // RFC 1321's million a's
    SPPV_HASH_MD5 md5;
    // These bytes must leave no trace in the result, even if the worker still has them in hand
    // when reset is called.
    md5.update(million.data(), 70000);
    md5.reset();
    // Small and large sizes alternate, among them 16383 and 16384. One round takes 302776 bytes,
    // so three full rounds are followed by part of a fourth, whose last piece is cut from 200000
    // to 5284.
    const size_t pieces[] = {1, 16384, 70000, 3, 200000, 16383, 5};
    size_t at = 0;
    for (size_t i = 0; at < million.size(); ++i) {
        const size_t size = std::min(pieces[i % std::size(pieces)], million.size() - at);
        md5.update(million.data() + at, static_cast<unsigned>(size));
        at += size;
    }
    md5.finalize();
    std::string digest;
    ASSERT_TRUE(md5.string_digest(&digest));
    EXPECT_EQ(digest, expected);
}

// A fatal error while the worker digests ends the process as any fatal
// error does: the worker is stopped before exit.
TEST_F(SppvDigest, AFatalErrorWhileTheWorkerRunsEndsTheProcessCleanly)
{
    // The child hands over 64 MiB and fails right away, so that the worker is likely still busy.
    // The status test wants a normal exit with a nonzero code. A thread left joinable at its
    // destruction would call std::terminate, which ends the process by a signal, and WIFEXITED
    // would be false.
    EXPECT_EXIT(
        {
            SPPV_HASH_MD5 md5;
            const std::string block(1 << 20, 'z');
            for (int i = 0; i < 64; ++i)
                md5.update(block.data(), static_cast<unsigned>(block.size()));
            sppv_fatal_error("%s", "stopped on purpose");
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "stopped on purpose");
}

TEST_F(SppvDigest, DigestMisuse)
{
    // Asking too early is a mild error: string_digest reports it and returns false. Updating a
    // finished digest, below, ends the process.
    SPPV_HASH_MD5 open_digest;
    std::string digest;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(open_digest.string_digest(&digest));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::HasSubstr("Error: SPPV_HASH_MD5::hex_digest:  Can't get digest if you haven't finalized the digest!"));
    SPPV_HASH_MD5 done("abc");
    EXPECT_EXIT(done.update('x'), ExitedWithCode(255),
                "Internal Error pgm/sppv/sppv_hash_md5:[0-9]+ SPPV_HASH_MD5::update:  Can't update a finalized digest!");
    EXPECT_EXIT(SPPV_HASH::create_sppv_hash(static_cast<SPPV_HASH_SIGNATURE>(2)), ExitedWithCode(255),
                "Error: Illegal SPPV_HASH_SIGNATURE type 2");
}

TEST_F(SppvDigest, TextFileLinesLeaveOutCarriageReturnsWhileTheDigestKeepsThem)
{
    const std::string text = "first\r\nsecond\r\nlast";
    write_text("crlf.txt", text);
    SPPV_FILE file(SPPV_HASH_SIGNATURE_MD5);
    ASSERT_TRUE(file.open("crlf.txt", "r"));
    std::vector<std::string> lines;
    std::string line;
    while (file.get_line(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "last"}));
    // The first call finalizes the digest. The second must hand out the same value again and not
    // digest anything further.
    EXPECT_EQ(file.get_hash_signature(), md5_of(text));
    EXPECT_EQ(file.get_hash_signature(), md5_of(text));

    // Taking the signature halfway closes the digest, and since reading feeds it, the next read is
    // fatal. The signature therefore has to come after the last read.
    SPPV_FILE partly(SPPV_HASH_SIGNATURE_MD5);
    ASSERT_TRUE(partly.open("crlf.txt", "r"));
    partly.get_line(line);
    partly.get_hash_signature();
    EXPECT_EXIT(partly.get_char(), ExitedWithCode(255), "Can't update a finalized digest!");

    // The constructor from a stream digests what it reads and finalizes it, with no call to update
    // or finalize. Binary mode keeps the carriage returns on platforms that translate line ends.
    FILE* stream = std::fopen("crlf.txt", "rb");
    SPPV_HASH_MD5 whole(stream);
    std::string digest;
    whole.string_digest(&digest);
    EXPECT_EQ(digest, md5_of(text));
}

TEST_F(SppvDigest, OpeningAndClosing)
{
    SPPV_FILE file(SPPV_HASH_SIGNATURE_NONE);
    EXPECT_FALSE(file.open("missing.txt", "r"));
    EXPECT_FALSE(file.is_open());
    // The mode is remembered even though the open failed.
    EXPECT_STREQ(file.mode_text(), "reading");
    EXPECT_EQ(file.get_hash_signature(), "");
    write_text("here.txt", "x");
    ASSERT_TRUE(file.open("here.txt", "rb"));
    // An open file must be closed before the object is used again, even for the same name. The
    // message names both the open file and the wanted one.
    EXPECT_EXIT(file.open("here.txt", "r"), ExitedWithCode(255),
                "File \"here.txt\" has not be closed before opening \"here.txt\"");
    file.close();
    EXPECT_EQ(file.file_path(), "");
    EXPECT_EXIT(file.get_line(*new std::string), ExitedWithCode(255), "Internal Error pgm/sppv/sppv_file:[0-9]+ m_file ");

    SPPV_FILE writer("out.bin", "wb", SPPV_HASH_SIGNATURE_MD5);
    for (char c : std::string("abc"))
        writer.put_char(c);
    // Written characters feed the digest too, and it can be taken before the file is closed.
    EXPECT_EQ(writer.get_hash_signature(), md5_of("abc"));
    writer.close();
    EXPECT_EQ(read_text("out.bin"), "abc");
}

} // namespace
