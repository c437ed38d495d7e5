#include "sim_board_lock.h"
#include "sim_persistent_bytes.h"
#include "sim_state_store.h"
#include "sim_tap_device.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class SimStateFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("simtap-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

TEST_F(SimStateFolder, RegionsOutliveTheStoreAndAreBuiltOnce)
{
    int inits = 0;
    auto init = [&inits](uint8_t* data, size_t size) {
        ++inits;
        std::memset(data, 0xFF, size);
    };
    {
        SIM_STATE_STORE store(m_folder.string());
        uint8_t* data = store.region("memory", 4096, init);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data[4095], 0xFF);
        data[10] = 0x42;
        EXPECT_EQ(store.region("memory", 4096, init), data);
    }
    SIM_STATE_STORE again(m_folder.string());
    uint8_t* data = again.region("memory", 4096, init);
    EXPECT_EQ(data[10], 0x42);
    EXPECT_EQ(inits, 1);

    again.reinit_regions();
    EXPECT_EQ(data[10], 0xFF);
    // Another size is another memory: built anew.
    SIM_STATE_STORE resized(m_folder.string());
    EXPECT_EQ(resized.region("memory", 100, init)[10], 0xFF);
    EXPECT_EQ(inits, 3);
}

// Another board's region read as it stands: the bytes a holder wrote, up to
// the region's end, and nothing of a region that does not exist or whose
// file was left half-made; the reader makes no file.
TEST_F(SimStateFolder, ARegionIsReadWithoutMappingIt)
{
    SIM_STATE_STORE holder(m_folder.string());
    uint8_t* data = holder.region("flash", 64, [](uint8_t* bytes, size_t size) { std::memset(bytes, 0xFF, size); });
    ASSERT_NE(data, nullptr);
    data[60] = 0x5A;
    const SIM_STATE_STORE reader(m_folder.string());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(reader.read_region("flash", 60, 100, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x5A, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(reader.read_region("flash", 65, 1, bytes));
    EXPECT_FALSE(reader.read_region("missing", 0, 1, bytes));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing.bin"));
    EXPECT_FALSE(reader.read_region("../flash", 0, 1, bytes));
    // A file without its ready mark (its maker stopped half-way).
    std::filesystem::resize_file(m_folder / "flash.bin", 16);
    EXPECT_FALSE(reader.read_region("flash", 0, 1, bytes));
    // A FIFO or a folder in the region's place is no region; the reader
    // does not wait for a writer.
    ASSERT_EQ(mkfifo((m_folder / "fifo.bin").c_str(), 0600), 0);
    EXPECT_FALSE(reader.read_region("fifo", 0, 1, bytes));
    std::filesystem::create_directory(m_folder / "folder.bin");
    EXPECT_FALSE(reader.read_region("folder", 0, 1, bytes));
}

// A memory's power-up contents, whether the model marked it before
// attaching it or left it as its fill: a fresh region starts from them, a
// second process finds what the first wrote, and a board reset brings the
// power-up contents back.
TEST_F(SimStateFolder, PersistentBytesKeepTheirPowerUpContents)
{
    for (const bool marked : {false, true})
    {
        SCOPED_TRACE(marked ? "marked before attach" : "untouched before attach");
        std::filesystem::remove_all(m_folder);
        std::vector<uint8_t> power_up(4096, 0xFF);
        if (marked)
            power_up[7] = 0x00;
        // A model's memory as one process run makes it.
        auto attached = [&](SIM_STATE_STORE& store) {
            auto bytes = std::make_unique<SIM_PERSISTENT_BYTES>(4096, 0xFF);
            if (marked)
                (*bytes)[7] = 0x00;
            EXPECT_TRUE(bytes->attach(store, "flash"));
            return bytes;
        };
        {
            SIM_STATE_STORE store(m_folder.string());
            auto bytes = attached(store);
            EXPECT_TRUE(*bytes == power_up);
            (*bytes)[100] = 0x5A;
        }
        SIM_STATE_STORE store(m_folder.string());
        auto bytes = attached(store);
        EXPECT_EQ((*bytes)[100], 0x5A);
        store.reinit_regions();
        EXPECT_TRUE(*bytes == power_up);
    }
}

// Whole pages of [data, data + size) mapped into this process now.
size_t resident_pages(const uint8_t* data, size_t size)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    size_t present = 0;
    for (uintptr_t at = (uintptr_t(data) + page - 1) / page * page; fd >= 0 && at + page <= uintptr_t(data) + size;
         at += page)
    {
        uint64_t entry = 0;
        EXPECT_EQ(pread(fd, &entry, sizeof entry, off_t(at / page * sizeof entry)), ssize_t(sizeof entry));
        present += (entry >> 63) & 1;
    }
    if (fd >= 0)
        close(fd);
    return present;
}

// A large memory filled at attach and written through does not stay
// resident: released pages leave the process and come back with their
// bytes, which the state file holds for the next process. A store in memory
// keeps its pages and bytes.
TEST_F(SimStateFolder, ReleasedPagesKeepTheirBytes)
{
    constexpr size_t SIZE = (size_t(9) << 20) + 100;  // more than one fill block
    const size_t AT[] = {0, 409605, SIZE - 1};
    for (const bool persistent : {true, false})
        for (const bool marked : {false, true})
        {
            SCOPED_TRACE(std::string(persistent ? "state folder" : "in memory") + (marked ? ", marked" : ""));
            std::filesystem::remove_all(m_folder);
            SIM_STATE_STORE store(persistent ? m_folder.string() : std::string());
            SIM_PERSISTENT_BYTES bytes(SIZE, 0xFF);
            if (marked)
                bytes[SIZE - 2] = 0x00;
            ASSERT_TRUE(bytes.attach(store, "flash"));
            const uint8_t* data = bytes.data();
            if (persistent)
            {
                EXPECT_EQ(resident_pages(data, SIZE), 0u);
            }
            for (const size_t at : AT)
                bytes[at] = uint8_t(at);
            bytes.release(0, SIZE);
            if (persistent)
            {
                EXPECT_EQ(resident_pages(data, SIZE), 0u);
            }
            for (const size_t at : AT)
                EXPECT_EQ(bytes[at], uint8_t(at)) << at;
            EXPECT_EQ(bytes[SIZE - 2], marked ? 0x00 : 0xFF);
            EXPECT_EQ(bytes[5000000], 0xFF);
            if (!persistent)
                continue;
            bytes.release(0, SIZE);
            const SIM_STATE_STORE reader(m_folder.string());
            std::vector<uint8_t> kept;
            ASSERT_TRUE(reader.read_region("flash", 409600, 8, kept));
            EXPECT_EQ(kept, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, uint8_t(409605), 0xFF, 0xFF}));
        }
}

// A region file left half-made over older bytes is built anew from zeros:
// init sees none of the old bytes.
TEST_F(SimStateFolder, AHalfMadeRegionStartsFromZeros)
{
    {
        SIM_STATE_STORE store(m_folder.string());
        std::memset(store.region("memory", 8192, {}), 0xA5, 8192);
    }
    std::filesystem::path file = m_folder / "memory.bin";
    {
        std::FILE* out = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        const uint32_t unready = 0;
        std::fseek(out, 16, SEEK_SET);  // the ready mark
        std::fwrite(&unready, sizeof unready, 1, out);
        std::fclose(out);
    }
    SIM_STATE_STORE store(m_folder.string());
    bool zeros = false;
    const uint8_t* data = store.region("memory", 8192, [&zeros](uint8_t* bytes, size_t size) {
        zeros = std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
        bytes[1] = 1;
    });
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(zeros);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 1);
}

TEST_F(SimStateFolder, DeviceStateIsKeptInTheRegion)
{
    SIM_STATE_STORE store(m_folder.string());
    {
        SIM_TAP_DEVICE device("A", 10);
        device.set_usercode(0xCAFEF00D);
        device.set_boundary_length(12);
        ASSERT_TRUE(device.attach(store, "d0-A"));
        EXPECT_EQ(device.usercode(), 0xCAFEF00Du);
    }
    SIM_STATE_STORE other(m_folder.string());
    SIM_TAP_DEVICE device("A", 10);
    device.set_usercode(0x11111111);  // a default only: the kept value wins
    device.set_boundary_length(12);
    ASSERT_TRUE(device.attach(other, "d0-A"));
    EXPECT_EQ(device.usercode(), 0xCAFEF00Du);
}

TEST_F(SimStateFolder, ABoardLockHeldElsewhereTimesOutOnVirtualTime)
{
    gen_clock_use_virtual(true);
    std::filesystem::create_directories(m_folder);
    std::string path = (m_folder / "board.lock").string();
    SIM_BOARD_LOCK first(path), second(path);
    ASSERT_TRUE(first.acquire(0));
    first.set_owner("123 Other Application");

    uint64_t before = gen_get_tick_count_us();
    EXPECT_FALSE(second.acquire(2000));
    EXPECT_EQ(gen_get_tick_count_us() - before, 2000000u);
    EXPECT_EQ(second.owner(), "123 Other Application");

    first.release();
    EXPECT_TRUE(second.acquire(0));
    gen_clock_use_virtual(false);
}

}  // namespace
