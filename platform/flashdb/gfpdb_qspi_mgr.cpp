#include "flashdb.h"

#include <utility>

GFPDB_QSPI_FLASH::GFPDB_QSPI_FLASH(std::string name, uint32_t id, uint64_t density_in_bytes)
    : m_name(std::move(name)), m_id(id), m_density_in_bytes(density_in_bytes)
{
}

GFPDB_QSPI_MGR::GFPDB_QSPI_MGR()
    : m_flashes{
          {"MT25QU064", 0x20BB17, 8ull << 20},   {"MT25QU128", 0x20BB18, 16ull << 20},
          {"MT25QU256", 0x20BB19, 32ull << 20},  {"MT25QU512", 0x20BB20, 64ull << 20},
          {"MT25QU01G", 0x20BB21, 128ull << 20}, {"MT25QU02G", 0x20BB22, 256ull << 20},
          {"MT25QU04G", 0x20BB23, 512ull << 20}, {"MX66U1G45G", 0xC2253B, 128ull << 20},
      }
{
}

const GFPDB_QSPI_FLASH* GFPDB_QSPI_MGR::get_flash_with_id(uint32_t id, uint32_t mask) const
{
    const uint32_t wanted = id & mask & 0xFFFFFF;
    for (const GFPDB_QSPI_FLASH& flash : m_flashes)
        if ((flash.get_id() & mask) == wanted)
            return &flash;
    return nullptr;
}
