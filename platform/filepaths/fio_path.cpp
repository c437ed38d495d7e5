/*
 * Splits a path into folder, base and extension, and rebuilds, resolves or relates it from those
 * parts. Assignments and most changes go through split, which makes the separators uniform, so
 * joining the three parts gives the path back. Resolving works on the text alone: "." and ".." are
 * dropped without asking the file system, and only the working folder is looked up.
 */
#include "filepaths.h"

#include "fio_text.h"

#include <climits>
#include <vector>

namespace {

std::string uniform_separators(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        char d = c == '\\' ? '/' : c;
        // A run of separators of either kind becomes one '/', also at the start.
        if (d == '/' && !result.empty() && result.back() == '/')
            continue;
        result += d;
    }
    return result;
}

// Empty levels are left out, so "/a//b/" gives "a" and "b", and a leading or closing '/' leaves no
// trace.
std::vector<std::string> levels(const std::string& text)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

// Drops "." and ".." steps of an absolute text; a closing '/' stays.
std::string simplified(const std::string& text)
{
    std::vector<std::string> kept;
    for (const std::string& level : levels(text))
    {
        if (level == "..")
        {
            // A ".." above the root is dropped, so "/../a" becomes "/a". Links are not followed:
            // "/a/link/.." is "/a" wherever the link leads.
            if (!kept.empty())
                kept.pop_back();
        }
        else if (level != ".")
            kept.push_back(level);
    }
    std::string result = "/";
    for (size_t i = 0; i < kept.size(); ++i)
        result += (i ? "/" : "") + kept[i];
    if (!kept.empty() && text.back() == '/')
        result += '/';
    return result;
}

std::string working_folder()
{
    return FIO_FILE_SYSTEM::get_current_directory();
}

}  // namespace

FIO_PATH::FIO_PATH() = default;

FIO_PATH::FIO_PATH(const char* text)
{
    split(text ? text : "");
}

FIO_PATH::FIO_PATH(const std::string& text)
{
    split(text);
}

FIO_PATH::FIO_PATH(const std::string& directory, const std::string& file_name)
{
    // Without the test, an empty folder would put the name at the root: "x.txt" would become
    // "/x.txt".
    split(directory.empty() ? file_name : directory + "/" + file_name);
}

FIO_PATH& FIO_PATH::operator=(const char* text)
{
    split(text ? text : "");
    return *this;
}

FIO_PATH& FIO_PATH::operator=(const std::string& text)
{
    split(text);
    return *this;
}

// The folder keeps its closing '/' and the extension its dot. "a.d/b.tar.gz" gives "a.d/", "b.tar"
// and ".gz"; "a.d/b" has no extension, as its last dot lies before the name. A name such as
// ".profile" is all extension, with an empty base.
void FIO_PATH::split(const std::string& given)
{
    std::string text = uniform_separators(given);
    size_t slash = text.rfind('/');
    size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    m_directory = text.substr(0, name_start);
    size_t dot = text.rfind('.');
    size_t name_end = dot == std::string::npos || dot < name_start ? text.size() : dot;
    m_base = text.substr(name_start, name_end - name_start);
    m_extension = text.substr(name_end);
}

std::string FIO_PATH::text() const
{
    return m_directory + m_base + m_extension;
}

FIO_PATH::operator std::string() const
{
    return text();
}

bool FIO_PATH::absolute() const
{
    return !m_directory.empty() && m_directory[0] == '/';
}

std::string FIO_PATH::fullpath() const
{
    FIO_PATH copy(*this);
    copy.become_absolute();
    return copy.text();
}

std::string FIO_PATH::directory() const
{
    return m_directory;
}

std::string FIO_PATH::full_directory() const
{
    return FIO_PATH(fullpath()).m_directory;
}

std::string FIO_PATH::base() const
{
    return m_base;
}

std::string FIO_PATH::extension() const
{
    return m_extension.empty() ? m_extension : m_extension.substr(1);
}

bool FIO_PATH::has_extension() const
{
    // A name that ends in a dot has "." as its extension, which does not count as one here but is
    // kept by text().
    return m_extension.size() > 1;
}

std::string FIO_PATH::filename() const
{
    return m_base + m_extension;
}

void FIO_PATH::base(const std::string& text)
{
    // Stored without splitting, so a dot in the new base does not touch the extension.
    m_base = text;
}

void FIO_PATH::filename(const std::string& text)
{
    // Splits anew, so a folder inside the given name moves into the directory part.
    split(m_directory + text);
}

bool FIO_PATH::extension(const std::string& text, const std::string& replaced)
{
    // With a replaced extension given, the change is made only if the path has that one now,
    // whatever its case; otherwise the path stays as it is. An empty one means no condition.
    if (!replaced.empty() && fio_lower(fio_with_dot(replaced)) != fio_lower(m_extension))
        return false;
    m_extension = fio_with_dot(text);
    return true;
}

bool FIO_PATH::extension(FIO_EXTENSION_TYPE type, FIO_EXTENSION_TYPE replaced)
{
    std::string text = FIO_EXTENSION_TYPE_INFO::get_extension_string(type);
    if (text.empty())
        return false;
    if (replaced == FIO_INVALID_EXTENSION)
        return extension(text);
    std::string replaced_text = FIO_EXTENSION_TYPE_INFO::get_extension_string(replaced);
    // The empty test matters: passed on, an empty text would lift the condition and replace
    // whatever extension is there.
    return !replaced_text.empty() && extension(text, replaced_text);
}

void FIO_PATH::become_absolute(const std::string& base_directory)
{
    // An absolute path is left as it is, "." and ".." steps included; become_simplified handles
    // those.
    if (absolute() || text().empty())
        return;
    FIO_PATH folder(base_directory.empty() ? working_folder() : base_directory);
    // A relative base folder is itself resolved against the working folder. With base "out" and
    // working folder "/w", "../x" becomes "/w/out/../x" and then "/w/x". If the working folder
    // cannot be told, root is empty and the path stays relative.
    std::string root = folder.fullpath();
    if (root.empty())
        return;
    split(simplified(root + "/" + text()));
}

void FIO_PATH::become_simplified()
{
    if (absolute())
        split(simplified(text()));
}

std::string FIO_PATH::get_relative_to(const std::string& directory) const
{
    // The added '/' makes the last level count as a folder and not as a file name.
    FIO_PATH folder(directory + "/");
    if (!absolute() || !folder.absolute())
        return text();
    // Both sides are simplified first, since the levels are compared as plain text.
    std::vector<std::string> from = levels(simplified(folder.text()));
    FIO_PATH target(*this);
    target.become_simplified();
    std::vector<std::string> to = levels(target.m_directory);

    // For "/a/b/x.txt" relative to "/a/c", only "a" is shared: "c" gives one "../", then "b/" and
    // the name follow, making "../b/x.txt". A file directly in the folder gives its bare name.
    size_t shared = 0;
    while (shared < from.size() && shared < to.size() && from[shared] == to[shared])
        ++shared;
    std::string result;
    for (size_t i = shared; i < from.size(); ++i)
        result += "../";
    for (size_t i = shared; i < to.size(); ++i)
        result += to[i] + "/";
    return result + target.filename();
}

bool FIO_PATH::is_path_length_within_operating_system_limits(const std::string& text)
{
    // PATH_MAX counts the closing zero byte, so a text of exactly that length is already too long.
    return text.size() < PATH_MAX;
}
