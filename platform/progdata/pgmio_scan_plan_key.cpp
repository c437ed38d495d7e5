// The scans that program a key-programming file's key
// (PGMIO_SCAN_PLAN::key_section), as the programmer's key-programming
// algorithm sends them: the kind's key steps, the key-state register read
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

namespace {

// Instruction numbers of the key steps.
constexpr PGM_INSTR_NAME KEY_PROGRAM_ENABLE = PGM_INSTR_NAME(12);
constexpr PGM_INSTR_NAME KEY_ACCESS_PREPARE = PGM_INSTR_NAME(28);
constexpr PGM_INSTR_NAME KEY_PREPARE = PGM_INSTR_NAME(30);
constexpr PGM_INSTR_NAME KEY_NON_VOLATILE = PGM_INSTR_NAME(31);
constexpr PGM_INSTR_NAME KEY_VOLATILE = PGM_INSTR_NAME(32);
constexpr PGM_INSTR_NAME KEY_STATE = PGM_INSTR_NAME(33);
constexpr PGM_INSTR_NAME SECURE_NON_VOLATILE = PGM_INSTR_NAME(34);
constexpr PGM_INSTR_NAME SECURE_VOLATILE = PGM_INSTR_NAME(35);
constexpr PGM_INSTR_NAME KEY_MODE = PGM_INSTR_NAME(37);
constexpr PGM_INSTR_NAME FUSE_PREPARE = PGM_INSTR_NAME(52);
constexpr PGM_INSTR_NAME SECURITY_FUSE_PREPARE = PGM_INSTR_NAME(53);
constexpr PGM_INSTR_NAME SECURITY_FUSE = PGM_INSTR_NAME(54);
// The file's device type asks for the exclusive-secure fuse as well (and,
// for a volatile key of kinds 2 and 4, for the key TCK).
constexpr uint32_t DEVICE_TYPE_EXCLUSIVE = 0x80;
// The waits and idle clocks of the key steps: the device's programming
// timing, as the programmer keeps it.
constexpr uint64_t KEY_ACCESS_WAIT_US = 100000;
constexpr uint64_t KEY_ACCESS_WAIT_KIND_4_US = 500;
constexpr uint64_t KEY_IO_WAIT_US = 2500;
constexpr uint64_t KEY_ENABLE_WAIT_US = 500;
constexpr uint64_t KEY_SHIFT_IDLE = 100;
constexpr uint64_t KEY_AFTER_IDLE = 1024;
constexpr unsigned KIND_5_PASSES = 264;
constexpr unsigned KIND_5_KEY_PASS = 1;
// Key-state register values: a fuse key, a volatile key; with the
// exclusive-secure fuse.
constexpr uint32_t STATE_FUSE_KEY = 10;
constexpr uint32_t STATE_VOLATILE_KEY = 1;
constexpr uint32_t STATE_FUSE_EXCLUSIVE = 14;
constexpr uint32_t STATE_VOLATILE_EXCLUSIVE = 17;
// Kind 5's register: the bits compared and their value, for a volatile and
// a fuse key, before and after the security fuse.
constexpr uint32_t KIND_5_VOLATILE_MASK = 0x680E1, KIND_5_VOLATILE = 0x1;
constexpr uint32_t KIND_5_FUSE_MASK = 0x600AE, KIND_5_FUSE = 0xA;
constexpr uint32_t KIND_5_VOLATILE_SECURED_MASK = 0x680F1, KIND_5_VOLATILE_SECURED = 0x11;
constexpr uint32_t KIND_5_FUSE_SECURED_MASK = 0x600BE, KIND_5_FUSE_SECURED = 0x1A;

struct KEY_KIND
{
    unsigned kind = 0;
    unsigned state_bits = 0;
    bool volatile_key = false;
    bool exclusive = false;
    bool status_lead = false;  // kind 4: the exclusive step's status ahead of the next state read
};

KEY_KIND key_kind(const PGM_CHAIN_ELEMENT* element)
{
    KEY_KIND kind;
    const unsigned family = unsigned(element->get_device()->get_user_family_type());
    PGM_DEVICE_INDEX::get_key_programming_kind(family, kind.kind, kind.state_bits);
    kind.volatile_key = kind.kind == 3 || element->get_volatile_key();
    kind.exclusive = (element->get_bitfield()->get_jam_device_type() & DEVICE_TYPE_EXCLUSIVE) != 0;
    kind.status_lead = kind.kind == 4 && !(family == DEV_FAMILY_HALCORV && element->get_second_key_flag());
    return kind;
}

uint64_t low_bits(unsigned bits)
{
    return (uint64_t(1) << bits) - 1;
}

// The key-state bits compared after the key, and their value: the bits
// the programmer's decoding ignores are left out (the volatile key's and,
// of kind 4, the second key's bit; and bit 0 of a kind-4 fuse key, which
// it clears when a fuse key shows).
void key_state(const KEY_KIND& kind, uint64_t& expected, uint64_t& mask)
{
    mask = low_bits(kind.state_bits) & ~uint64_t(kind.volatile_key ? 0x30 : 0x20);
    if (kind.kind == 4)
        mask &= ~uint64_t(kind.volatile_key ? 0x100 : 0x101);
    expected = kind.volatile_key ? STATE_VOLATILE_KEY : STATE_FUSE_KEY;
}

// The same after the exclusive-secure fuse: bit 0x10 now counts for a
// volatile key, and bit 0 is left out where the decoding takes either value
// (16 and 17 of a volatile key, 14 and 15 of a kind-4 fuse key).
void exclusive_state(const KEY_KIND& kind, uint64_t& expected, uint64_t& mask)
{
    mask = low_bits(kind.state_bits) & ~uint64_t(0x20);
    if (kind.kind == 4)
        mask &= ~uint64_t(0x101);
    else if (kind.volatile_key)
        mask &= ~uint64_t(1);
    expected = kind.volatile_key ? STATE_VOLATILE_EXCLUSIVE : STATE_FUSE_EXCLUSIVE;
}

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
    // Idle clocks, then a wait (either left out when 0).
    void idle_then_wait(uint64_t clocks, uint64_t microseconds)
    {
        if (clocks != 0)
            m_steps.push_back(pgmio_idle_clocks(clocks));
        if (microseconds != 0)
            m_steps.push_back(pgmio_wait(microseconds));
    }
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
    // count scans of one zero bit, each followed by its clocks and wait.
    void zero_bits(uint64_t count, uint64_t clocks, uint64_t microseconds)
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR_WORDS, {}, {}, {}, clocks};
        step.microseconds = microseconds;
        step.words = count;
        step.width = 1;
        step.ahead = ahead();
        step.behind = m_target;
        m_steps.push_back(std::move(step));
    }
    // The key state read the programmer's way (access prepared, its wait)
    // and compared under mask; lead: a status bit ahead of it must read 0.
    void state_compare(unsigned bits, uint64_t expected, uint64_t mask, bool lead = false)
    {
        instruction(KEY_ACCESS_PREPARE);
        idle_then_wait(0, KEY_ACCESS_WAIT_US);
        instruction(KEY_STATE);
        PGMIO_SCAN_STEP state{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        for (PGMIO_SCAN_BITS* scan : {&state.tdi, &state.tdo, &state.mask})
        {
            scan->append(ahead(), false);
            if (lead)
                scan->push_back(scan == &state.mask);
            scan->append_word(scan == &state.tdo ? expected : scan == &state.mask ? mask : 0, bits);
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
void kinds_1_to_4(KEY_STEPS& steps, const KEY_KIND& kind, const PGMIO_BITFIELD& data)
{
    steps.instruction(KEY_ACCESS_PREPARE);
    steps.idle_then_wait(0, kind.kind == 4 ? KEY_ACCESS_WAIT_KIND_4_US : KEY_ACCESS_WAIT_US);
    steps.instruction(PGM_INSTR_CONFIG_IO);
    steps.idle_then_wait(0, KEY_IO_WAIT_US);
    if (kind.kind <= 3)
    {
        steps.instruction(KEY_PROGRAM_ENABLE);
        steps.idle_then_wait(0, KEY_ENABLE_WAIT_US);
    }
    steps.instruction(KEY_MODE);
    steps.idle_then_wait(KEY_SHIFT_IDLE, 0);
    if (kind.volatile_key)
        steps.instruction(KEY_VOLATILE);
    else
    {
        steps.instruction(KEY_PREPARE);
        steps.instruction(KEY_NON_VOLATILE);
    }
    steps.idle_then_wait(KEY_SHIFT_IDLE, 0);
    steps.scan(data.get_key_data_base_address(), data.get_n_key_bits());
    steps.idle_then_wait(KEY_AFTER_IDLE, 0);
    uint64_t expected = 0, mask = 0;
    key_state(kind, expected, mask);
    steps.state_compare(kind.state_bits, expected, mask);
    if (kind.exclusive)
    {
        steps.instruction(kind.volatile_key ? SECURE_VOLATILE : SECURE_NON_VOLATILE);
        steps.idle_then_wait(KEY_SHIFT_IDLE, 0);
        exclusive_state(kind, expected, mask);
        steps.state_compare(kind.state_bits, expected, mask, kind.status_lead);
    }
    steps.instruction(KEY_ACCESS_PREPARE);
    steps.idle_then_wait(0, KEY_ACCESS_WAIT_US);
}

// Kind 5: key mode, access and the I/O configuration, then the volatile key
// in one scan or the fuse key in many passes (only the second carries the
// key), the key state, and the security fuse and its state when asked.
void kind_5(KEY_STEPS& steps, const KEY_KIND& kind, const PGMIO_BITFIELD& data)
{
    steps.instruction(KEY_MODE);
    steps.idle_then_wait(100, 0);
    steps.instruction(KEY_ACCESS_PREPARE);
    steps.idle_then_wait(1000, 1000);
    steps.instruction(PGM_INSTR_CONFIG_IO);
    steps.zero_bit();
    steps.idle_then_wait(100000, 10000);
    if (kind.volatile_key)
    {
        steps.instruction(KEY_VOLATILE);
        steps.idle_then_wait(2000, 1000);
        steps.scan(data.get_key_data_base_address(), data.get_n_key_bits());
        steps.idle_then_wait(1000, 100);
    }
    else
    {
        steps.instruction(FUSE_PREPARE);
        steps.idle_then_wait(100, 100);
        steps.instruction(KEY_NON_VOLATILE);
        steps.idle_then_wait(2000, 100);
        for (unsigned pass = 0; pass <= KIND_5_KEY_PASS; ++pass)
        {
            if (pass == KIND_5_KEY_PASS)
                steps.scan(data.get_key_data_base_address(), data.get_n_key_bits());
            else
                steps.zero_bit();
            steps.idle_then_wait(10000, 100);
        }
        steps.zero_bits(KIND_5_PASSES - KIND_5_KEY_PASS - 1, 10000, 100);
    }
    steps.bypass();
    steps.idle_then_wait(100, 100);
    steps.state_compare(kind.state_bits, kind.volatile_key ? KIND_5_VOLATILE : KIND_5_FUSE,
                        kind.volatile_key ? KIND_5_VOLATILE_MASK : KIND_5_FUSE_MASK);
    if (!kind.exclusive)
        return;
    steps.instruction(SECURITY_FUSE_PREPARE);
    steps.idle_then_wait(100000, 10000);
    steps.instruction(SECURITY_FUSE);
    steps.idle_then_wait(16, 10);
    steps.zero_bit();
    steps.idle_then_wait(10000, 100);
    steps.state_compare(kind.state_bits, kind.volatile_key ? KIND_5_VOLATILE_SECURED : KIND_5_FUSE_SECURED,
                        kind.volatile_key ? KIND_5_VOLATILE_SECURED_MASK : KIND_5_FUSE_SECURED_MASK);
    steps.instruction(KEY_ACCESS_PREPARE);
    steps.idle_then_wait(16, 100000);
}

// The TCK the programmer sets for the key (0: it keeps the cable's): the
// file's, for a fuse key, and for a volatile key of kinds 2 and 4 whose file
// asks for it; never for kind 5.
uint32_t key_tck(const KEY_KIND& kind, const PGMIO_BITFIELD& data)
{
    if (kind.kind == 5)
        return 0;
    if (kind.volatile_key && !((kind.kind == 2 || kind.kind == 4) && kind.exclusive))
        return 0;
    return data.get_tck_freq();
}

}  // namespace

std::string PGMIO_SCAN_PLAN::key_refusal(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    unsigned kind = 0, bits = 0;
    if (element->get_device() == nullptr ||
        !PGM_DEVICE_INDEX::get_key_programming_kind(unsigned(element->get_device()->get_user_family_type()), kind,
                                                    bits))
        return "its family takes no key";
    if (data == nullptr || data->get_n_key_bits() == 0 || data->get_key_data_base_address() == nullptr)
        return "the file holds no key";
    if (kind == 0)
        return "its key steps drive the auxiliary pins of the cable, which no JTAG player of a vector file drives";
    const KEY_KIND key = key_kind(element);
    if (key.exclusive && key.volatile_key && (kind == 1 || kind == 3))
        return "the file asks for the exclusive-secure fuse, which a volatile key of its family does not take";
    return "";
}

PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::key_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const PGMIO_BITFIELD& data = *element->get_bitfield();
    const KEY_KIND kind = key_kind(element);
    PGMIO_SCAN_SECTION section{std::string("Program the ") + (kind.volatile_key ? "volatile" : "non-volatile") +
                                   " key" + (kind.exclusive ? " and the exclusive-secure fuse" : "") + " of device " +
                                   std::to_string(target + 1) + ": " + element->get_device_name(),
                               unsigned(target + 1),
                               {}};
    section.failure_exit = PGMIO_EXIT_VERIFY_FAILURE;
    section.tck_hz = key_tck(kind, data);
    KEY_STEPS steps(chain, target, section.steps);
    if (kind.kind == 5)
        kind_5(steps, kind, data);
    else
        kinds_1_to_4(steps, kind, data);
    steps.bypass();
    return section;
}
