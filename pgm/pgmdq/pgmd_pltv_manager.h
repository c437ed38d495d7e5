// PGMD_PLTV_MANAGER, the board-test manager: owns the generator and the rig
// engine, reads what sits in the rig's four slots, sets the slot voltages
// of a test, lists what the rig supports (on standard output), and runs
// test command lines, one configuration test each, in the passive, flash-
// loader or active-serial flow of the test's scheme.
//
// Setting 94 (the programmer's overrides) is 0 while no operation of the
// rig runs: the manager resets it, and writes the settings file, when it is
// made and when it is destroyed.
//
// A test line names its five fields by row name, short name or number; in
// the memory and frequency fields "-" names none: a passive test from the
// rig board itself, or an active test's missing clock.
#pragma once

#include "filepaths.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMD_PLTV_GENERATOR;
class PGMD_PLTV_ENGINE;

// The endings of a passed and of a failed result line of execute_test.
extern const std::string PGMD_PASS_INDICATOR;
extern const std::string PGMD_FAIL_INDICATOR;

class PGMD_PLTV_MANAGER
{
public:
    PGMD_PLTV_MANAGER();
    ~PGMD_PLTV_MANAGER();
    PGMD_PLTV_MANAGER(const PGMD_PLTV_MANAGER&) = delete;
    PGMD_PLTV_MANAGER& operator=(const PGMD_PLTV_MANAGER&) = delete;

    // The memory or frequency argument of a test that names none.
    static constexpr unsigned NO_INDEX = 0xFFFFFFFF;

    // ---------------------------------------------------------------- test execution
    // One result line per test ("RESULT n ==> line - Pass" or " - Fail"),
    // each followed by the test's log lines; the summary is posted after the
    // last test.
    std::vector<std::string> execute_test(unsigned count, std::string* lines, bool flash_content_present);
    bool int_configure_dut(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory, unsigned freq,
                           bool compressed, std::string file, bool flash_content_present, unsigned extra,
                           bool design_security, std::vector<std::string>* log, bool& flash_ready, bool clear_log,
                           std::vector<std::string>* slot_cache, bool* raw_file_ready);
    // In super mode a log must be given: without one the call is refused
    // with a message.
    bool configure_dut(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory, unsigned freq,
                       bool compressed, std::string file, bool flash_content_present, bool super_mode,
                       unsigned extra, bool design_security, std::vector<std::string>* log);

    // ---------------------------------------------------------------- configuration flows
    bool active_configure_dut(unsigned dut, unsigned scheme, unsigned freq, unsigned vccpgm, uint32_t idcode,
                              unsigned slot, unsigned msel, unsigned jtag_msel, uint32_t preload,
                              bool flash_content_present, std::vector<std::string>* log);
    bool passive_configure_dut(unsigned dut, uint32_t idcode, unsigned slot, unsigned width, unsigned ratio,
                               unsigned msel, unsigned jtag_msel, uint32_t preload, bool compressed,
                               std::string file, unsigned extra, bool design_security,
                               std::vector<std::string>* log, bool* raw_file_ready);
    bool pfl_passive_configure_dut(unsigned dut, unsigned scheme, unsigned memory, std::string* slots,
                                   uint32_t idcode, bool flash_content_present, std::vector<std::string>* log,
                                   bool& flash_ready);
    // The file's bytes followed by extra 0xFF bytes, a new array the caller
    // deletes; null when the file does not open.
    uint8_t* read_rbf(FIO_PATH path, unsigned& size, unsigned extra);

    // ---------------------------------------------------------------- rig slots and listings
    // Switches the slots off, then on at the given supplies; a refusal
    // naming the power unit when it did not confirm either.
    bool power_cycle(const std::string voltage[4], std::vector<std::string>* log);
    bool read_pellam_hardware(std::string* slots, uint32_t idcode, unsigned* found_slot, bool brief);
    bool set_powercntl(std::string* slots, unsigned slot, unsigned vccpgm);
    void show_supported_dut();
    bool show_detail_supported_dut(unsigned dut);
    void list_supported_value(unsigned kind, uint32_t mask, bool collect, std::string label, bool clear_first);
    void print_supported_value(unsigned kind);
    bool diagnose_as(bool first, bool second, unsigned number);

    // ---------------------------------------------------------------- programming-file generation
    // The generator's projects for the processing-step lines, with the slot
    // texts read from the rig; false without generating when the rig cannot
    // be read.
    bool generate_raw_file(unsigned count, std::string* lines);

    PGMD_PLTV_GENERATOR* m_generator = nullptr;
    PGMD_PLTV_ENGINE* m_engine = nullptr;
    std::vector<std::string> m_string_list;
    std::vector<unsigned> m_string_index_list;

private:
    // The flash-loader and rig-board sweeps of super mode.
    bool pfl_sweep(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory, unsigned freq, bool compressed,
                   const std::string& file, bool flash_content_present, std::vector<std::string>* log);
    bool rig_board_sweep(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned freq, const std::string& file,
                         bool flash_content_present, bool design_security, std::vector<std::string>* log);
    bool run_flow(unsigned dut, unsigned scheme, unsigned vccpgm, unsigned memory, unsigned freq, bool compressed,
                  const std::string& file, bool flash_content_present, unsigned extra, bool design_security,
                  std::vector<std::string>* log, bool& flash_ready, std::string* slots, uint32_t idcode,
                  unsigned slot, bool* raw_file_ready);
    // The raw file of a passive test, made by the converter unless ready.
    bool make_raw_file(const std::string& design, const std::string& raw, const std::string& ekp,
                       bool compressed, bool design_security, std::vector<std::string>* log);
    bool design_security_sequence(unsigned dut, uint32_t idcode, unsigned slot, unsigned width, unsigned ratio,
                                  unsigned msel, unsigned jtag_msel, uint32_t preload, bool compressed,
                                  unsigned size, const uint8_t* data, const std::string& ekp,
                                  const std::string& faked_ekp, std::vector<std::string>* log);
};
