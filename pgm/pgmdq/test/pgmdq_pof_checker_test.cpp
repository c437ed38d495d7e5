// The cross-checker page on real widgets: the enable rules and the skip
// boxes, the message list saved through the dialog and mailed to a local
// SMTP receiver, the family and die test tree on a temporary tree of two
// sites, the check run's walk, and the job runner on real threads with
// small scripts.
#include "pgmdq_pof_checker.h"

#include "genutil.h"
#include "pgmdq_pof_hosts.h"
#include "pgmdq_test_support.h"
#include "settings.h"
#include "threads.h"
#include "zentrel_test_folder.h"

#include <appframe.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gmock/gmock.h>

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* const password = "pw-Kestrel-93";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

QStringList items(const QComboBox* combo, QList<int>* data = nullptr)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
    {
        texts << combo->itemText(i);
        if (data)
            *data << combo->itemData(i).toInt();
    }
    return texts;
}

class PgmdqPofChecker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = zentrel_test_folder("pgmdq_");
        m_settings.set("PGMDQ_POF_FIRST_SITE_SHARE_DIR", (m_root / "first").string());
        m_settings.set("PGMDQ_POF_SECOND_SITE_SHARE_DIR", (m_root / "second").string() + "/");
        m_settings.set("PGMDQ_POF_TEST_SHORT_DIR", "regression");
        zui_set_test_mode(true);
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
        m_page->resize(900, 800);
        m_page->show();
    }
    void TearDown() override
    {
        m_page.reset();
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        zui_test_reset();
        zui_set_test_mode(false);
        fs::remove_all(m_root);
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_page->m_msg_list->count(); ++i)
            texts.push_back(m_page->m_msg_list->item(i)->text().toStdString());
        return texts;
    }
    // The second site's shared tree with the converters of the families given.
    std::string tree(std::initializer_list<const char*> converters)
    {
        const std::string root = (m_root / "second/regression/").string();
        fs::create_directories(root + "converters");
        for (const char* family : converters)
            std::ofstream(root + "converters/" + family + "_img_converter.exe") << "x";
        return root;
    }
    void fill_account()
    {
        QTest::keyClicks(m_page->m_username_edit, "tester");
        QTest::keyClicks(m_page->m_password_edit, password);
    }
    CFG_TEST_OVERRIDE m_settings;
    fs::path m_root;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

TEST_F(PgmdqPofChecker, CheckFollowsTheAccountAndTheRunChoice)
{
    EXPECT_FALSE(m_page->m_check_button->isEnabled());
    EXPECT_FALSE(m_page->m_personal_group->isEnabled());
    for (QPushButton* button : {m_page->m_clear_button, m_page->m_save_button, m_page->m_send_button})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(m_page->m_password_edit->echoMode(), QLineEdit::Password);
    const struct
    {
        const char *user, *pass;
        bool personal;
        const char* folder;
        bool check;
    } cases[] = {
        {"u", "p", false, "", true},  {"u", "p", true, "", false}, {"u", "p", true, "mine", true},
        {"", "p", false, "", false},  {"u", "", true, "mine", false},
    };
    for (const auto& c : cases)
    {
        if (m_page->m_personal_check->isChecked() != c.personal)
            m_page->m_personal_check->click();
        m_page->m_dir_edit->setText(c.folder);
        m_page->m_username_edit->setText(c.user);
        m_page->m_password_edit->setText(c.pass);
        EXPECT_EQ(m_page->m_check_button->isEnabled(), c.check) << c.user << c.pass << c.personal << c.folder;
        EXPECT_EQ(m_page->m_personal_group->isEnabled(), c.personal);
        EXPECT_EQ(m_page->m_regression_run, !c.personal);
    }
}

// The skip boxes as the Part walks them: ICD RBF ticks and locks DAT and
// IMG; clearing it frees DAT, still ticked, with IMG still locked; clearing
// DAT frees IMG, still ticked.
TEST_F(PgmdqPofChecker, SkipBoxesKeepEachOtherConsistent)
{
    m_page->m_personal_check->click();
    auto state = [this] {
        std::string s;
        for (QCheckBox* box : {m_page->m_skip_img_check, m_page->m_skip_dat_check, m_page->m_skip_icd_rbf_check})
            s += std::string(box->isChecked() ? "x" : "-") + (box->isEnabled() ? "e" : "d") + " ";
        return s;
    };
    m_page->m_skip_icd_rbf_check->click();
    EXPECT_EQ(state(), "xd xd xe ");
    m_page->m_skip_icd_rbf_check->click();
    EXPECT_EQ(state(), "xd xe -e ");
    m_page->m_skip_dat_check->click();
    EXPECT_EQ(state(), "xe -e -e ");
}

// Prefixes and icons of the four types; a POF error enables Send; Save
// writes the lines with their prefixes; Clear empties the list.
TEST_F(PgmdqPofChecker, MessagesSaveAndClear)
{
    m_page->update_msg(PGMDQ_MSG_INFO, "one");
    EXPECT_FALSE(m_page->m_send_button->isEnabled());
    EXPECT_TRUE(m_page->m_save_button->isEnabled());
    m_page->update_msg(PGMDQ_MSG_WARNING, "two");
    m_page->update_msg(PGMDQ_MSG_POF_ERROR, "three");
    EXPECT_TRUE(m_page->m_send_button->isEnabled());
    for (int type = 0; type < 3; ++type)
    {
        const int row = type == 2 ? 2 : type;
        const int kind = type == 2 ? PGMDQ_MSG_POF_ERROR : type;
        EXPECT_EQ(m_page->m_msg_list->item(row)->icon().cacheKey(), PGMDQ_MSG_TYPE_ICON(kind).cacheKey());
    }
    EXPECT_EQ(messages(), (std::vector<std::string>{PGMDQ_MSG_TYPE_STRING[0].toStdString() + "one",
                                                    PGMDQ_MSG_TYPE_STRING[1].toStdString() + "two",
                                                    "POF Error: three"}));
    // A name typed with ".TXT" is kept: "x.txt" would be another file.
    for (const auto& [typed, written] : {std::pair{"msgs", "msgs.txt"}, std::pair{"NOTES.TXT", "NOTES.TXT"}})
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 60000);
        const std::string saved = (m_root / typed).string();
        vfcq_test_on_next_modal([saved](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Save Message");
            dialog->selectFile(QString::fromStdString(saved));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(m_page->m_save_button, Qt::LeftButton);
        EXPECT_EQ(lines_of(m_root / written), messages()) << typed;
        EXPECT_EQ(read_file(m_root / written).back(), '\n');
    }
    QTest::mouseClick(m_page->m_clear_button, Qt::LeftButton);
    EXPECT_EQ(m_page->m_msg_list->count(), 0);
    for (QPushButton* button : {m_page->m_clear_button, m_page->m_save_button, m_page->m_send_button})
        EXPECT_FALSE(button->isEnabled());
}

// Send after a POF error mails the lines to the local receiver; texts that
// Perl would run arrive as text and run nothing; the password shows
// nowhere.
TEST_F(PgmdqPofChecker, SendMailsTheLinesAsText)
{
    fill_account();
    const std::string hostile[] = {"\"; system(\"touch pwned\"); \"", "@{[ 1 ]}"};
    m_page->update_msg(PGMDQ_MSG_POF_ERROR, "frame 3 differs");
    for (const std::string& text : hostile)
        m_page->update_msg(PGMDQ_MSG_INFO, text);

    const fs::path transcript = m_root / "received.txt";
    const std::string command = "cd " + thr_quote_argument(m_root.string()) + " && /usr/bin/python3 " +
                                thr_quote_argument(std::string(ZENTREL_SOURCE_DIR) + "/pgm/common/test/smtp_receiver.py") +
                                " " + thr_quote_argument(transcript.string());
    FILE* receiver = popen(command.c_str(), "r");
    ASSERT_NE(receiver, nullptr);
    char port[32] = {};
    ASSERT_NE(std::fgets(port, sizeof(port), receiver), nullptr);
    m_settings.set("PGM_COMMON_REPORT_MAIL_ADDRESSES", "0");
    m_settings.set("PGM_COMMON_REPORT_MAIL_PERL", "/usr/bin/perl");
    m_settings.set("PGM_COMMON_REPORT_MAIL_RELAY", "127.0.0.1:" + std::string(port, std::strcspn(port, "\n")));
    const fs::path cwd = fs::current_path();
    fs::current_path(m_root);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    QTest::mouseClick(m_page->m_send_button, Qt::LeftButton);
    fs::current_path(cwd);
    EXPECT_EQ(pclose(receiver), 0);

    const std::string received = read_file(transcript);
    EXPECT_THAT(received, HasSubstr("Subject: POF Checker notification\n"));
    for (const std::string& line : messages())
        EXPECT_THAT(received, HasSubstr(line + "\n"));
    EXPECT_FALSE(fs::exists(m_root / "pwned"));
    EXPECT_FALSE(m_page->m_send_button->isEnabled());
    EXPECT_TRUE(m_page->m_clear_button->isEnabled());
    EXPECT_THAT(received, Not(HasSubstr(password)));
    for (const MSG_CAPTURED& message : capture.messages())
        EXPECT_THAT(message.text, Not(HasSubstr(password)));
}

TEST_F(PgmdqPofChecker, SelectorsOfFamiliesAndDies)
{
    QList<int> data;
    EXPECT_EQ(items(m_page->m_family_combo, &data), (QStringList{"Ombrel V", "Dravel V", "Brannock"}));
    EXPECT_EQ(data, (QList<int>{1, 2, 3}));
    data.clear();
    EXPECT_EQ(items(m_page->m_die_combo, &data), (QStringList{"OV1GXA", "OV2GXB", "OV3GTA", "OV4GTB"}));
    EXPECT_EQ(data, (QList<int>{6, 7, 8, 9}));
    m_page->m_family_combo->setCurrentIndex(2);
    data.clear();
    EXPECT_EQ(items(m_page->m_die_combo, &data).size(), 3);
    EXPECT_EQ(data, (QList<int>{15, 16, 17}));
    EXPECT_EQ(m_page->get_index(true), 3u);
    EXPECT_EQ(m_page->get_index(false), 15u);
    m_page->m_die_combo->clear();
    EXPECT_EQ(m_page->get_index(false), 0u);
}

// The site box: the label at once, the trees at the next run.
TEST_F(PgmdqPofChecker, SiteChoiceAndTestFolders)
{
    m_page->m_personal_check->click();  // the site box lies in the personal group
    EXPECT_EQ(m_page->m_location_label->text().toStdString(), "Test location: " + (m_root / "second").string() + "/");
    m_page->m_site_check->click();
    EXPECT_EQ(m_page->m_location_label->text().toStdString(), "Test location: " + (m_root / "first").string() + "/");
    EXPECT_EQ(m_page->get_test_dir(), (m_root / "first").string() + "/regression/");
    m_page->m_site_check->click();

    tree({"ombrelv"});
    fs::create_directories(m_root / "second/x");
    for (const char* folder : {"x", "x/"})
    {
        m_page->m_dir_edit->setText(folder);
        EXPECT_TRUE(m_page->get_current_dir()) << folder;
        EXPECT_EQ(m_page->m_current_path, (m_root / "second/x").string() + "/");
        EXPECT_EQ(m_page->m_die_path, m_page->m_current_path);
        EXPECT_EQ(m_page->m_family_index, 1u);
        EXPECT_EQ(m_page->m_die_index, 6u);
    }

    const struct
    {
        const char *current, *die_path;
    } dies[] = {{"C:\\t", "C:\\t\\f\\d\\"}, {"/r/t", "/r/t/f/d/"}, {"/r/t/", "/r/t/f/d/"}};
    for (const auto& c : dies)
    {
        m_page->m_current_path = c.current;
        EXPECT_FALSE(m_page->check_die_dir("f", "d"));
        EXPECT_EQ(m_page->m_die_path, c.die_path);
        EXPECT_EQ(m_page->m_missing_path, c.die_path);
    }
    const struct
    {
        const char* path;
        bool to_slash;
        const char* result;
    } separators[] = {{"a\\b", true, "a/b/"}, {"a/b/", false, "a\\b\\"}, {"", true, "/"}, {"", false, "\\"}};
    for (const auto& c : separators)
        EXPECT_EQ(PGMDQ_POF_CHECKER::standardize_dir_seperator(c.path, c.to_slash), c.result) << c.path;
}

// A folder that cannot be settled ends the run before any step: a missing
// tree, a missing personal folder, one that climbs out with ".." or starts
// at the root or names the share root itself (the run empties the folder
// under test), a missing converter.
TEST_F(PgmdqPofChecker, TestFolderThatCannotBeSettled)
{
    fill_account();
    const std::string second = (m_root / "second").string() + "/";
    QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
    EXPECT_THAT(messages(), ElementsAre("Error: Fail to get test directory " + second + "regression/"));

    m_page->m_personal_check->click();
    const struct
    {
        const char* folder;
        bool converter;
        std::string last;
    } cases[] = {
        {"absent", true, "Error: Fail to get test directory " + second + "absent/"},
        {"../escape", true, "Error: Fail to get test directory " + second + "../escape/"},
        {"/etc", true, "Error: Fail to get test directory " + second + "/etc/"},
        {".", true, "Error: Fail to get test directory " + second + "./"},
        {"./", true, "Error: Fail to get test directory " + second + "./"},
        {"mine", false, "Error: Fail to get test directory " + second + "mine/"},
    };
    fs::create_directories(m_root / "second/mine");
    for (const auto& c : cases)
    {
        fs::remove_all(m_root / "second/regression");
        if (c.converter)
            tree({"ombrelv"});
        m_page->on_clear_msg();
        m_page->m_dir_edit->setText(c.folder);
        QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
        const std::vector<std::string> shown = messages();
        ASSERT_FALSE(shown.empty()) << c.folder;
        EXPECT_EQ(shown.back(), c.last);
        if (!c.converter)
        {
            EXPECT_EQ(shown.front(), "Error: Image converter executable of Ombrel V is missing (" + second +
                                         "regression/converters/ombrelv_img_converter.exe)");
        }
    }
}

// The regression walk: Halcor V skipped as not ready, each ready family
// announced and its dies taken in table order; a missing die folder ends
// that die only; a present one goes on to the SOF discovery, which
// finds none in an empty die folder.
TEST_F(PgmdqPofChecker, RegressionWalk)
{
    const std::string root = tree({"ombrelv", "dravelv"});
    fs::create_directories(root + "ombrelv/OV2GXB");
    fs::create_directories(root + "brannock/BR1PA");
    fill_account();
    QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
    const std::vector<std::string> shown = messages();
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown[0], PGMDQ_MSG_TYPE_STRING[1].toStdString() + "Skip Halcor V - not ready yet");
    EXPECT_EQ(shown[1], PGMDQ_MSG_TYPE_STRING[0].toStdString() + "Checking Ombrel V ...");
    EXPECT_EQ(shown[2], "Error: File directory of OV1GXA is missing (" + root + "ombrelv/OV1GXA/)");
    EXPECT_EQ(shown[3], "Error: Can't detect any sof in directory " + root + "ombrelv/OV2GXB/");
    EXPECT_EQ(shown[4], "Error: File directory of OV3GTA is missing (" + root + "ombrelv/OV3GTA/)");
    EXPECT_THAT(shown, Contains(PGMDQ_MSG_TYPE_STRING[0].toStdString() + "Checking Dravel V ..."));
    EXPECT_THAT(shown, Contains(HasSubstr("Image converter executable of Brannock is missing")));
    EXPECT_EQ(m_page->m_thread, nullptr);
    vfcq_test_screenshot(m_page.get(), "messages");
}

// A die list without a ready die of the family ends its walk with an
// error the user can act on.
TEST_F(PgmdqPofChecker, AFamilyWithoutAReadyDieIsTold)
{
    const fs::path dies = m_root / "dies.txt";
    std::ofstream(dies) << "ombrelv OVA1 /e/a 0\n";
    m_settings.set("PGMDQ_POF_DIE_FILE", dies.string());
    pgmdq_pof_test_reload_die_list();
    m_page->m_current_path = tree({"ombrelv"});
    m_page->m_family_index = 1;
    EXPECT_FALSE(m_page->check_family_pof("OMBRELV"));
    EXPECT_EQ(messages().back(), "Error: No die of OMBRELV is ready in the die list");
    m_settings.remove("PGMDQ_POF_DIE_FILE");
    pgmdq_pof_test_reload_die_list();
}

// Dies not ready are told and never taken up; a family's redundancy file
// is looked for in the chosen tree and named for the second site's tree.
TEST_F(PgmdqPofChecker, NotReadyDiesAndRedundancyFiles)
{
    const fs::path dies = m_root / "dies.txt";
    std::ofstream(dies) << "ombrelv OVA1 /e/a 0\nombrelv OVB2 /e/b 1\nhalcorv HVC3 /e/c 1\n";
    m_settings.set("PGMDQ_POF_DIE_FILE", dies.string());
    pgmdq_pof_test_reload_die_list();
    const std::string root = tree({"ombrelv"});
    m_page->m_current_path = root;
    m_page->m_family_index = 1;
    m_page->check_family_pof("OMBRELV");
    EXPECT_EQ(messages().front(), PGMDQ_MSG_TYPE_STRING[1].toStdString() + "Skip OVA1 - not ready yet");
    EXPECT_EQ(m_page->m_die_index, 1u);

    m_page->m_personal_check->click();
    m_page->m_site_check->click();
    m_page->m_family_index = 0;
    m_page->m_die_index = 2;
    EXPECT_FALSE(m_page->check_rif());
    const std::string first = (m_root / "first/regression/halcorv/HVC3/HVC3.rif").string();
    EXPECT_EQ(messages().back(), "Error: Redundancy file of HVC3 is missing (" + first + ")");
    EXPECT_EQ(m_page->m_remote_rif_path, (m_root / "second/regression/halcorv/HVC3/HVC3.rif").string());
    fs::create_directories(fs::path(first).parent_path());
    std::ofstream(first) << "r";
    EXPECT_TRUE(m_page->check_rif());

    m_settings.remove("PGMDQ_POF_DIE_FILE");
    pgmdq_pof_test_reload_die_list();
}

// A die file that is no readable file (a FIFO, a folder, a missing name)
// gives no dies instead of holding the window; a truncated last row is
// left out, the rows before it kept; a row whose family or part code is no
// plain folder name (the run empties the die folder) is left out.
TEST_F(PgmdqPofChecker, BrokenAndHostileDieFiles)
{
    const fs::path fifo = m_root / "dies fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path truncated = m_root / "truncated.txt";
    std::ofstream(truncated) << "ombrelv OVA1 /e/a 1\nombrelv OVB2 /e/b";
    const fs::path hostile = m_root / "hostile.txt";
    std::ofstream(hostile) << "ombrelv .. /e/a 1\nombrelv ../../x /e/b 1\nombrelv OV/X /e/c 1\n"
                              "../ombrelv OVC3 /e/d 1\nombrelv . /e/e 1\nombrelv OVD4 /e/f 1\n";
    const struct
    {
        fs::path file;
        std::vector<std::string> dies;
    } cases[] = {
        {fifo, {}}, {m_root, {}}, {m_root / "absent.txt", {}}, {truncated, {"OVA1"}}, {hostile, {"OVD4"}},
    };
    for (const auto& c : cases)
    {
        m_settings.set("PGMDQ_POF_DIE_FILE", c.file.string());
        pgmdq_pof_test_reload_die_list();
        std::vector<std::string> dies;
        for (const PGMDQ_POF_DIE& row : pgmdq_pof_die_list())
            if (!row.die.empty())
                dies.push_back(row.die);
        EXPECT_EQ(dies, c.dies) << c.file;
        EXPECT_TRUE(pgmdq_pof_die_list().back().die.empty()) << c.file;
    }
    m_settings.remove("PGMDQ_POF_DIE_FILE");
    pgmdq_pof_test_reload_die_list();
}

// The recursive personal test: one pass per sub-folder, dot folders left
// out, in name order without regard to case; without sub-folders one pass
// over the folder itself.
TEST_F(PgmdqPofChecker, RecursivePersonalPasses)
{
    tree({"ombrelv"});
    const fs::path mine = m_root / "second/mine";
    for (const char* name : {"b", "A", ".hidden", "c"})
    {
        fs::create_directories(mine / name);
        std::ofstream(mine / name / "x.sof") << "s";
    }
    std::ofstream(mine / "file.sof") << "s";
    // A link to a folder outside the share gets no pass: the pass would
    // empty that folder.
    fs::create_directories(m_root / "elsewhere");
    std::ofstream(m_root / "elsewhere" / "keep.txt") << "mine";
    fs::create_directory_symlink(m_root / "elsewhere", mine / "B_link");
    m_settings.set("PGMDQ_RECURSIVE_PERSONEL_TEST", "1");
    const PGMDQ_POF_HOSTS hosts(m_settings, m_root);
    m_page->on_change_family();
    fill_account();
    m_page->m_personal_check->click();
    m_page->m_dir_edit->setText("mine");
    // Each pass has the image host run the image script of its folder.
    auto passes = [&hosts] {
        std::vector<std::string> folders;
        std::ifstream log(hosts.log());
        for (std::string line; std::getline(log, line);)
            if (line.rfind("ran: 'perl' ", 0) == 0)
                folders.push_back(line.substr(12));
        std::ofstream(hosts.log(), std::ios::trunc);
        return folders;
    };
    QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
    EXPECT_THAT(passes(), ElementsAre("'S:/data/mine/A/pof_check/auto_gen_img.pl'",
                                      "'S:/data/mine/b/pof_check/auto_gen_img.pl'",
                                      "'S:/data/mine/c/pof_check/auto_gen_img.pl'"));
    const std::string base = mine.string() + "/";
    EXPECT_EQ(m_page->m_current_path, base + "c/");
    EXPECT_TRUE(fs::exists(m_root / "elsewhere" / "keep.txt"));

    m_page->on_clear_msg();
    // A second run makes a die folder of its own; the first one's is no pass.
    m_page->m_dir_edit->setText("mine/A");
    QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
    EXPECT_THAT(passes(), ElementsAre("'S:/data/mine/A/pof_check_2/auto_gen_img.pl'"));
}

// ---------------------------------------------------------------- die folder files

// A die folder of its own, with perl on the PATH logging the scripts it is
// given before it runs them.
class PgmdqPofFiles : public PgmdqPofChecker
{
protected:
    void SetUp() override
    {
        PgmdqPofChecker::SetUp();
        m_die = (m_root / "die").string() + "/";
        fs::create_directories(m_die);
        m_page->m_current_path = m_page->m_die_path = m_die;
        const fs::path bin = m_root / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "perl") << "#!/bin/sh\nbasename \"$1\" >> \"" << (m_root / "perl.log").string()
                                    << "\"\nexec /usr/bin/perl \"$@\"\n";
        fs::permissions(bin / "perl", fs::perms::owner_all);
        m_path = getenv("PATH");
        setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        PgmdqPofChecker::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_die + name, std::ios::binary) << bytes;
    }
    // name holding text, compressed by gzip.
    void write_compressed(const std::string& name, const std::string& text) const
    {
        const fs::path plain = m_root / "plain", packed = m_root / "plain.gz";
        std::ofstream(plain, std::ios::binary) << text;
        ASSERT_EQ(std::system(("gzip -f '" + plain.string() + "'").c_str()), 0);
        fs::rename(packed, m_die + name);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_die))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> sof_names() const
    {
        std::vector<std::string> found;
        for (const PGMDQ_SOF_FILE& sof : m_page->m_sof_files)
        {
            EXPECT_EQ(sof.fullpath, m_die + sof.name);
            found.push_back(sof.name);
        }
        return found;
    }
    std::string m_die, m_path;
};

// Name order of the listing, files only, any case of the ending; the
// compressed ones restored in place (names with blanks, quotes and a dollar
// stay one argument); three magic bytes alone are no gzip stream, and a
// stream that does not decompress leaves its file as it was.
TEST_F(PgmdqPofFiles, SofDiscoveryRestoresCompressedFiles)
{
    const std::string odd = "it's a $HOME \"x\".sof";
    write_compressed(odd, "design one");
    write_compressed("b.sof", "design two");
    write("A.SOF", "plain");
    write("three.sof", "\x1f\x8b\x08");
    write("broken.sof", std::string("\x1f\x8b\x08\x00", 4));
    write("notes.txt", "n");
    fs::create_directories(m_die + "folder.sof");
    EXPECT_TRUE(m_page->check_sof());
    EXPECT_THAT(sof_names(), ElementsAre("A.SOF", "b.sof", "broken.sof", odd, "three.sof"));
    EXPECT_EQ(m_page->m_sof_size, 5u);
    EXPECT_EQ(read_file(m_die + odd), "design one");
    EXPECT_EQ(read_file(m_die + "b.sof"), "design two");
    EXPECT_EQ(read_file(m_die + "three.sof"), "\x1f\x8b\x08");
    EXPECT_EQ(read_file(m_die + "broken.sof"), std::string("\x1f\x8b\x08\x00", 4));
    EXPECT_THAT(lines_of(m_root / "perl.log"), ElementsAre("auto_unzipped.pl"));
    EXPECT_THAT(names(), ElementsAre("A.SOF", "b.sof", "broken.sof", "folder.sof", odd, "notes.txt", "three.sof"));
}

TEST_F(PgmdqPofFiles, SofDiscoveryWithoutCompressedOrAnyFiles)
{
    write("a.sof", "plain");
    EXPECT_TRUE(m_page->check_sof());
    EXPECT_FALSE(fs::exists(m_root / "perl.log"));
    EXPECT_FALSE(fs::exists(m_die + "auto_unzipped.pl"));

    fs::remove(m_die + "a.sof");
    EXPECT_FALSE(m_page->check_sof());
    EXPECT_EQ(m_page->m_sof_size, 0u);
    EXPECT_TRUE(m_page->m_sof_files.empty());
    EXPECT_THAT(messages(), ElementsAre("Error: Can't detect any sof in directory " + m_die));
}

// Up to 100 compressed files: one Perl process; above: pieces of 100 run
// side by side, and the restores as parallel lists.
TEST_F(PgmdqPofFiles, ManyCompressedFilesAreSplit)
{
    const struct
    {
        unsigned files;
        std::vector<std::string> scripts;
    } cases[] = {{100, {"auto_unzipped.pl"}}, {101, {"auto_unzipped0.pl", "auto_unzipped1.pl"}}};
    for (const auto& c : cases)
    {
        fs::remove(m_root / "perl.log");
        for (unsigned i = 0; i < c.files; ++i)
            write_compressed("d" + std::to_string(1000 + i) + ".sof", "design " + std::to_string(i));
        EXPECT_TRUE(m_page->check_sof());
        std::vector<std::string> ran = lines_of(m_root / "perl.log");
        std::sort(ran.begin(), ran.end());
        EXPECT_EQ(ran, c.scripts) << c.files;
        for (unsigned i = 0; i < c.files; ++i)
            EXPECT_EQ(read_file(m_die + "d" + std::to_string(1000 + i) + ".sof"), "design " + std::to_string(i)) << i;
        EXPECT_EQ(names().size(), c.files) << "no script or .tmp file left";
        EXPECT_EQ(m_page->m_thread, nullptr);
    }
}

// The three clean-ups on their tables of what stays.
TEST_F(PgmdqPofFiles, CleanUpsKeepWhatTheirRulesKeep)
{
    const std::string die = pgmdq_pof_die_list()[m_page->m_die_index].die;
    for (const std::string& name : {std::string("a.sof"), std::string("B.SOF"), die + ".RIF", std::string("a.rbf"),
                                    std::string("a.img"), std::string("notes.txt"), std::string(".keep")})
        write(name, "x");
    fs::create_directories(m_die + "old/deeper");
    write("old/deeper/f", "x");
    m_page->prepare_sof_memory(2);
    m_page->m_sof_files[0] = {m_die + "a.sof", "a.sof"};
    m_page->m_sof_files[1] = {m_die + "b.sof", "B.SOF"};  // compared without regard to case
    EXPECT_TRUE(m_page->delete_others());
    EXPECT_THAT(names(), ElementsAre(".keep", "B.SOF", die + ".RIF", "a.sof"));

    m_page->m_sof_size = 3;
    EXPECT_EQ(internal_error_of([&] { m_page->delete_others(); }), "match == m_sof_size @PGMDQ");

    const struct
    {
        bool skip_dat;
        std::vector<std::string> left;
    } pre[] = {{false, {"a.sof", "c.txt"}}, {true, {"a.DAT", "a.sof", "c.txt"}}};
    for (const auto& c : pre)
    {
        fs::remove_all(m_die);
        fs::create_directories(m_die);
        for (const char* name : {"a.sof", "a.DAT", "a.cram", "a.redfuses", "a.hlc4_debug", "a.hlc4_info",
                                 "a.option_bits_out", "a.cff", "c.txt"})
            write(name, "x");
        m_page->m_skip_dat = c.skip_dat;
        m_page->pre_delete_others();
        EXPECT_EQ(names(), c.left) << c.skip_dat;
    }

    const struct
    {
        bool skip;
        std::vector<std::string> left;
    } except[] = {{false, {"a.icd.rbf", "a.pgm.icd.rbf", "a.rbf", "a.sof", "sub"}},
                  {true, {"a.dat", "a.icd.rbf", "a.img", "a.pgm.icd.rbf", "a.rbf", "a.sof", "sub"}}};
    for (const auto& c : except)
    {
        fs::remove_all(m_die);
        fs::create_directories(m_die + "sub");
        for (const char* name : {"a.sof", "a.rbf", "a.icd.rbf", "a.pgm.icd.rbf", "a.img", "a.dat", "a.cram"})
            write(name, "x");
        m_page->m_skip_img = m_page->m_skip_dat = c.skip;
        m_page->delete_others_except();
        EXPECT_EQ(names(), c.left) << c.skip;
    }
    EXPECT_TRUE(m_page->rm_rf_file(m_die + "not-there"));
}

// A personal test goes past the SOF discovery and the clean-up to the image
// job: its die folder holds the restored copies of the SOF files alone, and
// the user's folder keeps everything it held, the compressed file as it was.
TEST_F(PgmdqPofFiles, PersonalTestReachesTheImageJob)
{
    tree({"ombrelv"});
    const fs::path mine = m_root / "second/mine";
    fs::create_directories(mine / "old");
    m_die = mine.string() + "/";
    write_compressed("x.sof", "design");
    write("x.rbf", "stale");
    const PGMDQ_POF_HOSTS hosts(m_settings, m_root);
    m_page->on_change_family();
    fill_account();
    m_page->m_personal_check->click();
    m_page->m_dir_edit->setText("mine");
    QTest::mouseClick(m_page->m_check_button, Qt::LeftButton);
    // The converter takes no image of a file that is no SRAM object file.
    EXPECT_THAT(messages(), ElementsAre("POF Error: Found 0 image file(s)"));
    const std::string compressed = read_file(m_die + "x.sof");
    EXPECT_THAT(names(), ElementsAre("old", "pof_check", "x.rbf", "x.sof"));
    EXPECT_EQ(read_file(m_die + "x.rbf"), "stale");
    m_die += "pof_check/";
    EXPECT_THAT(names(), ElementsAre("auto_gen_img.pl", "x.sof"));
    EXPECT_EQ(read_file(m_die + "x.sof"), "design");
    EXPECT_NE(compressed, "design");
}

// ---------------------------------------------------------------- job runner

class PgmdqPofJobs : public PgmdqPofChecker
{
protected:
    void SetUp() override
    {
        PgmdqPofChecker::SetUp();
        gen_clock_use_virtual(true);
    }
    void TearDown() override
    {
        gen_clock_use_virtual(false);
        PgmdqPofChecker::TearDown();
    }
    // A command that appends its word to the log.
    PGMDQ_COMMAND append(const std::string& word) const
    {
        return {"/bin/sh", "-c", "echo \"$0\" >> \"$1\"", word, (m_root / "log.txt").string()};
    }
};

TEST_F(PgmdqPofJobs, CommandsDealtOverWorkers)
{
    std::vector<PGMDQ_COMMAND> commands;
    for (int i = 0; i < 5; ++i)
        commands.push_back(append(std::to_string(i)));
    m_page->run_thread_cmd(commands, 2);
    const std::vector<std::string> log = lines_of(m_root / "log.txt");
    ASSERT_EQ(log.size(), 5u);
    auto at = [&](const char* word) { return std::find(log.begin(), log.end(), word) - log.begin(); };
    // Each worker runs its commands one after the other: 0, 2, 4 and 1, 3.
    EXPECT_LT(at("0"), at("2"));
    EXPECT_LT(at("2"), at("4"));
    EXPECT_LT(at("1"), at("3"));
    EXPECT_EQ(m_page->m_thread, nullptr);
    EXPECT_EQ(internal_error_of([&] { m_page->run_thread_cmd(commands, 1); }), "count > 1 @PGMDQ");
}

// The splitter: keyword lines dealt in turn, the others in every piece;
// piece names; the script removed; lines of any length whole.
TEST_F(PgmdqPofJobs, ScriptCutIntoPieces)
{
    const std::string long_line(2000, 'y');
    const fs::path script = m_root / "job.py";
    std::ofstream(script) << "a\nbx\nc\ndx\nex\n" << long_line << "\n";
    m_page->run_thread_pl(script.string(), ".py", "python3", "x", 2, 0, false, false);
    EXPECT_THAT(lines_of(m_root / "job0.py"), ElementsAre("a", "bx", "c", "ex", long_line));
    EXPECT_THAT(lines_of(m_root / "job1.py"), ElementsAre("a", "c", "dx", long_line));
    EXPECT_FALSE(fs::exists(script));
    EXPECT_EQ(m_page->m_thread, nullptr);

    std::ofstream(script) << "z\n";
    m_page->run_thread_pl(script.string(), ".py", "python3", "x", 3, 0, false, false);
    for (const char* name : {"job0.py", "job1.py", "job2.py"})
        EXPECT_TRUE(fs::exists(m_root / name)) << name;
}

// Run and wait: every piece run by the interpreter, the pieces and the
// workers gone afterwards; run without wait: the workers left in m_thread.
TEST_F(PgmdqPofJobs, PiecesRunOnWorkers)
{
    const fs::path script = m_root / "job.sh";
    const std::string log = (m_root / "log.txt").string();
    for (bool wait : {true, false})
    {
        fs::remove(log);
        std::ofstream(script) << "echo run" << " x >> " << log << "\necho run y >> " << log << "\n";
        m_page->run_thread_pl(script.string(), ".sh", "/bin/sh", "run", 2, 0, true, wait);
        if (wait)
        {
            EXPECT_EQ(m_page->m_thread, nullptr);
            EXPECT_FALSE(fs::exists(m_root / "job0.sh"));
        }
        else
        {
            ASSERT_NE(m_page->m_thread, nullptr);
            EXPECT_EQ(m_page->m_thread[1].m_script, (m_root / "job1.sh").string());
            EXPECT_EQ(m_page->m_thread[0].m_cmd, (PGMDQ_COMMAND{"/bin/sh", (m_root / "job0.sh").string()}));
            m_page->delete_threads();
        }
        std::vector<std::string> ran = lines_of(log);
        std::sort(ran.begin(), ran.end());
        EXPECT_THAT(ran, ElementsAre("run x", "run y"));
        EXPECT_FALSE(fs::exists(script));
    }
    std::ofstream(script) << "x\n";
    m_page->run_thread_pl(script.string(), ".sh", "/bin/sh", "x", 2, 0, true, false);
    EXPECT_EQ(internal_error_of([&] { m_page->run_thread_pl(script.string(), ".sh", "/bin/sh", "x", 2, 0, true, true); }),
              "m_thread == NULL @PGMDQ");
    m_page->delete_threads();
}

// A command that ends at once, on the virtual clock, with an expected time
// of 100 s: run three times with both debug lines; with 0: once.
TEST_F(PgmdqPofJobs, ShortRunsAreRetried)
{
    const struct
    {
        uint32_t expected;
        size_t runs;
    } cases[] = {{100, 3}, {0, 1}};
    for (const auto& c : cases)
    {
        fs::remove(m_root / "log.txt");
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        PGMWQ_POF_CHECKER_THREAD worker;
        worker.m_index = 4;
        worker.m_type = 1;
        worker.m_expected_time = c.expected;
        worker.m_cmd = append("run");
        worker.m_started = true;
        worker.start();
        // Waited for without the runner's poll, whose sleeps would move the
        // virtual clock on while the command runs.
        worker.wait();
        PGMDQ_POF_CHECKER::wait_for_threads(&worker, 1);
        EXPECT_EQ(lines_of(m_root / "log.txt").size(), c.runs) << c.expected;
        const std::vector<std::string> debug = capture.texts(MSG_KIND_DEBUG);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "Thread 4 trying once"), c.runs == 3 ? 1 : 0);
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "Thread 4 trying twice"), c.runs == 3 ? 1 : 0);
        EXPECT_FALSE(worker.m_started);
    }
}

TEST_F(PgmdqPofJobs, ThreadFolders)
{
    m_page->m_current_path = m_root.string() + "/";
    const struct
    {
        uint32_t sofs;
        unsigned folders;
    } cases[] = {{1, 1}, {12, 8}};
    for (const auto& c : cases)
    {
        fs::create_directories(m_root / "auto_gen_dat0/old");
        m_page->m_sof_size = c.sofs;
        EXPECT_TRUE(m_page->move_img(false));
        for (unsigned j = 0; j < 9; ++j)
            EXPECT_EQ(fs::is_directory(m_root / ("auto_gen_dat" + std::to_string(j))), j < c.folders) << j;
        EXPECT_FALSE(fs::exists(m_root / "auto_gen_dat0/old"));
    }
}

}  // namespace

// The wait for the batch job's DAT files on the virtual clock: entry i
// watches worker i mod threads; a DAT file that is there ends the wait at
// once, a watched worker that has ended after one poll, and a worker that
// never ends after 600 s.
TEST_F(PgmdqPofJobs, DatFilesAreWaitedForOnTheirWorker)
{
    const std::vector<PGMDQ_COMMAND> nothing = {{"/bin/true"}};
    const struct
    {
        unsigned index;
        bool dat;
        bool found;
        time_t low, high;  // the virtual seconds the wait takes
    } cases[] = {
        {9, true, true, 0, 0},      // present: no poll
        {9, false, false, 2, 2},    // worker 1 has ended without it
        {8, false, false, 600, 602} // worker 0 never ends
    };
    m_page->prepare_sof_memory(10);
    for (unsigned i = 0; i < 10; ++i)
        m_page->m_sof_files[i].fullpath = (m_root / ("d" + std::to_string(i) + ".sof")).string();
    m_page->m_thread = new PGMWQ_POF_CHECKER_THREAD[8];
    m_page->m_thread_count = 8;
    PGMWQ_POF_CHECKER_THREAD& ended = m_page->m_thread[1];
    ended.m_type = 2;
    ended.m_cmd_vector = &nothing;
    ended.start();
    ended.wait();
    for (const auto& c : cases)
    {
        const fs::path dat = m_root / ("d" + std::to_string(c.index) + ".dat");
        fs::remove(dat);
        if (c.dat)
            std::ofstream(dat) << "0000\n";
        const time_t start = gen_get_seconds();
        EXPECT_EQ(m_page->get_dat(c.index, 8), c.found) << c.index;
        const time_t waited = gen_get_seconds() - start;
        EXPECT_GE(waited, c.low) << c.index;
        EXPECT_LE(waited, c.high) << c.index;
    }
    m_page->delete_threads();
}
