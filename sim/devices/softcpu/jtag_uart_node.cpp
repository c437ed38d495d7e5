/*
 * Moves bytes between a debug host's scans and two FIFOs chosen by instance number. A STATUS
 * capture drives the host-bound side: it tops the FIFO up from a file, lets due fault switches go
 * off, then reports how many bytes READ may take. READ hands out one byte a scan and does not
 * refill, so a host has to come back to STATUS for more. WRITE pushes toward the target and, with
 * an output path set, drains that FIFO into the file at once. Progress, pending faults and
 * counters live in the FIFOs' marks, not in the node.
 */
#include "jtag_uart_node.h"

#include "filepaths.h"
#include "fio_output.h"
#include "sim_bits.h"
#include "sim_json.h"

#include <cstdio>

namespace {

SIM_HUB_NODE_REGISTRATION registration("jtag_uart",
                                       "a JTAG UART: bytes from a file to the host, the host's bytes kept",
                                       &JTAG_UART_NODE::create);

// Bits of marks.fired. A set bit keeps its switch from going off again, even after OPEN has
// brought a gone node back.
enum : uint32_t { FIRED_READ_FAILS = 1, FIRED_ONES = 2, FIRED_GONE = 4 };
constexpr uint32_t ALL_ONES_BYTES = 10;

// A missing key is no error: the value stays empty and the switch never goes off, unlike a count
// of 0, which is due at the first STATUS capture.
bool read_fault(const nlohmann::json& faults, const char* key, std::optional<uint64_t>& value, std::string& error)
{
    if (!faults.contains(key))
        return true;
    uint64_t number = 0;
    if (!sim_json_to_number(faults[key], number))
    {
        error = std::string("JTAG UART fault \"") + key + "\" needs a byte count";
        return false;
    }
    value = number;
    return true;
}

}  // namespace

std::unique_ptr<SIM_HUB_NODE> JTAG_UART_NODE::create(const SIM_HUB_NODE_CONTEXT& context, std::string& error)
{
    SIM_HUB_NODE_IDENTITY identity;
    identity.id = JTAG_UART_NODE_ID;
    identity.version = 1;
    unsigned ir_width = 3;
    if (!context.read_identity(identity, ir_width, error))
        return nullptr;
    // OPEN is 4, binary 100, which a narrower instruction register could not hold.
    if (ir_width < 3)
    {
        error = "node " + std::to_string(context.index + 1) + ": a JTAG UART needs an \"ir_width\" of at least 3";
        return nullptr;
    }
    SETUP setup;
    setup.sends = context.entry.value("sends", "");
    setup.received = context.entry.value("received", "");
    if (context.entry.contains("faults"))
    {
        const nlohmann::json& faults = context.entry["faults"];
        if (!faults.is_object() || !read_fault(faults, "read_fails_after", setup.read_fails_after, error) ||
            !read_fault(faults, "ones_after", setup.ones_after, error) ||
            !read_fault(faults, "gone_after", setup.gone_after, error))
        {
            // read_fault leaves its own message, so an empty one here means that the object check
            // failed.
            if (error.empty())
                error = "a JTAG UART's \"faults\" must be an object";
            return nullptr;
        }
    }
    return std::make_unique<JTAG_UART_NODE>(identity, std::move(setup));
}

// The register callbacks capture this, so a node has to stay at the address where it was built.
JTAG_UART_NODE::JTAG_UART_NODE(const SIM_HUB_NODE_IDENTITY& identity, SETUP setup)
    : SIM_HUB_NODE(identity, 3),
      m_setup(std::move(setup)),
      m_status(32,
               [this](SIM_BIT_BUFFER& bits) {
                   JTAG_UART_FIFOS::MARKS& marks = m_fifos.marks();
                   // Both steps come before the word is built because they change it: new bytes
                   // raise the count, a switch that went off no longer caps readable(), and a gone
                   // node reports 0.
                   refill();
                   fire_faults();
                   const bool error = marks.error_pending != 0;
                   marks.error_pending = 0;
                   // The two counts are not masked, so each has to stay below 256 to keep to its
                   // field. With 3 bytes readable and space for 64 the word is 0x40004003, or
                   // 0xC0004003 with the read error.
                   const uint32_t word = marks.gone ? 0
                                                    : readable() | (m_fifos.to_target_space() << 8) | (1u << 30) |
                                                          (error ? 1u << 31 : 0u);
                   sim_bits::from_value(bits.data(), 0, word, 32);
               }),
      m_read(9,
             [this](SIM_BIT_BUFFER& bits) {
                 JTAG_UART_FIFOS::MARKS& marks = m_fifos.marks();
                 if (marks.gone)
                     return;
                 uint8_t byte = 0;
                 // These bytes do not come from the FIFO and do not count as delivered, so the
                 // real bytes go on afterwards where they stopped.
                 if (marks.ones_left > 0)
                 {
                     --marks.ones_left;
                     byte = 0xFF;
                 }
                 else
                 {
                     // At a pending fault readable() is 0 even with bytes in the FIFO, so READ
                     // comes back empty until a STATUS capture lets the switch go off.
                     if (readable() == 0 || !m_fifos.pop_to_host(byte))
                         return;
                     ++marks.delivered;
                 }
                 sim_bits::from_value(bits.data(), 0, byte, 8);
                 bits.set(8, true);
             }),
      m_write(
          9, [this](SIM_BIT_BUFFER& bits) { bits.set(8, !m_fifos.marks().gone && m_fifos.to_target_space() > 0); },
          [this](const SIM_BIT_BUFFER& bits) {
              if (!bits.get(8) || m_fifos.marks().gone)
                  return;
              // Only bytes that the FIFO took are counted.
              if (m_fifos.push_to_target(static_cast<uint8_t>(sim_bits::to_value(bits.data(), 0, 8))))
                  ++m_fifos.marks().received;
              keep_received();
          }),
      m_open(8)
{
}

void JTAG_UART_NODE::on_instruction(uint64_t instruction)
{
    // Selecting the instruction is enough; no data scan has to follow.
    if (instruction == OPEN)
        m_fifos.marks().gone = 0;
}

SIM_DATA_REGISTER* JTAG_UART_NODE::data_register(uint64_t instruction)
{
    switch (instruction)
    {
    case STATUS: return &m_status;
    case READ: return &m_read;
    case WRITE: return &m_write;
    case OPEN: return &m_open;
    default: return nullptr;
    }
}

bool JTAG_UART_NODE::attach(SIM_STATE_STORE& store, const std::string& prefix)
{
    (void)prefix;
    // The instance alone picks the FIFOs, because the slave on the memory map attaches with that
    // same number and knows nothing of the hub's prefix.
    return m_fifos.attach(store, identity().instance);
}

void JTAG_UART_NODE::refill()
{
    if (m_setup.sends.empty() || m_fifos.to_host_space() == 0)
        return;
    // The file may grow while the board runs: each refill takes what came
    // since, as much as the FIFO has room for.
    JTAG_UART_FIFOS::MARKS& marks = m_fifos.marks();
    std::string bytes;
    FIO_READ_ERROR refused;
    // After a failed read file_position is unchanged, so the next STATUS capture tries the same
    // place again.
    if (!fio_read_part(m_setup.sends, marks.file_position, m_fifos.to_host_space(), bytes, refused))
        return;
    for (char byte : bytes)
    {
        m_fifos.push_to_host(static_cast<uint8_t>(byte));
        ++marks.file_position;
    }
}

void JTAG_UART_NODE::fire_faults()
{
    JTAG_UART_FIFOS::MARKS& marks = m_fifos.marks();
    auto due = [&](const std::optional<uint64_t>& after, uint32_t bit) {
        if (!after || (marks.fired & bit) || marks.delivered < *after)
            return false;
        marks.fired |= bit;
        return true;
    };
    if (due(m_setup.read_fails_after, FIRED_READ_FAILS))
        marks.error_pending = 1;
    if (due(m_setup.ones_after, FIRED_ONES))
        marks.ones_left = ALL_ONES_BYTES;
    if (due(m_setup.gone_after, FIRED_GONE))
        marks.gone = 1;
}

uint32_t JTAG_UART_NODE::readable()
{
    const JTAG_UART_FIFOS::MARKS& marks = m_fifos.marks();
    if (marks.ones_left > 0)
        return marks.ones_left;
    // With 10 bytes waiting and faults at 3 and 5 this gives 3 at first, 0 after three reads, and
    // 2 once the first fault has gone off.
    uint64_t count = m_fifos.to_host_count();
    // A fault still to come goes off at its byte, not somewhere in a block.
    for (const auto& [after, bit] : {std::pair{m_setup.read_fails_after, FIRED_READ_FAILS},
                                     std::pair{m_setup.ones_after, FIRED_ONES},
                                     std::pair{m_setup.gone_after, FIRED_GONE}})
        if (after && !(marks.fired & bit) && *after >= marks.delivered)
            count = std::min<uint64_t>(count, *after - marks.delivered);
    return uint32_t(count);
}

void JTAG_UART_NODE::keep_received()
{
    if (m_setup.received.empty())
        return;
    std::string bytes;
    uint8_t byte = 0;
    // The FIFO is emptied before the file is opened, so it has room again even when the open
    // fails.
    while (m_fifos.pop_to_target(byte))
        bytes.push_back(char(byte));
    // A FIFO that nobody reads takes nothing rather than stopping the board.
    if (FILE* file = fio_open_output_appending(m_setup.received))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void JTAG_UART_NODE::describe_state(SIM_STATE_LINES& lines) const
{
    const JTAG_UART_FIFOS::MARKS& marks = m_fifos.marks();
    const std::string name = "jtag uart " + std::to_string(identity().instance);
    // This is the whole FIFO count, which can be higher than the one STATUS shows while a fault is
    // pending.
    lines.emplace_back(name + " to host", std::to_string(m_fifos.to_host_count()) + " bytes waiting, " +
                                              std::to_string(marks.delivered) + " read");
    lines.emplace_back(name + " to target", std::to_string(m_fifos.to_target_count()) + " bytes waiting, " +
                                                std::to_string(marks.received) + " written");
}
