// A plug-in's log text as the programmer shows it: every occurrence of a
// secret of the options (the key pass phrase, the proxy password) reads
// "****", so a plug-in that echoes one never puts it on a screen or in a
// log file.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

inline std::string bkp_without_secrets(std::string text, std::initializer_list<const std::string*> secrets)
{
    static const std::string MASK = "****";
    // The longer first: a secret inside another would otherwise be masked
    // alone and leave the rest of the longer one in view.
    std::vector<const std::string*> longest_first(secrets);
    std::stable_sort(longest_first.begin(), longest_first.end(),
                     [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    for (const std::string* secret : longest_first)
    {
        if (secret->empty())
            continue;
        for (size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + MASK.size()))
            text.replace(at, secret->size(), MASK);
    }
    return text;
}
