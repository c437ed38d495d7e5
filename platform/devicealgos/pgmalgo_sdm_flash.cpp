#include "devicealgos.h"

namespace {

constexpr uint32_t QSPI_OPEN = 0x010;
constexpr uint32_t QSPI_STATUS = 0x011;
constexpr uint32_t QSPI_READ_ID = 0x012;
constexpr uint32_t QSPI_CLOSE = 0x013;
constexpr uint32_t SDMMC_OPEN = 0x020;
constexpr uint32_t SDMMC_GET_SIZE = 0x021;
constexpr uint32_t SDMMC_CLOSE = 0x022;

}  // namespace

PGMALGO_SDM_FLASH::PGMALGO_SDM_FLASH(PGMALGO_ENGINE_TYPE type, VJI_CHAIN* chain, unsigned index)
    : PGMALGO(type, chain, index)
{
}

bool PGMALGO_SDM_FLASH::on_start()
{
    std::vector<uint32_t> data;
    m_flash_open = command(get_engine_type() == PGMALGO_ENGINE_QSPI ? QSPI_OPEN : SDMMC_OPEN, data);
    return m_flash_open;
}

void PGMALGO_SDM_FLASH::on_finish()
{
    std::vector<uint32_t> data;
    if (m_flash_open)
        command(get_engine_type() == PGMALGO_ENGINE_QSPI ? QSPI_CLOSE : SDMMC_CLOSE, data);
    m_flash_open = false;
}

bool PGMALGO_SDM_FLASH::named_command(const std::string& name, PGMALGO_PARAM_LIST params)
{
    if (name == "set_flash_detect_mode")
    {
        return (!started() && shaped(params, "b")) ||
               fail("set_flash_detect_mode takes one bool, before the engine starts");
    }
    if (!started())
        return fail("The engine is not started");
    const bool qspi = get_engine_type() == PGMALGO_ENGINE_QSPI;
    if (qspi && name == "write_status_check")
        return write_status_check(params);
    if (qspi && name == "get_flash_id")
        return get_flash_id(params);
    if (!qspi && name == "get_flash_size_bytes")
        return get_flash_size_bytes(params);
    return PGMALGO::named_command(name, params);
}

bool PGMALGO_SDM_FLASH::write_status_check(const PGMALGO_PARAM_LIST& params)
{
    std::vector<uint32_t> data;
    if (!shaped(params, "db"))
        return fail("write_status_check takes a dword and a bool");
    if (!command(QSPI_STATUS, data, 1))
        return false;
    params[0]->set_dword(data[0]);
    return data[0] == 0 || fail("Flash access reports status " + std::to_string(data[0]));
}

bool PGMALGO_SDM_FLASH::get_flash_id(const PGMALGO_PARAM_LIST& params)
{
    std::vector<uint32_t> data;
    if (!shaped(params, "d"))
        return fail("get_flash_id takes one dword");
    if (!command(QSPI_READ_ID, data, 1))
        return false;
    params[0]->set_dword(data[0] & 0xFFFFFF);
    return true;
}

bool PGMALGO_SDM_FLASH::get_flash_size_bytes(const PGMALGO_PARAM_LIST& params)
{
    std::vector<uint32_t> data;
    if (!shaped(params, "dd"))
        return fail("get_flash_size_bytes takes two dwords");
    if (!command(SDMMC_GET_SIZE, data, 2))
        return false;
    params[0]->set_dword(data[0]);
    params[1]->set_dword(data[1]);
    return true;
}
