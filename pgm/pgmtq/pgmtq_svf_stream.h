// The assembled command stream that the session-log parser hands to the
// engine through one buffer and a semaphore counting the bytes released.
//
// A record is a code byte (the record kind in the high four bits, the data
// flags of a scan in the low three), then its fields: integers are 32 bits,
// most significant byte first; states are one byte; a bit array of n bits
// takes (n + 7) / 8 bytes, bit i in bit i % 8 of byte i / 8, bit 0 shifted
// first.
//   RUNTEST 0x10, flags, count, [run state with 0x01], [end state with 0x20]
//   SIR 0x20 / SDR 0x30 | data flags, length (>= 1), TDI, TDO, MASK arrays
//   STATE 0x40, n (1..255), n states       ENDIR 0x50 / ENDDR 0x60, state
//   FREQUENCY 0x70, Hz
//   HIR 0x80 / HDR 0x90 / TIR 0xA0 / TDR 0xB0 | data flags, length (may be
//   0), the arrays only when the length is not 0
//   end 0xF0, 0xDEADBEEF, records (end included), stream bytes (all of it)
#pragma once

#include <cstdint>

constexpr unsigned char PGMTQ_SVF_RUNTEST = 0x10;
constexpr unsigned char PGMTQ_SVF_SIR = 0x20;
constexpr unsigned char PGMTQ_SVF_SDR = 0x30;
constexpr unsigned char PGMTQ_SVF_STATE = 0x40;
constexpr unsigned char PGMTQ_SVF_ENDIR = 0x50;
constexpr unsigned char PGMTQ_SVF_ENDDR = 0x60;
constexpr unsigned char PGMTQ_SVF_FREQUENCY = 0x70;
constexpr unsigned char PGMTQ_SVF_HIR = 0x80;
constexpr unsigned char PGMTQ_SVF_HDR = 0x90;
constexpr unsigned char PGMTQ_SVF_TIR = 0xA0;
constexpr unsigned char PGMTQ_SVF_TDR = 0xB0;
constexpr unsigned char PGMTQ_SVF_END = 0xF0;
constexpr unsigned char PGMTQ_SVF_KIND_MASK = 0xF0;

// Data flags of a scan record.
constexpr unsigned char PGMTQ_SVF_HAS_TDI = 0x01;
constexpr unsigned char PGMTQ_SVF_HAS_TDO = 0x02;
constexpr unsigned char PGMTQ_SVF_HAS_MASK = 0x04;

// Flags of a RUNTEST record.
constexpr unsigned char PGMTQ_RUNTEST_RUN_STATE = 0x01;
constexpr unsigned char PGMTQ_RUNTEST_TCK = 0x02;
constexpr unsigned char PGMTQ_RUNTEST_SCK = 0x04;
constexpr unsigned char PGMTQ_RUNTEST_MIN_TIME = 0x08;
constexpr unsigned char PGMTQ_RUNTEST_MAX_TIME = 0x10;
constexpr unsigned char PGMTQ_RUNTEST_END_STATE = 0x20;

constexpr uint32_t PGMTQ_SVF_END_MARKER = 0xDEADBEEF;
constexpr uint32_t PGMTQ_SVF_END_RECORD_SIZE = 13;
// The longest stream a playback takes (a file assembling to more is refused
// at the command that does not fit).
constexpr uint32_t PGMTQ_SVF_MAX_STREAM = 256u << 20;

// The index of a command word in PGMTQ_SVF_COMMAND_STRING.
enum PGMTQ_SVF_COMMAND : uint32_t
{
    PGMTQ_SVF_CMD_RUNTEST = 0,
    PGMTQ_SVF_CMD_SIR,
    PGMTQ_SVF_CMD_SDR,
    PGMTQ_SVF_CMD_STATE,
    PGMTQ_SVF_CMD_ENDIR,
    PGMTQ_SVF_CMD_ENDDR,
    PGMTQ_SVF_CMD_FREQUENCY,
    PGMTQ_SVF_CMD_HIR,
    PGMTQ_SVF_CMD_HDR,
    PGMTQ_SVF_CMD_TIR,
    PGMTQ_SVF_CMD_TDR,
    PGMTQ_SVF_CMD_TRST,
    PGMTQ_SVF_CMD_PIOMAP,
    PGMTQ_SVF_CMD_PIO,
    PGMTQ_SVF_MAX
};
