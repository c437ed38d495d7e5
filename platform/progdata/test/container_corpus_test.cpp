// The fuzz entry over the checked-in corpus and over seeded mutations of
// tool-made files: every input is answered without a crash (the sanitizer
// build catches bad memory access).
#include "container_fuzz.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::vector<uint8_t>> seeds()
{
    std::vector<std::vector<uint8_t>> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(progdata_test_data() + "/corpus"))
        inputs.push_back(read_bytes(entry.path()));
    return inputs;
}

TEST(ContainerCorpus, EveryCorpusFileIsAnswered)
{
    const auto inputs = seeds();
    ASSERT_GE(inputs.size(), 3u);
    for (const auto& input : inputs)
        LLVMFuzzerTestOneInput(input.data(), input.size());
}

TEST(ContainerCorpus, SeededMutationsAreAnswered)
{
    std::mt19937 random(20240611);
    for (const auto& seed : seeds())
        for (int round = 0; round < 300; ++round)
        {
            std::vector<uint8_t> input = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits && !input.empty(); ++e)
            {
                const size_t at = random() % input.size();
                switch (random() % 4)
                {
                case 0: input[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
                case 1: input.resize(at); break;
                case 2: input[at] = static_cast<uint8_t>(random()); break;
                default: input.insert(input.begin() + static_cast<long>(at), static_cast<uint8_t>(random())); break;
                }
            }
            if (round % 2 == 0 && input.size() > 2)
                refresh_crc(input);  // reach past the CRC check too
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
}

}  // namespace
