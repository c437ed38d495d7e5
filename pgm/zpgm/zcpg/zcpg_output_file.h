// ZCPG_OUTPUT_FILE: an output file of zentrel_cpf written beside its final
// name and renamed into place once complete, so a failure keeps an older
// file of that name (or an input that bears it). A name that is a symbolic
// link is followed to the file it names; a name that is no regular file (a
// device such as /dev/null, a pipe) is written in place, never replaced.
#pragma once

#include <string>

class ZCPG_OUTPUT_FILE
{
public:
    explicit ZCPG_OUTPUT_FILE(const std::string& path);
    // Removes the temporary file unless commit has moved it into place.
    ~ZCPG_OUTPUT_FILE();
    ZCPG_OUTPUT_FILE(const ZCPG_OUTPUT_FILE&) = delete;
    ZCPG_OUTPUT_FILE& operator=(const ZCPG_OUTPUT_FILE&) = delete;

    // False when no temporary file could be made beside the name.
    bool ok() const { return !m_write_path.empty(); }
    // Where to write: the temporary file, or the name itself when it is
    // written in place.
    const std::string& write_path() const { return m_write_path; }
    // Moves the written file into place; false when that fails.
    bool commit();

private:
    std::string m_target;
    std::string m_write_path;
    bool m_in_place = false;
    bool m_committed = false;
};
