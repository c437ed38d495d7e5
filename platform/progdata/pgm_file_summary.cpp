#include "pgm_file_summary.h"

#include <cstdio>

void pgm_print_file_summary(const PGM_CHAIN_ELEMENT& element, const std::string& path)
{
    std::printf("%20s: %s\n", "File", path.c_str());
    std::printf("%20s: 0x%04X\n", "File CRC", unsigned(element.get_file_crc()));
    std::printf("%20s: %s\n", "Creator", element.get_file_creator().c_str());
    std::printf("%20s: %s\n", "Comment", element.get_file_comment().c_str());
    std::printf("%20s: %s\n", "Device", element.get_device_name().c_str());
    std::printf("%20s: 0x%08X\n", "Data checksum", unsigned(element.get_checksum(true)));
    std::printf("%20s: 0x%08X\n", "JTAG usercode", unsigned(element.get_usercode()));
}
