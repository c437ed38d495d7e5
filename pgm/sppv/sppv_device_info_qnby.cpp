/*
 * Answers the layout questions for 32-bit words, where CSR data are spread over chains and a CRAM
 * frame can state its own length. The numbers come from a family record and a die record that
 * load_device_info reads from a database. The CSR frame count rests on the bits of one pass over
 * the chains, and has_valid_geometry refuses a description in which a pass is empty. The operators
 * at the end define the file order of the fields.
 */
#include "sppv_device_info.h"

#include "sppv_dat_file.h"
#include "sppv_device_info_records.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

namespace {

const char* const k_source = "pgm/sppv/sppv_device_info_qnby";

// Words of the periphery data per chain pass: data words times the bits of a
// word that each chain owns.
uint64_t periphery_pass_bits(const SPPV_DEVICE_INFO_QNBY& info)
{
    const uint32_t chains = info.m_die_info.m_csr_chains;
    // Avoids a division by zero. More chains than bits also give 0, as 32 / 33 is 0 in whole
    // numbers. With 10 data words and 4 chains a pass holds 10 * 8 = 80 bits.
    if (chains == 0)
        return 0;
    return uint64_t(info.get_csr_data_words(0)) * (info.m_family_info.m_cb_data_width / chains);
}

} // namespace

bool SPPV_DEVICE_INFO_QNBY::check_header_word(unsigned word) const
{
    return word == m_family_info.m_header_word;
}

bool SPPV_DEVICE_INFO_QNBY::check_preamble(unsigned word) const
{
    return word == m_family_info.m_preamble;
}

bool SPPV_DEVICE_INFO_QNBY::check_filler_word(unsigned word) const
{
    return sppv_low_bytes_are_ones(word, m_family_info.m_cb_data_width / 8);
}

bool SPPV_DEVICE_INFO_QNBY::check_csr_frame_start_word(unsigned word, unsigned) const
{
    return word == m_family_info.m_csr_start_word;
}

bool SPPV_DEVICE_INFO_QNBY::check_cram_frame_start_word(unsigned word, unsigned) const
{
    // Only masked bits are compared, since the top byte varies with the frame's length. With the
    // mask 0xFFFF, the words 0x05001234 and 0x03001234 both match a start word of 0x1234.
    return (word & m_family_info.m_cram_start_mask) == m_family_info.m_cram_start_word;
}

std::string SPPV_DEVICE_INFO_QNBY::get_device_name() const
{
    return m_device_name;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_cb_word_width() const
{
    return m_family_info.m_cb_data_width;
}

const SPPV_DEVICE_OPTIONS_LIST& SPPV_DEVICE_INFO_QNBY::get_device_options() const
{
    return m_family_info.m_options;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_option_reg_bits() const
{
    return m_family_info.m_option_reg_bits;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_jtag_bits() const
{
    return m_family_info.m_jtag_bits;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_num_option_words() const
{
    return m_family_info.m_option_words;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_option_frame_size() const
{
    // Filler words belong to the frame, and one more word is added: 40 option and 7 filler words
    // give 48.
    return m_family_info.m_option_words + m_family_info.m_option_filler_words + 1;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_csr_data_words(unsigned) const
{
    return m_die_info.m_csr_frame_words;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_csr_frame_size(unsigned data_words) const
{
    return data_words + 2;
}

// With passes of 80 bits, 160 CSR bits give (80 + 160) / 80 = 3 frames, and 0 bits give 1. The
// 64-bit pass keeps the sum from wrapping.
unsigned SPPV_DEVICE_INFO_QNBY::get_csr_frame_count() const
{
    // The floor of the quotient plus one, not the ceiling.
    const uint64_t pass = periphery_pass_bits(*this);
    return pass == 0 ? 0 : static_cast<unsigned>((pass + m_die_info.m_csr_bits) / pass);
}

unsigned SPPV_DEVICE_INFO_QNBY::get_cram_data_words(unsigned first_word) const
{
    // Zero is a request for the full size, not a word taken from a frame.
    if (first_word == 0)
        return m_die_info.m_cram_frame_words;
    // The top byte of a frame's first word carries its data length plus one.
    const unsigned data_words = (first_word >> 24) - 1;
    // A top byte of 5 means 4 data words. A top byte of 0 wraps to 0xFFFFFFFF when 1 is
    // subtracted, so this test catches it along with lengths that are too long.
    if (data_words > m_die_info.m_cram_frame_words)
        sppv_internal_error("data_words <= m_die_info.m_cram_frame_words", k_source, __LINE__);
    return data_words;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_cram_frame_size(unsigned data_words) const
{
    return data_words + 2;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_cram_frame_count() const
{
    return m_die_info.m_cram_frame_count;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_num_postamble_words() const
{
    return m_die_info.m_postamble_words;
}

SPPV_DAT_OFILE& SPPV_DEVICE_INFO_QNBY::write_device_info(SPPV_DAT_OFILE& file) const
{
    file << m_device_name;
    file << m_family_info;
    return file << m_die_info;
}

SPPV_DAT_IFILE& SPPV_DEVICE_INFO_QNBY::read_device_info(SPPV_DAT_IFILE& file)
{
    file >> m_device_name;
    file >> m_family_info;
    return file >> m_die_info;
}

unsigned SPPV_DEVICE_INFO_QNBY::get_compatible_database() const
{
    return s_sppv_database_version;
}

CONFIGURATION_DATA_TYPE SPPV_DEVICE_INFO_QNBY::get_configuration_data_type() const
{
    return m_family_info.m_configuration_data_type;
}

// Starts at the family record, so prefix, version and generation text must already have been read
// from the file.
bool SPPV_DEVICE_INFO_QNBY::load_device_info(SPPV_DAT_IFILE& file, const std::string& die_name)
{
    file >> m_family_info;
    sppv_load_die_records(file, die_name, SPPV_DAT_MIN_DIE_QNBY_BYTES, m_die_info, m_device_name, k_source);
    return true;
}

bool SPPV_DEVICE_INFO_QNBY::has_valid_geometry() const
{
    const SPPV_FAMILY_INFO& family = m_family_info;
    // The order matters: option words are known to be nonzero before they divide. A nonzero pass
    // implies CSR data words and between 1 and 32 chains. The limits just below 2^32 keep the
    // small additions in the frame sizes from wrapping.
    return family.m_cb_data_width == 32 && family.m_option_words != 0 && family.m_jtag_bits <= 32 &&
           family.m_jtag_bits <= family.m_option_words && family.m_option_reg_bits / family.m_option_words < 32 &&
           periphery_pass_bits(*this) != 0 && m_die_info.m_csr_frame_words < 0xFFFFFFF0u &&
           m_die_info.m_cram_frame_words < 0xFFFFFFF0u && uint64_t(family.m_option_words) + family.m_option_filler_words < 0xFFFFFFF0u;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_QNBY::SPPV_FAMILY_INFO& value)
{
    // The data type precedes the width although it is declared last, and m_option_reg_bits comes
    // before m_option_words, the reverse of the declaration. Swapping two 32-bit fields here would
    // exchange their values without a read error.
    file >> value.m_configuration_data_type;
    file >> value.m_cb_data_width >> value.m_header_word >> value.m_preamble >> value.m_jtag_bits >>
        value.m_option_reg_bits >> value.m_option_words >> value.m_option_filler_words >> value.m_csr_start_word >>
        value.m_cram_start_word >> value.m_cram_start_mask;
    return file >> value.m_options;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_QNBY::SPPV_FAMILY_INFO& value)
{
    file << value.m_configuration_data_type;
    file << value.m_cb_data_width << value.m_header_word << value.m_preamble << value.m_jtag_bits
         << value.m_option_reg_bits << value.m_option_words << value.m_option_filler_words << value.m_csr_start_word
         << value.m_cram_start_word << value.m_cram_start_mask;
    return file << value.m_options;
}

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_INFO_QNBY::SPPV_DIE_INFO& value)
{
    // Six numbers follow the name, the 6 * 4 bytes counted in SPPV_DAT_MIN_DIE_QNBY_BYTES.
    return file >> value.m_name >> value.m_csr_frame_words >> value.m_csr_chains >> value.m_csr_bits >>
           value.m_cram_frame_count >> value.m_cram_frame_words >> value.m_postamble_words;
}

SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_INFO_QNBY::SPPV_DIE_INFO& value)
{
    return file << value.m_name << value.m_csr_frame_words << value.m_csr_chains << value.m_csr_bits
                << value.m_cram_frame_count << value.m_cram_frame_words << value.m_postamble_words;
}
