// Conversion setup files (.cof) of PGMIO_CCF: the reader and the writer of
// the text format documented in pgmio_ccf.h, and the advanced options the
// file carries.
#include "pgmio_ccf.h"

#include "progdata_msgs.h"
#include "progdata_util.h"
#include "settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

namespace {

// Reads and writes a line-based text file that holds one conversion setup, and keeps the advanced
// options until they are saved to the settings. PGMIO_CCF::read_cof makes a COF_READER for one
// call; its take_ methods put the values of a line straight into the setup, and finish checks the
// rules that span several lines. write_cof prints the same keywords from the same tables, so a
// table entry serves both directions. Order counts in the file: pages stands before the sof lines,
// and key, lockto and security lines belong to the sof line above them.
const char* const COF_HEADER = "ZENTREL_COF 1";
// Bounds the value of a pages line, by which m_widths and the setup's pages are sized, so that a
// mistyped count cannot ask for millions of pages.
constexpr unsigned MAX_PAGES = 64;
// Bounds a width line, and through m_widths the position of a sof line too: at most 64 positions,
// numbered 0 to 63.
constexpr unsigned MAX_WIDTH = 64;
// Longer lines are no conversion setup file's.
constexpr size_t MAX_LINE = 4096;
// 1 << 20 is 1048576 bytes, the number that the message about a too large file prints.
constexpr uintmax_t MAX_FILE_BYTES = 1 << 20;

// The settings a conversion reads, which the file may set for its run.
const char* const ADVANCED_SETTINGS[] = {"BITASM_SWIZZLE_DATA", "BITASM_UNSWIZZLE_DATA", "BITASM_THREAD_COUNT",
                                         "pgmio_write_pr_text_file", "auto_usercode"};

// Ties a word of the outputs line to the option it switches on. The table serves the reader, the
// writer and the check of the output file's extension, so a new kind needs one entry here and no
// other code.
struct OUTPUT_KIND
{
    // Must be lower case: outputs_take_their_settings lowers the output file's extension and
    // compares it with this word, while take_outputs compares the word as typed.
    const char* word;
    // A pointer to member, so that one static table works for whichever options object the setup
    // holds; it is applied as options.*kind.flag.
    bool PGMIO_FILE_OPTIONS::*flag;
};
const OUTPUT_KIND OUTPUT_KINDS[] = {{"rbf", &PGMIO_FILE_OPTIONS::m_rbf_output},
                                    {"rbfv", &PGMIO_FILE_OPTIONS::m_rbf_variant_output},
                                    {"ttf", &PGMIO_FILE_OPTIONS::m_ttf_output},
                                    {"rpd", &PGMIO_FILE_OPTIONS::m_rpd_output},
                                    {"hexout", &PGMIO_FILE_OPTIONS::m_hexout_output},
                                    {"pof", &PGMIO_FILE_OPTIONS::m_pof_output},
                                    {"jic", &PGMIO_FILE_OPTIONS::m_jic_output},
                                    {"fif", &PGMIO_FILE_OPTIONS::m_fif_output}};

// The setup's switches that a file carries as "flag <name> <0|1>".
struct SETUP_FLAG
{
    // The name in the file. For the entries made by COF_MEMBER_FLAG it is the member's own name
    // without m_, so renaming such a member changes the file format and makes existing files fail
    // with an unknown flag.
    const char* word;
    // Used by write_cof, which prints the result as 0 or 1 for every entry, whether or not the
    // switch was ever set.
    bool (*get)(const PGMIO_CCF&);
    // Used by take_flag. Plain function pointers are enough because the lambdas of the macros
    // capture nothing.
    void (*set)(PGMIO_CCF&, bool);
};
// The stringified name becomes the word and the pasted m_##name the member: option_block gives the
// word "option_block" and reads and writes setup.m_option_block.
#define COF_MEMBER_FLAG(name)                                                                                          \
    {                                                                                                                  \
        #name, [](const PGMIO_CCF& setup) { return setup.m_##name; }, [](PGMIO_CCF& setup, bool on) { setup.m_##name = on; } \
    }
// For switches reached through methods; here the word is given apart from the method names, so
// either can change without the other.
#define COF_ACCESSOR_FLAG(name, getter, setter)                                                                        \
    {                                                                                                                  \
        name, [](const PGMIO_CCF& setup) { return setup.getter(); }, [](PGMIO_CCF& setup, bool on) { setup.setter(on); } \
    }
// Switches whose setter only switches on.
#define COF_ON_FLAG(name, getter, setter)                                                                              \
    {                                                                                                                  \
        name, [](const PGMIO_CCF& setup) { return setup.getter(); }, [](PGMIO_CCF& setup, bool on) {                    \
            if (on)                                                                                                    \
                setup.setter(0, 0, 0);                                                                                 \
        }                                                                                                              \
    }
// The order here is the order in which write_cof prints the flag lines; the reader looks a flag up
// by its word and takes any order. For the last three entries a line with 0 leaves the setup as it
// stands, since their setter is called for 1 alone.
const SETUP_FLAG SETUP_FLAGS[] = {
    COF_MEMBER_FLAG(option_block),
    COF_MEMBER_FLAG(remote_update_pof),
    COF_MEMBER_FLAG(local_update_pof),
    COF_MEMBER_FLAG(config_device_hexout),
    COF_MEMBER_FLAG(memory_map_file),
    COF_MEMBER_FLAG(enhanced_compression),
    COF_MEMBER_FLAG(create_fif),
    COF_MEMBER_FLAG(auto_rpd),
    COF_MEMBER_FLAG(rpd_little_endian),
    COF_MEMBER_FLAG(scrub),
    COF_MEMBER_FLAG(clear_set_scrub),
    COF_MEMBER_FLAG(write_memory_contents),
    COF_ACCESSOR_FLAG("low_voltage_eprom", get_low_voltage_eprom, set_low_voltage_eprom),
    COF_ACCESSOR_FLAG("auto_inc_user_code", get_auto_inc_user_code, set_auto_inc_user_code),
    COF_ACCESSOR_FLAG("checksum_as_user_code", get_chksum_as_usercode, use_chksum_as_usercode),
    COF_ACCESSOR_FLAG("program_resistors", get_prog_res, set_prog_res),
    COF_ACCESSOR_FLAG("use_compression", get_use_compression, set_use_compression),
    COF_ACCESSOR_FLAG("external_clock", get_ext_clk, set_ext_clk),
    COF_ON_FLAG("compress_bitstream", get_compress_bitstream, set_compress_bitstream),
    COF_ON_FLAG("decompress_pr_bitstream", get_decompression_pr_bitstream, set_decompression_pr_bitstream),
    COF_ON_FLAG("decrypt_pr_bitstream", get_decryption_pr_bitstream, set_decryption_pr_bitstream),
};
#undef COF_MEMBER_FLAG
#undef COF_ACCESSOR_FLAG
#undef COF_ON_FLAG

// The security options of an encrypted file that a file carries.
constexpr unsigned SECURITY_OPTIONS[] = {0, 1, 2, 5};

// A number in the shortest text that reads back to it.
std::string number_text(double value)
{
    // The shortest form of a double has at most 24 characters, so 32 are enough and the fallback
    // is a formality. to_chars ignores the locale, so the decimal point stays a point, as the
    // from_chars in take_clock expects: 2.5 gives "2.5" and 2.0 gives "2".
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "1";
}

// A word's index is its identity in several places: the order of key_fields, the slots of
// m_key_lines, the path test in take_key and the enum in keys_complete. A word moved or inserted
// here has to move in all of them.
const char* const KEY_WORDS[] = {"key_path", "key_name", "key_file_1", "key_file_2", "key_id_1", "key_id_2"};
std::array<std::string*, 6> key_fields(PGMIO_CCF_DEVICE_KEYS& keys)
{
    // The pointers lead into the caller's object and are good only as long as it lives. Same order
    // as KEY_WORDS.
    return {&keys.key_path, &keys.key_name, &keys.key_file_1, &keys.key_file_2, &keys.key_id_1, &keys.key_id_2};
}

// One file's reading: the words of the line at hand and where it is.
class COF_READER
{
public:
    // Holds a reference to the setup, which must outlive the reader. One reader serves one file:
    // the line count, the last device and the seen flags are never reset as a whole.
    COF_READER(const FIO_PATH& path, PGMIO_CCF& setup, bool post, bool whole_key_sets)
        : m_path(path.fullpath()), m_folder(path.full_directory()), m_setup(setup), m_status(nullptr, !post),
          m_whole_key_sets(whole_key_sets)
    {
    }

    // Hands the lines to take_numbered_line one by one and sorts out why reading ended; finish
    // runs only when all lines were taken.
    bool read()
    {
        // Only a regular file of a setup's size: a device or a pipe would
        // never end.
        FIO_READ_ERROR error;
        // The callback's false ends the reading and comes back as the fault STOPPED, which the
        // tests below tell apart from a file that could not be read.
        const bool read = fio_read_lines(m_path, {.max_bytes = MAX_FILE_BYTES, .max_line = MAX_LINE},
                                         [this](const std::string& line, unsigned) { return take_numbered_line(line); },
                                         error);
        if (!read && error.fault == FIO_READ_FAULT::SIZE)
            return m_status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Conversion setup file " + m_path +
                                                                      " is larger than " +
                                                                      std::to_string(MAX_FILE_BYTES) + " bytes");
        // The line that is too long never reached take_numbered_line, so m_line is set from the
        // error first; otherwise fault would name an earlier line.
        if (!read && error.fault == FIO_READ_FAULT::LINE)
            return m_line = error.line, fault("the line is longer than " + std::to_string(MAX_LINE) + " characters");
        if (!read && error.fault != FIO_READ_FAULT::STOPPED)
            return m_status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open conversion setup file " + m_path);
        // What is left is STOPPED: the method that refused the line has already reported it, and a
        // second message would hide the cause.
        if (!read)
            return false;
        // No line was counted, so not even the header was seen. A file with just the header passes
        // here and is refused by finish for lacking an output_file line.
        if (m_line == 0)
            return fault("the file is empty");
        return finish();
    }

private:
    // Takes the line by value because it cuts the carriage return off a file with CR LF line ends.
    bool take_numbered_line(std::string line)
    {
        // Counted before anything else, so that blank and comment lines count too and messages
        // give the number an editor shows.
        ++m_line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (m_line == 1)
        {
            // The header must match to the character, so neither a trailing blank nor a comment
            // line above it is accepted; only the carriage return has been removed.
            if (line != COF_HEADER)
                return fault("the file does not begin with \"" + std::string(COF_HEADER) + "\"");
            return true;
        }
        return take_line(line);
    }

    // Reports a format error at the current line. Its result is false, which lets callers write
    // "return fault(...)" or "ok || fault(...)". The checks in finish use it too and then name the
    // last line of the file.
    bool fault(const std::string& text) const
    {
        return m_status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                             "Conversion setup file " + m_path + ", line " + std::to_string(m_line) + ": " + text);
    }

    // The rest of the line after the keyword, as one text (a path may hold blanks).
    static std::string rest_of(std::istringstream& words)
    {
        // Blanks before and after the text are dropped and those inside are kept, so "  my
        // design.sof " gives "my design.sof". Nothing left on the line gives an empty string,
        // which callers that need a text must test for.
        std::string rest;
        std::getline(words >> std::ws, rest);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        return rest;
    }

    // Takes the next word as a whole number from low to high, both included. value is written only
    // on success, so a caller may pass a setup's field directly and a refused line leaves that
    // field alone.
    bool number(std::istringstream& words, unsigned& value, unsigned low, unsigned high, const char* what) const
    {
        std::string word;
        if (!(words >> word))
            return fault(std::string("missing ") + what);
        // Decimal, or hexadecimal after a lower-case 0x: a leading 0 would
        // read as octal, and a sign or 0X is no number this file writes.
        const bool hex = word.size() > 2 && word.compare(0, 2, "0x") == 0;
        // from_chars knows no 0x prefix, so it is cut off here. A bare "0x" is not counted as
        // hexadecimal because of the size test; it is then parsed as decimal, stops at the x and
        // is refused.
        const std::string digits = hex ? word.substr(2) : word;
        // A single 0 is allowed, 010 is not, and 0x010 is 16, since the rule covers decimal text
        // alone.
        const bool octal_looking = !hex && digits.size() > 1 && digits[0] == '0';
        // Parsed wider than the result: 4294967296 is read exactly and then fails against a high
        // of UINT_MAX instead of wrapping to 0. Larger numbers that overflow even this type are
        // caught through failure.
        unsigned long long parsed = 0;
        const char* const last = digits.data() + digits.size();
        const auto [stop, failure] = std::from_chars(digits.data(), last, parsed, hex ? 16 : 10);
        // stop != last refuses trailing characters such as the k in 12k, which from_chars by
        // itself would leave unread without an error.
        if (octal_looking || failure != std::errc() || stop != last || parsed < low || parsed > high)
            return fault(std::string(what) + " \"" + word + "\" is not a number from " + std::to_string(low) +
                         " to " + std::to_string(high));
        value = unsigned(parsed);
        return true;
    }

    // Accepts a number that is 0 or 1 and no words such as on or true, matching the way write_cof
    // streams a bool. value keeps its old content on failure.
    bool flag(std::istringstream& words, bool& value, const char* what) const
    {
        unsigned number_value = 0;
        if (!number(words, number_value, 0, 1, what))
            return false;
        value = number_value == 1;
        return true;
    }

    // Called after the last field of a line with fixed fields, so that a surplus word is an error
    // and not silently ignored. Lines that end in a free text use rest_of instead and have nothing
    // left to test.
    bool no_more(std::istringstream& words) const
    {
        std::string extra;
        return !(words >> extra) || fault("unexpected \"" + extra + "\"");
    }

    // Makes a relative path relative to the setup file's folder, not to the working directory.
    // Folder and path are joined without a separator, so m_folder has to end with one:
    // "/work/cfg/" and "../top.sof" give "/work/top.sof". Normalising works on the text alone and
    // follows no links. An empty path stays empty, or it would turn into the folder itself.
    std::string resolved(const std::string& path) const
    {
        return path.empty() || path[0] == '/' ? path : std::filesystem::path(m_folder + path).lexically_normal().string();
    }

    // Reads nothing: it notes a file as one of the run's inputs, with the words that finish puts
    // into its message when an output would overwrite that file. A new keyword that names an input
    // file needs this call to be covered.
    void read(const char* kind, const std::string& path) { m_inputs.emplace_back(kind, path); }

    // Finds the keyword and passes the rest of the line on. The keywords handled in the middle
    // part may repeat, unless their own method refuses it; the texts and the single settings at
    // the end go through first_setting_line.
    bool take_line(const std::string& line)
    {
        std::istringstream words(line);
        std::string keyword;
        // Blank lines and lines whose first word begins with # are skipped. A # further along the
        // line is ordinary text, so a path may contain one.
        if (!(words >> keyword) || keyword[0] == '#')
            return true;
        // The index found here is passed on as the field number that take_key and m_key_lines work
        // with.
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
        if (keyword == "flag")
            return take_flag(words);
        if (keyword == "page")
            return take_page(words);
        if (keyword == "raw_file")
            return take_raw_file(words);
        if (keyword == "lockto" || keyword == "security")
            return take_file_setting(keyword, words);
        if (keyword == "device" || keyword == "helper_device" || keyword == "boot_page_name" ||
            keyword == "difference_file" || keyword == "key_programming_file")
            return first_setting_line(keyword) && take_text(keyword, rest_of(words));
        return first_setting_line(keyword) && take_setting(keyword, words);
    }

    // A setting of the whole setup holds one value: a second line would
    // replace the first without a word.
    bool first_setting_line(const std::string& setting)
    {
        // emplace leaves an existing entry alone, so for a repeated setting first->second is still
        // the line of the first one. An unknown keyword is entered too, which does no harm because
        // take_setting then ends the reading.
        const auto [first, fresh] = m_setting_lines.emplace(setting, m_line);
        return fresh || fault(setting + " given again (first on line " + std::to_string(first->second) + ")");
    }

    // Handles the settings with one line for the whole setup. Branches whose line ends in a fixed
    // field fall through to no_more at the bottom; clock and boot_info return on their own because
    // they end in free text.
    bool take_setting(const std::string& keyword, std::istringstream& words)
    {
        // Dereferenced without a test: read_cof has made sure that the setup has file options.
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
        else if (keyword == "clock")
            return take_clock(words);
        else if (keyword == "user_code")
        {
            if (!number(words, value, 0, UINT_MAX, "user code"))
                return false;
            m_setup.set_user_code(value);
        }
        else if (keyword == "hex_address")
        {
            bool count_down = false;
            // Both fields are read before either is stored, so a line with a good address and a
            // bad flag changes nothing in the setup.
            if (!number(words, value, 0, UINT_MAX, "start address") || !flag(words, count_down, "count down"))
                return false;
            m_setup.set_hex_start_address(value);
            m_setup.set_hex_address_count_down(count_down);
        }
        else if (keyword == "nand")
        {
            // Filled as a local and handed over whole after its five fields are read, for the
            // setup to get either all of them or none.
            PGMIO_CCF_NAND nand;
            if (!flag(words, nand.m_on, "NAND flag") ||
                !number(words, nand.m_option_start, 0, UINT_MAX, "option start address") ||
                !number(words, nand.m_reserved_start, 0, UINT_MAX, "reserved block start address") ||
                !number(words, nand.m_reserved_size, 0, UINT_MAX, "reserved block size") ||
                !number(words, nand.m_flash_size, 0, UINT_MAX, "flash size"))
                return false;
            m_setup.set_nand(nand);
        }
        else if (keyword == "boot_info")
        {
            if (!number(words, value, 0, 2, "boot mode"))
                return false;
            const std::string file = rest_of(words);
            // A converting run takes nothing it would drop: boot information
            // goes only into an output that carries it.
            if (m_whole_key_sets && value != 0 && m_setup.get_boot_info() == nullptr)
                return fault("boot_info " + std::to_string(value) + " " + file +
                             ": this setup's output carries no boot information");
            // Without boot information in the setup, a line that passed the test above is accepted
            // and has no effect. With m_whole_key_sets on, that can be mode 0 only.
            if (PGMIO_CCF_BOOT_INFO* info = m_setup.get_boot_info())
            {
                info->m_boot_mode = int(value);
                info->m_load_memory_file = file;
                read("the boot information file of the setup", file);
            }
            return true;
        }
        else
            return fault("unknown keyword \"" + keyword + "\"");
        return no_more(words);
    }

    bool take_flag(std::istringstream& words)
    {
        std::string word;
        bool on = false;
        if (!(words >> word))
            return fault("missing flag name");
        for (const SETUP_FLAG& known : SETUP_FLAGS)
            if (word == known.word)
            {
                // Registered as "flag " plus the word, so a flag and a keyword of the same name do
                // not collide in m_setting_lines. It is done before the value is read, and the
                // loop has already made sure that the word is known.
                if (!first_setting_line("flag " + word) || !flag(words, on, known.word))
                    return false;
                known.set(m_setup, on);
                return no_more(words);
            }
        return fault("unknown flag \"" + word + "\"");
    }

    bool take_clock(std::istringstream& words)
    {
        std::string divisor;
        if (!(words >> divisor))
            return fault("missing clock divisor");
        double value = 0;
        // from_chars also reads "nan" and "inf". The form !(value > 0) is true for nan, where
        // value <= 0 would be false, and inf fails against the limit of 1e6.
        const auto [end, error] = std::from_chars(divisor.data(), divisor.data() + divisor.size(), value);
        if (error != std::errc() || end != divisor.data() + divisor.size() || !(value > 0) || value > 1e6)
            return fault("clock divisor \"" + divisor + "\" is not a positive number");
        m_setup.set_freq_div(value);
        // The text after the divisor may hold blanks and may be missing, which sets an empty clock
        // frequency; write_cof writes such a line with nothing but the divisor.
        m_setup.set_int_clk_freq(rest_of(words));
        return true;
    }

    // The texts of the setup's header: names and paths to the end of the line.
    bool take_text(const std::string& keyword, const std::string& text)
    {
        // The three names may be empty, as they are handled before the test for an empty text; the
        // two keywords that name files need one.
        if (keyword == "device")
            m_setup.set_device(text);
        else if (keyword == "helper_device")
            m_setup.set_hlpr_device(text);
        else if (keyword == "boot_page_name")
            m_setup.set_boot_page_name(text);
        else if (text.empty())
            return fault("missing file of " + keyword);
        else if (keyword == "difference_file")
        {
            m_setup.set_difference_file(FIO_PATH(resolved(text)));
            read("the difference file of the setup", resolved(text));
        }
        else
        {
            // key_programming_file names a file that the run writes. It is therefore not noted as
            // an input; its path goes to m_key_programming_output, which finish compares with the
            // inputs and with the output file.
            FIO_PATH path(resolved(text));
            m_key_programming_output = path.fullpath();
            m_setup.set_gen_kpf(true, 0, 0, 0);
            m_setup.set_kpf_path(path, 0, 0, 0);
        }
        return true;
    }

    // A number, or "-" for none.
    bool optional_number(std::istringstream& words, std::optional<unsigned>& value, const char* what) const
    {
        // Remembers the place because the word has to be read to see whether it is "-". If it is
        // not, the stream goes back and number reads the same word again, with its usual checks
        // and message. At the end of the line both attempts find nothing and number reports the
        // missing field.
        const std::streampos at = words.tellg();
        std::string word;
        if (words >> word && word == "-")
        {
            value.reset();
            return true;
        }
        words.clear();
        words.seekg(at);
        unsigned number_value = 0;
        if (!number(words, number_value, 0, UINT_MAX, what))
            return false;
        value = number_value;
        return true;
    }

    // Reads eight fields and an optional name to the end of the line. "page 0 1 0 4096 0 - 2 7
    // main" gives page 0 address scheme 1, addresses 0 to 4096, no extra space, no page number,
    // table entry 2, page numbers 7 and the name "main".
    bool take_page(std::istringstream& words)
    {
        unsigned page = 0, scheme = 0, start = 0, end = 0, extra = 0, numbers = 0;
        std::optional<unsigned> page_number, table_entry;
        // The page must exist already, so for pages above 0 the pages line has to come first. All
        // fields are parsed before the first setter runs, which keeps a faulty line from changing
        // half a page.
        if (!number(words, page, 0, m_setup.get_n_pages() - 1, "page") ||
            !number(words, scheme, 0, PGMIO_PAGE_ADDRESS_START, "address scheme") ||
            !number(words, start, 0, UINT_MAX, "start address") || !number(words, end, 0, UINT_MAX, "end address") ||
            !number(words, extra, 0, UINT_MAX, "extra space") || !optional_number(words, page_number, "page number") ||
            !optional_number(words, table_entry, "page table entry") ||
            !number(words, numbers, 0, UINT_MAX, "page numbers"))
            return false;
        m_setup.set_addr_scheme(page, scheme);
        m_setup.set_start_address(start, page);
        m_setup.set_end_address(end, page);
        m_setup.set_requested_extra_space(extra, page);
        // For "-" the setter is not called at all: write_page tells a number of 0 from no number,
        // and setting 0 here would lose that difference.
        if (page_number)
            m_setup.set_page_number(*page_number, page);
        if (table_entry)
            m_setup.set_page_table(*table_entry, page);
        m_setup.set_page_numbers(numbers, page);
        m_setup.set_page_user_name(rest_of(words), page);
        return true;
    }

    bool take_raw_file(std::istringstream& words)
    {
        unsigned role = 0, offset = 0;
        bool hex = false;
        HEX_FILE file;
        // PGMIO_RAW_TOP_BOOT serves as the highest role number. A role placed after it would be
        // refused here until this bound moves along.
        if (!number(words, role, 0, PGMIO_RAW_TOP_BOOT, "raw file role") || !flag(words, hex, "hexadecimal flag") ||
            !flag(words, file.absolute_address, "absolute addressing flag") ||
            !flag(words, file.normal_bit_order, "bit order flag") || !flag(words, file.auto_address, "automatic address flag") ||
            !number(words, offset, 0, UINT_MAX, "address offset"))
            return false;
        const std::string path = rest_of(words);
        if (path.empty())
            return fault("missing raw data file");
        file.path = FIO_PATH(resolved(path));
        read("a raw data file of the setup", file.path.fullpath());
        if (!m_setup.add_raw_file(file, hex, PGMIO_CCF_RAW_ROLE(role), offset))
            return fault("raw data file " + file.path.fullpath() + " is refused");
        return true;
    }

    // Settings of the last sof line's file: its lock file, its security options.
    bool take_file_setting(const std::string& keyword, std::istringstream& words)
    {
        // Without a sof line m_last still holds zeros and would point at a device that does not
        // exist.
        if (!m_sof_seen)
            return fault(keyword + " before any SRAM object file");
        // Device, position, page: the reverse of the order in PLACE. All three are unsigned, so
        // the compiler would not notice two of them exchanged.
        const PGMIO_CCF_PLACE place{m_last.device, m_last.position, m_last.page};
        if (keyword == "lockto")
        {
            const std::string path = rest_of(words);
            if (path.empty())
                return fault("missing lock file");
            m_setup.set_gen_zcrypt_lockto(true, place);
            m_setup.set_gen_zcrypt_lockto_path(FIO_PATH(resolved(path)), place);
            return true;
        }
        PGM_CHAIN_ELEMENT* element = m_setup.get_element(place);
        // The levels come in the order of SECURITY_OPTIONS, followed by the volatile key flag:
        // "security 1 0 2 3 1" sets option 0 to 1, option 1 to 0, option 2 to 2, option 5 to 3 and
        // switches the volatile key on. All five values are required.
        for (unsigned option : SECURITY_OPTIONS)
        {
            unsigned level = 0;
            if (!number(words, level, 0, 255, "security option"))
                return false;
            element->set_zcrypt_security_opt(option, level);
        }
        bool volatile_key = false;
        if (!flag(words, volatile_key, "volatile key flag"))
            return false;
        element->set_volatile_key(volatile_key);
        return no_more(words);
    }

    bool take_size(const std::string& keyword, std::istringstream& words)
    {
        unsigned value = 0;
        if (keyword == "pages")
        {
            // Changing the page count resets m_widths, against which the positions of earlier sof
            // lines were checked, so it is refused once a design has been added.
            if (m_sof_seen)
                return fault("pages after an SRAM object file");
            if (!first_setting_line(keyword) || !number(words, value, 1, MAX_PAGES, "page count"))
                return false;
            m_setup.set_n_pages(value);
            // Every page starts again with width 1. A width line belongs after the pages line, the
            // order in which write_cof prints them, or its value is lost here.
            m_widths.assign(value, 1);
            return no_more(words);
        }
        unsigned page = 0;
        if (!number(words, page, 0, m_setup.get_n_pages() - 1, "page") ||
            !number(words, value, 1, MAX_WIDTH, "width"))
            return false;
        // m_width_of_sof holds the highest position used, counted from 0, so the width must be
        // greater than it. With a file at position 2, width 2 is refused and width 3 is the least
        // allowed. count is asked first because operator[] would create an entry.
        if (m_width_of_sof.count(page) != 0 && m_width_of_sof[page] >= value)
            return fault("width " + std::to_string(value) + " leaves out an SRAM object file of page " +
                         std::to_string(page));
        m_widths[page] = value;
        return no_more(words);
    }

    // Adds one design and makes it the device to which the key, lockto and security lines that
    // follow apply.
    bool take_sof(std::istringstream& words)
    {
        // A new sof line ends the key lines of the device before it, so they are checked and
        // cleared here. The last device has no sof line after it and is checked by finish. On the
        // first sof line there is nothing to check.
        if (!keys_complete())
            return false;
        unsigned page = 0;
        unsigned position = 0;
        if (!number(words, page, 0, m_setup.get_n_pages() - 1, "page") ||
            !number(words, position, 0, m_widths[page] - 1, "width position"))
            return false;
        const std::string path = rest_of(words);
        if (path.empty())
            return fault("missing SRAM object file");
        FIO_PATH file(resolved(path));
        // Each line loads its design: a setup of the same file named again
        // and again would take all memory.
        std::error_code size_error;
        // Asked before add_sof loads the file, so the limit stops the reading before memory is
        // used. A file whose size cannot be found counts as 0 and is left for add_sof to take or
        // refuse. The same file named twice counts twice, because it is loaded twice.
        const uintmax_t size = std::filesystem::file_size(file.fullpath(), size_error);
        m_sof_bytes += size_error ? 0 : size;
        if (m_sof_bytes > PROGDATA_MAX_FILE_BYTES)
            return fault("the SRAM object files take more than " + std::to_string(PROGDATA_MAX_FILE_BYTES) + " bytes");
        if (!add_sof(file, page, position))
            return false;
        m_sof_seen = true;
        read("an SRAM object file of the setup", file.fullpath());
        m_width_of_sof[page] = std::max(m_width_of_sof[page], position);
        // The device is the index of the file just added among those at the same page and
        // position: with one file there already, the count is now 2 and the device 1. This must
        // follow add_sof, which raises the count.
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
        // Prevents a second line from replacing the first for the same device. m_key_lines is
        // cleared at the next sof line, so each device can have its own key_path.
        if (m_key_lines[field] != 0)
            return fault(std::string(KEY_WORDS[field]) + " given again for the same SRAM object file (first on line " +
                         std::to_string(m_key_lines[field]) + ")");
        // Takes the keys the device has so far, changes one field and puts all of them back, so
        // the key lines can come in any order without erasing one another.
        PGMIO_CCF_DEVICE_KEYS keys = m_setup.get_device_keys(m_last.device, m_last.position, m_last.page);
        // Fields 0, 2 and 3 are key_path, key_file_1 and key_file_2, which are resolved against
        // the setup file's folder. The name and the ids are kept as written.
        const bool is_path = field == 0 || field == 2 || field == 3;
        *key_fields(keys)[field] = is_path ? resolved(value) : value;
        if (is_path)
            read("a key file of the setup", resolved(value));
        m_setup.set_device_keys(m_last.device, m_last.position, m_last.page, keys);
        m_key_lines[field] = m_line;
        return true;
    }

    // The key lines of the last device name a whole set when one is asked
    // for: key_path and key_name (the device asks for keys) with key_file_1
    // and key_id_1 (what they are read with).
    bool keys_complete()
    {
        // The copy is needed because the member is cleared at once, on every way out, while the
        // checks below and the line numbers in their messages still need the old values.
        const std::array<unsigned, 6> lines = m_key_lines;
        m_key_lines = {};
        if (!m_whole_key_sets)
            return true;
        const auto given = [&lines](size_t field) { return lines[field] != 0; };
        const auto refuse = [&](size_t field, const std::string& missing) {
            return m_status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR,
                                 "Conversion setup file " + m_path + ", line " + std::to_string(lines[field]) + ": " +
                                     KEY_WORDS[field] + " without " + missing + " for the same SRAM object file");
        };
        enum { PATH, NAME, FILE_1, FILE_2, ID_1, ID_2 };
        // The pair comes first: once both or neither are known to be there, the tests below can
        // ask for PATH alone and mean both.
        if (given(PATH) != given(NAME))
            return refuse(given(PATH) ? PATH : NAME, given(PATH) ? "key_name" : "key_path");
        for (size_t field : {FILE_1, ID_1, FILE_2, ID_2})
            if (given(field) && !given(PATH))
                return refuse(field, "key_path and key_name");
        if (given(PATH) && (!given(FILE_1) || !given(ID_1)))
            return refuse(PATH, !given(FILE_1) ? "key_file_1" : "key_id_1");
        if (given(FILE_2) && !given(ID_2))
            return refuse(FILE_2, "key_id_2");
        return true;
    }

    bool take_file(const std::string& keyword, std::istringstream& words)
    {
        // A hex_file line has a flag between the keyword and the path, an output_file line does
        // not. The short-circuit keeps the first word of an output path from being read as a flag.
        bool non_as = false;
        if (keyword == "hex_file" && !flag(words, non_as, "non-AS flag"))
            return false;
        const std::string path = rest_of(words);
        if (path.empty())
            return fault("missing file of " + keyword);
        if (keyword == "hex_file")
        {
            m_setup.add_hex_file({resolved(path), non_as});
            read("a hexadecimal data file of the setup", resolved(path));
        }
        else
        {
            // The first path is still in the setup at this point, so the message can name both
            // files. Any number of hex_file lines is allowed.
            if (m_output_seen)
                return fault("a second output_file " + resolved(path) + " after " +
                             m_setup.get_output_path().fullpath() + "; a setup writes one output file");
            m_setup.set_output_path(FIO_PATH(resolved(path)));
            m_output_seen = true;
        }
        return true;
    }

    // Switches options on and none off, so several outputs lines add up and a kind set in the
    // setup beforehand stays on.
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
            // Set inside the loop: the keyword with no kind after it does not count as an outputs
            // line for finish.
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
        // The count is optional and is 1 when left out. Skipping blanks first is what tells a line
        // that ends in spaces, as "option 7 1  ", from one with a third number. Lines with the
        // same option number are all kept, in file order.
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
        // Splits at the first equals sign, so the value may contain more of them or be empty.
        // Blanks around the sign are not removed and would make the name unknown.
        const size_t equals = text.find('=');
        const std::string name = text.substr(0, equals);
        // The list of known names matters because commit later writes each name to the settings: a
        // setup file can set these few and no others.
        if (equals == std::string::npos || !PGMIO_CPF_ADVANCED_OPTIONS::is_known(name))
            return fault("advanced option \"" + text + "\" is not one of a conversion's settings");
        if (m_setup.get_cpf_advanced_options() == nullptr)
            return fault("advanced options are not taken by this conversion");
        m_setup.get_cpf_advanced_options()->set(name, text.substr(equals + 1));
        return true;
    }

    bool take_ranking(std::istringstream& words)
    {
        // Collected aside first, so a bad number leaves the setup's rankings as they were. An
        // empty line sets an empty list.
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

    // Checks what no single line can show, in an order that matters: the paths compared below are
    // meaningful only after an output and a design are known to be there. The setup's width is set
    // last.
    bool finish()
    {
        if (!m_output_seen)
            return fault("no output_file line");
        if (!m_outputs_seen)
            return fault("no outputs line");
        if (!m_sof_seen)
            return fault("no SRAM object file");
        if (!keys_complete() || !outputs_take_their_settings())
            return false;
        // An output over one of the run's own inputs would destroy it.
        read("the setup file itself", m_path);
        std::vector<std::string> paths;
        for (const auto& [kind, path] : m_inputs)
            paths.push_back(path);
        for (const std::string& output : {m_setup.get_output_path().fullpath(), m_key_programming_output})
        {
            // Gives the input that writing this output would overwrite, or an empty text for none.
            // The result is looked up in m_inputs by its text to recover what the file is to the
            // setup.
            const std::string input = fio_input_overwritten_by(output, paths);
            if (input.empty())
                continue;
            const auto same = std::find_if(m_inputs.begin(), m_inputs.end(),
                                           [&input](const auto& read) { return read.second == input; });
            // The input is added in brackets only when its path differs from the output's, that
            // is, when two different names lead to the same file.
            return fault("the output file " + output + " is " + same->first +
                         (input == output ? std::string() : " (" + input + ")"));
        }
        // The key-programming file written over the output would leave one.
        const std::string output = m_setup.get_output_path().fullpath();
        // Equal text is enough, and otherwise fio_same_file decides, which covers two spellings of
        // one file.
        if (!m_key_programming_output.empty() &&
            (output == m_key_programming_output || fio_same_file(output, m_key_programming_output)))
            return fault("the key-programming file " + m_key_programming_output + " is the output file " + output);
        // The setup has one width for all pages, so it gets the largest: widths 1, 4 and 2 give 4.
        unsigned width = 1;
        for (unsigned value : m_widths)
            width = std::max(width, value);
        m_setup.set_width(width);
        return true;
    }

    // A converting run refuses what the outputs asked for would drop, as
    // the command line refuses its options of other outputs: hexadecimal
    // output settings without a hexout output, and an output file named as
    // an output kind that outputs does not list.
    bool outputs_take_their_settings() const
    {
        if (!m_whole_key_sets)
            return true;
        const PGMIO_FILE_OPTIONS& options = *m_setup.get_file_options();
        // 0 for the address and 1 for counting up pass without a hexout output. They have to,
        // because write_cof prints both lines in every file, whatever its outputs are.
        if (!options.m_hexout_output && (options.m_hexout_start_address != 0 || !options.m_hexout_count_up))
            return fault(std::string(options.m_hexout_start_address != 0 ? "hexout_start_address"
                                                                         : "hexout_count_up") +
                         " applies to the hexout output only, which outputs does not list");
        std::string extension = m_setup.get_output_path().extension();
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can have in a name outside ASCII.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // An output named "top.TTF" is refused when outputs lists only rbf. An extension that is
        // no output kind, such as bin, matches no entry and passes.
        for (const OUTPUT_KIND& kind : OUTPUT_KINDS)
            if (extension == kind.word && !(options.*kind.flag))
                return fault("output_file " + m_setup.get_output_path().fullpath() + " names a ." + extension +
                             " file, which outputs does not list");
        return true;
    }

    // Names a device by page, width position and its index there. m_last is filled by position in
    // take_sof, so the order of these fields must stay.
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
    // Marks a run that converts, and covers more than keys: it also turns on the refusals in the
    // boot_info line and in outputs_take_their_settings. When it is off, incomplete key sets are
    // accepted, so an unfinished setup can be loaded.
    const bool m_whole_key_sets;
    unsigned m_line = 0;
    // Indexed by page: the width that limits the positions of later sof lines. One page of width 1
    // until a pages line resizes it.
    std::vector<unsigned> m_widths = {1};
    // The highest position used on each page that has a design, and not a width: a single file at
    // position 0 is stored as 0.
    std::map<unsigned, unsigned> m_width_of_sof;
    PLACE m_last;
    // The line of each key word given for the last device (0: none).
    std::array<unsigned, 6> m_key_lines = {};
    // The line of each setting of the whole setup given so far.
    std::map<std::string, unsigned> m_setting_lines;
    // Every file the setup reads, with what it is to the setup (the setup
    // file itself is added last), and the key-programming file it writes.
    std::vector<std::pair<std::string, std::string>> m_inputs;
    // Stays empty when the setup asks for no key-programming file, which finish tests before
    // comparing it with the output.
    std::string m_key_programming_output;
    uintmax_t m_sof_bytes = 0;
    bool m_sof_seen = false;
    bool m_output_seen = false;
    bool m_outputs_seen = false;
};

}  // namespace

namespace {

// The per-user setting of the first kept value; the others follow.
constexpr int FIRST_KEPT_SETTING = 120;

}  // namespace

// The position in this table decides the setting number under which a value is stored: the first
// is 120, the last 125. Reordering or inserting would load the numbers saved by users into other
// members, so a new value belongs at the end, with the size raised here and in the class.
const PGMIO_CPF_ADVANCED_OPTIONS::KEPT_VALUE PGMIO_CPF_ADVANCED_OPTIONS::k_kept_values[6] = {
    &PGMIO_CPF_ADVANCED_OPTIONS::m_ignore_kelso_id_check_state,
    &PGMIO_CPF_ADVANCED_OPTIONS::m_ignore_condone_checks_state,
    &PGMIO_CPF_ADVANCED_OPTIONS::m_plc_adjustment,
    &PGMIO_CPF_ADVANCED_OPTIONS::m_n_post_chain_pad_bytes,
    &PGMIO_CPF_ADVANCED_OPTIONS::m_n_post_device_pad_bytes,
    &PGMIO_CPF_ADVANCED_OPTIONS::m_bitslice_pre_padding};

// Each member's initial value is passed as the default, so a setting the user never saved leaves
// it unchanged.
PGMIO_CPF_ADVANCED_OPTIONS::PGMIO_CPF_ADVANCED_OPTIONS()
{
    int setting = FIRST_KEPT_SETTING;
    for (const KEPT_VALUE value : k_kept_values)
        this->*value = cfg_get_user_ini_int_value(setting++, this->*value);
}

// Compares the exact name, upper and lower case included. set does not call it, so a caller taking
// names from outside must ask first, as take_advanced does.
bool PGMIO_CPF_ADVANCED_OPTIONS::is_known(const std::string& name)
{
    for (const char* known : ADVANCED_SETTINGS)
        if (name == known)
            return true;
    return false;
}

// A name keeps its first place when its value is replaced, so get_values holds each name once and
// write_cof prints one line for it.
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

// Until this is called, values given to set stay in this object and the settings are untouched.
// The kept values are numbered exactly as in the constructor, and the user file is written last to
// take in all of them.
void PGMIO_CPF_ADVANCED_OPTIONS::commit() const
{
    for (const auto& [name, value] : m_values)
        cfg_set_value(name, value);
    int setting = FIRST_KEPT_SETTING;
    for (const KEPT_VALUE value : k_kept_values)
        cfg_set_user_ini_int_value(setting++, this->*value);
    cfg_write_user_ini_file();
}

// Fills setup from the file. Lines take effect as they are read, so after a failure the setup
// holds the values of the lines before the faulty one and should not be used for a run. A null
// setup, or one without file options, is a programming error and not a fault of the file.
bool PGMIO_CCF::read_cof(FIO_PATH path, PGMIO_CCF* setup, bool* nand_out, bool post, bool whole_key_sets)
{
    if (setup == nullptr)
        PROGDATA_INTERNAL_ERROR("setup != NULL");
    // Cleared before reading, so a caller that looks at it after a failure finds false.
    if (nand_out != nullptr)
        *nand_out = false;
    if (setup->get_file_options() == nullptr)
        PROGDATA_INTERNAL_ERROR("setup->get_file_options() != NULL");
    if (!COF_READER(path, *setup, post, whole_key_sets).read())
        return false;
    if (nand_out != nullptr)
        *nand_out = setup->get_nand().m_on;
    return true;
}

// The width line must admit every position that the sof lines after it use, or reading the file
// back would fail. With m_width 1 and a device at position 2 the result is 3.
unsigned PGMIO_CCF::width_of(unsigned page) const
{
    unsigned width = m_width;
    for (const SLOT& slot : m_chain)
        if (slot.page == page)
            width = std::max(width, slot.position + 1);
    return width;
}

// Prints the fields in the order in which take_page reads them; a change in one needs the same
// change in the other.
void PGMIO_CCF::write_page(std::ostream& out, unsigned page, const TEXT_CHECK& text_of) const
{
    const PGMIO_CCF_PAGE settings = get_page_settings(page);
    out << "page " << page << " " << unsigned(settings.m_addr_scheme) << " " << settings.m_start << " " << settings.m_end
        << " " << settings.m_extra_space << " ";
    // "-" stands for a number that was never set, so that 0 remains usable as a real page number.
    // The table entry below follows the same rule.
    if (settings.m_number_set)
        out << settings.m_number;
    else
        out << "-";
    out << " ";
    if (settings.m_in_table)
        out << settings.m_table_entry;
    else
        out << "-";
    out << " " << settings.m_numbers;
    // Comes last because a name may hold blanks and runs to the end of the line.
    if (!settings.m_user_name.empty())
        out << " " << text_of(settings.m_user_name);
    out << "\n";
}

// The field order is that of take_raw_file, with the path at the end since it may contain blanks.
// Bools go out as 1 and 0, which the reader's flag requires, so the stream must not be switched to
// boolalpha.
void PGMIO_CCF::write_raw_file(std::ostream& out, const PGMIO_CCF_RAW_FILE& raw, const TEXT_CHECK& text_of) const
{
    const HEX_FILE& file = raw.m_file;
    out << "raw_file " << unsigned(raw.m_role) << " " << raw.m_hex << " " << file.absolute_address << " "
        << file.normal_bit_order << " " << file.auto_address << " " << file.address_offset << " "
        << text_of(file.path.fullpath()) << "\n";
}

bool PGMIO_CCF::write_cof(const FIO_PATH& path) const
{
    // A line break inside a path, key id or setting would split its line.
    bool broken = false;
    // Returns the value unchanged and only notes a line break, which lets the output code stay one
    // chain of insertions. The flag is tested once after all text is built. A new line that prints
    // free text must pass it through here.
    const TEXT_CHECK text_of = [&broken](const std::string& value) -> const std::string& {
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
    // Written only when a scheme was set, so that reading the file back does not turn an unset
    // scheme into a chosen one; user_code below is treated alike.
    if (m_prog_mode_set)
        out << "configuration_scheme " << unsigned(m_prog_mode) << "\n";
    out << "create_cvp " << m_create_cvp << "\n";
    out << "hps_iocsr " << m_hps_iocsr << "\n";
    if (!m_device_name.empty())
        out << "device " << text_of(m_device_name) << "\n";
    if (!m_hlpr_device.empty())
        out << "helper_device " << text_of(m_hlpr_device) << "\n";
    for (const SETUP_FLAG& known : SETUP_FLAGS)
        out << "flag " << known.word << " " << known.get(*this) << "\n";
    // The divisor goes through number_text because the stream would round it to six digits:
    // 1.2345678 would come back as 1.23457.
    out << "clock " << number_text(m_freq_div) << " " << text_of(m_int_clk_freq) << "\n";
    if (m_user_code_given)
        out << "user_code " << m_user_code << "\n";
    out << "hex_address " << m_hex_start_address << " " << m_hex_count_down << "\n";
    out << "nand " << m_nand.m_on << " " << m_nand.m_option_start << " " << m_nand.m_reserved_start << " "
        << m_nand.m_reserved_size << " " << m_nand.m_flash_size << "\n";
    if (m_boot_info != nullptr)
        out << "boot_info " << m_boot_info->m_boot_mode << " " << text_of(m_boot_info->m_load_memory_file) << "\n";
    if (!m_boot_page_name.empty())
        out << "boot_page_name " << text_of(m_boot_page_name) << "\n";
    if (!m_difference_file.fullpath().empty())
        out << "difference_file " << text_of(m_difference_file.fullpath()) << "\n";
    if (m_gen_kpf && !m_kpf_path.fullpath().empty())
        out << "key_programming_file " << text_of(m_kpf_path.fullpath()) << "\n";
    // Must precede the width, page and sof lines, which the reader checks against the page count.
    out << "pages " << m_n_pages << "\n";
    for (unsigned page = 0; page < m_n_pages; ++page)
        out << "width " << page << " " << width_of(page) << "\n";
    // Pages and raw files are written mixed, in the order of the rank list; two separate loops
    // would lose how they stand to each other.
    for (const PGMIO_CCF_RANK& rank : m_rank_list)
        if (rank.kind == PGMIO_RANK_PAGE)
            write_page(out, rank.index, text_of);
        else
            write_raw_file(out, m_raw_files.at(rank.index), text_of);
    for (const SLOT& slot : m_chain)
    {
        out << "sof " << slot.page << " " << slot.position << " " << text_of(slot.source) << "\n";
        // A copy, because key_fields needs an object it may change and this method is const. The
        // pointers in fields lead into this copy.
        PGMIO_CCF_DEVICE_KEYS keys = slot.keys;
        const auto fields = key_fields(keys);
        for (size_t i = 0; i < fields.size(); ++i)
            if (!fields[i]->empty())
                out << KEY_WORDS[i] << " " << text_of(*fields[i]) << "\n";
        // Like the key lines, it follows its sof line directly, since the reader applies it to the
        // last device named.
        if (slot.settings.m_gen_zcrypt_lockto)
            out << "lockto " << text_of(slot.settings.m_gen_zcrypt_lockto_path.fullpath()) << "\n";
        if (!keys.key_file_1.empty() || !keys.key_id_1.empty())
        {
            out << "security";
            // Same options in the same order as in take_file_setting, with the volatile key flag
            // last. The line has no option numbers, so a change to SECURITY_OPTIONS changes the
            // meaning of files already written.
            for (unsigned option : SECURITY_OPTIONS)
                out << " " << slot.element->get_zcrypt_security_opt(option);
            out << " " << slot.element->get_volatile_key() << "\n";
        }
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
    // Tested before the file is opened, so a setup that cannot be written as lines leaves whatever
    // is at path as it was.
    if (broken)
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR,
                  "Can't write conversion setup file " + path.fullpath() + ": a path or key id holds a line break");
    // The whole text is ready by now. Opening, writing and commit must all succeed, and a failure
    // of any of them gives the same message.
    FIO_REPLACING_FILE file(path.fullpath());
    if (file.out() == nullptr || !file.write(text) || !file.commit())
        return PROGDATA_STATUS(nullptr, false)
            .fail(PROGDATA_MSG_FILE_WRITE_ERROR, "Can't write conversion setup file " + path.fullpath());
    return true;
}
