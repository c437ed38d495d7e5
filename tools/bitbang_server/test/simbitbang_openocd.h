// OpenOCD against a simulated board: starts simbitbang in front of the
// board and runs OpenOCD quietly through it. The server is killed when the
// object goes.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class SIMBITBANG_OPENOCD
{
public:
    SIMBITBANG_OPENOCD() = default;
    SIMBITBANG_OPENOCD(const SIMBITBANG_OPENOCD&) = delete;
    SIMBITBANG_OPENOCD& operator=(const SIMBITBANG_OPENOCD&) = delete;
    ~SIMBITBANG_OPENOCD()
    {
        if (m_server > 0)
        {
            kill(m_server, SIGKILL);
            waitpid(m_server, nullptr, 0);
        }
    }

    // The server picks a free port and says which on its first line; it
    // ends by itself when nothing happens for 60 s. A server started for one
    // session ends with it, and run waits for that, so the board's state is
    // on disk when run returns (and the pin trace, when one is asked for, is
    // complete).
    void start(const std::string& board, bool one_session = false, const std::string& trace = "")
    {
        m_one_session = one_session;
        const std::string program = std::string(ZENTREL_BINARY_DIR) + "/bin/simbitbang";
        std::vector<std::string> arguments = {program, "--board", board, "--port", "0", "--idle-timeout", "60"};
        if (one_session)
            arguments.push_back("--once");
        if (!trace.empty())
            arguments.insert(arguments.end(), {"--trace", trace});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        m_server = fork();
        if (m_server == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, std::regex("127\\.0\\.0\\.1:([0-9]+)"))) << line;
        m_port = match[1];
    }

    // Runs OpenOCD quietly with the commands after "init" (and those of
    // before_init, such as tap declarations, ahead of it); what it printed.
    std::string run(const std::vector<std::string>& commands, int* status = nullptr,
                    const std::vector<std::string>& before_init = {})
    {
        std::string line = "timeout -k 5 120 openocd -d1 -c 'adapter driver remote_bitbang' -c 'remote_bitbang host "
                           "127.0.0.1' -c 'remote_bitbang port " +
                           m_port + "' -c 'transport select jtag'";
        for (const std::string& command : before_init)
            line += " -c '" + command + "'";
        line += " -c init";
        for (const std::string& command : commands)
            line += " -c '" + command + "'";
        line += " -c shutdown 2>&1";
        FILE* pipe = popen(line.c_str(), "r");
        std::string output;
        char buffer[4096];
        size_t n;
        while (pipe && (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, n);
        const int result = pipe ? pclose(pipe) : -1;
        if (status)
            *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
        if (m_one_session && m_server > 0)
        {
            waitpid(m_server, nullptr, 0);
            m_server = -1;
        }
        return output;
    }

    bool started() const { return !m_port.empty(); }

private:
    pid_t m_server = -1;
    std::string m_port;
    bool m_one_session = false;
};

// Plays the SVF file through OpenOCD on a server of its own for the board
// (one session, so the board's state is on disk afterwards); whether every
// check of the file held. What OpenOCD printed goes to output.
inline bool simbitbang_svf_plays(const std::string& board, const std::string& svf, std::string* output = nullptr)
{
    SIMBITBANG_OPENOCD peer;
    peer.start(board, true);
    EXPECT_TRUE(peer.started()) << board;
    if (!peer.started())
        return false;
    const std::string printed = peer.run({"svf " + svf + " quiet"});
    if (output != nullptr)
        *output = printed;
    return printed.find("svf file programmed successfully") != std::string::npos;
}

// Hexadecimal SVF text of bits (index 0 is shifted first, so it is the
// lowest digit's lowest bit).
inline std::string svf_hex(const std::vector<bool>& bits)
{
    std::string text;
    for (size_t digit = (bits.size() + 3) / 4; digit-- > 0;)
    {
        unsigned value = 0;
        for (unsigned k = 0; k < 4; ++k)
            if (digit * 4 + k < bits.size() && bits[digit * 4 + k])
                value |= 1u << k;
        text += "0123456789ABCDEF"[value];
    }
    return text;
}
