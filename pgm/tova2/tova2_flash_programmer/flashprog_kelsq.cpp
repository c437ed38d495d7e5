// The quad serial configuration flash kind: register check,
// identification, layout, window reads and the monitor's erase and program.
#include "flashprog_kelsq.h"

#include "override.h"
#include "tova2_flash_programmer_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace T2FP_KELSQ_CONST {
const char* const KELSQ_CSR_NAME[CSR_COUNT] = {"RD_STATUS", "RD_SID", "RD_RDID",     "MEM_OP",
                                               "ISR",       "IMR",    "CHIP_SELECT", "FLAG_STATUS"};
const uint32_t CSR_RESERVED_MASK[CSR_COUNT] = {0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00, 0xFF0000F8,
                                               0xFFFFFFFC, 0xFFFFFFFC, 0xFFFFFFF8, 0xFFFFFF00};
}  // namespace T2FP_KELSQ_CONST

namespace {
using ENGINE = TOVA2_PROGRAMMER_ENGINE;
using namespace T2FP_KELSQ_CONST;
constexpr uint32_t SECTOR_SIZE = 65536;
}  // namespace

FLASHPROG_KELSQ::FLASHPROG_KELSQ(TOVA2FLASH* flash_host, uint32_t flash_base, uint32_t csr_address, bool second)
    : FLASHPROG(flash_host), base(flash_base), csr(csr_address), second_monitor(second)
{
}

unsigned FLASHPROG_KELSQ::get_flags() const
{
    return 0;
}

bool FLASHPROG_KELSQ::validate_csr()
{
    ENGINE::print_debug_msg("Looking for control and status registers at address 0x%08X", csr);
    std::vector<KELSQ_CSR> checked = {RD_STATUS, RD_RDID, ISR, IMR};
    if (second_monitor)
        checked.push_back(FLAG_STATUS);
    bool result = true;
    std::vector<uint32_t> values;
    for (KELSQ_CSR index : checked)
    {
        uint32_t value = 0;
        if (!read_register(csr, index, value))
        {
            value = 0;
            result = false;
        }
        values.push_back(value);
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%08x", value);
        ENGINE::print_debug_msg("%s", (std::string("    ") + KELSQ_CSR_NAME[index] + ": " + hex).c_str());
    }
    for (size_t i = 0; result && i < checked.size(); ++i)
        if ((values[i] & CSR_RESERVED_MASK[checked[i]]) != 0)
        {
            ENGINE::print_debug_msg("  Not here: %s register reserved field is not all zeros", KELSQ_CSR_NAME[checked[i]]);
            result = false;
        }
    return result;
}

bool FLASHPROG_KELSQ::get_flash_identifier(std::string& name)
{
    uint32_t value = 0;
    if (!read_register(csr, RD_RDID, value))
    {
        ENGINE::post_msg(true, "Failed to read FLASH_RD_RDID register");
        return false;
    }
    char text[24];
    std::snprintf(text, sizeof(text), "KELSQ-%02x", value);
    name = text;
    return true;
}

bool FLASHPROG_KELSQ::get_override_parameters(const std::string& name, uint32_t& sector_count)
{
    OVERRIDE data;
    if (!data.select_section(name.c_str()))
    {
        ENGINE::post_msg(true, "No KELSQ layout data - looking for section [%s]", name.c_str());
        ENGINE::post_msg(true, "Unable to use KELSQ device");
        return false;
    }
    ENGINE::print_debug_msg("Using KELSQ size information from section [%s]", name.c_str());
    const char* count = data.get_value("sector_count");
    if (count == nullptr)
    {
        ENGINE::post_msg(true, "No sector_count found in section [%s]", name.c_str());
        return false;
    }
    const long value = std::strtol(count, nullptr, 10);
    sector_count = value > 0 ? static_cast<uint32_t>(value) : 0;
    return true;
}

bool FLASHPROG_KELSQ::print_flash_status()
{
    uint32_t value = 0;
    if (!read_register(csr, RD_STATUS, value))
    {
        ENGINE::post_msg(true, "Failed to read FLASH_RD_STATUS register");
        return false;
    }
    ENGINE::print_debug_msg("KELSQ status is %08X", value);
    return true;
}

int FLASHPROG_KELSQ::prepare()
{
    if (!validate_csr())
    {
        ENGINE::post_msg(true, "No CSR found at address 0x%08X", csr);
        return 8;
    }
    std::string name;
    uint32_t sector_count = 0;
    if (!get_flash_identifier(name) || !get_override_parameters(name, sector_count))
        return 8;
    regions.push_back({0, sector_count, SECTOR_SIZE});
    device_size = calc_region_offsets();
    if (sector_count == 0)
    {
        ENGINE::post_msg(true, "Bad sector_count value in section [%s]", name.c_str());
        return 8;
    }
    flash->select_kelsq(second_monitor);
    const std::string size_line =
        device_size < 0x100000
            ? "Device size is " + std::to_string(device_size / 1024) + "KByte (" + std::to_string(device_size / 131072) + "Mbit)"
            : "Device size is " + std::to_string(device_size / 1048576) + "MByte (" +
                  std::to_string(device_size / 131072) + "Mbit)";
    ENGINE::print_debug_msg("%s", size_line.c_str());
    ENGINE::print_debug_msg("Erase regions are:");
    ENGINE::print_debug_msg("%s", ("  offset  0: " + std::to_string(sector_count) + " x " +
                                   std::to_string(SECTOR_SIZE / 1024) + "K").c_str());
    return print_flash_status() ? 0 : 8;
}

unsigned FLASHPROG_KELSQ::read(uint32_t offset, unsigned char* buffer, uint32_t length)
{
    return read_mapped(base + offset, buffer, length);
}

int FLASHPROG_KELSQ::erase_block(uint32_t offset)
{
    return flash->kelsq_erase(second_monitor, csr, offset);
}

unsigned FLASHPROG_KELSQ::program_block(uint32_t, uint32_t offset, const unsigned char* data, uint32_t length)
{
    return static_cast<unsigned>(flash->kelsq_program(second_monitor, csr, base, offset, data, length));
}
