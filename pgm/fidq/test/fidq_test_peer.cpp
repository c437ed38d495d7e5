// The other program of the fault-injection tests (the hardware list and the
// state folder come from the environment):
//   claim POSITION CODE   open the device at the chain position of the first
//                         cable with a claim of instruction CODE, say
//                         "ready", hold until stdin ends
#include "jtaglink.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4 || std::string(argv[1]) != "claim")
        return 2;
    VJI_HARDWARE hardware{};
    if (vji_find_hardware("1", &hardware, 0) != VJI_NO_ERROR)
        return 3;
    VJI_CHAIN* chain = hardware.chain_id;
    if (vji_lock_chain(chain, 10000) || vji_scan_device_chain(chain) || vji_unlock_chain(chain))
        return 4;
    const VJI_CLAIM claim{VJI_CLAIM_INSTRUCTION, unsigned(std::strtoul(argv[3], nullptr, 0))};
    VJI_OPEN* open = nullptr;
    if (vji_open_device(chain, unsigned(std::atoi(argv[2])), &open, &claim, 1, "Fault injection test peer"))
        return 5;
    std::printf("ready\n");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) == 1)
    {
    }
    return vji_close_device(open) ? 6 : 0;
}
