// Partial-reconfiguration frame data, read by a decoder of the test's own
// (not the builder): every command block's CRC-16/MODBUS is checked, and the
// bits that differ from the design's frames are found and mapped back to
// EDCRC bits and image bits.
#include "fidq_sim_fixture.h"
#include "zentrel_test_oracles.h"

#include "threads.h"

#include <cstring>

namespace {

using WORDS = std::vector<uint32_t>;

uint16_t modbus(const uint8_t* bytes, size_t size)
{
    return zentrel_crc16_reflected(bytes, size, 0xFFFF, 0xA001);
}

// The decoder: reads blocks front to back, checking each CRC word (upper
// half the CRC-16/MODBUS of the block's bytes before it and of its own low
// half, low half 0).
class STREAM
{
public:
    explicit STREAM(const WORDS& words) : m_s(words) {}

    size_t at() const { return m_at; }
    bool done() const { return m_at == m_s.size(); }
    uint32_t word(size_t i) const { return m_s.at(i); }
    const std::vector<std::pair<size_t, size_t>>& blocks() const { return m_blocks; }

    // A command block: command, second word (when given), zeros, CRC,
    // trailing zeros.
    void command(uint32_t command, const uint32_t* second, size_t leading, size_t trailing)
    {
        SCOPED_TRACE(::testing::Message() << "block 0x" << std::hex << command << " at word " << std::dec << m_at);
        const size_t start = m_at;
        expect(command);
        if (second != nullptr)
            expect(*second);
        for (size_t i = 0; i < leading; ++i)
            expect(0);
        crc(start);
        for (size_t i = 0; i < trailing; ++i)
            expect(0);
    }
    void command(uint32_t cmd, uint32_t second, size_t leading = 0, size_t trailing = 0)
    {
        command(cmd, &second, leading, trailing);
    }
    // Words taken as they are (a block's body); the CRC then closes it.
    WORDS take(size_t count)
    {
        EXPECT_LE(m_at + count, m_s.size());
        WORDS out(m_s.begin() + long(m_at), m_s.begin() + long(std::min(m_s.size(), m_at + count)));
        m_at += out.size();
        return out;
    }
    void expect(uint32_t value)
    {
        ASSERT_LT(m_at, m_s.size());
        EXPECT_EQ(m_s[m_at], value) << "word " << m_at;
        ++m_at;
    }
    void crc(size_t start)
    {
        ASSERT_LT(m_at, m_s.size());
        const uint32_t word = m_s[m_at];
        EXPECT_EQ(word & 0xFFFF, 0u) << "word " << m_at;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_s.data() + start);
        EXPECT_EQ(word >> 16, modbus(bytes, 4 * (m_at - start) + 2)) << "CRC word " << m_at;
        m_blocks.push_back({start, m_at});
        ++m_at;
    }

private:
    const WORDS& m_s;
    size_t m_at = 0;
    std::vector<std::pair<size_t, size_t>> m_blocks;  // start, CRC word
};

PGMIO_BIT_VECTOR block_of(const WORDS& words, uint32_t block_type, uint32_t frame_type)
{
    PGMIO_BIT_VECTOR v;
    v.append(reinterpret_cast<const uint8_t*>(words.data()), 32 * words.size());
    v.set_block_type(block_type);
    v.set_frame_type(frame_type);
    return v;
}

// Ten 28nm frames of 12 words (word i of frame t: t << 8 | i), the fourth
// of the HLC4 type, and an ERAM block that is no frame.
std::vector<PGMIO_BIT_VECTOR> frames_28nm()
{
    std::vector<PGMIO_BIT_VECTOR> list;
    for (uint32_t t = 0; t < 10; ++t)
    {
        WORDS w(12);
        for (uint32_t i = 0; i < 12; ++i)
            w[i] = t << 8 | i;
        list.push_back(block_of(w, 37, t == 3 ? PGMIO_CORE_HLC4_FRAME : PGMIO_CORE_FRAME));
    }
    list.insert(list.begin() + 2, block_of({7, 7}, 38, 0));
    return list;
}

// The 28nm stream of frame t read back: its frame words (marker to CRC).
WORDS decode_28nm(const WORDS& s, uint32_t t, uint32_t frame0_words, uint32_t frame_words, uint32_t write_count,
                  uint32_t marker)
{
    STREAM in(s);
    in.command(0x193B0, 0);
    in.command(0x3276, 0);
    if (t > 0)
        in.command(0xAD34, t, 0, t);
    in.command(0x1C52A, nullptr, frame0_words - 2, 0);
    const size_t start = in.at();
    in.expect(marker);
    WORDS body = in.take(frame_words - 2);
    in.crc(start);
    in.command(0x64EC, nullptr, write_count, 0);
    in.command(0xFBAE, nullptr, 4, 0);
    EXPECT_TRUE(in.done());
    return body;
}

TEST(FidqPrdata, CommandBlocksAndTheirCrc)
{
    WORDS data;
    uint32_t size = 0;
    FIDQ_MANAGER::create_basic_prdata(data, size, 0x193B0, true, 0, 0, true, 0);
    EXPECT_EQ(data, (WORDS{0x000193B0, 0, 0x2A0E0000})) << "CRC-16/MODBUS of B0 93 01 00 00 00 00 00 00 00";
    FIDQ_MANAGER::create_basic_prdata(data, size, 0xFBAE, false, 0, 0, true, 0);
    EXPECT_EQ(data.size(), 5u) << "a block of the CRC flag alone is two words";
    EXPECT_EQ(size, 5u);
    WORDS list{1, 2, 3};
    FIDQ_MANAGER::create_basic_prdata(data, size, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(FIDQ_MANAGER::calculate_crc16(data, 0, 0, 0x1234), 0x1234) << "no bits: the start value";
    const WORDS zero{0};
    const uint8_t two_zero_bytes[2] = {};
    EXPECT_EQ(FIDQ_MANAGER::calculate_crc16(zero, 0, 16, 0xFFFF), modbus(two_zero_bytes, 2));
    FIDQ_MANAGER::flip_data_bit(data, 7, 31);
    EXPECT_EQ(data[7], 0x80000003u);
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::flip_data_bit(data, 8, 0); }));
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::calculate_crc16(zero, 1, 1, 0); }));
    WORDS empty;
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::put_back_crc16(empty, 1); }));
    const auto errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, "dword_index < DWORD(data.size()) && bit_index < 32");
    EXPECT_EQ(errors[1].text, "(start_index + dword_index) < DWORD(data.size())");
    EXPECT_EQ(errors[2].text, "data.size() > 0");
}

// Frames 0 and 5 (no skip block, then a skip of five), the HLC4 frame, and
// error bits at both ends of a frame's writable part.
TEST(FidqPrdata, Frames28nmCarryTheFrameWithItsErrorBitsInverted)
{
    const std::vector<PGMIO_BIT_VECTOR> list = frames_28nm();
    const struct
    {
        uint32_t frame;
        std::vector<uint32_t> errors;
        bool hlc4;
        std::vector<std::pair<uint32_t, uint32_t>> flipped;  // body word, bit
    } cases[] = {
        {0, {}, false, {}},
        {5, {192}, false, {{6, 0}}},  // bit 0 of the word seven places after the marker
        {5, {12 * 32 - 97, 200}, false, {{6, 8}, {8, 31}}},
        {3, {128}, true, {{4, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        bool hlc4 = !c.hlc4;
        const WORDS s = FIDQ_MANAGER::create_28nm_frame_prdata(list, c.frame, 2, hlc4, uint32_t(c.errors.size()),
                                                               c.errors.data());
        EXPECT_EQ(hlc4, c.hlc4);
        const WORDS body = decode_28nm(s, c.frame, 12, 12, 2, c.hlc4 ? 0x2C907 : 0x1A1C6);
        ASSERT_EQ(body.size(), 10u);
        std::vector<std::pair<uint32_t, uint32_t>> flipped;
        for (uint32_t i = 0; i < 10; ++i)
            for (uint32_t b = 0; b < 32; ++b)
                if (((body[i] ^ list[c.frame < 2 ? c.frame : c.frame + 1].get_word(i + 1)) >> b) & 1)
                    flipped.push_back({i, b});
        std::sort(flipped.begin(), flipped.end());
        EXPECT_EQ(flipped, c.flipped);
    }
    MSG_CAPTURE capture;
    bool hlc4 = false;
    for (uint32_t bad : {191u, 12u * 32 - 96})
    {
        const uint32_t errors[1] = {bad};
        EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::create_28nm_frame_prdata(list, 5, 2, hlc4, 1, errors); }));
    }
    EXPECT_FALSE(msg_run_guarded([&] { FIDQ_MANAGER::create_28nm_frame_prdata(list, 10, 2, hlc4, 0, nullptr); }));
    std::vector<std::string> texts;
    for (const MSG_CAPTURED& e : capture.of_kind(MSG_KIND_INTERNAL_ERROR))
        texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"bs_errors[i] >= padding", "bs_errors[i] < (bit_size - 96)", "found"}));
}

// The streams of the designs pgmfile makes, on the fiip board's ZT1A and
// ZD10SX: an error at an EDCRC bit inverts the design's image bit behind it.
class FidqPrdataDesign : public FidqManagerFiip
{
protected:
    static constexpr unsigned ZT1A = 0, ZD10SX = 2;
    void attach(unsigned device, const std::string& name, const std::string& options = "")
    {
        ASSERT_TRUE(m_manager.set_programming_file(int(device), FIO_PATH(make_file(name, name + ".sof", options))));
    }
    const std::vector<PGMIO_BIT_VECTOR>& blocks(unsigned device)
    {
        return *m_manager.m_device_chain[device]->get_cram_bit_vector_list();
    }
    bool image_bit(unsigned device, uint32_t edcrc_frame, uint32_t edcrc_bit)
    {
        const FIDQ_ASSISTANT* reader = m_manager.get_assistant(device);
        const uint32_t bit = reader->convert_edcrc_to_img_bit(edcrc_bit, false);
        const uint64_t at = uint64_t(edcrc_frame) * reader->get_fid()->type1->img_bit_size + bit;
        const uint8_t* image = m_manager.m_device_chain[device]->get_bitfield()->get_cff_base_address();
        return (image[at / 8] >> (at % 8)) & 1;
    }
};

TEST_F(FidqPrdataDesign, An28nmInjectionInvertsTheImageBitBehindTheEdcrcBit)
{
    attach(ZT1A, "ZT1A", "--pr-write 3");
    const uint32_t frame = 700, edcrc_bits[1] = {517};
    bool hlc4 = true;
    const WORDS s = m_manager.get_element_frame_prdata(ZT1A, frame, hlc4, 1, edcrc_bits, false, false);
    EXPECT_FALSE(hlc4);
    const PGMIO_BIT_VECTOR& written = blocks(ZT1A)[frame + 1];
    const uint32_t words = uint32_t(written.get_n_bits() / 32);
    const WORDS body = decode_28nm(s, frame + 1, uint32_t(blocks(ZT1A)[0].get_n_bits() / 32), words, 3, 0x1A1C6);
    // Bitstream bit e is bit e mod 32 of frame word e / 32 + 1.
    const uint32_t e = edcrc_bits[0] + 192;
    for (uint32_t i = 0; i + 2 < words; ++i)
    {
        const uint32_t diff = body[i] ^ written.get_word(i + 1);
        EXPECT_EQ(diff, i == e / 32 ? 1u << (e % 32) : 0u) << "word " << i + 1;
    }
    const bool held = (written.get_word(e / 32 + 1) >> (e % 32)) & 1;
    EXPECT_EQ(held, image_bit(ZT1A, frame, edcrc_bits[0])) << "the design's frame holds the image bit";

    // A scrub is the injection without errors.
    EXPECT_EQ(m_manager.get_element_frame_prdata(ZT1A, frame, hlc4, 0, nullptr, true, false),
              m_manager.get_element_frame_prdata(ZT1A, frame, hlc4, 0, nullptr, false, false));
}

// The peer: crcmod computes the CRC-16/MODBUS of every block of a stream.
TEST_F(FidqPrdataDesign, EveryBlockCrcAgreesWithCrcmod)
{
    attach(ZT1A, "ZT1A");
    const uint32_t edcrc_bits[1] = {300};
    bool hlc4 = false;
    const WORDS s = m_manager.get_element_frame_prdata(ZT1A, 6, hlc4, 1, edcrc_bits, false, false);
    STREAM in(s);
    in.command(0x193B0, 0);
    in.command(0x3276, 0);
    in.command(0xAD34, 7, 0, 7);
    in.command(0x1C52A, nullptr, blocks(ZT1A)[0].get_n_bits() / 32 - 2, 0);
    const size_t frame_start = in.at();
    in.take(blocks(ZT1A)[7].get_n_bits() / 32 - 1);
    in.crc(frame_start);
    in.command(0x64EC, nullptr, m_manager.m_device_chain[ZT1A]->get_pr_write_count(), 0);
    in.command(0xFBAE, nullptr, 4, 0);
    ASSERT_TRUE(in.done());
    std::string lines;
    char hex[16];
    for (const auto& [start, crc_at] : in.blocks())
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s.data() + start);
        for (size_t i = 0; i < 4 * (crc_at - start) + 2; ++i)
            std::snprintf(hex, sizeof(hex), "%02x", bytes[i]), lines += hex;
        std::snprintf(hex, sizeof(hex), " %04x\n", s[crc_at] >> 16);
        lines += hex;
    }
    const std::string file = m_root + "/blocks.txt";
    {
        std::ofstream out(file);
        out << lines;
    }
    const std::string script = "import crcmod.predefined,sys\n"
                               "f = crcmod.predefined.mkCrcFun('modbus')\n"
                               "for line in open(sys.argv[1]):\n"
                               "    data, crc = line.split()\n"
                               "    print('%04x %s' % (f(bytes.fromhex(data)), crc))\n";
    const THR_PROCESS_RESULT result = fidq_run_python(script, {file});
    ASSERT_EQ(result.status, 0) << result.error_output;
    std::istringstream out(result.output);
    std::string computed, carried;
    size_t count = 0;
    for (; out >> computed >> carried; ++count)
        EXPECT_EQ(computed, carried) << "block " << count;
    EXPECT_EQ(count, 7u) << result.output;
}

// The 20nm design of the fiip board's ZD10SX: DRA0 = DRA123 = 9 (d = 72
// data words a frame), the blocks [lead, CB_HEADER2, EMODE2, CRAM frames,
// ERAM, DYN_OB_PAD].
class FidqPrdata20nm : public FidqPrdataDesign
{
protected:
    void SetUp() override
    {
        FidqPrdataDesign::SetUp();
        attach(ZD10SX, "ZD10SX", "--pr-read 2 --pr-write 3");
        m_list = &blocks(ZD10SX);
        m_frames = m_manager.get_fid(ZD10SX)->type1->bs_frame_size;
        ASSERT_EQ(m_list->size(), m_frames + 5u);
    }
    // The stream's head: the header block as it is, then the EMODE2 stand-in.
    void head(STREAM& in, uint32_t mode)
    {
        for (uint32_t i = 0; i < 4; ++i)
            in.expect((*m_list)[1].get_word(i));
        for (uint32_t w : {0u, 0u, mode, 2u})
            in.expect(w);
    }
    void opening(STREAM& in, uint32_t first)
    {
        in.command(0x193B0, 0);
        in.command(0x3276, 0);
        if (first > 0)
            in.command(0xAD34, first, 0, first);
    }
    // The footer block, copied at the end.
    void tail(STREAM& in)
    {
        for (uint32_t i = 0; i < 4; ++i)
            in.expect(m_list->back().get_word(i));
        EXPECT_TRUE(in.done());
    }
    // An injection stream read back: the data words of the three window
    // frames.
    std::vector<WORDS> decode_injection(const WORDS& s, uint32_t first, bool errors)
    {
        STREAM in(s);
        head(in, errors ? 48 : 16);
        opening(in, first);
        in.command(0x1C52A, D << 16 | 2, 0, 2);
        std::vector<WORDS> frames;
        for (uint32_t j = 0; j < 3; ++j)
        {
            const size_t start = in.at();
            in.expect(j == 0 ? 0x1A1C6 : j == 2 ? 0x9F42 : 0);
            in.expect((j == 2 ? 4 * 9 : D) << 4 | 6);
            in.expect(9u << 18 | 9u << 4 | 15);
            frames.push_back(in.take(D));
            in.crc(start);
        }
        in.command(0x64EC, 3, 0, 3);
        in.command(0xFBAE, 4, 0, 4);
        in.command(0x193B0, 0);
        tail(in);
        return frames;
    }
    // The bitstream bits a frame's data words set (16 a word, in the upper
    // two bits of each nibble), the last two words (the check value) left out.
    static std::vector<uint32_t> set_bits(const WORDS& data)
    {
        std::vector<uint32_t> bits;
        for (uint32_t w = 0; w + 2 < data.size(); ++w)
            for (uint32_t b = 0; b < 32; ++b)
                if ((data[w] >> b) & 1)
                {
                    EXPECT_GE(b % 4, 2u) << "word " << w << " bit " << b;
                    const uint32_t r = (w % 18) * 16 + 2 * (b / 4) + (b % 4 == 3 ? 0 : 1);
                    bits.push_back((w / 18) * 9 * 32 + r);
                }
        std::sort(bits.begin(), bits.end());
        return bits;
    }
    // The check-value change of an EDCRC bit, computed bit by bit here:
    // reflected CRC-32 (0x88010000), start 0, over bs_bit_size - 32 bits.
    static uint32_t check_change(uint32_t edcrc_bit)
    {
        uint32_t crc = 0;
        for (uint32_t i = 0; i < 9 * 128 - 32; ++i)
        {
            const uint32_t bit = i == edcrc_bit;
            crc = ((crc ^ bit) & 1) ? (crc >> 1) ^ 0x88010000 : crc >> 1;
        }
        return crc;
    }
    static WORDS spread(uint32_t value)
    {
        uint64_t out = 0;
        for (unsigned i = 0; i < 16; ++i)
            out |= uint64_t((value >> (2 * i)) & 1) << (4 * i + 3) | uint64_t((value >> (2 * i + 1)) & 1) << (4 * i + 2);
        return {uint32_t(out), uint32_t(out >> 32)};
    }

    static constexpr uint32_t D = 72;
    const std::vector<PGMIO_BIT_VECTOR>* m_list = nullptr;
    uint32_t m_frames = 0;
};

TEST_F(FidqPrdata20nm, InjectionWindowsCarryTheErrorBitsAndTheirCheckChange)
{
    const uint32_t last = m_frames - 2;  // the last EDCRC frame
    const struct
    {
        const char* what;
        uint32_t frame;
        std::vector<uint32_t> edcrc;  // bits, then the second bit's frame
        uint32_t first;               // the window's first bitstream frame
        std::vector<std::vector<uint32_t>> bits;  // bitstream bits set per window frame
        std::vector<std::vector<uint32_t>> edcrc_of;
    } cases[] = {
        {"one error", 100, {517}, 101, {{549}, {}, {}}, {{517}, {}, {}}},
        {"across two frames", 100, {1031, 0, 101}, 101, {{1063}, {32}, {}}, {{1031}, {0}, {}}},
        {"two in one frame", 7, {5, 6, 7}, 8, {{37, 38}, {}, {}}, {{5, 6}, {}, {}}},
        {"the last frame", last, {20}, last, {{}, {52}, {}}, {{}, {20}, {}}},
        {"no error", 5, {}, 6, {{}, {}, {}}, {{}, {}, {}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool hlc4 = true;
        const uint32_t count = uint32_t(std::min<size_t>(c.edcrc.size(), 2));
        WORDS s;
        ASSERT_TRUE(msg_run_guarded([&] {
            s = m_manager.get_element_frame_prdata(ZD10SX, c.frame, hlc4, count, c.edcrc.data(), false, false);
        }));
        EXPECT_FALSE(hlc4);
        const std::vector<WORDS> frames = decode_injection(s, c.first, count > 0);
        ASSERT_EQ(frames.size(), 3u);
        for (uint32_t j = 0; j < 3; ++j)
        {
            SCOPED_TRACE(j);
            EXPECT_EQ(set_bits(frames[j]), c.bits[j]);
            uint32_t check = 0;
            for (uint32_t bit : c.edcrc_of[j])
                check ^= check_change(bit);
            const WORDS held(frames[j].end() - 2, frames[j].end());
            EXPECT_EQ(held, check != 0 ? spread(check) : WORDS(2, 0));
        }
    }
}

TEST_F(FidqPrdata20nm, AFrameScrubRewritesTheWindowAsProgrammed)
{
    const uint32_t last = m_frames - 2;
    for (uint32_t frame : {0u, 40u, last})
    {
        SCOPED_TRACE(frame);
        bool hlc4 = true;
        const WORDS s = m_manager.get_element_frame_prdata(ZD10SX, frame, hlc4, 0, nullptr, true, false);
        const uint32_t t = frame + 1, first = t + 2 <= m_frames ? t : m_frames - 2;
        STREAM in(s);
        head(in, 8);
        opening(in, first);
        for (uint32_t j = 0; j < 3; ++j)
        {
            const uint32_t bs = first + j;
            const size_t start = in.at();
            in.expect(j == 0 ? 0x1A1C6 : j == 2 ? 0x9F42 : 0);
            if (bs == m_frames)
            {
                // The block after the frames: a padding frame.
                in.expect(0xFFFFFFFC);
                in.expect(9u << 18 | 9u << 4);
                EXPECT_EQ(in.take(36), WORDS(36, 0));
            }
            else
            {
                const PGMIO_BIT_VECTOR& image = (*m_list)[3 + bs];
                const uint32_t o = bs == 0 ? 3 : 0;
                WORDS want;
                for (uint32_t i = o + 1; i < o + 3 + D; ++i)
                    want.push_back(image.get_word(i));
                EXPECT_EQ(in.take(D + 2), want);
            }
            in.crc(start);
        }
        for (uint32_t w : {0x64ECu, 2u, 0u, 0xF00D0001u, 0xF00D0002u})
            in.expect(w);
        in.command(0xFBAE, 4, 0, 4);
        in.command(0x193B0, 0);
        in.command(0x2B4D, nullptr, 0, 4);
        tail(in);
    }
}

TEST_F(FidqPrdata20nm, AWholeDeviceScrubCopiesEveryFrame)
{
    bool hlc4 = true;
    const WORDS s = m_manager.get_element_frame_prdata(ZD10SX, 0, hlc4, 0, nullptr, true, true);
    STREAM in(s);
    head(in, 0);
    for (uint32_t bs = 0; bs < m_frames; ++bs)
    {
        const PGMIO_BIT_VECTOR& image = (*m_list)[3 + bs];
        WORDS want;
        for (uint32_t i = 0; i < image.get_n_bits() / 32; ++i)
            want.push_back(image.get_word(i));
        if (in.take(want.size()) != want)
            ADD_FAILURE() << "frame " << bs;
    }
    in.command(0x193B0, 0);
    in.command(0x2B4D, nullptr, 0, 4);
    tail(in);
}

}  // namespace
