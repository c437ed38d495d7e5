// Test fixture: a simulated soft-CPU system reached through an in-process
// debug-core link, and a flash kind over its RAM-backed flash that uses the
// monitors for erase, program, checksums and verify.
#pragma once

#include "flashprog_tova2.h"
#include "softcpu_system.h"
#include "tova2_flash_programmer_engine.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

constexpr uint32_t TEST_RAM_BASE = 0x0;
constexpr uint32_t TEST_SYSID_BASE = 0x10000;
constexpr uint32_t TEST_FLASH_BASE = 0x100000;
constexpr uint32_t TEST_SIM_BLOCK = 4096;

// The link of the node protocol, carried by direct calls. Each bus or
// debug-memory transaction takes 100 us of the virtual clock, as a scan of
// the cable would.
class TEST_LINK : public TOVA2_CORE_LINK
{
public:
    explicit TEST_LINK(SOFTCPU_SYSTEM& system) : m_system(system) {}
    bool info(TOVA2_CORE_INFO& info) override
    {
        info.dm_words = m_system.dm_words();
        info.log2_dwidth = m_system.log2_dwidth();
        info.big_endian = m_system.big_endian();
        return true;
    }
    bool dm_read(uint32_t first, uint32_t count, uint32_t* words) override
    {
        gen_clock_advance_us(100);
        return m_system.dm_read(first, count, words);
    }
    bool dm_write(uint32_t first, uint32_t count, const uint32_t* words) override { return m_system.dm_write(first, count, words); }
    bool reg_read(int n, uint32_t& value) override { return m_system.reg_read(n, value); }
    bool reg_write(int n, uint32_t value) override { return m_system.reg_write(n, value); }
    bool control(TOVA2_CONTROL action) override
    {
        switch (action)
        {
        case TOVA2_CONTROL_PAUSE: return m_system.pause();
        case TOVA2_CONTROL_GO: return m_system.go();
        case TOVA2_CONTROL_RESET_AND_PAUSE: return m_system.reset_and_pause();
        case TOVA2_CONTROL_RUN_DM_PROGRAM: return m_system.run_dm_program();
        }
        return false;
    }
    bool state(uint32_t& state) override { state = m_system.state(); return true; }
    bool bus_read(uint32_t a, unsigned char* b, uint32_t n) override
    {
        gen_clock_advance_us(100);
        return m_system.bus_read(a, b, n);
    }
    bool bus_write(uint32_t a, const unsigned char* b, uint32_t n) override { return m_system.bus_write(a, b, n); }
    bool lock() override { return true; }
    void unlock() override {}
    void delay_us(uint32_t us) override { gen_sleep_us(us); }

private:
    SOFTCPU_SYSTEM& m_system;
};

// One simulated system per test; the link factory finds it.
struct TEST_SYSTEM
{
    static TEST_SYSTEM*& current()
    {
        static TEST_SYSTEM* s = nullptr;
        return s;
    }
    static int open_link(const TOVA2_LINK_REQUEST&, std::unique_ptr<TOVA2_CORE_LINK>& link, TOVA2_LINK_FOUND& found,
                         int& jtag_error)
    {
        TEST_SYSTEM* sys = current();
        if (sys->open_result != 0)
        {
            jtag_error = sys->open_error;
            return sys->open_result;
        }
        link = std::make_unique<TEST_LINK>(sys->system);
        found.cable = "sim-cable";
        found.device = 1;
        found.instance = 0;
        return 0;
    }

    explicit TEST_SYSTEM(uint32_t flash_blocks = 16)
        : flash(std::make_shared<SOFTCPU_FLASH>(TEST_SIM_BLOCK, flash_blocks))
    {
        gen_clock_use_virtual(true);
        system.add_slave(TEST_RAM_BASE, 0x10000, std::make_shared<SOFTCPU_RAM>(0x10000));
        system.add_slave(TEST_SYSID_BASE, 8, std::make_shared<SOFTCPU_SYSID>(0x1234ABCD, 1700000000));
        system.add_flash(TEST_FLASH_BASE, flash);
        system.set_reset_vector(0x100);
        current() = this;
        TOVA2DEBUG::set_link_factory(&TEST_SYSTEM::open_link);
    }
    ~TEST_SYSTEM()
    {
        TOVA2DEBUG::set_link_factory(nullptr);
        current() = nullptr;
    }

    SOFTCPU_SYSTEM system;
    std::shared_ptr<SOFTCPU_FLASH> flash;
    int open_result = 0;
    int open_error = 0;
};

// A flash kind over the RAM-backed flash, erase blocks as the layout says.
class TEST_FLASH_KIND : public FLASHPROG
{
public:
    TEST_FLASH_KIND(TOVA2FLASH* host, std::vector<ERASE_REGION> layout, unsigned flags)
        : FLASHPROG(host), m_layout(std::move(layout)), m_flags(flags)
    {
    }
    int prepare() override
    {
        regions = m_layout;
        device_size = calc_region_offsets();
        return flash->select_cfi_flash(TEST_FLASH_BASE, 2, 5, 0, device_size, 100, 0) ? 0 : 8;
    }
    unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) override
    {
        uint32_t count = 0;
        return flash->read_memory(TEST_FLASH_BASE + offset, buffer, length, count, 0) == 0 ? count : 0;
    }
    int verify(uint32_t offset, const unsigned char* data, uint32_t length) override
    {
        return flash->verify(TEST_FLASH_BASE, offset, data, length) == 0 ? 0 : 4;
    }
    ~TEST_FLASH_KIND() override { last_program_calls = program_calls; }
    unsigned get_flags() const override { return m_flags; }
    void checksum_blocks(std::list<BLOCK>& blocks) override
    {
        // A failing request leaves the blocks as they are.
        if (++checksum_calls == fail_checksum_call)
            return;
        std::vector<TOVA2FLASH::SECTOR_INFO> sectors;
        for (const BLOCK& block : blocks)
        {
            sectors.push_back({block.offset, block.size});
            for (const BLOCK::FRAG& frag : block.frags)
                sectors.push_back({block.offset + frag.offset, frag.length});
        }
        std::vector<TOVA2FLASH::SECTOR_STATE> states(sectors.size());
        if (flash->checksum(TEST_FLASH_BASE, sectors.data(), states.data(), static_cast<uint32_t>(sectors.size())) != 0)
            return;
        size_t i = 0;
        for (BLOCK& block : blocks)
        {
            block.erased = states[i++].erased;
            block.checksum_ok = true;
            for (BLOCK::FRAG& frag : block.frags)
            {
                frag.erased = states[i].erased;
                block.checksum_ok = block.checksum_ok && states[i++].sum == frag.checksum;
            }
        }
    }
    int erase_block(uint32_t offset) override
    {
        ++erase_calls;
        if (stop_after_erases > 0 && erase_calls >= stop_after_erases)
            TOVA2_PROGRAMMER_ENGINE::set_user_stop(true);
        const uint32_t size = block_size_at(offset);
        for (uint32_t at = 0; at < size; at += TEST_SIM_BLOCK)
            if (flash->erase(TEST_FLASH_BASE, offset + at) != 0)
                return 1;
        return 0;
    }
    unsigned program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data, uint32_t length) override
    {
        ++program_calls;
        if (lie_on_program)
            return length;
        const int done = flash->program(TEST_FLASH_BASE, block_offset, offset, data, length);
        return done < 0 ? 0 : static_cast<unsigned>(done);
    }

    unsigned erase_calls = 0;
    unsigned program_calls = 0;
    unsigned stop_after_erases = 0;
    unsigned checksum_calls = 0;
    unsigned fail_checksum_call = 0;  // 1-based; 0: none fails
    bool lie_on_program = false;
    static inline unsigned last_program_calls = 0;  // of the last kind destroyed

private:
    uint32_t block_size_at(uint32_t offset) const
    {
        for (const ERASE_REGION& region : regions)
            if (offset >= region.offset && offset < region.offset + region.count * region.size)
                return region.size;
        return 0;
    }
    std::vector<ERASE_REGION> m_layout;
    unsigned m_flags;
};

// The settings of one engine run that the kind tests vary; the rest keep
// the values a plain command line gives them.
struct TOVA2_RUN_SETTINGS
{
    const char* file = nullptr;       // image to program (or verify)
    const char* read_file = nullptr;  // read the flash into this file
    const char* cable = nullptr;
    const char* override_file = nullptr;
    uint32_t base = 0xFFFFFFFF;
    uint32_t csr = 0xFFFFFFFF;
    uint32_t read_size = 0;
    bool kelso = false;
    bool onchip = false;
    bool kelsq = false;
    bool kelsq2 = false;
    bool verify = false;
    bool host_mode = false;
};

inline unsigned tova2_run(const TOVA2_RUN_SETTINGS& s)
{
    TOVA2_PROGRAMMER_ENGINE engine;
    engine.arguments_parser(s.cable, s.read_file, s.override_file, s.base, s.csr, 0, 0, 0, s.read_size, 0xFFFFFFFF, 0, 0, -1,
                            -1, 0, false, s.kelso, s.onchip, s.kelsq, s.kelsq2, false, s.host_mode, false, false, s.verify,
                            true, false, false, false, false, false, false, false, false, false, false);
    if (s.file != nullptr)
        engine.process_file_input(s.file);
    return engine.execute();
}

// Image bytes that differ from their neighbours and from one seed to another.
inline std::vector<unsigned char> tova2_pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 11 + seed + i / 251);
    return bytes;
}

// Writes an image file of the bytes at offset; names are this process's own.
inline std::string tova2_write_image(const std::string& name, uint32_t offset, const std::vector<unsigned char>& bytes)
{
    MEMAREA area;
    area.insert_data(offset, bytes.data(), static_cast<uint32_t>(bytes.size()));
    const std::string path = std::string(::testing::TempDir()) + std::to_string(getpid()) + "_" + name;
    area.write_file(path.c_str());
    return path;
}

// The bytes of a file the engine read, from offset for length bytes; empty
// when the file does not hold them all.
inline std::vector<unsigned char> tova2_read_image(const std::string& path, uint32_t offset, uint32_t length)
{
    MEMAREA area;
    std::vector<unsigned char> bytes;
    if (area.read_file(path.c_str()) != MEMAREA_OK)
        return bytes;
    for (uint32_t at = offset; at < offset + length;)
    {
        uint32_t found = 0, count = 0;
        const unsigned char* data = nullptr;
        if (!area.extract_data(at, offset + length - at, found, count, data) || found != at)
            return {};
        bytes.insert(bytes.end(), data, data + count);
        at += count;
    }
    return bytes;
}
