// pgmfile's fault-injection kinds: a device's fault-injection data (.fid)
// and the sensitivity map (.smh) of an SRAM object file's design.
#include "pgmfile_fid.h"

#include "fidassist.h"
#include "pgm_common_export.h"
#include "filepaths.h"
#include "progdata.h"
#include "progdata_util.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

const uint32_t FRAME_BITS_MAX = 1024;
const uint32_t PHANTOMS_PER_FRAME = 8;
const uint32_t SECTOR_FRAMES = 1024;
const uint32_t SECTOR_FRAME_BITS = 1024;
// The bitstream of a device starts with a header frame. A 28nm bitstream
// frame holds a marker word and six words of padding before its EDCRC bits
// and three words after them; a 20nm frame's data arrays start
// with one header word's worth of bits and end with the frame's check value
// (the last 32 bits).
const uint32_t BS_FRAME_OFFSET = 1;
const uint32_t BS_BIT_OFFSET_28NM = 192;
const uint32_t BS_TAIL_BITS_28NM = 96;
const uint32_t BS_BIT_OFFSET_20NM = 32;
const uint32_t BS_TAIL_BITS_20NM = 32;
const uint32_t ENTRIES_PER_FRAME = 4;
const uint32_t SMH_CHECK_POLYNOMIAL = 0xE2AD894C;

uint32_t round_up(uint32_t value, uint32_t unit)
{
    return (value + unit - 1) / unit * unit;
}

// Seeded entries: a few sensitive bits of each frame (each frame of each
// sector), each in one of the map's regions.
void pick_entries(const PGMFILE_FID_GEOMETRY& g, uint32_t seed, FIDQ_SMH& smh)
{
    std::mt19937 random(seed);
    auto frame_entries = [&](uint32_t sector, uint32_t frame, uint32_t frame_bits, const std::vector<uint32_t>& skip) {
        std::vector<uint32_t> chosen;
        while (chosen.size() < ENTRIES_PER_FRAME)
        {
            const uint32_t bit = random() % frame_bits;
            if (std::find(skip.begin(), skip.end(), bit) == skip.end() &&
                std::find(chosen.begin(), chosen.end(), bit) == chosen.end())
                chosen.push_back(bit);
        }
        std::sort(chosen.begin(), chosen.end());
        for (uint32_t bit : chosen)
            smh.entries.push_back({sector, frame, bit, 1u << (random() % smh.region_count)});
    };
    if (g.fid.type2 != nullptr)
    {
        for (const FIDQ_SECTOR& sector : g.type2.sectors)
            for (uint32_t frame = 0; frame < sector.infos[0].frames; ++frame)
                frame_entries(sector.infos[0].index, frame, sector.infos[0].bits_per_frame, {});
        return;
    }
    for (uint32_t frame = 0; frame < g.type1.edcrc_frame_size; ++frame)
        frame_entries(0, frame, g.type1.edcrc_bit_size, g.type1.phantom_bits);
}

}  // namespace

// The geometry this tool gives a device: frames of the largest power of
// two up to 1024 image bits that divides its configuration bits, eight
// phantom bits spread over each frame; the sector family in sectors of
// 1024 frames of 1024 bits.
bool pgmfile_fid_geometry(const PGM_DEVICE& device, PGMFILE_FID_GEOMETRY& g, std::string& error)
{
    const PGM_DEVICE_INFO& info = device.get_device_info();
    const uint64_t bits = device.get_configuration_bit_count();
    if (!info.support_fi || device.get_fid_name().empty() || bits == 0 || bits > UINT32_MAX)
        return error = "device " + device.get_name() + " does not support fault injection", false;
    g.fid.name = device.get_fid_name();
    g.fid.algo_type = info.fi_algo_type;
    g.fid.revision = 1;
    g.fid.config_bits = uint32_t(bits);
    if (g.fid.algo_type == 3)
    {
        const uint64_t sector_bits = uint64_t(SECTOR_FRAMES) * SECTOR_FRAME_BITS;
        if (bits % sector_bits != 0)
            return error = "device " + device.get_name() + " holds no whole sectors", false;
        for (uint32_t s = 0; s < bits / sector_bits; ++s)
            g.type2.sectors.push_back({{{s, SECTOR_FRAMES, SECTOR_FRAME_BITS}}});
        g.fid.type2 = &g.type2;
        return true;
    }
    uint32_t image = FRAME_BITS_MAX;
    while (image > 8 && bits % image != 0)
        image /= 2;
    if (bits % image != 0)
        return error = "device " + device.get_name() + " holds no whole frames", false;
    FIDQ_FID_TYPE1& t = g.type1;
    t.img_frame_size = uint32_t(bits / image);
    t.img_bit_size = image;
    t.edcrc_frame_size = t.img_frame_size;
    t.edcrc_bit_size = image + PHANTOMS_PER_FRAME;
    t.bs_frame_offset = BS_FRAME_OFFSET;
    t.bs_frame_size = t.edcrc_frame_size + BS_FRAME_OFFSET;
    if (g.fid.algo_type == 2)
    {
        // Four data arrays of DRA0 words' worth of bits: bs_bit_size / 128.
        t.bs_bit_offset = BS_BIT_OFFSET_20NM;
        t.bs_bit_size = round_up(BS_BIT_OFFSET_20NM + t.edcrc_bit_size + BS_TAIL_BITS_20NM, 128);
    }
    else
    {
        t.bs_bit_offset = BS_BIT_OFFSET_28NM;
        t.bs_bit_size = round_up(32 + BS_BIT_OFFSET_28NM + t.edcrc_bit_size, 32) + BS_TAIL_BITS_28NM;
    }
    for (uint32_t k = 0; k < PHANTOMS_PER_FRAME; ++k)
        t.phantom_bits.push_back(k * (t.edcrc_bit_size / PHANTOMS_PER_FRAME) + 3);
    g.fid.type1 = &t;
    return true;
}

int pgmfile_make_fid(const std::string& device_name, const std::string& output)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name);
    PGMFILE_FID_GEOMETRY g;
    std::string error;
    if (device == nullptr)
        error = "device " + device_name + " is not in the device database";
    if (device == nullptr || !pgmfile_fid_geometry(*device, g, error))
        return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), PGMFILE_EXIT_REFUSED;
    if (!pgmfile_write_bytes(output, FIDQ_FILES::build_fid(g.fid, "pgmfile " + device->get_name())))
        return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %s for %s, algo_type %u\n", output.c_str(), device->get_name().c_str(), g.fid.algo_type);
    return 0;
}

int pgmfile_make_smh(const std::string& sof, uint32_t seed, uint32_t regions, const std::string& key,
                     const std::string& output)
{
    PGMIO_BITFIELD data;
    if (!PGMIO_CONTAINER::read_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(data.get_device_name());
    PGMFILE_FID_GEOMETRY g;
    std::string error = "the file " + sof + " names no device of the device database";
    if (device == nullptr || !pgmfile_fid_geometry(*device, g, error))
        return std::fprintf(stderr, "pgmfile: %s\n", error.c_str()), PGMFILE_EXIT_REFUSED;
    if (data.get_cff_bit_count() != g.fid.config_bits)
        return std::fprintf(stderr, "pgmfile: %s holds no configuration image of %s\n", sof.c_str(),
                            device->get_name().c_str()),
               PGMFILE_EXIT_REFUSED;
    FIDQ_SMH smh;
    smh.name = g.fid.name;
    smh.revision = 1;
    smh.region_count = regions;
    // The value the fault-injection manager computes over the image; the
    // sector family's maps carry 0.
    if (g.fid.algo_type < 3)
        smh.check_value = PGM_COMMON::lsb_calculate_crc32(data.get_cff_base_address(), 0, DWORD(data.get_cff_bit_count()),
                                                          0, SMH_CHECK_POLYNOMIAL, false, true);
    smh.sequence_key = key;
    smh.sequence_start = 0;
    smh.sequence_size = 100;
    pick_entries(g, seed, smh);
    if (!pgmfile_write_bytes(output,
                             FIDQ_FILES::build_smh(smh, "pgmfile seed " + std::to_string(seed) + " from " + sof)))
        return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %s for %s, check value %08X, %zu entries\n", output.c_str(), device->get_name().c_str(),
                smh.check_value, smh.entries.size());
    return 0;
}

int pgmfile_fid_files(const std::string& folder)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
    {
        PGMFILE_FID_GEOMETRY g;
        std::string error;
        if (!pgmfile_fid_geometry(*device, g, error))
            continue;
        if (!pgmfile_write_bytes(folder + "/" + g.fid.name + ".fid",
                                 FIDQ_FILES::build_fid(g.fid, "pgmfile " + g.fid.name)))
            return PGMFILE_EXIT_FAILED;
    }
    return 0;
}

bool pgmfile_read_input(const std::string& path, std::vector<uint8_t>& bytes)
{
    FIO_READ_ERROR refused;
    if (fio_read_file(path, PROGDATA_MAX_FILE_BYTES, bytes, refused))
        return true;
    std::fprintf(stderr, "pgmfile: %s\n", refused.message.c_str());
    return false;
}

bool pgmfile_write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FIO_REPLACING_FILE out(path);
    if (out.out() && out.write(bytes.data(), bytes.size()) && out.commit())
        return true;
    std::fprintf(stderr, "pgmfile: can't write %s: %s\n", path.c_str(), out.cause().c_str());
    return false;
}
