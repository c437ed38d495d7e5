#include "pgm_file_summary.h"

#include <cstdio>

namespace {

// The file's texts are plain ASCII: any other byte, a control character
// among them, is shown as \xNN so it cannot drive the terminal.
std::string shown(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7F && c != '\\')
        {
            out += char(c);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
        out += escaped;
    }
    return out;
}

}  // namespace

void pgm_print_file_summary(const PGM_CHAIN_ELEMENT& element, const std::string& path)
{
    std::printf("%20s: %s\n", "File", path.c_str());
    std::printf("%20s: 0x%04X\n", "File CRC", unsigned(element.get_file_crc()));
    std::printf("%20s: %s\n", "Creator", shown(element.get_file_creator()).c_str());
    std::printf("%20s: %s\n", "Comment", shown(element.get_file_comment()).c_str());
    std::printf("%20s: %s\n", "Device", shown(element.get_device_name()).c_str());
    std::printf("%20s: 0x%08X\n", "Data checksum", unsigned(element.get_checksum(true)));
    std::printf("%20s: 0x%08X\n", "JTAG usercode", unsigned(element.get_usercode()));
}
