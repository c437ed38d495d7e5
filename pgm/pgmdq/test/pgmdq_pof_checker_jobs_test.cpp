// The cross-checker's remote jobs against the tests' hosts (ssh, mount and
// the image converter as stand-ins, the tests' control-block emulator):
// the image job and the emulator-data jobs on real SOF files, a host whose
// key is not known, a refused password, and the password kept out of every
// script, command line and message.
#include "pgmdq_pof_checker.h"

#include "genutil.h"
#include "pgmdq_pof_hosts.h"
#include "zentrel_sim_test.h"
#include "pgmdq_test_support.h"

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QListWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* const k_password = "pw-Osprey-'$(id)\"-41";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PgmdqPofRemoteJobs : public ZENTREL_SIM_TEST
{
protected:
    PgmdqPofRemoteJobs() : ZENTREL_SIM_TEST("pgmdq_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        fs::create_directories(m_dir / "second/mine");
        m_settings.set("PGMDQ_POF_FIRST_SITE_SHARE_DIR", (m_dir / "first").string());
        m_settings.set("PGMDQ_POF_SECOND_SITE_SHARE_DIR", (m_dir / "second").string());
        m_settings.set("PGMDQ_POF_TEST_SHORT_DIR", "regression");
        m_hosts = std::make_unique<PGMDQ_POF_HOSTS>(m_settings, m_dir, trusted());
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
        m_page->m_username_edit->setText("tester");
        m_page->m_password_edit->setText(k_password);
        m_page->m_dir_edit->setText("mine");
        m_page->m_regression_run = false;
        m_page->m_family_index = 1;  // Ombrel V
        m_page->m_die_index = 1;     // OV1GXA
        m_page->m_current_path = m_page->m_die_path = folder();
        ASSERT_TRUE(m_page->check_converter());
    }
    void TearDown() override
    {
        m_page.reset();
        m_hosts.reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    virtual bool trusted() const { return true; }
    std::string folder() const { return (m_dir / "second/mine").string() + "/"; }
    void make_sofs(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            const std::string path = folder() + "design " + std::to_string(i) + ".sof";
            const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device OV1GXA --seed " +
                                        std::to_string(i + 1) + " -o '" + path + "' >/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
        ASSERT_TRUE(m_page->check_sof());
    }
    std::vector<std::string> take_messages()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_page->m_msg_list->count(); ++i)
            texts.push_back(m_page->m_msg_list->item(i)->text().toStdString());
        m_page->on_clear_msg();
        return texts;
    }
    // Every file of the tree and the hosts' log, with the messages: none
    // holds the password.
    void expect_no_password_anywhere()
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        {
            if (!entry.is_regular_file())
                continue;
            EXPECT_THAT(read_file(entry.path()), Not(HasSubstr("Osprey"))) << entry.path();
        }
        for (const std::string& message : take_messages())
            EXPECT_THAT(message, Not(HasSubstr("Osprey")));
    }
    CFG_TEST_OVERRIDE m_settings;
    std::unique_ptr<PGMDQ_POF_HOSTS> m_hosts;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

class PgmdqPofUnknownHosts : public PgmdqPofRemoteJobs
{
protected:
    bool trusted() const override { return false; }
};

// The image job logs in on the image host, mounts the share as S: and has
// the converter write each SOF file's image beside it.
TEST_F(PgmdqPofRemoteJobs, TheImageJobMakesAnImageOfEverySofFile)
{
    make_sofs(3);
    ASSERT_TRUE(m_page->create_img());
    EXPECT_THAT(take_messages(), ElementsAre("Info: Found 3 image file(s)"));
    for (unsigned i = 0; i < 3; ++i)
    {
        const std::string stem = folder() + "design " + std::to_string(i);
        EXPECT_EQ(read_file(stem + ".img"), read_file(stem + ".sof")) << i;
    }
    EXPECT_FALSE(fs::exists(folder() + "auto_gen_img.py"));
    const std::string log = read_file(m_hosts->log());
    EXPECT_THAT(log, HasSubstr("-o StrictHostKeyChecking=yes -o UserKnownHostsFile=" +
                               (m_dir / "known_hosts").string() + " -l tester pof-image-host\n"));
    EXPECT_THAT(log, HasSubstr("ran: 'mount' '//second-site-share/share' 'S:'"));
    expect_no_password_anywhere();
}

// The single-SOF job runs the die's emulator on the image and leaves the
// DAT file; the batch job deals three SOF files to three connections whose
// group scripts move each DAT file into the folder.
TEST_F(PgmdqPofRemoteJobs, TheEmulatorJobsWriteTheDatFiles)
{
    make_sofs(3);
    ASSERT_TRUE(m_page->create_img());
    const std::string first = m_page->m_sof_files[0].fullpath;
    ASSERT_TRUE(m_page->create_icd_dat(first, PGMDQ_POF_CHECKER::sof_companion(first, "dat")));
    EXPECT_FALSE(fs::exists(PGMDQ_POF_CHECKER::sof_companion(first, "py")));
    fs::remove(PGMDQ_POF_CHECKER::sof_companion(first, "dat"));

    ASSERT_TRUE(m_page->create_icd_dat());
    ASSERT_NE(m_page->m_thread, nullptr);
    EXPECT_EQ(m_page->m_thread_count, 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(m_page->get_dat(i, 3)) << i;
    m_page->delete_threads();
    for (unsigned k = 0; k < 3; ++k)
    {
        EXPECT_TRUE(fs::exists(folder() + "auto_gen_dat" + std::to_string(k) + ".pl")) << k;
        EXPECT_TRUE(fs::is_empty(folder() + "auto_gen_dat" + std::to_string(k))) << "intermediate files left";
    }
    m_page->create_icd_rbf(PGMDQ_POF_CHECKER::sof_companion(first, "dat"));
    EXPECT_GT(fs::file_size(PGMDQ_POF_CHECKER::sof_companion(first, "icd.rbf")), 3000u);
    expect_no_password_anywhere();
}

// A wrong password ends the login: no image, no DAT file, nothing run.
TEST_F(PgmdqPofRemoteJobs, ARefusedPasswordRunsNothing)
{
    make_sofs(1);
    setenv("POF_STANDIN_EXPECTED_PASSWORD", "another", 1);
    EXPECT_FALSE(m_page->create_img());
    EXPECT_THAT(take_messages(), ElementsAre("POF Error: Found 0 image file(s)"));
    EXPECT_FALSE(m_page->create_icd_dat());
    unsetenv("POF_STANDIN_EXPECTED_PASSWORD");
    EXPECT_THAT(read_file(m_hosts->log()), Not(HasSubstr("ran:")));
}

// A host missing from the known-hosts file ends the login before any
// password is asked for.
TEST_F(PgmdqPofUnknownHosts, AnUnknownHostKeyEndsTheLoginBeforeThePassword)
{
    make_sofs(1);
    EXPECT_FALSE(m_page->create_img());
    EXPECT_THAT(take_messages(), ElementsAre("POF Error: Found 0 image file(s)"));
    const std::string sof = m_page->m_sof_files[0].fullpath;
    EXPECT_FALSE(m_page->create_icd_dat(sof, PGMDQ_POF_CHECKER::sof_companion(sof, "dat")));
    const std::string log = read_file(m_hosts->log());
    EXPECT_THAT(log, HasSubstr("pof-image-host\n"));
    EXPECT_THAT(log, HasSubstr("cb-emulator-host\n"));
    EXPECT_THAT(log, Not(HasSubstr("ran:")));
}

}  // namespace
