// The peer: the clamp editor on the element of the hps_fuse board's bridge
// (a user-defined device imported from its BSDL file) shows the pins of the
// boundary register whose length OpenOCD measures on the simulated board
// through remote_bitbang: SAMPLE/PRELOAD loaded, a marker shifted through
// comes out after exactly that many bits.
#include "cseq_dlg.h"
#include "cseq_test_support.h"
#include "cseq_widget.h"
#include "pgme_programmer.h"
#include "pgmio_bsdl.h"
#include "progdata.h"
#include "simbitbang_openocd.h"

#include <QTableWidget>

#include <cstdlib>
#include <regex>

namespace {

class CseqBridgePeer : public CseqTest
{
};

// The boundary length by the marker: the captured bits come first, then
// the marker shifted in.
unsigned measured_length(const std::string& printed, uint32_t marker, unsigned scan_bits)
{
    std::smatch match;
    if (!std::regex_search(printed, match, std::regex("\\b([0-9a-fA-F]{8})\\b")))
        return 0;
    const uint32_t out = uint32_t(std::stoul(match[1], nullptr, 16));
    for (unsigned shift = 1; shift < scan_bits; ++shift)
        if ((out >> shift) == (marker & ((1u << (scan_bits - shift)) - 1)))
            return shift;
    return 0;
}

TEST_F(CseqBridgePeer, TheEditorShowsThePinsOfTheRegisterOpenOcdMeasures)
{
    if (std::system("command -v openocd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openocd is not installed";
    const std::string bsdl = std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd";
    PGMIO_BSDL reader;
    ASSERT_EQ(reader.parsing_bsdl(bsdl), PGMIO_BSDL_DEFINED);
    const PGM_DEVICE* bridge = PGM_DEVICE_INDEX::lookup_device("ZB8X");
    ASSERT_NE(bridge, nullptr);
    PGM_CHAIN_ELEMENT element(bridge);
    PGME_PROGRAMMER::lookup_device(&element, PGMIO_CONFIG_SCHEME(0));

    QStringList rows;
    cseq_test_answer_next(is_a<CSEQ_DLG>, [&rows](QWidget* widget) {
        auto* dialog = static_cast<CSEQ_DLG*>(widget);
        rows = cseq_test_rows(dialog->get_widget());
        dialog->reject();
    });
    bool result = true;
    ASSERT_TRUE(cseq_export_isp_clamp_editor_to_pgmwq(&element, "ZB8X", "untitled.ips", &result));
    EXPECT_EQ(rows, QStringList({"IO(3) |  | Sample and Sustain", "IO(2) |  | Sample and Sustain",
                                 "IO(1) |  | Sample and Sustain", "IO(0) |  | Sample and Sustain"}));

    const PGM_JTAG_INFO* fpga = PGM_DEVICE_INDEX::lookup_device("ZR5SX")->get_jtag_info();
    ASSERT_NE(fpga, nullptr);
    char bridge_tap[96], fpga_tap[96], sample[64];
    std::snprintf(bridge_tap, sizeof bridge_tap, "jtag newtap zb8x tap -irlen %u",
                  bridge->get_jtag_info()->get_ir_length());
    std::snprintf(fpga_tap, sizeof fpga_tap, "jtag newtap zr5sx tap -irlen %u", fpga->get_ir_length());
    std::snprintf(sample, sizeof sample, "irscan zb8x.tap 0x%x",
                  bridge->get_instruction_code(PGM_INSTR_SAMPLE_PRELOAD));
    const uint32_t marker = 0x2A5A5;
    SIMBITBANG_OPENOCD peer;
    peer.start("hps_fuse");
    ASSERT_TRUE(peer.started());
    // Taps are declared before init: the one nearest TDO first.
    const std::string printed = peer.run({sample, "drscan zb8x.tap 32 0x2a5a5"}, nullptr, {bridge_tap, fpga_tap});
    // The marker reaches the bridge through the FPGA nearer TDI, which OpenOCD
    // keeps in BYPASS: one bit more than the bridge's own register.
    const unsigned length = measured_length(printed, marker, 32) - 1;
    ASSERT_LT(length, 32u) << printed;
    ASSERT_NE(bridge->get_boundary_scan_info(), nullptr);
    EXPECT_EQ(length, bridge->get_boundary_scan_info()->boundary_length);
    unsigned highest_pin_cell = 0;
    for (const PGM_BOUNDARY_SCAN_CELL& cell : bridge->get_boundary_scan_info()->cells)
        if (cell.port != "*")
            highest_pin_cell = std::max(highest_pin_cell, cell.number);
    EXPECT_LT(highest_pin_cell, length) << "every pin the editor shows lies within the measured register";
}

}  // namespace
