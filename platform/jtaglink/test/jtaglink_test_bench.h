// A simulated bench for the tests of the hardware setup: board files of
// one generic device with the cable a test describes, the hardware list,
// the bench file, and a per-user store and state folder of the test's own.
#pragma once

#include <string>

class JTAGLINK_TEST_BENCH
{
public:
    // Uses the folder (which must exist) for every file; forgets what an
    // earlier test added or removed, and the client's list.
    explicit JTAGLINK_TEST_BENCH(const std::string& folder);
    ~JTAGLINK_TEST_BENCH();
    JTAGLINK_TEST_BENCH(const JTAGLINK_TEST_BENCH&) = delete;
    JTAGLINK_TEST_BENCH& operator=(const JTAGLINK_TEST_BENCH&) = delete;

    // Writes a board named `name` whose "cable" object is the JSON text
    // given, and returns the board file's path.
    std::string board(const std::string& name, const std::string& cable);
    // The hardware list, entries separated by ':'.
    void list(const std::string& entries);
    // Writes the bench file (JSON text).
    void bench(const std::string& text);
    // A bench server object with the password kept as a salted hash.
    static std::string server(const std::string& name, const std::string& password, const std::string& boards,
                              const std::string& more = "");

private:
    std::string m_folder;
    std::string m_old_config;
};
