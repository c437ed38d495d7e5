// The conversion option file of zentrel_cpf: KEY=VALUE lines from the
// option file and from --option values holding '=', applied to a
// conversion setup and to the framework object. Keys and the words ON,
// OFF, internal and external compare without regard to case; a refused
// line stops the reading (the lines before it stay applied).
#include "zcpg_framework.h"

#include "zpgm_msgs.h"

#include "genutil.h"
#include "pgm_common_export.h"
#include "pgmio_ccf.h"
#include "settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

namespace {

// Far above any file of conversion options.
constexpr uint64_t MAX_OPTION_FILE_BYTES = 1u << 20;

// Space and tab only. A CR or LF is no blank here, so extract_option_value, which must also drop
// line ends, uses a wider set of its own.
constexpr const char* BLANKS = " \t";
// Both limits on a line come from this number: read_line stops at LINE_BUFFER - 1 characters and
// apply_option_file refuses more than LINE_BUFFER - 2. Keep that gap of one, since it is how a
// line that was cut off gets noticed.
constexpr size_t LINE_BUFFER = 1024;

// Gates that make a key known; a gated key is unknown while its gate is off.
enum ZCPG_GATE
{
    GATE_NONE,
    GATE_ACTIVE_SERIAL,  // "ENABLE_BRELK10_ACTIVE_SERIAL"
    GATE_BOOLEAN_3,      // common boolean setting 3
    GATE_TIMING_1,       // code-gated boolean setting 1
};

// Filled by position in parse_option_string, so the order of the three fields must match the order
// of the values there. It is built anew for each option line.
struct GATES
{
    bool active_serial;
    bool boolean_3;
    bool timing_1;

    // A gate without a clause of its own here counts as closed, so a new ZCPG_GATE value needs a
    // field, a clause and an initial value before its keys become known.
    bool open(ZCPG_GATE gate) const
    {
        return gate == GATE_NONE || (gate == GATE_ACTIVE_SERIAL && active_serial) ||
               (gate == GATE_BOOLEAN_3 && boolean_3) || (gate == GATE_TIMING_1 && timing_1);
    }
};

// What one option line reaches.
struct OPTION_TARGET
{
    // References only, valid while parse_option_string runs the row's function. A handler that
    // wants to keep the value must copy it, as the m_ufm_source_file assignment does.
    ZCPG_FRAMEWORK& f;
    PGMIO_CCF& ccf;
    const GATES& gates;
    const std::string& value;
};

// Three outcomes: true, false, or no value for any other text. "1", "yes" or "ON x" are therefore
// not read as OFF but refused by on_off.
std::optional<bool> switch_value(const std::string& value)
{
    if (gen_stricmp(value.c_str(), "ON") == 0)
        return true;
    if (gen_stricmp(value.c_str(), "OFF") == 0)
        return false;
    return std::nullopt;
}

// A hexadecimal value of a line, read whole.
bool hex_value(const std::string& value, uint32_t& number)
{
    // The message about the bad number is posted here. When the line came from the option file,
    // apply_option_file then adds its INVALID_OPTION with the whole line.
    if (zcpg_hex_number(value, number))
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_HEX_ADDR(value));
    return false;
}

// A line that takes ON or OFF: on and off are what each does.
template <class ON, class OFF>
bool on_off(const std::string& value, ON on, OFF off)
{
    // The value is judged before either action runs, so a refused value changes nothing. Both
    // actions are passed as callables because many keys call a setter or write several fields
    // rather than one flag.
    const std::optional<bool> v = switch_value(value);
    if (!v)
        return false;
    if (*v)
        on();
    else
        off();
    return true;
}

// A switch whose value goes into one flag.
bool set_switch(const std::string& value, bool& flag)
{
    return on_off(value, [&] { flag = true; }, [&] { flag = false; });
}

// A switch that only ON changes.
bool on_only(const std::string& value, bool& flag, const char* debug_on = nullptr)
{
    // OFF is a valid value here but does nothing: after an ON, a later OFF for the same key leaves
    // the flag set. Use set_switch where the last line should win.
    return on_off(
        value,
        [&] {
            flag = true;
            if (debug_on != nullptr)
                zpgm_msg_debug("%s", debug_on);
        },
        [] {});
}

bool debug_switch(const std::string& value, bool& flag, const char* name)
{
    // The flag must be written first, because the debug text below is taken from the flag and not
    // from the value.
    if (!set_switch(value, flag))
        return false;
    zpgm_msg_debug("%s: %s", name, flag ? "on" : "off");
    return true;
}

// The limit itself is allowed: with limit 3, 3 is stored and 4 is refused. The sign is tested
// before the conversion, which would turn -1 into 4294967295. A refused number leaves target as it
// was.
bool zero_to(uint32_t limit, int number, uint32_t& target)
{
    if (number < 0 || uint32_t(number) > limit)
        return false;
    target = uint32_t(number);
    return true;
}

// "generate_zlk_file", "use_zlk_file", "use_ekp_file": a path of the file
// type's default extension; the file need not exist.
bool typed_path(const std::string& value, FIO_FILE_TYPE type, bool& flag, FIO_PATH& path)
{
    const FIO_PATH file(value);
    // The dot is put in front because the default extension string is compared with its dot. Case
    // does not matter, and only the name is examined, never the file's contents.
    if (gen_stricmp(("." + file.extension()).c_str(), fio_get_default_extension_string(type).c_str()) != 0)
    {
        zpgm_post(MSG_ZPGM::E::UNEXPECTED_FILE_ENCOUNTERED(file.fullpath()));
        return false;
    }
    // Flag and path are set together and only after the extension has passed, so a refused line
    // cannot raise the flag with an old or empty path.
    flag = true;
    path = file;
    return true;
}

// Works in the order exists, readable, stored: the options change only once the file has been
// tried with the reader that its extension selects.
bool ufm_source_file(OPTION_TARGET& t)
{
    zpgm_msg_debug("User Flash Memory Load Memory File: %s", t.value.c_str());
    const FIO_PATH file(t.value);
    if (!FIO_FILE_SYSTEM::exists(file.fullpath()))
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(t.value));
        return false;
    }
    const std::string e = "." + file.extension();
    // Stays false for an extension that is neither the HEX nor the MIF default, so such a file is
    // refused without a message from this function.
    bool readable = false;
    if (gen_stricmp(e.c_str(), fio_get_default_extension_string(FIO_FILE_TYPE_HEX).c_str()) == 0)
    {
        PGMIO_HEX_READER reader;
        reader = file.fullpath();
        readable = reader.read_hex_file(false, false);
    }
    else if (gen_stricmp(e.c_str(), fio_get_default_extension_string(FIO_FILE_TYPE_MIF).c_str()) == 0)
    {
        PGMIO_MIF_READER reader;
        reader = file.fullpath();
        readable = reader.can_read_mif_file(false);
    }
    if (!readable)
        return false;
    // Naming a file also selects source 2, the highest value the "ufm_source" key accepts. Both
    // keys write this field, so the later line decides: ufm_source=0 after this one puts it back
    // to 0 while the file name stays.
    t.f.m_qnby_options.m_ufm_source = 2;
    t.f.m_qnby_options.m_ufm_source_file = t.value;
    return true;
}

// A named function rather than a KEY body because two rows of the table, with different spellings
// of the key, share it.
bool auto_inc_user_code(OPTION_TARGET& t)
{
    return on_off(t.value, [&] { t.ccf.set_auto_inc_user_code(true); zpgm_msg_debug("auto_jtag_usercode_inc: on"); },
                  [&] { t.ccf.set_auto_inc_user_code(false); zpgm_msg_debug("auto_jtag_usercode_inc: off"); });
}

bool pr_decryption(OPTION_TARGET& t)
{
    // Only ON writes the flag; OFF is accepted and logged. Two rows of the table share this
    // function.
    return on_off(t.value, [&] { t.f.m_pr_decryption = true; zpgm_msg_debug("bitstream decryption during PR: on"); },
                  [] { zpgm_msg_debug("bitstream decryption during PR: off"); });
}

// The "no_pr", "no_jtag_key", "no_jtag_ext", "no_jtag" values: 0 to 3, read
// as "%d" (no number reads as 0).
bool security_value(const std::string& value, uint32_t& target)
{
    // The start value matters: sscanf leaves n alone when the text holds no number, so "abc" gives
    // 0 and is accepted. Text after the number is ignored, so "2x" gives 2, while "4" and "-1" are
    // refused by zero_to.
    int n = 0;
    std::sscanf(value.c_str(), "%d", &n);
    return zero_to(3, n, target);
}

// One row of the key table. apply is a plain function pointer, so a handler can capture nothing
// and gets all it works on through OPTION_TARGET. It returns false to refuse the line.
struct OPTION_KEY
{
    const char* key;
    ZCPG_GATE gate;
    bool (*apply)(OPTION_TARGET&);
};

// The lambda has no capture, which is what lets it convert to the function pointer in OPTION_KEY.
// Braces do not shield commas from the preprocessor, parentheses do: a body may hold commas inside
// a call such as on_off(...), but a declaration like "int a, b;" would split into extra macro
// arguments.
#define KEY(name, gate, body) {name, gate, [](OPTION_TARGET& t) -> bool { body }}

// Searched from the top without regard to case, and the first match is used, so a second row with
// the same name would never be reached. A row may write the framework object, the setup or both;
// where it writes both, keep the two in step.
const OPTION_KEY OPTION_KEYS[] = {
    KEY("clock_divisor", GATE_NONE, {
        t.ccf.set_freq_div(gen_local_atof(t.value.c_str()));
        zpgm_msg_debug("Clock divisor: %s", t.value.c_str());
        return true;
    }),
    KEY("clock_source", GATE_NONE, {
        const bool internal = gen_stricmp(t.value.c_str(), "internal") == 0;
        if (!internal && gen_stricmp(t.value.c_str(), "external") != 0)
            return false;
        t.ccf.set_ext_clk(!internal);
        zpgm_msg_debug("Clock source: %s", internal ? "internal" : "external");
        return true;
    }),
    KEY("clock_frequency", GATE_NONE, {
        t.ccf.set_int_clk_freq(t.value);
        zpgm_msg_debug("Clock frequency: %s", t.value.c_str());
        return true;
    }),
    KEY("auto_usercode", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.use_chksum_as_usercode(true); zpgm_msg_debug("auto_usercode: on"); },
                      [&] { t.ccf.use_chksum_as_usercode(false); zpgm_msg_debug("auto_usercode: off"); });
    }),
    KEY("jtag_usercode", GATE_NONE, {
        uint32_t code = 0;
        if (!hex_value(t.value, code))
            return false;
        t.ccf.set_user_code(code);
        zpgm_msg_debug("jtag_usercode: %d", int(code));
        return true;
    }),
    {"auto_jtag_usercode_inc", GATE_NONE, auto_inc_user_code},
    {"AUTO_INC_JTAG_USERCODE", GATE_NONE, auto_inc_user_code},
    KEY("disable_pullups", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.set_prog_res(false); zpgm_msg_debug("disable_pullups: on"); },
                      [&] { t.ccf.set_prog_res(true); zpgm_msg_debug("disable_pullups: off"); });
    }),
    KEY("compression", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.set_use_compression(true); zpgm_msg_debug("compression: on"); },
                      [&] { t.ccf.set_use_compression(false); zpgm_msg_debug("compression: off"); });
    }),
    KEY("bitstream_compression", GATE_NONE, {
        return on_off(t.value, [&] {
            // ON is recorded in the framework object and in the setup. The OFF action is empty, so
            // a later OFF does not take either back.
            t.f.m_bitstream_compression = true;
            t.ccf.set_compress_bitstream(0, 0, 0);
            zpgm_msg_debug("bitstream compression: on");
        }, [] {});
    }),
    KEY("enhanced_bitstream_compression", GATE_NONE, {
        return on_off(t.value, [&] {
            // Framework object and setup each have a flag of this name, and both are raised. As
            // with bitstream_compression, OFF is accepted without effect.
            t.f.m_enhanced_compression = true;
            t.ccf.m_enhanced_compression = true;
            zpgm_msg_debug("enhanced bitstream compression: on");
        }, [] {});
    }),
    KEY("bitstream_decompression_during_pr", GATE_NONE, {
        return on_off(t.value, [&] {
            // ON reaches both objects; OFF writes only the debug line.
            t.f.m_pr_decompression = true;
            t.ccf.set_decompression_pr_bitstream(0, 0, 0);
            zpgm_msg_debug("bitstream decompression during PR: on");
        }, [] { zpgm_msg_debug("bitstream decompression during PR: off"); });
    }),
    {"decryption_during_pr", GATE_NONE, pr_decryption},
    {"bitstream_decryption_during_pr", GATE_NONE, pr_decryption},
    KEY("memory_map_file", GATE_NONE, { return debug_switch(t.value, t.ccf.m_memory_map_file, "memory_map_file"); }),
    KEY("use_low_voltage", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.set_low_voltage_eprom(true); zpgm_msg_debug("use_low_voltage: on"); },
                      [&] { t.ccf.set_low_voltage_eprom(false); zpgm_msg_debug("use_low_voltage: off"); });
    }),
    KEY("non_volatile_key", GATE_NONE, {
        // zentrel_pgm gives a chain description's key-programming files
        // the volatile key; a vector file of it must program the same.
        if (t.f.m_input_type == ZCPG_IN_CDF)
        {
            // Decided before the value is looked at, so for a chain description OFF is refused as
            // well as ON, and m_non_volatile_key_given stays untouched.
            zpgm_post(MSG_ZPGM::E::GENERIC_ERROR(t.f.m_output_file.fullpath(),
                                                 "non_volatile_key does not apply to a chain description; its "
                                                 "key-programming files program the volatile key, as zentrel_pgm "
                                                 "-c 1 programs them"));
            return false;
        }
        t.f.m_non_volatile_key_given = true;
        return on_off(t.value, [&] { t.ccf.set_volatile_encryption(false); t.f.m_volatile_key = false; },
                      [&] { t.ccf.set_volatile_encryption(true); });
    }),
    KEY("background_programming", GATE_NONE, { return on_only(t.value, t.f.m_background_programming); }),
    KEY("create_cvp_files", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.m_create_cvp = true; t.f.m_cvp = true; }, [&] { t.ccf.m_create_cvp = false; });
    }),
    KEY("create_ekp_file", GATE_NONE, {
        return on_off(t.value, [&] { t.f.m_create_ekp = true; zpgm_msg_debug("create ekp file: on"); },
                      [] { zpgm_msg_debug("create ekp file: off"); });
    }),
    KEY("create_hps_ioscr", GATE_NONE, { return set_switch(t.value, t.f.m_hps); }),
    KEY("auto_create_rpd", GATE_NONE, {
        if (!set_switch(t.value, t.f.m_auto_rpd))
            return false;
        t.ccf.m_auto_rpd = t.f.m_auto_rpd;
        return true;
    }),
    KEY("rpd_little_endian", GATE_NONE, { return set_switch(t.value, t.ccf.m_rpd_little_endian); }),
    KEY("use_scrub", GATE_NONE, { return set_switch(t.value, t.ccf.m_scrub); }),
    KEY("use_clear_set_scrub", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.m_scrub = true; t.ccf.m_clear_set_scrub = true; },
                      [&] { t.ccf.m_clear_set_scrub = false; });
    }),
    KEY("write_block_memory_contents", GATE_NONE, { return set_switch(t.value, t.ccf.m_write_memory_contents); }),
    KEY("ignore_kelso_id_check", GATE_NONE, { return set_switch(t.value, t.ccf.m_ignore_kelso_id); }),
    KEY("ignore_condone_check", GATE_NONE, { return set_switch(t.value, t.ccf.m_ignore_conf_done); }),
    KEY("generate_signature", GATE_NONE, { return set_switch(t.value, t.ccf.get_file_options()->m_signature); }),
    KEY("power_on_scheme", GATE_NONE, {
        return zero_to(2, gen_local_atoi(t.value.c_str()), t.f.m_qnby_options.m_power_on_scheme);
    }),
    KEY("enable_user_IOs_weak_pullup", GATE_NONE, {
        DSET_QNBY_DEV_OPTIONS_INFO& q = t.f.m_qnby_options;
        const bool ok = set_switch(t.value, q.m_user_io_weak_pullup);
        if (!t.gates.active_serial)
            q.m_spi_io_weak_pullup = q.m_user_io_weak_pullup;
        return ok;
    }),
    KEY("enable_SPI_IOs_weak_pullup", GATE_ACTIVE_SERIAL,
        { return set_switch(t.value, t.f.m_qnby_options.m_spi_io_weak_pullup); }),
    KEY("auto_reconfig", GATE_NONE, { return set_switch(t.value, t.f.m_qnby_options.m_auto_reconfig); }),
    KEY("config_from_cfm0_only", GATE_NONE, {
        bool& reconfig = t.f.m_qnby_options.m_auto_reconfig;
        return on_off(t.value, [&] { reconfig = false; }, [&] { reconfig = true; });
    }),
    KEY("isp_source", GATE_NONE, { return set_switch(t.value, t.f.m_qnby_options.m_isp_source); }),
    KEY("enable_SPI_mode", GATE_ACTIVE_SERIAL, { return set_switch(t.value, t.f.m_qnby_options.m_spi_mode); }),
    KEY("force_ssmclk_to_use_ismclk", GATE_ACTIVE_SERIAL,
        { return set_switch(t.value, t.f.m_qnby_options.m_force_ssmclk_to_ismclk); }),
    KEY("enable_JTAG_security", GATE_BOOLEAN_3, { return set_switch(t.value, t.f.m_qnby_options.m_jtag_security); }),
    KEY("enable_verify_protect", GATE_NONE, { return set_switch(t.value, t.f.m_qnby_options.m_verify_protect); }),
    KEY("enable_encrypted_POF_only", GATE_NONE,
        { return set_switch(t.value, t.f.m_qnby_options.m_encrypted_pof_only); }),
    KEY("watchdog_value", GATE_NONE, {
        if (!hex_value(t.value, t.f.m_qnby_options.m_watchdog_value))
            return false;
        t.f.m_qnby_options.m_watchdog_enabled = true;
        zpgm_msg_debug("dual boot watchdog value: %d", int(t.f.m_qnby_options.m_watchdog_value));
        return true;
    }),
    KEY("fallback_address", GATE_ACTIVE_SERIAL, {
        if (!hex_value(t.value, t.f.m_qnby_options.m_fallback_address))
            return false;
        t.f.m_qnby_options.m_fallback_address_given = true;
        zpgm_msg_debug("fallback adress: %d", int(t.f.m_qnby_options.m_fallback_address));
        return true;
    }),
    KEY("ufm_source", GATE_NONE, {
        zpgm_msg_debug("User Flash Memory Source: %s", t.value.c_str());
        return zero_to(2, gen_local_atoi(t.value.c_str()), t.f.m_qnby_options.m_ufm_source);
    }),
    KEY("ufm_source_file", GATE_NONE, { return ufm_source_file(t); }),
    KEY("enable_test", GATE_TIMING_1, { return set_switch(t.value, t.f.m_qnby_options.m_test_enable); }),
    KEY("disable_test", GATE_TIMING_1, { return set_switch(t.value, t.f.m_qnby_options.m_test_disable); }),
    KEY("generate_zlk_file", GATE_NONE,
        { return typed_path(t.value, FIO_FILE_TYPE_ZLK, t.f.m_generate_zlk, t.f.m_zlk_output); }),
    KEY("use_zlk_file", GATE_NONE, { return typed_path(t.value, FIO_FILE_TYPE_ZLK, t.f.m_use_zlk, t.f.m_zlk_input); }),
    KEY("use_ekp_file", GATE_NONE, { return typed_path(t.value, FIO_FILE_TYPE_EKP, t.f.m_use_ekp, t.f.m_ekp_input); }),
    KEY("create_fif_file", GATE_NONE, {
        return on_off(t.value, [&] { t.ccf.m_create_fif = true; t.f.m_create_fif = true; },
                      [&] { t.ccf.m_create_fif = false; });
    }),
    KEY("no_pr", GATE_NONE, { return security_value(t.value, t.f.m_no_pr); }),
    KEY("no_jtag_key", GATE_NONE, { return security_value(t.value, t.f.m_no_jtag_key); }),
    KEY("no_jtag_ext", GATE_NONE, { return security_value(t.value, t.f.m_no_jtag_ext); }),
    KEY("no_jtag", GATE_NONE, { return security_value(t.value, t.f.m_no_jtag); }),
};

#undef KEY

// Reads up to a line feed (kept) or 1023 characters, as a read into the
// 1024-byte buffer does; false at the end of the file.
bool read_line(std::istream& file, std::string& line)
{
    // Cleared on every call, since the result below is judged by whether anything was read: text
    // left from the previous line would make the loop in apply_option_file run for ever.
    line.clear();
    char c = 0;
    // The length is tested before get, so a full buffer takes no further character from the stream
    // and loses none.
    while (line.size() < LINE_BUFFER - 1 && file.get(c))
    {
        line.push_back(c);
        if (c == '\n')
            break;
    }
    // An empty line still holds its line feed and so gives true; only the end of the file gives an
    // empty string. A last line without a line feed is returned like any other, and the call after
    // it gives false.
    return !line.empty();
}

}  // namespace

// Trims both ends and keeps blanks inside: for two spaces, "a b" and a tab, first is 2 and the
// last non-blank is 4, so 4 - 2 + 1 = 3 characters remain.
std::string ZCPG_FRAMEWORK::get_rid_white_space(std::string text)
{
    const size_t first = text.find_first_not_of(BLANKS);
    // Text of blanks only must be caught here, because substr throws when its start is npos.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// Stores the digits of a "name digits" line in one key slot of the element. read_keys and
// read_second_key call it twice per line, for the key and for its IV slot, and go by the second
// result. The line must come trimmed, as scan_key_file delivers it: everything after the name
// counts as digits, so a trailing blank would spoil the length. False means refused, and no
// message is posted here.
bool ZCPG_FRAMEWORK::set_key_value(const std::string& line, PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT* element)
{
    // True here means only that nothing was refused; no key has been stored.
    if (line.empty() || line[0] == '#')
        return true;
    // Comes before the checks, so the element is touched even when the line is refused below.
    // Positions count from 1, as in the loop.
    element->set_key_char(type, 1, 0);
    const size_t blank = line.find_first_of(BLANKS);
    if (blank == std::string::npos)
        return false;
    // Any run of blanks may separate name and digits: in "k1", two spaces, "0A1B", blank is 2,
    // start is 4 and key is "0A1B". A blank among the digits stays in key and fails one of the
    // tests below.
    const size_t start = line.find_first_not_of(BLANKS, blank);
    const std::string key = start == std::string::npos ? std::string() : line.substr(start);
    // One hexadecimal digit holds 4 bits, so a key length of 256 asks for exactly 64 digits.
    // Shorter keys are not padded and longer ones not cut.
    const size_t digits = element->get_key_length() / 4;
    if (key.size() != digits)
        return false;
    for (size_t i = 0; i < digits; ++i)
    {
        // The cast is needed because isxdigit is undefined for a negative char. Digits are stored
        // as they are checked, so those before a bad one are already in the element; the caller
        // has to act on the false.
        if (!std::isxdigit(static_cast<unsigned char>(key[i])))
            return false;
        element->set_key_char(type, unsigned(i + 1), key[i]);
    }
    return true;
}

// Splits at the first blank or '='. The separator is any run of blanks and '=', so "a=b", "a b"
// and "a = b" give the same pair, while later ones belong to the value: "a=b=c" gives "b=c". The
// line itself is not changed.
bool ZCPG_FRAMEWORK::extract_option_value(std::string& line, std::string& key, std::string& value)
{
    const char* const ends = " \t\r\n";
    const size_t first = line.find_first_not_of(ends);
    // Nothing but white space is no error here, and key and value stay as the caller passed them.
    // The caller tells this case by its empty key.
    if (first == std::string::npos)
        return true;
    const std::string text = line.substr(first, line.find_last_not_of(ends) - first + 1);
    const size_t key_end = text.find_first_of(" \t=");
    // Both searches can fail: "KEY" has no separator and "KEY=" has nothing after it. Either way
    // value_start is npos and the line is refused, so an option cannot be given an empty value.
    const size_t value_start = key_end == std::string::npos ? std::string::npos : text.find_first_not_of(" \t=", key_end);
    if (value_start == std::string::npos)
    {
        key.clear();
        value.clear();
        return false;
    }
    key = text.substr(0, key_end);
    value = text.substr(value_start);
    return true;
}

bool ZCPG_FRAMEWORK::parse_option_string(PGMIO_CCF* ccf, std::string& line)
{
    // The values go in by position: active_serial, boolean_3, timing_1.
    const GATES gates{cfg_is_on("ENABLE_BRELK10_ACTIVE_SERIAL", false), PGM_COMMON_INI::get_boolean(3, false),
                      PGM_COMMON_INI::get_encrypted_timing_boolean(1, false, false, true, nullptr, nullptr)};
    std::string key;
    std::string value;
    // The empty key covers two cases that extract_option_value lets through: a text of white space
    // only, and one such as "=x" that starts with its separator.
    if (!extract_option_value(line, key, value) || key.empty())
        return false;
    for (const OPTION_KEY& row : OPTION_KEYS)
        if (gen_stricmp(key.c_str(), row.key) == 0)
        {
            // A key behind a closed gate ends the search with the same result as an unknown one,
            // so the caller cannot tell them apart.
            if (!gates.open(row.gate))
                return false;
            OPTION_TARGET target{*this, *ccf, gates, value};
            return row.apply(target);
        }
    return false;
}

// The option file names inputs (use_zlk_file, use_ekp_file) and outputs
// (generate_zlk_file, create_ekp_file) the command line's check could not
// see: they are compared once it is read.
bool ZCPG_FRAMEWORK::parse_option_file(PGMIO_CCF* ccf)
{
    // The comparison runs only when every option was applied. key_precheck calls apply_option_file
    // directly and so goes without it.
    return apply_option_file(ccf) && refuse_output_over_inputs();
}

// Applies the --option strings first and the file second, so for a setting that each line
// overwrites the file wins. It can run more than once on the same object: key_precheck passes a
// scratch setup and ignores the result, yet what the handlers wrote to the framework object
// remains. Handlers must therefore bear being repeated.
bool ZCPG_FRAMEWORK::apply_option_file(PGMIO_CCF* ccf)
{
    if (ccf == nullptr)
        ZCPG_INTERNAL_ERROR("ccf != NULL");
    // Checked up front because the generate_signature row uses this pointer without a test of its
    // own.
    if (ccf->get_file_options() == nullptr)
        ZCPG_INTERNAL_ERROR("file_options != NULL");
    // Copied on purpose: parse_option_string takes a non-const reference, and m_option_strings
    // must stay intact for another call.
    for (std::string text : m_option_strings)
        if (!parse_option_string(ccf, text))
            return false;
    // The option file is optional; the strings above may be all there is.
    if (std::string(m_option_file).empty())
        return true;
    const std::string path = m_option_file.fullpath();
    // Only a regular file of settings' size: a FIFO would be waited on for
    // ever, a device read without end.
    uint64_t size = 0;
    FIO_READ_ERROR unreadable;
    std::ifstream file;
    if (!fio_check_input_file(path, size, unreadable))
    {
        post_unreadable("The option file", path, unreadable);
        return false;
    }
    // A file of exactly 1048576 bytes is still accepted.
    if (size > MAX_OPTION_FILE_BYTES)
    {
        const std::string cap = std::to_string(MAX_OPTION_FILE_BYTES) + " bytes";
        post_unreadable("The option file", path,
                        {FIO_READ_FAULT::SIZE, path + " is larger than " + cap, "it is larger than " + cap});
        return false;
    }
    file.open(path, std::ios::binary);
    if (!file.is_open())
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(path));
        return false;
    }
    // One line at a time through a buffer of 1024 bytes: a line may use at
    // most 1022 characters of the file, its line end included.
    bool result = true;
    // Keeps the text of the offending line for the one message after the loop, whichever of the
    // two refusals below it was.
    std::string refused;
    std::string line;
    // result is tested first, so nothing more is read after a refusal. The file has no comment
    // syntax: a line starting with '#' is looked up like any other and refused, as no row has such
    // a key.
    while (result && read_line(file, line))
    {
        const bool ended = !line.empty() && line.back() == '\n';
        if (ended)
            line.pop_back();
        // With its line feed a line may hold 1021 characters (1021 + 1 = 1022); 1022 and a line
        // feed are refused. A line cut off by read_line arrives as 1023 characters without a line
        // feed and fails too, so its remainder is never parsed as an option of its own.
        if (line.size() + (ended ? 1 : 0) > LINE_BUFFER - 2)
        {
            refused = line;
            result = false;
        }
        // A line of white space only (a CR of a DOS line end among them)
        // is skipped like an empty one, not refused as an unknown key.
        else if (line.find_first_not_of(" \t\r") != std::string::npos && !parse_option_string(ccf, line))
        {
            refused = line;
            result = false;
        }
    }
    if (!result)
        zpgm_post(MSG_ZPGM::E::INVALID_OPTION(refused));
    return result;
}
