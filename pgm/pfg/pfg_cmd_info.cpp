// The two printing modes of zentrel_pfg: -i (the header of one programming
// file) and -l (the output file types and the -o parameters, each with its
// help text in a wrapped column).
//
// A listable entry without a description is listed with its name alone
// (three gated flash-device parameters have none).
#include "pfg_cmd.h"

#include "pfg_cmd_msgs.h"
#include "pfg_db.h"
#include "pfg_db_util.h"

#include "pgm_file_summary.h"
#include "progdata.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

namespace {

// Prints to standard output for the two modes that build no project. show_file_info loads one file
// into a chain element and prints its summary. list_options walks the type and parameter tables of
// PFG_DB, turns each listable entry into wrapped text through entry_of and format_option_string,
// and collects the texts in maps, so that both tables come out sorted by name.
constexpr size_t NAME_COLUMN = 36;
constexpr size_t LINE_END_COLUMN = 80;

// The width 36 in the format string has to stay equal to NAME_COLUMN, or the headings no longer
// stand above their columns.
void print_table_header(const char* first, const char* second)
{
    const std::string rule(66, '-');
    std::printf("%s\n%-36s%s\n%s\n", rule.c_str(), first, second, rule.c_str());
}

void print_entries(const std::map<std::string, std::string>& entries)
{
    for (const auto& [key, entry] : entries)
        std::printf("%s\n\n", entry.c_str());
}

// The entry of a name, or the name alone when it has no description.
std::string entry_of(const std::string& name, const std::string& description)
{
    // This test also keeps an empty description away from format_option_string, which treats one
    // as an internal error.
    if (description.find_first_not_of(' ') == std::string::npos)
        return name;
    return PFG_CMD_FRAMEWORK::format_option_string(name, description);
}

}  // namespace

// Pads the name to the description column, then places the description word by word. Runs of white
// space in it, line breaks included, shrink to one space.
std::string PFG_CMD_FRAMEWORK::format_option_string(const std::string& option, const std::string& description)
{
    if (option.empty() || description.empty())
        PFG_CMD_FAIL("!option.empty() && !description.empty()");
    std::string result = option;
    if (result.size() < NAME_COLUMN)
        result.resize(NAME_COLUMN, ' ');
    size_t column = NAME_COLUMN;
    std::istringstream words(description);
    for (std::string word; words >> word;)
    {
        if (column + word.size() > LINE_END_COLUMN)
        {
            result += "\n" + std::string(NAME_COLUMN, ' ');
            column = NAME_COLUMN;
        }
        result += word + " ";
        column += word.size() + 1;
    }
    return result;
}

std::string PFG_CMD_FRAMEWORK::list_input_file_types(PFG_FILE_TYPE type)
{
    std::string result;
    for (FIO_FILE_TYPE input : PFG_DB::get_input_file_type(type))
        result += fio_get_default_extension_string(input) + " ";
    return result;
}

bool PFG_CMD_FRAMEWORK::show_file_info()
{
    // Only the extension decides whether the file is accepted; its content is first read when the
    // chain element is created.
    const FIO_EXTENSION_TYPE kind = fio_get_extension_type(m_input_file.extension());
    if (kind != fio_get_extension_type("sof") && kind != fio_get_extension_type("pof") &&
        kind != fio_get_extension_type("jic"))
    {
        pfg_cmd_post(MSG_PFG_CMD::E::UNSUPPORTED_INPUT_FILE_TYPE_W_INFO_OPTION(m_input_file.extension()));
        return false;
    }
    const auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
    element->set_filename(m_input_file.fullpath());
    if (!PGM_CHAIN_ELEMENT::create_chain_element(element.get(), true, nullptr, true, PGMIO_PS_X1, false, false))
        return false;
    pgm_print_file_summary(*element, m_input_file.fullpath());
    return true;
}

void PFG_CMD_FRAMEWORK::list_options()
{
    print_table_header("Output file type", "Description");
    std::map<std::string, std::string> types;
    std::vector<FIO_EXTENSION_TYPE> listed_extensions;
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
    {
        if (!PFG_DB::get_enabled(type) || !PFG_DB::is_virtual_type(type, false) || !PFG_DB::is_secondary(type, false))
            continue;
        const FIO_EXTENSION_TYPE extension = PFG_DB::get_fio_ext_enum(type);
        // Types sharing an extension give one row, and the first listable one in key order
        // supplies its description.
        if (std::find(listed_extensions.begin(), listed_extensions.end(), extension) != listed_extensions.end())
            continue;
        listed_extensions.push_back(extension);
        const std::string text = fio_get_extension_string(extension);
        types.emplace(text, entry_of(text, PFG_DB::get_tooltip(type)));
    }
    print_entries(types);

    print_table_header("Option", "Description");
    std::map<std::string, std::string> options;
    for (unsigned number = 0; number < PFG_CMD_PARAM_MAX; ++number)
    {
        const auto param = PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(number);
        const std::string name = PFG_DB::get_option_name(param);
        // Only names already listed are skipped, so a disabled or hidden parameter does not block
        // a later listable one of the same name.
        if (name.empty() || options.count(name) != 0)
            continue;
        if (PFG_DB::get_enabled(param) && PFG_DB_UTIL::param_enabled_by_ini(param) && !PFG_DB::get_hidden(param))
            options.emplace(name, entry_of(name, PFG_DB::get_description(param)));
    }
    print_entries(options);
    std::printf("\n");
}
