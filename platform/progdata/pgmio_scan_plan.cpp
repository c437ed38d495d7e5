#include "pgmio_scan_plan.h"

#include "progdata_msgs.h"

#include <algorithm>
#include <cctype>

namespace {

unsigned ir_length(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device()->get_jtag_info()->get_ir_length();
}

void append_word(PGMIO_SCAN_BITS& bits, uint32_t word, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        bits.push_back(((word >> i) & 1) != 0);
}

bool has_instruction(const PGM_CHAIN_ELEMENT* element, PGM_INSTR_NAME name)
{
    return element->get_device()->get_instruction_code(name) != PGM_INSTR_ABSENT;
}

// An instruction scan with the named instruction in the devices for which
// pick is true and BYPASS in the others. The device nearest TDO comes
// first in shift order.
template <class PICK>
PGMIO_SCAN_STEP instruction_scan(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_INSTR_NAME name, PICK pick)
{
    PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::IR, {}, {}, {}, 0};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const unsigned length = ir_length(*it);
        if (pick(*it))
        {
            const PGM_BIT_ARRAY& code = (*it)->instr(name);
            for (unsigned i = 0; i < length; ++i)
                step.tdi.push_back(i < code.n_bits() && code[i]);
        }
        else
            step.tdi.insert(step.tdi.end(), length, true);
    }
    return step;
}

PGMIO_SCAN_STEP instruction_into(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGM_CHAIN_ELEMENT* target,
                                 PGM_INSTR_NAME name)
{
    return instruction_scan(chain, name, [target](const PGM_CHAIN_ELEMENT* element) { return element == target; });
}

PGMIO_SCAN_STEP idle_clocks(uint64_t clocks)
{
    return PGMIO_SCAN_STEP{PGMIO_SCAN_STEP_KIND::IDLE_CLOCKS, {}, {}, {}, clocks};
}

// The target's pre-pad ones and configuration bits (the first count of
// them when count is given) between the bypass bits of the others.
PGMIO_SCAN_STEP configuration_scan(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target, bool prepadded = true,
                                   uint64_t first = UINT64_MAX)
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const PGMIO_BITFIELD* data = element->get_bitfield();
    const uint8_t* bytes = data->get_cff_base_address();
    const uint64_t count = std::min<uint64_t>(data->get_cff_bit_count(), first);
    const uint32_t prepad = prepadded ? element->get_device()->get_device_info().jtag_configuration_prepad_bits : 0;
    PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
    PGMIO_SCAN_BITS& bits = step.tdi;
    bits.reserve(chain.size() - 1 + prepad + count);
    bits.insert(bits.end(), chain.size() - 1 - target, false);
    bits.insert(bits.end(), prepad, true);
    for (uint64_t i = 0; i < count; ++i)
        bits.push_back(((bytes[i / 8] >> (i % 8)) & 1) != 0);
    bits.insert(bits.end(), target, false);
    return step;
}

std::string sentence(std::string text)
{
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

PGMIO_SCAN_PLAN::PGMIO_SCAN_PLAN(unsigned operations, bool check_idcode, unsigned idle_clocks, bool check_conf_done)
    : m_operations(operations), m_check_idcode(check_idcode), m_idle_clocks(idle_clocks),
      m_check_conf_done(check_conf_done)
{
}

std::string PGMIO_SCAN_PLAN::hex_of(const PGMIO_SCAN_BITS& bits)
{
    static const char digits[] = "0123456789ABCDEF";
    const size_t n_digits = (bits.size() + 3) / 4;
    std::string text(n_digits == 0 ? 1 : n_digits, '0');
    for (size_t digit = 0; digit < n_digits; ++digit)
    {
        unsigned value = 0;
        for (size_t bit = 0; bit < 4; ++bit)
        {
            const size_t index = digit * 4 + bit;
            if (index < bits.size() && bits[index])
                value |= 1u << bit;
        }
        text[n_digits - 1 - digit] = digits[value];
    }
    return text;
}

bool PGMIO_SCAN_PLAN::asks_flash_work(const PGM_CHAIN_ELEMENT* element)
{
    const unsigned children = element->get_n_children(PGM_POF_BLOCK_FLASH);
    if (children == 0)
        return false;
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data == nullptr || data->get_file_kind() != PGMIO_FILE_SOF)
        return true;
    for (unsigned i = 0; i < children; ++i)
        if (element->get_child_operation_mask(i) != 0)
            return true;
    return false;
}

bool PGMIO_SCAN_PLAN::configures(const PGM_CHAIN_ELEMENT* element) const
{
    return (m_operations & element->get_operation_mask() & PGM_OP_PROGRAM) != 0;
}

bool PGMIO_SCAN_PLAN::check_chain(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind,
                                  bool quiet) const
{
    PROGDATA_STATUS status(nullptr, quiet);
    if (chain.empty())
        return status.fail(PROGDATA_MSG_UNSUPPORTED, sentence(file_kind) + " needs a chain of at least one device");
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        const PGM_DEVICE* device = element->get_device();
        if (device == nullptr || device->get_jtag_info() == nullptr || device->get_jtag_info()->get_ir_length() == 0)
            return status.fail(PROGDATA_MSG_UNSUPPORTED, "Device " + element->get_device_name() +
                                                             " has no JTAG information for " + file_kind);
        const bool sram = device->get_device_info().jtag_program_initialize_microsec != 0;
        const uint32_t expressed = sram ? PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK : 0;
        const uint32_t asked = element->get_operation_mask() & m_operations;
        const PGMIO_BITFIELD* data = element->get_bitfield();
        // An element with a flash behind it (a .jic's) holds the loader
        // design, not the user's: configuring it would leave the flash as it
        // was. Only an SRAM object file (a loader's helper image) with no
        // work asked of its flashes is a configuration and nothing more.
        if (configures(element) && asks_flash_work(element))
            return status.fail(PROGDATA_MSG_UNSUPPORTED, sentence(file_kind) +
                                                             " can't program the flash behind device " +
                                                             element->get_device_name());
        if ((asked & ~expressed) != 0 ||
            (configures(element) && (data == nullptr || data->get_cff_bit_count() == 0)))
            return status.fail(PROGDATA_MSG_UNSUPPORTED, sentence(file_kind) +
                                                             " can't carry out the operations asked of device " +
                                                             element->get_device_name());
    }
    return true;
}

// IDCODE in every device that has it: 32 compared bits each, one don't-care
// bypass bit for the others.
PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::idcode_check(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    auto has_idcode = [](const PGM_CHAIN_ELEMENT* element) { return has_instruction(element, PGM_INSTR_IDCODE); };
    PGMIO_SCAN_SECTION section{"Check the JTAG ID codes", 0, {}};
    section.steps.push_back(instruction_scan(chain, PGM_INSTR_IDCODE, has_idcode));
    PGMIO_SCAN_STEP scan{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const PGM_JTAG_INFO* jtag = (*it)->get_device()->get_jtag_info();
        const bool compared = has_idcode(*it) && jtag->get_n_idcodes() > 0;
        const unsigned width = has_idcode(*it) ? 32 : 1;
        append_word(scan.tdi, 0, width);
        append_word(scan.tdo, compared ? jtag->idcode(0) : 0, width);
        append_word(scan.mask, compared ? jtag->idcode_mask(0) : 0, width);
    }
    section.steps.push_back(std::move(scan));
    return section;
}

PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::configuration(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    PGMIO_SCAN_SECTION section{"Configure device " + std::to_string(target + 1) + ": " + element->get_device_name(),
                               unsigned(target + 1),
                               {}};
    section.steps.push_back(instruction_into(chain, element, PGM_INSTR_ISC_PROGRAM));
    PGMIO_SCAN_STEP wait{PGMIO_SCAN_STEP_KIND::WAIT, {}, {}, {}, 0};
    wait.microseconds = element->get_device()->get_device_info().jtag_program_initialize_microsec;
    section.steps.push_back(wait);
    section.steps.push_back(configuration_scan(chain, target));
    section.steps.push_back(idle_clocks(m_idle_clocks));
    if (has_instruction(element, PGM_INSTR_STARTUP))
    {
        section.steps.push_back(instruction_into(chain, element, PGM_INSTR_STARTUP));
        section.steps.push_back(idle_clocks(element->get_device()->get_device_info().jtag_program_startup_tck));
    }
    add_conf_done_check(section, chain, target);
    section.steps.push_back(instruction_into(chain, nullptr, PGM_INSTR_BYPASS));
    return section;
}

PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::iocsr_reload(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    constexpr uint64_t WAIT_US = 100;
    constexpr uint64_t IDLE_BEFORE = 4096;
    constexpr uint64_t IDLE_AFTER = 1024;
    const PGM_CHAIN_ELEMENT* element = chain[target];
    PGMIO_SCAN_SECTION section{"Load the I/O configuration of device " + std::to_string(target + 1) + ": " +
                                   element->get_device_name(),
                               unsigned(target + 1),
                               {}};
    section.steps.push_back(instruction_into(chain, element, PGM_INSTR_CONFIG_IO));
    PGMIO_SCAN_STEP wait{PGMIO_SCAN_STEP_KIND::WAIT, {}, {}, {}, 0};
    wait.microseconds = WAIT_US;
    section.steps.push_back(wait);
    section.steps.push_back(idle_clocks(IDLE_BEFORE));
    section.steps.push_back(configuration_scan(chain, target, false, element->get_iocsr_size()));
    section.steps.push_back(instruction_into(chain, nullptr, PGM_INSTR_BYPASS));
    section.steps.push_back(idle_clocks(IDLE_AFTER));
    return section;
}

// The status capture of the target between the bypass bits of the others;
// only its CONF_DONE cell is compared, and it must be high.
void PGMIO_SCAN_PLAN::add_conf_done_check(PGMIO_SCAN_SECTION& section, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                          size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const PGM_JTAG_INFO* jtag = element->get_device()->get_jtag_info();
    if (!m_check_conf_done || !has_instruction(element, PGM_INSTR_CHECK_STATUS) || jtag->get_conf_done_bit() >= jtag->get_status_length())
        return;
    section.steps.push_back(instruction_into(chain, element, PGM_INSTR_CHECK_STATUS));
    PGMIO_SCAN_STEP scan{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
    const size_t ahead = chain.size() - 1 - target;
    const size_t length = ahead + jtag->get_status_length() + target;
    scan.tdi.assign(length, false);
    scan.tdo.assign(length, false);
    scan.mask.assign(length, false);
    scan.tdo[ahead + jtag->get_conf_done_bit()] = true;
    scan.mask[ahead + jtag->get_conf_done_bit()] = true;
    scan.conf_done_check = true;
    section.steps.push_back(std::move(scan));
}

bool PGMIO_SCAN_PLAN::build(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind, bool quiet)
{
    m_sections.clear();
    if (!check_chain(chain, file_kind, quiet))
        return false;
    if (m_check_idcode)
        m_sections.push_back(idcode_check(chain));
    for (size_t i = 0; i < chain.size(); ++i)
        if (configures(chain[i]))
        {
            m_sections.push_back(configuration(chain, i));
            if (m_reload_iocsr && chain[i]->get_iocsr_size() != 0 && has_instruction(chain[i], PGM_INSTR_CONFIG_IO))
                m_sections.push_back(iocsr_reload(chain, i));
        }
    return true;
}
