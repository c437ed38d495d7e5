// Reading and writing gui.ini (inside the library).
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>

namespace cfgq_detail {

// Sections by name, values by name; texts unescaped.
using SECTIONS = std::map<QString, std::map<QString, QString>>;

struct READ_RESULT
{
    SECTIONS sections;
    // Read, but its text is no settings file's.
    bool damaged = false;
    // Why a file that is there cannot be read ("it is a FIFO, not a regular
    // file"); empty when it was read or is not there. Such a file is never
    // written over.
    QString unreadable;
};

// Reads the text of a settings file; false (sections partly filled) when
// it is damaged.
bool parse_gui_ini(const QByteArray& bytes, SECTIONS& sections);
// The text of a settings file holding the sections.
QByteArray format_gui_ini(const SECTIONS& sections);

// The file's contents; a missing file is empty and not damaged. A file that
// is damaged or cannot be read is warned of once a run.
READ_RESULT read_gui_ini(const QString& path);
// Writes the sections atomically; false with a warning on failure.
bool write_gui_ini(const QString& path, const SECTIONS& sections);

// Serialises every read-modify-write of the file within the process.
std::mutex& gui_ini_mutex();

// Set by cfgq_test_fail_next_rename, taken by the next write.
bool take_fail_next_rename();

}  // namespace cfgq_detail
