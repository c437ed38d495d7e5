#include "guarded_settings.h"
#include "internal_error.h"
#include "temp_folder_fixture.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

const char* const HACKED = "current pgm_parts.txt had been hacked";

std::string signed_list(const std::string& content)
{
    return content + "# Signature: " +
           PGM_COMMON::pgm_parts_signature(reinterpret_cast<const BYTE*>(content.data()), DWORD(content.size())) +
           "\n";
}

class PartsList : public TEMP_FOLDER_TEST
{
protected:
    void SetUp() override
    {
        TEMP_FOLDER_TEST::SetUp();
        fs::create_directories(m_dir / "bin");
        fs::create_directories(m_dir / "devdb");
        pgm_common_test_set_program_folder(bin());
        setenv("ZENTREL_DEVICE_DB", (m_dir / "devdb").c_str(), 1);
        setenv("ZENTREL_UNSHIPPED_DATA", (m_dir / "unshipped").c_str(), 1);
    }
    void TearDown() override
    {
        pgm_common_test_set_program_folder("");
        unsetenv("ZENTREL_DEVICE_DB");
        unsetenv("ZENTREL_UNSHIPPED_DATA");
        TEMP_FOLDER_TEST::TearDown();
    }

    std::string bin() const { return (m_dir / "bin").string(); }

    // The list as read_pgm_parts hands it out, or the internal error.
    static std::string read_list(const std::string& path)
    {
        std::string result;
        std::string error = internal_error_of([&] {
            DWORD size = 7;
            std::unique_ptr<BYTE[]> data(PGM_COMMON::read_pgm_parts(path, size));
            result.assign(reinterpret_cast<const char*>(data.get()), size);
            EXPECT_EQ(data[size], 0);
        });
        return error == NO_INTERNAL_ERROR ? result : "error: " + error;
    }
};

TEST_F(PartsList, SignedListsAreAcceptedAndTamperedOnesRefused)
{
    const std::string content = "EPM240 0x020A10DD\nEPM570 0x020A20DD\n";
    const std::string good = signed_list(content);
    ASSERT_EQ(good.size(), content.size() + 30);
    EXPECT_EQ(read_list(write_plain("good.txt", good)), good);
    EXPECT_EQ(read_list(write_plain("two.txt", signed_list("ab"))), signed_list("ab"));

    std::string changed_byte = good;
    changed_byte[3] = 'X';
    std::string lower_digit = good;
    const size_t letter = lower_digit.find_first_of("ABCDEF", content.size() + 13);
    ASSERT_NE(letter, std::string::npos);
    lower_digit[letter] = char(std::tolower(lower_digit[letter]));
    std::string no_line_end = good;
    no_line_end.back() = ' ';
    std::string wrong_label = good;
    wrong_label[content.size() + 2] = 's';
    for (const std::string& tampered : {changed_byte, lower_digit, no_line_end, wrong_label, good.substr(1, 30)})
        EXPECT_EQ(read_list(write_plain("bad.txt", tampered)), std::string("error: ") + HACKED) << tampered;
    // A missing list and one content byte.
    EXPECT_EQ(read_list((m_dir / "missing.txt").string()), std::string("error: ") + HACKED);
    EXPECT_EQ(read_list(write_plain("one.txt", "a" + good.substr(content.size()))),
              "error: base_address != NULL && size > 0");
}

TEST_F(PartsList, TheMarkerSignatureAndTheUncheckedSwitch)
{
    const std::string marked = "any content\n# Signature: ZENTREL-UNSIGNED\n";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(read_list(write_plain("marked.txt", marked)), marked);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "PGM parts had been hacked\n");
    std::string marked_no_end = marked;
    marked_no_end.back() = '.';
    EXPECT_EQ(read_list(write_plain("marked2.txt", marked_no_end)), std::string("error: ") + HACKED);

    CFG_TEST_OVERRIDE settings;
    settings.set("PGM_PARTS_MARKER_SIGNATURE", "SITE-OWN-MARKER!");
    EXPECT_EQ(read_list(write_plain("marked.txt", marked)), std::string("error: ") + HACKED);
    const std::string own = "content\n# Signature: SITE-OWN-MARKER!\n";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(read_list(write_plain("own.txt", own)), own);
    ::testing::internal::GetCapturedStdout();

    // The timed switch lets any non-empty list through, and a build-bound
    // code is what it needs.
    const PGM_COMMON_INI_STRUCT& row = PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST
        [PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_PGMIO_UNCHECKED_PARTS_LIST];
    settings.set(plain_name(row), timed_value(row, 0, "@ON", false, true));
    EXPECT_EQ(read_list(write_plain("plain.txt", "x")), std::string("error: ") + HACKED);
    settings.set(plain_name(row), timed_value(row, 0, "@ON", true, true));
    EXPECT_EQ(read_list(write_plain("plain.txt", "x")), "x");
    EXPECT_EQ(read_list((m_dir / "missing.txt").string()), "error: data != NULL && size > 0");
}

TEST_F(PartsList, ThePatchedListStandsInForTheTextList)
{
    const std::string patched = "PATCHED 0x1234\n";
    const std::string text = PGM_COMMON_SECURITY::encode_string_data(reinterpret_cast<const BYTE*>(patched.data()),
                                                                     DWORD(patched.size()), nullptr);
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(text, PGM_COMMON_DATA_FILE_KEYWORD,
                                                              bin() + "/pgm_parts.patch", 1));
    // The text list is not read at all: not even a missing one fails.
    EXPECT_EQ(read_list((m_dir / "missing.txt").string()), patched);

    // A patch of another keyword, or written without the stream key.
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(text, "OTHERWORDS", bin() + "/pgm_parts.patch", 1));
    EXPECT_EQ(read_list((m_dir / "missing.txt").string()), "error: output_string.size() > 0 && fail_reason == 0");
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(text, PGM_COMMON_DATA_FILE_KEYWORD,
                                                              bin() + "/pgm_parts.patch", 2));
    EXPECT_NE(read_list((m_dir / "missing.txt").string()), patched);
}

TEST_F(PartsList, FoldersAndTheirCheckModes)
{
    const std::string devinfo = (m_dir / "devdb").string() + "/programmer/";
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::pgm_get_common_programmer(); }), devinfo + " does not exist");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::pgm_try_get_pgm_parts(true); }), devinfo + " does not exist");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::pgm_try_get_pgm_parts(false); }), devinfo + " does not exist");
    write_plain("bin/pgm_parts.txt", "list");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::pgm_try_get_pgm_parts(true); }), devinfo + " does not exist");
    EXPECT_EQ(PGM_COMMON::pgm_try_get_pgm_parts(false), bin() + "/pgm_parts.txt");

    fs::create_directories(devinfo);
    EXPECT_EQ(PGM_COMMON::pgm_get_common_programmer(), devinfo);
    EXPECT_EQ(PGM_COMMON::pgm_try_get_pgm_parts(true), bin() + "/pgm_parts.txt");
    write_plain("devdb/programmer/pgm_parts.txt", "list");
    EXPECT_EQ(PGM_COMMON::pgm_try_get_pgm_parts(true), devinfo + "pgm_parts.txt");
    EXPECT_EQ(PGM_COMMON::pgm_try_get_pgm_parts(false), bin() + "/pgm_parts.txt");

    const std::string missing = bin() + "/other.txt";
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::pgm_get_bin_pgm_parts(0, "other.txt"); }),
              missing + " does not exist");
    EXPECT_EQ(PGM_COMMON::pgm_get_bin_pgm_parts(1, "other.txt"), "");
    EXPECT_EQ(PGM_COMMON::pgm_get_bin_pgm_parts(2, "other.txt"), missing);
    EXPECT_EQ(PGM_COMMON::pgm_get_devinfo_prog_pgm_parts(0), devinfo + "pgm_parts.txt");

    const std::string unshipped = (m_dir / "unshipped").string() + "/devinfo/programmer/";
    EXPECT_EQ(PGM_COMMON::pgm_get_unshipped_programmer(false), unshipped);
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::pgm_get_unshipped_programmer(true); }),
              unshipped + " does not exist");
}

TEST_F(PartsList, PatchLogQueries)
{
    EXPECT_FALSE(PGM_COMMON::check_patch_log("abc", QWORD(-3), false, nullptr, 0));
    write_plain("bin/zentrel_patch_log.txt", "abc\n\nv.abc 123\nx.abc 456\n");
    std::string value = "old";
    struct CASE
    {
        const char* keyword;
        int index;
        bool dot;
        bool answer;
    } cases[] = {
        {"abc", -3, false, true},  {"ABC", -3, false, false}, {"ABC", -2, false, true},
        {"abc", -2, false, true},  {"abc", -1, false, false}, {"zzz", -1, false, true},
        {"abc", 1, true, true},    {"abc", 2, true, false},   {"abc", 0, false, true},
        {"abc", 2, false, true},   {"123", 6, false, true},   {"ab", 5, false, false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PGM_COMMON::check_patch_log(c.keyword, QWORD(int64_t(c.index)), c.dot, nullptr, 0), c.answer)
            << c.keyword << " " << c.index;
    EXPECT_TRUE(PGM_COMMON::check_patch_log("abc", 1, true, &value, 0));
    EXPECT_EQ(value, " 123");
    EXPECT_TRUE(PGM_COMMON::check_patch_log("abc", 1, true, &value, 1));
    EXPECT_EQ(value, " 456");
    value = "old";
    EXPECT_FALSE(PGM_COMMON::check_patch_log("abc", 1, true, &value, 2));
    EXPECT_EQ(value, "old");

    EXPECT_EQ(internal_error_of([] { PGM_COMMON::check_patch_log("", 0, false, nullptr, 0); }), "keyword.size()");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::check_patch_log("abc", QWORD(-4), false, nullptr, 0); }),
              "int(index) >= -3");
}

}  // namespace
