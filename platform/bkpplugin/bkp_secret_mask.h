// A plug-in's log text as the programmer shows it: every occurrence of a
// secret of the options (the key pass phrase, the proxy password) reads
// "****", so a plug-in that echoes one never puts it on a screen or in a
// log file.
#pragma once

#include <initializer_list>
#include <string>

inline std::string bkp_without_secrets(std::string text, std::initializer_list<const std::string*> secrets)
{
    static const std::string MASK = "****";
    for (const std::string* secret : secrets)
    {
        if (secret->empty())
            continue;
        for (size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + MASK.size()))
            text.replace(at, secret->size(), MASK);
    }
    return text;
}
