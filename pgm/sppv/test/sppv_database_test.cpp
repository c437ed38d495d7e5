// Device databases: built by the builder from the families of the device
// database, read back by the verification with the digest checked, and
// refused when damaged.

#include "sppv_test_support.h"

#include "sppv_dat_file.h"
#include "sppv_ddb_device_info.h"
#include "sppv_device_db_build.h"
#include "sppv_device_info.h"
#include "sppv_hash_md5.h"
#include "sppv_msgs.h"
#include "sppv_spec_devices.h"

#include "pgm_device.h"

#include <memory>
#include <set>

using namespace sppv_test;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

// Digest of a whole file as it is on disk, used as the expected value for what the builder
// records. The tests give bare file names here and elsewhere, so the working directory has to be
// m_dir.
std::string md5_of_file(const std::filesystem::path& path)
{
    SPPV_HASH_MD5 md5(std::fopen(path.c_str(), "rb"));
    std::string digest;
    md5.string_digest(&digest);
    return digest;
}

// build() writes a database and the spec file into the test's directory, and load() reads both
// back the way a verification run does. The control state and the spec tables are global and
// outlive each of these calls, so the fixture resets the former and clears the latter itself.
class SppvDatabase : public SPPV_TEST {
protected:
    void SetUp() override
    {
        SPPV_TEST::SetUp();
        // Copies, because some tests delete or overwrite these lists.
        for (const char* list : {"sppv_ddb_options_drviv.lst", "sppv_ddb_options_drvv.lst"})
            std::filesystem::copy_file(data_dir() / list, m_dir / list);
        get_sppv_spec_devices()->get_spec_device_table().clear();
        get_sppv_spec_devices()->get_spec_ddb_table().clear();
        engineering();
    }

    // Building is done in engineering mode. load() resets the control state without choosing that
    // mode, so a test that builds again after a load calls this first. Mode and spec directory are
    // set after the reset because they belong to the state being reset.
    void engineering()
    {
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        get_sppv_control()->set_sppv_mode(SPPV_CONTROL::SPPV_MODE_ENGINEERING);
        options()->m_spec_directory = m_dir.string();
    }

    // Builds a family and gives what was posted on both streams.
    bool build(const char* family, const char* ddb_name, std::string* posted = nullptr)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool result = sppv_build_family_data(family, ddb_name);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (posted != nullptr)
            *posted = out + err;
        return result;
    }

    // Reads the spec file back as a verification run would, and a device's
    // description from it.
    std::unique_ptr<SPPV_DEVICE_INFO> load(const std::string& device, std::string* posted = nullptr)
    {
        // The reset leaves engineering mode before anything is read. Only standard output is
        // captured below: refusals are matched by EXPECT_EXIT on the error stream of its child
        // process, which has to stay untouched.
        SPPV_CONTROL_INSTANCE::get_instance()->reset_for_test();
        options()->m_spec_directory = m_dir.string();
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(get_sppv_spec_devices()->read_spec_file(options()->get_spec_name()));
        std::unique_ptr<SPPV_DEVICE_INFO> info(SPPV_DEVICE_INFO::create_device_info(device));
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (posted != nullptr)
            *posted = out;
        return info;
    }
};

TEST_F(SppvDatabase, BuiltDatabasesOfBothVersionsReadBackWithTheirDigests)
{
    std::string posted;
    // The builds in this test name their output in three forms: gismar.ddb, ombrel_v and
    // sub.name.ddb.sppv. Only the lacking part of the ending is added, so the first becomes
    // gismar.ddb.sppv and the last stays as it is.
    ASSERT_TRUE(build("Gismar", "gismar.ddb", &posted)) << posted;
    EXPECT_THAT(posted, HasSubstr("Building SPPV device database for Gismar family of Orbisk FPGA devices:"));
    EXPECT_THAT(posted, HasSubstr("    found 3 supported devices with 2 PCF devices"));
    EXPECT_THAT(posted, HasSubstr("Generate Certification Spec file"));
    // The family is found in lower case too. The first build generated the spec file; from here on
    // it is updated.
    ASSERT_TRUE(build("ombrel v", "ombrel_v", &posted)) << posted;
    EXPECT_THAT(posted, HasSubstr("Update Certification Spec file"));
    ASSERT_TRUE(build("Quenby", "sub.name.ddb.sppv", &posted)) << posted;
    EXPECT_THAT(posted, HasSubstr("    found 41 supported devices with 7 PCF devices"));

    const std::vector<uint8_t> bytes = read_bytes("gismar.ddb.sppv");
    ASSERT_GE(bytes.size(), 8u);
    // The first four bytes mark the file as a database, the next four hold the version, lowest
    // byte first. Byte 4 is therefore 1 for Gismar and 2 for Quenby, whose databases load into
    // different description classes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x44, 0x50, 0x50, 0x53, 1, 0, 0, 0}));
    EXPECT_EQ(read_bytes("sub.name.ddb.sppv")[4], 2);

    const SPPV_SPEC_DEVICE_TABLE& devices = get_sppv_spec_devices()->get_spec_device_table();
    EXPECT_EQ(devices.count("ZT4X099"), 0u) << "hidden devices stay out";
    EXPECT_EQ(devices.at("ZT4B016"), (SPPV_SPEC_DEVICE_ENTRY{"Gismar", "ZT4B016", "zt4p16"}));
    EXPECT_EQ(devices.at("ZQ08SA").m_family, "Quenby");
    const SPPV_SPEC_DDB_TABLE& ddbs = get_sppv_spec_devices()->get_spec_ddb_table();
    EXPECT_EQ(ddbs.at("Gismar"), (SPPV_SPEC_DDB_ENTRY{"Gismar", "gismar.ddb.sppv", md5_of_file("gismar.ddb.sppv")}));
    EXPECT_EQ(ddbs.at("Quenby").m_ddb_name, "sub.name.ddb.sppv");

    // C7 is not part of the device names in the spec table. The lookup accepts the longer name,
    // and the description keeps it in full.
    std::unique_ptr<SPPV_DEVICE_INFO> info = load("ZT4A025C7", &posted);
    EXPECT_THAT(posted, HasSubstr("Info: Load device ZT4A025C7 database\n"));
    EXPECT_THAT(posted, HasSubstr("Info:     \"" + (m_dir / "gismar.ddb.sppv").string() + "\",\n"));
    EXPECT_THAT(posted, HasSubstr("Info:     Version 1 generated on "));
    EXPECT_THAT(posted, HasSubstr("Info:     MD5 digest {" + ddbs.at("Gismar").m_ddb_hash + "}."));
    auto* v1 = dynamic_cast<SPPV_DEVICE_INFO_1*>(info.get());
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->get_device_name(), "ZT4A025C7");
    EXPECT_EQ(v1->m_die_info, (SPPV_DEVICE_INFO_1::SPPV_DIE_INFO{"zt4p25", 56, 150, 7, 16}));
    EXPECT_EQ(v1->m_family_info.m_cb_data_width, 8u);
    EXPECT_EQ(v1->m_family_info.m_csr_last_start_word, 1u);
    EXPECT_EQ(v1->m_family_info.m_cram_last_start_word, 3u);
    using O = SPPV_DEVICE_OPTION_INFO;
    const std::vector<std::pair<std::string, O>> expected = {
        {"io_standard", O(130, "", 131, 130, O::ADVISORY)},   // first segment of kind 93, not mergeable
        {"decompress", O(35, "", 35, 35, O::DO_NOT_CARE)},
        {"pof_id", O(11, "", 18, 11, O::ADVISORY)},           // two segments merged
        {"user_clock", O(87, "", 87, 88, O::REQUISITE)},      // lsb0: least significant bit at the top
        {"", O(40, "", 42, 40, O::REQUISITE)},               // kind 76 never takes its row
        {"", O(100, "", 103, 100, O::REQUISITE)},            // preserved, no row
        {"io_standard", O(140, "", 141, 140, O::ADVISORY)},  // continues the appended option
    };
    const SPPV_DEVICE_OPTIONS_LIST& options_list = v1->get_device_options();
    ASSERT_EQ(options_list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The expected objects have empty names while some of the loaded ones do not, so this
        // equality leaves the name out; the next line checks it separately.
        EXPECT_EQ(options_list[i], expected[i].second) << i;
        EXPECT_EQ(options_list[i].m_name, expected[i].first) << i;
    }

    info = load("ZT5S040");
    // The assignment has destroyed the description v1 pointed to, so the pointer has to be taken
    // anew before use.
    v1 = dynamic_cast<SPPV_DEVICE_INFO_1*>(info.get());
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->m_family_info.m_frame_pad_words, 2u);
    EXPECT_EQ(v1->get_csr_data_words(0), 54u);
    EXPECT_NE(v1->get_device_options().get_option_info(183), nullptr);

    info = load("ZQ08SAC7");
    auto* v2 = dynamic_cast<SPPV_DEVICE_INFO_QNBY*>(info.get());
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->m_die_info, (SPPV_DEVICE_INFO_QNBY::SPPV_DIE_INFO{"zqp08", 16, 8, 400, 8, 14, 12}));
    EXPECT_EQ(v2->m_family_info.m_configuration_data_type, CONFIGURATION_DATA_TYPE_QNBY);
    EXPECT_EQ(v2->m_family_info.m_header_word, 0xFFFFFFFFu);
    EXPECT_EQ(v2->m_family_info.m_preamble, 0x6A6A6A6Au);
    EXPECT_EQ(v2->m_family_info.m_option_filler_words, 4u);
    EXPECT_EQ(v2->m_family_info.m_option_reg_bits, 384u);
    EXPECT_EQ(v2->m_family_info.m_csr_start_word, 0u);
    EXPECT_EQ(v2->m_family_info.m_cram_start_word, 0u);
    EXPECT_EQ(v2->m_family_info.m_cram_start_mask, 0xFFFFu);
    std::vector<uint16_t> ids;
    for (const O& option : v2->get_device_options())
        ids.push_back(option.m_id);
    // In ascending type order: RESERVED1, STARTUP_CLOCK, ACTIVE_MODE_PINS,
    // POF_ID, DECOMPRESSION; the bit at 90 is not preserved.
    EXPECT_EQ(ids, (std::vector<uint16_t>{70, 60, 80, 11, 35}));
    EXPECT_EQ(v2->get_device_options().get_option_info(70)->m_name, "") << "reserved types never take their row";
}

// The families of the device database that have a safety list: every one
// that offers devices builds, with a spec row per offered device and a die
// per PCF name, and its devices' descriptions load from the database.
TEST_F(SppvDatabase, EveryFamilyWithDevicesBuildsFromTheDeviceDatabase)
{
    for (const DEV_FAMILY_ENUM family :
         {DEV_FAMILY_OMBRELV, DEV_FAMILY_DRAVELV, DEV_FAMILY_HALCORV, DEV_FAMILY_GISMAR, DEV_FAMILY_QUENBY}) {
        const std::string name = dstr_get_user_string(family);
        SCOPED_TRACE(name);
        // The load() at the end of the previous pass has left engineering mode.
        engineering();
        std::string posted;
        // Every family is written under the same file name, so each build replaces the previous
        // database. This works because the load below comes before the next build.
        ASSERT_TRUE(build(name.c_str(), "family", &posted)) << posted;
        std::set<std::string> offered;
        std::set<std::string> dies;
        // The expectation is taken from the device index itself, without hidden devices. The sets
        // remove repeats, so devices that share a die count it once.
        for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
            if (device->get_user_family_type() == family && !device->is_hidden()) {
                offered.insert(device->get_name());
                dies.insert(device->get_pcf());
            }
        std::set<std::string> listed;
        // The table keeps the rows of families built in earlier passes, hence the filter.
        for (const auto& [device, row] : get_sppv_spec_devices()->get_spec_device_table())
            if (row.m_family == name)
                listed.insert(device);
        EXPECT_EQ(listed, offered);
        EXPECT_THAT(posted, HasSubstr("found " + std::to_string(offered.size()) + " supported devices with " +
                                      std::to_string(dies.size()) + " PCF devices"));
        const std::unique_ptr<SPPV_DEVICE_INFO> info = load(*offered.begin() + "C7");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->get_device_name(), *offered.begin() + "C7");
    }
}

// Overwrites the database of Gismar and records the digest of the new bytes
// in the spec file, so that only the damage itself can be refused.
class SppvDamagedDatabase : public SppvDatabase {
protected:
    void SetUp() override
    {
        SppvDatabase::SetUp();
        ASSERT_TRUE(build("Gismar", "gismar"));
        m_good = read_bytes("gismar.ddb.sppv");
    }

    // With keep_digest the spec file keeps the digest it had, and the digest check must refuse the
    // new bytes. Otherwise the digest of the new bytes is recorded, so that reading gets past that
    // check and meets the damage.
    void install(const std::vector<uint8_t>& bytes, bool keep_digest)
    {
        sppv_sample_write(bytes);
        if (!keep_digest) {
            get_sppv_spec_devices()->get_spec_ddb_table()["Gismar"].m_ddb_hash = md5_of_file("gismar.ddb.sppv");
            get_sppv_spec_devices()->write_spec_file((m_dir / "sppv_devices.spec").string());
        }
    }

    void sppv_sample_write(const std::vector<uint8_t>& bytes)
    {
        // The range constructor keeps zero bytes, where a C string would end at the first one.
        write_text("gismar.ddb.sppv", std::string(bytes.begin(), bytes.end()));
    }

    // Stores the lowest byte first, as the file does: 0x7FFFFFFF becomes FF FF FF 7F. The four
    // bytes have to lie inside the vector already.
    static void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::vector<uint8_t> m_good;
};

TEST_F(SppvDamagedDatabase, DamageIsRefusedWithItsMessageAndNoCrash)
{
    // The generation text starts at 12, after four bytes each for prefix, version and text length.
    // The two length bytes read here are enough for a text of up to 65535 characters.
    const uint32_t generated_length = m_good[8] | m_good[9] << 8;
    const size_t family_at = 12 + generated_length;
    // The fixed fields ahead of the option count take 4 + 1 + 20 + 1 + 16 = 42 bytes. A change to
    // the stored family record has to be followed here, or the cases below damage a different
    // field.
    const size_t options_count_at = family_at + 4 + 1 + 4 * 5 + 1 + 4 * 4;
    const size_t last_four = m_good.size() - 4;
    struct CASE {
        const char* name;
        std::vector<uint8_t> bytes;
        bool keep_digest;
        std::string message;
    };
    std::vector<CASE> cases;
    auto with = [&](auto change) {
        std::vector<uint8_t> bytes = m_good;
        change(bytes);
        return bytes;
    };
    // This case has to be first: it needs the digest recorded by the build, and each later case
    // records a new one. The flipped bit is in the first character of the generation text, so the
    // layout stays intact and the digest alone gives the change away. The expected digest is
    // computed now, while the good file is still on disk.
    cases.push_back({"digest differs", with([](auto& b) { b[12] ^= 1; }), true,
                     "Error \\(61\\): Device DB file signature for file \"gismar.ddb.sppv\" \\{[0-9a-f]{32}\\} does "
                     "not match expected signature \\{" + md5_of_file("gismar.ddb.sppv") + "\\}"});
    cases.push_back({"not a database", with([](auto& b) { b[0] = 'X'; }), false,
                     "Error \\(15\\): File \"gismar.ddb.sppv\" is not valid SPPV device database file"});
    cases.push_back({"unknown version", with([&](auto& b) { put32(b, 4, 3); }), false,
                     "Error \\(16\\): Device database \"gismar.ddb.sppv\" version 3 is not compatible"});
    // The cuts leave an empty file, or fall inside the prefix, inside the text length, inside the
    // option count and four bytes before the end. An empty file thus counts as truncated, not as
    // an invalid database.
    for (const size_t keep : {size_t(0), size_t(3), size_t(10), options_count_at + 2, last_four})
        cases.push_back({"truncated", std::vector<uint8_t>(m_good.begin(), m_good.begin() + keep), false,
                         "Error \\(29\\): Unexpected end of configuration file \"" + (m_dir / "gismar.ddb.sppv").string() + "\""});
    cases.push_back({"huge string", with([&](auto& b) { put32(b, 8, 0xFFFFFFF0u); }), false, "Error \\(29\\)"});
    cases.push_back({"huge option count", with([&](auto& b) { put32(b, options_count_at, 0x7FFFFFFFu); }), false,
                     "Error \\(29\\)"});
    cases.push_back({"trailing byte", with([](auto& b) { b.push_back(0); }), false,
                     "Error: Device database file \"gismar.ddb.sppv\" holds 1 unexpected byte\\(s\\) after its last die record"});
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        install(c.bytes, c.keep_digest);
        // The exit and the reset made by load() happen in a child process, so the spec tables here
        // stay as they are for the next install().
        EXPECT_EXIT(load("ZT4A016"), ExitedWithCode(255), c.message);
    }
}

TEST_F(SppvDamagedDatabase, HugeDieCountAndMissingDieAndEmptyGeometry)
{
    // A database of our own making: one die whose sizes would divide by zero.
    auto write_database = [&](uint32_t die_count, const std::string& die_name, uint32_t frame_words) {
        {
            // The inner block destroys the file object before install() reads the bytes back, so
            // that everything written has reached the file.
            SPPV_DAT_OFILE file(SPPV_HASH_SIGNATURE_NONE);
            file.open("gismar.ddb.sppv");
            SPPV_TEST_DEVICE_INFO_DRVIV family;
            file << SPPV_DEVICE_INFO::s_sppv_database_prefix << uint32_t(1) << std::string("today");
            // The stated count is independent of the single die record that follows, which lets a
            // caller claim 0x10000000 dies and run into the end of the file.
            file << family.m_family_info << die_count;
            SPPV_DEVICE_INFO_1::SPPV_DIE_INFO die;
            die.m_name = die_name;
            die.m_frame_words = frame_words;
            file << die;
        }
        // The bytes are written back unchanged; the call serves to record their digest, without
        // which the digest check would refuse the file first.
        install(read_bytes("gismar.ddb.sppv"), false);
    };
    write_database(0x10000000u, "zt4p16", 48);
    EXPECT_EXIT(load("ZT4A016"), ExitedWithCode(255), "Error \\(29\\)");
    write_database(1, "OTHER", 48);
    EXPECT_EXIT(load("ZT4A016"), ExitedWithCode(255),
                "Internal Error pgm/sppv/sppv_device_info_1:[0-9]+ Missing die zt4p16 information needed for device ZT4A016 ");
    write_database(1, "zt4p16", 0);
    EXPECT_EXIT(load("ZT4A016"), ExitedWithCode(255), "Error \\(15\\): File \"gismar.ddb.sppv\" is not valid");
    std::filesystem::remove("gismar.ddb.sppv");
    EXPECT_EXIT(load("ZT4A016"), ExitedWithCode(255),
                "Error \\(13\\): Device ZT4A016 database file \"" + (m_dir / "gismar.ddb.sppv").string() + "\" cannot be found");
}

TEST_F(SppvDatabase, BuilderRefusals)
{
    struct CASE {
        const char* family;
        std::string message;
    } cases[] = {
        {"Nope", "Error: Unknown device family Nope\\. Please make sure that valid Orbisk FPGA device family name"},
        {"Dravel IV E", "Error: No real devices are found in device family Dravel IV E\\."},
        {"Ombrel V GZ", "Error \\(53\\): Strict Preservation flow is not supported for Ombrel V GZ family"},
        // A device described by device parameters outside the family that may have them.
        {"Ruvena 10KB", "Error \\(5\\): Family Ruvena 10KB is not supported by current SPPV version"},
    };
    // Calls the builder directly, as build() would capture the error stream in which EXPECT_EXIT
    // looks for the message. The child process shares the file system, so the check after the loop
    // would see a database it had written.
    for (const CASE& c : cases)
        EXPECT_EXIT(sppv_build_family_data(c.family, "x"), ExitedWithCode(255), c.message) << c.family;
    EXPECT_FALSE(std::filesystem::exists("x.ddb.sppv"));

    // An existing spec file that cannot be read stops the build before
    // anything is written.
    write_text("sppv_devices.spec", "SPPV Certification Spec File, version 1.0.0\n");
    std::string posted;
    // This refusal is returned as false and does not end the process, unlike those above.
    EXPECT_FALSE(build("Gismar", "gismar", &posted));
    EXPECT_THAT(posted, HasSubstr("Error (12)"));
    EXPECT_FALSE(std::filesystem::exists("gismar.ddb.sppv"));
}

TEST_F(SppvDatabase, UpdatingKeepsTheOtherFamilies)
{
    ASSERT_TRUE(build("Gismar", "gismar"));
    ASSERT_TRUE(build("Ombrel V", "ombrel_v"));
    // Emptying the tables stands for a new process: the rows of Ombrel V can now come only from
    // the spec file on disk. If the build wrote just its own rows, the size below would be 1.
    get_sppv_spec_devices()->get_spec_device_table().clear();
    get_sppv_spec_devices()->get_spec_ddb_table().clear();
    engineering();
    ASSERT_TRUE(build("Gismar", "gismar"));
    EXPECT_EQ(get_sppv_spec_devices()->get_spec_ddb_table().size(), 2u);
    EXPECT_EQ(get_sppv_spec_devices()->get_spec_device_table().count("ZT5S020"), 1u);
}

TEST_F(SppvDatabase, MissingSafetyListMakesEveryPreservedOptionRequisite)
{
    std::filesystem::remove("sppv_ddb_options_drvv.lst");
    std::string posted;
    ASSERT_TRUE(build("Ombrel V", "ombrel_v", &posted));
    EXPECT_THAT(posted, HasSubstr("Warning (54): The device option strict preservation attributes file "
                                  "\"sppv_ddb_options_drvv.lst\" does not exist"));
    const std::unique_ptr<SPPV_DEVICE_INFO> info = load("ZT5S020");
    ASSERT_EQ(info->get_device_options().size(), 5u);
    for (const SPPV_DEVICE_OPTION_INFO& option : info->get_device_options()) {
        // Without the list there is no row to name an option or to give it a milder class, so each
        // one counts as requisite.
        EXPECT_EQ(option.m_safety_type, SPPV_DEVICE_OPTION_INFO::REQUISITE);
        EXPECT_EQ(option.m_name, "");
    }
}

TEST_F(SppvDatabase, DamagedSafetyListsAreRefused)
{
    const std::string header = "SPPV Device Option List, Ver. 1\n";
    struct CASE {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "Error \\(29\\): Unexpected end of configuration file \"sppv_ddb_options_drvv.lst\""},
        {"Other List, Ver. 1\n", "Error \\(58\\): File \"sppv_ddb_options_drvv.lst\" is not valid device option list file"},
        {"SPPV Device Option List, Ver. 2\n",
         "Error \\(11\\): Device option list \"sppv_ddb_options_drvv.lst\" version 2 is not compatible"},
        {header + "// { 1, \"x\", SAFETY_ADVISORY, msb0 }\n{  \n",
         "Error \\(55\\): File \"sppv_ddb_options_drvv.lst\", line 3: Unexpected end of file while parsing"},
        {header + "{ 11, \"pof_id\" }\n",
         "Error \\(56\\): File \"sppv_ddb_options_drvv.lst\", line 2: Unexpected data format while parsing, "
         "expected \"\\{ ID, name, safety_type, bit_numbering \\}\""},
        {header + "{ 11, \"pof_id\", SAFETY_MAYBE, msb0 } // read: the comment comes after the brace\n",
         "Error \\(57\\): File \"sppv_ddb_options_drvv.lst\", line 2: Unexpected symbol \"SAFETY_MAYBE\" while "
         "parsing, expected \\{SAFETY_DO_NOT_CARE,SAFETY_ADVISORY,SAFETY_REQUISITE\\}"},
        {header + "{ 11, \"pof_id\", SAFETY_ADVISORY, both }\n", "Error \\(57\\).*expected \\{lsb0,msb0\\}"},
    };
    for (const CASE& c : cases) {
        write_text("sppv_ddb_options_drvv.lst", c.text);
        EXPECT_EXIT(sppv_build_family_data("Ombrel V", "ombrel_v"), ExitedWithCode(255), c.message) << c.text;
    }
}

TEST_F(SppvDatabase, PreservationBitsOutsideTheDataAreAnInternalErrorOfTheBuilder)
{
    // One byte holds bits 0 to 7, so bit 8 would need a second byte that the vector does not have.
    // That refusal ends with exit code 3, not with the 255 expected of the other refusals in these
    // tests.
    const std::vector<uint8_t> bytes = {0x81};
    EXPECT_TRUE(sppv_ddb_get_bit(bytes, 0));
    EXPECT_FALSE(sppv_ddb_get_bit(bytes, 1));
    EXPECT_TRUE(sppv_ddb_get_bit(bytes, 7));
    // Reported through the message service, with the builder's module tag.
    EXPECT_EXIT(sppv_ddb_get_bit(bytes, 8), ExitedWithCode(3),
                "Internal Error: byte < bytes.size\\(\\)(.|\n)*Module: SPPV_DDB");
}

} // namespace
