// The step of a JTAG in-system-programming family that takes all its
// devices at once (the CPLD family, the older Tallow algorithm): init, the
// erase of what is to be programmed, then the counted operations in the
// family's own order, and the family's end among the run's ends. A step
// may be tied to a setting that must be on for the family to take part.
#pragma once

#include "pgme_algorithm_step.h"
#include "pgme_isp_family.h"

#include <initializer_list>
#include <vector>

class PGME_ISP_STEP : public PGME_ALGORITHM_STEP<PGME_ISP_FAMILY>
{
public:
    // order: the masks of the counted operations (PGM_OP_EXAMINE,
    // PGM_OP_BLANK_CHECK, PGM_OP_PROGRAM, PGM_OP_VERIFY) in the family's
    // order.
    PGME_ISP_STEP(PGME_RUN_STEP step, std::initializer_list<unsigned> order, const char* setting = nullptr);

    void run(PGME_RUN_CONTEXT& run) override;
    void finish(PGME_RUN_CONTEXT& run) override;

private:
    bool taking_part() const;
    unsigned operate(unsigned mask);

    std::vector<unsigned> m_order;
    const char* m_setting;
};
