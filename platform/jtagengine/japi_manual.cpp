/*
 * Takes a snapshot of a chain's TAPs when it is opened and hands out copies of it, so an array a
 * caller got stays usable after closing and does not follow later changes of the chain.
 */
#include "jtagengine.h"

JAPI_MANUAL::JAPI_MANUAL(const char* application, VJI_CHAIN* chain)
    : m_application(application ? application : ""), m_chain(chain)
{
}

JAPI_MANUAL::~JAPI_MANUAL() = default;

bool JAPI_MANUAL::open_chain(const char* text)
{
    (void)text;
    // A failed read leaves the chain closed, not on its earlier snapshot.
    m_taps.reset();
    std::vector<VJI_DEVICE> devices;
    std::vector<bool> unlisted;
    if (JAPI::read_chain(m_chain, devices, &unlisted))
        return false;
    std::vector<JAPI_TAP_INFO> taps;
    for (size_t k = 0; k < devices.size(); ++k)
    {
        const VJI_DEVICE& device = devices[k];
        taps.push_back({device.device_name ? device.device_name : "", device.device_id, device.instruction_length,
                        unlisted[k] || sld_is_dummy_device(device)});
    }
    m_taps = std::move(taps);
    return true;
}

JAPI_TAP_INFO* JAPI_MANUAL::get_chain_info(unsigned& total, unsigned& devices) const
{
    total = devices = 0;
    if (!m_taps)
        return nullptr;
    total = unsigned(m_taps->size());
    // An empty but open chain still gets an array, with total 0; null is left to mean not open.
    JAPI_TAP_INFO* records = new JAPI_TAP_INFO[m_taps->empty() ? 1 : m_taps->size()];
    for (unsigned k = 0; k < total; ++k)
    {
        records[k] = (*m_taps)[k];
        if (!records[k].dummy)
            ++devices;
    }
    return records;
}

void JAPI_MANUAL::close_chain()
{
    m_taps.reset();
}
