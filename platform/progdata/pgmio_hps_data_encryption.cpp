// The EBIN file of an HPS binary (layout in pgmio_pr_interface.h).
#include "pgmio_pr_interface.h"

#include "pgm_programming_data.h"
#include "pgmio_ccf.h"
#include "progdata_msgs.h"
#include "progdata_util.h"

// Writes the element's configuration bytes, encrypted, to the CCF's output path. The input path
// serves the error texts only; the bytes come from the bit field that the single element of chain
// (0, 0) already holds.
bool PGMIO_PR_INTERFACE::process_hps_data_encryption(PGMIO_CCF* ccf, FIO_PATH input)
{
    if (ccf == nullptr)
        PROGDATA_INTERNAL_ERROR("ccf != NULL");
    const PROGDATA_STATUS status(nullptr, false);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf->get_device_chain(0, 0);
    const PGMIO_BITFIELD* data = chain.size() == 1 ? chain[0]->get_bitfield() : nullptr;
    if (data == nullptr || data->get_cff_base_address() == nullptr || !chain[0]->ebin)
        return status.fail(PROGDATA_MSG_FILE_NO_DEVICE, "No binary data of " + input.fullpath() + " to encrypt");
    PGM_CHAIN_ELEMENT& element = *chain[0];
    if (element.use_zlk)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "Encryption lock files are not read by this version (" +
                                                         element.zlk_input_path + ")");
    // An empty result means the key is absent or incomplete, so the method stops here, before an
    // IV is made or a file touched.
    const std::vector<uint8_t> key = element.get_key_bytes(PGM_AES_KEY_1);
    if (key.empty())
        return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Device " + element.get_device_name() +
                                                               " has no complete key to encrypt " +
                                                               input.fullpath() + " with");
    // An IV the element already has is kept; one is made only when there is none.
    if (element.get_iv().empty())
        element.initialize_iv();
    // The encryption works on a copy, so the bit field keeps its plain bytes. The bit count is
    // rounded up to whole bytes: 17 bits give (17 + 7) / 8 = 3.
    const uint8_t* bytes = data->get_cff_base_address();
    std::vector<uint8_t> stream(bytes, bytes + (data->get_cff_bit_count() + 7) / 8);
    if (!progdata_encrypt_stream(element, key, stream, status))
        return false;
    const std::string path = ccf->get_output_path().fullpath();
    if (progdata_write_file_atomically(path, reinterpret_cast<const char*>(stream.data()), stream.size()))
        return true;
    return status.fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write file " + path);
}
