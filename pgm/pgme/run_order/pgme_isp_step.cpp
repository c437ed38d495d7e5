#include "pgme_isp_step.h"

#include "settings.h"

PGME_ISP_STEP::PGME_ISP_STEP(PGME_RUN_STEP step, std::initializer_list<unsigned> order, const char* setting)
    : PGME_ALGORITHM_STEP(step), m_order(order), m_setting(setting)
{
}

bool PGME_ISP_STEP::taking_part() const
{
    return m_setting == nullptr || cfg_is_on(m_setting);
}

void PGME_ISP_STEP::run(PGME_RUN_CONTEXT& run)
{
    if (!taking_part())
        return;
    build(run);
    if (!live(run))
        return;
    PGME_ISP_FAMILY& isp = *m_algorithm;
    run.result = isp.init(PGME_ALL_DEVICES);
    when_asked(run, PGME_ERASE_OR_PROGRAM, [&] { return isp.erase(PGME_ALL_DEVICES); });
    for (unsigned mask : m_order)
        must_equal(run, mask, [&] { return operate(mask); });
}

unsigned PGME_ISP_STEP::operate(unsigned mask)
{
    switch (mask)
    {
    case PGM_OP_EXAMINE: return m_algorithm->exam(PGME_ALL_DEVICES);
    case PGM_OP_BLANK_CHECK: return m_algorithm->blank_check(PGME_ALL_DEVICES);
    case PGM_OP_PROGRAM: return m_algorithm->program(PGME_ALL_DEVICES);
    case PGM_OP_VERIFY: return m_algorithm->verify(PGME_ALL_DEVICES);
    default: PGME_INTERNAL_ERROR("not a counted operation");
    }
}

void PGME_ISP_STEP::finish(PGME_RUN_CONTEXT& run)
{
    if (taking_part() && serves_any())
        run.result = m_algorithm->end(PGME_ALL_DEVICES);
}
