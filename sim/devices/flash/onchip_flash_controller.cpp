// The on-chip flash controller of a flash FPGA: data window and registers.
#include "onchip_flash_controller.h"


namespace {
constexpr uint32_t STATUS_ONES = 0xFFFFFC00;
constexpr uint32_t CONTROL_ONES = 0x30000000;
constexpr uint32_t PAGE_ERASE_MASK = 0x000FFFFF;
constexpr uint32_t WRITE_OK = 0x08;
constexpr uint32_t ERASE_OK = 0x10;
constexpr uint32_t SECTORS = 5;
constexpr uint32_t BUSY_ERASE = 1;
constexpr uint32_t BUSY_WRITE = 2;
// No byte offset divided by 4 can reach this value, so it matches no write.
constexpr uint32_t NO_WORD = 0xFFFFFFFF;
}  // namespace

// Takes the config as an argument because the base class is constructed before m_config.
uint32_t ONCHIP_FLASH_CONTROLLER::total_pages(const ONCHIP_FLASH_CONFIG& config)
{
    uint32_t pages = 0;
    for (uint32_t count : config.sector_pages)
        pages += count;
    return pages;
}

ONCHIP_FLASH_CONTROLLER::ONCHIP_FLASH_CONTROLLER(const ONCHIP_FLASH_CONFIG& config)
    : SOFTCPU_FLASH(config.page_size, total_pages(config)), m_config(config),
      m_csr(std::make_shared<SOFTCPU_DELEGATED_REGISTERS>(
          CSR_BYTES / 4, [this](uint32_t index) { return index == 0 ? status() : control(); },
          [this](uint32_t index, uint32_t value) { index == 0 ? write_status(value) : write_control(value); }))
{
}

std::shared_ptr<SOFTCPU_SLAVE> ONCHIP_FLASH_CONTROLLER::csr_block()
{
    return m_csr;
}

uint32_t ONCHIP_FLASH_CONTROLLER::status() const
{
    if (m_status_written)
        return *m_status_written;
    // Read-only sectors show in bits 5 to 9: sector 0 alone, idle and without results, reads
    // 0xFFFFFC20.
    return STATUS_ONES | ((m_config.read_only_sectors & 0x1F) << 5) | m_result_bits | busy_bits();
}

uint32_t ONCHIP_FLASH_CONTROLLER::control() const
{
    return m_control | CONTROL_ONES;
}

uint32_t ONCHIP_FLASH_CONTROLLER::busy_bits() const
{
    // Busy ends by comparison with the clock, so nothing has to clear the bits. Without a clock,
    // operations finish at once.
    return m_busy_bits != 0 && m_now && m_now() < m_busy_until ? m_busy_bits : 0;
}

bool ONCHIP_FLASH_CONTROLLER::busy() const
{
    return busy_bits() != 0;
}

void ONCHIP_FLASH_CONTROLLER::start_busy(uint32_t bits, uint64_t microseconds)
{
    if (!m_now)
        return;
    m_busy_bits = bits;
    m_busy_until = m_now() + microseconds;
}

void ONCHIP_FLASH_CONTROLLER::write_status(uint32_t value)
{
    if (m_config.writable_status)
        m_status_written = value;
}

bool ONCHIP_FLASH_CONTROLLER::sector_writable(uint32_t offset, bool by_bus) const
{
    uint32_t end = 0;
    for (uint32_t k = 0; k < SECTORS && k < m_config.sector_pages.size(); ++k)
    {
        // The end is exclusive. With 2048-byte pages and sectors of 2, 2 and 5 pages, offset 5000
        // lies below the second end, 8192, so control bit 24 protects it. Only bus accesses obey
        // control bits.
        end += m_config.sector_pages[k] * m_config.page_size;
        if (offset < end)
            return (m_config.read_only_sectors & (1u << k)) == 0 && (!by_bus || (m_control & (1u << (23 + k))) == 0);
    }
    return false;
}

void ONCHIP_FLASH_CONTROLLER::write_control(uint32_t value)
{
    // Stored before the erase, so protection bits in this same write already apply to it.
    m_control = value;
    const uint32_t page_word = value & PAGE_ERASE_MASK;
    if (page_word == PAGE_ERASE_MASK)
        return;
    // The page field counts 32-bit words, hence the factor 4. A refused erase clears ERASE_OK and
    // leaves WRITE_OK alone.
    const bool erased = !busy() && sector_writable(page_word * 4, true) && erase_block(page_word * 4);
    m_result_bits = (m_result_bits & ~ERASE_OK) | (erased ? ERASE_OK : 0);
}

bool ONCHIP_FLASH_CONTROLLER::write(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    uint32_t failed = 0;
    // The debug core's bus register may bring a word's bytes one by one:
    // they belong to the word being written.
    const bool same_word = length > 0 && offset / 4 == m_busy_word && (offset + length - 1) / 4 == m_busy_word;
    const bool ok = (!busy() || same_word) && sector_writable(offset, true) && program(offset, bytes, length, failed);
    m_result_bits = (m_result_bits & ~WRITE_OK) | (ok ? WRITE_OK : 0);
    // The bus cycle is accepted even when programming is refused; software learns of that from
    // WRITE_OK.
    return true;
}

bool ONCHIP_FLASH_CONTROLLER::erase_block(uint32_t offset)
{
    if (!sector_writable(offset, false) || !SOFTCPU_FLASH::erase_block(offset))
        return false;
    start_busy(BUSY_ERASE, m_config.page_erase_us);
    // Forgetting the word makes every write during the erase count as busy.
    m_busy_word = NO_WORD;
    return true;
}

bool ONCHIP_FLASH_CONTROLLER::program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed)
{
    // All bytes are checked before any is programmed, so a refused run changes nothing.
    for (uint32_t i = 0; i < length; ++i)
        if (!sector_writable(offset + i, false))
        {
            failed = offset + i;
            return false;
        }
    const bool programmed = SOFTCPU_FLASH::program(offset, bytes, length, failed);
    if (length > 0)
    {
        // Partial words round up: 5 bytes take two word times.
        start_busy(BUSY_WRITE, uint64_t(m_config.word_program_us) * ((length + 3) / 4));
        m_busy_word = (offset + length - 1) / 4;
    }
    return programmed;
}
