// The information run of zentrel_cpf (--info): a summary of a programming
// file on standard output, seven lines of a label right-aligned in 20
// characters and its value.
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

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
    std::printf("%20s: %s\n", "File", m_input_file.fullpath().c_str());
    std::printf("%20s: 0x%04X\n", "File CRC", unsigned(element->get_file_crc()));
    std::printf("%20s: %s\n", "Creator", element->get_file_creator().c_str());
    std::printf("%20s: %s\n", "Comment", element->get_file_comment().c_str());
    std::printf("%20s: %s\n", "Device", element->get_device_name().c_str());
    std::printf("%20s: 0x%08X\n", "Data checksum", unsigned(element->get_checksum(true)));
    std::printf("%20s: 0x%08X\n", "JTAG usercode", unsigned(element->get_usercode()));
    // The summary is the run's whole work: one that did not reach standard
    // output (a full disk, a closed pipe) is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    {
        zpgm_post(MSG_ZPGM::E::FILE_WRITE_FAILURE("standard output"));
        return false;
    }
    return true;
}
