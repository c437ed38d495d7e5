// chainprobe: the hardware utility that lists the download cables of the
// hardware list and the devices on a cable's JTAG chain.
//
//   chainprobe --listhardware         the cables, one a line: "1) Name [port]"
//   chainprobe --cable TEXT           the cable, then its chain, nearest TDI first:
//   chainprobe --cable=TEXT             "  020B1EFD   ZT1A"
//                                     (devices that share an IDCODE: all
//                                     their names, the silicon id decides)
//
// TEXT is a cable as the JTAG client matches it: its printed name
// ("ByteLancer II [USB-0]"), its type, its port or its place in the list.
// The text is one argument as given; nothing in it is interpreted.
//
// Exit status: 0 done, 2 the command line was refused, 3 the cable was not
// found or its chain could not be read.
#include "jtaglink.h"
#include "pgm_device_table.h"
#include "tool_usage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int exit_failed = 3;
const unsigned chain_lock_timeout_ms = 10000;

const TOOL_USAGE usage = {
    "Usage: chainprobe --listhardware\n"
    "       chainprobe --cable <cable name>\n",
    "Lists the download cables of the hardware list, or the devices on a cable's JTAG chain.\n"
    "  --listhardware       the cables, one a line: \"1) Name [port]\"\n"
    "  -c, --cable TEXT     the cable (its printed name, type, port or place in the list), then its\n"
    "  --cable=TEXT         chain nearest TDI first, one \"IDCODE   name\" a line\n"
    "  -h, --help           this text\n"
    "Exit status: 0 done, 2 the command line was refused, 3 the cable was not found or its chain\n"
    "could not be read.\n"};

std::string printed_name(VJI_CHAIN* chain)
{
    char name[128] = {};
    if (vji_print_hardware_name(chain, name, sizeof(name)) != VJI_NO_ERROR)
        return "(unnamed cable)";
    return name;
}

// Entries of the hardware list that gave no cable are said by the JTAG
// client itself.
int list_hardware()
{
    unsigned place = 1;
    for (VJI_HARDWARE hardware{}; vji_find_hardware(std::to_string(place).c_str(), &hardware, 0) == VJI_NO_ERROR;
         ++place)
        std::printf("%u) %s\n", place, printed_name(hardware.chain_id).c_str());
    if (place == 1)
    {
        std::fputs("chainprobe: no download cable in the hardware list\n", stderr);
        return exit_failed;
    }
    return 0;
}

// What the JTAG client's answer means for the user at the cable; a code
// without words here is given as the number alone.
const char* chain_failure_reason(VJI_ERROR code)
{
    switch (code)
    {
    case VJI_HARDWARE_NOT_CONNECTED: return "the cable is not connected to the board";
    case VJI_HARDWARE_DISABLED: return "the on-board programming hardware is disabled";
    case VJI_PORT_IN_USE: return "the cable's port is in use by another program";
    case VJI_NET_DOWN: return "the JTAG server of the cable cannot be reached";
    case VJI_CHAIN_IN_USE:
    case VJI_CHAIN_LOCK_TIMEOUT: return "another program holds the chain";
    case VJI_BAD_JTAG_CHAIN: return "the chain does not read as a list of devices (broken chain or stuck signal)";
    default: return nullptr;
    }
}

int fail_chain(const char* step, const std::string& cable, VJI_ERROR code)
{
    const char* reason = chain_failure_reason(code);
    std::fprintf(stderr, "chainprobe: can't %s the JTAG chain of \"%s\"%s%s (error code %u)\n", step, cable.c_str(),
                 reason != nullptr ? ": " : "", reason != nullptr ? reason : "", code);
    return exit_failed;
}

// Listing the chain is the user's look at the hardware as it is now: the
// chain is scanned afresh, not taken from what the server kept of an earlier
// scan (a device changed or replaced since shows).
VJI_ERROR read_chain(VJI_CHAIN* chain, std::vector<VJI_DEVICE>& devices)
{
    if (const VJI_ERROR scanned = vji_scan_device_chain(chain))
        return scanned;
    unsigned count = 0;
    VJI_ERROR answer = vji_read_device_chain(chain, &count, nullptr, true);
    if (answer == VJI_BUFFER_TOO_SMALL && count != 0)
    {
        devices.assign(count, VJI_DEVICE{});
        answer = vji_read_device_chain(chain, &count, devices.data(), true);
        devices.resize(count);
    }
    return answer;
}

// Devices of the device table that answer with one JTAG ID code (the
// densities of a configuration-device family) look alike to a chain scan:
// the server names one of them. All of them are named, with what decides.
std::string device_text(const VJI_DEVICE& device)
{
    size_t count = 0;
    const PGM_DEVICE_TABLE_ROW* rows = pgm_device_table(&count);
    std::vector<std::string> sharing;
    for (size_t i = 0; i < count; ++i)
        if (rows[i].idcode != 0 && !rows[i].hidden && ((rows[i].idcode ^ device.device_id) & rows[i].idcode_mask) == 0)
            sharing.push_back(rows[i].name);
    if (sharing.size() > 1)
    {
        std::string text = sharing[0];
        for (size_t i = 1; i < sharing.size(); ++i)
            text += (i + 1 == sharing.size() ? " or " : ", ") + sharing[i];
        return text + " (they share this JTAG ID code: the silicon ID tells them apart)";
    }
    const bool named = device.device_name != nullptr && *device.device_name != '\0';
    return named ? device.device_name : "Unknown device";
}

int list_chain(const std::string& cable)
{
    VJI_HARDWARE hardware{};
    const VJI_ERROR found = vji_find_hardware(cable.c_str(), &hardware, 0);
    if (found == VJI_MULTIPLE_HARDWARE)
    {
        std::fprintf(stderr, "chainprobe: more than one cable matches \"%s\"\n", cable.c_str());
        return exit_failed;
    }
    if (found != VJI_NO_ERROR)
    {
        std::fprintf(stderr, "chainprobe: no cable matches \"%s\"\n", cable.c_str());
        return exit_failed;
    }
    const VJI_ERROR locked = vji_lock_chain(hardware.chain_id, chain_lock_timeout_ms);
    if (locked != VJI_NO_ERROR)
        return fail_chain("lock", printed_name(hardware.chain_id), locked);
    std::vector<VJI_DEVICE> devices;
    const VJI_ERROR read = read_chain(hardware.chain_id, devices);
    vji_unlock_chain(hardware.chain_id);
    if (read != VJI_NO_ERROR)
        return fail_chain("read", printed_name(hardware.chain_id), read);
    std::printf("1) %s\n", printed_name(hardware.chain_id).c_str());
    for (const VJI_DEVICE& device : devices)
        std::printf("  %08X   %s\n", device.device_id, device_text(device).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (tool_help_asked(argc, argv))
        return tool_show_help(usage);
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string cable_option = "--cable=";
    if (words.size() == 1 && words[0] == "--listhardware")
        return list_hardware();
    if (words.size() == 2 && (words[0] == "--cable" || words[0] == "-c"))
        return list_chain(words[1]);
    if (words.size() == 1 && words[0].rfind(cable_option, 0) == 0)
        return list_chain(words[0].substr(cable_option.size()));
    return tool_refuse_command_line(usage);
}
