// The silicon-id check on simulated Brelk CPLDs (sim/devices/brelk_cpld):
// the id read from the identification sector after the user flash, the
// Marrele enhanced configuration device told by its controller's answers,
// and the failures, which leave nothing open on the board.
#include "pgme_sim_fixture.h"

#include "sim_board.h"
#include "sim_board_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned BRELK_BOARD_ID = 31;

std::string cpld_json(const std::string& extra)
{
    return R"({"name": "ZB2C570", "model": "brelk_cpld", "idcode": "0x02B09EFD", "ir_length": 10,
               "ufm_start": 4096, "ufm_bits": 8192, "address_bits": 13)" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

std::string board_json(const std::string& name, const std::string& device)
{
    return R"({"name": ")" + name + R"(", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 31,
              "jtag_clock": 6000000, "clocks": [6000000]}, "devices": [)" +
           device + "]}";
}

class PgmeBrelkSiid : public PGME_SIM_FIXTURE
{
protected:
    void use_builtin_brelk()
    {
        use_boards("brelk");
    }

    // The check on the board's cable; siid gets the buffer's text.
    bool check(const std::string& device, unsigned position, std::string& siid, bool& enhanced)
    {
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware(BRELK_BOARD_ID, &hardware, 1000), VJI_NO_ERROR);
        unsigned char buffer[10] = {};
        unsigned char* pointer = buffer;
        enhanced = true;  // the check clears it first
        const bool result = m_engine.get_brelk_siid(&hardware, device, &pointer, nullptr, 0, position, enhanced);
        siid.assign(reinterpret_cast<const char*>(buffer), sizeof buffer);
        return result;
    }

    // Whether any device of the board is still open (the JTAG client
    // records each open in the board's state).
    bool anything_open(const std::string& board) const
    {
        const std::filesystem::path opens = m_dir / "state" / board / "opens";
        if (!std::filesystem::exists(opens))
            return false;
        for (const auto& entry : std::filesystem::directory_iterator(opens))
            if (entry.path().filename() != "opens.lock")
                return true;
        return false;
    }

    void set_cable_fault(const std::string& board, const char* fault)
    {
        std::string error;
        std::unique_ptr<SIM_BOARD> sim = SIM_BOARD_LIST::load(board, error);
        ASSERT_TRUE(sim && sim->acquire(0, "test")) << error;
        if (fault != nullptr)
            ASSERT_TRUE(sim->set_fault(-1, fault, "1", error)) << error;
        else
            ASSERT_TRUE(sim->clear_faults(-1, "", error)) << error;
    }
};

}  // namespace

TEST_F(PgmeBrelkSiid, TheSampleBoardsCpldAndMarreleDeviceAreTold)
{
    use_builtin_brelk();
    const struct
    {
        const char* device;
        unsigned position;
        const char* siid;
        bool enhanced;
    } cases[] = {
        {"ZB2C570", 0, "ZENTRL2C57", false},
        {"ZBV570", 1, "ZENTRL04M1", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        std::string siid;
        bool enhanced = false;
        EXPECT_TRUE(check(c.device, c.position, siid, enhanced));
        EXPECT_EQ(siid, c.siid);
        EXPECT_EQ(enhanced, c.enhanced);
        EXPECT_FALSE(anything_open("brelk"));
    }
}

TEST_F(PgmeBrelkSiid, TheSiliconIdAndTheControllersAnswersDecide)
{
    const struct
    {
        const char* extra;
        bool result;
        bool enhanced;
    } cases[] = {
        // The user flash holds no id: an erased sector.
        {"", false, false},
        {R"("silicon_id": "OTHERS2C57")", false, false},
        {R"("silicon_id": "ZENTRL2C57")", true, false},
        // The Marrele code, but no controller answers.
        {R"("silicon_id": "ZENTRL04M1")", true, false},
        {R"("silicon_id": "ZENTRL04M1", "marrele": true)", true, true},
        // First marker right, second wrong; both right but another ID.
        {R"("silicon_id": "ZENTRL04M1", "marrele": true, "enhanced_words": {"1": "0x3806E01"})", true, false},
        {R"("silicon_id": "ZENTRL04M1", "marrele": true, "enhanced_words": {"1113": "0x020A40DD"})", true, false},
    };
    unsigned board = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.extra);
        const std::string name = "brelk_" + std::to_string(board++);
        use_board(board_json(name, cpld_json(c.extra)));
        std::string siid;
        bool enhanced = false;
        EXPECT_EQ(check("ZB2C570", 0, siid, enhanced), c.result);
        EXPECT_EQ(enhanced, c.enhanced);
        EXPECT_FALSE(anything_open(name));
    }
}

TEST_F(PgmeBrelkSiid, ANullHardwareRecordIsFalseAtOnce)
{
    unsigned char buffer[10] = {'x'};
    unsigned char* pointer = buffer;
    bool enhanced = true;
    EXPECT_FALSE(m_engine.get_brelk_siid(nullptr, "ZB2C570", &pointer, nullptr, 0, 0, enhanced));
    EXPECT_FALSE(enhanced);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(PgmeBrelkSiid, AnUnopenableDeviceLeavesNothingOpen)
{
    use_builtin_brelk();
    std::string siid;
    bool enhanced = false;
    ASSERT_TRUE(check("ZBV570", 1, siid, enhanced));  // the chain is known now

    set_cable_fault("brelk", "disconnected");
    EXPECT_FALSE(check("ZBV570", 1, siid, enhanced));
    EXPECT_FALSE(enhanced);
    EXPECT_FALSE(anything_open("brelk"));

    // Nothing kept the device or the board: the board tool takes the board
    // and the next check opens the device again.
    set_cable_fault("brelk", nullptr);
    EXPECT_TRUE(check("ZBV570", 1, siid, enhanced));
    EXPECT_TRUE(enhanced);
}

TEST(PgmeBrelkSiidMatch, CodesDecideByFamilyTheDeviceRowsCodeAndSoftwareId)
{
    const struct
    {
        const char* device;
        const char* siid;  // 10 bytes
        bool decided;
        bool match;
    } cases[] = {
        {"ZB2C80", "ZENTRL04\0\0", true, true},   {"ZB2C80Z", "ZENTRL04\0\0", true, false},
        {"ZB2C80Z", "ZENTRL07\0\0", true, true},  {"ZB2C80", "ZENTRL07\0\0", true, false},
        {"ZBV80", "ZENTRL10\0" "1", true, true},  {"ZBV80", "ZENTRL10\0" "2", true, false},
        {"ZB2C80", "ZENTRL10\0" "1", true, false}, {"ZBV80", "ZENTRL04\0\0", true, false},
        {"ZB2C80", "ZENTRL2C57", false, false},   {"ZB2C80", "XENTRL04\0\0", false, false},
        // The signature compares exactly, as the reader takes it.
        {"ZB2C80Z", "zentrl07\0\0", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + " " + c.siid);
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(c.device);
        ASSERT_NE(device, nullptr);
        unsigned char siid[10];
        std::memcpy(siid, c.siid, sizeof(siid));
        bool match = !c.match;
        EXPECT_EQ(PGME_PROGRAMMER::brelk_siid_matches(*device, siid, match), c.decided);
        EXPECT_EQ(match, c.match);
    }
}

// The walk over a candidate list, as the programmer window's list and the
// devices sharing an id take it: the first that the id tells, none, or a
// stop at an id of no known kind.
TEST(PgmeBrelkSiidMatch, TheFirstCandidateTheIdTellsIsPickedAndAnUnknownKindStops)
{
    const struct
    {
        std::vector<const char*> candidates;
        const char* siid;  // 10 bytes
        bool decided;
        const char* picked;
    } cases[] = {
        {{"ZB2C80", "ZB2C80Z", "ZBV80"}, "ZENTRL07\0\0", true, "ZB2C80Z"},
        {{"ZB2C80Z", "ZBV80", "ZB2C80"}, "ZENTRL04\0\0", true, "ZB2C80"},
        {{"ZB2C80", "ZBV80"}, "ZENTRL10\0" "1", true, "ZBV80"},
        {{"ZB2C80", "ZBV80"}, "ZENTRL10\0" "2", true, nullptr},
        {{}, "ZENTRL07\0\0", true, nullptr},
        {{"ZB2C80", "ZB2C80Z"}, "ZENTRL2C57", false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.siid, 8));
        std::vector<const PGM_DEVICE*> candidates;
        for (const char* name : c.candidates)
        {
            candidates.push_back(PGM_DEVICE_INDEX::lookup_device(name));
            ASSERT_NE(candidates.back(), nullptr) << name;
        }
        unsigned char siid[PGME_PROGRAMMER::BRELK_SIID_BYTES];
        std::memcpy(siid, c.siid, sizeof(siid));
        const PGM_DEVICE* picked = candidates.empty() ? nullptr : candidates.front();
        EXPECT_EQ(PGME_PROGRAMMER::pick_by_brelk_siid(candidates, siid, picked), c.decided);
        EXPECT_EQ(picked ? picked->get_name() : std::string("none"), c.picked ? c.picked : "none");
    }
}
