// The chain element's programming information for the socket.
#include "pgm_chain_element.h"
#include "pgmio_pcf_info.h"

bool PGM_CHAIN_ELEMENT::create_pcf_tree(bool socket)
{
    (void)socket;  // the socket's information is the only one built here
    const PGM_DEVICE* device = get_device();
    if (device == nullptr)
    {
        m_pcf_tree.reset();
        return false;
    }
    m_pcf_tree = PGMIO_PCF_INFO::create(*device, get_bitfield());
    return m_pcf_tree != nullptr;
}

PGMIO_PCF_INFO* PGM_CHAIN_ELEMENT::get_pcf_tree()
{
    if (!m_pcf_tree)
        create_pcf_tree(true);
    return m_pcf_tree.get();
}
