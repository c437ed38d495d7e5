// The built-in parameters: the flash-FPGA family and the dies of its seven
// sizes. The values are this project's own.
#include "devparams.h"

#include "pgm_ddb_struct_auto_export.h"

#include <strings.h>

namespace {

NPCF_FAMILY_INFO quenby_family()
{
    // The option register: its fields, one of them reserved and one that a
    // strict-preservation flow does not keep (see the programming-data
    // layer's preservation bits).
    const std::vector<NPCF_OB_DATA> option_bits = {
        {11, 8, NPCF_OB_DATA_POF_ID},        {35, 1, NPCF_OB_DATA_DECOMPRESSION},
        {60, 4, NPCF_OB_DATA_STARTUP_CLOCK}, {70, 2, NPCF_OB_DATA_RESERVED1},
        {80, 2, NPCF_OB_DATA_ACTIVE_MODE_PINS}, {90, 1, NPCF_OB_DATA_LOW_SPARE_OPBIT},
    };
    return NPCF_FAMILY_INFO(32, {
        NPCF_BLOCK(NPCF_BLOCK_CB_HEADER1, 32),
        NPCF_BLOCK(NPCF_BLOCK_SYNC1, 1, {NPCF_CONST_DATA(0x6A6A6A6A)}),
        NPCF_BLOCK(NPCF_BLOCK_PAD1, 4),
        NPCF_BLOCK(NPCF_BLOCK_OPTION_BITS, 38, {},
                   {NPCF_DYN_DATA(NPCF_DYN_DATA_JTAG_ID, 32),
                    NPCF_DYN_DATA(NPCF_DYN_DATA_OPTION_BITS, 384, option_bits)}),
        NPCF_BLOCK(NPCF_BLOCK_IOCSR, 0, {}, {}, NPCF_FRAME(16)),
        NPCF_BLOCK(NPCF_BLOCK_CRAM, 0),
        NPCF_BLOCK(NPCF_BLOCK_POSTAMBLE, 12),
    });
}

struct DIE
{
    const char* pcf;
    uint32_t frames;
    uint32_t frame_bits;
    uint32_t longest_chain;
};

// The dies, named as the programming-data layer's flash FPGAs of each size
// name theirs.
constexpr DIE DIES[] = {
    {"zqp02", 6, 320, 300},  {"zqp04", 7, 368, 350},  {"zqp08", 8, 416, 400},  {"zqp16", 10, 512, 500},
    {"zqp25", 12, 608, 600}, {"zqp40", 13, 656, 650}, {"zqp50", 14, 704, 700},
};

// Eight periphery chains, the longest first, the others shorter by steps.
NPCF_DEVICE_INFO die_parameters(const DIE& die)
{
    std::vector<uint32_t> chains;
    for (uint32_t line = 0; line < 8; ++line)
        chains.push_back(die.longest_chain - 20 * ((line * 3) % 8));
    return NPCF_DEVICE_INFO(
        {{NPCF_PARAMETER_CRAM_FRAME_COUNT, die.frames}, {NPCF_PARAMETER_CRAM_BIT_COUNT, die.frame_bits}},
        {NPCF_PARAMETER(NPCF_PARAMETER_IOCSR_CFF, NPCF_IOCSR_CHAIN_LENGTHS, 8, chains)});
}

}  // namespace

NPCF_INFO* NPCF_DATA_SERVER::zentrel_get_npcf_info(const std::string& name, bool, bool, bool)
{
    if (::strcasecmp(name.c_str(), NPCF_FAMILY_TYPE_NAMES[NPCF_FAMILY_QUENBY].c_str()) == 0)
        return new NPCF_INFO(quenby_family());
    for (const DIE& die : DIES)
        if (::strcasecmp(name.c_str(), die.pcf) == 0)
            return new NPCF_INFO(die_parameters(die));
    return nullptr;
}
