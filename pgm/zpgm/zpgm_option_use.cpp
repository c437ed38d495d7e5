// Options that only some runs act on. An option that no device of the run
// takes, or a soft-CPU flash option beside a device run, would be passed
// over without a word, and the user would believe it applied: such a
// command line is refused naming the option. Which family takes a device
// option is the engine's to say.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "pgme_family_step.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// A command-line option and the engine's run option it gives every element.
struct DEVICE_OPTION
{
    const char* name;
    bool ZPGM_FRAMEWORK::*given;
    const PGME_ELEMENT_OPTION& element_option;
};

const DEVICE_OPTION DEVICE_OPTIONS[] = {
    {"bgp", &ZPGM_FRAMEWORK::m_background_programming, PGME_ELEMENT_OPTIONS[0]},
    {"initcfg", &ZPGM_FRAMEWORK::m_init_configuration, PGME_ELEMENT_OPTIONS[1]},
    {"haltcc", &ZPGM_FRAMEWORK::m_halt_config_controller, PGME_ELEMENT_OPTIONS[2]},
};

bool has_key_file(const PGM_CHAIN_ELEMENT& element)
{
    return !element.get_key_filename().empty();
}

// The key programmings that a non-volatile key changes: a key file, an
// encryption-key image and a STAPL program's key configuration.
bool programs_a_key(const PGM_CHAIN_ELEMENT& element)
{
    return has_key_file(element) || element.get_device() == nullptr || element.is_ekp(false) ||
           element.is_ekp_quenby(nullptr);
}

// The custom flash database names serial configuration flashes: a device
// that is one (active serial, a flash in the socket) or has one behind it
// (a .jic, the serial flash loader's flash, a flash behind a secure device
// manager) reads it. The parallel, quad-SPI and NAND flash loaders name
// their flashes themselves.
bool reads_flash_database(const PGM_CHAIN_ELEMENT& element)
{
    const PGM_DEVICE* device = element.get_device();
    if ((device != nullptr && device->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE)) || element.is_sfl())
        return true;
    for (unsigned c = 0; c < element.get_n_children(PGM_POF_BLOCK_FLASH); ++c)
        if (zpgm_is_serial_child_flash(device, element.get_sec_device(c)))
            return true;
    return false;
}

}  // namespace

bool ZPGM_FRAMEWORK::soft_cpu_options_stand_alone()
{
    // -u makes the run a soft-CPU flash run, which reads none of these.
    const char* device_run = m_cdf_file                     ? "cdf"
                             : !m_operations.empty()        ? "operation"
                             : !m_pr_operations.empty()     ? "pr"
                             : !m_trace_operations.empty() ? "trace"
                                                            : nullptr;
    if (m_ufp && device_run != nullptr)
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS(device_run));
        return false;
    }
    // The soft CPU is reached over the cable's chain whatever mode is named:
    // a mode would be passed over (and the empty device chain blamed).
    if (m_ufp && m_mode != PGM_MODE_NOT_GIVEN)
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("mode"));
        return false;
    }
    if (m_ufp)
        return true;
    const std::pair<const char*, bool> soft_cpu_options[] = {
        {"erase_all", m_ufp_erase_all},
        {"program", m_ufp_program},
        {"verify", m_ufp_verify},
        {"go", m_ufp_go},
        {"no_keep_nearby", !m_ufp_keep_nearby},
        {"debug", m_ufp_debug},
        {"base", m_ufp_base_address != 0xFFFFFFFF},
        {"csr", m_ufp_csr_base_address != 0xFFFFFFFF},
        {"erase", m_ufp_erase_given},
        {"read_bytes", m_ufp_read_bytes_given},
        {"read", !m_ufp_read_filename.empty()},
        {"override", !m_ufp_override_filename.empty()},
        {"width", m_ufp_width != 0},
        {"kelso", m_ufp_kelso},
        {"onchip", m_ufp_onchip},
        {"kelsq", m_ufp_kelsq},
        {"kelsq2", m_ufp_kelsq2},
        {"mmu", m_ufp_mmu},
        {"sidp", m_ufp_sidp_address != 0xFFFFFFFF},
        {"id", m_ufp_sysid_given},
        {"timestamp", m_ufp_timestamp_given},
        {"accept_bad_sysid", m_ufp_accept_bad_sysid},
        {"quiet", m_ufp_quiet},
        {"dualdie", m_ufp_dualdie},
        {"host_mode", m_ufp_host_mode},
        {"instance", m_ufp_instance_id != -1},
        // A key-provisioning plug-in runs on the device of this index.
        {"device", m_device_index != -1 && !m_bkp_options},
        {m_ufp_bad_option.c_str(), !m_ufp_bad_option.empty()},
    };
    for (const auto& [name, given] : soft_cpu_options)
        if (given)
        {
            zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS(name));
            return false;
        }
    return true;
}

bool ZPGM_FRAMEWORK::no_device_options_given()
{
    std::vector<std::pair<const char*, bool>> given;
    for (const DEVICE_OPTION& entry : DEVICE_OPTIONS)
        given.emplace_back(entry.name, this->*entry.given);
    given.insert(given.end(), {{"force", m_force},
                               {"non_volatile_key", m_non_volatile_key},
                               {"key_storage", !m_key_storage.empty()},
                               {"custom_db_dir", m_custom_db_dir_given}});
    for (const auto& [name, on] : given)
        if (on)
        {
            zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS(name));
            return false;
        }
    return true;
}

bool ZPGM_FRAMEWORK::device_options_taken()
{
    const auto any_element = [this](const std::function<bool(const PGM_CHAIN_ELEMENT&)>& test) {
        return std::any_of(m_chain.begin(), m_chain.end(),
                           [&](const PGM_CHAIN_ELEMENT* element) { return element != nullptr && test(*element); });
    };
    for (const DEVICE_OPTION& entry : DEVICE_OPTIONS)
    {
        if (!(this->*entry.given))
            continue;
        const bool taken = any_element([&](const PGM_CHAIN_ELEMENT& element) {
            return entry.element_option.carries(element) &&
                   PGME_FAMILY_REGISTRY::takes_option(entry.element_option.option, m_mode, &element);
        });
        if (!taken)
        {
            zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS(entry.name));
            return false;
        }
    }
    if (m_non_volatile_key && !any_element(programs_a_key))
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("non_volatile_key"));
        return false;
    }
    if (!m_key_storage.empty() && !any_element(has_key_file))
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("key_storage"));
        return false;
    }
    if (m_custom_db_dir_given && !any_element(reads_flash_database))
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("custom_db_dir"));
        return false;
    }
    return true;
}
