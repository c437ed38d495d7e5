#include "pgme_rendal_description.h"

#include "pgm_programming_data.h"
#include "pgm_rendal_word_line.h"

namespace {

PGME_RENDAL_IMAGE make_image(const PGM_RENDAL_CANDIDATE& c, const PGMIO_BITFIELD* data)
{
    PGME_RENDAL_IMAGE image{c.siid_reads, {}, c.done_segments, c.security_segments};
    const PGMIO_SECTION* config = data != nullptr ? data->find_section(PGM_POF_BLOCK_CONFIG) : nullptr;
    // Word lines 0 and 1 are the programmer's; the others take the file's
    // words (0 without a file of the candidate's size, as for an examine).
    const bool fits = config != nullptr && config->data.n_bits() == c.image_bits();
    const uint8_t* bytes = fits ? config->data.get_data() : nullptr;
    image.rows.resize(c.n_rows());
    for (unsigned w = 0; w < c.n_rows(); ++w)
    {
        PGME_RENDAL_ROW& row = image.rows[w];
        row.word_count = c.row_words();
        row.has_file = w >= 2;
        row.file.assign(row.word_count, 0);
        row.read_back.assign(row.word_count, 0);
        for (unsigned k = 0; k < row.word_count; ++k)
        {
            row.verify_mask.push_back(c.word_mask(k));
            if (row.has_file)
                row.file[k] = pgm_rendal_file_word(bytes, c.image_bits(), uint64_t(w) * c.row_words() + k);
        }
        row.blank_mask = row.verify_mask;
    }
    return image;
}

}  // namespace

PGME_RENDAL_DESCRIPTION::PGME_RENDAL_DESCRIPTION(unsigned device_number, const PGMIO_BITFIELD* data)
{
    const std::vector<PGM_RENDAL_CANDIDATE>* candidates = pgm_rendal_candidates(device_number);
    if (candidates == nullptr)
        return;
    m_candidates = *candidates;
    for (const PGM_RENDAL_CANDIDATE& c : m_candidates)
        m_images.push_back(make_image(c, data));
}

const PGM_RENDAL_CANDIDATE* PGME_RENDAL_DESCRIPTION::candidate(unsigned i) const
{
    return i < m_candidates.size() ? &m_candidates[i] : nullptr;
}

void PGME_RENDAL_DESCRIPTION::svf_update_tree(unsigned i)
{
    const PGM_RENDAL_CANDIDATE* c = candidate(i);
    if (c == nullptr)
        return;
    m_bit_count = c->image_bits();
    m_bits.assign(size_t((m_bit_count + 7) / 8), 0);
    size_t at = 0;
    for (const PGME_RENDAL_ROW& row : m_images[i].rows)
        for (unsigned k = 0; k < c->row_words(); ++k, at += 4)
        {
            const uint32_t word = row.has_file && k < row.file.size() ? row.file[k] : 0;
            for (unsigned b = 0; b < 4; ++b)
                m_bits[at + b] = uint8_t(word >> (8 * b));
        }
}
