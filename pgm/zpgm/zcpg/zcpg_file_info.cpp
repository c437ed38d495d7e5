// The information run of zentrel_cpf (--info): a summary of a programming
// file on standard output, seven lines of a label right-aligned in 20
// characters and its value.
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "pgm_file_summary.h"

#include <cstdio>
#include <memory>

bool ZCPG_FRAMEWORK::show_file_info()
{
    const auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
    // An HPS I/O file is checked, not summarised.
    if (m_input_type == ZCPG_IN_HIOF)
        return element->read_hps_iocsr_file(m_input_file.fullpath(), nullptr, nullptr, nullptr);
    element->set_filename(m_input_file.fullpath());
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false,
                                                 false))
        return false;
    pgm_print_file_summary(*element, m_input_file.fullpath());
    // The summary is the run's whole work: one that did not reach standard
    // output (a full disk, a closed pipe) is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE("standard output"));
        return false;
    }
    return true;
}
