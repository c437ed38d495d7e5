#include "devicealgos.h"

#include "gen_crc.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t SDMMC_OPEN = 0x020;
constexpr uint32_t SDMMC_GET_SIZE = 0x021;
constexpr uint32_t SDMMC_CLOSE = 0x022;
constexpr uint32_t SDMMC_ERASE = 0x023;
constexpr uint32_t SDMMC_WRITE = 0x024;
constexpr uint32_t SDMMC_READ = 0x025;
constexpr uint64_t BLOCK = 512;
// Blocks one write or read carries, and one erase covers.
constexpr uint64_t TRANSFER_BLOCKS = 2;

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

uint64_t blocks_of(uint64_t bytes)
{
    return (bytes + BLOCK - 1) / BLOCK;
}

}  // namespace

bool PGMALGO_SDMMC_KEY::on_start()
{
    if (!PGMALGO_KEYED::on_start())
        return false;
    std::vector<uint32_t> data;
    m_card_open = command(SDMMC_OPEN, data);
    if (!m_card_open || !command(SDMMC_GET_SIZE, data, 2))
        return false;
    m_card_bytes = uint64_t(data[0]) | uint64_t(data[1]) << 32;
    return true;
}

void PGMALGO_SDMMC_KEY::on_finish()
{
    std::vector<uint32_t> data;
    if (m_card_open)
        command(SDMMC_CLOSE, data);
    m_card_open = false;
}

bool PGMALGO_SDMMC_KEY::go_on()
{
    progress(unsigned(m_total ? m_done * 100 / m_total : 100));
    return !stopped() || fail("Stopped by the user");
}

bool PGMALGO_SDMMC_KEY::check_partitions(const PGMALGO_FLASH_INFO_SDMMC& card)
{
    m_partitions.clear();
    uint64_t source = 0;
    for (PGMALGO_FLASH_PARTITION_INFO partition : card.get_partitions())
    {
        // A partition of no size reaches to the card's end (an examine
        // that names no file).
        if (partition.size == 0 && partition.start < std::min(m_card_bytes, card.get_size()))
            partition.size = std::min(m_card_bytes, card.get_size()) - partition.start;
        partition.source = source;
        source += partition.size;
        if (partition.size == 0 || partition.start % BLOCK != 0)
            return fail("The partition at " + hex(partition.start) + " does not start on a block of the card");
        if (partition.start + partition.size > m_card_bytes || partition.start + partition.size > card.get_size())
            return fail("The partition at " + hex(partition.start) + " of " + std::to_string(partition.size) +
                        " bytes ends past the card of " + std::to_string(m_card_bytes) + " bytes");
        // A partition whose blocks another's share would erase that one's
        // bytes when it is programmed.
        for (const PGMALGO_FLASH_PARTITION_INFO& other : m_partitions)
            if (partition.start < other.start + blocks_of(other.size) * BLOCK &&
                other.start < partition.start + blocks_of(partition.size) * BLOCK)
                return fail("The partition at " + hex(partition.start) + " shares blocks of the card with the one at " +
                            hex(other.start));
        m_total += blocks_of(partition.size);
        m_partitions.push_back(partition);
    }
    return true;
}

bool PGMALGO_SDMMC_KEY::execute()
{
    if (!started())
        return fail("The engine is not started");
    PGMALGO_FLASH_INFO_SDMMC* card = element().get_sdmmc_flash_info(0);
    if (card == nullptr || card->get_partition_count() == 0)
        return fail("The element describes no SD/MMC card");
    if (!check_partitions(*card))
        return false;
    const std::string suffix = get_db_info().key_suffix;
    const std::vector<PGMALGO_FLASH_PARTITION_INFO>& partitions = m_partitions;
    const uint64_t total = partitions.back().source + partitions.back().size;
    const bool with_data = suffix == "PROGRAM" || suffix == "VERIFY";
    if (with_data && (card->get_data() == nullptr || card->get_data_size() < total))
        return fail("The element holds no data for the card's partitions");
    if (suffix == "EXAMINE")
        card->read_back().assign(size_t(total), 0xFF);
    bool ok = true;
    for (size_t i = 0; ok && i < partitions.size(); ++i)
        ok = run_partition(suffix, *card, partitions[i]);
    if (!ok && suffix == "EXAMINE")
        card->read_back().clear();
    if (ok)
        progress(100);
    return ok;
}

bool PGMALGO_SDMMC_KEY::run_partition(const std::string& suffix, PGMALGO_FLASH_INFO_SDMMC& card,
                                      const PGMALGO_FLASH_PARTITION_INFO& partition)
{
    const uint8_t* data = card.get_data() != nullptr ? card.get_data() + partition.source : nullptr;
    const auto range = [&](uint64_t at, size_t bytes) {
        return hex(partition.start + at) + " to " + hex(partition.start + at + bytes - 1);
    };
    if (suffix == "PROGRAM")
        return erase(partition) && program(partition, data);
    if (suffix == "ERASE")
        return erase(partition);
    if (suffix == "VERIFY")
        return read(partition, [&](uint64_t at, const std::vector<uint8_t>& got) {
            return std::equal(got.begin(), got.end(), data + at) ||
                   fail("Verify failed in the card's bytes " + range(at, got.size()));
        });
    if (suffix == "BLANK_CHECK")
        return (!(has_key("PROGRAM") || has_key("ERASE")) || erase(partition)) &&
               read(partition, [&](uint64_t at, const std::vector<uint8_t>& got) {
                   return std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 0xFF; }) ||
                          fail("The card is not blank in its bytes " + range(at, got.size()));
               });
    return read(partition, [&](uint64_t at, const std::vector<uint8_t>& got) {
        std::copy(got.begin(), got.end(), card.read_back().begin() + long(partition.source + at));
        return true;
    });
}

bool PGMALGO_SDMMC_KEY::each_transfer(const PGMALGO_FLASH_PARTITION_INFO& partition,
                                      const std::function<bool(uint64_t, uint64_t, uint64_t)>& step)
{
    const uint64_t first = partition.start / BLOCK, count = blocks_of(partition.size);
    for (uint64_t b = 0; b < count; b += TRANSFER_BLOCKS)
        if (!go_on() || !step(first + b, b, std::min(TRANSFER_BLOCKS, count - b)))
            return false;
    return true;
}

bool PGMALGO_SDMMC_KEY::erase(const PGMALGO_FLASH_PARTITION_INFO& partition)
{
    std::vector<uint32_t> answer;
    return each_transfer(partition, [&](uint64_t card_block, uint64_t, uint64_t n) {
        return command(SDMMC_ERASE, answer, 0, {uint32_t(card_block), uint32_t(n)});
    });
}

bool PGMALGO_SDMMC_KEY::program(const PGMALGO_FLASH_PARTITION_INFO& partition, const uint8_t* data)
{
    std::vector<uint32_t> answer;
    return each_transfer(partition, [&](uint64_t card_block, uint64_t b, uint64_t n) {
        std::vector<uint32_t> arguments{uint32_t(card_block), uint32_t(n)};
        for (uint64_t k = 0; k < n; ++k)
        {
            // A partition's last block is filled up with erased bytes.
            uint8_t block[BLOCK];
            const uint64_t at = (b + k) * BLOCK;
            const uint64_t bytes = std::min(BLOCK, partition.size - at);
            std::fill(std::copy(data + at, data + at + bytes, block), block + BLOCK, uint8_t(0xFF));
            arguments.push_back(gen_crc16_xmodem(block, BLOCK));  // the SD data line's CRC
            arguments = arguments_with(std::move(arguments), block, BLOCK);
        }
        if (!command(SDMMC_WRITE, answer, 0, arguments))
            return false;
        m_done += n;
        return true;
    });
}

bool PGMALGO_SDMMC_KEY::read(const PGMALGO_FLASH_PARTITION_INFO& partition,
                             const std::function<bool(uint64_t, const std::vector<uint8_t>&)>& take)
{
    std::vector<uint32_t> answer;
    return each_transfer(partition, [&](uint64_t card_block, uint64_t b, uint64_t n) {
        if (!command(SDMMC_READ, answer, size_t(n * BLOCK / 4), {uint32_t(card_block), uint32_t(n)}))
            return false;
        const uint64_t at = b * BLOCK;
        std::vector<uint8_t> bytes(size_t(std::min(n * BLOCK, partition.size - at)));
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = uint8_t(answer[k / 4] >> (8 * (k % 4)));
        if (!take(at, bytes))
            return false;
        m_done += n;
        return true;
    });
}
