// Python's configparser, which nobody here wrote, reads what we write.
#include "guisettings_test_support.h"

#include <gtest/gtest.h>

// Stores two booleans, a negative int, an unsigned and a text under sub-key 30 and one boolean
// under 31, then has a Python child parse the file and print what it found. Comparing that one
// printed line checks names, values and section names together.
TEST(GuiSettingsPeer, PythonConfigparserReadsTheSameValues)
{
    USER_FOLDER folder;
    CFGQ_REGISTRY_KEY key;
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(true)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR, QVariant(false)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VIEW_INT, QVariant(-2)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_VJI_PID, QVariant(4000000000u)));
    ASSERT_TRUE(key.set_value(CFGQ_PGMWQ_TCK_FREQ_STR, QVariant(QString("24 MHz, 50% duty"))));
    ASSERT_TRUE(CFGQ_REGISTRY_KEY(31).set_value(CFGQ_PGMTQ_AUTO_SIGNED_STR, QVariant(true)));
    // Interpolation is off because the default one would fail on the percent sign in "50% duty".
    // read() skips a file it cannot open without an error, hence the assert on its result.
    const char* script =
        "import configparser, sys\n"
        "p = configparser.ConfigParser(interpolation=None)\n"
        "p.optionxform = str\n"
        "assert p.read(sys.argv[1]) == [sys.argv[1]]\n"
        "s = p['30']\n"
        "print(s.getboolean('PGMWQ_MSG_BOX_WHEN_DONE'), s.getboolean('PGMWQ_AUTO_CHECK_PROGRAM'),\n"
        "      s.getint('PGMWQ_VIEW'), s.getint('PGMWQ_VJI_PID'), repr(s['PGMWQ_TCK_FREQ']),\n"
        "      p['31'].getboolean('PGMTQ_AUTO_SIGNED'), sorted(p.sections()))\n";
    int status = -1;
    QString out = run_child(PYTHON3_EXECUTABLE, {"-c", script, folder.ini()}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.toStdString(), "True False -2 4000000000 '24 MHz, 50% duty' True ['30', '31']\n");
}
