#include "pgme_unified_custom_algorithm.h"

#include "pgme_msgs.h"

namespace {

PGMALGO_ELEMENT* element_of(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element ? element->get_device() : nullptr;
    const PGM_JTAG_INFO* jtag = device ? device->get_jtag_info() : nullptr;
    const uint32_t idcode = jtag && jtag->get_n_idcodes() > 0 ? jtag->idcode(0) : 0;
    const bool sdm = device && device->get_device_info().use_sdm;
    return new PGMALGO_ELEMENT(element ? element->get_device_name() : std::string(), idcode,
                               jtag ? jtag->get_ir_length() : 0, sdm);
}

}  // namespace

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
    remove_pgmalgo_elements();
    create_pgmalgo_elements();
    return true;
}

void PGME_UNIFIED_CUSTOM_ALGORITHM::create_pgmalgo_elements()
{
    for (const PGM_CHAIN_ELEMENT* element : *m_device_chain)
        m_elements.push_back(element_of(element));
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
