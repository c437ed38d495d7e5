// Helpers of the layer's tests: a scratch folder and the file maker tool.
#pragma once

#include "zentrel_test_oracles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The checked-in fixtures of the module's tests.
inline std::string progdata_test_data()
{
    return std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data";
}

inline std::filesystem::path scratch_folder(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::path(ZENTREL_BINARY_DIR) / "test-scratch" / "progdata" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the pgmfile tool with the arguments; its exit status.
inline int run_pgmfile(const std::string& arguments)
{
    const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The CRC-16/X-25 of the container, written anew over a changed image.
inline void refresh_crc(std::vector<uint8_t>& image)
{
    const uint16_t crc = uint16_t(~zentrel_crc16_reflected(image.data(), image.size() - 2, 0xFFFF, 0x8408));
    image[image.size() - 2] = static_cast<uint8_t>(crc);
    image[image.size() - 1] = static_cast<uint8_t>(crc >> 8);
}
