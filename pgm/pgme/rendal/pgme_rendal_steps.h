// What the Rendal algorithm's sources share: its waits, instruction names
// and the check of a JTAG server code.
#pragma once

#include "pgme_msgs.h"

namespace pgme_rendal {

constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned ISP_WAIT = 1000;
constexpr unsigned ALL_OPERATIONS = 0xFFFFFFFF;

constexpr PGM_INSTR_NAME SAMPLE = PGM_INSTR_SAMPLE_PRELOAD;
constexpr PGM_INSTR_NAME ENABLE_ISP = PGM_INSTR_ISC_ENABLE;
constexpr PGM_INSTR_NAME LEAVE_ISP = PGM_INSTR_ISC_DISABLE;
constexpr PGM_INSTR_NAME ADDRESS = PGM_INSTR_ISC_ADDRESS_SHIFT;
constexpr PGM_INSTR_NAME BULK_ERASE = PGM_INSTR_ERASE;
constexpr PGM_INSTR_NAME PULSE = PGM_INSTR_NAME(12);

// A server code: true for success, else decoded for the user.
inline bool client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

}  // namespace pgme_rendal
