/*
 * Keeps a text list of flash records, one to a line, beside the per-user settings. parse() turns
 * text into records, and line_of() turns a record back into a line that parse_record() takes.
 * Adding and removing read the whole list through file_text(), change the text and hand it to
 * replace_file(), so a list that is there but unreadable stops the change before anything is
 * written. Nothing is cached: each call reads the file afresh.
 */
#include "pgm_user_flash.h"

#include "filepaths.h"
#include "settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

bool parse_number(const std::string& word, uint32_t& value)
{
    // strtoull takes a sign and negates modulo 2^64, so a signed word could come out as a number
    // in range.
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    // strtoull sets errno on overflow but does not clear it, so a stale error would refuse a good
    // word.
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(word.c_str(), &end, 0);
    // The end check refuses "12x", and "x" too, where nothing was converted.
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull)
        return false;
    value = uint32_t(parsed);
    return true;
}

// One flash from the words of a line; false when they are not one.
bool parse_record(std::istringstream& words, PGM_USER_FLASH_RECORD& record)
{
    uint32_t set = 0;
    // The order here is the column order of a line and must match line_of(). The set number goes
    // to a local because the record keeps only a flag.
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
    // A tenth word makes the line bad. The extended id, unlike the other two, may use all 32 bits.
    std::string extra;
    if (words >> extra || (set != 1 && set != 2) || record.manufacturer > 0xFFFF || record.device > 0xFFFF)
        return false;
    record.algorithm_1_3 = set == 1;
    return true;
}

// A list of flashes of one's own holds a few lines.
constexpr uint64_t MAX_LIST_BYTES = uint64_t(1) << 20;

// The list's text, empty without one; false when a list is there but
// cannot be read (a folder, far too large), so that no change is written
// over it.
bool file_text(const std::string& path, std::string& text)
{
    FIO_READ_ERROR refused;
    if (fio_read_file(path, MAX_LIST_BYTES, text, refused))
        return true;
    text.clear();
    std::error_code missing;
    // Only a path with no entry counts as an empty list. symlink_status does not follow links, so
    // a link that leads nowhere is an entry and gives false.
    return std::filesystem::symlink_status(path, missing).type() == std::filesystem::file_type::not_found;
}

bool replace_file(const std::string& path, const std::string& text)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    FIO_REPLACING_FILE file(path);
    return file.out() && file.write(text) && file.commit();
}

// With ids 0x89, 0x17, 0, the 1/3 set and times 10 20 0 0, a flash F becomes "F 0x89 0x17 0 1 10
// 20 0 0"; showbase puts no prefix on a zero.
std::string line_of(const PGM_USER_FLASH_RECORD& flash)
{
    std::ostringstream line;
    line << flash.name << std::hex << std::showbase << ' ' << flash.manufacturer << ' ' << flash.device << ' '
         << flash.extended_id << std::dec << ' ' << (flash.algorithm_1_3 ? 1 : 2) << ' ' << flash.typ_word_us << ' '
         << flash.max_word_us << ' ' << flash.typ_buffer_us << ' ' << flash.max_buffer_us << '\n';
    return line.str();
}

}  // namespace

bool PGM_USER_FLASH::add_user_defined_flash(const PGM_USER_FLASH_RECORD& flash)
{
    // White space in a name would shift the columns and '#' would cut the line, so parse() could
    // not read the flash back.
    if (flash.name.empty() || flash.name.size() >= 256 ||
        flash.name.find_first_of(" \t\r\n\v\f#") != std::string::npos || flash.manufacturer > 0xFFFF ||
        flash.device > 0xFFFF)
        return false;
    std::string text;
    if (!file_text(path(), text))
        return false;
    // Without this the new flash would run on from an unfinished last line.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return replace_file(path(), text + line_of(flash));
}

bool PGM_USER_FLASH::remove_user_defined_flash(uint32_t manufacturer, uint32_t device, uint32_t extended_id)
{
    std::string text;
    if (!file_text(path(), text))
        return false;
    std::istringstream lines(text);
    std::string kept, line;
    bool removed = false;
    while (std::getline(lines, line))
    {
        // Each line is parsed alone: comments, blank and bad lines give no record and are
        // therefore kept.
        const std::vector<PGM_USER_FLASH_RECORD> flash = parse(line);
        if (!removed && flash.size() == 1 && flash[0].manufacturer == manufacturer && flash[0].device == device &&
            flash[0].extended_id == extended_id)
        {
            removed = true;
            continue;
        }
        kept += line + '\n';
    }
    // Without a match the file is not rewritten.
    return removed && replace_file(path(), kept);
}

std::string PGM_USER_FLASH::path()
{
    return (std::filesystem::path(cfg_get_user_ini_file_path()).parent_path() / "user_flashes.txt").string();
}

std::vector<PGM_USER_FLASH_RECORD> PGM_USER_FLASH::get_user_defined_flash(unsigned* bad_line)
{
    if (bad_line != nullptr)
        *bad_line = 0;
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path(), MAX_LIST_BYTES, text, refused))
        return {};
    return parse(text, bad_line);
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
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        if (!line.empty() && line.back() == '\r')  // a list edited on Windows
            line.pop_back();
        std::istringstream words(line);
        std::string first;
        // Blank and comment lines are no error, yet they count in the line number.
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
