// The terminal's settings, read from its command line, and the two texts
// made from them: the help and the effective command line.
#pragma once

#include <string>
#include <vector>

struct TOVA2_TERMINAL_SETTINGS
{
    const char* program = "tova2-terminal";  // the name messages begin with
    bool verbose = true;
    bool terminal_only = true;
    bool flush = false;
    const char* pid_file = nullptr;
    const char* signal_target = nullptr;
    int wait_seconds = 0;
    bool quit_on_ctrl_d = true;
    long quit_after = 0;
    std::string dump_letters;
    bool dump[256] = {};
    bool gmon = false;
    bool show_version = false;
    bool show_help = false;
    int connection_kind = 0;  // 0: the JTAG UART of a hardware target
    bool persistent = false;
    std::string cable;
    int device = -1;
    int instance = -1;
    std::vector<std::string> target_args;
    bool command_line_error = false;

    bool dumping(char letter) const { return dump[static_cast<unsigned char>(letter)]; }
};

// Fills the settings from the command line; the parser's and the options'
// messages go to the standard error stream and mark the line as bad.
void tova2_terminal_parse_options(int argc, char** argv, TOVA2_TERMINAL_SETTINGS& settings);
// The dump flags from the letters.
void tova2_terminal_set_dump_flags(TOVA2_TERMINAL_SETTINGS& settings);
void tova2_terminal_show_help(const TOVA2_TERMINAL_SETTINGS& settings);
void tova2_terminal_show_effective_command_line(const char* program, const TOVA2_TERMINAL_SETTINGS& settings);
