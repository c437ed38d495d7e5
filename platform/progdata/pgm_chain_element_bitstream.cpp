// The chain element's configuration bitstream and its device's ERAM ranges,
// as the bitstream cross-checker reads them.
#include "pgm_chain_element.h"
#include "pgm_device.h"

const std::vector<PGMIO_BIT_VECTOR>* PGM_CHAIN_ELEMENT::get_bit_vector_list() const
{
    const PGMIO_BITFIELD* bitfield = get_bitfield();
    if (bitfield == nullptr)
        return nullptr;
    return bitfield->get_bitstream_sections().empty() ? &bitfield->get_cram_blocks()
                                                      : &bitfield->get_bitstream_sections();
}

const std::pair<uint32_t, uint32_t>* PGM_CHAIN_ELEMENT::get_eram_info(unsigned& count) const
{
    count = 0;
    const PGM_DEVICE* device = get_device();
    const std::vector<PGMIO_PCF_FILE_INFO>* infos =
        device != nullptr ? PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf()) : nullptr;
    const PGMIO_F2P_CONSTANTS* constants =
        infos != nullptr && !infos->empty() ? infos->front().get_f2p_constants() : nullptr;
    if (constants == nullptr || constants->eram_ranges.empty())
        return nullptr;
    count = unsigned(constants->eram_ranges.size());
    return constants->eram_ranges.data();
}
