// Whether an output would be written over an input: by identity, not by
// name, so a link or another spelling of an input's path is caught too.
#include "filepaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

// By name, compared by identity when a file is written: a kept file that
// went no longer keeps the file that may later take its inode.
std::mutex g_kept_mutex;
std::vector<std::string> g_kept;

}  // namespace

bool fio_same_file(const std::string& first, const std::string& second)
{
    struct stat a, b;
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string fio_input_overwritten_by(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs)
        if (fio_same_file(output, input))
            return input;
    return std::string();
}

void fio_keep_unwritten(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return;
    // Absolute, so a later change of the working folder keeps the same file.
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).string();
    const std::lock_guard<std::mutex> lock(g_kept_mutex);
    if (std::find(g_kept.begin(), g_kept.end(), absolute) == g_kept.end())
        g_kept.push_back(absolute.empty() ? path : absolute);
}

std::string fio_kept_file_written_by(const std::string& output)
{
    const std::lock_guard<std::mutex> lock(g_kept_mutex);
    return fio_input_overwritten_by(output, g_kept);
}
