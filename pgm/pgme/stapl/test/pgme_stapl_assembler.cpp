#include "pgme_stapl_assembler.h"

#include "pgmio_jbi_image.h"

#include <map>
#include <sstream>

namespace {

struct LINE
{
    std::vector<std::string> words;
    std::string rest;  // the text after the first two words
};

std::vector<LINE> lines_of(const std::string& text)
{
    std::vector<LINE> lines;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw))
    {
        const size_t hash = raw.find('#');
        if (hash != std::string::npos && raw.find('"') == std::string::npos)
            raw.erase(hash);
        LINE line;
        std::istringstream words(raw);
        for (std::string word; words >> word;)
        {
            // A quoted operand keeps its blanks.
            if (word[0] == '"' && (word.size() == 1 || word.back() != '"'))
            {
                std::string rest;
                std::getline(words, rest, '"');
                word += rest + '"';
            }
            line.words.push_back(word);
        }
        if (line.words.size() > 2)
        {
            const size_t at = raw.find(line.words[2], raw.find(line.words[1]) + line.words[1].size());
            line.rest = raw.substr(at);
        }
        if (!line.words.empty())
            lines.push_back(line);
    }
    return lines;
}

uint64_t number(const std::string& text)
{
    return std::stoull(text, nullptr, 0);
}

std::vector<uint8_t> hex_bits(const std::string& hex, uint32_t size)
{
    std::vector<uint8_t> bits((size + 7) / 8, 0);
    for (size_t digit = 0; digit < hex.size() && digit / 2 < bits.size(); ++digit)
    {
        const unsigned value = unsigned(std::stoul(std::string(1, hex[hex.size() - 1 - digit]), nullptr, 16));
        bits[digit / 2] |= uint8_t(value << (4 * (digit % 2)));
    }
    return bits;
}

class ASSEMBLER
{
public:
    bool run(const std::vector<LINE>& lines, std::vector<uint8_t>& image);
    std::string error;

private:
    bool declare(const LINE& line);
    uint32_t operand(const std::string& word);

    PGMIO_JBI_IMAGE m_image{1};
    std::map<std::string, unsigned> m_symbols;
    std::map<std::string, std::pair<uint32_t, uint8_t>> m_procedures;  // code offset, attributes
    std::map<std::string, uint32_t> m_labels;
    std::vector<std::vector<std::string>> m_actions;
};

uint32_t ASSEMBLER::operand(const std::string& word)
{
    if (word[0] == '@')
        return m_labels.at(word.substr(1));
    if (word[0] == '"')
        return m_image.string(word.substr(1, word.size() - 2));
    const auto symbol = m_symbols.find(word);
    if (symbol != m_symbols.end())
        return symbol->second;
    return uint32_t(number(word));
}

bool ASSEMBLER::declare(const LINE& line)
{
    const std::vector<std::string>& w = line.words;
    const std::string& kind = w[0];
    if (kind == "note")
        m_image.note(w.at(1), line.rest);
    else if (kind == "bool")
        m_symbols[w.at(1)] = w.size() > 3 ? m_image.boolean_array(w[1], hex_bits(w[3], uint32_t(number(w[2]))),
                                                                   uint32_t(number(w[2])))
                                          : m_image.array(w[1], false, uint32_t(number(w.at(2))));
    else if (kind == "compressed")
    {
        const std::vector<uint8_t> bits = hex_bits(w.at(2), uint32_t(w[2].size() * 4));
        m_symbols[w[1]] = m_image.compressed_array(w[1], bits);
    }
    else if (kind == "int")
        m_symbols[w.at(1)] = m_image.scalar(w[1], true, w.size() > 2, w.size() > 2 ? int32_t(number(w[2])) : 0);
    else if (kind == "flag")
        m_symbols[w.at(1)] = m_image.scalar(w[1], false, false);
    else if (kind == "ints" && w.size() > 2 && w[2] == "=")
    {
        std::vector<int32_t> values;
        for (size_t i = 3; i < w.size(); ++i)
            values.push_back(int32_t(number(w[i])));
        m_symbols[w[1]] = m_image.integer_array(w[1], values);
    }
    else if (kind == "ints")
        m_symbols[w.at(1)] = m_image.array(w[1], true, uint32_t(number(w.at(2))));
    else if (kind == "symbol")
        m_symbols[w.at(1)] = m_image.symbol(w[1], uint8_t(number(w.at(2))), uint32_t(number(w.at(3))),
                                            uint32_t(number(w.at(4))));
    else
        return false;
    return true;
}

bool ASSEMBLER::run(const std::vector<LINE>& lines, std::vector<uint8_t>& image)
{
    if (!lines.empty() && lines[0].words[0] == "version")
        m_image = PGMIO_JBI_IMAGE(unsigned(number(lines[0].words.at(1))));
    // Pass 1: declarations, label offsets.
    uint32_t offset = 0;
    for (const LINE& line : lines)
    {
        const std::string& first = line.words[0];
        if (first == "version" || declare(line))
            continue;
        if (first == "action")
            m_actions.emplace_back(line.words.begin() + 1, line.words.end());
        else if (first == "procedure")
            m_procedures[line.words.at(1)] = {offset, uint8_t(line.words.size() > 2 ? number(line.words[2]) : 0)};
        else if (first.back() == ':')
            m_labels[first.substr(0, first.size() - 1)] = offset;
        else
            offset += 1 + 4 * (uint32_t(number(first)) >> 6);
    }
    // Pass 2: code.
    for (const LINE& line : lines)
    {
        const std::string& first = line.words[0];
        if (first[0] != '0')
            continue;
        std::vector<uint32_t> operands;
        for (size_t i = 1; i < line.words.size(); ++i)
            operands.push_back(operand(line.words[i]));
        const auto opcode = uint8_t(number(first));
        if (operands.size() != size_t(opcode >> 6))
        {
            error = "opcode " + first + " takes " + std::to_string(opcode >> 6) + " operands";
            return false;
        }
        m_image.add_op(opcode, operands);
    }
    for (const std::vector<std::string>& action : m_actions)
    {
        uint32_t first = 0;
        for (size_t i = 1; i < action.size(); ++i)
        {
            const auto& [code, attributes] = m_procedures.at(action[i]);
            const unsigned entry = m_image.procedure(action[i], attributes, code);
            if (i == 1)
                first = entry;
            else
                m_image.set_next(entry - 1, entry);
        }
        m_image.action(action.at(0), first);
    }
    image = m_image.build();
    return true;
}

}  // namespace

std::vector<uint8_t> pgme_stapl_assemble(const std::string& text, std::string* error)
{
    ASSEMBLER assembler;
    std::vector<uint8_t> image;
    if (!assembler.run(lines_of(text), image) && error != nullptr)
        *error = assembler.error;
    return image;
}
