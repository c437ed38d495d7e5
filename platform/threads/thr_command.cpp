// Command-line words without a shell: the splitting of thr_run's line and
// the quoting that makes any text one word of it (and of /bin/sh).
#include "threads.h"

#include <cstring>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads one quoted or plain stretch starting at text[i] into word; false
// for an open quote or a lone backslash at the end.
bool read_stretch(const char* text, size_t& i, std::string& word)
{
    char c = text[i];
    if (c == '\'')
    {
        const char* end = std::strchr(text + i + 1, '\'');
        if (!end)
            return false;
        word.append(text + i + 1, end);
        i = static_cast<size_t>(end - text) + 1;
        return true;
    }
    if (c == '"')
    {
        for (++i; text[i] != '"'; ++i)
        {
            if (!text[i])
                return false;
            if (text[i] == '\\' && text[i + 1] && std::strchr("\"\\$`", text[i + 1]))
                ++i;
            word += text[i];
        }
        ++i;
        return true;
    }
    if (c == '\\')
    {
        if (!text[i + 1])
            return false;
        word += text[i + 1];
        i += 2;
        return true;
    }
    word += c;
    ++i;
    return true;
}

}  // namespace

bool thr_split_command(const char* command, std::vector<std::string>& words)
{
    words.clear();
    if (!command)
        return false;
    size_t i = 0;
    while (command[i])
    {
        if (is_blank(command[i]))
        {
            ++i;
            continue;
        }
        std::string word;
        while (command[i] && !is_blank(command[i]))
            if (!read_stretch(command, i, word))
            {
                words.clear();
                return false;
            }
        words.push_back(word);
    }
    return true;
}

std::string thr_quote_argument(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
