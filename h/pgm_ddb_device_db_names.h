// Vocabulary of the device-information database: its column names and
// value types, and the family, pcf, device, part and enumerator names that
// its values may hold, each name with the number it stands for. The
// converter window walks the family list; the device-database code reads
// the rest.
//
// The name-value lists end with a row whose name is empty. Its value marks
// the end and differs per list: 0 for the family and device lists, the
// device database's invalid part for the part list, -1 for the enumerator
// names.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

// The device database's numbers of its generic part and of "no part". They
// stand in for the database's exported DEV_PART_GENERIC and DEV_PART_INVALID
// and must follow them when the database exports its own.
inline constexpr std::int32_t PGM_DDB_DEV_PART_GENERIC = 1;
inline constexpr std::int32_t PGM_DDB_DEV_PART_INVALID = 0;

// Counts of the group. The family, pcf, device and part counts leave out
// the terminator row of their list; the enumerator count includes it.
inline constexpr unsigned int TOTAL_DEVICE_DATABASE_MEMBER = 82;
inline constexpr unsigned int TOTAL_DATABASE_DEVICE = 74;
inline constexpr unsigned int TOTAL_SUPPORTED_FAMILY = 68;
inline constexpr unsigned int TOTAL_SUPPORTED_PCF = 4;
inline constexpr unsigned int TOTAL_SUPPORTED_DEVICE = 1;
inline constexpr unsigned int TOTAL_SUPPORTED_PART = 1;
inline constexpr unsigned int TOTAL_SUPPORTED_ENUM = 13;

// Value type of each column, in column order: 0 a name of the column's
// supported list (family, device, part), 1 a name of the pcf list, 2 text,
// 3 boolean, 4 8-bit number, 5 16-bit number, 6 32-bit number, 7 an
// enumerator name of m_supported_enum_list.
inline constexpr unsigned int m_db_type_list[TOTAL_DEVICE_DATABASE_MEMBER] = {
    /*  0 */ 0, 1, 0, 0, 3, 3, 3, 3, 3, 3,
    /* 10 */ 3, 3, 3, 3, 2, 3, 3, 3, 3, 3,
    /* 20 */ 3, 3, 3, 6, 6, 6, 6, 6, 6, 6,
    /* 30 */ 6, 6, 7, 4, 4, 4, 4, 7, 7, 6,
    /* 40 */ 3, 3, 3, 3, 6, 3, 3, 3, 3, 6,
    /* 50 */ 6, 6, 4, 4, 4, 4, 4, 6, 6, 3,
    /* 60 */ 2, 6, 6, 6, 6, 6, 7, 7, 3, 3,
    /* 70 */ 3, 3, 3, 6, 7, 6, 2, 2, 4, 5,
    /* 80 */ 6, 3,
};

inline const std::string PGMDEV_DEV_INFO_CSV_MD5 = "c314bf3c06f90535870abf33b5c43db4";

// Column names in column order; the last five are placeholder columns of
// each value type. Spelled as the database spells them.
inline const std::array<std::string, TOTAL_DEVICE_DATABASE_MEMBER> m_db_name_list = pgm_ddb_names({
    /*   0 */ "family", "pcf", "device", "part", "skip_pof_bitstream_conversion", "no_flash_option_for_unvm",
    /*   6 */ "ini_fbgen_flow", "support_legacy_f2p", "support_cpf", "support_ba_flow", "support_ob", "support_download_mode",
    /*  12 */ "support_sld", "support_asc", "support_asc_ini", "support_remote_local_update", "need_tallow_padding_mask", "support_aes_wo_ini",
    /*  18 */ "unsupported_by_marrel2", "unsupported_by_tallow", "allow_partial_frame", "jtag_program_initialize_in_rti", "issue_apf_disengage", "jtag_program_initialize_microsec",
    /*  24 */ "jtag_configuration_prepad_bits", "jtag_program_startup_tck", "aes_n_fuse_bits", "aes_fuse_bit_location", "aes_n_nv_key_bits", "aes_n_v_key_bits",
    /*  30 */ "aes_n_verify_bits", "n_iv_bits", "ekp_alg_family", "ps_cmp_dclk_ratio", "fpp_cmp_dclk_ratio", "fppx16_cmp_dclk_ratio",
    /*  36 */ "fppx32_cmp_dclk_ratio", "cmp_fbgen_start_block", "cmp_fbgen_end_block", "cmp_end_padding_alignement", "cmp_end_pad_with_one", "support_prpof",
    /*  42 */ "need_factory_instr", "need_config_io_instr", "n_tck_ticks_after_config_io", "advanced_family", "as_cb_hold_time_issue", "as_cb_4byte_addressing",
    /*  48 */ "as_read_in_two_steps", "as_second_offset_addr", "asx1_second_offset_extra_bytes", "asx4_second_offset_extra_bytes", "asc_dummy_cycle", "spi_dummy_clk_x1_128mb",
    /*  54 */ "spi_dummy_clk_x1_256mb", "spi_dummy_clk_x4_128mb", "spi_dummy_clk_x4_256mb", "supported_max_cascaded_asc_count", "as_minimum_flash_density", "skip_fbgen",
    /*  60 */ "cfg_dev", "cvp_post_iocsr_padding_cbws", "hps_post_iocsr_padding_cbws", "cvp_pre_core_padding_cbws", "cvp_pre_cmp_core_padding_cbws", "cvp_pre_enc_core_padding_cbws",
    /*  66 */ "fbgen_cvp_core_start_block", "fbgen_hps_core_start_block", "support_ru_cvp", "support_ru_hps", "support_fi", "fi_program_twice",
    /*  72 */ "use_sdm", "flash_width_bits", "default_prog_mode", "cmf_flash_block_size", "asc_voltage", "dummy_string",
    /*  78 */ "dummy_byte", "dummy_word", "dummy_dword", "dummy_bool",
});

// Values of DEV_FAMILY_ENUM: index + 1, except DRAVELII, DRAVELIVE and
// DRAVEL10LP.
inline const std::array<DDB_NAME_VALUE, TOTAL_SUPPORTED_FAMILY + 1> m_supported_family_list = pgm_ddb_name_values({
    /*  0 */ {"PENDROW1K", 1}, {"WIRREL20K", 2}, {"WIRREL20KC", 3}, {"WIRREL20KE", 4},
    /*  4 */ {"WIRRELII", 5}, {"NIMBREL", 6}, {"OMBRELIIGZ", 7}, {"OMBRELV", 8},
    /*  8 */ {"OMBRELVGZ", 9}, {"ASC", 10}, {"CALVET", 11}, {"DORSK", 12},
    /* 12 */ {"BS", 13}, {"GISMAR", 14}, {"DRAVEL10GX", 15}, {"DRAVELII", 17},
    /* 16 */ {"DRAVELIVE", 18}, {"DRAVEL10LP", 16}, {"DRAVELV", 19}, {"HOLVET", 20},
    /* 20 */ {"EMBEDDED_PROCESSOR", 21}, {"MARREL1", 22}, {"MARREL2", 23}, {"YARRICK_ARM", 24},
    /* 24 */ {"EBBERLY", 25}, {"EBBERLY_EMULATOR", 26}, {"BRIMSET", 27}, {"RUVENA10K", 28},
    /* 28 */ {"RUVENA10KA", 29}, {"RUVENA10KB", 30}, {"RUVENA10KE", 31}, {"RUVENA6K", 32},
    /* 32 */ {"RUVENA8000", 33}, {"AMBREL", 34}, {"KAVIX", 35}, {"KAVIXIV", 36},
    /* 36 */ {"ORBISK_CFI", 37}, {"BRELK3000A", 38}, {"BRELK7000A", 39}, {"BRELK7000AE", 40},
    /* 40 */ {"BRELK7000B", 41}, {"BRELK7000S", 42}, {"BRELK9000", 43}, {"BRELKV", 44},
    /* 44 */ {"CORVANE", 45}, {"CORVANE_EMULATOR", 46}, {"SARNET", 47}, {"PGM_DUMMY_FAMILY", 48},
    /* 48 */ {"PGM_EOL_FAMILY", 49}, {"GORSEL", 50}, {"SDMMC", 51}, {"SOC_HPS", 52},
    /* 52 */ {"JARVEL", 53}, {"HALCORHC", 54}, {"HALCORIIGX", 55}, {"HALCORIIGXLITE", 56},
    /* 56 */ {"HALCORV", 57}, {"SYN", 58}, {"KIRROW", 59}, {"VEXLO", 60},
    /* 60 */ {"LUNSTER", 61}, {"NORVALE", 62}, {"SOLLEN", 63}, {"TALLOW", 64},
    /* 64 */ {"VIRTUAL_JTAG_TAP", 65}, {"ULVERN", 66}, {"QUENBY", 67}, {"GENERIC", 68},
    {"", 0},
});

inline const std::array<std::string, TOTAL_SUPPORTED_PCF + 1> m_supported_pcf_list =
    pgm_ddb_names({"sarnet5es2", "sarnet5es", "qnby2_non_vr_cpld", "qnby8_non_vr_analog", ""});

inline const std::array<DDB_NAME_VALUE, TOTAL_SUPPORTED_DEVICE + 1> m_supported_device_list =
    pgm_ddb_name_values({{"GENERIC", 867}, {"", 0}});

inline const std::array<DDB_NAME_VALUE, TOTAL_SUPPORTED_PART + 1> m_supported_part_list =
    pgm_ddb_name_values({{"GENERIC", PGM_DDB_DEV_PART_GENERIC}, {"", PGM_DDB_DEV_PART_INVALID}});

// Enumerator names the database may hold as values. The NPCF_BLOCK_ values
// are indices of NPCF_BLOCK_TYPE_NAMES, PGMIO_AVST_X8 the programming-data
// library's eight-bit streaming configuration scheme.
inline const std::array<DDB_NAME_VALUE, TOTAL_SUPPORTED_ENUM> m_supported_enum_list = pgm_ddb_name_values({
    {"DEV_FAMILY_NIMBREL", 6},
    {"DEV_FAMILY_LUNSTER", 61},
    {"DEV_FAMILY_HALCORV", 57},
    {"DEV_FAMILY_SARNET", 47},
    {"NPCF_BLOCK_CRAM", 37},
    {"NPCF_BLOCK_ERAM", 38},
    {"NPCF_BLOCK_CB_HEADER2", 6},
    {"PGMIO_AVST_X8", 20},
    {"DEV_FAMILY_GORSEL", 50},
    {"DEV_FAMILY_KIRROW", 59},
    {"DEV_FAMILY_QUENBY", 67},
    {"NPCF_BLOCK_POSTAMBLE", 39},
    {"", -1},
});

#pragma GCC visibility pop
