/*
 * Turns the hardware list into boards. A list text is split into entries, an entry is resolved to
 * a board file's text, and that text goes to SIM_BOARD::load together with the folder for the
 * state. Nothing is kept between calls: the environment and the board files are read anew each
 * time. Failure shows as false, null or an empty string, with the reason in the error argument.
 * find checks the list for two boards of one name before it searches, so such a list yields no
 * board even when another one is wanted.
 */
#include "sim_board_list.h"

#include "sim_board.h"
#include "sim_builtin_boards.h"

#include "filepaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// A board file describes a few devices and cables: far below these.
constexpr uint64_t MAX_BOARD_FILE_BYTES = 16u << 20;
constexpr size_t MAX_BOARD_LINE = 64u << 10;

// An unset variable and one set to nothing both give "", so callers move on to their next choice
// in either case.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string SIM_BOARD_LIST::list_text(const std::string& setting_value)
{
    std::string text = environment("ZENTREL_SIM_BOARDS");
    if (text.empty())
        text = setting_value;
    return text.empty() ? "sample" : text;
}

std::vector<std::string> SIM_BOARD_LIST::entries(const std::string& list_text)
{
    std::vector<std::string> entries;
    std::stringstream stream(list_text);
    std::string entry;
    // " a: :b " gives "a" and "b": a blank piece has no first character to find and is dropped. As
    // ':' always splits, a path that contains one cannot be an entry.
    while (std::getline(stream, entry, ':'))
    {
        size_t first = entry.find_first_not_of(" \t");
        size_t last = entry.find_last_not_of(" \t");
        if (first != std::string::npos)
            entries.push_back(entry.substr(first, last - first + 1));
    }
    return entries;
}

bool SIM_BOARD_LIST::source(const std::string& entry, SIM_BOARD_SOURCE& source, std::string& error)
{
    source.entry = entry;
    // Built-in names are compared before the disk is looked at, so a file called "sample" in the
    // working folder is reached only by a path such as "./sample".
    for (size_t i = 0; i < sim_builtin_board_count; ++i)
        if (entry == sim_builtin_boards[i].name)
        {
            source.text = sim_builtin_boards[i].text;
            source.default_name = entry;
            return true;
        }
    std::string text;
    FIO_READ_ERROR refused;
    const auto take = [&text](const std::string& line, unsigned) {
        text.append(line).push_back('\n');
        return true;
    };
    if (!fio_read_lines(entry, {.max_bytes = MAX_BOARD_FILE_BYTES, .max_line = MAX_BOARD_LINE}, take, refused))
    {
        std::error_code ignored;
        // Only a file that is not there gets the text about built-in boards, since the entry may
        // be a mistyped board name. One that exists but was refused, say for its size, keeps the
        // reader's own message. The error code argument keeps exists from throwing.
        const bool missing = refused.fault == FIO_READ_FAULT::OPEN && !std::filesystem::exists(entry, ignored);
        error = missing ? "no built-in board and no board file \"" + entry + "\"" : refused.message;
        return false;
    }
    // What the run does never writes over the board it describes (an
    // examined flash, a dump, a port file given a link to it).
    fio_keep_unwritten(entry);
    source.text = std::move(text);
    // "boards/lab.json" gives the default name "lab".
    source.default_name = std::filesystem::path(entry).stem().string();
    return true;
}

std::vector<std::string> SIM_BOARD_LIST::builtin_names()
{
    std::vector<std::string> names;
    for (size_t i = 0; i < sim_builtin_board_count; ++i)
        names.push_back(sim_builtin_boards[i].name);
    return names;
}

std::string SIM_BOARD_LIST::state_root(std::string& error)
{
    std::string root = environment("ZENTREL_SIM_STATE");
    // This folder is taken as it stands: no "/zentrel/sim" is added and a relative path is
    // accepted, unlike with XDG_STATE_HOME.
    if (!root.empty())
        return root;
    // A relative XDG_STATE_HOME is no place of the user's, only of the
    // working folder: it is passed over, as the base-directory rules ask.
    std::string state_home = environment("XDG_STATE_HOME");
    if (!state_home.empty() && state_home[0] != '/')
        state_home.clear();
    if (state_home.empty())
    {
        // A run from cron or a service may have no HOME: the user's home is
        // still theirs, never a folder that all users share.
        std::string home = environment("HOME");
        if (home.empty())
        {
            // The record lies in storage that a later getpwuid call may overwrite, so the folder
            // is copied into a string at once.
            const struct passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? user->pw_dir : "";
        }
        // A home of "/" counts as none; the state would otherwise go to the top of the file
        // system.
        if (home.empty() || home == "/")
        {
            error = "no folder for the boards' state: set ZENTREL_SIM_STATE, XDG_STATE_HOME or HOME";
            return std::string();
        }
        state_home = home + "/.local/state";
    }
    return state_home + "/zentrel/sim";
}

std::unique_ptr<SIM_BOARD> SIM_BOARD_LIST::load_source(const std::string& text, const std::string& default_name,
                                                       std::string& error)
{
    const std::string root = state_root(error);
    // Without a state root the text is not even parsed, and the error is the one state_root has
    // set.
    return root.empty() ? nullptr : SIM_BOARD::load(text, default_name, root, error);
}

std::unique_ptr<SIM_BOARD> SIM_BOARD_LIST::load(const std::string& entry, std::string& error)
{
    SIM_BOARD_SOURCE board_source;
    if (!source(entry, board_source, error))
        return nullptr;
    return load_source(board_source.text, board_source.default_name, error);
}

std::unique_ptr<SIM_BOARD> SIM_BOARD_LIST::find(const std::string& wanted, const std::string& list_text,
                                                std::string& error)
{
    // This check loads the entries and drops the boards again; the loop below loads them anew.
    if (!one_of_each(list_text, error))
        return nullptr;
    std::string unread;  // the entries that gave no board, with the reason
    for (const std::string& entry : entries(list_text))
    {
        std::string why;
        std::unique_ptr<SIM_BOARD> board = load(entry, why);
        if (board && (wanted.empty() || board->name() == wanted))
            return board;
        // The text opens a bracket that is closed only where it is used: two failures give "
        // (first; second", and the error below adds ")".
        if (!board)
            unread += (unread.empty() ? " (" : "; ") + why;
    }
    if (wanted.empty())
    {
        error = "the hardware list holds no board" + (unread.empty() ? "" : unread + ")");
        return nullptr;
    }
    // No entry gave this name, so it is tried as an entry itself. The reasons gathered above are
    // dropped; the error is that of this last load.
    return load(wanted, error);
}

bool SIM_BOARD_LIST::one_of_each(const std::string& list_text, std::string& error)
{
    std::map<std::string, std::string> entry_of_board;
    for (const std::string& entry : entries(list_text))
    {
        std::string ignored;
        const std::unique_ptr<SIM_BOARD> board = load(entry, ignored);
        if (!board)
            continue;
        // emplace leaves an existing record alone, so on a repeated name `earlier` points at the
        // entry that came first. Listing one entry twice, as in "sample:sample", is refused as
        // well.
        const auto [earlier, first] = entry_of_board.emplace(board->name(), entry);
        if (first)
            continue;
        error = two_boards_text(board->name(), earlier->second, entry);
        return false;
    }
    return true;
}

std::string SIM_BOARD_LIST::two_boards_text(const std::string& board, const std::string& earlier,
                                            const std::string& later)
{
    return "the hardware list holds two boards named " + board + ", \"" + earlier + "\" and \"" + later +
           "\", which would share one state: rename the board and its cable in one";
}
