// Which families have which feature: one row per feature, in the order of
// the features. The order of a row's families is kept where a table takes
// the list from here (the generator's command parameters list
// signed-bitstream, multi-image flash, security-option and flash-FPGA
// families in this order). Whether a family has a feature is one bit of a
// set made from the rows when this is compiled: callers ask it for every
// record of a large device index.
#include "pgm_device.h"
#include "pgm_programming_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>

namespace {

using FEATURE = PGM_FAMILY_FEATURE;

constexpr DEV_FAMILY_ENUM k_flash_cpld[] = {DEV_FAMILY_SOLLEN, DEV_FAMILY_BRELKV};
constexpr DEV_FAMILY_ENUM k_stapl_all_operations[] = {
    DEV_FAMILY_MARREL1,     DEV_FAMILY_MARREL2, DEV_FAMILY_BRELK3000A, DEV_FAMILY_BRELK7000AE,
    DEV_FAMILY_BRELK7000B,  DEV_FAMILY_TALLOW,  DEV_FAMILY_SOLLEN,     DEV_FAMILY_BRELKV};
constexpr DEV_FAMILY_ENUM k_loader_flash[] = {DEV_FAMILY_ASC, DEV_FAMILY_SDMMC};
constexpr DEV_FAMILY_ENUM k_editable_pages[] = {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI, DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_page_start_address[] = {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI};
constexpr DEV_FAMILY_ENUM k_single_page[] = {DEV_FAMILY_MARREL1, DEV_FAMILY_MARREL2};
constexpr DEV_FAMILY_ENUM k_no_passive_serial[] = {DEV_FAMILY_QUENBY};
constexpr DEV_FAMILY_ENUM k_no_update_difference[] = {DEV_FAMILY_ASC, DEV_FAMILY_QUENBY};
constexpr DEV_FAMILY_ENUM k_sorvik_programming[] = {DEV_FAMILY_BRELK7000A, DEV_FAMILY_BRELK7000S};
constexpr DEV_FAMILY_ENUM k_processor_config_tag[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_no_pof[] = {DEV_FAMILY_PGM_DUMMY_FAMILY, DEV_FAMILY_GENERIC,
                                        DEV_FAMILY_EMBEDDED_PROCESSOR};
constexpr DEV_FAMILY_ENUM k_partial_reconfiguration[] = {DEV_FAMILY_OMBRELV,  DEV_FAMILY_OMBRELVGZ, DEV_FAMILY_DRAVEL10GX,
                                                         DEV_FAMILY_DRAVELV,  DEV_FAMILY_SARNET,    DEV_FAMILY_HALCORV};
constexpr DEV_FAMILY_ENUM k_fault_injection_data[] = {DEV_FAMILY_OMBRELV, DEV_FAMILY_OMBRELVGZ, DEV_FAMILY_DRAVEL10GX,
                                                      DEV_FAMILY_DRAVELV, DEV_FAMILY_SARNET,    DEV_FAMILY_HALCORV,
                                                      DEV_FAMILY_CORVANE};
constexpr DEV_FAMILY_ENUM k_reconfigured_after_flash_loader[] = {DEV_FAMILY_GISMAR, DEV_FAMILY_DRAVEL10LP,
                                                                 DEV_FAMILY_DRAVELIVE};
constexpr DEV_FAMILY_ENUM k_signed_bitstreams[] = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY};
constexpr DEV_FAMILY_ENUM k_multi_image_flash[] = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY};
constexpr DEV_FAMILY_ENUM k_boot_info_partition[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_trace_log[] = {DEV_FAMILY_CORVANE, DEV_FAMILY_EBBERLY};
constexpr DEV_FAMILY_ENUM k_flash_behind_secure_manager[] = {DEV_FAMILY_SDMMC};
constexpr DEV_FAMILY_ENUM k_conversion_target[] = {DEV_FAMILY_ASC, DEV_FAMILY_MARREL1, DEV_FAMILY_MARREL2,
                                                   DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_memory_content_update[] = {DEV_FAMILY_OMBRELV,  DEV_FAMILY_OMBRELVGZ, DEV_FAMILY_DRAVEL10GX,
                                                       DEV_FAMILY_DRAVELV,  DEV_FAMILY_SARNET,    DEV_FAMILY_HALCORV};
constexpr DEV_FAMILY_ENUM k_encryption_drops_compression[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_SARNET,
                                                                 DEV_FAMILY_KIRROW};
constexpr DEV_FAMILY_ENUM k_bitstream_security_options[] = {DEV_FAMILY_SARNET, DEV_FAMILY_DRAVEL10GX};
constexpr DEV_FAMILY_ENUM k_cmf_boot[] = {DEV_FAMILY_KIRROW, DEV_FAMILY_VEXLO};
constexpr DEV_FAMILY_ENUM k_dual_boot_pages[] = {DEV_FAMILY_HALCORV, DEV_FAMILY_SARNET, DEV_FAMILY_LUNSTER};
constexpr DEV_FAMILY_ENUM k_no_serial_flash_child[] = {DEV_FAMILY_CALVET, DEV_FAMILY_SOC_HPS, DEV_FAMILY_SOLLEN,
                                                       DEV_FAMILY_ULVERN};
constexpr DEV_FAMILY_ENUM k_pin_state_editor[] = {DEV_FAMILY_BRELK7000B, DEV_FAMILY_BRELKV, DEV_FAMILY_SOLLEN,
                                                  DEV_FAMILY_QUENBY};
constexpr DEV_FAMILY_ENUM k_attached_flash[] = {DEV_FAMILY_ASC, DEV_FAMILY_ORBISK_CFI};
constexpr DEV_FAMILY_ENUM k_parallel_loader_flash[] = {DEV_FAMILY_ORBISK_CFI};
constexpr DEV_FAMILY_ENUM k_size_chosen_by_user[] = {DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_no_configurable_device[] = {DEV_FAMILY_GENERIC, DEV_FAMILY_VIRTUAL_JTAG_TAP};
constexpr DEV_FAMILY_ENUM k_undescribed_device[] = {DEV_FAMILY_GENERIC};
constexpr DEV_FAMILY_ENUM k_index_enabled_devices[] = {DEV_FAMILY_ASC};
constexpr DEV_FAMILY_ENUM k_setting_enabled_devices[] = {DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_fixed_option_block[] = {DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_pmsf_pr_files[] = {DEV_FAMILY_CORVANE};
constexpr DEV_FAMILY_ENUM k_uncompressed_pr_streams[] = {DEV_FAMILY_OMBRELV, DEV_FAMILY_DRAVELV};
constexpr DEV_FAMILY_ENUM k_processor_system_devices[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_rendal_word_lines[] = {DEV_FAMILY_BRELK3000A, DEV_FAMILY_BRELK7000AE,
                                                   DEV_FAMILY_BRELK7000B};
constexpr DEV_FAMILY_ENUM k_socket_without_chain_read[] = {DEV_FAMILY_BRELK7000A, DEV_FAMILY_BRELK7000S,
                                                           DEV_FAMILY_ASC};
constexpr DEV_FAMILY_ENUM k_flash_fpga[] = {DEV_FAMILY_QUENBY};
constexpr DEV_FAMILY_ENUM k_serial_config_device[] = {DEV_FAMILY_ASC};
constexpr DEV_FAMILY_ENUM k_siid_names_swid[] = {DEV_FAMILY_BRELKV};
constexpr DEV_FAMILY_ENUM k_rendal_msr_times[] = {DEV_FAMILY_BRELK7000AE, DEV_FAMILY_BRELK7000B};
constexpr DEV_FAMILY_ENUM k_frame_data_20nm[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_library_programs_flash[] = {DEV_FAMILY_EBBERLY};
constexpr DEV_FAMILY_ENUM k_generator_family[] = {DEV_FAMILY_ASC,     DEV_FAMILY_DRAVEL10LP, DEV_FAMILY_EBBERLY,
                                                  DEV_FAMILY_BRELKV,  DEV_FAMILY_CORVANE,    DEV_FAMILY_QUENBY};
constexpr DEV_FAMILY_ENUM k_generator_config_device[] = {DEV_FAMILY_ASC, DEV_FAMILY_MARREL1, DEV_FAMILY_MARREL2,
                                                         DEV_FAMILY_ORBISK_CFI, DEV_FAMILY_TALLOW};
// The key-programming families in the order the key algorithm builds its
// family mask, with the key kind of each (PGM_EKP_ALG_FAMILY) and the width
// of its key-state register.
constexpr DEV_FAMILY_ENUM k_key_programming[] = {
    DEV_FAMILY_NIMBREL, DEV_FAMILY_HALCORIIGX, DEV_FAMILY_HALCORIIGXLITE, DEV_FAMILY_LUNSTER, DEV_FAMILY_VEXLO,
    DEV_FAMILY_HALCORV, DEV_FAMILY_OMBRELVGZ,  DEV_FAMILY_OMBRELV,        DEV_FAMILY_DRAVELV, DEV_FAMILY_OMBRELIIGZ,
    DEV_FAMILY_KIRROW,  DEV_FAMILY_GORSEL,     DEV_FAMILY_SARNET,         DEV_FAMILY_DRAVEL10GX,
};
constexpr uint32_t k_key_kind[] = {0, 0, 0, 1, 1, 4, 4, 4, 4, 1, 3, 2, 5, 5};
constexpr uint32_t k_key_state_width[] = {4, 4, 4, 4, 4, 9, 9, 9, 9, 4, 4, 6, 21, 21};
constexpr DEV_FAMILY_ENUM k_key_factory_mode_check[] = {DEV_FAMILY_HALCORV};
constexpr DEV_FAMILY_ENUM k_second_key_keeps_status_clear[] = {DEV_FAMILY_HALCORV};
constexpr DEV_FAMILY_ENUM k_cpld_step[] = {DEV_FAMILY_MARREL2};
constexpr DEV_FAMILY_ENUM k_marrel1_step[] = {DEV_FAMILY_MARREL1};
constexpr DEV_FAMILY_ENUM k_tallow_step[] = {DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_final_bit[] = {DEV_FAMILY_MARREL2};
constexpr uint32_t k_final_bit_position[] = {30};
constexpr DEV_FAMILY_ENUM k_config_done_bit[] = {DEV_FAMILY_TALLOW};
constexpr uint32_t k_config_done_bit_position[] = {0x8000 * 16 + 13};  // bit b of word w is file bit 16w + b
constexpr DEV_FAMILY_ENUM k_active_serial[] = {
    DEV_FAMILY_GISMAR,     DEV_FAMILY_DRAVELII, DEV_FAMILY_DRAVELIVE, DEV_FAMILY_HOLVET, DEV_FAMILY_HALCORIIGX,
    DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_DRAVELV,  DEV_FAMILY_HALCORV,   DEV_FAMILY_SARNET, DEV_FAMILY_JARVEL};
constexpr DEV_FAMILY_ENUM k_active_serial_x4[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_DRAVELV, DEV_FAMILY_HALCORV,
                                                  DEV_FAMILY_SARNET, DEV_FAMILY_JARVEL};
constexpr DEV_FAMILY_ENUM k_active_serial_by_setting[] = {DEV_FAMILY_RUVENA10K};
constexpr DEV_FAMILY_ENUM k_compression[] = {
    DEV_FAMILY_QUENBY,  DEV_FAMILY_OMBRELV, DEV_FAMILY_OMBRELVGZ, DEV_FAMILY_DRAVELV, DEV_FAMILY_DRAVEL10GX,
    DEV_FAMILY_HALCORV, DEV_FAMILY_SARNET,  DEV_FAMILY_KIRROW,    DEV_FAMILY_VEXLO,   DEV_FAMILY_LUNSTER};
constexpr DEV_FAMILY_ENUM k_pp_x8_compression[] = {DEV_FAMILY_OMBRELV,    DEV_FAMILY_OMBRELVGZ, DEV_FAMILY_DRAVELV,
                                                   DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_HALCORV,   DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_pp_x16_compression[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_HALCORV, DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_pp_x32_compression[] = {DEV_FAMILY_SARNET};
constexpr DEV_FAMILY_ENUM k_advanced_configuration[] = {DEV_FAMILY_DRAVEL10GX, DEV_FAMILY_HALCORV, DEV_FAMILY_SARNET,
                                                        DEV_FAMILY_KIRROW,     DEV_FAMILY_VEXLO,   DEV_FAMILY_LUNSTER};
constexpr uint32_t scheme_bits(std::initializer_list<PGMIO_CONFIG_SCHEME> schemes)
{
    uint32_t mask = 0;
    for (PGMIO_CONFIG_SCHEME scheme : schemes)
        mask |= 1u << unsigned(scheme);
    return mask;
}
constexpr uint32_t k_sdm_schemes = scheme_bits({PGMIO_AS, PGMIO_AS_X4, PGMIO_AVST_X8, PGMIO_AVST_X16, PGMIO_AVST_X32});
constexpr DEV_FAMILY_ENUM k_generator_schemes[] = {DEV_FAMILY_EBBERLY, DEV_FAMILY_CORVANE, DEV_FAMILY_QUENBY};
constexpr uint32_t k_generator_scheme_bits[] = {k_sdm_schemes, k_sdm_schemes, scheme_bits({PGMIO_INTERNAL})};
constexpr DEV_FAMILY_ENUM k_config_stream_offset[] = {DEV_FAMILY_MARREL2, DEV_FAMILY_TALLOW};
constexpr uint32_t k_config_stream_offset_bytes[] = {8, 0x20000};
constexpr DEV_FAMILY_ENUM k_stapl_cpld_setup[] = {DEV_FAMILY_MARREL1, DEV_FAMILY_MARREL2};
constexpr DEV_FAMILY_ENUM k_stapl_rendal_setup[] = {DEV_FAMILY_BRELK7000AE, DEV_FAMILY_BRELK7000B};
constexpr DEV_FAMILY_ENUM k_stapl_tallow_setup[] = {DEV_FAMILY_TALLOW};
constexpr DEV_FAMILY_ENUM k_option_file_questions[] = {DEV_FAMILY_MARREL1, DEV_FAMILY_ASC, DEV_FAMILY_MARREL2,
                                                     DEV_FAMILY_TALLOW};
constexpr uint32_t k_option_question_sets[] = {
    uint32_t(PGM_OPTION_QUESTIONS::LOW_VOLTAGE), uint32_t(PGM_OPTION_QUESTIONS::COMPRESSION_AND_RPD),
    uint32_t(PGM_OPTION_QUESTIONS::PULLUPS_AND_USERCODE),
    uint32_t(PGM_OPTION_QUESTIONS::CLOCK_COMPRESSION_USERCODE_AND_PULLUPS)};
constexpr DEV_FAMILY_ENUM k_silent_chain_on_adapter_1[] = {DEV_FAMILY_MARREL2};

// A feature's families and, where the feature carries a value, the value of
// each family in the same order.
struct FEATURE_ROW
{
    FEATURE feature;
    std::span<const DEV_FAMILY_ENUM> families;
    std::span<const uint32_t> values = {};
};

constexpr FEATURE_ROW k_features[] = {
    {.feature = FEATURE::FLASH_CPLD, .families = k_flash_cpld},
    {.feature = FEATURE::STAPL_ALL_OPERATIONS, .families = k_stapl_all_operations},
    {.feature = FEATURE::LOADER_FLASH, .families = k_loader_flash},
    {.feature = FEATURE::EDITABLE_PAGES, .families = k_editable_pages},
    {.feature = FEATURE::PAGE_START_ADDRESS, .families = k_page_start_address},
    {.feature = FEATURE::SINGLE_PAGE, .families = k_single_page},
    {.feature = FEATURE::NO_PASSIVE_SERIAL, .families = k_no_passive_serial},
    {.feature = FEATURE::NO_UPDATE_DIFFERENCE, .families = k_no_update_difference},
    {.feature = FEATURE::SORVIK_PROGRAMMING, .families = k_sorvik_programming},
    {.feature = FEATURE::PROCESSOR_CONFIG_TAG, .families = k_processor_config_tag},
    {.feature = FEATURE::NO_POF, .families = k_no_pof},
    {.feature = FEATURE::PARTIAL_RECONFIGURATION, .families = k_partial_reconfiguration},
    {.feature = FEATURE::FAULT_INJECTION_DATA, .families = k_fault_injection_data},
    {.feature = FEATURE::RECONFIGURED_AFTER_FLASH_LOADER, .families = k_reconfigured_after_flash_loader},
    {.feature = FEATURE::SIGNED_BITSTREAMS, .families = k_signed_bitstreams},
    {.feature = FEATURE::MULTI_IMAGE_FLASH, .families = k_multi_image_flash},
    {.feature = FEATURE::BOOT_INFO_PARTITION, .families = k_boot_info_partition},
    {.feature = FEATURE::TRACE_LOG, .families = k_trace_log},
    {.feature = FEATURE::FLASH_BEHIND_SECURE_MANAGER, .families = k_flash_behind_secure_manager},
    {.feature = FEATURE::CONVERSION_TARGET, .families = k_conversion_target},
    {.feature = FEATURE::MEMORY_CONTENT_UPDATE, .families = k_memory_content_update},
    {.feature = FEATURE::ENCRYPTION_DROPS_COMPRESSION, .families = k_encryption_drops_compression},
    {.feature = FEATURE::BITSTREAM_SECURITY_OPTIONS, .families = k_bitstream_security_options},
    {.feature = FEATURE::CMF_BOOT, .families = k_cmf_boot},
    {.feature = FEATURE::DUAL_BOOT_PAGES, .families = k_dual_boot_pages},
    {.feature = FEATURE::NO_SERIAL_FLASH_CHILD, .families = k_no_serial_flash_child},
    {.feature = FEATURE::PIN_STATE_EDITOR, .families = k_pin_state_editor},
    {.feature = FEATURE::ATTACHED_FLASH, .families = k_attached_flash},
    {.feature = FEATURE::PARALLEL_LOADER_FLASH, .families = k_parallel_loader_flash},
    {.feature = FEATURE::SIZE_CHOSEN_BY_USER, .families = k_size_chosen_by_user},
    {.feature = FEATURE::NO_CONFIGURABLE_DEVICE, .families = k_no_configurable_device},
    {.feature = FEATURE::UNDESCRIBED_DEVICE, .families = k_undescribed_device},
    {.feature = FEATURE::INDEX_ENABLED_DEVICES, .families = k_index_enabled_devices},
    {.feature = FEATURE::SETTING_ENABLED_DEVICES, .families = k_setting_enabled_devices},
    {.feature = FEATURE::FIXED_OPTION_BLOCK, .families = k_fixed_option_block},
    {.feature = FEATURE::PMSF_PR_FILES, .families = k_pmsf_pr_files},
    {.feature = FEATURE::UNCOMPRESSED_PR_STREAMS, .families = k_uncompressed_pr_streams},
    {.feature = FEATURE::PROCESSOR_SYSTEM_DEVICES, .families = k_processor_system_devices},
    {.feature = FEATURE::RENDAL_WORD_LINES, .families = k_rendal_word_lines},
    {.feature = FEATURE::SOCKET_WITHOUT_CHAIN_READ, .families = k_socket_without_chain_read},
    {.feature = FEATURE::FLASH_FPGA, .families = k_flash_fpga},
    {.feature = FEATURE::SERIAL_CONFIG_DEVICE, .families = k_serial_config_device},
    {.feature = FEATURE::SIID_NAMES_SWID, .families = k_siid_names_swid},
    {.feature = FEATURE::RENDAL_MSR_TIMES, .families = k_rendal_msr_times},
    {.feature = FEATURE::FRAME_DATA_20NM, .families = k_frame_data_20nm},
    {.feature = FEATURE::LIBRARY_PROGRAMS_FLASH, .families = k_library_programs_flash},
    {.feature = FEATURE::GENERATOR_FAMILY, .families = k_generator_family},
    {.feature = FEATURE::GENERATOR_CONFIG_DEVICE, .families = k_generator_config_device},
    {.feature = FEATURE::KEY_PROGRAMMING, .families = k_key_programming, .values = k_key_kind},
    {.feature = FEATURE::KEY_STATE_WIDTH, .families = k_key_programming, .values = k_key_state_width},
    {.feature = FEATURE::KEY_FACTORY_MODE_CHECK, .families = k_key_factory_mode_check},
    {.feature = FEATURE::SECOND_KEY_KEEPS_STATUS_CLEAR, .families = k_second_key_keeps_status_clear},
    {.feature = FEATURE::CPLD_STEP, .families = k_cpld_step},
    {.feature = FEATURE::MARREL1_STEP, .families = k_marrel1_step},
    {.feature = FEATURE::TALLOW_STEP, .families = k_tallow_step},
    {.feature = FEATURE::FINAL_BIT, .families = k_final_bit, .values = k_final_bit_position},
    {.feature = FEATURE::CONFIG_DONE_BIT, .families = k_config_done_bit, .values = k_config_done_bit_position},
    {.feature = FEATURE::ACTIVE_SERIAL, .families = k_active_serial},
    {.feature = FEATURE::ACTIVE_SERIAL_X4, .families = k_active_serial_x4},
    {.feature = FEATURE::ACTIVE_SERIAL_BY_SETTING, .families = k_active_serial_by_setting},
    {.feature = FEATURE::COMPRESSION, .families = k_compression},
    {.feature = FEATURE::PP_X8_COMPRESSION, .families = k_pp_x8_compression},
    {.feature = FEATURE::PP_X16_COMPRESSION, .families = k_pp_x16_compression},
    {.feature = FEATURE::PP_X32_COMPRESSION, .families = k_pp_x32_compression},
    {.feature = FEATURE::ADVANCED_CONFIGURATION, .families = k_advanced_configuration},
    {.feature = FEATURE::GENERATOR_SCHEMES, .families = k_generator_schemes, .values = k_generator_scheme_bits},
    {.feature = FEATURE::CONFIG_STREAM_OFFSET, .families = k_config_stream_offset,
     .values = k_config_stream_offset_bytes},
    {.feature = FEATURE::STAPL_CPLD_SETUP, .families = k_stapl_cpld_setup},
    {.feature = FEATURE::STAPL_RENDAL_SETUP, .families = k_stapl_rendal_setup},
    {.feature = FEATURE::STAPL_TALLOW_SETUP, .families = k_stapl_tallow_setup},
    {.feature = FEATURE::OPTION_FILE_QUESTIONS, .families = k_option_file_questions,
     .values = k_option_question_sets},
    {.feature = FEATURE::SILENT_CHAIN_ON_ADAPTER_1, .families = k_silent_chain_on_adapter_1},
};

// A feature is the index of its row.
constexpr bool rows_in_feature_order()
{
    for (size_t i = 0; i < std::size(k_features); ++i)
        if (size_t(k_features[i].feature) != i)
            return false;
    return true;
}
static_assert(rows_in_feature_order(), "the rows of k_features stand in the order of PGM_FAMILY_FEATURE");
static_assert(std::size(k_features) == size_t(FEATURE::FEATURE_COUNT), "every feature has its row in k_features");

// A row with values has one for each of its families.
constexpr bool values_match_families()
{
    for (const FEATURE_ROW& row : k_features)
        if (!row.values.empty() && row.values.size() != row.families.size())
            return false;
    return true;
}
static_assert(values_match_families(), "a row's values stand one for each of its families");

// One past the highest family a row names: no family above has a feature.
constexpr uint32_t family_limit()
{
    uint32_t limit = 0;
    for (const FEATURE_ROW& row : k_features)
        for (DEV_FAMILY_ENUM family : row.families)
            limit = std::max(limit, uint32_t(family) + 1);
    return limit;
}

constexpr size_t WORD_BITS = 64;
using FAMILY_SET = std::array<uint64_t, (family_limit() + WORD_BITS - 1) / WORD_BITS>;

constexpr std::array<FAMILY_SET, std::size(k_features)> k_family_sets = [] {
    std::array<FAMILY_SET, std::size(k_features)> sets{};
    for (size_t i = 0; i < std::size(k_features); ++i)
        for (DEV_FAMILY_ENUM family : k_features[i].families)
            sets[i][family / WORD_BITS] |= uint64_t(1) << (family % WORD_BITS);
    return sets;
}();

}  // namespace

std::span<const DEV_FAMILY_ENUM> pgm_family_feature_families(PGM_FAMILY_FEATURE feature)
{
    const size_t row = size_t(feature);
    return row < std::size(k_features) ? k_features[row].families : std::span<const DEV_FAMILY_ENUM>();
}

bool pgm_family_has(DEV_FAMILY_ENUM family, PGM_FAMILY_FEATURE feature)
{
    const size_t row = size_t(feature);
    if (row >= k_family_sets.size() || family >= family_limit())
        return false;
    return (k_family_sets[row][family / WORD_BITS] >> (family % WORD_BITS) & 1) != 0;
}

std::optional<uint32_t> pgm_family_value(DEV_FAMILY_ENUM family, PGM_FAMILY_FEATURE feature)
{
    const size_t row = size_t(feature);
    if (row >= std::size(k_features))
        return std::nullopt;
    const FEATURE_ROW& found = k_features[row];
    for (size_t i = 0; i < found.values.size(); ++i)
        if (found.families[i] == family)
            return found.values[i];
    return std::nullopt;
}
