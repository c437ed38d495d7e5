/*
 * Models a hub node that takes flash work in chunks and deals them to its memories in turn. Scans
 * of the operation and address registers only store values; the update of the data register binds
 * them to a chunk in take_chunk. Time passes only in on_idle, which runs the clocks down and calls
 * finish, the one place where the flash is read or changed. The operation must be loaded before
 * the data, since it picks the data register and so the scan length. A start or reset puts the
 * turn, the counter and the memories back to zero.
 */
#include "sim_quenby_flash_ip.h"

#include "sim_bits.h"
#include "sim_json.h"

#include <algorithm>
#include <cstring>

namespace {

// Constructed before main runs, so a board entry can name the kind without any call into this
// code.
SIM_HUB_NODE_REGISTRATION registration("quenby_flash_ip",
                                       "the flash-access IP of a Quenby helper image (chunks of the host's flash)",
                                       &SIM_QUENBY_FLASH_IP::create);

constexpr unsigned WORD_BITS = 32;
constexpr unsigned ADDRESS_BITS = 23;

bool is_number(const std::string& value)
{
    uint64_t number = 0;
    return sim_json_to_number(nlohmann::json(value), number);
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> SIM_QUENBY_FLASH_IP::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = NODE_ID;
    unsigned ir_width = 4;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    uint64_t memories = 0, exponent = 0, chunk_clocks = 0, flash_bytes = 0;
    // The exponent is read before chunk_clocks because the default depends on it: two clocks a
    // data bit, so exponent 8 gives 64 << 8 = 16384.
    if (!sim_json_number(context.entry, "memories", 2, memories, error) ||
        !sim_json_number(context.entry, "exponent", 8, exponent, error) ||
        !sim_json_number(context.entry, "chunk_clocks", 2 * WORD_BITS << exponent, chunk_clocks, error) ||
        !sim_json_number(context.entry, "flash_bytes", 1 << 20, flash_bytes, error))
        return nullptr;
    // The status register holds 3 bits a memory and a counter of 20 - exponent
    // bits; the information word keeps both in a byte.
    if (ir_width != 4 || memories < 1 || memories > 32 || exponent > 16 || flash_bytes % 4 != 0 ||
        flash_bytes > (uint64_t(4) << ADDRESS_BITS))
    {
        error = "node " + std::to_string(context.index + 1) +
                ": a quenby_flash_ip needs \"ir_width\" 4, \"memories\" 1 to 32, \"exponent\" 0 to 16 and "
                "\"flash_bytes\" a multiple of 4 up to 32 MiB";
        return nullptr;
    }
    return std::make_unique<SIM_QUENBY_FLASH_IP>(identity, unsigned(memories), unsigned(exponent), chunk_clocks,
                                                 flash_bytes);
}

// The registers' callbacks hold this, so a node must stay at its address. m_flash takes its
// pointer from m_local, which is declared, and therefore built, before it.
SIM_QUENBY_FLASH_IP::SIM_QUENBY_FLASH_IP(const SIM_HUB_NODE_IDENTITY& identity, unsigned memories,
                                         unsigned exponent, uint64_t chunk_clocks, uint64_t flash_bytes)
    : SIM_HUB_NODE(identity, 4),
      m_memories(memories),
      m_exponent(exponent),
      m_chunk_clocks(chunk_clocks),
      m_local(flash_bytes, 0xFF),
      m_flash(m_local.data()),
      m_flash_bytes(flash_bytes),
      m_memory(memories),
      m_information(WORD_BITS,
                    [this](SIM_BIT_BUFFER& bits) {
                        sim_bits::from_value(bits.data(), 0, m_memories, 8);
                        sim_bits::from_value(bits.data(), 8, m_exponent, 8);
                    }),
      m_operation_register(4, {},
                           [this](const SIM_BIT_BUFFER& bits) {
                               m_operation = unsigned(sim_bits::to_value(bits.data(), 0, 4));
                           }),
      m_address_register(ADDRESS_BITS, {},
                         [this](const SIM_BIT_BUFFER& bits) {
                             // The address does not count on after a chunk; one that belongs
                             // elsewhere needs its own address scan first.
                             m_address = uint32_t(sim_bits::to_value(bits.data(), 0, ADDRESS_BITS));
                         }),
      m_chunk_register(size_t(WORD_BITS) << exponent, {}, [this](const SIM_BIT_BUFFER& bits) { take_chunk(bits); }),
      m_flag_register(1, {}, [this](const SIM_BIT_BUFFER& bits) { take_chunk(bits); }),
      m_status_register(3 * memories + (20 - exponent), [this](SIM_BIT_BUFFER& bits) { capture_status(bits); })
{
}

void SIM_QUENBY_FLASH_IP::set_flash(uint8_t* flash, uint64_t bytes)
{
    // The node keeps only the pointer, so the lender's bytes must outlive their use here. Chunks
    // already waiting will finish on the new flash.
    m_flash = flash;
    m_flash_bytes = bytes;
}

void SIM_QUENBY_FLASH_IP::on_instruction(uint64_t instruction)
{
    if (instruction == START)
        start();
    else if (instruction == WAIT)
        ++m_waits;
}

SIM_DATA_REGISTER* SIM_QUENBY_FLASH_IP::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case INFORMATION:
        return &m_information;
    case OPERATION:
        return &m_operation_register;
    case ADDRESS:
        return &m_address_register;
    case DATA:
        return (m_operation & (PROGRAM | VERIFY)) ? &m_chunk_register : &m_flag_register;
    case STATUS:
        return &m_status_register;
    default:
        return nullptr;
    }
}

void SIM_QUENBY_FLASH_IP::start()
{
    // Chunks still at work are dropped without touching the flash. The operation, the address and
    // the wait count stay as they were.
    m_sent = m_counter = 0;
    m_order.clear();
    for (MEMORY& memory : m_memory)
        memory = MEMORY{};
}

void SIM_QUENBY_FLASH_IP::take_chunk(const SIM_BIT_BUFFER& bits)
{
    // The turn follows the chunks sent, lost ones included: with two memories chunk 2 goes to
    // memory 0 even if memory 1 is free.
    MEMORY& memory = m_memory[m_sent % m_memories];
    const unsigned index = unsigned(m_sent % m_memories);
    ++m_sent;
    // The chunk already at work goes on unharmed, but the fail bit stays until start. The lost
    // chunk never enters m_order, so the counter falls behind m_sent for good.
    if (memory.busy)
    {
        // A chunk sent to a memory still at work is lost.
        memory.failed = true;
        return;
    }
    memory.busy = true;
    memory.clocks_left = m_chunk_clocks;
    memory.address = m_address;
    memory.operation = m_operation;
    memory.words.assign(chunk_words(), 0xFFFFFFFF);
    if (m_operation & (PROGRAM | VERIFY))
        for (unsigned k = 0; k < chunk_words(); ++k)
            memory.words[k] = uint32_t(sim_bits::to_value(bits.data(), size_t(k) * WORD_BITS, WORD_BITS));
    m_order.push_back(index);
}

void SIM_QUENBY_FLASH_IP::on_idle(uint64_t clocks)
{
    // Memories work side by side; the counter takes their chunks in order.
    for (MEMORY& memory : m_memory)
        if (memory.busy)
            memory.clocks_left -= std::min(memory.clocks_left, clocks);
    // A memory that is ready early stays busy until those before it in m_order have finished,
    // which keeps the counter in sending order. It can stand in the queue only once, as it takes
    // no chunk while busy.
    while (!m_order.empty() && m_memory[m_order.front()].clocks_left == 0)
    {
        finish(m_memory[m_order.front()], m_order.front());
        m_order.pop_front();
    }
}

void SIM_QUENBY_FLASH_IP::finish(MEMORY& memory, unsigned index)
{
    memory.busy = false;
    memory.done = true;
    ++m_counter;
    // A memory picked by the fault skips the loop, so its chunks leave the flash untouched yet
    // still count as finished.
    const std::optional<uint64_t> failing = fault_number("ip_memory_fails");
    bool good = !(failing && *failing == index);
    for (unsigned k = 0; good && k < chunk_words(); ++k)
    {
        const uint64_t word = uint64_t(memory.address) + k;
        // Words below the end have already been worked on when this stops the chunk. In a flash of
        // 4096 bytes, word 1023 ends at 4096 and passes; word 1024 would end at 4100.
        if (word * 4 + 4 > m_flash_bytes)
        {
            good = false;
            break;
        }
        if (memory.operation & ERASE)
            set_word(word, 0xFFFFFFFF);
        // A failed blank check still lets this one word be programmed; the loop then ends, leaving
        // the chunk's later words alone.
        if ((memory.operation & BLANK_CHECK) && word_at(word) != 0xFFFFFFFF)
            good = false;
        if (memory.operation & PROGRAM)
            set_word(word, word_at(word) & memory.words[k]);
        if ((memory.operation & VERIFY) && word_at(word) != memory.words[k])
            good = false;
    }
    if (!good)
        memory.failed = true;
}

void SIM_QUENBY_FLASH_IP::capture_status(SIM_BIT_BUFFER& bits) const
{
    for (unsigned i = 0; i < m_memories; ++i)
    {
        const MEMORY& memory = m_memory[i];
        sim_bits::from_value(bits.data(), 3 * i,
                             unsigned(memory.busy) | unsigned(memory.done) << 1 | unsigned(memory.failed) << 2, 3);
    }
    // The fault shifts only the reading, not m_counter. The mask makes the field wrap: at exponent
    // 8 it has 12 bits, so 4096 finished chunks read as 0.
    const uint64_t counter = m_counter + fault_number("ip_counter_ahead").value_or(0);
    sim_bits::from_value(bits.data(), 3 * m_memories, counter & sim_bits::all_ones(counter_bits()), counter_bits());
}

uint32_t SIM_QUENBY_FLASH_IP::word_at(uint64_t word) const
{
    uint32_t value = 0;
    // Copying bytes asks no alignment of a lent flash. The caller checks the range.
    std::memcpy(&value, m_flash + word * 4, 4);
    return value;
}

void SIM_QUENBY_FLASH_IP::set_word(uint64_t word, uint32_t value)
{
    std::memcpy(m_flash + word * 4, &value, 4);
}

void SIM_QUENBY_FLASH_IP::describe_state(SIM_STATE_LINES& lines) const
{
    lines.emplace_back("flash IP", std::to_string(m_memories) + " memories of " + std::to_string(chunk_words()) +
                                       " words, " + std::to_string(m_counter) + " of " + std::to_string(m_sent) +
                                       " chunks done, " + std::to_string(m_waits) + " waits");
}

std::vector<SIM_FAULT_SWITCH> SIM_QUENBY_FLASH_IP::fault_switches() const
{
    return {{"ip_memory_fails", "that memory of the flash IP fails every chunk it takes", is_number},
            {"ip_counter_ahead", "the flash IP's chunk counter reads that many chunks more", is_number}};
}
