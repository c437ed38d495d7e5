// The .fid and .smh file layouts (fidassist.h): framing, CRC and packets.
#include "fidassist.h"

#include "filepaths.h"
#include "genutil.h"
#include "gen_crc.h"
#include "pgm_programming_data.h"

#include <algorithm>

namespace {

enum : uint16_t
{
    TAG_TEXT = 1,
    TAG_NAME = 2,
    TAG_CRC = 8,
    TAG_GEOMETRY = 50,
    TAG_PHANTOM = 51,
    TAG_SECTORS = 52,
    TAG_SMH_HEADER = 60,
    TAG_SEQUENCE = 61,
    TAG_REGIONS = 62,
};

const size_t FILE_HEADER_BYTES = 12;
const size_t KEY_BYTES = 16;
const uint32_t GEOMETRY_WORDS = 11;

uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

using PACKET = PGMIO_PACKET;

// The magic and header word, then the framing the programming files share.
bool split(const uint8_t* data, size_t size, const char* magic, std::vector<PACKET>& packets, std::string& error)
{
    if (size < FILE_HEADER_BYTES || std::string(reinterpret_cast<const char*>(data), 3) != magic || data[3] != 0)
        return error = std::string("not a ") + magic + " file (magic)", false;
    if (read32(data + 4) != 1)
        return error = "unknown container version " + std::to_string(read32(data + 4)), false;
    if (!PGMIO_CONTAINER::split_packets(data, size, packets, error))
        return false;
    packets.pop_back();
    return true;
}

// Words of a packet that holds a whole number of them.
bool words_of(const PACKET& packet, std::vector<uint32_t>& words, std::string& error)
{
    if (packet.length % 4 != 0)
        return error = "packet " + std::to_string(packet.tag) + " is no whole number of words", false;
    words.clear();
    for (uint32_t i = 0; i < packet.length; i += 4)
        words.push_back(read32(packet.data + i));
    return true;
}

bool text_of(const PACKET& packet, std::string& text, std::string& error)
{
    if (packet.length == 0 || packet.data[packet.length - 1] != 0)
        return error = "a text packet is not closed by a zero byte", false;
    text.assign(reinterpret_cast<const char*>(packet.data), packet.length - 1);
    return true;
}

// A counted list of records of `width` words: the count first.
bool counted(const std::vector<uint32_t>& words, uint32_t width, std::string& error)
{
    if (words.empty() || uint64_t(words[0]) * width != words.size() - 1)
        return error = "a list's count does not match its length", false;
    return true;
}

bool read_phantoms(const std::vector<uint32_t>& words, FIDQ_FID_TYPE1& type1, std::string& error)
{
    if (!counted(words, 1, error))
        return false;
    type1.phantom_bits.assign(words.begin() + 1, words.end());
    for (size_t i = 0; i < type1.phantom_bits.size(); ++i)
        if (type1.phantom_bits[i] >= type1.edcrc_bit_size || (i > 0 && type1.phantom_bits[i] <= type1.phantom_bits[i - 1]))
            return error = "phantom bits must ascend inside the frame", false;
    if (type1.img_bit_size != type1.edcrc_bit_size - type1.phantom_bits.size())
        return error = "img_bit_size must be edcrc_bit_size less the phantom bits", false;
    return true;
}

bool read_sectors(const std::vector<uint32_t>& words, FIDQ_FID_TYPE2& type2, std::string& error)
{
    if (words.empty())
        return error = "the sector list is empty", false;
    size_t at = 1;
    for (uint32_t s = 0; s < words[0]; ++s)
    {
        if (at >= words.size() || (words.size() - at - 1) / 3 < words[at])
            return error = "a sector's records run past the packet", false;
        FIDQ_SECTOR sector;
        const uint32_t infos = words[at++];
        for (uint32_t i = 0; i < infos; ++i, at += 3)
            sector.infos.push_back({words[at], words[at + 1], words[at + 2]});
        type2.sectors.push_back(sector);
    }
    if (at != words.size())
        return error = "the sector list's count does not match its length", false;
    return true;
}

bool read_geometry(const std::vector<uint32_t>& w, FIDQ_FID& fid, FIDQ_FID_TYPE1& type1, std::string& error)
{
    if (w.size() != GEOMETRY_WORDS)
        return error = "the geometry packet must hold eleven words", false;
    if (w[0] > 3)
        return error = "unknown algo_type " + std::to_string(w[0]), false;
    fid.algo_type = uint16_t(w[0]);
    fid.revision = w[1];
    type1 = {w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], {}};
    fid.config_bits = w[10];
    if (fid.algo_type < 3 && (type1.edcrc_frame_size == 0 || type1.edcrc_bit_size == 0))
        return error = "a frame-based device needs EDCRC frames and bits", false;
    return true;
}

}  // namespace

bool FIDQ_FILES::parse_fid(const uint8_t* data, size_t size, FIDQ_FID& fid, FIDQ_FID_TYPE1& type1,
                           FIDQ_FID_TYPE2& type2, std::string& error)
{
    std::vector<PACKET> packets;
    if (!split(data, size, "FID", packets, error))
        return false;
    fid = FIDQ_FID();
    type1 = FIDQ_FID_TYPE1();
    type2 = FIDQ_FID_TYPE2();
    bool geometry = false, phantoms = false, sectors = false;
    std::vector<uint32_t> words;
    for (const PACKET& packet : packets)
    {
        switch (packet.tag)
        {
        case TAG_NAME:
            if (!fid.name.empty() || !text_of(packet, fid.name, error) || fid.name.empty())
                return error.empty() ? (error = "one non-empty name packet is needed", false) : false;
            break;
        case TAG_GEOMETRY:
            if (geometry || !words_of(packet, words, error) || !read_geometry(words, fid, type1, error))
                return error.empty() ? (error = "a second geometry packet", false) : false;
            geometry = true;
            break;
        case TAG_PHANTOM:
            if (!geometry || phantoms)
                return error = "the phantom bits must follow the geometry, once", false;
            if (!words_of(packet, words, error) || !read_phantoms(words, type1, error))
                return false;
            phantoms = true;
            break;
        case TAG_SECTORS:
            if (sectors || !words_of(packet, words, error) || !read_sectors(words, type2, error))
                return error.empty() ? (error = "a second sector packet", false) : false;
            sectors = true;
            break;
        default:
            break;
        }
    }
    if (fid.name.empty() || !geometry)
        return error = "the name or the geometry packet is missing", false;
    if (fid.algo_type == 3 && !sectors)
        return error = "a sector-family device needs its sector list", false;
    if (fid.algo_type < 3 && !phantoms && type1.img_bit_size != type1.edcrc_bit_size)
        return error = "img_bit_size must be edcrc_bit_size less the phantom bits", false;
    fid.type1 = fid.algo_type < 3 ? &type1 : nullptr;
    fid.type2 = fid.algo_type == 3 ? &type2 : nullptr;
    return true;
}

bool FIDQ_FILES::parse_smh(const uint8_t* data, size_t size, FIDQ_SMH& smh, std::string& error)
{
    std::vector<PACKET> packets;
    if (!split(data, size, "SMH", packets, error))
        return false;
    smh = FIDQ_SMH();
    bool header = false, regions = false;
    std::vector<uint32_t> words;
    for (const PACKET& packet : packets)
    {
        if (packet.tag == TAG_NAME && !text_of(packet, smh.name, error))
            return false;
        if (packet.tag == TAG_SMH_HEADER)
        {
            if (header || !words_of(packet, words, error) || words.size() != 3 || words[2] == 0 || words[2] > 16)
                return error.empty() ? (error = "the header packet must be given once, with 1 to 16 regions", false)
                                     : false;
            smh.check_value = words[0];
            smh.revision = words[1];
            smh.region_count = words[2];
            header = true;
        }
        if (packet.tag == TAG_SEQUENCE)
        {
            if (packet.length != KEY_BYTES + 8)
                return error = "the random-sequence packet must hold a key and two words", false;
            const char* key = reinterpret_cast<const char*>(packet.data);
            smh.sequence_key.assign(key, std::find(key, key + KEY_BYTES, '\0'));
            smh.sequence_start = read32(packet.data + KEY_BYTES);
            smh.sequence_size = read32(packet.data + KEY_BYTES + 4);
        }
        if (packet.tag == TAG_REGIONS)
        {
            if (!header || regions)
                return error = "the region masks must follow the header, once", false;
            if (!words_of(packet, words, error) || !counted(words, 4, error))
                return false;
            for (size_t at = 1; at < words.size(); at += 4)
                smh.entries.push_back({words[at], words[at + 1], words[at + 2], words[at + 3]});
            regions = true;
        }
    }
    if (!header)
        return error = "the header packet is missing", false;
    const uint32_t regions_mask = (1u << smh.region_count) - 1;
    for (size_t i = 0; i < smh.entries.size(); ++i)
    {
        const FIDQ_SMH_ENTRY& e = smh.entries[i];
        if (e.mask == 0 || (e.mask & ~regions_mask) != 0)
            return error = "entry " + std::to_string(i) + " names a region the map does not have", false;
        if (i > 0)
        {
            const FIDQ_SMH_ENTRY& p = smh.entries[i - 1];
            if (std::tie(p.sector, p.frame, p.bit) >= std::tie(e.sector, e.frame, e.bit))
                return error = "the region entries must ascend", false;
        }
    }
    return true;
}

namespace {

class WRITER
{
public:
    explicit WRITER(const char* magic)
    {
        m_out.assign(magic, magic + 3);
        m_out.push_back(0);
        word(1);
        word(0);
    }
    void word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(uint8_t(value >> (8 * i)));
    }
    void begin(uint16_t tag, size_t length)
    {
        ++m_count;
        m_out.push_back(uint8_t(tag));
        m_out.push_back(uint8_t(tag >> 8));
        word(uint32_t(length));
    }
    void text(uint16_t tag, const std::string& value)
    {
        begin(tag, value.size() + 1);
        m_out.insert(m_out.end(), value.begin(), value.end());
        m_out.push_back(0);
    }
    void words(uint16_t tag, const std::vector<uint32_t>& values)
    {
        begin(tag, values.size() * 4);
        for (uint32_t value : values)
            word(value);
    }
    void bytes(const uint8_t* data, size_t size) { m_out.insert(m_out.end(), data, data + size); }
    std::vector<uint8_t> finish()
    {
        begin(TAG_CRC, 2);
        for (int i = 0; i < 4; ++i)
            m_out[8 + i] = uint8_t(m_count >> (8 * i));
        const uint16_t crc = gen_crc16_x25(m_out.data(), m_out.size());
        m_out.push_back(uint8_t(crc));
        m_out.push_back(uint8_t(crc >> 8));
        return m_out;
    }

private:
    std::vector<uint8_t> m_out;
    uint32_t m_count = 0;
};

}  // namespace

std::vector<uint8_t> FIDQ_FILES::build_fid(const FIDQ_FID& fid, const std::string& text)
{
    WRITER out("FID");
    if (!text.empty())
        out.text(TAG_TEXT, text);
    out.text(TAG_NAME, fid.name);
    const FIDQ_FID_TYPE1 none;
    const FIDQ_FID_TYPE1& t = fid.type1 != nullptr ? *fid.type1 : none;
    out.words(TAG_GEOMETRY, {fid.algo_type, fid.revision, t.img_frame_size, t.img_bit_size, t.bs_frame_size,
                             t.bs_bit_size, t.edcrc_frame_size, t.edcrc_bit_size, t.bs_frame_offset, t.bs_bit_offset,
                             fid.config_bits});
    std::vector<uint32_t> phantoms{uint32_t(t.phantom_bits.size())};
    phantoms.insert(phantoms.end(), t.phantom_bits.begin(), t.phantom_bits.end());
    out.words(TAG_PHANTOM, phantoms);
    if (fid.type2 != nullptr)
    {
        std::vector<uint32_t> sectors{uint32_t(fid.type2->sectors.size())};
        for (const FIDQ_SECTOR& sector : fid.type2->sectors)
        {
            sectors.push_back(uint32_t(sector.infos.size()));
            for (const FIDQ_SECTOR_INFO& info : sector.infos)
                sectors.insert(sectors.end(), {info.index, info.frames, info.bits_per_frame});
        }
        out.words(TAG_SECTORS, sectors);
    }
    return out.finish();
}

std::vector<uint8_t> FIDQ_FILES::build_smh(const FIDQ_SMH& smh, const std::string& text)
{
    WRITER out("SMH");
    if (!text.empty())
        out.text(TAG_TEXT, text);
    out.text(TAG_NAME, smh.name);
    out.words(TAG_SMH_HEADER, {smh.check_value, smh.revision, smh.region_count});
    out.begin(TAG_SEQUENCE, KEY_BYTES + 8);
    uint8_t key[KEY_BYTES] = {};
    std::copy_n(smh.sequence_key.begin(), std::min(smh.sequence_key.size(), KEY_BYTES), key);
    out.bytes(key, KEY_BYTES);
    out.word(smh.sequence_start);
    out.word(smh.sequence_size);
    std::vector<uint32_t> regions{uint32_t(smh.entries.size())};
    for (const FIDQ_SMH_ENTRY& e : smh.entries)
        regions.insert(regions.end(), {e.sector, e.frame, e.bit, e.mask});
    out.words(TAG_REGIONS, regions);
    return out.finish();
}

bool FIDQ_FILES::read_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* why)
{
    FIO_READ_ERROR refused;
    if (fio_read_file(path, MOST_BYTES, bytes, refused))
        return true;
    if (why != nullptr)
        *why = refused.reason;
    return false;
}

std::string FIDQ_FILES::fid_path(const std::string& fid_name)
{
    std::string upper = fid_name;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return gen_get_device_db_fullpath() + "/programmer/fid/" + upper + ".fid";
}
