// Device descriptions: how the configuration bitstream of one device is laid
// out. Version 1 serves the families with 8- or 32-bit configuration words,
// version 2 the family whose data come from the device-parameter library.
#pragma once

#include "sppv_device_option_info.h"

#include <cstdint>
#include <string>

class SPPV_DAT_IFILE;
class SPPV_DAT_OFILE;

// Common view of both versions, so a bitstream can be walked without knowing which one applies.
// Data and frame sizes are counted in configuration words, not bytes. The size getters do not
// validate the records behind them, so has_valid_geometry must hold before the sizes are relied
// on.
class SPPV_DEVICE_INFO {
public:
    virtual ~SPPV_DEVICE_INFO() = default;
    virtual bool check_header_word(unsigned word) const = 0;
    virtual bool check_preamble(unsigned word) const = 0;
    virtual bool check_filler_word(unsigned word) const = 0;
    // Version 1 takes frame 0xFFFFFFFF to mean the last frame and expects a different word there;
    // version 2 ignores frame.
    virtual bool check_csr_frame_start_word(unsigned word, unsigned frame) const = 0;
    // Frames count from 0. Version 1 expects special words for the first and last frame; version 2
    // masks the word and ignores frame.
    virtual bool check_cram_frame_start_word(unsigned word, unsigned frame) const = 0;
    virtual std::string get_device_name() const = 0;
    virtual unsigned get_cb_word_width() const = 0;
    virtual const SPPV_DEVICE_OPTIONS_LIST& get_device_options() const = 0;
    virtual unsigned get_option_reg_bits() const = 0;
    virtual unsigned get_jtag_bits() const = 0;
    virtual unsigned get_num_option_words() const = 0;
    virtual unsigned get_option_frame_size() const = 0;
    virtual unsigned get_csr_data_words(unsigned first_word) const = 0;
    // Adds the words around the data to data_words, so pass it the result of get_csr_data_words.
    virtual unsigned get_csr_frame_size(unsigned data_words) const = 0;
    virtual unsigned get_csr_frame_count() const = 0;
    // Version 2 reads the length from a nonzero first_word, so a frame may be shorter than the
    // full size that 0 returns; version 1 ignores the argument.
    virtual unsigned get_cram_data_words(unsigned first_word) const = 0;
    virtual unsigned get_cram_frame_size(unsigned data_words) const = 0;
    virtual unsigned get_cram_frame_count() const = 0;
    virtual unsigned get_num_postamble_words() const = 0;
    // Writes device name, family record and die record. A database file is laid out differently,
    // with a die count and the die records after the family record, and is read by
    // load_device_info.
    virtual SPPV_DAT_OFILE& write_device_info(SPPV_DAT_OFILE& file) const = 0;
    // Reads back what write_device_info of the same class wrote; no version mark is written there
    // to tell the classes apart.
    virtual SPPV_DAT_IFILE& read_device_info(SPPV_DAT_IFILE& file) = 0;
    virtual unsigned get_compatible_database() const = 0;
    virtual CONFIGURATION_DATA_TYPE get_configuration_data_type() const = 0;
    // Reads the family record, the die count and every die record, keeping
    // the die of the given name; a missing die is an internal error.
    virtual bool load_device_info(SPPV_DAT_IFILE& file, const std::string& die_name) = 0;
    // Whether the sizes allow a bitstream to be parsed (a description read
    // from a damaged database may hold zeros that would divide by zero).
    virtual bool has_valid_geometry() const = 0;

    // The built-in test descriptions "test_drviv", "test_drvv" and
    // "test_qnby", or the description read from the device's database. The
    // caller owns the result.
    static SPPV_DEVICE_INFO* create_device_info(const std::string& device_name);
    static SPPV_DEVICE_INFO* create_device_info_from_ddb(const std::string& device_name);

    bool operator==(const SPPV_DEVICE_INFO& other) const;

    // First word of a database file; a file that starts with another value is refused before its
    // version is read.
    static const uint32_t s_sppv_database_prefix;
    static const char* const s_sppv_database_extension;
};

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO& info);
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO& info);

class SPPV_DEVICE_INFO_1 : public SPPV_DEVICE_INFO {
public:
    struct SPPV_FAMILY_INFO {
        uint32_t m_cb_data_width = 0;
        // Has to be m_cb_data_width / 8, thus 1 or 4. It decides how many bytes the filler check
        // tests and how many CRC words a frame has.
        uint8_t m_cb_data_bytes = 0;
        uint32_t m_header_word = 0;
        uint32_t m_preamble = 0;
        uint32_t m_jtag_bits = 0;
        uint32_t m_option_words = 0;
        uint32_t m_option_reg_bits = 0;
        // Added to the die's m_frame_words for CSR and CRAM data, but not for the option frame.
        uint8_t m_frame_pad_words = 0;
        uint32_t m_csr_last_start_word = 0;
        uint32_t m_cram_first_start_word = 0;
        uint32_t m_cram_last_start_word = 0;
        uint32_t m_frame_start_word = 0;
        SPPV_DEVICE_OPTIONS_LIST m_options;
        bool operator==(const SPPV_FAMILY_INFO&) const = default;
    };
    // One record per die. A file may hold several, and only the one with the wanted name is kept.
    struct SPPV_DIE_INFO {
        std::string m_name;
        uint32_t m_frame_words = 0;
        uint32_t m_csr_bits = 0;
        uint32_t m_cram_frame_count = 0;
        uint32_t m_postamble_words = 0;
        bool operator==(const SPPV_DIE_INFO&) const = default;
    };

    SPPV_DEVICE_INFO_1() = default;
    // Stores only the name; the sizes stay zero, which has_valid_geometry refuses, until the
    // records are filled.
    explicit SPPV_DEVICE_INFO_1(const std::string& device_name) : m_device_name(device_name) {}

    bool check_header_word(unsigned word) const override;
    bool check_preamble(unsigned word) const override;
    bool check_filler_word(unsigned word) const override;
    bool check_csr_frame_start_word(unsigned word, unsigned frame) const override;
    bool check_cram_frame_start_word(unsigned word, unsigned frame) const override;
    std::string get_device_name() const override;
    unsigned get_cb_word_width() const override;
    const SPPV_DEVICE_OPTIONS_LIST& get_device_options() const override;
    unsigned get_option_reg_bits() const override;
    unsigned get_jtag_bits() const override;
    unsigned get_num_option_words() const override;
    unsigned get_option_frame_size() const override;
    unsigned get_csr_data_words(unsigned first_word) const override;
    unsigned get_csr_frame_size(unsigned data_words) const override;
    unsigned get_csr_frame_count() const override;
    unsigned get_cram_data_words(unsigned first_word) const override;
    unsigned get_cram_frame_size(unsigned data_words) const override;
    unsigned get_cram_frame_count() const override;
    unsigned get_num_postamble_words() const override;
    SPPV_DAT_OFILE& write_device_info(SPPV_DAT_OFILE& file) const override;
    SPPV_DAT_IFILE& read_device_info(SPPV_DAT_IFILE& file) override;
    unsigned get_compatible_database() const override;
    CONFIGURATION_DATA_TYPE get_configuration_data_type() const override;
    bool load_device_info(SPPV_DAT_IFILE& file, const std::string& die_name) override;
    bool has_valid_geometry() const override;

    // Compared with the number after the file's prefix to choose the class, so it must differ from
    // the other class's number.
    static const uint32_t s_sppv_database_version = 1;

    // The device's name, which load_device_info leaves as it is; the die's name is
    // m_die_info.m_name and may differ.
    std::string m_device_name;
    SPPV_FAMILY_INFO m_family_info;
    SPPV_DIE_INFO m_die_info;
};

// Differs from version 1 in that the data type is stored instead of derived from the width, CSR
// and CRAM frames have separate sizes, and CRAM frames may vary in length.
class SPPV_DEVICE_INFO_QNBY : public SPPV_DEVICE_INFO {
public:
    // Declared in this order; the file holds the data type first.
    struct SPPV_FAMILY_INFO {
        uint32_t m_cb_data_width = 32;
        uint32_t m_header_word = 0;
        uint32_t m_preamble = 0;
        uint32_t m_jtag_bits = 0;
        uint32_t m_option_words = 0;
        // Counted in the size of the option frame but not in m_option_words.
        uint32_t m_option_filler_words = 0;
        uint32_t m_option_reg_bits = 0;
        uint32_t m_csr_start_word = 0;
        uint32_t m_cram_start_word = 0;
        // Selects the bits compared with m_cram_start_word. By default the low 16 count, which
        // leaves the top byte free for the frame length. The start word must have no bit outside
        // the mask, or no word would match.
        uint32_t m_cram_start_mask = 0xFFFF;
        SPPV_DEVICE_OPTIONS_LIST m_options;
        CONFIGURATION_DATA_TYPE m_configuration_data_type = CONFIGURATION_DATA_TYPE_NONE;
        bool operator==(const SPPV_FAMILY_INFO&) const = default;
    };
    struct SPPV_DIE_INFO {
        std::string m_name;
        uint32_t m_csr_frame_words = 0;
        // Chains share each word equally: 4 chains own 8 bits apiece. Zero chains, or more than a
        // word has bits, make the geometry invalid.
        uint32_t m_csr_chains = 0;
        uint32_t m_csr_bits = 0;
        uint32_t m_cram_frame_count = 0;
        // Longest data length of a CRAM frame; a frame announcing more is an internal error.
        uint32_t m_cram_frame_words = 0;
        uint32_t m_postamble_words = 0;
        bool operator==(const SPPV_DIE_INFO&) const = default;
    };

    SPPV_DEVICE_INFO_QNBY() = default;
    explicit SPPV_DEVICE_INFO_QNBY(const std::string& device_name) : m_device_name(device_name) {}

    bool check_header_word(unsigned word) const override;
    bool check_preamble(unsigned word) const override;
    bool check_filler_word(unsigned word) const override;
    bool check_csr_frame_start_word(unsigned word, unsigned frame) const override;
    bool check_cram_frame_start_word(unsigned word, unsigned frame) const override;
    std::string get_device_name() const override;
    unsigned get_cb_word_width() const override;
    const SPPV_DEVICE_OPTIONS_LIST& get_device_options() const override;
    unsigned get_option_reg_bits() const override;
    unsigned get_jtag_bits() const override;
    unsigned get_num_option_words() const override;
    unsigned get_option_frame_size() const override;
    unsigned get_csr_data_words(unsigned first_word) const override;
    unsigned get_csr_frame_size(unsigned data_words) const override;
    unsigned get_csr_frame_count() const override;
    unsigned get_cram_data_words(unsigned first_word) const override;
    unsigned get_cram_frame_size(unsigned data_words) const override;
    unsigned get_cram_frame_count() const override;
    unsigned get_num_postamble_words() const override;
    SPPV_DAT_OFILE& write_device_info(SPPV_DAT_OFILE& file) const override;
    SPPV_DAT_IFILE& read_device_info(SPPV_DAT_IFILE& file) override;
    unsigned get_compatible_database() const override;
    CONFIGURATION_DATA_TYPE get_configuration_data_type() const override;
    bool load_device_info(SPPV_DAT_IFILE& file, const std::string& die_name) override;
    bool has_valid_geometry() const override;

    static const uint32_t s_sppv_database_version = 2;

    std::string m_device_name;
    SPPV_FAMILY_INFO m_family_info;
    SPPV_DIE_INFO m_die_info;
};

// Records of both versions in file order.
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_1::SPPV_FAMILY_INFO& value);
// Reader and writer of a record have to name the fields in the same order, since these operators
// write nothing that tells one field from the next.
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_1::SPPV_FAMILY_INFO& value);
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_1::SPPV_DIE_INFO& value);
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_1::SPPV_DIE_INFO& value);
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_QNBY::SPPV_FAMILY_INFO& value);
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_QNBY::SPPV_FAMILY_INFO& value);
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_QNBY::SPPV_DIE_INFO& value);
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_QNBY::SPPV_DIE_INFO& value);

// Smallest encoded die records (an empty name): version 1 and version 2.
constexpr uint64_t SPPV_DAT_MIN_DIE_1_BYTES = 4 + 4 * 4;
// A count of 100 such dies needs at least 100 * 28 = 2800 more bytes. A field added to the record
// should be counted here too, or the check on the count grows weaker.
constexpr uint64_t SPPV_DAT_MIN_DIE_QNBY_BYTES = 4 + 6 * 4;

// The three built-in test descriptions.
class SPPV_TEST_DEVICE_INFO_DRVIV : public SPPV_DEVICE_INFO_1 {
public:
    SPPV_TEST_DEVICE_INFO_DRVIV();
};

// Adds nothing but a constructor, so version 1's checks and formulas apply to it unchanged.
class SPPV_TEST_DEVICE_INFO_DRVV : public SPPV_DEVICE_INFO_1 {
public:
    SPPV_TEST_DEVICE_INFO_DRVV();
};

class SPPV_TEST_DEVICE_INFO_QNBY : public SPPV_DEVICE_INFO_QNBY {
public:
    SPPV_TEST_DEVICE_INFO_QNBY();
};
