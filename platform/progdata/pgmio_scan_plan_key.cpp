// The scans that program a key-programming file's key
// (PGMIO_SCAN_PLAN::key_section), as the programmer's key-programming
// algorithm sends them (pgm_key_programming.h: the kinds are its
// key-programming families): the kind's key steps, the key-state register read
// back and compared with the state the steps lead to, and, when the file's
// device type asks for it, the exclusive-secure fuse (kinds 1 to 4) or the
// security fuse (kind 5), each followed by a compare of its own.
//
// A player cannot branch on what it reads, so a fuse step the programmer
// leaves out for a device that already shows the fuse is written all the
// same: a fuse programmed again stays as it was, and the compare after it
// holds either way. Kind 0 drives the cable's auxiliary pins around its
// key and fuse scans, which no JTAG player of a vector file does; its files
// are refused.
#include "pgmio_scan_plan.h"

#include "pgm_device.h"
#include "pgm_key_programming.h"

namespace {

// The steps of one device's key, the others in BYPASS.
class KEY_STEPS
{
public:
    KEY_STEPS(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target, std::vector<PGMIO_SCAN_STEP>& steps)
        : m_chain(chain), m_target(target), m_steps(steps)
    {
    }
    void instruction(PGM_INSTR_NAME name) { m_steps.push_back(pgmio_instruction_into(m_chain, m_chain[m_target], name)); }
    void bypass() { m_steps.push_back(pgmio_instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS)); }
    // A key that did not hold stops the file before its fuse is blown.
    void end_check_batch() { pgmio_end_check_batch(m_chain, m_steps); }
    // Idle clocks, then a wait (either left out when 0).
    void idle_then_wait(uint64_t clocks, uint64_t microseconds)
    {
        if (clocks != 0)
            m_steps.push_back(pgmio_idle_clocks(clocks));
        if (microseconds != 0)
            m_steps.push_back(pgmio_wait(microseconds));
    }
    void idle_then_wait(PGM_EKP_IDLE idle) { idle_then_wait(idle.clocks, idle.microseconds); }
    // The bits of the element's bytes, by reference (they outlive the plan).
    void scan(const uint8_t* bytes, uint64_t bits)
    {
        PGMIO_SCAN_STEP step = data_scan();
        step.tdi.append_bytes(bytes, bits);
        finish_scan(std::move(step));
    }
    void zero_bit()
    {
        PGMIO_SCAN_STEP step = data_scan();
        step.tdi.push_back(false);
        finish_scan(std::move(step));
    }
    // count scans of one zero bit, each followed by its idle clocks and wait.
    void zero_bits(uint64_t count, PGM_EKP_IDLE idle)
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR_WORDS, {}, {}, {}, idle.clocks};
        step.microseconds = idle.microseconds;
        step.words = count;
        step.width = 1;
        step.ahead = ahead();
        step.behind = m_target;
        m_steps.push_back(std::move(step));
    }
    // The key state read the programmer's way (access prepared, its wait)
    // and compared; lead: a status bit ahead of it must read 0.
    void state_compare(unsigned bits, PGM_EKP_COMPARE compare, bool lead = false)
    {
        instruction(PGM_EKP_KEY_ACCESS_PREPARE);
        idle_then_wait(0, PGM_EKP_ACCESS_WAIT_US);
        instruction(PGM_EKP_KEY_STATE);
        PGMIO_SCAN_STEP state{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        for (PGMIO_SCAN_BITS* scan : {&state.tdi, &state.tdo, &state.mask})
        {
            scan->append(ahead(), false);
            if (lead)
                scan->push_back(scan == &state.mask);
            scan->append_word(scan == &state.tdo ? compare.value : scan == &state.mask ? compare.mask : 0, bits);
            scan->append(m_target, false);
        }
        m_steps.push_back(std::move(state));
    }

private:
    // A data scan with the bypass bits of the devices ahead of the target.
    PGMIO_SCAN_STEP data_scan() const
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        step.tdi.append(ahead(), false);
        return step;
    }
    // ... and the bypass bits of those behind it.
    void finish_scan(PGMIO_SCAN_STEP step)
    {
        step.tdi.append(m_target, false);
        m_steps.push_back(std::move(step));
    }
    // The bypass bits of the devices nearer TDO, shifted first.
    uint64_t ahead() const { return m_chain.size() - 1 - m_target; }

    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
    size_t m_target;
    std::vector<PGMIO_SCAN_STEP>& m_steps;
};

// Kinds 1 to 4: key access prepared, the I/O configuration and key mode
// instructions, the key between its idle clocks, the key state, then the
// exclusive-secure fuse and its state when asked.
void kinds_1_to_4(KEY_STEPS& steps, const PGM_EKP_KIND& kind, const PGMIO_BITFIELD& data)
{
    steps.instruction(PGM_EKP_KEY_ACCESS_PREPARE);
    steps.idle_then_wait(0, pgm_ekp_first_access_wait_us(kind.family));
    steps.instruction(PGM_EKP_CONFIG_IO);
    steps.idle_then_wait(0, PGM_EKP_IO_WAIT_US);
    if (pgm_ekp_enables_key_program(kind.family))
    {
        steps.instruction(PGM_EKP_KEY_PROGRAM_ENABLE);
        steps.idle_then_wait(0, PGM_EKP_ENABLE_WAIT_US);
    }
    if (pgm_ekp_takes_key_mode(kind.family))
    {
        steps.instruction(PGM_EKP_KEY_MODE);
        steps.idle_then_wait(PGM_EKP_SHIFT_IDLE, 0);
    }
    for (PGM_INSTR_NAME name : pgm_ekp_key_instructions(kind.family, kind.volatile_key))
        steps.instruction(name);
    steps.idle_then_wait(PGM_EKP_SHIFT_IDLE, 0);
    steps.scan(data.get_key_data_base_address(), data.get_n_key_bits());
    steps.idle_then_wait(pgm_ekp_key_idle(kind.family), 0);
    steps.state_compare(kind.state_bits, pgm_ekp_key_compare(kind));
    if (kind.exclusive)
    {
        steps.end_check_batch();
        steps.instruction(pgm_ekp_secure_instruction(kind.volatile_key));
        steps.idle_then_wait(PGM_EKP_SHIFT_IDLE, 0);
        steps.state_compare(kind.state_bits, pgm_ekp_fuse_compare(kind), kind.status_lead);
    }
    steps.instruction(PGM_EKP_KEY_ACCESS_PREPARE);
    steps.idle_then_wait(0, PGM_EKP_ACCESS_WAIT_US);
}

// Kind 5: key mode, access and the I/O configuration, then the volatile key
// in one scan or the fuse key in many passes (only the second carries the
// key), the key state, and the security fuse and its state when asked.
void kind_5(KEY_STEPS& steps, const PGM_EKP_KIND& kind, const PGMIO_BITFIELD& data)
{
    steps.instruction(PGM_EKP_KEY_MODE);
    steps.idle_then_wait(PGM_EKP_5_AFTER_KEY_MODE);
    steps.instruction(PGM_EKP_KEY_ACCESS_PREPARE);
    steps.idle_then_wait(PGM_EKP_5_AFTER_ACCESS);
    steps.instruction(PGM_EKP_CONFIG_IO);
    steps.zero_bit();
    steps.idle_then_wait(PGM_EKP_5_AFTER_CONFIG_IO);
    if (kind.volatile_key)
    {
        steps.instruction(PGM_EKP_KEY_VOLATILE);
        steps.idle_then_wait(PGM_EKP_5_AFTER_KEY_VOLATILE);
        steps.scan(data.get_key_data_base_address(), data.get_n_key_bits());
        steps.idle_then_wait(PGM_EKP_5_AFTER_VOLATILE_KEY);
    }
    else
    {
        steps.instruction(PGM_EKP_FUSE_PREPARE);
        steps.idle_then_wait(PGM_EKP_5_AFTER_FUSE_PREPARE);
        steps.instruction(PGM_EKP_KEY_NON_VOLATILE);
        steps.idle_then_wait(PGM_EKP_5_AFTER_KEY_NON_VOLATILE);
        for (unsigned pass = 0; pass <= PGM_EKP_5_KEY_PASS; ++pass)
        {
            if (pass == PGM_EKP_5_KEY_PASS)
                steps.scan(data.get_key_data_base_address(), data.get_n_key_bits());
            else
                steps.zero_bit();
            steps.idle_then_wait(PGM_EKP_5_AFTER_PASS);
        }
        steps.zero_bits(PGM_EKP_5_PASSES - PGM_EKP_5_KEY_PASS - 1, PGM_EKP_5_AFTER_PASS);
    }
    steps.bypass();
    steps.idle_then_wait(PGM_EKP_5_AFTER_BYPASS);
    steps.state_compare(kind.state_bits, pgm_ekp_key_compare(kind));
    if (!kind.exclusive)
        return;
    steps.end_check_batch();
    steps.instruction(PGM_EKP_SECURITY_FUSE_PREPARE);
    steps.idle_then_wait(PGM_EKP_5_AFTER_SECURITY_FUSE_PREPARE);
    steps.instruction(PGM_EKP_SECURITY_FUSE);
    steps.idle_then_wait(PGM_EKP_5_AFTER_SECURITY_FUSE);
    steps.zero_bit();
    steps.idle_then_wait(PGM_EKP_5_AFTER_FUSE_BIT);
    steps.state_compare(kind.state_bits, pgm_ekp_fuse_compare(kind));
    steps.instruction(PGM_EKP_KEY_ACCESS_PREPARE);
    steps.idle_then_wait(PGM_EKP_5_AFTER_LAST_ACCESS);
}

// The TCK the programmer sets for the key (0: it keeps the cable's).
uint32_t key_tck(const PGM_EKP_KIND& kind, const PGMIO_BITFIELD& data)
{
    return pgm_ekp_sets_key_tck(kind.family, kind.volatile_key, kind.exclusive) ? data.get_tck_freq() : 0;
}

}  // namespace

std::string PGMIO_SCAN_PLAN::key_refusal(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    PGM_EKP_KIND kind;
    if (!pgm_ekp_kind_of(element, kind))
        return "its family takes no key";
    if (data == nullptr || data->get_n_key_bits() == 0 || data->get_key_data_base_address() == nullptr)
        return "the file holds no key";
    if (kind.family == PGM_EKP_ALG_FAMILY_NIMBREL)
        return "its key steps drive the auxiliary pins of the cable, which no JTAG player of a vector file drives";
    if (kind.exclusive && kind.volatile_key && kind.family != PGM_EKP_ALG_FAMILY_DRAVEL10GX &&
        !pgm_ekp_volatile_exclusive(kind.family))
        return "the file asks for the exclusive-secure fuse, which a volatile key of its family does not take";
    return "";
}

PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::key_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const PGMIO_BITFIELD& data = *element->get_bitfield();
    PGM_EKP_KIND kind;
    pgm_ekp_kind_of(element, kind);
    PGMIO_SCAN_SECTION section{std::string("Program the ") + (kind.volatile_key ? "volatile" : "non-volatile") +
                                   " key" + (kind.exclusive ? " and the exclusive-secure fuse" : "") + " of device " +
                                   std::to_string(target + 1) + ": " + element->get_device_name(),
                               unsigned(target + 1),
                               {}};
    section.failure_exit = PGMIO_EXIT_VERIFY_FAILURE;
    section.tck_hz = key_tck(kind, data);
    KEY_STEPS steps(chain, target, section.steps);
    if (kind.family == PGM_EKP_ALG_FAMILY_DRAVEL10GX)
        kind_5(steps, kind, data);
    else
        kinds_1_to_4(steps, kind, data);
    steps.bypass();
    return section;
}
