// The extractor on a real capture: OpenOCD plays a hand-written SVF file onto
// the simulated sample board through simbitbang, which records every pin
// write; the extractor's script must carry the SVF's TDI values and the TDO
// the devices answered, and sigrok's JTAG decoder, reading the same trace,
// must see the same instruction and data bit strings.
#include "pgmd_jtag_trace_support.h"
#include "simbitbang_openocd.h"
#include "zentrel_sim_test.h"

#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

namespace {

const bool g_device_database = (sim_use_device_database(), true);

// What a data scan of the whole sample chain reads after a reset: each
// device's IDCODE, TDO end first (one 0 bit for a device without one).
std::vector<bool> reset_idcodes()
{
    std::string error;
    std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load("sample", error);
    EXPECT_TRUE(board) << error;
    std::vector<bool> bits;
    for (size_t i = board ? board->device_count() : 0; i-- > 0;)
    {
        const std::optional<uint32_t> idcode = board->device(i).reset_idcode();
        for (unsigned bit = 0; bit < (idcode ? 32u : 1u); ++bit)
            bits.push_back(idcode && ((*idcode >> bit) & 1));
    }
    return bits;
}

// A scan as both sides print it: kind, length, TDI and TDO as SVF hex.
struct SCAN
{
    std::string kind;
    unsigned length;
    std::string tdi;
    std::string tdo;
};

std::string hex_of_bits_msb_first(const std::string& bits)
{
    std::vector<bool> lsb_first;
    for (size_t i = bits.size(); i-- > 0;)
        lsb_first.push_back(bits[i] == '1');
    return svf_hex(lsb_first);
}

class PgmdJtagPeer : public ZENTREL_SIM_TEST
{
protected:
    PgmdJtagPeer() : ZENTREL_SIM_TEST("pgmd_jtag_peer_", "sample") {}

    // Plays the SVF through OpenOCD on a server that traces the pins; the
    // trace's path.
    std::string capture(const std::string& svf_text)
    {
        const std::string svf = write_file("scans.svf", svf_text);
        const std::string trace = (m_dir / "trace.txt").string();
        SIMBITBANG_OPENOCD peer;
        peer.start("sample", true, trace);
        EXPECT_TRUE(peer.started());
        int status = -1;
        const std::string output = peer.run({"svf " + svf + " quiet"}, &status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("svf file programmed successfully"), std::string::npos) << output;
        return trace;
    }

    std::string m_idcode_tdo = svf_hex(reset_idcodes());
};

// The extractor's SIR and SDR lines of a script, in order.
std::vector<SCAN> script_scans(const std::string& script)
{
    std::vector<SCAN> scans;
    const std::regex line(R"((SIR|SDR) (\d+) TDI \(([0-9A-F]+)\);?(?:  TDO \(([0-9A-F]+)\);)?)");
    for (std::sregex_iterator it(script.begin(), script.end(), line), end; it != end; ++it)
        scans.push_back({(*it)[1] == "SIR" ? "IR" : "DR", unsigned(std::stoul((*it)[2])), (*it)[3], (*it)[4]});
    return scans;
}

TEST_F(PgmdJtagPeer, OpenocdScansOfASimulatedBoardComeOutOfItsTrace)
{
    // BYPASS everywhere (three one-bit registers), EXTEST into ZT1A at the
    // TDI end behind two bypass bits (its 64 boundary cells read back what
    // the first shift wrote), then the IDCODEs after a reset.
    const std::string tdo_96 = m_idcode_tdo;
    const std::string trace = capture("TRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
                                      "SIR 24 TDI (FFFFFF);\n"
                                      "SDR 8 TDI (A5) TDO (28) MASK (FF);\n"
                                      "SDR 64 TDI (0123456789ABCDEF) TDO (091A2B3C4D5E6F78);\n"
                                      "SIR 24 TDI (03FFFF);\n"
                                      "SDR 66 TDI (32BFBC0377AB6FBBC);\n"
                                      "SDR 66 TDI (32BFBC0377AB6FBBC) TDO (32BFBC0377AB6FBBC);\n"
                                      "STATE RESET;\nSTATE IDLE;\n"
                                      "SDR 96 TDI (0) TDO (" + tdo_96 + ");\n"
                                      "RUNTEST 10 TCK;\n");
    PGMD_JTAG_EXTRACTOR extractor;
    bool ok = false;
    const std::string script = pgmd_test_printed([&] { ok = extractor.extract_jtag_info(trace, "", ""); });
    EXPECT_TRUE(ok) << script;
    EXPECT_EQ(script.find("Warning"), std::string::npos) << script;

    const std::vector<SCAN> expected = {
        {"IR", 24, "FFFFFF", ""},
        {"DR", 8, "A5", "28"},
        {"DR", 64, "0123456789ABCDEF", "091A2B3C4D5E6F78"},
        {"IR", 24, "03FFFF", ""},
        {"DR", 66, "32BFBC0377AB6FBBC", "32BFBC0377AB6FBBC"},
        {"DR", 96, std::string(24, '0'), tdo_96},
    };
    const std::vector<SCAN> found = script_scans(script);
    // OpenOCD's own start-up scans come first; the SVF's are the last ones,
    // with the first EXTEST shift's TDO (the cells before) left unchecked.
    ASSERT_GE(found.size(), expected.size() + 1) << script;
    const size_t first = found.size() - expected.size() - 1;
    for (size_t i = 0, at = first; i < expected.size(); ++i, ++at)
    {
        if (i == 4)
        {
            EXPECT_EQ(found[at].tdi, expected[i].tdi) << script;
            ++at;
        }
        EXPECT_EQ(found[at].kind, expected[i].kind) << i << "\n" << script;
        EXPECT_EQ(found[at].length, expected[i].length) << i;
        EXPECT_EQ(found[at].tdi, expected[i].tdi) << i;
        EXPECT_EQ(found[at].tdo, expected[i].tdo) << i;
    }
    // The SVF's 10 idle clocks and the edge that entered Run-Test/Idle.
    EXPECT_NE(script.find("RUNTEST IDLE 11 TCK;"), std::string::npos) << script;

    // sigrok's JTAG decoder on the same trace (CSV, one sample per line):
    // the same bit strings in the same order, its TDI and TDO strings with
    // the last bit shifted first.
    const std::string command = "sigrok-cli -I 'csv:column_separator= :header=yes' -i " + trace +
                                " -P jtag:tms=tms:tck=tck:tdi=tdi:tdo=tdo -A jtag=bitstrings-tdi:bitstrings-tdo 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string decoded;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        decoded.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << decoded;

    std::vector<SCAN> seen;
    const std::regex bitstring(R"((IR|DR) (TDI|TDO): ([01]+) \(0x[0-9a-f]+\), (\d+) bits)");
    for (std::sregex_iterator it(decoded.begin(), decoded.end(), bitstring), end; it != end; ++it)
    {
        const std::string hex = hex_of_bits_msb_first((*it)[3]);
        if ((*it)[2] == "TDI")
            seen.push_back({(*it)[1], unsigned(std::stoul((*it)[4])), hex, ""});
        else if (!seen.empty() && (*it)[1] == "DR")
            seen.back().tdo = hex;
    }
    ASSERT_EQ(seen.size(), found.size()) << decoded;
    for (size_t i = 0; i < found.size(); ++i)
    {
        EXPECT_EQ(seen[i].kind, found[i].kind) << i << "\n" << decoded;
        EXPECT_EQ(seen[i].length, found[i].length) << i;
        EXPECT_EQ(seen[i].tdi, found[i].tdi) << i;
        EXPECT_EQ(seen[i].tdo, found[i].tdo) << i;
    }
}

}  // namespace
