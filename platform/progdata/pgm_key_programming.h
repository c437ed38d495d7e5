// How an FPGA's design-security key is programmed over JTAG: the
// key-programming families and what each element takes, the instructions
// of the key steps, their waits and idle clocks, and the key-state
// register (its width, the values the steps lead to, the bits that count
// and its decoding into a key state 0 to 23). Shared by the programmer's
// key algorithm and the vector files.
#pragma once

#include "pgm_chain_element.h"

#include <cstdint>
#include <vector>

// The key-programming families, each named after a device family it
// serves (PGM_DEVICE_INDEX::get_key_programming_kind maps the others).
enum PGM_EKP_ALG_FAMILY : unsigned
{
    PGM_EKP_ALG_FAMILY_NIMBREL = 0,     // fuse key only; drives the cable's auxiliary pins
    PGM_EKP_ALG_FAMILY_OMBRELIIGZ = 1,
    PGM_EKP_ALG_FAMILY_GORSEL = 2,
    PGM_EKP_ALG_FAMILY_KIRROW = 3,      // volatile key only
    PGM_EKP_ALG_FAMILY_HALCORV = 4,     // a status bit ahead of some state reads
    PGM_EKP_ALG_FAMILY_DRAVEL10GX = 5,  // fuse key in passes; security fuse
};

// Instructions of the key steps.
constexpr PGM_INSTR_NAME PGM_EKP_KEY_PROGRAM_ENABLE = PGM_INSTR_NAME(12);
constexpr PGM_INSTR_NAME PGM_EKP_CONFIG_IO = PGM_INSTR_CONFIG_IO;
constexpr PGM_INSTR_NAME PGM_EKP_KEY_ACCESS_PREPARE = PGM_INSTR_NAME(28);
constexpr PGM_INSTR_NAME PGM_EKP_FUSE_ROW = PGM_INSTR_NAME(29);
constexpr PGM_INSTR_NAME PGM_EKP_KEY_PREPARE = PGM_INSTR_NAME(30);
constexpr PGM_INSTR_NAME PGM_EKP_KEY_NON_VOLATILE = PGM_INSTR_NAME(31);
constexpr PGM_INSTR_NAME PGM_EKP_KEY_VOLATILE = PGM_INSTR_NAME(32);
constexpr PGM_INSTR_NAME PGM_EKP_KEY_STATE = PGM_INSTR_NAME(33);
constexpr PGM_INSTR_NAME PGM_EKP_SECURE_NON_VOLATILE = PGM_INSTR_NAME(34);
constexpr PGM_INSTR_NAME PGM_EKP_SECURE_VOLATILE = PGM_INSTR_NAME(35);
constexpr PGM_INSTR_NAME PGM_EKP_TAMPER = PGM_INSTR_NAME(36);
constexpr PGM_INSTR_NAME PGM_EKP_KEY_MODE = PGM_INSTR_NAME(37);
constexpr PGM_INSTR_NAME PGM_EKP_FUSE_PREPARE = PGM_INSTR_NAME(52);
constexpr PGM_INSTR_NAME PGM_EKP_SECURITY_FUSE_PREPARE = PGM_INSTR_NAME(53);
constexpr PGM_INSTR_NAME PGM_EKP_SECURITY_FUSE = PGM_INSTR_NAME(54);

// The file's device type asks for the exclusive-secure (family 5: the
// security) fuse after the key.
constexpr uint32_t PGM_EKP_DEVICE_TYPE_EXCLUSIVE = 0x80;

// The waits and idle clocks of the key steps: the device's programming
// timing, never shortened. Families 0 to 4: the wait after the key access
// is prepared (also before each key-state read and at the end), after the
// I/O configuration and after key programming is enabled, and the idle
// clocks around a key shift and after the key mode and secure instructions.
constexpr unsigned PGM_EKP_ACCESS_WAIT_US = 100000;
constexpr unsigned PGM_EKP_IO_WAIT_US = 2500;
constexpr unsigned PGM_EKP_ENABLE_WAIT_US = 500;
constexpr unsigned PGM_EKP_SHIFT_IDLE = 100;

// Idle clocks, then a wait (either left out when 0).
struct PGM_EKP_IDLE
{
    unsigned clocks = 0;
    unsigned microseconds = 0;
};

// Family 5: after each step, in the order they come. The fuse key takes
// 264 passes of which only pass 1 carries the key (the others one zero
// bit), each followed by its own idle clocks and wait.
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_KEY_MODE{.clocks = 100, .microseconds = 0};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_ACCESS{.clocks = 1000, .microseconds = 1000};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_CONFIG_IO{.clocks = 100000, .microseconds = 10000};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_FUSE_PREPARE{.clocks = 100, .microseconds = 100};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_KEY_NON_VOLATILE{.clocks = 2000, .microseconds = 100};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_PASS{.clocks = 10000, .microseconds = 100};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_KEY_VOLATILE{.clocks = 2000, .microseconds = 1000};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_VOLATILE_KEY{.clocks = 1000, .microseconds = 100};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_BYPASS{.clocks = 100, .microseconds = 100};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_SECURITY_FUSE_PREPARE{.clocks = 100000, .microseconds = 10000};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_SECURITY_FUSE{.clocks = 16, .microseconds = 10};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_FUSE_BIT{.clocks = 10000, .microseconds = 100};
constexpr PGM_EKP_IDLE PGM_EKP_5_AFTER_LAST_ACCESS{.clocks = 16, .microseconds = 100000};
constexpr unsigned PGM_EKP_5_PASSES = 264;
constexpr unsigned PGM_EKP_5_KEY_PASS = 1;

// Key states: a volatile or fuse key kept, each with the exclusive-secure
// fuse, and the state of a value that is not decoded.
constexpr unsigned PGM_EKP_STATE_VOLATILE_KEY = 1;
constexpr unsigned PGM_EKP_STATE_VOLATILE_EXCLUSIVE = 2;
constexpr unsigned PGM_EKP_STATE_FUSE_KEY = 9;
constexpr unsigned PGM_EKP_STATE_FUSE_EXCLUSIVE = 11;
constexpr unsigned PGM_EKP_STATE_UNDECODED = 23;
// Expected value of a key-state read that expects nothing.
constexpr uint32_t PGM_EKP_NOTHING_EXPECTED = 0xFFFFFFFF;

// What a key-programming element takes.
struct PGM_EKP_KIND
{
    unsigned family = 0;  // PGM_EKP_ALG_FAMILY
    unsigned state_bits = 0;
    bool volatile_key = false;  // as the element asks; never family 0's, always family 3's
    bool exclusive = false;     // the file asks for the fuse after the key
    bool status_lead = false;   // the state read after the fuse step has a status bit ahead
};

// The file asks for the exclusive-secure fuse.
bool pgm_ekp_asks_exclusive(const PGMIO_BITFIELD& data);
// false when the element's device family takes no key.
bool pgm_ekp_kind_of(const PGM_CHAIN_ELEMENT* element, PGM_EKP_KIND& kind);
// Family 4 reads a status bit ahead of the state after its fuse step,
// except a family-57 device that programs its second key.
bool pgm_ekp_status_lead(unsigned family, unsigned device_family, bool second_key_flag);
// Whether the key runs at the file's TCK frequency: a fuse key, and a
// volatile key of the families whose volatile key takes the exclusive-secure
// fuse when its file asks for it; never family 5.
bool pgm_ekp_sets_key_tck(unsigned family, bool volatile_key, bool exclusive);
// Families 2 and 4 take the exclusive-secure fuse after a volatile key.
bool pgm_ekp_volatile_exclusive(unsigned family);
// Families 0 to 4: whether a key-state value shows the exclusive-secure
// fuse of the key.
bool pgm_ekp_shows_exclusive(uint32_t raw, bool volatile_key);

// Families 0 to 4. The wait after the key access is first prepared; key
// programming enabled (0 to 3) and the key mode (1 to 4) before the key;
// the instructions ahead of the key shift and the idle clocks after it; the
// secure instruction of the exclusive-secure step.
unsigned pgm_ekp_first_access_wait_us(unsigned family);
bool pgm_ekp_enables_key_program(unsigned family);
bool pgm_ekp_takes_key_mode(unsigned family);
std::vector<PGM_INSTR_NAME> pgm_ekp_key_instructions(unsigned family, bool volatile_key);
unsigned pgm_ekp_key_idle(unsigned family);
PGM_INSTR_NAME pgm_ekp_secure_instruction(bool volatile_key);

// A key-state read after a step: the bits the decoding leaves out (family
// 5: the bits it compares), the value expected (PGM_EKP_NOTHING_EXPECTED
// for none) and the state the step must lead to.
struct PGM_EKP_STATE_READ
{
    uint32_t ignore_mask = 0;
    uint32_t expected = PGM_EKP_NOTHING_EXPECTED;
    unsigned state = 0;
};
// After the key, and after the exclusive-secure (family 5: security) fuse.
PGM_EKP_STATE_READ pgm_ekp_key_read(unsigned family, bool volatile_key);
PGM_EKP_STATE_READ pgm_ekp_fuse_read(unsigned family, bool volatile_key);
// Family 5's read before the key.
uint32_t pgm_ekp_5_first_read_mask(bool volatile_key);

// What a key-state register value of state_bits bits tells, read with
// ignore_mask and expected.
struct PGM_EKP_DECODED
{
    unsigned state = PGM_EKP_STATE_UNDECODED;
    bool fuse_secured = false;  // family 5: the tamper-protection fuse (bit 4)
};
PGM_EKP_DECODED pgm_ekp_decode(unsigned family, bool volatile_key, uint32_t raw, uint32_t ignore_mask,
                               uint32_t expected);
// Families 4 and 5: the state of value (0 for 0); a value that is not
// decoded leaves state as it was. May change value.
void pgm_ekp_decode_28nm_20nm(uint32_t& value, unsigned& state);
// Family 5 decodes these bits of a value it compares with nothing.
constexpr uint32_t PGM_EKP_5_DECODED_BITS = 0x680FF;

// A vector file's compare of the key-state register after a step (families
// 1 to 5, those a vector file writes): the bits that count and their value,
// so that the register passes exactly when the programmer's decoding of it
// gives the state the step leads to.
struct PGM_EKP_COMPARE
{
    uint32_t mask = 0;
    uint32_t value = 0;
};
PGM_EKP_COMPARE pgm_ekp_key_compare(const PGM_EKP_KIND& kind);
PGM_EKP_COMPARE pgm_ekp_fuse_compare(const PGM_EKP_KIND& kind);
