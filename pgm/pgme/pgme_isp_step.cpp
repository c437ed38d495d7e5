#include "pgme_isp_step.h"

#include "settings.h"

PGME_ISP_STEP::PGME_ISP_STEP(PGME_RUN_STEP step, std::initializer_list<OPERATION> order, const char* setting)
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
    for (const OPERATION& operation : m_order)
        must_equal(run, operation.mask, [&] { return (isp.*operation.call)(PGME_ALL_DEVICES); });
}

void PGME_ISP_STEP::finish(PGME_RUN_CONTEXT& run)
{
    if (taking_part() && serves_any())
        run.result = m_algorithm->end(PGME_ALL_DEVICES);
}
