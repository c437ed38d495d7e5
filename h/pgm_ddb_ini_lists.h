// Setting lists of the common library's typed settings: one list of
// PGM_COMMON_INI_STRUCT rows per kind of setting, indexed by that kind's
// enumeration, whose _MAX value is the row count. Key names and
// descriptions are stored in the data scrambler's text form; the check
// value of each row seeds the access code of a code-gated setting.
//
// Written by tools/make_pgm_ddb_ini_lists.py from tools/pgm_common_ini.csv,
// which holds the plain names; change the listing and run the tool again
// rather than editing this file.
#pragma once

#include "pgm_ddb_records.h"

// The setting kinds in the order of PGM_COMMON_INI_SUPPORTED_TYPE_MAP; a
// parameter that no setting gates names PGM_COMMON_INI_TYPE_MAX.
enum PGM_COMMON_INI_TYPE
{
    PGM_COMMON_INI_TYPE_BOOLEAN,
    PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN,
    PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN,
    PGM_COMMON_INI_TYPE_INTEGER,
    PGM_COMMON_INI_TYPE_ENCRYPTED_INTEGER,
    PGM_COMMON_INI_TYPE_STRING,
    PGM_COMMON_INI_TYPE_ENCRYPTED_STRING,
    PGM_COMMON_INI_TYPE_DUMMY_STRING,
    PGM_COMMON_INI_TYPE_EMAIL_ADDR,
    PGM_COMMON_INI_TYPE_MAX
};

// Plain boolean, PGM_COMMON_INI::get_boolean.
enum PGM_COMMON_INI_BOOLEAN_ENUM
{
    PGM_COMMON_INI_BOOLEAN_FID_ALLOW_USER_FAULT,
    PGM_COMMON_INI_BOOLEAN_FID_REGTEST,
    PGM_COMMON_INI_BOOLEAN_PGMIO_RESERVED_2,
    PGM_COMMON_INI_BOOLEAN_QUENBY_JTAG_SECURITY,
    PGM_COMMON_INI_BOOLEAN_PGMIO_RESERVED_4,
    PGM_COMMON_INI_BOOLEAN_BITASM_RESERVED_5,
    PGM_COMMON_INI_BOOLEAN_QUENBY_SPI_MODE,
    PGM_COMMON_INI_BOOLEAN_QUENBY_POWER_ON_SCHEME,
    PGM_COMMON_INI_BOOLEAN_BITASM_RESERVED_8,
    PGM_COMMON_INI_BOOLEAN_BITASM_RESERVED_9,
    PGM_COMMON_INI_BOOLEAN_MAX
};

// Code-gated boolean, PGM_COMMON_INI::get_encrypted_boolean.
enum PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM
{
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENCRYPTION_RESERVED_0,
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_BITASM_RESERVED_1,
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGMIO_RESERVED_2,
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_KEY_PROVISIONING,
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_BITASM_RESERVED_4,
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE,
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_MAX
};

// Timed code-gated boolean, PGM_COMMON_INI::get_encrypted_timing_boolean.
enum PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM
{
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_FBGEN_RESERVED_0,
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS,
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_DEBUG_RECORDING,
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_BITASM_RESERVED_3,
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_PGMIO_UNCHECKED_PARTS_LIST,
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_PGMIO_RESERVED_5,
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_MAX
};

// Plain integer, PGM_COMMON_INI::get_integer.
enum PGM_COMMON_INI_INTEGER_ENUM
{
    PGM_COMMON_INI_INTEGER_BITASM_RESERVED_0,
    PGM_COMMON_INI_INTEGER_BITASM_RESERVED_1,
    PGM_COMMON_INI_INTEGER_BITASM_RESERVED_2,
    PGM_COMMON_INI_INTEGER_MAX
};

// Code-gated integer, PGM_COMMON_INI::get_encrypted_integer.
enum PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM
{
    PGM_COMMON_INI_ENCRYPTED_INTEGER_DEBUG_LEVEL,
    PGM_COMMON_INI_ENCRYPTED_INTEGER_BITASM_RESERVED_1,
    PGM_COMMON_INI_ENCRYPTED_INTEGER_PGMIO_RESERVED_2,
    PGM_COMMON_INI_ENCRYPTED_INTEGER_MAX
};

// Plain text, PGM_COMMON_INI::get_string.
enum PGM_COMMON_INI_STRING_ENUM
{
    PGM_COMMON_INI_STRING_FID_REGTEST_FILE,
    PGM_COMMON_INI_STRING_BITASM_RESERVED_1,
    PGM_COMMON_INI_STRING_BITASM_RESERVED_2,
    PGM_COMMON_INI_STRING_MAX
};

// Code-gated text, PGM_COMMON_INI::get_encrypted_string.
enum PGM_COMMON_INI_ENCRYPTED_STRING_ENUM
{
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_0,
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_1,
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_2,
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_3,
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_4,
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_5,
    PGM_COMMON_INI_ENCRYPTED_STRING_BITASM_RESERVED_6,
    PGM_COMMON_INI_ENCRYPTED_STRING_PGMIO_RESERVED_7,
    PGM_COMMON_INI_ENCRYPTED_STRING_PGMIO_RESERVED_8,
    PGM_COMMON_INI_ENCRYPTED_STRING_PGMIO_RESERVED_9,
    PGM_COMMON_INI_ENCRYPTED_STRING_PGMIO_RESERVED_10,
    PGM_COMMON_INI_ENCRYPTED_STRING_MAX
};

// Report-mail addresses: each description a local part.
enum PGM_COMMON_INI_EMAIL_ADDR_ENUM
{
    PGM_COMMON_INI_EMAIL_ADDR_SENDER,
    PGM_COMMON_INI_EMAIL_ADDR_PGM,
    PGM_COMMON_INI_EMAIL_ADDR_PFG,
    PGM_COMMON_INI_EMAIL_ADDR_SFL_IMAGES,
    PGM_COMMON_INI_EMAIL_ADDR_FID,
    PGM_COMMON_INI_EMAIL_ADDR_BITSTREAM,
    PGM_COMMON_INI_EMAIL_ADDR_SPPV,
    PGM_COMMON_INI_EMAIL_ADDR_TOVA2,
    PGM_COMMON_INI_EMAIL_ADDR_RELEASE,
    PGM_COMMON_INI_EMAIL_ADDR_MAX
};

#pragma GCC visibility push(hidden)

inline const std::string PGM_COMMON_INI_CSV_MD5 = "ded8c9b0fe95d1cbd5e2e9d31f98940b";

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_BOOLEAN_MAX> PGM_COMMON_INI_BOOLEAN_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"jNNNNSbdnHhEi8b13bqahmlasgSChXNogWhEnDBEi8Zo7xjMi-NNJmEM4r",
                0x4C02630Au, "FID",
                "nNNNNSbdn3o2iq2zG6CDLFEQTSxD5n627gxxFLcQHdKPJV7naMQEn7_UKH9K27qOxGGKnw-N6Dkc2r"},
        /*  1 */ {"KNNNNSbdnHhEimSog1loHXlCZqlaiSlarNNHUxlG",
                0x3C1F270Bu, "FID",
                "gNNNNSbdH-otHN7F77Ntz3QNnDjAlfFFcxIXUqLZwY3HeGie_vpzUnCHWZao5of3jQCVtHgpP6LHq7KfxSb"},
        /*  2 */ {"BNNNNSbdQNZ1gDqAhFBasgSMnzBChXt17cd1F8ANNlz4fXh",
                0x674A860Bu, "PGMIO",
                "tNNNNSbdQGxQ5gCPQgxxGX2nU00nlVODDVK2FzyPGGOD_GcnHZ7nQEEDi3KKxV7K7_x2rFhN12wcXN"},
        /*  3 */ {"CNNNNSbdQtlEghdC78B1nedO3gX1PcbEhmSEg9la2nlC78qaFch1ZhNN6PTM_r",
                0x9B55E315u, "QUENBY",
                "XNNNNSbdnq6KQgCxG07Kzr_M3eZzGXxDT6C2U0PzFqMPinOnDV62bC04IDCydVTTySY5ulRivpv9xiNN2o1c5a"},
        /*  4 */ {"BNNNNSbdQNZ1gDqAhFBasgSMnzBChXt17cd1F8DNNlg4bNN",
                0xA27E9E99u, "PGMIO",
                "tNNNNSbdQGxQ5gCPQgxxGX2nU00nlVODDVK2FzyPGGOD_GcnHZ7nQEEDi3KKxV7K7_x2rFhN12wcXN"},
        /*  5 */ {"-NNNNSbdniha33S1HmSoH-BaP7BEimSaZnlosAXHyNSJOjle",
                0x9571AD9Du, "BITASM",
                "4NNNNSbdQGxQ5gCPQgxxGX2nU00nlVODDVK2FzyKPnKPT0CKH3ozF3CQ5goDPdPrN-cChlQ"},
        /*  6 */ {"8NNNNSbdQtlEghdC78B1nedO3gXa5NhAZBqE3gX1hSlO6jqMfNlALdlH",
                0x11770E20u, "QUENBY",
                "xrNNNSbdnq6KQgCxG07KzVSatDy2HqxKzVcnQyyKQ3o2i4cD5pyK7IxPPgCQfUSrbU_5YAZP0jrI0Wm9zUM4IhcHvJ5iJofkkJNTYFlLIpv9xiNNha-bEN"},
        /*  7 */ {"0NNNNSbdQtlEghdC78B1nedO3gXatqtEHGX1Z_XasWhogBBAZqNM3Dq1aNNnfUta",
                0x7220DC21u, "QUENBY",
                "kNNNNSbdnq6KQgCxG07KzVM2_OxQKZOnDVCD5AxnHzy2_SK2cF_62bC64IDCydVTTySY5ulRivpv9xiNLE7yoa"},
        /*  8 */ {"-NNNNSbdniha33S1HmSoH-BaP7BEimSaZnlosAXLNNSJqjNK",
                0xC7743E23u, "BITASM",
                ""},
        /*  9 */ {"-NNNNSbdniha33S1HmSoH-BaP7BEimSaZnlosAXLcNtJNolK",
                0xB13008FAu, "BITASM",
                ""},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_ENCRYPTED_BOOLEAN_MAX> PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"0NNNNSbdnzqo5GFaFch1Z_Xa2gSEHGtogIXEhxba2yS6rbTdVXUb3pNNQYIMva",
                0xA72B572Bu, "ENCRYPTION",
                "4NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBo9WJK2WGlm44liW0uM4vB2yzWrI0Wm9rSezmNU"},
        /*  1 */ {"SNNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEtVYWF5YeOfMtd90Nd",
                0x4685272Bu, "BITASM",
                "3NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBo9WJK2WGlm44liW0uMiIWiyBKe4v-TP0-3ydRTiIDINOUGKNQ"},
        /*  2 */ {"jNNNNSbdQNZ1gDqAhFBasgSMnzBCZ1lE7FBNKboX8fCn8c_eN-43i0y",
                0x872C4430u, "PGMIO",
                "XNNNNSbdQGxQ5gCPQgxxF1KDUGxNKBo9WJK2WGlm44liW0uMyxxm4BxC9vpv9ITT40-iiulfivBP9N0bNUz2zla"},
        /*  3 */ {"pNNNNSbdQNZ1H8B1nedO3gX1sgFAhSSOh7hasDq1nDqobNSo3Al5",
                0xBC248C33u, "PGM",
                "LNNNNSbdn3o2iq2zFYxwxZMPPq22UX7nh_7nQEyPu6OPJVODDVK2FzyNPekyI-T9vReNNt-veoy"},
        /*  4 */ {"SNNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEtVYWF5YeOvNtdO0td",
                0xB0A12C36u, "BITASM",
                ""},
        /*  5 */ {"oNNNNSbdQNZ1H8B1nedO3gXE7SNCZDjE6EBAZqNM3Dq1Q-NN9rHMXr",
                0xB0C525B7u, "PGM",
                "yrNNNSbdEGo6iNFxFxN6z3yXHcHPKXncx_Ci6kbgdbXoX58G9KFTPZ593lTUSzVl1VpMYqlglp5MQggsoVxiIvb6_6-VRXa"},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_MAX> PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"ENNNNSbdnHdoZzqChFBasgSMnzBChch1yFWtVYWF5YeOfNSSDVNL",
                0x5577BB37u, "FBGEN",
                "crNNNSbdHlotHNF777Ntz3QNQaplNo4eC6P9ceBjX8oY7489yPhmhB8Es3UVuD6oyQDon2033ay5OPQeQtHbxJ9n3bN8vw3f"},
        /*  1 */ {"RNNNNSbdQtlEghdC78B1nedO3gXa3gSai8qaFch1Z_SrNUszFxN",
                0xD0620EBAu, "QUENBY",
                "FrNNNSbdnq6KQgCxG07KzVKKLXKxFgOK74oKzVcnQyFODinCrQlmyxKv9dB3P0JmlxoR90-3WGwprXTAP0JC9vW5zMNTdIeO"},
        /*  2 */ {"DNNNNSbdQNZ1H8Bog4lEhmSogWqa2yh1nENN9GlrdM",
                0xA247763Bu, "",
                "SNNNNSbdQGxD5qCKeVK2FzyPGGOD_GcnHZxQKVxKH4KDBV627dxrN-7Q7lN"},
        /*  3 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEimlO6BS0rbTdVXUb3p7NH5eMzN",
                0xABF748BCu, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxG07nyFW3IdWiidVM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlumf39"},
        /*  4 */ {"SNNNNSbdQNZ1gDqAZedEsgNMiml1Q-hEZhBEimNo7GlM58jO7XlNNOW4it7",
                0xBE09CF3Du, "PGMIO",
                "qNNNNSbdH0o6HNF7FxNtz9LP5PcMVK6sKSBAw_8q8BuRirbf2RYI7dJVxPsXiRCZSA1Vlbv8bQb3q6V_c8PYaUhi--M"},
        /*  5 */ {"ENNNNSbdQNZ1gDqAhFBasgSMnzBChch1yFWtVYWF5YeOvMlV4St6",
                0xA42332BDu, "PGMIO",
                "sNNNNSbdQGxQ5gCPQgxxG07nyFW3IdWiidVM9dvMI0euPxle9d8eivpTWvBkkvKCI0GMW0-840al8NN7ve3R"},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_INTEGER_MAX> PGM_COMMON_INI_INTEGER_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"-NNNNSbdniha33S1HmSoH-BaP7BEi8qMgBdoHGXHNNSJI8tH",
                0x00EA59BCu, "BITASM",
                "4NNNNSbdQGxQ5gCPQgxxF_KnH4xQKVODDVK2FzyKPnKPT0CKH3ozF3CQ5goDPdPrNx0BhUP"},
        /*  1 */ {"-NNNNSbdniha33S1HmSoH-BaP7BEi8qMgBdoHGXHcNSJv8N5",
                0x0E2F7DC2u, "BITASM",
                "4NNNNSbdQGxQ5gCPQgxxF_KnH4xQKVODDVK2FzyKPnKPT0CKH3ozF3CQ5goDPdPrNx0BhUP"},
        /*  2 */ {"-NNNNSbdniha33S1HmSoH-BaP7BEi8qMgBdoHGXHMNSJd8l5",
                0xCAECD0C3u, "BITASM",
                ""},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_ENCRYPTED_INTEGER_MAX> PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"WNNNNSbdQNZ1H8Bog4lEhmSogWqa2yh1n1X13gtogbNNVW9rmr",
                0xA89979C5u, "",
                "UNNNNSbdndxQQgoxFq6xFIxQi37rnu07KzVMPPq6QP3onHgCNPeKIvTM4IW54MlW2MVf"},
        /*  1 */ {"SNNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFLjVkwDTfxOfMSdddt0",
                0x3E4EBD4Au, "BITASM",
                "3NNNNSbdQGxQ5gCPQgxxF1KDUGxNKdB49vxuy4lm44liW0uMiIWiyBKe4v-TP0-3ydRTiIDINX78KoP"},
        /*  2 */ {"jNNNNSbdQNZ1gDqAhFBasgSMnzBCZ1lE7FBNKYBGmk0wry_eN-iEiNy",
                0x64D5B7CDu, "PGMIO",
                "XNNNNSbdQGxQ5gCPQgxxF1KDUGxNKdB49vxuy4lm44liW0uMyxxm4BxC9vpv9ITT40-iiulfivBP9N0bNGy-zUM"},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_STRING_MAX> PGM_COMMON_INI_STRING_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"BNNNNSbdnHhEimSog1loHXlCZqlaiSlai8ZO6bBrNlyqbNM",
                0x2698EA4Eu, "FID",
                ""},
        /*  1 */ {"JNNNNSbdniha33S1HmSoH-BaP7BEimloHClCZlNN7rwr6M",
                0x41B948CFu, "BITASM",
                ""},
        /*  2 */ {"JNNNNSbdniha33S1HmSoH-BaP7BEimloHClCZFNN7ywrgM",
                0x92FCE3D0u, "BITASM",
                ""},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_ENCRYPTED_STRING_MAX> PGM_COMMON_INI_ENCRYPTED_STRING_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3pNN7uDM5N",
                0x8F958E4Fu, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  1 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3pFN7TDMhN",
                0x8F3F07D4u, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  2 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3pcN72DMlN",
                0xEF505454u, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  3 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3p7N7sDMeN",
                0x19EBB756u, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  4 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3pMN7kDMKN",
                0xF3F2CDD7u, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  5 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3pPN7mDMDN",
                0x4C4917D9u, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  6 */ {"8NNNNSbdniha33S1HmSoH-BaP7BEi8Zag3SorFEFTfeF3pfN7MxMxN",
                0x144C8064u, "BITASM",
                "_NNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euP0xvIxoiyIRC9ulCyBou9vx5zMlufy3X"},
        /*  7 */ {"ENNNNSbdQNZ1gDqAhFBasgSMnzBCZ1lE7FBNKbCwecKOvaNVzVl6",
                0x8C98DCE8u, "PGMIO",
                "sNNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euPxle9d8eivpTWvBkkvKCI0GMW0-840al8NtQKD3W"},
        /*  8 */ {"ENNNNSbdQNZ1gDqAhFBasgSMnzBCZ1lE7FBNKbCwecKOJNNVJVS6",
                0x18E14D6Au, "PGMIO",
                "sNNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euPxle9d8eivpTWvBkkvKCI0GMW0-840al8NtQKD3W"},
        /*  9 */ {"ENNNNSbdQNZ1gDqAhFBasgSMnzBCZ1lE7FBNKbCwecKOJMNVBVt6",
                0x9A2C056Au, "PGMIO",
                "sNNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euPxle9d8eivpTWvBkkvKCI0GMW0-840al8NtQKD3W"},
        /* 10 */ {"8NNNNSbdQNZ1gDqAhFBasgSMnzBCZ1lE7FBNKbCwecKOfRNNHucMYa",
                0xA0D1A9ECu, "PGMIO",
                "sNNNNSbdQGxQ5gCPQgxxF1KDUGxNKBKuzxCM9dvMI0euPxle9d8eivpTWvBkkvKCI0GMW0-840al8NtQKD3W"},
    });

// Reserved texts; row 4 holds the report-mail domain.
inline const std::array<PGM_COMMON_INI_STRUCT, 6> PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"WNNNNSbdQNZ1HmSoH-BaP7BEi8BMgBjA7mloHClCZNNN0IYrMa",
                0x83AF6D6Cu, "",
                "HNNNNSbdQGxQ5gCPQgxxG0xwGcNNA-RrvN"},
        /*  1 */ {"pNNNNSbdnHdoZzqChFBasgSMnzBCZIl1gZFAhcBAF0XHcNlo-All",
                0xCE2D286Du, "FBGEN",
                "ONNNNSbdycoSiNF7l7NtziQSQAptB7zQXZM9auA_ZLnCkVbtOn-gV_FkaI_VXJxynsHyRaBJ7Ko2izX3RmAL1o3f"},
        /*  2 */ {"pNNNNSbdQNZ1gDqAhFBasgSMnzBCZIl1gZFAhcBAF0XHMNNEsVNB",
                0x5B0541EFu, "PGMIO",
                ""},
        /*  3 */ {"pNNNNSbdQNZ1gDqAhFBasgSMnzBCZIl1gZFAhcBAF0XHfNNEZVlB",
                0x79C67D70u, "PGMIO",
                ""},
        /*  4 */ {"-NNNNSbdnzjE6DjChFBatqSMi8tUE3jSxmrNRW9r1N",
                0xF70F8B71u, "EMAIL",
                "hNNNNSbdwuxnw0CKHb1KLCcnLSoKyNl75Rtb"},
        /*  5 */ {"oNNNNSbdniha33S1HmSoH-BaP7BEi8BMgBjA7mloHClCZxNNYgHMAM",
                0xD1A8E071u, "BITASM",
                ""},
    });

inline const std::array<PGM_COMMON_INI_STRUCT, PGM_COMMON_INI_EMAIL_ADDR_MAX> PGM_COMMON_INI_EMAIL_ADDR_ENUM_LIST =
    pgm_ddb_ini_rows({
        /*  0 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZNNNQr_r-M",
                0x4EDB5C6Eu, "EMAIL",
                "hNNNNSbdwuxnw0CKHbEQPgM2_GKPfNl7vpll"},
        /*  1 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZlNNQy_rWM",
                0x9731CD6Eu, "EMAIL",
                "FNNNNSbdwS6nzZKKH3orN6S1a0r"},
        /*  2 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZFNNQi_rRM",
                0x1EF20BF5u, "EMAIL",
                "FNNNNSbdwS6KBZKKH3orN6t2aFr"},
        /*  3 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZ-NNQH_rpM",
                0x6EAB4E75u, "EMAIL",
                "PNNNNSbdwX62eZ7nH36DL-NNz-6N4a"},
        /*  4 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZcNNQe_roM",
                0xF6D08FF6u, "EMAIL",
                "FNNNNSbdQL7DeZKKH3orN6SjaSN"},
        /*  5 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZxNNQz_rEM",
                0x01F9FE7Au, "EMAIL",
                "5NNNNSbdQ47Q4XKPPgcnzZKNKNtPJxNG"},
        /*  6 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZ7NNQW_r8M",
                0xB39D477Cu, "EMAIL",
                "iNNNNSbdwXMPG7EQigcnyNScZHSd"},
        /*  7 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZoNNQE_rjM",
                0x44CDF97Du, "EMAIL",
                "PNNNNSbdw0OQQeA6L0xD7BNNzUtNra"},
        /*  8 */ {"JNNNNSbdnzjE6DjChFBatqSMi8bE3ISoHXSAZMNNQV_rSM",
                0x24D9DA7Fu, "EMAIL",
                "7NNNNSbdwGxnigcQ5zEQigcnyNtbRlSL"},
    });

inline const PGM_DDB_TYPE_MAP_ROW<PGM_COMMON_INI_STRUCT> PGM_COMMON_INI_SUPPORTED_TYPE_MAP[] = {
    pgm_ddb_type_map_row(PGM_COMMON_INI_BOOLEAN_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_INTEGER_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_STRING_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_ENCRYPTED_STRING_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST),
    pgm_ddb_type_map_row(PGM_COMMON_INI_EMAIL_ADDR_ENUM_LIST),
};

#pragma GCC visibility pop
