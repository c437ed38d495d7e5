// The board-test rig's IP ("kind": "pltv"): the node on the rig FPGA's hub
// through which the rig engine reads the slots' card kinds and drives the
// DUT slots.
//
//   {"kind": "pltv", "version": 16, "ir_width": 8, "slots": [12, 7, 13, 15]}
//
// Identity: manufacturer 110, id 15; version 16 for the factory image, 17
// for the application image; ir_width (the hub's m) at least 8. "slots"
// gives the card kind of slots 0 to 3 (15 no card, 12 to 14 a DUT card,
// 4 to 11 a flash card by its id, 0 to 3 an EEPROM card); default no cards.
//
// Registers (the node's instruction, then the data register under USER0):
// 1 SLOT_INFO, 16 bits captured, slot k in bits 4k to 4k + 3; 2 ACTIVE_DUT
// (15 bits), 3 CONFIG_DUT_INDEX (8 bits), 9 DATA_X32 (32 bits, the preload
// word) and 48 POWER (48 bits) keep what their last Update-DR left; 5
// CONFIG_STATUS, 2 bits captured: nSTATUS high, CONF_DONE low (no DUT
// configures yet), unless the keys below say otherwise. 4 RECONFIGURE_DUT
// pulls nCONFIG: nSTATUS reads low once, then high again. 255 IDLE selects
// no register; its loads are counted.
//
// Keys and fault switches: "nstatus": "pulse" (default), "stuck_high" or
// "stuck_low"; "conf_done_at_read": k (0, the default, never), CONF_DONE
// reads high from the k-th status read on; "nstatus_low_at_clock": n (0),
// what 12 CONFIG_DATA_COUNT (32 bits captured) reports.
// Anything else is one bypass bit. The kept words live in the board's state.
#pragma once

#include "sim_hub_node.h"
#include "sim_shift_register.h"

#include <array>
#include <vector>

class SIM_PLTV_NODE : public SIM_HUB_NODE
{
public:
    enum : uint64_t
    {
        SLOT_INFO = 1,
        ACTIVE_DUT = 2,
        CONFIG_DUT_INDEX = 3,
        RECONFIGURE_DUT = 4,
        CONFIG_STATUS = 5,
        DATA_X32 = 9,
        CONFIG_DATA_COUNT = 12,
        POWER = 48,
        IDLE = 255
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    enum NSTATUS
    {
        NSTATUS_PULSE,
        NSTATUS_STUCK_HIGH,
        NSTATUS_STUCK_LOW
    };
    struct BEHAVIOUR
    {
        std::array<unsigned, 4> slots;
        NSTATUS nstatus = NSTATUS_PULSE;
        uint64_t conf_done_at_read = 0;
        uint64_t nstatus_low_at_clock = 0;
    };
    SIM_PLTV_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const BEHAVIOUR& behaviour);

    void on_instruction(uint64_t instruction) override;
    uint64_t ir_capture(uint64_t instruction) const override { return instruction; }
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

private:
    // Places of the kept words.
    enum KEPT
    {
        KEPT_ACTIVE_DUT,
        KEPT_CONFIG_DUT_INDEX,
        KEPT_PRELOAD,
        KEPT_POWER,
        KEPT_IDLE_LOADS,
        KEPT_NCONFIG_PULLED,
        KEPT_STATUS_READS,
        KEPT_COUNT
    };
    SIM_SHIFT_REGISTER kept_register(size_t length, KEPT place);

    uint64_t status();

    BEHAVIOUR m_behaviour;
    std::vector<uint64_t> m_local;
    uint64_t* m_kept;
    SIM_SHIFT_REGISTER m_slot_info;
    SIM_SHIFT_REGISTER m_config_status;
    SIM_SHIFT_REGISTER m_data_count;
    SIM_SHIFT_REGISTER m_active_dut;
    SIM_SHIFT_REGISTER m_config_dut_index;
    SIM_SHIFT_REGISTER m_preload;
    SIM_SHIFT_REGISTER m_power;
};
