/*
 * Checks both queries against a real file, its directory and a missing name under the system's
 * temporary directory.
 */
#include "osiface.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

TEST(OsifaceTest, ExistsAndStatusFollowTheFileSystem)
{
    const auto dir = std::filesystem::temp_directory_path() / "osiface_test";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "f.bin").string();
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // fputs writes no terminating null, so the file holds 5 bytes, the size expected below.
        std::fputs("12345", f);
        std::fclose(f);
    }
    EXPECT_EQ(osi_exists(file.c_str()), 1);
    EXPECT_EQ(osi_exists(dir.string().c_str()), 1);
    EXPECT_EQ(osi_exists((dir / "none").string().c_str()), 0);
    EXPECT_EQ(osi_exists(nullptr), 0);

    struct stat st {};
    // Asserted, since the checks of st below mean nothing unless the record was filled.
    ASSERT_EQ(osi_status(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 5);
    EXPECT_EQ(osi_status((dir / "none").string().c_str(), &st), ENOENT);
    EXPECT_EQ(osi_status(file.c_str(), nullptr), EINVAL);
    std::filesystem::remove_all(dir);
}

} // namespace
