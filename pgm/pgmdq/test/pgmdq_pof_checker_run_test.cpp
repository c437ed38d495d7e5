// The cross-checker's check run end to end from the page's Check button,
// on SOF files that pgmfile makes, against the tests' hosts and emulator:
// a personal test (the batch emulator job over parallel connections) and a
// regression run over the dies of the ready families (one SOF file after
// another), some SOF files gzip-compressed. Every SOF file passes; a
// corrupted emulator frame fails with the difference files; afterwards each
// folder holds what the clean-ups keep, and the password is nowhere.
#include "pgmdq_pof_checker.h"

#include "genutil.h"
#include "pgmdq_pof_hosts.h"
#include "zentrel_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* const k_password = "pw-Harrier-17";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PgmdqPofRun : public ZENTREL_SIM_TEST
{
protected:
    PgmdqPofRun() : ZENTREL_SIM_TEST("pgmdq_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        m_settings.set("PGMDQ_POF_FIRST_SITE_SHARE_DIR", (m_dir / "first").string());
        m_settings.set("PGMDQ_POF_SECOND_SITE_SHARE_DIR", (m_dir / "second").string());
        m_settings.set("PGMDQ_POF_TEST_SHORT_DIR", "regression");
        m_hosts = std::make_unique<PGMDQ_POF_HOSTS>(m_settings, m_dir);
        zui_set_test_mode(true);
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
        QTest::keyClicks(m_page->m_username_edit, "tester");
        QTest::keyClicks(m_page->m_password_edit, k_password);
    }
    void TearDown() override
    {
        m_page.reset();
        zui_test_reset();
        zui_set_test_mode(false);
        m_hosts.reset();
        unsetenv("CB_EMULATOR_CORRUPT_FRAME");
        ZENTREL_SIM_TEST::TearDown();
    }
    // SOF files of the die in the folder; the odd ones gzip-compressed.
    std::vector<std::string> make_sofs(const fs::path& folder, const std::string& die, unsigned count)
    {
        fs::create_directories(folder);
        std::vector<std::string> paths;
        for (unsigned i = 0; i < count; ++i)
        {
            const std::string path = (folder / ("d" + std::to_string(i) + " $x.sof")).string();
            std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + die +
                                  " --seed " + std::to_string(i + 1) + " -o '" + path + "' >/dev/null";
            if (i % 2 == 1)
                command += " && gzip -c '" + path + "' > '" + path + ".gz' && mv '" + path + ".gz' '" + path + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            paths.push_back(path);
        }
        return paths;
    }
    void check()
    {
        m_page->on_clear_msg();
        QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_page->m_msg_list->count(); ++i)
            texts.push_back(m_page->m_msg_list->item(i)->text().toStdString());
        return texts;
    }
    static std::vector<std::string> names(const fs::path& folder)
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // What the clean-ups keep of each SOF file: it and its three RBFs.
    static std::vector<std::string> kept(const std::vector<std::string>& sofs)
    {
        std::vector<std::string> files;
        for (const std::string& sof : sofs)
        {
            const std::string name = fs::path(sof).filename().string(), stem = name.substr(0, name.size() - 3);
            files.insert(files.end(), {stem + "icd.rbf", stem + "pgm.icd.rbf", stem + "rbf", name});
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    void expect_no_password_anywhere() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        {
            if (!entry.is_regular_file())
                continue;
            EXPECT_THAT(read_file(entry.path()), Not(HasSubstr("Harrier"))) << entry.path();
        }
        for (const std::string& message : messages())
            EXPECT_THAT(message, Not(HasSubstr("Harrier")));
    }
    CFG_TEST_OVERRIDE m_settings;
    std::unique_ptr<PGMDQ_POF_HOSTS> m_hosts;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

// A personal test of nine SOF files (eight connections, the first with two
// files): every one passes. The checker works on copies in a die folder of
// its own, which keeps the SOF files and RBFs; the user's folder keeps what
// it held, an unrelated file and a folder included.
TEST_F(PgmdqPofRun, APersonalTestPassesEverySofFile)
{
    const fs::path mine = m_dir / "second/mine";
    const std::vector<std::string> sofs = make_sofs(mine, "OV1GXA", 9);
    std::ofstream(mine / "notes.txt") << "the user's";
    fs::create_directories(mine / "older designs");
    m_page->m_personal_check->click();
    m_page->m_dir_edit->setText("mine");
    check();
    std::vector<std::string> expected = {"Info: Found 9 image file(s)"};
    std::vector<std::string> copies;
    for (const std::string& sof : sofs)
    {
        copies.push_back((mine / "pof_check" / fs::path(sof).filename()).string());
        expected.push_back("Info: POF checking passed - " + copies.back());
    }
    EXPECT_THAT(messages(), ElementsAreArray(expected));
    std::vector<std::string> users = {"notes.txt", "older designs", "pof_check"};
    for (const std::string& sof : sofs)
        users.push_back(fs::path(sof).filename().string());
    std::sort(users.begin(), users.end());
    EXPECT_THAT(names(mine), ElementsAreArray(users));
    EXPECT_THAT(names(mine / "pof_check"), ElementsAreArray(kept(copies)));
    EXPECT_EQ(m_page->m_thread, nullptr);
    expect_no_password_anywhere();
}

// A frame the emulator corrupts fails each SOF file; with the debug box
// the difference files of that frame are kept beside it.
TEST_F(PgmdqPofRun, ACorruptedEmulatorFrameFailsWithTheDifferenceFiles)
{
    const std::vector<std::string> sofs = make_sofs(m_dir / "second/mine", "OV1GXA", 2);
    setenv("CB_EMULATOR_CORRUPT_FRAME", "5", 1);
    m_page->m_personal_check->click();
    m_page->m_dir_edit->setText("mine");
    m_page->m_debug_check->setChecked(true);
    check();
    std::vector<std::string> expected = {"Info: Found 2 image file(s)"};
    for (const std::string& sof : sofs)
        expected.push_back("POF Error: POF checking failed - " + (m_dir / "second/mine/pof_check" / fs::path(sof).filename()).string());
    EXPECT_THAT(messages(), ElementsAreArray(expected));
    std::vector<std::string> files = kept(sofs);
    for (const char* stem : {"d0 $x", "d1 $x"})
        files.insert(files.end(), {stem + std::string("_icdcore_5.rbf"), stem + std::string("_pgmcore_5.rbf")});
    std::sort(files.begin(), files.end());
    EXPECT_THAT(names(m_dir / "second/mine/pof_check"), ElementsAreArray(files));
    EXPECT_TRUE(m_page->m_send_button->isEnabled());
}

// The regression run walks the ready families' dies: each die folder's
// images made beside its SOF files, one emulator run per SOF file, every
// SOF file passed, the folder cleared down to what is kept.
TEST_F(PgmdqPofRun, ARegressionRunPassesEveryDie)
{
    const struct
    {
        const char* family;
        const char* name;
        const char* die;
    } dies[] = {{"ombrelv", "Ombrel V", "OV1GXA"}, {"dravelv", "Dravel V", "DV1GXA"}, {"brannock", "Brannock", "BR1PA"}};
    std::vector<std::string> expected = {"Warning: Skip Halcor V - not ready yet"};
    std::vector<std::vector<std::string>> sofs;
    for (const auto& d : dies)
    {
        const fs::path folder = m_dir / "second/regression" / d.family / d.die;
        sofs.push_back(make_sofs(folder, d.die, 2));
        std::ofstream(folder / "old.img") << "an image of an earlier run";
        expected.push_back(std::string("Info: Checking ") + d.name + " ...");
        expected.push_back("Info: Found 2 image file(s)");
        for (const std::string& sof : sofs.back())
            expected.push_back("Info: POF checking passed - " + sof);
    }
    check();
    EXPECT_THAT(messages(), ElementsAreArray(expected));
    for (size_t i = 0; i < std::size(dies); ++i)
        EXPECT_THAT(names(m_dir / "second/regression" / dies[i].family / dies[i].die), ElementsAreArray(kept(sofs[i])))
            << dies[i].die;
    expect_no_password_anywhere();
}

// A user name that is no plain word never reaches a script or ssh.
TEST_F(PgmdqPofRun, AUserNameThatIsNoPlainWordIsRefused)
{
    make_sofs(m_dir / "second/mine", "OV1GXA", 1);
    m_page->m_username_edit->setText("tester' -oProxyCommand=x");
    m_page->m_personal_check->click();
    m_page->m_dir_edit->setText("mine");
    check();
    EXPECT_THAT(messages(), Contains(HasSubstr("is refused: only letters, digits, '.', '_' and '-' are taken")));
    EXPECT_FALSE(fs::exists(m_hosts->log()));
}

}  // namespace
