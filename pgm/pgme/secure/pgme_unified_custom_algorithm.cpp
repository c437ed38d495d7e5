#include "pgme_unified_custom_algorithm.h"

#include "pgme_msgs.h"

PGMALGO_JTAG_INFO PGME_UNIFIED_CUSTOM_ALGORITHM::jtag_info_of(const PGM_JTAG_INFO& jtag)
{
    PGMALGO_JTAG_INFO info(jtag.get_ir_length());
    for (unsigned i = 0; i < jtag.get_n_idcodes(); ++i)
        info.add_idcode(jtag.idcode(i), jtag.idcode_mask(i), false);
    return info;
}

PGMALGO_ELEMENT* PGME_UNIFIED_CUSTOM_ALGORITHM::element_of(const PGM_CHAIN_ELEMENT& element, unsigned index)
{
    const PGM_DEVICE* device = element.get_device();
    const PGM_JTAG_INFO* jtag = device ? device->get_jtag_info() : nullptr;
    if (jtag == nullptr)
        return nullptr;
    PGMALGO_ELEMENT* made = new PGMALGO_ELEMENT(unsigned(device->get_user_family_type()),
                                                unsigned(device->get_die_type()), jtag_info_of(*jtag), index, 0,
                                                nullptr);
    made->set_sdm(device->get_device_info().use_sdm);
    return made;
}

PGME_UNIFIED_CUSTOM_ALGORITHM::PGME_UNIFIED_CUSTOM_ALGORITHM(std::vector<PGM_CHAIN_ELEMENT*>* device_chain,
                                                             VJI_CHAIN* chain)
    : m_chain(chain), m_device_chain(device_chain)
{
    if (device_chain == nullptr)
        PGME_INTERNAL_ERROR("device_chain");
}

PGME_UNIFIED_CUSTOM_ALGORITHM::~PGME_UNIFIED_CUSTOM_ALGORITHM()
{
    remove_pgmalgo_elements();
}

bool PGME_UNIFIED_CUSTOM_ALGORITHM::init(unsigned)
{
    return create_pgmalgo_elements();
}

bool PGME_UNIFIED_CUSTOM_ALGORITHM::create_pgmalgo_elements()
{
    remove_pgmalgo_elements();
    for (const PGM_CHAIN_ELEMENT* element : *m_device_chain)
    {
        const PGM_DEVICE* device = element ? element->get_device() : nullptr;
        if (device == nullptr || device->get_jtag_info() == nullptr)
        {
            PGME_INTERNAL_ERROR("jtag_info");
            return false;
        }
        m_elements.push_back(element_of(*element, unsigned(m_elements.size())));
    }
    return true;
}

void PGME_UNIFIED_CUSTOM_ALGORITHM::remove_pgmalgo_elements()
{
    for (PGMALGO_ELEMENT* element : m_elements)
        delete element;
    m_elements.clear();
}

PGMALGO* PGME_UNIFIED_CUSTOM_ALGORITHM::get_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, unsigned index)
{
    return PGMALGO::create_custom_pgmalgo_object(type, m_elements, index, m_chain);
}

bool PGME_UNIFIED_CUSTOM_ALGORITHM::end(unsigned)
{
    remove_pgmalgo_elements();
    return true;
}
