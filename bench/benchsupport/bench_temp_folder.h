// A folder of a benchmark's own in the temporary folder ($TMPDIR, else
// /tmp), named after the benchmark and the process. It is made on
// construction and removed with everything in it on destruction, however
// the benchmark ends (a skipped run included), so no run leaves files.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class BENCH_TEMP_FOLDER
{
public:
    explicit BENCH_TEMP_FOLDER(const std::string& name)
        : m_folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    ~BENCH_TEMP_FOLDER()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    BENCH_TEMP_FOLDER(const BENCH_TEMP_FOLDER&) = delete;
    BENCH_TEMP_FOLDER& operator=(const BENCH_TEMP_FOLDER&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    std::string path(const std::string& file) const { return (m_folder / file).string(); }

private:
    std::filesystem::path m_folder;
};

// The program's own folder, made at the first call and removed when the
// program ends.
inline const std::filesystem::path& bench_program_folder(const std::string& name)
{
    static const BENCH_TEMP_FOLDER folder(name);
    return folder.folder();
}
