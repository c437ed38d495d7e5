#include "pgmio_svf.h"

#include "progdata_msgs.h"
#include "progdata_util.h"

#include <cstdio>
#include <sstream>

namespace {

// The bits of one scan in shift order (index 0 is shifted first).
using SCAN_BITS = std::vector<bool>;

// SVF writes a scan's bits as one hexadecimal number: its lowest bit is the
// first one shifted.
std::string hex_of(const SCAN_BITS& bits)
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

unsigned ir_length(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device()->get_jtag_info()->get_ir_length();
}

void append_word(SCAN_BITS& bits, uint32_t word, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        bits.push_back(((word >> i) & 1) != 0);
}

// An instruction scan with the named instruction in the devices for which
// pick is true and BYPASS in the others. The device nearest TDO comes
// first in shift order.
template <class PICK>
SCAN_BITS instruction_scan(const std::vector<PGM_CHAIN_ELEMENT*>& chain, PICK pick)
{
    SCAN_BITS bits;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const unsigned length = ir_length(*it);
        if (pick(*it))
        {
            const PGM_BIT_ARRAY& code = (*it)->instr(PGM_INSTR_NAME(pick.name));
            for (unsigned i = 0; i < length; ++i)
                bits.push_back(i < code.n_bits() && code[i]);
        }
        else
            bits.insert(bits.end(), length, true);
    }
    return bits;
}

struct PICK_ONE
{
    const PGM_CHAIN_ELEMENT* target;
    PGM_INSTR_NAME name;
    bool operator()(const PGM_CHAIN_ELEMENT* element) const { return element == target; }
};

struct PICK_IDCODE
{
    PGM_INSTR_NAME name = PGM_INSTR_IDCODE;
    bool operator()(const PGM_CHAIN_ELEMENT* element) const
    {
        return element->get_device()->get_instruction_code(PGM_INSTR_IDCODE) != PGM_INSTR_ABSENT;
    }
};

class SVF_TEXT
{
public:
    void comment(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_out << "! " << line << "\n";
        }
    }
    void line(const std::string& text) { m_out << text << ";\n"; }
    void sir(const SCAN_BITS& tdi) { line("SIR " + std::to_string(tdi.size()) + " TDI (" + hex_of(tdi) + ")"); }
    void sdr(const SCAN_BITS& tdi)
    {
        line("SDR " + std::to_string(tdi.size()) + " TDI (" + hex_of(tdi) + ")");
    }
    void sdr(const SCAN_BITS& tdi, const SCAN_BITS& tdo, const SCAN_BITS& mask)
    {
        line("SDR " + std::to_string(tdi.size()) + " TDI (" + hex_of(tdi) + ") TDO (" + hex_of(tdo) + ") MASK (" +
             hex_of(mask) + ")");
    }
    std::string str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

std::string frequency_text(unsigned hz)
{
    char text[64];
    std::snprintf(text, sizeof(text), "FREQUENCY %.2E HZ", double(hz));
    return text;
}

// IDCODE in every device that has it: 32 compared bits each, one don't-care
// bypass bit for the others.
void write_idcode_check(SVF_TEXT& svf, const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    PICK_IDCODE has_idcode;
    svf.comment("Check the JTAG ID codes");
    svf.sir(instruction_scan(chain, has_idcode));
    SCAN_BITS tdi, tdo, mask;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const PGM_JTAG_INFO* jtag = (*it)->get_device()->get_jtag_info();
        const bool compared = has_idcode(*it) && jtag->get_n_idcodes() > 0;
        const unsigned width = has_idcode(*it) ? 32 : 1;
        append_word(tdi, 0, width);
        append_word(tdo, compared ? jtag->idcode(0) : 0, width);
        append_word(mask, compared ? jtag->idcode_mask(0) : 0, width);
    }
    svf.sdr(tdi, tdo, mask);
}

// The target's configuration bits between the bypass bits of the others.
SCAN_BITS configuration_scan(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target)
{
    const PGMIO_BITFIELD* data = chain[target]->get_bitfield();
    const uint8_t* bytes = data->get_cff_base_address();
    const uint64_t count = data->get_cff_bit_count();
    SCAN_BITS bits(chain.size() - 1 - target, false);
    bits.reserve(bits.size() + count + target);
    for (uint64_t i = 0; i < count; ++i)
        bits.push_back(((bytes[i / 8] >> (i % 8)) & 1) != 0);
    bits.insert(bits.end(), target, false);
    return bits;
}

}  // namespace

PGMIO_SVF::PGMIO_SVF(int operations, bool check_idcode, unsigned tck_hz, int idle_clocks, bool quiet)
    : m_operations(unsigned(operations)), m_check_idcode(check_idcode), m_tck_hz(tck_hz),
      m_idle_clocks(idle_clocks > 0 ? unsigned(idle_clocks) : 0), m_quiet(quiet)
{
}

bool PGMIO_SVF::configures(const PGM_CHAIN_ELEMENT* element) const
{
    return (m_operations & element->get_operation_mask() & PGM_OP_PROGRAM) != 0;
}

bool PGMIO_SVF::check_chain(const std::vector<PGM_CHAIN_ELEMENT*>& chain) const
{
    PROGDATA_STATUS status(nullptr, m_quiet);
    if (chain.empty())
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "An SVF file needs a chain of at least one device");
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        const PGM_DEVICE* device = element->get_device();
        if (device == nullptr || device->get_jtag_info() == nullptr || device->get_jtag_info()->get_ir_length() == 0)
            return status.fail(PROGDATA_MSG_UNSUPPORTED, "Device " + element->get_device_name() +
                                                             " has no JTAG information for an SVF file");
        const uint32_t asked = element->get_operation_mask() & m_operations;
        const bool sram = device->get_device_info().jtag_program_initialize_microsec != 0;
        const PGMIO_BITFIELD* data = element->get_bitfield();
        if ((asked & ~PGM_OP_PROGRAM) != 0 ||
            (configures(element) && (!sram || data == nullptr || data->get_cff_bit_count() == 0)))
            return status.fail(PROGDATA_MSG_UNSUPPORTED, "An SVF file can't carry out the operations asked of device " +
                                                             element->get_device_name());
    }
    return true;
}

bool PGMIO_SVF::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>* chain, std::string text,
                                   const FIO_PATH& path)
{
    if (chain == nullptr)
        PROGDATA_INTERNAL_ERROR("chain != NULL");
    if (!check_chain(*chain))
        return false;
    SVF_TEXT svf;
    svf.comment(text);
    svf.comment("Zentrel Programmer SVF file: " + std::to_string(chain->size()) + " device(s)");
    for (size_t i = 0; i < chain->size(); ++i)
        svf.comment("Device " + std::to_string(i + 1) + ": " + (*chain)[i]->get_device_name());
    if (m_tck_hz != 0)
        svf.line(frequency_text(m_tck_hz));
    for (const char* state : {"TRST ABSENT", "ENDIR IDLE", "ENDDR IDLE", "STATE RESET", "STATE IDLE"})
        svf.line(state);
    if (m_check_idcode)
        write_idcode_check(svf, *chain);
    for (size_t i = 0; i < chain->size(); ++i)
    {
        const PGM_CHAIN_ELEMENT* element = (*chain)[i];
        if (!configures(element))
            continue;
        svf.comment("Configure device " + std::to_string(i + 1) + ": " + element->get_device_name());
        svf.sir(instruction_scan(*chain, PICK_ONE{element, PGM_INSTR_ISC_PROGRAM}));
        svf.sdr(configuration_scan(*chain, i));
        svf.line("RUNTEST " + std::to_string(m_idle_clocks) + " TCK");
        svf.sir(instruction_scan(*chain, PICK_ONE{nullptr, PGM_INSTR_BYPASS}));
    }
    const std::string out = svf.str();
    if (!progdata_write_file_atomically(std::string(path), out.data(), out.size()))
        return PROGDATA_STATUS(nullptr, m_quiet)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write SVF file " + std::string(path));
    return true;
}
