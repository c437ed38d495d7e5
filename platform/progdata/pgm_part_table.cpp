#include "pgm_part_table.h"

namespace {

constexpr uint32_t trait(DEV_PART_TRAIT_ENUM value)
{
    return uint32_t(1) << value;
}

constexpr uint32_t RELEASED = trait(DEV_PART_TRAIT_PRODUCTION) | trait(DEV_PART_TRAIT_PREFERRED);
constexpr uint32_t PRODUCTION = trait(DEV_PART_TRAIT_PRODUCTION);
constexpr uint32_t INTERNAL = trait(DEV_PART_TRAIT_INTERNAL);

// Parts of the board-test, loader-image and programmer families. Row order
// is list order: the device database returns matching parts in it.
const PGM_PART_ROW PART_ROWS[] = {
    {DEV_PART_ENUM(1), "ZT1AF256C6", DEV_DEVICE_ENUM(879), "FBGA256", 256, 0x11, RELEASED},
    {DEV_PART_ENUM(2), "ZT1AF484I7", DEV_DEVICE_ENUM(879), "FBGA484", 484, 0x11, PRODUCTION},
    {DEV_PART_ENUM(3), "ZT9B128E144A7", DEV_DEVICE_ENUM(880), "EQFP144", 144, 0x12, RELEASED | INTERNAL},
    {DEV_PART_ENUM(4), "ZT9B128F256C6", DEV_DEVICE_ENUM(880), "FBGA256", 256, 0x12, RELEASED},
    {DEV_PART_ENUM(5), "ZR5SXF1152C5", DEV_DEVICE_ENUM(747), "FBGA1152", 1152, 0x05, 0},
    {DEV_PART_ENUM(6), "ZR5SXF780I6", DEV_DEVICE_ENUM(747), "FBGA780", 780, 0x05, 0},
    {DEV_PART_ENUM(7), "ZQ02SAU169C8", DEV_DEVICE_ENUM(824), "UBGA169", 169, 0x31, RELEASED},
};

}  // namespace

const PGM_PART_ROW* pgm_part_rows(size_t* count)
{
    *count = sizeof(PART_ROWS) / sizeof(PART_ROWS[0]);
    return PART_ROWS;
}
