// zentrel_pfg's option table and handlers, its positional files and the run:
// build or load the project, check it, generate its outputs and save it.
#include "pfg_cmd.h"

#include "pfg_cmd_msgs.h"
#include "pfg_msgs.h"
#include "pfg_util.h"

#include "genutil.h"
#include "settings.h"

#include <cstdio>
#include <cstring>

namespace {

PFG_CMD_FRAMEWORK& framework()
{
    return PFG_CMD_FRAMEWORK::instance();
}

// A second project name would replace the first: both are named and refused.
bool pfg_save_settings_file(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string name = value != nullptr ? value : "";
    const std::string first = std::string(framework().m_save_file);
    if (!first.empty() && first != name)
    {
        std::printf("Option \"save\" is given twice, \"%s\" and \"%s\": give one project file.\n", first.c_str(),
                    name.c_str());
        return false;
    }
    framework().m_save_file = name;
    return true;
}

template <bool PFG_CMD_FRAMEWORK::*FLAG>
bool set_flag(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    framework().*FLAG = true;
    return true;
}

// "param=value", or else the path of an option file.
bool pfg_get_options(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string text = value != nullptr ? value : "";
    if (text.find('=') != std::string::npos)
        return framework().collect_options(text);
    return framework().parse_option_file(FIO_PATH(text));
}

const char* const HELP_FILE = "pfg.options.hlp";

ZEXE_OPTION_DEFINITION row(char letter, const char* name, const char* value_name, ZEXE_OPTION_HANDLER handler,
                           const char* help_id)
{
    ZEXE_OPTION_DEFINITION definition;
    definition.short_name = letter;
    definition.long_name = name;
    definition.description = value_name;
    definition.kind = value_name != nullptr ? ACF_VARIABLE_TYPE_STRING : ACF_VARIABLE_TYPE_FLAG;
    definition.handler = handler;
    definition.help_id = help_id;
    definition.help_file = HELP_FILE;
    return definition;
}

typedef PFG_CMD_FRAMEWORK F;
const ZEXE_OPTION_DEFINITION pfg_option_def[] = {
    row(0, "save", "filename", pfg_save_settings_file, "PFG_SAVE"),
    row('c', "convert", nullptr, set_flag<&F::m_convert>, "PFG_CONVERT"),
    row('i', "info", nullptr, set_flag<&F::m_info>, "PFG_INFO"),
    row('l', "list", nullptr, set_flag<&F::m_list>, "PFG_LIST_OPTION"),
    row('o', "option", "value", pfg_get_options, "PFG_OPTION"),
    row(0, "helper_image", nullptr, set_flag<&F::m_helper_image>, "PFG_HELPER_IMAGE"),
    row(0, "check_integrity", nullptr, set_flag<&F::m_check_integrity>, "PFG_CHECK_INTEGRITY"),
    {},
};

const char* const USAGES[] = {
    "-c [options or option file] <input file> <output file> [secondary output file(s)]",
    "-c <settings file (.pfg)>",
    "--list",
    "--helper_image [options or option file] <output file>",
    nullptr,
};

}  // namespace

PFG_CMD_FRAMEWORK& PFG_CMD_FRAMEWORK::instance()
{
    static PFG_CMD_FRAMEWORK object;
    return object;
}

const char* const* PFG_CMD_FRAMEWORK::get_usages() const
{
    return USAGES;
}

void PFG_CMD_FRAMEWORK::set_tcl_mode(bool)
{
    PFG_CMD_FAIL("TCL not support for PFG");
}

void PFG_CMD_FRAMEWORK::set_grunt_mode(bool)
{
    PFG_CMD_FAIL("Grunt mode not supported for PFG");
}

// -c takes the input, the output and the secondary files in that order, or
// project files alone (a file after one would be ignored); --helper_image
// its output alone; -i and --check_integrity one input.
bool PFG_CMD_FRAMEWORK::process_file_argument(const char* word)
{
    const std::string name = word;
    if (!is_storable_entry("A file name", name))
        return false;
    if (m_convert)
    {
        if (fio_get_extension_type(FIO_PATH(name).extension()) == FIO_EXTENSION_PFG)
        {
            if (!std::string(m_input_file).empty())
                return false;
            add_pfg(word);
            return true;
        }
        if (!m_pfg_files.empty())
            return false;
        if (std::string(m_input_file).empty())
            m_input_file = name;
        else if (std::string(m_output_file).empty())
            m_output_file = name;
        else
            m_secondary_files.emplace_back(name);
        return true;
    }
    FIO_PATH* single = m_helper_image ? &m_output_file
                       : (m_check_integrity || m_info) ? &m_input_file
                                                       : nullptr;
    if (single == nullptr || !std::string(*single).empty())
        return false;
    *single = name;
    return true;
}

void PFG_CMD_FRAMEWORK::add_pfg(const char* name)
{
    for (const FIO_PATH& file : m_pfg_files)
        if (std::string(file) == name)
            return;
    std::string trimmed = name;
    gen_remove_leading_and_trailing_white_spaces(trimmed);
    m_pfg_files.emplace_back(trimmed);
}

bool PFG_CMD_FRAMEWORK::load_pfgs()
{
    if (m_pfg_files.empty())
        return true;
    // A second project would stand in for the first: both are named.
    if (m_pfg_files.size() > 1)
    {
        pfg_cmd_post(MSG_PFG::E::SETTINGS_CHECK_ERROR("A run takes one project file, but " +
                                                      std::string(m_pfg_files[0]) + " and " +
                                                      std::string(m_pfg_files[1]) + " were given; none was read."));
        return false;
    }
    return PFG_UTIL::parse(&m_pfg, m_pfg_files.front());
}

bool PFG_CMD_FRAMEWORK::execute()
{
    if (m_info)
        return show_file_info();
    if (m_list)
    {
        list_options();
        return true;
    }
    if (m_check_integrity)
    {
        if (std::string(m_input_file).empty())
        {
            pfg_cmd_post(MSG_PFG_CMD::E::INCOMPLETE_COMMAND());
            return false;
        }
        return PFG_UTIL::check_integrity(m_input_file);
    }
    if (m_convert && m_helper_image)
    {
        pfg_cmd_post(MSG_PFG_CMD::E::EXCLUSIVE_OPTIONS("c|convert", "helper_image"));
        return save_step(false);
    }
    if (m_convert || m_helper_image)
    {
        if (!save_file_is_project())
            return false;
        bool to_save_step = true;
        const bool result = run_project(to_save_step);
        if (to_save_step)
            return save_step(result);
        delete m_pfg;
        m_pfg = nullptr;
        return result;
    }
    pfg_cmd_post(MSG_PFG_CMD::E::INCOMPLETE_COMMAND());
    return false;
}

// Only a .pfg name is loaded back as a project (process_file_argument), and
// any other name may be the run's own input or output: --save=in.sof would
// replace the design by the project's text.
bool PFG_CMD_FRAMEWORK::save_file_is_project() const
{
    if (std::string(m_save_file).empty() ||
        fio_get_extension_type(FIO_PATH(m_save_file).extension()) == FIO_EXTENSION_PFG)
        return true;
    pfg_cmd_post(MSG_PFG::E::SETTINGS_CHECK_ERROR("The project file " + std::string(m_save_file) +
                                                  " must have the extension .pfg; nothing was written."));
    return false;
}

// The project may be saved over the file it was loaded from, never over a
// file the run reads or writes.
bool PFG_CMD_FRAMEWORK::save_file_reads_nothing() const
{
    if (std::string(m_save_file).empty())
        return true;
    const std::string save = m_save_file.fullpath();
    const std::string input = fio_input_overwritten_by(save, PFG_UTIL::get_read_files(m_pfg));
    if (!input.empty())
    {
        pfg_cmd_post(MSG_PFG::E::SETTINGS_CHECK_ERROR(PFG_UTIL::overwrite_refusal(save, input)));
        return false;
    }
    // Nor over a file the generation writes: one of the two would be lost.
    for (const std::string& output : PFG_UTIL::get_written_files(m_pfg))
        if (PFG_UTIL::same_written_file(save, output))
        {
            pfg_cmd_post(MSG_PFG::E::SETTINGS_CHECK_ERROR("The project file " + save + " is the output file " +
                                                          output + "; nothing was written."));
            return false;
        }
    return true;
}

bool PFG_CMD_FRAMEWORK::build_project()
{
    m_pfg = new PGM_COMMON_XML_PFG_PFG(PGM_COMMON_XML_ENUM_PFG);
    return set_option(PFG_CMD_OPT_SETTINGS) && set_input_file() && set_output_files() && check_option_check_list();
}

// save_step comes back false only when the check asked for the project to
// be saved: then the project is saved here (or not, without --save).
bool PFG_CMD_FRAMEWORK::run_project(bool& save_step)
{
    save_step = true;
    // A loaded project takes no -o settings: each is refused, not ignored.
    if (m_pfg_files.empty() ? !build_project() : !(check_option_check_list() && load_pfgs()))
        return false;
    bool can_save = false;
    bool can_generate = false;
    bool setting_error = false;
    std::string error;
    const std::string project_file = m_pfg_files.empty() ? "" : m_pfg_files.front().fullpath();
    if (!PFG_UTIL::check(m_pfg, can_save, can_generate, error, setting_error, false, project_file) ||
        !save_file_reads_nothing())
        return false;
    if (can_generate && !PFG_UTIL::generate(m_pfg))
        return false;
    if (!can_save)
        return true;
    save_step = false;
    return std::string(m_save_file).empty() || PFG_UTIL::save(m_pfg, m_save_file);
}

// A run that did not save its project may still write it with
// PFG_ALWAYS_ALLOW_SAVE_FILE, once it holds an output file. A written
// project does not turn a failed check or generation into a success: the
// run then still fails, and a failed save fails a run that passed.
bool PFG_CMD_FRAMEWORK::save_step(bool result)
{
    if (cfg_is_on("PFG_ALWAYS_ALLOW_SAVE_FILE", false) && !std::string(m_save_file).empty() && m_pfg != nullptr &&
        !PFG_FILE_ASSISTANT::get_output_file_types(m_pfg).empty())
        result = PFG_UTIL::save(m_pfg, m_save_file) && result;
    delete m_pfg;
    m_pfg = nullptr;
    return result;
}

int pfg_cmd_main(int argc, char** argv)
{
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), pfg_option_def, nullptr};
    return zexe_standard_main(&PFG_CMD_FRAMEWORK::instance(), tables, argc, argv);
}
