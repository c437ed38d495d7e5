// The rows of the three parameter tables, in order, against the tables as
// the generator documents them, and the invariants that tie the tables
// together and to the shared tables and the file layer.
#include "pfg_db.h"
#include "pfg_db_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace
{

std::string xml_name(PGM_COMMON_XML_ENUM value)
{
    return value == PGM_COMMON_XML_ENUM__INVALID__ ? "" : PGM_COMMON_XML_ENUM_STRING.at(value);
}

bool is_output_type_key(PFG_FILE_TYPE type)
{
    const PFG_FILE_TYPE_LIST keys = PFG_DB::get_all_output_file_type_keys();
    return std::find(keys.begin(), keys.end(), type) != keys.end();
}

bool is_family(DEV_FAMILY_ENUM family)
{
    for (const DDB_NAME_VALUE& entry : m_supported_family_list)
        if (!entry.name.empty() && entry.value == long(family))
            return true;
    return false;
}

}  // namespace

TEST(PfgDbKeyLists, KeepTheOrderInWhichTheRowsAreDefined)
{
    EXPECT_EQ(numbers(PFG_DB::get_all_config_mode_keys()),
              (std::vector<long>{0, 1, 2, 3, 8, 7, 13, 20, 21, 22, 14, 10, 11, 12, 4, 5}));
    EXPECT_EQ(numbers(PFG_DB::get_all_output_file_type_keys()),
              (std::vector<long>{2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 12, 13, 14, 15, 16, 17, 18, 26, 20, 21, 22, 23,
                                 24, 25, 27, 28, 1}));
    EXPECT_EQ(numbers(PFG_DB::get_all_cmd_param_type_keys()),
              (std::vector<long>{0,   1,   2,   3,   4,   44,  40,  46,  43,  45,  42,  47,  41,  52,  48,  54,  51,
                                 53,  50,  55,  49,  56,  57,  58,  59,  76,  77,  67,  73,  72,  69,  70,  65,  61,
                                 60,  66,  64,  62,  71,  75,  68,  63,  74,  78,  112, 95,  87,  110, 100, 96,  88,
                                 81,  97,  84,  83,  114, 85,  103, 109, 90,  82,  89,  94,  91,  101, 104, 113, 105,
                                 117, 99,  115, 80,  111, 98,  92,  107, 86,  79,  93,  116, 108, 102, 106, 118, 13,
                                 12,  5,   6,   7,   8,   9,   11,  10,  39,  14,  15,  16,  17,  18,  19,  20,  21,
                                 22,  23,  24,  25,  26,  27,  28,  29,  30,  33,  37,  38,  31,  35,  36,  32,  34}));
}

struct CONFIG_MODE_CASE
{
    long key;
    bool enabled;
    const char* xml;
    std::vector<long> output_file_types;
    std::vector<long> families;
};

TEST(PfgDbConfigModes, HoldTheDocumentedRowsInOrder)
{
    const std::vector<CONFIG_MODE_CASE> cases = {
    {0, true, "PS", {0, 3, 2, 19, 5, 20}, {10, 37}},
    {1, false, "", {0, 3, 2, 19, 5, 20}, {}},
    {2, false, "", {0, 3, 2, 19, 5, 20}, {}},
    {3, false, "", {0, 3, 2, 19, 5, 20}, {}},
    {8, false, "", {0, 3, 2, 5, 20}, {}},
    {7, true, "ASX1", {4, 5, 8, 19, 14, 15, 17, 18, 26, 20, 21}, {10}},
    {13, true, "ASX4", {4, 5, 8, 19, 14, 15, 17, 18, 26, 20, 21, 27}, {10}},
    {20, true, "AVSTX8", {0, 3, 2, 5, 19, 14, 15, 16, 20}, {10, 37}},
    {21, true, "AVSTX16", {0, 3, 2, 5, 19, 14, 15, 16, 20}, {10, 37}},
    {22, true, "AVSTX32", {0, 3, 2, 5, 19, 14, 15, 16, 20}, {10, 37}},
    {14, true, "INTERNAL", {5, 20, 21}, {67}},
    {10, true, "FPP", {0, 3, 2, 19, 5, 20}, {10, 37}},
    {11, true, "FPP", {0, 3, 2, 19, 5, 20}, {10, 37}},
    {12, true, "FPP", {0, 3, 2, 19, 5, 20}, {10, 37}},
    {4, false, "", {0, 3, 2, 19, 5, 20}, {}},
    {5, false, "", {0, 3, 2, 19, 5, 20}, {}},
    };
    const PFG_CONFIG_SCHEME_LIST keys = PFG_DB::get_all_config_mode_keys();
    ASSERT_EQ(keys.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const CONFIG_MODE_CASE& c = cases[i];
        const auto mode = PGMIO_CONFIG_SCHEME(c.key);
        SCOPED_TRACE(PGMIO_CONFIG_SCHEME_STR[c.key]);
        EXPECT_EQ(keys[i], mode);
        EXPECT_EQ(PFG_DB::get_enabled(mode), c.enabled);
        EXPECT_EQ(xml_name(PFG_DB::get_xml_enum(mode)), c.xml);
        EXPECT_EQ(numbers(PFG_DB::get_output_file_type(mode)), c.output_file_types);
        EXPECT_EQ(numbers(PFG_DB::get_config_device_family(mode)), c.families);
    }
}

TEST(PfgDbConfigModes, AreNoRowsForTheOtherSchemes)
{
    for (long scheme : {6, 9, 15, 16, 17, 18, 19, 23, 24, 25})
    {
        EXPECT_FALSE(PFG_DB::is_enabled(PGMIO_CONFIG_SCHEME(scheme), false)) << scheme;
        EXPECT_TRUE(PFG_DB::get_output_file_type(PGMIO_CONFIG_SCHEME(scheme)).empty()) << scheme;
    }
}

// Flags: E enabled, V virtual, S secondary only, C command line only, I
// independent of the mode, K checked by default, N no input file, F needs a
// flash loader, O has options.
struct OUTPUT_TYPE_CASE
{
    long type;
    const char* xml;
    const char* extension;
    const char* flags;
    std::vector<long> secondary_types;
    std::vector<long> input_types;
    std::vector<long> config_device_families;
    std::vector<long> only_families;
    std::vector<long> not_families;
    std::vector<long> categories;
    const char* suffix;
    const char* child_suffix;
};

std::string flags_of(PFG_FILE_TYPE type)
{
    const bool flags[] = {PFG_DB::get_enabled(type),
                          PFG_DB::get_virtual_type(type),
                          PFG_DB::get_secondary(type),
                          PFG_DB::get_cmd_only(type),
                          PFG_DB::get_independent_of_mode(type),
                          PFG_DB::get_default_checked_state(type),
                          PFG_DB::get_no_input_file(type),
                          PFG_DB::get_require_flash_loader(type),
                          PFG_DB::get_has_option(type)};
    std::string text;
    for (size_t i = 0; i < std::size(flags); ++i)
        text += flags[i] ? "EVSCIKNFO"[i] : '-';
    return text;
}

TEST(PfgDbOutputFileTypes, HoldTheDocumentedRowsInOrder)
{
    const std::vector<OUTPUT_TYPE_CASE> cases = {
    {2, "HEX", ".hexout", "E-------O", {}, {75}, {}, {}, {}, {0, 1, 11, 12}, "", ""},
    {0, "RBF", ".rbf", "E--------", {}, {75}, {}, {}, {}, {0, 1, 11, 12}, "", ""},
    {3, "TTF", ".ttf", "E--------", {}, {75}, {}, {}, {}, {0, 1, 11, 12}, "", ""},
    {4, "JIC", ".jic", "E------F-", {21, 20, 27}, {75, 85, 40, 82, 54}, {10}, {}, {}, {1}, "", ""},
    {5, "POF", ".pof", "E--------", {21, 20}, {75, 85, 40, 82, 54}, {37, 10, 67}, {}, {}, {1}, "", ""},
    {6, "", ".pof", "---------", {}, {75, 76}, {}, {}, {}, {2}, "", ""},
    {7, "", ".pof", "---------", {}, {75, 76}, {}, {}, {}, {3}, "", ""},
    {8, "RPD", ".rpd", "E-------O", {}, {75, 76}, {}, {}, {}, {4}, "", ""},
    {9, "", ".pmsf", "---------", {}, {75}, {}, {}, {15}, {5}, "", ""},
    {10, "", ".msf", "---------", {}, {83}, {}, {}, {15}, {6}, "", ""},
    {11, "", ".pmsf", "---------", {}, {85}, {}, {}, {15}, {7}, "", ""},
    {19, "PRRBF", ".rbf", "E--------", {}, {85}, {}, {}, {15}, {8}, "", ""},
    {12, "", ".hiof", "---------", {}, {75}, {}, {}, {}, {9}, "", ""},
    {13, "", ".hexout", "---------", {}, {76}, {}, {}, {}, {10}, "", ""},
    {14, "CVP_CORE_RBF", ".rbf", "EV-------", {16, 17, 18}, {}, {}, {}, {}, {11}, ".core", ".periph"},
    {15, "HPS_CORE_RBF", ".rbf", "EV-------", {16, 17, 18, 26}, {}, {}, {}, {15}, {12}, ".core", ".hps"},
    {16, "PERIPH_RBF", ".rbf", "E--------", {}, {75}, {}, {}, {}, {0, 1, 11, 12}, "", ""},
    {17, "PERIPH_JIC", ".jic", "E------F-", {21, 20}, {75, 85, 40, 82, 54}, {10}, {}, {}, {13}, "", ""},
    {18, "PERIPH_POF", ".pof", "E--------", {21, 20}, {75, 85, 40, 82, 54}, {37, 10}, {}, {}, {14}, "", ""},
    {26, "PERIPH_RPD", ".rpd", "E-------O", {}, {75}, {}, {45, 25}, {}, {4}, "", ""},
    {20, "MAP", ".map", "E-S--K---", {}, {}, {}, {}, {}, {}, "", ""},
    {21, "SEC_RPD", ".rpd", "E-S-----O", {}, {}, {}, {}, {}, {}, "", ""},
    {22, "JAM", ".jam", "E--CI----", {}, {75, 76, 98, 74, 103, 210, 211, 212, 82}, {}, {}, {}, {}, "", ""},
    {23, "JBC", ".jbc", "E--CI----", {}, {75, 76, 98, 74, 103, 210, 211, 212, 82}, {}, {}, {}, {}, "", ""},
    {24, "SVF", ".svf", "E--CI---O", {}, {75, 76, 98, 74, 103}, {}, {}, {}, {}, "", ""},
    {25, "EKP", ".ekp", "E--CI----", {}, {75, 76}, {}, {}, {45, 25}, {}, "", ""},
    {27, "HELPER_RBF", ".rbf", "E-S---N--", {}, {}, {}, {45, 25}, {}, {}, "", ""},
    {28, "HELPER_RBF_CMD", ".rbf", "E--CI-N--", {}, {}, {}, {45, 25}, {}, {}, "", ""},
    {1, "SOF", ".sof", "E--CI----", {}, {75}, {}, {45, 25}, {}, {}, "", ""},
    };
    const PFG_FILE_TYPE_LIST keys = PFG_DB::get_all_output_file_type_keys();
    ASSERT_EQ(keys.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const OUTPUT_TYPE_CASE& c = cases[i];
        const auto type = PFG_FILE_TYPE(c.type);
        SCOPED_TRACE("file type " + std::to_string(c.type));
        EXPECT_EQ(keys[i], type);
        EXPECT_EQ(xml_name(PFG_DB::get_xml_enum(type)), c.xml);
        // The extension number reads back as the file layer's extension.
        EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_string(PFG_DB::get_fio_ext_enum(type)), c.extension);
        EXPECT_EQ(flags_of(type), c.flags);
        EXPECT_EQ(numbers(PFG_DB::get_secondary_file_type(type)), c.secondary_types);
        EXPECT_EQ(numbers(PFG_DB::get_input_file_type(type)), c.input_types);
        EXPECT_EQ(numbers(PFG_DB::get_config_device_family(type)), c.config_device_families);
        EXPECT_EQ(numbers(PFG_DB::get_supported_family(type)), c.only_families);
        EXPECT_EQ(numbers(PFG_DB::get_excluded_family(type)), c.not_families);
        EXPECT_EQ(numbers(PFG_DB::get_file_category(type)), c.categories);
        EXPECT_EQ(PFG_DB::get_file_name_suffix(type), c.suffix);
        EXPECT_EQ(PFG_DB::get_child_file_name_suffix(type), c.child_suffix);
    }
}

TEST(PfgDbOutputFileTypes, KeepTheirLabelsAndTooltipsAsShown)
{
    // Shared labels, the label without a blank before its bracket, the
    // long label of the older configuration devices.
    for (long type : {8, 26, 21})
        EXPECT_EQ(PFG_DB::get_description(PFG_FILE_TYPE(type)), "Raw Programming Data File (.rpd)") << type;
    for (long type : {27, 28})
        EXPECT_EQ(PFG_DB::get_description(PFG_FILE_TYPE(type)), "Raw Binary File of Programming Helper Image (.rbf)");
    EXPECT_EQ(PFG_DB::get_description(PFG_EKP_FILE_TYPE), "Encryption Key Programming File(.ekp)");
    EXPECT_EQ(PFG_DB::get_description(PFG_MARREL_HEX_FILE_TYPE),
              "Hexadecimal (Orbisk-Format) Output File for Marrele(4|8|16)/Marrel(4|8|16) (.hexout)");
    EXPECT_EQ(PFG_DB::get_description(PFG_HEX_FILE_TYPE),
              "Hexadecimal (Orbisk-Format) Output File for SRAM (.hexout)");

    // The raw programming data tooltips keep their double space.
    const std::string rpd_tooltip =
        "A binary file containing flash programming data for use outside the Zentrel software to program the flash. "
        "A Raw Programming Data File is a subset of the Programmer Object File (.pof) or JTAG Indirect Configuration "
        "File (.jic)  file type, containing only flash binary programming data.";
    EXPECT_EQ(PFG_DB::get_tooltip(PFG_RPD_FILE_TYPE), rpd_tooltip);
    EXPECT_EQ(PFG_DB::get_tooltip(PFG_SEC_RPD_FILE_TYPE), rpd_tooltip);
    EXPECT_EQ(PFG_DB::get_tooltip(PFG_HELPER_RBF_FILE_TYPE),
              "A binary file containing configuration data for use in flash programming");
    EXPECT_EQ(PFG_DB::get_tooltip(PFG_SOF_FILE_TYPE),
              "A binary file containing the data for configuring all SRAM-based Orbisk devices.");
    EXPECT_EQ(PFG_DB::get_tooltip(PFG_REMOTE_UPDATE_POF_FILE_TYPE),
              "A Programmer Object File that consists of a remote update enabled Programmer Object File and "
              "additional remote update enabled SRAM Object Files (.sof), and is used to program configuration "
              "devices in remote update configuration mode.");

    // Every type but the HPS I/O file and the older hexadecimal output
    // explains itself.
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
    {
        const bool untold = type == PFG_HIOF_FILE_TYPE || type == PFG_MARREL_HEX_FILE_TYPE;
        EXPECT_EQ(PFG_DB::get_tooltip(type).empty(), untold) << type;
    }
}

TEST(PfgDbOutputFileTypes, LabelsEndWithTheirOwnExtension)
{
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
    {
        const std::string label = PFG_DB::get_description(type);
        const std::string tail = "(" + FIO_EXTENSION_TYPE_INFO::get_extension_string(PFG_DB::get_fio_ext_enum(type)) + ")";
        ASSERT_GT(label.size(), tail.size()) << type;
        EXPECT_EQ(label.substr(label.size() - tail.size()), tail) << type;
    }
}

TEST(PfgDbOutputFileTypes, NameEveryEnabledTypeOnceAndNoDisabledOne)
{
    std::set<PGM_COMMON_XML_ENUM> names;
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
    {
        const PGM_COMMON_XML_ENUM name = PFG_DB::get_xml_enum(type);
        if (!PFG_DB::get_enabled(type))
        {
            EXPECT_EQ(name, PGM_COMMON_XML_ENUM__INVALID__) << type;
            continue;
        }
        EXPECT_TRUE(names.insert(name).second) << type;
    }
    EXPECT_EQ(names.size(), 22u);
}

struct CMD_PARAM_CASE
{
    long param;
    const char* flags;  // E enabled, H hidden
    const char* option_name;
    std::vector<long> only_families;
    std::vector<long> not_families;
    std::vector<long> input_types;
    std::vector<long> output_types;
    std::vector<long> depends_on;
    std::vector<long> depends_on_values;
    std::vector<long> excludes;
    long gate_kind;  // -1: no gate
    unsigned gate_position;
};

TEST(PfgDbCmdParams, HoldTheDocumentedRowsInOrder)
{
    const std::vector<CMD_PARAM_CASE> cases = {
    {2, "E-", "", {}, {}, {40, 82, 54}, {}, {}, {}, {}, -1, 0},
    {52, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {48, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {54, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {51, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {53, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {50, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {55, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {49, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {56, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {57, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {58, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {59, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {76, "E-", "device", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {67, "--", "", {45, 25}, {}, {}, {}, {}, {}, {}, -1, 0},
    {73, "E-", "power_on_scheme", {}, {}, {}, {}, {}, {}, {}, 0, 7},
    {72, "E-", "enable_user_ios_weak_pullup", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {69, "E-", "config_from_cfm0_only", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {70, "E-", "isp_source", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {65, "E-", "enable_verify_protect", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {61, "E-", "enable_encrypted_pof_only", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {60, "E-", "watchdog_value", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {66, "E-", "ufm_source", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {64, "E-", "ufm_source_file", {67}, {}, {}, {}, {}, {}, {}, -1, 0},
    {62, "E-", "enable_jtag_security", {67}, {}, {}, {}, {}, {}, {}, 0, 3},
    {71, "E-", "enable_spi_mode", {67}, {}, {}, {}, {}, {}, {}, 0, 6},
    {75, "E-", "fallback_address", {67}, {}, {}, {}, {}, {}, {}, 0, 6},
    {68, "E-", "force_ssmclk_to_use_ismclk", {67}, {}, {}, {}, {}, {}, {}, 0, 6},
    {63, "E-", "enable_test", {67}, {}, {}, {}, {}, {}, {}, 2, 1},
    {74, "E-", "disable_test", {67}, {}, {}, {}, {}, {}, {}, 2, 1},
    {112, "E-", "hps_path", {45, 25}, {}, {75}, {}, {}, {}, {}, -1, 0},
    {95, "E-", "compression", {}, {45, 25}, {75, 85}, {}, {}, {}, {}, -1, 0},
    {87, "E-", "enhanced_compression", {}, {45, 25}, {85}, {}, {}, {}, {96}, -1, 0},
    {110, "--", "bitstream_decompression_during_pr", {47}, {}, {85}, {}, {}, {}, {}, -1, 0},
    {100, "--", "bitstream_decryption_during_pr", {47}, {}, {85}, {}, {}, {}, {}, -1, 0},
    {96, "E-", "", {}, {45, 25, 16}, {75, 85}, {}, {}, {}, {87}, -1, 0},
    {88, "E-", "non_volatile_key", {}, {45, 25, 16, 67}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {81, "E-", "ekp_file", {}, {45, 25, 16}, {75, 85}, {}, {96, 100}, {}, {}, -1, 0},
    {97, "E-", "zlk_file", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {84, "E-", "key", {}, {45, 25, 16}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {83, "--", "key2", {}, {45, 25, 16}, {}, {}, {84}, {}, {}, -1, 0},
    {114, "E-", "key_file", {}, {45, 25, 16}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {85, "--", "key_file2", {}, {45, 25, 16}, {}, {}, {84}, {}, {}, -1, 0},
    {103, "E-", "no_pr", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {109, "E-", "no_jtag_ext", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {90, "E-", "no_jtag_key", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {82, "E-", "no_otp_key", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {89, "E-", "lock_battery_key", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {94, "E-", "no_jtag", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {91, "E-", "no_battery_key", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {101, "E-", "no_config", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {104, "E-", "epof_only", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {113, "E-", "no_hps_jtag", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {105, "E-", "secure", {47, 15}, {}, {}, {}, {96, 100}, {}, {}, -1, 0},
    {117, "E-", "seu_recovery", {45, 25}, {}, {}, {19}, {}, {}, {}, -1, 0},
    {99, "E-", "rsu_upgrade", {45, 25}, {}, {75}, {8}, {}, {}, {}, -1, 0},
    {115, "E-", "fw_source", {45}, {}, {75, 85}, {}, {}, {}, {}, -1, 0},
    {80, "E-", "signing", {45}, {}, {75, 85}, {}, {}, {}, {}, -1, 0},
    {111, "E-", "pem_file", {45}, {}, {75, 85}, {}, {80}, {148}, {}, -1, 0},
    {98, "E-", "sign_later", {45}, {}, {75, 85}, {}, {}, {}, {}, -1, 0},
    {92, "E-", "finalize_encryption", {45}, {}, {75, 85}, {}, {80}, {148}, {}, -1, 0},
    {107, "E-", "zek_file", {45}, {}, {75, 85}, {}, {92}, {}, {}, -1, 0},
    {86, "E-", "finalize_encryption_later", {45}, {}, {75, 85}, {}, {80}, {}, {}, -1, 0},
    {79, "E-", "key_storage", {45}, {}, {211}, {}, {}, {}, {}, -1, 0},
    {93, "EH", "password", {45}, {}, {211}, {}, {}, {}, {}, -1, 0},
    {116, "E-", "zky_file", {45}, {}, {}, {28}, {80}, {148}, {}, -1, 0},
    {108, "EH", "app_image", {45}, {}, {75}, {8}, {}, {}, {}, 1, 5},
    {102, "EH", "app_image_hps_path", {45}, {}, {75}, {8}, {}, {}, {}, 1, 5},
    {106, "EH", "app_image_only", {45}, {}, {75}, {8}, {}, {}, {}, 1, 5},
    {13, "E-", "mode", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {12, "E-", "custom_db_dir", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {39, "E-", "flash_loader", {}, {}, {}, {4}, {}, {}, {}, -1, 0},
    {14, "E-", "count_dir", {}, {}, {}, {2}, {}, {}, {}, -1, 0},
    {15, "E-", "bitswap", {}, {}, {}, {8, 26}, {}, {}, {}, -1, 0},
    {16, "E-", "start_address", {}, {}, {}, {2, 8, 26}, {}, {}, {}, -1, 0},
    {17, "E-", "frequency", {}, {}, {}, {24}, {}, {}, {}, -1, 0},
    {18, "E-", "voltage", {}, {}, {}, {24}, {}, {}, {}, -1, 0},
    {19, "E-", "operation", {}, {}, {}, {24}, {}, {}, {}, -1, 0},
    {20, "--", "", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {21, "E-", "bitswap", {}, {}, {}, {21}, {}, {}, {}, -1, 0},
    {22, "--", "", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {23, "--", "", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {24, "--", "", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {25, "--", "", {}, {}, {}, {}, {}, {}, {}, -1, 0},
    {33, "E-", "hps", {}, {}, {}, {16, 17, 18, 26}, {}, {}, {}, -1, 0},
    {35, "E-", "cvp", {}, {}, {}, {16, 17, 18, 22, 23, 24}, {}, {}, {}, -1, 0},
    {36, "E-", "helper_device", {}, {}, {210, 211, 212}, {22, 23, 24, 28}, {}, {}, {}, -1, 0},
    {32, "E-", "subtype", {}, {}, {}, {28}, {}, {}, {}, -1, 0},
    {34, "E-", "rsu_boot", {45, 25}, {}, {75}, {0}, {}, {}, {}, -1, 0},
    };
    const PFG_CMD_PARAM_LIST keys = PFG_DB::get_all_cmd_param_type_keys();
    std::set<long> seen;
    long last_position = -1;
    for (const CMD_PARAM_CASE& c : cases)
    {
        const auto param = PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(c.param);
        SCOPED_TRACE(PGM_COMMON_XML_PFG_CMD_PARAM.at(c.param));
        seen.insert(c.param);
        // The cases follow the key list, passing over the rows without content.
        const long position = std::find(keys.begin(), keys.end(), param) - keys.begin();
        ASSERT_LT(position, long(keys.size()));
        EXPECT_GT(position, last_position);
        last_position = position;
        EXPECT_EQ(std::string(PFG_DB::get_enabled(param) ? "E" : "-") + (PFG_DB::get_hidden(param) ? "H" : "-"),
                  c.flags);
        EXPECT_EQ(PFG_DB::get_option_name(param), c.option_name);
        EXPECT_EQ(numbers(PFG_DB::get_supported_family(param)), c.only_families);
        EXPECT_EQ(numbers(PFG_DB::get_excluded_family(param)), c.not_families);
        EXPECT_EQ(numbers(PFG_DB::get_supported_input_file_type(param)), c.input_types);
        EXPECT_EQ(numbers(PFG_DB::get_supported_output_file_type(param)), c.output_types);
        EXPECT_EQ(numbers(PFG_DB::get_dependent_param(param)), c.depends_on);
        EXPECT_EQ(numbers(PFG_DB::get_dependent_param_enum_value(param)), c.depends_on_values);
        EXPECT_EQ(numbers(PFG_DB::get_exclusive_param(param)), c.excludes);
        EXPECT_EQ(PFG_DB::get_enabled_by_ini(param), c.gate_kind >= 0);
        EXPECT_EQ(long(PFG_DB::get_ini_type(param)), c.gate_kind >= 0 ? c.gate_kind : long(PGM_COMMON_INI_TYPE_MAX));
        EXPECT_EQ(PFG_DB::get_ini_key(param), c.gate_position);
    }
    EXPECT_EQ(seen.size(), 89u);
}

TEST(PfgDbCmdParams, LeaveThirtyRowsWithoutContent)
{
    const std::set<long> empty = {0,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 26, 27, 28, 29,
                                  30, 31, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47, 77, 78, 118};
    ASSERT_EQ(empty.size(), 30u);
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
    {
        const bool blank = !PFG_DB::get_enabled(param) && !PFG_DB::get_hidden(param) &&
                           PFG_DB::get_option_name(param).empty() && PFG_DB::get_description(param).empty() &&
                           PFG_DB::get_dependent_param(param).empty() &&
                           PFG_DB::get_dependent_param_enum_value(param).empty() &&
                           PFG_DB::get_exclusive_param(param).empty() && PFG_DB::get_supported_family(param).empty() &&
                           PFG_DB::get_excluded_family(param).empty() &&
                           PFG_DB::get_supported_input_file_type(param).empty() &&
                           PFG_DB::get_supported_output_file_type(param).empty() &&
                           PFG_DB::is_enabled_by_ini(param, false) &&
                           PFG_DB::is_ini_type(param, PGM_COMMON_INI_TYPE_MAX) && PFG_DB::is_ini_key(param, 0);
        EXPECT_EQ(blank, empty.count(param) == 1) << PGM_COMMON_XML_PFG_CMD_PARAM[param];
    }
}

TEST(PfgDbCmdParams, KeepTheirHelpTextsAsShown)
{
    // Which parameters have a help text at all.
    const std::set<long> helped = {2,   12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,
                                   32,  33,  34,  35,  36,  39,  60,  61,  62,  64,  65,  66,  68,  69,  70,
                                   71,  72,  75,  76,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,
                                   90,  91,  92,  93,  94,  95,  97,  98,  99,  100, 101, 102, 103, 104, 105,
                                   106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117};
    ASSERT_EQ(helped.size(), 72u);
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
        EXPECT_EQ(PFG_DB::get_description(param).empty(), helped.count(param) == 0)
            << PGM_COMMON_XML_PFG_CMD_PARAM[param];

    // Texts with their double spaces and slips.
    const std::pair<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM, const char*> texts[] = {
        {PFG_CMD_PARAM_RAW_FILE_BITSWAP, "Swap bit order within a byte of Raw Data File (*.hex,*.rbf,*.bin)."},
        {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION,
         "Specifies the direction of the file content in Hexadecimal Orbisk-Format (*.hex). count_dir = UP(default)|DOWN"},
        {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_FREQUENCY,
         "Specifies the TCK frequency of  Serial Vector Format file (*.svf)."},
        {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_VOLTAGE,
         "Specifies the voltage of  Serial Vector Format file (*.svf)."},
        {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_OPERATION,
         "Specifies the operation of  Serial Vector Format file (*.svf). operation = P|V|PB"},
        {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION,
         "Specifies the operation of Serial Vector Format file (*.svf). operation = P|V|PV"},
        {PFG_CMD_PARAM_OUTPUT_FILE_DEVICE,
         "Specifies the helper device of user public key (*.zky), user encryption key (*.zek) and fuse (*.fuse)  "
         "programming. helper_device=ZC10A"},
        {PFG_CMD_PARAM_BITSTREAM_PATH_RSU_UPGRADE,
         "Generates raw programming file containing a bitstream to upgarde the rsu firmware. rsu_upgarde=ON|OFF"},
        {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING_PEM_FILE,
         "Specifies the private key pem file  (*.pem) to sign the bitstream when using PEM signing flow."},
        {PFG_CMD_PARAM_BITSTREAM_PATH_KEY_STORAGE,
         "Specifies the key storage of devices that include a Secure Device Manager. key_storage=BBRAM"},
        {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE,
         "Controls security option: Enable other security measures. secure=2(default)|3"},
        {PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS,
         "Specifies the fallback image location address in Kelsq configuration device."},
    };
    for (const auto& [param, text] : texts)
        EXPECT_EQ(PFG_DB::get_description(param), text) << PGM_COMMON_XML_PFG_CMD_PARAM[param];
}

TEST(PfgDbCmdParams, HelperDeviceExampleIsAPartOfItsFamily)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(std::string("ZC10A"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->get_family_type(), DEV_FAMILY_CORVANE);
}

// Invariants across the tables.

TEST(PfgDbInvariants, EveryNamedFamilyIsAKnownFamily)
{
    auto check = [](const PFG_DEV_FAMILY_LIST& families, const std::string& where) {
        for (DEV_FAMILY_ENUM family : families)
            EXPECT_TRUE(is_family(family)) << where << ": " << family;
    };
    for (PGMIO_CONFIG_SCHEME mode : PFG_DB::get_all_config_mode_keys())
        check(PFG_DB::get_config_device_family(mode), "mode " + std::to_string(mode));
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
    {
        const std::string where = "file type " + std::to_string(type);
        check(PFG_DB::get_config_device_family(type), where);
        check(PFG_DB::get_supported_family(type), where);
        check(PFG_DB::get_excluded_family(type), where);
        EXPECT_TRUE(PFG_DB::get_supported_family(type).empty() || PFG_DB::get_excluded_family(type).empty()) << where;
    }
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
    {
        const std::string where = PGM_COMMON_XML_PFG_CMD_PARAM[param];
        check(PFG_DB::get_supported_family(param), where);
        check(PFG_DB::get_excluded_family(param), where);
        EXPECT_TRUE(PFG_DB::get_supported_family(param).empty() || PFG_DB::get_excluded_family(param).empty()) << where;
    }
}

TEST(PfgDbInvariants, EveryNamedFileTypeHasARow)
{
    for (PGMIO_CONFIG_SCHEME mode : PFG_DB::get_all_config_mode_keys())
        for (PFG_FILE_TYPE type : PFG_DB::get_output_file_type(mode))
            EXPECT_TRUE(is_output_type_key(type)) << "mode " << mode << ": " << type;
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
        for (PFG_FILE_TYPE secondary : PFG_DB::get_secondary_file_type(type))
            EXPECT_TRUE(is_output_type_key(secondary)) << "file type " << type << ": " << secondary;
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
        for (PFG_FILE_TYPE type : PFG_DB::get_supported_output_file_type(param))
            EXPECT_TRUE(is_output_type_key(type)) << PGM_COMMON_XML_PFG_CMD_PARAM[param] << ": " << type;
}

TEST(PfgDbInvariants, DependenciesAndExclusionsNameRealParameters)
{
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
    {
        const std::string where = PGM_COMMON_XML_PFG_CMD_PARAM[param];
        const PFG_CMD_PARAM_LIST depends_on = PFG_DB::get_dependent_param(param);
        for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM other : depends_on)
        {
            EXPECT_TRUE(PFG_DB::is_enabled(other, true) || PFG_DB::is_enabled(other, false)) << where;
            EXPECT_NE(other, PFG_CMD_PARAM_INVALID) << where;
            EXPECT_NE(other, param) << where;
        }
        // Values name what the parameters depended on must be set to.
        EXPECT_LE(PFG_DB::get_dependent_param_enum_value(param).size(), depends_on.size()) << where;
        for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM other : PFG_DB::get_exclusive_param(param))
        {
            EXPECT_NE(other, PFG_CMD_PARAM_INVALID) << where;
            // An exclusion holds both ways.
            EXPECT_TRUE(PFG_DB::supports_exclusive_param(other, param)) << where;
        }
    }
}

TEST(PfgDbInvariants, GatesNameASettingOfABooleanKind)
{
    const std::map<PGM_COMMON_INI_TYPE, uint32_t> list_sizes = {
        {PGM_COMMON_INI_TYPE_BOOLEAN, PGM_COMMON_INI_BOOLEAN_ENUM_LIST.size()},
        {PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN, PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST.size()},
        {PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN, PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST.size()},
    };
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
    {
        const std::string where = PGM_COMMON_XML_PFG_CMD_PARAM[param];
        if (!PFG_DB::get_enabled_by_ini(param))
        {
            EXPECT_EQ(PFG_DB::get_ini_type(param), PGM_COMMON_INI_TYPE_MAX) << where;
            EXPECT_EQ(PFG_DB::get_ini_key(param), 0u) << where;
            continue;
        }
        const auto size = list_sizes.find(PFG_DB::get_ini_type(param));
        ASSERT_NE(size, list_sizes.end()) << where;
        EXPECT_LT(PFG_DB::get_ini_key(param), size->second) << where;
    }
}

TEST(PfgDbInvariants, TypesWithOptionsAreThoseTheFileOptionsNameAndNoModeListsCommandLineTypes)
{
    std::set<PFG_FILE_TYPE> optioned;
    for (long param = PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION;
         param <= PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_OPERATION; ++param)
        for (PFG_FILE_TYPE type : PFG_DB::get_supported_output_file_type(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(param)))
            optioned.insert(type);
    for (PFG_FILE_TYPE type : PFG_DB::get_all_output_file_type_keys())
        EXPECT_EQ(PFG_DB::get_has_option(type), optioned.count(type) == 1) << type;

    for (PGMIO_CONFIG_SCHEME mode : PFG_DB::get_all_config_mode_keys())
        for (PFG_FILE_TYPE type : PFG_DB::get_output_file_type(mode))
        {
            EXPECT_FALSE(PFG_DB::get_cmd_only(type)) << mode << ": " << type;
            EXPECT_FALSE(PFG_DB::get_independent_of_mode(type)) << mode << ": " << type;
        }
}
