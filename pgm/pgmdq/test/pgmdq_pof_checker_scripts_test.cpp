// The cross-checker's generated scripts as golden files (test/data/
// pof_checker/, the test folder written as <dir>): the single-SOF login
// script's line order, a group script, the image script and its pieces;
// the groups and time-outs for 1, 3, 9 and 20 SOF files, "-rif" only for a
// family that uses it, the image script cut in six for 16 SOF files; and
// perl -c and python3 -m py_compile accept every script written.
#include "pgmdq_pof_checker.h"

#include "pgmdq_pof_checker_scripts.h"
#include "pgmdq_test_support.h"
#include "settings.h"

#include <gmock/gmock.h>

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class PgmdqPofScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("pgmdq-scripts-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "second/mine");
        m_settings.set("PGMDQ_POF_SECOND_SITE_SHARE_DIR", (m_root / "second").string());
        m_settings.set("PGMDQ_POF_TEST_SHORT_DIR", "regression");
        m_settings.set("PGMDQ_POF_KNOWN_HOSTS", "/etc/ssh/ssh_known_hosts");
        m_settings.set("PGMDQ_POF_DIE_FILE", (fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/data/pof_checker/pof_dies.txt").string());
        pgmdq_pof_test_reload_die_list();
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
        m_page->m_username_edit->setText("tester");
        m_page->m_password_edit->setText("pw-Merlin-5");
        m_page->m_dir_edit->setText("mine");
        m_page->m_family_index = 1;  // Ombrel V
        m_page->m_die_index = 6;     // OV1GXA
        m_page->m_current_path = m_page->m_die_path = dir();
        m_page->m_converter_exe = "ombrelv_img_converter.exe";
    }
    void TearDown() override
    {
        m_page.reset();
        m_settings.remove("PGMDQ_POF_DIE_FILE");
        pgmdq_pof_test_reload_die_list();
        fs::remove_all(m_root);
    }
    std::string dir() const { return (m_root / "second/mine").string() + "/"; }
    void make_sofs(unsigned count)
    {
        for (const auto& entry : fs::directory_iterator(dir()))
            fs::remove_all(entry.path());
        for (unsigned i = 0; i < count; ++i)
            std::ofstream(dir() + "s" + std::to_string(100 + i) + ".sof") << "s";
        ASSERT_TRUE(m_page->check_sof());
    }
    // A script with the test folder written as <dir>.
    std::string generic(const std::string& path) const
    {
        return std::regex_replace(read_file(path), std::regex(dir()), "<dir>/");
    }
    // PGMDQ_WRITE_GOLDEN=1 writes the golden files anew.
    void expect_golden(const std::string& path, const std::string& golden) const
    {
        const fs::path file = fs::path(ZENTREL_SOURCE_DIR) / "pgm/pgmdq/test/data/pof_checker" / golden;
        if (std::getenv("PGMDQ_WRITE_GOLDEN") != nullptr)
            std::ofstream(file, std::ios::binary) << generic(path);
        EXPECT_EQ(generic(path), read_file(file)) << golden;
    }
    // perl -c or python3 -m py_compile accepts every script of the folder.
    void expect_compiles() const
    {
        for (const auto& entry : fs::directory_iterator(dir()))
        {
            const std::string path = entry.path().string(), ending = entry.path().extension().string();
            std::string command;
            if (ending == ".pl")
                command = "perl -c '" + path + "' 2>/dev/null";
            else if (ending == ".py")
                command = "/usr/bin/python3 -m py_compile '" + path + "'";
            else
                continue;
            EXPECT_EQ(std::system(command.c_str()), 0) << path;
            EXPECT_THAT(read_file(path), Not(HasSubstr("Merlin"))) << path;
        }
    }
    CFG_TEST_OVERRIDE m_settings;
    fs::path m_root;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

// The single-SOF login script in its order: host-key checking on against
// the known-hosts setting, the user after -l, the password from the
// environment, one emulator line, its completion text.
TEST_F(PgmdqPofScripts, TheLoginScriptOfOneSofFile)
{
    make_sofs(1);
    const std::string script = m_page->create_icd_dat_python(m_page->m_sof_files[0].fullpath);
    EXPECT_EQ(script, dir() + "s100.py");
    expect_golden(script, "single_sof_login.py");
    expect_compiles();
}

// The batch job's groups: SOF entry i in group i mod 8; one job line a
// group in the login script, T = (n / G + 1) x 600.
TEST_F(PgmdqPofScripts, GroupScriptsAndTimeOutsFollowTheSofCount)
{
    const struct
    {
        unsigned sofs, groups, timeout;
        std::vector<unsigned> emulator_runs;
    } cases[] = {
        {1, 1, 1200, {1}},
        {3, 3, 1200, {1, 1, 1}},
        {9, 8, 1200, {2, 1, 1, 1, 1, 1, 1, 1}},
        {20, 8, 1800, {3, 3, 3, 3, 2, 2, 2, 2}},
    };
    for (const auto& c : cases)
    {
        make_sofs(c.sofs);
        ASSERT_TRUE(m_page->create_icd_dat_perl(false));
        for (unsigned k = 0; k < 8; ++k)
        {
            const std::string group = dir() + "auto_gen_dat" + std::to_string(k) + ".pl";
            ASSERT_EQ(fs::exists(group), k < c.groups) << c.sofs << " " << k;
            if (k >= c.groups)
                continue;
            EXPECT_EQ(count_of(read_file(group), "system("), c.emulator_runs[k]) << c.sofs << " " << k;
        }
        const PGMDQ_LOGIN_SCRIPT login = m_page->dat_login_script();
        EXPECT_EQ(login.timeout_s, c.timeout) << c.sofs;
        EXPECT_EQ(login.jobs.size(), c.groups) << c.sofs;
        pgmdq_write_script(dir() + "auto_gen_dat.py", pgmdq_login_script_lines(login));
        expect_compiles();
    }
    make_sofs(9);
    m_page->create_icd_dat_perl(false);
    expect_golden(dir() + "auto_gen_dat0.pl", "group_0_of_9.pl");
    expect_golden(dir() + "auto_gen_dat1.pl", "group_1_of_9.pl");
}

// "-rif" and the redundancy file only for a family whose rows use it.
TEST_F(PgmdqPofScripts, TheRedundancyFileOnlyWhereTheFamilyUsesIt)
{
    make_sofs(2);
    m_page->m_remote_rif_path = "/net/second_site/share/regression/halcorv/HV1SGXA/HV1SGXA.rif";
    for (uint32_t family : {0u, 1u, 2u, 3u})
    {
        m_page->m_family_index = family;
        m_page->create_icd_dat_perl(false);
        const std::string single = read_file(m_page->create_icd_dat_python(m_page->m_sof_files[0].fullpath));
        const bool rif = PGMDQ_POF_FAMILY_LIST[family].uses_rif;
        EXPECT_EQ(count_of(read_file(dir() + "auto_gen_dat1.pl"), "'-rif', '/net/second_site/"), rif ? 1u : 0u);
        EXPECT_EQ(count_of(single, "\\'-rif\\' \\'/net/second_site/"), rif ? 1u : 0u) << family;
    }
}

// Up to 15 SOF files one image script and one connection (T 4500); with
// 16 six pieces of 3, 3, 3, 3, 2 and 2 converter lines, each ending with
// the completion print, and six connections of T = 3 x 300.
TEST_F(PgmdqPofScripts, TheImageScriptIsCutInSixAbove15SofFiles)
{
    make_sofs(15);
    ASSERT_TRUE(m_page->create_img_perl());
    EXPECT_EQ(count_of(read_file(dir() + "auto_gen_img.pl"), "-cbimage"), 15u);
    PGMDQ_LOGIN_SCRIPT login = m_page->img_login_script();
    EXPECT_EQ(login.timeout_s, 4500u);
    ASSERT_EQ(login.jobs.size(), 1u);
    EXPECT_EQ(login.jobs[0], "'perl' 'S:/data/mine/auto_gen_img.pl'");
    pgmdq_write_script(dir() + "auto_gen_img.py", pgmdq_login_script_lines(login));
    expect_golden(dir() + "auto_gen_img.py", "image_login.py");
    expect_compiles();

    make_sofs(16);
    ASSERT_TRUE(m_page->create_img_perl());
    EXPECT_FALSE(fs::exists(dir() + "auto_gen_img.pl"));
    const unsigned lines[] = {3, 3, 3, 3, 2, 2};
    for (unsigned k = 0; k < 6; ++k)
    {
        const std::string piece = read_file(dir() + "auto_gen_img" + std::to_string(k) + ".pl");
        EXPECT_EQ(count_of(piece, "-cbimage"), lines[k]) << k;
        EXPECT_EQ(count_of(piece, "print \"POF CHECKER - IMG CONVERSION DONE\\n\";"), 1u) << k;
    }
    expect_golden(dir() + "auto_gen_img4.pl", "image_piece_4_of_16.pl");
    login = m_page->img_login_script();
    EXPECT_EQ(login.timeout_s, 900u);
    EXPECT_EQ(login.jobs.size(), 6u);
    expect_compiles();
}

// A SOF name with a line break keeps each converter line one line, so the
// cut into pieces leaves every piece whole and runnable.
TEST_F(PgmdqPofScripts, ASofNameWithALineBreakKeepsTheImagePiecesWhole)
{
    make_sofs(16);
    fs::rename(dir() + "s103.sof", dir() + "s1\n03.sof");
    ASSERT_TRUE(m_page->check_sof());
    ASSERT_TRUE(m_page->create_img_perl());
    const unsigned lines[] = {3, 3, 3, 3, 2, 2};
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_EQ(count_of(read_file(dir() + "auto_gen_img" + std::to_string(k) + ".pl"), "-cbimage"), lines[k]) << k;
    expect_compiles();
}

// Literals keep every path one word of its language; only a job line holds
// the splitter's word "perl".
TEST_F(PgmdqPofScripts, LiteralsKeepPathsWhole)
{
    EXPECT_EQ(pgmdq_perl_literal("a'b\\c $x"), "'a\\'b\\\\c $x'");
    EXPECT_EQ(pgmdq_perl_literal("a\nb"), "'a' . \"\\x0a\" . 'b'");
    EXPECT_EQ(pgmdq_python_literal("it's a\\b\n"), "'it\\'s a\\\\b\\x0a'");
    EXPECT_EQ(pgmdq_python_literal("/home/perlman"), "'/home/per\\x6cman'");
    EXPECT_EQ(pgmdq_python_literal("perl x", true), "'perl x'");
    EXPECT_EQ(pgmdq_shell_line({"perl", "S:/data/a b/$x';y.pl"}), "'perl' 'S:/data/a b/$x'\\'';y.pl'");
    for (const char* user : {"tester", "a.b_c-d", "X9"})
        EXPECT_TRUE(pgmdq_plain_user_name(user)) << user;
    for (const char* user : {"", "-oProxyCommand=x", "a b", "a'b", "a;b", "a@b", "\xc3\xa9"})
        EXPECT_FALSE(pgmdq_plain_user_name(user)) << user;
}

}  // namespace
