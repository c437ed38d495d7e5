// A run from the window: the chain its tree built, a .jic whose flash row the
// user ticked, through the window's own engine onto the simulated sfl board
// (an FPGA that takes the loader design over JTAG, a 16 Mbit serial flash
// behind it); simboard, run as a child process, dumps what the flash holds.
#include "pgmwq_device_tree_fixture.h"

#include "jtaglink.h"
#include "pgmwq_engine_callbacks.h"

#include <fstream>
#include <iterator>

namespace {

using namespace pgmwq_tree_test;

class PgmwqDeviceTreeRun : public PgmwqDeviceTree
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_state.isValid());
        setenv("ZENTREL_SIM_BOARDS", "sfl", 1);
        setenv("ZENTREL_SIM_STATE", m_state.path().toLocal8Bit().constData(), 1);
        vji_test_reset();
        PgmwqDeviceTree::SetUp();
    }
    void TearDown() override
    {
        PgmwqDeviceTree::TearDown();
        vji_test_reset();
        unsetenv("ZENTREL_SIM_BOARDS");
        unsetenv("ZENTREL_SIM_STATE");
    }
    // The board's serial flash as simboard dumps it.
    std::vector<uint8_t> flash_dump() const
    {
        const std::string file = m_state.path().toStdString() + "/flash.bin";
        const std::string out =
            output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard dump sfl " + file + " 2>&1");
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(in.good()) << out;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    QTemporaryDir m_state;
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

    VJI_HARDWARE cable{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
    ASSERT_TRUE(manager->set_vji_hardware(cable.persistent_id));
    const std::vector<uint8_t> before = flash_dump();
    // The window that runs takes the engine's progress and done calls.
    pgmwq_frame_wnd = m_frame;
    MSG_CAPTURE capture;
    EXPECT_TRUE(manager->m_programmer->engage(manager->m_mode, &manager->m_device_chain, false, nullptr));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->take_programming_done_device_chain(), manager->m_device_chain);
    pgmwq_frame_wnd = nullptr;

    // The flash holds each byte of the image with its bits reversed, as the
    // device reads configuration data from it (bit 7 first).
    std::vector<uint8_t> image = file_block(jic);
    ASSERT_EQ(image.size(), 8192u);
    for (uint8_t& byte : image)
    {
        uint8_t reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed = uint8_t(reversed | ((byte >> bit) & 1) << (7 - bit));
        byte = reversed;
    }
    const std::vector<uint8_t> flash = flash_dump();
    ASSERT_GE(flash.size(), image.size());
    EXPECT_NE(std::vector<uint8_t>(before.begin(), before.begin() + image.size()), image);
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + image.size()), image);
    EXPECT_EQ(flash.size(), before.size());
    vfcq_test_screenshot(m_frame, QStringLiteral("after_run"));
}

}  // namespace
