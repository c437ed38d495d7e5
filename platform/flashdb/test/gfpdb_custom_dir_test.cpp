// The quad-SPI flash database with a custom folder: the devices of its
// flash programming databases join the built-in ones; legacy devices are
// those of the older serial-flash list.
#include "flashdb.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The smallest complete database of the schema tests, naming one device.
std::string database_naming(const std::string& device, const std::string& density = "512Mb")
{
    std::ifstream in(fs::path(ZENTREL_SOURCE_DIR) / "h/test/schemas/data/gfpdb_required.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string named = std::regex_replace(text.str(), std::regex("<device_name>d</device_name>"),
                                                 "<device_name>" + device + "</device_name>");
    const std::string sized = std::regex_replace(named, std::regex("<device_density>s</device_density>"),
                                                 "<device_density>" + density + "</device_density>");
    return std::regex_replace(sized, std::regex("<device_id>i</device_id>"), "<device_id>0x77A119</device_id>");
}

fs::path fresh_folder(const std::string& name)
{
    const fs::path dir = fs::path(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Whether a shared object whose file name holds the text is mapped into this process.
bool library_mapped(const std::string& text)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The XML library (and what it loads) costs a process megabytes: it comes
// with the first document of a custom folder, not with the database.
// First in this program, so nothing before it has read a document.
TEST(GfpdbCustomDir, TheXmlLibraryLoadsWithTheFirstDocument)
{
    const fs::path dir = fresh_folder("gfpdb_custom_load");
    std::ofstream(dir / "notes.txt") << "not a database";
    GFPDB_QSPI_MGR::set_db_custom_dir(dir.string());
    EXPECT_FALSE(GFPDB_QSPI_MGR().device_exist_in_db("CUSTOM_QSPI_0", true));
    EXPECT_FALSE(library_mapped("libxerces-c"));
    EXPECT_FALSE(library_mapped("libflashdb_xml"));

    std::ofstream(dir / "a.xml") << database_naming("CUSTOM_QSPI_0");
    EXPECT_TRUE(GFPDB_QSPI_MGR().device_exist_in_db("CUSTOM_QSPI_0", true));
    EXPECT_TRUE(library_mapped("libflashdb_xml"));
    EXPECT_TRUE(library_mapped("libxerces-c"));
    GFPDB_QSPI_MGR::set_db_custom_dir("");
    fs::remove_all(dir);
}

TEST(GfpdbCustomDir, TheFolderAddsItsDevices)
{
    const fs::path dir = fresh_folder("gfpdb_custom");
    std::ofstream(dir / "a.xml") << database_naming("CUSTOM_QSPI_1");
    std::ofstream(dir / "notes.txt") << "not a database";

    GFPDB_QSPI_MGR::set_db_custom_dir(dir.string());
    const GFPDB_QSPI_MGR custom;
    EXPECT_TRUE(custom.device_exist_in_db("CUSTOM_QSPI_1", true));
    EXPECT_FALSE(custom.device_exist_in_db("CUSTOM_QSPI_1", false));
    EXPECT_FALSE(custom.device_is_legacy("CUSTOM_QSPI_1", true));
    ASSERT_NE(custom.get_flash_by_name("CUSTOM_QSPI_1", true), nullptr);
    EXPECT_EQ(custom.get_flash_by_name("CUSTOM_QSPI_1", true)->get_density_in_bytes(), 64u << 20);
    EXPECT_EQ(custom.get_flash_by_name("CUSTOM_QSPI_1", false), nullptr);
    ASSERT_NE(custom.get_flash_with_id(0x77A119, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(custom.get_flash_with_id(0x77A119, 0xFFFFFFFF)->get_name(), "CUSTOM_QSPI_1");
    EXPECT_TRUE(custom.device_exist_in_db("MT25QU128", false));
    EXPECT_TRUE(custom.device_exist_in_db("KELSQ128", true));
    EXPECT_TRUE(custom.device_is_legacy("KELSQ128", true));
    EXPECT_FALSE(custom.device_exist_in_db("NO_SUCH_FLASH", true));

    GFPDB_QSPI_MGR::set_db_custom_dir("");
    EXPECT_FALSE(GFPDB_QSPI_MGR().device_exist_in_db("CUSTOM_QSPI_1", true));
}

// Densities that do not read as a size in bytes give 0, not a wrapped one.
TEST(GfpdbCustomDir, DensitiesReadOrGiveZero)
{
    const struct
    {
        const char* density;
        uint64_t bytes;
    } cases[] = {{"8Kb", 1024},        {"2Gb", 256u << 20}, {"-1Mb", 0}, {"+8Kb", 0}, {"1Tb", 0},
                 {"17179869184Gb", 0}, {"99999999999999999999Kb", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.density);
        const fs::path dir = fresh_folder("gfpdb_density");
        std::ofstream(dir / "a.xml") << database_naming("CUSTOM_QSPI_2", c.density);
        GFPDB_QSPI_MGR::set_db_custom_dir(dir.string());
        const GFPDB_QSPI_MGR custom;
        ASSERT_NE(custom.get_flash_by_name("CUSTOM_QSPI_2", true), nullptr);
        EXPECT_EQ(custom.get_flash_by_name("CUSTOM_QSPI_2", true)->get_density_in_bytes(), c.bytes);
    }
    GFPDB_QSPI_MGR::set_db_custom_dir("");
}

// The user's folder is a per-user setting.
TEST(GfpdbCustomDir, TheUsersFolderComesFromThePerUserSettings)
{
    EXPECT_EQ(GFPDB_QSPI_MGR::get_custom_dir_from_ini(), "");
    const fs::path dir = fresh_folder("gfpdb_user");
    std::ofstream(dir / "a.xml") << database_naming("CUSTOM_QSPI_3");
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, dir.string());

    GFPDB_QSPI_MGR::set_db_custom_dir(GFPDB_QSPI_MGR::get_custom_dir_from_ini());
    EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), dir.string());
    EXPECT_TRUE(GFPDB_QSPI_MGR().device_exist_in_db("CUSTOM_QSPI_3", true));

    GFPDB_QSPI_MGR::set_db_custom_dir("");
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "");
}

}  // namespace
