// An internal error that unwinds through a family step in the middle of a
// run: the run's objects close what they opened, so another program can
// take the chain at once, and the engine runs again.
#include "pgme_family_step.h"
#include "pgme_isp_family.h"
#include "pgme_msgs.h"
#include "pgme_sim_fixture.h"

#include "messaging.h"
#include "threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool g_fault = true;

// A CPLD family that opens and holds its devices in init, as a real
// family does, and then reports an internal error in program.
class HOLDING_CPLD : public TEST_JTAG_FAMILY, public PGME_ISP_FAMILY
{
public:
    explicit HOLDING_CPLD(PGME_RUN_CONTEXT& run) : TEST_JTAG_FAMILY(run.engine, run.jtag_chain, run.vji_chain) {}

    unsigned n_active(unsigned mask, bool, bool, unsigned index) override
    {
        return PGME_FAMILY_REGISTRY::count(PGME_STEP_CPLD, PGM_JTAG, *device_chain(), mask, index);
    }
    bool unlock(bool all) override { return TEST_JTAG_FAMILY::unlock(all); }
    bool init(unsigned index) override
    {
        set_active_device(index, PGM_OP_PROGRAM);
        const unsigned bypass = 0x3FF;
        return lock(&bypass, 1, VJI_PACK_STREAM) &&
               vji_lock(get_open_id(0), 1000, VJI_PACK_STREAM) == VJI_NO_ERROR;
    }
    bool erase(unsigned) override { return true; }
    unsigned exam(unsigned) override { return 0; }
    unsigned blank_check(unsigned) override { return 0; }
    unsigned program(unsigned) override
    {
        if (g_fault)
            PGME_INTERNAL_ERROR("fault inside the CPLD family");
        vji_unlock(get_open_id(0));
        return 1;
    }
    unsigned verify(unsigned) override { return 0; }
    bool end(unsigned) override { return unlock(true); }
};

PGME_FAMILY_ALGORITHM* make_holding_cpld(PGME_RUN_CONTEXT& run)
{
    return static_cast<PGME_ISP_FAMILY*>(new HOLDING_CPLD(run));
}

class PgmeInternalError : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        use_boards("sram_chain");
        ASSERT_TRUE(m_engine.set_hardware(SRAM_CHAIN_ID));
        PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_CPLD, make_holding_cpld);
        g_fault = true;
    }
    void TearDown() override
    {
        PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_CPLD, nullptr);
        PGME_SIM_FIXTURE::TearDown();
    }

    // chainprobe, another process on the virtual clock, reads the chain.
    static THR_PROCESS_RESULT probe()
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/chainprobe", "--cable", "ByteLancer II [USB-2]"},
                        options, result);
        return result;
    }

    static constexpr unsigned SRAM_CHAIN_ID = 21;
};

}  // namespace

TEST_F(PgmeInternalError, AnUnwindingFamilyStepLeavesTheChainFreeForOthers)
{
    make_chain({"ZT1A", "ZM2P32", "ZD5A20"}, 0);
    m_chain[1]->set_operation_mask(PGM_OP_PROGRAM);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([&] { m_engine.engage(PGM_JTAG, &m_chain, false, nullptr); }));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"fault inside the CPLD family"});
    }
    const THR_PROCESS_RESULT other = probe();
    EXPECT_EQ(other.status, 0) << other.error_output;
    EXPECT_NE(other.output.find("02B01EFD   ZM2P32"), std::string::npos) << other.output << other.error_output;

    // The engine itself takes the chain again.
    g_fault = false;
    MSG_CAPTURE again;
    EXPECT_TRUE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
    EXPECT_EQ(again.texts(MSG_KIND_ERROR), std::vector<std::string>{});
}
