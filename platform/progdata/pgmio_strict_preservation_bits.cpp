#include "pgmio_strict_preservation_bits.h"

#include "pgmio_ccf.h"
#include "pgmio_pr_interface.h"
#include "progdata_msgs.h"

#include <memory>

bool PGMIO_STRICT_PRESERVATION_BITS::create_partial_sof(PGMIO_CCF* ccf, const FIO_PATH& input, const FIO_PATH& psm)
{
    if (ccf == nullptr)
        PROGDATA_INTERNAL_ERROR("ccf != NULL");
    auto image = std::make_shared<PGMIO_PR_MASK_FILE>();
    if (!PGMIO_PR_INTERFACE::masked_image(psm, input, *image))
        return false;
    ccf->set_pr_image(std::move(image));
    return true;
}
