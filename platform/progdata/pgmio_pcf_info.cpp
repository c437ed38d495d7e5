#include "pgmio_pcf_info.h"

#include "pgm_programming_data.h"

#include <bitset>
#include <cstring>

namespace {

constexpr DEV_DEVICE_ENUM ZM1C4 = DEV_DEVICE_ENUM(722);

// The ZM1C4's memory: block 0 of 64 16-bit words, blocks 1 to 1024 of one
// 7-bit word (block 1024's bit 0 is the no-error bit's partner), block 1025
// of one bit: 8193 bits. Its silicon ID is nine byte words in block 2048.
constexpr unsigned M1_BLOCKS = 1026;
constexpr unsigned M1_BLOCK0_WORDS = 64;
constexpr uint32_t M1_SIID_BLOCK = 2048;
constexpr unsigned M1_SIID_WORDS = 9;
constexpr uint16_t M1_SIID[M1_SIID_WORDS] = {'Z', 'M', '1', 'C', '4', 0, 0, 0, 0x15};

uint32_t m1_word_mask(unsigned block)
{
    return block == 0 ? 0xFFFF : block == M1_BLOCKS - 1 ? 0x1 : 0x7F;
}

// One candidate's parameter table: every supply 3300 mV but programming
// (kind 12) at 5000 mV on channels 3 and 2.
void fill_table(uint16_t* table, uint32_t flags)
{
    for (unsigned i = 0; i < PGMIO_PCF_INFO::PARAMETER_ENTRIES; ++i)
        table[i] = 3300;
    table[0] = uint16_t(flags);
    table[1] = uint16_t(flags >> 16);
    table[3] = table[4] = 0;
    table[28] = table[29] = 5000;
    table[69] = 100;   // programming pulse
    table[70] = 0;
    table[71] = 0x5A;  // sent with each block's data
    table[110] = 1;    // erased bits read as 1
}

}  // namespace

std::unique_ptr<PGMIO_PCF_INFO> PGMIO_PCF_INFO::create(const PGM_DEVICE& device, const PGMIO_BITFIELD* data)
{
    std::unique_ptr<PGMIO_PCF_INFO> info(new PGMIO_PCF_INFO);
    const PGM_JTAG_INFO* jtag = device.get_jtag_info();
    info->m_adapters.push_back({jtag && jtag->get_n_idcodes() ? jtag->idcode(0) : 0, jtag ? 0xFFFFFFFF : 0});
    if (device.get_die_type() == ZM1C4)
        info->build_marrel1(data);
    else if ((info->m_sorvik = PGMIO_SORVIK_INFO::create(device, data)))
    {
        // Sorvik: one package over the device record's table; the family-39
        // devices take a second adapter entry (the set-up tries each entry).
        if (device.get_user_family_type() == DEV_FAMILY_BRELK7000A)
            info->m_adapters.push_back(info->m_adapters.front());
        info->m_packages.resize(1);
        info->m_packages.front().parameter_table = info->m_sorvik->device.parameter_table.data();
        info->m_images.resize(1);
    }
    else
    {
        // Any other device in the socket: one package whose table holds the
        // supplies of every set-up kind.
        info->m_tables.assign(PARAMETER_ENTRIES, 0);
        fill_table(info->m_tables.data(), 0);
        // Two package records (the probe of a Marrel2 in the socket works
        // at index 1), both with that table.
        info->m_packages.resize(2);
        for (PGMIO_M1_PACKAGE& package : info->m_packages)
            package.parameter_table = info->m_tables.data();
        info->m_images.resize(2);
    }
    return info;
}

void PGMIO_PCF_INFO::build_marrel1(const PGMIO_BITFIELD* data)
{
    m_tables.assign(2 * PARAMETER_ENTRIES, 0);
    fill_table(&m_tables[0], 0x2000);
    fill_table(&m_tables[PARAMETER_ENTRIES], 0x12000);
    PGMIO_M1_PACKAGE package;
    package.n_siid_locations = 2;
    package.n_candidates = 2;
    package.locations = {{uint16_t(M1_SIID_BLOCK), 0, 1, uint16_t(M1_SIID_WORDS), 0xFF, PGMIO_M1_SIID_TYPE_BIT},
                         {1, M1_BLOCK0_WORDS, 1, 1, 0x40, PGMIO_M1_IGNORE_DATA}};
    package.expected_siid.assign(M1_SIID, M1_SIID + M1_SIID_WORDS);
    package.expected_siid.insert(package.expected_siid.end(), M1_SIID, M1_SIID + M1_SIID_WORDS);
    package.expected_siid.back() = 0x16;
    package.parameter_table = m_tables.data();
    m_packages.push_back(package);

    PGMIO_M1_IMAGE image;
    PGMIO_M1_SIID_RECORD siid;
    siid.block = M1_SIID_BLOCK;
    siid.word_count = M1_SIID_WORDS;
    siid.read_words.assign(M1_SIID_WORDS, 0);
    siid.mask_words.assign(M1_SIID_WORDS, 0xFF);
    image.siid_records.push_back(siid);
    uint32_t base = 0;
    for (unsigned b = 0; b < M1_BLOCKS; ++b)
    {
        PGMIO_M1_BLOCK block;
        block.base = base;
        block.word_count = b == 0 ? M1_BLOCK0_WORDS : 1;
        block.mask.assign(block.word_count, m1_word_mask(b));
        block.read_request = block.mask;
        block.data.assign(block.word_count, 0xFFFF);
        block.read_back.assign(block.word_count, 0);
        base += block.word_count;
        image.blocks.push_back(std::move(block));
    }
    for (const PGMIO_M1_BLOCK& block : image.blocks)
        for (uint32_t mask : block.mask)
            m_image_bits += std::bitset<32>(mask).count();
    if (data && data->get_cff_base_address())
        fill_words(image, data->get_cff_base_address(), data->get_cff_bit_count());
    m_images.push_back(std::move(image));
    svf_update_tree(0);
}

// Each word takes its mask's bits from the stream, lowest first; the bits
// outside the mask, and words the stream does not reach, stay erased.
void PGMIO_PCF_INFO::fill_words(PGMIO_M1_IMAGE& image, const uint8_t* bytes, uint64_t bits)
{
    uint64_t at = 0;
    for (PGMIO_M1_BLOCK& block : image.blocks)
        for (uint32_t w = 0; w < block.word_count; ++w)
            for (unsigned bit = 0; bit < 32; ++bit)
            {
                if (!(block.mask[w] >> bit & 1))
                    continue;
                if (at < bits && !(bytes[at / 8] >> (at % 8) & 1))
                    block.data[w] &= ~(1u << bit);
                ++at;
            }
}

void PGMIO_PCF_INFO::svf_update_tree(unsigned index)
{
    PGMIO_M1_IMAGE& image = get_image(index);
    m_image_data.assign(size_t((m_image_bits + 7) / 8), 0);
    uint64_t at = 0;
    for (const PGMIO_M1_BLOCK& block : image.blocks)
        for (uint32_t w = 0; w < block.word_count; ++w)
            for (unsigned bit = 0; bit < 32; ++bit)
            {
                if (!(block.mask[w] >> bit & 1))
                    continue;
                if (at < m_image_bits && (block.data[w] >> bit & 1))
                    m_image_data[at / 8] |= uint8_t(1u << (at % 8));
                ++at;
            }
}

const uint16_t* PGMIO_PCF_INFO::get_parameter_table() const
{
    return m_current < m_packages.size() ? m_packages[m_current].parameter_table : nullptr;
}

const uint16_t* PGMIO_PCF_INFO::get_candidate_table(unsigned candidate) const
{
    return size_t(candidate + 1) * PARAMETER_ENTRIES <= m_tables.size() ? &m_tables[size_t(candidate) * PARAMETER_ENTRIES]
                                                                         : nullptr;
}

void PGMIO_PCF_INFO::erase_ignore_data(unsigned index)
{
    PGMIO_M1_IMAGE& image = get_image(index);
    for (const PGMIO_M1_LOCATION& location : get_package(index).locations)
    {
        if (location.type != PGMIO_M1_IGNORE_DATA)
            continue;
        for (unsigned b = location.first_block; b < unsigned(location.first_block) + location.block_count; ++b)
        {
            if (b >= image.blocks.size())
                break;
            PGMIO_M1_BLOCK& block = image.blocks[b];
            for (unsigned a = location.start_address; a < unsigned(location.start_address) + location.address_count; ++a)
                if (a >= block.base && a - block.base < block.data.size())
                    block.data[a - block.base] |= location.bit_mask;
        }
    }
    svf_update_tree(index);
}
