#include "pgm_programming_data.h"

#include "cfg_stream.h"
#include "gen_crc.h"
#include "pgmio_f2p_table.h"

#include <algorithm>

namespace {

// The option register is spread over this many words, as the part
// verification's database describes every family of constants.
constexpr unsigned OPTION_WORDS = 40;
constexpr unsigned DECOMPRESS_BIT = 35;              // 1: core frames stored plainly
constexpr unsigned CSR_REPETITION_BITS[] = {183, 184};  // both set: each periphery word once
constexpr size_t FRAME_DATA_BYTES = CFG_STREAM::FRAME_WORDS * 4;

// The bitstream layout of an offered device whose die has configuration
// constants; every count in words of the family's width.
struct PV_LAYOUT
{
    unsigned word_bytes = 0;
    unsigned header_words = 1;
    uint32_t preamble = 0;
    unsigned jtag_bits = 0;
    unsigned option_bits_per_word = 0;
    unsigned option_frame_words = 0;
    unsigned frame_data_words = 0;  // pad words and data words of a frame
    unsigned csr_frames = 0;
    unsigned csr_copies = 0;
    unsigned cram_frames = 0;
    unsigned postamble_words = 0;
    bool csr_repetition_option = false;
    uint32_t csr_start = 0, csr_last_start = 0, cram_first_start = 0, cram_start = 0, cram_last_start = 0;

    unsigned crc_words() const { return word_bytes == 1 ? 2 : 1; }
    unsigned frame_words() const { return 1 + frame_data_words + crc_words(); }
    size_t payload_bytes() const
    {
        const size_t words = header_words + 1 + option_frame_words + size_t(csr_frames) * frame_words() * csr_copies +
                             size_t(cram_frames) * frame_words() + postamble_words;
        return words * word_bytes;
    }
};

bool layout_of(const PGM_DEVICE& device, PV_LAYOUT& layout)
{
    const PGMIO_F2P_FAMILY_ROW* family = pgmio_f2p_family(device.get_user_family_type());
    const PGMIO_F2P_DIE_ROW* die = pgmio_f2p_die(device.get_pcf());
    // A family without strict-preservation data gets no database record.
    if (device.is_hidden() || family == nullptr || die == nullptr || die->family != family->family ||
        !family->preservation || (family->cb_data_width != 8 && family->cb_data_width != 32))
        return false;
    const unsigned width = family->cb_data_width;
    layout.word_bytes = width / 8;
    layout.preamble = family->option_preamble;
    layout.jtag_bits = family->jtag_user_code_bits;
    layout.option_bits_per_word = family->option_reg_bits / OPTION_WORDS;
    layout.option_frame_words = die->frame_length + 2;
    layout.frame_data_words = family->frame_start_pad_words + (family->edcrc_bits != 0 ? 1 : 0) + die->frame_length;
    layout.csr_frames = (die->longest_chain + layout.frame_data_words - 1) / layout.frame_data_words;
    layout.csr_repetition_option = std::any_of(family->options.begin(), family->options.end(), [](const auto& o) {
        return o.get_kind() == PGMIO_PCF_OPTIONS_CSR_REPETITION;
    });
    layout.csr_copies = width < 32 ? 4 : 1;
    layout.cram_frames = die->n_frames;
    layout.postamble_words = (die->postamble_bits + width - 1) / width;
    layout.csr_start = family->frame_start_word;
    layout.csr_last_start = family->csr_last_start_word;
    layout.cram_first_start = family->cram_first_start_word;
    layout.cram_start = family->frame_start_word;
    layout.cram_last_start = family->cram_last_start_word;
    // Header words of all ones fill the payload to whole 32-bit words, for
    // hosts that write words; the verification reads none after its end.
    layout.header_words += (4 - layout.payload_bytes() % 4) % 4 / layout.word_bytes;
    return layout.option_bits_per_word > 0 && layout.option_bits_per_word < width &&
           OPTION_WORDS + layout.crc_words() <= layout.option_frame_words;
}

// The bytes of the payload, the frames' data of a framed stream, as a view
// over the stream's bytes.
class PAYLOAD
{
public:
    PAYLOAD(uint8_t* stream, uint64_t bits) : m_stream(stream)
    {
        const size_t after_header = bits / 8 > CFG_STREAM::HEADER_BYTES ? bits / 8 - CFG_STREAM::HEADER_BYTES : 0;
        const size_t whole = after_header / (FRAME_DATA_BYTES + 4);
        const size_t rest = after_header % (FRAME_DATA_BYTES + 4);
        m_size = whole * FRAME_DATA_BYTES + (rest > 4 ? rest - 4 : 0);
    }
    size_t size() const { return m_size; }
    uint8_t& operator[](size_t at)
    {
        return m_stream[CFG_STREAM::HEADER_BYTES + at / FRAME_DATA_BYTES * (FRAME_DATA_BYTES + 4) +
                        at % FRAME_DATA_BYTES];
    }

private:
    uint8_t* m_stream;
    size_t m_size = 0;
};

// Writes the layout's words over the payload from its start; the data
// words keep the payload's own (seeded or given) values.
class PV_WRITER
{
public:
    PV_WRITER(const PV_LAYOUT& layout, PAYLOAD& payload) : m_layout(layout), m_payload(payload) {}

    void write()
    {
        put(all_ones(), m_layout.header_words);
        put(m_layout.preamble);
        option_frame();
        for (unsigned i = 0; i < m_layout.csr_frames; ++i)
            frame(i + 1 < m_layout.csr_frames ? m_layout.csr_start : m_layout.csr_last_start, m_layout.csr_copies);
        for (unsigned i = 0; i < m_layout.cram_frames; ++i)
            frame(cram_start_word(i), 1);
        for (unsigned i = 0; i < m_layout.postamble_words; ++i)
            put(held());
    }

private:
    uint32_t all_ones() const { return m_layout.word_bytes == 4 ? 0xFFFFFFFFu : 0xFFu; }

    uint32_t held() const
    {
        uint32_t word = 0;
        for (unsigned i = 0; i < m_layout.word_bytes; ++i)
            word |= uint32_t(m_payload[m_at + i]) << (8 * i);
        return word;
    }

    void put(uint32_t word, unsigned copies = 1)
    {
        for (unsigned copy = 0; copy < copies; ++copy)
            for (unsigned i = 0; i < m_layout.word_bytes; ++i)
                m_payload[m_at++] = uint8_t(word >> (8 * i));
    }

    void cover(std::vector<uint8_t>& covered, uint32_t word, unsigned bytes) const
    {
        for (unsigned i = 0; i < bytes; ++i)
            covered.push_back(uint8_t(word >> (8 * i)));
    }

    static uint16_t crc16(const std::vector<uint8_t>& bytes)
    {
        return uint16_t(gen_crc_reflected(0xFFFF, bytes.data(), bytes.size(), 0xA001));
    }

    // The CRC words after covered bytes: two one-byte words, low byte
    // first, or one 32-bit word whose low half is covered too and whose
    // high half holds the CRC.
    void put_crc(std::vector<uint8_t>& covered, unsigned copies)
    {
        if (m_layout.word_bytes == 1)
        {
            const uint16_t crc = crc16(covered);
            put(crc & 0xFF, copies);
            put(crc >> 8, copies);
            return;
        }
        covered.push_back(0);
        covered.push_back(0);
        put(uint32_t(crc16(covered)) << 16, copies);
    }

    // Option word j (of OPTION_WORDS) with its data lines 1 to P: option
    // register bit OPTION_WORDS * (line - 1) + j; lines above P are ones.
    uint32_t option_word(unsigned j) const
    {
        const unsigned per_word = m_layout.option_bits_per_word;
        uint32_t word = held() | (all_ones() & ~((2u << per_word) - 1));
        const auto set = [&](unsigned bit) {
            if (bit % OPTION_WORDS == j && bit / OPTION_WORDS < per_word)
                word |= 1u << (bit / OPTION_WORDS + 1);
        };
        set(DECOMPRESS_BIT);
        if (m_layout.csr_repetition_option)
            for (unsigned bit : CSR_REPETITION_BITS)
                set(bit);
        return word;
    }

    void option_frame()
    {
        std::vector<uint8_t> covered;
        for (unsigned j = 0; j < OPTION_WORDS; ++j)
        {
            const uint32_t word = option_word(j);
            cover(covered, word, m_layout.word_bytes);
            put(word);
        }
        put_crc(covered, 1);
        for (unsigned used = OPTION_WORDS + m_layout.crc_words(); used < m_layout.option_frame_words; ++used)
            put(all_ones());
    }

    uint32_t cram_start_word(unsigned frame) const
    {
        if (frame == 0)
            return m_layout.cram_first_start;
        return frame + 1 == m_layout.cram_frames ? m_layout.cram_last_start : m_layout.cram_start;
    }

    // A frame: its start word, the data words and the CRC, each word
    // copies times. The 8-bit CRC covers the data words, the 32-bit one the
    // start word as well.
    void frame(uint32_t start, unsigned copies)
    {
        std::vector<uint8_t> covered;
        if (m_layout.word_bytes == 4)
            cover(covered, start, 4);
        put(start, copies);
        for (unsigned i = 0; i < m_layout.frame_data_words; ++i)
        {
            const uint32_t word = held();
            cover(covered, word, m_layout.word_bytes);
            put(word, copies);
        }
        put_crc(covered, copies);
    }

    const PV_LAYOUT& m_layout;
    PAYLOAD& m_payload;
    size_t m_at = 0;
};

uint64_t framed_bits(size_t payload_bytes)
{
    const size_t frames = (payload_bytes + FRAME_DATA_BYTES - 1) / FRAME_DATA_BYTES;
    return 8 * uint64_t(CFG_STREAM::HEADER_BYTES + payload_bytes + 4 * frames);
}

}  // namespace

uint64_t PGMIO_CONFIG_STREAM::part_verification_bits(const PGM_DEVICE& device)
{
    PV_LAYOUT layout;
    return layout_of(device, layout) ? framed_bits(layout.payload_bytes()) : 0;
}

bool PGMIO_CONFIG_STREAM::frame(const PGM_DEVICE& device, PGM_BIT_ARRAY& stream, uint32_t design, std::string& error)
{
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    if (jtag == nullptr || jtag->get_n_idcodes() == 0)
    {
        error = "device " + device.get_name() + " has no IDCODE for its configuration stream";
        return false;
    }
    PV_LAYOUT layout;
    PAYLOAD payload(stream.get_data(), stream.n_bits());
    if (layout_of(device, layout) && payload.size() >= layout.payload_bytes())
        PV_WRITER(layout, payload).write();
    return CFG_STREAM::frame(stream.get_data(), stream.n_bits(), jtag->idcode(0), design, error);
}
