// The fuzz targets' one temporary file: the input bytes written where the
// reader under test opens them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string zcpg_fuzz_file(const uint8_t* data, size_t size, const char* extension)
{
    const std::string path = "/tmp/zcpg_fuzz_" + std::to_string(getpid()) + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr)
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}
