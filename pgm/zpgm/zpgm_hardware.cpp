// Hardware selection, file arguments and the checks of a command line as a
// whole. post_check_arguments decides the kind of run, selects the cable
// and turns the operation, partial-reconfiguration and trace strings into
// chain elements; execute then only runs what was prepared here.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "genutil.h"
#include "settings.h"
#include "tova2_flash_programmer_engine.h"

namespace {

// Time-out of the cable search, in milliseconds.
int find_hardware_timeout()
{
    return cfg_get_int_value("ZPGM_FIND_HW_TIMEOUT_MS", 5000);
}

// A chain description file, or one of the two kinds accepted in its place.
bool is_chain_description_file(const std::string& path)
{
    const std::string extension = zpgm_file_extension(path);
    for (FIO_EXTENSION_TYPE type : {FIO_EXTENSION_TYPE(83), FIO_EXTENSION_TYPE(109), FIO_EXTENSION_TYPE(110)})
    {
        const std::string known = FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
        if (!known.empty() && extension == known)
            return true;
    }
    return false;
}

// What the cable lacks, named with its board: every board's cable may bear
// one name, and a hardware list set for an earlier run picks another board
// than the user may think.
std::string cable_lacks(const VJI_HARDWARE& hardware, const char* what)
{
    char cable[128] = {};
    char board[128] = {};
    if (vji_print_hardware_name(hardware.chain_id, cable, sizeof cable) != VJI_NO_ERROR ||
        vji_get_board_name(hardware.chain_id, board, sizeof board) != VJI_NO_ERROR)
        return std::string();
    return std::string("the cable ") + cable + " of the board " + board + " has " + what;
}

}  // namespace

bool ZPGM_FRAMEWORK::set_hardware()
{
    if (m_hardware_set || m_save_cdf)
        return true;
    const int timeout = find_hardware_timeout();
    zpgm_msg_debug("set_hardware: vji_find_hardware timeout set to %d ms", timeout);
    VJI_HARDWARE hardware{};
    const VJI_ERROR found = vji_find_hardware(m_cable_name.c_str(), &hardware, unsigned(timeout));
    if (found == VJI_MULTIPLE_HARDWARE)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_HARDWARE());
        return false;
    }
    if (found != VJI_NO_ERROR || !m_programmer->set_hardware(hardware.persistent_id))
    {
        zpgm_post(MSG_ZPGM::E::NO_HARDWARE());
        return false;
    }
    m_hardware_set = true;
    m_hardware_id = hardware.persistent_id;
    if (m_mode == PGM_ACTIVE_SERIAL && (hardware.features & VJI_FEATURE_ACTIVE_SERIAL) == 0)
    {
        m_hardware_set = false;
        zpgm_post(MSG_ZPGM::E::DO_NOT_SUP_ASC("AS (Active Serial)"),
                  cable_lacks(hardware, "no active-serial port"));
    }
    else if (m_mode == PGM_IN_SOCKET && (hardware.features & VJI_FEATURE_SOCKET_UNIT) == 0)
    {
        m_hardware_set = false;
        zpgm_post(MSG_ZPGM::E::DO_NOT_SUP_ASC("SD (In-Socket)"), cable_lacks(hardware, "no in-socket programming unit"));
    }
    return m_hardware_set;
}

bool ZPGM_FRAMEWORK::process_file_argument(const char* text)
{
    const std::string word = text != nullptr ? text : "";
    if (m_ufp)
    {
        // Every word of a soft-CPU flash run is one of its input files.
        if (word.empty())
            return true;
        m_ufp_filename = word;
        m_tova2_flash_programmer->process_file_input(m_ufp_filename.c_str());
        return true;
    }
    if (word.empty())
        return true;
    if (m_cdf_file)
    {
        zpgm_post(MSG_ZPGM::E::UNKNOWN_ARGUMENT(word));
        return false;
    }
    if (!is_chain_description_file(word))
    {
        zpgm_post(MSG_ZPGM::E::NEED_CDF());
        return false;
    }
    m_cdf_file = true;
    if (!m_chain.empty())
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_CHAINS());
        return false;
    }
    if (!FIO_FILE_SYSTEM::exists(word))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(word));
        return false;
    }
    return read_cdf_chain(word);
}

bool ZPGM_FRAMEWORK::post_check_arguments()
{
    // A chain the cable could not read leaves the rest of the command line
    // unchecked, but the command line is not what failed: the run is.
    return check_arguments() || m_chain_unreadable;
}

bool ZPGM_FRAMEWORK::check_arguments()
{
    const bool mode_given = m_mode != PGM_MODE_NOT_GIVEN;
    // The plug-in tester stands in for the device and is all such a run
    // does: no cable is searched, and any other work asked for beside it
    // would be left undone, so it is refused.
    if (m_bkp_test)
    {
        if (m_list_hardware || m_auto_detect || m_save_cdf || m_ufp || m_bsdl || m_export_zud || m_import_zud ||
            m_cdf_file || !m_operations.empty() || !m_pr_operations.empty() || !m_trace_operations.empty())
        {
            zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("bkp_test"));
            return false;
        }
        return no_device_options_given();
    }
    if (m_list_hardware)
    {
        if (m_cable_name.empty() && !m_save_cdf && !m_auto_detect && !m_cdf_file && !mode_given)
            return no_device_options_given();
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("list"));
        return false;
    }
    if (m_save_cdf)
    {
        if (m_auto_detect || !m_cdf_file || !mode_given)
            return false;
        return cfg_is_on("pgmio_regtest", false);
    }
    if (m_auto_detect)
    {
        if (!m_cdf_file && !mode_given)
            return no_device_options_given() && set_hardware();
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("auto"));
        return false;
    }
    if (m_bsdl || m_export_zud || m_import_zud)
        return no_device_options_given();
    if (!m_cdf_file && !mode_given && !m_ufp && !m_bkp_options)
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("mode"));
        return false;
    }
    // A chain description file is the whole chain: operation, partial
    // reconfiguration and trace strings beside it would never be read.
    if (m_cdf_file && (!m_operations.empty() || !m_pr_operations.empty() || !m_trace_operations.empty()))
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_CHAINS());
        return false;
    }
    if (!soft_cpu_options_stand_alone() || !set_hardware())
        return false;
    if (m_bkp_options)
    {
        // The plug-in reaches its device over the JTAG chain only.
        if (m_mode != PGM_JTAG)
        {
            zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("mode"));
            return false;
        }
        if (!setup_chain_for_custom_engine())
            return false;
    }
    if (!m_cdf_file)
    {
        for (std::string& text : m_operations)
            if (!process_operation(&text))
                return false;
        m_next_default_position = 1;
        for (std::string& text : m_pr_operations)
            if (!process_pr(&text))
                return false;
        m_next_default_position = 1;
        for (std::string& text : m_trace_operations)
            if (!process_trace(&text))
                return false;
    }
    if (m_chain.empty() && m_mode == PGM_JTAG)
    {
        zpgm_post(MSG_ZPGM::E::DEVICE_NOT_CONNECTED());
        return false;
    }
    // --force lets an unrecognised bitstream replace a device's file; it
    // authorises nothing else.
    if (m_force && !m_force_taken)
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("force"));
        return false;
    }
    // The plug-in of a key-provisioning run takes its own options.
    return m_bkp_options || m_ufp || device_options_taken();
}
