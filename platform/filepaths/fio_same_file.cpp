// Whether an output would be written over an input: by identity, not by
// name, so a link or another spelling of an input's path is caught too.
#include "filepaths.h"

#include <sys/stat.h>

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
