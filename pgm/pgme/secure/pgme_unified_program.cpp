#include "pgme_unified_algorithm.h"

#include "pgme_msgs.h"

namespace {

constexpr uint32_t PART_FLAG = 0x10000;

}  // namespace

uint32_t PGME_UNIFIED_ALGORITHM::base_flags(const PGM_CHAIN_ELEMENT& element)
{
    // Our chain elements carry no helper configuration file and no option
    // map, so the flags of those (0x1000000, 0x4000000) never arise here.
    const PGM_DEVICE* device = element.get_device();
    return device != nullptr && device->get_pcf() == "corv5" ? PART_FLAG : 0;
}

bool PGME_UNIFIED_ALGORITHM::run_keys(PGMALGO_ENGINE_TYPE type, PGM_CHAIN_ELEMENT* element,
                                      PGMALGO_ELEMENT* algo_element, unsigned position)
{
    const uint32_t base = base_flags(*element);
    set_family_mask(unsigned(element->get_device()->get_user_family_type()));
    std::string deferred;
    uint32_t deferred_flags = 0;
    bool result = true;
    // A copy: a run may change the library's elements, not this map.
    const PGMALGO_KEY_MAP keys = algo_element->get_operation_keys();
    for (const auto& [key, key_type] : keys)
    {
        if (key_type != type)
            continue;
        const PGMALGO_DB_INFO* info = PGMALGO::get_algo_db_info(key);
        const uint32_t flags = info ? info->flags : 0;
        if (flags & PGMALGO_DB_DEFERRED)
        {
            deferred = key;
            deferred_flags |= flags;
            continue;
        }
        if (!do_algo(key, type, flags | base, element, algo_element, position))
        {
            result = false;
            break;
        }
    }
    // The deferred key still runs after a failure (it closes what the
    // others began), but a failure stays the element's result.
    if (!deferred.empty())
    {
        const bool last = do_algo(deferred, type, deferred_flags | base, element, algo_element, position);
        result = result && last;
    }
    return result;
}

bool PGME_UNIFIED_ALGORITHM::follow_library(unsigned& i, size_t& n, unsigned& position, bool* chain_changed)
{
    const size_t m = m_algo_elements.size();
    if (m + 1 == n)
    {
        if (chain_changed)
            *chain_changed = true;
        if (i == 0)
        {
            PGME_INTERNAL_ERROR("local_status");
            return false;
        }
        pgme_post(MSG_PGME::I::REMOVE_DEVICE_FROM_CHAIN_AFTER_CONFIGURATION((*m_device_chain)[i - 1]->get_device_name(),
                                                                           int(i)));
        if (!remove_device_chain_element(i - 1) || !shift_element_setting_by_index(i, true))
        {
            PGME_INTERNAL_ERROR("local_status");
            return false;
        }
        --i;
        if (position != PGME_ALL_DEVICES)
            --position;
        n = m;
    }
    else if (m == n + 1)
    {
        if (chain_changed)
            *chain_changed = true;
        if (!insert_device_chain_element(i) || !shift_element_setting_by_index(i, false))
        {
            PGME_INTERNAL_ERROR("local_status");
            return false;
        }
        ++i;
        if (position != PGME_ALL_DEVICES)
            ++position;
        n = m;
        pgme_post(MSG_PGME::I::INSERT_DEVICE_TO_CHAIN_AFTER_CONFIGURATION((*m_device_chain)[i - 1]->get_device_name(),
                                                                         int(i)));
    }
    else if (m != n)
    {
        PGME_INTERNAL_ERROR("Unexpected device chain changed condition");
        return false;
    }
    else if (i > 0 && m_algo_elements[i - 1]->get_partial_init())
    {
        const PGM_DEVICE* device = (*m_device_chain)[i - 1]->get_device();
        const PGM_JTAG_INFO* jtag = device->get_jtag_info();
        m_algo_elements[i - 1]->build(unsigned(device->get_user_family_type()), unsigned(device->get_die_type()),
                                      jtag ? PGME_UNIFIED_CUSTOM_ALGORITHM::jtag_info_of(*jtag) : PGMALGO_JTAG_INFO());
    }
    return true;
}

int PGME_UNIFIED_ALGORITHM::program(unsigned engine_type, bool* chain_changed, unsigned position)
{
    if (chain_changed != nullptr)
        *chain_changed = false;
    if (m_device_chain == nullptr)
        return 0;
    size_t n = m_device_chain->size();
    if (n == 0)
        return 1;
    const PGMALGO_ENGINE_TYPE type = PGMALGO_ENGINE_TYPE(engine_type);
    bool result = true;
    for (unsigned i = 0; i < m_algo_elements.size() && result; ++i)
    {
        if (i >= m_device_chain->size())
        {
            PGME_INTERNAL_ERROR("Unexpected device chain changed condition");
            return 0;
        }
        if (position == PGME_ALL_DEVICES || position == i)
            result = run_keys(type, (*m_device_chain)[i], m_algo_elements[i], i);
        if (!follow_library(i, n, position, chain_changed))
            return 0;
    }
    return result ? 1 : 0;
}
