// A run from the window: the chain its tree built, a .jic whose flash row the
// user ticked, through the window's own engine onto the simulated sfl board
// (an FPGA that takes the loader design over JTAG, a 16 Mbit serial flash
// behind it); simboard, run as a child process, dumps what the flash holds.
#include "pgmwq_device_tree_fixture.h"

#include "jtaglink.h"
#include "pgmwq_engine_callbacks.h"
#include "zentrel_test_oracles.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

using namespace pgmwq_tree_test;

// Runs the window's chain through its own engine on the ByteLancer II
// board, as Start does: the window takes the engine's progress and done
// calls, and no error may be posted.
void run_as_the_window(PGMWQ_FRAME_WND* frame)
{
    PGMWQ_MANAGER* manager = frame->get_manager();
    VJI_HARDWARE cable{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
    ASSERT_TRUE(manager->set_vji_hardware(cable.persistent_id));
    pgmwq_frame_wnd = frame;
    MSG_CAPTURE capture;
    EXPECT_TRUE(manager->m_programmer->engage(manager->m_mode, &manager->m_device_chain, false, nullptr));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{});
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->take_programming_done_device_chain(), manager->m_device_chain);
    pgmwq_frame_wnd = nullptr;
}

class PgmwqDeviceTreeRun : public PgmwqDeviceTree
{
protected:
    PgmwqDeviceTreeRun() : PgmwqDeviceTree("sfl") {}
    // The board's serial flash as simboard dumps it.
    std::vector<uint8_t> flash_dump() const
    {
        const std::string file = (m_dir / "flash.bin").string();
        const std::string out =
            output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard dump sfl " + file + " 2>&1");
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(in.good()) << out;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(PgmwqDeviceTreeRun, AFlashRowTickedInTheWindowIsProgrammedOnTheBoard)
{
    const std::string jic = make_file("ZT1A", "boot.jic", "--flash ZS16 --size 8192 --seed 5");
    set_mode(PGM_JTAG);
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(jic), 0, nullptr));
    PGMWQ_MANAGER* manager = m_frame->get_manager();
    pgmwq_manager_set_device_chain(manager, m_model->get_device_chain());
    m_tree->update(QModelIndex());
    ASSERT_EQ(m_model->rowCount(row(0)), 1);  // the serial flash
    click(row(0, 0), PROGRAM);
    ASSERT_EQ(manager->m_device_chain.size(), 1u);
    EXPECT_EQ(manager->m_device_chain[0]->get_child_operation_mask(0) & PGM_OP_PROGRAM, PGM_OP_PROGRAM);

    const std::vector<uint8_t> before = flash_dump();
    run_as_the_window(m_frame);

    // The flash holds each byte of the image with its bits reversed, as the
    // device reads configuration data from it (bit 7 first).
    std::vector<uint8_t> image = file_block(jic);
    ASSERT_EQ(image.size(), 8192u);
    image = zentrel_reversed(image);
    const std::vector<uint8_t> flash = flash_dump();
    ASSERT_GE(flash.size(), image.size());
    EXPECT_NE(std::vector<uint8_t>(before.begin(), before.begin() + image.size()), image);
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + image.size()), image);
    EXPECT_EQ(flash.size(), before.size());
    vfcq_test_screenshot(m_frame, QStringLiteral("after_run"));
}

}  // namespace

namespace {

using namespace pgmwq_tree_test;

// An SRAM FPGA that takes the loader design over JTAG; its hub's parallel
// flash loader holds an erased 2-Mbit x16 CFI flash.
const char* const k_loader_board = R"({"name": "cdfflash", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
 "devices": [{"name": "ZT4A016", "model": "sram_fpga", "config_bits": 7648, "boundary_length": 864,
   "conf_done_cell": 123, "prepad_bits": 0, "chain_pad_bits": 0, "startup_clocks": 200, "init_wait_us": 1000,
   "instructions": {"USER0": {"code": "0x00C", "length": 32}, "USER1": {"code": "0x00E", "length": 32}},
   "hub": {"nodes": [{"kind": "pfl", "version": 6, "flashes": [{"width": 16, "size": 262144, "block_size": 65536,
     "command_set": 1, "manufacturer": 137, "device": 35090}]}]}}]})";

class PgmwqChainFileFlashRun : public PgmwqDeviceTree
{
protected:
    void before_opening() override
    {
        m_board = write_board("board.json", k_loader_board);
        use_boards(m_board);
    }

    std::string m_board;
};

// A chain description naming the flash's own file on its row: opened in the
// window and run, the flash behind the loader holds that file.
TEST_F(PgmwqChainFileFlashRun, AFlashRowsFileFromAChainFileReachesTheFlash)
{
    const std::string sof = make_file("ZT4A016", "loader.sof", "--seed 3 --hub 1");
    const std::string flash = make_file("CFI_2Mb", "flash.pof", "--kind pof --size 4096 --seed 11");
    const std::string cdf = m_folder.path().toStdString() + "/chain.cdf";
    std::ofstream(cdf) << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT4A016\" {\n    File \"" << sof
                       << "\";\n    Operation 1;\n    Child \"CFI_2Mb\" {\n        File \"" << flash
                       << "\";\n        Operation 3;\n    }\n}\n";
    PGMWQ_MANAGER* manager = m_frame->get_manager();
    ASSERT_TRUE(manager->open_cdf_file(QString::fromStdString(cdf), false));
    ASSERT_EQ(manager->m_device_chain.size(), 1u);
    EXPECT_EQ(flash_block(manager->m_device_chain[0], 0), file_block(flash));

    run_as_the_window(m_frame);

    // The flash holds the file's block at its start, erased bytes after it.
    std::vector<uint8_t> image(262144, 0xFF);
    const std::vector<uint8_t> block = file_block(flash);
    std::copy(block.begin(), block.end(), image.begin());
    const std::string shown = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show " + m_board);
    const std::string line = QString::asprintf("flash 1 262144 bytes, CRC-32 0x%08lX",
                                               crc32(crc32(0L, Z_NULL, 0), image.data(), uInt(image.size())))
                                 .toStdString();
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
}

}  // namespace

namespace {

using namespace pgmwq_tree_test;

// A loader board of the simulator: NAND flash, parallel flash pages or a
// quad-SPI group behind the FPGA's loader.
class PgmwqLoaderPofRun : public PgmwqDeviceTree, public ::testing::WithParamInterface<const char*>
{
protected:
    PgmwqLoaderPofRun() : PgmwqDeviceTree(board()) {}
    static std::string board() { return std::string(GetParam()).substr(0, std::string(GetParam()).find(' ')); }
    static std::string flash() { return std::string(GetParam()).substr(std::string(GetParam()).find(' ') + 1); }
};

// A chain description whose element's file is a loader's .pof and whose
// own Operation asks program and verify, with no flash row: opened in the
// window, the operations are the flashes' (as zentrel_pgm takes them), the
// run writes the flash and zentrel_pgm's verify of the board passes.
TEST_P(PgmwqLoaderPofRun, AnElementsOwnOperationOnALoadersPofIsItsFlashes)
{
    const std::string pof = make_file("ZT1A", "flash.pof", "--flash " + flash() + " --seed 3 --size 4096");
    const std::string cdf = m_folder.path().toStdString() + "/chain.cdf";
    std::ofstream(cdf) << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File \"" << pof
                       << "\";\n    Operation 3;\n}\n";
    PGMWQ_MANAGER* manager = m_frame->get_manager();
    ASSERT_TRUE(manager->open_cdf_file(QString::fromStdString(cdf), false));
    ASSERT_EQ(manager->m_device_chain.size(), 1u);
    const PGM_CHAIN_ELEMENT* element = manager->m_device_chain[0];
    EXPECT_EQ(element->get_operation_mask(), 0u);
    EXPECT_TRUE(pgmwq_child_checkbox_checked(element, PGM_OP_PROGRAM | PGM_OP_VERIFY));

    run_as_the_window(m_frame);

    const std::string verify = "cd " + m_folder.path().toStdString() + " && " + ZENTREL_BINARY_DIR +
                               "/bin/zentrel_pgm -c 1 -m JTAG -o 'v;flash.pof@1' 2>&1";
    const std::string said = output_of(verify + "; echo status=$?");
    EXPECT_NE(said.find("status=0"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Boards, PgmwqLoaderPofRun,
                         ::testing::Values("npfl NAND_512Mb", "pfl CFI_512Mb", "qpfl QSPI_128Mb"));

}  // namespace
