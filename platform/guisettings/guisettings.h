// GUI settings: per-user values of the windows by name, grouped in numbered
// sub-keys.
//
// The values live in "gui.ini" in the per-user settings folder (the folder of
// cfg_get_user_ini_file_path: $XDG_CONFIG_HOME/zentrel or ~/.config/zentrel),
// one "[sub-key]" section per sub-key and one "name=value" line per value, so
// any INI reader (Python's configparser among them) reads the same values.
// Booleans are written "true" or "false", numbers in decimal, texts as they
// are (a backslash, a line feed and a carriage return as "\\", "\n", "\r";
// blanks around a text are not kept). Names compare exactly.
//
// get_value hands back the stored text converted to the type of the value it
// is given (the preset): bool ("true", "false", "1", "0", "on", "off", "yes",
// "no", any case), int, unsigned, 64-bit integers; a text that does not read
// as that type comes back as an invalid QVariant (false, 0). Any other
// preset, or none, gets the text as a QString.
//
// set_value writes the whole file at once and atomically (QSaveFile: a new
// file, then a rename), so a crash leaves the old or the new file whole;
// writers of several processes take turns ("gui.ini.lock"), so none loses
// another's values. A
// damaged file (a NUL byte, text that is not UTF-8, a line that is neither a
// section, a value, a comment nor blank) reads as empty, with a warning once
// a run; the next write keeps it aside as "gui.ini.damaged" before it writes
// anew, and writes nothing when it cannot. A file that is there but cannot be
// read (anything but a plain file of at most 4 MiB, such as a pipe, a folder
// or a device, or one that may not be read) reads as empty, with a warning
// once a run, and is never written over: set_value fails, said once a run
// for each name.
//
// All functions are safe to call from several threads.
#pragma once

#include <QVariant>

#include <string>

class CFGQ_REGISTRY_KEY
{
public:
    // The programmer window's sub-key, shared by the windows that read its values.
    static constexpr int SUB_KEY = 30;

    explicit CFGQ_REGISTRY_KEY(int sub_key = SUB_KEY);

    // True and the stored value (converted as above); false, and the value
    // left as it was, when the name has none.
    bool get_value(const char* name, QVariant* value) const;
    // Stores and writes at once; false (with a warning, the file unchanged)
    // for a name or value that cannot be stored (no value, a list, a text
    // with a NUL character) or a file that cannot be read or written.
    bool set_value(const char* name, const QVariant& value);

    int get_sub_key() const;

private:
    int m_sub_key;
};

// The file the values live in.
std::string cfgq_get_gui_ini_file_path();

// Test hook: the next write stops after writing its new file, before the
// rename, as if the process died there, and fails.
void cfgq_test_fail_next_rename();

// Value names (our own texts).
constexpr char CFGQ_PGMWQ_VJI_PID[] = "PGMWQ_VJI_PID";
constexpr char CFGQ_PGMWQ_VIEW_INT[] = "PGMWQ_VIEW";
constexpr char CFGQ_PGMWQ_TCK_FREQ_STR[] = "PGMWQ_TCK_FREQ";
constexpr char CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR[] = "PGMWQ_MSG_BOX_WHEN_DONE";
constexpr char CFGQ_PGMWQ_CHECKSUM_WITHOUT_USERCODE_STR[] = "PGMWQ_CHECKSUM_WITHOUT_USERCODE";
constexpr char CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR[] = "PGMWQ_INITIATE_CONFIGURATION";
constexpr char CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR[] = "PGMWQ_BACKGROUND_PROGRAMMING";
constexpr char CFGQ_PGMWQ_AUTO_CHECK_PROGRAM_STR[] = "PGMWQ_AUTO_CHECK_PROGRAM";
constexpr char CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR[] = "PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY";
constexpr char CFGQ_PGMWQ_USE_BITSTREAM_COMPRESSION_STR[] = "PGMWQ_USE_BITSTREAM_COMPRESSION";
constexpr char CFGQ_PGMWQ_USE_CONFIG_IO_INSTRUCTION_STR[] = "PGMWQ_USE_CONFIG_IO_INSTRUCTION";
constexpr char CFGQ_PGMWQ_PFL_USE_CRC_CHECK_STR[] = "PGMWQ_PFL_USE_CRC_CHECK";
constexpr char CFGQ_PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE_STR[] = "PGMWQ_DEVICE_SECURITY_KEY_STORAGE_ENABLE";
constexpr char CFGQ_PGMWQ_BITSTREAM_ENCRYPTION_LEGAL_STR[] = "PGMWQ_BITSTREAM_ENCRYPTION_LEGAL";
constexpr char CFGQ_FIDQ_VJI_PID[] = "FIDQ_VJI_PID";
constexpr char CFGQ_PGMTQ_VJI_PID[] = "PGMTQ_VJI_PID";
constexpr char CFGQ_PGMTQ_AUTO_SIGNED_STR[] = "PGMTQ_AUTO_SIGNED";
constexpr char CFGQ_PGMTQ_FLASH_VECTOR_CACHE_STR[] = "PGMTQ_FLASH_VECTOR_CACHE";
constexpr char CFGQ_PGMTQ_DEFINED_VALUE_STR[] = "PGMTQ_DEFINED_VALUE";
