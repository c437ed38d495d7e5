// ZTL_TOKENIZER: splits a line into tokens. Characters of `dropped` only
// separate tokens; each character of `kept` separates and is a token of its
// own. Empty tokens are never returned.
#pragma once

#include <string>

class ZTL_TOKENIZER
{
public:
    ZTL_TOKENIZER(const std::string& text, std::string dropped, std::string kept)
        : m_text(text), m_dropped(std::move(dropped)), m_kept(std::move(kept))
    {
    }

    // The next token; false at the end of the text.
    bool next(std::string* token)
    {
        while (m_at < m_text.size() && m_dropped.find(m_text[m_at]) != std::string::npos)
            ++m_at;
        if (m_at >= m_text.size())
            return false;
        if (m_kept.find(m_text[m_at]) != std::string::npos)
        {
            token->assign(1, m_text[m_at++]);
            return true;
        }
        const size_t start = m_at;
        while (m_at < m_text.size() && m_dropped.find(m_text[m_at]) == std::string::npos &&
               m_kept.find(m_text[m_at]) == std::string::npos)
            ++m_at;
        token->assign(m_text, start, m_at - start);
        return true;
    }

private:
    const std::string& m_text;
    std::string m_dropped;
    std::string m_kept;
    size_t m_at = 0;
};
