// Queries of the secure device manager and the custom engine that the
// engine keeps open for a caller. The status check answers true only for a
// manager in good state whose device holds a configuration (CONF_DONE), as
// only then is there one that programming would replace. Each query builds the library elements of
// the chain, asks the library for an engine object of its type, runs its
// commands and releases everything again. A device for which the library
// has no engine (no secure device manager there) is reported as an error
// and gives false or an empty name.
#include "pgme_msgs.h"
#include "pgme_programmer.h"
#include "pgme_unified_algorithm.h"
#include "pgme_unified_custom_algorithm.h"

#include "flashdb.h"

#include <memory>

namespace {

constexpr unsigned ALL_POSITIONS = 0xFFFFFFFF;
// The manager's configuration status command: its fourth data word holds
// CONF_DONE in bit 0.
constexpr unsigned CONFIG_STATUS = 0x004;

// One query's library objects: a temporary bridge algorithm with the chain's
// elements, and one engine object, released in the order the library
// expects (finish, engine, elements, algorithm).
class SDM_QUERY
{
public:
    SDM_QUERY(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>& chain, PGMALGO_ENGINE_TYPE type,
              unsigned position)
        : m_algorithm(programmer, &chain, programmer->get_chain_id())
    {
        if (!m_algorithm.init(ALL_POSITIONS))
            return;
        m_engine.reset(m_algorithm.get_custom_pgmalgo_object(type, position));
        if (!m_engine)
            pgme_post(MSG_PGME::E::SDM_ENGINE_NOT_AVAILABLE(int(position + 1), int(type)));
    }
    ~SDM_QUERY()
    {
        if (m_engine)
            m_engine->finish(false);
        m_engine.reset();
        m_algorithm.remove_pgmalgo_elements();
    }
    PGMALGO* engine() const { return m_engine.get(); }
    PGMALGO_PARAM* dword(uint32_t value) { return PGMALGO_PARAM::alloc_dword(engine(), value, true, ""); }
    PGMALGO_PARAM* boolean(bool value) { return PGMALGO_PARAM::alloc_bool(engine(), value, true, ""); }
    // The detect-mode command, then the start.
    bool start_in_detect_mode()
    {
        return engine()->named_command("set_flash_detect_mode", {boolean(true)}) && engine()->start();
    }

private:
    PGME_UNIFIED_ALGORITHM m_algorithm;
    std::unique_ptr<PGMALGO> m_engine;
};

// "QSPI%dGB" or "QSPI%dMB" of a density in bytes (the units count bits);
// empty below 128 Mbit.
// The name of the legacy list's record for the flash id; the walk stops at
// a record that stands for no other.
std::string legacy_flash_name(uint32_t flash_id)
{
    const PGMDEV_FLASH_MANAGER manager(1, 1, 0, 0);
    if (manager.get_flash_count() == 0)
        PGME_INTERNAL_ERROR("flash_count > 0");
    std::string name;
    for (unsigned i = 0; i < manager.get_flash_count(); ++i)
    {
        const PGMDEV_SFL_FLASH_INFO& info = manager.get_flash(i);
        const uint32_t id = uint32_t(info.manufacturer_id) << 16 | uint32_t(info.memory_type) << 8 |
                            info.memory_capacity;
        if (!info.id_valid || id != (flash_id & 0xFFFFFF))
            continue;
        name = info.name;
        if (info.alias == "NONE")
            break;
    }
    return name;
}

// Whether the device holds a configuration, by what its manager reports:
// a device that holds none has nothing a reconfiguration would replace.
bool sdm_holds_configuration(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>& chain, unsigned position)
{
    SDM_QUERY query(programmer, chain, PGMALGO_ENGINE_SDM_UTIL, position);
    auto* util = dynamic_cast<PGMALGO_DO_SDM_UTIL*>(query.engine());
    if (util == nullptr || !util->start())
        return false;
    unsigned* response = nullptr;
    unsigned long words = 0;
    const bool answered = util->send_packet(&CONFIG_STATUS, 1, &response, &words, nullptr);
    const std::unique_ptr<unsigned[]> owned(response);
    return answered && words >= 5 && (response[0] & 0x7FF) == 0 && (response[4] & 1) != 0;
}

}  // namespace

bool PGME_PROGRAMMER::check_sdm_status(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    bool result = false;
    {
        SDM_QUERY query(this, chain, PGMALGO_ENGINE_SDM_STATUS, position);
        if (query.engine())
        {
            PGMALGO_PARAM_LIST params = {query.dword(0), query.dword(1), query.boolean(false), query.boolean(false)};
            result = query.engine()->start() && query.engine()->named_command("cb_status_check", params);
        }
    }
    if (result && !sdm_holds_configuration(this, chain, position))
    {
        pgme_msg_debug("The device at position %u holds no configuration", position + 1);
        result = false;
    }
    pgme_msg_debug("Check SDM status = %d", result ? 1 : 0);
    return result;
}

bool PGME_PROGRAMMER::check_sdm_trampoline(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    bool result = false;
    {
        SDM_QUERY query(this, chain, PGMALGO_ENGINE_QSPI, position);
        if (query.engine() && query.start_in_detect_mode())
            result = query.engine()->named_command("write_status_check", {query.dword(1), query.boolean(false)});
    }
    pgme_msg_debug("Check SDM trampoline status = %d", result ? 1 : 0);
    return result;
}

std::string PGME_PROGRAMMER::get_sdm_qspi_flash_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    std::string result;
    {
        SDM_QUERY query(this, chain, PGMALGO_ENGINE_QSPI, position);
        PGMALGO_PARAM* id = query.engine() ? query.dword(0) : nullptr;
        if (id && query.start_in_detect_mode() && query.engine()->named_command("get_flash_id", {id}))
        {
            const uint32_t flash_id = id->get_dword(0);
            pgme_msg_debug("Auto detect found flash ID = 0x%06x", flash_id);
            PGM_CHAIN_ELEMENT* element = position < chain.size() ? chain[position] : nullptr;
            if (element != nullptr)
                element->in_flash_database = false;
            const GFPDB_QSPI_MGR database;
            if (const GFPDB_QSPI_FLASH* flash = database.get_flash_with_id(flash_id, 0xFFFFFFFF))
            {
                pgme_msg_debug("Found flash name %s from gfpdb", flash->get_name().c_str());
                if (element != nullptr)
                    element->in_flash_database = true;
                result = get_density_qspi_name(flash->get_density_in_bytes());
            }
            else if (!(result = legacy_flash_name(flash_id)).empty())
            {
                pgme_msg_debug("Found flash name %s from legacy database", result.c_str());
                result = get_generic_qspi_name(result);
            }
        }
    }
    if (!result.empty())
        pgme_msg_debug("Generic flash name = %s", result.c_str());
    return result;
}

std::string PGME_PROGRAMMER::get_sdm_sdmmc_flash_name(std::vector<PGM_CHAIN_ELEMENT*> chain, unsigned position)
{
    std::string result;
    {
        SDM_QUERY query(this, chain, PGMALGO_ENGINE_SDMMC, position);
        PGMALGO_PARAM* low = query.engine() ? query.dword(0) : nullptr;
        PGMALGO_PARAM* high = query.engine() ? query.dword(0) : nullptr;
        if (low && query.start_in_detect_mode() && query.engine()->named_command("get_flash_size_bytes", {low, high}))
        {
            const uint64_t bytes = uint64_t(high->get_dword(0)) << 32 | low->get_dword(0);
            pgme_msg_debug("Auto detect found flash size = 0x%16llx", static_cast<unsigned long long>(bytes));
            result = "SDMMC_" + std::to_string(bytes >> 30) + "GB";
        }
    }
    if (!result.empty())
        pgme_msg_debug("SDMMC flash name = %s", result.c_str());
    return result;
}

bool PGME_PROGRAMMER::unified_custom_engine_init(std::vector<PGM_CHAIN_ELEMENT*>& chain, unsigned position,
                                                 unsigned engine_type)
{
    if (m_unified_custom_programmer || m_unified_custom_engine)
        return false;
    m_unified_custom_programmer = new PGME_UNIFIED_CUSTOM_ALGORITHM(&chain, get_chain_id());
    if (m_unified_custom_programmer->init(ALL_POSITIONS))
    {
        const auto type = static_cast<PGMALGO_ENGINE_TYPE>(engine_type);
        m_unified_custom_engine = m_unified_custom_programmer->get_custom_pgmalgo_object(type, position);
        if (m_unified_custom_engine == nullptr)
            pgme_post(MSG_PGME::E::SDM_ENGINE_NOT_AVAILABLE(int(position + 1), int(engine_type)));
        else if (m_unified_custom_engine->start())
            return true;
        else
            pgme_msg_debug("Custom engine did not start: %s", m_unified_custom_engine->get_error().c_str());
    }
    m_unified_custom_programmer->remove_pgmalgo_elements();
    delete m_unified_custom_programmer;
    delete m_unified_custom_engine;
    m_unified_custom_programmer = nullptr;
    m_unified_custom_engine = nullptr;
    return false;
}

void PGME_PROGRAMMER::unified_custom_engine_terminate()
{
    if (!(m_unified_custom_programmer && m_unified_custom_engine))
        PGME_INTERNAL_ERROR("m_unified_custom_programmer && m_unified_custom_engine");
    m_unified_custom_engine->finish(false);
    delete m_unified_custom_engine;
    m_unified_custom_engine = nullptr;
    m_unified_custom_programmer->remove_pgmalgo_elements();
    delete m_unified_custom_programmer;
    m_unified_custom_programmer = nullptr;
}
