// A Rendal device's description for one run: the candidates its record
// accepts and, per candidate, the programming image (data rows by word
// line, the silicon-id reads, the program-done and security segments), the
// candidate that identification selected, and the bit image of the rows.
#pragma once

#include "pgm_rendal_constants.h"

#include <cstdint>
#include <vector>

class PGMIO_BITFIELD;

struct PGME_RENDAL_ROW
{
    unsigned first_column = 0;
    unsigned word_count = 0;
    bool has_file = false;
    std::vector<uint32_t> file;
    std::vector<uint32_t> read_back;
    std::vector<uint32_t> verify_mask;
    std::vector<uint32_t> blank_mask;
};

struct PGME_RENDAL_IMAGE
{
    std::vector<PGM_RENDAL_SIID_READ> siid_reads;
    std::vector<PGME_RENDAL_ROW> rows;
    std::vector<PGM_RENDAL_SEGMENT> done_segments;
    std::vector<PGM_RENDAL_SEGMENT> security_segments;
};

class PGME_RENDAL_DESCRIPTION
{
public:
    PGME_RENDAL_DESCRIPTION() = default;
    // The candidates of the device number, their rows' file words from the
    // programming data (null: rows without file words).
    PGME_RENDAL_DESCRIPTION(unsigned device_number, const PGMIO_BITFIELD* data);

    unsigned n_candidates() const { return unsigned(m_candidates.size()); }
    const PGM_RENDAL_CANDIDATE* candidate(unsigned i) const;
    const PGM_RENDAL_CANDIDATE* selected() const { return candidate(m_selected); }
    PGME_RENDAL_IMAGE* image(unsigned i) { return i < m_images.size() ? &m_images[i] : nullptr; }
    PGME_RENDAL_IMAGE* selected_image() { return image(m_selected); }
    unsigned get_selected() const { return m_selected; }
    void set_selected(unsigned i) { m_selected = i; }

    // Rebuilds the bit image from the candidate's rows' file words (the
    // .pof layout of pgm_rendal_constants.h).
    void svf_update_tree(unsigned candidate);
    const std::vector<uint8_t>& bit_image() const { return m_bits; }
    uint64_t bit_count() const { return m_bit_count; }

private:
    std::vector<PGM_RENDAL_CANDIDATE> m_candidates;
    std::vector<PGME_RENDAL_IMAGE> m_images;
    unsigned m_selected = 0;
    std::vector<uint8_t> m_bits;
    uint64_t m_bit_count = 0;
};
