// GDB packets from arbitrary bytes through the link's framing and the
// server's packet handling, on a simulated soft CPU with 64 KiB of RAM.
// Steps past a thousand count as the user's Ctrl-C, so a huge step count
// ends as it would at the console.
#include "gdbserver.h"
#include "softcpu_system.h"
#include "tova2_handshake.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Feeds one fuzz input as a byte stream into a GDB link and lets the server act on each packet
// found in it. The input enters one end of a socket pair, GDBLINK reads the other end, and
// GDBSERVER works on a TOVA2DEBUG whose core link is SYSTEM_LINK, which forwards nearly everything
// to the single simulated system made here. System and debug object are built once and live for
// the whole process, so each input must first undo what the previous one left behind.
SOFTCPU_SYSTEM& system_under_test()
{
    static SOFTCPU_SYSTEM* made = [] {
        auto* system = new SOFTCPU_SYSTEM(512, false);
        system->add_slave(0, 0x10000, std::make_shared<SOFTCPU_RAM>(0x10000));
        return system;
    }();
    return *made;
}

// Counts writes to the step register within one input; the entry point sets it back to zero.
unsigned s_steps = 0;

class SYSTEM_LINK : public TOVA2_CORE_LINK
{
public:
    bool info(TOVA2_CORE_INFO& info) override
    {
        // Must agree with the 512 passed to SOFTCPU_SYSTEM, since this is the debug memory size
        // the debug code is told.
        info.dm_words = 512;
        return true;
    }
    bool dm_read(uint32_t first, uint32_t count, uint32_t* words) override
    {
        return system_under_test().dm_read(first, count, words);
    }
    bool dm_write(uint32_t first, uint32_t count, const uint32_t* words) override
    {
        return system_under_test().dm_write(first, count, words);
    }
    bool reg_read(int n, uint32_t& value) override { return system_under_test().reg_read(n, value); }
    bool reg_write(int n, uint32_t value) override { return system_under_test().reg_write(n, value); }
    bool control(TOVA2_CONTROL action) override
    {
        SOFTCPU_SYSTEM& system = system_under_test();
        // Every action other than go and pause is treated as reset and pause.
        return action == TOVA2_CONTROL_GO ? system.go() : action == TOVA2_CONTROL_PAUSE ? system.pause()
                                                                                         : system.reset_and_pause();
    }
    bool state(uint32_t& state) override
    {
        // Called before the state is read, so that the answer reflects the simulation after
        // catching up.
        system_under_test().catch_up();
        state = system_under_test().state();
        return true;
    }
    bool bus_read(uint32_t a, unsigned char* b, uint32_t n) override { return system_under_test().bus_read(a, b, n); }
    bool bus_write(uint32_t a, const unsigned char* b, uint32_t n) override
    {
        return system_under_test().bus_write(a, b, n);
    }
    bool lock() override { return true; }
    void unlock() override {}
    void delay_us(uint32_t) override {}
    bool dcr_read(uint32_t n, uint32_t& value) override { return system_under_test().dcr_read(n, value); }
    bool dcr_write(uint32_t n, uint32_t value) override
    {
        // The first 1000 step writes pass unmarked and the 1001st raises the flag. The write
        // itself still goes through, leaving it to the server to notice the stop.
        if (n == TOVA2_DCR_STEP && ++s_steps > 1000)
            tova2::control_c_received = 1;
        return system_under_test().dcr_write(n, value);
    }
};

int open_system(const TOVA2_LINK_REQUEST&, std::unique_ptr<TOVA2_CORE_LINK>& link, TOVA2_LINK_FOUND& found,
                int& jtag_error)
{
    link = std::make_unique<SYSTEM_LINK>();
    found = {"system", 1, 0};
    jtag_error = 0;
    return 0;
}

TOVA2DEBUG& debug()
{
    static TOVA2DEBUG* opened = [] {
        // The factory has to be in place before open_internal(), which then gets the simulated
        // link from open_system().
        TOVA2DEBUG::set_link_factory(&open_system);
        auto* made = new TOVA2DEBUG("", -1, -1);
        int jtag_error = 0;
        made->open_internal("gdb packet fuzz", &jtag_error, true);
        return made;
    }();
    return *opened;
}

// Throws away the server's replies. Without it they would pile up unread in the socket until the
// non-blocking end could send no more.
void drain(int socket)
{
    char bytes[4096];
    while (::recv(socket, bytes, sizeof(bytes), MSG_DONTWAIT) > 0)
    {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TOVA2DEBUG& target = debug();
    // Breakpoints, CPU state, step count and stop flag all outlive an input; clearing them makes a
    // finding repeatable from its input alone.
    target.disable_all_breakpoints();
    system_under_test().reset_and_pause();
    s_steps = 0;
    tova2::control_c_received = 0;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0)
        return 0;
    ::fcntl(sockets[0], F_SETFL, O_NONBLOCK);
    {
        GDBLINK link(sockets[0]);
        GDBSERVER server(&target, -1, false, -1);
        const char names[] = "x:current=*16,first=*20,next=$t->4,id=$t->8,sp=$t->0";
        // The length leaves out the terminating null.
        server.set_thread_vars(names, sizeof(names) - 1);
        ::send(sockets[1], data, std::min<size_t>(size, GDBLINK::BUFFER_HELD), MSG_DONTWAIT);
        link.recv_packet();
        size_t length = 0;
        for (;;)
        {
            char* payload = link.get_packet(length);
            // A refused packet yields no payload but does not end the loop, so packets after it
            // are still handled. The loop ends when there is neither a payload nor a refusal.
            if (payload == nullptr && !link.refused_packet())
                break;
            if (payload != nullptr)
                server.process_packet(&link, payload, length);
            drain(sockets[1]);
        }
    }
    ::close(sockets[1]);
    tova2::control_c_received = 0;
    return 0;
}
