// Device lookup, chain description files and SVF output: thin calls into
// the programming-data layer, which posts its own messages.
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
                                                   false, options.allow_bitstream);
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
