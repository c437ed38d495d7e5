// The operation flags the Marrel2 algorithm writes per request: which
// devices take part, and the marks that later steps read (Program asked,
// blank check and verify after a program).
#include "pgme_cpld_algorithm.h"
#include "zentrel_test_chain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class FLAGS_ALGORITHM : public PGME_CPLD_ALGORITHM
{
public:
    using PGME_CPLD_ALGORITHM::PGME_CPLD_ALGORITHM;
    const PGME_ALG_OP_MASK& flags(unsigned position) const { return m_op_mask[position]; }
};

using CHAIN = ZENTREL_TEST_CHAIN;

// The flags set, as a mask of flag numbers (bit n: flag n).
unsigned set_flags(const PGME_ALG_OP_MASK& flags)
{
    unsigned mask = 0;
    for (unsigned n = 0; n < 14; ++n)
        mask |= flags.get(n) ? 1u << n : 0;
    return mask;
}

TEST(PgmeCpldFlags, EachRequestMarksItsFlags)
{
    struct ROW
    {
        const char* what;
        unsigned element_mask;
        unsigned position;  // asked for
        unsigned operations;
        unsigned expected;  // flags of device 0
    };
    const unsigned base = 0x7;  // active, 1, 2
    const ROW rows[] = {
        {"program", PGM_OP_PROGRAM, PGME_ALL_DEVICES, PGM_OP_PROGRAM, base | 1u << 4 | 1u << 7},
        {"program asked, blank check requested", PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK, PGME_ALL_DEVICES,
         PGME_ALL_DEVICES, base | 1u << 4 | 1u << 7 | 1u << 5},
        {"blank check alone", PGM_OP_BLANK_CHECK, PGME_ALL_DEVICES, PGM_OP_BLANK_CHECK, base | 1u << 6},
        {"verify after program", PGM_OP_PROGRAM | PGM_OP_VERIFY, PGME_ALL_DEVICES, PGME_ALL_DEVICES,
         base | 1u << 4 | 1u << 7 | 1u << 8 | 1u << 10},
        {"verify alone", PGM_OP_VERIFY, PGME_ALL_DEVICES, PGM_OP_VERIFY, base | 1u << 9 | 1u << 11},
        {"examine", PGM_OP_EXAMINE, PGME_ALL_DEVICES, PGM_OP_EXAMINE, base | 1u << 12},
        {"an operation the device was not asked for", PGM_OP_VERIFY, PGME_ALL_DEVICES, PGM_OP_PROGRAM, 0x6},
        {"another position asked for", PGM_OP_PROGRAM, 1, PGM_OP_PROGRAM, 0},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        CHAIN chain({{"ZM2P32", row.element_mask}, {"ZM2P32", PGM_OP_PROGRAM}, {"ZT1A", PGM_OP_PROGRAM}});
        PGME_JTAG_CHAIN scans(chain.elements);
        FLAGS_ALGORITHM algorithm(nullptr, &scans, nullptr, false);
        algorithm.set_active_device(row.position, row.operations);
        if (row.operations == PGME_ALL_DEVICES)
            EXPECT_EQ(set_flags(algorithm.flags(0)), row.expected);
        else
            EXPECT_EQ(set_flags(algorithm.flags(0)) & row.expected, row.expected);
        EXPECT_EQ(set_flags(algorithm.flags(2)), 0u) << "the FPGA is not of the family";
        const bool selected = row.position == PGME_ALL_DEVICES || row.position == 1;
        EXPECT_EQ(algorithm.flags(1).get(0), selected && (row.operations & PGM_OP_PROGRAM) != 0)
            << "the second device asks for Program only";
    }
}

TEST(PgmeCpldFlags, CountsAreThoseOfTheFamilyTable)
{
    CHAIN chain({{"ZM2P32", PGM_OP_PROGRAM | PGM_OP_VERIFY}, {"ZT1A", PGM_OP_PROGRAM}, {"ZM2P32", PGM_OP_VERIFY}});
    PGME_JTAG_CHAIN scans(chain.elements);
    PGME_CPLD_ALGORITHM algorithm(nullptr, &scans, nullptr, false);
    EXPECT_EQ(algorithm.n_active(PGM_OP_PROGRAM, false, false, PGME_ALL_DEVICES), 1u);
    EXPECT_EQ(algorithm.n_active(PGM_OP_VERIFY, false, false, PGME_ALL_DEVICES), 2u);
    EXPECT_EQ(algorithm.n_active(PGM_OP_VERIFY, false, false, 2), 1u);
    EXPECT_EQ(algorithm.n_active(PGM_OP_EXAMINE, false, false, PGME_ALL_DEVICES), 0u);
}

}  // namespace
