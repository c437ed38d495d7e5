// The one table of the run order's families: a row per step id, in step
// order. A row names the step's algorithm, the engine's own step for it,
// the serving predicate, and the step's place in the ends and unlocks
// orders of a run.
//
// The serving predicate answers, for a run of a mode and one chain
// element, which of the element's requested operations (its own mask
// and the masks of the children the family works on) the family performs.
// The registry's "needed", the engine's check before a run and the
// participation of the algorithms all come from it; a family that serves
// an element's children serves them whatever the element's own mask.
//
// Adding a family is one row here (its phase, its predicate, its step and
// algorithm factories) plus its folder, whose interface header
// (pgme_<family>_family.h) declares the factories.
#pragma once

#include "pgme_family_step.h"

using PGME_SERVES = PGME_SERVED (*)(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element);

// Which runs take the step, in step order.
enum PGME_RUN_PHASE
{
    PGME_PHASE_NONE,      // no run takes it (the empty id, the socket skip)
    PGME_PHASE_SEQUENCE,  // every JTAG and in-socket run
    PGME_PHASE_JTAG,      // JTAG runs only, not in-socket ones
    PGME_PHASE_ALONE,     // the whole of an active-serial run
};

struct PGME_FAMILY_ROW
{
    PGME_RUN_STEP step = PGME_RUN_STEP(0);
    PGME_RUN_PHASE phase = PGME_PHASE_NONE;
    // The algorithm class the step drives ("" for the ends and skip steps).
    const char* algorithm = "";
    // The engine's own step; null when only a registered step can run it.
    PGME_FAMILY_FACTORY own_step = nullptr;
    // The built-in algorithm of the family (in its folder); null when the
    // engine's step is the whole family or none is built in.
    PGME_ALGORITHM_FACTORY builtin_algorithm = nullptr;
    // The engine's step is the whole family: it needs no algorithm factory.
    bool complete = false;
    // The step runs even without its algorithm (the serial flash check of
    // every JTAG run); the operations it serves still need the algorithm.
    bool always_runs = false;
    PGME_SERVES serves = nullptr;
    // Place in the ends order and in the unlocks order of a failed run
    // (from 1; 0: not a member).
    unsigned end_rank = 0;
    unsigned unlock_rank = 0;
};

// The row of a step id (an id past the table is an internal error).
const PGME_FAMILY_ROW& pgme_family_row(PGME_RUN_STEP step);

// What the element asks for: its own operations (the trace log included,
// which no family of this version writes), its children's and its
// partial-reconfiguration image's.
PGME_SERVED pgme_requested_operations(const PGM_CHAIN_ELEMENT& element);
