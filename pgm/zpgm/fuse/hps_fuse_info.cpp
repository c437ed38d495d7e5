#include "hps_fuse_info.h"

#include <algorithm>

const HPS_BOOT_FUSE_FIELD HPS_BOOT_FUSE_INFO_DATA[HPS_BOOT_FUSE_FIELD_COUNT] = {
    {"authen_en", 0, 1},      {"kak_len", 1, 1},         {"kak_src_rom", 2, 1},   {"kak_src_le", 3, 1},
    {"kak_src_uaf", 4, 1},    {"aes_en", 5, 1},          {"fpga_boot", 6, 1},     {"hps_clk", 7, 1},
    {"oc_boot", 8, 1},        {"clr_ram_warm", 9, 1},    {"clr_ram_cold", 10, 1}, {"clr_ram_order", 11, 1},
    {"dbg_lock_FPGA", 16, 1}, {"dbg_lock_CS", 17, 1},    {"dbg_lock_CPU1", 18, 1}, {"dbg_lock_CPU0", 19, 1},
    {"dbg_lock_DAP", 20, 1},  {"dbg_lock_JTAG", 21, 1},  {"dbg_disable_access", 22, 1}, {"csel", 23, 4},
    {"", 0, 0},               {"", 0, 0},                {"", 0, 0},
};

void HPS_FUSE_INFO_TYPE::release_key()
{
    // volatile keeps the compiler from dropping stores to memory about to be freed.
    volatile uint64_t* words = key_words.data();
    for (size_t i = 0; i < key_words.size(); ++i)
        words[i] = 0;
    key_words.clear();
    key_words.shrink_to_fit();
}
