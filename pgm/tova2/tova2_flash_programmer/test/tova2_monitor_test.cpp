// The monitor host against the simulated debug core: the program pipeline,
// verify, checksums, monitor choice, image patches and host sequences.
#include "tova2_test_system.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the TOVA2FLASH host against a simulated processor and flash. The Monitor tests let the
// simulated monitor do the work: the fixture opens the host, enters debug mode and selects the
// flash, after which the tests check return values, flash contents and the number of commands
// done. The HostSequences tests switch to host mode and put a RECORDER on the bus in place of a
// flash, so they see each write the host makes. Faults, stuck blocks and the static stop flag
// provoke the failure paths.
class Monitor : public ::testing::Test
{
protected:
    // The checks are EXPECT because Google Test's ASSERT macros can't be used in a constructor.
    // Command set 2 with bus 5 selects the 32-bit AMD monitor, whose commands the program test
    // counts.
    Monitor() : sim(16)
    {
        TOVA2FLASH* opened = nullptr;
        int error = 0;
        EXPECT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &opened, &error), 0);
        host.reset(opened);
        host->reset_and_enter_debug_mode();
        EXPECT_TRUE(host->select_cfi_flash(TEST_FLASH_BASE, 2, 5, 0, sim.flash->size(), 100, 0));
    }
    // Members are destroyed in reverse order, so the host goes first, while the system it talks to
    // still exists.
    TEST_SYSTEM sim;
    std::unique_ptr<TOVA2FLASH> host;
};

// Records the bus writes that reach it; reads give a fixed byte.
class RECORDER : public SOFTCPU_SLAVE
{
public:
    explicit RECORDER(unsigned char answer) : m_answer(answer) {}
    bool read(uint32_t, unsigned char* bytes, uint32_t length) override
    {
        // The fixed answer decides how a wait ends: 0xFF reads like an erased flash, 0x00 like one
        // that never finishes.
        std::fill_n(bytes, length, m_answer);
        return true;
    }
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t) override
    {
        // Offsets count from the slave's own base, and just the first byte of a write is kept, so
        // length must be at least 1.
        writes.push_back({offset, bytes[0]});
        return true;
    }
    std::vector<std::pair<uint32_t, unsigned char>> writes;

private:
    unsigned char m_answer;
};

std::vector<unsigned char> pattern(size_t size)
{
    std::vector<unsigned char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(i * 5 + 1);
    return data;
}

}  // namespace

TEST_F(Monitor, ProgramReportsWhereTheFlashFailed)
{
    const std::vector<unsigned char> data = pattern(3000);
    // The result is the number of bytes programmed. 3000 bytes make five full chunks and one of
    // 440, hence the six commands.
    EXPECT_EQ(host->program(TEST_FLASH_BASE, 0, 0x100, data.data(), 3000), 3000);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), sim.flash->contents().begin() + 0x100));
    EXPECT_EQ(sim.system.commands_done(SOFTCPU_MONITOR_AMD_32), 6u);  // 512-byte chunks
    // A block that will not program stops the sending at its chunk.
    sim.flash->set_stuck_block(2);
    const unsigned before = sim.system.commands_done(SOFTCPU_MONITOR_AMD_32);
    const std::vector<unsigned char> more = pattern(0x1800);
    // The write starts at 0x1800 and block 2 at 0x2000, so 0x800 bytes succeed. That is four
    // chunks; the fifth command is the one that fails, and the other seven of the twelve are never
    // sent.
    EXPECT_EQ(host->program(TEST_FLASH_BASE, 0x1000, 0x1800, more.data(), 0x1800), 0x800);
    EXPECT_EQ(sim.system.commands_done(SOFTCPU_MONITOR_AMD_32) - before, 5u);
    // No data is no failure: the result is 0, equal to the length asked for.
    EXPECT_EQ(host->program(TEST_FLASH_BASE, 0, 0, data.data(), 0), 0);
}

TEST_F(Monitor, VerifyComparesOnTheTargetIncludingAShortTail)
{
    const std::vector<unsigned char> data = pattern(1003);
    ASSERT_EQ(host->program(TEST_FLASH_BASE, 0, 0, data.data(), 1003), 1003);
    const unsigned before = sim.system.commands_done(SOFTCPU_MONITOR_CKSUM);
    // 616 + 384 = 1000 bytes are whole words covered by checksums; the three bytes left at 1000 to
    // 1002 form the tail. A result of 0 means equal, 1 a difference that programming can still
    // make good, 2 one that needs an erase.
    EXPECT_EQ(host->verify(TEST_FLASH_BASE, 0, data.data(), 1003), 0);
    EXPECT_EQ(sim.system.commands_done(SOFTCPU_MONITOR_CKSUM) - before, 2u);  // 616 and 384 bytes
    std::vector<unsigned char> other = data;
    other[1001] = 0x00;  // in the tail: programming could still clear bits
    EXPECT_EQ(host->verify(TEST_FLASH_BASE, 0, other.data(), 1003), 1);
    other = data;
    other[1002] = 0xFF;  // in the tail: needs an erase
    // pattern gives 1002 * 5 + 1 = 5011, which is 0x93 in a byte, so the condition holds; going
    // from 0x93 to 0xFF would need bits set from 0 to 1.
    if (data[1002] != 0xFF)
    {
        EXPECT_EQ(host->verify(TEST_FLASH_BASE, 0, other.data(), 1003), 2);
    }
    // Lengths below one word leave nothing but a tail to compare.
    for (uint32_t tail = 1; tail <= 3; ++tail)
        EXPECT_EQ(host->verify(TEST_FLASH_BASE, 8, data.data() + 8, tail), 0) << tail;
}

TEST_F(Monitor, ChecksumsInBatches)
{
    std::vector<TOVA2FLASH::SECTOR_INFO> sectors;
    for (uint32_t i = 0; i < 100; ++i)
        sectors.push_back({i * 64, 64});
    // One programmed byte makes sector 3 the exception among erased ones.
    sim.flash->contents()[64 * 3] = 0x00;
    std::vector<TOVA2FLASH::SECTOR_STATE> states(100);
    const unsigned before = sim.system.commands_done(SOFTCPU_MONITOR_CKSUM);
    ASSERT_EQ(host->checksum(TEST_FLASH_BASE, sectors.data(), states.data(), 100), 0);
    EXPECT_EQ(sim.system.commands_done(SOFTCPU_MONITOR_CKSUM) - before, 2u);  // 77 and 23
    EXPECT_TRUE(states[0].erased);
    // A sector of 64 bytes is 16 words, and the sum wraps at 32 bits: 16 * 0xFFFFFFFF becomes
    // 0xFFFFFFF0.
    EXPECT_EQ(states[0].sum, 16u * 0xFFFFFFFFu);
    EXPECT_FALSE(states[3].erased);
    // The zero is the lowest byte of a little-endian word, so that word counts as 0xFFFFFF00.
    EXPECT_EQ(states[3].sum, 15u * 0xFFFFFFFFu + 0xFFFFFF00u);
    // A failed read of the answer is a failure, not garbage sums.
    sim.system.set_fault(SOFTCPU_FAULT_READ_FAILS);
    EXPECT_EQ(host->checksum(TEST_FLASH_BASE, sectors.data(), states.data(), 1), 4);
}

TEST_F(Monitor, SelectsTheMonitorForCommandSetAndBus)
{
    EXPECT_TRUE(host->select_cfi_flash(TEST_FLASH_BASE, 2, 4, 5, 0x10000, 100, 3200));
    EXPECT_EQ(host->get_selected_monitor(), &TOVA2FLASH::s_monitor_amd_16_mw);
    EXPECT_EQ(host->get_time_per_byte(), 100u);
    // This static flag is read when the flash is selected, so it is set before the call and
    // cleared again before the 8-bit choice below.
    TOVA2FLASH::bMode_1616 = true;
    EXPECT_TRUE(host->select_cfi_flash(TEST_FLASH_BASE, 3, 5, 0, 0x10000, 100, 0));
    EXPECT_EQ(host->get_selected_monitor(), &TOVA2FLASH::s_monitor_orbisk_1616);
    TOVA2FLASH::bMode_1616 = false;
    // The third argument is the bus width as a power of two: 3 is 8 bits, 4 is 16 and 5 is 32.
    EXPECT_TRUE(host->select_cfi_flash(TEST_FLASH_BASE, 3, 3, 0, 0x10000, 200, 0));
    EXPECT_EQ(host->get_selected_monitor(), &TOVA2FLASH::s_monitor_orbisk_8);
    // The simulated core runs 2.5 million loops a second.
    EXPECT_EQ(host->get_timeout_loops(), (2500000u * 200u + 999999u) / 1000000u);
    // No monitor serves command set 7, so the selection is refused.
    EXPECT_FALSE(host->select_cfi_flash(TEST_FLASH_BASE, 7, 3, 0, 0x10000, 200, 0));
}

TEST_F(Monitor, SerialFlashPatchWidensControllerOffsets)
{
    // The patch works in place, so it gets a copy, and the table's own words remain as the
    // reference. In this setup it reports 0 and leaves the image as it was.
    std::vector<uint32_t> image(TOVA2FLASH::s_monitor_kelso.code,
                                TOVA2FLASH::s_monitor_kelso.code + TOVA2FLASH::s_monitor_kelso.code_words);
    EXPECT_EQ(TOVA2FLASH::modify_monitor_kelso(host.get(), image.data(), TOVA2FLASH::s_monitor_kelso.patch_params), 0u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), TOVA2FLASH::s_monitor_kelso.code));
}

TEST_F(Monitor, CommandTimeoutRecoversWithTheStopCommand)
{
    // A programmed byte makes the later erase visible, as it has to turn back into 0xFF.
    sim.flash->contents()[0] = 0;
    sim.system.set_fault(SOFTCPU_FAULT_COMMAND_TIMEOUT);
    EXPECT_EQ(host->erase(TEST_FLASH_BASE, 0), 1);
    EXPECT_EQ(host->get_monitor_state(), TOVA2OCI::MONITOR_RUNNING);
    // The timeout hits one command only; this erase runs without the fault being taken back.
    EXPECT_EQ(host->erase(TEST_FLASH_BASE, 0), 0);  // the monitor took commands again
    EXPECT_EQ(sim.flash->contents()[0], 0xFF);
    sim.system.set_fault(SOFTCPU_FAULT_MONITOR_DIES);
    EXPECT_EQ(host->erase(TEST_FLASH_BASE, 0), 1);
    EXPECT_EQ(host->get_monitor_state(), TOVA2OCI::MONITOR_DEAD);
    // A dead monitor stays dead: the next command fails too.
    EXPECT_EQ(host->erase(TEST_FLASH_BASE, 0), 1);
}

TEST(HostSequences, AmdUnlockAddressesAndTheWaitLimit)
{
    struct CASE { uint32_t bus; uint32_t size; uint32_t a; uint32_t b; };
    // On a 16-bit bus the word addresses 0x5555 and 0x2AAA are doubled to 0xAAAA and 0x5554. A
    // flash of 0x4000 bytes keeps the low 14 bits, so 0xAAAA becomes 0x2AAA and 0x5555 becomes
    // 0x1555.
    const CASE cases[] = {{4, 0x400000, 0xAAAA, 0x5554}, {3, 0x10000, 0xAAAA, 0x5555}, {3, 0x4000, 0x2AAA, 0x1555}};
    for (const CASE& c : cases)
    {
        TEST_SYSTEM sim(1);
        auto recorder = std::make_shared<RECORDER>(0xFF);
        sim.system.add_slave(0x800000, 0x400000, recorder);
        TOVA2FLASH* opened = nullptr;
        int error = 0;
        ASSERT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &opened, &error), 0);
        std::unique_ptr<TOVA2FLASH> host(opened);
        host->set_host_mode(true);
        host->select_cfi_flash(0x800000, 2, c.bus, 0, c.size, 100, 0);
        EXPECT_EQ(host->erase(0x800000, 0x2000), 0);
        // Reset, unlock, erase set-up, unlock again, then the erase command at the sector itself.
        // The comparison covers the whole list, so an extra or reordered write fails.
        const std::vector<std::pair<uint32_t, unsigned char>> expected = {
            {0, 0xF0}, {c.a, 0xAA}, {c.b, 0x55}, {c.a, 0x80}, {c.a, 0xAA}, {c.b, 0x55}, {0x2000, 0x30}};
        EXPECT_EQ(recorder->writes, expected) << c.size;
    }
    // A flash that never finishes: the sequence gives up after its limit.
    TEST_SYSTEM sim(1);
    sim.system.add_slave(0x800000, 0x10000, std::make_shared<RECORDER>(0x00));
    TOVA2FLASH* opened = nullptr;
    int error = 0;
    ASSERT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &opened, &error), 0);
    std::unique_ptr<TOVA2FLASH> host(opened);
    host->set_host_mode(true);
    host->select_cfi_flash(0x800000, 2, 3, 0, 0x10000, 100, 0);
    const unsigned long before = gen_get_tick_count();
    EXPECT_EQ(host->erase(0x800000, 0), 1);
    // The lower bound shows that the sequence really waited, so this test takes as long as the
    // limit does.
    EXPECT_GE(gen_get_tick_count() - before, 20000ul);
}

TEST(HostSequences, StopEndsTheOnChipWait)
{
    TEST_SYSTEM sim(1);
    auto busy = std::make_shared<RECORDER>(0x03);  // status: busy for ever
    sim.system.add_slave(0x900000, 0x100, busy);
    TOVA2FLASH* opened = nullptr;
    int error = 0;
    ASSERT_EQ(TOVA2FLASH::open(nullptr, -1, -1, &opened, &error), 0);
    std::unique_ptr<TOVA2FLASH> host(opened);
    host->set_host_mode(true);
    // The stop flag is static. The check on the erase is EXPECT and not ASSERT so that a failure
    // still reaches the line that clears the flag for later tests.
    TOVA2_PROGRAMMER_ENGINE::set_user_stop(true);
    const unsigned long before = gen_get_tick_count();
    // The status never shows the erase-success bit, so the erase fails,
    // but at once: the stop ends the wait.
    EXPECT_EQ(host->onchip_erase(0x900000, 0x8000), 1);
    TOVA2_PROGRAMMER_ENGINE::set_user_stop(false);
    EXPECT_LT(gen_get_tick_count() - before, 1000ul);
    // Calling back() on an empty vector is undefined, so this check has to be fatal.
    ASSERT_FALSE(busy->writes.empty());
    EXPECT_EQ(busy->writes.back().first, 4u);  // the control register, protected again
}
