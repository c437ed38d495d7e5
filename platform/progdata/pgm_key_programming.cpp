/*
 * Works out, for a device family and kind of key, which instructions program the key, what the
 * key-state register should hold after each step and what a raw register value means.
 * pgm_ekp_kind_of collects the facts from a chain element; the read functions give a mask, an
 * expected value and a state for a step; pgm_ekp_decode turns a raw value into a state using such
 * a mask. The compare functions build mask and value pairs from the same reads, so a change to a
 * read reaches them too. Nothing is remembered between calls.
 */
#include "pgm_key_programming.h"

#include "pgm_programming_data.h"

#include <initializer_list>
#include <utility>

namespace {

// Key-state register values the key steps lead to (family 5 compares the
// key's with them too), and the exclusive-secure fuse's of families 0 to 4.
constexpr uint32_t REGISTER_VOLATILE_KEY = 0x1;
constexpr uint32_t REGISTER_FUSE_KEY = 0xA;
// Each exclusive value is the plain key value plus its fuse bit: 0x1 | 0x10 = 0x11 for a volatile
// key, and 0xA | 0x4 = 0xE for a fuse key.
constexpr uint32_t REGISTER_VOLATILE_EXCLUSIVE = 0x11;
constexpr uint32_t REGISTER_FUSE_EXCLUSIVE = 0xE;
// Register bits: left out of every read after a step; the exclusive-secure
// fuse of a volatile and of a fuse key; family 4's second key; family 5's
// tamper-protection fuse.
constexpr uint32_t BIT_LEFT_OUT = 0x20;
constexpr uint32_t BIT_VOLATILE_EXCLUSIVE = 0x10;
constexpr uint32_t BIT_FUSE_EXCLUSIVE = 0x4;
constexpr uint32_t BIT_SECOND_KEY = 0x100;
// The same bit as BIT_VOLATILE_EXCLUSIVE, but family 5 uses it for both kinds of key.
constexpr uint32_t BIT_TAMPER_FUSE = 0x10;
// Family 4 clears bit 0 of a value with bit 1 or 3 set.
constexpr uint32_t BITS_CLEARING_BIT_0 = 0xA;
// Family 5's compares: before the key, after it and after the security fuse.
constexpr uint32_t FAMILY_5_FIRST_VOLATILE_MASK = 0x680E0;
// Differs from the first-read mask in bit 0, the bit a volatile key sets.
constexpr uint32_t FAMILY_5_VOLATILE_MASK = 0x680E1;
constexpr uint32_t FAMILY_5_FUSE_MASK = 0x600AE;
// The secured masks are the key masks with the tamper bit 0x10 added, and the expected values gain
// the same bit: 0x1 becomes 0x11 and 0xA becomes 0x1A.
constexpr uint32_t FAMILY_5_VOLATILE_SECURED_MASK = 0x680F1, FAMILY_5_VOLATILE_SECURED = 0x11;
constexpr uint32_t FAMILY_5_FUSE_SECURED_MASK = 0x600BE, FAMILY_5_FUSE_SECURED = 0x1A;

using STATE_CODES = std::initializer_list<std::pair<uint32_t, unsigned>>;

// A value not in the table leaves state as the caller set it, which is how an undecoded value is
// recognized.
void pick(uint32_t value, STATE_CODES codes, unsigned& state)
{
    for (const auto& [code, code_state] : codes)
        if (value == code)
            state = code_state;
}

uint32_t low_bits(unsigned bits)
{
    // Shifting a 32-bit value by 32 is undefined, so full width is handled apart. Six bits give
    // 0x3F.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

uint32_t key_register(bool volatile_key)
{
    return volatile_key ? REGISTER_VOLATILE_KEY : REGISTER_FUSE_KEY;
}

unsigned key_state(bool volatile_key)
{
    return volatile_key ? PGM_EKP_STATE_VOLATILE_KEY : PGM_EKP_STATE_FUSE_KEY;
}

// Here the mask selects the bits to compare, unlike the other families, where it removes bits. For
// a fuse key with mask 0x600AE and expected 0xA, raw 0x1A compares as 0xA and gives the key's
// state, while fuse_secured is still set because it is taken from the unmasked value.
PGM_EKP_DECODED decode_family_5(bool volatile_key, uint32_t raw, uint32_t compared_bits, uint32_t expected)
{
    PGM_EKP_DECODED decoded;
    decoded.fuse_secured = (raw & BIT_TAMPER_FUSE) != 0;
    const uint32_t compared = raw & compared_bits;
    if (compared == expected)
        decoded.state = compared == 0 ? 0 : key_state(volatile_key);
    else if (expected != 0)
        decoded.state = volatile_key ? 22 : 21;
    else
    {
        // Works on a copy because the decoder rewrites its argument.
        uint32_t value = raw & PGM_EKP_5_DECODED_BITS;
        pgm_ekp_decode_28nm_20nm(value, decoded.state);
        if (decoded.state == PGM_EKP_STATE_UNDECODED && volatile_key)
            decoded.state = 22;
    }
    return decoded;
}

}  // namespace

bool pgm_ekp_asks_exclusive(const PGMIO_BITFIELD& data)
{
    return (data.get_jam_device_type() & PGM_EKP_DEVICE_TYPE_EXCLUSIVE) != 0;
}

// The element must not be null. On success every field of kind is filled; family comes first
// because the fields after it depend on it.
bool pgm_ekp_kind_of(const PGM_CHAIN_ELEMENT* element, PGM_EKP_KIND& kind)
{
    if (element->get_device() == nullptr)
        return false;
    const unsigned device_family = unsigned(element->get_device()->get_user_family_type());
    if (!PGM_DEVICE_INDEX::get_key_programming_kind(device_family, kind.family, kind.state_bits))
        return false;
    // KIRROW counts as volatile and NIMBREL as non-volatile whatever the element says; the other
    // families follow its flag.
    kind.volatile_key = kind.family == PGM_EKP_ALG_FAMILY_KIRROW ||
                        (kind.family != PGM_EKP_ALG_FAMILY_NIMBREL && element->get_volatile_key());
    const PGMIO_BITFIELD* data = element->get_bitfield();
    // An element without a bitfield asks for no exclusive fuse.
    kind.exclusive = data != nullptr && pgm_ekp_asks_exclusive(*data);
    kind.status_lead = pgm_ekp_status_lead(kind.family, device_family, element->get_second_key_flag());
    return true;
}

bool pgm_ekp_status_lead(unsigned family, unsigned device_family, bool second_key_flag)
{
    // Both the second-key flag and the family feature are needed to suppress the lead; either one
    // alone leaves it on.
    return family == PGM_EKP_ALG_FAMILY_HALCORV &&
           !(second_key_flag &&
             pgm_family_has(DEV_FAMILY_ENUM(device_family), PGM_FAMILY_FEATURE::SECOND_KEY_KEEPS_STATUS_CLEAR));
}

bool pgm_ekp_sets_key_tck(unsigned family, bool volatile_key, bool exclusive)
{
    if (family == PGM_EKP_ALG_FAMILY_DRAVEL10GX)
        return false;
    // A fuse key qualifies regardless of exclusive; a volatile key needs both the request and a
    // family that has the exclusive fuse for it.
    return !volatile_key || (pgm_ekp_volatile_exclusive(family) && exclusive);
}

bool pgm_ekp_volatile_exclusive(unsigned family)
{
    return family == PGM_EKP_ALG_FAMILY_GORSEL || family == PGM_EKP_ALG_FAMILY_HALCORV;
}

bool pgm_ekp_shows_exclusive(uint32_t raw, bool volatile_key)
{
    // The bit depends on the key kind: 0x11 shows exclusive for a volatile key through 0x10, and
    // 0xE for a fuse key through 0x4, which 0xA lacks.
    return (raw & (volatile_key ? BIT_VOLATILE_EXCLUSIVE : BIT_FUSE_EXCLUSIVE)) != 0;
}

// ---------------------------------------------------------------- families 0 to 4

unsigned pgm_ekp_first_access_wait_us(unsigned family)
{
    return family == PGM_EKP_ALG_FAMILY_HALCORV ? 500 : PGM_EKP_ACCESS_WAIT_US;
}

bool pgm_ekp_enables_key_program(unsigned family)
{
    // An ordered comparison, so renumbering the families changes who is included here and in
    // pgm_ekp_takes_key_mode.
    return family <= PGM_EKP_ALG_FAMILY_KIRROW;
}

bool pgm_ekp_takes_key_mode(unsigned family)
{
    return family >= PGM_EKP_ALG_FAMILY_OMBRELIIGZ;
}

std::vector<PGM_INSTR_NAME> pgm_ekp_key_instructions(unsigned family, bool volatile_key)
{
    if (volatile_key)
        return {PGM_EKP_KEY_VOLATILE};
    // The prepare instruction is listed ahead of the one for the key itself.
    if (family == PGM_EKP_ALG_FAMILY_OMBRELIIGZ || family == PGM_EKP_ALG_FAMILY_GORSEL ||
        family == PGM_EKP_ALG_FAMILY_HALCORV)
        return {PGM_EKP_KEY_PREPARE, PGM_EKP_KEY_NON_VOLATILE};
    return {PGM_EKP_KEY_NON_VOLATILE};
}

unsigned pgm_ekp_key_idle(unsigned family)
{
    return family == PGM_EKP_ALG_FAMILY_NIMBREL ? 256 : 1024;
}

PGM_INSTR_NAME pgm_ekp_secure_instruction(bool volatile_key)
{
    return volatile_key ? PGM_EKP_SECURE_VOLATILE : PGM_EKP_SECURE_NON_VOLATILE;
}

// ---------------------------------------------------------------- key-state reads

PGM_EKP_STATE_READ pgm_ekp_key_read(unsigned family, bool volatile_key)
{
    if (family == PGM_EKP_ALG_FAMILY_DRAVEL10GX)
        return {.ignore_mask = volatile_key ? FAMILY_5_VOLATILE_MASK : FAMILY_5_FUSE_MASK,
                .expected = key_register(volatile_key),
                .state = key_state(volatile_key)};
    // A volatile read also drops the exclusive bit, so raw 0x31 becomes 0x1 and still decodes as a
    // plain volatile key.
    return {.ignore_mask = volatile_key ? BIT_LEFT_OUT | BIT_VOLATILE_EXCLUSIVE : BIT_LEFT_OUT,
            .expected = PGM_EKP_NOTHING_EXPECTED,
            .state = key_state(volatile_key)};
}

PGM_EKP_STATE_READ pgm_ekp_fuse_read(unsigned family, bool volatile_key)
{
    // Family 5's security fuse leaves the key's state; it only shows in the
    // compared bits.
    if (family == PGM_EKP_ALG_FAMILY_DRAVEL10GX)
        return {.ignore_mask = volatile_key ? FAMILY_5_VOLATILE_SECURED_MASK : FAMILY_5_FUSE_SECURED_MASK,
                .expected = volatile_key ? FAMILY_5_VOLATILE_SECURED : FAMILY_5_FUSE_SECURED,
                .state = key_state(volatile_key)};
    // The exclusive bit stays in this time, since it is what the fuse step changes.
    return {.ignore_mask = BIT_LEFT_OUT,
            .expected = volatile_key ? REGISTER_VOLATILE_EXCLUSIVE : REGISTER_FUSE_EXCLUSIVE,
            .state = volatile_key ? PGM_EKP_STATE_VOLATILE_EXCLUSIVE : PGM_EKP_STATE_FUSE_EXCLUSIVE};
}

uint32_t pgm_ekp_5_first_read_mask(bool volatile_key)
{
    // Before a volatile key is loaded, bit 0 is left out of the comparison, so a volatile key
    // already present does not count as a difference.
    return volatile_key ? FAMILY_5_FIRST_VOLATILE_MASK : FAMILY_5_FUSE_MASK;
}

// ---------------------------------------------------------------- decoding

PGM_EKP_DECODED pgm_ekp_decode(unsigned family, bool volatile_key, uint32_t raw, uint32_t ignore_mask,
                               uint32_t expected)
{
    PGM_EKP_DECODED decoded;
    // A zero register is state 0 for every family, ahead of any mask or expected value, family 5's
    // included.
    if (raw == 0)
    {
        decoded.state = 0;
        return decoded;
    }
    // The mask can change the state found: for GORSEL, raw 0x2A gives 12 unmasked, but 9 once 0x20
    // is removed and 0xA remains.
    uint32_t d = raw & ~ignore_mask;
    switch (family)
    {
    case PGM_EKP_ALG_FAMILY_NIMBREL: pick(d, {{8, 9}, {12, 10}, {14, 11}, {1, 1}}, decoded.state); break;
    case PGM_EKP_ALG_FAMILY_OMBRELIIGZ: pick(d, {{10, 9}, {14, 11}, {1, 1}}, decoded.state); break;
    case PGM_EKP_ALG_FAMILY_GORSEL:
        // Not interchangeable with the table in pgm_ekp_decode_28nm_20nm: 33 gives 4 here and 6
        // there.
        pick(d,
             {{1, 1}, {10, 9}, {14, 11}, {16, 2}, {17, 2}, {32, 16}, {33, 4}, {42, 12}, {46, 14}, {48, 5}, {49, 5}},
             decoded.state);
        break;
    case PGM_EKP_ALG_FAMILY_KIRROW: pick(d, {{1, 1}}, decoded.state); break;
    case PGM_EKP_ALG_FAMILY_HALCORV:
        // The table has no entries with the second key's bit, so it is cleared first: 0x10A
        // decodes as 0xA, state 9.
        d &= ~BIT_SECOND_KEY;
        pgm_ekp_decode_28nm_20nm(d, decoded.state);
        break;
    case PGM_EKP_ALG_FAMILY_DRAVEL10GX: return decode_family_5(volatile_key, raw, ignore_mask, expected);
    default: break;
    }
    return decoded;
}

void pgm_ekp_decode_28nm_20nm(uint32_t& value, unsigned& state)
{
    // Bit 7 overrides all others, and the caller's value is reduced to that bit as well.
    if (value & 0x80)
    {
        value = 0x80;
        state = 18;
        return;
    }
    // Folds odd fuse-key values onto even ones: 0xF becomes 0xE, state 11. 0x11 has neither bit
    // set and keeps its bit 0.
    if (value & BITS_CLEARING_BIT_0)
        value &= ~1u;
    if (value == 0)
    {
        state = 0;
        return;
    }
    pick(value,
         {{1, 1}, {10, 9}, {14, 11}, {16, 2}, {17, 2}, {32, 17}, {33, 6}, {42, 13}, {46, 15}, {48, 7}, {49, 7},
          {81, 3}, {113, 8}, {128, 18}},
         state);
}

// ---------------------------------------------------------------- vector files

namespace {

// Family 5 compares the bits its read compares. The others count the
// register's bits the read does not leave out, less those the decoding takes
// either way: family 4's second key bit, and bit 0 where 14 and 15 (a
// family-4 fuse key) or 16 and 17 (a volatile key after the fuse) decode
// alike.
PGM_EKP_COMPARE compare_of(const PGM_EKP_KIND& kind, const PGM_EKP_STATE_READ& read, uint32_t value,
                           uint32_t either_way)
{
    if (kind.family == PGM_EKP_ALG_FAMILY_DRAVEL10GX)
        return {.mask = read.ignore_mask, .value = read.expected};
    return {.mask = low_bits(kind.state_bits) & ~read.ignore_mask & ~either_way, .value = value};
}

}  // namespace

PGM_EKP_COMPARE pgm_ekp_key_compare(const PGM_EKP_KIND& kind)
{
    // Bit 0 has to count for a volatile key, being the one bit that 0x1 sets. For a fuse key the
    // decoder clears it, so 0xA and 0xB must both pass.
    const uint32_t either_way = kind.family != PGM_EKP_ALG_FAMILY_HALCORV ? 0
                                : kind.volatile_key                      ? BIT_SECOND_KEY
                                                                         : BIT_SECOND_KEY | 1u;
    return compare_of(kind, pgm_ekp_key_read(kind.family, kind.volatile_key), key_register(kind.volatile_key),
                      either_way);
}

PGM_EKP_COMPARE pgm_ekp_fuse_compare(const PGM_EKP_KIND& kind)
{
    // Outside HALCORV, bit 0 is dropped for a volatile key, as GORSEL's table gives 16 and 17 the
    // same state. It counts for a fuse key, since those tables list 14 but not 15.
    const uint32_t either_way = kind.family == PGM_EKP_ALG_FAMILY_HALCORV ? BIT_SECOND_KEY | 1u
                                : kind.volatile_key                      ? 1u
                                                                         : 0;
    const PGM_EKP_STATE_READ read = pgm_ekp_fuse_read(kind.family, kind.volatile_key);
    return compare_of(kind, read, read.expected, either_way);
}
