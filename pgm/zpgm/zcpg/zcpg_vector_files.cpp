// The outputs of zentrel_cpf that drive a JTAG chain: Serial Vector Format
// files and STAPL files (.jam text, .jbc byte code), of the chain a chain
// description file names or of one element made from the input
// programming file (an SRAM object file, a flash CPLD's or a Tallow
// configuration device's .pof, a .jic, a key-programming file). The programming-data layer writes them (PGMIO_SVF,
// PGMIO_CMD_LN_INTERFACE) and posts its own refusals.
#include "zcpg_framework.h"
#include "zcpg_setup.h"

#include "zpgm_msgs.h"

#include "cpfcore_vector_files.h"

#include "pgme_programmer.h"
#include "pgmio_cmd_ln_interface.h"
#include "pgmio_svf.h"

#include <memory>

namespace {

// The chain of a run, whose elements go with it.
class ZCPG_CHAIN
{
public:
    ZCPG_CHAIN() = default;
    ZCPG_CHAIN(const ZCPG_CHAIN&) = delete;
    ZCPG_CHAIN& operator=(const ZCPG_CHAIN&) = delete;
    ~ZCPG_CHAIN()
    {
        for (PGM_CHAIN_ELEMENT* element : m_elements)
            delete element;
    }
    std::vector<PGM_CHAIN_ELEMENT*>& elements() { return m_elements; }

private:
    std::vector<PGM_CHAIN_ELEMENT*> m_elements;
};

// The voltage code of the SVF writer; -1 for a voltage it does not know.
int svf_voltage_code(double volts)
{
    const double known[] = {1.5, 1.8, 2.5, 3.3, 5.0};
    for (int code = 0; code < 5; ++code)
        if (volts == known[code])
            return code;
    return -1;
}

// The file kind of the converter's input type.
PGMIO_FILE_KIND file_kind_of(uint32_t input_type)
{
    switch (input_type)
    {
    case ZCPG_IN_SOF: return PGMIO_FILE_SOF;
    case ZCPG_IN_POF: return PGMIO_FILE_POF;
    case ZCPG_IN_JIC: return PGMIO_FILE_JIC;
    case ZCPG_IN_EKP: return PGMIO_FILE_EKP;
    default: return PGMIO_FILE_UNKNOWN;
    }
}

}  // namespace

// A refused option file fails these runs as it fails the conversions: the
// file would be written without the settings after the refused line.
bool ZCPG_FRAMEWORK::apply_option_file_of_chain_output()
{
    ZCPG_SETUP setup(m_output_file);
    return parse_option_file(&setup.ccf());
}

// The chain of a chain description file as it stands (its programming
// files read), or one new element of the input file, which is returned for
// the caller's settings (null for a chain description file).
bool ZCPG_FRAMEWORK::read_chain_of_input(std::vector<PGM_CHAIN_ELEMENT*>& chain, PGM_CHAIN_ELEMENT*& element)
{
    element = nullptr;
    if (m_input_type == ZCPG_IN_CDF)
    {
        PGM_PROGRAMMING_MODE mode{};
        if (!PGME_PROGRAMMER::read_chain_description(m_input_file, mode, chain, {.read_files = true}))
            return false;
        m_read_by_input = cpfcore_chain_files(chain);
        if (!refuse_output_over_inputs())
            return false;
        // The key storage zentrel_pgm gives the same chain description.
        cpfcore_give_key_storage(chain, !m_volatile_key);
        m_key_storage_applied = true;
        return true;
    }
    auto made = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
    made->set_filename(m_input_file.fullpath());
    if (!PGM_CHAIN_ELEMENT::create_chain_element(made.get(), true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false,
                                                 false))
        return false;
    element = made.release();
    chain.push_back(element);
    return true;
}

// The SVF and STAPL writers play configuration data as the input holds it:
// keys given with --key would be dropped without a word and the data
// written in the clear.
bool ZCPG_FRAMEWORK::refuse_keys_of_vector_file() const
{
    if (!m_key_programming)
        return true;
    zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                         "SVF and STAPL files carry the configuration data as the input holds it; "
                                         "they are not encrypted with --key"));
    return false;
}

bool ZCPG_FRAMEWORK::refuse_input_of_vector_file(const PGM_CHAIN_ELEMENT* element, bool verify, bool stapl) const
{
    const std::string refusal = cpfcore_vector_file_refusal(element, file_kind_of(m_input_type), verify, stapl);
    return refusal.empty() || cpfcore_refuse(m_output_file.fullpath(), refusal);
}

// Each element of a chain description keeps its own Operation: the file is
// refused when no element's Operation holds what the file plays, or when an
// element that asks for it holds a file that alone would be refused.
bool ZCPG_FRAMEWORK::refuse_elements_of_chain_description(const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                                          const CPFCORE_VECTOR_FILE& file) const
{
    const std::string refusal = cpfcore_chain_refusal(chain, file, "chain description " + m_input_file.fullpath());
    return refusal.empty() || cpfcore_refuse(m_output_file.fullpath(), refusal);
}

bool ZCPG_FRAMEWORK::create_svf_file()
{
    if (!refuse_keys_of_vector_file() || !apply_option_file_of_chain_output())
        return false;
    // The I/O configuration register is loaded again after a configuration
    // only; elsewhere the option is refused once the input is checked.
    const bool iocsr_given = m_iocsr;
    m_iocsr = m_iocsr && m_input_type == ZCPG_IN_SOF && !m_svf_verify;
    int operation = SVFE_PROGRAM;
    if (m_svf_verify)
        operation = SVFE_VERIFY;
    else if (!m_svf_program)
    {
        zpgm_post(MSG_ZPGM::E::PGM_OPTION_MISSING());
        return false;
    }
    int voltage_code = svf_voltage_code(m_voltage);
    if (voltage_code < 0)
    {
        if (!m_iocsr)
        {
            zpgm_post(MSG_ZPGM::E::INVALID_VOLTAGE());
            if (m_frequency.empty())
                zpgm_post(MSG_ZPGM::E::MISSING_TCK());
            return false;
        }
        voltage_code = 3;
    }
    if (m_frequency.empty())
    {
        if (!m_iocsr)
        {
            zpgm_post(MSG_ZPGM::E::MISSING_TCK());
            return false;
        }
        m_frequency = "10Mhz";
    }
    ZCPG_CHAIN chain;
    PGM_CHAIN_ELEMENT* element = nullptr;
    if (!read_chain_of_input(chain.elements(), element))
        return false;
    const uint32_t played = PGMIO_SVF::convert_svfe_op_to_pgm_op_mask(SVFE_OPERATION(operation), m_svf_blank_check);
    if (element != nullptr ? !refuse_input_of_vector_file(element, operation == SVFE_VERIFY, false)
                           : !refuse_elements_of_chain_description(
                                 chain.elements(),
                                 {played, operation == SVFE_VERIFY ? "Verify (-n v)" : "Program (-n p)", false}))
        return false;
    if (iocsr_given && !m_iocsr)
    {
        zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(),
                                             "--iocsr applies to the SVF file that configures (-n p) an SRAM "
                                             "object file only"));
        return false;
    }
    if (element != nullptr)
    {
        if (m_input_type == ZCPG_IN_EKP)
            apply_key_storage(element);
        if (m_background_programming)
            element->set_background_programming(true);
        element->set_operation_mask(played);
    }
    PGMIO_SVF writer(operation, m_svf_blank_check, 10000, voltage_code, m_iocsr);
    if (writer.create_output_file(&chain.elements(), m_frequency, m_output_file))
        return true;
    zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
    return false;
}

// A STAPL file holds every action of its devices and its player picks the
// operation and keeps its own clock; the SVF settings would be dropped
// without a word.
bool ZCPG_FRAMEWORK::refuse_svf_settings_of_stapl_file() const
{
    struct SETTING
    {
        bool given;
        const char* option;
        const char* why;
    };
    const SETTING settings[] = {
        {m_svf_program || m_svf_verify || m_svf_blank_check, "--operation",
         "a STAPL file takes the operation its player is given, such as zentrel_pgm -o \"v;<file>\""},
        {!m_frequency.empty(), "--frequency", "a STAPL file runs at the clock its player sets"},
        {m_voltage != 0.0, "--voltage", "a STAPL file names no voltage"},
    };
    for (const SETTING& setting : settings)
        if (setting.given)
        {
            zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(m_output_file.fullpath(), std::string(setting.option) +
                                                                                " applies to SVF files only; " +
                                                                                setting.why));
            return false;
        }
    return true;
}

bool ZCPG_FRAMEWORK::create_jam_file()
{
    if (!refuse_svf_settings_of_stapl_file() || !refuse_keys_of_vector_file() || !apply_option_file_of_chain_output())
        return false;
    ZCPG_CHAIN chain;
    PGM_CHAIN_ELEMENT* element = nullptr;
    if (!read_chain_of_input(chain.elements(), element))
        return false;
    if (element == nullptr &&
        !refuse_elements_of_chain_description(
            chain.elements(), {PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, "Program, Verify or Blank-check", true}))
        return false;
    if (element != nullptr)
    {
        if (!refuse_input_of_vector_file(element, false, true))
            return false;
        if (m_cvp && !element->set_cvp_pcie_enabled_flag(true))
        {
            zpgm_post(MSG_ZPGM::E::CVP_NOT_ENABLED());
            return false;
        }
        if (m_input_type == ZCPG_IN_EKP)
            apply_key_storage(element);
        if (m_background_programming)
            element->set_background_programming(true);
        // A file element asks for what the file is made for: configuring it.
        element->set_operation_mask(PGM_OP_PROGRAM);
    }
    if (PGMIO_CMD_LN_INTERFACE::create_output_file(&chain.elements(), m_output_file))
        return true;
    zpgm_post(MSG_ZPGM::E::CAN_NOT_GENERATE(m_output_file.fullpath()));
    return false;
}
