#include "pgmfile_marrel1_pof.h"

#include "pgmio_pcf_info.h"

namespace {

bool is_marrel1(const PGM_DEVICE& device)
{
    return device.get_user_family_type() == DEV_FAMILY_MARREL1;
}

}  // namespace

uint64_t pgmfile_marrel1_bits(const PGM_DEVICE& device)
{
    if (!is_marrel1(device))
        return 0;
    const std::unique_ptr<PGMIO_PCF_INFO> info = PGMIO_PCF_INFO::create(device, nullptr);
    return info ? info->get_image_bit_count() : 0;
}

void pgmfile_shape_marrel1(const PGM_DEVICE& device, PGM_BIT_ARRAY& block)
{
    if (!is_marrel1(device) || block.n_bits() != pgmfile_marrel1_bits(device))
        return;
    PGMIO_BITFIELD data;
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, block);
    const std::unique_ptr<PGMIO_PCF_INFO> info = PGMIO_PCF_INFO::create(device, &data);
    info->erase_ignore_data(0);
    block = PGM_BIT_ARRAY(info->get_image_data().data(), unsigned(block.n_bits()));
}
