/*
 * Answers which known parallel flashes have a given density, and which density record another
 * spelling stands for. The flash table is a function-local static map keyed by density name; it is
 * built on first use and not changed afterwards, so references into it stay valid for callers. An
 * alternative spelling has to be resolved to a record name, and that to a device, before the flash
 * lookup can use it.
 */
#include "pgm_cfi_flash_list.h"

#include <iterator>
#include <map>
#include <string>

namespace {

// Devices of our own choosing: algorithm 1/3 parts of manufacturer 0x89 and
// AMD-command-set parts of manufacturer 0x01.
const std::map<std::string, std::vector<PGM_CFI_FLASH_RECORD>>& table()
{
    static const std::map<std::string, std::vector<PGM_CFI_FLASH_RECORD>> records = {
        {"CFI_2Mb", {{0x00898912, 0, "ZCF2P", 90, 200, 300, 900, 32, true, false},
                     {0x00892212, 0, "ZCF2G", 90, 200, 300, 900, 32, true, false},
                     {0x000122F2, 0, "ZCF2S", 60, 200, 240, 750, 32, true, false},
                     {0x00890012, 0, "ZCF2B", 90, 200, 0, 0, 0, true, false},
                     // An AMD-set part of manufacturer 0x89 (device 0x227E), which pairs on a 32-bit bus.
                     {0x0089227E, 0, "ZCF2E", 60, 200, 240, 750, 32, true, false}}},
        {"CFI_64Mb", {{0x00898917, 0, "ZCF64P", 90, 200, 0, 0, 0, true, false},
                      {0x000122FE, 0, "ZCF64S", 60, 200, 0, 0, 0, true, true}}},
        {"CFI_128Mb", {{0x00898918, 0, "ZCF128P", 90, 200, 300, 900, 32, true, false}}},
        {"CFI_256Mb", {{0x00898960, 0, "ZCF256P", 90, 200, 300, 900, 32, true, false},
                       {0x000122FD, 0, "ZCF256S", 60, 200, 240, 750, 32, true, false}}},
        {"CFI_512Mb", {{0x00898961, 0, "ZCF512P", 90, 200, 300, 900, 32, true, false},
                       {0x00892261, 0, "ZCF512G", 90, 200, 300, 900, 32, true, false},
                       {0x000122FC, 0, "ZCF512S", 60, 200, 240, 750, 32, true, false}}},
        {"CFI_1Gb", {{0x00898962, 0, "ZCF1GP", 90, 200, 300, 900, 32, true, false},
                     {0x00898963, 0, "ZCF1GD", 90, 200, 300, 900, 32, true, false}}},
        {"CFI_2Gb", {{0x00898964, 0, "ZCF2GP", 90, 200, 300, 900, 32, true, false}}},
    };
    return records;
}

}  // namespace

const std::vector<PGM_CFI_FLASH_RECORD>& pgm_cfi_known_flashes(const PGM_DEVICE* density)
{
    // One shared empty vector, so that a miss can also return a reference that outlives the call.
    static const std::vector<PGM_CFI_FLASH_RECORD> none;
    if (density == nullptr || density->get_family_type() != DEV_FAMILY_ORBISK_CFI)
        return none;
    const auto found = table().find(density->get_name());
    // A density without a table entry, such as CFI_4Mb, gets the same empty list.
    return found == table().end() ? none : found->second;
}

const char* pgm_cfi_density_alias(const std::string& name)
{
    if (name == "CFI_1GB")
        return "CFI_1Gb";
    // The board-test rig's flash chain descriptions name the card's flash so.
    if (name == "CFI_512MB")
        return "CFI_512Mb";
    // "2*CFI_256Mb", a pair of x16 flashes side by side, holds CFI_512Mb.
    static const char* const densities[] = {"CFI_1Mb",   "CFI_2Mb",   "CFI_4Mb",   "CFI_8Mb",
                                            "CFI_16Mb",  "CFI_32Mb",  "CFI_64Mb",  "CFI_128Mb",
                                            "CFI_256Mb", "CFI_512Mb", "CFI_1Gb",   "CFI_2Gb"};
    const std::string pair = "2*";
    if (name.compare(0, pair.size(), pair) != 0)
        return nullptr;
    // For "2*CFI_256Mb" this leaves "CFI_256Mb", entry 8, and the result is entry 9, "CFI_512Mb".
    const std::string each = name.substr(pair.size());
    // Each entry of densities is twice the one before, so the order carries the doubling. The loop
    // stops one short of the end, which leaves a pair of CFI_2Gb without a record. Index 10 is
    // CFI_1Gb, so the CFI_1GB spelling pairs as well.
    for (size_t k = 0; k + 1 < std::size(densities); ++k)
        if (each == densities[k] || (each == "CFI_1GB" && k == 10))
            return densities[k + 1];
    return nullptr;
}
