// simserprog: one serial flash of a simulated board behind flashrom's
// serprog protocol on 127.0.0.1, so flashrom reads (and writes) the array a
// programming run left:
//
//   simserprog [--board BOARD] [--flash N] [--port N] [--port-file FILE] [--idle-timeout S] [--once]
//   flashrom -p serprog:ip=127.0.0.1:PORT -r out.bin
//
// BOARD as for simboard (default: the first board of the hardware list);
// FLASH numbers its serial flashes as simboard dump does (default 1).
// --port 0 (the default) lets the system pick a free port; the port is
// printed as "listening on 127.0.0.1:PORT" and written to FILE. The board's
// lock is held while a client is connected; the flash's array and registers
// go back to the board's state when the client leaves. --idle-timeout ends
// the server when no client comes, or a client sends nothing, for S
// seconds; without it a client silent for 300 seconds is let go. --once
// ends the server when the first client leaves.
//
// Exit status: 0 done, 2 the command line was refused, 3 the work failed.
#include "serprog_session.h"

#include "loopback_socket.h"
#include "sim_board.h"
#include "sim_device_database.h"
#include "sim_serial_flashes.h"
#include "tool_usage.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

const int exit_failed = 3;

const TOOL_USAGE usage = {
    "Usage: simserprog [--board BOARD] [--flash N] [--port N] [--port-file FILE] [--idle-timeout S]\n"
    "                  [--once]\n",
    "Serves one serial flash of a simulated board over flashrom's serprog protocol on 127.0.0.1\n"
    "(flashrom -p serprog:ip=127.0.0.1:PORT -r out.bin).\n"
    "  --board BOARD       the board, as simboard names it (default: the first of the hardware list)\n"
    "  --flash N           the board's serial flash, numbered as simboard dump does (default 1)\n"
    "  --port N            the TCP port (default 0: the system picks a free one, printed as\n"
    "                      \"listening on 127.0.0.1:PORT\")\n"
    "  --port-file FILE    also writes the port to FILE\n"
    "  --idle-timeout S    ends the server when no client comes, or a client sends nothing, for S\n"
    "                      seconds (default: a client silent for 300 seconds is let go)\n"
    "  --once              ends the server when the first client leaves\n"
    "  -h, --help          this text\n"
    "Exit status: 0 done, 2 the command line was refused, 3 the work failed.\n"};

struct OPTIONS
{
    std::string board;
    unsigned flash = 1;
    LOOPBACK_SERVER_OPTIONS server;
};

bool parse(int argc, char** argv, OPTIONS& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const LOOPBACK_OPTION common = loopback_server_option("simserprog", argc, argv, i, options.server);
        if (common == LOOPBACK_OPTION::BAD_VALUE)
            return false;
        if (common == LOOPBACK_OPTION::TAKEN)
            continue;
        const std::string word = argv[i];
        const bool has_value = i + 1 < argc;
        if (word == "--board" && has_value)
            options.board = argv[++i];
        else if (word == "--flash" && has_value)
        {
            const char* value = argv[++i];
            if (!loopback_number(value, 64, options.flash) || options.flash == 0)
                return loopback_refuse_value("simserprog", "--flash", value, 1, 64), false;
        }
        else
            return false;
    }
    return true;
}

// Serves one client until it leaves, breaks the protocol or stays silent
// too long.
void serve(int client, SPI_NOR_FLASH& flash, unsigned idle_timeout_s)
{
    SERPROG_SESSION session(flash);
    loopback_serve_client(client, idle_timeout_s, [&](const char* input, size_t size, std::string& replies) {
        return session.feed(reinterpret_cast<const uint8_t*>(input), size, replies);
    });
}

// The flash exists once the board is held (its array is in the board's state).
SPI_NOR_FLASH* flash_of(SIM_BOARD& board, unsigned number)
{
    const std::vector<SIM_SERIAL_FLASH> flashes = sim_serial_flashes(board);
    if (number > flashes.size())
    {
        std::fprintf(stderr, "simserprog: %s has %zu serial flash(es), no flash %u\n", board.name().c_str(),
                     flashes.size(), number);
        return nullptr;
    }
    return flashes[number - 1].flash;
}

}  // namespace

int main(int argc, char** argv)
{
    if (tool_help_asked(argc, argv))
        return tool_show_help(usage);
    sim_use_device_database();
    OPTIONS options;
    if (!parse(argc, argv, options))
        return tool_refuse_command_line(usage);
    std::unique_ptr<SIM_BOARD> board = loopback_find_board("simserprog", options.board);
    if (!board || !loopback_output_spares_boards("simserprog", "port file", options.server.port_file))
        return exit_failed;
    if (sim_serial_flashes(*board).size() < options.flash)
        return flash_of(*board, options.flash), exit_failed;
    return loopback_serve_board("simserprog", *board, "device serprog", options.server, [&](int client) {
        if (SPI_NOR_FLASH* flash = flash_of(*board, options.flash))
            serve(client, *flash, options.server.client_timeout_s());
    });
}
