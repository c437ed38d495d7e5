// The rig's slot supplies through the outside power-control unit: a small
// Python script that reaches the unit over ssh and telnet, run until the
// unit's captured report confirms the request; the Perl driver of the same
// script; the whole board's power cycle through the remote-update scripts.
//
// The endpoints, users and folders are site settings with defaults; the two
// passwords are settings with no default. A password is never written into
// a script, a log or a command: the script reads it from its standard input.
// Every text a script hands to the remote shell is checked first: a text
// that holds a quote, a backslash, a '$', a backquote or a line break is
// refused (the call gives false and runs nothing), and the report path goes
// to the shell in double quotes, so a blank in the folder stays in the path.
//
// The default folders lie under /tmp, where anyone may create files. So a
// script is written only into a folder that belongs to the user (or root)
// and that nobody else may write to, and never through a link; a
// remote-update script is run only when it and its folder are such, so
// nobody else's script runs under the user's name.
#include "pgmd_pltv_engine.h"

#include "pgmd_common_msgs.h"
#include "pgmd_engine_assert.h"
#include "pgmd_pltv_generator.h"
#include "settings.h"
#include "threads.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const script_on = "powercntl_on.py";
const char* const script_off = "powercntl_off.py";
const char* const report_name = "debug.txt";
const unsigned rerun_limit = 10;

// Characters no script text may hold: each would end a Python or Perl
// literal, or let the remote shell read the text as something else.
bool script_safe(const std::string& text)
{
    return text.find_first_of("'\"\\$`@\n\r") == std::string::npos;
}

// A word the remote shell and pexpect's own splitting take as it is, and
// that ssh or telnet cannot read as an option.
bool plain_word(const std::string& text)
{
    if (text.empty() || text[0] == '-')
        return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && std::string("._-:/+,=%").find(char(c)) == std::string::npos)
            return false;
    return true;
}

std::string folder_setting(const char* name, const char* default_folder)
{
    std::string folder = cfg_get_trusted_value(name, default_folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string power_user() { return cfg_get_trusted_value("PGMD_PLTV_POWER_USER", "pltv"); }
std::string power_host() { return cfg_get_trusted_value("PGMD_PLTV_POWER_HOST", "vantor-host"); }
std::string power_unit() { return cfg_get_value("PGMD_PLTV_POWER_UNIT", "vantor"); }
std::string script_user() { return cfg_get_trusted_value("PGMD_PLTV_SCRIPT_USER", "pltv"); }
std::string script_host() { return cfg_get_trusted_value("PGMD_PLTV_SCRIPT_HOST", "pltv-script-host"); }
std::string python_src() { return cfg_get_trusted_value("PGMD_PLTV_PYTHON_SRC", "/usr/bin/python"); }

std::string switch_on_command(const std::string voltage[4])
{
    return "powercntl 1 " + voltage[0] + " 2 3.3 3 " + voltage[1] + " 4 " + voltage[2] + " 5 1.2 6 " + voltage[3] +
           " 7 5";
}

// A voltage text of the switch-on command: digits and one point.
bool voltage_text(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
           text.find('.') == text.rfind('.');
}

// Runs a script with the interpreter, the password on its standard input.
int run_python(const std::string& script, const std::string& password)
{
    THR_PROCESS_OPTIONS options;
    options.send_input = true;
    options.input = password + "\n";
    THR_PROCESS_RESULT result;
    thr_run_process({"python", script}, options, result);
    return result.status;
}

// Removes the script and the report on every path out of powercntl_vantor.
struct SCRIPT_FILES
{
    PGMD_PLTV_GENERATOR& generator;
    std::string script;
    std::string report;
    ~SCRIPT_FILES()
    {
        generator.remove_file(script);
        generator.remove_file(report);
    }
};

// Owned by the user or root and writable by nobody else; links are not
// followed, so the check is of the entry itself.
bool private_entry(const std::string& path, bool folder)
{
    struct stat record;
    if (::lstat(path.c_str(), &record) != 0)
        return false;
    const bool kind = folder ? S_ISDIR(record.st_mode) : S_ISREG(record.st_mode);
    return kind && (record.st_uid == ::geteuid() || record.st_uid == 0) &&
           (record.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A new file in a private folder, never through a link; null otherwise.
FILE* create_private_file(const std::string& path)
{
    if (!private_entry(folder_of(path), true))
        return nullptr;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    struct stat record;
    FILE* output = ::fstat(descriptor, &record) == 0 && S_ISREG(record.st_mode) ? ::fdopen(descriptor, "w") : nullptr;
    if (output == nullptr)
        ::close(descriptor);
    return output;
}

// False, with the file named, when it cannot be written.
bool write_lines(const std::string& path, const std::vector<std::string>& lines)
{
    FILE* output = create_private_file(path);
    bool written = output != nullptr;
    for (size_t k = 0; written && k < lines.size(); ++k)
        written = std::fprintf(output, "%s\n", lines[k].c_str()) >= 0;
    if (output != nullptr && std::fclose(output) != 0)
        written = false;
    if (!written)
        PGMD_PLTV_ENGINE::post_into(MSG_PGMD_COMMON::E::FILE_IO_ERROR(path), nullptr);
    return written;
}

}  // namespace

std::string PGMD_PLTV_ENGINE::script_folder()
{
    return folder_setting("PGMD_PLTV_SCRIPT_FOLDER", "/tmp/pellam_trelvin/");
}

std::string PGMD_PLTV_ENGINE::remote_update_folder()
{
    return folder_setting("PGMD_PLTV_REMOTE_UPDATE_FOLDER", "/tmp/pellam_trelvin/remote_update/");
}

bool PGMD_PLTV_ENGINE::power_script_texts_safe(const std::string voltage[4], bool on)
{
    const std::string report = script_folder() + report_name;
    if (!script_safe(report) || !plain_word(power_user()) || !plain_word(power_host()) || !plain_word(power_unit()))
        return false;
    for (unsigned k = 0; on && k < 4; ++k)
        if (!voltage_text(voltage[k]))
            return false;
    return true;
}

bool PGMD_PLTV_ENGINE::powercntl_vantor(bool on, std::vector<std::string>* list, const std::string& voltage0,
                                        const std::string& voltage1, const std::string& voltage2,
                                        const std::string& voltage3)
{
    const std::string voltage[4] = {voltage0, voltage1, voltage2, voltage3};
    if (!power_script_texts_safe(voltage, on))
        return false;
    const std::string folder = script_folder();
    if (!private_entry(folder_of(folder + report_name), true))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_STRING("The power script folder " + folder +
                                                  " does not exist or others may write to it"),
                  list);
        return false;
    }
    PGMD_PLTV_GENERATOR generator;
    SCRIPT_FILES files{generator, folder + (on ? script_on : script_off), folder + report_name};
    generator.remove_file(files.report);
    if (!create_powercntl_python(files.script, files.report, on, voltage0, voltage1, voltage2, voltage3, list))
        return false;

    const std::string password = cfg_get_value("PGMD_PLTV_POWER_PASSWORD");
    if (run_python(files.script, password) != 0)
        return false;
    for (unsigned rerun = 0;;)
    {
        const unsigned count = generator.get_file_line(files.report);
        if (count > 0)
        {
            std::unique_ptr<std::string[]> data(generator.get_file_data(files.report, count));
            PGMD_ENGINE_ASSERT(data != nullptr, "data != NULL");
            if (double_confirm_powercntl_vantor(on, data.get(), count))
                return true;
        }
        const bool ran = run_python(files.script, password) == 0;
        ++rerun;
        // No check confirmed the request: the supplies are in an unknown
        // state, whatever the last run's status.
        if (!ran || rerun >= rerun_limit)
            return false;
    }
}

bool PGMD_PLTV_ENGINE::create_powercntl_python(FIO_PATH script, std::string output, bool on,
                                               const std::string& voltage0, const std::string& voltage1,
                                               const std::string& voltage2, const std::string& voltage3,
                                               std::vector<std::string>* list)
{
    const std::string voltage[4] = {voltage0, voltage1, voltage2, voltage3};
    PGMD_ENGINE_ASSERT(script_safe(output) && power_script_texts_safe(voltage, on), "power_script_texts_safe");
    std::string command = "powercntl off";
    if (on)
    {
        command = switch_on_command(voltage);
        if (list)
            list->push_back(command);
    }
    return write_lines(script.fullpath(),
                {"import pexpect",
                 "import sys",
                 "PROMPT = \"\\$|\\%|\\>\"",
                 "p=pexpect.spawn('ssh " + power_user() + "@" + power_host() + "')",
                 "i=p.expect(['assword', PROMPT])",
                 "if i==0:",
                 "   i=p.sendline(sys.stdin.readline().rstrip('\\n'))",
                 "   p.expect(PROMPT)",
                 "else:",
                 "   print(\"Do not need password\")",
                 "p.sendline('telnet " + power_unit() + " > \"" + output + "\"')",
                 "p.expect(PROMPT)",
                 "p.sendline('source /etc/profile')",
                 "p.sendline('" + command + "')",
                 "p.sendline('powercntl')",
                 "p.sendline('exit')",
                 "p.expect(pexpect.EOF)",
                 "p.close()"});
}

bool PGMD_PLTV_ENGINE::double_confirm_powercntl_vantor(bool on, const std::string* data, unsigned count)
{
    if (count == 0)
        return false;
    PGMD_ENGINE_ASSERT(data != nullptr, "data != NULL");
    unsigned rail = 1;
    bool common_off = false;
    for (unsigned i = 0; i < count && rail <= 7; ++i)
    {
        const std::string label = "Rail: " + std::to_string(rail);
        if (data[i].compare(0, label.size(), label) != 0)
            continue;
        const bool off = data[i].find("OFF") != std::string::npos;
        if (rail == 1)
            common_off = off;
        else if (off != common_off)
            return false;
        ++rail;
    }
    if (rail <= 6)
        return false;
    // Confirmed when the unit shows every rail in the requested state.
    return common_off != on;
}

void PGMD_PLTV_ENGINE::create_powercntl_perl(FIO_PATH script, bool on)
{
    const std::string target = script_folder() + (on ? script_on : script_off);
    PGMD_ENGINE_ASSERT(script_safe(target) && plain_word(python_src()) && plain_word(script_host()) &&
                           plain_word(script_user()),
                       "script_safe");
    write_lines(script.fullpath(),
                {"use Net::Telnet ();",
                 "$t = new Net::Telnet (Timeout => 600, Prompt => '/bash-3.2\\$ $/');",
                 "$t->open(\"" + script_host() + "\");",
                 "$t->login(\"" + script_user() + "\", do { my $password = <STDIN>; chomp $password; $password });",
                 "$t->cmd(\"" + python_src() + " '" + target + "'\");",
                 "$t->close;"});
}

bool PGMD_PLTV_ENGINE::powercycle_pellam(bool separate, bool repeat)
{
    const std::string folder = remote_update_folder();
    auto run = [&folder](const char* name, unsigned times) {
        const std::string script = folder + name;
        if (!private_entry(folder_of(script), true) || !private_entry(script, false))
            return false;
        for (unsigned k = 0; k < times; ++k)
            if (thr_run(std::vector<std::string>{"python", script}) != 0)
                return false;
        return true;
    };
    if (!separate)
        return run("powercycle.py", 2);
    if (!run("power_off.py", repeat ? 3 : 2))
        return false;
    if (repeat)
        thr_sleep(3);
    return run("power_on.py", repeat ? 3 : 2);
}
