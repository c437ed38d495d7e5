/*
 * Builds a random but repeatable image for a device description and lays it out as the bytes of a
 * bitstream file. An image is made first and its options may then be changed; the layout reads
 * them back from the image's option bits, so they decide both the repetition of periphery words
 * and the compression. The frame writers append whole words to a shared byte buffer and keep a
 * second list of the bytes their CRC covers. Core frames and postamble go to a buffer of their
 * own, because they are compressed as one run before being joined to the rest.
 */
#include "sppv_sample_bitstream.h"

#include "sppv_device.h"
#include "sppv_device_info.h"
#include "sppv_file.h"
#include "gen_crc.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

unsigned bytes_per_word(const SPPV_DEVICE_INFO& info)
{
    return info.get_cb_word_width() / 8;
}

// Output buffer whose word size is fixed when it is made. Words are stored low byte first and bits
// above the word size are dropped: with four-byte words 0x11223344 becomes 44 33 22 11, with
// one-byte words only 44.
struct STREAM {
    std::vector<uint8_t> bytes;
    unsigned word_bytes;

    void word(uint32_t value, unsigned copies = 1)
    {
        for (unsigned copy = 0; copy < copies; ++copy)
            for (unsigned i = 0; i < word_bytes; ++i)
                bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

// Must use the byte order of STREAM::word, since the CRC is taken over the bytes as stored.
// Repeated words are added here once, so the CRC covers a single copy.
void append_word_bytes(std::vector<uint8_t>& out, uint32_t value, unsigned word_bytes)
{
    for (unsigned i = 0; i < word_bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The 32-bit CRC word: its two low bytes join the covered bytes, its high
// half holds the CRC of all of them.
uint32_t crc_word_32(std::vector<uint8_t> covered, uint16_t low)
{
    covered.push_back(static_cast<uint8_t>(low));
    covered.push_back(static_cast<uint8_t>(low >> 8));
    // With low 0x1234 and a CRC of 0xABCD the word is 0xABCD1234, stored as 34 12 CD AB: the
    // covered low half comes before the CRC in the file too.
    return uint32_t(sppv_sample_crc16(covered)) << 16 | low;
}

// Copies of a periphery word. Widths below 32 take 4 whatever the options say; at 32 bits a device
// without the option takes 1, and otherwise option value 2 gives 4, 3 gives 1, and 0 or 1 gives 2.
unsigned repetition(const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image)
{
    if (info.get_cb_word_width() < 32)
        return 4;
    if (info.get_device_options().get_option_info(SPPV_OPTION_ID_CSR_REPETITION) == nullptr)
        return 1;
    switch (sppv_sample_get_option(image, info, SPPV_OPTION_ID_CSR_REPETITION)) {
    case 2: return 4;
    case 3: return 1;
    default: return 2;
    }
}

// The last frame has its own start word in the first layout, and a lone frame counts as the last.
// A description of neither class makes the reference cast throw std::bad_cast.
uint32_t csr_start_word(const SPPV_DEVICE_INFO& info, unsigned frame, unsigned frames)
{
    if (const auto* v1 = dynamic_cast<const SPPV_DEVICE_INFO_1*>(&info))
        return frame + 1 < frames ? v1->m_family_info.m_frame_start_word : v1->m_family_info.m_csr_last_start_word;
    return dynamic_cast<const SPPV_DEVICE_INFO_QNBY&>(info).m_family_info.m_csr_start_word;
}

// Frame 0 is tested before the last one, so a lone core frame gets the first start word.
uint32_t cram_start_word(const SPPV_DEVICE_INFO& info, unsigned frame, unsigned frames, unsigned data_words)
{
    if (const auto* v1 = dynamic_cast<const SPPV_DEVICE_INFO_1*>(&info)) {
        if (frame == 0)
            return v1->m_family_info.m_cram_first_start_word;
        if (frame + 1 == frames)
            return v1->m_family_info.m_cram_last_start_word;
        return v1->m_family_info.m_frame_start_word;
    }
    const auto& v2 = dynamic_cast<const SPPV_DEVICE_INFO_QNBY&>(info);
    // The top byte counts the words after the start word, the CRC word included: 9 data words give
    // 0x0A there. It has room for at most 254 data words.
    return (data_words + 1) << 24 | (v2.m_family_info.m_cram_start_word & v2.m_family_info.m_cram_start_mask);
}

// Asks the data type, where the start word functions ask the class. A description must answer both
// alike, or start words and repetition would follow different layouts.
bool is_qnby(const SPPV_DEVICE_INFO& info)
{
    return info.get_configuration_data_type() == CONFIGURATION_DATA_TYPE_QNBY;
}

// Spreads the option bits across the words: bit b of word w, for b from 1 to per_word, holds
// option bit words * (b - 1) + w. With 10 words, bit 2 of word 3 is option bit 13. Bits above
// per_word are ones. The number of option words must not be zero, as it divides.
void option_frame(STREAM& out, const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image)
{
    const unsigned words = info.get_num_option_words();
    const unsigned jtag_bits = info.get_jtag_bits();
    const unsigned per_word = info.get_option_reg_bits() / words;
    const unsigned width = info.get_cb_word_width();
    std::vector<uint8_t> covered;
    for (unsigned remaining = words; remaining > 0; --remaining) {
        // Bit 0 carries the JTAG code in the last jtag_bits words, lowest bit first: with 32 bits,
        // the word with 32 remaining holds bit 0 and the final word bit 31. Earlier words have 0
        // there.
        uint32_t word = remaining <= jtag_bits ? (image.jtag_id >> (jtag_bits - remaining)) & 1 : 0;
        for (unsigned bit = 1; bit < width; ++bit) {
            const bool value = bit <= per_word ? image.option_bits[words * (bit - 1) + (words - remaining)] : true;
            word |= uint32_t(value) << bit;
        }
        out.word(word);
        append_word_bytes(covered, word, out.word_bytes);
    }
    unsigned used = words;
    if (out.word_bytes == 1) {
        const uint16_t crc = sppv_sample_crc16(covered);
        out.word(crc & 0xFF);
        out.word(crc >> 8);
        used += 2;
    } else {
        // The low half is covered like the data, so the CRC matches whatever value stands there.
        out.word(crc_word_32(covered, 0x1234));
        used += 1;
    }
    // The CRC words are already counted in used, so the padding fills just the rest of the frame
    // and stays outside the CRC.
    for (; used < info.get_option_frame_size(); ++used)
        out.word(0xFFFFFFFF);
}

void periphery_frames(STREAM& out, const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image)
{
    const unsigned copies = repetition(info, image);
    const unsigned frames = static_cast<unsigned>(image.csr_frames.size());
    for (unsigned frame = 0; frame < frames; ++frame) {
        const uint32_t start = csr_start_word(info, frame, frames);
        const std::vector<uint32_t>& data = image.csr_frames[frame];
        out.word(start, copies);
        // In the QNBY layout only the start word is repeated; data and CRC words appear once.
        const unsigned data_copies = is_qnby(info) ? 1 : copies;
        std::vector<uint8_t> covered;
        // The start word joins the CRC only for four-byte words outside the QNBY layout.
        if (out.word_bytes == 4 && !is_qnby(info))
            append_word_bytes(covered, start, 4);
        for (uint32_t word : data) {
            out.word(word, data_copies);
            append_word_bytes(covered, word, out.word_bytes);
        }
        if (out.word_bytes == 1) {
            const uint16_t crc = sppv_sample_crc16(covered);
            out.word(crc & 0xFF, copies);
            out.word(crc >> 8, copies);
        } else {
            out.word(crc_word_32(covered, static_cast<uint16_t>(frame * 3)), data_copies);
        }
    }
}

std::vector<uint8_t> core_and_postamble(const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image)
{
    STREAM out{{}, bytes_per_word(info)};
    const unsigned frames = static_cast<unsigned>(image.cram_frames.size());
    for (unsigned frame = 0; frame < frames; ++frame) {
        // Fillers precede the start word and stay out of the frame's CRC.
        for (unsigned i = 0; i < image.cram_fillers; ++i)
            out.word(0xFFFFFFFF);
        const std::vector<uint32_t>& data = image.cram_frames[frame];
        const uint32_t start = cram_start_word(info, frame, frames, static_cast<unsigned>(data.size()));
        out.word(start);
        std::vector<uint8_t> covered;
        // Unlike in the periphery frames, a four-byte start word is covered here for QNBY as well.
        if (out.word_bytes == 4)
            append_word_bytes(covered, start, 4);
        for (uint32_t word : data) {
            out.word(word);
            append_word_bytes(covered, word, out.word_bytes);
        }
        if (out.word_bytes == 1) {
            const uint16_t crc = sppv_sample_crc16(covered);
            out.word(crc & 0xFF);
            out.word(crc >> 8);
        } else {
            out.word(crc_word_32(covered, static_cast<uint16_t>(0xA000 + frame)));
        }
    }
    for (uint32_t word : image.postamble)
        out.word(word);
    return out.bytes;
}

// The device must have the option: the lookup gives null for one it lacks, and the result is
// dereferenced. Callers test optional ones, such as the CSR repetition, beforehand.
const SPPV_DEVICE_OPTION_INFO& option_of(const SPPV_DEVICE_INFO& info, unsigned id)
{
    return *info.get_device_options().get_option_info(id);
}

} // namespace

uint16_t sppv_sample_crc16(const std::vector<uint8_t>& bytes)
{
    // 0xA001 is the polynomial 0x8005 with its bits reversed, as a reflected CRC needs; 0xFFFF is
    // the start value.
    return static_cast<uint16_t>(gen_crc_reflected(0xFFFF, bytes.data(), bytes.size(), 0xA001));
}

// Bytes 50 03 split, low nibble first, into 0 5 3 0; the control nibble is 6, so 6 5 3 is stored,
// as bytes 56 03. Two zero bytes shrink to one nibble, while four nonzero nibbles grow to five.
std::vector<uint8_t> sppv_sample_compress(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> nibbles;
    for (uint8_t byte : bytes) {
        nibbles.push_back(byte & 0x0F);
        nibbles.push_back(byte >> 4);
    }
    std::vector<uint8_t> packed_nibbles;
    for (size_t group = 0; group < nibbles.size(); group += 4) {
        uint8_t control = 0;
        for (size_t i = 0; i < 4 && group + i < nibbles.size(); ++i)
            if (nibbles[group + i] != 0)
                control |= static_cast<uint8_t>(1u << i);
        packed_nibbles.push_back(control);
        for (size_t i = 0; i < 4 && group + i < nibbles.size(); ++i)
            if (nibbles[group + i] != 0)
                packed_nibbles.push_back(nibbles[group + i]);
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < packed_nibbles.size(); i += 2) {
        // Groups are not aligned to bytes; only an odd nibble at the very end is padded, with
        // zero.
        const uint8_t high = i + 1 < packed_nibbles.size() ? packed_nibbles[i + 1] : 0;
        out.push_back(static_cast<uint8_t>(packed_nibbles[i] | high << 4));
    }
    return out;
}

void sppv_sample_set_option(SPPV_SAMPLE_IMAGE& image, const SPPV_DEVICE_INFO& info, unsigned id, uint64_t value)
{
    const SPPV_DEVICE_OPTION_INFO& option = option_of(info, id);
    // Options may be numbered in either direction. With its low bit at position 7 and high bit at
    // 4, value 1 sets position 7 and clears 6 to 4. Value bits beyond the option's size are
    // ignored.
    const int step = option.m_msb_position >= option.m_lsb_position ? 1 : -1;
    for (uint32_t i = 0, position = option.m_lsb_position; i < option.get_size(); ++i, position += step)
        image.option_bits[position] = (value >> i) & 1;
}

uint64_t sppv_sample_get_option(const SPPV_SAMPLE_IMAGE& image, const SPPV_DEVICE_INFO& info, unsigned id)
{
    const SPPV_DEVICE_OPTION_INFO& option = option_of(info, id);
    // Must walk the positions exactly as sppv_sample_set_option does, or a value would not read
    // back as it was set.
    const int step = option.m_msb_position >= option.m_lsb_position ? 1 : -1;
    uint64_t value = 0;
    for (uint32_t i = 0, position = option.m_lsb_position; i < option.get_size(); ++i, position += step)
        value |= uint64_t(image.option_bits[position]) << i;
    return value;
}

// Everything is drawn from one generator, so adding, removing or reordering a draw changes the
// later contents for the same seed.
SPPV_SAMPLE_IMAGE sppv_sample_image(const SPPV_DEVICE_INFO& info, uint32_t seed, bool compressed)
{
    std::mt19937 random(seed);
    const unsigned width = info.get_cb_word_width();
    // Shifting a 32-bit one by 32 is undefined, so the full width is handled apart; the JTAG mask
    // below avoids it likewise.
    const uint32_t word_mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    auto word = [&] { return static_cast<uint32_t>(random()) & word_mask; };

    SPPV_SAMPLE_IMAGE image;
    image.option_bits.resize(info.get_option_reg_bits());
    for (size_t i = 0; i < image.option_bits.size(); ++i)
        image.option_bits[i] = random() & 1;
    image.jtag_id = static_cast<uint32_t>(random());
    if (info.get_jtag_bits() < 32)
        image.jtag_id &= (1u << info.get_jtag_bits()) - 1;
    // Set after the random fill, which would otherwise overwrite it and leave the storage form to
    // chance.
    sppv_sample_set_option(image, info, SPPV_OPTION_ID_DECOMPRESS, compressed ? 0 : 1);
    if (info.get_device_options().get_option_info(SPPV_OPTION_ID_CSR_REPETITION) != nullptr)
        sppv_sample_set_option(image, info, SPPV_OPTION_ID_CSR_REPETITION, 1);

    // The size of frame 0 is used for the whole set of frames.
    image.csr_frames.assign(info.get_csr_frame_count(), std::vector<uint32_t>(info.get_csr_data_words(0)));
    for (auto& frame : image.csr_frames)
        std::generate(frame.begin(), frame.end(), word);
    image.cram_frames.assign(info.get_cram_frame_count(), std::vector<uint32_t>(info.get_cram_data_words(0)));
    for (auto& frame : image.cram_frames)
        for (uint32_t& value : frame)
            // Mostly zero, as configuration data are, so compression has work.
            value = random() % 4 == 0 ? word() : 0;
    image.postamble.resize(info.get_num_postamble_words());
    std::generate(image.postamble.begin(), image.postamble.end(), word);
    return image;
}

std::vector<uint8_t> sppv_sample_bitstream(const SPPV_DEVICE_INFO& info, const SPPV_SAMPLE_IMAGE& image)
{
    STREAM out{{}, bytes_per_word(info)};
    const uint32_t header = info.get_cb_word_width() >= 32 ? 0xFFFFFFFFu : (1u << info.get_cb_word_width()) - 1;
    for (unsigned i = 0; i < image.header_words; ++i)
        out.word(header);
    if (const auto* v1 = dynamic_cast<const SPPV_DEVICE_INFO_1*>(&info))
        out.word(v1->m_family_info.m_preamble);
    else
        out.word(dynamic_cast<const SPPV_DEVICE_INFO_QNBY&>(info).m_family_info.m_preamble);
    option_frame(out, info, image);
    periphery_frames(out, info, image);
    // Compression follows the image's option, so changing that option on a copy is enough to store
    // the same configuration the other way.
    const bool compressed = sppv_sample_get_option(image, info, SPPV_OPTION_ID_DECOMPRESS) != 1;
    const std::vector<uint8_t> tail = core_and_postamble(info, image);
    const std::vector<uint8_t> stored = compressed ? sppv_sample_compress(tail) : tail;
    out.bytes.insert(out.bytes.end(), stored.begin(), stored.end());
    // Trailing bytes are appended as given, outside compression and CRCs.
    out.bytes.insert(out.bytes.end(), image.trailing.begin(), image.trailing.end());
    return out.bytes;
}

bool sppv_sample_write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = sppv_open_output(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}
