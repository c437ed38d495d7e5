// The spec file: writing, reading back, refusing damaged files, lookups.

#include "sppv_test_support.h"

#include "sppv_msgs.h"
#include "sppv_spec_devices.h"

using namespace sppv_test;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

class SppvSpec : public SPPV_TEST {
protected:
    SPPV_SPEC_DEVICES& spec() { return *get_sppv_spec_devices(); }

    // Reads a file and gives the result and what was posted on standard error.
    bool read(const std::string& text, std::string* errors)
    {
        write_text("sppv_devices.spec", text);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool result = spec().read_spec_file("sppv_devices.spec");
        ::testing::internal::GetCapturedStdout();
        *errors = ::testing::internal::GetCapturedStderr();
        return result;
    }

    void fill()
    {
        spec().get_spec_device_table().clear();
        spec().get_spec_ddb_table().clear();
        spec().get_spec_device_table()["ZT5S020"] = {"Ombrel V", "ZT5S020", "zt5p20"};
        spec().get_spec_device_table()["ABCDEFGH"] = {"Family Fifteen1", "user", "die"};
        spec().get_spec_ddb_table()["Ombrel V"] = {"Ombrel V", "sub/ombrel_v.ddb.sppv", std::string(32, 'a')};
        spec().get_spec_ddb_table()["Family Fifteen1"] = {"Family Fifteen1", "f.ddb.sppv", std::string(32, 'b')};
    }
};

const char* const k_header = "SPPV Certification Spec File, version 2.0.0\n\n";

TEST_F(SppvSpec, WrittenFileReadsBackIntoEqualTables)
{
    fill();
    ASSERT_TRUE(spec().write_spec_file("sppv_devices.spec"));
    const SPPV_SPEC_DEVICE_TABLE devices = spec().get_spec_device_table();
    const SPPV_SPEC_DDB_TABLE ddbs = spec().get_spec_ddb_table();
    const std::string text = read_text("sppv_devices.spec");
    EXPECT_EQ(text.rfind(k_header, 0), 0u);
    EXPECT_THAT(text, HasSubstr("\nDEVICE_LIST = {\n { ABCDEFGH         , Family Fifteen1  , user             , die                  },\n"));
    EXPECT_THAT(text, HasSubstr("}; \n\nDEVICE_DB_LIST = {\n { Family Fifteen1 , f.ddb.sppv                              , bbbb"));
    std::string errors;
    ASSERT_TRUE(read(text, &errors)) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(spec().get_spec_device_table(), devices);
    EXPECT_EQ(spec().get_spec_ddb_table(), ddbs);

    // Written with CR LF line ends the file reads the same.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(read(crlf, &errors)) << errors;
    EXPECT_EQ(spec().get_spec_ddb_table(), ddbs);
}

TEST_F(SppvSpec, DamagedFilesAreRefusedWithTheirMessages)
{
    const std::string device_row = " { ZT5S020 , Ombrel V , ZT5S020 , zt5p20 },\n";
    const std::string ddb_section = "DEVICE_DB_LIST = {\n { Ombrel V, ombrel_v.ddb.sppv, " + std::string(32, 'a') + " },\n};\n";
    struct CASE {
        const char* name;
        std::string text;
        bool result;
        std::string error;
    } cases[] = {
        {"empty file", "", false, "Error (55): File \"sppv_devices.spec\", line 0: Unexpected end of file while parsing"},
        {"other name", "Some Other File, version 2.0.0\n", false,
         "Error (58): File \"sppv_devices.spec\" is not valid Safety Certification Spec file"},
        {"old version", "SPPV Certification Spec File, version 1.0.0\n", false,
         "Error (12): Safety Certification Spec file \"sppv_devices.spec\" version 1.0.0 is not compatible with "
         "current SPPV version 2.0.0."},
        {"no database section", std::string(k_header) + "DEVICE_LIST = {\n" + device_row + "};\n", false,
         "Error (59): The required section DEVICE_DB_LIST was not found in Safety Certification Spec file "
         "\"sppv_devices.spec\""},
        {"ends inside a section", std::string(k_header) + "DEVICE_LIST = {\n" + device_row, false,
         "Error (60): File \"sppv_devices.spec\", line 4: Unexpected end of file while parsing section DEVICE_LIST"},
        {"blank row", std::string(k_header) + "DEVICE_LIST = {\n   \n" + device_row + "};\n" + ddb_section, true,
         "Error (55): File \"sppv_devices.spec\", line 4: Unexpected end of file while parsing"},
        {"family of 16 characters", std::string(k_header) + "DEVICE_LIST = {\n { X , Sixteen chars 16 , u , s },\n};\n" + ddb_section,
         true,
         "Error (56): File \"sppv_devices.spec\", line 4: Unexpected data format while parsing, expected \"{ "
         "device, family, user_name, sppv_name }\""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        std::string errors;
        EXPECT_EQ(read(c.text, &errors), c.result);
        EXPECT_THAT(errors, HasSubstr(c.error));
        EXPECT_EQ(get_sppv_exit_code(), SPPV_EXIT_FAILURE);
    }
    // The blank row ended the device section, the database rows still count.
    EXPECT_EQ(spec().get_spec_ddb_table().size(), 1u);
}

TEST_F(SppvSpec, CommentsSkipAndLaterRowsReplace)
{
    const std::string text = std::string(k_header) + "// Generated on ...\nDEVICE_LIST = {\n"
                             "// { NOT , A , ROW , X },\n\n"
                             " { ZT5S020 , Ombrel V , first , P1 },\n"
                             " { ZT5S020 , Ombrel V , second , P2 }, // a comment after the row\n"
                             "};\nDEVICE_DB_LIST = {\n};\n";
    std::string errors;
    ASSERT_TRUE(read(text, &errors)) << errors;
    ASSERT_EQ(spec().get_spec_device_table().size(), 1u);
    EXPECT_EQ(spec().get_spec_device_table().at("ZT5S020").m_user_name, "second");
    EXPECT_EQ(get_sppv_exit_code(), SPPV_EXIT_OK);
}

TEST_F(SppvSpec, MissingOrUnreadableFile)
{
    EXPECT_EXIT(spec().read_spec_file("absent.spec"), ExitedWithCode(255),
                "Error \\(9\\): SPPV Safety Certification Spec file \"" + (m_dir / "absent.spec").string() +
                    "\" cannot be found");
    // A folder is refused before it is opened, by name.
    std::filesystem::create_directory("dir.spec");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(spec().read_spec_file("dir.spec"));
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Error: dir.spec is a folder, not a regular file"), std::string::npos) << said;
    EXPECT_NE(said.find("\"" + (m_dir / "dir.spec").string() + "\" cannot be opened for reading"), std::string::npos)
        << said;
    EXPECT_EXIT(spec().write_spec_file("no/such/dir/x.spec"), ExitedWithCode(255),
                "Could not open \"no/such/dir/x.spec\" for writing");
}

TEST_F(SppvSpec, LookupsByNameAndShortName)
{
    fill();
    EXPECT_EQ(spec().get_device_entry("ZT5S020").m_sppv_name, "zt5p20");
    EXPECT_EQ(spec().get_device_entry("zt5s020c8").m_sppv_name, "zt5p20");
    EXPECT_EQ(spec().get_ddb_entry("Ombrel V").m_ddb_name, "sub/ombrel_v.ddb.sppv");
    EXPECT_EQ(sppv_get_device_short_name("zt5s020i7"), "ZT5S020");
    EXPECT_EXIT(spec().get_device_entry("ZT5S021C8"), ExitedWithCode(255),
                "Error \\(6\\): Device ZT5S021 is not supported");
    EXPECT_EXIT(spec().get_device_entry("ZT5S020ES"), ExitedWithCode(255),
                "Error \\(7\\): The ES device ZT5S020ES is not supported");
    EXPECT_EXIT(spec().get_device_entry("ZT5S020ES1"), ExitedWithCode(255), "Error \\(7\\)");
    EXPECT_EXIT(sppv_get_device_short_name("abcxyz9"), ExitedWithCode(255),
                "Error \\(8\\): Unexpected device name format ABCXYZ9\\.");
    EXPECT_EXIT(spec().get_ddb_entry("Ombrel 9"), ExitedWithCode(255),
                "Error \\(5\\): Family Ombrel 9 is not supported by current SPPV version");
}

} // namespace
