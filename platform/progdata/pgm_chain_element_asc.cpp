// The chain element's serial flash behind a loader, read from its .jic.
#include "pgm_chain_element.h"

namespace {

const PGMIO_ASC_SETTINGS NO_SETTINGS;

const PGMIO_ASC_SETTINGS& settings_of(const PGMIO_BITFIELD* bitfield)
{
    return bitfield != nullptr ? bitfield->get_asc_settings() : NO_SETTINGS;
}

}  // namespace

uint32_t PGM_CHAIN_ELEMENT::get_asc_mode_info() const
{
    return settings_of(get_bitfield()).mode_word;
}

uint32_t PGM_CHAIN_ELEMENT::get_asc_dev_info() const
{
    return settings_of(get_bitfield()).cascaded_count;
}

PGMIO_PCF_FILE_INFO PGM_CHAIN_ELEMENT::get_sec_file_info() const
{
    const uint64_t bits = get_bitfield() != nullptr ? get_bitfield()->get_sec_bit_size(0) : 0;
    PGMIO_PCF_FILE_INFO info(bits, {}, {});
    info.set_asc_info(settings_of(get_bitfield()).info);
    return info;
}
