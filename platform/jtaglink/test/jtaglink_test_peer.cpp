// The other program of the client tests. Commands (the hardware list and the
// state folder come from the environment):
//   hold-chain            take the chain lock, say "ready", hold until stdin ends
//   hold-device APP       lock device 0 as APP, say "ready", hold
//   claim APP VALUE       open device 0 with a claim of VALUE as APP, say "ready", hold
//   extest PATTERN        load the 16 boundary cells of device 0 with PATTERN in EXTEST, say "done"
//   read-extest           print the 16 cells device 0 captures in EXTEST
#include "jtaglink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

VJI_CHAIN* chain()
{
    VJI_HARDWARE hardware{};
    if (vji_find_hardware("1", &hardware, 0) != VJI_NO_ERROR)
        std::exit(2);
    return hardware.chain_id;
}

void say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void hold()
{
    char c;
    while (read(0, &c, 1) == 1)
    {
    }
}

VJI_OPEN* open_zt1a(const char* application, unsigned claim)
{
    VJI_CHAIN* cable = chain();
    if (vji_lock_chain(cable, 10000) || vji_scan_device_chain(cable) || vji_unlock_chain(cable))
        std::exit(3);
    VJI_CLAIM claims[] = {{VJI_CLAIM_INSTRUCTION, claim}};
    VJI_OPEN* open = nullptr;
    if (vji_open_device(cable, 0, &open, claims, claim ? 1 : 0, application))
        std::exit(4);
    return open;
}

unsigned extest(unsigned pattern)
{
    VJI_OPEN* open = open_zt1a("Peer", 0x00F);
    unsigned char out[4] = {}, in[4] = {uint8_t(pattern), uint8_t(pattern >> 8)};
    if (vji_lock(open, 10000, VJI_PACK_STREAM) || vji_access_ir(open, 0x00F, nullptr, 0) ||
        vji_access_dr(open, 16, 0x10, 0, 16, in, 0, 16, out) || vji_unlock(open) || vji_close_device(open))
        std::exit(5);
    return unsigned(out[0] | (out[1] << 8));
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold-chain")
    {
        if (vji_lock_chain(chain(), 10000))
            return 3;
        say("ready");
        hold();
        return vji_unlock_chain(chain()) ? 4 : 0;
    }
    if (command == "hold-device" && argc > 2)
    {
        VJI_OPEN* open = open_zt1a(argv[2], 0);
        if (vji_lock(open, 10000, VJI_PACK_STREAM))
            return 5;
        say("ready");
        hold();
        return vji_close_device(open) ? 6 : 0;
    }
    if (command == "claim" && argc > 3)
    {
        VJI_OPEN* open = open_zt1a(argv[2], unsigned(std::strtoul(argv[3], nullptr, 0)));
        say("ready");
        hold();
        return vji_close_device(open) ? 6 : 0;
    }
    if (command == "extest" && argc > 2)
    {
        extest(unsigned(std::strtoul(argv[2], nullptr, 0)));
        say("done");
        return 0;
    }
    if (command == "read-extest")
    {
        // Capturing in EXTEST shows the latches; shifting them back in
        // leaves them as they were.
        unsigned first = extest(0);
        extest(first);
        std::printf("0x%04X\n", first);
        return 0;
    }
    return 2;
}
