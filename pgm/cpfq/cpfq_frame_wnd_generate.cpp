// Generate: the window's state becomes one checked conversion setup, the
// user is asked before any existing output or side file is overwritten,
// the library converts and the window tells the result. Partial-
// reconfiguration types take their own road (cpfq_frame_wnd_pr.cpp).
//
// A key-programming file that the setup asks for and that was not written
// fails the run with "Failed to generate" naming it: the output alone is
// not what the user asked for.
#include "cpfq_frame_wnd.h"

#include "cpfq_msgs.h"
#include "cpfcore_family_traits.h"
#include "cpfcore_vector_files.h"
#include "cpfcore_written_files.h"
#include "filepaths.h"
#include "pgmio_files.h"
#include "settings.h"
#include "widgets.h"

#include <QCheckBox>

#include <filesystem>

namespace {

// A side file of the output: its base name with the suffix, in its folder.
FIO_PATH side_file(const FIO_PATH& output, const std::string& suffix)
{
    return FIO_PATH(output.full_directory(), output.base() + suffix);
}

FIO_PATH cvp_periphery_file(const FIO_PATH& output)
{
    return side_file(output, ".periph." + output.extension());
}

FIO_PATH cvp_core_file(const FIO_PATH& output)
{
    return side_file(output, ".core.rbf");
}

bool wants_cvp_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain)
{
    if (chain.empty() || !chain.front())
        return false;
    return chain.front()->get_cvp_pcie_enabled_flag() || cfg_is_on("PGMIO_CREATE_CVP_FILES", false);
}

}  // namespace

void CPFQ_FRAME_WND::on_click_generate()
{
    PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    VFCQ_WAIT_CURSOR wait(true);
    const QString project = ui_working_directory();
    if (!project.isEmpty())
        FIO_FILE_SYSTEM::set_current_directory(project.toLocal8Bit().toStdString());
    if (m_is_pmsf_pft || m_is_prrbf_pft || m_is_merge_msf_pft || m_is_merge_pmsf_pft)
    {
        generate_pr_output();
        return;
    }
    if (!precheck(&setup))
        return;
    const FIO_PATH output = setup.get_output_file();
    const bool cvp = wants_cvp_files(setup.get_device_chain(0, 0));
    if (design_in_the_clear(setup) ||
        written_over_read(written_files(setup, output, cvp), cpfcore_setup_files(setup)) ||
        !side_file_questions_answered(output, cvp))
        return;
    const std::string file_list = cvp ? cvp_periphery_file(output).fullpath() + " and " + cvp_core_file(output).fullpath()
                                      : output.fullpath();
    if (!PGMIO_F2P::convert_sram_files(setup))
    {
        VFCQ_WAIT_CURSOR::end();
        cpfq_show(MSG_CPFQ::O::COF_FAILURE(file_list), this);
        return;
    }
    if (!setup.generate_key_prog_file(FIO_PATH(output)))
    {
        VFCQ_WAIT_CURSOR::end();
        const FIO_PATH& kpf = setup.get_kpf_path();
        cpfq_show(MSG_CPFQ::O::COF_FAILURE(kpf.fullpath().empty() ? output.fullpath() : kpf.fullpath()), this);
        return;
    }
    VFCQ_WAIT_CURSOR::end();
    cpfq_show(MSG_CPFQ::O::COF_SUCCESSFULLY_GENERATED(file_list), this);
    if (setup.get_n_cascaded_devices() >= 2)
        cpfq_show(MSG_CPFQ::O::CASCADED_SERIAL_FLASH_COUNT(int(setup.get_n_cascaded_devices())), this);
}

bool CPFQ_FRAME_WND::may_overwrite(const FIO_PATH& path)
{
    if (!FIO_FILE_SYSTEM::exists(path.fullpath()))
        return true;
    VFCQ_WAIT_CURSOR::end();
    const int answer = cpfq_ask(MSG_CPFQ::YN::OVERWRITE_PROGRAMMING_FILE(path.fullpath()), this);
    VFCQ_WAIT_CURSOR::begin();
    return answer == 6;
}

std::vector<std::string> CPFQ_FRAME_WND::written_files(const PGMIO_CCF& setup, const FIO_PATH& output, bool cvp) const
{
    std::vector<std::string> written;
    if (cvp)
        written = {cvp_periphery_file(output).fullpath(), cvp_core_file(output).fullpath()};
    else
        written = {output.fullpath()};
    if (m_auto_rpd_check->isChecked())
        written.push_back(side_file(output, "_auto.rpd").fullpath());
    if (m_fif_check->isEnabled() && m_fif_check->isChecked())
        written.push_back(side_file(output, ".fif").fullpath());
    // The library writes the key file to the output's name when none is given.
    if (setup.get_gen_kpf())
        written.push_back(setup.get_kpf_path().fullpath().empty() ? output.fullpath() : setup.get_kpf_path().fullpath());
    return written;
}

bool CPFQ_FRAME_WND::written_over_read(const std::vector<std::string>& written, std::vector<std::string> read)
{
    if (FIO_FILE_SYSTEM::exists(m_setup_file.fullpath()))
        read.push_back(m_setup_file.fullpath());
    std::string refused;
    const std::string refusal = cpfcore_overwrite_refusal(written, read, "the conversion", refused);
    if (refusal.empty())
        return false;
    cpfcore_refuse(refused, refusal);
    VFCQ_WAIT_CURSOR::end();
    cpfq_show(MSG_CPFQ::O::COF_FAILURE(refused), this);
    return true;
}

bool CPFQ_FRAME_WND::design_in_the_clear(const PGMIO_CCF& setup)
{
    const PGM_CHAIN_ELEMENT* design = cpfcore_design_in_the_clear(setup);
    if (design == nullptr)
        return false;
    const std::string output = setup.get_output_file().fullpath();
    cpfcore_refuse(output, "the design " + design->get_filename() +
                               " asks for bitstream encryption; turn on its encryption with a key in its "
                               "properties, or the design would be written in the clear");
    VFCQ_WAIT_CURSOR::end();
    cpfq_show(MSG_CPFQ::O::COF_FAILURE(output), this);
    return true;
}

bool CPFQ_FRAME_WND::side_file_questions_answered(const FIO_PATH& output, bool cvp)
{
    if (cvp ? !may_overwrite(cvp_periphery_file(output)) || !may_overwrite(cvp_core_file(output))
            : !may_overwrite(output))
        return false;
    if (m_auto_rpd_check->isChecked() && !may_overwrite(side_file(output, "_auto.rpd")))
        return false;
    if (m_fif_check->isEnabled() && m_fif_check->isChecked() && !may_overwrite(side_file(output, ".fif")))
        return false;
    return true;
}
