// Helper images of the device database: the name each helper type gives a
// device, the folder they are looked for in, and an element that takes an
// image only when it is a configuration file of its device.
#include "progdata.h"
#include "messaging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Checks which helper image name the lookup gives for a device and whether a chain element accepts
// the file found there. The lookup finds its database through the ZENTREL_DEVICE_DB environment
// variable, so the fixture points it at a scratch folder before each test, then unsets it and
// deletes the folder afterwards. The first test needs only names and one dummy file, the second
// loads configuration files made by running pgmfile, and the last repoints the variable to the
// database in the build folder. The path from get_helper_filename is what setup_helper_image
// takes, and the last test runs the two in that order.
class ProgdataHelperImage : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process share the name, so the folder is emptied before use.
        m_db = fs::temp_directory_path() / ("progdata_helper_" + std::to_string(::getpid()));
        fs::remove_all(m_db);
        fs::create_directories(m_db / "programmer" / "helper_sofs");
        ::setenv("ZENTREL_DEVICE_DB", m_db.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEVICE_DB");
        fs::remove_all(m_db);
    }
    // Ends in a slash because callers append the file name directly and compare the result as text
    // with the path from the lookup.
    std::string helpers() const { return (m_db / "programmer" / "helper_sofs").string() + "/"; }
    // A seeded configuration file of a device, made by pgmfile.
    void make_sof(const std::string& device, const std::string& path) const
    {
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                    " --seed 5 -o " + path + " > /dev/null";
        // A failed assertion here returns from this helper only; the calling test carries on with
        // its next line.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    fs::path m_db;
};

}  // namespace

TEST_F(ProgdataHelperImage, EachTypeNamesItsImageForTheDevicesItServes)
{
    struct CASE
    {
        const char* device;
        bool pfl_child;
        unsigned type;
        const char* name;  // empty: the type does not serve the device
    };
    const CASE cases[] = {
        {"ZT1A", false, PGM_HELPER_TYPE_FACTORY, "sfl_zt1a.sof"},
        {"ZT1A", true, PGM_HELPER_TYPE_FACTORY, "pfl_zt1a.sof"},
        {"ZT1A", false, PGM_HELPER_TYPE_FUSE, ""},  // no secure device manager
        {"ZE7H50", false, PGM_HELPER_TYPE_FACTORY, "sfl_ze7h50.sof"},
        {"ZE7H50", false, PGM_HELPER_TYPE_FUSE, "sdm_helper_ze7h50.sof"},
        {"ZC10A", false, PGM_HELPER_TYPE_SDMMC, "sdmmc_zc10a.sof"},
        {"ZC10A", false, 1, ""},                       // no such type
        {"ZS16", false, PGM_HELPER_TYPE_FACTORY, ""},  // a flash takes no configuration
    };
    // The only image present in this test. Its single byte is no configuration, so the lookup
    // reports that a file is there, not that it is usable. The temporary stream closes at the end
    // of the statement, before the first lookup.
    std::ofstream(helpers() + "sdm_helper_ze7h50.sof") << "x";
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " type " + std::to_string(c.type));
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(c.device);
        ASSERT_NE(device, nullptr);
        // Both outputs start with wrong values to show that the lookup overwrites them even when
        // it refuses. For ZS16 the path must end up empty and the flag false.
        FIO_PATH path("stale.sof");
        bool exists = true;
        // The result tells whether the type serves the device, not whether the file exists: ZT1A
        // with the factory type gives true while exists becomes false.
        EXPECT_EQ(PGM_CHAIN_ELEMENT::get_helper_filename(device, path, c.pfl_child, &exists, c.type), *c.name != 0);
        EXPECT_EQ(std::string(path), *c.name ? helpers() + c.name : "");
        EXPECT_EQ(exists, std::string(c.name) == "sdm_helper_ze7h50.sof");
    }
    FIO_PATH none("stale.sof");
    // A null device is refused and still clears the path; the pointer for the exists flag may be
    // null.
    EXPECT_FALSE(PGM_CHAIN_ELEMENT::get_helper_filename(nullptr, none, false, nullptr, PGM_HELPER_TYPE_FUSE));
    EXPECT_TRUE(none.fullpath().empty());
}

TEST_F(ProgdataHelperImage, AnElementTakesOnlyAConfigurationFileOfItsDevice)
{
    make_sof("ZE7H50", helpers() + "sdm_helper_ze7h50.sof");
    make_sof("ZC10A", helpers() + "other.sof");
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZE7H50"));
    MSG_CAPTURE capture;
    ASSERT_TRUE(element.setup_helper_image(helpers() + "sdm_helper_ze7h50.sof"));
    EXPECT_EQ(element.get_helper_image(), helpers() + "sdm_helper_ze7h50.sof");
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());

    struct CASE
    {
        std::string path;
        const char* error;
    };
    // A FIFO nobody writes is no file to wait on.
    ASSERT_EQ(mkfifo((helpers() + "fifo.sof").c_str(), 0600), 0);
    const CASE refused[] = {
        {helpers() + "missing.sof", "Can't open programming file"},
        {helpers() + "fifo.sof", "Can't read programming file"},
        {helpers() + "other.sof", "is for device ZC10A, not for device ZE7H50"},
        {"", nullptr},  // drops the image
    };
    for (const CASE& c : refused)
    {
        SCOPED_TRACE(c.path);
        // A good image is loaded before each refusal, so the empty name afterwards shows that the
        // refusal dropped it.
        ASSERT_TRUE(element.setup_helper_image(helpers() + "sdm_helper_ze7h50.sof"));
        MSG_CAPTURE errors;
        EXPECT_FALSE(element.setup_helper_image(c.path));
        EXPECT_EQ(element.get_helper_image(), "");
        const std::vector<std::string> texts = errors.texts(MSG_KIND_ERROR);
        // An empty path also returns false, but it is a request to drop the image and so reports
        // no error.
        if (c.error == nullptr)
            EXPECT_TRUE(texts.empty());
        else
        {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.error), std::string::npos) << texts[0];
        }
    }
}

// What the build put into its device database: each sample device's image
// under the name the lookup gives, and one its device takes.
TEST_F(ProgdataHelperImage, TheBuildsDatabaseHoldsTheSampleDevicesImages)
{
    ::setenv("ZENTREL_DEVICE_DB", (std::string(ZENTREL_BINARY_DIR) + "/devdb").c_str(), 1);
    struct CASE
    {
        const char* device;
        bool pfl_child;
        unsigned type;
    };
    // ZT1A has no fuse entry because the first test expects the lookup to refuse that pair.
    const CASE cases[] = {
        {"ZT1A", false, PGM_HELPER_TYPE_FACTORY},   {"ZT1A", true, PGM_HELPER_TYPE_FACTORY},
        {"ZE7H50", false, PGM_HELPER_TYPE_FACTORY}, {"ZE7H50", false, PGM_HELPER_TYPE_FUSE},
        {"ZE7H50", false, PGM_HELPER_TYPE_SDMMC},   {"ZC10A", false, PGM_HELPER_TYPE_FACTORY},
        {"ZC10A", false, PGM_HELPER_TYPE_FUSE},     {"ZC10A", false, PGM_HELPER_TYPE_SDMMC},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " type " + std::to_string(c.type) + (c.pfl_child ? " pfl" : ""));
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(c.device);
        FIO_PATH path;
        bool exists = false;
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::get_helper_filename(device, path, c.pfl_child, &exists, c.type));
        EXPECT_TRUE(exists) << std::string(path);
        PGM_CHAIN_ELEMENT element(device);
        EXPECT_TRUE(element.setup_helper_image(path.fullpath()));
    }
}
