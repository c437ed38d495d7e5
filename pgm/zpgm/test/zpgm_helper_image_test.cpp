// Key and fuse files through zentrel_pgm as a child process on the "sdm"
// board: the device's helper image from the device database configures the
// secure device manager before the fuses are blown (I, the device's own
// Program); a database without the image, or with one for another device,
// refuses the run before anything reaches the board, with or without I.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ZpgmHelperImage : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmHelperImage() : ZENTREL_BOARD_TEST("zpgm_helper_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::unsetenv("ZENTREL_DEVICE_DB");
        std::ofstream(m_dir / "rows.fuse") << "bank0.rows = \"0x00000005\"\n";
    }
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEVICE_DB");
        ZENTREL_BOARD_TEST::TearDown();
    }
    // A device database of the test's own: the build's, its helper images
    // left out.
    fs::path own_database() const
    {
        const fs::path built = fs::path(ZENTREL_BINARY_DIR) / "devdb";
        const fs::path own = m_dir / "devdb";
        fs::create_directories(own / "programmer" / "helper_sofs");
        for (const fs::directory_entry& entry : fs::directory_iterator(built / "programmer"))
            if (entry.path().filename() != "helper_sofs")
                fs::copy(entry.path(), own / "programmer" / entry.path().filename(), fs::copy_options::recursive);
        ::setenv("ZENTREL_DEVICE_DB", own.c_str(), 1);
        return own / "programmer" / "helper_sofs";
    }
    // The first FPGA's state line of that name.
    std::string state_line(const std::string& kind) const
    {
        const std::string state = tool("simboard", {"show", "sdm"}).out;
        const size_t at = state.find("\n  " + kind + " ");
        if (at == std::string::npos)
            return "";
        const size_t start = state.find_first_not_of(' ', at + 3 + kind.size());
        return state.substr(start, state.find('\n', start) - start);
    }
};

}  // namespace

TEST_F(ZpgmHelperImage, TheDatabasesImageConfiguresTheManagerBeforeTheFuses)
{
    const fs::path image = fs::path(ZENTREL_BINARY_DIR) / "devdb/programmer/helper_sofs/sdm_helper_ze7h50.sof";
    ASSERT_TRUE(fs::exists(image)) << "the build puts the helper images into the device database";
    // I: the device's own Program, which loads the helper image.
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pvi;rows.fuse@1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_TRUE(has(state_line("configuration"), "bits taken")) << state_line("configuration");
    EXPECT_EQ(state_line("virtual fuses"), "bank 0 row 0 0x00000005");
}

TEST_F(ZpgmHelperImage, AMissingOrForeignImageRefusesTheRun)
{
    const fs::path helpers = own_database();
    const fs::path built = fs::path(ZENTREL_BINARY_DIR) / "devdb/programmer/helper_sofs";
    struct CASE
    {
        const char* what;
        const char* copied_from;  // the built image copied in as ZE7H50's, or none
        std::string error;
    };
    const CASE cases[] = {
        {"missing", nullptr, "Can't open programming file " + (helpers / "sdm_helper_ze7h50.sof").string()},
        {"another device's", "sdm_helper_zc10a.sof", "is for device ZC10A, not for device ZE7H50"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(helpers / "sdm_helper_ze7h50.sof");
        if (c.copied_from != nullptr)
            fs::copy_file(built / c.copied_from, helpers / "sdm_helper_ze7h50.sof");
        for (const char* operation : {"p;rows.fuse@1", "pvi;rows.fuse@1"})
        {
            const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
            EXPECT_NE(run.status, 0) << operation;
            EXPECT_TRUE(has(run.err, c.error)) << run.err;
            EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        }
        EXPECT_FALSE(has(state_line("configuration"), "bits taken"));
        EXPECT_EQ(state_line("virtual fuses"), "none blown");
    }
}
