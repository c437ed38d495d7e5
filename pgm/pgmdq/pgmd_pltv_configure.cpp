// The configuration flows of one DUT on the rig: passive from the rig
// board's data stream, passive through the rig design's flash loader and
// the flash card, active serial from the DUT's own serial flash after its
// loader image was written; and the set-up of a whole chain of DUTs. Every
// flow makes the rig record at its start, deletes it at its end and leaves
// both sides unlocked, also when an internal error unwinds.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_common_msgs.h"
#include "pgmd_engine_assert.h"
#include "pgmd_pltv_generator.h"
#include "pgme_program_device_in_chain.h"

#include <cstdio>

namespace {

const unsigned slot_count = 4;
const unsigned msel_width = 6;
const unsigned ratio_width = 5;
const unsigned pfl_width = 16;
const unsigned instruction_user0 = 12;
const uint32_t no_preload = 0xFFFFFFFF;
const unsigned condone_tries = 30;

std::string hex_word(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

// The rig record released and both sides unlocked when a flow ends.
struct FLOW_END
{
    PGMD_PLTV_ENGINE& engine;
    bool release_duts;
    ~FLOW_END()
    {
        engine.mem_new_pellam(false);
        if (release_duts)
        {
            engine.set_dut_count(0);
            engine.unlock_hardware(true);
        }
        engine.unlock_hardware(false);
    }
};

unsigned data_port(unsigned width)
{
    return width == 32 ? PGMD_PELLAM_IP_DATA_X32 : width == 16 ? PGMD_PELLAM_IP_DATA_X16
                                              : width == 8      ? PGMD_PELLAM_IP_DATA_X8
                                                                : PGMD_PELLAM_IP_DATA_X1;
}

}  // namespace

bool PGMD_PLTV_ENGINE::setup_jtag(const uint8_t positions[4])
{
    if (!powercntl_vantor(false, nullptr, "1.8", "1.8", "1.8", "1.8") ||
        !powercntl_vantor(true, nullptr, "1.8", "1.8", "1.8", "1.8"))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP("fail to powercycle the system"), nullptr);
        return false;
    }
    unsigned count = 0;
    bool configured[slot_count] = {};
    for (unsigned k = 0; k < slot_count; ++k)
        if (positions[k] != 0)
        {
            configured[k] = true;
            ++count;
        }
    m_hardware_error = 0;
    mem_new_pellam(true);
    set_dut_count(count);
    FLOW_END end{*this, true};
    bool result = true;
    bool failed_before = !configure_pellam_image();
    if (failed_before)
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP("fail to configure Trelvin"), nullptr);
        return false;
    }
    failed_before = !pellam_set_active_dut(positions, false, true);
    for (unsigned position = 1; position <= slot_count; ++position)
    {
        unsigned slot = slot_count;
        for (unsigned k = 0; k < slot_count; ++k)
            if (positions[k] == position)
                slot = k;
        if (slot == slot_count)
            continue;
        uint32_t id = 0;
        if (failed_before || !dut_read_jtag_id(id, position - 1))
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP("fail to read JTAG ID"), nullptr);
            result = false;
            continue;
        }
        std::string text = hex_word(id);
        unsigned row = 1;
        while (row <= 3 && PGMD_PLTV_DATABASE_LIST[row].jtag_id != id)
            ++row;
        if (row > 3)
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP("fail to match " + text + " in database"), nullptr);
            result = false;
            continue;
        }
        const PGMD_PLTV_DATABASE_INFO& info = PGMD_PLTV_DATABASE_LIST[row];
        text += " (" + info.name + ")";
        if (!startup_hardware(false, true))
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP("fail to startup hardware"), nullptr);
            result = false;
            unlock_hardware(false);
            continue;
        }
        post_into(MSG_PGMD_COMMON::I::JTAG_CHIAN_SETUP(int(position), text, int(slot + 1)), nullptr);
        post_into(MSG_PGMD_COMMON::I::AS_SETUP_INFO(info.name, int(slot + 1), (*info.msel)[10], hex_word(info.preload)),
                  nullptr);
        const bool set_up = (info.preload == no_preload || pellam_preload_dut_data(info.preload)) &&
                            pellam_set_active_dut(positions, true, false) &&
                            pellam_set_config_dut_index(configured, true) &&
                            pellam_simply_write(PGMD_PELLAM_IP_MSEL, msel_width, (*info.msel)[10], false);
        if (!set_up)
        {
            post_into(MSG_PGMD_COMMON::E::FAIL_JTAG_CHIAN_SETUP("fail to setup DUT"), nullptr);
            result = false;
        }
        unlock_hardware(false);
    }
    return result;
}

bool PGMD_PLTV_ENGINE::passive_configure_dut(unsigned dut_type, unsigned slot, unsigned width, unsigned clock_ratio,
                                             unsigned msel, unsigned msel_extra, uint32_t preload, uint32_t idcode,
                                             unsigned data_size, const uint8_t* data, bool compressed,
                                             bool default_design, bool program_ekp_first, bool* condone_failed,
                                             std::string ekp, std::vector<std::string>* list)
{
    PGMD_ENGINE_ASSERT(slot < slot_count, "active >= 0 && active < 4");
    PGMD_ENGINE_ASSERT(data_size > 0 && data != nullptr, "data_size > 0 && data != NULL");
    PGMD_ENGINE_ASSERT(width == 1 || width == 8 || width == 16 || width == 32,
                       "width == 1 || width == 8 || width == 16 || width == 32");
    m_hardware_error = 0;
    mem_new_pellam(true);
    FLOW_END end{*this, true};
    post_into(MSG_PGMD_COMMON::I::PASSIVE_CONFIGURATION_INFO(PGMD_PLTV_DUT_LIST[dut_type].name, int(slot + 1),
                                                              int(width), int(clock_ratio), int(msel),
                                                              hex_word(preload)),
              list);
    return pellam_configure_dut(slot, width, clock_ratio, msel, msel_extra, preload, idcode, data_size, data,
                                compressed, default_design, program_ekp_first, condone_failed, ekp, list);
}

bool PGMD_PLTV_ENGINE::pellam_configure_dut(unsigned slot, unsigned width, unsigned clock_ratio, unsigned msel,
                                            unsigned msel_extra, uint32_t preload, uint32_t idcode,
                                            unsigned data_size, const uint8_t* data, bool compressed,
                                            bool default_design, bool program_ekp_first, bool* condone_failed,
                                            std::string ekp, std::vector<std::string>* list)
{
    PGMD_ENGINE_ASSERT(clock_ratio > 0, "clock_ratio > 0");
    bool configured[slot_count] = {};
    configured[slot] = true;
    if (condone_failed)
        *condone_failed = false;
    if (!configure_pellam_image() || !startup_hardware(false, true))
    {
        display_hardware_error(false);
        unlock_hardware(false);
        return false;
    }
    set_dut_count(1);
    bool stuck_low = false;  // the DUT's own failure, named already
    auto client_failure = [&] {
        if (!stuck_low)
            post_into(MSG_PGMD_COMMON::E::CONFIG_VJI_ERROR(), list);
        unlock_hardware(false);
        return false;
    };
    if (preload != no_preload && !pellam_preload_dut_data(preload))
        return client_failure();
    const bool active = pellam_set_single_active_dut(slot, true, false);
    if (active && program_ekp_first)
    {
        unlock_hardware(false);
        PGMD_ENGINE_ASSERT(!ekp.empty(), "!ekp.empty()");
        if (!program_ekp(ekp, list) || !startup_hardware(false, false))
            return client_failure();
    }
    const bool set_up = active && pellam_set_config_dut_index(configured, false) &&
                        pellam_simply_write(PGMD_PELLAM_IP_MSEL, msel_width, msel_extra, false) &&
                        pellam_reconfigure_dut(list, &stuck_low) &&
                        pellam_simply_write(PGMD_PELLAM_IP_MSEL, msel_width, msel, false) &&
                        pellam_simply_write(PGMD_PELLAM_IP_CLOCK_RATIO, ratio_width, 16, false) &&
                        pellam_simply_write(PGMD_PELLAM_IP_CLOCK_RATIO, ratio_width, clock_ratio - 1, false);
    if (!set_up || !load_jtag_virtual_instruction(false, data_port(width), PGMD_ALL_DUTS, false, false) ||
        !load_jtag_instruction(false, instruction_user0, 0))
        return client_failure();
    const unsigned bits = data_size * 8;
    if (vji_access_dr(m_pellam_device, bits, VJI_DR_WAIT, 0, bits, data, 0, 0, nullptr) != VJI_NO_ERROR)
        return client_failure();
    const bool result = pellam_check_usermode(0, idcode, 2, compressed, false, false, "Trelvin (Passive)",
                                              default_design, condone_failed, list);
    unlock_hardware(false);
    return result;
}

bool PGMD_PLTV_ENGINE::pfl_passive_configure_dut(std::string loader_design, bool page1, uint32_t idcode,
                                                 bool program_loader, bool& loader_ready,
                                                 std::vector<std::string>* list)
{
    if (program_loader)
    {
        unsigned progress = 0;
        loader_ready = pgme_program_device_in_chain(m_pellam_hardware_id, 0, loader_design.c_str(), &progress,
                                                    0xFFFFFFFF, nullptr);
        if (!loader_ready)
        {
            if (list)
                list->push_back("Fail to program PFL");
            return false;
        }
    }
    m_hardware_error = 0;
    mem_new_pellam(true);
    FLOW_END end{*this, false};
    if (!startup_hardware(false, true))
    {
        if (list)
            list->push_back("Fail to startup hardware");
        return false;
    }
    if (!pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, pfl_width, 0, true) ||
        !pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, pfl_width, 1, true) ||
        !pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, pfl_width, 0, true))
    {
        if (list)
            list->push_back("Fail due to VJI error");
        return false;
    }
    if (pellam_check_condone(0))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT("Unexpected CONDONE high (PFL)"), list);
        return false;
    }
    if (!pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, pfl_width, 1, true) ||
        !pellam_simply_write(PGMD_PELLAM_IP_PFL_CONTROL, pfl_width, page1 ? 36 : 20, true))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT("Fail to setup PFL"), list);
        return false;
    }
    return pellam_check_usermode(condone_tries, idcode, 1, page1, false, false,
                                 page1 ? "Passive (PFL - Page 1 compressed bitstream)"
                                       : "Passive (PFL - Page 0 uncompressed bitstream)",
                                 true, nullptr, list);
}

bool PGMD_PLTV_ENGINE::active_configure_dut(unsigned dut_type, unsigned scheme, unsigned slot, unsigned msel,
                                            unsigned msel_extra, uint32_t preload, uint32_t idcode,
                                            bool flash_present, std::string jic, std::vector<std::string>* list)
{
    m_hardware_error = 0;
    mem_new_pellam(true);
    FLOW_END end{*this, false};
    bool configured[slot_count] = {};
    configured[slot] = true;
    if (!configure_pellam_image() || !startup_hardware(false, true))
    {
        display_hardware_error(false);
        return false;
    }
    const std::string& name = PGMD_PLTV_DUT_LIST[dut_type].name;
    post_into(MSG_PGMD_COMMON::I::AS_SETUP_INFO(name, int(slot + 1), int(msel), hex_word(preload)), list);
    const auto slot_ready = [&](bool config_flag, unsigned msel_value, bool restore) {
        return (preload == no_preload || pellam_preload_dut_data(preload)) &&
               pellam_set_single_active_dut(slot, true, false) &&
               pellam_set_config_dut_index(configured, config_flag) &&
               pellam_simply_write(PGMD_PELLAM_IP_MSEL, msel_width, msel_value, restore);
    };
    const bool before = slot_ready(true, msel, false);
    unlock_hardware(false);
    if (!before)
    {
        post_into(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to setup Pellam Trelvin before JIC programming"),
                  list);
        return false;
    }
    unsigned active_flash = 2;
    const bool programmed = program_dut_jic(jic, active_flash, flash_present, list) &&
                            startup_hardware(false, false) && slot_ready(false, msel_extra, false) &&
                            pellam_reconfigure_dut();
    unlock_hardware(false);
    if (!programmed)
    {
        post_into(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to program JIC " + jic), list);
        return false;
    }
    if (!powercntl_vantor(false, nullptr, "1.8", "1.8", "1.8", "1.8"))
    {
        post_into(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED(
                      "Fail to power down DUT board to restart AS configuration"),
                  list);
        return false;
    }
    if (!powercntl_vantor(true, list, m_slot_power[0], m_slot_power[1], m_slot_power[2], m_slot_power[3]))
    {
        post_into(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED(
                      "Fail to power up DUT board again to restart AS configuration"),
                  list);
        return false;
    }
    if (!configure_pellam_image() || !startup_hardware(false, false) || !powercntl_pellam(true) ||
        !slot_ready(true, msel, true))
    {
        post_into(MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("Fail to setup Pellam Trelvin after JIC programming"),
                  list);
        return false;
    }
    PGMD_PLTV_GENERATOR generator;
    bool single = false;
    PGMD_ENGINE_ASSERT(generator.check_active_flash_density_and_scheme(name, PGMD_PLTV_SCHEME_LIST[scheme].name,
                                                                       active_flash, single),
                       "gen.check_active_flash_density_and_scheme(PGMD_PLTV_DUT_LIST[dut_index].name, "
                       "PGMD_PLTV_SCHEME_LIST[scheme_index].name, active_flash, single)");
    return pellam_check_usermode(condone_tries, idcode, 0, false, true, !single, "Active", true, nullptr, list);
}
