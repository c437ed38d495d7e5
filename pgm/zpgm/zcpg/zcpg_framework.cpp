// The framework object's slots and the run of zentrel_cpf. This version
// runs the option-file writer, the information run and the memory-content
// updater; the other conversions check their input, then end with an error
// naming what is not part of this version.
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "genutil.h"
#include "usagereport.h"

namespace {

const char* const USAGES[] = {
    "-c [options] <input_file> <output_file> --- to convert file",
    "-w <option_filename> --- to create option file for configuration device",
    "-p <input_msf_file> <input_sof_file> <output_pmsf_file> -- to generate the pmsf file for partial reconfiguration",
    "-e -k <keyfile>:<key_id>[:<key_id>] <input_sof_file> <output_ekp_file> --- to generate an encryption key "
    "programming file",
    nullptr,
};

bool not_in_this_version(const std::string& run)
{
    zpgm_post(MSG_ZPGM::E::FEATURE_NOT_ENABLED(
        run + " (this version writes option files, shows file information and updates memory contents only)"));
    return false;
}

}  // namespace

std::string zcpg_lower_extension(const FIO_PATH& path)
{
    return "." + stl_tolower(path.extension());
}

ZCPG_FRAMEWORK& ZCPG_FRAMEWORK::instance()
{
    static ZCPG_FRAMEWORK framework;
    return framework;
}

ZCPG_FRAMEWORK::~ZCPG_FRAMEWORK() = default;

const char* const* ZCPG_FRAMEWORK::get_usages() const
{
    return USAGES;
}

void ZCPG_FRAMEWORK::set_tcl_mode(bool)
{
    ZCPG_INTERNAL_ERROR("TCL not support for ZCPG");
}

void ZCPG_FRAMEWORK::set_grunt_mode(bool)
{
    ZCPG_INTERNAL_ERROR("grunt mode not supported for ZCPG");
}

bool ZCPG_FRAMEWORK::initialize_hearsay()
{
    return hsy2_cpf_call_init_data();
}

bool ZCPG_FRAMEWORK::cleanup_hearsay()
{
    return hsy2_cpf_call_send_data();
}

bool ZCPG_FRAMEWORK::execute()
{
    if (m_output_type == ZCPG_OUT_OPTION_FILE)
    {
        if (m_option_file.filename().empty())
        {
            zpgm_post(MSG_ZPGM::E::OPTION_FILE_MISSING());
            return false;
        }
        return create_option_file();
    }
    if (m_gen_pmsf)
        return not_in_this_version("Generating a partial-masked SRAM object file");
    if (m_merge_msf || m_merge_pmsf)
        return not_in_this_version("Merging mask settings files");
    if (m_verify_invariance)
        return not_in_this_version("Invariance verification");
    if (m_gen_ppb)
        return not_in_this_version("Generating a PPB file");
    if (m_update_file || m_update_emb)
        return m_updater.update_file();
    if (!check_input_file())
        return false;
    if (m_output_type == ZCPG_OUT_INFO)
        return show_file_info();
    return not_in_this_version("The conversion of " + m_input_file.fullpath() + " into " +
                               (m_output_file.filename().empty() ? std::string("no output") : m_output_file.fullpath()));
}
