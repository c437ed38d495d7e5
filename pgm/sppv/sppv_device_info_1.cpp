/*
 * Answers layout questions for 8- and 32-bit configuration words from a family record and a die
 * record. load_device_info fills both from a database file, has_valid_geometry then tells whether
 * the numbers can be used, and the getters return or combine them by plain arithmetic. CSR and
 * CRAM frames share one data size and one frame size. The record operators at the end fix the
 * order of the fields in the file.
 */
#include "sppv_device_info.h"

#include "sppv_dat_file.h"
#include "sppv_device_info_records.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

namespace {

const char* const k_source = "pgm/sppv/sppv_device_info_1";

} // namespace

bool SPPV_DEVICE_INFO_1::check_header_word(unsigned word) const
{
    return word == m_family_info.m_header_word;
}

bool SPPV_DEVICE_INFO_1::check_preamble(unsigned word) const
{
    return word == m_family_info.m_preamble;
}

// With 8-bit words just the lowest byte is tested, so 0x000000FF is filler; with 32-bit words it
// takes 0xFFFFFFFF.
bool SPPV_DEVICE_INFO_1::check_filler_word(unsigned word) const
{
    return sppv_low_bytes_are_ones(word, m_family_info.m_cb_data_bytes);
}

bool SPPV_DEVICE_INFO_1::check_csr_frame_start_word(unsigned word, unsigned frame) const
{
    if (frame == 0xFFFFFFFF)
        return word == m_family_info.m_csr_last_start_word;
    return word == m_family_info.m_frame_start_word;
}

bool SPPV_DEVICE_INFO_1::check_cram_frame_start_word(unsigned word, unsigned frame) const
{
    // Tested before the last frame, so a single frame is expected to begin with the first start
    // word. With 5 frames, 0 and 4 have their own words and 1 to 3 the common one.
    if (frame == 0)
        return word == m_family_info.m_cram_first_start_word;
    if (frame == m_die_info.m_cram_frame_count - 1)
        return word == m_family_info.m_cram_last_start_word;
    return word == m_family_info.m_frame_start_word;
}

std::string SPPV_DEVICE_INFO_1::get_device_name() const
{
    return m_device_name;
}

unsigned SPPV_DEVICE_INFO_1::get_cb_word_width() const
{
    return m_family_info.m_cb_data_width;
}

const SPPV_DEVICE_OPTIONS_LIST& SPPV_DEVICE_INFO_1::get_device_options() const
{
    return m_family_info.m_options;
}

unsigned SPPV_DEVICE_INFO_1::get_option_reg_bits() const
{
    return m_family_info.m_option_reg_bits;
}

unsigned SPPV_DEVICE_INFO_1::get_jtag_bits() const
{
    return m_family_info.m_jtag_bits;
}

unsigned SPPV_DEVICE_INFO_1::get_num_option_words() const
{
    return m_family_info.m_option_words;
}

unsigned SPPV_DEVICE_INFO_1::get_option_frame_size() const
{
    // Uses the die's frame words without the family's pad words, unlike the CSR and CRAM sizes.
    return m_die_info.m_frame_words + 2;
}

unsigned SPPV_DEVICE_INFO_1::get_csr_data_words(unsigned) const
{
    return m_family_info.m_frame_pad_words + m_die_info.m_frame_words;
}

// 100 data words make a frame of 103 words at 8 bits and 102 at 32 bits. A change here also
// changes get_cram_frame_size.
unsigned SPPV_DEVICE_INFO_1::get_csr_frame_size(unsigned data_words) const
{
    // Start word, data words and the CRC: two one-byte words for 8-bit
    // configuration words, one word otherwise.
    return m_family_info.m_cb_data_bytes <= 1 ? data_words + 2 + 1 : data_words + 1 + 1;
}

unsigned SPPV_DEVICE_INFO_1::get_csr_frame_count() const
{
    // Rounds up, so a partly filled last frame counts: 95 bits at 10 data words give (95 + 9) / 10
    // = 10 frames, and 0 bits give 0. The sum is formed in 64 bits because a large m_csr_bits
    // could wrap in 32.
    const unsigned data_words = get_csr_data_words(0);
    return data_words == 0 ? 0
                           : static_cast<unsigned>((uint64_t(m_die_info.m_csr_bits) + data_words - 1) / data_words);
}

unsigned SPPV_DEVICE_INFO_1::get_cram_data_words(unsigned) const
{
    return m_family_info.m_frame_pad_words + m_die_info.m_frame_words;
}

unsigned SPPV_DEVICE_INFO_1::get_cram_frame_size(unsigned data_words) const
{
    return get_csr_frame_size(data_words);
}

unsigned SPPV_DEVICE_INFO_1::get_cram_frame_count() const
{
    return m_die_info.m_cram_frame_count;
}

unsigned SPPV_DEVICE_INFO_1::get_num_postamble_words() const
{
    return m_die_info.m_postamble_words;
}

SPPV_DAT_OFILE& SPPV_DEVICE_INFO_1::write_device_info(SPPV_DAT_OFILE& file) const
{
    file << m_device_name;
    file << m_family_info;
    return file << m_die_info;
}

SPPV_DAT_IFILE& SPPV_DEVICE_INFO_1::read_device_info(SPPV_DAT_IFILE& file)
{
    file >> m_device_name;
    file >> m_family_info;
    return file >> m_die_info;
}

unsigned SPPV_DEVICE_INFO_1::get_compatible_database() const
{
    return s_sppv_database_version;
}

CONFIGURATION_DATA_TYPE SPPV_DEVICE_INFO_1::get_configuration_data_type() const
{
    if (m_family_info.m_cb_data_width == 8)
        return CONFIGURATION_DATA_TYPE_8BIT;
    if (m_family_info.m_cb_data_width == 32)
        return CONFIGURATION_DATA_TYPE_32BIT;
    return CONFIGURATION_DATA_TYPE_NONE;
}

// m_device_name must be set beforehand, as it appears in the message for a missing die. Failures
// are raised inside the calls, so the result is true whenever the method returns.
bool SPPV_DEVICE_INFO_1::load_device_info(SPPV_DAT_IFILE& file, const std::string& die_name)
{
    file >> m_family_info;
    sppv_load_die_records(file, die_name, SPPV_DAT_MIN_DIE_1_BYTES, m_die_info, m_device_name, k_source);
    return true;
}

bool SPPV_DEVICE_INFO_1::has_valid_geometry() const
{
    const SPPV_FAMILY_INFO& family = m_family_info;
    const uint32_t width = family.m_cb_data_width;
    // The test for zero option words has to precede the division. With 8-bit words and 100 option
    // words, 799 register bits pass (7 < 8) and 800 do not. The upper limits leave room for the
    // two or three words the frame sizes add, so those sums do not wrap in 32 bits.
    return (width == 8 || width == 32) && family.m_cb_data_bytes == width / 8 && family.m_option_words != 0 &&
           family.m_jtag_bits <= 32 && family.m_jtag_bits <= family.m_option_words &&
           family.m_option_reg_bits / family.m_option_words < width &&
           uint64_t(family.m_frame_pad_words) + m_die_info.m_frame_words != 0 &&
           uint64_t(family.m_frame_pad_words) + m_die_info.m_frame_words < 0xFFFFFFF0u &&
           m_die_info.m_frame_words < 0xFFFFFFF0u;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_1::SPPV_FAMILY_INFO& value)
{
    // This order is the file format and must match the writer below field for field.
    // m_cb_data_bytes and m_frame_pad_words are one-byte fields among 32-bit ones, so changing a
    // type changes the format too.
    file >> value.m_cb_data_width >> value.m_cb_data_bytes >> value.m_header_word >> value.m_preamble >>
        value.m_jtag_bits >> value.m_option_words >> value.m_option_reg_bits >> value.m_frame_pad_words >>
        value.m_csr_last_start_word >> value.m_cram_first_start_word >> value.m_cram_last_start_word >>
        value.m_frame_start_word;
    return file >> value.m_options;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_1::SPPV_FAMILY_INFO& value)
{
    file << value.m_cb_data_width << value.m_cb_data_bytes << value.m_header_word << value.m_preamble
         << value.m_jtag_bits << value.m_option_words << value.m_option_reg_bits << value.m_frame_pad_words
         << value.m_csr_last_start_word << value.m_cram_first_start_word << value.m_cram_last_start_word
         << value.m_frame_start_word;
    return file << value.m_options;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_1::SPPV_DIE_INFO& value)
{
    return file >> value.m_name >> value.m_frame_words >> value.m_csr_bits >> value.m_cram_frame_count >>
           value.m_postamble_words;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_1::SPPV_DIE_INFO& value)
{
    return file << value.m_name << value.m_frame_words << value.m_csr_bits << value.m_cram_frame_count
                << value.m_postamble_words;
}
