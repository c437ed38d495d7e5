#include "pgm_loader_match.h"

#include "pgm_device.h"

#include <cstdio>

namespace {

std::string device_text(const std::string& name, uint32_t idcode, bool has_idcode)
{
    std::string text = name.empty() ? "an unknown device" : "device " + name;
    if (!has_idcode)
        return text;
    char code[32];
    std::snprintf(code, sizeof(code), " (JTAG ID code 0x%08X)", idcode);
    return text + code;
}

}  // namespace

PGM_LOADER_DEVICE pgm_loader_device(const PGM_DEVICE& device)
{
    const PGM_JTAG_INFO* info = device.get_jtag_info();
    return {device.get_name(), info != nullptr && info->get_n_idcodes() != 0 ? info->idcode(0) : 0};
}

PGM_LOADER_DEVICE pgm_loader_device(uint32_t scanned_idcode)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(scanned_idcode);
    return {device != nullptr ? device->get_name() : std::string(), scanned_idcode};
}

PGM_LOADER_MATCH pgm_loader_match(const PGM_DEVICE& design_device, const PGM_LOADER_DEVICE& loader_device)
{
    const PGM_JTAG_INFO* info = design_device.get_jtag_info();
    const bool has_idcode = info != nullptr && info->get_n_idcodes() != 0;
    const bool matches = has_idcode ? info->compare_idcode(loader_device.idcode)
                                    : design_device.get_name() == loader_device.name;
    if (matches)
        return {};
    return {false, "The flash file was made for " +
                       device_text(design_device.get_name(), has_idcode ? info->idcode(0) : 0, has_idcode) +
                       ", but the flash loader runs on " +
                       device_text(loader_device.name, loader_device.idcode, true)};
}
