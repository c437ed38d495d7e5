// The engineering-sample check on simulated boards whose ZC27X parts have
// sample registers of the variant's length (1317 bits) or another: only the
// variant is re-typed, at any position of the chain.
#include "pgme_sim_fixture.h"
#include "pgme_y1_device_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string device_json(const std::string& name, const char* idcode, unsigned sample_length)
{
    return R"({"name": ")" + name + R"(", "model": "generic", "idcode": ")" + idcode +
           R"(", "ir_length": 10, "boundary_length": )" + std::to_string(sample_length) +
           R"(, "instructions": {"IDCODE": "0x006", "SAMPLE": "0x005"}})";
}

// Each board has a name of its own: the simulator keeps a board's chain
// scan with its state.
std::string board_json(const std::string& name, const std::vector<std::string>& devices)
{
    std::string text = R"({"name": ")" + name + R"(", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 11,
                           "jtag_clock": 6000000, "clocks": [6000000]}, "devices": [)";
    for (size_t i = 0; i < devices.size(); ++i)
        text += (i ? ", " : "") + devices[i];
    return text + "]}";
}

class PgmeY1DeviceCheck : public PGME_SIM_FIXTURE
{
};

}  // namespace

TEST_F(PgmeY1DeviceCheck, OnlyTheVariantsSampleRegisterLengthRetypesThePart)
{
    struct CASE
    {
        std::vector<unsigned> sample_lengths;  // 0: a ZN1F40 in that place
        std::vector<std::string> displays;
    };
    const CASE cases[] = {
        {{1317}, {"ZC27X-ES"}},
        {{1000}, {""}},
        {{1317, 0}, {"ZC27X-ES", ""}},
        {{0, 1317}, {"", "ZC27X-ES"}},
        {{1317, 1500}, {"ZC27X-ES", ""}},
        {{0}, {""}},
    };
    unsigned board = 0;
    for (const CASE& c : cases)
    {
        std::vector<std::string> devices, names;
        for (size_t i = 0; i < c.sample_lengths.size(); ++i)
        {
            const bool part = c.sample_lengths[i] != 0;
            devices.push_back(device_json("D" + std::to_string(i), part ? "0x02A0FEFD" : "0x02A01EFD",
                                          part ? c.sample_lengths[i] : 100));
            names.push_back(part ? "ZC27X" : "ZN1F40");
        }
        use_board(board_json("y1_" + std::to_string(board++), devices));
        ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
        make_chain(names, 0);
        EXPECT_TRUE(pgme_check_for_y1_device(m_engine.get_chain_id(), &m_chain));
        for (size_t i = 0; i < m_chain.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << c.sample_lengths.size() << " devices, position " << i);
            EXPECT_EQ(m_chain[i]->get_user_display_name(), c.displays[i]);
            const bool variant = !c.displays[i].empty();
            EXPECT_EQ(m_chain[i]->get_device()->get_name(), variant ? "zc27x" : names[i]);
        }
    }
}

TEST_F(PgmeY1DeviceCheck, AChainThatCantBeOpenedIsAFailure)
{
    // Three elements for a board of two devices.
    use_board(board_json("y1_short", {device_json("D0", "0x02A0FEFD", 1317), device_json("D1", "0x02A01EFD", 100)}));
    ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
    make_chain({"ZC27X", "ZN1F40", "ZN1F40"}, 0);
    EXPECT_FALSE(pgme_check_for_y1_device(m_engine.get_chain_id(), &m_chain));
    EXPECT_EQ(m_chain[0]->get_device()->get_name(), "ZC27X");
    // The devices it opened are closed again: the check runs on a fitting
    // chain right after.
    m_chain.pop_back();
    EXPECT_TRUE(pgme_check_for_y1_device(m_engine.get_chain_id(), &m_chain));
    EXPECT_EQ(m_chain[0]->get_user_display_name(), "ZC27X-ES");
}
