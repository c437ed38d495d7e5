#include "pgme_run_order.h"

#include "pgme_msgs.h"
#include "pgme_unified_algorithm.h"

#include <memory>

namespace {

// The steps of the sequence before the in-socket jump, and after it.
const PGME_RUN_STEP g_first_steps[] = {
    PGME_STEP_BRIDGE_INIT, PGME_STEP_SORVIK,  PGME_STEP_BRIDGE_FIRST_PASS, PGME_STEP_SRAM,
    PGME_STEP_RENDAL,      PGME_STEP_BRELKII, PGME_STEP_CPLD,              PGME_STEP_MARREL1,
    PGME_STEP_TALLOW,      PGME_STEP_ASC_SOCKET, PGME_STEP_ENDS,          PGME_STEP_QUENBY_KEY,
    PGME_STEP_QUENBY_MAIN, PGME_STEP_SOLN_TALLOW,
};
const PGME_RUN_STEP g_jtag_steps[] = {
    PGME_STEP_BRIDGE_UFP, PGME_STEP_SFL, PGME_STEP_QPFL, PGME_STEP_NPFL, PGME_STEP_PFL, PGME_STEP_PR,
};

// The families whose end calls make the ends step, in its order.
const PGME_RUN_STEP g_end_order[] = {
    PGME_STEP_SRAM, PGME_STEP_RENDAL, PGME_STEP_BRELKII, PGME_STEP_CPLD,
    PGME_STEP_TALLOW, PGME_STEP_ASC_SOCKET, PGME_STEP_MARREL1,
};

// The families a failed run unlocks, in order.
const PGME_RUN_STEP g_unlock_order[] = {
    PGME_STEP_SRAM, PGME_STEP_RENDAL, PGME_STEP_CPLD, PGME_STEP_BRELKII,
    PGME_STEP_TALLOW, PGME_STEP_ASC_SOCKET, PGME_STEP_MARREL1, PGME_STEP_EKP,
};

void post_missing(PGME_RUN_STEP step)
{
    std::unique_ptr<MSG_E> message(MSG_PGME::E::PROCESSING_ERROR(
        std::string("the device family of algorithm ") + PGME_FAMILY_REGISTRY::algorithm_name(step) +
        " can't be programmed by this version of the Programmer"));
    message->post();
}

}  // namespace

PGME_RUN_ORDER::PGME_RUN_ORDER(PGME_RUN_CONTEXT& run) : m_run(run) {}

PGME_RUN_ORDER::~PGME_RUN_ORDER() = default;

bool PGME_RUN_ORDER::algorithm_missing(PGME_RUN_STEP step) const
{
    if (PGME_FAMILY_REGISTRY::registered(step) || m_run.chain == nullptr)
        return false;
    for (const PGM_CHAIN_ELEMENT* element : *m_run.chain)
        if (PGME_FAMILY_REGISTRY::needs(step, m_run.mode, element))
            return true;
    return false;
}

PGME_FAMILY_STEP* PGME_RUN_ORDER::make_step(PGME_RUN_STEP step)
{
    if (algorithm_missing(step))
    {
        if (m_run.result)
            post_missing(step);
        m_run.result = false;
        return nullptr;
    }
    PGME_FAMILY_FACTORY factory = PGME_FAMILY_REGISTRY::get(step);
    if (factory == nullptr)
        return nullptr;
    m_steps[step].reset(factory(m_run));
    return m_steps[step].get();
}

void PGME_RUN_ORDER::take_step(PGME_RUN_STEP step)
{
    if (step == PGME_STEP_ENDS)
    {
        run_ends();
        return;
    }
    // A step object runs even after a failure: some families make calls
    // that do not depend on the result (ends after init, the bridge's
    // clean-up); each checks the result itself.
    PGME_FAMILY_STEP* family = make_step(step);
    if (family != nullptr)
        family->run(m_run);
    // The parallel flash loaders are followed by the library's pass over
    // them.
    if (step == PGME_STEP_PFL && m_run.result && m_run.bridge != nullptr)
        m_run.result = m_run.bridge->program(1, nullptr, PGME_ALL_DEVICES) != 0;
}

void PGME_RUN_ORDER::run_ends()
{
    for (PGME_RUN_STEP step : g_end_order)
        if (m_steps[step] && m_run.result)
            m_steps[step]->finish(m_run);
}

bool PGME_RUN_ORDER::run()
{
    for (PGME_RUN_STEP step : g_first_steps)
        take_step(step);
    if (m_run.mode != PGM_IN_SOCKET)
        for (PGME_RUN_STEP step : g_jtag_steps)
            take_step(step);
    take_step(PGME_STEP_EKP);
    take_step(PGME_STEP_FINAL_BRIDGE);
    return m_run.result;
}

void PGME_RUN_ORDER::unlock_all()
{
    for (PGME_RUN_STEP step : g_unlock_order)
        if (m_steps[step])
            m_steps[step]->unlock();
}
