// A stand-in for a tool's start-up: the terminal's order of handlers, the
// process-id file, the start-up wait and the signal to another process, then
// "ready" and exit 0 (3 when SIGINT ended the wait, 4 when a process-id file
// was refused).
#include "tova2_getopt.h"
#include "tova2_handshake.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    static const tova2::option longs[] = {
        {"write-pid", 1, nullptr, 'p', 9},
        {"signal-pid", 1, nullptr, 's', 10},
        {"wait", 1, nullptr, 'w', 4},
        {nullptr, 0, nullptr, 0, 0},
    };
    const char* pid_file = nullptr;
    const char* target = nullptr;
    int seconds = 0;
    for (int c; (c = tova2::getopt_long(argc, argv, "", longs, nullptr)) != -1;)
    {
        if (c == 'p')
            pid_file = tova2::optarg;
        else if (c == 's')
            target = tova2::optarg;
        else if (c == 'w')
            seconds = std::atoi(tova2::optarg);
        else
            return 2;
    }
    tova2::install_signal_handlers();
    if (!tova2::write_pid_file(pid_file))
        return 4;
    const std::string prompt = std::string(argv[0]) + ": Waiting to allow other programs to start:    ";
    tova2::startup_wait(seconds, prompt.c_str());
    if (tova2::control_c_received)
        return 3;
    const tova2::SIGNAL_OUTCOME sent = tova2::send_signal(target, SIGUSR1);
    if (sent == tova2::SIGNAL_OUTCOME::REFUSED)
        return 4;
    std::printf("ready%s\n", sent == tova2::SIGNAL_OUTCOME::SENT ? ", signalled" : "");
    return 0;
}
