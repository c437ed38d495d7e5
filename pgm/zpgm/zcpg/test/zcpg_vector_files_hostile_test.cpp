// Vector files asked for in ways they can't honour: the SVF settings on a
// STAPL output are refused naming the option, and an older file of that
// name stays as it was; an SVF written for a chain the board does not
// hold fails when OpenOCD plays it, and the device it meant to program
// does not verify afterwards.
#include "simbitbang_openocd.h"
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The rendal sample board's devices, in chain order.
const char* const RENDAL_CHAIN[] = {"ZB7128AE", "ZT1A", "ZB7128AE", "ZB7256B", "ZB3032A", "ZB7032AE", "ZB7160B"};

class ZcpgVectorFilesHostile : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgVectorFilesHostile() : ZENTREL_BOARD_TEST("zcpg_vec_hostile_", "rendal") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB3032A", "--seed", "6", "-o", "r.pof"}).status, 0);
    }
    ZENTREL_PROGRAM_RUN cpf(const std::vector<std::string>& arguments) const { return tool("zentrel_cpf", arguments); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(m_dir / name) << text; }
    // A chain description of the devices, r.pof on the one at index target.
    void write_chain(const std::string& name, const std::vector<std::string>& devices, size_t target) const
    {
        std::string cdf = "ChainDescriptionFile 1;\nMode JTAG;\n";
        for (size_t i = 0; i < devices.size(); ++i)
            cdf += "Device \"" + devices[i] + "\" {\n" +
                   (i == target ? "    File \"r.pof\";\n    Operation 0x00000001;\n" : "") + "}\n";
        write(name, cdf);
    }
};

}  // namespace

// A STAPL file holds all its actions and its player picks one; an
// operation, TCK frequency or voltage asked of it would be dropped, so the
// run fails naming the option and leaves the older output alone.
TEST_F(ZcpgVectorFilesHostile, SvfSettingsOnAStaplFileAreRefusedNamingTheOption)
{
    struct CASE
    {
        std::vector<std::string> settings;
        const char* output;
        const char* option;
    };
    const CASE cases[] = {
        {{"-n", "v"}, "out.jbc", "--operation"},
        {{"-n", "pb"}, "out.jam", "--operation"},
        {{"-q", "1MHz"}, "out.jbc", "--frequency"},
        {{"-g", "3.3"}, "out.jam", "--voltage"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.option);
        write(c.output, "older");
        std::vector<std::string> arguments = {"-c", "r.pof", c.output};
        arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
        const ZENTREL_PROGRAM_RUN refused = cpf(arguments);
        EXPECT_EQ(refused.status, 3) << refused.err;
        EXPECT_NE(refused.err.find(std::string(c.option) + " applies to SVF files only"), std::string::npos) << refused.err;
        EXPECT_EQ(zcpg_test::read_text(m_dir / c.output), "older");
    }
    // Without them the file is written over the older one.
    const ZENTREL_PROGRAM_RUN made = cpf({"-c", "r.pof", "out.jbc"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_NE(zcpg_test::read_text(m_dir / "out.jbc"), "older");
}

// An SVF made for another chain than the board's (a device named where
// another sits, or too few devices) fails at OpenOCD's ID code compare
// before any erase: the ZB3032A it meant to program still fails Verify.
TEST_F(ZcpgVectorFilesHostile, AnSvfOfAnotherChainFailsAndLeavesTheDeviceUnprogrammed)
{
    std::vector<std::string> wrong(std::begin(RENDAL_CHAIN), std::end(RENDAL_CHAIN));
    wrong[3] = "ZB3032A";
    write_chain("wrong.cdf", wrong, 3);
    write_chain("short.cdf", {"ZB3032A"}, 0);
    for (const char* cdf : {"wrong.cdf", "short.cdf"})
    {
        SCOPED_TRACE(cdf);
        const ZENTREL_PROGRAM_RUN made = cpf({"-c", cdf, "p.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"});
        ASSERT_EQ(made.status, 0) << made.err;
        std::string played;
        EXPECT_FALSE(simbitbang_svf_plays("rendal", (m_dir / "p.svf").string(), &played)) << played;
        const ZENTREL_PROGRAM_RUN verified = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;r.pof@5"});
        EXPECT_NE(verified.status, 0) << verified.out;
    }
}

// OpenOCD checks its compares in batches: an SVF that erases and programs
// ends the batch of its ID code compare first, so that a device that does
// not answer the ID code the file was made for stops the file before the
// erase, and the older image stays.
TEST_F(ZcpgVectorFilesHostile, AWrongIdCodeStopsTheSvfBeforeItsErase)
{
    ::setenv("ZENTREL_SIM_BOARDS", "brelkii", 1);
    for (const auto& [seed, name] : {std::pair{"4", "old.pof"}, {"5", "new.pof"}})
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB2C240", "--seed", seed, "-o", name}).status, 0);
    write("chain.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZB2C240\" {\n    File \"new.pof\";\n"
                       "    Operation 0x00000001;\n}\nDevice \"ZBV570\" {\n}\n");
    ASSERT_EQ(cpf({"-c", "chain.cdf", "new.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"}).status, 0);
    const ZENTREL_PROGRAM_RUN programmed = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;old.pof@1"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    ASSERT_EQ(tool("simboard", {"fault", "brelkii", "ZB2C240", "wrong_idcode", "0x02B0FFFD"}).status, 0);
    std::string played;
    EXPECT_FALSE(simbitbang_svf_plays("brelkii", (m_dir / "new.svf").string(), &played));
    const std::string svf = zcpg_test::read_text(m_dir / "new.svf");
    ASSERT_FALSE(zcpg_test::lines_with(svf, "MASK").empty());
    EXPECT_NE(played.find("tdo check error at line " + std::to_string(zcpg_test::lines_with(svf, "MASK")[0])),
              std::string::npos)
        << played;
    ASSERT_EQ(tool("simboard", {"fault", "brelkii", "ZB2C240", "wrong_idcode", "off"}).status, 0);
    const ZENTREL_PROGRAM_RUN kept = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;old.pof@1"});
    EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
    EXPECT_TRUE(simbitbang_svf_plays("brelkii", (m_dir / "new.svf").string(), &played)) << played;
}
