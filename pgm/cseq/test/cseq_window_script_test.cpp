// The pin state editor as the programmer's launcher opens it
// (`zentrel_pgmw --window=pinstate`), closed by a script with edits it has
// not saved: the close asks Save / Discard / Cancel, and only the answer
// the script gave decides whether the window goes and what is written.
#include "zentrel_window_script_test.h"

#include <filesystem>
#include <string>

namespace {

class CseqWindowScript : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    CseqWindowScript() : ZENTREL_WINDOW_SCRIPT_TEST("cseqscript_", "sample") {}
};

TEST_F(CseqWindowScript, AnEditedTableClosesOnlyAsTheQuestionIsAnswered)
{
    const std::string stays = "close: 1 {cseq_frame_trigger_close: the window stays open: the pin state edits of "
                              "untitled.ips are not saved}";
    const struct
    {
        std::string close;
        std::string printed;
        bool saved;
    } rows[] = {
        {"cseq_frame_trigger_close", stays, false},
        {"cseq_frame_trigger_close -answer cancel", stays, false},
        // Save of the untitled file asks for a name; none came.
        {"cseq_frame_trigger_close -answer save", stays, false},
        {"cseq_frame_trigger_close -answer discard", "close: 0 {}", false},
        {"cseq_frame_trigger_close -answer save -path out", "close: 0 {}", true},
        {"cseq_frame_trigger_close -path out", "close: 1 {cseq_frame_trigger_close: -path names the file Save writes: "
                                               "it goes with -answer save}",
         false},
        {"cseq_frame_trigger_close -answer maybe", "close: 1 {cseq_frame_trigger_close: no answer maybe (save, "
                                                  "discard or cancel)}",
         false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.close);
        std::filesystem::remove(m_dir / "out.ips");
        const ZENTREL_PROGRAM_RUN run =
            script("", "package require ::zentrel::cseq\n"
                       "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                       "cseq_frame_trigger_cell_changed -cell {3 2}\n"
                       "cd {" + m_dir.string() + "}\n"
                       "puts \"close: [list [catch {" + row.close + "} m] $m]\"\n",
                   "pinstate_gui");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(row.printed), std::string::npos) << run.out << run.err;
        EXPECT_EQ(std::filesystem::exists(m_dir / "out.ips"), row.saved);
        if (row.saved)
        {
            EXPECT_NE(text_of("out.ips").find("PIN IO3 S test\n"), std::string::npos) << text_of("out.ips");
        }
        expect_no_crash(run);
    }
}

// A table that only a device filled holds no edits: the close asks nothing.
// The closed window then takes no command, and writes nothing.
TEST_F(CseqWindowScript, AnUneditedTableClosesWithoutAQuestion)
{
    const ZENTREL_PROGRAM_RUN run =
        script("", "package require ::zentrel::cseq\n"
                   "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                   "puts \"close: [catch cseq_frame_trigger_close m] $m\"\n"
                   "puts \"save: [catch {cseq_frame_trigger_save -path {" + path("late") + "}} m] $m\"\n"
                   "puts \"cell: [catch {cseq_frame_trigger_cell_changed -cell {1 1}} m] $m\"\n",
               "pinstate_gui");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("close: 0 \n"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.out.find("save: 1 cseq_frame_trigger_save: the pin state editor is closed\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("cell: 1 cseq_frame_trigger_cell_changed: the pin state editor is closed\n"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "late.ips"));
    expect_no_crash(run);
}

// Another device or file would replace the edits: the commands fail naming
// them, and the table keeps them for the Save that follows.
TEST_F(CseqWindowScript, ADeviceOrFileOverUnsavedEditsFailsNamingThem)
{
    const ZENTREL_PROGRAM_RUN run =
        script("", "package require ::zentrel::cseq\n"
                   "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                   "cseq_frame_trigger_cell_changed -cell {3 2}\n"
                   "puts \"select: [catch {cseq_frame_trigger_select_device -family Sollen -device ZBV100} m] $m\"\n"
                   "puts \"open: [catch {cseq_frame_trigger_open_file -path in.ips} m] $m\"\n"
                   "cseq_frame_trigger_save_as -path {" + path("out") + "}\n",
               "pinstate_gui");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("select: 1 failed: no device was chosen: the edits of untitled.ips are not saved\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("open: 1 failed: no pin state file was opened: the edits of untitled.ips are not saved\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(text_of("out.ips").find("PIN IO3 S test\n"), std::string::npos) << text_of("out.ips");
    expect_no_crash(run);
}

}  // namespace
