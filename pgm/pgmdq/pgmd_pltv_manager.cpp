// The board-test manager: its life, the rig's slots and their voltages,
// the listings, and the test runner with its single-test dispatcher and the
// exported single-test entry with its super mode.
#include "pgmd_pltv_manager.h"

#include "genutil.h"
#include "messaging.h"
#include "pgmd_common.h"
#include "pgmd_common_msgs.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator.h"
#include "settings.h"

#include <cstdio>
#include <memory>

#define PGMD_MANAGER_CHECK(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_pltv_manager", __LINE__); \
    } while (0)

const std::string PGMD_PASS_INDICATOR = " - Pass";
const std::string PGMD_FAIL_INDICATOR = " - Fail";

namespace {

const int override_setting = 94;
const char* const all_slots_18 = "1.8";

void reset_override_setting()
{
    cfg_set_user_ini_int_value(override_setting, 0);
    cfg_write_user_ini_file();
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void refuse(const std::string& reason, std::vector<std::string>* log)
{
    PGMD_PLTV_ENGINE::post_into(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED(reason), log);
}

// Switches the slot supplies off when it goes. Guarded: an internal error of
// the switching while another one unwinds would end the process.
struct POWER_OFF
{
    PGMD_PLTV_ENGINE& engine;
    ~POWER_OFF()
    {
        msg_run_guarded(
            [this] { engine.powercntl_vantor(false, nullptr, all_slots_18, all_slots_18, all_slots_18, all_slots_18); });
    }
};

}  // namespace

PGMD_PLTV_MANAGER::PGMD_PLTV_MANAGER()
{
    reset_override_setting();
    m_generator = new PGMD_PLTV_GENERATOR;
    m_engine = new PGMD_PLTV_ENGINE;
}

PGMD_PLTV_MANAGER::~PGMD_PLTV_MANAGER()
{
    reset_override_setting();
    delete m_generator;
    delete m_engine;
}

// ---------------------------------------------------------------- rig slots

bool PGMD_PLTV_MANAGER::power_cycle(const std::string voltage[4], std::vector<std::string>* log)
{
    if (m_engine->powercntl_vantor(false, nullptr, all_slots_18, all_slots_18, all_slots_18, all_slots_18) &&
        m_engine->powercntl_vantor(true, log, voltage[0], voltage[1], voltage[2], voltage[3]))
        return true;
    refuse("Fail to switch the slot supplies through the power unit", log);
    return false;
}

bool PGMD_PLTV_MANAGER::read_pellam_hardware(std::string* slots, uint32_t idcode, unsigned* found_slot, bool brief)
{
    const std::string all_18[4] = {all_slots_18, all_slots_18, all_slots_18, all_slots_18};
    if (!power_cycle(all_18, nullptr))
        return false;
    // The slots are switched off again on every path.
    POWER_OFF power_off{*m_engine};

    bool is_dut[4] = {};
    uint32_t id[4] = {};
    bool* is_dut_at = is_dut;
    uint32_t* id_at = id;
    if (!m_engine->read_dut_id(&is_dut_at, &id_at))
        return false;
    if (found_slot)
        *found_slot = NO_INDEX;
    char text[80];
    for (unsigned k = 0; k < 4; ++k)
    {
        if (is_dut[k])
        {
            std::snprintf(text, sizeof(text), "Invalid/unsupported DUT (JTAG ID - 0x%08X)", id[k]);
            slots[k] = text;
            for (unsigned row = 1; row <= 3; ++row)
                if (PGMD_PLTV_DATABASE_LIST[row].jtag_id == id[k])
                {
                    slots[k] = PGMD_PLTV_DATABASE_LIST[row].name;
                    break;
                }
            if (idcode != 0 && found_slot && *found_slot == NO_INDEX && id[k] == idcode)
                *found_slot = k;
            continue;
        }
        if (id[k] == 0)
        {
            slots[k] = PGMD_PLTV_NO_HARDWARE_STRING;
            continue;
        }
        std::snprintf(text, sizeof(text), "Invalid/unsupported flash card (DUT ID - 0x%1X)", id[k]);
        slots[k] = text;
        for (const PGMD_PLTV_TYPE_INFO& card : PGMD_PLTV_FLASH_CARD_LIST)
        {
            if (card.name.empty())
                continue;
            PGMD_MANAGER_CHECK(!card.short_name.empty(), "!PGMD_PLTV_FLASH_CARD_LIST[j].short_name.empty()");
            if (gen_local_strtouint(card.short_name.c_str(), nullptr, 10) != id[k])
                continue;
            slots[k] = card.name;
            if (brief)
                continue;
            slots[k] += "\n";
            for (unsigned row = 0; row < 6; ++row)
                if (PGMD_PLTV_FLASH_LIST[row].value & card.value)
                {
                    std::snprintf(text, sizeof(text), "\t%d) %s \n", int(row), PGMD_PLTV_FLASH_LIST[row].name.c_str());
                    slots[k] += text;
                }
        }
    }
    return true;
}

bool PGMD_PLTV_MANAGER::set_powercntl(std::string* slots, unsigned slot, unsigned vccpgm)
{
    PGMD_MANAGER_CHECK(slot < 4, "slot < 4");
    PGMD_MANAGER_CHECK(vccpgm < PGMD_PLTV_VCCPGM_COUNT, "vccpgm < PGMD_PLTV_VCCPGM_COUNT");
    bool found = false;
    for (unsigned i = 0; i < 4; ++i)
    {
        std::string& power = m_engine->m_slot_power[i];
        if (slots[i] == PGMD_PLTV_NO_HARDWARE_STRING)
            power = "1.8";
        else if (i == slot)
        {
            power = PGMD_PLTV_VCCPGM_LIST[vccpgm].name;
            PGMD_MANAGER_CHECK(power.size() == 5, "m_engine->m_slot_power[i].size() == 5");
            power.erase(3, 2);
            found = true;
        }
        else
        {
            unsigned card = 0;
            power = "1.8";
            if (m_generator->get_database_index(PGMD_PLTV_FLASH_CARD_INDEX, slots[i], card))
            {
                PGMD_MANAGER_CHECK(card < PGMD_PLTV_FLASH_CARD_VALID_COUNT,
                                   "flash_index < PGMD_PLTV_FLASH_CARD_VALID_COUNT");
                power = PGMD_PLTV_FLASH_CARD_DATABASE_LIST[card].voltage;
            }
        }
    }
    PGMD_MANAGER_CHECK(found, "found");
    return found;
}

// ---------------------------------------------------------------- listings

void PGMD_PLTV_MANAGER::show_supported_dut()
{
    std::printf("\nSupported DUT list: \n");
    for (unsigned row = 1; row <= 3; ++row)
        std::printf("  %d) %s \n", int(row - 1), PGMD_PLTV_DATABASE_LIST[row].name.c_str());
}

bool PGMD_PLTV_MANAGER::show_detail_supported_dut(unsigned dut)
{
    if (dut > 2)
        return false;
    const PGMD_PLTV_DATABASE_INFO& info = PGMD_PLTV_DATABASE_LIST[dut + 1];
    std::printf("\nSelected DUT is %s", info.name.c_str());
    std::printf("\n  Supported Scheme (s):");
    list_supported_value(PGMD_PLTV_SCHEME_INDEX, info.passive_scheme | info.active_scheme, false, "", false);
    std::printf("\n\n  Supported VCCPGM (g):");
    const uint32_t both = info.passive_vccpgm & info.active_vccpgm;
    list_supported_value(PGMD_PLTV_VCCPGM_INDEX, both, true, "passive scheme & active", true);
    list_supported_value(PGMD_PLTV_VCCPGM_INDEX, info.passive_vccpgm & ~both, true, "passive scheme", false);
    list_supported_value(PGMD_PLTV_VCCPGM_INDEX, info.active_vccpgm & ~both, true, "active scheme", false);
    print_supported_value(PGMD_PLTV_VCCPGM_INDEX);
    std::printf("\n\n  Supported Memory (m):");
    list_supported_value(PGMD_PLTV_FLASH_INDEX, info.passive_memory, true, "passive scheme", true);
    list_supported_value(PGMD_PLTV_FLASH_INDEX, info.active_memory, true, "active scheme", false);
    print_supported_value(PGMD_PLTV_FLASH_INDEX);
    std::printf("\n\n  Supported Freq (q):");
    list_supported_value(PGMD_PLTV_FREQ_INDEX, info.active_freq, true, "active scheme", true);
    list_supported_value(PGMD_PLTV_FREQ_INDEX, info.passive_freq, true, "passive scheme", false);
    print_supported_value(PGMD_PLTV_FREQ_INDEX);
    std::printf("\n");
    return true;
}

void PGMD_PLTV_MANAGER::list_supported_value(unsigned kind, uint32_t mask, bool collect, std::string label,
                                             bool clear_first)
{
    if (clear_first)
    {
        m_string_list.clear();
        m_string_index_list.clear();
    }
    const PGMD_PLTV_MAPPING& table = PGMD_PLTV_MAPPING_LIST[kind];
    char text[256];
    for (unsigned i = 0; i < table.count; ++i)
    {
        if (!(table.list[i].value & mask))
            continue;
        if (label.empty())
            std::snprintf(text, sizeof(text), "\n    %d) %s", int(i), table.list[i].name.c_str());
        else
            std::snprintf(text, sizeof(text), "\n    %d) %s (%s)", int(i), table.list[i].name.c_str(), label.c_str());
        if (collect)
        {
            m_string_list.push_back(text);
            m_string_index_list.push_back(i);
        }
        else
            std::printf("%s", text);
    }
}

void PGMD_PLTV_MANAGER::print_supported_value(unsigned kind)
{
    const unsigned type_count = PGMD_PLTV_MAPPING_LIST[kind].count;
    PGMD_MANAGER_CHECK(!m_string_list.empty(), "m_string_list.size() > 0");
    PGMD_MANAGER_CHECK(!m_string_index_list.empty(), "m_string_index_list.size() > 0");
    PGMD_MANAGER_CHECK(m_string_index_list.size() == m_string_list.size(),
                       "m_string_index_list.size() == m_string_list.size()");
    PGMD_MANAGER_CHECK(unsigned(m_string_index_list.size()) <= type_count,
                       "DWORD(m_string_index_list.size()) <= type_count");
    unsigned found = 0;
    for (unsigned i = 0; i < type_count; ++i)
        for (size_t at = 0; at < m_string_index_list.size(); ++at)
            if (m_string_index_list[at] == i)
            {
                std::printf("%s", m_string_list[at].c_str());
                ++found;
                break;
            }
    PGMD_MANAGER_CHECK(found == unsigned(m_string_index_list.size()),
                       "found == DWORD(m_string_index_list.size())");
}

bool PGMD_PLTV_MANAGER::diagnose_as(bool first, bool second, unsigned number)
{
    (void)first;
    (void)second;
    (void)number;
    return false;
}

// ---------------------------------------------------------------- test execution

std::vector<std::string> PGMD_PLTV_MANAGER::execute_test(unsigned count, std::string* lines,
                                                         bool flash_content_present)
{
    PGMD_MANAGER_CHECK(count > 0, "count > 0");
    std::vector<std::string> result;
    unsigned number = 0, previous_dut = NO_INDEX, previous_memory = NO_INDEX;
    bool flash_ready = true;
    static const char* const lookups[5] = {
        "get_database_index(PGMD_PLTV_DUT_INDEX, strings[PGMD_PLTV_DUT_INDEX], dut)",
        "get_database_index(PGMD_PLTV_SCHEME_INDEX, strings[PGMD_PLTV_SCHEME_INDEX], scheme)",
        "get_database_index(PGMD_PLTV_VCCPGM_INDEX, strings[PGMD_PLTV_VCCPGM_INDEX], vccpgm)",
        "get_database_index(PGMD_PLTV_FLASH_INDEX, strings[PGMD_PLTV_FLASH_INDEX], memory)",
        "get_database_index(PGMD_PLTV_FREQ_INDEX, strings[PGMD_PLTV_FREQ_INDEX], freq)"};
    for (unsigned i = 0; i < count; ++i)
    {
        const std::vector<std::string> fields = m_generator->parse_test_cmd(lines[i]);
        if (fields.empty())
            continue;
        PGMD_MANAGER_CHECK(fields.size() >= 5, "strings.size() >= 5");
        unsigned index[5] = {};
        for (unsigned kind = 0; kind < 5; ++kind)
        {
            if (kind >= PGMD_PLTV_FLASH_INDEX && fields[kind] == PGMD_PLTV_INVALID_STRING)
            {
                index[kind] = NO_INDEX;
                continue;
            }
            PGMD_MANAGER_CHECK(m_generator->get_database_index(kind, fields[kind], index[kind]), lookups[kind]);
        }
        const unsigned dut = index[0], scheme = index[1], memory = index[3];
        bool reuse = false;
        if (scheme != 4 && scheme != 5)
        {
            if (dut == previous_dut && memory == previous_memory)
                reuse = flash_ready;
            else
                flash_ready = false;
        }
        std::vector<std::string> log;
        const bool passed = int_configure_dut(dut, scheme, index[2], memory, index[4], true, "",
                                              reuse || flash_content_present, 0, false, &log, flash_ready, true,
                                              nullptr, nullptr);
        std::string line = lines[i];
        m_generator->remove_comment(&line);
        result.push_back("RESULT " + std::to_string(number) + " ==> " + line +
                         (passed ? PGMD_PASS_INDICATOR : PGMD_FAIL_INDICATOR));
        result.insert(result.end(), log.begin(), log.end());
        previous_dut = dut;
        previous_memory = memory;
        ++number;
    }
    for (const std::string& entry : result)
    {
        if (ends_with(entry, PGMD_PASS_INDICATOR))
            std::unique_ptr<MSG_I>(MSG_PGMD_COMMON::I::TEST_SUMMARY(entry))->post();
        else if (ends_with(entry, PGMD_FAIL_INDICATOR))
            std::unique_ptr<MSG_E>(MSG_PGMD_COMMON::E::FAILED_TEST_SUMMARY(entry))->post();
    }
    return result;
}

bool PGMD_PLTV_MANAGER::int_configure_dut(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory,
                                          unsigned freq, bool compressed, std::string file,
                                          bool flash_content_present, unsigned extra, bool design_security,
                                          std::vector<std::string>* log, bool& flash_ready, bool clear_log,
                                          std::vector<std::string>* slot_cache, bool* raw_file_ready)
{
    if (log && clear_log)
        log->clear();
    if (dut > 2 || vccpgm > 3)
    {
        refuse(dut > 2 ? "Invalid DUT" : "Invalid VCCPGM", log);
        return false;
    }
    // Every test leaves the four slot supplies off.
    POWER_OFF power_off{*m_engine};

    const uint32_t idcode = PGMD_PLTV_DATABASE_LIST[dut + 1].jtag_id;
    std::string slots[4];
    unsigned slot = NO_INDEX;
    if (slot_cache && !slot_cache->empty())
    {
        for (unsigned k = 0; k < 4 && k < slot_cache->size(); ++k)
        {
            slots[k] = (*slot_cache)[k];
            if (slot == NO_INDEX && slots[k] == PGMD_PLTV_DATABASE_LIST[dut + 1].name)
                slot = k;
        }
        if (slot == NO_INDEX)
            slot_cache->clear();
    }
    if (slot == NO_INDEX)
    {
        const bool read = read_pellam_hardware(slots, idcode, &slot, true);
        if (read && slot_cache)
            slot_cache->assign(slots, slots + 4);
        if (!read || slot == NO_INDEX)
        {
            refuse("Fail to determine DUT location", log);
            return false;
        }
    }
    if (!set_powercntl(slots, slot, vccpgm))
    {
        refuse("Fail to determine DUT location", log);
        return false;
    }
    if (!power_cycle(m_engine->m_slot_power, log))
        return false;
    return run_flow(dut, scheme, vccpgm, memory, freq, compressed, file, flash_content_present, extra,
                    design_security, log, flash_ready, slots, idcode, slot, raw_file_ready);
}

bool PGMD_PLTV_MANAGER::run_flow(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory, unsigned freq,
                                 bool compressed, const std::string& file, bool flash_content_present,
                                 unsigned extra, bool design_security, std::vector<std::string>* log,
                                 bool& flash_ready, std::string* slots, uint32_t idcode, unsigned slot,
                                 bool* raw_file_ready)
{
    if (scheme > 5)
    {
        refuse("Invalid Scheme", log);
        return false;
    }
    const PGMD_PLTV_DATABASE_INFO& info = PGMD_PLTV_DATABASE_LIST[dut + 1];
    const uint32_t scheme_value = PGMD_PLTV_SCHEME_LIST[scheme].value;
    const uint32_t vccpgm_value = PGMD_PLTV_VCCPGM_LIST[vccpgm].value;
    const uint32_t memory_value = memory == NO_INDEX ? 0 : PGMD_PLTV_FLASH_LIST[memory].value;
    const uint32_t freq_value = freq == NO_INDEX ? 0 : PGMD_PLTV_FREQ_LIST[freq].value;
    if (!(scheme_value & (info.passive_scheme | info.active_scheme)))
    {
        refuse("Invalid Scheme", log);
        return false;
    }
    const bool passive = scheme_value & info.passive_scheme;
    if (!(vccpgm_value & (passive ? info.passive_vccpgm : info.active_vccpgm)))
    {
        refuse("Invalid VCCPGM", log);
        return false;
    }
    unsigned width = 0, ratio = 0, msel = 0, jtag_msel = 0;
    m_generator->get_dut_config_information(info.ratio, info.msel, scheme_value, compressed,
                                            memory == NO_INDEX && design_security, width, ratio, msel, jtag_msel);
    if (passive)
    {
        if (memory == NO_INDEX)
            return passive_configure_dut(dut, idcode, slot, width, ratio, msel, jtag_msel, info.preload, compressed,
                                         file, extra, design_security, log, raw_file_ready);
        if (memory_value & info.passive_memory)
            return pfl_passive_configure_dut(dut, scheme, memory, slots, idcode, flash_content_present, log,
                                             flash_ready);
        refuse("Invalid Memory", log);
        return false;
    }
    PGMD_MANAGER_CHECK(freq != NO_INDEX, "freq != DWORD(-1)");
    if (!(freq_value & info.active_freq))
    {
        refuse("Invalid Frequency", log);
        return false;
    }
    return active_configure_dut(dut, scheme, freq, vccpgm, idcode, slot, msel, jtag_msel, info.preload,
                                flash_content_present, log);
}

bool PGMD_PLTV_MANAGER::configure_dut(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory,
                                      unsigned freq, bool compressed, std::string file, bool flash_content_present,
                                      bool super_mode, unsigned extra, bool design_security,
                                      std::vector<std::string>* log)
{
    if (dut > 2)
    {
        refuse("Invalid DUT", nullptr);
        return false;
    }
    bool flash_ready = false;
    if (!super_mode)
    {
        if (scheme == NO_INDEX || vccpgm == NO_INDEX)
        {
            if (scheme == NO_INDEX)
                refuse("Invalid Scheme", nullptr);
            if (vccpgm == NO_INDEX)
                refuse("Invalid VCCPGM", nullptr);
            return false;
        }
        return int_configure_dut(dut, scheme, vccpgm, memory, freq, compressed, file, flash_content_present, extra,
                                 design_security, nullptr, flash_ready, true, nullptr, nullptr);
    }
    // The sweeps report every test into the log: without one they would
    // run with nobody to read their results.
    if (!log)
    {
        refuse("Super mode needs a log for its results", nullptr);
        return false;
    }
    const PGMD_PLTV_DATABASE_INFO& info = PGMD_PLTV_DATABASE_LIST[dut + 1];
    if (scheme == NO_INDEX)
    {
        if (memory != NO_INDEX)
        {
            refuse("Invalid Scheme", nullptr);
            return false;
        }
        return rig_board_sweep(dut, scheme, vccpgm, freq, file, flash_content_present, design_security, log);
    }
    const uint32_t scheme_value = scheme < PGMD_PLTV_SCHEME_COUNT ? PGMD_PLTV_SCHEME_LIST[scheme].value : 0;
    if (scheme_value & info.active_scheme)
        return int_configure_dut(dut, scheme, vccpgm, memory, freq, compressed, file, flash_content_present, extra,
                                 false, nullptr, flash_ready, true, nullptr, nullptr);
    if (memory == NO_INDEX)
        return rig_board_sweep(dut, scheme, vccpgm, freq, file, flash_content_present, design_security, log);
    if (scheme_value & info.passive_scheme)
        return pfl_sweep(dut, scheme, vccpgm, memory, freq, compressed, file, flash_content_present, log);
    refuse("Invalid Scheme", nullptr);
    return false;
}

bool PGMD_PLTV_MANAGER::pfl_sweep(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory, unsigned freq,
                                  bool compressed, const std::string& file, bool flash_content_present,
                                  std::vector<std::string>* log)
{
    const PGMD_PLTV_DATABASE_INFO& info = PGMD_PLTV_DATABASE_LIST[dut + 1];
    log->push_back("PFL Passive SuperMode Test");
    bool flash_ready = false, result = true;
    for (unsigned row = 0; row < PGMD_PLTV_VCCPGM_COUNT; ++row)
    {
        if (vccpgm != NO_INDEX ? row != vccpgm : !(PGMD_PLTV_VCCPGM_LIST[row].value & info.passive_vccpgm))
            continue;
        log->push_back(m_generator->get_supermode_test_string(dut, scheme, row, memory, false));
        result = int_configure_dut(dut, scheme, row, memory, freq, compressed, file, flash_content_present, 0, false,
                                   log, flash_ready, false, nullptr, nullptr);
    }
    return result;
}

bool PGMD_PLTV_MANAGER::rig_board_sweep(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned freq,
                                        const std::string& file, bool flash_content_present, bool design_security,
                                        std::vector<std::string>* log)
{
    const PGMD_PLTV_DATABASE_INFO& info = PGMD_PLTV_DATABASE_LIST[dut + 1];
    log->push_back("Pellam Passive SuperMode Test");
    std::vector<std::string> slot_cache;
    bool raw_ready = false, compressed_raw_ready = false, flash_ready = false, result = true;
    for (unsigned s = 0; s < PGMD_PLTV_SCHEME_COUNT; ++s)
    {
        if (scheme != NO_INDEX ? s != scheme : !(PGMD_PLTV_SCHEME_LIST[s].value & info.passive_scheme))
            continue;
        for (unsigned row = 0; row < PGMD_PLTV_VCCPGM_COUNT; ++row)
        {
            if (vccpgm != NO_INDEX ? row != vccpgm : !(PGMD_PLTV_VCCPGM_LIST[row].value & info.passive_vccpgm))
                continue;
            for (const bool compressed : {false, true})
            {
                log->push_back(m_generator->get_supermode_test_string(dut, s, row, NO_INDEX, compressed));
                result = int_configure_dut(dut, s, row, NO_INDEX, freq, compressed, file, flash_content_present, 0,
                                           design_security, log, flash_ready, false, &slot_cache,
                                           compressed ? &compressed_raw_ready : &raw_ready);
            }
        }
    }
    return result;
}
