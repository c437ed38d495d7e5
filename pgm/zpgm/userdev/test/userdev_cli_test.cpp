// zentrel_pgm imports a BSDL file, whose device a later run's chain scan
// then knows by its IDCODE and an operation string may name, and exports
// and imports user-defined device files.
#include "zpgm_program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class UserDevicesCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("userdev-cli-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        fs::copy_file(std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd", m_root / "zb8x.bsd");
        std::ofstream(m_root / "fuses.txt") << "oc_boot=1\n";
    }
    void TearDown() override { fs::remove_all(m_root); }

    ZPGM_PROGRAM_RUN run(const std::vector<std::string>& arguments)
    {
        return ZPGM_PROGRAM_RUN::run(m_root, arguments);
    }
    // Processor fuses at 1 and the bridge, by name, at 2.
    ZPGM_PROGRAM_RUN run_naming_the_bridge()
    {
        return run({"-c", "1", "-m", "JTAG", "-o", "F;fuses.txt;ZR5SX@1", "-o", "s;ZB8X@2"});
    }

    fs::path m_root;
};

TEST_F(UserDevicesCli, AnImportedBsdlDeviceIsFoundInTheNextRunsChain)
{
    const ZPGM_PROGRAM_RUN unknown = run_naming_the_bridge();
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("Error (213001): Device name ZB8X is illegal"), std::string::npos) << unknown.err;

    const ZPGM_PROGRAM_RUN imported = run({"--bsdl=zb8x.bsd"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("Info (210016): BSDL file zb8x.bsd: user-defined device ZB8X, JTAG ID code "
                                "0x10123EFD, instruction length 8, boundary length 10"),
              std::string::npos)
        << imported.out;

    const ZPGM_PROGRAM_RUN known = run_naming_the_bridge();
    EXPECT_EQ(known.status, 0) << known.err;
    EXPECT_EQ(known.err, "");
}

TEST_F(UserDevicesCli, ABrokenBsdlFileFailsTheRunWithTheReadersMessageOnly)
{
    std::ofstream(m_root / "broken.bsd") << "entity ZB9 is\n  attribute INSTRUCTION_LENGTH of ZB9 : entity is 1;\nend ZB9;\n";
    const ZPGM_PROGRAM_RUN broken = run({"--bsdl=broken.bsd"});
    EXPECT_EQ(broken.status, 3);
    EXPECT_EQ(broken.err, "Error (210015): BSDL file broken.bsd: line 2: INSTRUCTION_LENGTH 1 is not 2 to 255 bits\n");
    EXPECT_FALSE(fs::exists(m_root / "config" / "zentrel" / "user_devices.zud"));
}

TEST_F(UserDevicesCli, ExportedDevicesImportIntoAnotherUsersSetup)
{
    ASSERT_EQ(run({"--bsdl=zb8x.bsd"}).status, 0);
    const ZPGM_PROGRAM_RUN exported = run({"--export_zud=devices.txt"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    ASSERT_TRUE(fs::exists(m_root / "devices.zud"));

    // Another user: nothing saved yet, until the import.
    fs::remove_all(m_root / "config");
    EXPECT_EQ(run_naming_the_bridge().status, 2);
    // The last of the file options names the file; with an import given the export is not run.
    const ZPGM_PROGRAM_RUN imported = run({"--export_zud=ignored.zud", "--import_zud=devices.zud"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_FALSE(fs::exists(m_root / "ignored.zud"));
    EXPECT_EQ(run_naming_the_bridge().status, 0);

    std::ofstream(m_root / "broken.zud") << "UserDeviceFile 1;\nMode JTAG;\n";
    const ZPGM_PROGRAM_RUN broken = run({"--import_zud=broken.zud"});
    EXPECT_EQ(broken.status, 3);
    EXPECT_NE(broken.err.find("Error (213054): Fail to import ZUD file"), std::string::npos) << broken.err;
}

}  // namespace
