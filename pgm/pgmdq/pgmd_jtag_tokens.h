// The tokens of one trace or debug line, split at blanks, tabs and line ends
// (a carriage return counts as part of a line end). The token texts are kept
// from line to line so that a long trace allocates nothing per line.
#pragma once

#include "ztl_tokenizer.h"

#include <string>
#include <vector>

class PGMD_JTAG_TOKENS
{
public:
    PGMD_JTAG_TOKENS() : m_tokenizer(m_none, " \t\n\r", "") {}

    // Splits line, which must outlive the next split.
    void split(const std::string& line)
    {
        m_tokenizer.reset(line);
        m_count = 0;
        for (;;)
        {
            if (m_count == m_tokens.size())
                m_tokens.emplace_back();
            if (!m_tokenizer.next(&m_tokens[m_count]))
                break;
            ++m_count;
        }
    }

    size_t size() const { return m_count; }
    const std::string& operator[](size_t at) const { return m_tokens[at]; }

private:
    const std::string m_none;
    ZTL_TOKENIZER m_tokenizer;
    std::vector<std::string> m_tokens;
    size_t m_count = 0;
};
