// simbitbang: exposes a simulated board over OpenOCD's remote_bitbang
// protocol on 127.0.0.1, so OpenOCD (adapter driver remote_bitbang) can scan
// the chain and play SVF into it.
//
//   simbitbang [--board BOARD] [--port N] [--port-file FILE] [--idle-timeout S] [--once]
//              [--trace FILE]
//
// BOARD as for simboard (default: the first board of the hardware list).
// --port 0 (the default) lets the system pick a free port; the port is
// printed as "listening on 127.0.0.1:PORT" and written to FILE. The server
// holds the board's lock while a client is connected, so programs using the
// board through the JTAG client wait meanwhile. --idle-timeout ends the
// server when no client comes, or a client sends nothing, for S seconds;
// without it a client silent for 300 seconds is let go. --once ends it when
// the first client leaves. --trace records every pin
// write of every client in FILE (replaced), one "tms tck tdi tdo" sample line
// each, as a logic analyser on the cable would; a TRST pulse is not a pin
// of the trace. The trace and the port file must be two files.
//
// Protocol: '0'..'7' set TCK, TMS, TDI (bits 2, 1, 0; a rising TCK clocks the
// chain), 'R' answers TDO as '0' or '1', 'r'..'u' set TRST and SRST (a
// TRST of 1 resets every TAP), 'B' and 'b' the LED, 'Q' ends the connection.
//
// Exit status: 0 done, 2 the command line was refused, 3 the work failed.
#include "bitbang_session.h"

#include "loopback_socket.h"
#include "sim_board.h"
#include "sim_device_database.h"
#include "tool_usage.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

const int exit_failed = 3;

const TOOL_USAGE usage = {
    "Usage: simbitbang [--board BOARD] [--port N] [--port-file FILE] [--idle-timeout S] [--once]\n"
    "                  [--trace FILE]\n",
    "Serves a simulated board's JTAG chain over OpenOCD's remote_bitbang protocol on 127.0.0.1.\n"
    "  --board BOARD       the board, as simboard names it (default: the first of the hardware list)\n"
    "  --port N            the TCP port (default 0: the system picks a free one, printed as\n"
    "                      \"listening on 127.0.0.1:PORT\")\n"
    "  --port-file FILE    also writes the port to FILE\n"
    "  --idle-timeout S    ends the server when no client comes, or a client sends nothing, for S\n"
    "                      seconds (default: a client silent for 300 seconds is let go)\n"
    "  --once              ends the server when the first client leaves\n"
    "  --trace FILE        records every pin write as a \"tms tck tdi tdo\" line in FILE\n"
    "  -h, --help          this text\n"
    "Exit status: 0 done, 2 the command line was refused, 3 the work failed.\n"};

struct OPTIONS
{
    std::string board;
    std::string trace;
    LOOPBACK_SERVER_OPTIONS server;
};

// The port file is written after the trace is opened: one file for both
// would leave a trace that starts with the port number.
bool names_one_file(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty())
        return false;
    std::error_code ignored;
    const std::filesystem::path one = std::filesystem::weakly_canonical(first, ignored);
    return first == second || (!one.empty() && one == std::filesystem::weakly_canonical(second, ignored));
}

bool parse(int argc, char** argv, OPTIONS& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const LOOPBACK_OPTION common = loopback_server_option("simbitbang", argc, argv, i, options.server);
        if (common == LOOPBACK_OPTION::BAD_VALUE)
            return false;
        if (common == LOOPBACK_OPTION::TAKEN)
            continue;
        if (std::string(argv[i]) == "--board" && i + 1 < argc)
            options.board = argv[++i];
        else if (std::string(argv[i]) == "--trace" && i + 1 < argc && argv[i + 1][0] != '\0')
            options.trace = argv[++i];
        else
            return false;
    }
    return !names_one_file(options.trace, options.server.port_file);
}

// Serves one client until it leaves, sends 'Q' or stays silent too long.
void serve(int client, SIM_BOARD& board, unsigned idle_timeout_s, BITBANG_TRACE* trace)
{
    BITBANG_SESSION session(board.chain(), trace);
    // The trace is flushed with every batch the client sends, so a server
    // ended by a signal leaves a trace of all it served but the last batch.
    loopback_serve_client(client, idle_timeout_s, [&](const char* input, size_t size, std::string& replies) {
        const bool more = session.feed(input, size, replies);
        if (trace)
            trace->flush();
        return more;
    });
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
    std::unique_ptr<SIM_BOARD> board = loopback_find_board("simbitbang", options.board);
    if (!board || !loopback_output_spares_boards("simbitbang", "trace", options.trace) ||
        !loopback_output_spares_boards("simbitbang", "port file", options.server.port_file))
        return exit_failed;
    std::unique_ptr<BITBANG_TRACE> trace;
    if (!options.trace.empty())
    {
        trace = std::make_unique<BITBANG_TRACE>(options.trace);
        if (!trace->ok())
        {
            std::fprintf(stderr, "simbitbang: cannot write the trace %s\n", options.trace.c_str());
            return exit_failed;
        }
    }
    const int status =
        loopback_serve_board("simbitbang", *board, "device remote_bitbang", options.server, [&](int client) {
            serve(client, *board, options.server.client_timeout_s(), trace.get());
        });
    if (trace && !trace->ok())
    {
        std::fprintf(stderr, "simbitbang: the trace %s is incomplete\n", options.trace.c_str());
        return exit_failed;
    }
    return status;
}
