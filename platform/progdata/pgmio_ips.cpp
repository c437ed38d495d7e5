/*
 * Turns the pin states and user names of a boundary-scan description into text lines and back.
 * Reading goes from the file through a line-by-line parser with three stages (header, device,
 * pins), which works on a copy of the description and hands it over only when the whole text was
 * accepted. Writing formats every cell, so that a pin left out of a file can only mean sample and
 * sustain. Errors found in the text carry their line number, and the file functions put the path
 * in front.
 */
#include "pgmio_ips.h"

#include "filepaths.h"
#include "pgm_jtag_bsr.h"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

namespace
{
const char HEADER[] = "ZENTREL_IPS";
const char VERSION[] = "1";

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for non-ASCII letters.
bool same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i]))
            return false;
    return true;
}

// Text of blanks only gives an empty string. Past that test a character to keep exists, so
// find_last_not_of cannot fail.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits a line (comment removed) into its first words and the rest.
std::vector<std::string> words_of(const std::string& line, size_t n_words, std::string& rest)
{
    // With n_words 3, "PIN IO3 1 reset n # low" gives the words PIN, IO3 and 1, and the rest
    // "reset n". A line with fewer words leaves rest empty, since the caller passes it in empty.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    std::string word;
    while (words.size() < n_words && in >> word)
        words.push_back(word);
    std::getline(in, rest);
    // A carriage return ends the line, as it does when the file is written.
    rest = trimmed(rest.substr(0, rest.find('\r')));
    return words;
}

// Returns false so that a caller can set the text and leave in one statement.
bool fail(std::string& error, int line, const std::string& text)
{
    error = "line " + std::to_string(line) + ": " + text;
    return false;
}
}  // namespace

bool PGMIO_IPS::parse(const std::string& text, const std::string& device_name, PGM_JTAG_BSR& bsr, std::string& error)
{
    // All changes go to this copy; a refused file leaves bsr as it was. The cells are first put to
    // the state of a pin the file does not name, so nothing of the earlier description shows
    // through.
    PGM_JTAG_BSR result = bsr;
    for (unsigned c = 0; c < result.n_bsr_cells(); ++c)
    {
        result.set_user_name(c, "");
        result.set_bsr_setting(c, PGM_JTAG_BSR::SAMPLE_AND_SUSTAIN);
    }
    // Indexed by cell, so the same pin written in two spellings that find_pin takes for one cell
    // is still caught as a repeat.
    std::vector<bool> named(result.n_bsr_cells(), false);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    enum { WANT_HEADER, WANT_DEVICE, PINS } stage = WANT_HEADER;
    while (std::getline(in, line))
    {
        ++number;
        std::string rest;
        const std::vector<std::string> w = words_of(line, 3, rest);
        if (w.empty())
            continue;
        if (stage == WANT_HEADER)
        {
            if (w.size() != 2 || w[0] != HEADER || w[1] != VERSION || !rest.empty())
                return fail(error, number, "not an I/O pin-state file (expected \"ZENTREL_IPS 1\")");
            stage = WANT_DEVICE;
        }
        else if (stage == WANT_DEVICE)
        {
            if (w.size() != 2 || w[0] != "DEVICE" || !rest.empty())
                return fail(error, number, "expected DEVICE <device name>");
            if (!same_name(w[1], device_name))
                return fail(error, number, "the file is for device " + w[1] + ", not " + device_name);
            stage = PINS;
        }
        else
        {
            if (w.size() != 3 || w[0] != "PIN")
                return fail(error, number, "expected PIN <pin name> <state> [user name]");
            const int cell = result.find_pin(w[1]);
            if (cell < 0)
                return fail(error, number, "device " + device_name + " has no pin " + w[1]);
            if (named[cell])
                return fail(error, number, "pin " + w[1] + " is named twice");
            // The order of these tests matters. The record's own character is tried first because
            // a locked pin may take it, and because it can be one, such as 'X', that the error
            // text below does not list as a state. Only then does a locked pin fail, and only an
            // editable one reaches set_bsr_setting.
            if (w[2].size() == 1 && w[2][0] == result.get_record_setting(unsigned(cell)))
                result.restore_record_setting(unsigned(cell));
            else if (!result.get_is_editable(unsigned(cell)))
                return fail(error, number, "pin " + w[1] + " is locked");
            else if (w[2].size() != 1 || !result.set_bsr_setting(unsigned(cell), w[2][0]))
                return fail(error, number, "state " + w[2] + " of pin " + w[1] + " is not 0, 1, Z or S");
            result.set_user_name(unsigned(cell), rest);
            named[cell] = true;
        }
    }
    // The loop can end early in the text, so the stage shows what was still missing. Both lines
    // without any PIN line make a valid file.
    if (stage != PINS)
        return fail(error, number, stage == WANT_HEADER ? "the file is empty" : "the DEVICE line is missing");
    bsr = result;
    return true;
}

std::string PGMIO_IPS::format(const std::string& device_name, const PGM_JTAG_BSR& bsr)
{
    std::string text = std::string("# I/O pin states for in-system programming\n") + HEADER + " " + VERSION +
                       "\nDEVICE " + device_name + "\n";
    // Cells are written without regard to lock or state, so locked pins appear with the state they
    // have, which parse() accepts when it is their record's.
    for (unsigned c = 0; c < bsr.n_bsr_cells(); ++c)
    {
        text += "PIN " + bsr.get_pin_name(c) + " " + bsr.get_bsr_setting(c);
        // A name is one line, and '#' would start a comment.
        std::string name = bsr.get_user_name(c).substr(0, bsr.get_user_name(c).find_first_of("#\r\n"));
        name = trimmed(name);
        text += name.empty() ? "\n" : " " + name + "\n";
    }
    return text;
}

bool PGMIO_IPS::read_ips_file(const std::string& path, const std::string& device_name, PGM_JTAG_BSR& bsr,
                              std::string& error)
{
    // The file-path layer's reader takes a regular file only: a pipe would
    // block the open, a device never end.
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, MAX_FILE_BYTES, text, refused))
        return error = path + (refused.fault == FIO_READ_FAULT::SIZE ? ": larger than an I/O pin-state file can be"
                                                                      : ": cannot be read"),
               false;
    if (!parse(text, device_name, bsr, error))
        return error = path + ": " + error, false;
    return true;
}

bool PGMIO_IPS::write_ips_file(const std::string& path, const std::string& device_name, const PGM_JTAG_BSR& bsr,
                               std::string& error)
{
    // A pin-state file replaces a file or nothing: a pipe would block the
    // open until someone reads it, a device would take the states away.
    std::error_code status;
    // A path that does not exist passes, as a new file will be made there.
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status))
        return error = path + ": cannot be written", false;
    FIO_REPLACING_FILE file(path);
    // The old file is replaced by commit(), which is reached only after the whole text was
    // written.
    if (file.out() == nullptr || !file.write(format(device_name, bsr)) || !file.commit())
        return error = path + ": cannot be written", false;
    return true;
}
