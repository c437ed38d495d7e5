// The fixed family sequence of a JTAG or in-socket run. Every step's
// object is made from the family registry and lives until the run ends;
// a run whose chain asks for work of a family whose algorithm is not
// registered, or for work no family performs, fails before any step
// touches a device, with a message naming the algorithm or the device.
#pragma once

#include "pgme_family_step.h"

#include <memory>

class PGME_RUN_ORDER
{
public:
    explicit PGME_RUN_ORDER(PGME_RUN_CONTEXT& run);
    ~PGME_RUN_ORDER();
    PGME_RUN_ORDER(const PGME_RUN_ORDER&) = delete;
    PGME_RUN_ORDER& operator=(const PGME_RUN_ORDER&) = delete;

    // Takes every step in order; true when the sequence ended with success.
    // A run that asks for an operation no registered family performs fails
    // before any step, with a message for each.
    bool run();
    // That check on its own (the active-serial run makes it too).
    bool all_served();
    // After a failed sequence: the families' unlocks in the ending's order.
    void unlock_all();

    // Runs one step on its own (the active-serial run); the object stays
    // with the sequence until it is destroyed.
    PGME_FAMILY_STEP* make_step(PGME_RUN_STEP step);

private:
    void take_step(PGME_RUN_STEP step);
    void run_ends();
    bool algorithm_missing(PGME_RUN_STEP step) const;

    PGME_RUN_CONTEXT& m_run;
    std::unique_ptr<PGME_FAMILY_STEP> m_steps[PGME_STEP_COUNT];
};
