// A second process for the tests of the layers over the JTAG client, to
// contend with for locks.
#pragma once

#include <string>
#include <vector>

// The peer process: runs one command of a test peer program (build/tests/
// <program_name>, jtaglink_test_peer unless named) with the test's
// environment; it answers "ready" (or a result) on a line and holds what it
// took until release() or kill().
class JTAGLINK_PEER
{
public:
    explicit JTAGLINK_PEER(const std::vector<std::string>& arguments,
                           const char* program_name = "jtaglink_test_peer");
    ~JTAGLINK_PEER();
    std::string line();
    // Lets it finish; its exit status.
    int release();
    void kill();

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};
