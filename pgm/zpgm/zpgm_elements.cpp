// Chain elements from what an operation string names, and their place in
// the chain. In JTAG mode the scan first makes one element per device and
// each string replaces the element at its position (the next one, or the
// one after '@'); in the other modes each string appends an element.
// Strings either all name their position or none does.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include <memory>

namespace {

// The name the engine gives an element whose file names no device it knows.
constexpr const char* UNRECOGNISED_BITSTREAM = "bitstream";

// The operations a string asked of the element's children.
uint32_t child_requests(const PGM_CHAIN_ELEMENT& element)
{
    uint32_t mask = 0;
    for (unsigned i = 0; i < element.get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        mask |= element.get_child_operation_mask(i);
    return mask;
}

// Gives the element a copy of every child of from that has operations.
bool adopt_children(PGM_CHAIN_ELEMENT& element, const PGM_CHAIN_ELEMENT& from)
{
    for (unsigned i = 0; i < from.get_n_children(PGM_POF_BLOCK_FLASH); ++i)
    {
        const PGM_CHAIN_CHILD& child = from.get_child(i);
        if (child.operation_mask == 0)
            continue;
        if (!element.setup_child_device(child.device_name, child.operation_mask, false))
            return false;
        const unsigned added = element.get_n_children(PGM_POF_BLOCK_FLASH) - 1;
        element.set_child_filename(added, child.filename);
        element.set_child_user_display_name(added, child.user_display_name);
    }
    return true;
}

}  // namespace

bool ZPGM_FRAMEWORK::has_requests(const PGM_CHAIN_ELEMENT& element)
{
    return element.get_operation_mask() != 0 || child_requests(element) != 0;
}

bool ZPGM_FRAMEWORK::examines(const PGM_CHAIN_ELEMENT& element)
{
    return ((element.get_operation_mask() | child_requests(element)) & PGM_OP_EXAMINE) != 0;
}

// A device's own image and the flash behind it may come from two strings
// (a .sof and a .jic for one position): the element that keeps the own
// image takes the flash children of the other. Anything else is the same
// request twice; so is an Examine beside another string, whose output file
// the element could not keep apart from the other string's input.
PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::merge_elements(PGM_CHAIN_ELEMENT*& old, PGM_CHAIN_ELEMENT* element, int position)
{
    const bool same_device =
        old->get_device() == element->get_device() && !examines(*old) && !examines(*element);
    const bool old_flash_only = old->get_operation_mask() == 0 && child_requests(*old) != 0;
    const bool new_flash_only = element->get_operation_mask() == 0 && child_requests(*element) != 0;
    const bool old_own_only = old->get_operation_mask() != 0 && child_requests(*old) == 0;
    const bool new_own_only = element->get_operation_mask() != 0 && child_requests(*element) == 0;
    if (same_device && old_flash_only && new_own_only && adopt_children(*element, *old))
    {
        delete old;
        old = element;
        return element;
    }
    if (same_device && old_own_only && new_flash_only && adopt_children(*old, *element))
        return old;
    zpgm_post(MSG_ZPGM::E::DUPLICATE_INDEX(position + 1));
    return nullptr;
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::create_element(const std::string& device_name, const std::string& file,
                                                  unsigned int mask, ZPGM_POSITION position, unsigned int child_mask)
{
    if (m_cdf_file)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_CHAINS());
        return nullptr;
    }
    const PGMIO_CONFIG_SCHEME scheme = PGM_CHAIN_ELEMENT::get_bitstream_mode(m_mode);
    std::unique_ptr<PGM_CHAIN_ELEMENT> element;
    if (device_name.empty())
    {
        element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
        element->set_filename(file);
        element->set_operation_mask(mask);
        if (!PGME_PROGRAMMER::lookup_device(element.get(), scheme, PGME_LOOKUP_FITTING_FILE))
            return nullptr;
    }
    else
    {
        const PGM_DEVICE* device = nullptr;
        if (!resolve_device(device_name, device))
            return nullptr;
        element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
        // An Examine file is the run's output and need not exist yet.
        const bool data_first = (mask & PGM_OP_EXAMINE) != 0 || file.empty();
        if (!data_first)
        {
            element->set_filename(file);
            element->set_operation_mask(mask);
        }
        // The lookup names why the file does not fit where it can; the name
        // is called illegal only where it said nothing.
        const unsigned int errors_before = msg_get_error_count();
        if (!PGME_PROGRAMMER::lookup_device(element.get(), scheme, PGME_LOOKUP_FITTING_FILE))
        {
            if (msg_get_error_count() == errors_before)
                zpgm_post(MSG_ZPGM::E::INVALID_DEVICE(device_name));
            return nullptr;
        }
        if (data_first)
        {
            if (!file.empty())
                element->set_filename(file);
            element->set_operation_mask(mask);
        }
    }
    element->set_halt_flag(m_halt_config_controller);
    element->set_background_programming(m_background_programming);
    if (m_init_configuration)
        element->set_flags(element->get_flags() | PGM_ELEMENT_FLAG_INIT_CONFIGURATION);
    if (child_mask != 0 && element->get_n_children(PGM_POF_BLOCK_FLASH) != 0)
        element->set_child_operation_mask(child_mask, 0);
    PGME_PROGRAMMER::hand_operations_to_flash(*element, child_mask != 0);
    PGM_CHAIN_ELEMENT* placed = place_element(element.get(), file, position, true);
    if (placed == element.get())
        element.release();
    return placed;
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::place_element(PGM_CHAIN_ELEMENT* element, const std::string& file,
                                                 ZPGM_POSITION position, bool check_replacement)
{
    int p = 0;
    if (position)
    {
        p = *position;
        // Outside JTAG mode there is no chain to count against: the
        // position itself is the fault.
        if (check_replacement && m_mode != PGM_JTAG)
        {
            zpgm_post(MSG_ZPGM::E::DEV_INDEX_NOT_ALLOWED(p + 1));
            return nullptr;
        }
        if (p < 0 || size_t(p) >= m_chain.size())
        {
            zpgm_post(MSG_ZPGM::E::CHAIN_IS_SMALLER(p + 1));
            return nullptr;
        }
        m_explicit_position = true;
        // Two strings for one device meet in replace_element, which merges
        // them when they ask for different parts of it.
        if (!check_replacement && has_requests(*m_chain[size_t(p)]))
        {
            zpgm_post(MSG_ZPGM::E::DUPLICATE_INDEX(p + 1));
            return nullptr;
        }
    }
    else
    {
        if (m_explicit_position)
        {
            zpgm_post(MSG_ZPGM::E::INCONSISTENT_DEVICE_INDEX(file));
            return nullptr;
        }
        p = m_next_operation_position++;
        if (check_replacement && (m_mode != PGM_JTAG || m_chain.empty()))
        {
            m_chain.push_back(element);
            return element;
        }
        if (size_t(p) >= m_chain.size())
        {
            zpgm_post(MSG_ZPGM::E::CHAIN_IS_SMALLER(p + 1));
            return nullptr;
        }
    }
    if (check_replacement)
        return replace_element(element, file, p);
    delete m_chain[size_t(p)];
    m_chain[size_t(p)] = element;
    return element;
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::replace_element(PGM_CHAIN_ELEMENT* element, const std::string& file,
                                                   int position)
{
    PGM_CHAIN_ELEMENT*& old = m_chain[size_t(position)];
    if (element->get_device_name() == UNRECOGNISED_BITSTREAM)
    {
        if (!m_force)
        {
            zpgm_post(MSG_ZPGM::E::USER_AUTHORIZATION_ILLEGAL_BITSTREAM());
            return nullptr;
        }
        m_force_taken = true;
        element->set_device(old->get_device());
    }
    std::vector<std::string> settings;
    std::string text;
    bool signed_file = false;
    if (!element->get_signing_settings(settings, text, "", signed_file, true))
    {
        zpgm_post(MSG_ZPGM::E::FAIL_TO_ADD_SOF_CONTAINS_ZKY(file));
        return nullptr;
    }
    ZPGM_ASSERT(settings.size() == 0);
    if (has_requests(*old))
        return merge_elements(old, element, position);
    delete old;
    old = element;
    return element;
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::create_hps_program_element(const std::string& device_name, const std::string& file,
                                                              unsigned int mask, ZPGM_POSITION position)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name, nullptr);
    const bool processor_system =
        device != nullptr &&
        pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::PROCESSOR_SYSTEM_DEVICES) &&
        device->get_sub_kind() == 23;
    if (!processor_system)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_DEVICE(device_name));
        return nullptr;
    }
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(device);
    element->set_operation_mask(mask);
    if (place_element(element.get(), file, position, false) == nullptr)
        return nullptr;
    element->set_position(uint32_t(position ? *position : m_next_operation_position - 1));
    return element.release();
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::create_chain_element(const std::string& file)
{
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
    element->set_filename(file);
    element->set_operation_mask(0);
    if (!PGME_PROGRAMMER::lookup_device(element.get(), PGM_CHAIN_ELEMENT::get_bitstream_mode(m_mode),
                                        PGME_LOOKUP_FITTING_FILE) ||
        element->is_jtag_disabled())
        return nullptr;
    return element.release();
}
