#include "pgmwq_flash_children.h"

#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_internal_error.h"

namespace {

constexpr const char* k_source = "pgmwq_device_tree";

unsigned child_count(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_n_children(PGM_POF_BLOCK_FLASH);
}

void set_bits(PGM_CHAIN_ELEMENT* element, unsigned child, unsigned mask, bool check)
{
    const uint32_t old = element->get_child_operation_mask(child);
    element->set_child_operation_mask(check ? old | mask : old & ~mask, child);
}

}  // namespace

bool is_cfi_device(const PGM_DEVICE* device)
{
    return device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
}

bool is_cfi_device(const std::string& name)
{
    return !name.empty() && is_cfi_device(PGM_DEVICE_INDEX::lookup_device(name, nullptr));
}

bool is_brelk2_device(const PGM_DEVICE* device)
{
    return device != nullptr && device->is_flash_cpld();
}

bool device_support_child_device(const PGM_DEVICE* device)
{
    if (device == nullptr)
        PGMWQ_INTERNAL_ERROR("device != NULL", k_source);
    return device->get_configuration_bit_count() > 0 || device->get_device_info().use_sdm;
}

bool attached_flash_device(const PGM_CHAIN_ELEMENT* element)
{
    return element && (element->has_pfl_child || element->has_sfl_child || element->pfl_loaded || element->sfl_loaded);
}

int is_child_internal_flash(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element ? element->get_device() : nullptr;
    if (device == nullptr)
        return 0;
    const unsigned n = child_count(element);
    if (is_brelk2_device(device))
        return n >= 2 && element->get_child_user_display_name(0) == PGMWQ_CFM_STR.toStdString() &&
                       element->get_child_user_display_name(1) == PGMWQ_UFM_STR.toStdString()
                   ? 2
                   : 0;
    if (!device->has_feature(PGM_FAMILY_FEATURE::FLASH_FPGA) || n < 2)
        return 0;
    auto type = [element](unsigned i) { return element->get_child_flash_map_type(i, PGM_POF_BLOCK_FLASH); };
    if (type(0) != PGM_FLASH_MAP_CFM)
        return 0;
    if (type(1) == PGM_FLASH_MAP_UFM)
        return n > 2 && type(2) == PGM_FLASH_MAP_ICB ? 3 : 0;
    return type(1) == PGM_FLASH_MAP_ICB ? 2 : 0;
}

bool get_cfi_position(const PGM_CHAIN_ELEMENT* element, unsigned* position, unsigned page)
{
    if (element == nullptr)
        return false;
    const unsigned target = element->get_actual_flash_page_index(page);
    unsigned seen = 0;
    for (unsigned i = 0; i < child_count(element); ++i)
    {
        if (!is_cfi_device(element->get_child_user_display_name(i)))
            continue;
        if (seen++ == target)
        {
            if (position)
                *position = i;
            return true;
        }
    }
    return false;
}

int find_total_cfi_child(const PGM_CHAIN_ELEMENT* element, unsigned cfi_pos)
{
    if (!element->has_pfl_child)
        PGMWQ_INTERNAL_ERROR("element->has_pfl_child()", k_source);
    if (cfi_pos >= child_count(element) || !is_pfl_child_name(element->get_child_user_display_name(cfi_pos)))
        PGMWQ_INTERNAL_ERROR("is_pfl_child_name(element->get_child_user_display_name(cfi_pos))", k_source);
    int pages = 0;
    for (unsigned i = cfi_pos + 1; i < child_count(element); ++i, ++pages)
        if (is_pfl_child_name(element->get_child_user_display_name(i)))
            break;
    return pages;
}

void check_uncheck_all_cfi(bool check, unsigned mask, PGM_CHAIN_ELEMENT* element, unsigned cfi_pos)
{
    if (element == nullptr)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    const unsigned last = cfi_pos + unsigned(find_total_cfi_child(element, cfi_pos));
    for (unsigned i = cfi_pos; i <= last; ++i)
        set_bits(element, i, mask, check);
}

void auto_check_cfi_pages(PGM_CHAIN_ELEMENT* element, unsigned position, unsigned mask, bool check)
{
    if (element == nullptr)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    if (element->has_pfl_child && position < child_count(element) &&
        is_cfi_device(element->get_child_user_display_name(position)))
        check_uncheck_all_cfi(check, mask, element, position);
}

void auto_check_ufm_cfm(PGM_CHAIN_ELEMENT* element, unsigned mask, bool check, bool with_element)
{
    if (element == nullptr || child_count(element) < 2 || !element->is_child_locked(0))
        return;
    const int sectors = is_child_internal_flash(element);
    if (sectors == 0)
        return;
    for (int i = 0; i < sectors; ++i)
        set_bits(element, unsigned(i), mask, check);
    if (with_element)
    {
        const uint32_t old = element->get_operation_mask();
        element->set_operation_mask(check ? old | mask : old & ~mask);
    }
}
