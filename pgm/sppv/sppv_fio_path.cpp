/*
 * Splits path texts into drive, directory, base name and extension and joins them again. The
 * setters change a component and then call rebuild, which derives the full text, so the two stay
 * in step. A directory, unless empty, ends in the separator, and an extension is stored with its
 * dot. Simplifying, making absolute and making relative work on the directory's levels as text;
 * the system is asked only for the current directory. Length is checked when a path is read, not
 * when it is built.
 */
#include "sppv_fio_path.h"

#include "sppv_fio_file_system.h"

#include <vector>

namespace {

// Runs of separators count as one, and those at either end add no level: "/a//b/" gives "a" and
// "b", while "/" and an empty text give none.
std::vector<std::string> split_levels(const std::string& directory, char separator)
{
    std::vector<std::string> levels;
    size_t at = 0;
    while (at < directory.size()) {
        const size_t start = directory.find_first_not_of(separator, at);
        if (start == std::string::npos)
            break;
        const size_t end = directory.find(separator, start);
        levels.push_back(directory.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? directory.size() : end;
    }
    return levels;
}

// splitpath takes no buffer sizes, so each part gets a buffer that can hold the whole text.
std::vector<char> path_buffer(const std::string& text)
{
    return std::vector<char>(text.size() + 8, '\0');
}

} // namespace

SPPV_FIO_PATH::SPPV_FIO_PATH() : m_separator('/') {}

SPPV_FIO_PATH::SPPV_FIO_PATH(const char* text) : m_separator('/')
{
    split_full_path(text);
}

SPPV_FIO_PATH::SPPV_FIO_PATH(const std::string& text) : m_separator('/')
{
    split_full_path(text.c_str());
}

// Takes over only the full text and splits it anew with '/' as separator, whereas assignment
// copies the components and the separator as they stand.
SPPV_FIO_PATH::SPPV_FIO_PATH(const SPPV_FIO_PATH& other) : m_separator('/')
{
    split_full_path(other.m_full_path.c_str());
}

SPPV_FIO_PATH::SPPV_FIO_PATH(const std::string& directory, const std::string& file) : m_separator('/')
{
    set_directory_text(directory);
    const std::string name = sync_path_separators(file);
    // The last dot starts the extension: "a.tar.gz" gives "a.tar" and ".gz". Without a dot rfind
    // returns npos, and substr then takes the whole name as the base.
    const size_t dot = name.rfind('.');
    m_base = name.substr(0, dot);
    m_extension = dot == std::string::npos ? std::string() : name.substr(dot);
    rebuild();
}

SPPV_FIO_PATH& SPPV_FIO_PATH::operator=(const SPPV_FIO_PATH& other)
{
    m_full_path = other.m_full_path;
    m_drive = other.m_drive;
    m_directory = other.m_directory;
    m_base = other.m_base;
    m_extension = other.m_extension;
    m_separator = other.m_separator;
    return *this;
}

// m_separator must be set before this runs, since set_directory_text uses it. A null or empty text
// gives an empty path. The text may point into m_full_path, which is replaced only at the end by
// rebuild.
void SPPV_FIO_PATH::split_full_path(const char* text)
{
    m_drive.clear();
    m_base.clear();
    m_extension.clear();
    if (text == nullptr || *text == '\0') {
        m_directory.clear();
        rebuild();
        return;
    }
    const std::string whole(text);
    std::vector<char> drive = path_buffer(whole), dir = path_buffer(whole), base = path_buffer(whole),
                      ext = path_buffer(whole);
    SPPV_FIO_FILE_SYSTEM::splitpath(text, drive.data(), dir.data(), base.data(), ext.data());
    if (drive[0] != '\0')
        m_drive = std::string(1, drive[0]) + ":";
    m_base = base.data();
    m_extension = ext.data();
    set_directory_text(dir.data());
    rebuild();
}

void SPPV_FIO_PATH::check_length() const
{
    SPPV_FIO_FILE_SYSTEM::check_path_length(m_full_path);
}

std::string SPPV_FIO_PATH::fullpath() const
{
    check_length();
    return m_full_path;
}

// The pointer refers to the object's own text and is good only until the path is changed or
// destroyed.
SPPV_FIO_PATH::operator const char*() const
{
    check_length();
    return m_full_path.c_str();
}

SPPV_FIO_PATH::operator std::string() const
{
    return fullpath();
}

std::string SPPV_FIO_PATH::directory() const
{
    check_length();
    return m_directory;
}

std::string SPPV_FIO_PATH::full_directory() const
{
    return get_path_components(FILE_COMPONENT_DRIVE_DIRECTORY);
}

std::string SPPV_FIO_PATH::base() const
{
    check_length();
    return m_base;
}

std::string SPPV_FIO_PATH::extension() const
{
    check_length();
    return !m_extension.empty() && m_extension[0] == '.' ? m_extension.substr(1) : m_extension;
}

std::string SPPV_FIO_PATH::filename() const
{
    return get_path_components(FILE_COMPONENT_BASE_EXTENSION);
}

std::string SPPV_FIO_PATH::drive() const
{
    // The drive is not reported on this platform; see get_path_components.
    const std::string reported = get_path_components(FILE_COMPONENT_DRIVE);
    return reported.substr(0, reported.empty() ? 0 : 1);
}

bool SPPV_FIO_PATH::has_drive() const
{
    return !get_path_components(FILE_COMPONENT_DRIVE).empty();
}

// The drive bit is ignored, so FILE_COMPONENT_DRIVE alone gives an empty text and has_drive is
// false. Mask 12 on "/a/b.c" gives "b.c".
std::string SPPV_FIO_PATH::get_path_components(int mask) const
{
    check_length();
    std::string text;
    if (mask & FILE_COMPONENT_DIRECTORY)
        text += m_directory;
    if (mask & FILE_COMPONENT_BASE)
        text += m_base;
    if (mask & FILE_COMPONENT_EXTENSION)
        text += m_extension;
    return text;
}

int SPPV_FIO_PATH::levels() const
{
    check_length();
    return static_cast<int>(split_levels(m_directory, m_separator).size());
}

// Levels are directories only, counted from 0: in "/a/b/f.txt" 0 is "a" and 1 is "b". An index out
// of range gives an empty text, not an error.
std::string SPPV_FIO_PATH::operator[](int index) const
{
    check_length();
    const std::vector<std::string> all = split_levels(m_directory, m_separator);
    if (index < 0 || index >= static_cast<int>(all.size()))
        return std::string();
    return all[static_cast<size_t>(index)];
}

bool SPPV_FIO_PATH::absolute() const
{
    check_length();
    return !m_directory.empty() && m_directory[0] == m_separator;
}

bool SPPV_FIO_PATH::relative() const
{
    return !absolute();
}

bool SPPV_FIO_PATH::unc() const
{
    return false;
}

char SPPV_FIO_PATH::default_path_separator()
{
    return '/';
}

int SPPV_FIO_PATH::os_specific_comparison(const std::string& a, const std::string& b)
{
    return a.compare(b);
}

bool SPPV_FIO_PATH::is_path_length_within_operating_system_limits(const std::string& text)
{
    return text.size() < static_cast<size_t>(SPPV_FIO_FILE_SYSTEM::k_max_path);
}

void SPPV_FIO_PATH::drive(const std::string& text)
{
    m_drive = text.empty() ? std::string() : std::string(1, text[0]) + ":";
    rebuild();
}

// Does not rebuild, so callers must. The closing separator lets get_path_components and
// get_relative_to append a name directly. The argument may be m_directory itself, because
// sync_path_separators returns a new string.
void SPPV_FIO_PATH::set_directory_text(const std::string& text)
{
    m_directory = sync_path_separators(text);
    if (!m_directory.empty() && m_directory.back() != m_separator)
        m_directory += m_separator;
}

void SPPV_FIO_PATH::directory(const std::string& text)
{
    set_directory_text(text);
    rebuild();
}

void SPPV_FIO_PATH::base(const std::string& text)
{
    m_base = text;
    rebuild();
}

void SPPV_FIO_PATH::extension(const std::string& text)
{
    m_extension = sync_path_separators(text);
    if (!m_extension.empty() && m_extension[0] != '.')
        m_extension.insert(0, ".");
    rebuild();
}

// A directory in the text is appended to the present one, not put in its place: "/a/" with
// "b/x.txt" gives "/a/b/x.txt". An empty text clears the file name and leaves the directory.
void SPPV_FIO_PATH::filename(const std::string& text)
{
    if (text.empty()) {
        m_base.clear();
        m_extension.clear();
        rebuild();
        return;
    }
    const SPPV_FIO_PATH parts(text);
    if (!parts.m_drive.empty())
        m_drive = parts.m_drive;
    if (!parts.m_directory.empty()) {
        std::string joined = m_directory;
        if (!joined.empty() && joined.back() != m_separator)
            joined += m_separator;
        set_directory_text(joined + parts.m_directory);
    }
    m_base = parts.m_base;
    m_extension = parts.m_extension;
    rebuild();
}

void SPPV_FIO_PATH::path_separator(char separator)
{
    // The directory is converted while m_separator still holds the old character, which could not
    // be recognised afterwards.
    for (char& c : m_directory)
        if (c == m_separator)
            c = separator;
    m_separator = separator;
    directory(m_directory);
}

std::string SPPV_FIO_PATH::sync_path_separators(const std::string& text) const
{
    const char other = m_separator == '/' ? '\\' : '/';
    std::string synced;
    synced.reserve(text.size());
    for (char c : text) {
        if (c == other)
            c = m_separator;
        // Only a repeated '/' is merged: with '/' as separator "a\b//c" gives "a/b/c".
        if (c == '/' && !synced.empty() && synced.back() == '/')
            continue;
        synced += c;
    }
    return synced;
}

// Takes one component at a time: a combined value such as FILE_COMPONENT_DRIVE_DIRECTORY reaches
// the default and changes no component.
void SPPV_FIO_PATH::make_path(FILE_COMPONENTS component, const std::string& text)
{
    switch (component) {
    case FILE_COMPONENT_DRIVE: drive(text); break;
    case FILE_COMPONENT_DIRECTORY: directory(text); break;
    case FILE_COMPONENT_BASE: base(text); break;
    case FILE_COMPONENT_EXTENSION: extension(text); break;
    default: break;
    }
    rebuild();
}

// Works on the text alone and does not look up symbolic links. In "/a/./b/../c/" the "." is
// dropped and ".." removes b, which leaves "/a/c/"; the relative "a/../../b/" ends as "../b/".
void SPPV_FIO_PATH::become_simplified()
{
    const bool rooted = absolute();
    std::vector<std::string> kept;
    for (const std::string& level : split_levels(m_directory, m_separator)) {
        if (level == ".")
            continue;
        if (level == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        // Nothing to remove: the root stays the root, a relative path keeps
        // the level.
        if (level == ".." && rooted)
            continue;
        kept.push_back(level);
    }
    std::string directory_text = rooted ? std::string(1, m_separator) : std::string();
    for (const std::string& level : kept)
        directory_text += level + m_separator;
    m_directory = directory_text;
    if (m_base == ".")
        m_base.clear();
    if (m_extension == ".")
        m_extension.clear();
    rebuild();
}

// A path that is already absolute is left as written, ".." levels included. With "/w" as base,
// "b/../c.txt" is joined to "/w/b/../c.txt" and then simplified to "/w/c.txt". A relative base
// gives a simplified but still relative path.
void SPPV_FIO_PATH::become_absolute(const std::string& base_directory)
{
    if (absolute())
        return;
    const SPPV_FIO_PATH base_path(base_directory.empty() ? SPPV_FIO_FILE_SYSTEM::get_current_directory()
                                                         : base_directory);
    split_full_path((base_path.fullpath() + "/" + m_full_path).c_str());
    become_simplified();
}

std::string SPPV_FIO_PATH::get_relative_to(const std::string& directory_text) const
{
    std::string synced = sync_path_separators(directory_text);
    // Without the closing separator the last level would be split off as a file name and left out
    // of the comparison.
    if (synced.empty() || synced.back() != m_separator)
        synced += m_separator;
    const SPPV_FIO_PATH other(synced);
    if (relative() || other.relative())
        return fullpath();

    const std::vector<std::string> mine = split_levels(m_directory, m_separator);
    const std::vector<std::string> theirs = split_levels(other.m_directory, m_separator);
    // "/a/b/f.txt" against "/a/c" shares one level: one ".." leaves c, then b is entered, which
    // gives "../b/f.txt".
    size_t shared = 0;
    while (shared < mine.size() && shared < theirs.size() && mine[shared] == theirs[shared])
        ++shared;
    // With the root as reference the result stays absolute.
    if (shared == 0 && theirs.empty())
        return m_directory + filename();

    std::string result;
    for (size_t i = shared; i < theirs.size(); ++i)
        result += std::string("..") + m_separator;
    for (size_t i = shared; i < mine.size(); ++i)
        result += mine[i] + m_separator;
    return result + filename();
}

// Works on copies, so neither operand changes. With "/w" as current directory "x.txt" equals
// "/w/x.txt"; letter case counts.
bool SPPV_FIO_PATH::operator==(const SPPV_FIO_PATH& other) const
{
    SPPV_FIO_PATH a(*this), b(other);
    a.become_absolute(std::string());
    b.become_absolute(std::string());
    return os_specific_comparison(a.fullpath(), b.fullpath()) == 0;
}

bool SPPV_FIO_PATH::operator==(const std::string& other) const
{
    return *this == SPPV_FIO_PATH(other);
}

bool SPPV_FIO_PATH::operator!=(const SPPV_FIO_PATH& other) const
{
    return !(*this == other);
}

bool SPPV_FIO_PATH::operator!=(const std::string& other) const
{
    return !(*this == other);
}

void SPPV_FIO_PATH::rebuild()
{
    std::vector<char> buffer(m_drive.size() + m_directory.size() + m_base.size() + m_extension.size() + 8, '\0');
    // makepath gets the drive letter without its colon; the temporary string behind it lives until
    // the call ends.
    SPPV_FIO_FILE_SYSTEM::makepath(buffer.data(), m_drive.empty() ? "" : m_drive.substr(0, 1).c_str(),
                                   m_directory.c_str(), m_base.c_str(), m_extension.c_str());
    m_full_path = buffer.data();
}

std::string sppv_absolute_path(const std::string& text)
{
    SPPV_FIO_PATH absolute(text);
    absolute.become_absolute(std::string());
    return absolute.fullpath();
}
