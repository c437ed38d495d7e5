// The flash-card and key programming of the rig engine as the programs it
// starts see it: zentrel_pgm runs behind its recording stand-in, which
// keeps its arguments and setting 94 at its start, then runs the real
// program on the simulated rig.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_manager_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PgmdPltvProgramming : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        select_both_sides(m_engine);
        // A folder whose name the shell would read as something else.
        m_folder = m_root + "/it's a \"$HOME\" `folder`";
        fs::create_directories(m_folder);
    }
    // A chain description that configures the rig FPGA with its default
    // image (the run succeeds), or one that names a missing file.
    std::string write_cdf(const std::string& name, bool good)
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path) << "ChainDescriptionFile 1;\nMode JTAG;\n\nDevice \"PLTV_RIG\" {\n    File \""
                            << (good ? rig_image : m_folder + "/missing.sof")
                            << "\";\n    Operation 0x00000001;\n}\n";
        return path;
    }
    PGMD_PLTV_ENGINE m_engine;
    std::string m_folder;
};

TEST_F(PgmdPltvProgramming, FlashCardVerifiedFirstThenProgrammed)
{
    struct CASE
    {
        bool verify_good, program_good, result;
        unsigned runs;
        std::string message;
    };
    const std::string verify = m_folder + "/verify.cdf", program = m_folder + "/program.cdf";
    const CASE cases[] = {
        {true, true, true, 1,
         "Succefullly program flash memory -- does not program flash because the flash content already same as "
         "defined in " + verify},
        {false, true, true, 2, "Succefullly program flash memory -- program flash as defined in " + program},
        {false, false, false, 2, "Fail to program flash memory -- fail to program flash as defined in " + program},
    };
    for (const CASE& c : cases)
    {
        fs::remove(m_root + "/recorded.txt");
        write_cdf("verify.cdf", c.verify_good);
        write_cdf("program.cdf", c.program_good);
        MSG_CAPTURE capture;
        std::vector<std::string> list;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_engine.program_flash(program, verify, &list), c.result);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(list, std::vector<std::string>{c.message});

        // Each run took the cable and the path as one argument each, with
        // setting 94 at 0x100 around it; 0 afterwards.
        std::vector<std::string> expected;
        for (const std::string& cdf : {verify, program})
        {
            if (expected.size() / 3 == c.runs)
                break;
            expected.insert(expected.end(), {"run zentrel_pgm 94=256", "arg --cable=" + std::string(rig_name),
                                             "arg " + cdf});
        }
        EXPECT_EQ(recorded(), expected);
        cfg_read_user_ini_file();
        EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
    }
}

TEST_F(PgmdPltvProgramming, KeyProgrammingKeepsTheSettingFound)
{
    cfg_set_user_ini_int_value(94, 0x100);
    ASSERT_TRUE(cfg_write_user_ini_file());
    std::vector<std::string> list;
    MSG_CAPTURE capture;
    // The DUT side holds no device that takes a key file of a missing path.
    EXPECT_FALSE(m_engine.program_ekp(m_folder + "/missing.ekp", &list));
    EXPECT_EQ(list, std::vector<std::string>{"Fail to program EKP file"});
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0x100);
}

TEST_F(PgmdPltvProgramming, LoaderImageAlreadyInTheFlash)
{
    cfg_set_user_ini_int_value(94, 0x300);
    ASSERT_TRUE(cfg_write_user_ini_file());
    unsigned active_flash = 7;
    EXPECT_TRUE(m_engine.program_dut_jic(m_folder + "/image.jic", active_flash, true, nullptr));
    EXPECT_EQ(active_flash, 7u);
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
}

}  // namespace
