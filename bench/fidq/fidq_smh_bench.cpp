// FIDQ_MANAGER::set_smh on a device of 256 Mbit of configuration data: the
// check value over the whole image and the map's load (goal: under 0.5 s a
// call). The map holds 4096 entries, as pgmfile writes for a device of 1024
// frames.
#include "fidq_manager.h"

#include "pgm_common_export.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// Measures a map load with its image check against a device whose configuration is 32 MiB of
// pseudo-random bytes. The same bytes feed the bitfield that the chain element carries and the
// check value stored in the map, so the two agree. The description, image and map are built once
// before the loop, and each pass then calls set_smh on the same map file.
const uint32_t CRAM_BITS = 256u << 20;
const uint32_t FRAMES = 1u << 15;
// 2^28 bits over 2^15 frames gives 8192 bits a frame.
const uint32_t FRAME_BITS = CRAM_BITS / FRAMES;

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_SetSmh256Mbit(benchmark::State& state)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("fidq-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "programmer/fid");
    setenv("ZENTREL_DEVICE_DB", root.c_str(), 1);
    FIDQ_FID fid;
    // The three pairs of frame and bit counts are equal and the phantom list is empty, so here
    // every frame has the same 8192 bits in each view.
    FIDQ_FID_TYPE1 type1{FRAMES, FRAME_BITS, FRAMES, FRAME_BITS, FRAMES, FRAME_BITS, 0, 0, {}};
    fid.name = "ZBENCH";
    fid.algo_type = 1;
    fid.config_bits = CRAM_BITS;
    fid.type1 = &type1;
    write_file((root / "programmer/fid/ZBENCH.fid").string(), FIDQ_FILES::build_fid(fid, ""));

    std::vector<uint8_t> cram(CRAM_BITS / 8);
    // The fixed seed gives the same image, and so the same check value, on every run.
    std::mt19937 random(7);
    for (uint8_t& byte : cram)
        byte = uint8_t(random());
    PGMIO_BITFIELD* bitfield = new PGMIO_BITFIELD();
    bitfield->add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(cram.data(), CRAM_BITS));
    FIDQ_SMH map;
    map.name = "ZBENCH";
    map.region_count = 4;
    // This must follow the fill above, since it covers the final bytes. A value from other data
    // would not describe the image in the bitfield.
    map.check_value = PGM_COMMON::lsb_calculate_crc32(cram.data(), 0, CRAM_BITS, 0, 0xE2AD894C, false, true);
    // Frames step by 32, so the last is 1023 * 32 = 32736, still below 32768. Each holds bits 0,
    // 100, 200 and 300 with masks 1, 2, 4 and 8, one for each of the 4 regions.
    for (uint32_t frame = 0; frame < 1024; ++frame)
        for (uint32_t bit = 0; bit < 4; ++bit)
            map.entries.push_back({0, frame * 32, bit * 100, 1u << bit});
    const std::string smh = (root / "design.smh").string();
    write_file(smh, FIDQ_FILES::build_smh(map, ""));

    FIDQ_MANAGER manager;
    PGM_CHAIN_ELEMENT* element = new PGM_CHAIN_ELEMENT();
    element->set_bitfield(bitfield);
    manager.m_device_chain.push_back(element);
    manager.m_assistant_list.push_back(new FIDQ_ASSISTANT("ZBENCH", bitfield->get_cff_base_address(), CRAM_BITS, false, 0));
    manager.m_smh_file_list.push_back("");
    for (auto _ : state)
        if (manager.set_smh(0, smh) != FIDQ_SMH_OK)
            state.SkipWithError("the map was refused");
    // Throughput counts the 32 MiB image, not the much smaller map file.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cram.size()));
    unsetenv("ZENTREL_DEVICE_DB");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SetSmh256Mbit)->Unit(benchmark::kMillisecond);

}  // namespace
