// A script's save of a chain the window refuses to write: zentrel_pgmw as a
// child process on the sample board, whose chain holds devices the device
// index lacks. The command fails with the text of the box that refused it,
// and no file is written.
#include "zentrel_program_test.h"
#include "zentrel_window_test.h"

#include <fstream>
#include <iterator>

namespace {

class PgmwqSaveRefusal : public ZENTREL_BOARD_TEST
{
protected:
    PgmwqSaveRefusal() : ZENTREL_BOARD_TEST("pgmw_save_refusal_", "sample") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        zentrel_use_offscreen_windows(m_dir);
    }
    ZENTREL_PROGRAM_RUN window(const std::string& script) const
    {
        std::ofstream(m_dir / "run.tcl") << script;
        return tool("zentrel_pgmw", {"--regtest", "--script", (m_dir / "run.tcl").string()});
    }
};

}  // namespace

TEST_F(PgmwqSaveRefusal, AChainWithUnknownDevicesFailsWithTheBoxsText)
{
    const std::string cdf = (m_dir / "chain.cdf").string();
    const ZENTREL_PROGRAM_RUN run =
        window("pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
               "-hardware {ByteLancer II} -server Local}]\n"
               "pgmwq_frame_trigger_auto_detect\n"
               "puts <[catch {pgmwq_frame_trigger_save_cdf -path " +
               cdf + "} why]$why>\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string refusal =
        "Cannot save Chain Description File " + cdf + " -- device list contains unknown or undetermined device(s)";
    EXPECT_NE(run.out.find("<1" + refusal + ">"), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "chain.cdf"));
}

// A menu item whose dialog no answer served did not do what it names.
TEST_F(PgmwqSaveRefusal, SaveAsWhoseDialogGoesUnansweredFailsTheCommand)
{
    const ZENTREL_PROGRAM_RUN run = window("puts <[catch {zui_trigger_menu_item File {Save As...}} why]$why>\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<1the dialog \"Save As\" of the item \"Save As...\" went unanswered>"), std::string::npos)
        << run.out << run.err;
}

// A save under another extension would write the chain description of the
// extension's name: one that is there, which the script did not name, is
// kept byte for byte and the command fails naming both.
TEST_F(PgmwqSaveRefusal, ASaveUnderAnotherExtensionKeepsTheFileItWouldReplace)
{
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "3", "-o", (m_dir / "design.sof").string()}).status,
              0);
    const std::string plan = (m_dir / "plan.cdf").string();
    const std::string typed = (m_dir / "plan.txt").string();
    std::ofstream(plan) << "# another chain\n";
    const ZENTREL_PROGRAM_RUN run = window("pgmwq_frame_trigger_add_file -path " + (m_dir / "design.sof").string() +
                                           "\nputs <[catch {pgmwq_frame_trigger_save_cdf -path " + typed + "} why]$why>\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<1" + plan + " already exists and was not overwritten: the script named " + typed + ">"),
              std::string::npos)
        << run.out << run.err;
    std::ifstream in(plan, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "# another chain\n");
    EXPECT_FALSE(std::filesystem::exists(typed));
}
