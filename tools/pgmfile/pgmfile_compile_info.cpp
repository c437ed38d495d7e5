#include "pgmfile_compile_info.h"
#include "pgmfile_fid.h"

#include "pgmio_compile_info.h"
#include "progdata.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool number(const char* text, uint32_t& value)
{
    const std::string s = text;
    const bool hex = s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0;
    const char* begin = s.data() + (hex ? 2 : 0);
    const char* end = s.data() + s.size();
    return begin != end && std::from_chars(begin, end, value, hex ? 16 : 10).ptr == end;
}

// "W0,W1,...,W7": the eight words of the block, in its order.
// The comma-separated numbers of the text, at most limit + 1 of them;
// false for a text that is not such a list.
bool word_list(const std::string& text, size_t limit, std::vector<uint32_t>& words)
{
    size_t at = 0;
    while (at <= text.size() && words.size() <= limit)
    {
        const size_t comma = std::min(text.find(',', at), text.size());
        uint32_t word = 0;
        if (!number(text.substr(at, comma - at).c_str(), word))
            return false;
        words.push_back(word);
        at = comma + 1;
    }
    return true;
}

// A partial-reconfiguration region: first column, first row, last column,
// last row.
bool pr_region(const std::string& text, PGMIO_PR_REGION& region)
{
    std::vector<uint32_t> words;
    if (!word_list(text, 4, words) || words.size() != 4 || words[0] > words[2] || words[1] > words[3])
        return false;
    region = {words[0], words[1], words[2], words[3]};
    return true;
}

bool icb_words(const std::string& text, DSET_QNBY_DEV_OPTIONS_INFO& info)
{
    std::vector<uint32_t> words;
    if (!word_list(text, 8, words) || words.size() != 8 || words[0] > 2)
        return false;
    for (unsigned i : {1u, 2u, 3u, 4u, 5u, 7u})
        if (words[i] > 1)
            return false;
    info.m_power_on_scheme = words[0];
    info.m_user_io_weak_pullup = words[1];
    info.m_spi_io_weak_pullup = words[2];
    info.m_verify_protect = words[3];
    info.m_spi_mode = words[4];
    info.m_fallback_address_given = words[5];
    info.m_fallback_address = words[6];
    info.m_force_ssmclk_to_ismclk = words[7];
    return true;
}

int refuse(const char* why, const char* what)
{
    std::fprintf(stderr, "pgmfile: %s%s\n", why, what);
    return PGMFILE_EXIT_REFUSED;
}

}  // namespace

int pgmfile_embed_compile(int argc, char** argv)
{
    if (argc < 3)
        return refuse("embed-compile needs the SRAM object file", "");
    const std::string sof = argv[2];
    uint32_t flags = 0, scheme = PGMIO_PS_X1;
    bool pr = false, external_clock = false;
    uint32_t clock_setting = 0;
    std::string load_error;
    DSET_QNBY_DEV_OPTIONS_INFO icb;
    bool with_icb = false;
    std::vector<PGMIO_PR_REGION> regions;
    PGMIO_PR_REGION region;
    for (int i = 3; i < argc; ++i)
    {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--pr")
            pr = true;
        else if (option == "--image-flags" && value && number(value, flags) && (flags & ~14u) == 0)
            ++i;
        else if (option == "--scheme" && value && number(value, scheme) && scheme < PGMIO_ILLEGAL_SCHEME)
            ++i;
        else if (option == "--as-clock" && value && std::strcmp(value, "external") == 0)
        {
            external_clock = true;
            ++i;
        }
        else if (option == "--as-clock" && value && number(value, clock_setting) && clock_setting < 16)
            ++i;
        else if (option == "--load-error" && value && std::strlen(value) > 0)
            load_error = argv[++i];
        else if (option == "--pr-region" && value && pr_region(value, region) && regions.size() < PGMIO_MAX_PR_REGIONS)
        {
            regions.push_back(region);
            ++i;
        }
        else if (option == "--icb" && value && icb_words(value, icb))
        {
            with_icb = true;
            ++i;
        }
        else
            return refuse("embed-compile does not take ", argv[i]);
    }
    PGMIO_BITFIELD data;
    if (!PGMIO_CONTAINER::read_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    if (data.get_file_kind() != PGMIO_FILE_SOF)
        return refuse(sof.c_str(), " is no SRAM object file");
    data.set_compile_info(flags, PGMIO_CONFIG_SCHEME(scheme), pr, load_error);
    data.set_as_clock(external_clock, clock_setting);
    if (with_icb)
        data.set_icb_data(icb);
    if (!regions.empty())
        data.set_pr_regions(regions);
    if (!PGMIO_CONTAINER::write_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    std::printf("Embedded the compile information into %s (scheme %u, image flags %u)\n", sof.c_str(), scheme, flags);
    return 0;
}
