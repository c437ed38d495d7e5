// The JTAG trace extractor: follows the TAP controller through a recorded
// trace of TMS, TCK, TDI and TDO samples and prints what the trace did as an
// SVF-like script on standard output (optionally with a debug line per TCK
// rising edge and ARM JTAG-DP annotations), and reads its own debug lines
// back into the TMS and TDI bits of every TCK cycle for replay.
#pragma once

#include <cstdint>
#include <string>

// The IEEE 1149.1 TAP states, numbered as the rig engine numbers them.
enum PGMD_JTAG_STATE
{
    RST = 0,  // Test-Logic-Reset
    RTI,      // Run-Test/Idle
    DR,       // Select-DR-Scan
    CDR,
    SDR,
    E1DR,
    PDR,
    E2DR,
    UDR,
    IR,  // Select-IR-Scan
    CIR,
    SIR,
    E1IR,
    PIR,
    E2IR,
    UIR,
    PGMD_MAX_STATE  // no state: not found, not yet set
};

extern const std::string JTAG_STATE_NAME[PGMD_MAX_STATE];
// Opens every debug line: " *** PGMD JTAG DEBUG *** " STATE TDI TDO.
extern const std::string PGMD_JTAG_DEBUG_KEYWORD;
extern const uint32_t PGMD_JTAG_DEBUG_KEYWORD_SIZE;
// Opens the TDO stability warning.
extern const std::string PGMD_JTAG_WARNING_KEYWORD;

class PGMD_JTAG_EXTRACTOR
{
public:
    PGMD_JTAG_EXTRACTOR();
    ~PGMD_JTAG_EXTRACTOR();

    // True for a state name (any letter case); otherwise prints the valid
    // names and returns false.
    bool check_jtag_state_name(std::string name);
    PGMD_JTAG_STATE get_state_from_string(std::string name);
    // The state after a TCK rising edge with this TMS; the current state
    // stays as it is.
    PGMD_JTAG_STATE get_next_state(bool tms);
    // The TMS value that moves the current state into next_state in one
    // cycle (an impossible move is an internal error).
    bool get_next_state_move_value(PGMD_JTAG_STATE next_state);

    // Reads the debug lines of input back into one TMS and one TDI bit per
    // TCK cycle (bit i of byte i/8, least significant first). The arrays are
    // new[]-ed for the caller; the result is the cycle count, 0 on failure
    // with both pointers left null.
    uint32_t extract_raw_jtag(std::string input, uint8_t** tms, uint8_t** tdi);

    // Sets the options from the words in `options` ("debug", "armcs-dp",
    // "ctdo", "no_warning", found anywhere in the text), the start state
    // (empty: RST) and interprets the trace.
    bool extract_jtag_info(std::string input, std::string state, std::string options);
    // Interprets the trace from the current state with the current options;
    // true when the whole file was read without a format or stability error.
    bool interprete_input(std::string input);
    // Ends the line of a scan, with its ARM JTAG-DP annotation under
    // "armcs-dp". The decoding state is process-wide and carries over runs.
    void interprete_specific_jtag_signal(bool is_ir, uint32_t length, uint64_t scan_in, uint64_t scan_out);

    bool m_debug;
    bool m_armcs_dp;
    bool m_ctdo;
    bool m_no_warning;
    PGMD_JTAG_STATE m_current_state;
};
