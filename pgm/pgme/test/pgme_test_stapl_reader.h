// A minimal STAPL (.jam text) reader for the tests: it runs the procedures
// that an ACTION calls, in order, and turns their IRSCAN, DRSCAN (with
// COMPARE), WAIT, STATE, IF ... THEN EXIT and EXIT statements into JTAG
// client scans on the whole chain of a cable, so a file's bits reach a
// simulated board. BOOLEAN arrays in hex form and scalars are its only
// data; anything else fails the run. It is no STAPL player.
#pragma once

#include "jtaglink.h"

#include <map>
#include <string>
#include <vector>

class PGME_TEST_STAPL_READER
{
public:
    // False, with error set, when the text is not made of the statements above.
    bool read(const std::string& text);
    // Runs the action on the cable's chain: the exit code (0 when no EXIT
    // ran), or -1 with error set when a statement or a scan failed.
    int run(const std::string& action, VJI_CHAIN* chain);
    const std::string& error() const { return m_error; }

private:
    using BITS = std::vector<unsigned char>;
    struct ARRAY
    {
        unsigned length;
        BITS bits;
    };
    bool declare(const std::string& statement);
    // The exit code, or -2 to go on.
    int execute(const std::string& statement, VJI_OPEN* open);
    int scan(const std::vector<std::string>& words, bool instruction, VJI_OPEN* open);
    const ARRAY* array(const std::string& name, unsigned length);
    int fail(const std::string& text);

    std::map<std::string, std::vector<std::string>> m_actions;
    std::map<std::string, std::vector<std::string>> m_procedures;
    std::map<std::string, ARRAY> m_arrays;
    std::map<std::string, bool> m_flags;
    std::string m_error;
};
