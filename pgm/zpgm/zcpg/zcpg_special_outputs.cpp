// Outputs of zentrel_cpf that involve no device security: the partial
// programming bitstream of an SRAM object file under preservation settings,
// and the sensitivity map header and HPS I/O file, which the
// programming-data library writes from what the SRAM object file carries.
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "pgmio_files.h"
#include "pgmio_strict_preservation_bits.h"

bool ZCPG_FRAMEWORK::create_smh_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    return ccf.add_sof_file(&m_input_file, 0, 0, 0, nullptr) && ccf.write_smh();
}

bool ZCPG_FRAMEWORK::create_hiof_file()
{
    return PGMIO_F2P::create_hps_hiof(false, m_input_file, m_output_file.fullpath());
}

bool ZCPG_FRAMEWORK::create_ppb_file()
{
    ZCPG_SETUP setup(m_output_file);
    PGMIO_CCF& ccf = setup.ccf();
    PGMIO_FILE_OPTIONS& options = setup.options();
    // A refused option file stops this run as it stops the others: going on
    // would convert without the options after the refused line.
    if (!parse_option_file(&ccf) || !refuse_keys_of_pr_stream())
        return false;
    options.m_signature = options.m_second_signature = true;
    switch (m_output_type)
    {
    case ZCPG_OUT_TTF: options.m_ttf_output = true; break;
    case ZCPG_OUT_RBF_VARIANT: options.m_rbf_variant_output = true; break;
    case ZCPG_OUT_HEXOUT:
        options.m_hexout_output = true;
        options.m_hexout_count_up = m_count_up;
        options.m_hexout_start_address = m_start_address;
        break;
    default: options.m_rbf_output = true; break;
    }
    ccf.set_passive_prog_mode(PGMIO_CONFIG_SCHEME(m_configuration_mode));
    if (!PGMIO_STRICT_PRESERVATION_BITS::create_partial_sof(&ccf, m_input_file, m_psm_file))
        return false;
    if (m_bitstream_compression)
        ccf.set_compress_bitstream(0, 0, 0);
    return finish_conversion(ccf, false, false);
}
