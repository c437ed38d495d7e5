// A simulated board: the download cable, one JTAG chain of device models and
// what may sit on the cable's active-serial port, built from a board file,
// with its state folder and its lock.
//
// Board file (JSON), devices listed from the TDI end:
//
//   {
//     "name": "sample",                       // also the state folder's name
//     "description": "...",
//     "cable": {
//       "name": "ByteLancer II", "port": "USB-0", "features": "0x2000",
//       "id": 1,                              // persistent id (default: place in the list)
//       "server": "lab-host",                 // for a network cable; none for a local one
//       "jtag_clock": 24000000,               // Hz
//       "clocks": [24000000, 16000000, 6000000],  // the clocks it can run, or "min_clock"/"max_clock"
//       "auto_adjust": 1, "max_shift_len": 1048576, "tck_control": true,
//       "faults": {"disconnected": 1}
//     },
//     "chain": {"max_clock": 16000000},       // fastest clock the board's chain takes
//     "devices": [
//       {"name": "ZT1A", "model": "generic", "idcode": "0x020B1EFD", "ir_length": 10, ...,
//        "server_knows": true, "server_lists": true, "idcode_mask": "0xFFFFFFFF", "faults": {...}}
//     ],
//     "active_serial": {"model": "...", ...}
//   }
//
// "joins_when_configured": "ZE7H50" puts the device in the chain only once
// the named device of the board is configured (its CONF_DONE is high);
// "leaves_when_configured" takes it out then. The chain changes at its
// next Test-Logic-Reset.
//
// "server_told": [{"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10,
// "idcode_mask": "0xFFFFFFFF"}, ...] seeds the devices the local JTAG server
// was told of before any program ran (what vji_get_local_zentrel_devices
// lists ahead of those vji_define_device adds); every entry needs a name.
//
// "server_knows" (default true) says whether the JTAG server knows the device
// by its IDCODE (its name and IR length) without being told.
// "server_lists": false (default true; only for a one-bit TAP without
// IDCODE) leaves the TAP out of the server's device list and its positions,
// while scans still pass through it and the scan queue's chain information
// shows it at its place as a dummy bit.
//
// A device the device database holds takes its IR length, IDCODE and
// instruction codes from its record (the registry's hook, plugged in by
// sim/database); the entry gives only what the record does not hold, or a
// code that differs from it; for the generic and hub models "IDCODE": null
// in "instructions" leaves out the record's instruction of that name.
// Built-in board files repeat nothing of the record (a test of sim/database
// checks each value).
//
// A board whose chain follows another board (the DUT cable of the
// board-test rig, whose chain is what the rig connects) gives, in place of
// "devices", the devices that may be on its chain and where the chain's
// make-up is published:
//
//     "follows": {"board": "pltv_rig", "chain": "dut_chain"},
//     "slots": [{"name": "HLCVD410X2", ...}, null, {...}, null]
//
// The leader's state text "chain" lists slot numbers, TDI end first
// ("0 2"); acquire() reads it and builds the chain of those slots that hold
// a device, so every process that takes the board sees the same chain. A
// device keeps its state under its slot whatever its place; when the make-up
// differs from the one the kept chain state belongs to ("chain_slots" of the
// state) the chain starts as after power-up. chain_generation() counts the
// chains the process built.
//
// The board's state lives in <state root>/<name> (see SIM_BOARD_LIST):
// mapped regions of the devices, "tap" (controller state and instructions,
// kept between runs), "faults.json" (fault switches set by the board tool,
// which holds the board to set them, so a holder reads them once) and the
// files of the JTAG server ("server.json"). acquire() takes the
// board lock and brings the state in; release() writes back what is kept in
// process memory and lets the lock go.
#pragma once

#include "sim_board_lock.h"
#include "sim_chain.h"
#include "sim_spi_target.h"
#include "sim_state_store.h"
#include "sim_tap_device.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SIM_CABLE
{
    std::string name;
    std::string port;
    std::string server;  // empty for a local cable
    uint32_t features = 0;
    std::optional<unsigned> id;
    uint32_t jtag_clock = 6000000;
    std::vector<uint32_t> clocks;  // supported clocks, fastest first; empty: any in [min, max]
    uint32_t min_clock = 1000;
    uint32_t max_clock = 24000000;
    uint32_t auto_adjust = 0;
    std::optional<uint32_t> max_shift_len;
    bool tck_control = false;
    uint32_t chain_max_clock = 0;  // 0: the chain takes any clock
};

// What the board's JTAG server knows of a device without scanning it.
struct SIM_DEVICE_INFO
{
    std::string name;
    unsigned ir_length = 0;
    bool server_knows = true;
    bool server_lists = true;  // false: a one-bit TAP the server leaves out of its list
    uint32_t idcode_mask = 0xFFFFFFFF;
};

// A device the board's JTAG server was told of ("server_told").
struct SIM_TOLD_DEVICE
{
    std::string name;
    uint32_t idcode = 0;
    uint32_t idcode_mask = 0xFFFFFFFF;
    unsigned ir_length = 0;
};

// Cable fault switches: each makes the cable answer as the JTAG server
// does for that condition.
struct SIM_CABLE_FAULT
{
    const char* name;
    const char* help;
    uint64_t most = 0;  // a switch that takes a number up to this; 0: any value
};
extern const SIM_CABLE_FAULT sim_cable_faults[];
extern const size_t sim_cable_fault_count;

class SIM_BOARD
{
public:
    // The board of a board file's text; null with error set when it does
    // not describe a board.
    static std::unique_ptr<SIM_BOARD> load(const std::string& text, const std::string& default_name,
                                           const std::string& state_root, std::string& error);
    ~SIM_BOARD();

    const std::string& name() const { return m_name; }
    const std::string& description() const { return m_description; }
    const SIM_CABLE& cable() const { return m_cable; }
    SIM_CHAIN& chain() { return m_chain; }
    // The devices in the chain now (a device that joins or leaves once
    // another is configured counts while it is in).
    size_t device_count() const { return m_chain.present_count(); }
    SIM_TAP_DEVICE& device(size_t index) { return *m_devices[m_chain.present_index(index)]; }
    const SIM_DEVICE_INFO& device_info(size_t index) const { return m_infos[m_chain.present_index(index)]; }
    SIM_SPI_TARGET* spi_target() { return m_spi.get(); }
    const std::vector<SIM_TOLD_DEVICE>& told_devices() const { return m_told; }
    SIM_STATE_STORE& store() { return m_store; }
    // Counts the changes of a following board's chain (0 for a fixed chain).
    uint64_t chain_generation() const { return m_chain_generation; }
    // Whether the chain follows another board's make-up.
    bool follows() const { return !m_leader.empty(); }

    // Takes the board lock (false when another holder keeps it past the
    // time-out, or the state cannot be mapped) and brings the state in.
    // `owner` names the holder for others who wait. power_up takes the
    // chain as after power-up whatever its kept state says (a reset).
    bool acquire(unsigned timeout_ms, const std::string& owner, bool power_up = false);
    void release();
    bool held() const { return m_lock.held(); }
    // The holder's line when acquire() failed.
    std::string holder() const { return m_lock.owner(); }
    // Why acquire() failed although the lock was free: a state file that
    // cannot be used (named, with the way out); "" otherwise.
    const std::string& state_error() const { return m_state_error; }

    // Fault switches in force: the board file's, overridden by those the
    // board tool set. `target` -1 is the cable, a device index, or
    // spi_target_index() for what sits on the active-serial port. Only the
    // switches that are on: one set to "0", "off", "false", "no" or "" (any
    // case) is off.
    SIM_FAULTS faults(int target) const;
    // One switch of faults(target) is on; without a copy while the board is
    // held (a cable's calls ask on every scan).
    bool fault_on(int target, const std::string& name) const;
    // Counts the times the switches kept while the board is held were
    // forgotten (a switch set or cleared, the board let go, a new make-up):
    // what a caller read of them while held stays true until it moves.
    uint64_t held_faults_generation() const { return m_held_faults_generation; }
    std::vector<SIM_FAULT_SWITCH> fault_switches(int target) const;
    int spi_target_index() const { return int(m_devices.size()); }
    // Kept in the state folder; needs the lock. A value of null clears a
    // switch the board file sets; an empty name clears every switch of the
    // target.
    bool set_fault(int target, const std::string& name, const std::string& value, std::string& error);
    bool clear_faults(int target, const std::string& name, std::string& error);
    // Back to the state after power-up: memories rebuilt, the server's
    // knowledge and the tool's fault switches forgotten. Needs the lock.
    void reset_state();

private:
    SIM_BOARD(const std::string& state_folder);
    bool read(const nlohmann::json& root, std::string& error);
    bool file_faults_readable(std::string& error) const;
    // The switch of that name on the target, or an error naming it.
    std::optional<SIM_FAULT_SWITCH> find_fault_switch(int target, const std::string& name, std::string& error) const;
    bool read_cable(const nlohmann::json& cable, std::string& error);
    // One device of a board file's entry.
    struct MADE_DEVICE
    {
        std::unique_ptr<SIM_TAP_DEVICE> device;
        SIM_DEVICE_INFO info;
        SIM_FAULTS faults;
    };
    bool make_device(const nlohmann::json& entry, size_t index, MADE_DEVICE& made, std::string& error);
    bool read_devices(const nlohmann::json& devices, std::string& error);
    void tell_port_the_time();
    // The devices that join or leave the chain once another is configured.
    bool read_presence(const nlohmann::json& devices, std::string& error);
    bool read_follows(const nlohmann::json& root, std::string& error);
    bool read_told(const nlohmann::json& root, std::string& error);
    // A following board: the chain of the slots the leader names; true when
    // the make-up is another than the kept chain state's.
    bool follow_leader();
    nlohmann::json fault_overrides() const;
    SIM_FAULTS merged_faults(int target) const;
    // merged_faults, kept while the board is held.
    const SIM_FAULTS& held_faults(int target) const;
    void forget_held_faults();
    bool store_overrides(const nlohmann::json& overrides, std::string& error);
    std::string fault_key(int target) const;
    bool valid_target(int target, std::string& error) const;
    void apply_faults();
    bool bring_in(bool power_up);

    std::string m_name;
    std::string m_description;
    SIM_CABLE m_cable;
    std::vector<std::unique_ptr<SIM_TAP_DEVICE>> m_owned;
    std::vector<SIM_TAP_DEVICE*> m_devices;  // the chain, TDI end first
    std::vector<SIM_DEVICE_INFO> m_infos;
    std::vector<SIM_TOLD_DEVICE> m_told;
    std::vector<SIM_FAULTS> m_file_faults;  // [0] the cable, [1 + i] device i, last the port
    std::unique_ptr<SIM_SPI_TARGET> m_spi;
    SIM_CHAIN m_chain;
    SIM_STATE_STORE m_store;
    SIM_BOARD_LOCK m_lock;
    uint64_t* m_tap_region = nullptr;
    bool m_attached = false;
    // The fault switches set by the board tool, read once while the board
    // is held: whoever changes them holds the board too.
    mutable std::optional<nlohmann::json> m_held_overrides;
    mutable std::map<int, SIM_FAULTS> m_held_faults;
    uint64_t m_held_faults_generation = 0;
    std::string m_state_error;
    // A following board: the leader, its text, every slot's device (null
    // for an empty slot) and the slots on the chain now.
    std::string m_leader;
    std::string m_leader_text;
    std::vector<MADE_DEVICE> m_slots;
    std::vector<size_t> m_chain_slots;
    std::vector<bool> m_slot_attached;
    uint64_t m_chain_generation = 0;
};
