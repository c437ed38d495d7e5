// Partial-reconfiguration strings (option pr) and trace strings (option
// trace): "file[@position]". Both mark an element of the JTAG chain that
// the scan or an operation string placed; without '@' the n-th string of a
// kind targets position n.
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "genutil.h"

bool ZPGM_FRAMEWORK::take_default_position(std::string& text, int& position)
{
    const size_t at = text.find('@');
    if (at == std::string::npos)
    {
        position = m_next_default_position++;
        return true;
    }
    if (!zpgm_read_index(text.substr(at + 1), position))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_OPR_STRING(text));
        return false;
    }
    text.erase(at);
    return true;
}

bool ZPGM_FRAMEWORK::is_jtag_string_mode(MSG_E* (*wrong_mode)())
{
    if (m_mode == PGM_MODE_NOT_GIVEN)
    {
        zpgm_post(MSG_ZPGM::E::MODE_CABLE_SHOULD_BE_FIRST_OPTIONS());
        return false;
    }
    if (m_mode == PGM_JTAG)
        return true;
    zpgm_post(wrong_mode());
    return false;
}

PGM_CHAIN_ELEMENT* ZPGM_FRAMEWORK::element_at(int position)
{
    if (position >= 1 && size_t(position) <= m_chain.size())
        return m_chain[size_t(position) - 1];
    zpgm_post(MSG_ZPGM::E::CHAIN_IS_SMALLER(position));
    return nullptr;
}

bool ZPGM_FRAMEWORK::process_pr(std::string* text)
{
    ZPGM_ASSERT(!m_cdf_file);
    ZPGM_ASSERT(text != nullptr);
    int position = 0;
    if (!take_default_position(*text, position))
        return false;
    const std::string& file = *text;
    if (!is_jtag_string_mode(MSG_ZPGM::E::INVALID_PGM_MODE_FOR_PR))
        return false;
    if (!FIO_FILE_SYSTEM::exists(file))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(file));
        return false;
    }
    if (!create_chain(true))
        return false;
    const std::string extension = zpgm_file_extension(file);
    const bool pmsf = extension == FIO_EXTENSION_TYPE_INFO::get_extension_string(94);
    if (!pmsf && extension != FIO_EXTENSION_TYPE_INFO::get_extension_string(91))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_FILE(file));
        return false;
    }
    PGM_CHAIN_ELEMENT* element = element_at(position);
    if (element == nullptr)
        return false;
    if (!element->get_pr_filename().empty())
    {
        zpgm_post(MSG_ZPGM::E::DUPLICATE_INDEX(position));
        return false;
    }
    const PGM_DEVICE* device = element->get_device();
    if (pmsf && (device == nullptr || !device->has_feature(PGM_FAMILY_FEATURE::PMSF_PR_FILES)))
    {
        zpgm_post(MSG_ZPGM::E::PR_FILE_EXT_MISMATCH(".pmsf"));
        return false;
    }
    element->set_pr_filename(file);
    element->set_pr_operation_mask(PGM_OP_PROGRAM);
    PGM_CHAIN_ELEMENT* image = create_chain_element(file);
    if (image == nullptr)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_FILE(file));
        return false;
    }
    element->set_pr_element(image);
    return true;
}

bool ZPGM_FRAMEWORK::process_trace(std::string* text)
{
    ZPGM_ASSERT(!m_cdf_file);
    ZPGM_ASSERT(text != nullptr);
    int position = 0;
    if (!take_default_position(*text, position))
        return false;
    const std::string& file = *text;
    if (!is_jtag_string_mode(MSG_ZPGM::E::INVALID_PGM_MODE_FOR_TRACE) || !create_chain(true))
        return false;
    PGM_CHAIN_ELEMENT* element = element_at(position);
    if (element == nullptr)
        return false;
    if (!element->get_filename().empty())
    {
        zpgm_post(MSG_ZPGM::E::DUPLICATE_INDEX(position));
        return false;
    }
    if (!zpgm_is_trace_family(element->get_device()))
    {
        zpgm_post(MSG_ZPGM::E::DEVICE_DOES_NOT_SUPPORT_TRACE(position));
        return false;
    }
    // The trace file need not exist: the run writes it.
    element->set_filename(file);
    element->set_operation_mask(PGM_OP_TRACE);
    return true;
}
