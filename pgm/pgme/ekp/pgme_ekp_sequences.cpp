// The key sequences of PGME_JTAG_EKP_ALGORITHM: program and the steps each
// key-programming family sends. The waits and idle clocks are the device's
// programming timing; none is shortened.
#include "pgme_ekp_algorithm.h"

#include "pgme_msgs.h"

#include <cstdio>
#include <string>

namespace {

constexpr unsigned ALL_OPERATIONS = 0xFFFFFFFF;
constexpr unsigned DATA_SCAN_MODE = 6;
constexpr unsigned LOAD_WITH_IDLE = 1;
constexpr unsigned LOAD_END_STATE = 15;
constexpr unsigned IDLE_FLAGS = 3;
// vji_direct_pin_control: the auxiliary pins and the values of a fuse or
// key shift (0x10) and of the rest (0x18).
constexpr unsigned AUX_PINS = 0x18;
constexpr unsigned AUX_SHIFT = 0x10;
constexpr unsigned AUX_IDLE = 0x18;
constexpr unsigned PIN_WAIT_US = 100000;

}  // namespace

unsigned PGME_JTAG_EKP_ALGORITHM::program(unsigned position)
{
    if (position != PGME_ALL_DEVICES)
        PGME_INTERNAL_ERROR("device_index == DEFAULT_STATE");
    const unsigned count = n_active(ALL_OPERATIONS, false, false, PGME_ALL_DEVICES);
    if (m_programmer)
        m_programmer->set_percent_complete(0);
    unsigned done = 0;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned at = element->get_position();
        if (!select(at))
            continue;
        bool ok = init(at);
        if (ok)
        {
            VJI_OPEN* open = get_open_id(unsigned(get_id_index(at)));
            pgme_post(MSG_PGME::I::PERFORMING_PROGRAM_ON_DEVICE(int(at) + 1));
            ok = program_device(at, open);
        }
        if (ok)
        {
            ++done;
            if (m_programmer && count != 0)
                m_programmer->set_percent_complete(done * 100 / count);
        }
        unlock(true);
        if (!ok)
            return 0;
    }
    return done;
}

bool PGME_JTAG_EKP_ALGORITHM::program_device(unsigned position, VJI_OPEN* open)
{
    return m_ekp_alg_family == 5 ? program_family_5(position, open) : program_families_0_to_4(position, open);
}

// ---------------------------------------------------------------- steps

bool PGME_JTAG_EKP_ALGORITHM::load(PGM_INSTR_NAME name)
{
    return load_instruction(name, LOAD_WITH_IDLE, nullptr);
}

bool PGME_JTAG_EKP_ALGORITHM::load_15(PGM_INSTR_NAME name)
{
    return load_instruction(name, LOAD_END_STATE, nullptr);
}

bool PGME_JTAG_EKP_ALGORITHM::scan(VJI_OPEN* open, unsigned n_bits, const uint8_t* data)
{
    return m_jtag_chain->load_dr(n_bits, data, DATA_SCAN_MODE, open, 0, 0);
}

bool PGME_JTAG_EKP_ALGORITHM::scan_zero(VJI_OPEN* open)
{
    const uint8_t zero = 0;
    return scan(open, 1, &zero);
}

bool PGME_JTAG_EKP_ALGORITHM::pins(VJI_OPEN* open, unsigned value)
{
    unsigned read_back = 0;
    return client_ok(vji_direct_pin_control(open, AUX_PINS, value, &read_back));
}

bool PGME_JTAG_EKP_ALGORITHM::delay(VJI_OPEN* open, unsigned microseconds)
{
    return client_ok(vji_delay(open, microseconds));
}

bool PGME_JTAG_EKP_ALGORITHM::idle(VJI_OPEN* open, unsigned clocks)
{
    return client_ok(vji_run_test_idle(open, clocks, IDLE_FLAGS));
}

bool PGME_JTAG_EKP_ALGORITHM::fail_device(VJI_OPEN* open)
{
    client_ok(vji_unlock(open));
    return false;
}

namespace {

// What a key state shows, for the message of a state that is not the one
// wanted.
std::string state_shows(unsigned state)
{
    switch (state)
    {
    case 0: return "no key";
    case PGM_EKP_STATE_VOLATILE_KEY: return "a volatile key";
    case PGM_EKP_STATE_VOLATILE_EXCLUSIVE: return "a volatile key for exclusive-secure configuration";
    case PGM_EKP_STATE_FUSE_KEY: return "a non-volatile key";
    case PGM_EKP_STATE_FUSE_EXCLUSIVE: return "a non-volatile key for exclusive-secure configuration";
    case 21:
    case 22: return "a failed attempt to program the key";
    case PGM_EKP_STATE_UNDECODED: return "a value that is not a key state";
    default: return "key state " + std::to_string(state);
    }
}

}  // namespace

// A key state read after a step must show the state the step leads to; a
// state that does not names what the read found before the verification
// message. A read that fails fails the device without the verification
// message (a failing scan has posted its error, a status bit that reports
// a failure names it).
bool PGME_JTAG_EKP_ALGORITHM::verified(unsigned position, VJI_OPEN* open, bool read, unsigned wanted,
                                       const std::string& step)
{
    const int number = int(position) + 1;
    if (!read)
    {
        if (m_status_bit_failed)
            pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(
                number, "the status bit of the key-state read after " + step + " reports a failure"));
        return fail_device(open);
    }
    if (m_ekp_state == wanted)
        return true;
    char value[16];
    std::snprintf(value, sizeof(value), "0x%X", m_verify_word);
    std::string reason = std::string("the key-state register reads ") + value + " after " + step;
    if (m_ekp_state == 0)
        reason += ": the device did not keep the key";
    else
        reason += ", which shows " + state_shows(m_ekp_state) + ", not " + state_shows(wanted);
    pgme_post(MSG_PGME::E::DEVICE_ENGINE_FAILURE(number, reason));
    pgme_post(MSG_PGME::E::DEVICE_VERIFY_ERROR(number));
    return fail_device(open);
}

std::string PGME_JTAG_EKP_ALGORITHM::key_step() const
{
    return std::string("its ") + (m_volatile_key ? "volatile" : "non-volatile") + " key was programmed";
}

bool PGME_JTAG_EKP_ALGORITHM::finish_device(VJI_OPEN* open)
{
    return client_ok(vji_unlock(open));
}

// ---------------------------------------------------------------- family 5

bool PGME_JTAG_EKP_ALGORITHM::program_family_5(unsigned position, VJI_OPEN* open)
{
    const PGMIO_BITFIELD& data = key_file();
    bool ok = load(PGM_EKP_KEY_MODE) && rti_and_delay(open, PGM_EKP_5_AFTER_KEY_MODE) &&
              load(PGM_EKP_KEY_ACCESS_PREPARE) && rti_and_delay(open, PGM_EKP_5_AFTER_ACCESS) &&
              load(PGM_EKP_CONFIG_IO) && scan_zero(open) && rti_and_delay(open, PGM_EKP_5_AFTER_CONFIG_IO);
    if (ok && !m_volatile_key)
    {
        ok = load(PGM_EKP_FUSE_PREPARE) && rti_and_delay(open, PGM_EKP_5_AFTER_FUSE_PREPARE) &&
             load(PGM_EKP_KEY_NON_VOLATILE) && rti_and_delay(open, PGM_EKP_5_AFTER_KEY_NON_VOLATILE);
        // Only pass 1 carries the key; the others shift one zero bit.
        for (unsigned pass = 0; ok && pass < PGM_EKP_5_PASSES; ++pass)
            ok = (pass == PGM_EKP_5_KEY_PASS ? scan(open, data.get_n_key_bits(), data.get_key_data_base_address())
                                             : scan_zero(open)) &&
                 rti_and_delay(open, PGM_EKP_5_AFTER_PASS);
    }
    else if (ok)
        ok = load(PGM_EKP_KEY_VOLATILE) && rti_and_delay(open, PGM_EKP_5_AFTER_KEY_VOLATILE) &&
             scan(open, data.get_n_key_bits(), data.get_key_data_base_address()) &&
             rti_and_delay(open, PGM_EKP_5_AFTER_VOLATILE_KEY);
    ok = ok && load(PGM_INSTR_BYPASS) && rti_and_delay(open, PGM_EKP_5_AFTER_BYPASS);
    if (!ok)
        return fail_device(open);

    // A state of 0 is a key the device did not keep, a failure as the other
    // families' state checks make it.
    const PGM_EKP_STATE_READ key = pgm_ekp_key_read(m_ekp_alg_family, m_volatile_key);
    if (!verified(position, open, get_ekp_state(true, key.ignore_mask, key.expected), key.state, key_step()))
        return false;
    if (!pgm_ekp_asks_exclusive(data))
        return finish_device(open);
    if (m_fuse_secured)
    {
        pgme_post(MSG_PGME::W::SKIP_SECURED_FUSE_PROGRAM(int(position) + 1));
        return finish_device(open);
    }
    ok = load(PGM_EKP_SECURITY_FUSE_PREPARE) && rti_and_delay(open, PGM_EKP_5_AFTER_SECURITY_FUSE_PREPARE) &&
         load(PGM_EKP_SECURITY_FUSE) && rti_and_delay(open, PGM_EKP_5_AFTER_SECURITY_FUSE) && scan_zero(open) &&
         rti_and_delay(open, PGM_EKP_5_AFTER_FUSE_BIT);
    if (!ok)
        return fail_device(open);
    const PGM_EKP_STATE_READ fuse = pgm_ekp_fuse_read(m_ekp_alg_family, m_volatile_key);
    if (!verified(position, open, get_ekp_state(true, fuse.ignore_mask, fuse.expected), fuse.state,
                  "its security fuse was programmed"))
        return false;
    if (!(load(PGM_EKP_KEY_ACCESS_PREPARE) && rti_and_delay(open, PGM_EKP_5_AFTER_LAST_ACCESS)))
        return fail_device(open);
    return finish_device(open);
}

// ---------------------------------------------------------------- families 0 to 4

bool PGME_JTAG_EKP_ALGORITHM::shift_fuse_row(VJI_OPEN* open)
{
    const PGMIO_BITFIELD& data = key_file();
    bool ok = load_15(PGM_EKP_FUSE_ROW) && pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US) &&
              idle(open, PGM_EKP_SHIFT_IDLE);
    if (ok && data.get_n_fuse_bits() != 0)
        ok = scan(open, data.get_n_fuse_bits(), data.get_fuse_data_base_address());
    return ok && idle(open, m_key_rti_count) && pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US) &&
           client_ok(vji_test_logic_reset(open)) && load(PGM_EKP_KEY_PROGRAM_ENABLE) &&
           delay(open, PGM_EKP_ENABLE_WAIT_US);
}

bool PGME_JTAG_EKP_ALGORITHM::shift_key(VJI_OPEN* open)
{
    const PGMIO_BITFIELD& data = key_file();
    const bool pins_driven = m_ekp_alg_family == PGM_EKP_ALG_FAMILY_NIMBREL;
    bool ok = true;
    for (PGM_INSTR_NAME name : pgm_ekp_key_instructions(m_ekp_alg_family, m_volatile_key))
        ok = ok && load_15(name);
    if (ok && pins_driven)
        ok = pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US);
    ok = ok && idle(open, PGM_EKP_SHIFT_IDLE) && scan(open, data.get_n_key_bits(), data.get_key_data_base_address()) &&
         idle(open, m_key_rti_count);
    if (ok && pins_driven)
        ok = pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US);
    return ok;
}

// Family 0 also programs the tamper-protection fuse; a failure here leaves
// the auxiliary pins as a shift ends them.
bool PGME_JTAG_EKP_ALGORITHM::family_0_tamper_block(VJI_OPEN* open)
{
    const bool ok = pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US) && load(PGM_EKP_KEY_ACCESS_PREPARE) &&
                    delay(open, PIN_WAIT_US) && pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US) &&
                    load_15(PGM_EKP_TAMPER) && idle(open, PGM_EKP_SHIFT_IDLE) && pins(open, AUX_IDLE) &&
                    delay(open, PIN_WAIT_US);
    if (!ok)
    {
        pins(open, AUX_SHIFT);
        pins(open, AUX_IDLE);
    }
    return ok;
}

bool PGME_JTAG_EKP_ALGORITHM::exclusive_secure_step(unsigned position, VJI_OPEN* open)
{
    pgme_post(MSG_PGME::I::PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE(m_element->get_device_name(), int(position) + 1));
    const bool pins_driven = m_ekp_alg_family == PGM_EKP_ALG_FAMILY_NIMBREL;
    if (m_volatile_key && !pgm_ekp_volatile_exclusive(m_ekp_alg_family))
        PGME_INTERNAL_ERROR("(m_ekp_alg_family == EKP_ALG_FAMILY_GORSEL) || (m_ekp_alg_family == EKP_ALG_FAMILY_HALCORV)");
    bool ok = load_15(pgm_ekp_secure_instruction(m_volatile_key));
    if (ok && pins_driven)
        ok = pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US);
    ok = ok && idle(open, PGM_EKP_SHIFT_IDLE);
    if (ok && pins_driven)
        ok = family_0_tamper_block(open);
    if (!ok)
        return fail_device(open);
    const PGM_EKP_STATE_READ fuse = pgm_ekp_fuse_read(m_ekp_alg_family, m_volatile_key);
    return verified(position, open, get_ekp_state(true, fuse.ignore_mask, fuse.expected), fuse.state,
                    "its exclusive-secure fuse was programmed");
}

bool PGME_JTAG_EKP_ALGORITHM::program_families_0_to_4(unsigned position, VJI_OPEN* open)
{
    const unsigned family = m_ekp_alg_family;
    bool ok = load(PGM_EKP_KEY_ACCESS_PREPARE) && delay(open, pgm_ekp_first_access_wait_us(family)) &&
              load(PGM_EKP_CONFIG_IO) && delay(open, PGM_EKP_IO_WAIT_US);
    if (ok && pgm_ekp_enables_key_program(family))
        ok = load(PGM_EKP_KEY_PROGRAM_ENABLE) && delay(open, PGM_EKP_ENABLE_WAIT_US);
    if (ok && pgm_ekp_takes_key_mode(family))
        ok = load(PGM_EKP_KEY_MODE) && idle(open, PGM_EKP_SHIFT_IDLE);
    if (ok && family == PGM_EKP_ALG_FAMILY_NIMBREL)
        ok = shift_fuse_row(open);
    if (!(ok && shift_key(open)))
        return fail_device(open);
    const PGM_EKP_STATE_READ key = pgm_ekp_key_read(family, m_volatile_key);
    if (!verified(position, open, get_ekp_state(true, key.ignore_mask, key.expected), key.state, key_step()))
        return false;
    const bool secure_due = !pgm_ekp_shows_exclusive(m_verify_word, m_volatile_key) &&
                            (!m_volatile_key || pgm_ekp_volatile_exclusive(family));
    if (pgm_ekp_asks_exclusive(key_file()) && secure_due && !exclusive_secure_step(position, open))
        return false;
    if (!(load(PGM_EKP_KEY_ACCESS_PREPARE) && delay(open, PGM_EKP_ACCESS_WAIT_US) && load(PGM_INSTR_BYPASS)))
        return fail_device(open);
    return finish_device(open);
}
