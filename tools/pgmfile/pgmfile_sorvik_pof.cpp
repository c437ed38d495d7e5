#include "pgmfile_sorvik_pof.h"

#include "pgmio_sorvik_info.h"

uint64_t pgmfile_sorvik_bits(const PGM_DEVICE& device)
{
    return PGMIO_SORVIK_INFO::image_bits(device);
}

void pgmfile_shape_sorvik(const PGM_DEVICE& device, PGM_BIT_ARRAY& block)
{
    if (block.n_bits() == 0 || block.n_bits() != pgmfile_sorvik_bits(device))
        return;
    PGMIO_BITFIELD data;
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, block);
    const std::unique_ptr<PGMIO_SORVIK_INFO> info = PGMIO_SORVIK_INFO::create(device, &data);
    info->erase_unreadable_bits();
    block = PGM_BIT_ARRAY(info->image_data().data(), unsigned(block.n_bits()));
}
