// A Start from a script whose chain asks for work that no family of this
// version of the Programmer performs: the run fails naming what is missing,
// and nothing reaches the board.
#include "pgmwq_tcl_frame_fixture.h"

#include "pgme_family_step.h"

#include <algorithm>

namespace {

using namespace pgmwq_tcl_test;

// A version without the SRAM configuration: the FPGA's design is served by
// no family.
struct WITHOUT_SRAM_CONFIGURATION
{
    WITHOUT_SRAM_CONFIGURATION() { PGME_FAMILY_REGISTRY::withdraw(PGME_STEP_SRAM); }
    ~WITHOUT_SRAM_CONFIGURATION() { PGME_FAMILY_REGISTRY::set(PGME_STEP_SRAM, nullptr); }
    WITHOUT_SRAM_CONFIGURATION(const WITHOUT_SRAM_CONFIGURATION&) = delete;
    WITHOUT_SRAM_CONFIGURATION& operator=(const WITHOUT_SRAM_CONFIGURATION&) = delete;
};

}  // namespace

TEST_F(PgmwqTclFrame, AStartOfWorkNoFamilyServesFailsNamingIt)
{
    const std::string checksum = ready_to_program_the_fpga();
    ASSERT_FALSE(HasFailure());
    const WITHOUT_SRAM_CONFIGURATION version;
    MSG_CAPTURE capture;
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    run("pgmwq_frame_trigger_start");
    ASSERT_TRUE(done.count() == 1 || done.wait(60000));
    EXPECT_FALSE(done.takeFirst().at(0).toBool());
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Programming error: the device family of algorithm PGME_JTAG_SRAM_ALGORITHM can't be "
                        "programmed by this version of the Programmer"),
              errors.end());
    const std::vector<std::string> infos = capture.texts(MSG_KIND_INFO);
    EXPECT_EQ(std::find(infos.begin(), infos.end(), "Successfully performed operation(s)"), infos.end());
    const std::string board = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A 2>&1");
    EXPECT_EQ(board.find("CRC-32 0x" + checksum), std::string::npos) << board;
}
