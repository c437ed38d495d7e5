// The serial NOR flash's command set: one row per opcode, as a datasheet's
// command table lists them, over small handlers. The dispatcher checks a
// transaction against its row (when the opcode is taken, its address, the
// bytes it needs) so a handler only does what the opcode does; an opcode
// without a row is ignored, as the part ignores what it does not decode.
#include "spi_nor_flash.h"

#include <array>

// When an opcode is taken: register reads answer even while a write runs;
// everything else waits until the flash is idle, and a write also needs the
// write-enable latch.
enum class SPI_NOR_TAKEN : uint8_t
{
    ALWAYS,
    IDLE,
    WRITE_ENABLED
};

// The address after the opcode: none, 3 or 4 bytes by the address mode, or
// 4 bytes whatever the mode (the 4-byte opcodes).
enum class SPI_NOR_ADDRESS : uint8_t
{
    NONE,
    BY_MODE,
    FOUR
};

struct SPI_NOR_FLASH::OPCODE
{
    uint8_t code;
    const char* name;
    SPI_NOR_TAKEN when = SPI_NOR_TAKEN::IDLE;
    SPI_NOR_ADDRESS address = SPI_NOR_ADDRESS::NONE;
    uint8_t data_bytes = 0;     // the fewest data bytes after the address that it needs
    bool array_write = false;  // held off while a stacked die's flag status is unread
    void (SPI_NOR_FLASH::*run)(const REQUEST&) = nullptr;
};

// One transaction as its handler sees it: the bytes sent (opcode first),
// the address when its row has one, the data after it, and the answer.
struct SPI_NOR_FLASH::REQUEST
{
    const uint8_t* bytes;
    size_t count;
    uint32_t address;
    const uint8_t* data;
    size_t data_count;
    uint8_t* read;
    size_t read_count;

    // The answer repeats for as long as the host reads.
    void answer(const uint8_t* from, size_t length) const
    {
        for (size_t i = 0; i < read_count; ++i)
            read[i] = from[i % length];
    }
};

namespace {
constexpr SPI_NOR_TAKEN ALWAYS = SPI_NOR_TAKEN::ALWAYS;
constexpr SPI_NOR_TAKEN ENABLED = SPI_NOR_TAKEN::WRITE_ENABLED;
constexpr SPI_NOR_ADDRESS BY_MODE = SPI_NOR_ADDRESS::BY_MODE;
constexpr SPI_NOR_ADDRESS FOUR = SPI_NOR_ADDRESS::FOUR;
using F = SPI_NOR_FLASH;  // short, so that each row stays one line
}  // namespace

const SPI_NOR_FLASH::OPCODE SPI_NOR_FLASH::OPCODES[] = {
    // Register reads, answered while a write runs.
    {.code = 0x05, .name = "read status register", .when = ALWAYS, .run = &F::read_status},
    {.code = 0x70, .name = "read flag status register", .when = ALWAYS, .run = &F::read_flag_status},
    {.code = 0x9F, .name = "read identification", .when = ALWAYS, .run = &F::read_id},
    {.code = 0xAB, .name = "read electronic signature", .when = ALWAYS, .run = &F::read_signature},
    {.code = 0xB5, .name = "read non-volatile configuration", .when = ALWAYS, .run = &F::read_nv_config},
    {.code = 0x85, .name = "read volatile configuration", .when = ALWAYS, .run = &F::read_v_config},
    {.code = 0x65, .name = "read enhanced volatile configuration", .when = ALWAYS, .run = &F::read_ev_config},
    {.code = 0x35, .name = "read configuration register", .when = ALWAYS, .run = &F::read_config_register},
    {.code = 0x16, .name = "read bank register", .when = ALWAYS, .run = &F::read_bank},
    {.code = 0x3F, .name = "read configuration register 2", .when = ALWAYS, .run = &F::read_config2},
    // Array reads (the fast read's dummy byte comes after the address; the
    // answer is what the host reads back).
    {.code = 0x03, .name = "read", .address = BY_MODE, .run = &F::read_data},
    {.code = 0x0B, .name = "fast read", .address = BY_MODE, .run = &F::read_data},
    {.code = 0x13, .name = "4-byte read", .address = FOUR, .run = &F::read_data},
    // Latches, modes and the flag status.
    {.code = 0x06, .name = "write enable", .run = &F::write_enable},
    {.code = 0x04, .name = "write disable", .run = &F::write_disable},
    {.code = 0x50, .name = "clear flag status register", .run = &F::clear_flag_status},
    {.code = 0x17, .name = "write bank register", .data_bytes = 1, .run = &F::write_bank},
    {.code = 0xB7, .name = "enter 4-byte address mode", .run = &F::enter_four_byte},
    {.code = 0xE9, .name = "exit 4-byte address mode", .run = &F::exit_four_byte},
    {.code = 0xB9, .name = "deep power-down", .run = &F::enter_deep_power_down},
    // Register writes.
    {.code = 0x01, .name = "write status register", .when = ENABLED, .data_bytes = 1, .run = &F::write_status},
    {.code = 0x3E, .name = "write configuration register 2", .when = ENABLED, .data_bytes = 1, .run = &F::write_config2},
    {.code = 0x81, .name = "write volatile configuration", .when = ENABLED, .data_bytes = 1, .run = &F::write_v_config},
    {.code = 0x61, .name = "write enhanced volatile configuration", .when = ENABLED, .data_bytes = 1, .run = &F::write_ev_config},
    {.code = 0xB1, .name = "write non-volatile configuration", .when = ENABLED, .data_bytes = 2, .run = &F::write_nv_config},
    // Array writes (auto-address increment checks the latch itself: its
    // later frames carry no address).
    {.code = 0x02, .name = "page program", .when = ENABLED, .address = BY_MODE, .array_write = true, .run = &F::page_program},
    {.code = 0x12, .name = "4-byte page program", .when = ENABLED, .address = FOUR, .array_write = true, .run = &F::page_program},
    {.code = 0xAD, .name = "auto-address-increment word program", .array_write = true, .run = &F::aai_program},
    {.code = 0x20, .name = "4 KiB subsector erase", .when = ENABLED, .address = BY_MODE, .array_write = true, .run = &F::subsector_erase},
    {.code = 0xD8, .name = "sector erase", .when = ENABLED, .address = BY_MODE, .array_write = true, .run = &F::sector_erase},
    {.code = 0xDC, .name = "4-byte sector erase", .when = ENABLED, .address = FOUR, .array_write = true, .run = &F::sector_erase},
    {.code = 0xC7, .name = "bulk erase", .when = ENABLED, .array_write = true, .run = &F::bulk_erase},
    {.code = 0x60, .name = "chip erase", .when = ENABLED, .array_write = true, .run = &F::bulk_erase},
};

const SPI_NOR_FLASH::OPCODE* SPI_NOR_FLASH::find_opcode(uint8_t code)
{
    static const std::array<const OPCODE*, 256> rows = [] {
        std::array<const OPCODE*, 256> by_code{};
        for (const OPCODE& row : OPCODES)
            by_code[row.code] = &row;
        return by_code;
    }();
    return rows[code];
}

void SPI_NOR_FLASH::command(const uint8_t* bytes, size_t count, uint8_t* read, size_t read_count)
{
    // Deep power-down ignores everything but its release, which answers nothing.
    if (m_deep_power_down)
    {
        if (bytes[0] == 0xAB)
            m_deep_power_down = false;
        return;
    }
    const OPCODE* row = find_opcode(bytes[0]);
    if (row == nullptr)
        return;
    if (row->when != SPI_NOR_TAKEN::ALWAYS)
    {
        if (busy() || (m_flag_unread && row->array_write))
            return;
        if (row->when == SPI_NOR_TAKEN::WRITE_ENABLED && (m_status & 0x02) == 0)
            return;
    }
    REQUEST request{bytes, count, 0, bytes + 1, count - 1, read, read_count};
    if (row->address != SPI_NOR_ADDRESS::NONE)
    {
        const bool four = row->address == SPI_NOR_ADDRESS::FOUR || m_four_byte;
        if (!address_of(bytes, count, four, request.address))
            return;
        request.data += four ? 4 : 3;
        request.data_count -= four ? 4 : 3;
    }
    if (request.data_count < row->data_bytes)
        return;
    (this->*row->run)(request);
}

void SPI_NOR_FLASH::read_status(const REQUEST& request)
{
    request.answer(&m_status, 1);
    if (busy() && !m_config.busy_forever && m_busy_polls_left > 0 && --m_busy_polls_left == 0)
        end_write();
}

void SPI_NOR_FLASH::read_flag_status(const REQUEST& request)
{
    request.answer(&m_flag_status, 1);
    m_flag_unread = false;
}

// Three bytes repeated, or the five of a part whose answer has a tail.
void SPI_NOR_FLASH::read_id(const REQUEST& request)
{
    const uint8_t id[5] = {m_config.id[0], m_config.id[1], m_config.id[2], uint8_t(m_config.id_tail >> 8),
                           uint8_t(m_config.id_tail)};
    request.answer(m_config.id_tail_given ? id : m_config.id, m_config.id_tail_given ? 5 : 3);
}

void SPI_NOR_FLASH::read_signature(const REQUEST& request)
{
    request.answer(&m_config.signature, 1);
}

// The low byte first.
void SPI_NOR_FLASH::read_nv_config(const REQUEST& request)
{
    const uint8_t nv[2] = {uint8_t(m_nv_config), uint8_t(m_nv_config >> 8)};
    request.answer(nv, 2);
}

void SPI_NOR_FLASH::read_v_config(const REQUEST& request)
{
    request.answer(&m_v_config, 1);
}

void SPI_NOR_FLASH::read_ev_config(const REQUEST& request)
{
    request.answer(&m_ev_config, 1);
}

// Bit 0 shows the address mode.
void SPI_NOR_FLASH::read_config_register(const REQUEST& request)
{
    const uint8_t config = uint8_t(m_config_register | (m_four_byte ? 0x01 : 0x00));
    request.answer(&config, 1);
}

// Bit 7, extended address, shows the address mode.
void SPI_NOR_FLASH::read_bank(const REQUEST& request)
{
    const uint8_t bank = m_four_byte ? 0x80 : 0x00;
    request.answer(&bank, 1);
}

void SPI_NOR_FLASH::read_config2(const REQUEST& request)
{
    request.answer(&m_config2, 1);
}

void SPI_NOR_FLASH::read_data(const REQUEST& request)
{
    read_array(request.address, request.read, request.read_count);
}

void SPI_NOR_FLASH::write_enable(const REQUEST&)
{
    m_status |= 0x02;
}

// Also ends an auto-address-increment sequence.
void SPI_NOR_FLASH::write_disable(const REQUEST&)
{
    m_status &= ~0x02;
    m_aai = false;
}

void SPI_NOR_FLASH::clear_flag_status(const REQUEST&)
{
    m_flag_status = 0x80;
}

void SPI_NOR_FLASH::write_bank(const REQUEST& request)
{
    m_four_byte = (request.data[0] & 0x80) != 0;
}

void SPI_NOR_FLASH::enter_four_byte(const REQUEST&)
{
    m_four_byte = true;
}

void SPI_NOR_FLASH::exit_four_byte(const REQUEST&)
{
    m_four_byte = false;
}

void SPI_NOR_FLASH::enter_deep_power_down(const REQUEST&)
{
    m_deep_power_down = true;
}

// The protection bits and, from a second data byte, the configuration
// register; protection_stuck keeps the old protection bits for so many
// writes after power-up.
void SPI_NOR_FLASH::write_status(const REQUEST& request)
{
    const bool stuck = m_status_writes < m_config.protection_stuck;
    m_status_writes += stuck ? 1 : 0;
    const uint8_t kept = stuck ? uint8_t(m_status & 0x5C) : 0;
    m_status = static_cast<uint8_t>((request.data[0] & 0xFC) | kept | 0x02);
    if (request.data_count >= 2)
        m_config_register = request.data[1];
    start_write(m_config.times.register_write_us);
    save_registers();
}

void SPI_NOR_FLASH::write_config2(const REQUEST& request)
{
    m_config2 = request.data[0];
    start_write(m_config.times.register_write_us);
    save_registers();
}

void SPI_NOR_FLASH::write_v_config(const REQUEST& request)
{
    m_v_config = request.data[0];
    start_write(m_config.times.register_write_us);
}

void SPI_NOR_FLASH::write_ev_config(const REQUEST& request)
{
    m_ev_config = request.data[0];
    start_write(m_config.times.register_write_us);
}

// The first byte sent is the low byte.
void SPI_NOR_FLASH::write_nv_config(const REQUEST& request)
{
    m_nv_config = static_cast<uint16_t>(request.data[0] | (request.data[1] << 8));
    start_write(m_config.times.register_write_us);
    save_registers();
}

void SPI_NOR_FLASH::page_program(const REQUEST& request)
{
    if (m_config.aai_only)
        return;
    program(request.address, request.data, request.data_count);
}

// The first frame carries the address and two bytes, each further frame
// the next two bytes; the write-enable latch stays set through the
// sequence, which a write disable ends.
void SPI_NOR_FLASH::aai_program(const REQUEST& request)
{
    const uint8_t* data = request.data;
    if (!m_aai)
    {
        if ((m_status & 0x02) == 0 || request.count < 6 ||
            !address_of(request.bytes, request.count, false, m_aai_address))
            return;
        m_aai_address &= ~1u;
        data = request.bytes + 4;
        m_aai = true;
    }
    else if (request.count < 3)
        return;
    if (!writable(m_aai_address))
    {
        m_aai = false;
        program(m_aai_address, data, 2);
        return;
    }
    for (int i = 0; i < 2; ++i)
        m_bytes[(m_aai_address + i) % m_config.size] &= data[i];
    m_aai_address = (m_aai_address + 2) % m_config.size;
    start_write(m_config.times.word_program_us);
    m_status |= 0x02;
}

void SPI_NOR_FLASH::subsector_erase(const REQUEST& request)
{
    erase(request.address, 4096);
}

void SPI_NOR_FLASH::sector_erase(const REQUEST& request)
{
    erase(request.address, m_config.sector_size);
}

void SPI_NOR_FLASH::bulk_erase(const REQUEST&)
{
    erase(0, m_config.size);
}
