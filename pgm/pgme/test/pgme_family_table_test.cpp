// The table of families: which step serves which part of an element (its
// own operations, its flash children, its partial-reconfiguration image) in
// the chain shapes the command line and the windows build, and the ends and
// unlocks orders the table gives the run.
#include "pgme_family_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct ROW
{
    const char* what;
    PGM_PROGRAMMING_MODE mode;
    const char* device;
    uint32_t own;
    // Set-up of the element's children and flags.
    std::function<void(PGM_CHAIN_ELEMENT&)> shape;
    // The step that serves the element, and what it serves; no other step
    // serves anything of it.
    PGME_RUN_STEP step;
    PGME_SERVED served;
};

void no_children(PGM_CHAIN_ELEMENT&) {}

std::function<void(PGM_CHAIN_ELEMENT&)> child(const char* flash, uint32_t mask, bool PGM_CHAIN_ELEMENT::*flag = nullptr)
{
    return [=](PGM_CHAIN_ELEMENT& element) {
        ASSERT_TRUE(element.setup_child_device(flash, mask, false));
        if (flag != nullptr)
            element.*flag = true;
    };
}

constexpr PGME_RUN_STEP NONE = PGME_STEP_COUNT;

TEST(PgmeFamilyTable, EachPartOfAnElementHasOneFamily)
{
    const ROW rows[] = {
        {"an FPGA's image", PGM_JTAG, "ZT1A", PGM_OP_PROGRAM, no_children, PGME_STEP_SRAM, {PGM_OP_PROGRAM, 0, 0}},
        {"the serial flash of a .jic", PGM_JTAG, "ZT1A", 0, child("ZS16", PGM_OP_PROGRAM | PGM_OP_VERIFY),
         PGME_STEP_SFL, {0, PGM_OP_PROGRAM | PGM_OP_VERIFY, 0}},
        {"a quad-SPI flash behind its loader", PGM_JTAG, "ZT1A", 0,
         child("QSPI_512Mb", PGM_OP_PROGRAM, &PGM_CHAIN_ELEMENT::has_qpfl_child), PGME_STEP_QPFL,
         {0, PGM_OP_PROGRAM, 0}},
        {"a NAND flash behind its loader", PGM_JTAG, "ZT1A", 0,
         child("NAND_1Gb", PGM_OP_BLANK_CHECK, &PGM_CHAIN_ELEMENT::has_npfl_child), PGME_STEP_NPFL,
         {0, PGM_OP_BLANK_CHECK, 0}},
        {"a flash behind the soft CPU", PGM_JTAG, "ZQ02SA", 0,
         child("QSPI_512Mb", PGM_OP_EXAMINE, &PGM_CHAIN_ELEMENT::ufp_element), PGME_STEP_BRIDGE_UFP,
         {0, PGM_OP_EXAMINE, 0}},
        {"a flash behind a loader in a socket", PGM_IN_SOCKET, "ZT1A", 0, child("ZS16", PGM_OP_PROGRAM), NONE, {}},
        {"a CPLD", PGM_JTAG, "ZM2P32", PGM_OP_PROGRAM | PGM_OP_ERASE, no_children, PGME_STEP_CPLD,
         {PGM_OP_PROGRAM | PGM_OP_ERASE, 0, 0}},
        {"a CPLD in active serial mode", PGM_ACTIVE_SERIAL, "ZM2P32", PGM_OP_PROGRAM, no_children, NONE, {}},
        {"a Rendal CPLD", PGM_IN_SOCKET, "ZB3032A", PGM_OP_VERIFY, no_children, PGME_STEP_RENDAL,
         {PGM_OP_VERIFY, 0, 0}},
        {"a configuration device", PGM_JTAG, "ZT16", PGM_OP_PROGRAM, no_children, PGME_STEP_SOLN_TALLOW,
         {PGM_OP_PROGRAM, 0, 0}},
        {"a serial flash in active serial mode", PGM_ACTIVE_SERIAL, "ZS16", PGM_OP_PROGRAM, no_children,
         PGME_STEP_ACTIVE_SERIAL, {PGM_OP_PROGRAM, 0, 0}},
        {"a serial flash in a socket", PGM_IN_SOCKET, "ZS16", PGM_OP_EXAMINE, no_children, PGME_STEP_ASC_SOCKET,
         {PGM_OP_EXAMINE, 0, 0}},
        {"a serial flash alone in a JTAG chain", PGM_JTAG, "ZS16", PGM_OP_PROGRAM, no_children, NONE, {}},
        {"a partial-reconfiguration image", PGM_JTAG, "ZT1A", 0,
         [](PGM_CHAIN_ELEMENT& element) { element.set_pr_operation_mask(PGM_OP_PROGRAM); }, PGME_STEP_PR,
         {0, 0, PGM_OP_PROGRAM}},
        {"a placeholder", PGM_JTAG, "PGM_DUMMY_PART", PGM_OP_PROGRAM, no_children, NONE, {}},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(row.device));
        ASSERT_NE(element.get_device(), nullptr);
        element.set_operation_mask(row.own);
        row.shape(element);
        for (unsigned step = 0; step < PGME_STEP_COUNT; ++step)
        {
            SCOPED_TRACE(PGME_FAMILY_REGISTRY::algorithm_name(PGME_RUN_STEP(step)));
            const PGME_SERVED served = PGME_FAMILY_REGISTRY::served(PGME_RUN_STEP(step), row.mode, &element);
            const PGME_SERVED expected = step == row.step ? row.served : PGME_SERVED{};
            EXPECT_EQ(served.own, expected.own) << step;
            EXPECT_EQ(served.children, expected.children) << step;
            EXPECT_EQ(served.image, expected.image) << step;
        }
    }
}

TEST(PgmeFamilyTable, EndsAndUnlocksComeInTheRunsOrders)
{
    EXPECT_EQ(PGME_FAMILY_REGISTRY::end_order(),
              (std::vector<PGME_RUN_STEP>{PGME_STEP_SRAM, PGME_STEP_RENDAL, PGME_STEP_BRELKII, PGME_STEP_CPLD,
                                          PGME_STEP_TALLOW, PGME_STEP_ASC_SOCKET, PGME_STEP_MARREL1}));
    EXPECT_EQ(PGME_FAMILY_REGISTRY::unlock_order(),
              (std::vector<PGME_RUN_STEP>{PGME_STEP_SRAM, PGME_STEP_RENDAL, PGME_STEP_CPLD, PGME_STEP_BRELKII,
                                          PGME_STEP_TALLOW, PGME_STEP_ASC_SOCKET, PGME_STEP_MARREL1,
                                          PGME_STEP_EKP}));
}

// The engine's own steps need no registration: the SRAM configuration and
// the bridge passes are there from the start, and so are the families whose
// algorithms are built in (the Marrel2, Rendal and Sorvik CPLDs); the other families wait for
// their algorithms. A family set to no algorithm stays out.
TEST(PgmeFamilyTable, TheEnginesOwnStepsNeedNoRegistration)
{
    EXPECT_TRUE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_SRAM));
    EXPECT_TRUE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_BRIDGE_INIT));
    EXPECT_NE(PGME_FAMILY_REGISTRY::get(PGME_STEP_SFL), nullptr) << "the serial flash check runs in every run";
    EXPECT_TRUE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_SFL));
    EXPECT_TRUE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_CPLD));
    EXPECT_FALSE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_ASC_SOCKET));
    EXPECT_EQ(PGME_FAMILY_REGISTRY::get(PGME_STEP_ASC_SOCKET), nullptr);
    PGME_ALGORITHM_FACTORY builtin = PGME_FAMILY_REGISTRY::get_algorithm(PGME_STEP_CPLD);
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_CPLD, nullptr);
    EXPECT_FALSE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_CPLD));
    EXPECT_EQ(PGME_FAMILY_REGISTRY::get(PGME_STEP_CPLD), nullptr);
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_CPLD, builtin);
    PGME_FAMILY_REGISTRY::withdraw(PGME_STEP_SRAM);
    EXPECT_FALSE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_SRAM));
    PGME_FAMILY_REGISTRY::set(PGME_STEP_SRAM, nullptr);
    EXPECT_TRUE(PGME_FAMILY_REGISTRY::registered(PGME_STEP_SRAM));
}

}  // namespace
