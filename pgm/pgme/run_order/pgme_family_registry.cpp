#include "pgme_family_step.h"
#include "pgme_family_steps.h"

#include "settings.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

namespace {

std::atomic<PGME_FAMILY_FACTORY> g_factories[PGME_STEP_COUNT];
std::atomic<PGME_ALGORITHM_FACTORY> g_algorithms[PGME_STEP_COUNT];

// The engine's own step of each family that joins with its algorithm.
PGME_FAMILY_FACTORY own_step(PGME_RUN_STEP step)
{
    switch (step)
    {
    case PGME_STEP_SORVIK: return pgme_make_sorvik_step;
    case PGME_STEP_RENDAL: return pgme_make_rendal_step;
    case PGME_STEP_BRELKII: return pgme_make_brelkii_step;
    case PGME_STEP_CPLD: return pgme_make_cpld_step;
    case PGME_STEP_MARREL1: return pgme_make_marrel1_step;
    case PGME_STEP_TALLOW: return pgme_make_tallow_step;
    case PGME_STEP_ASC_SOCKET: return pgme_make_asc_socket_step;
    case PGME_STEP_QUENBY_KEY: return pgme_make_quenby_key_step;
    case PGME_STEP_QUENBY_MAIN: return pgme_make_quenby_main_step;
    case PGME_STEP_SOLN_TALLOW: return pgme_make_soln_tallow_step;
    case PGME_STEP_SFL: return pgme_make_sfl_step;
    case PGME_STEP_QPFL: return pgme_make_qpfl_step;
    case PGME_STEP_NPFL: return pgme_make_npfl_step;
    case PGME_STEP_PFL: return pgme_make_pfl_step;
    case PGME_STEP_PR: return pgme_make_pr_step;
    case PGME_STEP_EKP: return pgme_make_ekp_step;
    case PGME_STEP_ACTIVE_SERIAL: return pgme_make_active_serial_step;
    default: return nullptr;
    }
}

const char* const g_names[PGME_STEP_COUNT] = {
    "",
    "PGME_UNIFIED_ALGORITHM",
    "PGME_SORVIK_ALGORITHM",
    "PGME_UNIFIED_ALGORITHM",
    "PGME_JTAG_SRAM_ALGORITHM",
    "PGME_RENDAL_ALGORITHM",
    "PGME_BRELKII_ALGORITHM",
    "PGME_CPLD_ALGORITHM",
    "PGME_MARREL1_ALGORITHM",
    "PGME_TALLOW_ALGORITHM",
    "PGME_ASC_ALGORITHM",
    "",
    "PGME_QUENBY_ALGORITHM",
    "PGME_QUENBY_ALGORITHM",
    "PGME_SOLN_TALLOW_ALGORITHM",
    "",
    "PGME_UNIFIED_ALGORITHM",
    "PGME_SFL_ALGORITHM",
    "PGME_QPFL_ALGORITHM",
    "PGME_NPFL_ALGORITHM",
    "PGME_PFL_ALGORITHM",
    "PGME_PR_ALGORITHM",
    "PGME_JTAG_EKP_ALGORITHM",
    "PGME_UNIFIED_ALGORITHM",
    "PGME_ASC_ALGORITHM",
};

bool one_of(unsigned family, std::initializer_list<unsigned> families)
{
    return std::find(families.begin(), families.end(), family) != families.end();
}

bool revert_tallow()
{
    return cfg_is_on("PGME_REVERT_TALLOW_ALGO");
}

// Devices that one of the per-family steps serves, which the SRAM
// configuration step leaves alone.
bool served_elsewhere(const PGM_CHAIN_ELEMENT* element, unsigned family)
{
    return one_of(family, {10, 22, 23, 37, 38, 39, 40, 41, 42, 44, 63, 64, 67}) || element->is_ekp(false) ||
           element->is_sfl() || element->is_pfl();
}

bool family_needs(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element,
                  const PGM_DEVICE* device)
{
    const unsigned family = device->get_user_family_type();
    switch (step)
    {
    case PGME_STEP_SORVIK: return one_of(family, {39, 42});
    case PGME_STEP_RENDAL: return one_of(family, {38, 40, 41});
    case PGME_STEP_BRELKII: return one_of(family, {44, 63});
    case PGME_STEP_CPLD: return family == 23;
    case PGME_STEP_MARREL1: return family == 22;
    case PGME_STEP_TALLOW: return family == 64 && revert_tallow();
    case PGME_STEP_SOLN_TALLOW: return family == 64 && !revert_tallow();
    case PGME_STEP_ASC_SOCKET: return family == 10 && mode == PGM_IN_SOCKET;
    case PGME_STEP_ACTIVE_SERIAL: return family == 10;
    case PGME_STEP_QUENBY_MAIN: return family == 67 && !element->is_sram_quenby(nullptr);
    case PGME_STEP_SFL: return element->is_sfl();
    case PGME_STEP_PFL: return element->is_pfl();
    case PGME_STEP_EKP: return element->is_ekp(false);
    case PGME_STEP_SRAM:
        return device->get_device_info().jtag_program_initialize_microsec != 0 &&
               !served_elsewhere(element, family);
    default: return false;
    }
}

}  // namespace

void PGME_FAMILY_REGISTRY::set(PGME_RUN_STEP step, PGME_FAMILY_FACTORY factory)
{
    if (step < PGME_STEP_COUNT)
        g_factories[step] = factory;
}

PGME_FAMILY_FACTORY PGME_FAMILY_REGISTRY::get(PGME_RUN_STEP step)
{
    if (step >= PGME_STEP_COUNT)
        return nullptr;
    if (PGME_FAMILY_FACTORY factory = g_factories[step].load())
        return factory;
    // The serial flash check runs in every JTAG run, loaders or not.
    if (get_algorithm(step) != nullptr || step == PGME_STEP_SFL)
        return own_step(step);
    return nullptr;
}

void PGME_FAMILY_REGISTRY::set_algorithm(PGME_RUN_STEP step, PGME_ALGORITHM_FACTORY factory)
{
    if (step < PGME_STEP_COUNT)
        g_algorithms[step] = factory;
}

PGME_ALGORITHM_FACTORY PGME_FAMILY_REGISTRY::get_algorithm(PGME_RUN_STEP step)
{
    return step < PGME_STEP_COUNT ? g_algorithms[step].load() : nullptr;
}

bool PGME_FAMILY_REGISTRY::registered(PGME_RUN_STEP step)
{
    // An algorithm counts only where the engine has a step of its own to
    // drive it: the SRAM and bridge families bring their steps.
    return step < PGME_STEP_COUNT && (g_factories[step].load() != nullptr ||
                                      (get_algorithm(step) != nullptr && own_step(step) != nullptr));
}

const char* PGME_FAMILY_REGISTRY::algorithm_name(PGME_RUN_STEP step)
{
    return step < PGME_STEP_COUNT ? g_names[step] : "";
}

bool PGME_FAMILY_REGISTRY::needs(PGME_RUN_STEP step, PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr || element->get_operation_mask() == 0 || device->get_name() == "PGM_DUMMY_PART")
        return false;
    return family_needs(step, mode, element, device);
}
