#include "sppv_bitstream_parser.h"

#include "sppv_bit_vector.h"

bool SPPV_BITSTREAM_PARSER_8::read_iocsr_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                               unsigned repetition)
{
    // The start word is not covered: the CRC runs over the data bytes only.
    m_crc.reset(0xFFFFFFFF);
    const uint32_t data_start = address;
    for (unsigned i = 0; i < data_words; ++i)
        set_data(data, address, get_next_word(repetition, false));
    uint32_t crc_word = 0;
    read_crc_words(crc_word, repetition);
    data.set_word(address, static_cast<uint16_t>(crc_word));
    address += 2;
    const uint32_t kept = m_crc.value();
    m_crc.reset(0xFFFFFFFF);
    m_crc.process_bytes(data.get_bytes(), data_start, data_words);
    return kept == get_crc(crc_word) && kept == m_crc.value();
}

bool SPPV_BITSTREAM_PARSER_8::read_cram_frame(SPPV_BIT_VECTOR& data, uint32_t& address, unsigned data_words,
                                              unsigned repetition)
{
    return read_iocsr_frame(data, address, data_words, repetition);
}

unsigned SPPV_BITSTREAM_PARSER_8::read_crc_words(uint32_t& crc_word, unsigned count)
{
    const uint32_t low = get_next_word(count, true);
    const uint32_t high = get_next_word(count, true);
    crc_word = (low & 0xFF) | (high & 0xFF) << 8;
    return 2;
}

uint32_t SPPV_BITSTREAM_PARSER_8::get_crc(uint32_t word) const
{
    return word & 0xFFFF;
}
