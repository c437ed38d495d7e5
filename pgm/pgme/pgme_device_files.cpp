// Device lookup, chain description files and SVF output: thin calls into
// the programming-data layer, which posts its own messages; the hand-over
// of a loader .pof element's operations to its flashes.
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "pgmio_cdf.h"
#include "pgmio_files.h"
#include "pgmio_svf.h"

namespace {

// The TCK frequency of an SVF file given no frequency text.
constexpr unsigned SVF_TCK_HZ = 10000000;

}  // namespace

bool PGME_PROGRAMMER::lookup_device(PGM_CHAIN_ELEMENT* element, PGMIO_CONFIG_SCHEME scheme,
                                    const PGME_LOOKUP_OPTIONS& options)
{
    return PGM_CHAIN_ELEMENT::create_chain_element(element, options.build_data, nullptr, options.check_fit, scheme,
                                                   options.quiet, options.allow_bitstream);
}

bool PGME_PROGRAMMER::old_lookup_device(PGM_CHAIN_ELEMENT* element)
{
    if (element == nullptr)
        PGME_INTERNAL_ERROR("element != NULL");
    uint64_t file_info = 0;
    PGMIO_BITFIELD* bitfield = nullptr;
    const PGM_DEVICE* device = nullptr;
    if (!PGMIO_DEVICE_FILE_READER::read_file(element->get_filename(), &file_info, &bitfield, &device, "none"))
        return false;
    element->set_bitfield(bitfield);
    element->set_device(device);
    return true;
}

bool PGME_PROGRAMMER::read_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE& mode,
                               std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_UPDATE_DEVICE_CALLBACK callback,
                               bool read_files, bool quiet)
{
    return PGMIO_CDF::read(path, mode, chain, callback, read_files, nullptr, quiet);
}

void PGME_PROGRAMMER::hand_operations_to_flash(PGM_CHAIN_ELEMENT& element, bool flash_operations_given)
{
    const uint32_t operations = element.get_operation_mask();
    const unsigned n = element.get_n_children(PGM_POF_BLOCK_FLASH);
    // A NAND flash's .pof: an erase alone is the whole flash's (child 0), the
    // other operations are those of the file's pages.
    if (element.has_npfl_child && !flash_operations_given)
    {
        if (operations == PGM_OP_ERASE || n == 1)
            element.set_child_operation_mask(operations, 0);
        else
            for (unsigned c = 1; c < n; ++c)
                element.set_child_operation_mask(operations, c);
        element.set_operation_mask(0);
    }
    // A .pof of parallel flash pages asks its operations of the flashes
    // behind the FPGA's loader, not of the FPGA.
    else if (element.is_pfl() && operations != 0)
    {
        for (unsigned c = 0; c < n; ++c)
            element.set_child_operation_mask(operations, c);
        element.set_operation_mask(0);
    }
    // A quad-SPI flash group's .pof: the operations are the group's, which
    // the FPGA's loader performs.
    else if (element.has_qpfl_child && !flash_operations_given)
    {
        element.set_child_operation_mask(operations, 0);
        element.set_operation_mask(0);
    }
}

void PGME_PROGRAMMER::old_read_cdf(const FIO_PATH&, PGM_PROGRAMMING_MODE&, std::vector<PGM_CHAIN_ELEMENT*>&)
{
    PGME_INTERNAL_ERROR("obsolete function");
}

bool PGME_PROGRAMMER::write_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE mode,
                                const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    return PGMIO_CDF::write(path, mode, chain);
}

bool PGME_PROGRAMMER::generate_svf_files(const std::vector<PGM_CHAIN_ELEMENT*>* chain, const FIO_PATH& path,
                                         int operation, bool blank_check, const std::string& frequency,
                                         int voltage)
{
    PGMIO_SVF writer(operation, blank_check, SVF_TCK_HZ, voltage, false);
    // The engine's files end as they always did, without the CONF_DONE
    // check: the chains they are played on include FPGAs that configure
    // through a programming register and have no status capture.
    writer.set_check_conf_done(false);
    return writer.create_output_file(chain, frequency, path);
}
