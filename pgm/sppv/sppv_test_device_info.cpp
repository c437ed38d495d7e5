// The built-in test descriptions, with fixed values.

#include "sppv_device_info.h"

#include "sppv_msgs.h"

namespace {

const char* const k_source = "pgm/sppv/sppv_test_device_info";

// Returns a fresh list on each call, so one description can append to its own options without
// changing the others.
SPPV_DEVICE_OPTIONS_LIST common_options()
{
    SPPV_DEVICE_OPTIONS_LIST options;
    options.emplace_back(SPPV_OPTION_ID_POF_ID, "pof_id", 18, 11, SPPV_DEVICE_OPTION_INFO::ADVISORY);
    options.emplace_back(SPPV_OPTION_ID_DECOMPRESS, "decompress", 35, 35, SPPV_DEVICE_OPTION_INFO::DO_NOT_CARE);
    return options;
}

// Sets the width in bits and in bytes together, so that the two agree: 32 bits give 4 bytes. A
// width that is no multiple of 8 is an internal error, since the division would drop the remaining
// bits.
void set_word_width(SPPV_DEVICE_INFO_1::SPPV_FAMILY_INFO& family, uint32_t width)
{
    family.m_cb_data_width = width;
    if (family.m_cb_data_width % 8 != 0)
        sppv_internal_error("m_family_info.m_cb_data_width%8 ==0", k_source, __LINE__);
    family.m_cb_data_bytes = static_cast<uint8_t>(family.m_cb_data_width / 8);
}

} // namespace

SPPV_TEST_DEVICE_INFO_DRVIV::SPPV_TEST_DEVICE_INFO_DRVIV() : SPPV_DEVICE_INFO_1("test_drviv")
{
    set_word_width(m_family_info, 8);
    // Header word and preamble fill one configuration word, here 8 bits; the 32-bit descriptions
    // repeat the same byte four times.
    m_family_info.m_header_word = 0xFF;
    m_family_info.m_preamble = 0x6A;
    m_family_info.m_jtag_bits = 32;
    m_family_info.m_option_words = 40;
    m_family_info.m_option_reg_bits = 160;
    m_family_info.m_options = common_options();
    m_die_info.m_frame_words = 207;
    m_die_info.m_csr_bits = 1156;
    m_die_info.m_cram_frame_count = 1727;
    m_die_info.m_postamble_words = 59;
}

SPPV_TEST_DEVICE_INFO_DRVV::SPPV_TEST_DEVICE_INFO_DRVV() : SPPV_DEVICE_INFO_1("test_drvv")
{
    set_word_width(m_family_info, 32);
    m_family_info.m_header_word = 0xFFFFFFFF;
    m_family_info.m_preamble = 0x6A6A6A6A;
    m_family_info.m_jtag_bits = 32;
    m_family_info.m_option_words = 40;
    m_family_info.m_option_reg_bits = 440;
    m_family_info.m_frame_pad_words = 7;
    m_family_info.m_csr_last_start_word = 0x1C52A;
    m_family_info.m_cram_first_start_word = 0x13E84;
    m_family_info.m_cram_last_start_word = 0x9F42;
    m_family_info.m_options = common_options();
    // Has to follow the assignment above, which replaces the whole list.
    m_family_info.m_options.emplace_back(SPPV_OPTION_ID_CSR_REPETITION, "csr_repetition", 184, 183,
                                         SPPV_DEVICE_OPTION_INFO::REQUISITE);
    m_die_info.m_frame_words = 122;
    m_die_info.m_csr_bits = 8226;
    m_die_info.m_cram_frame_count = 4958;
    // Derived from the frame length, 122 - 1 = 121, so m_frame_words must be set first.
    m_die_info.m_postamble_words = m_die_info.m_frame_words - 1;
}

// Builds on another base class than the two descriptions above, with separate frame sizes for CSR
// and CRAM. Fields not assigned here keep what the base constructor gave them.
SPPV_TEST_DEVICE_INFO_QNBY::SPPV_TEST_DEVICE_INFO_QNBY() : SPPV_DEVICE_INFO_QNBY("test_qnby")
{
    m_family_info.m_configuration_data_type = CONFIGURATION_DATA_TYPE_QNBY;
    m_family_info.m_cb_data_width = 32;
    // The same width check as in set_word_width(), but no byte count is stored here.
    if (m_family_info.m_cb_data_width % 8 != 0)
        sppv_internal_error("m_family_info.m_cb_data_width%8 ==0", k_source, __LINE__);
    m_family_info.m_header_word = 0xFFFFFFFF;
    m_family_info.m_preamble = 0x6A6A6A6A;
    m_family_info.m_jtag_bits = 32;
    m_family_info.m_option_words = 38;
    m_family_info.m_option_reg_bits = 384;
    m_family_info.m_option_filler_words = 4;
    m_family_info.m_options = common_options();
    m_die_info.m_csr_frame_words = 64;
    m_die_info.m_csr_chains = 8;
    m_die_info.m_csr_bits = 2036;
    m_die_info.m_cram_frame_count = 1880;
    m_die_info.m_cram_frame_words = 55;
    m_die_info.m_postamble_words = 59;
}
