/*
 * Looks up the family and die rows once, at construction, and answers each query from them. Family
 * and die are matched so that a die row is present only together with its own family's row. That
 * is why the getters test the die alone before they read the family, and give 0 without it.
 */
#include "pgmio_files.h"

#include "pgmio_f2p_table.h"

namespace {

// The family row only when it describes its dies by constants, and the die
// only when it belongs to that family.
const PGMIO_F2P_FAMILY_ROW* family_of(const PGMIO_F2P& f2p)
{
    if (f2p.get_device() == nullptr)
        return nullptr;
    const PGMIO_F2P_FAMILY_ROW* family = pgmio_f2p_family(f2p.get_device()->get_user_family_type());
    return family != nullptr && family->cb_data_width != 0 ? family : nullptr;
}

const PGMIO_F2P_DIE_ROW* die_of(const PGMIO_F2P& f2p, const PGMIO_F2P_FAMILY_ROW* family)
{
    const PGMIO_F2P_DIE_ROW* die = family != nullptr ? pgmio_f2p_die(f2p.get_die_name()) : nullptr;
    // A die name found under another family counts as no die, which keeps one family's words from
    // being mixed with another's frame count.
    return die != nullptr && die->family == family->family ? die : nullptr;
}

}  // namespace

// m_die is computed from m_family, so m_family must stay declared first in the class.
PGMIO_F2P_DATA_ACCESS::PGMIO_F2P_DATA_ACCESS(const PGMIO_F2P& f2p)
    : m_family(family_of(f2p)), m_die(die_of(f2p, m_family))
{
}

uint32_t PGMIO_F2P_DATA_ACCESS::get_option_preamble() const
{
    return m_die != nullptr ? m_family->option_preamble : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_jtag_user_code_bits() const
{
    return m_die != nullptr ? m_family->jtag_user_code_bits : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_option_reg_bits() const
{
    return m_die != nullptr ? m_family->option_reg_bits : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_frame_start_pad_words() const
{
    return m_die != nullptr ? m_family->frame_start_pad_words : 0;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_edcrc_bits() const
{
    return m_die != nullptr ? m_family->edcrc_bits : 0;
}

uint32_t PGMIO_F2P_DATA_ACCESS::get_frame_start_word(unsigned frame, bool) const
{
    if (m_die == nullptr)
        return 0;
    if (frame == LAST_PERIPHERY_FRAME)
        return m_family->csr_last_start_word;
    // With 5 frames, frame 0 takes the first word, 1 to 3 the common word and 4 the last word. A
    // die of a single frame would get the first word, because this test precedes the one for the
    // last frame.
    if (frame == 0)
        return m_family->cram_first_start_word;
    if (frame + 1 == m_die->n_frames)
        return m_family->cram_last_start_word;
    return m_family->frame_start_word;
}

unsigned PGMIO_F2P_DATA_ACCESS::get_num_device_postamble_bits() const
{
    return m_die != nullptr ? m_die->postamble_bits : 0;
}
