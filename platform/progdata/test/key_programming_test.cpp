// The key-state compares of the vector files against the programmer's
// decoding of the register: for every value the register can hold, a
// compare must hold exactly when the decoding gives the state the step
// leads to. The files' tests on the board see one value per run; a bit
// compared that the decoding ignores (or the reverse) shows here.
#include "pgm_key_programming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct COMPARE_ROW
{
    DEV_FAMILY_ENUM device_family;
    bool volatile_key;
    bool after_fuse;  // the exclusive-secure (family 5: security) fuse's compare
};

TEST(PgmKeyProgramming, AVectorFileCompareHoldsExactlyWhenTheDecodingGivesTheStepsState)
{
    const COMPARE_ROW rows[] = {
        {DEV_FAMILY_OMBRELIIGZ, true, false}, {DEV_FAMILY_OMBRELIIGZ, false, false},
        {DEV_FAMILY_OMBRELIIGZ, false, true}, {DEV_FAMILY_GORSEL, true, false},
        {DEV_FAMILY_GORSEL, false, false},    {DEV_FAMILY_GORSEL, true, true},
        {DEV_FAMILY_GORSEL, false, true},     {DEV_FAMILY_KIRROW, true, false},
        {DEV_FAMILY_OMBRELV, true, false},    {DEV_FAMILY_HALCORV, false, false},
        {DEV_FAMILY_OMBRELV, true, true},     {DEV_FAMILY_DRAVELV, false, true},
        {DEV_FAMILY_SARNET, true, false},     {DEV_FAMILY_DRAVEL10GX, false, false},
        {DEV_FAMILY_SARNET, true, true},      {DEV_FAMILY_DRAVEL10GX, false, true},
    };
    for (const COMPARE_ROW& row : rows)
    {
        PGM_EKP_KIND kind;
        ASSERT_TRUE(PGM_DEVICE_INDEX::get_key_programming_kind(row.device_family, kind.family, kind.state_bits));
        kind.volatile_key = row.volatile_key;
        SCOPED_TRACE("family " + std::to_string(kind.family) + (row.volatile_key ? " volatile" : " fuse") +
                     (row.after_fuse ? " key, after the fuse" : " key"));
        const PGM_EKP_COMPARE compare = row.after_fuse ? pgm_ekp_fuse_compare(kind) : pgm_ekp_key_compare(kind);
        const PGM_EKP_STATE_READ read = row.after_fuse ? pgm_ekp_fuse_read(kind.family, kind.volatile_key)
                                                       : pgm_ekp_key_read(kind.family, kind.volatile_key);
        for (uint32_t raw = 0; raw < (1u << kind.state_bits); ++raw)
        {
            const bool holds = (raw & compare.mask) == (compare.value & compare.mask);
            const unsigned state =
                pgm_ekp_decode(kind.family, kind.volatile_key, raw, read.ignore_mask, read.expected).state;
            if (holds != (state == read.state))
            {
                ADD_FAILURE() << "register value 0x" << std::hex << raw << " decodes to state " << std::dec << state
                              << " but the compare " << (holds ? "holds" : "fails");
                break;
            }
        }
    }
}

}  // namespace
