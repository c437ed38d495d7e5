// Shared types of the board-test core (libdiag_core).
#pragma once

#include "messaging.h"

#include <cstdint>
#include <string>

// The module tag of the board-test core's messages and internal errors.
#define PGMD_COMMON_MODULE "PGMD_COMMON"

enum DEV_FAMILY_ENUM : uint32_t;
enum DEV_DEVICE_ENUM : uint32_t;

// Static services of the board-test core for outside front ends.
class PGMD_COMMON
{
public:
    // The device database's display name of the part whose programmer name
    // is device_name (letter case ignored), among the parts of the family's
    // device: first the production parts of the preferred package, then all
    // production parts, then every part. Parts for the vendor's own use
    // (trait 4) count only with include_all_parts. No match is the caller's
    // broken precondition (an internal error).
    static std::string get_part_name_from_device(std::string device_name, DEV_FAMILY_ENUM family_enum,
                                                 DEV_DEVICE_ENUM device_enum, bool include_all_parts);

    // Whether path names a regular file that the programming-data layer
    // reads as a programming file for a device of the database; nothing is
    // posted. A file that is not one gives false and why in reason, worded
    // to follow "<path> is ": "missing", "no regular file", "empty", "no
    // programming file (<the reader's refusal>)". idcode, when given, receives the device's
    // first IDCODE.
    static bool reads_as_programming_file(const std::string& path, std::string& reason,
                                          uint32_t* idcode = nullptr);
};

// The last `count` (1 to 16) hexadecimal digits of value, upper case, most
// significant first, with "0x" in front when prefix is set. Each unit that
// includes this header has its own copy.
static inline std::string convert_qword_to_string(uint64_t value, unsigned count, bool prefix)
{
    if (count == 0 || count > 16)
        MSG_INTERNAL_ERROR::report("count != 0 && count <= 16", PGMD_COMMON_MODULE, "pgmd_common", __LINE__);
    static const char digits[] = "0123456789ABCDEF";
    std::string text(prefix ? 2 + count : count, '0');
    if (prefix)
        text[1] = 'x';
    for (size_t at = text.size(); count > 0; --count, value >>= 4)
        text[--at] = digits[value & 0xF];
    return text;
}

// Scan record of one device on a rig side: the bits to shift in and the
// bits captured, and what node discovery learned of the device's hub. A
// count of 0 goes with no buffer; the node fields survive the release of
// the buffers.
struct PGMD_PLTV_MANAGER_DATA
{
    uint32_t write_count = 0;
    uint8_t* write_data = nullptr;
    uint32_t read_count = 0;
    uint8_t* read_data = nullptr;
    uint32_t virtual_ir_length = 0;
    uint32_t address_bits = 0;
    uint32_t node_address = 0;
    uint32_t node_version = 0;
};

// The rig IP's node instructions; a data-register access follows under
// JTAG instruction 12 where the register has a width.
enum PGMD_PELLAM_IP_INSTRUCTION : unsigned
{
    PGMD_PELLAM_IP_SLOT_INFO = 1,
    PGMD_PELLAM_IP_ACTIVE_DUT = 2,
    PGMD_PELLAM_IP_CONFIG_DUT_INDEX = 3,
    PGMD_PELLAM_IP_RECONFIGURE_DUT = 4,
    PGMD_PELLAM_IP_CONFIG_STATUS = 5,
    PGMD_PELLAM_IP_DATA_X1 = 6,
    PGMD_PELLAM_IP_DATA_X8 = 7,
    PGMD_PELLAM_IP_DATA_X16 = 8,
    PGMD_PELLAM_IP_DATA_X32 = 9,
    PGMD_PELLAM_IP_MSEL = 10,
    PGMD_PELLAM_IP_CLOCK_RATIO = 11,
    PGMD_PELLAM_IP_CONFIG_DATA_COUNT = 12,
    PGMD_PELLAM_IP_USERMODE_SELECT = 13,
    PGMD_PELLAM_IP_USERMODE_DATA = 14,
    PGMD_PELLAM_IP_POWER = 48,
    PGMD_PELLAM_IP_PFL_CONTROL = 56,
    PGMD_PELLAM_IP_REMOTE_UPDATE = 128,
    PGMD_PELLAM_IP_POF_ERROR = 129,
    PGMD_PELLAM_IP_IDLE = 255
};

// Selectors of the user-mode words of the rig's test design in a DUT.
enum PGMD_USERMODE_SELECTOR : unsigned
{
    PGMD_USERMODE_CONST_CHECK = 0,
    PGMD_USERMODE_OSC_CHECK = 1,
    PGMD_USERMODE_JTAG_ID = 2,
    PGMD_USERMODE_RU_CHECK = 3,
    PGMD_USERMODE_AFTER_RU = 15
};
