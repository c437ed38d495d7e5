#include "genutil.h"

#include <fstream>
#include <set>
#include <string>
#include <utility>

// SplitMix64: any state, 0 included, gives a full-period sequence, and the
// state is the whole generator, so a seed sets it directly.
GEN_RAND::GEN_RAND(uint64_t seed) : m_state(seed) {}

void GEN_RAND::set_seed(uint64_t seed)
{
    m_state = seed;
}

uint64_t GEN_RAND::get_seed() const
{
    return m_state;
}

uint64_t GEN_RAND::get_rand64()
{
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int32_t GEN_RAND::get_rand()
{
    return static_cast<int32_t>(static_cast<uint32_t>(get_rand64() >> 32));
}

uint32_t GEN_RAND::get_rand_below(uint32_t limit)
{
    return limit == 0 ? 0 : static_cast<uint32_t>(get_rand64() % limit);
}

// Cores are the distinct (physical id, core id) pairs the kernel lists.
unsigned GEN_MACHINE_INFO::get_core_cpu_count()
{
    std::ifstream info("/proc/cpuinfo");
    std::set<std::pair<std::string, std::string>> cores;
    std::string line, physical = "0";
    while (std::getline(info, line))
    {
        std::string value = line.substr(line.find(':') == std::string::npos ? line.size() : line.find(':') + 1);
        if (line.rfind("physical id", 0) == 0)
            physical = value;
        else if (line.rfind("core id", 0) == 0)
            cores.insert({physical, value});
    }
    return cores.empty() ? get_logical_cpu_count() : static_cast<unsigned>(cores.size());
}
