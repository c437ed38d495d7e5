#include "pgme_jtag_sram_algorithm.h"

#include "pgme_family_step.h"
#include "pgme_msgs.h"
#include "settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned LOCK_WAIT_MS = 10000;
constexpr unsigned IDLE_AFTER_ENTRY = 8192;
constexpr uint64_t LONGEST_WHOLE_SHIFT = 0x6000000;  // bits a first-generation network cable shifts at once
constexpr unsigned LOWEST_HALT_CLOCK = 20000000;     // Hz
constexpr unsigned FAMILY_LUNSTER = DEV_FAMILY_LUNSTER;
constexpr unsigned OPTION_DATA_DISABLE_COL_BITS_UPDATED = 70;  // NPCF_OB_DATA_DISABLE_COL_BITS_UPDATED
constexpr const char* FIRST_NETWORK_CABLE = "EthernetLancer";

// Flag numbers of PGME_ALG_OP_MASK used here.
constexpr unsigned FLAG_SELECTED = 1;
constexpr unsigned FLAG_PROGRAM = 4;
constexpr unsigned FLAG_BLANK_CHECK = 6;
constexpr unsigned FLAG_EXAMINE = 12;

// The progress callback of an open handle, taken out when the frame that
// holds its context ends, on every path.
struct PROGRESS_REGISTRATION
{
    VJI_OPEN* open = nullptr;
    PROGRESS_REGISTRATION() = default;
    PROGRESS_REGISTRATION(const PROGRESS_REGISTRATION&) = delete;
    PROGRESS_REGISTRATION& operator=(const PROGRESS_REGISTRATION&) = delete;
    ~PROGRESS_REGISTRATION() { remove(); }
    void remove()
    {
        if (open != nullptr)
            vji_register_progress_callback(open, nullptr, nullptr);
        open = nullptr;
    }
};

bool client_ok(VJI_ERROR code)
{
    if (code == VJI_NO_ERROR)
        return true;
    decode_error(code);
    return false;
}

const PGM_DEVICE_INFO& info_of(const PGM_CHAIN_ELEMENT* element)
{
    static const PGM_DEVICE_INFO none;
    return element->get_device() ? element->get_device()->get_device_info() : none;
}

// The stream with the Lunster pad in front: pad zeros, the stream's bits
// (N + pad of them, so the pad eats into its 32 trailing ones), then ones.
std::vector<uint8_t> padded_stream(const PGMIO_BIT_VECTOR* stream, unsigned pad, uint64_t total_bits)
{
    std::vector<uint8_t> bytes(size_t((total_bits + 7) / 8), 0);
    const uint8_t* source = stream->get_base_address();
    const uint64_t copied = stream->get_n_bits() + pad;
    for (uint64_t i = 0; i < total_bits; ++i)
    {
        bool bit = true;
        if (i < pad)
            bit = false;
        else if (i - pad < copied)
            bit = (source[(i - pad) / 8] >> ((i - pad) % 8)) & 1;
        if (bit)
            bytes[size_t(i / 8)] |= uint8_t(1u << (i % 8));
    }
    return bytes;
}

unsigned lunster_pad(const PGM_CHAIN_ELEMENT* element, unsigned position)
{
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr || device->get_user_family_type() != FAMILY_LUNSTER)
        return 0;
    const unsigned extra = unsigned(cfg_get_int_value("PGME_JTAG_PGM_EXTRA_TCK_CYCLES", 0));
    return (8 - ((extra + position) % 8)) % 8;
}

}  // namespace

PGME_JTAG_SRAM_ALGORITHM::PGME_JTAG_SRAM_ALGORITHM(PGME_PROGRAMMER* programmer, PGME_JTAG_CHAIN* jtag_chain,
                                                   VJI_CHAIN* chain)
    : PGME_JTAG_ALGORITHM(programmer, jtag_chain, chain, "SRAM", "JTAG ISP/PASSIVE SERIAL multi-device SRAM programming algorithm",
                          "1.0", false)
{
    // Every family that the device database configures over JTAG (records
    // without a family take no part).
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        const unsigned family = device->get_user_family_type();
        if (family == DEV_FAMILY_INVALID || device->get_device_info().jtag_program_initialize_microsec == 0)
            continue;
        if (family > DEV_FAMILY_GENERIC)
            PGME_INTERNAL_ERROR("family < DEV_FAMILY_MAX");
        set_family_mask(family);
    }
    reset_flags();
}

// ---------------------------------------------------------------- selection

unsigned PGME_JTAG_SRAM_ALGORITHM::n_active(unsigned mask, bool, bool, unsigned index)
{
    return PGME_FAMILY_REGISTRY::count(PGME_STEP_SRAM, PGM_JTAG, *device_chain(), mask, index);
}

void PGME_JTAG_SRAM_ALGORITHM::set_active_device(unsigned position, unsigned)
{
    const bool every = position == PGME_ALL_DEVICES;
    if (every)
        m_n_active = 0;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        const unsigned operations = PGME_FAMILY_REGISTRY::served(PGME_STEP_SRAM, PGM_JTAG, element).own;
        const PGM_DEVICE* device = element->get_device();
        if (operations == 0 || !m_family_mask->is_set(device->get_user_family_type()))
            continue;
        PGME_ALG_OP_MASK& flags = m_op_mask[element->get_position()];
        const bool selected = every || element->get_position() == position;
        const bool sdm = device->get_device_info().use_sdm;
        if (operations & PGM_OP_PROGRAM)
        {
            flags.set(0, selected);
            flags.set(FLAG_SELECTED, selected);
            flags.set(FLAG_PROGRAM, selected);
            m_n_active += every ? 1 : 0;
        }
        if ((operations & (PGM_OP_BLANK_CHECK | PGM_OP_EXAMINE)) && !sdm)
            PGME_INTERNAL_ERROR("Invalid operation");
        if (operations & PGM_OP_BLANK_CHECK)
        {
            flags.set(0, selected);
            flags.set(FLAG_BLANK_CHECK, selected);
        }
        if (operations & PGM_OP_EXAMINE)
        {
            flags.set(0, selected);
            flags.set(FLAG_EXAMINE, selected);
        }
        if (operations & (PGM_OP_VERIFY | PGM_OP_SECURITY))
            PGME_INTERNAL_ERROR("Invalid operation");
    }
    m_jtag_chain->set_padding(position);
    m_jtag_chain->set_mask(m_op_mask);
    m_active_device = position;
}

void PGME_JTAG_SRAM_ALGORITHM::reset_flags()
{
    set_active_device(PGME_ALL_DEVICES, PGME_ALL_DEVICES);
}

bool PGME_JTAG_SRAM_ALGORITHM::is_selected(unsigned position)
{
    set_active_device(position, PGME_ALL_DEVICES);
    return is_active(element_at(position));
}

PGM_CHAIN_ELEMENT* PGME_JTAG_SRAM_ALGORITHM::element_at(unsigned position) const
{
    if (position >= m_elements->size())
        PGME_INTERNAL_ERROR("position < device_chain()->size()");
    return (*m_elements)[position];
}

VJI_OPEN* PGME_JTAG_SRAM_ALGORITHM::open_of(unsigned position)
{
    return get_open_id(unsigned(get_id_index(position)));
}

bool PGME_JTAG_SRAM_ALGORITHM::read_user_code(unsigned)
{
    return false;
}

// ---------------------------------------------------------------- opening

bool PGME_JTAG_SRAM_ALGORITHM::init_chain()
{
    std::vector<unsigned> codes;
    for (const PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (!is_active(element))
            continue;
        if (codes.empty())
            for (unsigned n = 0; n < PGM_INSTR_COUNT; ++n)
            {
                const uint32_t code = element->instr(PGM_INSTR_NAME(n)).get_data_in_dword(0, 10);
                if (code != PGM_INSTR_ABSENT)
                    codes.push_back(code);
            }
        if (element->get_halt_flag() || cfg_is_on("HALT_ON_CHIP_CC", false))
            m_halt_cc = true;
    }
    const bool locked = lock(codes.data(), unsigned(codes.size()), VJI_PACK_STREAM);
    if (!locked)
        unlock(true);
    return locked;
}

bool PGME_JTAG_SRAM_ALGORITHM::unlock_chain()
{
    VJI_OPEN* first = first_open_id();
    // Both calls are made whatever the first answers.
    const bool locked = client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_STREAM));
    const bool released = client_ok(vji_unlock(first)) && locked;
    return unlock(true) && released;
}

bool PGME_JTAG_SRAM_ALGORITHM::delay_and_flush(VJI_OPEN* open, unsigned microseconds)
{
    return client_ok(vji_delay(open, microseconds)) && client_ok(vji_flush(open));
}

// A first-generation network cable cuts long scans: its limit, or the
// setting's size for a one-device chain when it gives none.
bool PGME_JTAG_SRAM_ALGORITHM::examine_cable()
{
    char name[128] = {};
    vji_print_hardware_name(m_chain, name, sizeof(name));
    const size_t letters = std::strlen(FIRST_NETWORK_CABLE);
    if (std::strncmp(name, FIRST_NETWORK_CABLE, letters) != 0 || std::strncmp(name + letters, "II", 2) == 0)
        return true;
    m_network_cable = true;
    if (!client_ok(vji_lock_chain(m_chain, LOCK_WAIT_MS)))
        return false;
    unsigned limit = 0;
    if (vji_get_parameter(m_chain, "MaxShiftLen", &limit) == VJI_NO_ERROR)
        m_shift_len_limit = limit & ~31u;
    else if (m_elements->size() == 1)
        m_shift_size_limit = unsigned(cfg_get_int_value("pgme_sram_max_shift_size", 0)) & ~31u;
    vji_unlock_chain(m_chain);
    return true;
}

// Halting the configuration controller of a flash FPGA's SRAM image needs
// a clock of at most 20 MHz; end gives the saved clock back.
bool PGME_JTAG_SRAM_ALGORITHM::lower_jtag_clock(unsigned position)
{
    if (!m_halt_cc || !element_at(position)->is_sram_quenby(nullptr))
        return true;
    if (vji_lock_chain(m_chain, LOCK_WAIT_MS) != VJI_NO_ERROR)
        return true;
    bool ok = true;
    if (vji_get_parameter(m_chain, "JtagClock", &m_saved_jtag_clock) == VJI_NO_ERROR &&
        m_saved_jtag_clock > LOWEST_HALT_CLOCK)
    {
        ok = client_ok(vji_set_parameter(m_chain, "JtagClock", LOWEST_HALT_CLOCK));
        m_clock_lowered = ok;
    }
    vji_unlock_chain(m_chain);
    return ok;
}

bool PGME_JTAG_SRAM_ALGORITHM::restore_jtag_clock(bool result)
{
    if (!m_clock_lowered || m_saved_jtag_clock == 0)
        return result;
    if (vji_lock_chain(m_chain, LOCK_WAIT_MS) != VJI_NO_ERROR)
        return result;
    if (!client_ok(vji_set_parameter(m_chain, "JtagClock", m_saved_jtag_clock)))
        result = false;
    vji_unlock_chain(m_chain);
    return result;
}

// The factory instruction's waits are best effort: their errors are
// reported and do not stop the configuration.
bool PGME_JTAG_SRAM_ALGORITHM::issue_factory_instruction()
{
    load_instruction(PGM_INSTR_FACTORY, 1, nullptr);
    VJI_OPEN* open = first_open_id();
    client_ok(vji_delay(open, 100000));
    client_ok(vji_run_test_idle(open, 100000));
    return true;
}

bool PGME_JTAG_SRAM_ALGORITHM::init(unsigned position)
{
    reset_flags();
    bool ok = examine_cable();
    ok = lower_jtag_clock(position) && ok;
    if (m_first_pass && !client_ok(vji_lock(open_of(position), LOCK_WAIT_MS, VJI_PACK_STREAM)))
        return false;
    if (!ok)
        return false;
    if (info_of(element_at(position)).need_factory_instr)
        issue_factory_instruction();
    return read_id_code(position, true, true) == 1;
}

// ---------------------------------------------------------------- configuration

unsigned PGME_JTAG_SRAM_ALGORITHM::program(unsigned, unsigned* done_bits)
{
    unsigned configured = 0;
    for (PGM_CHAIN_ELEMENT* element : *device_chain())
    {
        if (!is_selected(element->get_position()))
            continue;
        const bool twice = m_two_pass && info_of(element).fi_program_twice;
        bool ok = configure_pass(element, true, !twice, done_bits);
        if (ok && twice)
        {
            end_startup(element->get_position());
            set_data_disable_bit(element, 1);
            ok = configure_pass(element, false, true, done_bits);
            set_data_disable_bit(element, 0);
        }
        if (!ok)
            return 0;
        ++configured;
    }
    return configured;
}

bool PGME_JTAG_SRAM_ALGORITHM::configure_pass(PGM_CHAIN_ELEMENT* element, bool first, bool last, unsigned* done_bits)
{
    const unsigned position = element->get_position();
    bool ok = true;
    const std::unique_ptr<PGMIO_BIT_VECTOR> stream(PGMIO_F2P::create_concatenated_bitstream(
        element, &ok, true, true, info_of(element).jtag_configuration_prepad_bits, PGMIO_PS_X1, false, nullptr));
    pgme_post(MSG_PGME::I::JTAG_CONFIG_STARTED(int(position) + 1));
    m_first_pass = first;
    m_last_pass = last;
    if (ok && !jtag_program(stream.get(), done_bits, position))
        ok = false;
    if (m_last_pass)
        reset_flags();
    return ok;
}

void PGME_JTAG_SRAM_ALGORITHM::set_data_disable_bit(PGM_CHAIN_ELEMENT* element, uint32_t value)
{
    unsigned changed = 0;
    if (!element->modify_option_bit(OPTION_DATA_DISABLE_COL_BITS_UPDATED, value, 1, changed) || changed != 1)
        PGME_INTERNAL_ERROR("element->modify_option_bit(NPCF_OB_DATA_DISABLE_COL_BITS_UPDATED) && bits_changed == 1");
}

bool PGME_JTAG_SRAM_ALGORITHM::jtag_program(const PGMIO_BIT_VECTOR* stream, unsigned* done_bits, unsigned position)
{
    PGM_CHAIN_ELEMENT* element = element_at(position);
    const PGM_DEVICE_INFO& info = info_of(element);
    const unsigned pad = lunster_pad(element, position);
    uint64_t total = stream->get_n_bits() + 32 + pad;
    std::vector<uint8_t> padded;
    if (pad > 0)
        padded = padded_stream(stream, pad, total);
    const uint8_t* data = pad > 0 ? padded.data() : stream->get_base_address();

    set_progress_total(unsigned(total));
    if (m_programmer)
        m_programmer->set_percent_complete(0);
    PROGRESS_CONTEXT context{this, total};

    VJI_OPEN* open = nullptr;
    // The callback points into this frame: an unwind takes it out too.
    PROGRESS_REGISTRATION registration;
    bool ok = init(position) && check_for_qnby_done_bit(position, done_bits);
    if (ok)
    {
        open = open_of(position);
        progress_indicator(&context, 0);
        vji_register_progress_callback(open, &PGME_JTAG_SRAM_ALGORITHM::progress_indicator, &context);
        registration.open = open;
        ok = prepare_configuration(position, open) && enter_configuration(info, open);
    }
    // The stream is queued: it runs before the stop is polled, so that a
    // Stop while it shifts ends the run.
    if (shift_stream(data, total, position, open) && ok && client_ok(vji_flush(open)))
        ok = !(m_programmer && m_programmer->get_user_stop());
    else
        ok = false;
    if (ok && !cfg_is_on("use_clkusr_during_programming", false))
        ok = conf_done_count(position) != 0;
    if (!ok && info.issue_apf_disengage)
        load_instruction(PGM_INSTR_APF_ENGAGE, 1, nullptr);
    registration.remove();
    if (m_last_pass)
    {
        VJI_OPEN* own = open ? open : open_of(position);
        const bool released = client_ok(vji_unlock(own));
        if (!released || !ok)
        {
            unlock(true);
            ok = false;
        }
    }
    return ok;
}

// Before the configuration instruction: the APF disengage and the halt of
// the configuration controller, each flushed at once.
bool PGME_JTAG_SRAM_ALGORITHM::prepare_configuration(unsigned position, VJI_OPEN* open)
{
    const PGM_DEVICE_INFO& info = info_of(element_at(position));
    bool loaded = true;
    if (info.issue_apf_disengage)
    {
        loaded = load_instruction(PGM_INSTR_APF_DISENGAGE, 1, nullptr);
        vji_flush(open);
    }
    if (m_halt_cc && loaded)
    {
        loaded = load_instruction(PGM_INSTR_CONFIG_IO, 1, nullptr);
        vji_flush(open);
    }
    return loaded;
}

// Instruction 12, the device's initialisation wait and, for devices that
// initialise in Run-Test/Idle, 8192 idle clocks; again after the power-on
// delay of the setting when it is given.
bool PGME_JTAG_SRAM_ALGORITHM::enter_configuration(const PGM_DEVICE_INFO& info, VJI_OPEN* open)
{
    const unsigned mode = info.jtag_program_initialize_in_rti ? 1 : 2;
    auto enter = [&]() {
        return load_instruction(PGM_INSTR_ISC_PROGRAM, mode, nullptr) &&
               client_ok(vji_delay(open, info.jtag_program_initialize_microsec)) &&
               (mode != 1 || client_ok(vji_run_test_idle(open, IDLE_AFTER_ENTRY)));
    };
    if (!enter())
        return false;
    const unsigned por_delay = unsigned(cfg_get_int_value("PGME_JTAG_PGM_POR_DELAY", 0));
    if (por_delay == 0)
        return true;
    return client_ok(vji_delay(open, por_delay)) && enter();
}

// Decides the pieces (also after an earlier failure, so the too-large
// message is given) and shifts only when open is given.
bool PGME_JTAG_SRAM_ALGORITHM::shift_stream(const uint8_t* data, uint64_t n_bits, unsigned position, VJI_OPEN* open)
{
    unsigned piece = 0, separate = 0;
    // The cable refuses any scan above its own limit, so a stream longer
    // than that is cut whatever its length.
    if (m_network_cable && m_shift_len_limit > 0 && m_shift_len_limit < n_bits)
        piece = m_shift_len_limit;
    else if (n_bits > LONGEST_WHOLE_SHIFT && m_network_cable)
    {
        if (m_shift_len_limit == 0 && m_shift_size_limit == 0)
        {
            const PGM_CHAIN_ELEMENT* element = element_at(position);
            pgme_post(MSG_PGME::E::PGME_SRAM_DEVICE_TOO_LARGE(element->get_device_name(), int(position) + 1));
            return false;
        }
        if (m_shift_size_limit > 0 && m_shift_size_limit < n_bits)
            separate = m_shift_size_limit;
    }
    if (open == nullptr)
        return false;
    if (separate == 0)
        return m_jtag_chain->load_dr(unsigned(n_bits), data, 4, open, 0, piece);
    for (uint64_t start = 0; start < n_bits; start += separate)
    {
        const unsigned length = unsigned(std::min<uint64_t>(separate, n_bits - start));
        if (!m_jtag_chain->load_dr(length, data + start / 8, 4, open, 0, 0))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- CONF_DONE

bool PGME_JTAG_SRAM_ALGORITHM::status(unsigned position)
{
    return conf_done_count(position) != 0;
}

unsigned PGME_JTAG_SRAM_ALGORITHM::conf_done_count(unsigned position)
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = *device_chain();
    const bool every = position == PGME_ALL_DEVICES;
    const size_t first = every ? 0 : position;
    const size_t last = every ? chain.size() : position + 1;
    if (last > chain.size())
        PGME_INTERNAL_ERROR("position < device_chain()->size()");
    set_active_device(position, PGME_ALL_DEVICES);
    std::vector<PGM_BIT_ARRAY> captured(chain.size(), PGM_BIT_ARRAY(1));
    bool any = false;
    for (size_t i = first; i < last; ++i)
    {
        if (!is_active(chain[i]))
            continue;
        const PGM_JTAG_INFO* jtag = chain[i]->get_device()->get_jtag_info();
        if (jtag == nullptr || jtag->get_status_length() <= jtag->get_conf_done_bit())
            PGME_INTERNAL_ERROR("conf_done_bit < status_length");
        captured[i].resize(jtag->get_status_length());
        any = true;
    }
    if (!any)
        return 0;
    load_instruction(PGM_INSTR_CHECK_STATUS, 1, nullptr);
    if (every)
    {
        PGME_JTAG_CHAIN::OUT_BIT_ARRAYS arrays;
        for (PGM_BIT_ARRAY& array : captured)
            arrays.push_back(&array);
        m_jtag_chain->read_dr(arrays, false, 1, m_open_ids, 1);
    }
    else
        m_jtag_chain->read_dr(captured[position].n_bits(), captured[position].get_data(), false, 1,
                              open_of(position), 1);
    unsigned count = 0;
    for (size_t i = first; i < last; ++i)
    {
        if (!is_active(chain[i]))
            continue;
        if (!captured[i][chain[i]->get_device()->get_jtag_info()->get_conf_done_bit()])
        {
            pgme_post(MSG_PGME::E::DEVICE_CONDONE_ERROR(int(chain[i]->get_position()) + 1));
            return 0;
        }
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------- start-up and end

unsigned PGME_JTAG_SRAM_ALGORITHM::longest_startup() const
{
    unsigned clocks = 0;
    for (const PGM_CHAIN_ELEMENT* element : *m_elements)
        clocks = std::max(clocks, info_of(element).jtag_program_startup_tck);
    return clocks;
}

bool PGME_JTAG_SRAM_ALGORITHM::end_startup(unsigned position)
{
    if (!load_instruction(PGM_INSTR_STARTUP, 1, nullptr))
        return false;
    const unsigned clocks = info_of(element_at(position)).jtag_program_startup_tck;
    if (clocks > 0 && !client_ok(vji_run_test_idle(open_of(position), clocks)))
        return false;
    return read_id_code(position, false, true) == 1;
}

// Start-up of every device; failed_hard tells that the devices were closed
// already.
bool PGME_JTAG_SRAM_ALGORITHM::start_up(unsigned position, VJI_OPEN* first, bool locked, bool& failed_hard)
{
    failed_hard = false;
    if (!load_instruction(PGM_INSTR_STARTUP, 1, nullptr))
        return false;
    const unsigned clocks = longest_startup();
    const VJI_ERROR code = clocks > 0 ? vji_run_test_idle(first, clocks) : VJI_NO_ERROR;
    const unsigned active = n_active(PGME_ALL_DEVICES, false, false, PGME_ALL_DEVICES);
    if (code == VJI_NO_ERROR)
    {
        if (read_id_code(position, false, true) != active)
            return false;
        // A device clocked by its user clock raises CONF_DONE only now; one
        // that still shows it low is not configured.
        return !cfg_is_on("use_clkusr_during_programming", false) || conf_done_count(position) == active;
    }
    decode_error(code);
    if (!locked)
    {
        reset_flags();
        unlock(true);
        failed_hard = true;
    }
    return false;
}

bool PGME_JTAG_SRAM_ALGORITHM::end(unsigned position)
{
    set_active_device(position, PGME_ALL_DEVICES);
    VJI_OPEN* first = first_open_id();
    const bool locked = client_ok(vji_lock(first, LOCK_WAIT_MS, VJI_PACK_STREAM));
    bool failed_hard = false;
    const bool started = start_up(position, first, locked, failed_hard);
    if (failed_hard)
        return restore_jtag_clock(false);
    if (locked && !client_ok(vji_unlock(first)))
    {
        reset_flags();
        unlock(true);
        return restore_jtag_clock(false);
    }
    reset_flags();
    bool result = unlock(true) && started;
    if (result)
        result = reconfigure_iocsr(PGME_ALL_DEVICES) && intosc_bypass(true);
    return restore_jtag_clock(result);
}

// ---------------------------------------------------------------- progress

void PGME_JTAG_SRAM_ALGORITHM::progress_indicator(void* context, unsigned bits_done)
{
    auto* progress = static_cast<PROGRESS_CONTEXT*>(context);
    if (bits_done < progress->previous_bits)
        progress->previous_bits = 0;
    const unsigned step = bits_done - progress->previous_bits;
    progress->previous_bits = bits_done;
    if (bits_done == 0)
        progress->algorithm->progress_indicator(0u);
    else if (step > 0)
        progress->algorithm->progress_indicator(step);
}
