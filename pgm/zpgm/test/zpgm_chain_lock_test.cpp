// The chain lock of the chain scan is let go on every way out (the scan
// holds it in a scope guard): here after an operation string that was
// refused once the chain was scanned. Another process (chainprobe,
// which locks the chain before it reads it) must get the chain at once
// while this process still lives; the virtual clock passes any wait of it
// at once, so a lock left held shows as "can't lock".
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "genutil.h"
#include "threads.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>


namespace {

THR_PROCESS_RESULT probe_chain()
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/chainprobe", "--cable", "1"}, options, result);
    return result;
}

// One board with one FPGA, written by the test; chainprobe runs on the
// virtual clock too.
class ZpgmChainLock : public ZENTREL_SIM_TEST
{
protected:
    ZpgmChainLock() : ZENTREL_SIM_TEST("zpgm_chain_lock_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        use_boards(write_board("board.json", R"({"name": "locks", "cable": {"name": "ByteLancer II", "port": "USB-3", "id": 31},
        "devices": [{"name": "ZD5A20", "model": "generic", "idcode": "0x02A05EFD", "ir_length": 10}]})"));
    }
};

// The framework object as a fresh JTAG run on cable 1 finds it.
ZPGM_FRAMEWORK& fresh_jtag_run()
{
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    for (PGM_CHAIN_ELEMENT* element : framework.m_chain)
        delete element;
    framework.m_chain.clear();
    framework.m_hardware_set = false;
    framework.m_explicit_position = false;
    framework.m_next_operation_position = 0;
    framework.m_cable_name = "1";
    framework.m_mode = PGM_JTAG;
    return framework;
}

TEST_F(ZpgmChainLock, IsLetGoAfterAScanAndAfterARefusedString)
{
    ZPGM_FRAMEWORK& framework = fresh_jtag_run();
    framework.m_operations = {"p;missing.sof@1"};
    MSG_CAPTURE capture;
    EXPECT_FALSE(framework.post_check_arguments());
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 213009));
    ASSERT_EQ(framework.m_chain.size(), 1u);
    EXPECT_EQ(framework.m_chain[0]->get_device_name(), "ZD5A20");

    const THR_PROCESS_RESULT probe = probe_chain();
    EXPECT_EQ(probe.status, 0) << probe.error_output;
    EXPECT_NE(probe.output.find("  02A05EFD   ZD5A20\n"), std::string::npos);
}

}  // namespace
