// What the Rendal algorithm's sources share: its waits, instruction names
// and the check of a JTAG server code.
#pragma once

#include "pgme_msgs.h"
#include "pgm_rendal_word_line.h"

namespace pgme_rendal {

constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned ISP_WAIT = PGM_RENDAL_ADDRESS_WAIT_US;
constexpr unsigned ALL_OPERATIONS = 0xFFFFFFFF;

constexpr PGM_INSTR_NAME SAMPLE = PGM_INSTR_SAMPLE_PRELOAD;
constexpr PGM_INSTR_NAME ENABLE_ISP = PGM_RENDAL_ENABLE_ISP;
constexpr PGM_INSTR_NAME LEAVE_ISP = PGM_RENDAL_LEAVE_ISP;
constexpr PGM_INSTR_NAME ADDRESS = PGM_RENDAL_ADDRESS;
constexpr PGM_INSTR_NAME BULK_ERASE = PGM_RENDAL_BULK_ERASE;
constexpr PGM_INSTR_NAME PULSE = PGM_RENDAL_PULSE;

// A server code: true for success, else decoded for the user.
inline bool client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

}  // namespace pgme_rendal
