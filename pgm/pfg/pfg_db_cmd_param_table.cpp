// The command-parameter table: one row for each of the 119 command
// parameters of the generator, the invalid parameter included. 30 rows have
// no content: the parameters are edited in project files but offered
// nowhere on their own.
//
// A row names only what differs from a parameter offered nowhere (see
// PFG_DB_CMD_PARAM_ROW); a parameter of a family feature's families names
// the feature. Help texts are kept exactly as the generator shows them,
// double spaces and slips included.
#include "pfg_db_tables.h"

using namespace pfg_db_fio;

namespace {

using FEATURE = PGM_FAMILY_FEATURE;

// The table being built: a row that names a family feature is filed with
// the feature's families.
struct CMD_PARAM_TABLE
{
    PFG_DB_CMD_PARAM_DB rows;

    void add(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key, PFG_DB_CMD_PARAM_DATA&& row)
    {
        if (row.supported_feature)
        {
            const auto families = pgm_family_feature_families(*row.supported_feature);
            row.supported_family.assign(families.begin(), families.end());
        }
        rows.add(key, std::move(row));
    }
};

}  // namespace

PFG_DB_CMD_PARAM_DB pfg_db_build_cmd_param_table()
{
    CMD_PARAM_TABLE table;
    table.add(PFG_CMD_PARAM_INVALID, {});
    table.add(PFG_CMD_PARAM_RAW_FILE_RAW_FILE, {});
    table.add(PFG_CMD_PARAM_RAW_FILE_BITSWAP, {
                  .enabled = true,
                  .description = "Swap bit order within a byte of Raw Data File (*.hex,*.rbf,*.bin).",
                  .supported_input_file_type = {IN_HEX, IN_RBF, IN_BIN},
              });
    table.add(PFG_CMD_PARAM_RAW_FILE_TYPE, {});
    table.add(PFG_CMD_PARAM_RAW_FILE_ID, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_EXTRA_SPACE, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_E_ADDR, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_RESERVED, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_S_ADDR, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_E_ADDR, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_S_ADDR, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_SIZE, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_EXTRA_SPACE, {
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_E_ADDR, {.supported_feature = FEATURE::MULTI_IMAGE_FLASH});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_TYPE, {.supported_feature = FEATURE::MULTI_IMAGE_FLASH});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, {.supported_feature = FEATURE::MULTI_IMAGE_FLASH});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR, {.supported_feature = FEATURE::MULTI_IMAGE_FLASH});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_TYPE, {
                  .enabled = true,
                  .option_name = "device",
                  .description = "Specifies the configuration device.",
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ID, {});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_CHIP_SELECT, {.supported_feature = FEATURE::MULTI_IMAGE_FLASH});
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME, {
                  .enabled = true,
                  .option_name = "power_on_scheme",
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_BOOLEAN_QUENBY_POWER_ON_SCHEME,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP, {
                  .enabled = true,
                  .option_name = "enable_user_ios_weak_pullup",
                  .description = "Enable user I/Os weak pull up during configuration for Brelk 10 devices.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY, {
                  .enabled = true,
                  .option_name = "config_from_cfm0_only",
                  .description = "When enabled in Brelk 10 dual image designs this will disable the CONFIG_SEL pin, the Brelk 10 device will then configure from CFM0 only. If configuration fails the device will stop and wait for reconfiguration. It will not fall-back to the CFM1 in this mode.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ISP_SOURCE, {
                  .enabled = true,
                  .option_name = "isp_source",
                  .description = "Use secondary image ISP data as default setting when available for Brelk 10 devices.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT, {
                  .enabled = true,
                  .option_name = "enable_verify_protect",
                  .description = "Enable design security verify protect for Brelk 10 devices.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY, {
                  .enabled = true,
                  .option_name = "enable_encrypted_pof_only",
                  .description = "Accepts encrypted POF only for Brelk 10 devices.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_WATCHDOG_VALUE, {
                  .enabled = true,
                  .option_name = "watchdog_value",
                  .description = "Enables and specifies the dual boot watchdog value as a hexadecimal number for Brelk 10 devices.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, {
                  .enabled = true,
                  .option_name = "ufm_source",
                  .description = "Brelk 10 device User Flash Memory source.",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE, {
                  .enabled = true,
                  .option_name = "ufm_source_file",
                  .description = "Brelk 10 device User Flash Memory memory file, accepts either Hexadecimal Orbisk-Format Files (*.hex) or Memory Initialization Files (*.mif).",
                  .supported_feature = FEATURE::FLASH_FPGA,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY, {
                  .enabled = true,
                  .option_name = "enable_jtag_security",
                  .description = "Enable JTAG Security feature.",
                  .supported_feature = FEATURE::FLASH_FPGA,
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_BOOLEAN_QUENBY_JTAG_SECURITY,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE, {
                  .enabled = true,
                  .option_name = "enable_spi_mode",
                  .description = "Configure device in Active Serial mode after power-up.",
                  .supported_feature = FEATURE::FLASH_FPGA,
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS, {
                  .enabled = true,
                  .option_name = "fallback_address",
                  .description = "Specifies the fallback image location address in Kelsq configuration device.",
                  .supported_feature = FEATURE::FLASH_FPGA,
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK, {
                  .enabled = true,
                  .option_name = "force_ssmclk_to_use_ismclk",
                  .description = "Force SSM clock to use internal oscillator clock.",
                  .supported_feature = FEATURE::FLASH_FPGA,
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST, {
                  .enabled = true,
                  .option_name = "enable_test",
                  .supported_feature = FEATURE::FLASH_FPGA,
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST, {
                  .enabled = true,
                  .option_name = "disable_test",
                  .supported_feature = FEATURE::FLASH_FPGA,
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH, {});
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_HPS_PATH, {
                  .enabled = true,
                  .option_name = "hps_path",
                  .description = "Specifies the HPS bootloader file in Hexadecimal Orbisk-Format (*.hex).",
                  .supported_feature = FEATURE::SIGNED_BITSTREAMS,
                  .supported_input_file_type = {IN_SOF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_COMPRESSION, {
                  .enabled = true,
                  .option_name = "compression",
                  .description = "Controls whether the configuration data sent to the FPGA device is compressed. compression=ON|OFF(default)",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION, {
                  .enabled = true,
                  .exclusive_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION},
                  .option_name = "enhanced_compression",
                  .description = "Controls whether the partial reconfiguration data sent to the FPGA device is compressed via enhanced compression algorithm. Turning this on requires you to enable enhanced decompression on the PR IP. enhanced_compression=ON|OFF(default)",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY},
                  .supported_input_file_type = {IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_DECOMPRESSION_DURING_PR, {
                  .option_name = "bitstream_decompression_during_pr",
                  .description = "Controls whether the configuration data sent to the FPGA device during Partial Reconfiguration is compressed. bitstream_decompression_during_pr=ON|OFF(default)",
                  .supported_family = {DEV_FAMILY_SARNET},
                  .supported_input_file_type = {IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR, {
                  .option_name = "bitstream_decryption_during_pr",
                  .description = "Controls whether the configuration data sent to the FPGA device during Partial Reconfiguration is encrypted. bitstream_decryption_during_pr=ON|OFF(default)",
                  .supported_family = {DEV_FAMILY_SARNET},
                  .supported_input_file_type = {IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, {
                  .enabled = true,
                  .exclusive_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENHANCED_COMPRESSION},
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_NON_VOLATILE_KEY, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "non_volatile_key",
                  .description = "Enable non volatile key feature. non_volatile_key=ON|OFF(default)",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP, DEV_FAMILY_QUENBY},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_EKP_FILE, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "ekp_file",
                  .description = "Specifies the target encrypted key programming file (*.ekp).",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ZLK_FILE, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "zlk_file",
                  .description = "Specifies the target encryption lock file (*.zlk).",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY1, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "key",
                  .description = "Specifies the encryption key id from key_file.",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY2, {
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1},
                  .option_name = "key2",
                  .description = "Specifies the second key id, the second key id could be from key_file1 or key_file2.",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "key_file",
                  .description = "Specifies the key file that contains key.",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE2, {
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_KEY1},
                  .option_name = "key_file2",
                  .description = "Specifies the second key file (*.key), the second key file contains key2.",
                  .excluded_family = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY, DEV_FAMILY_DRAVEL10LP},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_PR, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_pr",
                  .description = "Controls security option: Disables external Partial Reconfiguration. no_pr=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_EXT, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_jtag_ext",
                  .description = "Controls security option: Disable other extended JTAG instructions. no_jtag_ext=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_KEY, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_jtag_key",
                  .description = "Controls security option: Disables key-related JTAG instructions. no_jtag_key=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_OTP_KEY, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_otp_key",
                  .description = "Controls security option: Disable use of the non-volatile OTP fuse key. no_otp_key=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_LOCK_BATTERY_KEY, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "lock_battery_key",
                  .description = "Controls security option: Prevent the battery-backed key from being changed. lock_battery_key=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_jtag",
                  .description = "Controls security option: Force the external JTAG pins into BYPASS mode. no_jtag=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_BATTERY_KEY, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_battery_key",
                  .description = "Controls security option: Disable use of the battery-backed key. no_battery_key=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_CONFIG, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_config",
                  .description = "Controls security option: Disable external full-configuration. no_config=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_EPOF_ONLY, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "epof_only",
                  .description = "Controls security option: Only allow encrypted, authenticated POFs. epof_only=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_HPS_JTAG, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "no_hps_jtag",
                  .description = "Controls security option: Force the internal HPS JTAG into BYPASS mode. no_hps_jtag=0(default)|1|2|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION,
                                      PFG_CMD_PARAM_BITSTREAM_PATH_DECRYPTION_DURING_PR},
                  .option_name = "secure",
                  .description = "Controls security option: Enable other security measures. secure=2(default)|3",
                  .supported_feature = FEATURE::BITSTREAM_SECURITY_OPTIONS,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY, {
                  .enabled = true,
                  .option_name = "seu_recovery",
                  .description = "Generates binary file containing a bitstream to restore SEU features in partial reconfiguration (PR) sector. When a PR region is placed in a sector, any SEU features in this sector disable temporarily during the PR operation, and restore at the end of successful PR. If an error occurs during PR, you can manually restore the SEU features of that sector with this bitstream file. seu_recovery=ON|OFF",
                  .supported_feature = FEATURE::SIGNED_BITSTREAMS,
                  .supported_output_file_type = {PFG_PRRBF_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_RSU_UPGRADE, {
                  .enabled = true,
                  .option_name = "rsu_upgrade",
                  .description = "Generates raw programming file containing a bitstream to upgarde the rsu firmware. rsu_upgarde=ON|OFF",
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
                  .supported_input_file_type = {IN_SOF},
                  .supported_output_file_type = {PFG_RPD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_FW_SOURCE, {
                  .enabled = true,
                  .option_name = "fw_source",
                  .description = "Specifies the firmware source file (*.zip) to include the signed firmware in bitstream.",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, {
                  .enabled = true,
                  .option_name = "signing",
                  .description = "Specifies the signing flow. signing=ON|OFF(default)",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING},
                  .dependent_param_enum_value = {PGM_COMMON_XML_ENUM_ON},
                  .option_name = "pem_file",
                  .description = "Specifies the private key pem file  (*.pem) to sign the bitstream when using PEM signing flow.",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_SIGN_LATER, {
                  .enabled = true,
                  .option_name = "sign_later",
                  .description = "Do not sign the bitstream. sign_later=ON|OFF(default)",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING},
                  .dependent_param_enum_value = {PGM_COMMON_XML_ENUM_ON},
                  .option_name = "finalize_encryption",
                  .description = "Finalize the encryption of the bitstream. finalize_encryption=ON|OFF(default)",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ZEK_FILE, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION},
                  .option_name = "zek_file",
                  .description = "Specifies the encryption key file (*.zek).",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_FINALIZE_ENCRYPTION_LATER, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING},
                  .option_name = "finalize_encryption_later",
                  .description = "Do not finalize the encryption of the bitstream. finalize_encryption_later=ON|OFF(default)",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF, IN_PMSF},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_KEY_STORAGE, {
                  .enabled = true,
                  .option_name = "key_storage",
                  .description = "Specifies the key storage of devices that include a Secure Device Manager. key_storage=BBRAM",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_ZEK},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_PASSWORD, {
                  .enabled = true,
                  .hidden = true,
                  .option_name = "password",
                  .description = "Specifies the password file of encryption key file (*.zek). password=password.txt",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_ZEK},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_ZKY_FILE, {
                  .enabled = true,
                  .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING},
                  .dependent_param_enum_value = {PGM_COMMON_XML_ENUM_ON},
                  .option_name = "zky_file",
                  .description = "Specifies the zentrel public root key file (*.zky) when generating helper image raw binary file (*.rbf).",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_output_file_type = {PFG_HELPER_RBF_CMD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE, {
                  .enabled = true,
                  .hidden = true,
                  .option_name = "app_image",
                  .description = "Specifies the application image (*.sof) to include in RSU upgrade bitstream.",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF},
                  .supported_output_file_type = {PFG_RPD_FILE_TYPE},
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_HPS_PATH, {
                  .enabled = true,
                  .hidden = true,
                  .option_name = "app_image_hps_path",
                  .description = "Specifies the HPS bootloader file of RSU upgrade application image in Hexadecimal Orbisk-Format (*.hex).",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF},
                  .supported_output_file_type = {PFG_RPD_FILE_TYPE},
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_ONLY, {
                  .enabled = true,
                  .hidden = true,
                  .option_name = "app_image_only",
                  .description = "Generates RSU upgrade bitstream containing only DCMF and application image. app_image_only=ON|OFF",
                  .supported_family = {DEV_FAMILY_CORVANE},
                  .supported_input_file_type = {IN_SOF},
                  .supported_output_file_type = {PFG_RPD_FILE_TYPE},
                  .enabled_by_ini = true,
                  .ini_type = PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN,
                  .ini_key = PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE,
              });
    table.add(PFG_CMD_PARAM_BITSTREAM_ID, {});
    table.add(PFG_CMD_PARAM_SETTINGS_MODE, {
                  .enabled = true,
                  .option_name = "mode",
                  .description = "Specifies the configuration mode.",
              });
    table.add(PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, {
                  .enabled = true,
                  .option_name = "custom_db_dir",
                  .description = "Specifies the custom database directory for flash configuration devices.",
              });
    table.add(PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID, {});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_MODE, {});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_RAW_FILE_ID_ADDR_OFFSET, {});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, {});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID_SECTION, {});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, {});
    table.add(PFG_CMD_PARAM_ASSIGNMENT_PAGE, {});
    table.add(PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, {
                  .enabled = true,
                  .option_name = "flash_loader",
                  .description = "Specifies the helper device of serial flash loader.",
                  .supported_output_file_type = {PFG_JIC_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION, {
                  .enabled = true,
                  .option_name = "count_dir",
                  .description = "Specifies the direction of the file content in Hexadecimal Orbisk-Format (*.hex). count_dir = UP(default)|DOWN",
                  .supported_output_file_type = {PFG_HEX_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, {
                  .enabled = true,
                  .option_name = "bitswap",
                  .description = "Swap bit order within a byte of Raw Programming Data File (*.rpd). bitswap = ON|OFF(default)",
                  .supported_output_file_type = {PFG_RPD_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, {
                  .enabled = true,
                  .option_name = "start_address",
                  .description = "Specifies the start address of the file content in Hexadecimal Orbisk-Format (*.hex) or flash start address when converting single image (*.sof) to Raw Programming File (*.rpd).",
                  .supported_output_file_type = {PFG_HEX_FILE_TYPE, PFG_RPD_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, {
                  .enabled = true,
                  .option_name = "frequency",
                  .description = "Specifies the TCK frequency of Serial Vector Format file (*.svf). frequency=100KHz|6MHz|...",
                  .supported_output_file_type = {PFG_SVF_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, {
                  .enabled = true,
                  .option_name = "voltage",
                  .description = "Specifies the voltage of Serial Vector Format file (*.svf). voltage=1_5V|1_8V|2_5V|3_3V|5_0V",
                  .supported_output_file_type = {PFG_SVF_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, {
                  .enabled = true,
                  .option_name = "operation",
                  .description = "Specifies the operation of Serial Vector Format file (*.svf). operation = P|V|PV",
                  .supported_output_file_type = {PFG_SVF_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_DIRECTION, {
                  .description = "Specifies the direction of the file content in Hexadecimal Orbisk-Format (*.hex). count_dir = UP(default)|DOWN",
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, {
                  .enabled = true,
                  .option_name = "bitswap",
                  .description = "Swap bit order within a byte of Raw Programming Data File (*.rpd). bitswap = ON|OFF(default)",
                  .supported_output_file_type = {PFG_SEC_RPD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_S_ADDR, {
                  .description = "Specifies the start address of the file content in Hexadecimal Orbisk-Format (*.hex).",
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_FREQUENCY, {
                  .description = "Specifies the TCK frequency of  Serial Vector Format file (*.svf).",
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_VOLTAGE, {
                  .description = "Specifies the voltage of  Serial Vector Format file (*.svf).",
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_OPERATION, {
                  .description = "Specifies the operation of  Serial Vector Format file (*.svf). operation = P|V|PB",
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID_SECTION, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_HPS, {
                  .enabled = true,
                  .option_name = "hps",
                  .description = "Split programming file into core.rbf and periph file for HPS. hps=ON|OFF",
                  .supported_output_file_type = {PFG_PERIPH_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE,
                                                 PFG_PERIPH_POF_FILE_TYPE, PFG_PERIPH_RPD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_TYPE, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_NAME, {});
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_CVP, {
                  .enabled = true,
                  .option_name = "cvp",
                  .description = "Split programming file into core.rbf and periph file for CVP. cvp=ON|OFF",
                  .supported_output_file_type = {PFG_PERIPH_RBF_FILE_TYPE, PFG_PERIPH_JIC_FILE_TYPE,
                                                 PFG_PERIPH_POF_FILE_TYPE, PFG_JAM_FILE_TYPE, PFG_JBC_FILE_TYPE,
                                                 PFG_SVF_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_DEVICE, {
                  .enabled = true,
                  .option_name = "helper_device",
                  .description = "Specifies the helper device of user public key (*.zky), user encryption key (*.zek) and fuse (*.fuse)  programming. helper_device=ZC10A",
                  .supported_input_file_type = {IN_ZKY, IN_ZEK, IN_FUSE},
                  .supported_output_file_type = {PFG_JAM_FILE_TYPE, PFG_JBC_FILE_TYPE, PFG_SVF_FILE_TYPE,
                                                 PFG_HELPER_RBF_CMD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_SUBTYPE, {
                  .enabled = true,
                  .option_name = "subtype",
                  .description = "Specifies the type of Programmer Factory Helper Image (*.rbf). subtype = QSPI|FUSE|SDMMC",
                  .supported_output_file_type = {PFG_HELPER_RBF_CMD_FILE_TYPE},
              });
    table.add(PFG_CMD_PARAM_OUTPUT_FILE_RSU_BOOT, {
                  .enabled = true,
                  .option_name = "rsu_boot",
                  .description = "Generates a binary file containing the decision image bitstream for remote system upgrade. rsu_boot=ON|OFF",
                  .supported_feature = FEATURE::MULTI_IMAGE_FLASH,
                  .supported_input_file_type = {IN_SOF},
                  .supported_output_file_type = {PFG_RBF_FILE_TYPE},
              });
    return std::move(table.rows);
}
