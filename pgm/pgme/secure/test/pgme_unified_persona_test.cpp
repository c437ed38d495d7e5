// Partial reconfiguration through the device-algorithm library (engine
// type 1) by zentrel_pgm: the persona of --pr reaches the secure device
// manager of a configured device, which checks it as a stream of its own
// (sync word, the device's IDCODE, its CRCs) and shows what it took; the
// PR controller's algorithm leaves the device alone. A device without a
// design, a damaged persona or another device fail the run.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PgmeUnifiedPersona : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedPersona() : ZENTREL_BOARD_TEST("pgme_unified_persona_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        const ZENTREL_PROGRAM_RUN made =
            tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "21", "--kind", "rbf", "-o", "persona.rbf"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        m_persona = file_bytes(m_dir / "persona.rbf");
    }
    void use_board(const std::string& device, const std::string& sdm_members = "")
    {
        std::ofstream(m_dir / "board.json") << R"({"name": "persona", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
            "devices": [{"name": ")" + device + R"(", "model": "sdm", "sdm": {)" + sdm_members + "}}]}";
        ::setenv("ZENTREL_SIM_BOARDS", (m_dir / "board.json").c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN reconfigure(const std::string& file)
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--pr=" + file + "@1"});
    }
    std::string persona_line()
    {
        const std::string text = tool("simboard", {"show", "persona"}).out;
        const size_t at = text.find("persona ");
        return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
    }

    std::vector<uint8_t> m_persona;
};

}  // namespace

TEST_F(PgmeUnifiedPersona, ThePersonaReachesTheManagerOfAConfiguredDevice)
{
    use_board("ZE7H50");
    const ZENTREL_PROGRAM_RUN run = reconfigure("persona.rbf");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    char expected[128];
    std::snprintf(expected, sizeof expected, "persona        1 taken, the last %zu bits, CRC-32 0x%08X",
                  m_persona.size() * 8, unsigned(zentrel_crc32(m_persona)));
    EXPECT_EQ(persona_line(), expected);
}

TEST_F(PgmeUnifiedPersona, APersonaTheDeviceDoesNotTakeFailsTheRun)
{
    // A byte of the persona's frames changed: its CRC no longer holds.
    std::vector<uint8_t> damaged = m_persona;
    damaged[damaged.size() / 2] ^= 0x10;
    std::ofstream(m_dir / "damaged.rbf", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    struct CASE
    {
        const char* name;
        const char* device;
        const char* sdm_members;
        const char* file;
        const char* shown;  // the persona line afterwards
    };
    const CASE cases[] = {
        {"a device that holds no design", "ZE7H50", R"("configured": false)", "persona.rbf", ""},
        {"a damaged persona", "ZE7H50", "", "damaged.rbf", "persona        0 taken, last refused: frame CRC wrong"},
        {"a persona for another device", "ZC10A", "", "persona.rbf",
         "persona        0 taken, last refused: IDCODE of another device"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir / "state");
        use_board(c.device, c.sdm_members);
        const ZENTREL_PROGRAM_RUN run = reconfigure(c.file);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Operation failed")) << run.err;
        EXPECT_EQ(persona_line(), c.shown);
    }
}
