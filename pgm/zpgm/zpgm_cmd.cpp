// The program body of zentrel_pgm and the argument rewriting of a soft-CPU
// flash run.
#include "zpgm_cmd.h"

#include "zpgm_framework.h"

#include "genutil.h"

namespace {

// The single-dash options of the soft-CPU flash group and their long forms;
// letters compare with regard to case.
struct ZPGM_SHORT_OPTION_MAPPING
{
    char letter;
    const char* replacement;
};

const ZPGM_SHORT_OPTION_MAPPING SHORT_OPTION_MAPPING_TABLE[] = {
    {'d', "device="}, {'i', "instance="}, {'P', "program"}, {'R', "read="},  {'Y', "verify"},  {'g', "go"},
    {'D', "debug"},   {'b', "base="},     {'B', "read_bytes="}, {'e', "kelso"}, {'M', "mmu"}, {'s', "sidp="},
    {'I', "id="},     {'t', "timestamp="}, {'Q', "quiet"},  {'E', "erase="},   {0, nullptr},
};

const char* short_option_replacement(char letter)
{
    for (const ZPGM_SHORT_OPTION_MAPPING* row = SHORT_OPTION_MAPPING_TABLE; row->letter != 0; ++row)
        if (row->letter == letter)
            return row->replacement;
    return nullptr;
}

bool is_soft_cpu_flash_run(int argc, const char* const* argv)
{
    return argc > 1 && (gen_stricmp(argv[1], "-u") == 0 || gen_stricmp(argv[1], "--ufp") == 0);
}

// "--erase-all" becomes "--erase_all"; a '-' after the first '=' stays.
std::string with_underscores(const std::string& word)
{
    std::string copy = word;
    for (size_t i = 2; i < copy.size() && copy[i] != '='; ++i)
        if (copy[i] == '-')
            copy[i] = '_';
    return copy;
}

}  // namespace

std::optional<std::vector<std::string>> zpgm_manipulate_argument(int argc, const char* const* argv)
{
    if (!is_soft_cpu_flash_run(argc, argv))
        return std::nullopt;
    std::vector<std::string> words;
    words.reserve(size_t(argc));
    bool join_pending = false;
    for (int i = 0; i < argc; ++i)
    {
        const std::string word = argv[i];
        const char* replacement = word.size() > 1 && word[0] == '-' && word[1] != '-'
                                      ? short_option_replacement(word[1])
                                      : nullptr;
        if (i == 0)
            words.push_back(word);
        else if (word.rfind("--", 0) == 0)
        {
            // The word after a long option is never joined to anything.
            words.push_back(with_underscores(word));
            join_pending = false;
        }
        else if (replacement != nullptr)
        {
            words.push_back(std::string("--") + replacement + word.substr(2));
            if (words.back().back() == '=')
                join_pending = true;
        }
        else if (!word.empty() && word[0] == '-')
            words.push_back(word);
        else if (join_pending)
        {
            words.push_back(words.back() + word);
            words[words.size() - 2].clear();
            join_pending = false;
        }
        else
            words.push_back(word);
    }
    return words;
}

int zpgm_main(int argc, char** argv)
{
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), zpgm_option_def, nullptr};
    const std::optional<std::vector<std::string>> rewritten = zpgm_manipulate_argument(argc, argv);
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    if (!rewritten)
        return zexe_standard_main(&framework, tables, argc, argv);
    std::vector<const char*> words;
    for (const std::string& word : *rewritten)
        words.push_back(word.c_str());
    words.push_back(nullptr);
    return zexe_standard_main(&framework, tables, argc, words.data());
}
