// The programming constants of the Rendal word-line CPLDs: per device a
// list of candidates (the variants a programming file accepts), each with
// its array size, parameter record, silicon-id table, interconnect masks
// and the special word lines the programmer writes itself.
//
// A Rendal .pof holds one configuration block of n_rows() rows of
// row_words() 32-bit words (little-endian, row after row from bit 0):
// words 0 to 79 are the column words of a word line (bit c: logic column
// c), the interconnect words follow. Rows 0 and 1 (the program-done and
// the security word lines) and every bit outside word_mask() are 0; the
// ignored-data locations hold 1.
#pragma once

#include <cstdint>
#include <vector>

// Flag bits of the parameter record.
constexpr uint32_t PGM_RENDAL_FORCE_IGNORED = 1u << 7;
constexpr uint32_t PGM_RENDAL_LAST_ID_WORD_OPTIONAL = 1u << 16;
constexpr uint32_t PGM_RENDAL_MSR_TIMING = 1u << 18;
constexpr uint32_t PGM_RENDAL_ERASE_PARAM_FORM = 1u << 19;
constexpr uint32_t PGM_RENDAL_NO_AUTO_INCREMENT = 1u << 20;

// Region kinds: silicon-id words, ignored-data locations.
constexpr uint32_t PGM_RENDAL_REGION_SIID = 16;
constexpr uint32_t PGM_RENDAL_REGION_IGNORED = 1024;
constexpr unsigned PGM_RENDAL_COLUMN_WORDS = 80;

// The times MSR byte 8 states: the program pulse in tenths of a
// millisecond by its low five bits, the bulk erase in milliseconds by its
// top three. A device whose timing is not read from its MSR bytes takes
// 10 ms and 100 ms.
inline constexpr unsigned PGM_RENDAL_TPROGRAM_TENTHS[32] = {
    20,  40,  60,  80,  100, 120, 140, 160, 180, 200, 220, 240, 260, 280,  300,  340,
    360, 380, 400, 440, 480, 520, 560, 600, 660, 720, 800, 900, 1000, 1300, 1600, 2000};
inline constexpr unsigned PGM_RENDAL_TERASE_MS[8] = {10, 20, 30, 40, 60, 100, 200, 500};
constexpr unsigned PGM_RENDAL_ISP_PROGRAM_TENTHS = 100;
constexpr unsigned PGM_RENDAL_ISP_ERASE_MS = 100;

struct PGM_RENDAL_REGION
{
    uint16_t first_row, first_column, row_count, column_count;
    uint32_t mask;
    uint32_t kind;
};

// Where the silicon id is read: MSR bytes first_index to first_index +
// count - 1 of a word line, each under its mask.
struct PGM_RENDAL_SIID_READ
{
    unsigned word_line;
    unsigned first_index;
    std::vector<uint32_t> masks;
};

// Words the programmer writes on a special word line.
struct PGM_RENDAL_SEGMENT
{
    unsigned word_line;
    unsigned first_word;
    std::vector<uint32_t> data;
    std::vector<uint32_t> dont_care;
};

struct PGM_RENDAL_CANDIDATE
{
    const char* variant;
    unsigned n_col;   // logic columns (even, at most 32)
    unsigned n_gia;   // interconnect bits
    unsigned n_addr;  // word-line address bits; the last word line is the MSR's
    uint32_t flags;
    unsigned erased_value;
    unsigned bulk_erase;
    unsigned n_alternatives;
    std::vector<uint16_t> siid;  // n_id() words per alternative
    std::vector<PGM_RENDAL_REGION> regions;
    std::vector<uint32_t> gia_masks;  // one per interconnect bit
    std::vector<PGM_RENDAL_SIID_READ> siid_reads;
    std::vector<PGM_RENDAL_SEGMENT> done_segments;
    std::vector<PGM_RENDAL_SEGMENT> security_segments;

    uint32_t get_gia_mask(unsigned bit) const { return bit < gia_masks.size() ? gia_masks[bit] : 0; }
    // The run index of interconnect bit j: its interconnect word.
    unsigned gia_run(unsigned bit) const;
    unsigned gia_words() const;
    unsigned n_rows() const { return n_addr - 1; }
    unsigned row_words() const { return PGM_RENDAL_COLUMN_WORDS + gia_words(); }
    unsigned register_bits() const { return n_col * PGM_RENDAL_COLUMN_WORDS + n_gia; }
    unsigned msr_word_line() const { return n_addr - 1; }
    unsigned n_id() const;
    // The bits of word k of a row that hold cells.
    uint32_t word_mask(unsigned k) const;
    uint64_t image_bits() const { return uint64_t(n_rows()) * row_words() * 32; }
};

// The candidates of a device number; null for a device that is no Rendal.
const std::vector<PGM_RENDAL_CANDIDATE>* pgm_rendal_candidates(unsigned device_number);
