// Building one partial-reconfiguration frame stream (goals: a 28nm stream
// under 0.1 ms, a 20nm window at the last frame under 2 ms). The 28nm design
// has 1025 frames of 43 words and the stream rewrites its middle frame; the
// 20nm design has 18433 frames (DRA0 = DRA123 = 9), as pgmfile writes for
// the ZD10SX, and the window sits at its last frame, so the skip block
// carries 18431 zero words.
#include "fidq_manager.h"

#include "pgm_ddb_npcf_names.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

PGMIO_BIT_VECTOR block_of(const std::vector<uint32_t>& words, uint32_t block_type, uint32_t frame_type)
{
    PGMIO_BIT_VECTOR v;
    // append takes a length in bits: 43 words give 1376. The words are copied as they lie in
    // memory, so the byte order is the host's.
    v.append(reinterpret_cast<const uint8_t*>(words.data()), 32 * uint64_t(words.size()));
    v.set_block_type(block_type);
    v.set_frame_type(frame_type);
    return v;
}

void BM_Frame28nm(benchmark::State& state)
{
    std::vector<PGMIO_BIT_VECTOR> blocks;
    // Each frame is filled with its own index, which makes the frames differ. Indices run from 0
    // to 1024, so 512 below is the middle one.
    for (uint32_t t = 0; t < 1025; ++t)
        blocks.push_back(block_of(std::vector<uint32_t>(43, t), NPCF_BLOCK_CRAM, PGMIO_CORE_FRAME));
    const uint32_t errors[1] = {700};
    for (auto _ : state)
    {
        bool hlc4 = false;
        benchmark::DoNotOptimize(FIDQ_MANAGER::create_28nm_frame_prdata(blocks, 512, 8, hlc4, 1, errors));
    }
}
BENCHMARK(BM_Frame28nm)->Unit(benchmark::kMicrosecond);

void BM_Window20nmAtTheLastFrame(benchmark::State& state)
{
    // With dra0 = 9 a frame has 72 data words, and the last frame has index 18432.
    const uint32_t dra0 = 9, frames = 18433, data_words = 8 * dra0;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("fidq-prdata-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "programmer/fid");
    // Points the device database at the scratch folder, which receives ZBENCH20.fid below. It is
    // set before the manager exists and unset at the end, because the folder is then deleted.
    setenv("ZENTREL_DEVICE_DB", root.c_str(), 1);
    FIDQ_FID fid;
    FIDQ_FID_TYPE1 type1{frames - 1, 1024, frames, 128 * dra0, frames - 1, 1032, 1, 32, {}};
    // Eight positions, 129 apart: 3, 132 and so on up to 906.
    for (uint32_t k = 0; k < 8; ++k)
        type1.phantom_bits.push_back(k * 129 + 3);
    fid.name = "ZBENCH20";
    fid.algo_type = 2;
    fid.config_bits = (frames - 1) * 1024;
    // fid only points at type1, so type1 has to live until build_fid has returned.
    fid.type1 = &type1;
    const std::vector<uint8_t> bytes = FIDQ_FILES::build_fid(fid, "");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the manager is used.
    std::ofstream(root / "programmer/fid/ZBENCH20.fid", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // Three blocks come before the frames, so frame t sits at blocks[t + 3].
    std::vector<PGMIO_BIT_VECTOR> blocks{block_of({1, 2}, 0, 0), block_of({6, 6, 6, 6}, NPCF_BLOCK_CB_HEADER2, 0),
                                         block_of({21, 21, 21, 21}, NPCF_BLOCK_EMODE2, 0)};
    for (uint32_t t = 0; t < frames; ++t)
    {
        // A frame is its index, two header words (0x486 and 0x24009F for dra0 = 9) and 76 words
        // holding t, 79 in all. Frame 0 has three zero words in front, which makes 82, and the
        // last frame has five more at its end, which makes 84.
        std::vector<uint32_t> w(t == 0 ? 3 : 0, 0);
        w.insert(w.end(), {t, data_words << 4 | 6, dra0 << 18 | dra0 << 4 | 15});
        w.resize(w.size() + data_words + 4, t);
        if (t + 1 == frames)
            w.insert(w.end(), {0x64EC, 2, 0, 1, 2});
        blocks.push_back(block_of(w, NPCF_BLOCK_CRAM, 0));
    }
    blocks.push_back(block_of({38, 0, 0, 0}, NPCF_BLOCK_ERAM, 0));
    blocks.push_back(block_of({40, 0, 0, 0}, NPCF_BLOCK_DYN_OB_PAD, 0));

    FIDQ_MANAGER manager;
    // The manager is filled by hand instead of by detection. Each of the three lists gets one
    // entry, so that device 0, the first argument of the timed call, has an element, an assistant
    // and a file name at the same index.
    manager.m_device_chain.push_back(new PGM_CHAIN_ELEMENT());
    manager.m_assistant_list.push_back(new FIDQ_ASSISTANT("ZBENCH20", nullptr, fid.config_bits, false, 0));
    manager.m_smh_file_list.push_back("");
    const uint32_t bs_errors[3] = {100, 0, frames - 1}, edcrc_errors[3] = {68, 0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            manager.create_20nm_frame_prdata(0, blocks, frames - 1, 4, 8, 1, bs_errors, edcrc_errors, false, 3));
    unsetenv("ZENTREL_DEVICE_DB");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_Window20nmAtTheLastFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
