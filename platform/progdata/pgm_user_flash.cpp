#include "pgm_user_flash.h"

#include "settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool parse_number(const std::string& word, uint32_t& value)
{
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull)
        return false;
    value = uint32_t(parsed);
    return true;
}

// One flash from the words of a line; false when they are not one.
bool parse_record(std::istringstream& words, PGM_USER_FLASH_RECORD& record)
{
    uint32_t set = 0;
    uint32_t* const numbers[] = {&record.manufacturer, &record.device,      &record.extended_id,
                                 &set,                 &record.typ_word_us, &record.max_word_us,
                                 &record.typ_buffer_us, &record.max_buffer_us};
    if (!(words >> record.name) || record.name.size() >= 256)
        return false;
    for (uint32_t* number : numbers)
    {
        std::string word;
        if (!(words >> word) || !parse_number(word, *number))
            return false;
    }
    std::string extra;
    if (words >> extra || (set != 1 && set != 2) || record.manufacturer > 0xFFFF || record.device > 0xFFFF)
        return false;
    record.algorithm_1_3 = set == 1;
    return true;
}

}  // namespace

std::string PGM_USER_FLASH::path()
{
    return (std::filesystem::path(cfg_get_user_ini_file_path()).parent_path() / "user_flashes.txt").string();
}

std::vector<PGM_USER_FLASH_RECORD> PGM_USER_FLASH::get_user_defined_flash(unsigned* bad_line)
{
    if (bad_line != nullptr)
        *bad_line = 0;
    std::ifstream file(path(), std::ios::binary);
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), bad_line);
}

std::vector<PGM_USER_FLASH_RECORD> PGM_USER_FLASH::parse(const std::string& text, unsigned* bad_line)
{
    if (bad_line != nullptr)
        *bad_line = 0;
    std::vector<PGM_USER_FLASH_RECORD> records;
    std::istringstream lines(text);
    std::string line;
    for (unsigned number = 1; std::getline(lines, line); ++number)
    {
        line = line.substr(0, line.find('#'));
        if (!line.empty() && line.back() == '\r')  // a list edited on Windows
            line.pop_back();
        std::istringstream words(line);
        std::string first;
        if (!(std::istringstream(line) >> first))
            continue;
        PGM_USER_FLASH_RECORD record;
        if (parse_record(words, record))
            records.push_back(record);
        else if (bad_line != nullptr && *bad_line == 0)
            *bad_line = number;
    }
    return records;
}
