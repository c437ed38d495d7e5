// Target memory, as a program left it, through the profile writer: the
// descriptor at 0 (its magic forced, so the rest is what gets explored),
// histogram and call graph wherever its words point. It must end on any
// memory: no division by zero, no walk that goes round, nothing read
// outside the memory.
#include "tova2_core_link.h"
#include "tova2_profile.h"
#include "tova2debug.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t MEMORY_SIZE = 0x4000;
std::vector<unsigned char> memory(MEMORY_SIZE);

// A debug core over the memory above; reads outside it fail.
class MEMORY_LINK : public TOVA2_CORE_LINK
{
public:
    bool info(TOVA2_CORE_INFO& info) override
    {
        info.dm_words = 512;
        return true;
    }
    bool dm_read(uint32_t, uint32_t count, uint32_t* words) override
    {
        std::fill_n(words, count, 0);
        return true;
    }
    bool dm_write(uint32_t, uint32_t, const uint32_t*) override { return true; }
    bool reg_read(int, uint32_t& value) override
    {
        value = 0;
        return true;
    }
    bool reg_write(int, uint32_t) override { return true; }
    bool control(TOVA2_CONTROL) override { return true; }
    bool state(uint32_t& state) override
    {
        state = 1;
        return true;
    }
    bool bus_read(uint32_t address, unsigned char* bytes, uint32_t length) override
    {
        if (uint64_t(address) + length > MEMORY_SIZE)
            return false;
        std::memcpy(bytes, memory.data() + address, length);
        return true;
    }
    bool bus_write(uint32_t, const unsigned char*, uint32_t) override { return false; }
    bool lock() override { return true; }
    void unlock() override {}
    void delay_us(uint32_t) override {}
};

int open_memory(const TOVA2_LINK_REQUEST&, std::unique_ptr<TOVA2_CORE_LINK>& link, TOVA2_LINK_FOUND& found,
                int& jtag_error)
{
    link = std::make_unique<MEMORY_LINK>();
    found = {"memory", 1, 0};
    jtag_error = 0;
    return 0;
}

TOVA2DEBUG& debug()
{
    static TOVA2DEBUG* opened = [] {
        TOVA2DEBUG::set_link_factory(&open_memory);
        auto* made = new TOVA2DEBUG("", -1, -1);
        int jtag_error = 0;
        made->open_internal("profile fuzz", &jtag_error, true);
        return made;
    }();
    return *opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = "/tmp/profile_fuzz_" + std::to_string(::getpid()) + ".gmon";
    std::fill(memory.begin(), memory.end(), 0);
    std::memcpy(memory.data(), data, std::min<size_t>(size, MEMORY_SIZE));
    std::memcpy(memory.data(), "gmon", 4);
    TOVA2DEBUG& core = debug();
    core.init_cpu_cache();
    profile_prepare(file.c_str());
    std::freopen("/dev/null", "w", stdout);
    profile_write(&core, 0);
    ::unlink(file.c_str());
    return 0;
}
