// Cuts profile data out of the JTAG UART stream of the terminal: after the
// marker "**gmon.out data follows**\n" come the data length (4 bytes, lowest
// first) and that many bytes of a complete gmon.out file, which go to the
// file instead of the console. Marker, length and data may be split over any
// number of blocks.
#pragma once

#include <cstdio>
#include <string>

class TOVA2_GMON_RECEIVER
{
public:
    explicit TOVA2_GMON_RECEIVER(std::string file_name = "gmon.out");
    ~TOVA2_GMON_RECEIVER();
    TOVA2_GMON_RECEIVER(const TOVA2_GMON_RECEIVER&) = delete;
    TOVA2_GMON_RECEIVER& operator=(const TOVA2_GMON_RECEIVER&) = delete;

    // Takes one block received from the target; the bytes for the console
    // are moved to its front and their number returned. -1 (after the
    // error line) when the file cannot be created or written: the relay
    // ends.
    int receive_gmon_out(char* data, int length);

private:
    // Where the receiver is in the stream.
    int look_for_marker(const char* data, int length, int& at);
    bool write_data(const char* data, int count);
    void finish_file();

    std::string m_file_name;
    int m_marker_matched = 0;  // 0 to the marker's length
    int m_length_bytes = 0;    // 0 to 4
    unsigned long m_length = 0;
    unsigned long m_to_write = 0;
    std::FILE* m_file = nullptr;
};
