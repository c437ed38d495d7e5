// The board-test manager's object, rig slots and listings, and the raw-file
// reader, on the simulated rig with the power host's stand-in.
#include "pgmd_pltv_manager.h"

#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_engine.h"
#include "pgmd_pltv_generator_tables.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets a fresh manager over the simulated rig. The two helpers cover what the tests
// share: one swaps the boards' slots and builds a new manager on them, the other reads the four
// slot texts into a vector that can be compared whole.
class PgmdPltvManager : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        // The base goes first, so that the manager is constructed in the environment it prepares:
        // construction already writes the user ini file. TearDown goes in reverse, because the
        // destructor writes that file again.
        PGMD_MANAGER_FIXTURE::SetUp();
        m_manager = std::make_unique<PGMD_PLTV_MANAGER>();
        select_both_sides(*m_manager->m_engine);
    }
    void TearDown() override
    {
        m_manager.reset();
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    // The built-in rig boards with the rig IP's slots and the DUT cable's
    // slots changed.
    void use_slots(const nlohmann::json& rig_slots, const nlohmann::json& dut_slots)
    {
        std::ifstream rig_in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_rig.json");
        std::ifstream duts_in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_duts.json");
        nlohmann::json rig = nlohmann::json::parse(rig_in), duts = nlohmann::json::parse(duts_in);
        rig["devices"][0]["hub"]["nodes"][0]["slots"] = rig_slots;
        // A null entry keeps the built-in slot. The list is const and indexed up to 3, so it needs
        // all four entries, nulls included.
        for (unsigned k = 0; k < 4; ++k)
            if (!dut_slots[k].is_null())
                duts["slots"][k] = dut_slots[k];
        use_boards(write_board("pltv_rig", rig.dump()) + ":" + write_board("pltv_duts", duts.dump()));
        // The new manager is built before the assignment destroys the old one, so the old
        // destructor runs last. The selection from SetUp belonged to the old engine and is made
        // again.
        m_manager = std::make_unique<PGMD_PLTV_MANAGER>();
        select_both_sides(*m_manager->m_engine);
    }
    std::vector<std::string> read_slots(uint32_t idcode, unsigned* found, bool brief)
    {
        std::string slots[4];
        EXPECT_TRUE(m_manager->read_pellam_hardware(slots, idcode, found, brief));
        return {slots, slots + 4};
    }
    std::unique_ptr<PGMD_PLTV_MANAGER> m_manager;
};

TEST_F(PgmdPltvManager, Setting94IsResetByConstructionAndDestruction)
{
    m_manager.reset();
    cfg_set_user_ini_int_value(94, 0x123);
    ASSERT_TRUE(cfg_write_user_ini_file());
    auto manager = std::make_unique<PGMD_PLTV_MANAGER>();
    // Reading the file back makes the check see what reached the disk, not the value set in
    // memory. The default of -1 keeps a missing entry apart from a stored 0.
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0) << "written to the file at construction";
    cfg_set_user_ini_int_value(94, 0x700);
    ASSERT_TRUE(cfg_write_user_ini_file());
    manager.reset();
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0) << "written to the file at destruction";
}

TEST_F(PgmdPltvManager, SlotTextsOfTheBuiltInRig)
{
    unsigned found = 0;
    // The IDCODE looked for belongs to OMBVD520Y4 in the third slot, so found becomes 2, counted
    // from 0. The unsupported card in slot 1 does not make the read fail.
    EXPECT_EQ(read_slots(dut_idcodes[1], &found, false),
              (std::vector<std::string>{"HLCVD410X2", "Invalid/unsupported flash card (DUT ID - 0x7)", "OMBVD520Y4",
                                        "DRVVD630Z6"}));
    EXPECT_EQ(found, 2u);
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << "the slots end switched off";
}

TEST_F(PgmdPltvManager, SlotTextsOfCardsAndUnknownDuts)
{
    const nlohmann::json hlcv = {{"card", 12}, {"dut", "HLCVD410X2"}, {"idcode", "0x02E11EFD"}};
    const nlohmann::json stranger = {{"card", 13}, {"dut", "OMBVD520Y4"}, {"idcode", "0x0ABCDEFD"}};
    nlohmann::json duts = nlohmann::json::parse(std::ifstream(std::string(ZENTREL_SOURCE_DIR) +
                                                              "/sim/boards/pltv_duts.json"))["slots"];
    // The third DUT gets the same unlisted IDCODE as its card, so both sides of slot 2 agree on it
    // and the text must follow the IDCODE, not the name OMBVD520Y4.
    nlohmann::json stranger_dut = duts[2];
    stranger_dut["idcode"] = "0x0ABCDEFD";
    // Slots 0 and 3 hold the same DUT, which lets the search for its IDCODE meet two matches; the
    // nulls leave the first two DUT slots as built in.
    use_slots({hlcv, 4, stranger, hlcv}, {nullptr, nullptr, stranger_dut, duts[0]});

    unsigned found = 0;
    const std::string card_lines = "Flash Card 1\n"
                                   "\t0) P30 2Gb 16-bits CFI flash \n"
                                   "\t1) 2 x P30 2Gb 16-bits CFI flash \n"
                                   "\t2) Micron QSPI 256Mb \n"
                                   "\t3) 2 x Micron QSPI 256Mb \n"
                                   "\t4) 4 x Micron QSPI 256Mb \n"
                                   "\t5) Micron 1Gb 16-bits NAND flash \n";
    EXPECT_EQ(read_slots(dut_idcodes[0], &found, false),
              (std::vector<std::string>{"HLCVD410X2", card_lines, "Invalid/unsupported DUT (JTAG ID - 0x0ABCDEFD)",
                                        "HLCVD410X2"}));
    EXPECT_EQ(found, 0u) << "the lower of two slots holding the IDCODE";
    // The brief form stops at the card's name, without the memory list and without a line end.
    // IDCODE 0 matches no slot, so the 0 left in found by the call before is replaced by NO_INDEX.
    EXPECT_EQ(read_slots(0, &found, true)[1], "Flash Card 1");
    EXPECT_EQ(found, PGMD_PLTV_MANAGER::NO_INDEX) << "nothing to find";
}

TEST_F(PgmdPltvManager, SlotVoltagesOfATest)
{
    struct CASE
    {
        std::vector<std::string> slots;
        unsigned slot, vccpgm;
        std::vector<std::string> power;
    };
    const std::string none = "No card attached";
    // The chosen slot gets the voltage its VCCPGM index stands for, here 1 for 2.5, 2 for 3.0 and
    // 3 for 3.3. The other slots get 1.8, whether empty or holding a flash card, another DUT or an
    // unsupported one. All cases share one engine, so the second also shows slot 2 going back from
    // 3.3 to 1.8.
    const CASE cases[] = {
        {{none, none, "HLCVD410X2", none}, 2, 3, {"1.8", "1.8", "3.3", "1.8"}},
        {{"OMBVD520Y4", "Flash Card 1", none, "HLCVD410X2"}, 0, 1, {"2.5", "1.8", "1.8", "1.8"}},
        {{none, "DRVVD630Z6", "Invalid/unsupported DUT (JTAG ID - 0x0ABCDEFD)", none}, 1, 2, {"1.8", "3.0", "1.8", "1.8"}},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> slots = c.slots;
        EXPECT_TRUE(m_manager->set_powercntl(slots.data(), c.slot, c.vccpgm));
        EXPECT_EQ(std::vector<std::string>(m_manager->m_engine->m_slot_power, m_manager->m_engine->m_slot_power + 4),
                  c.power);
    }
}

TEST_F(PgmdPltvManager, Listings)
{
    testing::internal::CaptureStdout();
    m_manager->show_supported_dut();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nSupported DUT list: \n  0) HLCVD410X2 \n  1) OMBVD520Y4 \n  2) DRVVD630Z6 \n");

    testing::internal::CaptureStdout();
    EXPECT_TRUE(m_manager->show_detail_supported_dut(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nSelected DUT is HLCVD410X2"
              "\n  Supported Scheme (s):"
              "\n    0) Passive Serial\n    1) Fast Passive Parallel x8\n    2) Fast Passive Parallel x16"
              "\n    3) Fast Passive Parallel x32\n    4) Active Serial\n    5) Active Serial x4"
              "\n\n  Supported VCCPGM (g):"
              "\n    0) 1.8 V (passive scheme)\n    1) 2.5 V (passive scheme)"
              "\n    2) 3.0 V (passive scheme & active)"
              "\n\n  Supported Memory (m):"
              "\n    0) P30 2Gb 16-bits CFI flash (passive scheme)\n    1) 2 x P30 2Gb 16-bits CFI flash (passive scheme)"
              "\n    2) Micron QSPI 256Mb (passive scheme)\n    3) 2 x Micron QSPI 256Mb (passive scheme)"
              "\n    4) 4 x Micron QSPI 256Mb (passive scheme)\n    5) Micron 1Gb 16-bits NAND flash (passive scheme)"
              "\n    6) KELSQ (active scheme)"
              "\n\n  Supported Freq (q):"
              "\n    0) Internal 12.5 Mhz (active scheme)\n    1) Internal 25.0 Mhz (active scheme)"
              "\n    2) Internal 50.0 Mhz (active scheme)\n    3) Internal 100.0 Mhz (active scheme)"
              "\n    4) External CLKUSR (active scheme)\n    5) DCLK (passive scheme)"
              "\n");

    // Three DUTs are listed, 0 to 2, so 3 is the first index past the end: the call gives false
    // and prints nothing.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_manager->show_detail_supported_dut(3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    m_manager->list_supported_value(PGMD_PLTV_SCHEME_INDEX, 3, true, "x", true);
    m_manager->list_supported_value(PGMD_PLTV_SCHEME_INDEX, 0, true, "", true);
    EXPECT_TRUE(m_manager->m_string_list.empty() && m_manager->m_string_index_list.empty())
        << "a mask of 0 adds nothing; clear first still empties";
}

TEST_F(PgmdPltvManager, ReadRbfAppendsTheExtraBytes)
{
    std::vector<uint8_t> bytes(100);
    // The bytes wrap at 256, as in 37 * 7 = 259 giving 3, and as 7 is odd no two of the hundred
    // are alike, so a shifted or repeated byte shows.
    for (unsigned k = 0; k < bytes.size(); ++k)
        bytes[k] = uint8_t(k * 7);
    const std::string path = m_work + "/hundred.rbf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);
    unsigned size = 0;
    testing::internal::CaptureStdout();
    // The returned array belongs to the caller and is freed as an array, hence the unique_ptr of
    // uint8_t[]. The size comes back with the extra bytes counted, 100 + 16 = 116.
    std::unique_ptr<uint8_t[]> data(m_manager->read_rbf(path, size, 16));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Extra 0xFF count : 16\n");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 116u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), data.get()));
    EXPECT_TRUE(std::all_of(data.get() + 100, data.get() + 116, [](uint8_t b) { return b == 0xFF; }));

    testing::internal::CaptureStdout();
    // A missing file gives null and sets the size to 0, replacing the 116 from before; the count
    // line is printed even so.
    EXPECT_EQ(m_manager->read_rbf(m_work + "/missing.rbf", size, 4), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Extra 0xFF count : 4\n");
    EXPECT_EQ(size, 0u);
}

}  // namespace
