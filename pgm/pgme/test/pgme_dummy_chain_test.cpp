// Chains with dummy JTAG bits: built from the JTAG server's TAP list,
// positions mapped and restored, placeholders counted and deleted.
#include "pgme_programmer.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PgmeDummyChain : public ::testing::Test
{
protected:
    // Two elements of the same device, numbered 0 and 1. Since their names are equal, the tests
    // tell them apart by pointer and position.
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i)
        {
            m_owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(std::string("ZD5A20"))));
            m_owned.back()->set_position(uint32_t(i));
            m_user.push_back(m_owned.back().get());
        }
    }
    std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> m_owned;
    // The list handed to the functions under test. Built chains hold these same pointers, so the
    // elements must outlive every chain made from them; m_owned sees to that.
    std::vector<PGM_CHAIN_ELEMENT*> m_user;
};

TEST_F(PgmeDummyChain, ADummyBitBetweenTwoDevicesGetsAPlaceholder)
{
    // One record per TAP in chain order; the flag marks a dummy bit, which has no device name.
    const std::vector<PGME_TAP_RECORD> taps = {{"ZD5A20", false}, {"", true}, {"ZD5A20", false}};
    // The counts are all TAPs and the real devices among them: 3 TAPs, 2 real, so one placeholder
    // is needed.
    std::vector<PGM_CHAIN_ELEMENT*>* chain = PGME_PROGRAMMER::build_device_chain_with_dummy_jtag_bit(&m_user, 3, 2, taps);
    ASSERT_EQ(chain->size(), 3u);
    EXPECT_EQ((*chain)[0], m_user[0]);
    EXPECT_EQ((*chain)[1]->get_device_name(), "PGM_DUMMY_PART");
    EXPECT_EQ((*chain)[2], m_user[1]);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ((*chain)[i]->get_position(), i);
    EXPECT_EQ(PGME_PROGRAMMER::get_tap_position_in_chain_with_dummy_jtag_bit(chain, 0), 0u);
    // Maps an index among the real devices to a place among the TAPs. Real device 1 comes after
    // the placeholder and so sits at 2.
    EXPECT_EQ(PGME_PROGRAMMER::get_tap_position_in_chain_with_dummy_jtag_bit(chain, 1), 2u);
    EXPECT_EQ(PGME_PROGRAMMER::get_device_chain_dummy_bits(chain), 1u);
    MSG_CAPTURE capture;
    // The chain has real devices 0 and 1, so the search for index 2 runs off the end; that is an
    // internal error and not a return value.
    EXPECT_FALSE(msg_run_guarded([&] { PGME_PROGRAMMER::get_tap_position_in_chain_with_dummy_jtag_bit(chain, 2); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"found"});

    // Takes the caller's pointer by reference and clears it. The second user element goes back
    // from position 2 to 1.
    PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(chain);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(m_user[0]->get_position(), 0u);
    EXPECT_EQ(m_user[1]->get_position(), 1u);
}

TEST_F(PgmeDummyChain, CountsThatDoNotFitGiveAPlainCopy)
{
    // A wrong position on purpose: even the plain copy has to renumber the user's elements, which
    // turns this 9 into 1.
    m_user[1]->set_position(9);
    // The server reports a different number of real devices.
    std::vector<PGM_CHAIN_ELEMENT*>* chain =
        PGME_PROGRAMMER::build_device_chain_with_dummy_jtag_bit(&m_user, 3, 3, {{"", false}, {"", false}, {"", false}});
    EXPECT_EQ(*chain, m_user);
    EXPECT_EQ(m_user[1]->get_position(), 1u);
    EXPECT_EQ(PGME_PROGRAMMER::get_device_chain_dummy_bits(chain), 0u);
    PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(chain);

    // Without the JTAG server's TAP list the chain is used as it is.
    chain = PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit("SFL Japi Engine", &m_user, nullptr);
    EXPECT_EQ(*chain, m_user);
    PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(chain);
    EXPECT_EQ(m_user[0]->get_position(), 0u);
}

TEST_F(PgmeDummyChain, BrokenListsAreInternalErrors)
{
    // After the null chain, the entries break the counts in turn. A total of 1 can't hold two
    // elements. One record for two elements leaves the real index at 1 where 2 is required. Three
    // real records for two elements reach index 2, which is past the end.
    const std::vector<std::pair<std::function<void()>, std::string>> calls = {
        {[] { PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit("SFL Japi Engine", nullptr, nullptr); },
         "device_chain != NULL"},
        {[&] { PGME_PROGRAMMER::build_device_chain_with_dummy_jtag_bit(&m_user, 1, 2, {}); },
         "count >= DWORD(device_chain->size())"},
        {[&] { PGME_PROGRAMMER::build_device_chain_with_dummy_jtag_bit(&m_user, 3, 2, {{"", false}}); },
         "real_index == DWORD(device_chain->size())"},
        {[&] {
             PGME_PROGRAMMER::build_device_chain_with_dummy_jtag_bit(&m_user, 3, 2,
                                                                     {{"", false}, {"", false}, {"", false}});
         },
         "real_index < DWORD(device_chain->size())"},
    };
    for (const auto& [call, condition] : calls)
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(call));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{condition});
    }
}

}  // namespace
