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
    // One counted operation: its mask and the call.
    struct OPERATION
    {
        unsigned mask;
        unsigned (PGME_ISP_FAMILY::*call)(unsigned index);
    };

    PGME_ISP_STEP(PGME_RUN_STEP step, std::initializer_list<OPERATION> order, const char* setting = nullptr);

    void run(PGME_RUN_CONTEXT& run) override;
    void finish(PGME_RUN_CONTEXT& run) override;

private:
    bool taking_part() const;

    std::vector<OPERATION> m_order;
    const char* m_setting;
};
