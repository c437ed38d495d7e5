#include "jtagengine.h"

JAPI_MANUAL::JAPI_MANUAL(const char* application, VJI_CHAIN* chain)
    : m_application(application ? application : ""), m_chain(chain)
{
}

JAPI_MANUAL::~JAPI_MANUAL() = default;

bool JAPI_MANUAL::open_chain(const char* text)
{
    (void)text;
    m_taps.reset();
    std::vector<VJI_DEVICE> devices;
    if (JAPI::read_chain(m_chain, devices))
        return false;
    std::vector<JAPI_TAP_INFO> taps;
    for (const VJI_DEVICE& device : devices)
        taps.push_back({device.device_name ? device.device_name : "", device.device_id, device.instruction_length,
                        sld_is_dummy_device(device)});
    m_taps = std::move(taps);
    return true;
}

JAPI_TAP_INFO* JAPI_MANUAL::get_chain_info(unsigned& total, unsigned& devices) const
{
    total = devices = 0;
    if (!m_taps)
        return nullptr;
    total = unsigned(m_taps->size());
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
