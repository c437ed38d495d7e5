/*
 * Reads fuse banks from text, checks them, gives them out by position and writes rows back in the
 * same text form. Reading a file leads to read_fuse_text, which passes each key and value to take
 * and runs check once all lines are in. Two stores are shared by the methods: m_banks holds what
 * the text said, and m_read_back holds rows handed in through set_fuse_bank_info. Writing merges
 * the two, with read-back rows replacing those of the same bank. Reading a new text clears both,
 * so rows must be handed in after it.
 */
#include "pgmio_fuse.h"

#include "filepaths.h"
#include "pgm_common_export.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The numbers of a value: decimal or 0x hexadecimal 32-bit words,
// separated by blanks or commas. False for any other text.
bool words_of(const std::string& text, std::vector<uint32_t>& words)
{
    // Empty text or separators alone succeed with no words, so callers check the count themselves.
    // "0x10, 5" gives 16 and 5. After a false return the list may still hold the words before the
    // bad one.
    words.clear();
    size_t at = 0;
    while (true)
    {
        at = text.find_first_not_of(" \t,", at);
        if (at == std::string::npos)
            return true;
        const size_t end = text.find_first_of(" \t,", at);
        const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // strtoull accepts a sign and negates the result in unsigned arithmetic, so a negative
        // number could otherwise come back as a valid word.
        if (word[0] == '-' || word[0] == '+')
            return false;
        char* stop = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(word.c_str(), &stop, 0);
        // The four tests catch a value beyond 64 bits, a word without digits, trailing characters
        // as in "12x", and a value beyond 32 bits.
        if (errno != 0 || stop == word.c_str() || *stop != '\0' || value > 0xFFFFFFFFull)
            return false;
        words.push_back(uint32_t(value));
        if (end == std::string::npos)
            return true;
        at = end;
    }
}

// Leaves value untouched unless the text holds exactly one number; "" and "1 2" both fail.
bool one_word(const std::string& text, uint32_t& value)
{
    std::vector<uint32_t> words;
    if (!words_of(text, words) || words.size() != 1)
        return false;
    value = words[0];
    return true;
}

}  // namespace

void PGMIO_FUSE::init(const PGM_DEVICE*)
{
    m_banks.clear();
    m_read_back.clear();
}

bool PGMIO_FUSE::read_fuse_file(const std::string& path, std::string* error)
{
    // A fuse file is a few lines; a larger file is no fuse file.
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, 1u << 20, text, refused))
    {
        m_banks.clear();
        if (error)
            *error = refused.fault == FIO_READ_FAULT::SIZE ? path + " is too large for a fuse file"
                     : refused.fault == FIO_READ_FAULT::OPEN ? "Fail to read " + path
                                                              : "Fail to read " + path + ": " + refused.reason;
        return false;
    }
    return read_fuse_text(text, error);
}

bool PGMIO_FUSE::read_fuse_text(const std::string& text, std::string* error)
{
    m_banks.clear();
    m_read_back.clear();
    PGM_COMMON_PARAM_FILE_MANAGER parameters;
    std::string reason;
    bool ok = true;
    size_t start = 0;
    while (ok && start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack a newline. Start then becomes size + 1, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        std::string key, value;
        if (!parameters.parse_line(line, key, value))
        {
            reason = "Found invalid format on line \"" + line + "\"";
            ok = false;
        }
        else if (!key.empty())
            ok = take(parameters.reformat(key), parameters.reformat(value), reason);
    }
    if (ok && m_banks.empty())
        reason = "The file names no fuse bank", ok = false;
    // The check runs only if nothing failed before, so the first reason is the one reported.
    ok = ok && check(reason);
    if (!ok)
    {
        // By now take has stored the lines before the fault, so they are dropped and no half-read
        // banks remain.
        m_banks.clear();
        if (error)
            *error = reason;
    }
    return ok;
}

bool PGMIO_FUSE::take(const std::string& key, const std::string& value, std::string& error)
{
    // "bank<N>." with N one digit of the banks.
    if (key.size() < 6 || key.compare(0, 4, "bank") != 0 || key[4] < '0' || key[4] >= char('0' + MAX_BANKS) ||
        key[5] != '.')
        return error = "Unknown fuse file key \"" + key + "\"", false;
    const unsigned bank = unsigned(key[4] - '0');
    const size_t used = 6;
    // Creates the bank on its first key; later keys add to the same entry in any order, and a
    // repeated key replaces the earlier value.
    BANK& entry = m_banks[bank];
    const std::string field = key.substr(used);
    if (field == "start_row")
    {
        entry.start_given = true;
        // The message is built only if the number fails to parse; the comma expression then yields
        // false.
        return one_word(value, entry.start_row) ||
               (error = "The start row of bank " + std::to_string(bank) + " does not read: \"" + value + "\"", false);
    }
    if (field == "rows")
        return (words_of(value, entry.rows) && !entry.rows.empty()) ||
               (error = "The rows of bank " + std::to_string(bank) + " do not read: \"" + value + "\"", false);
    if (field == "write_mask")
        return one_word(value, entry.write_mask) ||
               (error = "The write mask of bank " + std::to_string(bank) + " does not read: \"" + value + "\"",
                false);
    if (field.compare(0, 5, "fuse.") == 0 && field.size() > 5)
    {
        std::vector<uint32_t> words;
        if (!words_of(value, words) || words.size() != 3)
            return error = "The fuse " + field.substr(5) + " of bank " + std::to_string(bank) +
                           " needs a row, a bit and a width: \"" + value + "\"",
                   false;
        // The three words are row, bit and width: "4, 8, 3" means three bits from bit 8 of row 4.
        entry.fuses[field.substr(5)] = {words[0], words[1], words[2]};
        return true;
    }
    return error = "Unknown fuse file key \"" + key + "\"", false;
}

bool PGMIO_FUSE::check(std::string& error) const
{
    for (const auto& [number, bank] : m_banks)
    {
        const std::string name = "bank " + std::to_string(number);
        if (bank.rows.empty())
            return error = "The file gives no rows for " + name, false;
        // The first test keeps the subtraction in the second from wrapping below zero.
        if (bank.start_row >= MAX_ROWS || bank.rows.size() > MAX_ROWS - bank.start_row)
            return error = "The rows of " + name + " run past its " + std::to_string(MAX_ROWS) + " rows", false;
        for (const auto& [fuse, entry] : bank.fuses)
            if (entry.row < bank.start_row || entry.row - bank.start_row >= bank.rows.size() || entry.width == 0 ||
                entry.bit >= 32 || entry.width > 32 - entry.bit)
                return error = "The fuse " + fuse + " lies outside the rows of " + name, false;
    }
    return true;
}

bool PGMIO_FUSE::get_fuse_bank_info(unsigned c, uint32_t& bank, uint32_t& start_row, uint32_t& row_count,
                                    const uint32_t** rows, uint32_t& write_mask) const
{
    // c is a position among the stored banks, not a bank number: if the file names just bank 3, c
    // = 0 returns it. Callers can count up until false. The pointer given through rows refers to
    // stored data and is lost when the banks are cleared.
    if (c >= m_banks.size())
        return false;
    const auto entry = std::next(m_banks.begin(), c);
    bank = entry->first;
    start_row = entry->second.start_row;
    row_count = uint32_t(entry->second.rows.size());
    if (rows)
        *rows = entry->second.rows.data();
    write_mask = entry->second.write_mask;
    return true;
}

std::vector<PGMIO_FUSE_ENTRY> PGMIO_FUSE::get_fuse_info_list(unsigned c) const
{
    std::vector<PGMIO_FUSE_ENTRY> list;
    if (c < m_banks.size())
        for (const auto& [name, entry] : std::next(m_banks.begin(), c)->second.fuses)
            list.push_back(entry);
    return list;
}

void PGMIO_FUSE::set_fuse_bank_info(uint32_t bank, uint32_t, uint32_t row_count, const uint8_t* data)
{
    std::vector<uint32_t>& rows = m_read_back[bank];
    rows.assign(row_count, 0);
    // Four bytes form a row, lowest byte first: 78 56 34 12 becomes 0x12345678. Null data leaves
    // the rows zero.
    for (uint32_t i = 0; data != nullptr && i < row_count * 4; ++i)
        rows[i / 4] |= uint32_t(data[i]) << (8 * (i % 4));
}

const std::vector<uint32_t>* PGMIO_FUSE::get_read_back(uint32_t bank) const
{
    const auto found = m_read_back.find(bank);
    // The pointer refers to the stored rows, so it does not outlast the next init or text read.
    return found == m_read_back.end() ? nullptr : &found->second;
}

bool PGMIO_FUSE::write_fuse_file(const std::string& path, std::string* error) const
{
    std::map<uint32_t, std::pair<uint32_t, const std::vector<uint32_t>*>> banks;
    for (const auto& [number, bank] : m_banks)
        banks[number] = {bank.start_row, &bank.rows};
    for (const auto& [number, rows] : m_read_back)
    {
        const auto known = m_banks.find(number);
        // Read-back data comes without a start row here, so the file's is used, or 0 for a bank
        // the file did not name.
        banks[number] = {known == m_banks.end() ? 0 : known->second.start_row, &rows};
    }
    std::ostringstream text;
    text << "# Fuse rows\n";
    bool any = false;
    for (const auto& [number, bank] : banks)
    {
        // A bank read back with a row count of 0 has nothing to write, and check refuses a bank
        // without rows.
        if (bank.second->empty())
            continue;
        any = true;
        text << "bank" << number << ".start_row = \"" << bank.first << "\"\n";
        text << "bank" << number << ".rows = \"";
        for (size_t i = 0; i < bank.second->size(); ++i)
        {
            char word[16];
            std::snprintf(word, sizeof(word), "%s0x%08X", i ? " " : "", unsigned((*bank.second)[i]));
            text << word;
        }
        text << "\"\n";
    }
    if (!any)
    {
        if (error)
            *error = "There are no fuse rows to write to " + path;
        return false;
    }
    // Whole or not at all: a full disk leaves the file that was there.
    FIO_REPLACING_FILE out(path);
    if (!out.out() || !out.write(text.str()) || !out.commit())
    {
        if (error)
            *error = "Fail to write " + (out.failure().empty() ? path : out.failure());
        return false;
    }
    return true;
}
