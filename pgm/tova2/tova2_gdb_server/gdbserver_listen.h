// The listening socket of tova2-gdb-server and one serving of GDB on it.
#pragma once

class TOVA2DEBUG;

// The setting that names the address to listen on (default 127.0.0.1;
// 0.0.0.0 listens on every local address).
constexpr const char* GDBSERVER_LISTEN_SETTING = "tova2_gdb_server_listen_address";

// Opens, binds (port 0: any free one) and listens; the socket, or -1 after
// the message ("Unable to open socket", "Unable to bind", "Unable to
// listen"), which ends the program with status 8.
int gdbserver_prepare(int port);

// Prints the port it listens on, serves GDB (time-out cut to 99 seconds;
// negative: persistent); 0, or -1 when the processor did not stop for GDB's
// Ctrl-C.
int gdbserver_protocol(TOVA2DEBUG* debug, int listen_socket, bool show_protocol, int timeout_seconds,
                       const char* thread_vars, int thread_vars_length);
