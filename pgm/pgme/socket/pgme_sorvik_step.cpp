// The socket-programmed CPLD step: a JTAG run programs through the
// device's STAPL program; an in-socket run takes the operations in turn
// while they succeed, and always ends the adapter work it began.
#include "pgme_algorithm_step.h"
#include "pgme_sorvik_family.h"

namespace {

class PGME_SORVIK_STEP : public PGME_ALGORITHM_STEP<PGME_SORVIK_FAMILY>
{
public:
    PGME_SORVIK_STEP() : PGME_ALGORITHM_STEP(PGME_STEP_SORVIK) {}

    void run(PGME_RUN_CONTEXT& run) override
    {
        build(run);
        if (!live(run))
            return;
        if (run.mode == PGM_JTAG)
        {
            run.result = m_algorithm->program_with_jam_file();
            return;
        }
        PGME_SORVIK_FAMILY& sorvik = *m_algorithm;
        run.result = sorvik.init() && sorvik.erase() && sorvik.blank_check() && sorvik.program() &&
                     sorvik.verify() && sorvik.secure();
        sorvik.end();
    }
};

}  // namespace

PGME_FAMILY_STEP* pgme_make_sorvik_step(PGME_RUN_CONTEXT&)
{
    return new PGME_SORVIK_STEP;
}
