// The device arguments of zentrel_fid and what goes with them: one record
// per "@index=file#letters" segment of index, the injection count and
// interval, the sensitivity maps of smh, the user faults of user and the
// parameters of random_sequence_test. Each refused list posts its message
// and leaves no record.
#include "fidq_cmd.h"
#include "fidq_cmd_msgs.h"
#include "fidq_common_msgs.h"

#include "filepaths.h"
#include "pgm_common_export.h"
#include "pgm_programming_data.h"
#include "progdata_util.h"
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

namespace {

const char* const INDEX_LABEL = "Index";
const char* const SMH_LABEL = "SMH";
const char* const USER_LABEL = "User Specific Fault";
const char* const RANDOM_SEQUENCE_LABEL = "Random Sequence Test";

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The '@' segments of a list, each trimmed; text before the first '@' is
// not part of any.
std::vector<std::string> at_segments(const std::string& text)
{
    std::vector<std::string> segments;
    for (size_t at = text.find('@'); at != std::string::npos;)
    {
        const size_t next = text.find('@', at + 1);
        segments.push_back(fidq_cmd_trim(text.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        at = next;
    }
    return segments;
}

// Digits whose value fits in 32 bits, into value: cut to 32 bits, a longer
// number would name another device or another count.
bool read_dword(const std::string& text, uint32_t& value)
{
    if (!FIDQ_FRAMEWORK::check_all_digit(text, value))
        return false;
    const size_t first = text.find_first_not_of('0');
    const size_t digits = first == std::string::npos ? 0 : text.size() - first;
    return digits < 10 || (digits == 10 && text.compare(first, 10, "4294967295") <= 0);
}

// The position of an index already used, as the lists check it.
bool used_before(std::vector<uint32_t>& used, uint32_t index)
{
    if (std::find(used.begin(), used.end(), index) != used.end())
        return true;
    used.push_back(index);
    return false;
}

}  // namespace

std::string fidq_cmd_trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool FIDQ_FRAMEWORK::check_all_digit(const std::string& text, uint32_t& out)
{
    out = 0;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return false;
    uint32_t value = 0;
    for (char c : text)
        value = value * 10 + uint32_t(c - '0');
    out = value;
    return true;
}

void FIDQ_FRAMEWORK::replace_string(std::string& text, const std::string& from, const std::string& to,
                                    size_t position)
{
    FIDQ_CMD_ASSERT_TEXT(!from.empty(), "count > 0");
    // Replacing everywhere by a text that holds what it replaces would
    // never end.
    FIDQ_CMD_ASSERT_TEXT(position != std::string::npos || to.find(from) == std::string::npos,
                         "to.find(from) == std::string::npos");
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
    {
        if (position != std::string::npos && at != 0)
            break;
        text.replace(at, from.size(), to);
        // At the start only: a text that still begins with from after the
        // replacement is replaced again, a bounded number of times.
        if (position != std::string::npos && to.find(from) == 0)
            break;
    }
}

bool FIDQ_FRAMEWORK::parse_random_sequence_test(const std::string& keyword, std::string& text, uint32_t* number,
                                                std::string* string)
{
    FIDQ_CMD_ASSERT_TEXT(keyword == "start_index-" || keyword == "size-" || keyword == "key-",
                         "keyword == \"start_index-\" || keyword == \"size-\" || keyword == \"key-\"");
    FIDQ_CMD_ASSERT_TEXT((number != nullptr) != (string != nullptr), "(number != NULL) != (string != NULL)");
    if (text.empty())
        return true;
    bool result = true;
    std::string key = keyword;
    size_t at = text.find(key);
    if (at != std::string::npos && at != 0)
    {
        // A keyword inside a word does not count.
        key = " " + keyword;
        at = text.find(key);
    }
    if (at != std::string::npos)
    {
        const size_t begin = at + key.size();
        const size_t end = std::min(text.find(' ', begin), text.size());
        std::string value = text.substr(begin, end - begin);
        if (!value.empty())
        {
            if (number != nullptr)
            {
                // Cut to 32 bits a longer number would be another index or size.
                const QWORD wide = PGM_COMMON::convert_string_to_qword(value, true, &result);
                result = result && wide <= 0xFFFFFFFFu;
                *number = uint32_t(wide);
            }
            else
            {
                if (value.size() > 16)
                    value = value.substr(value.size() - 16);
                result = std::all_of(value.begin(), value.end(),
                                     [](unsigned char c) { return std::isalnum(c) != 0; });
                if (result)
                    *string = value;
            }
            text.erase(at, end - at);
        }
    }
    if (!text.empty())
    {
        text = fidq_cmd_trim(text);
        replace_string(text, "  ", " ", std::string::npos);
    }
    return result;
}

FIDQ_ACTIVE_DEVICE_INFO* FIDQ_FRAMEWORK::find_device_info(uint32_t pos) const
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
        if (m_active_device_info[i].pos == pos)
            return &m_active_device_info[i];
    return nullptr;
}

bool FIDQ_FRAMEWORK::parse_index_argument()
{
    m_has_user_fault = false;
    m_flags &= uint8_t(~FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST);
    // A wrong interval is named alone, before the device list is read.
    if (!read_injection_options())
        return false;
    const bool ok = lists_have_segments() && parse_device_arguments() && parse_smh_arguments() && parse_user_faults() &&
                    parse_random_sequence_arguments() && injection_options_apply() && named_files_readable();
    if (!ok)
        clear_device_info();
    return ok;
}

// A list that is not blank must be "@N=..." segments from its start: text
// before the first '@', or a list with no segment at all, would otherwise be
// dropped without a word (and a map or a fault the user gave never used).
bool FIDQ_FRAMEWORK::lists_have_segments()
{
    // The map test aids take -s as one plain file.
    const std::string no_list;
    const std::pair<const std::string*, const char*> lists[] = {
        {&m_index, INDEX_LABEL}, {m_smh_test.empty() ? &m_smh : &no_list, SMH_LABEL}, {&m_user, USER_LABEL}};
    for (const auto& [text, label] : lists)
    {
        const std::string list = fidq_cmd_trim(*text);
        if (!list.empty() && (list[0] != '@' || list.find('=') == std::string::npos))
        {
            fidq_cmd_post(MSG_FIDQ_CMD::E::INVALID_ARG_OPERATION(label));
            return false;
        }
    }
    return true;
}

bool FIDQ_FRAMEWORK::parse_device_arguments()
{
    clear_device_info();
    const uint32_t count = uint32_t(std::count(m_index.begin(), m_index.end(), '@'));
    std::string missing_file;
    bool missing = false;
    bool ok = count > 0;
    if (ok)
    {
        m_active_device_count = count;
        m_active_device_info = new FIDQ_ACTIVE_DEVICE_INFO[count];
    }
    size_t at = m_index.find('@');
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        const size_t next = m_index.find('@', at + 1);
        ok = parse_device_segment(at + 1, next, m_active_device_info[i], missing, missing_file);
        at = next;
    }
    if (ok)
        return true;
    if (missing)
        fidq_cmd_post(MSG_FIDQ_CMD::E::FILE_DOES_NOT_EXIST("Programming", missing_file));
    else
        fidq_cmd_post(MSG_FIDQ_CMD::E::INVALID_ARG_OPERATION(INDEX_LABEL));
    return false;
}

bool FIDQ_FRAMEWORK::parse_device_segment(size_t start, size_t next, FIDQ_ACTIVE_DEVICE_INFO& info, bool& missing,
                                          std::string& missing_file)
{
    const size_t equal = m_index.find('=', start);
    if (equal == std::string::npos || equal > next)
        return false;
    const std::string index_text = fidq_cmd_trim(m_index.substr(start, equal - start));
    uint32_t index = 0;
    if (!read_dword(index_text, index) || index == 0 || find_device_info(index) != nullptr)
        return false;
    info.pos = index;
    m_max_index = std::max(m_max_index, index);
    const size_t hash = m_index.find('#', equal + 1);
    const bool has_letters = hash != std::string::npos && hash < next;
    const size_t file_end = has_letters ? hash : next;
    const std::string file =
        fidq_cmd_trim(m_index.substr(equal + 1, file_end == std::string::npos ? std::string::npos : file_end - equal - 1));
    if (file.empty() || !FIO_FILE_SYSTEM::exists(file))
    {
        missing = true;
        missing_file = file;
        return false;
    }
    info.programming_file = file;
    info.operation = FIDQ_CMD_OP_INJECT;
    if (!has_letters)
        return true;
    bool known = false;
    const std::string letters =
        upper(fidq_cmd_trim(m_index.substr(hash + 1, next == std::string::npos ? std::string::npos : next - hash - 1)));
    info.operation = read_operation_letters(letters, known);
    return known;
}

uint8_t FIDQ_FRAMEWORK::read_operation_letters(const std::string& letters, bool& known)
{
    known = true;
    if (letters == "P")
        return FIDQ_CMD_OP_PROGRAM;
    if (letters == "I")
        return FIDQ_CMD_OP_INJECT;
    if (letters == "PI" || letters == "IP")
        return FIDQ_CMD_OP_PROGRAM | FIDQ_CMD_OP_INJECT;
    known = cfg_is_on("FID_ENABLE_RANDOM_SEQUENCE_TEST", false);
    if (!known)
        return 0;
    if (letters == "R" || letters == "PR" || letters == "RP")
    {
        m_flags |= FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST;
        return letters == "R" ? FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST
                              : FIDQ_CMD_OP_PROGRAM | FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST;
    }
    for (const char* with_injection : {"IR", "RI", "PIR", "PRI", "RPI", "RIP", "IRP", "IPR"})
        if (letters == with_injection)
            return FIDQ_CMD_OP_PROGRAM | FIDQ_CMD_OP_INJECT;
    known = false;
    return 0;
}

// -n takes a count of injections from 1 to 2147483647, 0 (the command
// prompt), -1 (until q is typed) or -2 (the engine's own prompt).
// Other text is refused naming the option: read as 0 it would start the
// prompt unasked, and a count cut to 32 bits would come back as -1 or as a
// negative count.
bool FIDQ_FRAMEWORK::read_injection_number()
{
    if (m_number_string.empty())
        return true;
    m_number_string = fidq_cmd_trim(m_number_string);
    uint32_t value = 0;
    if (m_number_string == "-1" || m_number_string == "-2")
        m_number = m_number_string == "-1" ? -1 : -2;
    else if (read_dword(m_number_string, value) && value <= INT32_MAX)
        m_number = int32_t(value);
    else
    {
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
            "Option -n: injection number \"" + m_number_string +
            "\" is not a count from 1 to 2147483647, 0 (the command prompt), -1 (until q is typed) or -2 "
            "(the engine's prompt)"));
        return false;
    }
    return true;
}

// -w is three whole percentages, s.d.u, that add up to 100: weights the
// engine cannot take would be replaced by the per-user ones without a word.
bool FIDQ_FRAMEWORK::read_weights() const
{
    if (m_weight.empty())
        return true;
    std::vector<std::string> parts(1);
    for (char c : fidq_cmd_trim(m_weight))
    {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    uint32_t sum = 0;
    bool ok = parts.size() == 3;
    for (size_t i = 0; ok && i < parts.size(); ++i)
    {
        uint32_t value = 0;
        ok = !parts[i].empty() && parts[i].size() <= 3 && check_all_digit(parts[i], value);
        sum += value;
    }
    if (ok && sum == 100)
        return true;
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
        "Option -w: error weights \"" + m_weight +
        "\" are not the percentages of single, double-adjacent and uncorrectable errors as s.d.u adding up to 100"));
    return false;
}

bool FIDQ_FRAMEWORK::read_injection_options()
{
    if (!read_injection_number() || !read_weights())
        return false;
    if (!m_time.empty())
    {
        m_time = fidq_cmd_trim(m_time);
        uint32_t value = 0;
        if (m_time.empty() || !read_dword(m_time, value))
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("Injection interval \"" + m_time +
                                                                   "\" is no number of milliseconds"));
            return false;
        }
        // The engine pauses at most this long: a longer interval would be
        // cut without a word.
        if (value > FIDQ_MAX_INJECTION_INTERVAL_MS)
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                "Injection interval \"" + m_time + "\" is more than " +
                std::to_string(FIDQ_MAX_INJECTION_INTERVAL_MS) + " milliseconds, the longest pause between injections"));
            return false;
        }
        m_injection_time = value;
        m_time_given = true;
    }
    return true;
}

bool FIDQ_FRAMEWORK::parse_smh_arguments()
{
    if (m_index.empty() || m_smh.empty())
        return true;
    const std::vector<std::string> segments = at_segments(m_smh);
    if (segments.size() > m_active_device_count)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::SMH_MORE_THAN_SOF());
        fidq_cmd_post(MSG_FIDQ_CMD::E::INVALID_ARG_OPERATION(SMH_LABEL));
        return false;
    }
    std::vector<uint32_t> used;
    for (const std::string& segment : segments)
        if (!parse_smh_segment(segment, used))
        {
            fidq_cmd_post(MSG_FIDQ_CMD::E::INVALID_ARG_OPERATION(SMH_LABEL));
            return false;
        }
    return true;
}

bool FIDQ_FRAMEWORK::parse_smh_segment(const std::string& segment, std::vector<uint32_t>& used)
{
    const size_t equal = segment.find('=');
    const size_t hash = equal == std::string::npos ? std::string::npos : segment.find('#', equal);
    if (hash == std::string::npos || hash + 1 >= segment.size())
        return false;
    const std::string index_text = fidq_cmd_trim(segment.substr(1, equal - 1));
    const std::string file = fidq_cmd_trim(segment.substr(equal + 1, hash - equal - 1));
    const std::string kind = upper(fidq_cmd_trim(segment.substr(hash + 1)));
    uint32_t index = 0;
    if (index_text.empty() || !read_dword(index_text, index))
        return false;
    FIDQ_ACTIVE_DEVICE_INFO* info = find_device_info(index);
    if (info == nullptr)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::MISMATCH_SMH_INDEX());
        return false;
    }
    if (used_before(used, index))
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::DUPLICATED_OPTION_INDEX(SMH_LABEL));
        return false;
    }
    info->smh_file = file;
    if (kind == "ALL")
    {
        info->smh_region = 0xFFFF;
        info->smh_flag_n = info->smh_flag_o = true;
    }
    else
    {
        const size_t letter = kind.find_first_of("ON");
        uint32_t region = 0;
        if (letter != 0 && !read_dword(kind.substr(0, letter), region))
            return false;
        // Bits 0 to 15 are regions 1 to 16: a higher bit names none.
        if (region > 0xFFFF)
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                "Option -s: region mask \"" + kind.substr(0, letter) + "\" of device " + std::to_string(index) +
                " is more than 0xFFFF (bits 0 to 15 are regions 1 to 16)"));
            return false;
        }
        info->smh_region = region;
        info->smh_flag_o = kind.find('O') != std::string::npos;
        info->smh_flag_n = kind.find('N') != std::string::npos;
    }
    return true;
}

namespace {

// Whether the file begins as a compressed or keyed container (templates.h),
// whose unpacked size shows only while reading.
bool is_container(const std::string& path)
{
    std::string head;
    FIO_READ_ERROR refused;
    return fio_read_part(path, 0, 4, head, refused) && head == "ZTLZ";
}

// The refusal of a file its reader would not take, naming the file and the
// cause as the file-path layer's reader says it; empty for a file it takes.
std::string refusal_of(const std::string& kind, const std::string& path, uint64_t most_bytes, bool container_unpacked)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(path, size, refused))
        return (refused.fault == FIO_READ_FAULT::OPEN ? "Can't open " : "Can't read ") + kind + " " + path + ": " +
               refused.reason;
    if (size > most_bytes && !(container_unpacked && is_container(path)))
        return "Can't read " + kind + " " + path + ": it is larger than " + std::to_string(most_bytes) + " bytes";
    return "";
}

// The refusal of a key-programming file, which holds no configuration image
// to inject into, naming the device the file is for; by its position when
// the file does not say.
std::string key_file_refusal(const FIDQ_ACTIVE_DEVICE_INFO& info)
{
    const std::string path = info.programming_file.fullpath();
    if (PGMIO_CONTAINER::kind_of_path(path) != PGMIO_FILE_EKP)
        return "";
    PGMIO_BITFIELD data;
    std::string unread;
    const std::string device = PGMIO_CONTAINER::read_file(path, data, &unread, true) && !data.get_device_name().empty()
                                   ? data.get_device_name()
                                   : std::to_string(info.pos);
    const std::unique_ptr<MSG_O> refusal(MSG_FIDQ_COMMON::O::KEY_PROGRAMMING_FILE(path, device));
    return refusal->get_text();
}

}  // namespace

// Before the chain is scanned: a file that cannot be read would be found
// only after the scan (a FIFO would be waited on), and a key-programming
// file is taken by no fault-injection algorithm; said once, with its cause.
bool FIDQ_FRAMEWORK::named_files_readable() const
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        std::string refusal = refusal_of("programming file", info.programming_file.fullpath(),
                                         PROGDATA_MAX_FILE_BYTES, true);
        if (refusal.empty())
            refusal = key_file_refusal(info);
        const std::string map = info.smh_file.fullpath();
        if (refusal.empty() && !map.empty())
            refusal = refusal_of("sensitivity map file", map, FIDQ_FILES::MOST_BYTES, false);
        if (!refusal.empty())
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(refusal));
            return false;
        }
    }
    return true;
}

// A run that only programs injects nothing: a count, an interval or weights
// given for it would be dropped without a word; nor do the prompts, which
// inject at each F typed, pause for an interval.
bool FIDQ_FRAMEWORK::injection_options_apply() const
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
        if ((m_active_device_info[i].operation & (FIDQ_CMD_OP_INJECT | FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST)) != 0)
            return interval_applies();
    const std::pair<const std::string*, const char*> options[] = {
        {&m_number_string, "-n"}, {&m_time, "-t"}, {&m_weight, "-w"}};
    for (const auto& [text, name] : options)
        if (!text->empty())
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                std::string("Option ") + name +
                ": no device of -i is injected (its operation letters hold no I), so it would not be used"));
            return false;
        }
    return true;
}

// -l and -a list what they find and inject nothing: an option of the
// injection given with them would be dropped without a word.
bool FIDQ_FRAMEWORK::lists_without_injection_options() const
{
    const char* const mode = (m_flags & FIDQ_CMD_FLAG_LIST) != 0 ? "-l" : "-a";
    const std::pair<const std::string*, const char*> options[] = {{&m_smh, "-s"},         {&m_user, "-u"},
                                                                  {&m_number_string, "-n"}, {&m_time, "-t"},
                                                                  {&m_weight, "-w"}};
    for (const auto& [text, name] : options)
        if (!text->empty())
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(std::string("Option ") + name + ": " + mode +
                                                                   " lists and injects nothing, so it would not be used"));
            return false;
        }
    return true;
}

bool FIDQ_FRAMEWORK::interval_applies() const
{
    const bool prompt = m_number == 0 || m_number == -2;
    if (m_time.empty() || !prompt || (m_flags & FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST) != 0)
        return true;
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
        "Option -t: -n " + std::to_string(m_number) +
        " injects at each F typed at its prompt and pauses for no interval, so it would not be used"));
    return false;
}

// Faults given that the run would not inject are refused naming -u: the
// run would otherwise inject faults of the engine's choosing in their place.
bool FIDQ_FRAMEWORK::user_faults_apply() const
{
    std::string why;
    if (!m_allow_user_fault)
        why = "user-specified faults are turned off by the settings";
    else if (m_number <= 0)
        why = "user-specified faults need an injection count from 1 (-n N, one fault of each device per "
              "injection); -n " + std::to_string(m_number) + " does not take them";
    if (why.empty())
        return true;
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("Option -u: " + why));
    return false;
}

bool FIDQ_FRAMEWORK::parse_user_faults()
{
    if (m_index.empty() || m_user.empty())
        return true;
    if (!user_faults_apply())
        return false;
    m_manager->auto_detect(nullptr, nullptr);
    uint8_t status = 0;
    bool dropped = false;
    const std::vector<FIDQ_USER_FAULT_INFO> groups =
        m_manager->parse_user_specific_fault_string(m_user, status, uint32_t(m_number), &dropped);
    bool ok = true;
    // A fault the list would drop is refused, not replaced by one of the
    // engine's choosing (the warning said which).
    if (status == 0 && dropped)
        ok = false;
    else if (status == 1)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::DUPLICATED_OPTION_INDEX(USER_LABEL));
        ok = false;
    }
    else if (status == 2 || status == 3)
        ok = false;
    else if (status != 0)
        return true;
    else if (groups.size() > m_active_device_count)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::OPTION_MORE_THAN_SOF(USER_LABEL));
        ok = false;
    }
    for (size_t g = 0; ok && g < groups.size(); ++g)
    {
        m_has_user_fault = true;
        FIDQ_ACTIVE_DEVICE_INFO* info = find_device_info(groups[g].device);
        if (info == nullptr)
        {
            fidq_cmd_post(MSG_FIDQ_CMD::E::MISMATCH_OPTION_INDEX(USER_LABEL));
            ok = false;
            break;
        }
        // Faults of a device the run only programs would never be injected.
        if ((info->operation & FIDQ_CMD_OP_INJECT) == 0)
        {
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                "Option -u: device " + std::to_string(groups[g].device) +
                " is not injected (its operation letters hold no I), so its faults would not be"));
            return false;
        }
        FIDQ_CMD_ASSERT_TEXT(uint32_t(groups[g].faults.size()) == uint32_t(m_number),
                             "DWORD(errors.size()) == m_number");
        if (!every_injection_has_its_fault(groups[g]))
            return false;
        for (const FIDQ_FAULT& fault : groups[g].faults)
        {
            info->frames.push_back(fault.frame);
            info->bits.push_back(fault.bit);
            info->sectors.push_back(fault.sector);
            info->types.push_back(fault.type);
        }
    }
    if (ok && !every_injected_device_is_named())
        return false;
    if (!ok)
        fidq_cmd_post(MSG_FIDQ_CMD::E::INVALID_ARG_OPERATION(USER_LABEL));
    return ok;
}

bool FIDQ_FRAMEWORK::every_injected_device_is_named() const
{
    for (uint32_t i = 0; i < m_active_device_count; ++i)
    {
        const FIDQ_ACTIVE_DEVICE_INFO& info = m_active_device_info[i];
        if ((info.operation & FIDQ_CMD_OP_INJECT) == 0 || !info.frames.empty())
            continue;
        fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
            "Option -u: device " + std::to_string(info.pos) + " is injected (its operation letters hold I) but the "
            "list gives it no fault: its injections would be faults of the engine's choosing"));
        return false;
    }
    return true;
}

// The list is padded to the count with placeholders, which the engine
// answers with faults of its own choosing: fewer faults than injections
// are refused naming the device.
bool FIDQ_FRAMEWORK::every_injection_has_its_fault(const FIDQ_USER_FAULT_INFO& group) const
{
    const auto given = std::count_if(group.faults.begin(), group.faults.end(),
                                     [](const FIDQ_FAULT& fault) { return fault.frame != FIDQ_NEG_DWORD; });
    if (given >= m_number)
        return true;
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
        "Option -u: device " + std::to_string(group.device) + " is given " + std::to_string(given) +
        " fault(s) for -n " + std::to_string(m_number) + ": the other injections would be faults of the engine's "
        "choosing"));
    return false;
}

bool FIDQ_FRAMEWORK::parse_random_sequence_arguments()
{
    if ((m_flags & FIDQ_CMD_FLAG_RANDOM_SEQUENCE_TEST) == 0)
        return true;
    const std::vector<std::string> segments = at_segments(m_random_sequence_test);
    bool ok = true;
    if (segments.size() > m_active_device_count)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::OPTION_MORE_THAN_SOF(RANDOM_SEQUENCE_LABEL));
        ok = false;
    }
    std::vector<uint32_t> used;
    for (size_t s = 0; ok && s < segments.size(); ++s)
        ok = parse_random_sequence_segment(segments[s], used);
    if (!ok)
        fidq_cmd_post(MSG_FIDQ_CMD::E::INVALID_ARG_OPERATION(RANDOM_SEQUENCE_LABEL));
    return ok;
}

bool FIDQ_FRAMEWORK::parse_random_sequence_segment(const std::string& segment, std::vector<uint32_t>& used)
{
    const size_t equal = segment.find('=');
    if (equal == std::string::npos || equal + 1 >= segment.size())
        return false;
    const std::string index_text = fidq_cmd_trim(segment.substr(1, equal - 1));
    std::string parameters = fidq_cmd_trim(segment.substr(equal + 1));
    uint32_t index = 0;
    if (index_text.empty() || !read_dword(index_text, index))
        return false;
    FIDQ_ACTIVE_DEVICE_INFO* info = find_device_info(index);
    if (info == nullptr)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::MISMATCH_OPTION_INDEX(RANDOM_SEQUENCE_LABEL));
        return false;
    }
    if (used_before(used, index))
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::DUPLICATED_OPTION_INDEX(RANDOM_SEQUENCE_LABEL));
        return false;
    }
    const size_t all = std::string::npos;
    replace_string(parameters, "\t", " ", all);
    replace_string(parameters, "  ", " ", all);
    for (const char* keyword : {"start_index", "size", "key"})
    {
        const std::string word = keyword;
        replace_string(parameters, word + " -", word + "-", 0);
    }
    for (const char* keyword : {"start_index", "size", "key"})
        replace_string(parameters, std::string(" ") + keyword + " -", std::string(" ") + keyword + "-", all);
    for (const char* keyword : {"start_index", "size", "key"})
        replace_string(parameters, std::string(keyword) + "- ", std::string(keyword) + "-", 0);
    for (const char* keyword : {"start_index", "size", "key"})
        replace_string(parameters, std::string(" ") + keyword + "- ", std::string(" ") + keyword + "-", all);
    if (parameters.empty())
        return false;
    if (!parse_random_sequence_test("start_index-", parameters, &info->start_index, nullptr) ||
        !parse_random_sequence_test("size-", parameters, &info->size, nullptr) ||
        !parse_random_sequence_test("key-", parameters, nullptr, &info->key))
        return false;
    // What is left is no parameter the test takes (a misspelt keyword, a
    // keyword without its value): taken silently, the test would run with
    // the map's own start index, size or key.
    if (parameters.empty())
        return true;
    fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR("Random Sequence Test of device " + std::to_string(index) +
                                                           ": \"" + parameters +
                                                           "\" is no start_index-, size- or key- value"));
    return false;
}
