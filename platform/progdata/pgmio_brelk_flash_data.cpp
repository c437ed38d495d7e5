// The programmer object data of a flash CPLD made from its SRAM object
// data (layout in pgmio_files.h).
#include "pgmio_files.h"

#include "pgm_programming_data.h"
#include "progdata_msgs.h"

#include <memory>

// Copies the configuration data of sof, sets the marker bits in the copy and adds a user-flash
// block of ones. On failure *out stays null; on success the caller owns the new object and must
// delete it.
bool PGMIO_F2P::create_brelk_flash_data(const PGMIO_BITFIELD* sof, PGMIO_BITFIELD** out, const PGM_DEVICE* device,
                                        bool)
{
    const PROGDATA_STATUS status(nullptr, false);
    *out = nullptr;
    const auto* pcf = device != nullptr ? PGM_PCF_CONTAINER::get_pcf_file_info(device->get_pcf()) : nullptr;
    const PGMIO_FLASH_CONSTANTS* flash = pcf != nullptr ? pcf->front().get_flash_constants() : nullptr;
    if (flash == nullptr)
        return status.fail(PROGDATA_MSG_UNSUPPORTED, "Device " + std::string(device != nullptr ? device->get_name() : "") +
                                                         " has no configuration flash to write");
    // The sizes must be equal, as the image fills the configuration flash exactly. A null sof is
    // reported as 0 bits.
    const uint64_t bits = pcf->front().get_device_bit_count();
    if (sof == nullptr || sof->get_cff_base_address() == nullptr || sof->get_cff_bit_count() != bits)
        return status.fail(PROGDATA_MSG_FILE_SIZE_MISMATCH,
                           "The configuration data (" + std::to_string(sof != nullptr ? sof->get_cff_bit_count() : 0) +
                               " bits) is not the configuration flash of " + device->get_name() + " (" +
                               std::to_string(bits) + " bits)");
    // A copy, since sof is const and must keep its bits unmarked. The narrowing relies on the
    // device's bit count fitting an unsigned.
    PGM_BIT_ARRAY cfm(sof->get_cff_base_address(), unsigned(bits));
    // A position at or past the end of the image is skipped, not treated as a fault.
    for (unsigned position : {flash->done_bit, flash->security_bits[0], flash->security_bits[1]})
        if (position < cfm.n_bits())
            cfm[position] = true;
    // An SRAM object file carries no user-flash data: the block is erased.
    PGM_BIT_ARRAY ufm(flash->ufm_bits);
    for (unsigned i = 0; i < ufm.n_bits(); ++i)
        ufm[i] = true;
    // Held by a unique_ptr until the last step, so an exception while filling it leaks nothing.
    auto data = std::make_unique<PGMIO_BITFIELD>();
    data->set_file_kind(PGMIO_FILE_POF);
    data->set_device_name(device->get_name());
    data->set_text(sof->get_text());
    data->set_usercode(sof->get_usercode());
    data->add_section(PGM_POF_BLOCK_CONFIG, 0, cfm);
    data->add_section(PGM_POF_BLOCK_UFM0, 0, ufm);
    *out = data.release();
    return true;
}
