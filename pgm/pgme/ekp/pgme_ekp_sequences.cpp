// The key sequences of PGME_JTAG_EKP_ALGORITHM: program and the steps each
// key-programming family sends. The waits and idle clocks are the device's
// programming timing; none is shortened.
#include "pgme_ekp_algorithm.h"

#include "pgme_msgs.h"

namespace {

constexpr unsigned ALL_OPERATIONS = 0xFFFFFFFF;
constexpr unsigned DEVICE_TYPE_EXCLUSIVE = 0x80;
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
constexpr unsigned FAMILY_5_PASSES = 264;
constexpr unsigned FAMILY_5_KEY_PASS = 1;

// Instruction numbers of the key sequences.
enum : unsigned
{
    BYPASS = 0,
    KEY_PROGRAM_ENABLE = 12,
    CONFIG_IO = 22,
    PREPARE = 28,
    FUSE_ROW = 29,
    KEY_PREPARE = 30,
    KEY_NON_VOLATILE = 31,
    KEY_VOLATILE = 32,
    SECURE_NON_VOLATILE = 34,
    SECURE_VOLATILE = 35,
    TAMPER = 36,
    KEY_MODE = 37,
    FUSE_PREPARE = 52,
    SECURITY_FUSE_PREPARE = 53,
    SECURITY_FUSE = 54,
};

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

bool PGME_JTAG_EKP_ALGORITHM::load(unsigned number)
{
    return load_instruction(PGM_INSTR_NAME(number), LOAD_WITH_IDLE, nullptr);
}

bool PGME_JTAG_EKP_ALGORITHM::load_15(unsigned number)
{
    return load_instruction(PGM_INSTR_NAME(number), LOAD_END_STATE, nullptr);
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

// A key state read after a step must show the state the step leads to.
// A read that fails fails the device without the verification message.
bool PGME_JTAG_EKP_ALGORITHM::verified(unsigned position, VJI_OPEN* open, bool read, unsigned wanted)
{
    if (!read)
        return fail_device(open);
    if (m_ekp_state == wanted)
        return true;
    pgme_post(MSG_PGME::E::DEVICE_VERIFY_ERROR(int(position) + 1));
    return fail_device(open);
}

bool PGME_JTAG_EKP_ALGORITHM::finish_device(VJI_OPEN* open)
{
    return client_ok(vji_unlock(open));
}

// ---------------------------------------------------------------- family 5

bool PGME_JTAG_EKP_ALGORITHM::program_family_5(unsigned position, VJI_OPEN* open)
{
    const PGMIO_BITFIELD& data = key_file();
    bool ok = load(KEY_MODE) && rti_and_delay(open, 100, 0) && load(PREPARE) && rti_and_delay(open, 1000, 1000) &&
              load(CONFIG_IO) && scan_zero(open) && rti_and_delay(open, 100000, 10000);
    if (ok && !m_volatile_key)
    {
        ok = load(FUSE_PREPARE) && rti_and_delay(open, 100, 100) && load(KEY_NON_VOLATILE) &&
             rti_and_delay(open, 2000, 100);
        // Only pass 1 carries the key; the others shift one zero bit.
        for (unsigned pass = 0; ok && pass < FAMILY_5_PASSES; ++pass)
            ok = (pass == FAMILY_5_KEY_PASS ? scan(open, data.get_n_key_bits(), data.get_key_data_base_address())
                                            : scan_zero(open)) &&
                 rti_and_delay(open, 10000, 100);
    }
    else if (ok)
        ok = load(KEY_VOLATILE) && rti_and_delay(open, 2000, 1000) &&
             scan(open, data.get_n_key_bits(), data.get_key_data_base_address()) && rti_and_delay(open, 1000, 100);
    ok = ok && load(BYPASS) && rti_and_delay(open, 100, 100);
    if (!ok)
        return fail_device(open);

    // A state of 0 is a key the device did not keep, a failure as the other
    // families' state checks make it.
    const bool read = m_volatile_key ? get_ekp_state(true, 0x680E1, 1) : get_ekp_state(true, 0x600AE, 10);
    if (!verified(position, open, read, m_volatile_key ? 1 : 9))
        return false;
    if ((data.get_jam_device_type() & DEVICE_TYPE_EXCLUSIVE) == 0)
        return finish_device(open);
    if (m_fuse_secured)
    {
        pgme_post(MSG_PGME::W::SKIP_SECURED_FUSE_PROGRAM(int(position) + 1));
        return finish_device(open);
    }
    ok = load(SECURITY_FUSE_PREPARE) && rti_and_delay(open, 100000, 10000) && load(SECURITY_FUSE) &&
         rti_and_delay(open, 16, 10) && scan_zero(open) && rti_and_delay(open, 10000, 100);
    if (!ok)
        return fail_device(open);
    const bool secured = m_volatile_key ? get_ekp_state(true, 0x680F1, 0x11) : get_ekp_state(true, 0x600BE, 0x1A);
    if (!verified(position, open, secured, m_volatile_key ? 1 : 9))
        return false;
    if (!(load(PREPARE) && rti_and_delay(open, 16, 100000)))
        return fail_device(open);
    return finish_device(open);
}

// ---------------------------------------------------------------- families 0 to 4

bool PGME_JTAG_EKP_ALGORITHM::shift_fuse_row(VJI_OPEN* open)
{
    const PGMIO_BITFIELD& data = key_file();
    bool ok = load_15(FUSE_ROW) && pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US) && idle(open, 100);
    if (ok && data.get_n_fuse_bits() != 0)
        ok = scan(open, data.get_n_fuse_bits(), data.get_fuse_data_base_address());
    return ok && idle(open, m_key_rti_count) && pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US) &&
           client_ok(vji_test_logic_reset(open)) && load(KEY_PROGRAM_ENABLE) && delay(open, 500);
}

bool PGME_JTAG_EKP_ALGORITHM::shift_key(VJI_OPEN* open)
{
    const PGMIO_BITFIELD& data = key_file();
    const unsigned family = m_ekp_alg_family;
    bool ok;
    if (m_volatile_key)
        ok = load_15(KEY_VOLATILE);
    else if (family == 1 || family == 2 || family == 4)
        ok = load_15(KEY_PREPARE) && load_15(KEY_NON_VOLATILE);
    else
        ok = load_15(KEY_NON_VOLATILE);
    if (ok && family == 0)
        ok = pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US);
    ok = ok && idle(open, 100) && scan(open, data.get_n_key_bits(), data.get_key_data_base_address()) &&
         idle(open, m_key_rti_count);
    if (ok && family == 0)
        ok = pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US);
    return ok;
}

// Family 0 also programs the tamper-protection fuse; a failure here leaves
// the auxiliary pins as a shift ends them.
bool PGME_JTAG_EKP_ALGORITHM::family_0_tamper_block(VJI_OPEN* open)
{
    const bool ok = pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US) && load(PREPARE) && delay(open, PIN_WAIT_US) &&
                    pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US) && load_15(TAMPER) && idle(open, 100) &&
                    pins(open, AUX_IDLE) && delay(open, PIN_WAIT_US);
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
    const unsigned family = m_ekp_alg_family;
    if (m_volatile_key && family != 2 && family != 4)
        PGME_INTERNAL_ERROR("(m_ekp_alg_family == EKP_ALG_FAMILY_GORSEL) || (m_ekp_alg_family == EKP_ALG_FAMILY_HALCORV)");
    bool ok = load_15(m_volatile_key ? SECURE_VOLATILE : SECURE_NON_VOLATILE);
    if (ok && family == 0)
        ok = pins(open, AUX_SHIFT) && delay(open, PIN_WAIT_US);
    ok = ok && idle(open, 100);
    if (ok && family == 0)
        ok = family_0_tamper_block(open);
    if (!ok)
        return fail_device(open);
    const bool read = get_ekp_state(true, 0x20, m_volatile_key ? 0x11 : 0x0E);
    return verified(position, open, read, m_volatile_key ? 2 : 11);
}

bool PGME_JTAG_EKP_ALGORITHM::program_families_0_to_4(unsigned position, VJI_OPEN* open)
{
    const unsigned family = m_ekp_alg_family;
    bool ok = load(PREPARE) && delay(open, family == 4 ? 500 : 100000) && load(CONFIG_IO) && delay(open, 2500);
    if (ok && family <= 3)
        ok = load(KEY_PROGRAM_ENABLE) && delay(open, 500);
    if (ok && family >= 1)
        ok = load(KEY_MODE) && idle(open, 100);
    if (ok && family == 0)
        ok = shift_fuse_row(open);
    if (!(ok && shift_key(open)))
        return fail_device(open);
    const bool read = get_ekp_state(true, m_volatile_key ? 0x30 : 0x20, 0xFFFFFFFF);
    if (!verified(position, open, read, m_volatile_key ? 1 : 9))
        return false;
    const bool exclusive = (key_file().get_jam_device_type() & DEVICE_TYPE_EXCLUSIVE) != 0;
    const bool secure_due = m_volatile_key ? (family == 2 || family == 4) && !(m_verify_word & 0x10)
                                           : !(m_verify_word & 0x4);
    if (exclusive && secure_due && !exclusive_secure_step(position, open))
        return false;
    if (!(load(PREPARE) && delay(open, 100000) && load(BYPASS)))
        return fail_device(open);
    return finish_device(open);
}
