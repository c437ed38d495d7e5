// Test support for the JTAG trace extractor: pin traces built cycle by
// cycle, trace files in a folder of the test's own, and runs whose standard
// output is captured.
#pragma once

#include "pgmd_jtag_extractor.h"
#include "pgmd_test_stdout.h"
#include "zentrel_test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// A pin trace under the header "tms tck tdi tdo": every TCK cycle is a line
// with TCK low and one with TCK high, both with the cycle's TMS, TDI and TDO.
class PGMD_TEST_TRACE
{
public:
    // One cycle per character of tms ('0' or '1'); tdi and tdo give the
    // cycles' other pins (missing characters are 0).
    PGMD_TEST_TRACE& clocks(const std::string& tms, const std::string& tdi = "", const std::string& tdo = "")
    {
        for (size_t i = 0; i < tms.size(); ++i)
        {
            const char in = i < tdi.size() ? tdi[i] : '0';
            const char out = i < tdo.size() ? tdo[i] : '0';
            line(tms[i], '0', in, out);
            line(tms[i], '1', in, out);
            m_tms += tms[i];
            m_tdi += in;
        }
        return *this;
    }
    // One raw sample line.
    PGMD_TEST_TRACE& line(char tms, char tck, char tdi, char tdo)
    {
        m_text += std::string{tms, ' ', tck, ' ', tdi, ' ', tdo, '\n'};
        return *this;
    }

    const std::string& text() const { return m_text; }
    // The TMS and TDI of every cycle given to clocks(), in order.
    const std::string& tms() const { return m_tms; }
    const std::string& tdi() const { return m_tdi; }

private:
    std::string m_text = "tms tck tdi tdo\n";
    std::string m_tms;
    std::string m_tdi;
};

// Scan bits for PGMD_TEST_TRACE: the `length` low bits of value, bit 0 first.
inline std::string pgmd_test_bits(uint64_t value, unsigned length)
{
    std::string bits;
    for (unsigned i = 0; i < length; ++i)
        bits += ((value >> (i % 64)) & 1) ? '1' : '0';
    return bits;
}

class PgmdJtagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = zentrel_test_folder("pgmd_jtag_");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string file(const std::string& name, const std::string& content)
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // Interprets the trace text; what it printed, and its result in *ok.
    std::string interpret(const std::string& trace, const std::string& state, const std::string& options,
                          bool* ok = nullptr)
    {
        const std::string path = file("trace.txt", trace);
        PGMD_JTAG_EXTRACTOR extractor;
        bool result = false;
        const std::string text = pgmd_test_printed([&] { result = extractor.extract_jtag_info(path, state, options); });
        if (ok)
            *ok = result;
        return text;
    }

    std::filesystem::path m_folder;
};

// The four position lines of the header "tms tck tdi tdo".
inline const char* const PGMD_TEST_POSITIONS = "TMS position is at column 0\nTCK position is at column 1\n"
                                               "TDI position is at column 2\nTDO position is at column 3\n";
