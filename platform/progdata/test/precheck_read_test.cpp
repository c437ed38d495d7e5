// A conversion pre-checks its input and then reads it: the read takes the
// data the check read, and only while the file is the one checked.
#include "pgmio_pofio_util.h"
#include "progdata.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace {

uint32_t checksum_read(const std::string& path)
{
    PGMIO_BITFIELD data;
    EXPECT_TRUE(PGMIO_CONTAINER::read_file(path, data, nullptr, true)) << path;
    return data.get_checksum();
}

bool precheck(const std::string& path)
{
    const PGM_DEVICE* device = nullptr;
    std::string text;
    return PGMIO_POFIO_UTIL_EXPORT::precheck_pof(FIO_PATH(path), device, text, false, false) && device != nullptr;
}

}  // namespace

TEST(PrecheckRead, TheReadAfterACheckGivesTheFileAsItIsNow)
{
    const std::filesystem::path folder = scratch_folder("PrecheckRead");
    const std::string design = (folder / "d.sof").string();
    const std::string other = (folder / "other.sof").string();
    ASSERT_EQ(run_pgmfile("make --device ZT4A016 --seed 1 -o " + design), 0);
    ASSERT_EQ(run_pgmfile("make --device ZT4A016 --seed 2 -o " + other), 0);
    const uint32_t first = checksum_read(design);
    const uint32_t second = checksum_read(other);
    ASSERT_NE(first, second);

    // Checked and read: the data of the file; a second read reads it again.
    ASSERT_TRUE(precheck(design));
    EXPECT_EQ(checksum_read(design), first);
    EXPECT_EQ(checksum_read(design), first);

    // Another file read after the check gets its own data.
    ASSERT_TRUE(precheck(design));
    EXPECT_EQ(checksum_read(other), second);

    // Replaced by another design of the same size after its check, or
    // written over in place (same inode and size; its time tells).
    const std::vector<uint8_t> first_bytes = read_bytes(design);
    ASSERT_TRUE(precheck(design));
    std::filesystem::copy_file(other, design, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(checksum_read(design), second);
    ASSERT_TRUE(precheck(design));
    const auto checked_time = std::filesystem::last_write_time(design);
    write_bytes(design, first_bytes);
    // The file system's clock may not have moved on since the check.
    std::filesystem::last_write_time(design, checked_time + std::chrono::seconds(1));
    EXPECT_EQ(checksum_read(design), first);
}
