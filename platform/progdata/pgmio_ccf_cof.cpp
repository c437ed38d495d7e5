// Conversion setup files (.cof) of PGMIO_CCF: the reader and the writer of
// the text format documented in pgmio_ccf.h, and the advanced options the
// file carries.
#include "pgmio_ccf.h"

#include "progdata_msgs.h"
#include "settings.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const char* const COF_HEADER = "ZENTREL_COF 1";
constexpr unsigned MAX_PAGES = 64;
constexpr unsigned MAX_WIDTH = 64;
// Longer lines are no conversion setup file's.
constexpr size_t MAX_LINE = 4096;
constexpr uintmax_t MAX_FILE_BYTES = 1 << 20;

// The settings a conversion reads, which the file may set for its run.
const char* const ADVANCED_SETTINGS[] = {"BITASM_SWIZZLE_DATA", "BITASM_UNSWIZZLE_DATA", "BITASM_THREAD_COUNT",
                                         "pgmio_write_pr_text_file", "auto_usercode"};

struct OUTPUT_KIND
{
    const char* word;
    bool PGMIO_FILE_OPTIONS::*flag;
};
const OUTPUT_KIND OUTPUT_KINDS[] = {{"rbf", &PGMIO_FILE_OPTIONS::m_rbf_output},
                                    {"rbfv", &PGMIO_FILE_OPTIONS::m_rbf_variant_output},
                                    {"ttf", &PGMIO_FILE_OPTIONS::m_ttf_output},
                                    {"rpd", &PGMIO_FILE_OPTIONS::m_rpd_output},
                                    {"hexout", &PGMIO_FILE_OPTIONS::m_hexout_output}};

const char* const KEY_WORDS[] = {"key_path", "key_name", "key_file_1", "key_file_2", "key_id_1", "key_id_2"};
std::array<std::string*, 6> key_fields(PGMIO_CCF_DEVICE_KEYS& keys)
{
    return {&keys.key_path, &keys.key_name, &keys.key_file_1, &keys.key_file_2, &keys.key_id_1, &keys.key_id_2};
}

// One file's reading: the words of the line at hand and where it is.
class COF_READER
{
public:
    COF_READER(const FIO_PATH& path, PGMIO_CCF& setup, bool post)
        : m_path(path.fullpath()), m_folder(path.full_directory()), m_setup(setup), m_status(nullptr, !post)
    {
    }

    bool read()
    {
        // Only a regular file of a setup's size: a device or a pipe would
        // never end.
        std::error_code error;
        if (!std::filesystem::is_regular_file(m_path, error))
            return m_status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open conversion setup file " + m_path);
        if (std::filesystem::file_size(m_path, error) > MAX_FILE_BYTES)
            return m_status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Conversion setup file " + m_path +
                                                                      " is larger than " +
                                                                      std::to_string(MAX_FILE_BYTES) + " bytes");
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            return m_status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open conversion setup file " + m_path);
        std::string line;
        while (std::getline(in, line))
        {
            ++m_line;
            if (line.size() > MAX_LINE)
                return fault("the line is longer than " + std::to_string(MAX_LINE) + " characters");
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (m_line == 1)
            {
                if (line != COF_HEADER)
                    return fault("the file does not begin with \"" + std::string(COF_HEADER) + "\"");
                continue;
            }
            if (!take_line(line))
                return false;
        }
        if (m_line == 0)
            return fault("the file is empty");
        return finish();
    }

private:
    bool fault(const std::string& text) const
    {
        return m_status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                             "Conversion setup file " + m_path + ", line " + std::to_string(m_line) + ": " + text);
    }

    // The rest of the line after the keyword, as one text (a path may hold blanks).
    static std::string rest_of(std::istringstream& words)
    {
        std::string rest;
        std::getline(words >> std::ws, rest);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        return rest;
    }

    bool number(std::istringstream& words, unsigned& value, unsigned low, unsigned high, const char* what) const
    {
        std::string word;
        if (!(words >> word))
            return fault(std::string("missing ") + what);
        errno = 0;
        char* end = nullptr;
        const unsigned long long parsed = std::strtoull(word.c_str(), &end, 0);
        if (word[0] == '-' || end == word.c_str() || *end != '\0' || errno != 0 || parsed < low || parsed > high)
            return fault(std::string(what) + " \"" + word + "\" is not a number from " + std::to_string(low) +
                         " to " + std::to_string(high));
        value = unsigned(parsed);
        return true;
    }

    bool flag(std::istringstream& words, bool& value, const char* what) const
    {
        unsigned number_value = 0;
        if (!number(words, number_value, 0, 1, what))
            return false;
        value = number_value == 1;
        return true;
    }

    bool no_more(std::istringstream& words) const
    {
        std::string extra;
        return !(words >> extra) || fault("unexpected \"" + extra + "\"");
    }

    std::string resolved(const std::string& path) const
    {
        return path.empty() || path[0] == '/' ? path : std::filesystem::path(m_folder + path).lexically_normal().string();
    }

    bool take_line(const std::string& line)
    {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#')
            return true;
        for (size_t i = 0; i < std::size(KEY_WORDS); ++i)
            if (keyword == KEY_WORDS[i])
                return take_key(i, rest_of(words));
        if (keyword == "sof")
            return take_sof(words);
        if (keyword == "output_file" || keyword == "hex_file")
            return take_file(keyword, words);
        if (keyword == "outputs")
            return take_outputs(words);
        if (keyword == "option")
            return take_option(words);
        if (keyword == "advanced")
            return take_advanced(rest_of(words));
        if (keyword == "ranking")
            return take_ranking(words);
        if (keyword == "pages" || keyword == "width")
            return take_size(keyword, words);
        return take_setting(keyword, words);
    }

    bool take_setting(const std::string& keyword, std::istringstream& words)
    {
        PGMIO_FILE_OPTIONS& options = *m_setup.get_file_options();
        unsigned value = 0;
        if (keyword == "format_level")
        {
            if (!number(words, value, 0, 1000, "format level"))
                return false;
            m_setup.set_format_level(value);
        }
        else if (keyword == "hexout_start_address")
        {
            if (!number(words, options.m_hexout_start_address, 0, UINT_MAX, "start address"))
                return false;
        }
        else if (keyword == "hexout_count_up")
        {
            if (!flag(words, options.m_hexout_count_up, "count up"))
                return false;
        }
        else if (keyword == "configuration_scheme")
        {
            if (!number(words, value, 0, 255, "configuration scheme"))
                return false;
            m_setup.set_passive_prog_mode(PGMIO_CONFIG_SCHEME(value));
        }
        else if (keyword == "create_cvp")
        {
            if (!flag(words, m_setup.m_create_cvp, "create_cvp"))
                return false;
        }
        else if (keyword == "hps_iocsr")
        {
            if (!flag(words, m_setup.m_hps_iocsr, "hps_iocsr"))
                return false;
        }
        else
            return fault("unknown keyword \"" + keyword + "\"");
        return no_more(words);
    }

    bool take_size(const std::string& keyword, std::istringstream& words)
    {
        unsigned value = 0;
        if (keyword == "pages")
        {
            if (m_sof_seen)
                return fault("pages after an SRAM object file");
            if (!number(words, value, 1, MAX_PAGES, "page count"))
                return false;
            m_setup.set_n_pages(value);
            m_widths.assign(value, 1);
            return no_more(words);
        }
        unsigned page = 0;
        if (!number(words, page, 0, m_setup.get_n_pages() - 1, "page") ||
            !number(words, value, 1, MAX_WIDTH, "width"))
            return false;
        if (m_width_of_sof.count(page) != 0 && m_width_of_sof[page] >= value)
            return fault("width " + std::to_string(value) + " leaves out an SRAM object file of page " +
                         std::to_string(page));
        m_widths[page] = value;
        return no_more(words);
    }

    bool take_sof(std::istringstream& words)
    {
        unsigned page = 0;
        unsigned position = 0;
        if (!number(words, page, 0, m_setup.get_n_pages() - 1, "page") ||
            !number(words, position, 0, m_widths[page] - 1, "width position"))
            return false;
        const std::string path = rest_of(words);
        if (path.empty())
            return fault("missing SRAM object file");
        FIO_PATH file(resolved(path));
        if (!add_sof(file, page, position))
            return false;
        m_sof_seen = true;
        m_sources.push_back(file.fullpath());
        m_width_of_sof[page] = std::max(m_width_of_sof[page], position);
        m_last = {page, position, m_setup.get_n_sof_files(position, page) - 1};
        return true;
    }

    bool add_sof(FIO_PATH& file, unsigned page, unsigned position)
    {
        if (m_setup.add_sof_file(&file, page, position, 0, nullptr))
            return true;
        return fault("SRAM object file " + file.fullpath() + " is refused");
    }

    bool take_key(size_t field, const std::string& value)
    {
        if (!m_sof_seen)
            return fault(std::string(KEY_WORDS[field]) + " before any SRAM object file");
        PGMIO_CCF_DEVICE_KEYS keys = m_setup.get_device_keys(m_last.device, m_last.position, m_last.page);
        const bool is_path = field == 0 || field == 2 || field == 3;
        *key_fields(keys)[field] = is_path ? resolved(value) : value;
        m_setup.set_device_keys(m_last.device, m_last.position, m_last.page, keys);
        return true;
    }

    bool take_file(const std::string& keyword, std::istringstream& words)
    {
        bool non_as = false;
        if (keyword == "hex_file" && !flag(words, non_as, "non-AS flag"))
            return false;
        const std::string path = rest_of(words);
        if (path.empty())
            return fault("missing file of " + keyword);
        if (keyword == "hex_file")
            m_setup.add_hex_file({resolved(path), non_as});
        else
        {
            m_setup.set_output_path(FIO_PATH(resolved(path)));
            m_output_seen = true;
        }
        return true;
    }

    bool take_outputs(std::istringstream& words)
    {
        std::string word;
        while (words >> word)
        {
            bool known = false;
            for (const OUTPUT_KIND& kind : OUTPUT_KINDS)
                if (word == kind.word)
                {
                    m_setup.get_file_options()->*kind.flag = true;
                    known = true;
                }
            if (!known)
                return fault("unknown output \"" + word + "\"");
            m_outputs_seen = true;
        }
        return true;
    }

    bool take_option(std::istringstream& words)
    {
        unsigned number_value = 0;
        bool on = false;
        unsigned count = 1;
        if (!number(words, number_value, 0, UINT_MAX, "option number") || !flag(words, on, "option value"))
            return false;
        if (words >> std::ws && !words.eof())
        {
            if (!number(words, count, 1, UINT_MAX, "option count"))
                return false;
        }
        m_setup.get_file_options()->m_numbered_options.emplace_back(PGMIO_PCF_OPTIONS_ENUM(number_value), on, count);
        return no_more(words);
    }

    bool take_advanced(const std::string& text)
    {
        const size_t equals = text.find('=');
        const std::string name = text.substr(0, equals);
        if (equals == std::string::npos || !PGMIO_CPF_ADVANCED_OPTIONS::is_known(name))
            return fault("advanced option \"" + text + "\" is not one of a conversion's settings");
        if (m_setup.get_cpf_advanced_options() == nullptr)
            return fault("advanced options are not taken by this conversion");
        m_setup.get_cpf_advanced_options()->set(name, text.substr(equals + 1));
        return true;
    }

    bool take_ranking(std::istringstream& words)
    {
        std::vector<unsigned> rankings;
        while (words >> std::ws && !words.eof())
        {
            unsigned value = 0;
            if (!number(words, value, 0, UINT_MAX, "ranking"))
                return false;
            rankings.push_back(value);
        }
        m_setup.set_rankings(std::move(rankings));
        return true;
    }

    bool finish()
    {
        if (!m_output_seen)
            return fault("no output_file line");
        if (!m_outputs_seen)
            return fault("no outputs line");
        if (!m_sof_seen)
            return fault("no SRAM object file");
        // An output over one of its own inputs would destroy the design.
        for (const std::string& source : m_sources)
            if (std::filesystem::equivalent(source, m_setup.get_output_path().fullpath(), m_error))
                return fault("the output file " + m_setup.get_output_path().fullpath() +
                             " is an SRAM object file of the setup");
        unsigned width = 1;
        for (unsigned value : m_widths)
            width = std::max(width, value);
        m_setup.set_width(width);
        return true;
    }

    struct PLACE
    {
        unsigned page = 0;
        unsigned position = 0;
        unsigned device = 0;
    };

    const std::string m_path;
    const std::string m_folder;
    PGMIO_CCF& m_setup;
    const PROGDATA_STATUS m_status;
    unsigned m_line = 0;
    std::vector<unsigned> m_widths = {1};
    std::map<unsigned, unsigned> m_width_of_sof;
    PLACE m_last;
    std::vector<std::string> m_sources;
    std::error_code m_error;
    bool m_sof_seen = false;
    bool m_output_seen = false;
    bool m_outputs_seen = false;
};

}  // namespace

bool PGMIO_CPF_ADVANCED_OPTIONS::is_known(const std::string& name)
{
    for (const char* known : ADVANCED_SETTINGS)
        if (name == known)
            return true;
    return false;
}

void PGMIO_CPF_ADVANCED_OPTIONS::set(const std::string& name, const std::string& value)
{
    for (auto& [known, old] : m_values)
        if (known == name)
        {
            old = value;
            return;
        }
    m_values.emplace_back(name, value);
}

void PGMIO_CPF_ADVANCED_OPTIONS::commit() const
{
    for (const auto& [name, value] : m_values)
        cfg_set_value(name, value);
}

bool PGMIO_CCF::read_cof(FIO_PATH path, PGMIO_CCF* setup, bool* changed, bool post)
{
    if (setup == nullptr)
        PROGDATA_INTERNAL_ERROR("setup != NULL");
    if (changed != nullptr)
        *changed = false;
    if (setup->get_file_options() == nullptr)
        PROGDATA_INTERNAL_ERROR("setup->get_file_options() != NULL");
    return COF_READER(path, *setup, post).read();
}

bool PGMIO_CCF::write_cof(const FIO_PATH& path) const
{
    // A line break inside a path, key id or setting would split its line.
    bool broken = false;
    const auto text_of = [&broken](const std::string& value) -> const std::string& {
        broken = broken || value.find_first_of("\r\n") != std::string::npos;
        return value;
    };
    std::ostringstream out;
    out << COF_HEADER << "\n";
    out << "format_level " << m_format_level << "\n";
    out << "output_file " << text_of(m_output.fullpath()) << "\n";
    const PGMIO_FILE_OPTIONS& options = *m_file_options;
    out << "outputs";
    for (const OUTPUT_KIND& kind : OUTPUT_KINDS)
        if (options.*kind.flag)
            out << " " << kind.word;
    out << "\n";
    out << "hexout_start_address " << options.m_hexout_start_address << "\n";
    out << "hexout_count_up " << options.m_hexout_count_up << "\n";
    if (m_prog_mode_set)
        out << "configuration_scheme " << unsigned(m_prog_mode) << "\n";
    out << "create_cvp " << m_create_cvp << "\n";
    out << "hps_iocsr " << m_hps_iocsr << "\n";
    out << "pages " << m_n_pages << "\n";
    for (unsigned page = 0; page < m_n_pages; ++page)
        out << "width " << page << " " << m_width << "\n";
    for (const SLOT& slot : m_chain)
    {
        out << "sof " << slot.page << " " << slot.position << " " << text_of(slot.source) << "\n";
        PGMIO_CCF_DEVICE_KEYS keys = slot.keys;
        const auto fields = key_fields(keys);
        for (size_t i = 0; i < fields.size(); ++i)
            if (!fields[i]->empty())
                out << KEY_WORDS[i] << " " << text_of(*fields[i]) << "\n";
    }
    for (const PGMIO_CCF_HEX_FILE& file : m_hex_files)
        out << "hex_file " << file.non_as << " " << text_of(file.path) << "\n";
    if (!m_rankings.empty())
    {
        out << "ranking";
        for (unsigned ranking : m_rankings)
            out << " " << ranking;
        out << "\n";
    }
    for (const PGMIO_OPTION& option : options.m_numbered_options)
        out << "option " << unsigned(option.get_option()) << " " << option.is_on() << " " << option.get_count()
            << "\n";
    if (m_advanced != nullptr)
        for (const auto& [name, value] : m_advanced->get_values())
            out << "advanced " << name << "=" << text_of(value) << "\n";
    const std::string text = out.str();
    if (broken)
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR,
                  "Can't write conversion setup file " + path.fullpath() + ": a path or key id holds a line break");
    FIO_REPLACING_FILE file(path.fullpath());
    if (file.out() == nullptr || !file.write(text) || !file.commit())
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write conversion setup file " + path.fullpath());
    return true;
}
