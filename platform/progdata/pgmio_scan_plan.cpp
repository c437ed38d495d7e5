#include "pgmio_scan_plan.h"

#include "progdata_msgs.h"
#include "pgm_device.h"
#include "pgm_jtag_bsr.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

namespace {

// Eight bytes from at on as a little-endian number; bytes past size read 0.
uint64_t load_word(const uint8_t* bytes, uint64_t size, uint64_t at)
{
    uint64_t word = 0;
    if (at + 8 <= size)
    {
        std::memcpy(&word, bytes + at, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        return word;
    }
    for (uint64_t i = at; i < size && i < at + 8; ++i)
        word |= uint64_t(bytes[i]) << (8 * (i - at));
    return word;
}

// count bits (up to 64) of bytes from bit first on.
uint64_t bits_from(const uint8_t* bytes, uint64_t size, uint64_t first, unsigned count)
{
    const uint64_t at = first / 8;
    const unsigned shift = unsigned(first % 8);
    uint64_t word = load_word(bytes, size, at) >> shift;
    if (shift != 0 && count > 64 - shift)
        word |= load_word(bytes, size, at + 8) << (64 - shift);
    return count >= 64 ? word : word & ((uint64_t(1) << count) - 1);
}

}  // namespace

void PGMIO_SCAN_BITS::add_piece(uint64_t count, const uint8_t* bytes, uint64_t first)
{
    if (count == 0)
        return;
    PIECE* last = m_pieces.empty() ? nullptr : &m_pieces.back();
    if (bytes == nullptr && last != nullptr && last->bytes == nullptr && last->first + last->count == first)
        last->count += count;
    else
        m_pieces.push_back({m_size, count, bytes, first});
    m_size += count;
}

void PGMIO_SCAN_BITS::append_word(uint64_t word, unsigned count)
{
    if (count == 0)
        return;
    if (count < 64)
        word &= (uint64_t(1) << count) - 1;
    const uint64_t first = m_own_bits;
    m_own.resize((m_own_bits + count + 7) / 8, 0);
    for (unsigned done = 0; done < count;)
    {
        const uint64_t bit = m_own_bits;
        const unsigned take = std::min(count - done, 8 - unsigned(bit % 8));
        m_own[bit / 8] |= uint8_t(((word >> done) & ((1u << take) - 1)) << (bit % 8));
        m_own_bits += take;
        done += take;
    }
    add_piece(count, nullptr, first);
}

void PGMIO_SCAN_BITS::append(uint64_t count, bool value)
{
    for (; count >= 64; count -= 64)
        append_word(value ? ~uint64_t(0) : 0, 64);
    append_word(value ? ~uint64_t(0) : 0, unsigned(count));
}

void PGMIO_SCAN_BITS::append(const PGMIO_SCAN_BITS& bits)
{
    for (uint64_t at = 0; at < bits.size(); at += 64)
        append_word(bits.word_at(at), unsigned(std::min<uint64_t>(64, bits.size() - at)));
}

void PGMIO_SCAN_BITS::append_bytes(const uint8_t* bytes, uint64_t count)
{
    add_piece(count, bytes, 0);
}

void PGMIO_SCAN_BITS::set(uint64_t index, bool value)
{
    const PIECE* piece = piece_at(index);
    if (piece == nullptr || piece->bytes != nullptr)
        PROGDATA_INTERNAL_ERROR("index < size() of the scan's own bits");
    const uint64_t bit = piece->first + (index - piece->start);
    const uint8_t flag = uint8_t(1u << (bit % 8));
    m_own[bit / 8] = uint8_t(value ? m_own[bit / 8] | flag : m_own[bit / 8] & ~flag);
}

const PGMIO_SCAN_BITS::PIECE* PGMIO_SCAN_BITS::piece_at(uint64_t index) const
{
    if (index >= m_size)
        return nullptr;
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), index,
                                        [](uint64_t at, const PIECE& piece) { return at < piece.start; });
    return &*(after - 1);
}

uint64_t PGMIO_SCAN_BITS::piece_bits(const PIECE& piece, uint64_t at, unsigned count) const
{
    if (piece.bytes == nullptr)
        return bits_from(m_own.data(), m_own.size(), piece.first + at, count);
    return bits_from(piece.bytes, (piece.count + 7) / 8, at, count);
}

uint64_t PGMIO_SCAN_BITS::word_at(uint64_t index) const
{
    size_t piece = m_pieces.size();
    return word_from(index, piece);
}

uint64_t PGMIO_SCAN_BITS::word_from(uint64_t index, size_t& piece) const
{
    if (index >= m_size)
        return 0;
    piece = std::min(piece, m_pieces.size() - 1);
    while (m_pieces[piece].start > index)
        --piece;
    uint64_t word = 0;
    unsigned got = 0;
    for (size_t p = piece; got < 64 && p < m_pieces.size(); ++p)
    {
        const uint64_t at = index + got - m_pieces[p].start;
        const unsigned take = unsigned(std::min<uint64_t>(64 - got, m_pieces[p].count - at));
        word |= piece_bits(m_pieces[p], at, take) << got;
        got += take;
    }
    return word;
}

PGMIO_SCAN_STEP pgmio_word_scan(const PGMIO_SCAN_STEP& step, uint64_t n)
{
    PGMIO_SCAN_STEP scan{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
    const uint64_t at = n * step.width;
    scan.tdi.append(step.ahead, false);
    scan.tdi.append_word(step.tdi.empty() ? 0 : step.tdi.word_at(at), step.width);
    scan.tdi.append(step.behind, false);
    if (step.tdo.empty())
        return scan;
    for (PGMIO_SCAN_BITS* bits : {&scan.tdo, &scan.mask})
    {
        const PGMIO_SCAN_BITS& from = bits == &scan.tdo ? step.tdo : step.mask;
        bits->append(step.ahead, false);
        bits->append_word(from.word_at(at), step.width);
        bits->append(step.behind, false);
    }
    return scan;
}

void pgmio_end_check_batch(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::vector<PGMIO_SCAN_STEP>& steps)
{
    steps.push_back(pgmio_instruction_into(chain, nullptr, PGM_INSTR_BYPASS));
    PGMIO_SCAN_STEP bypass{PGMIO_SCAN_STEP_KIND::DR_WORDS, {}, {}, {}, 0};
    bypass.words = PGMIO_PLAYER_CHECK_BATCH - 1;
    bypass.width = 1;
    for (PGMIO_SCAN_BITS* bits : {&bypass.tdo, &bypass.mask})
        bits->append(bypass.words, false);
    steps.push_back(std::move(bypass));
}

namespace {

unsigned ir_length(const PGM_CHAIN_ELEMENT* element)
{
    return element->get_device()->get_jtag_info()->get_ir_length();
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
            step.tdi.append(length, true);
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
    bits.append(chain.size() - 1 - target, false);
    bits.append(prepad, true);
    bits.append_bytes(bytes, count);
    bits.append(target, false);
    return step;
}

}  // namespace

PGMIO_SCAN_STEP pgmio_instruction_into(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGM_CHAIN_ELEMENT* target,
                                       PGM_INSTR_NAME name)
{
    return instruction_into(chain, target, name);
}

PGMIO_SCAN_STEP pgmio_idle_clocks(uint64_t clocks)
{
    return idle_clocks(clocks);
}

PGMIO_SCAN_STEP pgmio_wait(uint64_t microseconds)
{
    PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::WAIT, {}, {}, {}, 0};
    step.microseconds = microseconds;
    return step;
}

namespace {

// What a vector file does to a flash CPLD, and what of it needs the file's data.
constexpr uint32_t CPLD_OPERATIONS = PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK;
constexpr uint32_t CPLD_WRITES = PGM_OP_PROGRAM | PGM_OP_VERIFY;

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
    std::string text;
    bits.hex_digits([&text](const char* digits, size_t count) { text.append(digits, count); });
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
        const uint32_t asked = element->get_operation_mask() & m_operations;
        if (element->is_ekp(false))
        {
            const std::string refusal = key_refusal(element);
            if (!refusal.empty() || (asked & ~PGM_OP_PROGRAM) != 0)
                return status.fail(PROGDATA_MSG_UNSUPPORTED,
                                   sentence(file_kind) + " can't program the key of device " +
                                       element->get_device_name() +
                                       ": " + (refusal.empty() ? std::string("a key is programmed, not verified or blank-checked") : refusal));
            continue;
        }
        if (is_loader_flash(element))
        {
            const std::string refusal = sfl_refusal(element);
            if (!refusal.empty() || (asked & ~CPLD_OPERATIONS) != 0)
                return status.fail(PROGDATA_MSG_UNSUPPORTED,
                                   sentence(file_kind) + " can't program the flash behind device " +
                                       element->get_device_name() + ": " +
                                       (refusal.empty() ? std::string("only Program, Verify and Blank Check are written") : refusal));
            continue;
        }
        if (is_flash_cpld(element) || is_tallow(element) || is_rendal(element))
        {
            if ((asked & ~CPLD_OPERATIONS) != 0 || ((asked & CPLD_WRITES) != 0 && element->get_bitfield() == nullptr))
                return status.fail(PROGDATA_MSG_UNSUPPORTED, sentence(file_kind) +
                                                                 " can't carry out the operations asked of device " +
                                                                 element->get_device_name());
            const std::string refusal = is_rendal(element) && asked != 0 ? rendal_refusal(element) : "";
            if (!refusal.empty())
                return status.fail(PROGDATA_MSG_UNSUPPORTED, sentence(file_kind) + " can't program device " +
                                                                 element->get_device_name() + ": " + refusal);
            continue;
        }
        const bool sram = device->get_device_info().jtag_program_initialize_microsec != 0;
        const uint32_t expressed = sram ? PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK : 0;
        const PGMIO_BITFIELD* data = element->get_bitfield();
        // An element with a flash behind it (a parallel flash loader's
        // .pof) holds the loader design, not the user's: configuring it would leave the flash as it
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
        scan.tdi.append_word(0, width);
        scan.tdo.append_word(compared ? jtag->idcode(0) : 0, width);
        scan.mask.append_word(compared ? jtag->idcode_mask(0) : 0, width);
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
    scan.tdi.append(length, false);
    scan.tdo.append(length, false);
    scan.mask.append(length, false);
    scan.tdo.set(ahead + jtag->get_conf_done_bit(), true);
    scan.mask.set(ahead + jtag->get_conf_done_bit(), true);
    scan.conf_done_check = true;
    section.steps.push_back(std::move(scan));
}

// ------------------------------------------------------------ flash CPLDs

namespace {

// The times the in-system programming of a Brelk II/V flash CPLD keeps:
// after ISP entry and exit, a sector erase, each programmed word.
constexpr uint64_t CPLD_ISP_WAIT_US = 1000;
constexpr uint64_t CPLD_ERASE_WAIT_US = 500000;
constexpr uint64_t CPLD_WORD_WAIT_US = 100;
constexpr uint16_t ERASED_WORD = 0xFFFF;

// The flash constants of a flash CPLD's device; null for other devices.
const PGMIO_FLASH_CONSTANTS* cpld_flash(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr || !device->is_flash_cpld())
        return nullptr;
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf());
    return pcf != nullptr && !pcf->empty() ? pcf->front().get_flash_constants() : nullptr;
}

unsigned cfm_words(const PGM_CHAIN_ELEMENT* element)
{
    const auto* pcf = PGM_PCF_CONTAINER::get_pcf_file_info(element->get_device()->get_pcf());
    return unsigned(pcf->front().get_device_bit_count() / 16);
}

// Word n of the image's configuration or user flash, low byte first; a
// word past the image's end is erased.
uint16_t image_word(const PGM_CHAIN_ELEMENT* element, unsigned n, bool user_flash)
{
    const PGMIO_BITFIELD* image = element->get_bitfield();
    if (image == nullptr)
        return ERASED_WORD;
    const uint8_t* base = user_flash ? image->get_unvm_base_address() : image->get_cff_base_address();
    const uint64_t bits = user_flash ? image->get_unvm_bit_count() : image->get_cff_bit_count();
    if (base == nullptr || (uint64_t(n) + 1) * 16 > bits)
        return ERASED_WORD;
    return uint16_t(base[size_t(n) * 2] | base[size_t(n) * 2 + 1] << 8);
}

// The scans of one flash CPLD between the bypass bits of the others. Its
// registers take and give their most significant bit first.
class CPLD_SCANS
{
public:
    CPLD_SCANS(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target, PGMIO_SCAN_SECTION& section)
        : m_chain(chain), m_target(target), m_element(chain[target]), m_flash(*cpld_flash(chain[target])),
          m_steps(section.steps)
    {
    }

    void instruction(PGM_INSTR_NAME name) { m_steps.push_back(instruction_into(m_chain, m_element, name)); }
    // ISP entry holds the pins as the boundary-scan cells were last
    // preloaded: every cell's bits are preloaded high first, as a device
    // whose register does not clamp is given them.
    void enter_isp()
    {
        const PGM_JTAG_BSR* bsr = m_element->get_device()->get_jtag_bsr();
        if (bsr != nullptr && !bsr->use_isp_clamp() && bsr->n_bsr_cells() != 0)
        {
            instruction(PGM_INSTR_SAMPLE_PRELOAD);
            PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
            step.tdi.append(m_chain.size() - 1 - m_target, false);
            step.tdi.append(uint64_t(PGM_JTAG_BSR::BITS_PER_CELL) * bsr->n_bsr_cells(), true);
            step.tdi.append(m_target, false);
            m_steps.push_back(std::move(step));
            m_steps.push_back(instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS));
        }
        instruction(PGM_INSTR_ISC_ENABLE);
        wait(CPLD_ISP_WAIT_US);
    }
    void wait(uint64_t microseconds)
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::WAIT, {}, {}, {}, 0};
        step.microseconds = microseconds;
        m_steps.push_back(step);
    }
    void address(uint32_t word_address)
    {
        instruction(PGM_INSTR_ISC_ADDRESS_SHIFT);
        m_steps.push_back(data_scan(word_address, m_flash.address_bits, nullptr));
    }
    // The words from the flash's start on, each one programmed and waited for.
    template <class WORD>
    void program(uint32_t start, unsigned count, WORD word)
    {
        address(start);
        instruction(PGM_INSTR_ISC_PROGRAM);
        for (unsigned n = 0; n < count; ++n)
        {
            m_steps.push_back(data_scan(word(n), 16, nullptr));
            wait(CPLD_WORD_WAIT_US);
        }
    }
    // The words from start on read and compared with what word gives.
    template <class WORD>
    void read(uint32_t start, unsigned count, WORD word)
    {
        address(start);
        instruction(PGM_INSTR_ISC_READ);
        for (unsigned n = 0; n < count; ++n)
        {
            const uint32_t expected = word(n);
            m_steps.push_back(data_scan(0, 16, &expected));
        }
    }
    // A sector erase, confirmed by its first word reading erased (a part
    // still erasing reads low).
    void erase(uint32_t start)
    {
        address(start);
        instruction(PGM_INSTR_ERASE);
        wait(CPLD_ERASE_WAIT_US);
        read(start, 1, [](unsigned) { return ERASED_WORD; });
    }
    void leave_isp()
    {
        read(0, 1, [](unsigned) { return ERASED_WORD; });
        m_steps.back().tdo = {};
        m_steps.back().mask = {};
        instruction(PGM_INSTR_ISC_DISABLE);
        wait(CPLD_ISP_WAIT_US);
        m_steps.push_back(instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS));
    }

    uint32_t ufm_start() const { return m_flash.ufm_start; }
    uint32_t ufm_second_sector() const { return m_flash.ufm_start + (m_flash.ufm_bits / 16 + 1) / 2; }
    unsigned ufm_words() const { return m_flash.ufm_bits / 16; }
    // Configuration word n as the device holds it: the image's, with the
    // done bit and the security bits of the first four words unprogrammed
    // (1) or, done, with the done bit programmed (0).
    uint16_t cfm_word(unsigned n, bool done) const
    {
        uint16_t word = image_word(m_element, n, false);
        const auto set = [&](unsigned position, bool programmed) {
            if (position / 16 == n)
                word = programmed ? uint16_t(word & ~(1u << position % 16)) : uint16_t(word | 1u << position % 16);
        };
        if (n < 4)
        {
            set(m_flash.security_bits[0], false);
            set(m_flash.security_bits[1], false);
            set(m_flash.done_bit, done);
        }
        return word;
    }

private:
    // value's low width bits, the most significant shifted first; compared
    // with expected's when it is given.
    PGMIO_SCAN_STEP data_scan(uint32_t value, unsigned width, const uint32_t* expected) const
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        const size_t ahead = m_chain.size() - 1 - m_target;
        step.tdi.append(ahead, false);
        for (unsigned i = width; i-- > 0;)
            step.tdi.push_back(((value >> i) & 1) != 0);
        step.tdi.append(m_target, false);
        if (expected == nullptr)
            return step;
        step.tdo.append(ahead, false);
        step.mask.append(ahead, false);
        for (unsigned i = width; i-- > 0;)
        {
            step.tdo.push_back(((*expected >> i) & 1) != 0);
            step.mask.push_back(true);
        }
        step.tdo.append(m_target, false);
        step.mask.append(m_target, false);
        return step;
    }

    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
    size_t m_target;
    const PGM_CHAIN_ELEMENT* m_element;
    const PGMIO_FLASH_CONSTANTS& m_flash;
    std::vector<PGMIO_SCAN_STEP>& m_steps;
};

}  // namespace

bool PGMIO_SCAN_PLAN::is_flash_cpld(const PGM_CHAIN_ELEMENT* element)
{
    return cpld_flash(element) != nullptr;
}

namespace {

// The section of a non-volatile device's run, named after what it does
// first: Program, Verify or Blank-check.
PGMIO_SCAN_SECTION flash_section(const PGM_CHAIN_ELEMENT* element, size_t target, uint32_t asked)
{
    const bool program = (asked & PGM_OP_PROGRAM) != 0;
    PGMIO_SCAN_SECTION section{std::string(program ? "Program" : (asked & PGM_OP_VERIFY) != 0 ? "Verify" : "Blank-check") +
                                   " device " + std::to_string(target + 1) + ": " + element->get_device_name(),
                               unsigned(target + 1),
                               {}};
    section.failure_exit = PGMIO_EXIT_VERIFY_FAILURE;
    return section;
}

}  // namespace

// In ISP mode: Program erases the three sectors (a blank check then reads
// every word erased, as the programmer's Program with blank check does),
// programs both flashes and verifies them, then programs the done bit and
// reads the first four words back; Verify alone expects the done bit
// programmed. ISP mode is left with a read of word 0.
PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::cpld_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const uint32_t asked = element->get_operation_mask() & m_operations;
    const bool program = (asked & PGM_OP_PROGRAM) != 0;
    PGMIO_SCAN_SECTION section = flash_section(element, target, asked);
    CPLD_SCANS scans(chain, target, section);
    const unsigned words = cfm_words(element);
    const auto erased = [](unsigned) { return ERASED_WORD; };
    const auto user_word = [element](unsigned n) { return image_word(element, n, true); };
    scans.enter_isp();
    if (program)
        for (const uint32_t sector : {scans.ufm_second_sector(), scans.ufm_start(), uint32_t(0)})
            scans.erase(sector);
    if ((asked & PGM_OP_BLANK_CHECK) != 0)
    {
        scans.read(0, words, erased);
        scans.read(scans.ufm_start(), scans.ufm_words(), erased);
    }
    if (program)
    {
        scans.program(0, words, [element](unsigned n) { return image_word(element, n, false); });
        scans.program(scans.ufm_start(), scans.ufm_words(), user_word);
    }
    if ((asked & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)
    {
        scans.read(0, words, [&scans, program](unsigned n) { return scans.cfm_word(n, !program); });
        scans.read(scans.ufm_start(), scans.ufm_words(), user_word);
    }
    if (program)
    {
        scans.program(0, 4, [&scans](unsigned n) { return scans.cfm_word(n, true); });
        scans.read(0, 4, [&scans](unsigned n) { return scans.cfm_word(n, true); });
    }
    scans.leave_isp();
    return section;
}

// ------------------------------------------------------- Tallow devices

namespace {

// The times the in-system programming of a Tallow device keeps: after ISP
// entry and exit, a block erase (twice what the part takes; the status
// read after it fails the file when the erase still runs) and each word.
constexpr uint64_t TALLOW_ENTER_US = 1000;
constexpr uint64_t TALLOW_LEAVE_US = 100000;
constexpr uint64_t TALLOW_ERASE_US = 1000000;
constexpr uint64_t TALLOW_WORD_US = 200;
// An erase or a word starts after three idle clocks following its update.
constexpr uint64_t TALLOW_START_CLOCKS = 3;
constexpr unsigned TALLOW_ADDRESS_BITS = 23;
constexpr unsigned TALLOW_READ_BITS = 18;  // busy, ready, then the word
constexpr uint32_t TALLOW_CONTROL_WORD = 0x8000;
constexpr unsigned TALLOW_DONE_BIT = 13;
// A hosted core's virtual instructions: node 1's bit over the code.
constexpr unsigned TALLOW_VIRTUAL_BITS = 11;
constexpr uint32_t TALLOW_NODE_INSTRUCTION = 0x400;
// ISP modes of the enter-ISP register's update.
constexpr unsigned TALLOW_MODE_ERASE = 1;
constexpr unsigned TALLOW_MODE_PROGRAM = 2;
// The status of a device that is ready and not busy: bit 1 set, bit 0 clear.
constexpr uint32_t TALLOW_READY = 0x2;

const PGMIO_PCF_FILE_INFO* tallow_info(const PGM_CHAIN_ELEMENT* element)
{
    const auto* list = PGM_PCF_CONTAINER::get_pcf_file_info(element->get_device()->get_pcf());
    return list != nullptr && !list->empty() && !list->front().get_tallow_constants_list().empty() ? &list->front()
                                                                                                     : nullptr;
}

// The word ranges of the device's blocks, [start, end), as the file's
// first record lays them out.
std::vector<std::pair<uint32_t, uint32_t>> tallow_blocks(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_PCF_FILE_INFO& info = *tallow_info(element);
    const std::vector<uint32_t>& starts = info.get_tallow_constants_list().front().block_start;
    const uint32_t words = uint32_t(info.get_device_bit_count() / 16);
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (size_t b = 0; b < starts.size() && starts[b] < words; ++b)
        blocks.emplace_back(starts[b], b + 1 < starts.size() ? std::min(starts[b + 1], words) : words);
    return blocks;
}

// The image's bytes and their count (an erased device's past them).
const uint8_t* tallow_image(const PGM_CHAIN_ELEMENT* element, uint64_t& bytes)
{
    const PGMIO_BITFIELD* image = element->get_bitfield();
    const PGMIO_SECTION* section = image != nullptr ? image->get_section(0) : nullptr;
    bytes = section != nullptr ? section->data.n_bytes() : 0;
    return section != nullptr ? section->data.get_data() : nullptr;
}

// The scans of one Tallow device between the bypass bits of the others.
// Its registers take and give bit 0 first.
class TALLOW_SCANS
{
public:
    TALLOW_SCANS(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target, PGMIO_SCAN_SECTION& section)
        : m_chain(chain), m_target(target), m_element(chain[target]), m_steps(section.steps),
          m_hosted(chain[target]->get_device()->is_soln_tallow())
    {
        m_image = tallow_image(m_element, m_image_bytes);
    }

    // A hosted core's instructions travel as virtual instructions: the
    // code with the node bit through USER1, then USER0 for its register.
    void instruction(PGM_INSTR_NAME name)
    {
        if (!m_hosted || name == PGM_INSTR_BYPASS)
            return m_steps.push_back(instruction_into(m_chain, m_element, name));
        m_steps.push_back(instruction_into(m_chain, m_element, PGM_INSTR_USER1));
        data(m_element->get_device()->get_instruction_code(name) | TALLOW_NODE_INSTRUCTION, TALLOW_VIRTUAL_BITS);
        m_steps.push_back(instruction_into(m_chain, m_element, PGM_INSTR_USER0));
    }
    void wait(uint64_t microseconds, uint64_t clocks = 0)
    {
        if (clocks != 0)
            m_steps.push_back(idle_clocks(clocks));
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::WAIT, {}, {}, {}, 0};
        step.microseconds = microseconds;
        m_steps.push_back(step);
    }
    // Mode 3 (reading) is what the instruction alone sets; the others are
    // shifted in and must show the ready bit. A hosted core works in mode
    // 2 throughout.
    void enter_isp(unsigned mode)
    {
        mode = m_hosted ? TALLOW_MODE_PROGRAM : mode;
        instruction(PGM_INSTR_ISC_ENABLE);
        if (mode == TALLOW_MODE_ERASE || mode == TALLOW_MODE_PROGRAM)
            data(mode, 2, TALLOW_READY, 0x2, PGMIO_EXIT_PROGRAMMING_FAILURE);
        wait(TALLOW_ENTER_US, 2);
    }
    void leave_isp()
    {
        instruction(PGM_INSTR_ISC_DISABLE);
        wait(TALLOW_LEAVE_US);
        m_steps.push_back(instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS));
    }
    void address(uint32_t word_address)
    {
        instruction(PGM_INSTR_ISC_ADDRESS_SHIFT);
        data(word_address, TALLOW_ADDRESS_BITS, TALLOW_READY, 0x2, PGMIO_EXIT_PROGRAMMING_FAILURE);
    }
    // The block erased, then its status read: ready, not busy and no error.
    // The read leaves an erase of word 0 latched, which the next
    // instruction drops before any idle clock starts it.
    // A hosted core takes an erase only after the erase set-up, which ISP
    // entry clears: each of its erases is set up, and ISP mode left and
    // entered again after it.
    void erase(uint32_t start)
    {
        if (m_hosted)
        {
            instruction(PGM_INSTR_ERASE_SETUP);
            data(1, 2);
        }
        instruction(PGM_INSTR_ERASE);
        data(start, TALLOW_ADDRESS_BITS);
        wait(TALLOW_ERASE_US, TALLOW_START_CLOCKS);
        data(0, TALLOW_ADDRESS_BITS, TALLOW_READY, 0x3, PGMIO_EXIT_PROGRAMMING_FAILURE);
        if (m_hosted)
        {
            leave_isp();
            enter_isp(TALLOW_MODE_PROGRAM);
        }
    }
    // A hosted core programs only a block opened for it: ISP entered again
    // and the block's start shifted under the erase instruction without
    // the idle clocks that would erase it.
    void open_block(uint32_t start)
    {
        if (!m_hosted)
            return;
        enter_isp(TALLOW_MODE_PROGRAM);
        instruction(PGM_INSTR_ERASE);
        data(start, TALLOW_ADDRESS_BITS);
    }
    // The words from start to end as the device holds them after
    // programming (the image's; erased past its end).
    bool holds_data(uint32_t start, uint32_t end) const
    {
        for (uint64_t byte = uint64_t(start) * 2; byte < uint64_t(end) * 2 && byte < m_image_bytes; ++byte)
            if (m_image[byte] != 0xFF)
                return true;
        return false;
    }
    uint32_t image_end(uint32_t end) const { return uint32_t(std::min<uint64_t>(end, m_image_bytes / 2)); }
    uint16_t word(uint32_t address) const
    {
        const uint64_t at = uint64_t(address) * 2;
        return at + 1 < m_image_bytes ? uint16_t(m_image[at] | m_image[at + 1] << 8) : 0xFFFF;
    }
    // The image's words from start to end programmed, the address stepping.
    void program(uint32_t start, uint32_t end, uint32_t block_start)
    {
        open_block(block_start);
        address(start);
        instruction(PGM_INSTR_ISC_PROGRAM);
        PGMIO_SCAN_STEP step = words_step(end - start, 16, PGMIO_EXIT_PROGRAMMING_FAILURE);
        step.tdi.append_bytes(m_image + size_t(start) * 2, uint64_t(end - start) * 16);
        step.clocks = TALLOW_START_CLOCKS;
        step.microseconds = TALLOW_WORD_US;
        m_steps.push_back(std::move(step));
    }
    // The words from start to end read and compared with value(address).
    template <class VALUE>
    void read(uint32_t start, uint32_t end, int failure_exit, VALUE value)
    {
        address(start);
        instruction(PGM_INSTR_ISC_READ);
        PGMIO_SCAN_STEP step = words_step(end - start, TALLOW_READ_BITS, failure_exit);
        for (uint32_t a = start; a < end; ++a)
        {
            step.tdo.append_word(uint64_t(value(a)) << 2 | TALLOW_READY, TALLOW_READ_BITS);
            step.mask.append_word((uint64_t(1) << TALLOW_READ_BITS) - 1, TALLOW_READ_BITS);
        }
        m_steps.push_back(std::move(step));
    }
    // The control word programmed with its done bit cleared.
    void program_done_bit(uint32_t block_start)
    {
        open_block(block_start);
        address(TALLOW_CONTROL_WORD);
        instruction(PGM_INSTR_ISC_PROGRAM);
        data(word(TALLOW_CONTROL_WORD) & ~(1u << TALLOW_DONE_BIT), 16);
        wait(TALLOW_WORD_US, TALLOW_START_CLOCKS);
    }

private:
    // value's low width bits, bit 0 first; the captured bits under mask
    // compared with expected's when the mask is not 0.
    void data(uint64_t value, unsigned width, uint64_t expected = 0, uint64_t mask = 0, int failure_exit = 0)
    {
        PGMIO_SCAN_STEP step = words_step(1, width, failure_exit);
        step.tdi.append_word(value, width);
        if (mask != 0)
        {
            step.tdo.append_word(expected, width);
            step.mask.append_word(mask, width);
        }
        m_steps.push_back(pgmio_word_scan(step, 0));
        m_steps.back().failure_exit = failure_exit;
    }
    PGMIO_SCAN_STEP words_step(uint64_t words, unsigned width, int failure_exit) const
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR_WORDS, {}, {}, {}, 0};
        step.words = words;
        step.width = width;
        step.ahead = m_chain.size() - 1 - m_target;
        step.behind = m_target;
        step.failure_exit = failure_exit;
        return step;
    }

    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
    size_t m_target;
    const PGM_CHAIN_ELEMENT* m_element;
    std::vector<PGMIO_SCAN_STEP>& m_steps;
    bool m_hosted;
    const uint8_t* m_image = nullptr;
    uint64_t m_image_bytes = 0;
};

}  // namespace

bool PGMIO_SCAN_PLAN::is_tallow(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    return device != nullptr && device->get_user_family_type() == DEV_FAMILY_TALLOW && tallow_info(element) != nullptr;
}

// Program: every block erased (mode 1), a blank check of every word when
// asked, the blocks the image holds data in programmed (mode 2) and read
// back (the done bit as the image holds it), then the done bit programmed
// (in the image's control word, or in an erased one past the image's end).
// Verify alone reads those blocks expecting the done bit programmed.
PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::tallow_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const uint32_t asked = element->get_operation_mask() & m_operations;
    const bool program = (asked & PGM_OP_PROGRAM) != 0;
    PGMIO_SCAN_SECTION section = flash_section(element, target, asked);
    TALLOW_SCANS scans(chain, target, section);
    const auto blocks = tallow_blocks(element);
    if (program)
    {
        scans.enter_isp(TALLOW_MODE_ERASE);
        for (const auto& [start, end] : blocks)
            scans.erase(start);
        scans.leave_isp();
    }
    if ((asked & PGM_OP_BLANK_CHECK) != 0)
    {
        scans.enter_isp(0);
        for (const auto& [start, end] : blocks)
            scans.read(start, end, PGMIO_EXIT_BLANK_CHECK_FAILURE, [](uint32_t) { return 0xFFFF; });
        scans.leave_isp();
    }
    if (program)
    {
        scans.enter_isp(TALLOW_MODE_PROGRAM);
        for (const auto& [start, end] : blocks)
            if (scans.holds_data(start, end))
                scans.program(start, scans.image_end(end), start);
        scans.leave_isp();
    }
    if ((asked & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)
    {
        scans.enter_isp(0);
        const auto expected = [&scans, program](uint32_t address) {
            const uint16_t word = scans.word(address);
            return !program && address == TALLOW_CONTROL_WORD ? uint16_t(word & ~(1u << TALLOW_DONE_BIT)) : word;
        };
        for (const auto& [start, end] : blocks)
            if (scans.holds_data(start, end))
                scans.read(start, end, PGMIO_EXIT_VERIFY_FAILURE, expected);
        scans.leave_isp();
    }
    if (program && !blocks.empty() && blocks.back().second > TALLOW_CONTROL_WORD)
    {
        scans.enter_isp(TALLOW_MODE_PROGRAM);
        for (const auto& [start, end] : blocks)
            if (start <= TALLOW_CONTROL_WORD && TALLOW_CONTROL_WORD < end)
                scans.program_done_bit(start);
        scans.leave_isp();
    }
    return section;
}

bool PGMIO_SCAN_PLAN::holds_key_file(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    return std::any_of(chain.begin(), chain.end(), [](const PGM_CHAIN_ELEMENT* element) {
        return element != nullptr && element->is_ekp(false);
    });
}

bool PGMIO_SCAN_PLAN::build(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const std::string& file_kind, bool quiet)
{
    m_sections.clear();
    if (!check_chain(chain, file_kind, quiet))
        return false;
    if (m_check_idcode)
        m_sections.push_back(idcode_check(chain));
    bool for_good = false;  // a section erases or programs non-volatile storage
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->is_ekp(false))
        {
            if (configures(chain[i]))
            {
                m_sections.push_back(key_section(chain, i));
                for_good = true;
            }
        }
        else if (is_loader_flash(chain[i]))
        {
            if ((chain[i]->get_operation_mask() & m_operations) != 0)
            {
                m_sections.push_back(configuration(chain, i));
                m_sections.push_back(sfl_section(chain, i));
            }
        }
        else if (is_flash_cpld(chain[i]) || is_tallow(chain[i]))
        {
            if ((chain[i]->get_operation_mask() & m_operations) != 0)
            {
                m_sections.push_back(is_flash_cpld(chain[i]) ? cpld_section(chain, i) : tallow_section(chain, i));
                for_good = true;
            }
        }
        else if (is_rendal(chain[i]))
        {
            if ((chain[i]->get_operation_mask() & m_operations) != 0)
            {
                m_sections.push_back(rendal_section(chain, i));
                for_good = true;
            }
        }
        else if (configures(chain[i]))
        {
            m_sections.push_back(configuration(chain, i));
            if (m_reload_iocsr && chain[i]->get_iocsr_size() != 0 && has_instruction(chain[i], PGM_INSTR_CONFIG_IO))
                m_sections.push_back(iocsr_reload(chain, i));
        }
    // Wrong ID codes stop the file before anything is erased or programmed.
    if (m_check_idcode && for_good)
        pgmio_end_check_batch(chain, m_sections.front().steps);
    return true;
}
