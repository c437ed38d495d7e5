#include "sppv_bitstream_parser.h"

bool SPPV_BITSTREAM_PARSER_32::read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                                unsigned repetition)
{
    // The caller reset the CRC before the start word, which is covered too.
    return read_frame_32(data, address, data_words, repetition, 4, 4 * (data_words + 1) + 2);
}

bool SPPV_BITSTREAM_PARSER_32::read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                               unsigned repetition)
{
    return read_frame_32(data, address, data_words, repetition, 4, 4 * (data_words + 1) + 2);
}

unsigned SPPV_BITSTREAM_PARSER_32::read_crc_words(uint32_t& crc_word, unsigned count)
{
    crc_word = get_next_word(count, true);
    m_crc.process_byte(static_cast<uint8_t>(crc_word));
    m_crc.process_byte(static_cast<uint8_t>(crc_word >> 8));
    return 1;
}

uint32_t SPPV_BITSTREAM_PARSER_32::get_crc(uint32_t word) const
{
    return word >> 16;
}

bool SPPV_BITSTREAM_PARSER_QNBY::read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                                  unsigned)
{
    // Periphery frames of this family leave their start word out of the CRC.
    m_crc.reset(0xFFFFFFFF);
    return read_frame_32(data, address, data_words, 1, 0, 4 * data_words + 2);
}

bool SPPV_BITSTREAM_PARSER_QNBY::read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                                 unsigned)
{
    return read_frame_32(data, address, data_words, 1, 4, 4 * (data_words + 1) + 2);
}
