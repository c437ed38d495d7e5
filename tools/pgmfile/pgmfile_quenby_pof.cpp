#include "pgmfile_quenby_pof.h"

#include "pgmfile_fid.h"
#include "deflatewrap.h"
#include "progdata.h"
#include "pgm_quenby_icb.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using ROW = PGM_QUENBY_FLASH_ROW;

std::vector<ROW> flash_rows(const PGM_DEVICE& device)
{
    return pgm_quenby_flash_rows(device.get_name());
}

}  // namespace

bool pgmfile_is_quenby(const PGM_DEVICE& device)
{
    return device.get_family_type() == DEV_FAMILY_QUENBY && !flash_rows(device).empty();
}

int pgmfile_make_quenby_pof(const PGM_DEVICE& device, const PGMFILE_QUENBY_POF& o)
{
    const std::vector<ROW> rows = flash_rows(device);
    const uint64_t done = pgm_quenby_sector(rows, 8).first;
    std::vector<uint8_t> image(pgm_quenby_image_bytes(rows));
    if (o.input.empty())
    {
        std::mt19937 random(o.seed);
        for (uint8_t& b : image)
            b = uint8_t(random());
    }
    else
    {
        std::vector<uint8_t> raw;
        if (!pgmfile_read_input(o.input, raw))
            return PGMFILE_EXIT_FAILED;
        if (raw.size() != image.size())
            return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; the flash image of %s takes %llu\n",
                                o.input.c_str(), raw.size(), device.get_name().c_str(),
                                static_cast<unsigned long long>(image.size())),
                   PGMFILE_EXIT_FAILED;
        image = raw;
    }
    // A single image configured from CFM1 on (CFM_ADD 0, CFM_X2 0).
    pgm_quenby_finish_image(rows, image, false);

    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_POF);
    data.set_device_name(device.get_name());
    data.set_usercode(o.usercode);
    data.set_text(o.text.empty() ? "pgmfile " + (o.input.empty() ? "seed " + std::to_string(o.seed)
                                                                  : "from " + o.input)
                                 : o.text);
    pgm_quenby_add_image_blocks(rows, image, data);
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return PGMFILE_EXIT_FAILED;
    // The CRC-32s simboard shows of a device programmed with the file.
    const uint64_t sectors = 2 * done;
    std::printf("Wrote %s for %s: a flash image of %llu bytes, checksum %08X, ICB CRC-32 %08X, sectors CRC-32 %08X\n",
                o.output.c_str(), device.get_name().c_str(), static_cast<unsigned long long>(image.size()),
                data.get_checksum(), unsigned(zlib_crc32(0, image.data(), (unsigned long)done)),
                unsigned(zlib_crc32(0, image.data() + sectors, (unsigned long)(image.size() - sectors))));
    return 0;
}

int pgmfile_make_quenby_key(const PGM_DEVICE& device, const PGMFILE_QUENBY_POF& o)
{
    constexpr unsigned PAYLOAD = PGM_CHAIN_ELEMENT::QUENBY_KEY_BACKUP_BYTES + PGM_CHAIN_ELEMENT::QUENBY_KEY_ICB_BYTES;
    std::vector<uint8_t> key(PGM_CHAIN_ELEMENT::QUENBY_KEY_BYTES, 0);
    // The 23-bit address register, the address's top bit shifted first.
    for (unsigned k = 0; k < 23; ++k)
        if ((PGMFILE_QUENBY_KEY_ADDRESS >> (22 - k)) & 1)
            key[k / 8] |= uint8_t(1u << (k % 8));
    uint8_t* payload = key.data() + PGM_CHAIN_ELEMENT::QUENBY_KEY_ADDRESS_BYTES;
    if (o.input.empty())
    {
        std::mt19937 random(o.seed);
        for (unsigned i = 0; i < PAYLOAD; ++i)
            payload[i] = uint8_t(random());
    }
    else
    {
        std::vector<uint8_t> raw;
        if (!pgmfile_read_input(o.input, raw))
            return PGMFILE_EXIT_FAILED;
        if (raw.size() != PAYLOAD)
            return std::fprintf(stderr, "pgmfile: %s holds %zu bytes; the key data of %s take %u\n", o.input.c_str(),
                                raw.size(), device.get_name().c_str(), PAYLOAD),
                   PGMFILE_EXIT_FAILED;
        std::copy(raw.begin(), raw.end(), payload);
    }
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_EKP);
    data.set_device_name(device.get_name());
    data.set_text(o.text.empty() ? "pgmfile key" : o.text);
    data.set_key_data(PGM_BIT_ARRAY(key.data(), unsigned(key.size() * 8)));
    if (!PGMIO_CONTAINER::write_file(o.output, data))
        return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %s for %s: a key file of %zu bytes\n", o.output.c_str(), device.get_name().c_str(), key.size());
    return 0;
}
