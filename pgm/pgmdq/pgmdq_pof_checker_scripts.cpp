// The cross-checker's generated scripts: literals of Perl and Python, the
// quoted command lines for a remote shell, and the login script that
// drives ssh through pexpect.
//
// The login script checks the remote host's key before anything is typed:
// ssh runs with StrictHostKeyChecking=yes against the known-hosts file of
// the setting PGMDQ_POF_KNOWN_HOSTS, so an unknown or changed key ends the
// login ("Host key verification failed.") and the password is never sent;
// should ssh still ask the host-key question, the script ends instead of
// answering it. The user is a word of its own after "-l", and the password
// comes from the script's environment only. A password the host refuses
// (it asks again) ends the login at once instead of waiting out the
// time-out with the job lines typed at the password prompt.
#include "pgmdq_pof_checker_scripts.h"

#include "pgmdq_internal_error.h"
#include "settings.h"
#include "threads.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
// The word the script splitter deals the job lines out by.
constexpr const char* k_job_word = "perl";

std::string hex_escape(unsigned char c)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", c);
    return text;
}

// ssh reads an option's value as words: a path with a blank or a quote
// keeps together in double quotes.
std::string ssh_option_value(const std::string& value)
{
    if (value.find_first_of(" \t\"'") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value)
        quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

const char* const PGMDQ_POF_PASSWORD_VARIABLE = "PGMDQ_POF_ACCOUNT_PASSWORD";

std::string pgmdq_perl_literal(const std::string& text)
{
    // A control character is joined on in double quotes, so the literal
    // stays on one line of its script.
    std::string literal = "'";
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
        {
            literal += "' . \"" + hex_escape(u) + "\" . '";
            continue;
        }
        if (c == '\'' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + "'";
}

std::string pgmdq_python_literal(const std::string& text, bool job_line)
{
    std::string literal = "'";
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool ends_job_word = !job_line && i >= 3 && text.compare(i - 3, 4, k_job_word) == 0;
        if (c == '\'' || c == '\\')
            literal += std::string("\\") + char(c);
        else if (c < 0x20 || c == 0x7F || ends_job_word)
            literal += hex_escape(c);
        else
            literal += char(c);
    }
    return literal + "'";
}

std::string pgmdq_shell_line(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + thr_quote_argument(word);
    return line;
}

bool pgmdq_plain_user_name(const std::string& user)
{
    if (user.empty() || user[0] == '-')
        return false;
    for (char c : user)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

std::string pgmdq_known_hosts_file()
{
    const char* home = std::getenv("HOME");
    return cfg_get_trusted_value("PGMDQ_POF_KNOWN_HOSTS", std::string(home != nullptr ? home : "") + "/.ssh/known_hosts");
}

std::vector<std::string> pgmdq_login_script_lines(const PGMDQ_LOGIN_SCRIPT& script)
{
    const std::string ssh_arguments =
        "['-o', 'StrictHostKeyChecking=yes', '-o', " +
        pgmdq_python_literal("UserKnownHostsFile=" + ssh_option_value(pgmdq_known_hosts_file())) + ", '-l', " +
        pgmdq_python_literal(script.user) + ", " + pgmdq_python_literal(script.host) + "]";
    std::vector<std::string> lines = {
        "import pexpect",
        "import os",
        "PROMPT = r\"\\$|\\%|\\>\"",
        "YES_NO = \"yes\"",
        "p=pexpect.spawn('ssh', " + ssh_arguments + ", timeout = " + std::to_string(script.timeout_s) + ")",
        "i=p.expect([YES_NO, 'assword', PROMPT])",
        "if i==0:",
        "   print('Host key of the remote host is not known: login ended')",
        "   raise SystemExit(1)",
        "if i==1:",
        "   print('Answering with password')",
        std::string("   i=p.sendline(os.environ['") + PGMDQ_POF_PASSWORD_VARIABLE + "'])",
        "   if p.expect([PROMPT, 'assword']) == 1:",
        "      print('Password refused: login ended')",
        "      raise SystemExit(1)",
        "else:",
        "   print('Do not need password')",
    };
    lines.insert(lines.end(), script.before_jobs.begin(), script.before_jobs.end());
    for (const std::string& job : script.jobs)
        lines.push_back("p.sendline(" + pgmdq_python_literal(job, true) + ")");
    lines.push_back("i=p.expect_exact(" + pgmdq_python_literal(script.completion) + ")");
    lines.push_back("p.sendline('exit')");
    lines.push_back("p.close()");
    return lines;
}

void pgmdq_write_script(const std::string& path, const std::vector<std::string>& lines)
{
    std::remove(path.c_str());
    std::ofstream output(path, std::ios::trunc);
    PGMDQ_CHECK(output.is_open(), "output != NULL", k_source);
    for (const std::string& line : lines)
        output << line << '\n';
}
