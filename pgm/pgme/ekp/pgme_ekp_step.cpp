// The key-programming step: every key device at once, then its end.
#include "pgme_algorithm_step.h"
#include "pgme_ekp_family.h"

namespace {

class PGME_EKP_STEP : public PGME_ALGORITHM_STEP<PGME_EKP_FAMILY>
{
public:
    PGME_EKP_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_EKP) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        const unsigned n = m_algorithm->count(PGME_ALL_OPERATIONS);
        const bool programmed = m_algorithm->program(PGME_ALL_DEVICES) == n;
        run.result = m_algorithm->end(PGME_ALL_DEVICES) && programmed;
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_ekp_step(PGME_RUN_CONTEXT&)
{
    return new PGME_EKP_STEP;
}
