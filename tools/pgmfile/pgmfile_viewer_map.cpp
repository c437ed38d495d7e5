// pgmfile's viewer maps. Both devices are 44 frames wide, which the viewer
// shows as 6 columns of 8 frames (the last one 4 frames wide), and between
// 49 and 64 bits high, 4 rows of 16 bits (the last one partial):
//   type 0: 44 frames of 56 EDCRC bits, bits 3 and 30 phantom (2376 bits);
//   type 3: sector 0 of 40 frames of 50 bits, sector 1 of 4 frames of 12
//           (2048 bits; the bits past a sector's width are no bits).
// The regions: region 1 in tile (0, 0); regions 1 and 2 side by side in
// tile (1, 0); a bit of both (mask 3) in tile (2, 1); region 2 in the last
// frame's last bit. The type-3 map's region 1 also covers frames 24 to 39 of
// bits 16 to 47 but for the last two, so that it holds 512 bits, a quarter
// of the device.
#include "pgmfile_viewer_map.h"

#include "fidassist.h"
#include "pgmfile_fid.h"

#include <cstdio>
#include <filesystem>

int pgmfile_viewer_map(const std::string& type, const std::string& folder)
{
    if (type != "0" && type != "3")
        return std::fprintf(stderr, "pgmfile: viewer maps are of algorithm type 0 or 3, not %s\n", type.c_str()),
               PGMFILE_EXIT_REFUSED;
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1{44, 54, 45, 256, 44, 56, 1, 192, {3, 30}};
    FIDQ_FID_TYPE2 type2;
    type2.sectors = {{{{0, 40, 50}}}, {{{1, 4, 12}}}};
    fid.name = "ZVIEW" + type;
    fid.revision = 1;
    FIDQ_SMH smh;
    smh.name = fid.name;
    smh.revision = 1;
    smh.region_count = 2;
    smh.sequence_key = "VIEW_KEY";
    smh.sequence_size = 100;
    if (type == "0")
    {
        fid.algo_type = 0;
        fid.config_bits = 44 * 54;
        fid.type1 = &type1;
        smh.entries = {{0, 0, 0, 1}, {0, 8, 0, 1}, {0, 9, 1, 2}, {0, 16, 17, 3}, {0, 43, 55, 2}};
    }
    else
    {
        fid.algo_type = 3;
        fid.config_bits = 40 * 50 + 4 * 12;
        fid.type2 = &type2;
        smh.entries = {{0, 0, 0, 1}, {0, 8, 0, 1}, {0, 9, 1, 2}, {0, 16, 17, 3}};
        for (uint32_t frame = 24; frame < 40; ++frame)
            for (uint32_t bit = 16; bit < (frame == 39 ? 46u : 48u); ++bit)
                smh.entries.push_back({0, frame, bit, 1});
        smh.entries.push_back({1, 3, 11, 2});
    }
    const std::filesystem::path root(folder);
    std::error_code code;
    std::filesystem::create_directories(root / "programmer/fid", code);
    const std::filesystem::path map = root / ("zview" + type + ".smh");
    if (!pgmfile_write_bytes(root / "programmer/fid" / (fid.name + ".fid"),
                             FIDQ_FILES::build_fid(fid, "pgmfile viewer")) ||
        !pgmfile_write_bytes(map, FIDQ_FILES::build_smh(smh, "pgmfile viewer map")))
        return PGMFILE_EXIT_FAILED;
    std::printf("Wrote %s for %s, %u configuration bits\n", map.c_str(), fid.name.c_str(), fid.config_bits);
    return 0;
}
