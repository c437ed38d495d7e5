#include "pgm_device.h"

PGMIO_PCF_FILE_INFO::PGMIO_PCF_FILE_INFO(uint64_t device_bit_count, std::vector<PGMIO_PCF_BLOCK_INFO> blocks,
                                         std::vector<PGMIO_TALLOW_CONSTANTS> tallow_constants)
    : m_device_bit_count(device_bit_count), m_blocks(std::move(blocks)), m_tallow(std::move(tallow_constants))
{
}

uint64_t PGMIO_PCF_FILE_INFO::get_device_bit_count() const
{
    return m_device_bit_count;
}

unsigned PGMIO_PCF_FILE_INFO::get_n_blocks() const
{
    return static_cast<unsigned>(m_blocks.size());
}

const PGMIO_PCF_BLOCK_INFO* PGMIO_PCF_FILE_INFO::get_block(unsigned i) const
{
    return i < m_blocks.size() ? &m_blocks[i] : nullptr;
}

const PGMIO_TALLOW_CONSTANTS* PGMIO_PCF_FILE_INFO::get_tallow_constants(uint16_t silicon_id) const
{
    for (const auto& constants : m_tallow)
        if (constants.silicon_id == silicon_id)
            return &constants;
    return nullptr;
}

const std::vector<PGMIO_TALLOW_CONSTANTS>& PGMIO_PCF_FILE_INFO::get_tallow_constants_list() const
{
    return m_tallow;
}

const PGMIO_F2P_CONSTANTS* PGMIO_PCF_FILE_INFO::get_f2p_constants() const
{
    return m_f2p_constants ? &*m_f2p_constants : nullptr;
}

const std::vector<uint8_t>* PGMIO_PCF_FILE_INFO::get_preservation_info() const
{
    return m_preservation ? &*m_preservation : nullptr;
}

const std::vector<PGMIO_PCF_OPTIONS>* PGMIO_PCF_FILE_INFO::get_options_list() const
{
    return m_options ? &*m_options : nullptr;
}

void PGMIO_PCF_FILE_INFO::set_f2p_constants(const PGMIO_F2P_CONSTANTS& constants)
{
    m_f2p_constants = constants;
}

void PGMIO_PCF_FILE_INFO::set_option_register(std::vector<PGMIO_PCF_OPTIONS> options,
                                              const std::vector<uint8_t>* preservation)
{
    m_options = std::move(options);
    if (preservation != nullptr)
        m_preservation = *preservation;
    else
        m_preservation.reset();
}

const PGMIO_FLASH_CONSTANTS* PGMIO_PCF_FILE_INFO::get_flash_constants() const
{
    return m_flash_constants ? &*m_flash_constants : nullptr;
}

void PGMIO_PCF_FILE_INFO::set_flash_constants(const PGMIO_FLASH_CONSTANTS& constants)
{
    m_flash_constants = constants;
}
