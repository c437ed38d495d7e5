// Key programming of the flash-FPGA family: program the key after init,
// and end whatever init began.
#include "pgme_algorithm_step.h"
#include "pgme_quenby_family.h"

namespace {

class PGME_QUENBY_KEY_STEP : public PGME_ALGORITHM_STEP<PGME_QUENBY_FAMILY>
{
public:
    PGME_QUENBY_KEY_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_QUENBY_KEY) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        run.result = m_algorithm->init(PGME_ALL_DEVICES) && m_algorithm->program_key(PGME_ALL_DEVICES);
        m_algorithm->end(PGME_ALL_DEVICES);
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_quenby_key_step(PGME_RUN_CONTEXT&)
{
    return new PGME_QUENBY_KEY_STEP;
}
