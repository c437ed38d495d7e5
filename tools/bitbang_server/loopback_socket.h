// The listening socket of the simulated boards' servers (simbitbang,
// simserprog): TCP on 127.0.0.1 only, a wait for input with a time-out, and
// the loop that serves one client after another with the board held.
#pragma once

#include "filepaths.h"
#include "settings.h"
#include "sim_board.h"
#include "sim_board_list.h"

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// What the socket of a client takes before its reader reads (the system
// caps it at its own most, net.core.rmem_max).
constexpr int LOOPBACK_RECEIVE_BUFFER_BYTES = 4 << 20;

// A socket listening on 127.0.0.1:port (0: the system picks one), the port
// taken in bound; -1 when that fails.
inline int loopback_listen(unsigned port, unsigned& bound)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return -1;
    int yes = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // A client may write far ahead of what it reads back without ever
    // waiting for room (OpenOCD gives up at once on a full socket), so the
    // socket takes a few milliseconds of its writing while the reader is
    // not running; set before listening, the size holds for every client.
    int receive_bytes = LOOPBACK_RECEIVE_BUFFER_BYTES;
    setsockopt(server, SOL_SOCKET, SO_RCVBUF, &receive_bytes, sizeof(receive_bytes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
    address.sin_port = htons(uint16_t(port));
    socklen_t length = sizeof(address);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(server, 1) != 0 ||
        getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(server);
        return -1;
    }
    bound = ntohs(address.sin_port);
    return server;
}

// Waits for the descriptor to be readable; false on time-out (0 = none).
inline bool loopback_wait_readable(int fd, unsigned timeout_s)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeout_s > 0 ? int(timeout_s * 1000) : -1) > 0;
}

// What the servers of a board share: the port chosen, said on the first
// line and written to port_file; then each client served in turn with the
// board held (owner: the holder's line), until a time-out or, with once,
// the first client's leaving. 0 done, 3 when no socket could listen.
struct LOOPBACK_SERVER_OPTIONS
{
    unsigned port = 0;
    std::string port_file;
    unsigned idle_timeout_s = 0;  // 0: the server waits for clients for ever
    bool once = false;

    // A client that holds the board and sends nothing is let go after the
    // idle time-out, or after five minutes when none is given, so that a
    // silent client never keeps the board from others for ever.
    unsigned client_timeout_s() const { return idle_timeout_s > 0 ? idle_timeout_s : 300; }
};

// The board named (empty: the first of the hardware list), or null with
// the reason said on stderr.
inline std::unique_ptr<SIM_BOARD> loopback_find_board(const char* program, const std::string& name)
{
    std::string error;
    std::unique_ptr<SIM_BOARD> board =
        SIM_BOARD_LIST::find(name, SIM_BOARD_LIST::list_text(cfg_get_trusted_value("ZENTREL_SIM_BOARDS")), error);
    if (!board)
        std::fprintf(stderr, "%s: no board %s: %s\n", program, name.c_str(), error.c_str());
    return board;
}

// False, saying so, when an output would be written over a board file the
// run has read (the board's own or one before it in the hardware list),
// links followed: it is asked once the board is found.
inline bool loopback_output_spares_boards(const char* program, const char* what, const std::string& output)
{
    const std::string board_file = output.empty() ? std::string() : fio_kept_file_written_by(output);
    if (board_file.empty())
        return true;
    std::fprintf(stderr, "%s: the %s %s would be written over the board file %s\n", program, what, output.c_str(),
                 board_file.c_str());
    return false;
}

// A decimal number of at most most, the whole text: digits only (no sign,
// blank or trailing text).
inline bool loopback_number(const char* text, unsigned most, unsigned& value)
{
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long read = std::strtoul(text, &end, 10);
    if (errno != 0 || read > most)
        return false;
    value = unsigned(read);
    return true;
}

// Says which option's value was refused, and what it takes.
inline void loopback_refuse_value(const char* program, const char* option, const char* value, unsigned least,
                                  unsigned most)
{
    std::fprintf(stderr, "%s: %s takes a whole number from %u to %u, not \"%s\"\n", program, option, least, most,
                 value);
}

// The servers' common options: --once, --port-file FILE, --port N and
// --idle-timeout S, read at argv[i] (i moves past a value taken). A refused
// value is named on standard error.
enum class LOOPBACK_OPTION
{
    NOT_COMMON,
    TAKEN,
    BAD_VALUE
};

inline LOOPBACK_OPTION loopback_server_option(const char* program, int argc, char** argv, int& i,
                                              LOOPBACK_SERVER_OPTIONS& options)
{
    const std::string word = argv[i];
    const bool has_value = i + 1 < argc;
    if (word == "--once")
        options.once = true;
    else if (word == "--port-file" && has_value)
        options.port_file = argv[++i];
    else if ((word == "--port" || word == "--idle-timeout") && has_value)
    {
        const char* value = argv[++i];
        if (loopback_number(value, 65535, word == "--port" ? options.port : options.idle_timeout_s))
            return LOOPBACK_OPTION::TAKEN;
        loopback_refuse_value(program, word.c_str(), value, 0, 65535);
        return LOOPBACK_OPTION::BAD_VALUE;
    }
    else
        return LOOPBACK_OPTION::NOT_COMMON;
    return LOOPBACK_OPTION::TAKEN;
}

// What a client sends, read as fast as it arrives by a thread of its own,
// so that a client writing far ahead of its reads (OpenOCD gives up when
// the socket's buffer is full) never waits for the board to keep up.
class LOOPBACK_INPUT
{
public:
    explicit LOOPBACK_INPUT(int client) : m_client(client), m_reader([this] { read_all(); }) {}
    ~LOOPBACK_INPUT()
    {
        shutdown(m_client, SHUT_RD);
        m_reader.join();
    }
    LOOPBACK_INPUT(const LOOPBACK_INPUT&) = delete;
    LOOPBACK_INPUT& operator=(const LOOPBACK_INPUT&) = delete;

    // The oldest piece of what arrived, at most PIECE_BYTES; empty when the
    // client left, or sent nothing for timeout_s (0: no time-out).
    std::string next(unsigned timeout_s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto ready = [this] { return !m_arrived.empty() || m_ended; };
        if (timeout_s == 0)
            m_changed.wait(lock, ready);
        else if (!m_changed.wait_for(lock, std::chrono::seconds(timeout_s), ready))
            return {};
        if (m_arrived.empty())
            return {};
        std::string piece = std::move(m_arrived.front());
        m_arrived.pop_front();
        return piece;
    }

    static constexpr size_t PIECE_BYTES = 65536;

private:
    void read_all()
    {
        char input[PIECE_BYTES];
        for (;;)
        {
            const ssize_t n = recv(m_client, input, sizeof(input), 0);
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (n <= 0)
                m_ended = true;
            else
                keep(input, size_t(n));
            m_changed.notify_one();
            if (n <= 0)
                return;
        }
    }

    // Adds the bytes in pieces of a fixed size: however far the board falls
    // behind, keeping what arrives never copies what is already kept (a
    // copy of a long backlog would leave the socket unread meanwhile).
    void keep(const char* bytes, size_t count)
    {
        while (count > 0)
        {
            if (m_arrived.empty() || m_arrived.back().size() == PIECE_BYTES)
                m_arrived.emplace_back().reserve(PIECE_BYTES);
            std::string& last = m_arrived.back();
            const size_t taken = std::min(count, PIECE_BYTES - last.size());
            last.append(bytes, taken);
            bytes += taken;
            count -= taken;
        }
    }

    const int m_client;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_arrived;
    bool m_ended = false;
    std::thread m_reader;  // last: it starts once the rest is made
};

// Serves one client until it leaves, stays silent for idle_timeout_s or
// feed (which gets what the client sent and fills the replies) answers
// false; the replies are sent back after each piece of input.
inline void loopback_serve_client(int client, unsigned idle_timeout_s,
                                  const std::function<bool(const char*, size_t, std::string&)>& feed)
{
    int yes = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    LOOPBACK_INPUT input(client);
    for (;;)
    {
        const std::string piece = input.next(idle_timeout_s);
        if (piece.empty())
            return;
        std::string replies;
        const bool going_on = feed(piece.data(), piece.size(), replies);
        if (send(client, replies.data(), replies.size(), MSG_NOSIGNAL) != ssize_t(replies.size()) || !going_on)
            return;
    }
}

inline int loopback_serve_board(const char* program, SIM_BOARD& board, const char* owner,
                                const LOOPBACK_SERVER_OPTIONS& options, const std::function<void(int)>& serve)
{
    unsigned port = 0;
    const int server = loopback_listen(options.port, port);
    if (server < 0)
    {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%u\n", program, options.port);
        return 3;
    }
    // Whole or not at all: a script polling for the file never reads it
    // empty, and a port file that cannot be written fails the server.
    if (!options.port_file.empty())
    {
        FIO_REPLACING_FILE file(options.port_file);
        if (!file.write(std::to_string(port) + "\n") || !file.commit())
        {
            std::fprintf(stderr, "%s: cannot write the port file %s%s\n", program, options.port_file.c_str(),
                         file.failure().empty() ? "" : (" (" + file.failure() + ")").c_str());
            close(server);
            return 3;
        }
    }
    std::printf("listening on 127.0.0.1:%u\n", port);
    std::fflush(stdout);
    for (;;)
    {
        if (!loopback_wait_readable(server, options.idle_timeout_s))
            break;
        const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (board.acquire(10000, owner))
        {
            serve(client);
            board.release();
        }
        else
            std::fprintf(stderr, "%s: the board %s is in use\n", program, board.name().c_str());
        close(client);
        if (options.once)
            break;
    }
    close(server);
    return 0;
}
