// The scans that program, verify and blank-check a Rendal word-line CPLD
// in system from its .pof (PGMIO_SCAN_PLAN::rendal_section), as the
// programmer's Rendal algorithm sends them.
//
// A file cannot read the device's MSR bytes, so it uses the layout its
// candidates share and waits the longest time any of them can state: on
// the families that read their times from the MSR bytes (40 and 41) the
// longest entries of the program and erase tables (200 ms, 500 ms); on
// the others the first entries the programmer takes there (2 ms, 10 ms);
// without MSR timing the ISP times (10 ms, 100 ms). The silicon id is
// compared where every candidate's alternatives agree.
#include "pgmio_scan_plan.h"

#include "pgm_device.h"
#include "pgm_jtag_bsr.h"
#include "pgm_rendal_word_line.h"

#include <algorithm>
#include <iterator>

namespace {

// Each instruction load and each data scan ends with these idle clocks.
constexpr uint64_t INSTRUCTION_IDLE = 16;
constexpr uint64_t DATA_IDLE = 1;
constexpr unsigned DONE_LINE = 0, SECURITY_LINE = 1, FIRST_DATA_LINE = 2;
constexpr unsigned BUFFER_WORDS = 256;

using WORDS = std::vector<uint32_t>;

const std::vector<PGM_RENDAL_CANDIDATE>* rendal_candidates(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr)
        return nullptr;
    if (!device->has_feature(PGM_FAMILY_FEATURE::RENDAL_WORD_LINES))
        return nullptr;
    const auto* candidates = pgm_rendal_candidates(unsigned(device->get_die_type()));
    return candidates != nullptr && !candidates->empty() ? candidates : nullptr;
}

// The value the programmer forces into the ignored data locations.
bool ignored_value(const PGM_RENDAL_CANDIDATE& c)
{
    return (c.flags & PGM_RENDAL_FORCE_IGNORED) != 0 || c.erased_value == 1;
}

std::vector<PGM_RENDAL_REGION> ignored_regions(const PGM_RENDAL_CANDIDATE& c)
{
    std::vector<PGM_RENDAL_REGION> regions;
    std::copy_if(c.regions.begin(), c.regions.end(), std::back_inserter(regions),
                 [](const PGM_RENDAL_REGION& r) { return r.kind == PGM_RENDAL_REGION_IGNORED; });
    return regions;
}

bool same_regions(const std::vector<PGM_RENDAL_REGION>& a, const std::vector<PGM_RENDAL_REGION>& b)
{
    const auto same = [](const PGM_RENDAL_REGION& x, const PGM_RENDAL_REGION& y) {
        return x.first_row == y.first_row && x.first_column == y.first_column && x.row_count == y.row_count &&
               x.column_count == y.column_count && x.mask == y.mask;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

bool same_segments(const std::vector<PGM_RENDAL_SEGMENT>& a, const std::vector<PGM_RENDAL_SEGMENT>& b)
{
    const auto same = [](const PGM_RENDAL_SEGMENT& x, const PGM_RENDAL_SEGMENT& y) {
        return x.word_line == y.word_line && x.first_word == y.first_word && x.data == y.data &&
               x.dont_care == y.dont_care;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// What a file writes is the same whichever candidate the device is.
bool same_layout(const PGM_RENDAL_CANDIDATE& a, const PGM_RENDAL_CANDIDATE& b)
{
    return a.n_col == b.n_col && a.n_gia == b.n_gia && a.n_addr == b.n_addr && a.gia_masks == b.gia_masks &&
           ignored_value(a) == ignored_value(b) && same_regions(ignored_regions(a), ignored_regions(b)) &&
           same_segments(a.done_segments, b.done_segments) &&
           same_segments(a.security_segments, b.security_segments);
}

// The words the segments put on their word line (256), and the cells they
// care about; false when a segment lies on another line or past the words.
bool segment_words(const std::vector<PGM_RENDAL_SEGMENT>& segments, unsigned word_line, WORDS& words, WORDS& care)
{
    words.assign(BUFFER_WORDS, 0);
    care.assign(BUFFER_WORDS, 0);
    for (const PGM_RENDAL_SEGMENT& segment : segments)
    {
        if (segment.word_line != word_line || segment.first_word + segment.data.size() > BUFFER_WORDS)
            return false;
        for (size_t k = 0; k < segment.data.size(); ++k)
        {
            words[segment.first_word + k] = segment.data[k];
            care[segment.first_word + k] = k < segment.dont_care.size() ? ~segment.dont_care[k] : ~0u;
        }
    }
    return true;
}

const PGMIO_SECTION* word_lines_of(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    return data != nullptr ? data->find_section(PGM_POF_BLOCK_CONFIG) : nullptr;
}

struct RENDAL_TIMES
{
    uint64_t program_us = 0;
    uint64_t erase_us = 0;
};

template <size_t N>
unsigned longest(const unsigned (&table)[N])
{
    return *std::max_element(std::begin(table), std::end(table));
}

// The longest program pulse and bulk erase any candidate can ask for.
RENDAL_TIMES longest_times(const PGM_CHAIN_ELEMENT* element)
{
    const bool from_msr = element->get_device()->has_feature(PGM_FAMILY_FEATURE::RENDAL_MSR_TIMES);
    RENDAL_TIMES times;
    for (const PGM_RENDAL_CANDIDATE& c : *rendal_candidates(element))
    {
        unsigned tenths = PGM_RENDAL_ISP_PROGRAM_TENTHS, erase_ms = PGM_RENDAL_ISP_ERASE_MS;
        if ((c.flags & PGM_RENDAL_MSR_TIMING) != 0)
        {
            tenths = from_msr ? longest(PGM_RENDAL_TPROGRAM_TENTHS) : PGM_RENDAL_TPROGRAM_TENTHS[0];
            erase_ms = from_msr ? longest(PGM_RENDAL_TERASE_MS) : PGM_RENDAL_TERASE_MS[0];
        }
        // The programmer counts its pulse in whole milliseconds.
        times.program_us = std::max<uint64_t>(times.program_us, uint64_t(tenths / 10) * 1000);
        times.erase_us = std::max<uint64_t>(times.erase_us, uint64_t(erase_ms) * 1000);
    }
    return times;
}

// The silicon-id bytes (MSR index, value, mask of the bits every
// alternative of every candidate agrees on), from the first candidate's
// reads.
struct SIID_BYTE
{
    unsigned index;
    uint8_t value;
    uint8_t mask;
};

std::vector<SIID_BYTE> common_silicon_id(const std::vector<PGM_RENDAL_CANDIDATE>& candidates)
{
    std::vector<SIID_BYTE> bytes;
    const PGM_RENDAL_CANDIDATE& first = candidates.front();
    unsigned k = 0;
    for (const PGM_RENDAL_SIID_READ& read : first.siid_reads)
        for (size_t j = 0; j < read.masks.size(); ++j, ++k)
        {
            SIID_BYTE byte{unsigned(read.first_index + j), uint8_t(k < first.siid.size() ? first.siid[k] : 0),
                           uint8_t(read.masks[j])};
            for (const PGM_RENDAL_CANDIDATE& c : candidates)
                for (unsigned a = 0; a < c.n_alternatives; ++a)
                {
                    const size_t at = size_t(a) * c.n_id() + k;
                    const bool optional = (c.flags & PGM_RENDAL_LAST_ID_WORD_OPTIONAL) != 0 && c.erased_value == 1 &&
                                          k + 1 == c.n_id();
                    byte.mask &= optional || at >= c.siid.size() ? 0 : uint8_t(~(c.siid[at] ^ byte.value));
                }
            bytes.push_back(byte);
        }
    return bytes;
}

// The scans of one Rendal device between the bypass bits of the others.
// Its registers take and give bit 0 first.
class RENDAL_SCANS
{
public:
    RENDAL_SCANS(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target, std::vector<PGMIO_SCAN_STEP>& steps)
        : m_chain(chain), m_target(target), m_element(chain[target]), m_c(rendal_candidates(chain[target])->front()),
          m_layout(unsigned(chain[target]->get_device()->get_die_type()), &m_c, &m_c), m_steps(steps),
          m_times(longest_times(chain[target]))
    {
    }

    unsigned n_rows() const { return m_c.n_rows(); }

    void enter_isp()
    {
        instruction(PGM_RENDAL_ENABLE_ISP);
        wait(PGM_RENDAL_ADDRESS_WAIT_US);
    }
    void leave_isp()
    {
        instruction(PGM_RENDAL_LEAVE_ISP);
        wait(PGM_RENDAL_ADDRESS_WAIT_US);
        m_steps.push_back(pgmio_instruction_into(m_chain, nullptr, PGM_INSTR_BYPASS));
    }
    void erase()
    {
        instruction(PGM_RENDAL_BULK_ERASE);
        wait(m_times.erase_us);
    }
    // The MSR word line read, its silicon-id bytes compared where every
    // candidate agrees.
    void check_silicon_id(const std::vector<SIID_BYTE>& bytes, unsigned n_col);
    // The data word lines read from the first on, each compared with
    // expected(w) under care(w) (the device moves on after each read).
    template <class EXPECTED, class CARE>
    void read_rows(EXPECTED expected, CARE care)
    {
        address(FIRST_DATA_LINE);
        instruction(PGM_RENDAL_READ);
        for (unsigned w = FIRST_DATA_LINE; w < n_rows(); ++w)
            read(expected(w), care(w));
    }
    // A special word line read and compared.
    void read_line(unsigned word_line, const WORDS& expected, const WORDS& care)
    {
        address(word_line);
        instruction(PGM_RENDAL_READ);
        read(expected, care);
    }
    // The words shifted into the word-line data register, then programmed
    // into the word line with one pulse.
    void program_line(unsigned word_line, const WORDS& words)
    {
        data(m_layout.register_of(words.data()));
        address(word_line);
        instruction(PGM_RENDAL_PULSE);
        wait(m_times.program_us);
    }
    void instruction(PGM_INSTR_NAME name)
    {
        m_steps.push_back(pgmio_instruction_into(m_chain, m_element, name));
        m_steps.push_back(pgmio_idle_clocks(INSTRUCTION_IDLE));
    }

private:
    void wait(uint64_t microseconds) { m_steps.push_back(pgmio_wait(microseconds)); }
    void address(unsigned word_line)
    {
        instruction(PGM_RENDAL_ADDRESS);
        data(PGM_RENDAL_WORD_LINE::address_of(word_line, m_c.n_addr));
        wait(PGM_RENDAL_ADDRESS_WAIT_US);
    }
    void read(const WORDS& expected, const WORDS& care)
    {
        PGMIO_SCAN_STEP step = scan(std::vector<bool>(m_layout.register_bits(), false));
        append(step.tdo, m_layout.register_of(expected.data()));
        append(step.mask, m_layout.register_of(care.data()));
        m_steps.push_back(std::move(step));
        m_steps.push_back(pgmio_idle_clocks(DATA_IDLE));
    }
    void data(const std::vector<bool>& bits)
    {
        m_steps.push_back(scan(bits));
        m_steps.push_back(pgmio_idle_clocks(DATA_IDLE));
    }
    PGMIO_SCAN_STEP scan(const std::vector<bool>& bits) const
    {
        PGMIO_SCAN_STEP step{PGMIO_SCAN_STEP_KIND::DR, {}, {}, {}, 0};
        append(step.tdi, bits);
        return step;
    }
    // The device's bits between the bypass bits of the others.
    void append(PGMIO_SCAN_BITS& to, const std::vector<bool>& bits) const
    {
        to.append(m_chain.size() - 1 - m_target, false);
        for (const bool bit : bits)
            to.push_back(bit);
        to.append(m_target, false);
    }

    const std::vector<PGM_CHAIN_ELEMENT*>& m_chain;
    size_t m_target;
    const PGM_CHAIN_ELEMENT* m_element;
    const PGM_RENDAL_CANDIDATE& m_c;
    PGM_RENDAL_WORD_LINE m_layout;
    std::vector<PGMIO_SCAN_STEP>& m_steps;
    RENDAL_TIMES m_times;
};

// MSR byte k, bit 7 - i, is bit b of column word s + 5i.
void RENDAL_SCANS::check_silicon_id(const std::vector<SIID_BYTE>& bytes, unsigned n_col)
{
    WORDS expected(BUFFER_WORDS, 0), care(BUFFER_WORDS, 0);
    const unsigned d = unsigned(m_element->get_device()->get_die_type());
    for (const SIID_BYTE& byte : bytes)
    {
        const unsigned s = PGM_RENDAL_WORD_LINE::msr_word(byte.index, n_col);
        const unsigned b = PGM_RENDAL_WORD_LINE::msr_bit(d, byte.index, n_col);
        for (unsigned i = 0; i < 8 && s + 5 * i < PGM_RENDAL_COLUMN_WORDS; ++i)
        {
            const uint32_t bit = 1u << b;
            if ((byte.mask >> (7 - i)) & 1)
            {
                care[s + 5 * i] |= bit;
                expected[s + 5 * i] |= ((byte.value >> (7 - i)) & 1) ? bit : 0;
            }
        }
    }
    read_line(m_c.msr_word_line(), expected, care);
}

// The .pof's words of the data word lines, as the programmer writes them:
// the ignored data locations forced; care leaves them out of compares.
struct RENDAL_IMAGE
{
    std::vector<WORDS> rows;
    std::vector<WORDS> care;
};

RENDAL_IMAGE rendal_image(const PGM_CHAIN_ELEMENT* element, const PGM_RENDAL_CANDIDATE& c)
{
    const PGMIO_SECTION* lines = word_lines_of(element);
    const uint8_t* bytes = lines != nullptr ? lines->data.get_data() : nullptr;
    const uint64_t bits = lines != nullptr ? lines->data.n_bits() : 0;
    RENDAL_IMAGE image;
    image.rows.assign(c.n_rows(), WORDS(BUFFER_WORDS, 0));
    image.care.assign(c.n_rows(), WORDS(BUFFER_WORDS, 0));
    for (unsigned w = FIRST_DATA_LINE; w < c.n_rows(); ++w)
        for (unsigned k = 0; k < c.row_words(); ++k)
        {
            image.rows[w][k] = pgm_rendal_file_word(bytes, bits, uint64_t(w) * c.row_words() + k) & c.word_mask(k);
            image.care[w][k] = c.word_mask(k);
        }
    const bool value = ignored_value(c);
    for (const PGM_RENDAL_REGION& region : ignored_regions(c))
        for (unsigned w = region.first_row; w < unsigned(region.first_row) + region.row_count && w < c.n_rows(); ++w)
            for (unsigned k = region.first_column;
                 k < unsigned(region.first_column) + region.column_count && k < c.row_words(); ++k)
            {
                uint32_t& word = image.rows[w][k];
                word = value ? word | (region.mask & c.word_mask(k)) : word & ~region.mask;
                image.care[w][k] &= ~region.mask;
            }
    return image;
}

// The cells of a word line's words.
WORDS cells(const PGM_RENDAL_CANDIDATE& c)
{
    WORDS words(BUFFER_WORDS, 0);
    for (unsigned k = 0; k < c.row_words(); ++k)
        words[k] = c.word_mask(k);
    return words;
}

// Every cell of the data word lines reads erased, and so does every cell
// of the done column and the security word line that the programmer's
// words would program.
void blank_check(RENDAL_SCANS& scans, const PGM_RENDAL_CANDIDATE& c)
{
    const WORDS erased(BUFFER_WORDS, ~0u), all = cells(c);
    scans.read_rows([&](unsigned) { return erased; }, [&](unsigned) { return all; });
    for (const auto& [line, segments] : {std::pair{DONE_LINE, &c.done_segments}, {SECURITY_LINE, &c.security_segments}})
    {
        WORDS words, care;
        segment_words(*segments, line, words, care);
        for (unsigned k = 0; k < BUFFER_WORDS; ++k)
            care[k] &= ~words[k] & all[k];
        scans.read_line(line, erased, care);
    }
}

}  // namespace

bool PGMIO_SCAN_PLAN::is_rendal(const PGM_CHAIN_ELEMENT* element)
{
    return rendal_candidates(element) != nullptr;
}

std::string PGMIO_SCAN_PLAN::rendal_refusal(const PGM_CHAIN_ELEMENT* element)
{
    const std::vector<PGM_RENDAL_CANDIDATE>& candidates = *rendal_candidates(element);
    for (const PGM_RENDAL_CANDIDATE& c : candidates)
        if (!same_layout(c, candidates.front()))
            return "its variants take different word lines, and a vector file can't tell them apart";
    const PGM_JTAG_BSR* bsr = element->get_jtag_bsr();
    if (bsr != nullptr && bsr->use_isp_clamp())
        return "its pins are clamped from their sampled levels in ISP mode, which a vector file can't read";
    const PGMIO_SECTION* lines = word_lines_of(element);
    const bool sized = lines != nullptr && lines->data.n_bits() == candidates.front().image_bits();
    if (element->get_bitfield() != nullptr && !sized)
        return "its .pof holds no word lines of the device's size";
    WORDS words, care;
    const PGM_RENDAL_CANDIDATE& c = candidates.front();
    if (!segment_words(c.done_segments, DONE_LINE, words, care) ||
        !segment_words(c.security_segments, SECURITY_LINE, words, care))
        return "its program-done or security words lie outside their word lines";
    return "";
}

// In ISP mode, after the silicon id: Program erases the device (a blank
// check then reads every cell erased, and the done column and security
// cells unprogrammed), programs the data word lines and reads them back,
// then programs the done column and reads it back; Verify alone reads the
// data word lines and expects the done column programmed.
PGMIO_SCAN_SECTION PGMIO_SCAN_PLAN::rendal_section(const std::vector<PGM_CHAIN_ELEMENT*>& chain, size_t target) const
{
    const PGM_CHAIN_ELEMENT* element = chain[target];
    const uint32_t asked = element->get_operation_mask() & m_operations;
    const bool program = (asked & PGM_OP_PROGRAM) != 0;
    const std::vector<PGM_RENDAL_CANDIDATE>& candidates = *rendal_candidates(element);
    const PGM_RENDAL_CANDIDATE& c = candidates.front();
    const char* first = program ? "Program" : (asked & PGM_OP_VERIFY) != 0 ? "Verify" : "Blank-check";
    PGMIO_SCAN_SECTION section{
        std::string(first) + " device " + std::to_string(target + 1) + ": " + element->get_device_name(),
        unsigned(target + 1),
        {}};
    section.failure_exit = PGMIO_EXIT_VERIFY_FAILURE;
    RENDAL_SCANS scans(chain, target, section.steps);
    const RENDAL_IMAGE image = rendal_image(element, c);
    scans.enter_isp();
    scans.check_silicon_id(common_silicon_id(candidates), c.n_col);
    if (program)
    {
        // Another part stops the file before the erase.
        pgmio_end_check_batch(chain, section.steps);
        scans.erase();
    }
    if ((asked & PGM_OP_BLANK_CHECK) != 0)
        blank_check(scans, c);
    if (program)
    {
        scans.instruction(PGM_RENDAL_READ);
        for (unsigned w = FIRST_DATA_LINE; w < c.n_rows(); ++w)
            scans.program_line(w, image.rows[w]);
    }
    if ((asked & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)
        scans.read_rows([&](unsigned w) { return image.rows[w]; }, [&](unsigned w) { return image.care[w]; });
    WORDS done, done_care;
    segment_words(c.done_segments, DONE_LINE, done, done_care);
    if (program)
    {
        scans.instruction(PGM_RENDAL_READ);
        scans.program_line(DONE_LINE, done);
    }
    if ((asked & (PGM_OP_PROGRAM | PGM_OP_VERIFY)) != 0)
        scans.read_line(DONE_LINE, done, done_care);
    scans.leave_isp();
    return section;
}
