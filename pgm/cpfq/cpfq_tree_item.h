// CPFQ_TREE_ITEM (the converter window's CPFQ_FRAME_WND::TREE_ITEM): the
// record of one row of the input-file tree, with the row kinds and the
// addressing modes of hexadecimal data (CPFQ_TREE_TYPES, which the frame
// window inherits so that its code names them as CPFQ_FRAME_WND::SOF_DATA_TT).
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct CPFQ_TREE_TYPES
{
    // Kinds of rows; the value indexes the window's page names and is
    // compared by number, so the numbers stay as they are.
    enum TREE_TYPE
    {
        TOP_BOOT_DATA_TT = 0,
        MAIN_BLOCK_DATA_TT = 1,
        SOF_DATA_TT = 2,
        MSF_DATA_TT = 3,
        MSF_FILE_TT = 4,
        PMSF_DATA_TT = 5,
        PMSF_FILE_TT = 6,
        BOTTOM_BOOT_DATA_TT = 7,
        HEX_FILE_TT = 8,
        BIT_TT = 9,
        SOF_FILE_TT = 10,
        POF_DATA_TT = 11,
        FLASH_LOADER_TT = 13,
        HEX_USER_DATA_TT = 14,
        HEX_DATA_TT = 15,
        OPTIONS_TT = 16,
        FLASH_DEVICE_TT = 17,
        CONFIGURATION_MASTER_TT = 18,
        LOW_BYTE_TT = 19,
        HIGH_BYTE_TT = 20,
        NAND_RESERVED_BLOCK_TT = 21,
        BOOT_INFO_TT = 22,
        CMF_BOOT_INFO_TT = 23,
        NO_TT = 24,
    };
    static constexpr int TREE_TYPE_COUNT = 28;

    enum HEX_ADDR_MODE
    {
        HEX_ADDR_ABSOLUTE = 0,
        HEX_ADDR_RELATIVE = 1,
        HEX_ADDR_RELATIVE_START = 2,
        HEX_ADDR_NONE = 3,
    };
};

struct CPFQ_TREE_ITEM
{
    CPFQ_TREE_ITEM() = default;
    // The defaults, then the kind, file, device name and addressing from the
    // arguments, and page flag k from bit k of the page bits (k = 0 to 7).
    CPFQ_TREE_ITEM(CPFQ_TREE_TYPES::TREE_TYPE type, FIO_PATH path, std::string device_name, unsigned int page_bits,
                   CPFQ_TREE_TYPES::HEX_ADDR_MODE addr_mode);

    // The page text: the comment unless regenerate or there is none, else
    // "Page" followed by "_k" for every page k that is set.
    QString generate_prop_string(bool regenerate) const;

    CPFQ_TREE_TYPES::TREE_TYPE tree_item_type = CPFQ_TREE_TYPES::NO_TT;
    CPFQ_TREE_TYPES::HEX_ADDR_MODE hex_addr_mode = CPFQ_TREE_TYPES::HEX_ADDR_NONE;
    std::string file_device_name;
    FIO_PATH file_path;
    uint32_t sof_address_type = 0;  // 0 Auto, 1 Block, 2 Start
    uint32_t start_address = 0;
    uint32_t end_address = 0xFFFFFFFF;
    std::array<bool, 8> pages = {true, false, false, false, false, false, false, false};
    QString page_comment;
    uint32_t hex_start_address = 0;
    bool hex_little_endian = true;
    bool pr_scrub = false;
    bool pr_clear_set = false;
    bool pr_write_memory = false;
    bool use_lock_file = true;
    bool enhanced_compression = false;
    bool volatile_key = true;
    bool compression = false;
    bool mode_compression = true;
    bool device_compression = false;
    bool force_sof_file_compression = false;
    uint32_t allow_cvp_mode = 0;
    bool is_cvp_mode = false;
    bool pr_capable = false;
    bool pr_image = false;
    bool pr_decompress = false;
    bool pr_decrypt = false;
    bool aes_supported = false;
    bool encryption = false;
    bool show_keys = false;
    std::array<QString, 4> key_texts;
    // The chain element holding the file's security settings; the record
    // owns it.
    std::unique_ptr<PGM_CHAIN_ELEMENT> security_element;
    PGMIO_CONFIG_SCHEME prog_mode = PGMIO_ILLEGAL_SCHEME;
    std::array<uint32_t, 4> security_options = {0, 0, 0, 0};
};
