// The command-parameter table: one row for each of the 119 command
// parameters of the generator, the invalid parameter included. 30 rows have
// no content: the parameters are edited in project files but offered
// nowhere on their own.
//
// Fields of a row: enabled, hidden, parameters depended on, their enabling
// values, parameters excluded, option word; help text; supported families,
// excluded families, input file types, output file types, and the settings
// gate (gated, setting kind, position in that kind's list). Help texts are
// kept exactly as the generator shows them, double spaces and slips
// included.
#include "pfg_db_tables.h"

using namespace pfg_db_fio;

namespace
{

PFG_DB_CMD_PARAM_DATA empty_row()
{
    return {false, false, {}, {}, {}, "", "", {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0};
}

}  // namespace

PFG_DB_CMD_PARAM_DB pfg_db_build_cmd_param_table()
{
    PFG_DB_CMD_PARAM_DB table;
    table.add(PFG_CMD_PARAM_INVALID, empty_row());
    table.add(PFG_CMD_PARAM_RAW_FILE_RAW_FILE, empty_row());
    table.add(PFG_CMD_PARAM_RAW_FILE_BITSWAP,
              {true, false, {}, {}, {}, "",
               "Swap bit order within a byte of Raw Data File (*.hex,*.rbf,*.bin).",
               {}, {}, {IN_HEX, IN_RBF, IN_BIN}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_RAW_FILE_TYPE, empty_row());
    table.add(PFG_CMD_PARAM_RAW_FILE_ID, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_EXTRA_SPACE, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_E_ADDR,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_RESERVED,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_S_ADDR,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_E_ADDR,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_S_ADDR,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_SIZE,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_EXTRA_SPACE,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_E_ADDR,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_TYPE,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_TYPE,
              {true, false, {}, {}, {}, "device",
               "Specifies the configuration device.",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ID, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_CHIP_SELECT,
              {false, false, {}, {}, {}, "", "",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME,
              {true, false, {}, {}, {}, "power_on_scheme", "",
               {}, {}, {}, {}, true, PGM_COMMON_INI_TYPE_BOOLEAN, PGM_COMMON_INI_BOOLEAN_QUENBY_POWER_ON_SCHEME});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP,
              {true, false, {}, {}, {}, "enable_user_ios_weak_pullup",
               "Enable user I/Os weak pull up during configuration for Brelk 10 devices.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY,
              {true, false, {}, {}, {}, "config_from_cfm0_only",
               "When enabled in Brelk 10 dual image designs this will disable the CONFIG_SEL pin, the Brelk 10 device will then configure from CFM0 only. If configuration fails the device will stop and wait for reconfiguration. It will not fall-back to the CFM1 in this mode.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ISP_SOURCE,
              {true, false, {}, {}, {}, "isp_source",
               "Use secondary image ISP data as default setting when available for Brelk 10 devices.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT,
              {true, false, {}, {}, {}, "enable_verify_protect",
               "Enable design security verify protect for Brelk 10 devices.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY,
              {true, false, {}, {}, {}, "enable_encrypted_pof_only",
               "Accepts encrypted POF only for Brelk 10 devices.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_WATCHDOG_VALUE,
              {true, false, {}, {}, {}, "watchdog_value",
               "Enables and specifies the dual boot watchdog value as a hexadecimal number for Brelk 10 devices.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE,
              {true, false, {}, {}, {}, "ufm_source",
               "Brelk 10 device User Flash Memory source.",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE,
              {true, false, {}, {}, {}, "ufm_source_file",
               "Brelk 10 device User Flash Memory memory file, accepts either Hexadecimal Orbisk-Format Files (*.hex) or Memory Initialization Files (*.mif).",
               {DEV_FAMILY_QUENBY}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY,
              {true, false, {}, {}, {}, "enable_jtag_security",
               "Enable JTAG Security feature.",
               {DEV_FAMILY_QUENBY}, {}, {}, {},
               true, PGM_COMMON_INI_TYPE_BOOLEAN, PGM_COMMON_INI_BOOLEAN_QUENBY_JTAG_SECURITY});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE,
              {true, false, {}, {}, {}, "enable_spi_mode",
               "Configure device in Active Serial mode after power-up.",
               {DEV_FAMILY_QUENBY}, {}, {}, {},
               true, PGM_COMMON_INI_TYPE_BOOLEAN, PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS,
              {true, false, {}, {}, {}, "fallback_address",
               "Specifies the fallback image location address in Kelsq configuration device.",
               {DEV_FAMILY_QUENBY}, {}, {}, {},
               true, PGM_COMMON_INI_TYPE_BOOLEAN, PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK,
              {true, false, {}, {}, {}, "force_ssmclk_to_use_ismclk",
               "Force SSM clock to use internal oscillator clock.",
               {DEV_FAMILY_QUENBY}, {}, {}, {},
               true, PGM_COMMON_INI_TYPE_BOOLEAN, PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST,
              {true, false, {}, {}, {}, "enable_test", "",
               {DEV_FAMILY_QUENBY}, {}, {}, {},
               true, PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN,
               PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST,
              {true, false, {}, {}, {}, "disable_test", "",
               {DEV_FAMILY_QUENBY}, {}, {}, {},
               true, PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN,
               PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH, empty_row());
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH,
              {true, false, {}, {}, {}, "hps_path",
               "Specifies the HPS bootloader file in Hexadecimal Orbisk-Format (*.hex).",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {IN_SOF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION,
              {true, false, {}, {}, {}, "compression",
               "Controls whether the configuration data sent to the FPGA device is compressed. compression=ON|OFF(default)",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION,
              {true, false, {}, {}, {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION}, "enhanced_compression",
               "Controls whether the partial reconfiguration data sent to the FPGA device is compressed via enhanced compression algorithm. Turning this on requires you to enable enhanced decompression on the PR IP. enhanced_compression=ON|OFF(default)",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_DECOMPRESSION_DURING_PR,
              {false, false, {}, {}, {}, "bitstream_decompression_during_pr",
               "Controls whether the configuration data sent to the FPGA device during Partial Reconfiguration is compressed. bitstream_decompression_during_pr=ON|OFF(default)",
               {DEV_FAMILY_SARNET}, {}, {IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR,
              {false, false, {}, {}, {}, "bitstream_decryption_during_pr",
               "Controls whether the configuration data sent to the FPGA device during Partial Reconfiguration is encrypted. bitstream_decryption_during_pr=ON|OFF(default)",
               {DEV_FAMILY_SARNET}, {}, {IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
              {true, false, {}, {}, {PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION}, "", "",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP}, {IN_SOF, IN_PMSF}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_NON_VOLATILE_KEY,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "non_volatile_key",
               "Enable non volatile key feature. non_volatile_key=ON|OFF(default)",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP, DEV_FAMILY_QUENBY}, {}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_EKP_FILE,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "ekp_file",
               "Specifies the target encrypted key programming file (*.ekp).",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP}, {IN_SOF, IN_PMSF}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ZLK_FILE,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "zlk_file",
               "Specifies the target encryption lock file (*.zlk).",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "key",
               "Specifies the encryption key id from key_file.",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP}, {}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY2,
              {false, false, {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1}, {}, {}, "key2",
               "Specifies the second key id, the second key id could be from key_file1 or key_file2.",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP}, {}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "key_file",
               "Specifies the key file that contains key.",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP}, {}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE2,
              {false, false, {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1}, {}, {}, "key_file2",
               "Specifies the second key file (*.key), the second key file contains key2.",
               {}, {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP}, {}, {},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_PR,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_pr",
               "Controls security option: Disables external Partial Reconfiguration. no_pr=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_EXT,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_jtag_ext",
               "Controls security option: Disable other extended JTAG instructions. no_jtag_ext=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_KEY,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_jtag_key",
               "Controls security option: Disables key-related JTAG instructions. no_jtag_key=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_OTP_KEY,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_otp_key",
               "Controls security option: Disable use of the non-volatile OTP fuse key. no_otp_key=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_LOCK_BATTERY_KEY,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "lock_battery_key",
               "Controls security option: Prevent the battery-backed key from being changed. lock_battery_key=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_jtag",
               "Controls security option: Force the external JTAG pins into BYPASS mode. no_jtag=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_BATTERY_KEY,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_battery_key",
               "Controls security option: Disable use of the battery-backed key. no_battery_key=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_CONFIG,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_config",
               "Controls security option: Disable external full-configuration. no_config=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_EPOF_ONLY,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "epof_only",
               "Controls security option: Only allow encrypted, authenticated POFs. epof_only=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_HPS_JTAG,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "no_hps_jtag",
               "Controls security option: Force the internal HPS JTAG into BYPASS mode. no_hps_jtag=0(default)|1|2|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE,
              {true, false,
               {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR}, {}, {},
               "secure",
               "Controls security option: Enable other security measures. secure=2(default)|3",
               {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY,
              {true, false, {}, {}, {}, "seu_recovery",
               "Generates binary file containing a bitstream to restore SEU features in partial reconfiguration (PR) sector. When a PR region is placed in a sector, any SEU features in this sector disable temporarily during the PR operation, and restore at the end of successful PR. If an error occurs during PR, you can manually restore the SEU features of that sector with this bitstream file. seu_recovery=ON|OFF",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {}, {PFG_PRRBF_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_RSU_UPGRADE,
              {true, false, {}, {}, {}, "rsu_upgrade",
               "Generates raw programming file containing a bitstream to upgarde the rsu firmware. rsu_upgarde=ON|OFF",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {IN_SOF}, {PFG_RPD_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE,
              {true, false, {}, {}, {}, "fw_source",
               "Specifies the firmware source file (*.zip) to include the signed firmware in bitstream.",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING,
              {true, false, {}, {}, {}, "signing",
               "Specifies the signing flow. signing=ON|OFF(default)",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE,
              {true, false, {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING}, {PGM_COMMON_XML_ENUM_ON}, {}, "pem_file",
               "Specifies the private key pem file  (*.pem) to sign the bitstream when using PEM signing flow.",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER,
              {true, false, {}, {}, {}, "sign_later",
               "Do not sign the bitstream. sign_later=ON|OFF(default)",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION,
              {true, false, {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING}, {PGM_COMMON_XML_ENUM_ON}, {}, "finalize_encryption",
               "Finalize the encryption of the bitstream. finalize_encryption=ON|OFF(default)",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE,
              {true, false, {PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION}, {}, {}, "zek_file",
               "Specifies the encryption key file (*.zek).",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION_LATER,
              {true, false, {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING}, {}, {}, "finalize_encryption_later",
               "Do not finalize the encryption of the bitstream. finalize_encryption_later=ON|OFF(default)",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF, IN_PMSF}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_STORAGE,
              {true, false, {}, {}, {}, "key_storage",
               "Specifies the key storage of devices that include a Secure Device Manager. key_storage=BBRAM",
               {DEV_FAMILY_CORVANE}, {}, {IN_ZEK}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_PASSWORD,
              {true, true, {}, {}, {}, "password",
               "Specifies the password file of encryption key file (*.zek). password=password.txt",
               {DEV_FAMILY_CORVANE}, {}, {IN_ZEK}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ZKY_FILE,
              {true, false, {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING}, {PGM_COMMON_XML_ENUM_ON}, {}, "zky_file",
               "Specifies the zentrel public root key file (*.zky) when generating helper image raw binary file (*.rbf).",
               {DEV_FAMILY_CORVANE}, {}, {}, {PFG_HELPER_RBF_CMD_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE,
              {true, true, {}, {}, {}, "app_image",
               "Specifies the application image (*.sof) to include in RSU upgrade bitstream.",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF}, {PFG_RPD_FILE_TYPE},
               true, PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN, PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_HPS_PATH,
              {true, true, {}, {}, {}, "app_image_hps_path",
               "Specifies the HPS bootloader file of RSU upgrade application image in Hexadecimal Orbisk-Format (*.hex).",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF}, {PFG_RPD_FILE_TYPE},
               true, PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN, PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_ONLY,
              {true, true, {}, {}, {}, "app_image_only",
               "Generates RSU upgrade bitstream containing only DCMF and application image. app_image_only=ON|OFF",
               {DEV_FAMILY_CORVANE}, {}, {IN_SOF}, {PFG_RPD_FILE_TYPE},
               true, PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN, PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE});
    table.add(PFG_CMD_PARAM_BITSTREAM_ID, empty_row());
    table.add(PFG_CMD_PARAM_SETTINGS_MODE,
              {true, false, {}, {}, {}, "mode",
               "Specifies the configuration mode.",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR,
              {true, false, {}, {}, {}, "custom_db_dir",
               "Specifies the custom database directory for flash configuration devices.",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, empty_row());
    table.add(PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_MODE, empty_row());
    table.add(PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_OFFSET, empty_row());
    table.add(PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, empty_row());
    table.add(PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID_SECTION, empty_row());
    table.add(PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, empty_row());
    table.add(PFG_CMD_PARAM_ASSIGNMENT_PAGE, empty_row());
    table.add(PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER,
              {true, false, {}, {}, {}, "flash_loader",
               "Specifies the helper device of serial flash loader.",
               {}, {}, {}, {PFG_JIC_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION,
              {true, false, {}, {}, {}, "count_dir",
               "Specifies the direction of the file content in Hexadecimal Orbisk-Format (*.hex). count_dir = UP(default)|DOWN",
               {}, {}, {}, {PFG_HEX_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP,
              {true, false, {}, {}, {}, "bitswap",
               "Swap bit order within a byte of Raw Programming Data File (*.rpd). bitswap = ON|OFF(default)",
               {}, {}, {}, {PFG_RPD_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR,
              {true, false, {}, {}, {}, "start_address",
               "Specifies the start address of the file content in Hexadecimal Orbisk-Format (*.hex) or flash start address when converting single image (*.sof) to Raw Programming File (*.rpd).",
               {}, {}, {}, {PFG_HEX_FILE_TYPE, PFG_RPD_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY,
              {true, false, {}, {}, {}, "frequency",
               "Specifies the TCK frequency of Serial Vector Format file (*.svf). frequency=100KHz|6MHz|...",
               {}, {}, {}, {PFG_SVF_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE,
              {true, false, {}, {}, {}, "voltage",
               "Specifies the voltage of Serial Vector Format file (*.svf). voltage=1_5V|1_8V|2_5V|3_3V|5_0V",
               {}, {}, {}, {PFG_SVF_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION,
              {true, false, {}, {}, {}, "operation",
               "Specifies the operation of Serial Vector Format file (*.svf). operation = P|V|PV",
               {}, {}, {}, {PFG_SVF_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_DIRECTION,
              {false, false, {}, {}, {}, "",
               "Specifies the direction of the file content in Hexadecimal Orbisk-Format (*.hex). count_dir = UP(default)|DOWN",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP,
              {true, false, {}, {}, {}, "bitswap",
               "Swap bit order within a byte of Raw Programming Data File (*.rpd). bitswap = ON|OFF(default)",
               {}, {}, {}, {PFG_SEC_RPD_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_S_ADDR,
              {false, false, {}, {}, {}, "",
               "Specifies the start address of the file content in Hexadecimal Orbisk-Format (*.hex).",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_FREQUENCY,
              {false, false, {}, {}, {}, "",
               "Specifies the TCK frequency of  Serial Vector Format file (*.svf).",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_VOLTAGE,
              {false, false, {}, {}, {}, "",
               "Specifies the voltage of  Serial Vector Format file (*.svf).",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_OPERATION,
              {false, false, {}, {}, {}, "",
               "Specifies the operation of  Serial Vector Format file (*.svf). operation = P|V|PB",
               {}, {}, {}, {}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID_SECTION, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_HPS,
              {true, false, {}, {}, {}, "hps",
               "Split programming file into core.rbf and periph file for HPS. hps=ON|OFF",
               {}, {}, {},
               {PFG_PERIPH_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE, PFG_PERIPH_POF_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_TYPE, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_NAME, empty_row());
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_CVP,
              {true, false, {}, {}, {}, "cvp",
               "Split programming file into core.rbf and periph file for CVP. cvp=ON|OFF",
               {}, {}, {}, {PFG_PERIPH_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE, PFG_PERIPH_POF_FILE_TYPE,
                            PFG_JAM_FILE_TYPE, PFG_JBC_FILE_TYPE, PFG_SVF_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_DEVICE,
              {true, false, {}, {}, {}, "helper_device",
               "Specifies the helper device of user public key (*.zky), user encryption key (*.zek) and fuse (*.fuse)  programming. helper_device=ZC10A",
               {}, {}, {IN_ZKY, IN_ZEK, IN_FUSE},
               {PFG_JAM_FILE_TYPE, PFG_JBC_FILE_TYPE, PFG_SVF_FILE_TYPE, PFG_HELPER_RBF_CMD_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SUBTYPE,
              {true, false, {}, {}, {}, "subtype",
               "Specifies the type of Programmer Factory Helper Image (*.rbf). subtype = QSPI|FUSE|SDMMC",
               {}, {}, {}, {PFG_HELPER_RBF_CMD_FILE_TYPE}, false, PGM_COMMON_INI_TYPE_MAX, 0});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_RSU_BOOT,
              {true, false, {}, {}, {}, "rsu_boot",
               "Generates a binary file containing the decision image bitstream for remote system upgrade. rsu_boot=ON|OFF",
               {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY}, {}, {IN_SOF}, {PFG_RBF_FILE_TYPE},
               false, PGM_COMMON_INI_TYPE_MAX, 0});
    return table;
}
