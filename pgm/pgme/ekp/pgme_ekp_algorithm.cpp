#include "pgme_ekp_algorithm.h"

#include "pgm_key_programming.h"
#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "settings.h"

#include <cstdio>

namespace {

constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned FACTORY_WAIT_US = 100000;
constexpr unsigned FACTORY_CLOCKS = 100000;
constexpr unsigned END_CLOCKS = 512;
constexpr const char* NO_KEY_TCK_TEXT = "Current hardware doesn't support security key programming";
constexpr unsigned USER_SETTING_KEY_OPTIONS = 94;
constexpr unsigned USER_SETTING_VOLATILE = 0x20000;
constexpr unsigned OPERATION_MASK = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_EXAMINE |
                                    PGM_OP_SECURITY;

// Flag numbers of PGME_ALG_OP_MASK used here.
constexpr unsigned FLAG_SELECTED = 1;
constexpr unsigned FLAG_PROGRAM = 4;

// What init does with a key state found on the device.
enum GOES_ON
{
    ALWAYS,
    NEVER,
    WHEN_VOLATILE,
    WHEN_VOLATILE_WITHOUT_TCK,
};

struct STATE_ROW
{
    unsigned state;
    const char* text;
    GOES_ON goes_on;
};

const char* const NON_VOLATILE_FAILED = "Detected failed attempt to program the non-volatile design security key on device %d";

const STATE_ROW STATES[] = {
    {1, "Device %d has already had a volatile design security key successfully programmed for optional-secure bitstream configuration.  It can accept both secured and unsecured configuration bitstreams", ALWAYS},
    {2, "Device %d has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams", WHEN_VOLATILE},
    {3, "Device %d has already had a locked volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams", NEVER},
    {4, "Device %d has already had a volatile design security key successfully programmed for optional-secure bitstream configuration and reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams", WHEN_VOLATILE_WITHOUT_TCK},
    {5, "Device %d has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration and reduced JTAG functionality.  It can only accept secured configuration bitstreams", WHEN_VOLATILE},
    {6, "Device %d has already had a volatile design security key successfully programmed for optional-secure bitstream configuration and factory test-mode disabled.  It can accept both secured and unsecured configuration bitstreams", ALWAYS},
    {7, "Device %d has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams", WHEN_VOLATILE},
    {8, "Device %d has already had a locked volatile design security key successfully programmed for exclusive-secure bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams", NEVER},
    {9, "Device %d has already had a non-volatile design security key successfully programmed for optional-secure bitstream configuration.  It can accept both secured and unsecured configuration bitstreams", NEVER},
    {10, "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams", NEVER},
    {11, "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration with the tamper protection bit set.  It can only accept secured configuration bitstreams", NEVER},
    {12, "Device %d has already had a non-volatile design security key successfully programmed for optional-secure bitstream configuration and reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams", NEVER},
    {13, "Device %d has already had a non-volatile design security key successfully programmed for optional-secure bitstream configuration and factory test-mode disabled.  It can accept both secured and unsecured configuration bitstreams", NEVER},
    {14, "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration and reduced JTAG functionality.  It can only accept secured configuration bitstreams", NEVER},
    {15, "Device %d has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams", NEVER},
    {16, "Device %d has been successfully programmed for reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams", WHEN_VOLATILE_WITHOUT_TCK},
    {17, NON_VOLATILE_FAILED, NEVER},
    {18, "Device %d is disabled. It cannot accept any configuration bitstreams", NEVER},
    {19, NON_VOLATILE_FAILED, NEVER},
    {20, NON_VOLATILE_FAILED, NEVER},
    {21, NON_VOLATILE_FAILED, NEVER},
    {22, "Detected failed attempt to configure the volatile design security key on device %d", NEVER},
    {23, NON_VOLATILE_FAILED, NEVER},
};

const STATE_ROW* state_row(unsigned state)
{
    for (const STATE_ROW& row : STATES)
        if (row.state == state)
            return &row;
    return nullptr;
}

unsigned family_of(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device() ? unsigned(element->get_device()->get_user_family_type()) : 0u;
}

unsigned low_bits(unsigned value, unsigned bits)
{
    return bits >= 32 ? value : value & ((1u << bits) - 1);
}

// The last count the client gave the progress callback, of any download.
unsigned g_previous_bits = 0;

}  // namespace

PGME_JTAG_EKP_ALGORITHM::PGME_JTAG_EKP_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                                 VJI_CHAIN* chain)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "EKP", "JTAG multi-device EKP programming algorithm", "2.0",
                          false)
{
    for (DEV_FAMILY_ENUM family : pgm_family_feature_families(PGM_FAMILY_FEATURE::KEY_PROGRAMMING))
        set_family_mask(family);
    reset_flags();
    // The claims under which init opens a device: the first active
    // element's defined instructions.
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (!is_active(element))
            continue;
        m_instruction_codes = new unsigned[MAX_INSTRUCTION_CODES];
        for (unsigned n = 0; n < MAX_INSTRUCTION_CODES; ++n)
        {
            const uint32_t code = element->instr(PGM_INSTR_NAME(n)).get_data_in_dword(0, 10);
            if (code != PGM_INSTR_ABSENT)
                m_instruction_codes[m_n_instruction_codes++] = code;
        }
        break;
    }
}

PGME_JTAG_EKP_ALGORITHM::~PGME_JTAG_EKP_ALGORITHM()
{
    delete[] m_instruction_codes;
}

bool PGME_JTAG_EKP_ALGORITHM::client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

// ---------------------------------------------------------------- selection

unsigned PGME_JTAG_EKP_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_EKP, PGM_JTAG, *device_chain(), mask, index);
}

void PGME_JTAG_EKP_ALGORITHM::set_active_device(unsigned position, unsigned)
{
    const bool every = position == PGME_ALL_DEVICES;
    m_n_active = 0;
    m_element = nullptr;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned operations = element->get_operation_mask() & OPERATION_MASK;
        if (operations == 0 || !m_family_mask->is_set(family_of(element)) || !element->is_ekp(false))
            continue;
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        for (unsigned flag : {0u, FLAG_SELECTED, FLAG_PROGRAM})
            flags.set(flag, false);
        if (operations & PGM_OP_PROGRAM)
        {
            const bool selected = every || element->get_position() == position;
            for (unsigned flag : {0u, FLAG_SELECTED, FLAG_PROGRAM})
                flags.set(flag, selected);
            if (selected)
            {
                ++m_n_active;
                if (!every)
                    m_element = element;
            }
        }
        if (operations & ~unsigned(PGM_OP_PROGRAM))
            PGME_INTERNAL_ERROR("Invalid operation");
    }
    if (!every && m_n_active > 1)
        PGME_INTERNAL_ERROR("m_n_active == 1");
    m_jtag_chain->set_padding(position);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = position;
}

void PGME_JTAG_EKP_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES);
}

bool PGME_JTAG_EKP_ALGORITHM::select(unsigned position)
{
    set_active_device(position, PGME_ALL_DEVICES);
    return m_n_active != 0;
}

// ---------------------------------------------------------------- set-up

bool PGME_JTAG_EKP_ALGORITHM::choose_family()
{
    PGM_EKP_KIND kind;
    if (!pgm_ekp_kind_of(m_element, kind))
        PGME_INTERNAL_ERROR("Family is unsupported for EKP programming");
    m_ekp_alg_family = kind.family;
    m_n_verify_bits = kind.state_bits;
    m_key_rti_count = pgm_ekp_key_idle(kind.family);
    m_volatile_key = kind.volatile_key;
    m_status_lead_bit = kind.status_lead;
    return true;
}

// A volatile key keeps the cable's clock unless its file asks for the
// exclusive-secure fuse on a family that takes it; family 5 never changes it.
bool PGME_JTAG_EKP_ALGORITHM::tck_to_be_set() const
{
    return pgm_ekp_sets_key_tck(m_ekp_alg_family, m_volatile_key, pgm_ekp_asks_exclusive(key_file()));
}

const PGMIO_BITFIELD& PGME_JTAG_EKP_ALGORITHM::key_file() const
{
    const PGMIO_BITFIELD* data = m_element != nullptr ? m_element->get_bitfield() : nullptr;
    if (data == nullptr)
        PGME_INTERNAL_ERROR("m_element->get_bitfield()");
    return *data;
}

// Under the chain lock: the key TCK frequency and its control. stop tells
// that the cable cannot and the run may not go on without it.
bool PGME_JTAG_EKP_ALGORITHM::set_key_tck(unsigned hz, bool& stop)
{
    stop = false;
    if (!client_ok(vji_lock_chain(m_chain, LOCK_WAIT_MS)))
        return false;
    if (hz != 0)
    {
        m_tck_control_set = vji_set_parameter(m_chain, "Set_TCK_Frequency_KHz", hz / 1000) == VJI_NO_ERROR &&
                            vji_set_parameter(m_chain, "Set_TCK_Frequency_Control", 1) == VJI_NO_ERROR;
        if (!m_tck_control_set)
        {
            // A run that stops here names its cause as its error.
            stop = !cfg_is_on("PGME_DISABLE_EKP_SNOB_MODE", false);
            if (stop)
                pgme_post(MSG_PGME::E::PROCESSING_ERROR(NO_KEY_TCK_TEXT));
            else
                pgme_post(MSG_PGME::I::JBI_MESSAGE(NO_KEY_TCK_TEXT));
        }
    }
    return client_ok(vji_unlock_chain(m_chain));
}

bool PGME_JTAG_EKP_ALGORITHM::reset_device(VJI_OPEN* open)
{
    return client_ok(vji_lock(open, LOCK_WAIT_MS, VJI_PACK_STREAM)) && client_ok(vji_test_logic_reset(open));
}

// The factory instruction, its wait and idle clocks (family 57 before its
// key state, and family 59 when its ID code does not answer at first).
bool PGME_JTAG_EKP_ALGORITHM::factory_mode(VJI_OPEN* open)
{
    return load_instruction(PGM_INSTR_FACTORY, 1, nullptr) && rti_and_delay(open, 0, FACTORY_WAIT_US) &&
           rti_and_delay(open, FACTORY_CLOCKS, 0);
}

std::string PGME_JTAG_EKP_ALGORITHM::state_text(unsigned state, unsigned device_number)
{
    const STATE_ROW* row = state_row(state);
    if (row == nullptr)
        return "";
    char text[400];
    std::snprintf(text, sizeof(text), row->text, int(device_number));
    return text;
}

bool PGME_JTAG_EKP_ALGORITHM::state_allows_programming(unsigned position, bool tck_set)
{
    if (m_ekp_state == 0)
        return true;
    const STATE_ROW* row = state_row(m_ekp_state);
    if (row == nullptr)
        return false;
    pgme_post(MSG_PGME::I::JBI_MESSAGE(state_text(m_ekp_state, position + 1)));
    switch (row->goes_on)
    {
    case ALWAYS: return true;
    case WHEN_VOLATILE: return m_volatile_key;
    case WHEN_VOLATILE_WITHOUT_TCK: return m_volatile_key && !tck_set;
    case NEVER: break;
    }
    return false;
}

bool PGME_JTAG_EKP_ALGORITHM::confirm_idcode(unsigned position, VJI_OPEN* open)
{
    const bool retry = m_ekp_alg_family == PGM_EKP_ALG_FAMILY_KIRROW;
    if (read_id_code(position, true, !retry) == 1)
        return true;
    if (retry && factory_mode(open) && read_id_code(position, true, true) == 1)
        return true;
    client_ok(vji_unlock(open));
    return false;
}

bool PGME_JTAG_EKP_ALGORITHM::init(unsigned position)
{
    if (m_element == nullptr)
        PGME_INTERNAL_ERROR("m_element");
    m_status_lead_bit = false;
    m_fuse_secured = false;
    choose_family();
    const int options = cfg_get_user_ini_int_value(USER_SETTING_KEY_OPTIONS, 0);
    if (options != 0 && (unsigned(options) & USER_SETTING_VOLATILE))
        m_volatile_key = true;
    const unsigned hz = key_file().get_tck_freq();
    const bool tck_set = tck_to_be_set();

    m_chain_refused = !lock(m_instruction_codes, m_n_instruction_codes, VJI_PACK_STREAM);
    if (m_chain_refused)
    {
        unlock(true);
        return false;
    }
    VJI_OPEN* open = get_open_id(unsigned(get_id_index(position)));
    bool stop = false;
    if (!set_key_tck(tck_set ? hz : 0, stop) || stop)
        return false;
    if (!reset_device(open))
        return false;
    const bool factory_mode_check =
        pgm_family_has(DEV_FAMILY_ENUM(family_of(m_element)), PGM_FAMILY_FEATURE::KEY_FACTORY_MODE_CHECK);
    if (factory_mode_check && !(factory_mode(open) && read_id_code(position, true, true) == 1))
    {
        client_ok(vji_unlock(open));
        return false;
    }
    const bool read = m_ekp_alg_family == PGM_EKP_ALG_FAMILY_DRAVEL10GX
                          ? get_ekp_state(false, pgm_ekp_5_first_read_mask(m_volatile_key), 0)
                          : get_ekp_state(false, 0, PGM_EKP_NOTHING_EXPECTED);
    if (!read || !state_allows_programming(position, tck_set))
    {
        client_ok(vji_unlock(open));
        return false;
    }
    return factory_mode_check || confirm_idcode(position, open);
}

// ---------------------------------------------------------------- key state

bool PGME_JTAG_EKP_ALGORITHM::read_state_register(unsigned& captured, bool lead, unsigned expected)
{
    const unsigned n_bits = m_n_verify_bits + (lead ? 1 : 0);
    if (n_bits > 32)
        PGME_INTERNAL_ERROR("m_n_verify_bits <= 32");
    VJI_OPEN* open = get_open_id(unsigned(get_id_index(m_element->get_position())));
    uint8_t in[4] = {}, out[4] = {};
    const unsigned shifted = low_bits(expected, m_n_verify_bits);
    for (unsigned i = 0; i < 4; ++i)
        in[i] = uint8_t(shifted >> (8 * i));
    const bool ok = lead ? m_jtag_chain->swap_dr(n_bits, in, out, 1, open, 0)
                         : m_jtag_chain->read_dr(n_bits, out, false, 1, open, 0);
    captured = low_bits(unsigned(out[0] | out[1] << 8 | out[2] << 16 | unsigned(out[3]) << 24), n_bits);
    return ok;
}

bool PGME_JTAG_EKP_ALGORITHM::get_ekp_state(bool prepare, unsigned ignore_mask, unsigned expected)
{
    if (m_element == nullptr)
        PGME_INTERNAL_ERROR("m_element");
    const bool lead = m_status_lead_bit && expected != PGM_EKP_NOTHING_EXPECTED;
    m_status_bit_failed = false;
    VJI_OPEN* open = get_open_id(unsigned(get_id_index(m_element->get_position())));
    unsigned captured = 0;
    const bool read = (!prepare || (load_instruction(PGM_EKP_KEY_ACCESS_PREPARE, 1, nullptr) &&
                                    rti_and_delay(open, 0, PGM_EKP_ACCESS_WAIT_US))) &&
                      load_instruction(PGM_EKP_KEY_STATE, 1, nullptr) && read_state_register(captured, lead, expected);
    if (!read)
    {
        m_verify_word = RAW_READ_FAILED;
        m_ekp_state = STATE_UNDECODED;
        return false;
    }
    m_verify_word = low_bits(lead ? captured >> 1 : captured, m_n_verify_bits);
    m_ekp_state = 0;
    if (lead && (captured & 1))
    {
        m_status_bit_failed = true;
        return false;
    }
    if (m_verify_word != 0)
        decode(m_verify_word, ignore_mask, expected);
    return true;
}

void PGME_JTAG_EKP_ALGORITHM::decode(unsigned raw, unsigned ignore_mask, unsigned expected)
{
    if (m_ekp_alg_family > PGM_EKP_ALG_FAMILY_DRAVEL10GX)
        PGME_INTERNAL_ERROR("Illegal EKP algorithm");
    const PGM_EKP_DECODED decoded = pgm_ekp_decode(m_ekp_alg_family, m_volatile_key, raw, ignore_mask, expected);
    m_ekp_state = decoded.state;
    m_fuse_secured = decoded.fuse_secured;
}

void PGME_JTAG_EKP_ALGORITHM::check_28nm_20nm_device_state(unsigned& value)
{
    pgm_ekp_decode_28nm_20nm(value, m_ekp_state);
}

bool PGME_JTAG_EKP_ALGORITHM::rti_and_delay(VJI_OPEN* open, unsigned cycles, unsigned microseconds)
{
    if (cycles != 0 && !client_ok(vji_run_test_idle(open, cycles)))
        return false;
    return microseconds == 0 || client_ok(vji_delay(open, microseconds));
}

// ---------------------------------------------------------------- end

// The cable's key clock goes back whatever the run's result: a control
// left on would clock every later run at the key frequency.
bool PGME_JTAG_EKP_ALGORITHM::restore_tck_control()
{
    if (!m_tck_control_set)
        return true;
    m_tck_control_set = false;
    if (!client_ok(vji_lock_chain(m_chain, LOCK_WAIT_MS)))
        return false;
    const bool cleared = client_ok(vji_set_parameter(m_chain, "Set_TCK_Frequency_Control", 0));
    return client_ok(vji_unlock_chain(m_chain)) && cleared;
}

bool PGME_JTAG_EKP_ALGORITHM::end(unsigned position)
{
    set_active_device(position, PGME_ALL_DEVICES);
    // A chain that init's lock refused (and said why) is not read again.
    bool result = !m_chain_refused && lock(m_instruction_codes, m_n_instruction_codes, VJI_PACK_STREAM);
    if (result)
    {
        VJI_OPEN* first = first_open_id();
        if (!client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_STREAM)))
            result = false;
        else
        {
            const bool clocked = load_instruction(PGM_INSTR_BYPASS, 1, nullptr) &&
                                 client_ok(vji_run_test_idle(first, END_CLOCKS));
            const unsigned expected = n_active(PGME_ALL_DEVICES, false, false, PGME_ALL_DEVICES);
            result = read_id_code(position, false, true) == expected && clocked;
            if (!client_ok(vji_unlock(first)))
                result = false;
        }
    }
    if (!restore_tck_control())
        result = false;
    reset_flags();
    return unlock(true) && result;
}

// ---------------------------------------------------------------- progress

void PGME_JTAG_EKP_ALGORITHM::progress_indicator(void* context, unsigned bits_done)
{
    auto* algorithm = static_cast<PGME_JTAG_EKP_ALGORITHM*>(context);
    if (bits_done < g_previous_bits)
        g_previous_bits = 0;
    const unsigned step = bits_done - g_previous_bits;
    g_previous_bits = bits_done;
    if (bits_done == 0)
        algorithm->progress_indicator(0u);
    else if (step > 0)
        algorithm->progress_indicator(step);
}
