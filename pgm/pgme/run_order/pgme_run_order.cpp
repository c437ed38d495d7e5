#include "pgme_run_order.h"

#include "pgme_family_table.h"
#include "pgme_msgs.h"
#include "pgme_unified_algorithm.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void post_error(const std::string& text)
{
    std::unique_ptr<MSG_E> message(MSG_PGME::E::PROCESSING_ERROR(text));
    message->post();
}

void post_not_enabled(const std::string& what)
{
    std::unique_ptr<MSG_E> message(MSG_PGME::E::FEATURE_NOT_ENABLED(what + " in this version of the Programmer"));
    message->post();
}

std::string device_number(const PGM_CHAIN_ELEMENT* element)
{
    return std::to_string(element->get_position() + 1);
}

// A missing partial-reconfiguration algorithm is named for each device with
// an image, the others by their algorithm.
void post_missing(PGME_RUN_STEP step, const PGME_RUN_CONTEXT& run)
{
    if (step != PGME_STEP_PR)
    {
        post_error(std::string("the device family of algorithm ") + PGME_FAMILY_REGISTRY::algorithm_name(step) +
                   " can't be programmed by this version of the Programmer");
        return;
    }
    for (const PGM_CHAIN_ELEMENT* element : *run.chain)
        if (PGME_FAMILY_REGISTRY::needs(step, run.mode, element))
            post_not_enabled("Partial reconfiguration of device " + device_number(element));
}

// The steps a run of the mode takes, in step order (the active-serial run
// has one; an in-socket run ends its sequence before the JTAG-only steps).
bool takes(PGM_PROGRAMMING_MODE mode, PGME_RUN_PHASE phase)
{
    if (mode == PGM_ACTIVE_SERIAL)
        return phase == PGME_PHASE_ALONE;
    return phase == PGME_PHASE_SEQUENCE || (phase == PGME_PHASE_JTAG && mode != PGM_IN_SOCKET);
}

std::vector<PGME_RUN_STEP> steps_of(PGM_PROGRAMMING_MODE mode)
{
    std::vector<PGME_RUN_STEP> steps;
    for (unsigned step = 1; step < PGME_STEP_COUNT; ++step)
        if (takes(mode, pgme_family_row(PGME_RUN_STEP(step)).phase))
            steps.push_back(PGME_RUN_STEP(step));
    return steps;
}

// What of the element no step of the run performs.
PGME_SERVED unserved(const std::vector<PGME_RUN_STEP>& steps, PGM_PROGRAMMING_MODE mode,
                     const PGM_CHAIN_ELEMENT* element)
{
    PGME_SERVED left = pgme_requested_operations(*element);
    for (PGME_RUN_STEP step : steps)
    {
        const PGME_SERVED taken = PGME_FAMILY_REGISTRY::served(step, mode, element);
        left.own &= ~taken.own;
        left.children &= ~taken.children;
        left.image &= ~taken.image;
    }
    return left;
}

void post_unserved(const PGM_CHAIN_ELEMENT* element, const PGME_SERVED& left)
{
    if ((left.own & PGM_OP_TRACE) != 0)
    {
        post_not_enabled("The trace log of device " + device_number(element));
        return;
    }
    if (left.own == 0 && left.children == 0)
    {
        post_not_enabled("Partial reconfiguration of device " + device_number(element));
        return;
    }
    const std::string where = "device " + element->get_device_name() + " at device index " +
                              std::to_string(element->get_position() + 1);
    const char* what = left.own != 0 ? "operations requested of " : "operations requested of the flash memory behind ";
    post_error(std::string("the ") + what + where + " can't be performed by this version of the Programmer");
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

bool PGME_RUN_ORDER::all_served()
{
    if (m_run.chain == nullptr)
        return true;
    const std::vector<PGME_RUN_STEP> steps = steps_of(m_run.mode);
    bool served = true;
    for (PGME_RUN_STEP step : steps)
        if (algorithm_missing(step))
        {
            post_missing(step, m_run);
            served = false;
        }
    for (const PGM_CHAIN_ELEMENT* element : *m_run.chain)
    {
        const PGME_SERVED left = unserved(steps, m_run.mode, element);
        if (left.any())
        {
            post_unserved(element, left);
            served = false;
        }
    }
    return served;
}

PGME_FAMILY_STEP* PGME_RUN_ORDER::make_step(PGME_RUN_STEP step)
{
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
    for (PGME_RUN_STEP step : PGME_FAMILY_REGISTRY::end_order())
        if (m_steps[step] && m_run.result)
            m_steps[step]->finish(m_run);
}

bool PGME_RUN_ORDER::run()
{
    // Nothing is touched unless every requested operation has its family.
    if (!all_served())
        return m_run.result = false;
    for (PGME_RUN_STEP step : steps_of(m_run.mode))
        take_step(step);
    return m_run.result;
}

void PGME_RUN_ORDER::unlock_all()
{
    for (PGME_RUN_STEP step : PGME_FAMILY_REGISTRY::unlock_order())
        if (m_steps[step])
            m_steps[step]->unlock();
}
