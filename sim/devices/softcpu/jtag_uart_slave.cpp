/*
 * Turns the program's bus accesses into FIFO operations, one byte at a time. Only the byte at
 * offset 0 has an effect: reading it pops a byte and latches the whole data word in m_data,
 * writing it pushes one. The instance number given at build time ties the slave to its FIFOs in
 * attach.
 */
#include "jtag_uart_slave.h"

#include "sim_json.h"
#include "softcpu_memory_types.h"

namespace {

constexpr uint32_t READ_VALID = 1u << 15;

bool build(SOFTCPU_SYSTEM& system, const nlohmann::json& item, uint32_t base, std::string& error)
{
    uint64_t instance = 0;
    if (!sim_json_number(item, "instance", 0, instance, error))
        return false;
    if (instance > 255)
    {
        error = "a JTAG UART's \"instance\" is 0 to 255";
        return false;
    }
    system.add_slave(base, 8, std::make_shared<JTAG_UART_SLAVE>(unsigned(instance)));
    return true;
}

SOFTCPU_MEMORY_REGISTRATION registration("jtag_uart", &build);

}  // namespace

uint8_t JTAG_UART_SLAVE::register_byte(uint32_t offset)
{
    // Bytes come out lowest first: with space for 64, offsets 4 to 7 read 0, 0, 64, 0.
    if (offset >= 4)
        return static_cast<uint8_t>((m_fifos.to_host_space() << 16) >> (8 * (offset - 4)));
    // Reading the data register's lowest byte takes a byte from the FIFO;
    // its other bytes show that same read, however the bus splits the word.
    if (offset == 0)
    {
        uint8_t byte = 0;
        // The count is taken after the pop. Byte 0x41 with two more waiting latches 0x00028041.
        m_data = m_fifos.pop_to_target(byte) ? byte | READ_VALID | (m_fifos.to_target_count() << 16) : 0;
    }
    return static_cast<uint8_t>(m_data >> (8 * offset));
}

bool JTAG_UART_SLAVE::read(uint32_t offset, unsigned char* bytes, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = register_byte(offset + i);
    return true;
}

bool JTAG_UART_SLAVE::write(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    // Other bytes of a word, and writes to the control register, are accepted and ignored.
    for (uint32_t i = 0; i < length; ++i)
        if (offset + i == 0)
            m_fifos.push_to_host(bytes[i]);
    return true;
}

bool JTAG_UART_SLAVE::attach(SIM_STATE_STORE& store, const std::string& name)
{
    (void)name;
    return m_fifos.attach(store, m_instance);
}
