// pgmfile's fault-injection packets: the settings, and the design's
// bitstream blocks as the fault-injection IP rewrites them, built from the
// configuration image over the geometry of the device's .fid.
//
// 28nm (algo_type 0 and 1): bitstream frame 0 is a header frame; frame t
// (t >= 1) holds EDCRC frame t - 1: its word 0 the frame number, then the
// bitstream bits from word 1 on, EDCRC bit b at bitstream bit b +
// bs_bit_offset (192), zeros around them; every eighth frame is of the HLC4 type (4). An ERAM block follows.
//
// 20nm (algo_type 2): a leading block, the header block (CB_HEADER2), an
// EMODE2 block of four words, then the CRAM frames: [frame number, size
// word, header word (DRA0 in bits 31..18, DRA123 = DRA0 in bits 17..4, mask
// 15)], the 8 * DRA0 data words, four zero words (the first frame with three
// zero words before it, the last with the image footer [0x64EC, 2, 0, two
// words] behind it). Data word w holds 16 bitstream bits in the upper two
// bits of each nibble: bitstream bit e lies in array q = e / (32 DRA0) at
// r = e mod (32 DRA0), word q * 2 * DRA0 + r / 16, bit 4 * ((r mod 16) / 2)
// + 3 (even r) or + 2 (odd r). The ERAM block and the footer block
// (DYN_OB_PAD) close the list.
#include "pgmfile_fault_injection.h"

#include "pgm_ddb_npcf_names.h"
#include "pgmfile_fid.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const uint32_t HLC4_EVERY = 8;
// Bitstream bit 0 of a 28nm frame is bit 0 of its word 1.
const uint32_t BS_BIT_0_28NM = 32;
const uint32_t FOOTER_START = 0x64EC;

class IMAGE_BITS
{
public:
    IMAGE_BITS(const PGM_BIT_ARRAY& image, const FIDQ_FID_TYPE1& t) : m_image(image), m_type1(t) {}
    // The image bit behind an EDCRC bit of an EDCRC frame (phantom bits 0).
    bool edcrc_bit(uint32_t frame, uint32_t bit) const
    {
        uint32_t below = 0;
        for (uint32_t phantom : m_type1.phantom_bits)
        {
            if (phantom == bit)
                return false;
            below += phantom < bit;
        }
        const uint64_t at = uint64_t(frame) * m_type1.img_bit_size + bit - below;
        return (m_image.get_data()[at / 8] >> (at % 8)) & 1;
    }

private:
    const PGM_BIT_ARRAY& m_image;
    const FIDQ_FID_TYPE1& m_type1;
};

PGMIO_BIT_VECTOR block_of(const std::vector<uint32_t>& words, uint32_t block_type, uint32_t frame_type)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(4 * words.size());
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    PGMIO_BIT_VECTOR block;
    block.append(bytes.data(), 8 * uint64_t(bytes.size()));
    block.set_block_type(block_type);
    block.set_frame_type(frame_type);
    return block;
}

void add_28nm_blocks(const FIDQ_FID_TYPE1& t, const IMAGE_BITS& image, PGMIO_BITFIELD& data)
{
    const uint32_t words = t.bs_bit_size / 32;
    for (uint32_t frame = 0; frame < t.bs_frame_size; ++frame)
    {
        std::vector<uint32_t> w(words, 0);
        w[0] = frame;
        if (frame >= t.bs_frame_offset)
            for (uint32_t bit = 0; bit < t.edcrc_bit_size; ++bit)
                if (image.edcrc_bit(frame - t.bs_frame_offset, bit))
                {
                    const uint32_t at = BS_BIT_0_28NM + bit + t.bs_bit_offset;
                    w[at / 32] |= 1u << (at % 32);
                }
        const bool hlc4 = frame % HLC4_EVERY == HLC4_EVERY - 1;
        data.add_cram_block(block_of(w, NPCF_BLOCK_CRAM, hlc4 ? PGMIO_CORE_HLC4_FRAME : PGMIO_CORE_FRAME));
    }
    data.add_cram_block(block_of({0xE5A0, 0, 0, 0}, NPCF_BLOCK_ERAM, 0));
}

void add_20nm_blocks(const FIDQ_FID_TYPE1& t, const IMAGE_BITS& image, PGMIO_BITFIELD& data)
{
    const uint32_t dra0 = t.bs_bit_size / 128;
    const uint32_t data_words = 8 * dra0;
    const uint32_t header = dra0 << 18 | dra0 << 4 | 15;
    const uint32_t size_word = data_words << 4 | 6;
    data.add_cram_block(block_of({0x1, 0x2}, 0, 0));
    data.add_cram_block(block_of({0xC0DE0006, dra0, t.bs_frame_size, 0}, NPCF_BLOCK_CB_HEADER2, 0));
    data.add_cram_block(block_of({0x21, 0x22, 0x23, 0x24}, NPCF_BLOCK_EMODE2, 0));
    for (uint32_t frame = 0; frame < t.bs_frame_size; ++frame)
    {
        std::vector<uint32_t> w(frame == 0 ? 3 : 0, 0);
        const size_t start = w.size() + 3;
        w.insert(w.end(), {frame, size_word, header});
        w.resize(start + data_words + 4, 0);
        if (frame >= t.bs_frame_offset)
            for (uint32_t bit = 0; bit < t.edcrc_bit_size; ++bit)
                if (image.edcrc_bit(frame - t.bs_frame_offset, bit))
                {
                    const uint32_t e = bit + t.bs_bit_offset;
                    const uint32_t q = e / (32 * dra0), r = e % (32 * dra0);
                    const uint32_t shift = 4 * ((r % 16) / 2) + (r % 2 == 0 ? 3 : 2);
                    w[start + q * 2 * dra0 + r / 16] |= 1u << shift;
                }
        if (frame + 1 == t.bs_frame_size)
            w.insert(w.end(), {FOOTER_START, 2, 0, 0xF00D0001, 0xF00D0002});
        data.add_cram_block(block_of(w, NPCF_BLOCK_CRAM, 0));
    }
    data.add_cram_block(block_of({0xE5A0, 0, 0, 0}, NPCF_BLOCK_ERAM, 0));
    data.add_cram_block(block_of({0xD0B0, 0, 0, 0}, NPCF_BLOCK_DYN_OB_PAD, 0));
}

}  // namespace

bool pgmfile_add_fault_injection(const PGM_DEVICE& device, const PGM_BIT_ARRAY& image,
                                 const PGMIO_FI_SETTINGS& settings, PGMIO_BITFIELD& data, std::string& error)
{
    PGMFILE_FID_GEOMETRY g;
    std::string unsupported;
    if (!pgmfile_fid_geometry(device, g, unsupported) || g.fid.type1 == nullptr)
        return true;
    if (image.n_bits() != g.fid.config_bits)
        return error = "the configuration image does not fill the device's frames", false;
    data.set_fi_settings(settings);
    const IMAGE_BITS bits(image, g.type1);
    if (g.fid.algo_type == 2)
        add_20nm_blocks(g.type1, bits, data);
    else
        add_28nm_blocks(g.type1, bits, data);
    return true;
}

PGMIO_FI_SETTINGS pgmfile_fault_injection_defaults()
{
    PGMIO_FI_SETTINGS s;
    s.pr_read_count = 4;
    s.pr_write_count = 8;
    s.edcrc_divisor = 2;
    s.minimum_emr_interval = 100;
    return s;
}

bool pgmfile_fault_injection_option(const std::string& option, const std::string& value,
                                    PGMIO_FI_SETTINGS& settings, bool& ok)
{
    const struct
    {
        const char* name;
        uint32_t PGMIO_FI_SETTINGS::*field;
        uint64_t max;
    } options[] = {
        {"--edcrc-divisor", &PGMIO_FI_SETTINGS::edcrc_divisor, 0x3FF},
        {"--internal-scrubbing", &PGMIO_FI_SETTINGS::internal_scrubbing, 1},
        {"--emr-interval", &PGMIO_FI_SETTINGS::minimum_emr_interval, UINT32_MAX},
        {"--pr-read", &PGMIO_FI_SETTINGS::pr_read_count, 0xFFFF},
        {"--pr-write", &PGMIO_FI_SETTINGS::pr_write_count, 0xFFFF},
        {"--last-frame-unwritable", &PGMIO_FI_SETTINGS::flags, PGMIO_FI_CANNOT_WRITE_LAST_FRAME},
    };
    for (const auto& o : options)
    {
        if (option != o.name)
            continue;
        char* end = nullptr;
        const unsigned long long number = std::strtoull(value.c_str(), &end, 0);
        ok = !value.empty() && value[0] != '-' && *end == '\0' && number <= o.max;
        if (ok)
            settings.*o.field = uint32_t(number);
        return true;
    }
    return false;
}

void pgmfile_print_fault_injection(const PGMIO_BITFIELD& data)
{
    const PGMIO_FI_SETTINGS* s = data.get_fi_settings();
    if (s != nullptr)
        std::printf("Fault injection: EDCRC divisor %u, internal scrubbing %s, minimum EMR interval %u us, "
                    "PR read %u, write %u%s\n",
                    s->edcrc_divisor, s->internal_scrubbing ? "on" : "off", s->minimum_emr_interval,
                    s->pr_read_count, s->pr_write_count,
                    (s->flags & PGMIO_FI_CANNOT_WRITE_LAST_FRAME) ? ", last frame unwritable" : "");
    size_t cram = 0;
    for (const PGMIO_BIT_VECTOR& block : data.get_cram_blocks())
        cram += block.get_block_type() == NPCF_BLOCK_CRAM;
    if (!data.get_cram_blocks().empty())
        std::printf("Bitstream blocks: %zu, CRAM frames %zu\n", data.get_cram_blocks().size(), cram);
}
