/*
 * Settles which step and algorithm factory a run gets by laying run-time overrides, kept in
 * process-wide atomic arrays, over the constant table of families. A step lookup tests the
 * withdrawn flag, then a factory given with set, then the table's own step, which may depend on
 * the algorithm lookup. The questions about elements go through served, so the counts and the
 * option checks agree on what a family performs.
 */
#include "pgme_family_step.h"
#include "pgme_family_table.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

namespace {

// Static storage starts as null and false, so an untouched registry answers from the table.
std::atomic<PGME_FAMILY_FACTORY> g_factories[PGME_STEP_COUNT];
std::atomic<PGME_ALGORITHM_FACTORY> g_algorithms[PGME_STEP_COUNT];
std::atomic<bool> g_withdrawn[PGME_STEP_COUNT];
// A step whose algorithm a caller set (null included) no longer takes the
// built-in one.
std::atomic<bool> g_algorithm_set[PGME_STEP_COUNT];

// The id is unsigned, so one bound is enough. Id 0 passes and reaches the table's placeholder row.
bool valid(PGME_RUN_STEP step)
{
    return step < PGME_STEP_COUNT;
}

// The steps of one of the two orders of the table, by rank.
std::vector<PGME_RUN_STEP> by_rank(unsigned PGME_FAMILY_ROW::*rank)
{
    std::vector<PGME_RUN_STEP> steps;
    // Rank 0 keeps a step out of the order. The other ranks are distinct within each column, so
    // the unstable sort has no ties to settle.
    for (unsigned step = 0; step < PGME_STEP_COUNT; ++step)
        if (pgme_family_row(PGME_RUN_STEP(step)).*rank != 0)
            steps.push_back(PGME_RUN_STEP(step));
    std::sort(steps.begin(), steps.end(), [rank](PGME_RUN_STEP a, PGME_RUN_STEP b) {
        return pgme_family_row(a).*rank < pgme_family_row(b).*rank;
    });
    return steps;
}

}  // namespace

void PGME_FAMILY_REGISTRY::set(PGME_RUN_STEP step, PGME_FAMILY_FACTORY factory)
{
    if (!valid(step))
        return;
    g_factories[step] = factory;
    g_withdrawn[step] = false;
}

void PGME_FAMILY_REGISTRY::withdraw(PGME_RUN_STEP step)
{
    if (!valid(step))
        return;
    // The given factory is dropped here, so a later set with null brings back the table's step and
    // not the earlier override.
    g_factories[step] = nullptr;
    g_withdrawn[step] = true;
}

PGME_FAMILY_FACTORY PGME_FAMILY_REGISTRY::get(PGME_RUN_STEP step)
{
    if (!valid(step) || g_withdrawn[step])
        return nullptr;
    if (PGME_FAMILY_FACTORY factory = g_factories[step].load())
        return factory;
    const PGME_FAMILY_ROW& row = pgme_family_row(step);
    // A step marked always_runs is returned even when its algorithm was taken out, so it must cope
    // with having none. registered leaves that case out and answers false for it.
    if (row.own_step != nullptr && (row.complete || row.always_runs || get_algorithm(step) != nullptr))
        return row.own_step;
    return nullptr;
}

void PGME_FAMILY_REGISTRY::set_algorithm(PGME_RUN_STEP step, PGME_ALGORITHM_FACTORY factory)
{
    if (!valid(step))
        return;
    // The factory is stored before the flag, so a reader that sees the flag also finds the
    // factory. Nothing here clears the flag: to return to the built-in algorithm, pass the result
    // of pgme_builtin_algorithm.
    g_algorithms[step] = factory;
    g_algorithm_set[step] = true;
}

PGME_ALGORITHM_FACTORY PGME_FAMILY_REGISTRY::get_algorithm(PGME_RUN_STEP step)
{
    if (!valid(step))
        return nullptr;
    return g_algorithm_set[step] ? g_algorithms[step].load() : pgme_family_row(step).builtin_algorithm;
}

bool PGME_FAMILY_REGISTRY::registered(PGME_RUN_STEP step)
{
    if (!valid(step) || g_withdrawn[step])
        return false;
    const PGME_FAMILY_ROW& row = pgme_family_row(step);
    // An algorithm counts only where the engine has a step of its own to
    // drive it.
    return g_factories[step].load() != nullptr ||
           (row.own_step != nullptr && (row.complete || get_algorithm(step) != nullptr));
}

const char* PGME_FAMILY_REGISTRY::algorithm_name(PGME_RUN_STEP step)
{
    return valid(step) ? pgme_family_row(step).algorithm : "";
}

PGME_SERVED PGME_FAMILY_REGISTRY::served(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode,
                                         const PGM_CHAIN_ELEMENT* element)
{
    if (!valid(step) || element == nullptr)
        return {};
    const PGM_DEVICE* device = element->get_device();
    // Placeholders take no operation; the library bridge keeps what it took.
    if (device == nullptr || device->get_name() == "PGM_DUMMY_PART" || element->handled_by_unified)
        return {};
    // The rows' predicates dereference the device without a test and rely on the null check above.
    // Overrides play no part: a withdrawn family still serves its elements here.
    return pgme_family_row(step).serves(mode, *element);
}

bool PGME_FAMILY_REGISTRY::needs(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element)
{
    return served(step, mode, element).any();
}

const PGME_ELEMENT_OPTION PGME_ELEMENT_OPTIONS[3] = {
    {PGME_RUN_OPTION::BACKGROUND_PROGRAMMING, "background",
     [](const PGM_CHAIN_ELEMENT& element) { return element.get_background_programming(); }},
    {PGME_RUN_OPTION::INIT_CONFIGURATION, "init_configuration",
     [](const PGM_CHAIN_ELEMENT& element) { return (element.get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION) != 0; }},
    {PGME_RUN_OPTION::HALT_ON_CHIP_CC, "halt", [](const PGM_CHAIN_ELEMENT& element) { return element.get_halt_flag(); }},
};

bool PGME_FAMILY_REGISTRY::takes_option(PGME_RUN_OPTION option, PGM_PROGRAMMING_MODE mode,
                                        const PGM_CHAIN_ELEMENT* element)
{
    if (element == nullptr)
        return false;
    if (element->get_device() == nullptr)
        return mode == PGM_JTAG || mode == PGM_IN_SOCKET;
    const auto served_by = [&](std::initializer_list<PGME_RUN_STEP> steps) {
        return std::any_of(steps.begin(), steps.end(),
                           [&](PGME_RUN_STEP step) { return needs(step, mode, element); });
    };
    switch (option)
    {
    // A device in a socket runs no design to keep running.
    case PGME_RUN_OPTION::BACKGROUND_PROGRAMMING:
        return mode == PGM_JTAG && served_by({PGME_STEP_BRELKII, PGME_STEP_QUENBY_MAIN});
    // The loaders and the reverted Tallow algorithm start the FPGA's
    // configuration at the end of any run of theirs; the CPLDs and the
    // default Tallow algorithm only after they programmed the device.
    case PGME_RUN_OPTION::INIT_CONFIGURATION:
        return served_by({PGME_STEP_TALLOW, PGME_STEP_SFL, PGME_STEP_QPFL, PGME_STEP_PFL}) ||
               ((element->get_operation_mask() & PGM_OP_PROGRAM) != 0 &&
                served_by({PGME_STEP_CPLD, PGME_STEP_SOLN_TALLOW}));
    // Program must be in the own mask as the SRAM row serves it. A Program asked of a flash child
    // does not count.
    case PGME_RUN_OPTION::HALT_ON_CHIP_CC: return (served(PGME_STEP_SRAM, mode, element).own & PGM_OP_PROGRAM) != 0;
    }
    return false;
}

unsigned PGME_FAMILY_REGISTRY::count(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode,
                                     const std::vector<PGM_CHAIN_ELEMENT*>& chain, unsigned mask, unsigned index)
{
    // An element counts once however many of its operations match: erase and program on one device
    // give 1, not 2.
    unsigned n = 0;
    for (const PGM_CHAIN_ELEMENT* element : chain)
        if ((index == 0xFFFFFFFF || element->get_position() == index) && (served(step, mode, element).all() & mask))
            ++n;
    return n;
}

const std::vector<PGME_RUN_STEP>& PGME_FAMILY_REGISTRY::end_order()
{
    // Built on first use and kept. The ranks are constants of the table, so set and withdraw do
    // not change the order, and it can name steps for which get returns null.
    static const std::vector<PGME_RUN_STEP> order = by_rank(&PGME_FAMILY_ROW::end_rank);
    return order;
}

const std::vector<PGME_RUN_STEP>& PGME_FAMILY_REGISTRY::unlock_order()
{
    static const std::vector<PGME_RUN_STEP> order = by_rank(&PGME_FAMILY_ROW::unlock_rank);
    return order;
}
