// The other program of the debug-hub tests. Commands (the hardware list and
// the state folder come from the environment):
//   hold-node INDEX   open node INDEX of the "hub" board's first device, lock
//                     it, say "ready", hold until stdin ends
#include "debughub.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string command = argc > 2 ? argv[1] : "";
    if (command != "hold-node")
        return 2;
    char* hardware = nullptr;
    unsigned count = 0;
    char** devices = nullptr;
    SLD_HUB_HANDLE hub = 0;
    SLD_NODE_HANDLE node = 0;
    if (sld_get_hardware_name(11, &hardware) || sld_get_device(hardware, &count, &devices) || count == 0 ||
        sld_hub_open(hardware, devices[0], &hub) || sld_node_open(hub, unsigned(std::atoi(argv[2])), &node) ||
        sld_node_lock_manual(node, 10000))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) == 1)
    {
    }
    return sld_node_close(node) || sld_hub_close(hub) ? 4 : 0;
}
