#include "pgme_unified_algorithm.h"

#include "pgme_msgs.h"

#define PGM_DDB_MODULE_TAG "PGME"
#include "bool_map.h"

namespace {

constexpr uint32_t PART_FLAG = 0x10000;
constexpr uint32_t SDM_ONLY_HELPER = 0x4000000;

std::string base_name(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

uint32_t PGME_UNIFIED_ALGORITHM::base_flags(const PGM_CHAIN_ELEMENT& element)
{
    const PGM_DEVICE* device = element.get_device();
    uint32_t flags = device != nullptr && device->get_pcf() == "corv5" ? PART_FLAG : 0;
    const std::string& helper = element.get_helper_image();
    BOOL_MAP options;
    options.insert(element.get_options().begin(), element.get_options().end());
    // A helper image is no design of the user's: its CONF_DONE is not asked.
    if (!helper.empty() || options.get_value("skip_conf_done_check", nullptr, true, false))
        flags |= PGMALGO_FLAG_SKIP_CONF_DONE;
    if (base_name(helper) == "sdm_only.sof")
        flags |= SDM_ONLY_HELPER;
    return flags;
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

size_t PGME_UNIFIED_ALGORITHM::dropped_index() const
{
    // The first chain element whose device no longer matches the library's
    // element at its place; the last one when all before it match.
    for (size_t k = 0; k < m_algo_elements.size(); ++k)
    {
        const PGM_JTAG_INFO* jtag = (*m_device_chain)[k]->get_device()->get_jtag_info();
        const uint32_t idcode = jtag && jtag->get_n_idcodes() > 0 ? jtag->idcode(0) : 0;
        if (idcode != m_algo_elements[k]->get_idcode())
            return k;
    }
    return m_algo_elements.size();
}

size_t PGME_UNIFIED_ALGORITHM::added_index() const
{
    for (size_t k = 0; k < m_algo_elements.size(); ++k)
        if (m_algo_elements[k]->get_partial_init())
            return k;
    return m_algo_elements.size();
}

bool PGME_UNIFIED_ALGORITHM::follow_library(unsigned& i, size_t& n, unsigned& position, bool* chain_changed)
{
    // The chain follows the device the library found or lost where the
    // library says, before or after the element that ran (a device may
    // show up on either side of the one configured); the walk and a
    // selected position move with the elements after it.
    const size_t m = m_algo_elements.size();
    if (m + 1 == n)
    {
        if (chain_changed)
            *chain_changed = true;
        const unsigned k = unsigned(dropped_index());
        pgme_post(
            MSG_PGME::I::REMOVE_DEVICE_FROM_CHAIN_AFTER_CONFIGURATION((*m_device_chain)[k]->get_device_name(), int(k + 1)));
        if (!remove_device_chain_element(k) || !shift_element_setting_by_index(k + 1, true))
        {
            PGME_INTERNAL_ERROR("local_status");
            return false;
        }
        if (k < i)
            --i;
        if (position != PGME_ALL_DEVICES && k < position)
            --position;
        n = m;
    }
    else if (m == n + 1)
    {
        if (chain_changed)
            *chain_changed = true;
        const unsigned k = unsigned(added_index());
        if (!insert_device_chain_element(k) || !shift_element_setting_by_index(k, false))
        {
            PGME_INTERNAL_ERROR("local_status");
            return false;
        }
        if (k <= i)
            ++i;
        if (position != PGME_ALL_DEVICES && k <= position)
            ++position;
        n = m;
        pgme_post(
            MSG_PGME::I::INSERT_DEVICE_TO_CHAIN_AFTER_CONFIGURATION((*m_device_chain)[k]->get_device_name(), int(k + 1)));
    }
    else if (m != n)
    {
        PGME_INTERNAL_ERROR("Unexpected device chain changed condition");
        return false;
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
