#include "pgme_unified_algorithm.h"

#include "pgme_msgs.h"

#include <cstdio>

namespace {

void renumber(std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i]->set_position(uint32_t(i));
}

// The device the library found: the index's record of its name, else a
// user device registered under "UNKNOWN_<ID code>".
const PGM_DEVICE* found_device(const PGMALGO_ELEMENT& found)
{
    std::string name = found.get_device_name();
    const PGM_DEVICE* device = name.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(name);
    if (device != nullptr)
        return device;
    char unknown[32];
    std::snprintf(unknown, sizeof unknown, "UNKNOWN_%08X", unsigned(found.get_idcode()));
    name = unknown;
    PGM_DEVICE_INDEX::add_user_device(
        name, PGM_JTAG_INFO(found.get_jtag_info().get_first_value(), found.get_idcode(), 0xFFFFFFFF, 0, 0, 0));
    device = PGM_DEVICE_INDEX::lookup_device(name);
    if (device == nullptr)
        PGME_INTERNAL_ERROR("device");
    return device;
}

}  // namespace

bool PGME_UNIFIED_ALGORITHM::insert_device_chain_element(unsigned position)
{
    if (m_device_chain == nullptr)
    {
        PGME_INTERNAL_ERROR("m_device_chain");
        return false;
    }
    if (position > m_device_chain->size() || m_algo_elements.size() != m_device_chain->size() + 1)
        return false;
    PGMALGO_ELEMENT* algo_element = m_algo_elements[position];
    if (!(algo_element && algo_element->get_partial_init()))
    {
        PGME_INTERNAL_ERROR("algo_element && algo_element->get_partial_init()");
        return false;
    }
    const PGM_DEVICE* device = found_device(*algo_element);
    if (device == nullptr)
        return false;
    PGM_CHAIN_ELEMENT* element = new PGM_CHAIN_ELEMENT(device);
    m_device_chain->insert(m_device_chain->begin() + position, element);
    renumber(*m_device_chain);
    const PGM_JTAG_INFO* jtag = device->get_jtag_info();
    algo_element->build(unsigned(device->get_user_family_type()), unsigned(device->get_die_type()),
                        jtag ? PGME_UNIFIED_CUSTOM_ALGORITHM::jtag_info_of(*jtag) : PGMALGO_JTAG_INFO());
    algo_element->set_sdm(device->get_device_info().use_sdm);
    return true;
}

bool PGME_UNIFIED_ALGORITHM::remove_device_chain_element(unsigned position)
{
    if (m_device_chain == nullptr)
    {
        PGME_INTERNAL_ERROR("m_device_chain");
        return false;
    }
    if (position >= m_device_chain->size())
        return false;
    PGM_CHAIN_ELEMENT* element = (*m_device_chain)[position];
    if (PGME_PROGRAMMER::REMOVE_ELEMENT_CALLBACK callback =
            m_programmer ? m_programmer->get_remove_element_callback() : nullptr)
        callback(element);
    delete element;
    m_device_chain->erase(m_device_chain->begin() + position);
    // Chain element i carries position i, after a removal as after an
    // insertion.
    renumber(*m_device_chain);
    return true;
}
