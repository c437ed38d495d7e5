// Where boards come from and where their state goes.
//
// The hardware list is the text of the environment variable
// ZENTREL_SIM_BOARDS, else of the setting of the same name (the caller reads
// the settings and passes the value), else "sample": entries separated by
// ':' , each the name of a built-in board (the board files of sim/boards,
// compiled in) or the path of a board file.
//
// State root: ZENTREL_SIM_STATE, else $XDG_STATE_HOME/zentrel/sim (when
// absolute), else ~/.local/state/zentrel/sim; each board keeps its state in
// a folder of its name below it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class SIM_BOARD;

struct SIM_BOARD_SOURCE
{
    std::string entry;         // as the list names it
    std::string text;          // the board file's text
    std::string default_name;  // the board's name when the file gives none
};

class SIM_BOARD_LIST
{
public:
    static std::string list_text(const std::string& setting_value);
    static std::vector<std::string> entries(const std::string& list_text);
    // The board file of one entry; false with error set when there is none.
    static bool source(const std::string& entry, SIM_BOARD_SOURCE& source, std::string& error);
    static std::vector<std::string> builtin_names();
    // The folder of every board's state: ZENTREL_SIM_STATE, else
    // $XDG_STATE_HOME/zentrel/sim (an absolute XDG_STATE_HOME only), else
    // .local/state/zentrel/sim in HOME or, without HOME, in the user's home
    // from the password database. Empty, with error naming the three
    // variables, when the user has no home.
    static std::string state_root(std::string& error);
    // The board of a board file's text, with its state in the state root.
    static std::unique_ptr<SIM_BOARD> load_source(const std::string& text, const std::string& default_name,
                                                  std::string& error);
    // The board of one entry, with its state in the state root.
    static std::unique_ptr<SIM_BOARD> load(const std::string& entry, std::string& error);
    // The board of that name in the list, else the built-in board or board
    // file `wanted` names; with an empty name, the list's first board.
    static std::unique_ptr<SIM_BOARD> find(const std::string& wanted, const std::string& list_text,
                                           std::string& error);
    // False, with error naming both entries, when two entries of the list
    // give boards of one name: they would share one state, so programming
    // one would change what the other holds. Entries that give no board are
    // passed over here.
    static bool one_of_each(const std::string& list_text, std::string& error);
    // The refusal of two entries giving boards of one name, naming both.
    static std::string two_boards_text(const std::string& board, const std::string& earlier,
                                       const std::string& later);
};
