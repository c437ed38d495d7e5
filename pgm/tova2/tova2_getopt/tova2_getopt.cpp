#include "tova2_getopt.h"

#include <cstdio>
#include <cstring>

namespace tova2 {

int optind = 1;
char* optarg = nullptr;
int opterr = 1;
int optopt = 0;

namespace {

char empty_word[] = "";
// Where scanning resumes inside a word of short options; empty: a new word.
char* next_char = empty_word;

bool is_option_word(const char* word)
{
    return word[0] == '-' && word[1] != '\0';
}

// Does the option word at argv[index] take its argument from the following
// word? Only then must that word move along with it.
bool takes_next_word(const char* word, const char* short_options, const option* long_options)
{
    if (word[1] == '-')
    {
        const char* name = word + 2;
        if (*name == '\0')
            return false;
        const char* equals = std::strchr(name, '=');
        const int length = static_cast<int>(equals != nullptr ? equals - name : std::strlen(name));
        for (const option* o = long_options; o != nullptr && o->name != nullptr; ++o)
            if (o->name_length == length && std::strncmp(o->name, name, static_cast<size_t>(length)) == 0)
                return o->has_arg != 0 && equals == nullptr;
        return false;
    }
    // Short letters: the first letter that takes an argument takes the rest
    // of the word, or the next word when it is the last letter.
    for (const char* p = word + 1; *p != '\0'; ++p)
    {
        if (*p == ':' || *p == '-')
            continue;
        const char* found = std::strchr(short_options, *p);
        if (found != nullptr && found[1] == ':')
            return p[1] == '\0';
    }
    return false;
}

// Moves the first option word after the operands at optind (and its
// argument word) to optind. False when no option word is left.
bool permute(int argc, char* const argv[], const char* short_options, const option* long_options)
{
    int found = optind;
    while (found < argc && !is_option_word(argv[found]))
        ++found;
    if (found >= argc)
        return false;
    int count = 1;
    if (std::strcmp(argv[found], "--") != 0 && found + 1 < argc &&
        takes_next_word(argv[found], short_options, long_options))
        count = 2;
    // The vector is reordered in place, as the C library's parser does.
    char** words = const_cast<char**>(argv);
    for (int moved = 0; moved < count; ++moved)
    {
        char* word = words[found + moved];
        for (int i = found + moved; i > optind + moved; --i)
            words[i] = words[i - 1];
        words[optind + moved] = word;
    }
    return true;
}

int long_option(int argc, char* const argv[], const option* long_options, int* long_index)
{
    char* name = argv[optind] + 2;
    char* equals = std::strchr(name, '=');
    const int length = static_cast<int>(equals != nullptr ? equals - name : std::strlen(name));
    ++optind;
    next_char = empty_word;
    for (int i = 0; long_options != nullptr && long_options[i].name != nullptr; ++i)
    {
        const option& o = long_options[i];
        if (o.name_length != length || std::strncmp(o.name, name, static_cast<size_t>(length)) != 0)
            continue;
        if (o.has_arg == 0)
            optarg = nullptr;
        else if (equals != nullptr)
            optarg = equals + 1;
        else if (optind < argc)
            optarg = argv[optind++];
        else
        {
            if (opterr != 0)
                std::fprintf(stderr, "%s: option requires an argument -- %s\n", argv[0], o.name);
            return '?';
        }
        if (long_index != nullptr)
            *long_index = i;
        if (o.flag != nullptr)
        {
            *o.flag = o.val;
            return 0;
        }
        return o.val;
    }
    if (opterr != 0)
        std::fprintf(stderr, "%s: invalid option -- %s\n", argv[0], name);
    return '?';
}

int short_option(int argc, char* const argv[], const char* short_options)
{
    const char letter = *next_char++;
    optopt = static_cast<unsigned char>(letter);
    const bool last = *next_char == '\0';
    const char* found = (letter == ':' || letter == '-') ? nullptr : std::strchr(short_options, letter);
    if (found == nullptr)
    {
        if (opterr != 0)
            std::fprintf(stderr, "%s: invalid option -- %c\n", argv[0], letter);
        if (last)
            ++optind;
        return '?';
    }
    if (found[1] != ':')
    {
        optarg = nullptr;
        if (last)
            ++optind;
        return letter;
    }
    ++optind;
    if (!last)
        optarg = next_char;
    else if (optind < argc)
        optarg = argv[optind++];
    else
    {
        next_char = empty_word;
        if (opterr != 0)
            std::fprintf(stderr, "%s: option requires an argument -- %c\n", argv[0], letter);
        return '?';
    }
    next_char = empty_word;
    return letter;
}

}  // namespace

void getopt_reset()
{
    optind = 1;
    optarg = nullptr;
    next_char = empty_word;
}

int getopt_long(int argc, char* const argv[], const char* short_options, const option* long_options,
                int* long_index)
{
    if (*next_char == '\0')
    {
        if (optind >= argc)
            return -1;
        if (!is_option_word(argv[optind]) && !permute(argc, argv, short_options, long_options))
            return -1;
        char* word = argv[optind];
        if (std::strcmp(word, "--") == 0)
        {
            ++optind;
            return -1;
        }
        if (word[1] == '-')
            return long_option(argc, argv, long_options, long_index);
        next_char = word + 1;
    }
    return short_option(argc, argv, short_options);
}

}  // namespace tova2
