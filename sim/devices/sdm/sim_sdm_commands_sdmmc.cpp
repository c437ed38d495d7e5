// The manager's commands on its SD/MMC card: the card is addressed by
// 512-byte blocks, a block takes a write only after an erase (the card's
// pre-erase: SDMMC_ERASE, then SDMMC_WRITE once per block), and each
// block written comes with the CRC-16 of its data, which the card checks
// before it takes the block.
#include "sim_sdm_commands.h"
#include "sim_crc.h"

#include <algorithm>

namespace {

enum : uint32_t
{
    SDMMC_ERASE = 0x023,
    SDMMC_WRITE = 0x024,
    SDMMC_READ = 0x025,
};

enum : uint32_t
{
    OK = 0,
    WRONG_LENGTH = 0x002,
    NOT_OPEN = 0x003,
    NO_FLASH = 0x004,
    OUTSIDE_FLASH = 0x00A,
    DATA_CRC = 0x010,
    NOT_ERASED = 0x011,
};

constexpr uint32_t BLOCK = SIM_SDM_COMMANDS::SDMMC_BLOCK_BYTES;
constexpr uint32_t BLOCK_WORDS = BLOCK / 4;
constexpr uint8_t ERASED = 0xFF;

// The error sits in the low bits and the data word count from bit 12 up: a read of two blocks
// returns 256 words under the header 0x00100000.
std::vector<uint32_t> reply(uint32_t error, const std::vector<uint32_t>& data = {})
{
    std::vector<uint32_t> words{error | (uint32_t(data.size()) << 12)};
    words.insert(words.end(), data.begin(), data.end());
    return words;
}

}  // namespace

uint16_t SIM_SDM_COMMANDS::sdmmc_crc16(const uint8_t* bytes, size_t size)
{
    // The CRC of an SD data line: x^16 + x^12 + x^5 + 1, from 0.
    return sim_crc16_xmodem(bytes, size);
}

bool SIM_SDM_COMMANDS::is_sdmmc_array_command(uint32_t code)
{
    // Relies on the three codes being consecutive.
    return code >= SDMMC_ERASE && code <= SDMMC_READ;
}

std::vector<uint32_t> SIM_SDM_COMMANDS::run_sdmmc_array_command(uint32_t code, const std::vector<uint32_t>& arguments)
{
    if (!m_sdmmc_open)
        return reply(NOT_OPEN);
    if (m_card == nullptr)
        return reply(NO_FLASH);
    // The shared checks for all three commands. The block count is tested before anything is
    // computed from it, so the handlers can rely on 1 or 2 blocks that lie within the card.
    if (arguments.size() < 2 || arguments[1] == 0 || arguments[1] > MAX_SDMMC_TRANSFER_BLOCKS)
        return reply(WRONG_LENGTH);
    const uint64_t first = arguments[0], count = arguments[1];
    if (first + count > m_card_blocks)
        return reply(OUTSIDE_FLASH);
    switch (code)
    {
    case SDMMC_ERASE: return erase_card(uint32_t(first), uint32_t(count), arguments.size());
    case SDMMC_WRITE: return write_card(uint32_t(first), arguments);
    default: return read_card(uint32_t(first), uint32_t(count), arguments.size());
    }
}

std::vector<uint32_t> SIM_SDM_COMMANDS::erase_card(uint32_t first, uint32_t count, size_t argument_count)
{
    if (argument_count != 2)
        return reply(WRONG_LENGTH);
    std::fill(m_card + uint64_t(first) * BLOCK, m_card + uint64_t(first + count) * BLOCK, ERASED);
    // Clearing the flags is what lets write_card take these blocks again; the fill with 0xFF alone
    // would not.
    std::fill(m_card_written + first, m_card_written + first + count, uint8_t(0));
    return reply(OK);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::write_card(uint32_t first, const std::vector<uint32_t>& arguments)
{
    const uint32_t count = arguments[1];
    // Each block takes 129 words, one for its CRC and 128 of data, so one block makes 131
    // arguments and two make 260.
    if (arguments.size() != 2 + size_t(count) * (1 + BLOCK_WORDS))
        return reply(WRONG_LENGTH);
    // The whole transfer is checked before a block is taken.
    std::vector<uint8_t> data(size_t(count) * BLOCK);
    for (uint32_t b = 0; b < count; ++b)
    {
        // Index of this block's CRC word, with its data right after it: 2 for the first block, 131
        // for the second.
        const size_t words = 2 + size_t(b) * (1 + BLOCK_WORDS);
        for (uint32_t k = 0; k < BLOCK; ++k)
            data[size_t(b) * BLOCK + k] = uint8_t(arguments[words + 1 + k / 4] >> (8 * (k % 4)));
        // Only the low 16 bits of the CRC word count. A block that fails both tests answers with
        // the CRC error, as that test comes first.
        if (sdmmc_crc16(&data[size_t(b) * BLOCK], BLOCK) != (arguments[words] & 0xFFFF))
            return reply(DATA_CRC);
        if (m_card_written[first + b])
            return reply(NOT_ERASED);
    }
    // The bit is inverted after the CRC test, so the write still answers 0 and only reading the
    // card back shows the damage.
    if (faulted("sdmmc_bad_cells"))
        for (uint32_t b = 0; b < count; ++b)
            data[size_t(b) * BLOCK] ^= 0x01;
    std::copy(data.begin(), data.end(), m_card + uint64_t(first) * BLOCK);
    std::fill(m_card_written + first, m_card_written + first + count, uint8_t(1));
    return reply(OK);
}

std::vector<uint32_t> SIM_SDM_COMMANDS::read_card(uint32_t first, uint32_t count, size_t argument_count)
{
    if (argument_count != 2)
        return reply(WRONG_LENGTH);
    // Erased blocks are read like any others and give words of 0xFFFFFFFF; the written flags play
    // no part here.
    std::vector<uint32_t> words(size_t(count) * BLOCK_WORDS, 0);
    const uint8_t* bytes = m_card + uint64_t(first) * BLOCK;
    for (size_t k = 0; k < size_t(count) * BLOCK; ++k)
        words[k / 4] |= uint32_t(bytes[k]) << (8 * (k % 4));
    return reply(OK, words);
}

uint64_t SIM_SDM_COMMANDS::sdmmc_blocks_written() const
{
    // Counts the flags that stand at 1 now, not the writes ever made: a block erased again drops
    // out, and one rewritten after its erase counts once.
    return m_card == nullptr ? 0 : uint64_t(std::count(m_card_written, m_card_written + m_card_blocks, uint8_t(1)));
}
