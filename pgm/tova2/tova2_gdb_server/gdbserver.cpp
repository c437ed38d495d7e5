// The serving loop of GDBSERVER: links, accepts, waits and reply framing.
#include "gdbserver.h"

#include "genutil.h"
#include "tova2_handshake.h"

#include <sys/select.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Runs the serving loop: each round removes closed links, lets each link's buffered packets be
// processed, then waits in select for new bytes or connections. While m_waiting names a link, the
// processor is taken as running, and that link is checked for a stop instead of having its packets
// read. The loop ends on m_finished, on the quit flag, or when the primary or last link has gone.
// Select takes microseconds below one million, so the idle wait is just under a second, which also
// paces the count-down.
constexpr long WAIT_IDLE_US = 999999;
constexpr long WAIT_RUNNING_US = 1000;

// A byte as the protocol display shows it.
char shown(char c)
{
    return c >= 0x20 && c <= 0x7E ? c : '.';
}
}  // namespace

GDBSERVER::GDBSERVER(TOVA2DEBUG* debug, int listen_socket, bool show_protocol, int timeout_seconds)
    : m_debug(debug), m_listen(listen_socket), m_show_protocol(show_protocol), m_timeout(timeout_seconds)
{
}

// The debug object and the listening socket are borrowed: neither is deleted or closed here, while
// the links close their own sockets.
GDBSERVER::~GDBSERVER() = default;

bool GDBSERVER::send_response(GDBLINK* link, char* frame, char* end, size_t room, bool skip_ack)
{
    frame[0] = '+';
    frame[1] = '$';
    // The checksum needs four bytes at end: '#', two digits and the zero that snprintf adds.
    if (room < 4)
        return false;
    // The sum covers only the payload: "OK" is 0x4F + 0x4B = 0x9A, so the frame becomes "+$OK#9a".
    std::snprintf(end, 4, "#%02x", GDBLINK::calc_checksum(frame + 2, end));
    const char* from = skip_ack ? frame + 1 : frame;
    if (!link->send(from, size_t(end + 3 - from)))
        return false;
    if (m_show_protocol)
    {
        std::string text;
        // Shows from '$' up to and including the '#' at end, without the acknowledgement or the
        // checksum digits.
        for (const char* at = frame + 1; at <= end; ++at)
            text += shown(*at);
        std::printf("<< %s\n", text.c_str());
        std::fflush(stdout);
    }
    return true;
}

bool GDBSERVER::send_text(GDBLINK* link, const std::string& payload, bool skip_ack)
{
    // Two bytes lead the payload and six follow it, the room passed on below.
    std::vector<char> frame(payload.size() + 8);
    std::memcpy(frame.data() + 2, payload.data(), payload.size());
    return send_response(link, frame.data(), frame.data() + 2 + payload.size(), 6, skip_ack);
}

void GDBSERVER::handle_accept()
{
    const int socket = ::accept(m_listen, nullptr, nullptr);
    if (socket < 0)
        return;
    m_links.push_back(std::make_unique<GDBLINK>(socket));
    // The three backspaces wipe the count-down, which is two digits and an 's'.
    if (m_links.size() == 1)
        std::printf("%saccepted\n", m_countdown_shown ? "\b\b\b" : "");
    else
        // Whoever joins a session reads and writes the target too: say so.
        std::printf("Another connection from GDB accepted (%zu connected): its queries are served, resuming and "
                    "ending stay with the primary connection\n",
                    m_links.size());
    std::fflush(stdout);
}

bool GDBSERVER::countdown()
{
    const char* erase = m_countdown_shown ? "\b\b\b" : "";
    if (tova2::control_c_received)
    {
        std::printf("%scancelled\n", erase);
        std::fflush(stdout);
        m_finished = true;
        return false;
    }
    if (m_timeout <= 0)
        return true;
    // Rounds to the nearest second: 1499 ms left shows 1, while 499 ms gives 0 and counts as timed
    // out.
    const long left = (long(m_connect_deadline) - long(gen_get_tick_count()) + 500) / 1000;
    if (left <= 0)
    {
        std::printf("%stimed out\n", erase);
        m_finished = true;
    }
    else
        std::printf("%s%2lds", erase, left);
    std::fflush(stdout);
    m_countdown_shown = true;
    return !m_finished;
}

void GDBSERVER::wait_for_sockets()
{
    const bool running = m_waiting != nullptr;
    for (;;)
    {
        // The count-down runs only while there is no link; once it has set m_finished, the
        // caller's loop ends too.
        if (m_links.empty() && !countdown())
            return;
        fd_set readable;
        FD_ZERO(&readable);
        int highest = -1;
        if (m_listen >= 0)
        {
            FD_SET(m_listen, &readable);
            highest = m_listen;
        }
        for (const auto& link : m_links)
            if (link->connected())
            {
                FD_SET(link->socket(), &readable);
                highest = std::max(highest, link->socket());
            }
        const long limit_us = running ? WAIT_RUNNING_US : WAIT_IDLE_US;
        // On the virtual clock nothing may wait for real while time is what
        // is awaited (a count-down, or a processor that runs).
        const bool poll_only = gen_clock_is_virtual() && ((m_links.empty() && m_timeout > 0) || running);
        timeval limit{0, poll_only ? 0 : limit_us};
        // select overwrites the set and may change the limit, so both are built anew on each pass.
        const int ready = highest < 0 ? 0 : ::select(highest + 1, &readable, nullptr, nullptr, &limit);
        if (ready == 0 && poll_only)
            gen_sleep_us(uint64_t(limit_us));
        if (ready > 0)
        {
            // A link accepted here is not marked in readable, so its first bytes are read after a
            // later wait.
            if (m_listen >= 0 && FD_ISSET(m_listen, &readable))
                handle_accept();
            for (const auto& link : m_links)
                if (link->connected() && FD_ISSET(link->socket(), &readable))
                    link->recv_packet();
            return;
        }
        // With a running processor one short wait is enough, since the caller must look for its
        // stop again.
        if (running)
            return;
        // A select interrupted by a signal returns -1 and also comes here, where the quit flag
        // ends the wait.
        if (tova2::control_c_received)
            return;
    }
}

int GDBSERVER::protocol()
{
    m_connect_deadline = gen_get_tick_count() + (m_timeout > 0 ? 1000ul * unsigned(m_timeout) : 0);
    m_last_resume.assign(1, '?');
    char scratch[64];
    trace_access(scratch, sizeof(scratch), "setup::o");
    trace_access(scratch, sizeof(scratch), "setup::OfXdls");
    bool had_link = false;
    while (!tova2::control_c_received && !m_finished)
    {
        // Must be worked out before the removal below, which destroys the link that m_primary
        // points to.
        const bool primary_gone = m_primary != nullptr && !m_primary->connected();
        m_links.remove_if([&](const std::unique_ptr<GDBLINK>& link) {
            if (link->connected())
                return false;
            // Cleared before the link is destroyed, so that m_waiting never points to a removed
            // link.
            if (m_waiting == link.get())
                m_waiting = nullptr;
            return true;
        });
        // had_link still tells of earlier rounds, so a server that nobody has joined yet goes on
        // waiting.
        if (had_link && (m_links.empty() || primary_gone))
        {
            std::printf("Connection from GDB closed\n");
            std::fflush(stdout);
            break;
        }
        had_link = had_link || !m_links.empty();
        for (const auto& link : m_links)
        {
            if (m_finished)
                break;
            if (link.get() == m_waiting)
            {
                check_for_debug_mode(link.get());
                continue;
            }
            size_t length = 0;
            // A packet may end serving, close the link or set the processor running, so all three
            // are tested before the next one; packets left over stay in the buffer.
            while (!m_finished && link->connected() && link.get() != m_waiting)
            {
                char* payload = link->get_packet(length);
                // The next get_packet call drops the refused packet, so asking again moves on
                // instead of looping on it.
                if (payload == nullptr && link->refused_packet())
                    continue;
                if (payload == nullptr)
                    break;
                process_packet(link.get(), payload, length);
            }
        }
        if (!m_finished)
            wait_for_sockets();
    }
    // Every way out of the loop comes through here, so no breakpoint set through m_debug is left
    // behind when serving ends.
    m_debug->disable_all_breakpoints();
    // GDB waits for the connection to close after 'k'.
    for (const auto& link : m_links)
        link->disconnect();
    return m_pause_failed ? -1 : 0;
}
