// The engine's error records on the fiip board (ZT1A: a 32-entry array
// for these tests) and the helpers of the reports and the frame test.
#include "fidq_sim_fixture.h"

namespace {

class FidqEngineErrors : public FidqManagerFiip
{
protected:
    void SetUp() override
    {
        FidqManagerFiip::SetUp();
        ASSERT_TRUE(m_manager.set_programming_file(0, FIO_PATH(make_file("ZT1A", "zt1a.sof"))));
        ASSERT_TRUE(m_manager.set_programming_file(2, FIO_PATH(make_file("ZD10SX", "zd10sx.sof"))));
        m_engine.m_manager = &m_manager;
        m_engine.m_device_chain = &m_manager.m_device_chain;
        m_engine.mem_new_member();
        for (unsigned device : {0u, 2u})
        {
            m_engine.m_sld_info[device].active = true;
            m_engine.m_ip_info[device].emr_array_size = 32;
        }
        m_engine.initialize_error_info();
    }
    void TearDown() override
    {
        m_engine.mem_delete_member();
        FidqManagerFiip::TearDown();
    }

    FIDQ_ENGINE m_engine;
};

TEST_F(FidqEngineErrors, TheThirtyThirdErrorIsDroppedWithTheWarning)
{
    MSG_CAPTURE capture;
    for (uint32_t i = 0; i < 33; ++i)
        m_engine.update_error_info(0, 0x100 + i, i, 0, 1, 0, false, "AB");
    EXPECT_EQ(m_engine.m_error_info[0].total_error, 32u);
    EXPECT_EQ(m_engine.m_error_info[0].frame_array[31], 0x11Fu);
    EXPECT_EQ(capture.texts(MSG_KIND_WARNING),
              std::vector<std::string>{"Fault injection IP on device 1 does not have enough memory to store frame error."});
    EXPECT_TRUE(m_engine.valid_emr_type(0));
    EXPECT_TRUE(m_engine.no_repeated_frame(0));
    m_engine.backup_emr_array(0);
    m_engine.update_error_info(0, 0xFFFFFFFF, 0, 0, 0, 0, false, "");
    EXPECT_EQ(m_engine.m_error_info[0].total_error, 0u);
    EXPECT_EQ(m_engine.m_backup_error_info[0].total_error, 32u) << "the backup keeps the first read";
    EXPECT_EQ(m_engine.m_backup_error_info[0].bit_array[5], 5u);

    m_engine.update_error_info(0, 7, 1, 0, 1, 0, false, "");
    m_engine.update_error_info(0, 7, 9, 0, 0, 0, false, "");
    EXPECT_FALSE(m_engine.valid_emr_type(0)) << "an entry without type";
    EXPECT_FALSE(m_engine.no_repeated_frame(0));
    MSG_CAPTURE internal;
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.initialize_error_info(); })) << "records exist already";
    EXPECT_EQ(internal.of_kind(MSG_KIND_INTERNAL_ERROR).at(0).text, "m_error_info[i].frame_array == NULL");
}

TEST_F(FidqEngineErrors, HelpersOfTheReports)
{
    EXPECT_EQ(FIDQ_ENGINE::get_emr_string(""), "");
    EXPECT_EQ(FIDQ_ENGINE::get_emr_string("AB"), "(AB) ");
    const struct
    {
        std::vector<uint32_t> in, out;
    } orders[] = {{{7, 3, 5}, {3, 5, 7}}, {{5, 5, 3}, {3, 5, 5}}, {{3, 3, 5}, {3, 5, 5}}, {{9}, {9}}};
    for (const auto& o : orders)
    {
        std::vector<uint32_t> bits = o.in;
        FIDQ_ENGINE::reorder_errors(uint32_t(bits.size()), bits.data());
        EXPECT_EQ(bits, o.out);
    }
    EXPECT_TRUE(m_engine.is_error_uncorrectable(2, 0, 7));
    EXPECT_FALSE(m_engine.is_error_uncorrectable(2, 3, 2));
    EXPECT_FALSE(m_engine.is_error_uncorrectable(0, 3, 7)) << "never on 28nm";
    const uint8_t buffer[2] = {0x00, 0x04};
    EXPECT_EQ(FIDQ_ENGINE::check_cram_bit(buffer, 8, 2), 1u);
    EXPECT_EQ(FIDQ_ENGINE::check_cram_bit(buffer, 8, 1), 0u);
}

TEST(FidqEngineSequence, ReorderSequenceAsGiven)
{
    const struct
    {
        uint32_t size, key;
        std::vector<uint32_t> order;
    } cases[] = {
        {10, 3, {0, 3, 6, 9, 2, 5, 8, 4, 7, 1}},
        {10, 64, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {7, 2, {0, 2, 4, 6, 1, 3, 5}},
        {1, 5, {0}},
    };
    for (const auto& c : cases)
    {
        uint32_t* order = FIDQ_ENGINE::reorder_sequence(c.size, c.key);
        EXPECT_EQ(std::vector<uint32_t>(order, order + c.size), c.order) << c.size << " " << c.key;
        delete[] order;
    }
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { delete[] FIDQ_ENGINE::reorder_sequence(0, 3); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).at(0).text, "size > 0 && size != 0xFFFFFFFF");
}

}  // namespace
