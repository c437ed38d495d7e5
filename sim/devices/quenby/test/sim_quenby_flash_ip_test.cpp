// The flash-access IP of the Quenby helper image, driven at the node's own
// interface as the programmer drives it through the hub: the information
// word, chunks handed to the memories in turn, the counter of finished
// chunks, the fail bits, and the flash the chunks reached.
#include "sim_bits.h"
#include "sim_quenby_flash_ip.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Sixteen words a chunk make a 512-bit data scan, and leave 16 counter bits above the 6 memory
// bits in the status.
constexpr unsigned MEMORIES = 2, EXPONENT = 4, CHUNK = 1u << EXPONENT;
constexpr uint64_t CHUNK_CLOCKS = 1000;

// The fault source holds this, so an IP must not be copied or moved. Faults are looked up by name
// at each request, which lets a test set them after construction.
struct IP
{
    std::map<std::string, std::string> faults;
    std::unique_ptr<SIM_HUB_NODE> node;
    SIM_QUENBY_FLASH_IP* ip = nullptr;

    IP()
    {
        const nlohmann::json entry = {{"memories", MEMORIES}, {"exponent", EXPONENT},
                                      {"chunk_clocks", CHUNK_CLOCKS}, {"flash_bytes", 4096}};
        std::string error;
        node = SIM_HUB_NODE_REGISTRY::instance().create("quenby_flash_ip", {entry, 0}, error);
        EXPECT_TRUE(node) << error;
        // The cast holds because this kind's factory builds exactly that class; node keeps the
        // ownership.
        ip = static_cast<SIM_QUENBY_FLASH_IP*>(node.get());
        node->set_fault_source([this](const std::string& name) -> const std::string* {
            auto found = faults.find(name);
            return found == faults.end() ? nullptr : &found->second;
        });
    }

    SIM_BIT_BUFFER scan(unsigned instruction, const SIM_BIT_BUFFER& in)
    {
        // The order is that of a real scan: instruction, capture, shift, update. The bits returned
        // were captured before the update, so they show the state before this scan took effect.
        node->on_instruction(instruction);
        SIM_DATA_REGISTER* reg = node->data_register(instruction);
        EXPECT_NE(reg, nullptr);
        SIM_BIT_BUFFER out(reg ? reg->length() : 0);
        if (!reg)
            return out;
        EXPECT_EQ(reg->length(), in.size());
        reg->capture();
        reg->shift(in.data(), out.data(), in.size());
        reg->update();
        return out;
    }
    uint64_t value_scan(unsigned instruction, unsigned bits, uint64_t value)
    {
        SIM_BIT_BUFFER in(bits);
        sim_bits::from_value(in.data(), 0, value, bits);
        return sim_bits::to_value(scan(instruction, in).data(), 0, bits);
    }
    void begin(unsigned operation)
    {
        // Fail bits outlast a chunk, so each block needs a fresh start or it would inherit the
        // failures of the last one.
        node->on_instruction(SIM_QUENBY_FLASH_IP::START);
        value_scan(SIM_QUENBY_FLASH_IP::OPERATION, 4, operation);
    }
    void send(uint32_t word_address, const std::vector<uint32_t>& words, bool with_data)
    {
        value_scan(SIM_QUENBY_FLASH_IP::ADDRESS, 23, word_address);
        // The length has to agree with the operation loaded by begin, or the length check in scan
        // fails. Without data the single bit's value does not matter; its update alone hands over
        // the chunk.
        SIM_BIT_BUFFER chunk(with_data ? 32 * CHUNK : 1);
        for (unsigned k = 0; with_data && k < CHUNK; ++k)
            sim_bits::from_value(chunk.data(), 32 * k, words[k], 32);
        scan(SIM_QUENBY_FLASH_IP::DATA, chunk);
    }
    // Per memory (bit 0 busy, bit 1 done, bit 2 failed), then the counter.
    uint64_t status() { return value_scan(SIM_QUENBY_FLASH_IP::STATUS, 3 * MEMORIES + 20 - EXPONENT, 0); }
    static uint64_t counter(uint64_t status) { return status >> (3 * MEMORIES); }
    static bool failed(uint64_t status, unsigned memory) { return status >> (3 * memory + 2) & 1; }
    uint32_t flash_word(unsigned word) const
    {
        // Put together byte by byte, so the check of the byte order does not depend on the host's
        // own.
        const uint8_t* b = ip->flash() + 4 * word;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
};

std::vector<uint32_t> pattern(uint32_t seed)
{
    std::vector<uint32_t> words(CHUNK);
    for (unsigned k = 0; k < CHUNK; ++k)
        words[k] = seed * 0x9E3779B1u + k * 0x01000193u;
    return words;
}

// Sends four chunks from word 0 as the programmer does: never more than the
// memory count outstanding, waiting while every memory is busy.
uint64_t run_block(IP& ip, unsigned operation, uint32_t seed)
{
    // Here operation only decides whether data is sent; the node works by what begin loaded. The
    // counter must start at 0, or the loop would end early.
    unsigned sent = 0;
    uint64_t status = ip.status();
    while (IP::counter(status) < 4)
    {
        // With two memories, chunks 0 and 1 go out at once; 2 and 3 follow when the counter reads
        // 2.
        while (sent < 4 && sent < IP::counter(status) + MEMORIES)
        {
            const bool with_data = operation & (SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
            ip.send(sent * CHUNK, pattern(seed + sent), with_data);
            ++sent;
        }
        // Half a chunk's time a pass, so the loop also reads the status while the memories are
        // busy: four passes in all for four chunks.
        ip.node->on_idle(CHUNK_CLOCKS / 2);
        status = ip.status();
    }
    return status;
}

TEST(SimQuenbyFlashIp, InformationAndProgramThenVerifyReachTheFlash)
{
    IP ip;
    EXPECT_EQ(ip.value_scan(SIM_QUENBY_FLASH_IP::INFORMATION, 32, 0), uint64_t(EXPONENT << 8 | MEMORIES));

    // Data over a used flash: erase, program and verify in one operation.
    ip.begin(SIM_QUENBY_FLASH_IP::ERASE | SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
    // Leaves other data behind, so the next block passes only if its erase really works.
    run_block(ip, SIM_QUENBY_FLASH_IP::PROGRAM, 99);
    ip.begin(SIM_QUENBY_FLASH_IP::ERASE | SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
    const uint64_t status = run_block(ip, SIM_QUENBY_FLASH_IP::PROGRAM, 7);
    EXPECT_FALSE(IP::failed(status, 0) || IP::failed(status, 1)) << std::hex << status;
    for (unsigned chunk = 0; chunk < 4; ++chunk)
        for (unsigned k = 0; k < CHUNK; ++k)
            if (ip.flash_word(chunk * CHUNK + k) != pattern(7 + chunk)[k])
                FAIL() << "word " << chunk * CHUNK + k;
    // The first word after the four chunks, word 64, must still be blank.
    EXPECT_EQ(ip.flash_word(4 * CHUNK), 0xFFFFFFFFu);

    // Verify alone passes on the same data and fails on other data.
    ip.begin(SIM_QUENBY_FLASH_IP::VERIFY);
    // 0x24 is bits 2 and 5, the fail bits of memories 0 and 1.
    EXPECT_EQ(run_block(ip, SIM_QUENBY_FLASH_IP::VERIFY, 7) & 0x24, 0u);
    ip.begin(SIM_QUENBY_FLASH_IP::VERIFY);
    EXPECT_NE(run_block(ip, SIM_QUENBY_FLASH_IP::VERIFY, 8) & 0x24, 0u);
}

TEST(SimQuenbyFlashIp, ProgramWithoutEraseAndBlankCheckOfDataFail)
{
    IP ip;
    ip.begin(SIM_QUENBY_FLASH_IP::BLANK_CHECK);
    EXPECT_EQ(run_block(ip, SIM_QUENBY_FLASH_IP::BLANK_CHECK, 0) & 0x24, 0u);
    ip.begin(SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
    // Passes without an erase because the node's own flash starts as all ones.
    EXPECT_EQ(run_block(ip, SIM_QUENBY_FLASH_IP::PROGRAM, 1) & 0x24, 0u);
    // Bits only clear: other data over it does not verify.
    ip.begin(SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
    // Word 0 holds 0x9E3779B1 and is sent 0x3C6EF362; the bits common to both, 0x1C267120, remain,
    // so verify fails.
    EXPECT_NE(run_block(ip, SIM_QUENBY_FLASH_IP::PROGRAM, 2) & 0x24, 0u);
    ip.begin(SIM_QUENBY_FLASH_IP::BLANK_CHECK);
    EXPECT_NE(run_block(ip, SIM_QUENBY_FLASH_IP::BLANK_CHECK, 0) & 0x24, 0u);
}

TEST(SimQuenbyFlashIp, AChunkForABusyMemoryIsLostAndFailsIt)
{
    IP ip;
    ip.begin(SIM_QUENBY_FLASH_IP::ERASE | SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
    // No clocks pass between the sends, so the third chunk comes round to memory 0 while it is
    // busy.
    for (unsigned chunk = 0; chunk < 3; ++chunk)
        ip.send(chunk * CHUNK, pattern(chunk), true);
    // One chunk's time finishes both accepted chunks, since the memories count down side by side.
    ip.node->on_idle(CHUNK_CLOCKS);
    const uint64_t status = ip.status();
    EXPECT_TRUE(IP::failed(status, 0)) << std::hex << status;
    EXPECT_EQ(IP::counter(status), 2u);
    EXPECT_EQ(ip.flash_word(2 * CHUNK), 0xFFFFFFFFu);
}

TEST(SimQuenbyFlashIp, FaultSwitches)
{
    struct CASE
    {
        const char* fault;
        const char* value;
        bool memory1_fails;
        uint64_t counter;
    };
    // Chunks 1 and 3 fall to memory 1. Its failed chunks still count, giving 4; the other fault
    // adds 2 to the same 4 and fails nothing.
    for (const CASE& c : {CASE{"ip_memory_fails", "1", true, 4}, CASE{"ip_counter_ahead", "2", false, 6}})
    {
        IP ip;
        ip.faults[c.fault] = c.value;
        ip.begin(SIM_QUENBY_FLASH_IP::ERASE | SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
        for (unsigned chunk = 0; chunk < 4; chunk += 2)
        {
            ip.send(chunk * CHUNK, pattern(chunk), true);
            ip.send((chunk + 1) * CHUNK, pattern(chunk + 1), true);
            // A full chunk's time after each pair frees both memories, so no fail bit can come
            // from a lost chunk.
            ip.node->on_idle(CHUNK_CLOCKS);
        }
        const uint64_t status = ip.status();
        EXPECT_EQ(IP::failed(status, 1), c.memory1_fails) << c.fault;
        EXPECT_FALSE(IP::failed(status, 0)) << c.fault;
        EXPECT_EQ(IP::counter(status), c.counter) << c.fault;
    }
}

TEST(SimQuenbyFlashIp, AChunkPastTheFlashEndFailsItsMemory)
{
    IP ip;
    ip.begin(SIM_QUENBY_FLASH_IP::ERASE | SIM_QUENBY_FLASH_IP::PROGRAM | SIM_QUENBY_FLASH_IP::VERIFY);
    // Starts at word 1016 of 1024, so eight words fit and the ninth runs past the end. The chunk
    // fails but still counts as finished.
    ip.send(4096 / 4 - CHUNK / 2, pattern(1), true);
    ip.node->on_idle(CHUNK_CLOCKS);
    const uint64_t status = ip.status();
    EXPECT_TRUE(IP::failed(status, 0)) << std::hex << status;
    EXPECT_EQ(IP::counter(status), 1u);
}

TEST(SimQuenbyFlashIp, ABoardEntryOutsideTheIpsRangesIsRefused)
{
    // Each entry has one bad value and leaves the rest to the defaults, so no other key can cause
    // the refusal. The last one is not a number at all.
    for (const char* entry : {R"({"memories": 0})", R"({"memories": 33})", R"({"exponent": 17})",
                              R"({"flash_bytes": 4097})", R"({"ir_width": 6})", R"({"memories": "two"})"})
    {
        std::string error;
        EXPECT_FALSE(SIM_HUB_NODE_REGISTRY::instance().create("quenby_flash_ip", {nlohmann::json::parse(entry), 0},
                                                              error))
            << entry;
        EXPECT_FALSE(error.empty()) << entry;
    }
}

}  // namespace
