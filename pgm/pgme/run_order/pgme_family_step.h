// One family step of a JTAG or in-socket run, the state the steps share,
// and the registry through which the family algorithms join the run.
//
// The run order (PGME_RUN_ORDER) takes the steps in one fixed sequence.
// A step object is made by the factory registered for its step id; it runs
// its family's operations in the family's own order and only ever turns
// the run's result from true to false. A family joins either with a step
// factory of its own (set) or with a factory of its algorithm objects
// (set_algorithm), which the engine's own step for that family drives. A
// family with neither cannot take part: when the chain holds a device of
// that family with operations, the run fails with a message naming the
// family.
#pragma once

#include "pgme_family_algorithm.h"
#include "pgme_programmer.h"

#include <vector>

class PGME_JTAG_CHAIN;
class PGME_UNIFIED_ALGORITHM;

enum PGME_RUN_STEP : unsigned
{
    PGME_STEP_BRIDGE_INIT = 1,
    PGME_STEP_SORVIK,
    PGME_STEP_BRIDGE_FIRST_PASS,
    PGME_STEP_SRAM,
    PGME_STEP_RENDAL,
    PGME_STEP_BRELKII,
    PGME_STEP_CPLD,
    PGME_STEP_MARREL1,
    PGME_STEP_TALLOW,
    PGME_STEP_ASC_SOCKET,
    PGME_STEP_ENDS,
    PGME_STEP_QUENBY_KEY,
    PGME_STEP_QUENBY_MAIN,
    PGME_STEP_SOLN_TALLOW,
    PGME_STEP_SOCKET_SKIP,
    PGME_STEP_BRIDGE_UFP,
    PGME_STEP_SFL,
    PGME_STEP_QPFL,
    PGME_STEP_NPFL,
    PGME_STEP_PFL,
    PGME_STEP_PR,
    PGME_STEP_EKP,
    PGME_STEP_FINAL_BRIDGE,
    // The whole run of active-serial mode, outside the JTAG sequence.
    PGME_STEP_ACTIVE_SERIAL,
    PGME_STEP_COUNT
};

// What every step of one run reads and the run's single result.
struct PGME_RUN_CONTEXT
{
    PGME_PROGRAMMER* engine = nullptr;
    PGM_PROGRAMMING_MODE mode = PGM_JTAG;
    PGME_CHAIN* chain = nullptr;
    // The run's scan object. A step that finds the chain changed deletes
    // it and stores a new one here; the pipeline deletes the last one.
    PGME_JTAG_CHAIN* jtag_chain = nullptr;
    VJI_CHAIN* vji_chain = nullptr;
    unsigned pid = 0;
    bool two_pass = false;
    unsigned* done_bits = nullptr;
    bool result = true;
    // Algorithms built for a probe open their devices quietly.
    bool quiet_open = false;
    // The NAND flash loader elements the NAND step found; the parallel
    // loader step runs when it or the NAND step has loaders.
    unsigned npfl_loaders = 0;
    // The bridge to the outside algorithm library when the run has one;
    // owned by the bridge's first step, which lives until the run ends.
    PGME_UNIFIED_ALGORITHM* bridge = nullptr;
};

class PGME_FAMILY_STEP
{
public:
    virtual ~PGME_FAMILY_STEP() = default;
    // The family's operations in its own order.
    virtual void run(PGME_RUN_CONTEXT& run) = 0;
    // The family's part of the ends step; called only while the result is
    // true.
    virtual void finish(PGME_RUN_CONTEXT& run) { (void)run; }
    // Closes what the family opened when the run failed.
    virtual void unlock() {}
};

using PGME_FAMILY_FACTORY = PGME_FAMILY_STEP* (*)(PGME_RUN_CONTEXT& run);

// The operations of one element that a family performs: of the element's
// own mask, of its children's masks, and of its partial-reconfiguration
// image. All 0 when the family does not serve the element.
struct PGME_SERVED
{
    uint32_t own = 0;
    uint32_t children = 0;
    uint32_t image = 0;

    bool any() const { return (own | children | image) != 0; }
    // Everything asked of the element in one mask.
    uint32_t all() const { return own | children | image; }
};


// The run options that only some families act on.
enum class PGME_RUN_OPTION
{
    BACKGROUND_PROGRAMMING,  // real-time ISP while the device runs
    INIT_CONFIGURATION,      // the device configures from its flash after the run
    HALT_ON_CHIP_CC,         // the configuration controller halts after an SRAM configuration
};

// How an element carries a run option: its flag in a chain description
// (the window writes its preferences there too) and whether the element
// has it set.
struct PGME_ELEMENT_OPTION
{
    PGME_RUN_OPTION option;
    const char* cdf_flag;
    bool (*carries)(const PGM_CHAIN_ELEMENT& element);
};
extern const PGME_ELEMENT_OPTION PGME_ELEMENT_OPTIONS[3];

// The families of the run order: the table of families
// (pgme_family_table.h) with what has joined it at run time. The table
// holds the engine's own steps; algorithms join with set_algorithm, and a
// step of its own replaces the engine's with set (tests use both).
class PGME_FAMILY_REGISTRY
{
public:
    // A step of its own for the step id; null goes back to the table's.
    static void set(PGME_RUN_STEP step, PGME_FAMILY_FACTORY factory);
    // Takes the family out until the next set (a version without it).
    static void withdraw(PGME_RUN_STEP step);
    // The step to run: the one given with set, else the table's own step
    // when the family is complete, always runs (the serial flash check of
    // every JTAG run) or has its algorithm registered; null when none.
    static PGME_FAMILY_FACTORY get(PGME_RUN_STEP step);
    // The factory of the family's algorithm objects; null takes it out.
    static void set_algorithm(PGME_RUN_STEP step, PGME_ALGORITHM_FACTORY factory);
    static PGME_ALGORITHM_FACTORY get_algorithm(PGME_RUN_STEP step);
    // Whether the family can take part: a step is registered for it, or an
    // algorithm for a family the engine has a step of its own for.
    static bool registered(PGME_RUN_STEP step);
    // The algorithm class name of a step ("PGME_CPLD_ALGORITHM").
    static const char* algorithm_name(PGME_RUN_STEP step);
    // The serving predicate of the step's row: what of the element the
    // family performs in a run of the mode.
    static PGME_SERVED served(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element);
    // Whether the element asks the family for anything in that run.
    static bool needs(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element);
    // Whether a family of a run of the mode acts on the option for the
    // element (a STAPL program takes them all: they are entries of its
    // initialisation list).
    static bool takes_option(PGME_RUN_OPTION option, PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element);
    // The elements (of all positions, or of the one at index) for which
    // the family performs an operation of the mask: the participation
    // count of the family's algorithms.
    static unsigned count(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                          unsigned mask, unsigned index);
    // The families whose ends make the ends step, and those a failed run
    // unlocks, each in its order.
    static const std::vector<PGME_RUN_STEP>& end_order();
    static const std::vector<PGME_RUN_STEP>& unlock_order();
};
