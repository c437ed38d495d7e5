// zentrel_pgm as a child process configuring an SRAM FPGA behind the
// network cables: a stream longer than the cable's shift limit is cut to
// it, so the configuration goes through and the device holds the image.
#include "zentrel_program_test.h"

namespace {

class PgmeSramCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeSramCli() : ZENTREL_BOARD_TEST("pgme_sram_cli_", "network") {}
};

TEST_F(PgmeSramCli, NetworkCablesConfigureTheWholeImage)
{
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "1", "-o", "good.sof"}).status, 0);
    const std::string image = "1048576 of 1048576 bits, CRC-32 0x" + checksum("good.sof");
    // The first cable shifts at most 1 Mbit at once, less than the stream;
    // the second gives no limit and shifts it whole.
    for (const char* board : {"network", "network_tck"})
    {
        SCOPED_TRACE(board);
        ::setenv("ZENTREL_SIM_BOARDS", board, 1);
        const ZENTREL_PROGRAM_RUN run = pgm({"-o", "p;good.sof@1"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run, "Configuration succeeded -- 1 device(s) configured")) << run.out;
        EXPECT_FALSE(has(run, "Unexpected error in JTAG server")) << run.out;
        EXPECT_EQ(shown_on(board, "1", "configured image"), image);
    }
}

}  // namespace
