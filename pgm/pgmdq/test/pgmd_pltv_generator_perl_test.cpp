// The compile drivers, run by Debian's perl, and the check of their logs.
#include "pgmd_generation_fixture.h"
#include "pgmd_pltv_generator_test_support.h"

#include "threads.h"

namespace fs = std::filesystem;

class PgmdPltvPerl : public PGMD_GENERATION_FIXTURE
{
protected:
    // The four groups in their order, as the project generation writes them.
    bool write_driver(const std::string& perl, const std::string& folder, const std::string& script,
                      const std::string& log)
    {
        return m_generator.construct_perl(PGMD_PERL_CREATE_STATUS, true, perl, "", "") &&
               m_generator.construct_perl(PGMD_PERL_CHDIR, false, perl, folder, "") &&
               m_generator.construct_perl(PGMD_PERL_Z_SH, false, perl, script, log) &&
               m_generator.construct_perl(PGMD_PERL_PRINT_STATUS, false, perl, log, "");
    }
};

TEST_F(PgmdPltvPerl, FourGroupsMakeTheNineLinesAndANewFileEmptiesTheDriver)
{
    const std::string perl = (m_work / "dut_D.pl").string();
    ASSERT_TRUE(write_driver(perl, "/p/dut_D/", "/p/dut_D/dut_D.tcl", "/p/dut_D/dut_D.debug.txt"));
    EXPECT_EQ(lines_of(perl),
              (std::vector<std::string>{
                  "my $return_code = 1;",
                  "chdir (\"/p/dut_D/\");",
                  "$return_code = system('/bin/sh', '-c', 'exec \"${ZENTREL_SH:-zentrel_sh}\" -t \"$1\" >> \"$2\"', "
                  "'zentrel_sh', \"/p/dut_D/dut_D.tcl\", \"/p/dut_D/dut_D.debug.txt\");",
                  "if ($return_code != 0)",
                  "{",
                  "\topen (DEBUG_FILE, \">>\", \"/p/dut_D/dut_D.debug.txt\");",
                  "\tprint DEBUG_FILE \"PGMD error in compiling\\n\";",
                  "\tclose (DEBUG_FILE);",
                  "}",
              }));
    ASSERT_TRUE(m_generator.construct_perl(PGMD_PERL_CREATE_STATUS, true, perl, "ignored", "ignored"));
    EXPECT_EQ(read(perl), "my $return_code = 1;\n");
}

TEST_F(PgmdPltvPerl, AHostileFolderNameReachesPerlAndTheShellWhole)
{
    // A backslash is a separator of the Windows style: the driver writes "/".
    const std::string name = "q\"u'o$te @x";
    const fs::path folder = m_work / name / "sub";
    fs::create_directories(folder);
    const std::string given = (m_work / name).string() + "\\sub\\";
    const std::string shell = (m_root / "failing_sh").string();
    write(shell, "#!/bin/sh\necho \"shell ran in $(pwd) with $1 $2\"\nexit 1\n");
    fs::permissions(shell, fs::perms::owner_all);
    setenv("ZENTREL_SH", shell.c_str(), 1);

    const std::string perl = (m_work / "dut_D.pl").string();
    ASSERT_TRUE(write_driver(perl, given, given + "dut_D.tcl", given + "dut_D.debug.txt"));
    EXPECT_EQ(thr_run(std::vector<std::string>{"perl", perl}), 0);
    EXPECT_EQ(lines_of(folder / "dut_D.debug.txt"),
              (std::vector<std::string>{"shell ran in " + folder.string() + " with -t " + (folder / "dut_D.tcl").string(),
                                        "PGMD error in compiling"}));
    EXPECT_TRUE(m_generator.check_error((folder / "dut_D.debug.txt").string()));
}

TEST_F(PgmdPltvPerl, ADriverThatCannotBeWrittenOrAnUnknownGroup)
{
    EXPECT_FALSE(m_generator.construct_perl(PGMD_PERL_CHDIR, true, (m_work / "none" / "x.pl").string(), "/", ""));
    const std::string perl = (m_work / "x.pl").string();
    expect_internal_error([&] { m_generator.construct_perl(PGMD_PERL_TYPE(4), true, perl, "", ""); },
                          "Invalid PERL type");
    EXPECT_EQ(read(perl), "");
}

TEST_F(PgmdPltvPerl, CheckErrorFindsTheLineOnItsOwn)
{
    const std::string marker = "PGMD error in compiling";
    struct CASE
    {
        const char* name;
        std::string log;
        bool failed;
    };
    const std::vector<CASE> cases = {
        {"marker in the middle", "compiling\n" + marker + "\ndone\n", true},
        {"marker last, no newline", "compiling\n" + marker, true},
        {"text before the marker", "x" + marker + "\n", false},
        {"text after the marker", marker + " \n", false},
        {"a return at its end", marker + "\r\n", false},
        {"empty log", "", false},
        {"the shell's output only", "Info: compiled\n", false},
        // Lines of any length: a failed compilation is not read as a success.
        {"marker after a long line", std::string(5000, 'x') + "\n" + marker + "\n", true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        write(m_work / "log.txt", c.log);
        EXPECT_EQ(m_generator.check_error((m_work / "log.txt").string()), c.failed);
    }
    EXPECT_TRUE(m_generator.check_error((m_work / "missing.txt").string()));
}
