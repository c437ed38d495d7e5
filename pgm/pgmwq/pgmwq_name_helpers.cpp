// The free name helpers of flash children and shared-id device names.
#include "pgmwq.h"

#include "guisettings.h"

#include "pgm_device.h"
#include "pgm_device_names.h"
#include "pgme_programmer.h"
#include "pgmwq_internal_error.h"


namespace {

constexpr const char* k_source = "pgmwq";

std::string convert_cfi_to(const std::string& prefix, std::string name)
{
    if (name.find("CFI_") == std::string::npos)
        PGMWQ_INTERNAL_ERROR("name.find(\"CFI_\") != STL_STRING::npos", k_source);
    name = prefix + name.substr(3);
    name.back() = 'b';
    return name;
}

bool contains_any(const std::string& name, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

std::string convert_cfi_to_qspi(std::string name)
{
    return convert_cfi_to("QSPI", std::move(name));
}

std::string convert_cfi_to_nand(std::string name)
{
    return convert_cfi_to("NAND", std::move(name));
}

bool is_pfl_child_name(std::string name)
{
    return contains_any(name, {"CFI", "QSPI", "NAND"});
}

bool is_pfl_child_name(QString name)
{
    return is_pfl_child_name(name.toStdString());
}

bool is_flash_child_name(std::string name)
{
    return contains_any(name, {"CFI", "QSPI", "KELSO"});
}

bool is_flash_child_name(QString name)
{
    return is_flash_child_name(name.toStdString());
}

std::string is_supported_nand_flash(std::string name, bool& supported)
{
    std::string nand = convert_cfi_to_nand(std::move(name));
    supported = nand == "NAND_512Mb" || nand == "NAND_1Gb";
    return nand;
}

bool is_device_name_multiple(std::string name)
{
    return pgm_device_name_is_multiple(name);
}

std::string get_first_device_name(std::string name)
{
    if (!pgm_device_name_is_multiple(name))
        PGMWQ_INTERNAL_ERROR("(die_symbol != STL_STRING::npos) || (family_symbol != STL_STRING::npos)", k_source);
    return pgm_first_device_name(name);
}

bool is_brelk_name_match_siid(std::string name, char* siid, bool& match)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
    if (device == nullptr || siid == nullptr)
        PGMWQ_INTERNAL_ERROR("device != NULL && siid != NULL", "pgmwq_frame_wnd");
    return PGME_PROGRAMMER::brelk_siid_matches(*device, reinterpret_cast<const unsigned char*>(siid), match);
}

bool pgmwq_registry_flag(const char* name, bool default_value)
{
    // A bool preset reads the stored text as a boolean ("off" and "no" too);
    // a text that is none reads as false.
    QVariant value(default_value);
    return CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value) ? value.toBool() : default_value;
}
