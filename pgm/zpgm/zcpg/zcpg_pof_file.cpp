// Programmer object files of zentrel_cpf. This version writes the .pof of
// a serial configuration device (family 10): the SRAM object's
// configuration stream as the flash's image from address 0, which the
// FPGA reads in active-serial mode. The device checks of every .pof run
// come first, with their messages; the other configuration devices, flash
// FPGAs (internal configuration), flash CPLDs, JTAG indirect configuration
// files and the security settings of a .pof end with error 20612.
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "zpgm_msgs.h"

#include "pgm_programming_data.h"

namespace {

bool is_configuration_device(const PGM_DEVICE* device)
{
    if (device == nullptr)
        return false;
    const int family = int(device->get_family_type());
    const int user_family = int(device->get_user_family_type());
    return family == 22 || family == 23 || family == 64 || family == 10 || user_family == 63 || user_family == 44;
}

}  // namespace

// The configuration device named with --device: true when the run may
// write for it; otherwise its message.
bool ZCPG_FRAMEWORK::check_configuration_device(const PGM_DEVICE*& device) const
{
    device = PGM_DEVICE_INDEX::lookup_device(m_device_name);
    if (is_configuration_device(device))
        return true;
    if (device != nullptr && int(device->get_family_type()) == 37)
        zpgm_post(MSG_ZPGM::E::CFG_DEVICE_IS_NOT_SUPP(m_device_name));
    else
        zpgm_post(MSG_ZPGM::E::INVALID_CFG_DEVICE(m_device_name));
    return false;
}

// Settings a .pof of this version would drop: refused rather than left
// out, so no run passes for done without them.
bool ZCPG_FRAMEWORK::pof_asks_for_what_is_not_built() const
{
    return m_key_programming || m_create_ekp || m_generate_zlk || m_use_zlk || m_create_fif || m_cvp || m_hps ||
           m_bitstream_compression || m_enhanced_compression;
}

bool ZCPG_FRAMEWORK::create_pof_file()
{
    const std::string run = "The conversion of " + m_input_file.fullpath() + " into " + m_output_file.fullpath();
    if (m_output_type == ZCPG_OUT_JIC)
        return not_in_this_version(run);
    bool ok = true;
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    ccf.set_user_code(0xFFFFFFFF);
    ccf.set_prog_res(true);
    ccf.set_ext_clk(false);
    ccf.set_int_clk_freq("10.0 MHz");
    ccf.set_freq_div(1.0);
    if (!m_hlpr_device_name.empty())
    {
        zpgm_post(MSG_ZPGM::E::INVALID_OPTION("sfl_device or -s"));
        ok = false;
    }
    ok = ok && ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr);
    ok = ok && parse_option_file(&ccf);
    if (ok && m_device_name.empty())
    {
        // A flash FPGA's own .pof (internal configuration) names no device.
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("device or -d"));
        return false;
    }
    const PGM_DEVICE* device = nullptr;
    if (!check_configuration_device(device) || !ok)
        return false;
    if (device->get_family_type() != DEV_FAMILY_ASC || pof_asks_for_what_is_not_built())
        return not_in_this_version(run + " for configuration device " + m_device_name +
                                   (device->get_family_type() == DEV_FAMILY_ASC ? " with security or compression"
                                                                                 : ""));
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
    if (chain.size() != 1)
        ZCPG_INTERNAL_ERROR("chain.size() == 1");
    return write_serial_flash_pof(*chain[0], *device);
}

// The flash image: the configuration stream's bytes from address 0.
bool ZCPG_FRAMEWORK::write_serial_flash_pof(const PGM_CHAIN_ELEMENT& element, const PGM_DEVICE& flash) const
{
    const PGMIO_BITFIELD* data = element.get_bitfield();
    if (data == nullptr || data->get_cff_bit_count() == 0)
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_input_file.fullpath(), "the file holds no configuration data"));
        return false;
    }
    const uint64_t bytes = (data->get_cff_bit_count() + 7) / 8;
    if (bytes > flash.get_memory_size_bytes())
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(
            m_input_file.fullpath(), "its configuration data (" + std::to_string(bytes) + " bytes) is larger than " +
                                         flash.get_name() + " (" + std::to_string(flash.get_memory_size_bytes()) +
                                         " bytes)"));
        return false;
    }
    PGMIO_BITFIELD pof;
    pof.set_file_kind(PGMIO_FILE_POF);
    pof.set_device_name(flash.get_name());
    pof.set_text("zentrel_cpf from " + m_input_file.filename());
    pof.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(data->get_cff_base_address(), unsigned(bytes * 8)));
    if (PGMIO_CONTAINER::write_file(m_output_file.fullpath(), pof))
        return true;
    zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
    return false;
}
