// User-specified faults: "@device=faults" groups of the window and the
// command line, and one device's list of frames and bits (sector, frame
// and bit on the sector family), with their kinds and placeholders.
#include "fidq_manager.h"

#include "genutil.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

const unsigned CORVANE_FAMILY = 45;

std::string trimmed(std::string text)
{
    gen_remove_leading_and_trailing_white_spaces(text);
    return text;
}

// The first token of the text (up to a blank or a tab), taken off it.
std::string next_token(std::string& text)
{
    const size_t end = text.find_first_of(" \t");
    const std::string token = text.substr(0, end);
    FIDQ_ASSERT_TEXT_IN("fidq_manager", !token.empty(), "index > 0");
    text = end == std::string::npos ? "" : trimmed(text.substr(end));
    return token;
}

// A number past 32 bits is no number here: cut to 32 bits it would name
// another device or frame.
bool read_number(const std::string& text, uint32_t& value)
{
    bool ok = false;
    const uint64_t wide = PGM_COMMON::convert_string_to_qword(text, true, &ok);
    value = uint32_t(wide);
    return ok && wide <= UINT32_MAX;
}

// The lists of one device while its text is read.
struct FAULT_LISTS
{
    std::vector<uint32_t>& frames;
    std::vector<uint32_t>& bits;
    std::vector<uint32_t>& sectors;
    std::vector<uint8_t>& types;

    void close_previous()
    {
        if (!frames.empty() && types.size() + 1 == frames.size())
            types.push_back(FIDQ_ERROR_TYPE_SINGLE_ERROR);
    }
    // A number of the two-number form: a frame, then its bit.
    void take_pair_number(uint32_t value)
    {
        if (bits.size() == frames.size())
        {
            close_previous();
            frames.push_back(value);
            return;
        }
        bits.push_back(value);
        sectors.push_back(FIDQ_NEG_DWORD);
    }
    // A number of the sector family's form: sector, frame, bit.
    void take_sector_number(uint32_t value)
    {
        if (sectors.size() == frames.size() && frames.size() == bits.size())
        {
            if (!frames.empty())
            {
                FIDQ_ASSERT_TEXT_IN("fidq_manager", (sectors.size() - types.size()) <= 1,
                                    "(sector.size() - types.size()) == 1");
                close_previous();
            }
            sectors.push_back(value);
        }
        else if (frames.size() == sectors.size() && bits.size() < frames.size())
            bits.push_back(value);
        else if (sectors.size() == frames.size() + 1 && bits.size() == frames.size())
            frames.push_back(value);
    }
    // Drops a fault left without its bit (and a sector without frame).
    void drop_open_fault()
    {
        if (sectors.size() > frames.size())
            sectors.pop_back();
        if (frames.size() > bits.size())
        {
            frames.pop_back();
            if (sectors.size() > frames.size())
                sectors.pop_back();
        }
        if (types.size() > frames.size())
            types.resize(frames.size());
        close_previous();
        FIDQ_ASSERT_TEXT_IN("fidq_manager", frames.size() == bits.size() && frames.size() == types.size(),
                            "frames.size() == bits.size() && frames.size() == types.size()");
    }
    void resize(uint32_t target)
    {
        frames.resize(target, FIDQ_NEG_DWORD);
        bits.resize(target, FIDQ_NEG_DWORD);
        sectors.resize(target, FIDQ_NEG_DWORD);
        types.resize(target, FIDQ_ERROR_TYPE_NO_ERROR);
    }
};

// A "#N" token's count, when the token is one.
bool count_token(const std::string& token, uint32_t& count)
{
    return token.size() > 1 && token[0] == '#' && read_number(token.substr(1), count);
}

}  // namespace

uint32_t FIDQ_MANAGER::parse_user_specific_fault_string(uint32_t device, const std::string& text,
                                                        std::vector<uint32_t>& frames, std::vector<uint32_t>& bits,
                                                        std::vector<uint32_t>& sectors, std::vector<uint8_t>& types,
                                                        bool* dropped)
{
    FIDQ_MANAGER_ASSERT_TEXT(frames.empty() && bits.empty() && types.empty(),
                             "frames.size() == 0 && frames.size() == bits.size() && frames.size() == types.size()");
    FIDQ_MANAGER_ASSERT(device >= 1 && device <= m_device_chain.size());
    const bool sector_form = get_device_family(device - 1) == CORVANE_FAMILY;
    FAULT_LISTS lists{frames, bits, sectors, types};
    std::string rest = trimmed(text);
    bool counted = false;
    uint32_t count = 0;
    while (!rest.empty())
    {
        const std::string token = next_token(rest);
        uint32_t value = 0;
        if (!counted && frames.empty() && sectors.empty() && count_token(token, value) &&
            value <= FIDQ_MAX_USER_FAULTS)
        {
            counted = true;
            count = value;
        }
        else if ((token == "+" || token == "*") && !frames.empty() && bits.size() == frames.size() &&
                 types.size() + 1 == frames.size())
            types.push_back(token == "+" ? FIDQ_ERROR_TYPE_DOUBLE_ERROR : FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR);
        else if (token != "+" && token != "*" && read_number(token, value))
            sector_form ? lists.take_sector_number(value) : lists.take_pair_number(value);
        else
        {
            rest = rest.empty() ? token : token + " " + rest;
            break;
        }
    }
    const size_t before_drop = frames.size();
    lists.drop_open_fault();
    uint32_t target = counted ? count : uint32_t(frames.size());
    if (target == 0)
        target = 1;
    const bool reported = report_dropped_faults(device, uint32_t(before_drop - frames.size()),
                                                frames.size() > target ? uint32_t(frames.size() - target) : 0, rest,
                                                sector_form);
    if (dropped != nullptr)
        *dropped = *dropped || reported;
    lists.resize(target);
    return no_fault_given_twice(device, frames, bits, sectors, sector_form) ? target : 0;
}

// One bit flipped twice is flipped back: the run would count two
// injections while the device holds at most one. Every front end reaches
// this, so each refuses such a list before anything is injected.
bool FIDQ_MANAGER::no_fault_given_twice(uint32_t device, const std::vector<uint32_t>& frames,
                                        const std::vector<uint32_t>& bits, const std::vector<uint32_t>& sectors,
                                        bool sector_form)
{
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t k = i + 1; k < frames.size(); ++k)
        {
            if (frames[i] == FIDQ_NEG_DWORD || frames[i] != frames[k] || bits[i] != bits[k] ||
                sectors[i] != sectors[k])
                continue;
            const std::string sector = sector_form ? "sector " + std::to_string(sectors[i]) + " " : "";
            fidq_post(MSG_FIDQ_COMMON::E::FID_COMMON_GENERIC_ERROR(
                "Device " + std::to_string(device) + " is given " + sector + "frame " + std::to_string(frames[i]) +
                " bit " + std::to_string(bits[i]) + " twice: the second injection would flip the first back"));
            return false;
        }
    return true;
}

// What the list held that will not be injected: a fault without its bit,
// faults past the count, and the text from the token that ended the list.
bool FIDQ_MANAGER::report_dropped_faults(uint32_t device, uint32_t open, uint32_t beyond, const std::string& rest,
                                         bool sector_form)
{
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    if (open > 0)
        add("a fault without its bit location");
    if (beyond > 0)
        add("more faults than the injection count");
    uint32_t after = 0;
    if (!rest.empty())
    {
        std::string words = rest;
        uint32_t numbers = 0, value = 0;
        while (!words.empty())
            numbers += read_number(next_token(words), value) ? 1 : 0;
        const uint32_t per_fault = sector_form ? 3 : 2;
        after = std::max<uint32_t>(1, (numbers + per_fault - 1) / per_fault);
        add("the list ends at \"" + rest.substr(0, rest.find_first_of(" \t")) + "\"");
    }
    if (open + beyond + after == 0)
        return false;
    fidq_post(MSG_FIDQ_COMMON::W::USER_FAULTS_DROPPED(int(open + beyond + after), int(device), reasons));
    return true;
}

std::vector<FIDQ_USER_FAULT_INFO> FIDQ_MANAGER::parse_user_specific_fault_string(const std::string& text,
                                                                                 uint8_t& status, uint32_t count,
                                                                                 bool* dropped)
{
    std::vector<FIDQ_USER_FAULT_INFO> result;
    status = 0;
    size_t at = text.find('@');
    if (at == std::string::npos || (count != FIDQ_NEG_DWORD && count > FIDQ_MAX_USER_FAULTS))
        return status = 2, result;
    std::set<uint32_t> seen;
    while (at != std::string::npos)
    {
        const size_t next = text.find('@', at + 1);
        const std::string group = trimmed(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
        const size_t equal = group.find('=');
        if (equal == std::string::npos || equal + 1 >= group.size())
            return status = 2, result;
        const std::string device_text = trimmed(group.substr(1, equal - 1));
        const std::string faults = trimmed(group.substr(equal + 1));
        uint32_t device = 0, own_count = 0;
        // A device past the chain and a count past the cap are refused
        // like any other syntax fault.
        if (device_text.empty() || faults.empty() || !read_number(device_text, device) || device == 0 ||
            device > m_device_chain.size() ||
            (count_token(faults.substr(0, faults.find_first_of(" \t")), own_count) && own_count > FIDQ_MAX_USER_FAULTS))
            return status = 2, result;
        if (!seen.insert(device).second)
            return status = 1, result;
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "#%u ", count);
        const std::string device_faults = count != FIDQ_NEG_DWORD ? prefix + faults : faults;
        std::vector<uint32_t> frames, bits, sectors;
        std::vector<uint8_t> types;
        const uint32_t n =
            parse_user_specific_fault_string(device, device_faults, frames, bits, sectors, types, dropped);
        if (n == 0)
            return status = 3, std::vector<FIDQ_USER_FAULT_INFO>();
        if (count == 0)
            FIDQ_MANAGER_ASSERT_TEXT(n == 1, "error_count == 1");
        else if (count != FIDQ_NEG_DWORD)
            FIDQ_MANAGER_ASSERT_TEXT(n == count, "error_count == count");
        FIDQ_USER_FAULT_INFO info;
        info.device = device;
        for (uint32_t i = 0; i < n; ++i)
            info.faults.push_back({frames[i], bits[i], sectors[i], types[i]});
        result.push_back(info);
    }
    return result;
}
