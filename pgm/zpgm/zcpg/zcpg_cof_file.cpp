// Conversion through a conversion setup file (.cof): the file names the
// SRAM object files, their keys, the outputs and the options; the run
// checks the CvP and HPS I/O requests against it, reads each device's keys
// and has the programming-data library convert.
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "cpfcore_family_traits.h"
#include "cpfcore_vector_files.h"

#include "genutil.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "settings.h"

#include <algorithm>

namespace {

constexpr PGMIO_PCF_OPTIONS_ENUM AUTO_USERCODE_OPTION = PGMIO_PCF_OPTIONS_ENUM(28);

// The records of one conversion; the setup, which points at the others, is
// destroyed first.
struct COF_RECORDS
{
    PGMIO_FILE_OPTIONS file_options;
    PGMIO_CPF_ADVANCED_OPTIONS advanced;
    PGMIO_CCF ccf{FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true};
    COF_RECORDS()
    {
        ccf.set_file_options(&file_options);
        ccf.set_cpf_advanced_options(&advanced);
    }
};

// The one element of a setup of one page holding one SRAM object file;
// null for any other setup.
PGM_CHAIN_ELEMENT* single_element(const PGMIO_CCF& ccf)
{
    const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(0, 0);
    return chain.size() == 1 && ccf.get_n_pages() == 1 ? chain[0] : nullptr;
}

void force_auto_usercode(PGMIO_FILE_OPTIONS& options)
{
    std::vector<PGMIO_OPTION>& numbered = options.m_numbered_options;
    const auto found = std::find_if(numbered.begin(), numbered.end(),
                                    [](const PGMIO_OPTION& option) { return option.get_option() == AUTO_USERCODE_OPTION; });
    if (found != numbered.end())
        *found = true;
    else
        numbered.emplace_back(AUTO_USERCODE_OPTION, true, 1);
}

}  // namespace

bool ZCPG_FRAMEWORK::create_cof_out_file()
{
    COF_RECORDS records;
    PGMIO_CCF& ccf = records.ccf;
    if (!PGMIO_CCF::read_cof(m_input_file, &ccf, nullptr, true, true))
        return false;
    // The command line names no output: messages name the file's.
    if (m_output_file.filename().empty())
        m_output_file = ccf.get_output_path();
    // The setup compares its output with what it reads; here it is compared
    // with what the command line adds (the option file).
    if (!refuse_output_over_inputs())
        return false;
    ccf.get_cpf_advanced_options()->commit();
    if (!check_cof_requests(ccf))
        return false;
    // The core's rules name what the setup asks for before the library's
    // precheck says only what this version does not write.
    if (!read_cof_device_keys(ccf) || !refuse_what_the_setup_may_not_hold(ccf))
        return false;
    std::string auto_usercode = cfg_get_value("auto_usercode");
    gen_ascii_tolower(auto_usercode);
    if (auto_usercode == "forced")
        force_auto_usercode(records.file_options);
    if (ccf.precheck_list(false) != 0)
    {
        zpgm_post(MSG_ZPGM::E::PRECHECK_FAILED());
        return false;
    }
    if (!refuse_design_in_the_clear(ccf, true))
        return false;
    if (!parse_option_file(&ccf))
        return false;
    if (ccf.get_format_level() <= 3)
        ccf.reverse_rankings();
    if (ccf.get_format_level() <= 9)
        for (unsigned i = 0; i < ccf.get_n_hex_files(); ++i)
            ccf.get_hex_file(i).non_as =
                ccf.get_passive_prog_mode() != PGMIO_CONFIG_SCHEME(7) && ccf.get_passive_prog_mode() != PGMIO_CONFIG_SCHEME(13);
    if (!PGMIO_F2P::convert_sram_files(ccf))
    {
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
        return false;
    }
    if (!ccf.generate_key_prog_file(FIO_PATH(ccf.get_output_path())))
    {
        const FIO_PATH& kpf = ccf.get_kpf_path();
        zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(kpf.fullpath().empty() ? m_output_file.fullpath() : kpf.fullpath()));
        return false;
    }
    show_cascaded_flash_count(ccf.get_n_cascaded_devices());
    return true;
}

bool ZCPG_FRAMEWORK::check_cof_requests(PGMIO_CCF& ccf)
{
    if (m_cvp && !ccf.m_create_cvp)
    {
        zpgm_post(MSG_ZPGM::E::CVP_NOT_ENABLED_IN_COF());
        return false;
    }
    if (ccf.m_create_cvp && single_element(ccf) == nullptr)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_SOF_IN_COF_FOR_CVP("CVP"));
        return false;
    }
    if (!m_hps)
        return true;
    PGM_CHAIN_ELEMENT* element = single_element(ccf);
    if (element == nullptr)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_SOF_IN_COF_FOR_CVP("HPS IOCSR"));
        return false;
    }
    bool hps = false;
    if (!element->support_hps_iocsr(true, &hps, true))
        return false;
    ccf.m_hps_iocsr = hps;
    return hps;
}

namespace {

// Why the converter core refuses the setup, in the words of a refusal.
std::string setup_refusal_text(const PGMIO_CCF& ccf, const CPFCORE_SETUP_REFUSAL& refusal)
{
    if (refusal.rule == CPFCORE_DEVICE_NOT_OFFERED)
        return "the output device " + ccf.get_device() + " is offered only with the setting pgm_allow_cfi4g";
    const std::string design = "the design " + refusal.design->get_filename() + " of " + refusal.design->get_device_name();
    switch (refusal.rule)
    {
    case CPFCORE_INTERNAL_IMAGE_IN_AS:
        return design + " is an internal-configuration image, which an active-serial chain does not take";
    case CPFCORE_NO_PASSIVE_SERIAL_SLAVE:
        return design + " would be a slave of an active-serial chain, configured in passive serial, which its "
                        "family does not take";
    case CPFCORE_NO_PASSIVE_SERIAL_MASTER:
        return design + " would master an active-serial chain of several devices, which its family (without "
                        "passive serial) takes only with the setting pgm_allow_brelk10_as_multi_device_configuration";
    case CPFCORE_BOOT_KINDS_MIXED:
        return design + " boots its active-serial page otherwise than the design " + refusal.other->get_filename() +
               " of " + refusal.other->get_device_name() + " (from a CMF or from boot pages), so they share no setup";
    default:
        return design + " is for a family not configured in the setup's configuration_scheme " +
               std::to_string(unsigned(ccf.get_passive_prog_mode()));
    }
}

}  // namespace

// What the setup holds is what the converter window lets a setup hold: each
// design's family is configured in its scheme, an active-serial chain's
// slaves take passive serial, its pages boot alike, and its output device
// is offered.
bool ZCPG_FRAMEWORK::refuse_what_the_setup_may_not_hold(PGMIO_CCF& ccf) const
{
    const CPFCORE_SETUP_REFUSAL refusal = cpfcore_setup_refusal(ccf);
    return refusal.rule == CPFCORE_SCHEME_TAKEN || cpfcore_refuse(m_output_file.fullpath(), setup_refusal_text(ccf, refusal));
}

bool ZCPG_FRAMEWORK::read_cof_device_keys(PGMIO_CCF& ccf)
{
    // Every device's keys are read so that each failure is posted; one
    // failure stops the run before anything is written, as on the command
    // line (a device left with only its first key would still encrypt).
    bool all_read = true;
    for (unsigned page = 0; page < ccf.get_n_pages(); ++page)
        for (unsigned position = 0; position < ccf.get_width(); ++position)
        {
            const std::vector<PGM_CHAIN_ELEMENT*> chain = ccf.get_device_chain(page, position);
            for (unsigned i = 0; i < chain.size() && i < ccf.get_n_sof_files(position, page); ++i)
            {
                m_key_file_1 = ccf.get_keyf1_path(i, position, page);
                m_key_file_2 = ccf.get_keyf2_path(i, position, page);
                m_key_id_1 = ccf.get_key1_id(i, position, page);
                m_key_id_2 = ccf.get_key2_id(i, position, page);
                m_both_keys_from_first_file = m_key_file_1.fullpath().empty() || m_key_file_2.fullpath().empty();
                if (!ccf.get_device_keys(i, position, page).asks_for_keys())
                    continue;
                if (!chain[i]->supports_ekp())
                {
                    zpgm_post(MSG_ZPGM::E::EKP_NOT_SUPPORTED());
                    all_read = false;
                }
                else if (!setup_ekp_keys(chain[i], &ccf))
                    all_read = false;
            }
        }
    return all_read;
}
