// The chain element's fault-injection data, read from its programming file.
#include "pgm_chain_element.h"

namespace {

const PGMIO_FI_SETTINGS NO_SETTINGS;

const PGMIO_FI_SETTINGS& settings_of(const PGMIO_BITFIELD* bitfield)
{
    const PGMIO_FI_SETTINGS* settings = bitfield != nullptr ? bitfield->get_fi_settings() : nullptr;
    return settings != nullptr ? *settings : NO_SETTINGS;
}

}  // namespace

const std::vector<PGMIO_BIT_VECTOR>* PGM_CHAIN_ELEMENT::get_cram_bit_vector_list() const
{
    return get_bitfield() != nullptr ? &get_bitfield()->get_cram_blocks() : nullptr;
}

uint32_t PGM_CHAIN_ELEMENT::get_pr_read_count() const
{
    return settings_of(get_bitfield()).pr_read_count;
}

uint32_t PGM_CHAIN_ELEMENT::get_pr_write_count() const
{
    return settings_of(get_bitfield()).pr_write_count;
}

uint32_t PGM_CHAIN_ELEMENT::get_edcrc_div() const
{
    return settings_of(get_bitfield()).edcrc_divisor;
}

bool PGM_CHAIN_ELEMENT::internal_scrubbing_enable() const
{
    return settings_of(get_bitfield()).internal_scrubbing != 0;
}

uint32_t PGM_CHAIN_ELEMENT::get_minimum_emr_interval() const
{
    return settings_of(get_bitfield()).minimum_emr_interval;
}

bool PGM_CHAIN_ELEMENT::get_cram_pr_fail_to_write_last_frame() const
{
    return (settings_of(get_bitfield()).flags & PGMIO_FI_CANNOT_WRITE_LAST_FRAME) != 0;
}
