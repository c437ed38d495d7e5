// PGMD_PLTV_ENGINE, the JTAG engine of the board-test rig. It reaches the
// rig through two cables of the JTAG client: the rig side (dut false), the
// rig board's own FPGA that carries the rig IP, and the DUT side (dut
// true), the chain of the devices under test that the rig connects.
//
// A side goes from no hardware, to selected (set_vji_hardware), to locked
// (lock_hardware: the whole chain opened as one device and that device
// locked), back to selected (unlock_hardware). The engine unlocks what it
// still holds when it is destroyed, and an internal error that unwinds
// through one of its operations leaves no chain lock held and no device open.
#pragma once

#include "filepaths.h"
#include "jtaglink.h"
#include "pgmd_common.h"
#include "pgmd_vji_state.h"

#include <string>
#include <vector>

class PGME_PROGRAMMER;
class MSG_POST;

class PGMD_PLTV_ENGINE
{
public:
    PGMD_PLTV_ENGINE();
    ~PGMD_PLTV_ENGINE();
    PGMD_PLTV_ENGINE(const PGMD_PLTV_ENGINE&) = delete;
    PGMD_PLTV_ENGINE& operator=(const PGMD_PLTV_ENGINE&) = delete;

    // m_hardware_error bits, ORed in by the operations.
    enum : uint32_t
    {
        HARDWARE_ERROR_REQUEST = 1,   // a side's chain lock was refused
        HARDWARE_ERROR_LOCK = 2,      // opening or locking a side's chain failed
        HARDWARE_ERROR_NO_IP = 4,     // the rig IP node was not found
        HARDWARE_ERROR_DUT_ID = 8     // reading the DUT JTAG ids failed
    };

    // Selects a side's hardware; the result is the programmer engine's.
    bool set_vji_hardware(bool dut, unsigned hardware_id);
    bool set_vji_hardware(bool dut, const std::string& hardware_name);

    bool request_hardware(VJI_HARDWARE* hardware);
    bool release_hardware(bool dut);
    bool lock_hardware(bool dut);
    bool unlock_hardware(bool dut);

    void display_hardware_error(bool dut);
    void decode_error(VJI_ERROR code);

    // The devices of a side's chain as a fresh scan finds them, a new array
    // the caller deletes, or null; error holds the client's last result.
    VJI_DEVICE* scan_chain(bool dut, unsigned& count, VJI_ERROR& error);

    void set_dut_count(unsigned count);
    void mem_new_pellam(bool create);
    void mem_new_member();
    void mem_delete_member();
    void check_null_dut_data();
    void check_null_pellam_data();

    // Start-up of a side: the chain lock probed, the whole chain opened and
    // locked and, on the rig side when asked, the rig IP node found. Bits
    // left in m_hardware_error fail it without any JTAG access.
    bool startup_hardware(bool dut, bool find_node);
    bool determine_pellam_sld_node();
    // Configures the rig FPGA with the rig's default image (unshipped data
    // folder, "pgm_db/pellam_trelvin_simple_default_image.sof").
    bool configure_pellam_image();
    // The JTAG id of DUT active, with the DUT side started and unlocked again.
    bool dut_read_jtag_id(uint32_t& id, unsigned active);
    // The id of every slot's DUT, one slot connected at a time.
    bool pellam_dut_read_dut_id(bool** is_dut, uint32_t** id);
    // Configures the rig, then reads the card kinds and the DUTs' ids into
    // the caller's arrays of four; both sides end unlocked.
    bool read_dut_id(bool** is_dut, uint32_t** id);
    // Pulses nCONFIG of the single DUT (position 0) with JTAG instruction 1.
    bool pulse_dut_nconfig(unsigned active);

    // The rig IP's registers (the rig side, started with the node search).
    bool pellam_simply_write(unsigned instruction, unsigned width, uint64_t value, bool restore);
    bool pellam_simply_read(unsigned instruction, unsigned count, uint64_t& value, unsigned idle);
    bool pellam_set_config_dut_index(const bool slots[4], bool flag);
    bool pellam_preload_dut_data(uint32_t word);
    bool powercntl_pellam(bool on);
    // Pulls nCONFIG of the configured slots and watches nSTATUS fall and rise.
    // A DUT whose nSTATUS stays low is named in an error (and in the list);
    // *stuck_low tells that failure from a failed scan.
    bool pellam_reconfigure_dut(std::vector<std::string>* list = nullptr, bool* stuck_low = nullptr);
    // Polls for nSTATUS and CONF_DONE high: tries readings a second apart,
    // or 10 readings at once for 0; true only when done before the last.
    bool pellam_check_condone(unsigned tries);
    // Reports the configuration clocks counted until nSTATUS fell, posted
    // and appended to the list when one is given.
    void pellam_read_error_count(std::vector<std::string>* list);
    // One 64-bit user-mode word of the configured DUT's design.
    bool pellam_check_usermode_status(unsigned selector, uint64_t& word);
    // Card kinds of the four slots: is_dut[k] for a DUT card, id[k] a flash card's id.
    bool pellam_read_dut_count(bool** is_dut, uint32_t** id);
    // Connects one slot's DUT, or slots at chain positions 1 to 4 (0: not
    // connected), to the DUT-side chain; false when the rig IP took nothing.
    bool pellam_set_single_active_dut(unsigned slot, bool started, bool find_node);
    bool pellam_set_active_dut(const uint8_t positions[4], bool started, bool find_node);

    // User-mode checks of a configured DUT (pgmd_pltv_usermode.cpp). Each
    // posts its message and appends its text to the list when one is given.
    bool pellam_check_usermode_jtag_id(uint32_t expected, uint32_t read, std::vector<std::string>* list);
    bool pellam_check_usermode_string(unsigned selector, uint64_t word, bool page1, std::vector<std::string>* list);
    // Waits for CONF_DONE and runs the checks; with all every check runs and
    // the result is true only when every one passed. mode: 0 active serial, 1
    // flash loader, 2 passive from the rig board.
    bool pellam_check_usermode(unsigned tries, uint32_t idcode, uint8_t mode, bool page1, bool all, bool ru,
                               const std::string& design, bool default_design, bool* condone_failed,
                               std::vector<std::string>* list);
    // The readout of one selector as a text line; empty after a failure.
    std::string usermode_test(unsigned slot, unsigned selector);
    std::string passive_usermode_test(unsigned slot, unsigned selector, bool page1);

    // Posts a message, appends its text to the list when given, deletes it.
    static void post_into(MSG_POST* message, std::vector<std::string>* list);

    // Power control of the slot supplies through the outside unit
    // (pgmd_pltv_power.cpp). powercntl_vantor is true only when the unit's
    // report confirmed the request; the switch-on command text reaches the
    // list once per call.
    bool powercntl_vantor(bool on, std::vector<std::string>* list, const std::string& voltage0,
                          const std::string& voltage1, const std::string& voltage2, const std::string& voltage3);
    // False, with the file named, when the script cannot be written.
    bool create_powercntl_python(FIO_PATH script, std::string output, bool on, const std::string& voltage0,
                                 const std::string& voltage1, const std::string& voltage2,
                                 const std::string& voltage3, std::vector<std::string>* list);
    bool double_confirm_powercntl_vantor(bool on, const std::string* data, unsigned count);
    void create_powercntl_perl(FIO_PATH script, bool on);
    bool powercycle_pellam(bool separate, bool repeat);
    // The folders of the power scripts and of the remote-update scripts
    // (site settings), each ending in '/'.
    static std::string script_folder();
    static std::string remote_update_folder();

    // Non-volatile content of a test (pgmd_pltv_programming.cpp): the flash
    // card through zentrel_pgm, the DUT's serial flash through its loader
    // image, the DUT's key. Each steers the programmer through setting 94.
    bool program_flash(std::string program_cdf, std::string verify_cdf, std::vector<std::string>* list);
    bool program_dut_jic(std::string jic, unsigned& active_flash, bool flash_present,
                         std::vector<std::string>* list);
    bool program_ekp(std::string ekp, std::vector<std::string>* list);
    // zentrel_pgm and zentrel_cpf: in the folder of the setting
    // PGMD_PLTV_PROGRAM_FOLDER, else the installation's "bin".
    static std::string program_path(const std::string& program);

    // Configuration flows of one DUT (pgmd_pltv_configure.cpp).
    bool setup_jtag(const uint8_t positions[4]);
    bool passive_configure_dut(unsigned dut_type, unsigned slot, unsigned width, unsigned clock_ratio, unsigned msel,
                               unsigned msel_extra, uint32_t preload, uint32_t idcode, unsigned data_size,
                               const uint8_t* data, bool compressed, bool default_design, bool program_ekp_first,
                               bool* condone_failed, std::string ekp, std::vector<std::string>* list);
    bool pellam_configure_dut(unsigned slot, unsigned width, unsigned clock_ratio, unsigned msel,
                              unsigned msel_extra, uint32_t preload, uint32_t idcode, unsigned data_size,
                              const uint8_t* data, bool compressed, bool default_design, bool program_ekp_first,
                              bool* condone_failed, std::string ekp, std::vector<std::string>* list);
    bool pfl_passive_configure_dut(std::string loader_design, bool page1, uint32_t idcode, bool program_loader,
                                   bool& loader_ready, std::vector<std::string>* list);
    bool active_configure_dut(unsigned dut_type, unsigned scheme, unsigned slot, unsigned msel,
                              unsigned msel_extra, uint32_t preload, uint32_t idcode, bool flash_present,
                              std::string jic, std::vector<std::string>* list);

    // Remote-update endurance tests of the rig FPGA (pgmd_pltv_remote_update.cpp),
    // each with its status file in the remote-update folder; the result is
    // that of the last step of the last attempt.
    bool remote_update_without_powercycle();
    bool remote_update_with_nconfig();
    bool remote_update_with_nconfig_no_jtag_reclaim();
    bool remote_update();
    // The rig side's start-up; when only the rig IP was missing, the board
    // is power-cycled once and m_hardware_error marked HARDWARE_ERROR_NO_IP.
    bool remote_update_startup_hardware(unsigned attempt);

    // Scans through a side's whole chain (the side must be locked). active
    // names the DUT record (chain position from 0) and is ignored on the
    // rig side; PGMD_ALL_DUTS names every DUT record where allowed.
    static const unsigned PGMD_ALL_DUTS = 0xFFFFFFFF;
    void reset_manager_data(bool dut, unsigned active);
    void initial_manager_data(bool dut, unsigned write_count, unsigned read_count, uint64_t value, unsigned active);
    bool read_write_manager_data(bool dut, bool instruction);
    static void manipulate_array(unsigned count, uint8_t** destination, const uint8_t* source,
                                 unsigned destination_bit, unsigned source_bit);
    static uint32_t extract_dword_from_byte_array(const uint8_t* buffer, unsigned first, unsigned size);
    static uint32_t extract_dword_from_qword(uint64_t value, unsigned first, unsigned size);
    static uint64_t extract_qword_from_byte_array(const uint8_t* buffer, unsigned first, unsigned size);
    bool reset_jtag_tap(bool dut);
    bool load_jtag_instruction(bool dut, unsigned instruction, unsigned active);
    bool load_jtag_virtual_instruction(bool dut, unsigned instruction, unsigned active, bool capture,
                                       bool select_data);
    // Finds the node of node_id on the side's hub; fills the record's node fields.
    bool determine_sld_node(bool dut, unsigned active, unsigned node_id);
    bool determine_dut_sld_node(unsigned active, unsigned loader_kind);
    bool write_read_dr_data(bool dut, unsigned write_count, unsigned read_count, uint64_t value,
                            uint64_t* read_value, unsigned active);
    bool read_dr_data(bool dut, unsigned read_count, uint8_t* read_data, unsigned active);
    static bool pgmd_dr_multiple_access(VJI_OPEN* device, unsigned single_nbit, unsigned count, const uint8_t* src,
                                        uint8_t** des, unsigned src_unit, unsigned des_unit, unsigned lead,
                                        unsigned trail, bool stay);
    static void calculate_transition_param(uint8_t& tms, uint8_t& tck, PGMD_VJI_STATE from, PGMD_VJI_STATE to);

    std::string m_slot_power[4];
    PGME_PROGRAMMER* m_programmer = nullptr;
    std::string m_dut_hardware_name;
    std::string m_pellam_hardware_name;
    bool m_hardware_set = false;
    uint32_t m_hardware_error = 0;
    VJI_HARDWARE* m_pellam_hardware = nullptr;
    VJI_HARDWARE* m_dut_hardware = nullptr;
    uint32_t m_pellam_hardware_id = 0;
    uint32_t m_dut_hardware_id = 0;
    VJI_CHAIN* m_pellam_chain = nullptr;
    VJI_CHAIN* m_dut_chain = nullptr;
    VJI_OPEN* m_pellam_device = nullptr;
    VJI_OPEN* m_dut_device = nullptr;
    uint32_t m_dut_count = 0;
    PGMD_PLTV_MANAGER_DATA* m_pellam_data = nullptr;
    PGMD_PLTV_MANAGER_DATA* m_dut_data = nullptr;
    bool m_dut_locked = false;
    bool m_pellam_locked = false;

private:
    VJI_HARDWARE*& side_hardware(bool dut) { return dut ? m_dut_hardware : m_pellam_hardware; }
    VJI_OPEN*& side_device(bool dut) { return dut ? m_dut_device : m_pellam_device; }
    bool& side_locked(bool dut) { return dut ? m_dut_locked : m_pellam_locked; }
    // The side's chain: the hardware record's, null when none is selected.
    VJI_CHAIN* side_chain(bool dut);
    static std::string display_name(const VJI_HARDWARE& hardware);
    VJI_DEVICE* read_chain(VJI_CHAIN* chain, unsigned& count, VJI_ERROR& error);
    static void release_record(PGMD_PLTV_MANAGER_DATA& record);
    PGMD_PLTV_MANAGER_DATA& record(bool dut, unsigned active);
    bool run_scan(bool dut, bool instruction, unsigned length, const uint8_t* written, uint8_t* captured);
    bool read_write_pellam(bool instruction);
    bool read_write_duts(bool instruction);
    bool read_nibble_word(bool dut, unsigned active, uint32_t& word);
    bool walk_nodes(bool dut, unsigned active, unsigned node_id);
    bool write_active_dut(uint64_t make_up, bool started, bool find_node);
    // The chain of step 4 of the user-mode check; osc_reads reads the
    // oscillator word that many times before its check.
    bool run_usermode_chain(uint32_t idcode, bool page1, bool all, unsigned osc_reads, std::vector<std::string>* list);
    void usermode_readout(unsigned slot, unsigned selector, std::string& text);
    static bool power_script_texts_safe(const std::string voltage[4], bool on);

    bool pfl_write_sequence(const uint64_t values[3]);
};
