// CRC verification in a speed-mode loader: the loader keeps a CRC of each
// page it reads and hands over the 512 CRCs of a batch under 137; the host
// compares them with the CRCs of the image's pages.
#include "pgme_sfl_algorithm.h"

#include "pgme_msgs.h"

#include "settings.h"
#include "gen_crc.h"

#include <algorithm>
#include <array>

namespace {

constexpr unsigned FIRST_READ = 9;
constexpr unsigned NEXT_READ = 129;
constexpr unsigned CRC_READ_OUT = 137;
constexpr unsigned CRC_BATCH = 512;

// The CRC of bit-reversed bytes with polynomial 0x1021 is the reflected
// CRC (polynomial 0x8408) of the bytes themselves, bit-reversed: no byte
// needs turning round.
constexpr uint32_t PAGE_CRC_POLYNOMIAL = 0x8408;

}  // namespace

uint16_t PGME_SFL_ALGORITHM::page_crc(const uint8_t* bytes, size_t count)
{
    return uint16_t(gen_reverse_bits(gen_crc_reflected(0, bytes, count, PAGE_CRC_POLYNOMIAL), 16));
}

uint16_t PGME_SFL_ALGORITHM::expected_page_crc(unsigned device, unsigned mode, uint64_t address) const
{
    uint8_t page[PAGE_BYTES];
    image_page(device, address, page);
    if (mode == PGM_OP_BLANK_CHECK)
        std::fill(page, page + PAGE_BYTES, 0xFF);
    return page_crc(page, PAGE_BYTES);
}

void PGME_SFL_ALGORITHM::post_crc_failure(unsigned device, unsigned mode, uint64_t address, uint16_t read,
                                          uint16_t expected) const
{
    char where[96];
    std::snprintf(where, sizeof(where), "page %llu, %s: its CRC reads 0x%04X, expected 0x%04X",
                  static_cast<unsigned long long>(address / PAGE_BYTES), pgme_address_text(address).c_str(),
                  unsigned(read), unsigned(expected));
    pgme_post_verify_error(device, mode != PGM_OP_VERIFY, where);
}

// The batch's 512 CRC words of the device, under 137.
bool PGME_SFL_ALGORITHM::read_crc_batch(unsigned device, std::vector<uint16_t>& words)
{
    ARRAYS arrays = bypass_arrays();
    arrays[device] = PGM_BIT_ARRAY(CRC_BATCH * 16);
    unsigned n_bits = 0;
    const std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    std::vector<uint8_t> capture;
    if (!load_data_register(CRC_READ_OUT, device) || !scan_dr(stream, n_bits, &capture))
        return false;
    const unsigned at = n_devices() - 1 - device;
    words.assign(CRC_BATCH, 0);
    for (unsigned i = 0; i < CRC_BATCH; ++i)
        for (unsigned b = 0; b < 16; ++b)
        {
            const unsigned bit = at + 16 * i + b;
            if ((capture[bit / 8] >> (bit % 8)) & 1)
                words[i] = uint16_t(words[i] | (1u << b));
        }
    return true;
}

// The stream is sent again until more than 512 reads are counted from
// `count` on: the loader keeps a page's CRC when the page comes out, one
// scan after its read.
bool PGME_SFL_ALGORITHM::fill_crc_batch(unsigned count, const std::vector<uint8_t>& stream, unsigned n_bits)
{
    for (unsigned k = count; k <= CRC_BATCH; ++k)
        if (!scan_dr(stream, n_bits, nullptr))
            return false;
    return true;
}

bool PGME_SFL_ALGORITHM::verify_enhanced_ip_calculate_crc(unsigned device, unsigned mode, uint64_t total)
{
    if (!cfg_is_on("perform_enhanced_asc_bulk_erase", false))
        return sector_verify_enhanced_ip_calculate_crc(device, mode, total);
    pgme_msg_debug(mode == PGM_OP_BLANK_CHECK ? "Performing CRC blank checking at device %d"
                                              : "Performing CRC verifying at device %d",
                   int(device + 1));
    ARRAYS arrays = bypass_arrays();
    arrays[device] = speed_read_stream(device, 0, true);
    unsigned n_bits = 0;
    std::vector<uint8_t> stream = last_to_first(arrays, n_bits);
    if (!load_data_register(FIRST_READ, device) || !scan_dr(stream, n_bits, nullptr) ||
        !load_data_register(NEXT_READ, device))
        return false;
    set_progress(0, 1);
    unsigned count = 0;
    uint64_t batch_start = 0;
    for (uint64_t address = 0; address < total; address += PAGE_BYTES)
    {
        if (user_stopped())
            return false;
        if (count == 0)
            batch_start = address;
        const uint64_t next = address + PAGE_BYTES;
        arrays[device] = speed_read_stream(device, next < total ? next : address, true);
        stream = last_to_first(arrays, n_bits);
        if (!scan_dr(stream, n_bits, nullptr))
            return false;
        if (++count == CRC_BATCH)
        {
            if (!push_enhanced_verify_crc(device, batch_start, CRC_BATCH, mode) ||
                !load_data_register(NEXT_READ, device))
                return false;
            count = 0;
        }
        set_progress(next, total);
    }
    if (count == 0)
        return true;
    return fill_crc_batch(count + 1, stream, n_bits) && push_enhanced_verify_crc(device, batch_start, count, mode);
}

// The batch that began at the image address: its first `pages` words
// against the image.
bool PGME_SFL_ALGORITHM::push_enhanced_verify_crc(unsigned device, uint64_t start, unsigned pages, unsigned mode)
{
    std::vector<uint16_t> words;
    if (!read_crc_batch(device, words))
        return false;
    if (start == 0)
        pgme_msg_debug("Push CRC verifying operation at devive %d", int(device + 1));
    for (unsigned i = 0; i < pages; ++i)
    {
        const uint64_t address = start + uint64_t(PAGE_BYTES) * i;
        const uint16_t expected = expected_page_crc(device, mode, address);
        if (words[i] == expected)
            continue;
        post_crc_failure(device, mode, address, words[i], expected);
        return false;
    }
    return true;
}

// Every page of the range is read, following the chip selects (a page blank
// in the file is compared with erased flash); a batch is read out before the
// chip select moves.
bool PGME_SFL_ALGORITHM::sector_verify_enhanced_ip_calculate_crc(unsigned device, unsigned mode, uint64_t total)
{
    if (mode != PGM_OP_VERIFY && mode != PGM_OP_BLANK_CHECK)
        return false;
    pgme_msg_debug(mode == PGM_OP_BLANK_CHECK ? "Performing CRC blank checking at device %d in sector mode"
                                              : "Performing CRC verifying at device %d in sector mode",
                   int(device + 1));
    CRC_BATCH_STATE batch;
    batch.mode = mode;
    bool ok = load_data_register(NEXT_READ, device);
    set_progress(0, 1);
    unsigned current = ~0u;
    ARRAYS arrays = bypass_arrays();
    for (uint64_t address = 0; ok && address < total; address += PAGE_BYTES)
    {
        if (user_stopped())
        {
            ok = false;
            break;
        }
        const unsigned flash = unsigned(address / flash_bytes(device));
        if (flash != current)
        {
            ok = (batch.expected.empty() || readback_crc_batch(device, batch)) && set_device_ncso(device, flash);
            current = flash;
        }
        if (!ok)
            continue;
        batch.expected.push_back(expected_page_crc(device, mode, address));
        batch.first.push_back(address);
        arrays[device] = speed_read_stream(device, address % flash_bytes(device), true);
        batch.stream = last_to_first(arrays, batch.n_bits);
        const bool first = batch.expected.size() == 1;
        ok = (!first || load_data_register(FIRST_READ, device)) && scan_dr(batch.stream, batch.n_bits, nullptr) &&
             (!first || load_data_register(NEXT_READ, device));
        if (ok && batch.expected.size() == CRC_BATCH)
            ok = readback_crc_batch(device, batch);
        set_progress(address + PAGE_BYTES, total);
    }
    if (ok && !batch.expected.empty())
        ok = readback_crc_batch(device, batch);
    // A page whose CRC differs was named; a read that failed was said by
    // the scan, and the verify fails with its error alone.
    if (!ok && !batch.mismatch_posted)
        pgme_post_verify_error(device, mode != PGM_OP_VERIFY, "");
    return ok;
}

// Completes the batch to 512 reads, reads it out and compares the words of
// the pages read; the first page that differs is named.
bool PGME_SFL_ALGORITHM::readback_crc_batch(unsigned device, CRC_BATCH_STATE& batch)
{
    std::vector<uint16_t> words;
    if (!fill_crc_batch(unsigned(batch.expected.size()), batch.stream, batch.n_bits) ||
        !read_crc_batch(device, words))
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < batch.expected.size(); ++i)
        if (words[i] != batch.expected[i])
        {
            post_crc_failure(device, batch.mode, batch.first[i], words[i], batch.expected[i]);
            batch.mismatch_posted = true;
            ok = false;
        }
    batch.expected.clear();
    batch.first.clear();
    return ok;
}
