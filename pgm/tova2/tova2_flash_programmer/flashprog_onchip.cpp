// The on-chip flash kind: the FPGA on the chain, its flash sectors, the
// controller's registers, window reads and the monitor's erase and program.
#include "flashprog_onchip.h"

#include "jtaglink.h"
#include "pgm_ddb_bitstream_names.h"
#include "pgm_device.h"
#include "tova2_flash_programmer_engine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
using ENGINE = TOVA2_PROGRAMMER_ENGINE;
using T2FP_ONCHIP_CONSTANTS::STATUS_SECTOR_PROTECT_MASK;
constexpr uint32_t STATUS = 0;
constexpr uint32_t STATUS_ONES = 0xFFFFFC00;
constexpr uint32_t CONTROL_ONES = 0x30000000;
constexpr uint32_t SECTORS = 5;
constexpr unsigned FIND_TIMEOUT_MS = 5000;

std::unordered_map<uint32_t, uint32_t> make_page_sizes()
{
    std::unordered_map<uint32_t, uint32_t> sizes;
    for (uint32_t device = 824; device <= 840; ++device)
        if (device != 836)
            sizes[device] = 2048;
    for (uint32_t device = 841; device <= 852; ++device)
        sizes[device] = 4096;
    for (uint32_t device = 853; device <= 864; ++device)
        sizes[device] = 8192;
    return sizes;
}
}  // namespace

const std::unordered_map<uint32_t, uint32_t> FLASHPROG_ONCHIP::PAGE_SIZE_MAP = make_page_sizes();

FLASHPROG_ONCHIP::FLASHPROG_ONCHIP(TOVA2FLASH* flash_host, uint32_t flash_base, uint32_t csr_address)
    : FLASHPROG(flash_host), base(flash_base), csr(csr_address)
{
}

unsigned FLASHPROG_ONCHIP::get_flags() const
{
    return 0;
}

int FLASHPROG_ONCHIP::validate_csr()
{
    ENGINE::print_debug_msg("Looking for control and status registers at address 0x%08X", csr);
    std::vector<uint32_t> words;
    if (read_registers(csr, words, 2) < 0)
        return -1;
    ENGINE::print_debug_msg("  Initial values: %08X %08X", words[0], words[1]);
    bool found = true;
    if ((words[0] & STATUS_ONES) != STATUS_ONES)
    {
        ENGINE::print_debug_msg("  Not here: Status register reserved field is not all ones");
        found = false;
    }
    else if ((words[1] & CONTROL_ONES) != CONTROL_ONES)
    {
        ENGINE::print_debug_msg("  Not here: Control register reserved field is not all ones");
        found = false;
    }
    for (int b = 0; found && b < 32; ++b)
        if (write_register(csr, STATUS, 1u << b) == 0)
        {
            ENGINE::print_debug_msg("  Not here: Status register is not read-only");
            found = false;
        }
    if (found)
    {
        ENGINE::print_debug_msg("  Valid registers found");
        return 0;
    }
    write_register(csr, STATUS, words[0]);
    return -1;
}

// The JTAG identifiers of the chain the soft CPU's cable drives.
bool FLASHPROG_ONCHIP::read_device_ids(std::vector<uint32_t>& ids)
{
    std::string cable;
    int device = 0, instance = 0;
    flash->get_info(cable, device, instance);
    VJI_HARDWARE hardware = {};
    if (vji_find_hardware(cable.c_str(), &hardware, FIND_TIMEOUT_MS) != VJI_NO_ERROR)
    {
        ENGINE::post_msg(true, "Failed to find chain");
        return false;
    }
    unsigned count = 0;
    VJI_ERROR result = vji_read_device_chain(hardware.chain_id, &count, nullptr, true);
    if (result == VJI_CHAIN_NOT_SCANNED)
    {
        result = vji_scan_device_chain(hardware.chain_id);
        if (result == VJI_NO_ERROR)
            result = vji_read_device_chain(hardware.chain_id, &count, nullptr, true);
        else if (result != VJI_BUFFER_TOO_SMALL)
            result = VJI_CHAIN_NOT_SCANNED;
    }
    std::vector<VJI_DEVICE> devices;
    if (result == VJI_BUFFER_TOO_SMALL)
    {
        devices.assign(count, VJI_DEVICE{});
        result = vji_read_device_chain(hardware.chain_id, &count, devices.data(), true);
    }
    if (result != VJI_NO_ERROR)
    {
        ENGINE::post_msg(true, "Failed to read device chain");
        return false;
    }
    for (unsigned i = 0; i < count && i < devices.size(); ++i)
        ids.push_back(devices[i].device_id);
    return true;
}

const PGM_DEVICE* FLASHPROG_ONCHIP::find_device()
{
    std::vector<uint32_t> ids;
    if (!read_device_ids(ids))
        return nullptr;
    std::string cable;
    int position = 0, instance = 0;
    flash->get_info(cable, position, instance);
    // A position beyond the devices read is a device nobody can name.
    const PGM_DEVICE* device = position >= 1 && size_t(position) <= ids.size()
                                   ? PGM_DEVICE_INDEX::lookup_device(ids[size_t(position) - 1])
                                   : nullptr;
    if (device == nullptr)
    {
        ENGINE::post_msg(true, "Failed to identify device");
        return nullptr;
    }
    ENGINE::print_debug_msg("Device name is %s", device->get_name().c_str());
    return device;
}

void FLASHPROG_ONCHIP::report_sectors()
{
    ENGINE::print_debug_msg("Sectors are:");
    for (uint32_t k = 0; k < SECTORS; ++k)
    {
        // Without a register block no protection can be read: every sector
        // shows as read and write.
        uint32_t status = 0;
        if (csr != NO_CSR)
        {
            unsigned char bytes[4] = {};
            uint32_t count = 0;
            flash->read_memory(csr, bytes, 4, count, 0);
            status = TOVA2FLASH::byte_array_to_dword(bytes);
        }
        ENGINE::print_debug_msg("  %s: %s", PGM_FLASH_BLOCK_TYPE_NAMES[k + 1].c_str(),
                                (status & STATUS_SECTOR_PROTECT_MASK[k]) != 0 ? "Read only / Hidden" : "Read and write");
    }
}

bool FLASHPROG_ONCHIP::add_sector_regions(const PGM_DEVICE& device, uint32_t page_size)
{
    const std::vector<PGMIO_PCF_FILE_INFO>* constants = PGM_PCF_CONTAINER::get_pcf_file_info(device.get_pcf());
    const PGMIO_PCF_BLOCK_INFO* map =
        constants != nullptr && !constants->empty() ? constants->front().get_block(1) : nullptr;
    if (map == nullptr)
        return false;
    for (uint32_t type = 1; type <= SECTORS; ++type)
    {
        uint64_t bits = 0;
        for (const auto& entry : map->entries)
            if (entry.first == type)
                bits = entry.second;
        if (bits != 0)
            regions.push_back({0, static_cast<uint32_t>(bits / 8 / page_size), page_size});
    }
    return true;
}

void FLASHPROG_ONCHIP::report_layout()
{
    if (device_size < 0x100000)
        ENGINE::print_debug_msg("Device size is %dKByte (%dMbit)", device_size >> 10, device_size >> 17);
    else
        ENGINE::print_debug_msg("Device size is %dMByte (%dMbit)", device_size >> 20, device_size >> 17);
    ENGINE::print_debug_msg("Erase regions are:");
    for (const ERASE_REGION& region : regions)
        if (region.size >= 1024)
            ENGINE::print_debug_msg("  offset %8X: %3d x %dK", region.offset, region.count, region.size / 1024);
        else
            ENGINE::print_debug_msg("  offset %8X: %3d x %d", region.offset, region.count, region.size);
}

int FLASHPROG_ONCHIP::fail(const char* text)
{
    if (text != nullptr)
        ENGINE::post_msg(true, "%s", text);
    flash->select_onchip();
    return 8;
}

int FLASHPROG_ONCHIP::prepare()
{
    const PGM_DEVICE* device = find_device();
    if (device == nullptr)
        return fail(nullptr);
    if (device->get_family_type() != DEV_FAMILY_QUENBY)
        return fail("On-chip flash programming is not supported for this device family");
    if (csr != NO_CSR && validate_csr() != 0)
    {
        ENGINE::post_msg(true, "No CSR found at address 0x%08X", csr);
        return fail(nullptr);
    }
    report_sectors();
    const auto page = PAGE_SIZE_MAP.find(static_cast<uint32_t>(device->get_die_type()));
    if (page == PAGE_SIZE_MAP.end())
        return fail("Missing page size information");
    ENGINE::print_debug_msg("Page size is %d bytes", page->second);
    if (!add_sector_regions(*device, page->second))
        return fail("Missing flash sector information");
    device_size = calc_region_offsets();
    flash->select_onchip();
    report_layout();
    return 0;
}

unsigned FLASHPROG_ONCHIP::read(uint32_t offset, unsigned char* buffer, uint32_t length)
{
    return read_mapped(base + offset, buffer, length);
}

int FLASHPROG_ONCHIP::erase_block(uint32_t offset)
{
    return flash->onchip_erase(csr, offset);
}

unsigned FLASHPROG_ONCHIP::program_block(uint32_t, uint32_t offset, const unsigned char* data, uint32_t length)
{
    return static_cast<unsigned>(flash->onchip_program(csr, base, offset, data, length));
}
