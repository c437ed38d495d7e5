// The monitor images and their descriptors. Each image starts with the
// words by which the simulated and real debug cores know it (a mark and the
// kind, then its length); the AMD and CFI 1/3 images end in the data word
// that their patch sets, and the serial-flash image holds its I/O words
// relative to the controller base, which its patch widens for wide debug
// cores.
#include "tova2flash.h"

#include "tova2_monitor_marks.h"

#include <vector>

namespace {

std::vector<uint32_t> make_image(SOFTCPU_MONITOR_KIND kind, uint32_t words)
{
    std::vector<uint32_t> image(words, 0x0001883A);  // filler: a no-operation word
    image[0] = SOFTCPU_MONITOR_MAGIC | kind;
    image[1] = words;
    image[words - 1] = 0;
    return image;
}

std::vector<uint32_t> make_kelso_image()
{
    std::vector<uint32_t> image = make_image(SOFTCPU_MONITOR_KELSO, 93);
    // Loads and stores relative to r20, offsets 0, 4, 8 and 12.
    for (uint32_t i = 0; i < 4; ++i)
        image[10 + 4 * i] = 0xA0000035u | ((i * 4u) << 6);
    return image;
}

const std::vector<uint32_t> s_amd_8 = make_image(SOFTCPU_MONITOR_AMD_8, 98);
const std::vector<uint32_t> s_amd_8_mw = make_image(SOFTCPU_MONITOR_AMD_8_MW, 116);
const std::vector<uint32_t> s_amd_16 = make_image(SOFTCPU_MONITOR_AMD_16, 98);
const std::vector<uint32_t> s_amd_16_mw = make_image(SOFTCPU_MONITOR_AMD_16_MW, 116);
const std::vector<uint32_t> s_amd_32 = make_image(SOFTCPU_MONITOR_AMD_32, 98);
const std::vector<uint32_t> s_amd_32_mw = make_image(SOFTCPU_MONITOR_AMD_32_MW, 116);
const std::vector<uint32_t> s_orbisk_8 = make_image(SOFTCPU_MONITOR_ORBISK_8, 84);
const std::vector<uint32_t> s_orbisk_16 = make_image(SOFTCPU_MONITOR_ORBISK_16, 84);
const std::vector<uint32_t> s_orbisk_32 = make_image(SOFTCPU_MONITOR_ORBISK_32, 84);
const std::vector<uint32_t> s_orbisk_1616 = make_image(SOFTCPU_MONITOR_ORBISK_1616, 84);
const std::vector<uint32_t> s_orbisk_cal = make_image(SOFTCPU_MONITOR_ORBISK_CAL, 43);
const std::vector<uint32_t> s_kelso = make_kelso_image();
const std::vector<uint32_t> s_kelsq = make_image(SOFTCPU_MONITOR_KELSQ, 64);
const std::vector<uint32_t> s_kelsq2 = make_image(SOFTCPU_MONITOR_KELSQ2, 65);
const std::vector<uint32_t> s_onchip = make_image(SOFTCPU_MONITOR_ONCHIP, 90);
const std::vector<uint32_t> s_cksum = make_image(SOFTCPU_MONITOR_CKSUM, 92);

const uint32_t s_zero_command[3] = {0, 0, 0};
const uint32_t s_final_3[3] = {0, 0, 2};
const uint32_t s_final_2[2] = {0, 2};

// Initial registers r0..r31 of each set.
struct REGISTERS
{
    uint32_t r[32];
};

REGISTERS make_registers(std::initializer_list<std::pair<int, uint32_t>> values)
{
    REGISTERS set = {};
    for (const auto& value : values)
        set.r[value.first] = value.second;
    return set;
}

REGISTERS amd_set(uint32_t r23, uint32_t r24, bool buffer)
{
    return make_registers({{15, buffer ? 1u : 0u}, {16, 0xF0}, {17, 0x55}, {18, 0xAA}, {19, 0x80},
                           {20, 0x30}, {21, buffer ? 0x25u : 0xA0u}, {22, buffer ? 0x29u : 0u},
                           {23, r23}, {24, r24}});
}

REGISTERS orbisk_set(bool paired)
{
    const uint32_t values[] = {0xFF, 0x60, 0xD0, 0x40, 0x20, 0x50, 0x70, 0x90, 0x80};
    REGISTERS set = {};
    for (int i = 0; i < 9; ++i)
        set.r[16 + i] = paired ? values[i] + (values[i] << 16) : values[i];
    set.r[26] = paired ? 0x003A003A : 0x3A;
    return set;
}

const REGISTERS s_regs_amd_8 = amd_set(0xAAAA, 0x5555, false);
const REGISTERS s_regs_amd_16 = amd_set(0xAAAA, 0x5554, false);
const REGISTERS s_regs_amd_32 = amd_set(0xAAA8, 0x5554, false);
const REGISTERS s_regs_amd_8_mw = amd_set(0xAAAA, 0x5555, true);
const REGISTERS s_regs_amd_16_mw = amd_set(0xAAAA, 0x5554, true);
const REGISTERS s_regs_amd_32_mw = amd_set(0xAAA8, 0x5554, true);
const REGISTERS s_regs_orbisk = orbisk_set(false);
const REGISTERS s_regs_orbisk_1616 = orbisk_set(true);
const REGISTERS s_regs_kelsq = make_registers({{16, 0x00FFFF00}, {17, 4}, {18, 3}});
const REGISTERS s_regs_onchip =
    make_registers({{16, 0x000FFFFF}, {17, 0x00700000}, {18, 0x0F800000}, {19, 3}, {20, 0x10}, {21, 8}});

const uint32_t s_patch_word_97 = 97;
const uint32_t s_patch_word_115 = 115;
const uint32_t s_patch_word_83 = 83;
const uint32_t s_patch_words_93 = 93;

using MONITOR = TOVA2OCI::MONITOR_INFO;

MONITOR three_word(const std::vector<uint32_t>& image, const REGISTERS* registers,
                   uint32_t (*patch)(TOVA2OCI*, uint32_t*, const uint32_t*), const uint32_t* params)
{
    return {image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, 125, 125, 253, 3,
            s_zero_command, s_final_3, registers ? registers->r : nullptr, nullptr, patch, params};
}

MONITOR two_word(const std::vector<uint32_t>& image, uint32_t buffer_start,
                 uint32_t (*patch)(TOVA2OCI*, uint32_t*, const uint32_t*), const uint32_t* params)
{
    return {image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0, buffer_start, buffer_start, 254, 2,
            s_zero_command, s_final_2, nullptr, nullptr, patch, params};
}

}  // namespace

bool TOVA2FLASH::bMode_1616 = false;

const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_amd_8 =
    three_word(s_amd_8, &s_regs_amd_8, &TOVA2FLASH::modify_monitor_amd, &s_patch_word_97);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_amd_8_mw =
    three_word(s_amd_8_mw, &s_regs_amd_8_mw, &TOVA2FLASH::modify_monitor_amd, &s_patch_word_115);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_amd_16 =
    three_word(s_amd_16, &s_regs_amd_16, &TOVA2FLASH::modify_monitor_amd, &s_patch_word_97);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_amd_16_mw =
    three_word(s_amd_16_mw, &s_regs_amd_16_mw, &TOVA2FLASH::modify_monitor_amd, &s_patch_word_115);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_amd_32 =
    three_word(s_amd_32, &s_regs_amd_32, &TOVA2FLASH::modify_monitor_amd, &s_patch_word_97);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_amd_32_mw =
    three_word(s_amd_32_mw, &s_regs_amd_32_mw, &TOVA2FLASH::modify_monitor_amd, &s_patch_word_115);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_orbisk_8 =
    three_word(s_orbisk_8, &s_regs_orbisk, &TOVA2FLASH::modify_monitor_orbisk, &s_patch_word_83);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_orbisk_16 =
    three_word(s_orbisk_16, &s_regs_orbisk, &TOVA2FLASH::modify_monitor_orbisk, &s_patch_word_83);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_orbisk_32 =
    three_word(s_orbisk_32, &s_regs_orbisk, &TOVA2FLASH::modify_monitor_orbisk, &s_patch_word_83);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_orbisk_1616 =
    three_word(s_orbisk_1616, &s_regs_orbisk_1616, &TOVA2FLASH::modify_monitor_orbisk, &s_patch_word_83);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_orbisk_cal =
    three_word(s_orbisk_cal, &s_regs_orbisk, nullptr, nullptr);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_kelso =
    two_word(s_kelso, 125, &TOVA2FLASH::modify_monitor_kelso, &s_patch_words_93);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_kelsq = three_word(s_kelsq, &s_regs_kelsq, nullptr, nullptr);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_kelsq2 = three_word(s_kelsq2, &s_regs_kelsq, nullptr, nullptr);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_onchip = three_word(s_onchip, &s_regs_onchip, nullptr, nullptr);
const TOVA2OCI::MONITOR_INFO TOVA2FLASH::s_monitor_cksum = two_word(s_cksum, 100, nullptr, nullptr);
