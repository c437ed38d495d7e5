// The GUI launchers: their bodies run in process (each builds its own
// application, so a look at it is taken from the event loop when it starts),
// and pfgw and zentrel_pgmw run as child processes.
#include "pfg_frame_wnd.h"
#include "pfg_util.h"

#include "appframe.h"
#include "zentrel_window_script_test.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

int pfg_main(int argc, const char** argv);
int pgmwq_main(int argc, const char** argv);

namespace
{
// What the event loop found when it started, and the status it ends with.
struct LOOK
{
    bool taken = false;
    bool is_programmer = false;
    QString window_class;
    unsigned family = 0;
    unsigned mode = 0;
};
LOOK g_look;
int g_exit_status = 0;
const VFC_CLSID* g_clsid = nullptr;

// Runs when an application is built: once its loop runs, look at the main
// window of the class and end the loop with the status.
void look_when_the_loop_starts()
{
    QTimer::singleShot(0, [] {
        ZUI_APP* app = zui_get_app();
        g_look.taken = true;
        g_look.is_programmer = app && app->m_is_programmer;
        if (ZUI_FRAME_WND* frame = g_clsid ? zui_get_main_frame_wnd_with_clsid(*g_clsid) : nullptr)
        {
            g_look.window_class = QString::fromLatin1(frame->metaObject()->className());
            if (auto* generator = qobject_cast<PFG_FRAME_WND*>(frame))
            {
                g_look.family = generator->get_family_combo()->currentData().toUInt();
                g_look.mode = generator->get_mode_combo()->currentData().toUInt();
            }
        }
        QCoreApplication::exit(g_exit_status);
    });
}

// Leaks of Qt's offscreen platform plug-in and of the font library, which
// free their screens and caches only at unload.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

// The windows, in process and in the programs run from here, show
// offscreen.
class PfgLauncher : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PfgLauncher() : ZENTREL_WINDOW_SCRIPT_TEST("pfglaunch_", "") {}
    static void SetUpTestSuite() { qAddPreRoutine(look_when_the_loop_starts); }
    void SetUp() override
    {
        ZENTREL_WINDOW_SCRIPT_TEST::SetUp();
        g_look = LOOK();
    }
    int run(int (*body)(int, const char**), const VFC_CLSID& clsid, std::vector<std::string> words, int status)
    {
        g_clsid = &clsid;
        g_exit_status = status;
        std::vector<const char*> argv;
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        argv.push_back(nullptr);
        return body(int(words.size()), argv.data());
    }
};

TEST_F(PfgLauncher, EachBodyOpensItsWindowByClassAndReturnsTheLoopsResult)
{
    const struct
    {
        int (*body)(int, const char**);
        const VFC_CLSID* clsid;
        const char* window_class;
        bool is_programmer;
        int status;
    } cases[] = {
        {pfg_main, &VFC_CLSID_PFG_DEFAULT_DOC, "PFG_FRAME_WND", false, 5},
        {pgmwq_main, &VFC_CLSID_PGMW_CDF_DOC, "PGMWQ_FRAME_WND", true, 0},
        {pfg_main, &VFC_CLSID_PFG_DEFAULT_DOC, "PFG_FRAME_WND", false, 0},
    };
    for (const auto& c : cases)
    {
        g_look = LOOK();
        EXPECT_EQ(run(c.body, *c.clsid, {"launcher", "--regtest"}, c.status), c.status) << c.window_class;
        ASSERT_TRUE(g_look.taken) << c.window_class;
        EXPECT_EQ(g_look.window_class, c.window_class);
        EXPECT_EQ(g_look.is_programmer, c.is_programmer) << c.window_class;
    }
}

TEST_F(PfgLauncher, AProjectNamedOnTheCommandLineOpensWithItsFamilyAndMode)
{
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "7", "-o", "in.sof"}).status, 0);
    const ZENTREL_PROGRAM_RUN saved =
        tool("zentrel_pfg", {"-c", "-o", "mode=AVSTX8", "in.sof", "out.rbf", "--save=p.pfg"});
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    PGM_COMMON_XML_PFG_PFG* project = nullptr;
    ASSERT_TRUE(PFG_UTIL::parse(&project, (m_dir / "p.pfg").string()));
    PGMIO_CONFIG_SCHEME mode = PGMIO_CONFIG_SCHEME(0);
    ASSERT_TRUE(PFG_FILE_ASSISTANT::get_config_mode(project, mode));
    delete project;

    EXPECT_EQ(run(pfg_main, VFC_CLSID_PFG_DEFAULT_DOC, {"pfgw", "--regtest", (m_dir / "p.pfg").string()}, 0), 0);
    ASSERT_TRUE(g_look.taken);
    EXPECT_EQ(g_look.family, 25u) << "the family of the project's ZE7H50";
    EXPECT_EQ(g_look.mode, unsigned(mode));
}

// As child processes: a script's status is the program's; a refused command
// line exits 1 with its cause.
TEST_F(PfgLauncher, AsProgramsTheyEndWithTheScriptsStatusAndFailedStartsWith1)
{
    std::ofstream(m_dir / "three.tcl") << "puts [expr 1 + 2]\nexit 3\n";
    std::ofstream(m_dir / "ok.tcl") << "puts ok\n";
    // A detected chain marks the programmer modified.
    std::ofstream(m_dir / "detect.tcl")
        << "package require ::zentrel::pgmwq\n"
           "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
           "-hardware {ByteLancer II} -server Local}]\n"
           "puts detected[pgmwq_frame_trigger_auto_detect]\n";
    const struct
    {
        const char* program;
        std::vector<std::string> arguments;
        int status;
        const char* output;
        const char* error;
    } cases[] = {
        {"pfgw", {"--regtest", "--script", "three.tcl"}, 3, "3\n", ""},
        {"pfgw", {"--regtest", "--script", "ok.tcl"}, 0, "ok\n", ""},
        {"zentrel_pgmw", {"--regtest", "--script", "three.tcl"}, 3, "3\n", ""},
        {"zentrel_pgmw", {"--regtest", "--script", "detect.tcl"}, 0, "detected\n", ""},
        {"pfgw", {"--bogus"}, 1, "", "Error (290000): Option --bogus is illegal"},
        {"zentrel_pgmw", {"--bogus"}, 1, "", "Error (290000): Option --bogus is illegal"},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = tool(c.program, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.program << " " << c.arguments.back() << "\n" << run.err;
        EXPECT_EQ(run.out, c.output) << c.program << " " << c.arguments.back() << "\n" << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.program << "\n" << run.err;
        EXPECT_EQ(run.err.find("Internal Error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("'[*]' placeholder"), std::string::npos) << "the titles show the modified mark\n"
                                                                         << run.err;
    }
}
} // namespace
