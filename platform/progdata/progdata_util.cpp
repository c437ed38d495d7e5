#include "progdata_util.h"

#include "progdata_msgs.h"
#include "templates.h"

#include <cstdio>
#include <fstream>

std::string progdata_lower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

uint32_t progdata_read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool progdata_write_file_atomically(const std::string& path, const char* bytes, size_t size)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes, static_cast<std::streamsize>(size)) || !out.flush())
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool progdata_read_programming_file(const std::string& path, std::vector<uint8_t>& image,
                                    const PROGDATA_STATUS& status)
{
    image.clear();
    ZTL_ZIFSTREAM in;
    if (!in.open(path.c_str(), std::ios::in | std::ios::binary) || !in.good())
    {
        if (in.last_error() == ZTL_ZSTREAM_OPEN_FAILED)
            return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't open programming file " + path);
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't read programming file " + path);
    }
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0)
    {
        if (image.size() + uint64_t(in.gcount()) > PROGDATA_MAX_FILE_BYTES)
            return status.fail(PROGDATA_MSG_FILE_FORMAT_ERROR, "Programming file " + path + " is too large to read");
        image.insert(image.end(), block, block + in.gcount());
    }
    if (in.last_error() != ZTL_ZSTREAM_OK || in.bad())
        return status.fail(PROGDATA_MSG_FILE_OPEN_ERROR, "Can't read programming file " + path);
    return true;
}
