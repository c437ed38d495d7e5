#include "tova2_gmon_receiver.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

namespace {

const char MARKER[] = "**gmon.out data follows**\n";
constexpr int MARKER_LENGTH = sizeof(MARKER) - 1;

// The marker characters matched after c follows the matched ones: the
// longest end of them that begins the marker, so "***gmon..." still holds
// the marker.
int next_matched(int matched, char c)
{
    for (int length = matched + 1; length > 0; --length)
    {
        // The last length characters of MARKER[0..matched) + c.
        const int start = matched + 1 - length;
        if (c == MARKER[length - 1] && std::memcmp(MARKER + start, MARKER, static_cast<size_t>(length - 1)) == 0)
            return length;
    }
    return 0;
}

}  // namespace

TOVA2_GMON_RECEIVER::TOVA2_GMON_RECEIVER(std::string file_name) : m_file_name(std::move(file_name))
{
}

TOVA2_GMON_RECEIVER::~TOVA2_GMON_RECEIVER()
{
    // A file still open was cut short: its data never all came. Only a
    // file of our own making goes; a device named as the file stays.
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        struct stat status = {};
        if (::lstat(m_file_name.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            std::remove(m_file_name.c_str());
    }
}

// Moves at over the block while the marker is not complete; the marker and
// what comes before it stay console text. Returns the marker bytes matched.
int TOVA2_GMON_RECEIVER::look_for_marker(const char* data, int length, int& at)
{
    while (at < length && m_marker_matched < MARKER_LENGTH)
    {
        m_marker_matched = next_matched(m_marker_matched, data[at]);
        ++at;
    }
    return m_marker_matched;
}

bool TOVA2_GMON_RECEIVER::write_data(const char* data, int count)
{
    if (m_file == nullptr)
    {
        m_file = std::fopen(m_file_name.c_str(), "wb");
        if (m_file == nullptr)
        {
            std::fprintf(stderr, "Error: unable to open gmon.out file for writing\n");
            return false;
        }
    }
    if (std::fwrite(data, 1, static_cast<size_t>(count), m_file) != static_cast<size_t>(count))
    {
        std::fprintf(stderr, "Error: unable to write %d byte(s) to gmon.out\n", count);
        return false;
    }
    m_to_write -= static_cast<unsigned long>(count);
    return true;
}

void TOVA2_GMON_RECEIVER::finish_file()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    m_marker_matched = 0;
    m_length_bytes = 0;
    m_length = 0;
}

int TOVA2_GMON_RECEIVER::receive_gmon_out(char* data, int length)
{
    int kept = 0;  // console bytes gathered at the front
    int at = 0;
    while (at < length)
    {
        if (m_marker_matched < MARKER_LENGTH)
        {
            const int from = at;
            look_for_marker(data, length, at);
            std::memmove(data + kept, data + from, static_cast<size_t>(at - from));
            kept += at - from;
            continue;
        }
        if (m_length_bytes < 4)
        {
            m_length |= static_cast<unsigned long>(static_cast<unsigned char>(data[at++])) << (8 * m_length_bytes);
            if (++m_length_bytes == 4)
            {
                m_to_write = m_length;
                if (m_to_write == 0)
                    finish_file();
            }
            continue;
        }
        const unsigned long available = static_cast<unsigned long>(length - at);
        const int count = static_cast<int>(available < m_to_write ? available : m_to_write);
        if (!write_data(data + at, count))
            return -1;
        at += count;
        if (m_to_write == 0)
            finish_file();
    }
    return kept;
}
