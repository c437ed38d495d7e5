// Settings service: named settings from an INI-style file and numbered
// per-user settings that can be written back.
//
// Named settings come from the file named by the environment variable
// ZENTREL_INI, else "zentrel.ini" in the working folder, else nowhere (every
// call site's default holds). A working-folder file in use is said once on
// standard error, naming it (once for a program and the programs it starts:
// ZENTREL_INI_SAID marks it). Lines are "name = value"; "[section]" headers,
// blank lines and lines starting with ';' or '#' are skipped; names compare
// without regard to case. Values set in the process (cfg_set_value) stand
// above the file, and test overrides above both.
//
// Numbered per-user settings live in $XDG_CONFIG_HOME/zentrel/user.ini (or
// ~/.config/zentrel/user.ini) as "number=value" lines; cfg_write_user_ini_file
// replaces that file atomically, so a crash leaves the old or the new file
// (a link stays a link: the file it names is replaced). A per-user file that
// is there but cannot be read (a FIFO, a folder, too large) is said once on
// standard error as the one ZENTREL_INI names; no value is taken from it and
// nothing is ever written over it: each value set that a write cannot store
// (for that or any other cause) is said once, naming the file and the setting.
//
// Booleans read "1", "on", "true", "yes" as on and "0", "off", "false", "no"
// as off (any case); integers read decimal or "0x" hexadecimal. A value that
// does not read as its type gives the call's default, said once on standard
// error; so is a file ZENTREL_INI names that cannot be read.
//
// All functions are safe to call from several threads.
#pragma once

#include <string>

bool cfg_is_on(const std::string& name, bool default_value = false);
int cfg_get_int_value(const std::string& name, int default_value = 0);
std::string cfg_get_value(const std::string& name, const std::string& default_value = std::string());

// For a setting that changes what listens or what runs (a listen address, a
// program or interpreter to start, the boards to simulate): taken from a test
// override, the process (the command line), the environment variable of the
// same name or the file ZENTREL_INI names, never from a zentrel.ini that is
// merely in the working folder, which an unpacked project may bring. Such a
// value passed over is said once on standard error.
std::string cfg_get_trusted_value(const std::string& name, const std::string& default_value = std::string());

// Sets a named setting for the rest of this process (the file is not changed).
void cfg_set_value(const std::string& name, const std::string& value);
// Notice from the command-line framework that "ini" arguments were applied.
void cfg_zexe_ini_applied();
bool cfg_zexe_ini_was_applied();
// Reads the settings file again; false when a named file cannot be read.
bool cfg_read_ini_file();
// The settings file in use, empty when there is none.
std::string cfg_get_ini_file_path();

bool cfg_user_ini_is_on(int number, bool default_value = false);
int cfg_get_user_ini_int_value(int number, int default_value = 0);
std::string cfg_get_user_ini_value(int number, const std::string& default_value = std::string());
void cfg_set_user_ini_int_value(int number, int value);
void cfg_set_user_ini_value(int number, const std::string& value);
void cfg_set_user_ini_on(int number);
void cfg_set_user_ini_off(int number);
// Writes the per-user settings back; false (and the old file kept) on failure,
// which names each setting not stored once a run.
bool cfg_write_user_ini_file();
// Reads the per-user settings file again, dropping unwritten changes.
void cfg_read_user_ini_file();
std::string cfg_get_user_ini_file_path();

// Test hook: while an object lives, the settings it sets read as given,
// whatever the file or the process says. Restores the earlier state when it
// goes away.
class CFG_TEST_OVERRIDE
{
public:
    CFG_TEST_OVERRIDE();
    ~CFG_TEST_OVERRIDE();
    CFG_TEST_OVERRIDE(const CFG_TEST_OVERRIDE&) = delete;
    CFG_TEST_OVERRIDE& operator=(const CFG_TEST_OVERRIDE&) = delete;

    void set(const std::string& name, const std::string& value);
    void remove(const std::string& name);

private:
    unsigned m_id;
};

// Test hook: the next cfg_write_user_ini_file stops after writing its
// new file, before the rename, and fails (the new file is removed).
void cfg_test_fail_next_user_ini_rename();
