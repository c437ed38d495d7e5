#include "pgmwq_element_queries.h"

#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmio_jbi_data.h"
#include "pgmwq.h"
#include "pgmwq_internal_error.h"

#include <QString>

#include <algorithm>
#include <sstream>

namespace {

// Families whose STAPL files also verify, blank-check, secure and erase.
bool stapl_family_takes_all_operations(const PGM_DEVICE* device)
{
    return device->has_feature(PGM_FAMILY_FEATURE::STAPL_ALL_OPERATIONS);
}

std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// Mask of an element whose STAPL file names several devices.
unsigned multiple_device_mask(const PGM_CHAIN_ELEMENT* element)
{
    constexpr unsigned k_more_operations = PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_SECURITY | PGM_OP_ERASE;
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data == nullptr)
        return PGM_OP_PROGRAM;
    if (data->get_jam_buffer() == nullptr)
        PGMWQ_INTERNAL_ERROR("unknown device", "pgmwq");
    std::string list;
    if (!PGMIO_JBI_DATA::get_device_list(data->get_jam_buffer(), data->get_byte_size(), &list))
        return PGM_OP_PROGRAM;
    std::istringstream names(trimmed(list));
    for (std::string name; std::getline(names, name, ',');)
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(trimmed(name), nullptr);
        if (device != nullptr && stapl_family_takes_all_operations(device))
            return PGM_OP_PROGRAM | k_more_operations;
    }
    return PGM_OP_PROGRAM;
}

std::string extension_of(const std::string& path)
{
    return FIO_PATH(path).extension();
}

template <typename QUERY>
bool any_element(const std::vector<PGM_CHAIN_ELEMENT*>& chain, QUERY query)
{
    return std::any_of(chain.begin(), chain.end(), query);
}

}  // namespace

bool pgmwq_is_multiple_device(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element ? element->get_device() : nullptr;
    return device != nullptr &&
           QString::fromStdString(device->get_name()).compare(QString::fromStdString(PGMWQ_MULTIPLE_STR),
                                                              Qt::CaseInsensitive) == 0;
}

unsigned pgmwq_device_legal_mask(PGM_PROGRAMMING_MODE mode, const PGM_DEVICE* device, const std::string& extension,
                                 bool top_level, bool sram_quenby)
{
    unsigned mask = 0;
    PGME_PROGRAMMER::device_is_legal(mode, device, &mask, extension, top_level, sram_quenby);
    return mask;
}

unsigned pgmwq_get_legal_mask(const PGM_CHAIN_ELEMENT* element, PGM_PROGRAMMING_MODE mode)
{
    if (element == nullptr)
        return 0;
    if (pgmwq_is_multiple_device(element))
        return multiple_device_mask(element);
    if (element->get_device() == nullptr)
        return 0;
    unsigned mask = pgmwq_device_legal_mask(mode, element->get_device(), extension_of(element->get_filename()), true,
                                            element->is_sram_quenby(nullptr));
    if (element->get_filename().empty())
        mask &= ~PGM_OP_SECURITY;
    return mask;
}

bool pgmwq_program_checked(const PGM_CHAIN_ELEMENT* element)
{
    return element && (element->get_operation_mask() & PGM_OP_PROGRAM) != 0;
}

bool pgmwq_has_fl_child_without_ip(const PGM_CHAIN_ELEMENT* element)
{
    return element && ((element->has_pfl_child && !element->pfl_loaded) ||
                       (element->has_sfl_child && !element->sfl_loaded));
}

bool pgmwq_has_prpof(const PGM_CHAIN_ELEMENT* element)
{
    return element && !FIO_PATH(element->get_pr_filename()).filename().empty();
}

bool pgmwq_has_fuse(const PGM_CHAIN_ELEMENT* element)
{
    return element && !FIO_PATH(element->get_key_filename()).filename().empty();
}

void pgmwq_remove_unsave_indicator(std::string* text)
{
    if (text && !text->empty() && text->back() == '*')
        text->pop_back();
}

FIO_EXTENSION_TYPE pgmwq_file_type(const std::string& path)
{
    std::string extension = extension_of(path);
    pgmwq_remove_unsave_indicator(&extension);
    return extension.empty() ? FIO_INVALID_EXTENSION : fio_get_extension_type(extension);
}

bool pgmwq_is_jic(const PGM_CHAIN_ELEMENT* element)
{
    constexpr FIO_EXTENSION_TYPE k_jic = 108;
    return element && (element->is_sfl() || pgmwq_file_type(element->get_filename()) == k_jic);
}

uint32_t pgmwq_child_mask(const PGM_CHAIN_ELEMENT* element, unsigned child)
{
    return element && child < element->get_n_children(PGM_POF_BLOCK_FLASH) ? element->get_child_operation_mask(child)
                                                                           : 0;
}

bool pgmwq_child_checkbox_checked(const PGM_CHAIN_ELEMENT* element, unsigned bits)
{
    if (element == nullptr)
        return false;
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        if ((element->get_child_operation_mask(i) & bits) != 0)
            return true;
    return false;
}

bool pgmwq_child_examine_checked(const PGM_CHAIN_ELEMENT* element)
{
    return element && (pgmwq_child_checkbox_checked(element, PGM_OP_EXAMINE) ||
                       (element->get_key_operation_mask() & PGM_OP_EXAMINE) != 0);
}

bool pgmwq_examine_checked(const PGM_CHAIN_ELEMENT* element)
{
    return element && ((element->get_operation_mask() & PGM_OP_EXAMINE) != 0 || pgmwq_child_examine_checked(element));
}

bool pgmwq_examine_checked(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    return any_element(chain, [](const PGM_CHAIN_ELEMENT* e) { return pgmwq_examine_checked(e); });
}

bool pgmwq_helper_file_exist(const PGM_CHAIN_ELEMENT* element, FIO_PATH& helper)
{
    helper = FIO_PATH();
    if (!element)
        return false;
    PGM_CHAIN_ELEMENT::get_helper_filename(element->get_device(), helper, element->has_pfl_child, nullptr,
                                           PGM_HELPER_TYPE_FACTORY);
    return !helper.fullpath().empty() && FIO_FILE_SYSTEM::exists(helper.fullpath());
}

bool pgmwq_helper_file_exist(const PGM_CHAIN_ELEMENT* element)
{
    FIO_PATH helper;
    return pgmwq_helper_file_exist(element, helper);
}

bool pgmwq_show_read_column(const PGM_CHAIN_ELEMENT* element)
{
    return element && element->get_bitfield() && element->get_bitfield()->has_read_back();
}

bool pgmwq_show_read_column(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    return any_element(chain, [](const PGM_CHAIN_ELEMENT* e) { return pgmwq_show_read_column(e); });
}

bool pgmwq_show_ekp_file_column(const PGM_CHAIN_ELEMENT* element, PGM_PROGRAMMING_MODE mode)
{
    return element && element->is_quenby(true) && mode == PGM_JTAG && element->get_device() &&
           element->get_device()->get_device_info().support_ekp;
}

bool pgmwq_show_ekp_file_column(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_PROGRAMMING_MODE mode)
{
    return any_element(chain, [mode](const PGM_CHAIN_ELEMENT* e) { return pgmwq_show_ekp_file_column(e, mode); });
}

bool pgmwq_show_ips_file_column(const PGM_CHAIN_ELEMENT* element, PGM_PROGRAMMING_MODE mode)
{
    constexpr FIO_EXTENSION_TYPE k_jam = 86;
    return element && (pgmwq_get_legal_mask(element, mode) & PGM_OP_ISP_CLAMP) != 0 &&
           pgmwq_file_type(element->get_filename()) != k_jam;
}

bool pgmwq_show_ips_file_column(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_PROGRAMMING_MODE mode)
{
    return any_element(chain, [mode](const PGM_CHAIN_ELEMENT* e) { return pgmwq_show_ips_file_column(e, mode); });
}
