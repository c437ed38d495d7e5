// FIDQ_MANAGER::get_random_edcrc_error_bits_list over 10^6 effective bits
// with a 16-character key (goal: under 2 s): 1000 frames of 1032 EDCRC
// bits, 1000 of each frame's bits in the sensitivity map.
#include "fidq_manager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Builds a synthetic device in a temporary folder, then times a manager drawing error bits from
// it. The device is a .fid description and a sensitivity map, both written to disk and tied
// together by the name ZBENCHSEQ, which the assistant is also given. The map goes in through the
// assistant before the assistant joins the manager's list, so loading it is not part of the
// measured time.
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_RandomSequenceList(benchmark::State& state)
{
    const uint32_t frames = 1000, bits = 1032, sensitive = 1000;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("fidq-sequence-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "programmer/fid");
    setenv("ZENTREL_DEVICE_DB", root.c_str(), 1);
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1{frames, 1024, frames + 1, 1376, frames, bits, 1, 192, {}};
    // Phantom bits fall at 3, 132, ... 906. They take 8 of the 1032 bits, which leaves 1024 a
    // frame.
    for (uint32_t k = 0; k < 8; ++k)
        type1.phantom_bits.push_back(k * 129 + 3);
    fid.name = "ZBENCHSEQ";
    fid.algo_type = 1;
    fid.config_bits = frames * 1024;
    fid.type1 = &type1;
    write_file(root / "programmer/fid/ZBENCHSEQ.fid", FIDQ_FILES::build_fid(fid, ""));
    FIDQ_SMH map;
    map.name = "ZBENCHSEQ";
    map.region_count = 1;
    // Phantom positions are skipped without being counted, so a frame's 1000 entries end at bit
    // 1007. The test b < 3 covers the bits where the unsigned b - 3 wraps.
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t b = 0, listed = 0; listed < sensitive; ++b)
            if ((b - 3) % 129 != 0 || b < 3)
                map.entries.push_back({0, f, b, 1}), ++listed;
    write_file(root / "design.smh", FIDQ_FILES::build_smh(map, ""));

    FIDQ_MANAGER manager;
    // The chain, assistant and map file lists get one entry each, so position 0 means the same
    // device in all of them.
    manager.m_device_chain.push_back(new PGM_CHAIN_ELEMENT());
    auto* assistant = new FIDQ_ASSISTANT("ZBENCHSEQ", nullptr, fid.config_bits, false, 0);
    if (assistant->set_smh((root / "design.smh").string(), 0) != FIDQ_SMH_OK)
        state.SkipWithError("the map was refused");
    manager.m_assistant_list.push_back(assistant);
    manager.m_smh_file_list.push_back("");
    for (auto _ : state)
        if (manager.get_random_edcrc_error_bits_list(0, 1, 1, "FaultInjection16").size() != size_t(frames) * sensitive)
            state.SkipWithError("a bit is missing");
    unsetenv("ZENTREL_DEVICE_DB");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_RandomSequenceList)->Unit(benchmark::kMillisecond);

}  // namespace
