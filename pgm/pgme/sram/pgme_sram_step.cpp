// The SRAM configuration step of a JTAG run: the engine's calls of the SRAM
// algorithm in their order, and the success message after its end.
#include "pgme_jtag_sram_algorithm.h"
#include "pgme_msgs.h"
#include "pgme_sram_family.h"

#include <memory>

namespace {

class PGME_SRAM_STEP : public PGME_FAMILY_STEP
{
public:
    explicit PGME_SRAM_STEP(PGME_RUN_CONTEXT& run)
        : m_algorithm(std::make_unique<PGME_JTAG_SRAM_ALGORITHM>(run.engine, run.jtag_chain, run.vji_chain))
    {
    }

    void run(PGME_RUN_CONTEXT& run) override
    {
        m_active = run.result ? m_algorithm->n_active(PGME_ALL_DEVICES, false, false, PGME_ALL_DEVICES) : 0;
        if (m_active == 0)
            return;
        bool ok = m_algorithm->init_chain();
        if (ok && m_algorithm->check_need_intosc_bypass())
            ok = m_algorithm->unlock_chain() && m_algorithm->intosc_bypass(false) && m_algorithm->init_chain();
        m_algorithm->set_two_pass(run.two_pass);
        if (ok)
            ok = m_algorithm->program(PGME_ALL_DEVICES, run.done_bits) == m_active;
        if (!ok)
            run.result = false;
    }

    void finish(PGME_RUN_CONTEXT& run) override
    {
        if (m_active == 0)
            return;
        if (!m_algorithm->end(PGME_ALL_DEVICES))
        {
            run.result = false;
            return;
        }
        pgme_post(MSG_PGME::I::CONFIGURATION_SUCCEEDED(int(m_active)));
    }

    void unlock() override { m_algorithm->unlock(true); }

private:
    std::unique_ptr<PGME_JTAG_SRAM_ALGORITHM> m_algorithm;
    unsigned m_active = 0;
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_sram_step(PGME_RUN_CONTEXT& run)
{
    return new PGME_SRAM_STEP(run);
}
