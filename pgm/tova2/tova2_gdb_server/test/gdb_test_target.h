// A GDB server on the simulated soft CPU of the board "softcpu" (virtual
// clock), serving in a thread of the test, and RSP clients on 127.0.0.1.
#pragma once

#include "debughub.h"
#include "memarea.h"
#include "zentrel_program_test.h"
#include "zentrel_sim_test.h"
#include "gdbserver.h"
#include "genutil.h"
#include "softcpu_isa.h"
#include "tova2_handshake.h"
#include "tova2debug.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace isa = softcpu_isa;

// One connection to the server, speaking the protocol by hand.
class RSP_CLIENT
{
public:
    // Connects at once even if nobody accepts yet: the kernel completes the connection in the
    // listener's queue, so a client may be made before serve(). The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a constructor.
    explicit RSP_CLIENT(int port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    ~RSP_CLIENT() { close(); }
    // May be called repeatedly, and again by the destructor: -1 marks the socket as closed.
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    // Adds the checksum, the byte sum modulo 256: "OK" is 0x4F + 0x4B = 0x9A, so the frame is
    // "$OK#9a". Nothing is escaped; a payload containing '$', '#' or '}' must come escaped
    // already.
    static std::string frame(const std::string& payload)
    {
        unsigned sum = 0;
        // Through unsigned char, as a plain char above 0x7F may be negative.
        for (char c : payload)
            sum += static_cast<unsigned char>(c);
        char digits[4];
        std::snprintf(digits, sizeof(digits), "#%02x", sum & 0xFF);
        return "$" + payload + digits;
    }
    // MSG_NOSIGNAL keeps a connection the server has closed from ending the test program with
    // SIGPIPE.
    void send_raw(const std::string& bytes) { ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Everything up to and including the next frame's checksum ("" when
    // the connection closes or nothing comes within 20 s of real waiting
    // for the peer, which only a broken server takes).
    std::string read_frame()
    {
        for (;;)
        {
            // The '#' is searched from the '$' on, and two digits must follow it. Bytes before the
            // '$' stay in the result: "+$OK#9a" has its '#' at 4 and yields 7 bytes, the "+"
            // included.
            const size_t hash = m_pending.find('#', m_pending.find('$'));
            if (m_pending.find('$') != std::string::npos && hash != std::string::npos && hash + 3 <= m_pending.size())
            {
                std::string out = m_pending.substr(0, hash + 3);
                m_pending.erase(0, hash + 3);
                return out;
            }
            if (!fill())
                return "";
        }
    }
    // Reads bytes until count have come (acknowledgements).
    std::string read_bytes(size_t count)
    {
        while (m_pending.size() < count && fill())
        {
        }
        // Shorter than count when the connection closed or the wait ran out.
        std::string out = m_pending.substr(0, count);
        m_pending.erase(0, out.size());
        return out;
    }
    // The payload of the reply to a packet: the "+" in front is checked.
    std::string exchange(const std::string& payload)
    {
        send_raw(frame(payload));
        return payload_of(read_frame(), true);
    }
    // Strips the front and the three checksum characters, whose value is not compared: "+$OK#9a"
    // leaves "OK". Anything with another front comes back as "<bad frame: ...>", so a failed
    // comparison in a test shows what arrived.
    static std::string payload_of(const std::string& framed, bool acknowledged)
    {
        const std::string front = acknowledged ? "+$" : "$";
        if (framed.compare(0, front.size(), front) != 0)
            return "<bad frame: " + framed + ">";
        return framed.substr(front.size(), framed.size() - front.size() - 3);
    }
    bool closed_by_peer()
    {
        // Arriving data makes this false and stays in m_pending for the next read.
        return !fill();
    }

private:
    // One wait and one read, appended to m_pending. The 20 s are real time, although the board
    // runs on a virtual clock, and start anew with each call.
    bool fill()
    {
        pollfd wait{m_socket, POLLIN, 0};
        if (::poll(&wait, 1, 20000) <= 0)
            return false;
        char bytes[4096];
        const ssize_t got = ::recv(m_socket, bytes, sizeof(bytes), 0);
        if (got <= 0)
            return false;
        m_pending.append(bytes, size_t(got));
        return true;
    }
    int m_socket = -1;
    // Received but not yet handed out. TCP keeps no packet borders, so this may hold part of a
    // frame or several.
    std::string m_pending;
};

// Tests load a program, start serve() and talk through RSP_CLIENT. From serve() on, the server's
// thread works with the same m_debug that the load functions and set_pc() use directly.
class GdbTarget : public ZENTREL_SIM_TEST
{
protected:
    static constexpr uint32_t CODE = 0x2000;

    explicit GdbTarget(std::string board = "softcpu") : ZENTREL_SIM_TEST("tova2_gdb_", std::move(board)) {}

    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        // A process-wide flag that finish() sets; left at 1 it would reach into the next test.
        tova2::control_c_received = 0;
        m_debug = std::make_unique<TOVA2DEBUG>("", -1, -1);
        int jtag_error = 0;
        ASSERT_EQ(m_debug->open_internal("tova2_gdb_test", &jtag_error, true), 0) << jtag_error;
        ASSERT_EQ(m_debug->reset_and_enter_debug_mode(), 0);
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the kernel picks a free one and getsockname tells which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(m_listen, 4), 0);
        socklen_t length = sizeof(address);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    void TearDown() override
    {
        // The thread must be joined first, because it uses the server, the listening socket and
        // m_debug released below.
        finish();
        m_server.reset();
        if (m_listen >= 0)
            ::close(m_listen);
        m_debug.reset();
        sld_test_reset();
        tova2::control_c_received = 0;
        ZENTREL_SIM_TEST::TearDown();
    }

    // Words of a program, stored in the target's byte order from address on.
    void load(uint32_t address, const std::vector<uint32_t>& words)
    {
        std::vector<unsigned char> bytes;
        // For 0x12345678 a big-endian target gets 12 34 56 78, a little-endian one 78 56 34 12.
        for (uint32_t word : words)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(word >> (m_debug->get_big_endian() ? 24 - 8 * i : 8 * i)));
        ASSERT_EQ(m_debug->write_memory(address, bytes.data(), uint32_t(bytes.size()), 0), 0);
    }
    // Stores the bytes as they are, with no regard to the target's byte order.
    void load_bytes(uint32_t address, const std::string& bytes)
    {
        ASSERT_EQ(m_debug->write_memory(address, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        uint32_t(bytes.size()), 0),
                  0);
    }
    // A program of test/data assembled by softcpu-as and stored in the
    // target; its symbols.
    std::map<std::string, uint32_t> load_source(const std::string& name)
    {
        std::map<std::string, uint32_t> symbols;
        const ZENTREL_PROGRAM_RUN as = zentrel_run_in(
            m_dir, {zentrel_program("softcpu-as"),
                    std::string(ZENTREL_SOURCE_DIR) + "/pgm/tova2/tova2_gdb_server/test/data/" + name, "program.srec",
                    "program.sym"});
        // EXPECT rather than ASSERT, which needs a function returning void.
        EXPECT_EQ(as.status, 0) << as.err;
        MEMAREA image;
        EXPECT_EQ(image.read_file((m_dir / "program.srec").c_str()), MEMAREA_OK);
        uint32_t address = 0, length = 0;
        const unsigned char* bytes = nullptr;
        // The position has 64 bits so that a range ending at the top of memory ends the loop:
        // 0xFFFFFFF0 plus 0x10 gives 0x100000000 instead of wrapping to 0.
        for (uint64_t from = 0; image.next_range(from, address, length, bytes); from = uint64_t(address) + length)
            EXPECT_EQ(m_debug->write_memory(address, bytes, length, 0), 0);
        std::ifstream list(m_dir / "program.sym");
        std::string symbol, value;
        while (list >> symbol >> value)
            symbols[symbol] = uint32_t(std::stoul(value, nullptr, 16));
        return symbols;
    }
    void set_pc(uint32_t address) { ASSERT_EQ(m_debug->write_register(TOVA2_REG_PC, address, 32), 0); }
    // A host-call block: argument count, string mask, name.
    void block(uint32_t address, unsigned arguments, unsigned mask, const std::string& name,
               unsigned char byte2 = 0)
    {
        // Always 20 bytes: the three values, a zero, then the name from byte 4, padded with zeros.
        // Names are cut to 16 characters, and one of 16 has no terminator.
        std::string bytes(20, '\0');
        bytes[0] = char(arguments);
        bytes[1] = char(mask);
        bytes[2] = char(byte2);
        bytes.replace(4, std::min<size_t>(name.size(), 16), name.substr(0, 16));
        load_bytes(address, bytes);
    }

    // Starts serving; connections made before are accepted at the start.
    void serve(int timeout_seconds = 60, const char* thread_vars = nullptr, bool show = false)
    {
        m_server = std::make_unique<GDBSERVER>(m_debug.get(), m_listen, show, timeout_seconds);
        // Done before the thread starts, so the description is never changed while protocol()
        // runs.
        if (thread_vars != nullptr)
            m_server->set_thread_vars(thread_vars, std::strlen(thread_vars));
        // An earlier thread must have been joined by then: assigning to a std::thread that is
        // still joinable terminates the program.
        m_thread = std::thread([this] { m_result = m_server->protocol(); });
    }
    // Asks the server to stop as Ctrl-C would and waits for it. Does nothing if serve() was not
    // called or join() came first.
    void finish()
    {
        if (m_thread.joinable())
        {
            tova2::control_c_received = 1;  // a test that failed half-way still ends
            m_thread.join();
        }
    }
    // Waits for serving to end by itself.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::unique_ptr<TOVA2DEBUG> m_debug;
    std::unique_ptr<GDBSERVER> m_server;
    std::thread m_thread;
    int m_listen = -1;
    int m_port = 0;
    // What protocol() returned. The server's thread writes it, so it is to be read after join() or
    // finish(); -1 until then.
    int m_result = -1;
};
