// The board-test rig's IP ("kind": "pltv"): the node on the rig FPGA's hub
// through which the rig engine reads the slots' card kinds, drives the DUT
// slots, configures the DUTs and reads their user-mode words.
//
//   {"kind": "pltv", "version": 16, "ir_width": 8,
//    "slots": [{"card": 12, "dut": "HLCVD410X2", "idcode": "0x02E11EFD", "config_bits": 32768},
//              7, {"card": 13, "dut": "OMBVD520Y4"}, 15]}
//
// Identity: manufacturer 110, id 15; version 16 (the entry's) for the factory
// image, one more for the application image (after REMOTE_UPDATE, until the
// rig FPGA is configured again, which clears every kept word); ir_width (the hub's m) at least 8. "slots"
// gives the card of slots 0 to 3: a card kind (15 no card, 12 to 14 a DUT
// card, 4 to 11 a flash card by its id, 0 to 3 an EEPROM card), or a DUT
// card as an object: its kind ("card", default 12), its FPGA ("dut", the
// device's name; "idcode" defaults to the device database's, "config_bits"
// to 32768) and its fault "design_idcode" (the IDCODE its test design
// reports instead); default no cards. The DUTs are SIM_PLTV_DUT.
//
// Registers (the node's instruction, then the data register under USER0):
// 1 SLOT_INFO, 16 bits captured; 2 ACTIVE_DUT (15 bits: slot k's chain
// position in bits 3k to 3k + 2), 3 CONFIG_DUT_INDEX (8 bits), 10 MSEL (6
// bits), 11 CLOCK_RATIO (5 bits), 13 USERMODE_SELECT (4 bits), 48 POWER (48
// bits; 0 on, every other bit set off: the DUTs lose their configuration),
// 56 PFL_CONTROL (16 bits) keep what their last Update-DR left. 4
// RECONFIGURE_DUT pulls nCONFIG of the configured slots: nSTATUS reads low
// once, then high again, and their DUTs wait for data. 6, 7, 8 and 9 take
// the configuration stream at width 1, 8, 16 and 32 into the DUT (a scan
// of 32 bits through 9 is also the preload word). 5 CONFIG_STATUS, 2 bits
// captured: bit 0 nSTATUS, bit 1 CONF_DONE of the DUT. 12 CONFIG_DATA_COUNT
// (32 bits) the configuration clocks up to nSTATUS low. 14 USERMODE_DATA (64
// bits) the selected word of the DUT's design, once 256 Run-Test/Idle clocks
// passed after the instruction (0 before). The rig design's flash loader
// (56) clears the DUT when 1 follows 0 and configures the test design from
// the flash card at 20 (page 0) and 36 (page 1). 128 REMOTE_UPDATE switches
// the rig to its application image; 129 POF_ERROR, 1 bit captured. 255 IDLE
// selects no register; its loads are counted. Anything else is one bypass
// bit.
//
// The flash card: the rig FPGA reaches it only while its image holds a
// loader design, that is the parallel flash loader of the same hub
// (sim/devices/pfl, "kind": "pfl") is in the image's hub nodes. Page 0 and
// page 1 start at the byte addresses "flash_pages" gives (default 0 and
// 0x10000, as the loader design was made) of the loader's first flash; the
// loader streams the page into the DUT at 16 bits as from MSEL 4, and the DUT
// checks it as any stream (an erased or foreign page leaves it unconfigured).
// Without a loader in the image, 20 and 36 leave the DUT waiting for data.
//
// The DUT: the lowest slot of CONFIG_DUT_INDEX, else the slot at chain
// position 1, else (the flash loader's target) the lowest DUT card. The DUT-side chain: after every ACTIVE_DUT update the node
// publishes the connected slots in chain order (TDI end first) as the text
// "dut_chain" of its board's state, which a board that follows the rig
// (sim_board.h, "follows") builds its chain from.
//
// Keys and fault switches: "nstatus": "pulse" (default), "stuck_high" or
// "stuck_low"; "conf_done": "never" (CONF_DONE stays low); "conf_done_at_read":
// k (0, off), CONF_DONE reads high from the k-th status read on;
// The slot supplies of the power-control unit (sim_pltv_supplies.h): a
// DUT whose rail is or was switched off since the node last looked has
// lost its configuration.
//
// "nstatus_low_at_clock": n (0, off), the DUT refuses its stream at that
// clock, and the count reads n until a stream ran; "pof_error": 1. The kept
// words live in the board's state.
//
// The remote update: REMOTE_UPDATE in the factory image starts the
// application image (version 17), in the application image the factory
// image again; an nCONFIG pulse of the rig FPGA or a power cycle of the rig
// board (sim_pltv_rig_fpga.h) brings the factory image back. Fault
// switches of the node: "no_application_image" (the update leaves the
// factory image running and POF_ERROR reads 1, or 0 for the value
// "silent"), "foreign_image" (the update
// starts an image whose rig IP has version 18), "rig_ip_after_powercycle"
// (after an update the rig IP is missing from the hub until the board's
// power is cycled) and "fail_from_update" k (from the k-th remote update
// on, counted from 0 since the board's reset, the rig IP is missing for
// good, so endurance runs end early).
#pragma once

#include "sim_hub_node.h"
#include "sim_pltv_dut.h"
#include "sim_shift_register.h"

#include <array>
#include <memory>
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
        DATA_X1 = 6,
        DATA_X8 = 7,
        DATA_X16 = 8,
        DATA_X32 = 9,
        MSEL = 10,
        CLOCK_RATIO = 11,
        CONFIG_DATA_COUNT = 12,
        USERMODE_SELECT = 13,
        USERMODE_DATA = 14,
        POWER = 48,
        PFL_CONTROL = 56,
        REMOTE_UPDATE = 128,
        POF_ERROR = 129,
        IDLE = 255
    };

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    enum NSTATUS
    {
        NSTATUS_PULSE,
        NSTATUS_STUCK_HIGH,
        NSTATUS_STUCK_LOW
    };
    struct SLOT
    {
        unsigned card = 15;
        std::shared_ptr<SIM_PLTV_DUT> dut;  // a DUT card's FPGA
    };
    struct BEHAVIOUR
    {
        std::array<SLOT, 4> slots;
        NSTATUS nstatus = NSTATUS_PULSE;
        bool conf_done_never = false;
        uint64_t conf_done_at_read = 0;
        uint64_t nstatus_low_at_clock = 0;
        bool pof_error = false;
        std::array<uint64_t, 2> flash_pages = {0, 0x10000};
    };
    SIM_PLTV_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, const BEHAVIOUR& behaviour);
    ~SIM_PLTV_NODE() override;

    void on_instruction(uint64_t instruction) override;
    uint64_t ir_capture(uint64_t instruction) const override { return instruction; }
    SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    void on_idle(uint64_t clocks) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    // A new configuration of the rig FPGA clears the rig IP's words: no slot
    // connected or configured, the factory image.
    void on_reset() override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;

    // The rig FPGA's side of the remote update (sim_pltv_rig_fpga.h). The
    // version follows the running image, which another process may have
    // changed: refresh() reads it from the kept words.
    void refresh();
    // The rig IP is missing from the running image's hub.
    bool rig_ip_missing() const;
    // The board's power came back: the factory image, with its rig IP.
    void power_cycled();

private:
    class DATA_PORT;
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
        KEPT_MSEL,
        KEPT_CLOCK_RATIO,
        KEPT_USERMODE_SELECT,
        KEPT_USERMODE_IDLE,
        KEPT_PFL_CONTROL,
        KEPT_APPLICATION_IMAGE,
        KEPT_SUPPLY_OFFS,  // four words: the times each slot's rail went off, as last seen
        KEPT_RIG_IP_MISSING = KEPT_SUPPLY_OFFS + 4,  // until a power cycle: 1; for good: 2
        KEPT_UPDATES,  // remote updates since the board's reset
        KEPT_COUNT
    };
    // The images KEPT_APPLICATION_IMAGE names.
    enum IMAGE : uint64_t
    {
        FACTORY_IMAGE = 0,
        APPLICATION_IMAGE = 1,
        FOREIGN_IMAGE = 2
    };
    void remote_update();
    bool pof_error() const;
    SIM_SHIFT_REGISTER kept_register(size_t length, KEPT place, std::function<void(uint64_t before)> updated = {});
    static SIM_SHIFT_REGISTER::CAPTURE capture_of(unsigned length, std::function<uint64_t()> value);

    uint64_t status();
    BEHAVIOUR behaviour() const;
    uint64_t usermode_data();
    SIM_PLTV_DUT* dut() const;
    void stream(unsigned width, const uint8_t* bits, size_t n);
    void power_updated();
    void msel_updated();
    // A DUT whose slot rail went off since the last look (or is off now)
    // lost its configuration.
    void apply_supplies();
    void pfl_updated(uint64_t before);
    // The rig design's flash loader streams a page of the flash card into
    // the DUT.
    void configure_from_flash_card(SIM_PLTV_DUT& target, unsigned page);
    // The connected slots in chain order.
    std::vector<unsigned> dut_chain() const;
    void publish_dut_chain();

    BEHAVIOUR m_behaviour;
    unsigned m_factory_version;
    std::vector<uint64_t> m_local;
    uint64_t* m_kept;
    SIM_STATE_STORE* m_store = nullptr;
    std::string m_hub_prefix;  // where the hub's nodes keep their state
    SIM_SHIFT_REGISTER m_slot_info;
    SIM_SHIFT_REGISTER m_config_status;
    SIM_SHIFT_REGISTER m_data_count;
    SIM_SHIFT_REGISTER m_usermode_data;
    SIM_SHIFT_REGISTER m_pof_error;
    SIM_SHIFT_REGISTER m_active_dut;
    SIM_SHIFT_REGISTER m_config_dut_index;
    SIM_SHIFT_REGISTER m_msel;
    SIM_SHIFT_REGISTER m_clock_ratio;
    SIM_SHIFT_REGISTER m_usermode_select;
    SIM_SHIFT_REGISTER m_power;
    SIM_SHIFT_REGISTER m_pfl_control;
    std::array<std::unique_ptr<DATA_PORT>, 4> m_data_ports;
};
