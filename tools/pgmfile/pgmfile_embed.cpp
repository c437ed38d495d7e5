// pgmfile embed-smh and embed-hps: a design's sensitivity map (packet 72) or
// its HPS I/O configuration (packet 73) written into its SRAM object file,
// as the assembler leaves them for the converter's .smh and .hiof outputs.
#include "pgmfile_embed.h"
#include "pgmfile_fid.h"

#include "fidassist.h"
#include "progdata.h"

#include <charconv>
#include <cstdio>
#include <random>

int pgmfile_embed_smh(const std::string& sof, const std::string& smh)
{
    std::vector<uint8_t> map;
    FIDQ_SMH parsed;
    std::string error = "can't read " + smh;
    if (!FIDQ_FILES::read_bytes(smh, map) || !FIDQ_FILES::parse_smh(map.data(), map.size(), parsed, error))
        return std::fprintf(stderr, "pgmfile: %s: %s\n", smh.c_str(), error.c_str()), PGMFILE_EXIT_REFUSED;
    PGMIO_BITFIELD data;
    if (!PGMIO_CONTAINER::read_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    if (data.get_file_kind() != PGMIO_FILE_SOF)
        return std::fprintf(stderr, "pgmfile: %s is no SRAM object file\n", sof.c_str()), PGMFILE_EXIT_REFUSED;
    data.set_sensitivity_map(std::move(map));
    if (!PGMIO_CONTAINER::write_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    std::printf("Embedded %s into %s (%zu entries)\n", smh.c_str(), sof.c_str(), parsed.entries.size());
    return 0;
}

int pgmfile_embed_hps(const std::string& sof, const std::string& seed_text)
{
    uint32_t seed = 0;
    const char* const end = seed_text.data() + seed_text.size();
    if (std::from_chars(seed_text.data(), end, seed).ptr != end || seed_text.empty())
        return std::fprintf(stderr, "pgmfile: the seed %s is no number\n", seed_text.c_str()), PGMFILE_EXIT_REFUSED;
    PGMIO_BITFIELD data;
    if (!PGMIO_CONTAINER::read_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(data.get_device_name());
    if (data.get_file_kind() != PGMIO_FILE_SOF || device == nullptr || device->get_sub_kind() != PGMFILE_HPS_SUB_KIND)
        return std::fprintf(stderr, "pgmfile: %s is no SRAM object file of a processor-system FPGA\n", sof.c_str()),
               PGMFILE_EXIT_REFUSED;
    PGM_BIT_ARRAY iocsr(PGMFILE_HPS_IO_BITS);
    std::mt19937 random(seed);
    for (unsigned i = 0; i < PGMFILE_HPS_IO_BITS; i += 32)
        iocsr.set_data_in_dword(i, 32, uint32_t(random()));
    data.set_hps_io(iocsr);
    if (!PGMIO_CONTAINER::write_file(sof, data))
        return PGMFILE_EXIT_FAILED;
    std::printf("Embedded %u bits of HPS I/O configuration into %s\n", PGMFILE_HPS_IO_BITS, sof.c_str());
    return 0;
}
