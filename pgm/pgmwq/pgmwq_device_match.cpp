#include "pgmwq_device_match.h"

#include "pgm_device.h"

bool is_identical_device(const PGM_DEVICE* a, const PGM_DEVICE* b)
{
    const PGM_JTAG_INFO* info_a = a ? a->get_jtag_info() : nullptr;
    const PGM_JTAG_INFO* info_b = b ? b->get_jtag_info() : nullptr;
    if (!info_a || !info_b)
        return false;
    for (unsigned i = 0; i < info_a->get_n_idcodes(); ++i)
        for (unsigned j = 0; j < info_b->get_n_idcodes(); ++j)
            if ((info_a->idcode(i) & info_a->idcode_mask(i)) == (info_b->idcode(j) & info_b->idcode_mask(j)))
                return true;
    return false;
}
