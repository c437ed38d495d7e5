// Devices that share a JTAG id: the display names of a scanned chain, the
// user-defined multiple names of the JTAG client, and the Brelk II/V CPLDs
// told apart by the silicon id read out of their identification sectors.
#include "fidq_sim_fixture.h"

namespace {

// Two CPLDs answering with the one id that ZB2C80, ZB2C80Z and ZBV80 share
// ("07": ZB2C80Z; "10" with software id '1': ZBV80), a generic CPLD between
// them and a device the server does not know.
const char* const SHARED_ID_BOARD = R"({
  "name": "fidq_shared_id",
  "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 41},
  "devices": [
    {"name": "ZB2C80", "model": "brelk_cpld", "boundary_length": 40, "ufm_start": 2048, "ufm_bits": 8192,
     "address_bits": 12, "silicon_id": "ZENTRL07\u0000\u0000"},
    {"name": "ZM2P32", "model": "generic", "idcode": "0x02B01EFD", "ir_length": 10,
     "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006"}},
    {"name": "ZB2C80", "model": "brelk_cpld", "boundary_length": 40, "ufm_start": 2048, "ufm_bits": 8192,
     "address_bits": 12, "silicon_id": "ZENTRL10\u00001"}
  ]
})";

class FidqManagerBrelk : public FidqManagerChain
{
protected:
    void scan(const char* board)
    {
        use_board(board);
        ASSERT_TRUE(m_manager.set_vji_hardware(BOARD_ID));
        VJI_ERROR error = VJI_NO_ERROR;
        m_devices.reset(m_manager.request_hardware(m_manager.get_vji_hardware(), m_count, error));
        ASSERT_EQ(error, VJI_NO_ERROR);
        m_names.assign(m_count, "");
    }
    // Another process takes the chain at once: nothing is left locked.
    void expect_chain_free()
    {
        EXPECT_FALSE(m_manager.m_chain_opened);
        EXPECT_EQ(vji_lock_chain(m_manager.m_hardware->chain_id, 0), VJI_NO_ERROR);
        vji_unlock_chain(m_manager.m_hardware->chain_id);
    }

    FIDQ_MANAGER m_manager;
    std::unique_ptr<VJI_DEVICE[]> m_devices;
    unsigned m_count = 0;
    std::vector<std::string> m_names;
};

TEST_F(FidqManagerBrelk, SiliconIdsNameTheCpldsThatShareAnId)
{
    scan(SHARED_ID_BOARD);
    ASSERT_EQ(m_count, 3u);
    m_manager.check_brelk_device(m_count, m_devices.get(), m_names.data(), true);
    EXPECT_EQ(m_names, (std::vector<std::string>{"ZB2C80", "ZM2P32", "ZB2C80"}));
    m_manager.check_brelk_device(m_count, m_devices.get(), m_names.data(), false);
    EXPECT_EQ(m_names, (std::vector<std::string>{"ZB2C80Z", "ZM2P32", "ZBV80"}));
    expect_chain_free();
    // The chain build takes the CPLDs as the server names them.
    EXPECT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(element_names(m_manager), (std::vector<std::string>{"ZB2C80", "ZM2P32", "ZB2C80"}));
}

// A failing scan stops the silicon-id pass: the names stay as the naming
// pass gave them and the chain is closed and free.
TEST_F(FidqManagerBrelk, AFailingScanKeepsTheNamesAndFreesTheChain)
{
    scan(SHARED_ID_BOARD);
    board_tool("fault fidq_shared_id cable bad_chain");
    m_manager.check_brelk_device(m_count, m_devices.get(), m_names.data(), false);
    EXPECT_EQ(m_names, (std::vector<std::string>{"ZB2C80", "ZM2P32", "ZB2C80"}));
    board_tool("clear fidq_shared_id cable bad_chain");
    expect_chain_free();
}

// Two CPLDs of the shared id, which the server names ZBV80, on a board of
// the name: the first with the silicon id and the settings given, the
// second with the code "07".
std::string two_cpld_board(const std::string& name, const std::string& first)
{
    const std::string cpld = R"({"name": "ZBV80", "model": "brelk_cpld", "boundary_length": 40,
        "ufm_start": 2048, "ufm_bits": 8192, "address_bits": 12, "silicon_id": )";
    return R"({"name": ")" + name + R"(", "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 41},
        "devices": [)" + cpld + first + "}, " + cpld + R"("ZENTRL07\u0000\u0000"}]})";
}

// The engine's check decides: a Marrele controller behind the code "04" is
// none of the CPLDs, and an id without the exact signature ends the pass.
TEST_F(FidqManagerBrelk, TheEnginesSiliconIdCheckNamesTheDevices)
{
    const struct
    {
        const char* first;
        std::vector<std::string> names;
    } cases[] = {
        {R"("ZENTRL04\u0000\u0000")", {"ZB2C80", "ZB2C80Z"}},
        {R"("ZENTRL04\u0000\u0000", "marrele": true)", {"ZBV80", "ZB2C80Z"}},
        {R"("zentrl04\u0000\u0000")", {"ZBV80", "ZBV80"}},
        {R"("OTHERS04\u0000\u0000")", {"ZBV80", "ZBV80"}},
    };
    unsigned board = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const std::string text = two_cpld_board("fidq_siid_" + std::to_string(board++), c.first);
        scan(text.c_str());
        ASSERT_EQ(m_count, 2u);
        m_manager.check_brelk_device(m_count, m_devices.get(), m_names.data(), false);
        EXPECT_EQ(m_names, c.names);
        expect_chain_free();
    }
}

// A device the server does not know takes the multiple name a user gave
// its id; its first name is shown.
TEST_F(FidqManagerBrelk, AUserDefinedMultipleNameNamesItsId)
{
    scan(MIXED_BOARD);
    std::string name;
    EXPECT_FALSE(m_manager.check_shared_jtag_id_device_name(0x0ABC123D, name));
    const VJI_DEVICE user{0x0ABC123D, 0xFFFFFFFF, 6, 0, "ODDA/ODDB"};
    ASSERT_EQ(vji_define_device(m_manager.m_hardware->chain_id, 1, &user), VJI_NO_ERROR);
    EXPECT_TRUE(m_manager.check_shared_jtag_id_device_name(0x0ABC123D, name));
    EXPECT_EQ(name, "ODDA/ODDB");
    EXPECT_FALSE(m_manager.check_shared_jtag_id_device_name(0x0ABC1230, name));
    m_manager.check_brelk_device(m_count, m_devices.get(), m_names.data(), true);
    EXPECT_EQ(m_names[1], "ODDA/..");
    EXPECT_EQ(m_names[0], "ZM2P32");
}

}  // namespace
