// zentrel_pgm imports a BSDL file, whose device a later run's chain scan
// then knows by its IDCODE and an operation string may name, and exports
// and imports user-defined device files.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// On the built-in hps_fuse board, the user's saved devices in the test's
// folder.
class UserDevicesCli : public ZENTREL_BOARD_TEST
{
protected:
    UserDevicesCli() : ZENTREL_BOARD_TEST("userdev_cli_", "hps_fuse") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        fs::copy_file(std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd", m_dir / "zb8x.bsd");
        std::ofstream(m_dir / "fuses.txt") << "oc_boot=1\n";
    }

    ZENTREL_PROGRAM_RUN run(const std::vector<std::string>& arguments) const { return tool("zentrel_pgm", arguments); }
    // Processor fuses at 1 and the bridge, by name, at 2.
    ZENTREL_PROGRAM_RUN run_naming_the_bridge() const
    {
        return run({"-c", "1", "-m", "JTAG", "-o", "F;fuses.txt;ZR5SX@1", "-o", "s;ZB8X@2"});
    }
};

TEST_F(UserDevicesCli, AnImportedBsdlDeviceIsFoundInTheNextRunsChain)
{
    const ZENTREL_PROGRAM_RUN unknown = run_naming_the_bridge();
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("Error (213001): Device name ZB8X is illegal"), std::string::npos) << unknown.err;

    const ZENTREL_PROGRAM_RUN imported = run({"--bsdl=zb8x.bsd"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("Info (210016): BSDL file zb8x.bsd: user-defined device ZB8X, JTAG ID code "
                                "0x10123EFD, instruction length 8, boundary length 10"),
              std::string::npos)
        << imported.out;

    const ZENTREL_PROGRAM_RUN known = run_naming_the_bridge();
    EXPECT_EQ(known.status, 0) << known.err;
    EXPECT_EQ(known.err, "");
}

TEST_F(UserDevicesCli, ABrokenBsdlFileFailsTheRunWithTheReadersMessageOnly)
{
    std::ofstream(m_dir / "broken.bsd") << "entity ZB9 is\n  attribute INSTRUCTION_LENGTH of ZB9 : entity is 1;\nend ZB9;\n";
    const ZENTREL_PROGRAM_RUN broken = run({"--bsdl=broken.bsd"});
    EXPECT_EQ(broken.status, 3);
    EXPECT_EQ(broken.err, "Error (210015): BSDL file broken.bsd: line 2: INSTRUCTION_LENGTH 1 is not 2 to 255 bits\n");
    EXPECT_FALSE(fs::exists(m_dir / "config" / "zentrel" / "user_devices.zud"));
}

TEST_F(UserDevicesCli, ExportedDevicesImportIntoAnotherUsersSetup)
{
    ASSERT_EQ(run({"--bsdl=zb8x.bsd"}).status, 0);
    const ZENTREL_PROGRAM_RUN exported = run({"--export_zud=devices.txt"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    ASSERT_TRUE(fs::exists(m_dir / "devices.zud"));

    // Another user: nothing saved yet, until the import.
    fs::remove_all(m_dir / "config");
    EXPECT_EQ(run_naming_the_bridge().status, 2);
    // The last of the file options names the file; with an import given the export is not run.
    const ZENTREL_PROGRAM_RUN imported = run({"--export_zud=ignored.zud", "--import_zud=devices.zud"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_FALSE(fs::exists(m_dir / "ignored.zud"));
    EXPECT_EQ(run_naming_the_bridge().status, 0);

    std::ofstream(m_dir / "broken.zud") << "UserDeviceFile 1;\nMode JTAG;\n";
    const ZENTREL_PROGRAM_RUN broken = run({"--import_zud=broken.zud"});
    EXPECT_EQ(broken.status, 3);
    EXPECT_NE(broken.err.find("Error (213054): Fail to import ZUD file"), std::string::npos) << broken.err;
}

}  // namespace
