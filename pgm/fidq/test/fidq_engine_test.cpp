// The engine's data model: operation bits and the user fault under their
// locks, the timing stack on the virtual clock, the per-device records and
// the bit helpers.
#include "fidq_engine.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The query by mask asks whether the word and the mask share a bit, not whether the whole mask is
// set. With only INJECT_FAULT and STOP set, CHECK_EMR | STOP answers true through STOP alone,
// while CHECK_EMR | SCRUB shares nothing and answers false.
TEST(FidqEngine, OperationBitsAreSetClearedAndAskedByMask)
{
    FIDQ_ENGINE engine;
    EXPECT_EQ(engine.get_engine_operation(), 0u);
    engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT | FIDQ_ENGINE_STOP);
    EXPECT_TRUE(engine.get_engine_operation(FIDQ_ENGINE_CHECK_EMR | FIDQ_ENGINE_STOP));
    EXPECT_FALSE(engine.get_engine_operation(FIDQ_ENGINE_CHECK_EMR | FIDQ_ENGINE_SCRUB));
    engine.set_engine_operation(false, FIDQ_ENGINE_INJECT_FAULT);
    EXPECT_EQ(engine.get_engine_operation(), uint32_t(FIDQ_ENGINE_STOP));
    // Clearing takes a mask too, so bits that were never set may be named in it; all ones empties
    // the word whatever it held.
    engine.set_engine_operation(false, 0xFFFFFFFF);
    EXPECT_EQ(engine.get_engine_operation(), 0u);
}

// The window's thread sets the stop bit while the engine's thread polls.
TEST(FidqEngine, ABitSetFromAnotherThreadIsSeenUnderTheLock)
{
    FIDQ_ENGINE engine;
    std::atomic<bool> started{false};
    std::thread window([&] {
        while (!started)
            std::this_thread::yield();
        // Sets bits 0 to 11 one at a time, 1 up to 2048, which add up to 4095. A set that replaced
        // the word instead of adding to it would leave only 2048.
        for (uint32_t bit = 1; bit < 4096; bit <<= 1)
            engine.set_engine_operation(true, bit);
    });
    started = true;
    // The poll ends once this one bit shows up, while the other thread may still be setting later
    // ones. The full word can therefore be compared only after the join.
    while (!engine.get_engine_operation(FIDQ_ENGINE_SYSTEM_RESET))
        std::this_thread::yield();
    window.join();
    EXPECT_EQ(engine.get_engine_operation(), 4095u);
}

TEST(FidqEngine, UserFaultIsStoredAndClearedAsAWhole)
{
    FIDQ_ENGINE engine;
    uint32_t frame = 0, bit = 0, sector = 0;
    // Starts at a value the engine does not hold, so reading 0 below proves that the getter wrote
    // the type even with no fault stored.
    uint8_t type = 9;
    engine.get_user_fault(frame, bit, sector, type);
    EXPECT_EQ(frame, FIDQ_NO_USER_FAULT);
    EXPECT_EQ(type, 0);
    engine.set_user_fault(12, 34, 5, 2);
    engine.get_user_fault(frame, bit, sector, type);
    EXPECT_EQ(frame, 12u);
    EXPECT_EQ(bit, 34u);
    EXPECT_EQ(sector, 5u);
    EXPECT_EQ(type, 2);
}

// Starts are kept as a stack: one lies at 0 s, one at 5 s, and the clock ends at 7 s. The first
// query pops the newer start and gives 7 - 5 = 2, the second gives 7 - 0 = 7, both in whole
// seconds.
TEST(FidqEngine, OverlapTimesPopTheNewestStartFirst)
{
    gen_clock_use_virtual(true);
    FIDQ_ENGINE engine;
    engine.register_progress_start_time();
    gen_clock_advance_us(5000000);
    engine.register_progress_start_time();
    gen_clock_advance_us(2000000);
    EXPECT_EQ(engine.get_overlap_time(), 2u);
    EXPECT_EQ(engine.get_overlap_time(), 7u);
    MSG_CAPTURE capture;
    // Both starts are used up by now. A query without a matching start is an internal error whose
    // text is the failed condition, and the guard turns it into a false return.
    EXPECT_FALSE(msg_run_guarded([&] { engine.get_overlap_time(); }));
    ASSERT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR)[0].text, "m_start_progress_times.size() > 0");
    gen_clock_use_virtual(false);
}

// Gives the engine a chain of three null elements, enough for tests that touch only the
// per-element records. The engine points at m_chain rather than owning it, and the pointer must be
// set before mem_new_member, which sizes the records from the chain.
class FidqEngineMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_chain.assign(3, nullptr);
        m_engine.m_device_chain = &m_chain;
        m_engine.mem_new_member();
    }
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
    FIDQ_ENGINE m_engine;
};

TEST_F(FidqEngineMemory, OneRecordPerElementAndDataBuffersOfWholeBytes)
{
    EXPECT_EQ(m_engine.m_sld_info.size(), 3u);
    EXPECT_EQ(m_engine.m_backup_error_info.size(), 3u);
    // Counts are in bits and buffers are rounded up to whole bytes: 10 bits take 2 bytes, and 0
    // bits leave the buffer empty.
    m_engine.initial_individual_engine_data(1, 10, 0);
    EXPECT_EQ(m_engine.m_data[1].write_data, std::vector<uint8_t>(2, 0));
    EXPECT_TRUE(m_engine.m_data[1].read_data.empty());
    EXPECT_EQ(m_engine.m_data[1].write_count, 10u);
    EXPECT_EQ(m_engine.m_data[1].read_count, 0u);
    // Dirties the buffer so that the next call has to show it hands out zeroed bytes, not the old
    // contents cut to size. There, 8 bits need exactly 1 byte and 17 bits need 3.
    m_engine.m_data[1].write_data[0] = 0xFF;
    m_engine.initial_individual_engine_data(1, 8, 17);
    EXPECT_EQ(m_engine.m_data[1].write_data, std::vector<uint8_t>(1, 0));
    EXPECT_EQ(m_engine.m_data[1].read_data.size(), 3u);
    m_engine.reset_engine_data();
    EXPECT_TRUE(m_engine.m_data[1].write_data.empty());
    EXPECT_EQ(m_engine.m_data[1].read_count, 0u);
}

// The resets are not plain reinitialisations: each record has numeric state that goes back to
// zero, but the EMR text and the flag for an opened mailbox outlive it. Code that runs after a
// reset can still rely on those two.
TEST_F(FidqEngineMemory, ResetsKeepTheEmrTextAndTheMailboxOpenFlag)
{
    m_engine.m_emr_info[2].emr_text = "frame 7";
    m_engine.m_emr_info[2].syndrome = 0x55;
    m_engine.m_sld_info[0].japi_device_opened = true;
    m_engine.m_sld_info[0].found_ip = true;
    m_engine.m_sld_info[0].silicon_id = 0x1234;
    m_engine.m_error_info[1].total_error = 3;
    m_engine.m_error_info[1].frame_array = {1, 2, 3};
    m_engine.reset_emr_info();
    m_engine.reset_sld_info();
    m_engine.reset_error_info(false);
    EXPECT_EQ(m_engine.m_emr_info[2].emr_text, "frame 7");
    EXPECT_EQ(m_engine.m_emr_info[2].syndrome, 0u);
    EXPECT_TRUE(m_engine.m_sld_info[0].japi_device_opened);
    EXPECT_FALSE(m_engine.m_sld_info[0].found_ip);
    EXPECT_EQ(m_engine.m_sld_info[0].silicon_id, 0u);
    EXPECT_EQ(m_engine.m_error_info[1].total_error, 0u);
    EXPECT_TRUE(m_engine.m_error_info[1].frame_array.empty());
}

TEST_F(FidqEngineMemory, ASecondAllocationAndAResetWithoutRecordsAreBrokenInvariants)
{
    MSG_CAPTURE capture;
    // SetUp has already allocated, so this second call must be refused. Allocation and release
    // have to alternate, and a reset is valid only between them.
    EXPECT_FALSE(msg_run_guarded([this] { m_engine.mem_new_member(); }));
    m_engine.mem_delete_member();
    EXPECT_FALSE(msg_run_guarded([this] { m_engine.reset_ip_status(); }));
    const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, "m_ip_status != NULL");
    // After the release a new run allocates again.
    m_engine.mem_new_member();
    EXPECT_EQ(m_engine.m_ip_status.size(), 3u);
}

// Bit 0 is the lowest bit of byte 0, and a field may cross bytes. In C0 03, four bits from bit 6
// take the top two bits of the first byte and the low two of the second, all ones, giving 0xF. A
// size of zero yields 0.
TEST(FidqEngineBits, ExtractsFieldsFromLeastSignificantBitFirstBuffers)
{
    const uint8_t a5[] = {0xA5};
    const uint8_t c003[] = {0xC0, 0x03};
    const uint8_t wide[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x11};
    EXPECT_EQ(FIDQ_ENGINE::extract_uint_from_byte_array(a5, 4, 4), 0xAu);
    EXPECT_EQ(FIDQ_ENGINE::extract_uint_from_byte_array(c003, 6, 4), 0xFu);
    EXPECT_EQ(FIDQ_ENGINE::extract_uint_from_byte_array(c003, 6, 0), 0u);
    EXPECT_EQ(FIDQ_ENGINE::extract_uint_from_byte_array(wide, 0, 32), 0x67452301u);
    // Starting at bit 8 skips the first byte, so 64 bits cover bytes 1 to 8 and the last byte,
    // 0x11, ends up on top. This is why the buffer has nine bytes.
    EXPECT_EQ(FIDQ_ENGINE::extract_qword_from_byte_array(wide, 8, 64), 0x11EFCDAB89674523ull);
    // Here both ends are inclusive and the higher bit comes first: bits 11 to 4 of 0x678 are 0x67.
    // Equal ends select a single bit, and 31 to 0 must return the whole word.
    EXPECT_EQ(FIDQ_ENGINE::extract_dword_bit(0x678, 11, 4), 0x67u);
    EXPECT_EQ(FIDQ_ENGINE::extract_dword_bit(0x10000000, 28, 28), 1u);
    EXPECT_EQ(FIDQ_ENGINE::extract_dword_bit(0xEFFFFFFF, 28, 28), 0u);
    EXPECT_EQ(FIDQ_ENGINE::extract_dword_bit(0x89ABCDEF, 31, 0), 0x89ABCDEFu);
}

TEST(FidqEngineBits, OutOfRangeFieldsAreBrokenInvariants)
{
    // Nine bytes hold 72 bits, so a 65-bit field would fit the buffer; the call is refused for the
    // width of its result alone.
    const uint8_t bytes[9] = {};
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_ENGINE::extract_uint_from_byte_array(bytes, 0, 33); }));
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_ENGINE::extract_qword_from_byte_array(bytes, 0, 65); }));
    // Each of these two calls breaks just one rule: 3 to 4 is reversed but below 32, and 32 to 4
    // is in order but past the last bit. The list below can thus tell which check fired.
    EXPECT_FALSE(msg_run_guarded([] { FIDQ_ENGINE::extract_dword_bit(1, 3, 4); }));
    EXPECT_FALSE(msg_run_guarded([] { FIDQ_ENGINE::extract_dword_bit(1, 32, 4); }));
    std::vector<std::string> conditions;
    for (const MSG_CAPTURED& error : capture.of_kind(MSG_KIND_INTERNAL_ERROR))
        conditions.push_back(error.text);
    EXPECT_EQ(conditions, (std::vector<std::string>{"size <= 32", "size <= 64", "end_bit >= start_bit", "end_bit < 32"}));
}

}  // namespace
