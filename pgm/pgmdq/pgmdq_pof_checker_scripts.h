// The cross-checker's generated scripts (internal to the module): the
// literals of their languages, the shell words of the command lines a
// login script sends, and the login script itself.
#pragma once

#include <string>
#include <vector>

// A single-quoted Perl literal: only the quote and the backslash are special;
// a control character is joined on as a double-quoted escape.
std::string pgmdq_perl_literal(const std::string& text);
// A single-quoted Python literal (valid in Python 2 and 3): the quote, the
// backslash and control characters escaped; the word "perl" is written
// with its last letter escaped (unless job_line), so that only a job line
// holds it and the script splitter never deals another line out as one.
std::string pgmdq_python_literal(const std::string& text, bool job_line = false);
// A command line for a remote POSIX shell, each word quoted.
std::string pgmdq_shell_line(const std::vector<std::string>& words);

// The login dialogue with a remote host over ssh: host-key checking on
// against the known-hosts file of the setting PGMDQ_POF_KNOWN_HOSTS (an
// unknown or changed key ends the login before any password is typed), the
// user handed over as "-l" after the options, the password typed from the
// variable PGMDQ_POF_PASSWORD_VARIABLE of the script's environment.
struct PGMDQ_LOGIN_SCRIPT
{
    std::string user;
    std::string host;
    unsigned timeout_s = 0;
    // Lines put between the password branch and the job lines.
    std::vector<std::string> before_jobs;
    // The remote command lines, one sendline each.
    std::vector<std::string> jobs;
    // The text the remote side prints when the work is done.
    std::string completion;
};

extern const char* const PGMDQ_POF_PASSWORD_VARIABLE;

// The script's lines in order.
std::vector<std::string> pgmdq_login_script_lines(const PGMDQ_LOGIN_SCRIPT& script);
// A user name for "-l": letters, digits, ".", "_" and "-", not starting
// with "-".
bool pgmdq_plain_user_name(const std::string& user);
// The known-hosts file that ssh checks the hosts' keys against.
std::string pgmdq_known_hosts_file();
// Writes lines to a file made anew (an earlier one removed first); the
// internal error "output != NULL" when it cannot be created.
void pgmdq_write_script(const std::string& path, const std::vector<std::string>& lines);
