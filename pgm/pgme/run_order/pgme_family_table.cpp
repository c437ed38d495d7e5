/*
 * Holds one constant row per step id, which joins the engine's step and algorithm factories to a
 * predicate telling what the family performs for an element. A predicate looks at the run's mode,
 * the device's features and the element's loader flags, and answers with separate masks for own,
 * child and image operations. The SRAM predicate differs: it walks the other rows and takes own
 * operations that none of them claims. A change to another row's own mask can therefore move
 * devices into or out of the SRAM step.
 */
#include "pgme_family_table.h"

#include "pgme_asc_family.h"
#include "pgme_brelkii_family.h"
#include "pgme_cpld_family.h"
#include "pgme_ekp_family.h"
#include "pgme_marrel1_family.h"
#include "pgme_msgs.h"
#include "pgme_npfl_family.h"
#include "pgme_pfl_family.h"
#include "pgme_pr_family.h"
#include "pgme_qpfl_family.h"
#include "pgme_quenby_family.h"
#include "pgme_rendal_family.h"
#include "pgme_sfl_family.h"
#include "pgme_softcpu_bridge_family.h"
#include "pgme_soln_tallow_family.h"
#include "pgme_sorvik_family.h"
#include "pgme_sram_family.h"
#include "pgme_tallow_family.h"
#include "pgme_unified_algorithm.h"

#include "settings.h"

#include <iterator>

namespace {

// Trace is stripped, so an element whose mask holds nothing but PGM_OP_TRACE asks no family for
// anything. Child masks are not stripped this way.
uint32_t own(const PGM_CHAIN_ELEMENT& element)
{
    return element.get_operation_mask() & ~PGM_OP_TRACE;
}

// The run's JTAG sequence: JTAG and in-socket runs.
bool sequence(PGM_PROGRAMMING_MODE mode)
{
    return mode == PGM_JTAG || mode == PGM_IN_SOCKET;
}

// The children of the element from index first on, whose flash-map type
// the filter accepts, in one mask.
template <class FILTER>
uint32_t children(const PGM_CHAIN_ELEMENT& element, unsigned first, FILTER accepts)
{
    // The masks are merged, so which child asked for what is lost: erase on child 0 and program on
    // child 2 give erase and program together. With first at or past the child count the result is
    // 0.
    uint32_t mask = 0;
    for (unsigned i = first; i < element.get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        if (accepts(element.get_child_flash_map_type(i, PGM_POF_BLOCK_FLASH), element.get_sec_device(i)))
            mask |= element.get_child_operation_mask(i);
    return mask;
}

// The children from index first on.
uint32_t all_children(const PGM_CHAIN_ELEMENT& element, unsigned first = 0)
{
    return children(element, first, [](uint32_t, const PGM_DEVICE*) { return true; });
}

PGME_SERVED own_ops(const PGM_CHAIN_ELEMENT& element)
{
    return PGME_SERVED{own(element), 0, 0};
}

// Gives rows that claim no element a callable predicate, so served and the SRAM walk can call a
// row without testing for null.
PGME_SERVED nothing(PGM_PROGRAMMING_MODE, const PGM_CHAIN_ELEMENT&)
{
    return {};
}

// The families of a feature, by user family type.
template <PGM_FAMILY_FEATURE FEATURE>
PGME_SERVED with_feature(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    // The mode is tested first, so in active-serial mode these families answer empty without
    // looking at the device.
    return sequence(mode) && element.get_device()->has_feature(FEATURE) ? own_ops(element) : PGME_SERVED{};
}

// The setting is read at each question and not kept for the run. A change in the middle of a run
// would move the same devices from one Tallow step to the other.
bool revert_tallow()
{
    return cfg_is_on("PGME_REVERT_TALLOW_ALGO");
}

PGME_SERVED tallow(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return revert_tallow() ? with_feature<PGM_FAMILY_FEATURE::TALLOW_STEP>(mode, element) : PGME_SERVED{};
}

PGME_SERVED soln_tallow(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    // The mirror image of tallow: for one value of the setting, one of the two rows is empty and
    // the other serves the TALLOW_STEP devices. Both conditions must change together, or a device
    // would be programmed twice or not at all.
    return revert_tallow() ? PGME_SERVED{} : with_feature<PGM_FAMILY_FEATURE::TALLOW_STEP>(mode, element);
}

bool serial_config_device(const PGM_CHAIN_ELEMENT& element)
{
    return element.get_device()->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
}

// Takes the same devices as active_serial, told apart by the mode, so the two rows cannot both
// claim an element in one run.
PGME_SERVED asc_socket(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return mode == PGM_IN_SOCKET && serial_config_device(element) ? own_ops(element) : PGME_SERVED{};
}

PGME_SERVED active_serial(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return mode == PGM_ACTIVE_SERIAL && serial_config_device(element) ? own_ops(element) : PGME_SERVED{};
}

bool flash_fpga(const PGM_CHAIN_ELEMENT& element)
{
    return element.get_device()->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA);
}

// The flash FPGA test here is the opposite of the one in ekp, which keeps the two key-programming
// rows from claiming the same own operations.
PGME_SERVED quenby_key(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return sequence(mode) && flash_fpga(element) && element.is_ekp_quenby(nullptr) ? own_ops(element)
                                                                                    : PGME_SERVED{};
}

// A flash FPGA's own image and its flash blocks (CFM, UFM, ICB).
PGME_SERVED quenby_main(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    if (!sequence(mode) || !flash_fpga(element) || !element.is_quenby(false))
        return {};
    // Flash children of other map types are left out, so operations asked of them do not appear in
    // this family's answer.
    const uint32_t blocks = children(element, 0, [](uint32_t type, const PGM_DEVICE*) {
        return type == PGM_FLASH_MAP_CFM || type == PGM_FLASH_MAP_UFM || type == PGM_FLASH_MAP_ICB;
    });
    // For a ufp_element both masks are empty. Its children go to soft_cpu_flash in JTAG mode, and
    // its own operations stay open to the SRAM row.
    return PGME_SERVED{element.ufp_element ? 0 : own(element), element.ufp_element ? 0 : blocks, 0};
}

PGME_SERVED ekp(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return sequence(mode) && !flash_fpga(element) && element.is_ekp(false) ? own_ops(element) : PGME_SERVED{};
}

// The serial flash behind the loader: the flash child. The device's own
// Program (letter I with a .jic) is the SRAM configuration with the .jic's
// loader design.
PGME_SERVED sfl(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    // Any one of the three signs of a serial flash loader is enough, but the mode must be JTAG: an
    // in-socket run gets nothing from this row.
    if (mode != PGM_JTAG || !(element.is_sfl() || element.has_sfl_child || element.enhanced_sfl))
        return {};
    // A child may have no device, so the filter tests for null before it asks for the family type.
    const uint32_t flash = children(element, 0, [](uint32_t, const PGM_DEVICE* device) {
        return device != nullptr &&
               pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    });
    // The own mask stays 0 on purpose, because the SRAM walk treats a nonzero own mask as a claim
    // and would then skip loading the design.
    return PGME_SERVED{0, flash, 0};
}

bool quad_loader(const PGM_CHAIN_ELEMENT& element)
{
    return element.qpfl_loaded || element.has_qpfl_child;
}

bool nand_loader(const PGM_CHAIN_ELEMENT& element)
{
    return element.npfl_loaded || element.has_npfl_child;
}

// Takes the flash children whatever their map type or device. Since own is 0, the FPGA's own
// operations can still go to the SRAM row.
PGME_SERVED qpfl(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return mode == PGM_JTAG && quad_loader(element) ? PGME_SERVED{0, all_children(element), 0} : PGME_SERVED{};
}

PGME_SERVED npfl(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return mode == PGM_JTAG && nand_loader(element) ? PGME_SERVED{0, all_children(element), 0} : PGME_SERVED{};
}

// The flash pages behind a parallel flash loader.
PGME_SERVED pfl(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    const bool parallel = element.is_pfl() || element.pfl_loaded || element.has_pfl_child;
    // Elements with a quad-SPI or NAND loader are turned away because qpfl and npfl already claim
    // their children. Without this test the same child operations would be served by two steps.
    if (mode != PGM_JTAG || !parallel || quad_loader(element) || nand_loader(element))
        return {};
    // Children before the CFI device page are skipped: with page 2 and five children, children 2,
    // 3 and 4 are merged. A negative page starts at child 0. Cast straight to unsigned it would
    // lie beyond the last child and give an empty mask.
    const int page = element.find_cfi_device_page();
    return PGME_SERVED{0, all_children(element, page < 0 ? 0 : unsigned(page)), 0};
}

// Depends on the mode and the image's mask alone, so it can apply to an element that other rows
// serve as well.
PGME_SERVED partial_reconfiguration(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    return mode == PGM_JTAG ? PGME_SERVED{0, 0, element.get_pr_operation_mask()} : PGME_SERVED{};
}

// The flashes that a soft CPU in the FPGA programs, and the SD/MMC cards
// that the algorithm library programs through a device's secure device
// manager (its serial flashes count as the serial flash loader's).
PGME_SERVED soft_cpu_flash(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    if (mode != PGM_JTAG)
        return {};
    // A ufp_element is settled here with all its children, before the library is asked about the
    // device. The filter on the child's family below does not apply to it.
    if (element.ufp_element)
        return PGME_SERVED{0, all_children(element), 0};
    if (!PGME_UNIFIED_ALGORITHM::library_flash(*element.get_device()))
        return {};
    return PGME_SERVED{0,
                       children(element, 0,
                                [](uint32_t, const PGM_DEVICE* device) {
                                    return device != nullptr &&
                                           pgm_family_has(device->get_family_type(),
                                                          PGM_FAMILY_FEATURE::FLASH_BEHIND_SECURE_MANAGER);
                                }),
                       0};
}

// Declared ahead of the table because the two need each other: a row of g_rows names sram, and
// sram walks g_rows.
PGME_SERVED sram(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element);

// Rows in step order; the static_asserts below hold the table to the step
// ids.
constexpr PGME_FAMILY_ROW g_rows[] = {
    {.step = PGME_RUN_STEP(0), .serves = nothing},
    {.step = PGME_STEP_BRIDGE_INIT, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_UNIFIED_ALGORITHM",
     .own_step = pgme_make_bridge_init_step, .complete = true, .serves = nothing},
    {.step = PGME_STEP_SORVIK, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_SORVIK_ALGORITHM",
     .own_step = pgme_make_sorvik_step, .builtin_algorithm = pgme_make_sorvik_algorithm,
     .serves = with_feature<PGM_FAMILY_FEATURE::SORVIK_PROGRAMMING>},
    {.step = PGME_STEP_BRIDGE_FIRST_PASS, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_UNIFIED_ALGORITHM",
     .own_step = pgme_make_bridge_first_pass_step, .complete = true, .serves = nothing},
    {.step = PGME_STEP_SRAM, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_JTAG_SRAM_ALGORITHM",
     .own_step = pgme_make_sram_step, .complete = true, .serves = sram, .end_rank = 1, .unlock_rank = 1},
    {.step = PGME_STEP_RENDAL, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_RENDAL_ALGORITHM",
     .own_step = pgme_make_rendal_step, .builtin_algorithm = pgme_make_rendal_algorithm,
     .serves = with_feature<PGM_FAMILY_FEATURE::RENDAL_WORD_LINES>, .end_rank = 2, .unlock_rank = 2},
    {.step = PGME_STEP_BRELKII, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_BRELKII_ALGORITHM",
     .own_step = pgme_make_brelkii_step, .builtin_algorithm = pgme_make_brelkii_algorithm,
     .serves = with_feature<PGM_FAMILY_FEATURE::FLASH_CPLD>, .end_rank = 3, .unlock_rank = 4},
    {.step = PGME_STEP_CPLD, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_CPLD_ALGORITHM",
     .own_step = pgme_make_cpld_step, .builtin_algorithm = pgme_make_cpld_algorithm,
     .serves = with_feature<PGM_FAMILY_FEATURE::CPLD_STEP>, .end_rank = 4, .unlock_rank = 3},
    {.step = PGME_STEP_MARREL1, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_MARREL1_ALGORITHM",
     .own_step = pgme_make_marrel1_step, .builtin_algorithm = pgme_make_marrel1_algorithm,
     .serves = with_feature<PGM_FAMILY_FEATURE::MARREL1_STEP>, .end_rank = 7, .unlock_rank = 7},
    {.step = PGME_STEP_TALLOW, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_TALLOW_ALGORITHM",
     .own_step = pgme_make_tallow_step, .builtin_algorithm = pgme_make_tallow_algorithm, .serves = tallow,
     .end_rank = 5, .unlock_rank = 5},
    {.step = PGME_STEP_ASC_SOCKET, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_ASC_ALGORITHM",
     .own_step = pgme_make_asc_socket_step, .serves = asc_socket, .end_rank = 6, .unlock_rank = 6},
    {.step = PGME_STEP_ENDS, .phase = PGME_PHASE_SEQUENCE, .serves = nothing},
    {.step = PGME_STEP_QUENBY_KEY, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_QUENBY_ALGORITHM",
     .own_step = pgme_make_quenby_key_step, .builtin_algorithm = pgme_make_quenby_key_algorithm, .serves = quenby_key},
    {.step = PGME_STEP_QUENBY_MAIN, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_QUENBY_ALGORITHM",
     .own_step = pgme_make_quenby_main_step, .builtin_algorithm = pgme_make_quenby_algorithm, .serves = quenby_main},
    {.step = PGME_STEP_SOLN_TALLOW, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_SOLN_TALLOW_ALGORITHM",
     .own_step = pgme_make_soln_tallow_step, .builtin_algorithm = pgme_make_soln_tallow_algorithm,
     .serves = soln_tallow},
    {.step = PGME_STEP_SOCKET_SKIP, .serves = nothing},
    {.step = PGME_STEP_BRIDGE_UFP, .phase = PGME_PHASE_JTAG, .algorithm = "PGME_UNIFIED_ALGORITHM",
     .own_step = pgme_make_bridge_ufp_step, .complete = true, .serves = soft_cpu_flash},
    {.step = PGME_STEP_SFL, .phase = PGME_PHASE_JTAG, .algorithm = "PGME_SFL_ALGORITHM",
     .own_step = pgme_make_sfl_step, .builtin_algorithm = pgme_make_sfl_algorithm, .always_runs = true, .serves = sfl},
    {.step = PGME_STEP_QPFL, .phase = PGME_PHASE_JTAG, .algorithm = "PGME_QPFL_ALGORITHM",
     .own_step = pgme_make_qpfl_step, .builtin_algorithm = pgme_make_qpfl_algorithm, .serves = qpfl},
    {.step = PGME_STEP_NPFL, .phase = PGME_PHASE_JTAG, .algorithm = "PGME_NPFL_ALGORITHM",
     .own_step = pgme_make_npfl_step, .builtin_algorithm = pgme_make_npfl_algorithm, .serves = npfl},
    {.step = PGME_STEP_PFL, .phase = PGME_PHASE_JTAG, .algorithm = "PGME_PFL_ALGORITHM",
     .own_step = pgme_make_pfl_step, .builtin_algorithm = pgme_make_pfl_algorithm, .serves = pfl},
    {.step = PGME_STEP_PR, .phase = PGME_PHASE_JTAG, .algorithm = "PGME_PR_ALGORITHM", .own_step = pgme_make_pr_step,
     .builtin_algorithm = pgme_make_pr_algorithm, .serves = partial_reconfiguration},
    {.step = PGME_STEP_EKP, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_JTAG_EKP_ALGORITHM",
     .own_step = pgme_make_ekp_step, .builtin_algorithm = pgme_make_ekp_algorithm, .serves = ekp, .unlock_rank = 8},
    {.step = PGME_STEP_FINAL_BRIDGE, .phase = PGME_PHASE_SEQUENCE, .algorithm = "PGME_UNIFIED_ALGORITHM",
     .own_step = pgme_make_final_bridge_step, .complete = true, .serves = nothing},
    {.step = PGME_STEP_ACTIVE_SERIAL, .phase = PGME_PHASE_ALONE, .algorithm = "PGME_ASC_ALGORITHM",
     .own_step = pgme_make_active_serial_step, .builtin_algorithm = pgme_make_asc_algorithm, .serves = active_serial},
};

// The array takes its size from its rows, so a step id added without a row, or a row without an
// id, stops the build here.
static_assert(std::size(g_rows) == PGME_STEP_COUNT, "one row per step id");

// Catches what the size check cannot, such as two swapped rows. With CPLD (7) and MARREL1 (8)
// exchanged, g_rows[7].step would be 8, and a lookup by index would return the wrong family.
constexpr bool rows_in_step_order()
{
    for (unsigned i = 0; i < PGME_STEP_COUNT; ++i)
        if (g_rows[i].step != i)
            return false;
    return true;
}
static_assert(rows_in_step_order(), "row i is step i");

// The SRAM configuration takes the own operations of every device that is
// configured over JTAG, unless another family performs them.
PGME_SERVED sram(PGM_PROGRAMMING_MODE mode, const PGM_CHAIN_ELEMENT& element)
{
    // A device whose JTAG initialize time is 0 is not taken by the SRAM step, whatever operations
    // it asks for.
    if (!sequence(mode) || element.get_device()->get_device_info().jtag_program_initialize_microsec == 0)
        return {};
    // The SRAM row must be skipped, or this function would call itself without end. Just the own
    // mask counts as a claim: an element for which sfl answers {0, program, 0} still gets its SRAM
    // configuration. The walk reads the table and not the registry, so withdrawing a family does
    // not turn its devices into SRAM ones.
    for (const PGME_FAMILY_ROW& row : g_rows)
        if (row.step != PGME_STEP_SRAM && row.serves(mode, element).own != 0)
            return {};
    // A flash FPGA that no other row claimed must also pass is_sram_quenby. Other devices skip
    // this test.
    if (flash_fpga(element) && !element.is_sram_quenby(nullptr))
        return {};
    return own_ops(element);
}

}  // namespace

const PGME_FAMILY_ROW& pgme_family_row(PGME_RUN_STEP step)
{
    // The table is indexed by the id itself, so the range is checked first. Id 0 is accepted and
    // yields the placeholder row, which serves nothing.
    if (step >= PGME_STEP_COUNT)
        PGME_INTERNAL_ERROR("step < PGME_STEP_COUNT");
    return g_rows[step];
}

// Collects what is asked of the element, whatever the mode and whichever family would perform it.
// PGM_OP_TRACE stays in the own mask, so an element with trace alone is nonzero here although
// own() gives 0 for it.
PGME_SERVED pgme_requested_operations(const PGM_CHAIN_ELEMENT& element)
{
    return PGME_SERVED{element.get_operation_mask(), all_children(element), element.get_pr_operation_mask()};
}
