// The file words of zentrel_cpf and the check of the argument combination:
// an ordinary conversion takes an input and an output file, whose extension
// chooses the conversion; the special runs take their own sequences of
// files; an update run hands every word to the memory-content updater.
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "flashdb.h"
#include "genutil.h"
#include "pgm_device.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

std::string ext_text(FIO_EXTENSION_TYPE type)
{
    return FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
}

uint32_t bits(std::initializer_list<uint32_t> types)
{
    uint32_t mask = 0;
    for (uint32_t type : types)
        mask |= 1u << type;
    return mask;
}

struct OUTPUT_EXTENSION
{
    FIO_EXTENSION_TYPE kind;  // -1: a literal of this table
    const char* literal;
    uint32_t output_type;
    uint32_t inputs;
    uint32_t input_type;  // ZCPG_IN_NONE: leave m_input_type
};

// Output extensions of an ordinary conversion, searched in order.
const OUTPUT_EXTENSION OUTPUT_EXTENSIONS[] = {
    {zcpg_ext::POF, nullptr, ZCPG_OUT_POF, bits({2}), ZCPG_IN_NONE},
    {zcpg_ext::RPD, nullptr, ZCPG_OUT_RPD, bits({3}), ZCPG_IN_NONE},
    {zcpg_ext::HEXOUT, nullptr, ZCPG_OUT_HEXOUT, bits({2, 3, 6}), ZCPG_IN_NONE},
    {zcpg_ext::TTF, nullptr, ZCPG_OUT_TTF, bits({2}), ZCPG_IN_NONE},
    {zcpg_ext::JIC, nullptr, ZCPG_OUT_JIC, bits({2}), ZCPG_IN_NONE},
    {zcpg_ext::RBF, nullptr, ZCPG_OUT_RBF, bits({2, 8, 13, 14}), ZCPG_IN_NONE},
    {zcpg_ext::RBF_VARIANT, nullptr, ZCPG_OUT_RBF_VARIANT, bits({2, 8}), ZCPG_IN_NONE},
    {zcpg_ext::ISC, nullptr, ZCPG_OUT_ISC, bits({1, 3}), ZCPG_IN_NONE},
    {zcpg_ext::SVF, nullptr, ZCPG_OUT_SVF, bits({1, 2, 3, 4, 7}), ZCPG_IN_NONE},
    {zcpg_ext::JAM, nullptr, ZCPG_OUT_JAM, bits({1, 2, 3, 4, 7}), ZCPG_IN_NONE},
    {zcpg_ext::JBC, nullptr, ZCPG_OUT_JBC, bits({1, 2, 3, 4, 7}), ZCPG_IN_NONE},
    {zcpg_ext::COF, nullptr, ZCPG_OUT_COF, bits({0}), ZCPG_IN_COF},
    {zcpg_ext::EKP, nullptr, ZCPG_OUT_EKP, bits({2, 3}), ZCPG_IN_SOF},
    {-1, ".smh", ZCPG_OUT_SMH, bits({2}), ZCPG_IN_NONE},
    {zcpg_ext::HIOF, nullptr, ZCPG_OUT_HIOF, bits({2}), ZCPG_IN_NONE},
    {zcpg_ext::EBIN, nullptr, ZCPG_OUT_EBIN, bits({11, 12}), ZCPG_IN_NONE},
    {zcpg_ext::SOF, nullptr, ZCPG_OUT_SOF, bits({2}), ZCPG_IN_NONE},
    {zcpg_ext::PMSF, nullptr, ZCPG_OUT_PMSF, bits({8}), ZCPG_IN_NONE},
};

// The inner extension of a PPB output: the base's own last extension, as
// written ("" when the base has none).
std::string inner_extension(const FIO_PATH& path)
{
    const std::string base = path.base();
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : base.substr(dot);
}

// Takes a word as a file that must have the extension kind and exist.
bool take_existing(const char* word, FIO_EXTENSION_TYPE kind, FIO_PATH& target)
{
    target = FIO_PATH(word);
    if (zcpg_lower_extension(target) != ext_text(kind))
    {
        zpgm_post(MSG_ZPGM::E::OPT_IN_AND_EXT_MISMATCH(target.fullpath()));
        return false;
    }
    if (!FIO_FILE_SYSTEM::exists(target.fullpath()))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(target.fullpath()));
        return false;
    }
    return true;
}

bool take_output(const char* word, FIO_EXTENSION_TYPE kind, FIO_PATH& target)
{
    zpgm_msg_debug("Process Output File argument *%s*", word);
    target = FIO_PATH(word);
    if (zcpg_lower_extension(target) == ext_text(kind))
        return true;
    zpgm_post(MSG_ZPGM::E::OPT_AND_EXT_MISMATCH(target.fullpath()));
    return false;
}

}  // namespace

bool get_input_file(const char* text, FIO_EXTENSION_TYPE kind, FIO_PATH& target)
{
    const FIO_PATH path(text);
    if (!FIO_FILE_SYSTEM::exists(path.fullpath()))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(path.fullpath()));
        return false;
    }
    if (zcpg_lower_extension(path) != ext_text(kind))
    {
        zpgm_post(MSG_ZPGM::E::OPT_IN_AND_EXT_MISMATCH(path.fullpath()));
        return false;
    }
    zpgm_msg_debug("Input File is: %s", path.fullpath().c_str());
    target = path;
    return true;
}

bool get_number_of_input_file(const char* text, int& count, const char* option_name)
{
    count = gen_local_atoi(text);
    // The inputs are file words of this command line: a count past what a
    // command line can hold is refused before a slot is made for each.
    if (count > 1 && long(count) <= std::max(sysconf(_SC_ARG_MAX), 4096L))
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_NUMBER_OF_INPUT_FILES(count, option_name));
    return false;
}

bool ZCPG_FRAMEWORK::process_file_argument(const char* word)
{
    if (m_gen_pmsf)
    {
        zpgm_msg_debug("Processing Gen PMSF arguments");
        return process_gen_pmsf_arguments(word);
    }
    if (m_merge_msf || m_merge_pmsf)
    {
        zpgm_msg_debug("Processing Merge MSF/PMSF arguments");
        return process_merge_pr_file_arguments(word);
    }
    if (m_verify_invariance)
    {
        zpgm_msg_debug("Processing verify_invariance arguments");
        return process_verify_invariance_arguments(word);
    }
    if (m_gen_ppb)
    {
        zpgm_msg_debug("Processing Gen PPB arguments");
        return process_gen_ppb_arguments(word);
    }
    if (m_update_file)
    {
        zpgm_msg_debug("Processing Update File arguments");
        return m_updater.add_file(word);
    }
    if (m_input_file.filename().empty())
    {
        m_input_file = FIO_PATH(word);
        if (m_output_type != ZCPG_OUT_OPTION_FILE)
            return true;
        m_output_file = FIO_PATH(word);
        if (!m_convert)
            return true;
        zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER("write", "convert"));
        return false;
    }
    if (m_output_type == ZCPG_OUT_OPTION_FILE)
    {
        zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER("write", "convert"));
        return false;
    }
    if (m_output_type == ZCPG_OUT_INFO)
    {
        zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER("info", "convert"));
        return false;
    }
    if (!m_convert)
    {
        if (!m_key_programming && m_bootloader_file.empty())
        {
            zpgm_post(MSG_ZPGM::E::OPTION_MISSING(m_output_type == ZCPG_OUT_EKP ? "gen_ekp" : "convert"));
            return false;
        }
        if (m_cvp || m_auto_rpd || m_hps || m_create_ekp || m_smsf_given)
        {
            zpgm_post(MSG_ZPGM::E::OPTION_MISSING("convert"));
            return false;
        }
    }
    return output_word(word);
}

bool ZCPG_FRAMEWORK::output_word(const char* word)
{
    if (!m_output_file.filename().empty())
    {
        zpgm_post(MSG_ZPGM::E::UNKNOWN_ARGUMENT(word));
        return false;
    }
    m_output_file = FIO_PATH(word);
    std::string e = zcpg_lower_extension(m_output_file);
    if (e == ext_text(zcpg_ext::PPB))
    {
        m_accepted_input_mask |= 1u << ZCPG_IN_PSM;
        e = inner_extension(m_output_file);
    }
    for (const OUTPUT_EXTENSION& row : OUTPUT_EXTENSIONS)
        if (e == (row.literal != nullptr ? std::string(row.literal) : ext_text(row.kind)))
        {
            // A key-programming file asked for (-e) is written as .ekp only:
            // another output would drop -e and convert instead.
            if (m_output_type == ZCPG_OUT_EKP && row.output_type != ZCPG_OUT_EKP)
            {
                zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER("gen_ekp", "'" + e + "' output file"));
                return false;
            }
            m_output_type = row.output_type;
            m_accepted_input_mask |= row.inputs;
            if (row.input_type != ZCPG_IN_NONE)
                m_input_type = row.input_type;
            return true;
        }
    zpgm_post(MSG_ZPGM::E::OPT_AND_EXT_MISMATCH(m_output_file.extension()));
    return false;
}

bool ZCPG_FRAMEWORK::process_gen_pmsf_arguments(const char* word)
{
    if (m_input_file.filename().empty())
    {
        zpgm_msg_debug("Process Input File argument *%s*", word);
        return take_existing(word, zcpg_ext::SOF, m_input_file);
    }
    return take_output(word, zcpg_ext::PMSF, m_output_file);
}

bool ZCPG_FRAMEWORK::process_merge_pr_file_arguments(const char* word)
{
    ZCPG_ASSERT(m_merge_msf || m_merge_pmsf);
    ZCPG_ASSERT(m_n_merge_in_file >= 2);
    const FIO_EXTENSION_TYPE kind = m_merge_msf ? zcpg_ext::MSF : zcpg_ext::PMSF;
    if (m_merge_in_file.back().filename().empty())
    {
        zpgm_msg_debug("Process input file argument *%s*", word);
        for (FIO_PATH& slot : m_merge_in_file)
            if (slot.filename().empty())
                return take_existing(word, kind, slot);
    }
    if (m_output_file.filename().empty())
        return take_output(word, kind, m_output_file);
    zpgm_post(MSG_ZPGM::E::ARG_NUMBER_FILE_MISMATCH(m_n_merge_in_file));
    return false;
}

bool ZCPG_FRAMEWORK::process_verify_invariance_arguments(const char* word)
{
    FIO_PATH* target = m_input_file.filename().empty()    ? &m_input_file
                       : m_pr_sof_file.filename().empty() ? &m_pr_sof_file
                                                          : nullptr;
    return target == nullptr || take_existing(word, zcpg_ext::SOF, *target);
}

bool ZCPG_FRAMEWORK::process_gen_ppb_arguments(const char* word)
{
    if (m_input_file.filename().empty())
    {
        zpgm_msg_debug("Process Input File argument *%s*", word);
        return take_existing(word, zcpg_ext::SOF, m_input_file);
    }
    if (!take_output(word, zcpg_ext::PPB, m_output_file))
        return false;
    m_accepted_input_mask |= 1u << ZCPG_IN_PSM | 1u << ZCPG_IN_SOF | 1u << ZCPG_IN_PMSF;
    const std::string inner = inner_extension(m_output_file);
    const std::pair<FIO_EXTENSION_TYPE, uint32_t> kinds[] = {{zcpg_ext::RBF, ZCPG_OUT_RBF},
                                                             {zcpg_ext::HEXOUT, ZCPG_OUT_HEXOUT},
                                                             {zcpg_ext::TTF, ZCPG_OUT_TTF},
                                                             {zcpg_ext::RBF_VARIANT, ZCPG_OUT_RBF_VARIANT}};
    for (const auto& [kind, output_type] : kinds)
        if (inner == ext_text(kind))
        {
            m_output_type = output_type;
            return true;
        }
    zpgm_post(MSG_ZPGM::E::OPT_AND_EXT_MISMATCH(m_output_file.extension() + inner));
    return false;
}

namespace {

// "." and at most 30 characters of the path's extension as written.
std::string message_extension(const FIO_PATH& path)
{
    return "." + path.extension().substr(0, 30);
}

}  // namespace

// Options that shape some outputs only: given with another output, or with
// a conversion setup file (whose outputs take the settings the file holds),
// they would be dropped without a word, so the run is refused naming the
// first. (A STAPL file refuses the SVF settings with its own reason.)
bool ZCPG_FRAMEWORK::refuse_options_of_other_outputs(const std::string& conversion) const
{
    const auto type = ZCPG_OUTPUT_TYPE(m_output_type);
    const bool setup = type == ZCPG_OUT_COF;
    if ((m_output_file.filename().empty() && !setup) || type == ZCPG_OUT_OPTION_FILE || type == ZCPG_OUT_NONE)
        return true;
    const bool svf = type == ZCPG_OUT_SVF;
    const bool vector = svf || type == ZCPG_OUT_JAM || type == ZCPG_OUT_JBC || type == ZCPG_OUT_ISC;
    // An SRAM object file written by embedding (not a mask file made or
    // merged by a partial-reconfiguration run).
    const bool embedding = (type == ZCPG_OUT_SOF || type == ZCPG_OUT_PMSF) && !m_gen_pmsf && !m_merge_pmsf;
    struct OPTION
    {
        bool given;
        bool applies;
        const char* name;
    };
    const OPTION options[] = {
        {m_svf_program || m_svf_verify || m_svf_blank_check, vector, "'--operation'"},
        {!m_frequency.empty(), vector, "'--frequency'"},
        {m_voltage != 0.0, vector, "'--voltage'"},
        {!m_count_dir_given.empty(), type == ZCPG_OUT_HEXOUT, "'--count_dir'"},
        {!m_start_address_given.empty(), type == ZCPG_OUT_HEXOUT, "'--start_address'"},
        {!m_hlpr_device_name.empty(), type == ZCPG_OUT_JIC || type == ZCPG_OUT_POF, "'--sfl_device'"},
        {!m_device_name.empty(), !vector && !setup, "'--device'"},
        {m_iocsr, svf, "'--iocsr'"},
        {!m_configuration_mode_default, !vector && !setup && type != ZCPG_OUT_EKP, "'--configuration_mode'"},
        // A setup's keys are its devices' key lines: the data would be
        // written in the clear.
        {m_key_programming, !setup, "'--key'"},
        // The boot loader and the firmware go into an SRAM object file only;
        // the custom flash database is asked for a .jic's flash only.
        {!m_bootloader_file.empty(), embedding, "'--bootloader'"},
        {!m_fw_sources.empty(), embedding, "'--fw_source'"},
        {m_custom_db_dir_given, setup || type == ZCPG_OUT_JIC, "'--custom_db_dir'"},
    };
    for (const OPTION& option : options)
        if (option.given && !option.applies)
        {
            zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER(option.name, setup ? "conversion setup file" : conversion));
            return false;
        }
    return true;
}

// A folder, or a database in it, that cannot be read is refused naming it:
// the conversion would run on the built-in database alone.
bool ZCPG_FRAMEWORK::take_custom_db_dir()
{
    m_custom_db_dir_taken = true;
    const std::string unreadable = GFPDB_QSPI_MGR::take_custom_dir(m_custom_db_dir);
    if (!unreadable.empty())
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(unreadable));
        return false;
    }
    const GFPDB_QSPI_MGR manager;
    if (manager.device_exist_in_db(m_device_name, true) && !manager.device_is_legacy(m_device_name, true) &&
        m_configuration_mode != 7 && m_configuration_mode != 13)
    {
        m_configuration_mode = 7;
        m_configuration_mode_default = false;
    }
    return true;
}

bool ZCPG_FRAMEWORK::post_check_arguments()
{
    const std::string in = message_extension(m_input_file);
    const std::string out = message_extension(m_output_file);
    const std::string conversion = "'" + in + " to " + out + "' conversion";
    if (!refuse_options_of_other_outputs(conversion))
        return false;
    if (m_custom_db_dir_given && !m_custom_db_dir_taken && !take_custom_db_dir())
        return false;
    if (gen_stricmp(out.c_str(), ".rbf") == 0 || gen_stricmp(out.c_str(), ".ttf") == 0 ||
        gen_stricmp(out.c_str(), ".hexout") == 0)
    {
        if (m_device_name.empty())
            return true;
        zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER("'--device'", conversion));
        return false;
    }
    std::unique_ptr<PGM_DEVICE> owned;
    if (gen_stricmp(out.c_str(), ".jic") == 0)
    {
        const GFPDB_QSPI_MGR manager;
        if (manager.device_exist_in_db(m_device_name, true) && !manager.device_is_legacy(m_device_name, true))
        {
            owned.reset(PGM_DEVICE_INDEX::create_new_asc_device(m_device_name));
            if (owned == nullptr)
                ZCPG_INTERNAL_ERROR("device != NULL");
        }
    }
    const PGM_DEVICE* device =
        owned != nullptr ? owned.get() : m_device_name.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(m_device_name);
    const bool serial_device =
        device != nullptr && pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    bool accepted = false;
    if (m_configuration_mode == 0)
        accepted = !serial_device;
    else if (m_configuration_mode == 7 || m_configuration_mode == 13)
        accepted = serial_device;
    else
        accepted = m_configuration_mode == 14;
    if (accepted)
        return true;
    zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER("'--configuration_mode'", conversion));
    return false;
}
