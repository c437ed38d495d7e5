// The SRAM-object conversions of zentrel_cpf: raw binary, its variant, raw
// programming data, tabular text and hexadecimal outputs, the security
// stages they share, and the common end of a conversion, which has the
// programming-data library write the outputs; and the EBIN file of an HPS
// binary (a .bin or .fbin, whose device --device names).
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "zpgm_msgs.h"

#include "cpfcore_family_traits.h"

#include "pgmio_files.h"
#include "pgmio_pr_interface.h"

#include "genutil.h"
#include "settings.h"

#include <cstdio>
#include <optional>

namespace {

// The texts of the chain conditions differ between the two routines.
struct CHAIN_TEXTS
{
    const char* pages;
    const char* width;
};
constexpr CHAIN_TEXTS TTF_RBF_TEXTS = {"ccf_options->get_n_pages() == 1", "ccf_options->get_width() == 1"};
constexpr CHAIN_TEXTS HEXOUT_TEXTS = {"ccf_options.get_n_pages() == 1", "ccf_options.get_width() == 1"};

PGM_CHAIN_ELEMENT* take_element(PGMIO_CCF& ccf, const CHAIN_TEXTS& texts)
{
    if (ccf.get_n_pages() != 1)
        ZCPG_INTERNAL_ERROR(texts.pages);
    if (ccf.get_width() != 1)
        ZCPG_INTERNAL_ERROR(texts.width);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
    if (chain.size() != 1)
        ZCPG_INTERNAL_ERROR("chain.size() == 1");
    return chain[0];
}

// Which conversion runs the stages: its differences from the raw binary one.
enum ZCPG_STAGE_RUN
{
    STAGES_TTF_RBF,
    STAGES_HEXOUT,
    // A programmer object file: compression by its own rule, the CvP call
    // unused, no HPS stage.
    STAGES_POF,
};

const CHAIN_TEXTS& texts_of(int run)
{
    return run == STAGES_TTF_RBF ? TTF_RBF_TEXTS : HEXOUT_TEXTS;
}

}  // namespace

bool ZCPG_FRAMEWORK::run_security_stages(PGMIO_CCF& ccf, int run)
{
    const bool keys = m_key_programming;
    const CHAIN_TEXTS& texts = texts_of(run);
    bool result = true;
    if (m_bitstream_compression && run != STAGES_POF)
        ccf.set_compress_bitstream(0, 0, 0);
    if (m_pr_decompression)
        ccf.set_decompression_pr_bitstream(0, 0, 0);
    bool decryption_failed = false;
    if (m_pr_decryption)
    {
        if (keys)
            ccf.set_decryption_pr_bitstream(0, 0, 0);
        else
        {
            zpgm_post(MSG_ZPGM::E::OPTION_MISSING("--key or -k"));
            decryption_failed = true;
            result = false;
        }
    }
    if (keys)
        result = run_key_stage(ccf, take_element(ccf, texts)) && result;
    else if (!decryption_failed && m_create_ekp)
    {
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("--key or -k"));
        result = false;
    }
    if (m_generate_zlk && !run_lock_stage(ccf, keys, run))
        result = false;
    if (m_cvp)
    {
        // A raw binary file needs a CvP image; the others ask only while the run still holds.
        const bool enabled = (run != STAGES_HEXOUT || result) && take_element(ccf, texts)->set_cvp_pcie_enabled_flag(true);
        if (run == STAGES_TTF_RBF && !enabled)
        {
            zpgm_post(MSG_ZPGM::E::CVP_NOT_ENABLED());
            result = false;
        }
    }
    if (m_hps && run != STAGES_POF)
    {
        bool hps = false;
        const bool ok = take_element(ccf, texts)->support_hps_iocsr(true, &hps, true);
        if (ok)
            ccf.m_hps_iocsr = hps;
        if (!ok || !hps)
            result = false;
    }
    return result;
}

bool ZCPG_FRAMEWORK::run_pof_security_stages(PGMIO_CCF& ccf)
{
    return run_security_stages(ccf, STAGES_POF);
}

bool ZCPG_FRAMEWORK::run_lock_stage(PGMIO_CCF& ccf, bool keys, int run)
{
    if (!keys)
    {
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("--key or -k"));
        return false;
    }
    PGM_CHAIN_ELEMENT* element = take_element(ccf, texts_of(run));
    if (!element->supports_zlk())
    {
        zpgm_post(MSG_ZPGM::E::ZLK_NOT_SUPPORTED());
        return false;
    }
    element->generate_zlk = true;
    element->zlk_output_path = m_zlk_output.fullpath();
    return true;
}

bool ZCPG_FRAMEWORK::run_key_stage(PGMIO_CCF& ccf, PGM_CHAIN_ELEMENT* element)
{
    if (!element->supports_ekp())
    {
        zpgm_post(MSG_ZPGM::E::EKP_NOT_SUPPORTED());
        return false;
    }
    const bool result = setup_ekp_keys(element, &ccf);
    apply_key_storage(element);
    set_security_options(element);
    if (m_create_ekp)
    {
        m_ekp_output = m_output_file;
        m_ekp_output.extension("ekp");
        ccf.set_gen_kpf(true, 0xFFFFFFFF, 0, 0xFFFFFFFF);
        ccf.set_kpf_path(m_ekp_output, 0xFFFFFFFF, 0, 0xFFFFFFFF);
        element->key_programming_requested = true;
        element->key_programming_path = m_ekp_output.fullpath();
    }
    // A CvP image checks the external SPI clock here; the files read by
    // this version carry no CvP image.
    return result;
}

// A design made to be encrypted (the programmer refuses it and asks for an
// encrypted raw binary file) is never written in the clear: without its
// key the conversion is refused, naming where the key is given.
bool ZCPG_FRAMEWORK::refuse_design_in_the_clear(PGMIO_CCF& ccf, bool setup_keys) const
{
    const PGM_CHAIN_ELEMENT* design = cpfcore_design_in_the_clear(ccf);
    if (design == nullptr)
        return true;
    zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(
        m_output_file.fullpath(), "the design " + design->get_filename() + " asks for bitstream encryption; give its key with " +
                                      (setup_keys ? "key_file_1 and key_id_1" : "-k <key_file>:<key_id>") +
                                      ", or the design would be written in the clear"));
    return false;
}

void ZCPG_FRAMEWORK::set_security_options(PGM_CHAIN_ELEMENT* element) const
{
    element->set_zcrypt_security_opt(0, m_no_pr);
    element->set_zcrypt_security_opt(1, m_no_jtag_key);
    element->set_zcrypt_security_opt(2, m_no_jtag_ext);
    element->set_zcrypt_security_opt(5, m_no_jtag);
}

bool ZCPG_FRAMEWORK::finish_conversion(PGMIO_CCF& ccf, bool key_file_step, bool count_step,
                                       const ZCPG_OUTPUT_WRITER& write)
{
    if (m_configuration_mode_default)
        ccf.set_default_prog_mode();
    if (ccf.precheck_list(false) != 0)
    {
        zpgm_post(MSG_ZPGM::E::PRECHECK_FAILED());
        return false;
    }
    if (!refuse_design_in_the_clear(ccf, false))
        return false;
    // With a key file to follow, the output is written beside its name and
    // put in place once the key file is written too: a failed run leaves no
    // output, and an earlier file of the output's name as it was.
    std::optional<FIO_REPLACING_FILE> staged;
    if (key_file_step && ccf.get_gen_kpf())
    {
        staged.emplace(m_output_file.fullpath());
        const std::string path = staged->hand_over();
        if (path.empty())
            staged.reset();
        else
            ccf.set_output_path(FIO_PATH(path));
    }
    if (write)
    {
        if (!write(ccf.get_output_path().fullpath()))
            return false;
    }
    else if (!PGMIO_F2P::convert_sram_files(ccf))
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    // The key file is part of what was asked: unlike the library's own
    // callers, a run whose key file was not written does not pass.
    if (key_file_step && !ccf.generate_key_prog_file(FIO_PATH(m_output_file)))
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(ccf.get_kpf_path().fullpath()));
        return false;
    }
    if (staged && !staged->commit())
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    if (count_step)
        show_cascaded_flash_count(ccf.get_n_cascaded_devices());
    return true;
}

void ZCPG_FRAMEWORK::show_cascaded_flash_count(unsigned count)
{
    if (count <= 1)
        return;
    MSG_O* shown = MSG_ZPGM::O::CASCADED_SERIAL_FLASH_COUNT(int(count));
    shown->show(nullptr);
    delete shown;
}

bool ZCPG_FRAMEWORK::create_ttf_rbf_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    PGMIO_FILE_OPTIONS& options = setup.options();
    if (!parse_option_file(&ccf))
        return false;
    switch (m_output_type)
    {
    case ZCPG_OUT_TTF: options.m_ttf_output = true; break;
    case ZCPG_OUT_RPD:
        options.m_rpd_output = true;
        ccf.set_passive_prog_mode(PGMIO_AS);
        m_configuration_mode_default = false;
        break;
    case ZCPG_OUT_RBF_VARIANT: options.m_rbf_variant_output = true; break;
    default: options.m_rbf_output = true; break;
    }
    if (m_output_type != ZCPG_OUT_RPD)
        ccf.set_passive_prog_mode(PGMIO_CONFIG_SCHEME(m_configuration_mode));
    if (m_input_type == ZCPG_IN_PSM)
        options.m_signature = options.m_second_signature = true;
    if (!ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr))
        return false;
    bool result = run_security_stages(ccf, STAGES_TTF_RBF);
    if (m_create_fif)
    {
        if (m_output_type != ZCPG_OUT_RBF || m_bitstream_compression)
        {
            zpgm_post(MSG_ZPGM::E::FIF_DOES_NOT_SUPPORT_COMPRESSED_RBF());
            return false;
        }
        options.m_fif_output = true;
    }
    return result && finish_conversion(ccf, true, false);
}

bool ZCPG_FRAMEWORK::create_hexout_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    PGMIO_FILE_OPTIONS& options = setup.options();
    // A refused option file stops this run as it stops the others: going on
    // would convert without the options after the refused line.
    if (!parse_option_file(&ccf))
        return false;
    if (m_input_type == ZCPG_IN_POF)
    {
        options.m_hexout_from_pof = true;
        ccf.m_pof_input = true;
    }
    else
    {
        options.m_hexout_output = true;
        ccf.set_passive_prog_mode(PGMIO_CONFIG_SCHEME(m_configuration_mode));
    }
    options.m_hexout_count_up = m_count_up;
    options.m_hexout_start_address = m_start_address;
    if (!ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr))
        return false;
    return run_security_stages(ccf, STAGES_HEXOUT) && finish_conversion(ccf, true, false);
}

bool ZCPG_FRAMEWORK::create_pr_ttf_rbf_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    PGMIO_FILE_OPTIONS& options = setup.options();
    if (m_output_type == ZCPG_OUT_RBF_VARIANT)
        options.m_rbf_variant_output = true;
    else
        options.m_rbf_output = true;
    std::string text_file = cfg_get_value("pgmio_write_pr_text_file");
    gen_ascii_tolower(text_file);
    if (text_file == "ttf")
        options.m_ttf_output = true;
    if (!parse_option_file(&ccf))
        return false;
    zpgm_msg_debug("Reading pmsf file %s for PR", m_input_file.fullpath().c_str());
    if (!PGMIO_PR_INTERFACE::read_pmsf_file(&ccf, m_input_file, m_bitstream_compression, m_enhanced_compression,
                                            false, m_smsf_given ? &m_msf_file : nullptr))
        return false;
    if (!refuse_keys_of_pr_stream())
        return false;
    if (m_use_ekp && !process_input_ekp_file(&ccf))
        return false;
    zpgm_msg_debug("Generating PR commands and writing output files");
    return PGMIO_PR_INTERFACE::process_pr_commands(&ccf);
}

bool ZCPG_FRAMEWORK::create_ebin_file()
{
    if (m_input_type != ZCPG_CMD_BIN_IN_FILE_TYPE && m_input_type != ZCPG_CMD_FBIN_IN_FILE_TYPE)
        ZCPG_INTERNAL_ERROR("m_input_type == ZCPG_CMD_BIN_IN_FILE_TYPE || m_input_type == ZCPG_CMD_FBIN_IN_FILE_TYPE");
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    setup.options().m_rbf_output = true;
    if (!parse_option_file(&ccf))
        return false;
    if (!ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr))
        return false;
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
    if (chain.size() != 1)
        ZCPG_INTERNAL_ERROR("chain.size() == 1");
    PGM_CHAIN_ELEMENT* element = chain[0];
    if (!set_binary_data_device(element))
        return false;
    element->ebin = true;
    element->bin_input = m_input_type == ZCPG_CMD_BIN_IN_FILE_TYPE;
    element->use_zlk = m_use_zlk;
    element->zlk_input_path = m_zlk_input.fullpath();
    const bool keys = setup_ekp_keys(element, &ccf);
    apply_key_storage(element);
    set_security_options(element);
    // A failed key set-up may still leave a first key the writer takes: it
    // then writes beside the output, which is dropped, so the failed run
    // leaves an earlier file of the output's name as it was.
    std::optional<FIO_REPLACING_FILE> aside;
    if (!keys)
    {
        aside.emplace(m_output_file.fullpath());
        const std::string path = aside->hand_over();
        if (path.empty())
            return false;
        ccf.set_output_path(FIO_PATH(path));
    }
    const bool written = PGMIO_PR_INTERFACE::process_hps_data_encryption(&ccf, m_input_file);
    return keys && written;
}

bool ZCPG_FRAMEWORK::set_binary_data_device(PGM_CHAIN_ELEMENT* element) const
{
    // A binary data file names no device; its keys and their length are
    // the device's, so the run takes it from --device.
    if (m_device_name.empty())
    {
        zpgm_post(MSG_ZPGM::E::OPTION_MISSING("--device or -d"));
        return false;
    }
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(m_device_name);
    if (device == nullptr || device->get_name() == PGM_BITSTREAM_DEVICE_NAME)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_DEVICE(m_device_name));
        return false;
    }
    if (!device->get_device_info().support_ekp)
    {
        zpgm_post(MSG_ZPGM::E::EKP_NOT_SUPPORTED());
        return false;
    }
    element->set_device(device);
    return true;
}

bool ZCPG_FRAMEWORK::refuse_keys_of_pr_stream() const
{
    // A PR stream runs no security stage: keys given with --key would be
    // dropped without a word and the stream written in the clear.
    if (!m_key_programming)
        return true;
    zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                         "a partial-reconfiguration stream is encrypted with the key of a "
                                         "key-programming file (option use_ekp_file), not with --key"));
    return false;
}
