// ZTL_TOKENIZER: splits a line into tokens. Characters of `dropped` only
// separate tokens; each character of `kept` separates and is a token of its
// own. Empty tokens are never returned.
//
// The tokenizer reads the caller's text in place, so the text must outlive
// it; a temporary text is refused at compile time. reset() starts over on
// another text with the same separators, which saves rebuilding the
// separator table for every line of a long file.
#pragma once

#include <array>
#include <string>

class ZTL_TOKENIZER
{
public:
    ZTL_TOKENIZER(const std::string& text, const std::string& dropped, const std::string& kept) : m_text(&text)
    {
        m_class.fill(WORD);
        for (unsigned char c : dropped)
            m_class[c] = DROPPED;
        for (unsigned char c : kept)
            m_class[c] = KEPT;
    }
    ZTL_TOKENIZER(std::string&& text, const std::string& dropped, const std::string& kept) = delete;

    void reset(const std::string& text)
    {
        m_text = &text;
        m_at = 0;
    }
    void reset(std::string&& text) = delete;

    // The next token; false at the end of the text.
    bool next(std::string* token)
    {
        const std::string& text = *m_text;
        while (m_at < text.size() && class_at(m_at) == DROPPED)
            ++m_at;
        if (m_at >= text.size())
            return false;
        if (class_at(m_at) == KEPT)
        {
            token->assign(1, text[m_at++]);
            return true;
        }
        const size_t start = m_at;
        while (m_at < text.size() && class_at(m_at) == WORD)
            ++m_at;
        token->assign(text, start, m_at - start);
        return true;
    }

private:
    enum CLASS : unsigned char
    {
        WORD,
        DROPPED,
        KEPT
    };
    CLASS class_at(size_t at) const { return m_class[static_cast<unsigned char>((*m_text)[at])]; }

    const std::string* m_text;
    std::array<CLASS, 256> m_class;
    size_t m_at = 0;
};
