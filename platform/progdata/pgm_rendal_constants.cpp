#include "pgm_rendal_constants.h"

#include <algorithm>
#include <map>

unsigned PGM_RENDAL_CANDIDATE::gia_run(unsigned bit) const
{
    unsigned run = 0;
    uint32_t previous = 0;
    for (unsigned j = 0; j <= bit && j < gia_masks.size(); ++j)
    {
        run = gia_masks[j] == previous ? run + 1 : 0;
        previous = gia_masks[j];
    }
    return run;
}

unsigned PGM_RENDAL_CANDIDATE::gia_words() const
{
    unsigned words = 0;
    for (unsigned j = 0; j < n_gia; ++j)
        words = std::max(words, gia_run(j) + 1);
    return words;
}

unsigned PGM_RENDAL_CANDIDATE::n_id() const
{
    unsigned n = 0;
    for (const PGM_RENDAL_REGION& region : regions)
        if (region.kind & PGM_RENDAL_REGION_SIID)
            n += unsigned(region.row_count) * region.column_count;
    return n;
}

uint32_t PGM_RENDAL_CANDIDATE::word_mask(unsigned k) const
{
    if (k < PGM_RENDAL_COLUMN_WORDS)
        return n_col >= 32 ? 0xFFFFFFFFu : (1u << n_col) - 1;
    uint32_t mask = 0;
    for (unsigned j = 0; j < n_gia; ++j)
        if (gia_run(j) == k - PGM_RENDAL_COLUMN_WORDS)
            mask |= get_gia_mask(j);
    return mask;
}

namespace {

// Eight characters and a 32-bit code, one MSR byte a word.
std::vector<uint16_t> siid_words(const char* text, uint32_t code)
{
    std::vector<uint16_t> words;
    for (unsigned k = 0; k < 8; ++k)
        words.push_back(uint8_t(text[k]));
    for (unsigned k = 0; k < 4; ++k)
        words.push_back(uint8_t(code >> (8 * k)));
    return words;
}

std::vector<uint16_t> joined(std::vector<uint16_t> a, const std::vector<uint16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr unsigned SIID_FIRST_BYTE = 10;
const std::vector<uint32_t> SIID_MASKS(12, 0xFF);
const PGM_RENDAL_REGION SIID_REGION = {0, 0, 1, 12, 0xFF, PGM_RENDAL_REGION_SIID};
// Column 0 of word line 0 programmed: the device holds a complete design.
const PGM_RENDAL_SEGMENT DONE_COLUMN = {0, 0, std::vector<uint32_t>(80, ~1u), std::vector<uint32_t>(80, ~1u)};
const PGM_RENDAL_SEGMENT SECURITY_WORDS = {1, 0, {0, 0}, {0, 0}};

PGM_RENDAL_CANDIDATE candidate(const char* variant, unsigned n_col, std::vector<uint32_t> gia, unsigned n_addr,
                               uint32_t flags, std::vector<uint16_t> siid, unsigned alternatives)
{
    PGM_RENDAL_CANDIDATE c{variant, n_col, unsigned(gia.size()), n_addr, flags, 1, 0, alternatives, std::move(siid),
                           {SIID_REGION, {3, 5, 1, 1, 0x1, PGM_RENDAL_REGION_IGNORED}}, std::move(gia),
                           {{n_addr - 1, SIID_FIRST_BYTE, SIID_MASKS}}, {DONE_COLUMN}, {SECURITY_WORDS}};
    return c;
}

// The interleaved MSR bytes have places of their own below 16 only: the
// characters sit at 0 to 7, the code at 10 to 13.
PGM_RENDAL_CANDIDATE interleaved(PGM_RENDAL_CANDIDATE c)
{
    const unsigned line = c.msr_word_line();
    c.siid_reads = {{line, 0, std::vector<uint32_t>(8, 0xFF)}, {line, 10, std::vector<uint32_t>(4, 0xFF)}};
    return c;
}

const std::map<unsigned, std::vector<PGM_RENDAL_CANDIDATE>>& table()
{
    static const std::map<unsigned, std::vector<PGM_RENDAL_CANDIDATE>> rows = {
        // ZB3032A: timing is not read from the MSR bytes (base family 38).
        {738, {candidate("ZB3032A", 16, {1, 2, 2, 4}, 10, PGM_RENDAL_MSR_TIMING,
                         siid_words("ZB3032A ", 0x00032A01), 1)}},
        // ZB7128AE: two variants; the first takes two codes and may differ
        // in its last id word, the second keeps the ISP times.
        {740, {candidate("ZB7128AE", 32, {1, 1, 2, 2, 4, 4, 8, 8}, 16,
                         PGM_RENDAL_FORCE_IGNORED | PGM_RENDAL_LAST_ID_WORD_OPTIONAL | PGM_RENDAL_MSR_TIMING,
                         joined(siid_words("ZB7128AE", 0x07128AE1), siid_words("ZB7128AE", 0x07128AE2)), 2),
               candidate("ZB7128AX", 32, {1, 1, 2, 2, 4, 4, 8, 8}, 16, 0,
                         siid_words("ZB7128AX", 0x07128AF1), 1)}},
        // ZB7032AE and ZB7160B: the folded and the interleaved column blocks.
        {402, {candidate("ZB7032AE", 32, {1, 2}, 8, PGM_RENDAL_MSR_TIMING, siid_words("ZB7032AE", 0x07032AE1), 1)}},
        {401, {interleaved(candidate("ZB7160B", 16, {}, 8, PGM_RENDAL_MSR_TIMING, siid_words("ZB7160B ", 0x07160B01),
                                     1))}},
        // ZB7256B: no address auto-increment while programming.
        {741, {candidate("ZB7256B", 32, {}, 20, PGM_RENDAL_MSR_TIMING | PGM_RENDAL_NO_AUTO_INCREMENT,
                         siid_words("ZB7256B ", 0x07256B01), 1)}},
    };
    return rows;
}

}  // namespace

const std::vector<PGM_RENDAL_CANDIDATE>* pgm_rendal_candidates(unsigned device_number)
{
    auto found = table().find(device_number);
    return found == table().end() ? nullptr : &found->second;
}
