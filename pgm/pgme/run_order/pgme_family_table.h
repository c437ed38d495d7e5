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
// Adding a family is one row here (its predicate, its step factory) plus
// its step and algorithm files.
#pragma once

#include "pgme_family_step.h"

using PGME_SERVES = PGME_SERVED (*)(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element);

struct PGME_FAMILY_ROW
{
    PGME_RUN_STEP step;
    // The algorithm class the step drives ("" for the ends and skip steps).
    const char* algorithm;
    // The engine's own step; null when only a registered step can run it.
    PGME_FAMILY_FACTORY own_step;
    // The engine's step is the whole family: it needs no algorithm factory.
    bool complete;
    // The step runs even without its algorithm (the serial flash check of
    // every JTAG run); the operations it serves still need the algorithm.
    bool always_runs;
    PGME_SERVES serves;
    // Place in the ends order and in the unlocks order of a failed run
    // (from 1; 0: not a member).
    unsigned end_rank;
    unsigned unlock_rank;
};

// The row of a step id (an id past the table is an internal error).
const PGME_FAMILY_ROW& pgme_family_row(PGME_RUN_STEP step);

// What the element asks for: its own operations (without the trace mark),
// its children's and its partial-reconfiguration image's.
PGME_SERVED pgme_requested_operations(const PGM_CHAIN_ELEMENT& element);
