/*
 * Builds the simulated board for these tests: SetUp runs the base fixture first, then
 * use_sdm_board splices the caller's fields into the board's JSON, selects its cable and makes the
 * two-device chain. Tests may call it again to change boards.
 */
#include "pgme_secure_fixture.h"

void PGME_SECURE_FIXTURE::SetUp()
{
    PGME_SIM_FIXTURE::SetUp();
    use_sdm_board(R"("qspi_flash_id": "0x20BB19", "sdmmc_bytes": "0x800000000")");
}

void PGME_SECURE_FIXTURE::use_sdm_board(const std::string& sdm_fields, const std::string& device_members)
{
    use_board(R"({"name": "sdm-test", "cable": {"name": "ByteLancer II", "port": "USB-2", "id": 21},
      "devices": [
        {"name": "ZE7H50", "model": "sdm", "idcode": "0x02A06EFD", "ir_length": 10,
         "instructions": {"IDCODE": "0x006", "SDM_MAILBOX": "0x00B"}, "sdm": {)" +
              sdm_fields + "}" + device_members + R"(},
        {"name": "ZM2P32", "model": "generic", "idcode": "0x02B01EFD", "ir_length": 10,
         "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006"}}]})");
    ASSERT_TRUE(m_engine.set_hardware(SDM_BOARD_ID));
    make_chain({"ZE7H50", "ZM2P32"});
}
